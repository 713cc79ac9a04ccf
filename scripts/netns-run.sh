#!/usr/bin/env bash
# Runs a command in a network namespace of its own with loopback only (root), so a benchmark's
# browser and servers reach nothing but this machine and no outside traffic skews its figures.
set -euo pipefail
exec unshare -n bash -c 'ip link set lo up && exec "$@"' netns-run "$@"
