#!/usr/bin/env bash
# Builds the web client, the stand-ins and the shell (which embeds the web client).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

(cd apps/companion && npm run build)
[ -f dev/engine/package.json ] && (cd dev/engine && npm run build --if-present)
cmake -S apps/desktop -B build/desktop -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/desktop -j "$jobs"
