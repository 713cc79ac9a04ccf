#!/usr/bin/env bash
# Installs what the build, the app and the tests need on a Debian 12 machine. Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy
  nlohmann-json3-dev libbrotli-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libnotify-dev libdbusmenu-gtk3-dev libx11-dev
  nodejs
  xvfb xauth openbox xcompmgr dbus dbus-x11 x11-utils x11-xserver-utils xdotool webkit2gtk-driver
  trayer xfce4-panel dunst chromium imagemagick procps util-linux iproute2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi

for dir in apps/companion apps/desktop dev/service dev/engine; do
  if [ -f "$dir/package-lock.json" ]; then
    # Reinstall only when the lock changed since the last install.
    stamp="$dir/node_modules/.kalvo-lock"
    if ! cmp -s "$dir/package-lock.json" "$stamp" 2>/dev/null; then
      (cd "$dir" && npm ci --no-audit --no-fund)
      cp "$dir/package-lock.json" "$stamp"
    fi
  fi
done
