#!/usr/bin/env bash
# Installs what building, running and testing Vortan needs on Debian 12, when it is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libx11-dev libxext-dev libxrender-dev fonts-liberation libpng-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth xfonts-base xdotool x11-utils python3 python3-xlib imagemagick
  libstb-dev clang libclang-rt-14-dev ffmpeg
  emscripten nodejs chromium
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
