#!/usr/bin/env bash
# Sets up, builds and runs Kalvo against the local stand-in service and stand-in engine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

# `kalvo link` presents the machine credential in ~/.kalvo/link_credential, which `kalvo login`
# writes. The stand-in keeps credentials in memory only, so it is told to accept this one across
# restarts; when there is none yet, one is made here so `kalvo link` works without a login.
credential="$HOME/.kalvo/link_credential"
if [ ! -s "$credential" ]; then
  mkdir -p "$HOME/.kalvo"
  (umask 077 && node -e 'console.log(require("crypto").randomBytes(32).toString("base64url"))' >"$credential")
fi
KALVO_LINK_CREDENTIAL="$(tr -d '[:space:]' <"$credential")"
export KALVO_LINK_CREDENTIAL

(cd dev/service && exec npm start --silent) &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT

export KALVO_BIN="${KALVO_BIN:-$PWD/dev/engine/bin/kalvo}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "kalvo: sem ecrã (DISPLAY); a correr num Xvfb :77" >&2
  Xvfb :77 -screen 0 1920x1080x24 >/dev/null 2>&1 &
  trap 'kill $service 2>/dev/null || true; kill $! 2>/dev/null || true' EXIT
  export DISPLAY=:77
  sleep 1
fi
build/desktop/kalvo "$@"
