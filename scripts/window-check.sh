#!/usr/bin/env bash
# Runs the app in a real window on a virtual X display, turns the device,
# taps, and quits by a script; passes when the app exits 0 (under the
# sanitizers too). Usage: scripts/window-check.sh PATH/TO/orantia
set -euo pipefail
app=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'wait 300\ntap 360 640\nwait 300\nrotate\nwait 300\nkey escape\n' >"$work/run.script"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset SDL_VIDEODRIVER
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$app" --data "$work/data" --script "$work/run.script" >"$work/out.txt" 2>&1 || {
  status=$?
  cat "$work/out.txt"
  echo "window run failed with status $status"
  exit 1
}
echo "window run exited 0"
