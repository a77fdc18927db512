#!/usr/bin/env bash
# Builds the picture generator and draws every picture of the app into
# resources/. Installs nothing: it needs the generator packages
# (scripts/install-deps.sh --generators) and the font packages.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build-art/art"

make -s -C "$here" BUILD="$build" -j4
# The pictures' words are set in the app's own faces: all must be there.
"$build/orantia-art" --fonts "$root/cmake/fonts.txt" --check-fonts
"$build/orantia-art" --fonts "$root/cmake/fonts.txt" --catalog "$root/content/catalog.tsv" \
  --out "$root/resources" "$@"
# The whole series side by side, for looking at it (not committed).
"$build/orantia-art" --fonts "$root/cmake/fonts.txt" --catalog "$root/content/catalog.tsv" \
  --sheet "$root/build-art/contact-sheet.png"
