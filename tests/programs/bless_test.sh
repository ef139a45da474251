#!/usr/bin/env bash
# The bless from nothing: a scratch copy of the sources that the bless
# writes, with every golden output and the power's tables deleted and every
# page example and README sample emptied, blessed by the bless target itself,
# must come out byte for byte as the committed files come out of the same
# bless, each one named as it is written. Where the committed copies are
# current, as the copies test holds them, these are the committed files; a
# changed screen fails the copies test, not this one. With the bless
# variable empty, the copies test only compares: it fails and writes
# nothing. Where a copy cannot be written, the bless fails and names it.
#   tests/programs/bless_test.sh <build folder> <source folder> <copy_tests> <bless variable> <source tree variable>
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) copy_tests=$3 bless_variable=$4 tree_variable=$5

scratch=$(mktemp -d "$build/bless-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "bless test: $*"
  exit 1
}

# The files that the bless writes, as the sources name them.
written=(arithmetic/power_tables.hpp README.md)
for program in $(cat "$build/programs"); do
  written+=("tests/golden/$program.out" "man/en/$program.1" "man/de/$program.1")
done

# A tree with what the bless writes from: the golden inputs, and the pages
# and the README with nothing between their marks.
empty_tree() {
  local tree=$1 file
  mkdir -p "$tree/tests/golden" "$tree/arithmetic" "$tree/man/en" "$tree/man/de"
  cp "$source"/tests/golden/*.in "$tree/tests/golden/"
  for file in "${written[@]}"; do
    case $file in
      man/* | README.md)
        awk '/^\.\\" bless: example of |^<!-- bless: sample of / { print; skip = 1; next }
             /^\.\\" bless: end of example|^<!-- bless: end of sample of / { skip = 0 }
             !skip' "$source/$file" >"$tree/$file"
        if cmp -s "$source/$file" "$tree/$file"; then fail "$file has no marks to empty"; fi
        ;;
    esac
  done
}

# The variable set but empty: the copies test compares, fails on every
# empty copy, and leaves the tree as it was.
empty_tree "$scratch/compared"
cp -r "$scratch/compared" "$scratch/before"
if env "$bless_variable=" "$tree_variable=$scratch/compared" "$copy_tests" >"$scratch/compared.log" 2>&1; then
  fail "with $bless_variable empty, the copies test passed on a tree without copies"
fi
diff -r "$scratch/before" "$scratch/compared" >/dev/null ||
  fail "with $bless_variable empty, the copies test wrote into the tree: $(diff -rq "$scratch/before" "$scratch/compared")"

# The bless target, on the committed files and from nothing.
bless() {  # <tree>
  env "$tree_variable=$1" cmake --build "$build" --target bless >"$1.log" 2>&1 ||
    fail "the bless target failed on ${1##*/}: $(tail -n 20 "$1.log")"
}
mkdir -p "$scratch/committed"
(cd "$source" && cp --parents tests/golden/*.in "${written[@]}" "$scratch/committed/")
bless "$scratch/committed"
empty_tree "$scratch/blessed"
bless "$scratch/blessed"
for file in "${written[@]}"; do
  cmp -s "$scratch/committed/$file" "$scratch/blessed/$file" ||
    fail "the bless wrote $file otherwise from nothing than from the committed one:" \
      "$(diff "$scratch/committed/$file" "$scratch/blessed/$file" | head -n 10)"
  grep -qF "bless: wrote $scratch/blessed/$file" "$scratch/blessed.log" || fail "the bless did not name $file as it wrote it"
done

# A copy that cannot be written: the golden output's place is taken by a
# folder that is not empty, which no file can be renamed over, for root
# too, whom a read-only folder does not stop.
empty_tree "$scratch/unwritable"
first_program=$(head -n 1 "$build/programs")
mkdir -p "$scratch/unwritable/tests/golden/$first_program.out/taken"
if env "$tree_variable=$scratch/unwritable" cmake --build "$build" --target bless >"$scratch/unwritable.log" 2>&1; then
  fail "the bless passed where $first_program.out cannot be written"
fi
grep -qF "cannot write $scratch/unwritable/tests/golden/$first_program.out" "$scratch/unwritable.log" ||
  fail "the failed bless did not name $first_program.out: $(tail -n 20 "$scratch/unwritable.log")"
echo "bless test: ${#written[@]} files blessed from nothing as from the committed ones; an empty $bless_variable compares;" \
  "an unwritable copy fails by name"
