#!/usr/bin/env bash
# Cross-builds the programs and the tests for a Debian architecture as a
# packager would, naming nothing but the system, the processor and Debian's
# cross compilers, and runs every test under qemu-user. GoogleTest is built
# from its source for the target (/usr/src/googletest, from libgtest-dev).
# Prints one line: how the programs are linked, their hardening, the tests.
#   tests/cross_test.sh <arm64|armhf|i386|ppc64el|riscv64|s390x> [build folder, default build-<arch>]
#   tests/cross_test.sh --list   (each architecture and its compilers' triplet, one a line)
# Needs g++-<triplet> and qemu-user-static; in CI a missing one is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# The architectures: Debian's name, the compilers' triplet, CMake's
# processor and the emulator.
targets=(
  "arm64 aarch64-linux-gnu aarch64 qemu-aarch64-static"
  "armhf arm-linux-gnueabihf arm qemu-arm-static"
  "i386 i686-linux-gnu i686 qemu-i386-static"
  "ppc64el powerpc64le-linux-gnu ppc64le qemu-ppc64le-static"
  "riscv64 riscv64-linux-gnu riscv64 qemu-riscv64-static"
  "s390x s390x-linux-gnu s390x qemu-s390x-static"
)
if [ "${1:-}" = --list ]; then
  for target in "${targets[@]}"; do cut -d' ' -f1,2 <<<"$target"; done
  exit 0
fi
arch=$1
build=${2:-build-$arch}
triplet=
for target in "${targets[@]}"; do
  [ "${target%% *}" != "$arch" ] || read -r _ triplet processor qemu <<<"$target"
done
[ -n "$triplet" ] || { echo "cross: unknown architecture $arch"; exit 2; }

source tests/skip.sh "cross: $arch"
require "$triplet-g++" "g++-$triplet"
require "$qemu" qemu-user-static

configure_log=$(cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$processor" \
  -DCMAKE_C_COMPILER="$triplet-gcc" -DCMAKE_CXX_COMPILER="$triplet-g++" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$qemu;-L;/usr/$triplet" -DGOOGLETEST_SOURCE_DIR=/usr/src/googletest)
build_log=$(cmake --build "$build" --parallel "$(nproc)" 2>&1) || { echo "$build_log"; exit 1; }
status=0
test_log=$(cd "$build" && ctest --parallel "$(nproc)" --output-on-failure --no-tests=error) || status=$?
[ "$status" -eq 0 ] || echo "$test_log"
programs=$(sed -n 's/^-- Programs: //p' <<<"$configure_log")
tests=$(grep -E '^[0-9]+% tests passed' <<<"$test_log" || echo "no test ran")
echo "cross: $arch: $programs; under $qemu: $tests"
exit "$status"
