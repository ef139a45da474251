#!/usr/bin/env bash
# Reads the built programs as a distribution's checker would: each must be a
# position-independent executable (ELF type DYN), with a read-only relocation
# segment bound at start-up (GNU_RELRO, BIND_NOW), a stack that cannot run
# code, and functions of the console library that check a stack canary. What
# the linkage must be follows from the build's intent and the target that
# the file header names, never from what the configure found: meant static,
# the programs are static PIEs (no interpreter) on x86-64, arm64 and 32-bit
# x86, whose C libraries start one, with packed relative relocations (RELR) on
# the two x86 targets, whose linker packs them; elsewhere, or meant dynamic,
# they are dynamic PIEs. Every program is reported.
#   hardening_test.sh <static|dynamic> <objdump for the target> <program>...
set -euo pipefail
intent=$1
objdump=$2
shift 2

source "$(dirname "$0")/skip.sh" hardening
require readelf binutils
require "$objdump" binutils
tools_checked

status=0
for program in "$@"; do
  name=$(basename "$program")
  faults=()
  header=$(readelf --file-header --wide "$program")
  segments=$(readelf --program-headers --wide "$program")
  dynamic=$(readelf --dynamic --wide "$program")
  machine=$(sed -n 's/^ *Machine: *//p' <<<"$header")
  linkage=pie packed=no
  if [ "$intent" = static ]; then
    case $machine in
      "Advanced Micro Devices X86-64" | "Intel 80386") linkage=static-pie packed=yes ;;
      AArch64) linkage=static-pie ;;
    esac
  fi
  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || faults+=("not position-independent (ELF type is not DYN)")
  if [ "$linkage" = static-pie ]; then
    ! grep -q 'INTERP' <<<"$segments" || faults+=("has an interpreter: not linked statically")
  else
    grep -q 'INTERP' <<<"$segments" || faults+=("has no interpreter: not a dynamic PIE")
  fi
  if [ "$packed" = yes ]; then
    grep -q '(RELR)' <<<"$dynamic" || faults+=("no packed relative relocations (no RELR), which $machine links")
  fi
  grep -q 'GNU_RELRO' <<<"$segments" || faults+=("no GNU_RELRO segment")
  grep -Eq 'GNU_STACK.* RW  ' <<<"$segments" || faults+=("the stack is executable or missing")
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" ||
    faults+=("relocations are not bound at start-up (no BIND_NOW)")
  # A call to __stack_chk_fail, whatever the target's call instruction and
  # however its linker names the stub (__stack_chk_fail@plt on x86,
  # 0000004b.plt_call.__stack_chk_fail@@GLIBC_2.17 on ppc64el).
  canaries=$("$objdump" --disassemble --demangle --no-show-raw-insn "$program" |
    awk '/^[0-9a-f]+ <console::/ { function_name = $0; sub(/^[0-9a-f]+ </, "", function_name); sub(/>:$/, "", function_name) }
         /^[0-9a-f]+ </ && !/<console::/ { function_name = "" }
         /^ +[0-9a-f]+:.*<[^>]*__stack_chk_fail[^>]*>/ && function_name != "" { print function_name }' | sort -u)
  [ -n "$canaries" ] || faults+=("no function of the console library checks a stack canary")
  if [ ${#faults[@]} -eq 0 ]; then
    echo "hardening: $name: $machine, $linkage$([ "$packed" = yes ] && echo ", RELR"), DYN, GNU_RELRO, BIND_NOW, stack not executable;" \
      "canaries in $(wc -l <<<"$canaries") console functions:" $(tr '\n' ' ' <<<"$canaries")
  else
    for fault in "${faults[@]}"; do echo "hardening: $name: $fault"; done
    status=1
  fi
done
exit "$status"
