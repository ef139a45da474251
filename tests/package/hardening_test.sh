#!/usr/bin/env bash
# Reads the built programs and the hardening probe as a distribution's
# checker would. Each must be a position-independent executable (ELF type
# DYN), with a read-only relocation segment bound at start-up (GNU_RELRO,
# BIND_NOW) and a stack that cannot run code. What the linkage must be
# follows from the build's intent and the target that the file header names,
# never from what the configure found: meant static, they are static PIEs (no
# interpreter) on x86-64, arm64 and 32-bit x86, whose C libraries start one,
# with packed relative relocations (RELR) on the two x86 targets, whose linker
# packs them; elsewhere, or meant dynamic, they are dynamic PIEs. On x86 every
# function of the project's namespaces that another object can call starts
# with an end-branch instruction (-fcf-protection).
# The probe, compiled and linked as the programs are, shows what each
# compiler flag alone adds, in its program and in its library: a canary
# where only -fstack-protector-strong puts one, and, where the build is meant
# checked (optimised and fortified), a checked copy (_FORTIFY_SOURCE).
#   hardening_test.sh <static|dynamic> <checked|unchecked> <objdump for the target> <probe> <program>...
set -euo pipefail
intent=$1
checked=$2
objdump=$3
probe=$4
shift 4

# Each function with its first instruction, and the functions it calls,
# whatever the target's call instruction and however its linker names the
# stub (__stack_chk_fail@plt on x86, 0000004b.plt_call.__stack_chk_fail@@GLIBC_2.17
# on ppc64el).
listing_of() {  # file
  "$objdump" --disassemble --demangle --no-show-raw-insn "$1" |
    awk '/^[0-9a-f]+ </ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); first = 1; next }
         /^ +[0-9a-f]+:/ && first { print "first\t" name "\t" $2; first = 0 }
         /^ +[0-9a-f]+:.*<[^>]*>/ { target = $0; sub(/.*</, "", target); sub(/>.*/, "", target)
                                    print "calls\t" name "\t" target }'
}

# The project's own functions: main, and those of its namespaces.
own='^(main$|(console|pricing|hardening_probe)::)'

status=0
for file in "$probe" "$@"; do
  name=$(basename "$file")
  faults=()
  header=$(readelf --file-header --wide "$file")
  segments=$(readelf --program-headers --wide "$file")
  dynamic=$(readelf --dynamic --wide "$file")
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

  listing=$(listing_of "$file")
  branch_target=
  case $machine in
    "Advanced Micro Devices X86-64") branch_target=endbr64 ;;
    "Intel 80386") branch_target=endbr32 ;;
  esac
  if [ -n "$branch_target" ]; then
    # Every function that another object may call, through a pointer too: the
    # global and weak ones. A local function whose address is not taken, and
    # the compiler's clones of a function ([clone .cold]), are only jumped to
    # directly and need no end-branch.
    callable=$(readelf --syms --wide --demangle "$file" |
      awk '$4 == "FUNC" && ($5 == "GLOBAL" || $5 == "WEAK") { for (i = 1; i <= 7; i++) sub(/^ *[^ ]+ +/, ""); print }')
    unmarked=$(awk -F '\t' -v own="$own" -v want="$branch_target" 'NR == FNR { callable[$0] = 1; next }
      $1 == "first" && $2 ~ own && ($2 in callable) && $3 != want { print $2 }' <(echo "$callable") - <<<"$listing")
    if [ -n "$unmarked" ]; then
      while IFS= read -r function_name; do
        faults+=("$function_name does not start with $branch_target (-fcf-protection)")
      done <<<"$unmarked"
    fi
  fi

  if [ "$file" = "$probe" ]; then
    for part in the_program a_library; do
      awk -F '\t' -v f="hardening_probe::number_in_$part(" 'index($2, f) == 1 && $1 == "calls" && $3 ~ /__stack_chk_fail/' \
        <<<"$listing" | grep -q . || faults+=("no canary in ${part/_/ } where only -fstack-protector-strong puts one")
      if [ "$checked" = checked ]; then
        awk -F '\t' -v f="hardening_probe::copy_in_$part(" \
          'index($2, f) == 1 && $1 == "calls" && $3 ~ /(^|[.])__memcpy_chk(@|$)/' <<<"$listing" | grep -q . ||
          faults+=("no checked copy in ${part/_/ }, which only _FORTIFY_SOURCE checks")
      fi
    done
  fi

  if [ ${#faults[@]} -eq 0 ]; then
    echo "hardening: $name: $machine, $linkage$([ "$packed" = yes ] && echo ", RELR"), DYN, GNU_RELRO, BIND_NOW," \
      "stack not executable${branch_target:+; every function that can be called from elsewhere starts with $branch_target}"
  else
    for fault in "${faults[@]}"; do echo "hardening: $name: $fault"; done
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "hardening: the probe has its canaries$([ "$checked" = checked ] && echo " and its checked copies")"
exit "$status"
