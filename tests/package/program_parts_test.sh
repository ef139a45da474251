#!/usr/bin/env bash
# The configure's check of what a program brings of its own
# (check_program_parts in cmake/Programs.cmake), run on scratch trees: a
# program with all its parts passes, and each missing part fails the check,
# which names it. The derived golden output is no such part.
#   tests/package/program_parts_test.sh <source folder>
set -uo pipefail
module=$(cd "$1" && pwd)/cmake/Programs.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# A tree with every part of the program "alpha" but the one the row takes
# away, checked; prints the check's status and what it said.
check_without() {  # what to take away: a file, or "see-also:<page>"
  local tree
  tree=$(mktemp -d "$work/tree-XXXXXX")
  mkdir -p "$tree/alpha" "$tree/tests/golden" "$tree/man/en" "$tree/man/de"
  echo "add_console_program(alpha main.cpp)" >"$tree/alpha/CMakeLists.txt"
  printf '1\n' >"$tree/tests/golden/alpha.in"
  for page in man/en/alpha.1 man/de/alpha.1; do
    printf '.TH ALPHA 1\n.SH "SEE ALSO"\n@SEE_ALSO@\n' >"$tree/$page"
  done
  case $1 in
    see-also:*) sed -i '/^@SEE_ALSO@$/d' "$tree/${1#see-also:}" ;;
    ?*) rm "$tree/$1" ;;
  esac
  cmake -DSOURCE="$tree" -DPROGRAMS=alpha -P "$module" 2>&1
  echo "status $?"
}

said=$(check_without "")
[[ $said == *"status 0" ]] || { echo "parts: a program with all its parts fails the check: $said"; status=1; }
for part in alpha/CMakeLists.txt tests/golden/alpha.in man/en/alpha.1 man/de/alpha.1 see-also:man/en/alpha.1 \
  see-also:man/de/alpha.1; do
  said=$(check_without "$part")
  if [[ $said == *"status 0" ]] || [[ $said != *"${part#see-also:}"* ]] ||
    { [[ $part == see-also:* ]] && [[ $said != *"@SEE_ALSO@"* ]]; }; then
    echo "parts: without $part the check does not fail naming it: $said"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "parts: the check passes a whole program and names each missing part"
exit "$status"
