#!/usr/bin/env bash
# Makes every sound file of the app again, from nothing but this folder:
# resources/All_music/<track>.mp3 (17 looping tracks) and
# resources/assets/button-30.mp3, button-46.mp3 (the two clicks).
# Then checks them as the app will decode them.
#
# Usage: tools/sound/make-all.sh [--jobs N]
# Needs: scripts/install-deps.sh --generators (Python 3 with numpy, FluidSynth
# with MuseScore's General sound font, SoX, LAME; libmpg123 for the check).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export PYTHONDONTWRITEBYTECODE=1

# Debian's Python, which has the generators' numpy (another python3 may come first on PATH).
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
missing=()
for tool in "$python" fluidsynth sox lame; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -f /usr/share/sounds/sf2/MuseScore_General_Full.sf2 ]] || missing+=("MuseScore_General_Full.sf2")
"$python" -c "import numpy" 2>/dev/null || missing+=("numpy")
if ((${#missing[@]})); then
  echo "make-all.sh: missing ${missing[*]}; run scripts/install-deps.sh --generators" >&2
  exit 1
fi

"$python" -m unittest discover -s "$here" -p "test_*.py" -q
"$python" "$here/build.py" --out "$root/resources" "$@"
"$python" "$here/check.py" "$root/resources"
