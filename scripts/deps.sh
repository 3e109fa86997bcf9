#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, but only
# those that are missing, so a prepared machine starts at once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libpng-dev libvorbis-dev libfreetype-dev libfontconfig-dev
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev zlib1g-dev liblz4-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils
)
if [ "${1:-}" = "--generators" ]; then
  # Only for regenerating data/ (not needed to build, run or test).
  packages+=(python3 python3-numpy python3-pil vorbis-tools fonts-dejavu-core fonts-dejavu-extra)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
