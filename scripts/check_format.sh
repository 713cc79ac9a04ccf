#!/usr/bin/env bash
# Fails when a C++ file of the shell differs from the project's clang-format style.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard 'apps/desktop/*.cpp' 'apps/desktop/*.hpp' | xargs clang-format --dry-run --Werror
