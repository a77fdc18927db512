#!/usr/bin/env bash
# Installs the Debian packages that building and testing Orantia needs.
# Usage: scripts/install-deps.sh [--generators] [--fuzz]
#   --generators  also the packages of the picture and sound generators
#   --fuzz        also clang and its runtime for the fuzz targets (scripts/fuzz.sh)
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libfreetype-dev libjpeg-dev libpng-dev nlohmann-json3-dev libsimdjson-dev libsqlite3-dev nettle-dev
  libcurl4-openssl-dev libcli11-dev libgtest-dev libgmock-dev
  libbenchmark-dev libcpp-httplib-dev libpango1.0-dev
  xvfb xauth xdotool openbox x11-utils imagemagick python3
  desktop-file-utils appstream dpkg-dev file
  fonts-open-sans fonts-cabin fonts-lobster fonts-ebgaramond fonts-dejavu-core
  fonts-linuxlibertine
)
generator_packages=(
  libcairo2-dev fluidsynth fluid-soundfont-gm sox libsox-fmt-mp3 lame imagemagick python3
  libjpeg-dev libpng-dev musescore-general-soundfont-lossless python3-numpy zopfli
)

fuzz_packages=(clang-14 libclang-rt-14-dev)

for arg in "$@"; do
  case "$arg" in
    --generators) packages+=("${generator_packages[@]}") ;;
    --fuzz) packages+=("${fuzz_packages[@]}") ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ "$(id -u)" != 0 ]]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
