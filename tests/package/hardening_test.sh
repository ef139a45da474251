#!/usr/bin/env bash
# Reads the built programs and the hardening probe as a distribution's
# checker would. Each must be a position-independent executable (ELF type
# DYN), with a read-only relocation segment bound at start-up (GNU_RELRO,
# BIND_NOW) and a stack that cannot run code. What the linkage must be
# follows from the build's intent and the machine that the file header names,
# never from what the configure found: meant static, they are linked as
# tests/package/cross_targets says for the machine, static PIEs (no
# interpreter) where the C library starts one, with packed relative
# relocations (RELR) where the linker packs them; elsewhere, or meant
# dynamic, they are dynamic PIEs. On x86 every function of the project's
# namespaces, each namespace that a source of the project opens, that
# another object can call starts with an end-branch instruction
# (-fcf-protection).
# The probe, compiled and linked as the programs are, shows what each
# compiler flag alone adds, in its program and in its library: a canary
# where only -fstack-protector-strong puts one, and, where the build is meant
# checked (optimised and fortified), a checked copy (_FORTIFY_SOURCE).
#   hardening_test.sh <static|dynamic> <checked|unchecked> <objdump for the target> <source folder> <probe> <program>...
set -euo pipefail
intent=$1
checked=$2
objdump=$3
source=$4
probe=$5
shift 5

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

# The project's own functions: main, and those of every namespace that a
# source of the project opens, outside the build folders.
mapfile -t namespaces < <(find "$source" -path "$source/build*" -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print0 |
  xargs -0 sed -n 's/^namespace \([A-Za-z_][A-Za-z_0-9]*\).*/\1/p' | sort -u)
[ ${#namespaces[@]} -gt 0 ] || { echo "hardening: no namespace found in the sources of $source"; exit 1; }
own="^(main\$|($(IFS='|'; echo "${namespaces[*]}"))::)"
# How the programs meant static are linked on each machine.
linkage_of_machine() {  # machine
  awk -F '|' -v machine="$1" '!/^#/ { for (i = 1; i <= NF; i++) gsub(/^ +| +$/, "", $i) } $6 == machine { print $7 }' \
    "$source/tests/package/cross_targets"
}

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
    case $(linkage_of_machine "$machine") in
      "packed static PIE") linkage=static-pie packed=yes ;;
      "static PIE") linkage=static-pie ;;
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
    checked_functions=$(awk -F '\t' -v own="$own" 'NR == FNR { callable[$0] = 1; next }
      $1 == "first" && $2 ~ own && ($2 in callable) { print $2 "\t" $3 }' <(echo "$callable") - <<<"$listing")
    unmarked=$(awk -F '\t' -v want="$branch_target" '$2 != want { print $1 }' <<<"$checked_functions")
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
      "stack not executable${branch_target:+; each of its $(grep -c . <<<"$checked_functions") functions that can be called from elsewhere starts with $branch_target}"
  else
    for fault in "${faults[@]}"; do echo "hardening: $name: $fault"; done
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "hardening: the probe has its canaries$([ "$checked" = checked ] && echo " and its checked copies")"
exit "$status"
