# The shell tests' convention for a tool they lack, sourced by each of them:
# the test skips, with exit status 77, which CTest counts as skipped; in CI
# (CI set to anything but empty, as CI services set it: true, 1, yes) it
# fails instead, since a skip there would pass unseen. The configure asks
# each test with TOOLS_ONLY set whether it will skip, and names the reason:
# tools_checked ends the test there, and otherwise lets it go on to run.
# tests/skip_test.sh holds it to this.
#   source tests/skip.sh <the name the test reports under>
skip_reporter=$1

skip() {  # reason
  echo "$skip_reporter: SKIPPED: $1"
  if [ -n "${CI:-}" ]; then
    echo "$skip_reporter: in CI a missing tool is a failure"
    exit 1
  fi
  exit 77
}

require() {  # tool, the Debian package that has it
  command -v "$1" >/dev/null || skip "$1 not found (install $2)"
}

tools_checked() {
  [ -z "${TOOLS_ONLY:-}" ] || exit 0
}
