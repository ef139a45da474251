#!/usr/bin/env bash
# CI's step machinery (.ci/steps.sh), in a shell of its own for each case:
# a step that fails ends the run with its status, names the step and runs no
# later step, with errexit set as .ci/run sets it and without; steps that
# pass run in turn and the run ends with 0. .ci/run takes its steps from it.
#   tests/package/ci_steps_test.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
steps=$root/.ci/steps.sh
status=0

run() {  # shell options, then the steps as shell text: prints the output and the status
  bash -c "$1; source '$steps'; $2" 2>&1
  echo "status $?"
}

failing='step "a step that passes" true; step "a step that fails" bash -c "exit 3"; step "a later step" echo later step ran'
for options in "set -euo pipefail" "set +e"; do
  said=$(run "$options" "$failing")
  if [[ $said != *"status 3" ]] || [[ $said != *"== failed with status 3: a step that fails"* ]] ||
    [[ $said == *"later step ran"* ]]; then
    echo "ci steps: with $options, a failing step did not end the run with its status: $said"
    status=1
  fi
done
said=$(run "set -euo pipefail" 'step one echo first ran; step two echo second ran')
[[ $said == *"first ran"*"second ran"*"status 0" ]] ||
  { echo "ci steps: passing steps did not all run, or the run failed: $said"; status=1; }
grep -q '^source \.ci/steps\.sh$' "$root/.ci/run" || { echo "ci steps: .ci/run does not take its steps from .ci/steps.sh"; status=1; }

[ "$status" -ne 0 ] || echo "ci steps: a failing step fails the run, with errexit and without; passing steps all run"
exit "$status"
