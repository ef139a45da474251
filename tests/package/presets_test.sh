#!/usr/bin/env bash
# The presets keep their two promises: the release preset configures no
# tests and looks for none of their libraries, and every test preset fails
# where no test runs, so that a suite that lost its tests cannot pass.
#   tests/package/presets_test.sh <source folder>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

cmake --preset release -S "$source_dir" -B "$work/release" >"$work/release.log" 2>&1 ||
  { cat "$work/release.log"; echo "presets: the release preset does not configure"; exit 1; }
if ! grep -qx 'BUILD_TESTING:BOOL=OFF' "$work/release/CMakeCache.txt" || [ -e "$work/release/tests" ] ||
  grep -q '^GTest_DIR' "$work/release/CMakeCache.txt"; then
  echo "presets: the release preset configures the tests or looks for GoogleTest"
  status=1
fi

# Each test preset, run on a build folder of its own that has no test.
cp "$source_dir/CMakePresets.json" "$work/"
mapfile -t test_presets < <(cd "$work" && ctest --list-presets | sed -n 's/^  "\([^"]*\)".*/\1/p')
[ ${#test_presets[@]} -gt 0 ] || { echo "presets: no test preset found"; exit 1; }
for preset in "${test_presets[@]}"; do
  folder=$work/build-$preset
  [ "$preset" != release ] || folder=$work/build
  mkdir -p "$folder"
  : >"$folder/CTestTestfile.cmake"
  echo '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "all", "slots": 1}]}]}' \
    >"$folder/ctest-cores.json"
  if (cd "$work" && ctest --preset "$preset" >"$work/$preset.log" 2>&1); then
    echo "presets: the test preset $preset passes where no test runs"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "presets: the release configures no tests; ${test_presets[*]} fail without tests"
exit "$status"
