#!/usr/bin/env bash
# Runs bless on a git work tree and fails when that changed what is
# committed of the copies it writes (README.md, man/, tests/golden/), a file
# it wrote anew included, showing what changed: the copies derived from the
# programs must be committed as the programs write them. CI runs it on the
# checkout; the bless test on scratch trees whose copies it made stale.
# Exits with 1 when a copy was stale or missing, with 2 when bless itself
# failed, whose own lines then say why.
#   tests/bless_check.sh <bless tool> <work tree>
set -euo pipefail
bless_tool=$1
tree=$2
if ! "$bless_tool" "$tree"; then
  echo "bless_check: bless failed, as it says above; the copies were not checked"
  exit 2
fi
changed=$(git -C "$tree" status --porcelain --untracked-files=all -- README.md man tests/golden)
if [ -n "$changed" ]; then
  echo "$changed"
  git -C "$tree" diff --stat -- README.md man tests/golden
  echo "bless_check: the committed copies above are stale or missing; commit what bless wrote" \
    "(cmake --build build --target bless)"
  exit 1
fi
