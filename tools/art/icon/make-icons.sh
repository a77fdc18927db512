#!/usr/bin/env bash
# Draws the app's icon in the hicolor sizes into packaging/icons/ (committed).
# Needs Cairo (scripts/install-deps.sh --generators).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$root/build-art/icon"
mkdir -p "$build"
g++ -std=c++20 -O2 -Wall -Wextra -Werror "$here/icon.cpp" -o "$build/orantia-icon" \
  $(pkg-config --cflags --libs cairo) -lm
"$build/orantia-icon" "$root/packaging/icons" 16 24 32 48 64 128 256
