#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the shell's sources, with the compile commands
# of the build in build/desktop (scripts/build.sh makes it). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
run-clang-tidy -p build/desktop -quiet -j "${TIDY_JOBS:-$(nproc)}" "$PWD/apps/desktop/(src|tools)/" >build/tidy.log 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' build/tidy.log | grep -E "(warning|error):" | sort -u
  echo "clang-tidy: findings above (whole output in build/tidy.log)"
  exit 1
}
