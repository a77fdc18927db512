#!/usr/bin/env bash
# Lays out every page of the shipped examens with two builds of orantia, at
# the four text sizes and four page widths, and compares the JSON of each
# page byte for byte. With --replay the new build's pages are also laid twice
# with the database cache on, and the replays must equal the old fresh ones.
# Usage: scripts/compare-layouts.sh OLD_ORANTIA NEW_ORANTIA [--replay]
# Exit 0 when every page is the same; the differing files are listed.
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# < 2)); then
  echo "usage: scripts/compare-layouts.sh OLD_ORANTIA NEW_ORANTIA [--replay]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
replay=${3:-}
# A binary copied out of its build finds the resources through this.
export ORANTIA_RESOURCES=${ORANTIA_RESOURCES:-$(realpath build/resources)}
work=$(mktemp -d -t orantia-compare-layouts-XXXXXX)
trap 'rm -rf "$work"' EXIT
pages=tools/layout/layout_pages.py
python3 "$pages" --orantia "$old" --all-widths --out "$work/old"
python3 "$pages" --orantia "$new" --all-widths --out "$work/new"
status=0
if diff -rq "$work/old" "$work/new"; then
  echo "compare-layouts: fresh layouts identical ($(ls "$work/old" | wc -l) files)"
else
  status=1
fi
if [[ "$replay" == --replay ]]; then
  python3 "$pages" --orantia "$new" --all-widths --replay --out "$work/replay"
  if diff -rq "$work/old" "$work/replay"; then
    echo "compare-layouts: replays identical to fresh layouts"
  else
    status=1
  fi
fi
exit $status
