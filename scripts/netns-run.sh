#!/usr/bin/env bash
# Runs a command in a network namespace of its own with loopback only (root), so a benchmark's
# browser and servers reach nothing but this machine and no outside traffic skews its figures.
# A linked pair of virtual interfaces, joined only to each other, is up beside loopback:
# Chromium reads a machine with loopback alone as offline.
set -euo pipefail
exec unshare -n bash -c 'ip link set lo up &&
  ip link add kalvo0 type veth peer name kalvo1 &&
  ip addr add 10.213.0.1/30 dev kalvo0 &&
  ip link set kalvo1 up && ip link set kalvo0 up &&
  exec "$@"' netns-run "$@"
