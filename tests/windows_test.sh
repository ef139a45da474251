#!/usr/bin/env bash
# Cross-compiles the programs for Windows with MinGW-w64 and runs the golden
# session of each under Wine, typed with CR LF line ends. Each must write its
# golden dialogue with every LF as CR LF.
#   tests/windows_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
windows=build-windows
golden=tests/golden

for tool in x86_64-w64-mingw32-g++ wine; do
  command -v "$tool" >/dev/null || { echo "windows: SKIPPED: $tool not found"; exit 0; }
done

cmake --no-warn-unused-cli -S . -B "$windows" --toolchain cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$windows" --parallel >/dev/null

export WINEDEBUG=-all WINEPREFIX="$PWD/$windows/wine-prefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
run_session() {  # program
  local program=$1
  sed 's/$/\r/' "$golden/$program.out" | head -c -1 >"$work/expected"
  sed 's/$/\r/' "$golden/$program.in" | wine "$windows/bin/$program.exe" >"$work/actual"
  if cmp -s "$work/expected" "$work/actual"; then
    echo "windows: $program: the golden dialogue, with CR LF"
  else
    echo "windows: $program: the dialogue differs"; cmp "$work/expected" "$work/actual" || true
    status=1
  fi
}
for program in orderprice premium calculator; do run_session "$program"; done
exit "$status"
