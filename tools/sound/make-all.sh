#!/usr/bin/env bash
# Makes every sound file of the app again, from nothing but this folder:
# resources/All_music/<track>.mp3 (17 looping tracks) and
# resources/assets/button-30.mp3, button-46.mp3 (the two clicks).
# Then checks them as the app will decode them.
#
# Usage: tools/sound/make-all.sh [--jobs N]
# Needs: scripts/install-deps.sh --generators (Python 3, FluidSynth with the
# FluidR3 General MIDI sound font, SoX, LAME; libmpg123 for the check).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export PYTHONDONTWRITEBYTECODE=1

missing=()
for tool in python3 fluidsynth sox lame; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ]] || missing+=("FluidR3_GM.sf2")
if ((${#missing[@]})); then
  echo "make-all.sh: missing ${missing[*]}; run scripts/install-deps.sh --generators" >&2
  exit 1
fi

python3 -m unittest discover -s "$here" -p "test_*.py" -q
python3 "$here/build.py" --out "$root/resources" "$@"
python3 "$here/check.py" "$root/resources"
