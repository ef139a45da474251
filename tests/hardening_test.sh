#!/usr/bin/env bash
# Reads the built programs as a distribution's checker would: each must be a
# position-independent executable (ELF type DYN) without an interpreter, with
# a read-only relocation segment bound at start-up (GNU_RELRO, BIND_NOW), a
# stack that cannot run code, and functions of the console library that check
# a stack canary.
#   hardening_test.sh <program>...
set -euo pipefail

for tool in readelf objdump; do
  if ! command -v "$tool" >/dev/null; then
    echo "hardening: SKIPPED: $tool not found"
    [ "${CI:-}" = true ] && { echo "hardening: in CI a missing tool is a failure"; exit 1; }
    exit 77
  fi
done

status=0
fail() { echo "hardening: $program: $1"; status=1; }
for program in "$@"; do
  name=$(basename "$program")
  header=$(readelf --file-header --wide "$program")
  segments=$(readelf --program-headers --wide "$program")
  dynamic=$(readelf --dynamic --wide "$program")
  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || fail "not position-independent (ELF type is not DYN)"
  ! grep -q 'INTERP' <<<"$segments" || fail "has an interpreter: not linked statically"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "no GNU_RELRO segment"
  grep -Eq 'GNU_STACK.* RW  ' <<<"$segments" || fail "the stack is executable or missing"
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "relocations are not bound at start-up (no BIND_NOW)"
  canaries=$(objdump --disassemble --demangle --no-show-raw-insn "$program" |
    awk '/^[0-9a-f]+ <console::/ { function_name = $0; sub(/^[0-9a-f]+ </, "", function_name); sub(/>:$/, "", function_name) }
         /^[0-9a-f]+ </ && !/<console::/ { function_name = "" }
         /call.*<__stack_chk_fail/ && function_name != "" { print function_name }' | sort -u)
  [ -n "$canaries" ] || fail "no function of the console library checks a stack canary"
  if [ "$status" -eq 0 ]; then
    echo "hardening: $name: DYN without interpreter, GNU_RELRO, BIND_NOW, stack not executable;" \
      "canaries in $(wc -l <<<"$canaries") console functions:" $(tr '\n' ' ' <<<"$canaries")
  fi
done
exit "$status"
