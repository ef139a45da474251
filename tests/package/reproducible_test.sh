#!/usr/bin/env bash
# Builds the Debian package twice, from two clean clones of the committed tree
# in folders of different names and depths, with the same SOURCE_DATE_EPOCH
# (the last commit's time unless one is set), and compares the two packages
# byte for byte.
#   tests/package/reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_package() {  # folder to clone into
  git clone -q . "$1"
  cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$1/build" --parallel >/dev/null
  (cd "$1/build" && cpack >/dev/null)
}
build_package "$work/first"
build_package "$work/second/folder-with-a-longer-name"

first=$(ls "$work"/first/build/*.deb)
second=$(ls "$work"/second/folder-with-a-longer-name/build/*.deb)
if cmp "$first" "$second"; then
  echo "reproducible: $(basename "$first") ($(wc -c <"$first") bytes, sha256 $(sha256sum "$first" | cut -c1-16)...)" \
    "is the same from both folders, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
else
  echo "reproducible: the two packages differ"
  exit 1
fi
