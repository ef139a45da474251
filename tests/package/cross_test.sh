#!/usr/bin/env bash
# Cross-builds the programs and their tests for another target as a packager
# would, naming nothing but the system, the processor and Debian's cross
# compilers, and runs every test in the target's emulator: qemu-user for a
# Debian architecture, Wine for Windows. GoogleTest is built from its source
# for the target (/usr/src/googletest, from libgtest-dev); a Windows build
# has only its zip's tests, which need no GoogleTest.
#   tests/package/cross_test.sh <target> [build folder, default build-<target>]
#   tests/package/cross_test.sh --list   (each target and its compilers' triplet, one a line)
# The targets are those of tests/package/cross_targets that have an emulator.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Each target: Debian's name, the compilers' triplet, CMake's processor and
# the emulator.
mapfile -t targets < <(awk -F '|' '!/^#/ { for (i = 1; i <= NF; i++) gsub(/^ +| +$/, "", $i)
                                          if ($4 != "-") print $1, $2, $3, $4 }' tests/package/cross_targets)
if [ "${1:-}" = --list ]; then
  for target in "${targets[@]}"; do cut -d' ' -f1,2 <<<"$target"; done
  exit 0
fi
target_name=$1
build=${2:-build-$target_name}
triplet=
for target in "${targets[@]}"; do
  [ "${target%% *}" != "$target_name" ] || read -r _ triplet processor emulator <<<"$target"
done
[ -n "$triplet" ] || { echo "cross: unknown target $target_name"; exit 2; }
for tool in "$triplet-g++" "$emulator"; do
  command -v "$tool" >/dev/null || { echo "cross: $tool not found: .ci/install installs it"; exit 1; }
done

if [ "$target_name" = windows ]; then
  settings=(--toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator")
else
  settings=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$processor"
    -DCMAKE_C_COMPILER="$triplet-gcc" -DCMAKE_CXX_COMPILER="$triplet-g++"
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator;-L;/usr/$triplet" -DGOOGLETEST_SOURCE_DIR=/usr/src/googletest)
fi
configure_log=$(cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  "${settings[@]}") || { echo "$configure_log"; exit 1; }
build_log=$(cmake --build "$build" --parallel "$(nproc)" 2>&1) || { echo "$build_log"; exit 1; }
status=0
test_log=$(cd "$build" && ctest --parallel "$(nproc)" --timeout 600 --output-on-failure --no-tests=error) || status=$?
[ "$status" -eq 0 ] || echo "$test_log"
programs=$(sed -n 's/^-- Programs: //p' <<<"$configure_log")
tests=$(grep -E '^[0-9]+% tests passed' <<<"$test_log" || echo "no test ran")
echo "cross: $target_name: $programs; under $emulator: $tests"
exit "$status"
