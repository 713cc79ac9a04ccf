#!/usr/bin/env bash
# Sets up, builds and runs every test: shell unit tests, web unit tests, stand-in tests,
# browser end-to-end tests and desktop end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

failed=()
step() {
  echo "== $1"
  local name=$1
  shift
  if ! "$@"; then
    echo "== FAILED: $*"
    failed+=("$name")
  fi
}

step "C++ formatting" bash scripts/check_format.sh
step "web client lint" bash -c "cd apps/companion && npm run lint"
step "shell JavaScript lint" bash -c "cd apps/desktop && npm run lint"
step "stand-in service lint" bash -c "cd dev/service && npm run lint"
step "stand-in engine lint" bash -c "cd dev/engine && npm run lint"
step "shell unit tests" ctest --test-dir build/desktop --output-on-failure -j "$(nproc)"
step "web client unit tests" bash -c "cd apps/companion && npm test"
[ -f dev/service/package.json ] && step "stand-in service tests" bash -c "cd dev/service && npm test"
[ -f dev/engine/package.json ] && step "stand-in engine tests" bash -c "cd dev/engine && npm test"
grep -q '"e2e"' apps/companion/package.json && step "browser end-to-end tests" bash -c "cd apps/companion && npm run e2e"
ls apps/desktop/tests/e2e/*.test.mjs >/dev/null 2>&1 && step "desktop end-to-end tests" node --test --test-concurrency=1 apps/desktop/tests/e2e/
# Last, so that the end of a long log names what failed.
for name in "${failed[@]}"; do echo "== FAILED: $name"; done
[ ${#failed[@]} -eq 0 ]
