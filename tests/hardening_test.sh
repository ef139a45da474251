#!/usr/bin/env bash
# Reads the built programs as a distribution's checker would: each must be a
# position-independent executable (ELF type DYN), with a read-only relocation
# segment bound at start-up (GNU_RELRO, BIND_NOW) and a stack that cannot run
# code. What the linkage must be follows from the build's intent and the
# target that the file header names, never from what the configure found:
# meant static, the programs are static PIEs (no interpreter) on x86-64,
# arm64 and 32-bit x86, whose C libraries start one, with packed relative
# relocations (RELR) on the two x86 targets, whose linker packs them;
# elsewhere, or meant dynamic, they are dynamic PIEs. And each compiler flag
# shows by what it alone adds, in every part of the program that the project
# compiles (its main, the pricing dialogue where it has one, the console
# library): a stack canary in a function of each that only
# -fstack-protector-strong protects (one whose only buffer is a number whose
# address is taken), an end-branch instruction at the start of every one of
# their functions that another object can call on x86 (-fcf-protection), and, where the build is meant
# checked (optimised, and its code has copies of a size known to the
# compiler), a call of a checked function in one of the programs
# (_FORTIFY_SOURCE). Every program is reported.
#   hardening_test.sh <static|dynamic> <checked|unchecked> <objdump for the target> <program>...
set -euo pipefail
intent=$1
checked=$2
objdump=$3
shift 3

source "$(dirname "$0")/skip.sh" hardening
require readelf binutils
require "$objdump" binutils
tools_checked

status=0
programs_with_checked_calls=()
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
  # Each function with its first instruction and the functions it calls, whatever the target's call instruction and however
  # its linker names the stub (__stack_chk_fail@plt on x86,
  # 0000004b.plt_call.__stack_chk_fail@@GLIBC_2.17 on ppc64el).
  listing=$("$objdump" --disassemble --demangle --no-show-raw-insn "$program" |
    awk '/^[0-9a-f]+ </ { function_name = $0; sub(/^[0-9a-f]+ </, "", function_name); sub(/>:$/, "", function_name); first = 1; next }
         /^ +[0-9a-f]+:/ && first { print "first\t" function_name "\t" $2; first = 0 }
         /^ +[0-9a-f]+:.*<[^>]*>/ { target = $0; sub(/.*</, "", target); sub(/>.*/, "", target); print "calls\t" function_name "\t" target }')
  # The project's own functions: main, and those of its namespaces.
  own='^(main$|(console|pricing)::)'
  canaries=$(awk -F '\t' -v own="$own" '$1 == "calls" && $2 ~ own && $3 ~ /__stack_chk_fail/ { print $2 }' <<<"$listing" | sort -u)
  # read_some and write_all keep nothing on the stack but a struct whose
  # address is taken (the pollfd of their wait, inlined or not), main a
  # number that it reads, ask_for_discount_category the category: only the
  # strong stack protector gives them a canary.
  grep -Eq '^console::(read_some|write_all|\(anonymous namespace\)::wait_until_ready)\(' <<<"$canaries" ||
    faults+=("no canary in read_some or write_all, which only -fstack-protector-strong protects")
  grep -qx 'main' <<<"$canaries" || faults+=("no canary in main, which only -fstack-protector-strong protects")
  if grep -Pq '^first\tpricing::' <<<"$listing"; then
    grep -q '^pricing::ask_for_discount_category(' <<<"$canaries" ||
      faults+=("no canary in ask_for_discount_category, which only -fstack-protector-strong protects")
  fi
  branch_targets=
  case $machine in
    "Advanced Micro Devices X86-64") branch_targets=endbr64 ;;
    "Intel 80386") branch_targets=endbr32 ;;
  esac
  own_functions=$(awk -F '\t' -v own="$own" '$1 == "first" && $2 ~ own' <<<"$listing" | wc -l)
  if [ -n "$branch_targets" ]; then
    # Every function that another object may call, through a pointer too: the
    # global and weak ones. A local function whose address is not taken, and
    # the compiler's clones of a function ([clone .cold]), are only jumped to
    # directly and need no end-branch.
    callable=$(readelf --syms --wide --demangle "$program" |
      awk '$4 == "FUNC" && ($5 == "GLOBAL" || $5 == "WEAK") { for (i = 1; i <= 7; i++) sub(/^ *[^ ]+ +/, ""); print }')
    unmarked=$(awk -F '\t' -v own="$own" -v want="$branch_targets" 'NR == FNR { callable[$0] = 1; next }
      $1 == "first" && $2 ~ own && ($2 in callable) && $3 != want { print $2 }' <(echo "$callable") - <<<"$listing")
    [ -z "$unmarked" ] || while IFS= read -r function_name; do
      faults+=("$function_name does not start with $branch_targets (-fcf-protection)")
    done <<<"$unmarked"
  fi
  # Checked calls of the project's own code, fast_float's compiled into it,
  # by name or through a stub (__memmove_chk@plt).
  checked_calls=$(awk -F '\t' '$1 == "calls" && $2 ~ /^(console|fast_float)::/ && $3 ~ /(^|[.])__[a-z0-9_]+_chk(@|$)/ && $3 !~ /stack_chk/ { print $3 }' <<<"$listing" | sort -u)
  [ -z "$checked_calls" ] || programs_with_checked_calls+=("$name")
  if [ ${#faults[@]} -eq 0 ]; then
    echo "hardening: $name: $machine, $linkage$([ "$packed" = yes ] && echo ", RELR"), DYN, GNU_RELRO, BIND_NOW, stack not executable;" \
      "canaries in $(wc -l <<<"$canaries") of its $own_functions functions:" $(sed 's/([^()]*)$//' <<<"$canaries" | tr '\n' ' ') \
      "${branch_targets:+; all that can be called from elsewhere start with $branch_targets}" \
      "${checked_calls:+; checked calls: }"$(tr '\n' ' ' <<<"$checked_calls")
  else
    for fault in "${faults[@]}"; do echo "hardening: $name: $fault"; done
    status=1
  fi
done
if [ "$checked" = checked ] && [ ${#programs_with_checked_calls[@]} -eq 0 ]; then
  echo "hardening: no program calls a checked function (__memmove_chk and the like): _FORTIFY_SOURCE is not in force"
  status=1
fi
exit "$status"
