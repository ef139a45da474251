# shellcheck shell=bash
# CI's steps, sourced by .ci/run. Each step is named with the time it
# starts; a step that fails ends the run with its status, whether the shell
# has errexit set or not, so that CI cannot be green after a failing step.
# A step is a command of its own, never a shell function, whose failures
# errexit would miss inside a condition. tests/package/ci_steps_test.sh holds it
# to this.
#   step <title> <command> [its arguments...]
step() {
  local title=$1
  shift
  echo "== $title ($(date -u +%T))"
  local status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "== failed with status $status: $title"
    exit "$status"
  fi
}
