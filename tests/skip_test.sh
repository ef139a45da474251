#!/usr/bin/env bash
# The shell tests' skip convention (skip.sh), in a shell of its own for each
# case: a missing tool skips with 77 outside CI and fails in CI, whatever
# value CI is set to; the configure's question (TOOLS_ONLY) ends a test at
# tools_checked, and without it a test that has its tools goes on to run.
# The C++ tests' rule (ci.hpp), asked through the CI probe, takes the same
# values for CI as skip.sh, set but empty and unset included.
#   tests/skip_test.sh <the CI probe, with the emulator that runs it, if any>
set -uo pipefail
skip_sh=$(cd "$(dirname "$0")" && pwd)/skip.sh
ci_probe=("$@")
[ ${#ci_probe[@]} -gt 0 ] || { echo "usage: skip_test.sh <CI probe>"; exit 2; }
status=0

# Runs a test body with skip.sh sourced, in the given environment; prints
# its exit status and what it wrote.
run() {  # environment assignments..., then -- and the body
  local assignments=()
  while [ "$1" != -- ]; do assignments+=("$1"); shift; done
  shift
  env -u CI -u TOOLS_ONLY "${assignments[@]}" bash -c "source '$skip_sh' probe; $1" 2>&1
  echo "status $?"
}

expect() {  # what, expected status, what the output must hold, run's arguments...
  local what=$1 status_wanted=$2 holds=$3
  shift 3
  local said
  said=$(run "$@")
  if [[ $said != *"status $status_wanted" ]] || [[ $said != *"$holds"* ]]; then
    echo "skip: $what: wanted status $status_wanted and \"$holds\", got: $said"
    status=1
  fi
}

missing='require no-such-tool-for-the-skip-test no-such-package; echo ran'
expect "a missing tool outside CI" 77 "probe: SKIPPED: no-such-tool-for-the-skip-test not found (install no-such-package)" -- "$missing"
expect "a missing tool with CI empty" 77 SKIPPED CI= -- "$missing"
for ci in true 1 yes; do
  expect "a missing tool with CI=$ci" 1 "in CI a missing tool is a failure" CI=$ci -- "$missing"
done
present='require bash bash; tools_checked; echo ran; exit 3'
expect "a test with its tools goes on to run" 3 ran -- "$present"
expect "a test with its tools goes on to run in CI" 3 ran CI=true -- "$present"
expect "the configure's question ends it at tools_checked" 0 "" TOOLS_ONLY=1 -- "$present"
[[ $(run TOOLS_ONLY=1 -- "$present") != *ran* ]] || { echo "skip: TOOLS_ONLY=1 ran the test"; status=1; }
expect "the configure's question sees the skip" 77 SKIPPED TOOLS_ONLY=1 -- "$missing"

# One rule for both: skip.sh's verdict beside the C++ probe's, for each
# value of CI. A value of spaces only is not empty, so it counts as CI.
for ci in unset "" true 1 yes false 0 " "; do
  if [ "$ci" = unset ]; then
    assignment=(-u CI)
  else
    assignment=("CI=$ci")
  fi
  shell_says=$(env "${assignment[@]}" bash -c "source '$skip_sh' probe; require no-such-tool-for-the-skip-test none" 2>&1)
  case $shell_says in
    *"in CI a missing tool is a failure"*) shell_says=ci ;;
    *SKIPPED*) shell_says="not ci" ;;
  esac
  cxx_says=$(env "${assignment[@]}" "${ci_probe[@]}")
  if [ "$shell_says" != "$cxx_says" ]; then
    echo "skip: with CI ${assignment[*]}: skip.sh says \"$shell_says\", the C++ tests \"$cxx_says\""
    status=1
  fi
done

[ "$status" -ne 0 ] || echo "skip: skips outside CI, fails in CI whatever CI is set to, runs after tools_checked;" \
  "the C++ tests take the same values for CI"
exit "$status"
