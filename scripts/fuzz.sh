#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang into build-fuzz/ and runs them.
# Usage: scripts/fuzz.sh [TARGET|all] [SECONDS]
#   TARGET   markup_layout, content, settings, style_metrics, render_cache,
#            script or json_store; all (the default) runs each in turn
#   SECONDS  how long each target runs (default 60)
# The seed corpus of each target is made from the shipped files; what the
# fuzzer adds is kept in build-fuzz/fuzz/corpus/TARGET, and a crashing input
# in build-fuzz/fuzz/findings/. Exits 1 when a target found something.
# FUZZ_JOBS sets the build's parallel jobs (default 8); FUZZ_RUNS stops a
# target after that many executions, if its time has not run out first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
target=${1:-all}
seconds=${2:-60}
build=${ORANTIA_FUZZ_BUILD_DIR:-build-fuzz}
targets=(markup_layout content settings style_metrics render_cache script json_store)

if ! command -v clang++-14 >/dev/null; then
  echo "fuzz.sh: clang++-14 is missing; run scripts/install-deps.sh --fuzz" >&2
  exit 2
fi
if [[ "$target" != all ]] && [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "fuzz.sh: unknown target $target (one of: ${targets[*]})" >&2
  exit 2
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORANTIA_FUZZ=ON -DORANTIA_BUILD_TESTS=OFF -DORANTIA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-8}" >/dev/null

out="$root/$build/fuzz"
resources="$root/$build/resources"
export ORANTIA_RESOURCES="$resources"
# A leak is a finding of its own run, not of the fuzzer's; the limits keep a
# slow input from passing as a hang.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The content file's fields (the markup a page lays out), at most n of them.
fields() {
  awk -v max="$1" -v dir="$2" 'BEGIN { RS = "exit\n"; FS = "," }
    { for (i = 2; i <= NF && n < max; i++) if (length($i) > 20 && length($i) < 3000) {
        n++; f = dir "/field-" n; printf "%s", $i > f; close(f) } }' \
    "$resources/assets/examens_feb28-2018.csv"
}

make_seeds() {
  local t=$1 dir="$out/seeds/$1"
  [[ -d "$dir" ]] && return
  mkdir -p "$dir"
  local work
  work=$(mktemp -d)
  case "$t" in
    markup_layout)
      fields 12 "$dir"
      printf '<p align="center"><b>Hola</b> <i>mundo</i> &amp; &#233;<br/><font size="30" color="255,0,0">rojo</font></p><ul><li>uno</li><li>dos</li></ul>' >"$dir/tags"
      ;;
    content)
      awk 'BEGIN { RS = "exit\n" } NR <= 3 { printf "%sexit\n", $0 }' \
        "$resources/assets/examens_feb28-2018.csv" >"$dir/three-examens"
      cp tests/fixtures/content/*.csv "$dir/"
      ;;
    settings | json_store)
      printf 'wait 900\nquit\n' >"$work/quit.script"
      "$root/$build/orantia" --headless --data "$work/data" --script "$work/quit.script" \
        >/dev/null 2>&1 || true
      cp "$work/data/documents/mysettings.json" "$dir/" 2>/dev/null || true
      if [[ "$t" == json_store ]]; then
        cp "$work/data/caches/mycache.json" "$dir/" 2>/dev/null || true
        head -c 4000 "$work/data/tmp/deData.json" >"$dir/deData-start" 2>/dev/null || true
      fi
      ;;
    style_metrics)
      cp "$resources/scripts/textrender/"{textstyles,fontmetrics,fontvariations}.txt "$dir/"
      ;;
    render_cache)
      fields 3 "$work"
      # The target's own text too: its entry is the one a replay matches.
      printf '%s' 'Hola <b>mundo</b>, <i>una</i> línea<br/>y otra <font color="255,0,0">roja</font>.' \
        >"$work/field-own"
      for f in "$work"/field-*; do
        "$root/$build/orantia" layout "$f" --isHTML true --width 300 --cacheToDB false \
          --cacheDir seeds --data "$work/data" >/dev/null 2>&1 || true
      done
      cp "$work"/data/caches/seeds/textwrap/*.json "$dir/" 2>/dev/null || true
      # The compact forms the database keeps beside the same entries.
      for f in "$work"/field-*; do
        "$root/$build/orantia" layout "$f" --isHTML true --width 300 --cacheToDB true \
          --data "$work/db" >/dev/null 2>&1 || true
      done
      python3 - "$work/db/caches/textcache.db" "$dir" <<'EOF' || true
import pathlib, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT id, form FROM compact_caches")
for key, form in rows:
    pathlib.Path(sys.argv[2], key + ".form").write_bytes(form)
EOF
      ;;
    script)
      printf 'wait 800\ntap 360 640\ndrag 600 700 100 700 250\nrotate\nkey right\nsnapshot /tmp/page.png\nquit\n' >"$dir/readme"
      printf '# comment\ntouch 1 2\nwait 1e3\nkey Escape\n' >"$dir/more"
      ;;
  esac
  rm -rf "$work"
}

# The longest input of a kind, where the largest seed would set it too long:
# the shipped content file's examens are many kilobytes each, but a few rows
# and fields reach every state of the parser and the checker, and inputs up to
# 14 kB ran 245 a second where inputs up to 4 kB run 690.
max_len() {
  case "$1" in
    content) echo 4096 ;;
    *) echo 0 ;;  # libFuzzer's own choice
  esac
}

run_one() {
  local t=$1
  make_seeds "$t"
  mkdir -p "$out/corpus/$t" "$out/findings"
  echo "== fuzz $t for ${seconds}s"
  "$out/fuzz_$t" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -max_len="$(max_len "$t")" \
    -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t-" "$out/corpus/$t" "$out/seeds/$t" 2>&1 |
    grep -E '^(==|#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss|SUMMARY|INFO: Running with)|ERROR|artifact' |
    tee "$out/$t.log"
  return "${PIPESTATUS[0]}"
}

status=0
if [[ "$target" == all ]]; then
  for t in "${targets[@]}"; do run_one "$t" || status=1; done
else
  run_one "$target" || status=1
fi
exit $status
