#!/usr/bin/env bash
# Installs the Debian packages the build needs; skips what is already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libglm-dev libpng-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libssl-dev clang-format python3
  clang-14 libclang-rt-14-dev
  postgresql libpqxx-dev libboost-dev
  libsdl2-dev libsdl2-ttf-dev libglew-dev libcairo2-dev fonts-dejavu-core libgl1-mesa-dri xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
