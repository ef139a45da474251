#!/usr/bin/env bash
# The CI rule, both ways: with CI set to a value such as "true" and a
# program that a test needs hidden, the configure fails and names the
# program; with CI empty, the same configure succeeds and names the test
# that it leaves out. The program hidden is the first of tests/test_tools.
#   tests/package/ci_rule_test.sh <source folder> <build folder>
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d "$build/ci-rule-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
hidden=$(sed -n 's/^\([^#][^ ]*\) .*/\1/p' "$source/tests/test_tools" | head -n 1)

# A folder with every program of the PATH but the hidden one, the only one
# that the configure looks in: the folders of the PATH, and the system's
# that CMake looks in of itself, are ignored.
mkdir "$work/bin"
IFS=: read -ra folders <<<"$PATH"
folders+=(/usr/local/bin /usr/local/sbin /usr/bin /usr/sbin /bin /sbin)
for folder in "${folders[@]}"; do
  for program in "$folder"/*; do
    name=${program##*/}
    if [ -x "$program" ] && [ ! -d "$program" ] && [ "$name" != "$hidden" ] && [ ! -e "$work/bin/$name" ]; then
      ln -s "$program" "$work/bin/$name"
    fi
  done
done
ignored=$(IFS=';'; echo "${folders[*]}")
# CI requires the outside decimal corpus too, which a checkout elsewhere may
# not have beside it: an empty one stands in for it.
mkdir -p "$work/testdata/parse-number-fxx"
configure() {  # <value of CI> <build folder>
  env CI="$1" PATH="$work/bin" cmake -S "$source" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_BENCHMARKS=OFF "-DCMAKE_IGNORE_PATH=$ignored" "-DOUTSIDE_TEST_DATA=$work/testdata" 2>&1
}

status=0
if log=$(configure true "$work/required"); then
  echo "ci rule: with CI=true and $hidden hidden, the configure passed"
  status=1
elif ! grep -q "names: $hidden\$" <<<"$log"; then
  echo "ci rule: with CI=true and $hidden hidden, the configure failed without naming $hidden:"
  echo "$log" | tail -n 20
  status=1
fi
if ! log=$(configure "" "$work/optional"); then
  echo "ci rule: with CI empty and $hidden hidden, the configure failed:"
  echo "$log" | tail -n 20
  status=1
elif ! grep -Eq "^-- Tests that will not run: (.*; )?[A-Za-z]+\.[A-Za-z]+: $hidden not found" <<<"$log"; then
  echo "ci rule: with CI empty and $hidden hidden, the configure named no test that it leaves out:"
  echo "$log" | tail -n 20
  status=1
fi
[ "$status" -ne 0 ] || echo "ci rule: without $hidden, CI=true fails the configure by its name; CI empty leaves its tests out by name"
exit "$status"
