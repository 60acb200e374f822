#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those that are missing).
set -euo pipefail
PACKAGES=(g++ cmake make pkg-config git python3
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev
  nlohmann-json3-dev libpugixml-dev libstb-dev fonts-dejavu-core libsqlite3-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl1 libegl-mesa0 time)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
