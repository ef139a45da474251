#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian package,
# unpacks it into a temporary root, and runs each installed program on one
# golden session, checking its exact output; every man page must render.
#   package_test.sh <build directory> <folder of the golden sessions>
set -euo pipefail
build=$(cd "$1" && pwd)
golden=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_session() {  # installed program, name of its golden session
  if ! "$1" <"$golden/$2.in" | cmp -s - "$golden/$2.out"; then
    echo "unexpected output of $1:"; "$1" <"$golden/$2.in" | cmp - "$golden/$2.out" || true
    exit 1
  fi
}

check_tree() {  # root of an installed tree: bin/ and share/man/man1/ below it
  local root=$1
  for program in orderprice premium calculator; do check_session "$root/bin/$program" "$program"; done
  for page in orderprice premium calculator; do
    local file="$root/share/man/man1/$page.1"
    [ -f "$file" ] || { echo "missing man page $file"; exit 1; }
    if command -v man >/dev/null; then
      MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME" || { echo "man page $file does not render"; exit 1; }
    fi
  done
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
if command -v dpkg >/dev/null; then
  dpkg -x "$deb" "$work/root"
else  # a .deb is an ar archive holding data.tar.*
  (mkdir -p "$work/root" && cd "$work/root" && ar x "$deb" && tar -xf data.tar.*)
fi
check_tree "$work/root/usr"
echo "installed tree and $(basename "$deb") run every program"
