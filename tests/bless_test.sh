#!/usr/bin/env bash
# bless on scratch copies of the source folder's derived copies, never on the
# source folder itself, one tree for each row below.
# - Stale rows: one copy of each kind stale and one missing or emptied at
#   once (a golden output, a page's example, a README sample, an English and
#   a German page among them, and an indented block after a README sample),
#   or a single stale copy alone. The check that CI runs fails on each; bless
#   restores each copy exactly, changes nothing else and names every file it
#   wrote; each golden output is what the program writes to a pipe; the check
#   then passes.
# - Fault rows: a page or the README whose marks are broken, a copy that
#   cannot be written. bless fails, naming the file, and leaves every copy as
#   it was.
#   bless_test.sh <bless tool> <source folder> <folder of the built programs>
set -euo pipefail
bless_tool=$1
source_dir=$(cd "$2" && pwd)
programs_dir=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

source "$here/skip.sh" bless
require git git
require diff diffutils
tools_checked
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copies=(README.md man tests/golden)

# The copies as the source folder has them. An indented block just after a
# sample is the README's, not the sample's.
copy_tree() {  # folder
  mkdir -p "$1/tests"
  cp -R "$source_dir/README.md" "$source_dir/man" "$1/"
  cp -R "$source_dir/tests/golden" "$1/tests/"
  sed -i 's/^<!-- bless: end of sample of orderprice -->$/&\n\n    an indented block after the sample/' "$1/README.md"
  grep -q '^    an indented block after the sample$' "$1/README.md" || { echo "bless: no sample of orderprice"; exit 1; }
}
copy_tree "$work/expected"
# The rows compare with the checkout's copies, which must be as bless writes
# them: where they are not, every row would fail on that alone.
copy_tree "$work/checkout"
bless_status=0
said=$("$bless_tool" "$work/checkout" 2>&1) || bless_status=$?
if [ "$bless_status" -ne 0 ]; then
  echo "$said"
  echo "bless: bless failed on the checkout's own copies, as it says above; no row was tried"
  exit 1
fi
if grep -q '^bless: wrote ' <<<"$said"; then
  sed -n "s|^bless: wrote $work/checkout/|  |p" <<<"$said"
  echo "bless: the checkout's own copies above are stale or missing; no row was tried." \
    "Write them with: cmake --build build --target bless"
  exit 1
fi

commit() {  # tree, message
  git -C "$1" add -A
  git -C "$1" -c user.name=bless -c user.email=bless@bless.invalid commit -q -m "$2"
}
empty_between() {  # file, begin mark's pattern, end mark's pattern
  sed -i "/$2/,/$3/{/$2/b;/$3/b;d}" "$1"
}
readme_mark() {  # begin or end, program: the pattern of the README's mark
  if [ "$1" = begin ]; then echo "<!-- bless: sample of $2,"; else echo "<!-- bless: end of sample of $2 -->"; fi
}

# The rows: each a function that spoils a tree.
stale_everything() {
  # Stale: a line of each copy changed, or one added, whatever the screens say.
  sed -i '1s/^/stale /' tests/golden/premium.out
  sed -i '/bless: example/a stale' man/en/calculator.1
  sed -i "/$(readme_mark begin calculator)/a \\\\n    stale" README.md
  # Missing or emptied.
  rm tests/golden/orderprice.out
  empty_between man/de/orderprice.1 'bless: example' 'bless: end of example'
  empty_between README.md "$(readme_mark begin premium)" "$(readme_mark end premium)"
}
golden_output_missing() { rm tests/golden/calculator.out; }
readme_sample_stale() { sed -i "/$(readme_mark begin premium)/,/$(readme_mark end premium)/s/Rabatt:/Rabatt;/" README.md; }
german_example_stale() { sed -i '/bless: example/,/bless: end of example/s/Endpreis/Endbetrag/' man/de/premium.1; }
stale_rows=(stale_everything golden_output_missing readme_sample_stale german_example_stale)

end_mark_lost() { sed -i '/bless: end of example/d' man/en/premium.1; echo man/en/premium.1; }
two_begin_marks() { sed -i '/bless: example/p' man/de/calculator.1; echo man/de/calculator.1; }
readme_end_mark_lost() { sed -i "/$(readme_mark end calculator)/d" README.md; echo README.md; }
golden_output_unwritable() { rm tests/golden/premium.out; mkdir tests/golden/premium.out; echo tests/golden/premium.out; }
fault_rows=(end_mark_lost two_begin_marks readme_end_mark_lost golden_output_unwritable)

status=0
failed() {  # row, what
  echo "bless: $1: $2"
  status=1
}

for row in "${stale_rows[@]}"; do
  tree=$work/$row
  copy_tree "$tree"
  (cd "$tree" && "$row")
  # The files that differ from the expected tree, as the tree names them.
  stale_files=$({ diff -rq "$work/expected" "$tree" || true; } |
    sed -E "s|^Files $work/expected/([^ ]*) and .*|\1|; s|^Only in $work/expected/?([^:]*): (.*)|\1/\2|; s|^/||" | sort)
  [ -n "$stale_files" ] || { failed "$row" "no copy was made stale"; continue; }
  git -C "$tree" init -q
  commit "$tree" "stale copies"
  check_status=0
  said=$(bash "$here/bless_check.sh" "$bless_tool" "$tree" 2>&1) || check_status=$?
  if [ "$check_status" -eq 2 ]; then
    failed "$row" "bless failed instead of writing the copies:"
    echo "$said"
    continue
  fi
  [ "$check_status" -eq 1 ] || failed "$row" "the check passed with stale copies committed ($stale_files)"
  if ! diff -r --exclude=.git "$work/expected" "$tree"; then
    failed "$row" "the copies above were not restored exactly, or something else changed"
  fi
  wrote=$(sed -n "s|^bless: wrote $tree/||p" <<<"$said" | sort)
  [ "$wrote" = "$stale_files" ] ||
    failed "$row" "bless named as written: $(echo $wrote), where it wrote: $(echo $stale_files)"
  for input in "$tree"/tests/golden/*.in; do
    program=$(basename "$input" .in)
    "$programs_dir/$program" <"$input" | cmp -s - "$tree/tests/golden/$program.out" ||
      failed "$row" "$program.out is not what $program writes to a pipe"
  done
  commit "$tree" "blessed"
  bash "$here/bless_check.sh" "$bless_tool" "$tree" >/dev/null || failed "$row" "the check failed on a tree that bless had written"
done

for row in "${fault_rows[@]}"; do
  tree=$work/$row
  copy_tree "$tree"
  file=$(cd "$tree" && "$row")
  cp -R "$tree" "$work/$row-before"
  bless_status=0
  said=$("$bless_tool" "$tree" 2>&1) || bless_status=$?
  [ "$bless_status" -ne 0 ] || failed "$row" "bless ended with status 0"
  grep -q "^bless: .*$tree/$file" <<<"$said" || failed "$row" "bless did not name $file in a line of its own: $said"
  diff -r "$work/$row-before" "$tree" >/dev/null || failed "$row" "bless changed the copies: $(diff -rq "$work/$row-before" "$tree")"
done

[ "$status" -ne 0 ] ||
  echo "bless: stale, missing and emptied copies restored exactly and named; the check fails on each row;" \
    "broken marks and a copy that cannot be written fail bless, which leaves the copies as they were"
exit "$status"
