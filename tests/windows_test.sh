#!/usr/bin/env bash
# Cross-compiles the programs for Windows with MinGW-w64 and runs one session of
# each under Wine, typed with CR LF line ends. Each must write what the Linux
# build writes for the same session typed with LF, with every LF as CR LF.
#   tests/windows_test.sh [Linux build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build}
windows=build-windows

for tool in x86_64-w64-mingw32-g++ wine; do
  command -v "$tool" >/dev/null || { echo "windows: SKIPPED: $tool not found"; exit 0; }
done

cmake --no-warn-unused-cli -S . -B "$windows" --toolchain cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$windows" --parallel >/dev/null

export WINEDEBUG=-all WINEPREFIX="$PWD/$windows/wine-prefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
run_session() {  # program, session typed with LF
  local program=$1 session=$2
  printf "$session" | "$linux/bin/$program" | sed 's/$/\r/' | head -c -1 >"$work/expected"
  printf "$session" | sed 's/$/\r/' | wine "$windows/bin/$program.exe" >"$work/actual"
  if cmp -s "$work/expected" "$work/actual"; then
    echo "windows: $program: same dialogue, with CR LF"
  else
    echo "windows: $program: the dialogue differs"; cmp "$work/expected" "$work/actual" || true
    status=1
  fi
}
run_session orderprice '10\n2\n\n'
run_session premium '99.99\n4\n\n'
run_session calculator '+\n1\n2\nj\nu\n255\nJ\n/\n0\n0\nn\n'
exit "$status"
