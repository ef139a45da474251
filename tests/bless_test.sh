#!/usr/bin/env bash
# bless on a scratch copy of the source folder's derived copies, never on the
# source folder itself: with one copy of each kind stale and one missing or
# emptied (a golden output, a page's example, a README sample, an English and
# a German page among them) and an indented block after a README sample,
# the check that CI runs fails, bless restores each copy exactly and changes
# nothing else, each golden output is what the program writes to a pipe, and
# the check then passes.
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

# The copies as the source folder has them, in two trees: the expected and
# the one bless is run on.
for tree in expected tree; do
  mkdir -p "$work/$tree/tests"
  cp -R "$source_dir/README.md" "$source_dir/man" "$work/$tree/"
  cp -R "$source_dir/tests/golden" "$work/$tree/tests/"
  # An indented block just after a sample is the README's, not the sample's.
  sed -i 's/^<!-- bless: end of sample of orderprice -->$/&\n\n    an indented block after the sample/' \
    "$work/$tree/README.md"
done
tree=$work/tree
grep -q '^    an indented block after the sample$' "$tree/README.md" || { echo "bless: no sample of orderprice"; exit 1; }

empty_between() {  # file, begin mark's pattern, end mark's pattern
  sed -i "/$2/,/$3/{/$2/b;/$3/b;d}" "$1"
}
# Stale: a line of each copy changed, or one added, whatever the screens say.
sed -i '1s/^/stale /' "$tree/tests/golden/premium.out"
sed -i '/bless: example/a stale' "$tree/man/en/calculator.1"
sed -i '/<!-- bless: sample of calculator,/a \\n    stale' "$tree/README.md"
# Missing or emptied.
rm "$tree/tests/golden/orderprice.out"
empty_between "$tree/man/de/orderprice.1" 'bless: example' 'bless: end of example'
empty_between "$tree/README.md" '<!-- bless: sample of premium,' '<!-- bless: end of sample of premium -->'
for copy in tests/golden/premium.out man/en/calculator.1 README.md tests/golden/orderprice.out man/de/orderprice.1; do
  ! cmp -s "$work/expected/$copy" "$tree/$copy" || { echo "bless: $copy was not made stale"; exit 1; }
done

git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=bless -c user.email=bless@bless.invalid commit -q -m "stale copies"

status=0
if bash "$here/bless_check.sh" "$bless_tool" "$tree"; then
  echo "bless: the check passed with stale copies committed"
  status=1
fi
if ! diff -r --exclude=.git "$work/expected" "$tree"; then
  echo "bless: the copies above were not restored exactly, or something else changed"
  status=1
fi
for input in "$tree"/tests/golden/*.in; do
  program=$(basename "$input" .in)
  "$programs_dir/$program" <"$input" | cmp -s - "$tree/tests/golden/$program.out" ||
    { echo "bless: $program.out is not what $program writes to a pipe"; status=1; }
done
git -C "$tree" add -A
git -C "$tree" -c user.name=bless -c user.email=bless@bless.invalid commit -q -m "blessed"
bash "$here/bless_check.sh" "$bless_tool" "$tree" >/dev/null ||
  { echo "bless: the check failed on a tree that bless had written"; status=1; }
[ "$status" -ne 0 ] || echo "bless: stale, missing and emptied copies restored exactly; the check fails on them"
exit "$status"
