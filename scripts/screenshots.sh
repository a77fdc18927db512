#!/usr/bin/env bash
# Makes the README's screenshots (also those of the AppStream metadata) with
# the app's own --snapshot: the examen screen and the options overlay, small.
# Usage: scripts/screenshots.sh [OUT_DIR]   (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
bin=${ORANTIA_BINARY:-build/orantia}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
args=(--headless --date 2026-05-01 --seed 3 --screen 360x640 --data "$data")
# A user past the first-use guidance, so that the screens show as every day.
printf 'quit\n' >"$data/quit.txt"
"$bin" "${args[@]}" --script "$data/quit.txt" >/dev/null
python3 - "$data/documents/mysettings.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    record = json.load(f)
record["tutorialStage"] = 3
with open(path, "w") as f:
    json.dump(record, f)
PY
"$bin" "${args[@]}" --snapshot "$out/examen.png" >/dev/null
# The menu button sits at the top left; the overlay slides in over 1100 ms.
printf 'wait 1500\ntap 40 48\nwait 1600\n' >"$data/options.txt"
"$bin" "${args[@]}" --script "$data/options.txt" --snapshot "$out/options.png" >/dev/null
echo "$out/examen.png $out/options.png"
