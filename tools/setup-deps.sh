#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Idempotent: when everything is already there it does nothing at all.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3 ccache clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1 mesa-utils
  libfreetype-dev libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev
  libbox2d-dev libbullet-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libzip-dev liblzma-dev xz-utils libssl-dev zlib1g-dev libsqlite3-dev libplist-dev
  libvorbis-dev libogg-dev
  libimgui-dev
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
