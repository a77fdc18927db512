#!/usr/bin/env bash
# The script that lays out the build's resources, on font maps whose comments
# hold accented letters and marks: it copies the files, each face and each
# licence under its name and says nothing; a missing face stops it, named.
# Usage: copy_resources_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/src/assets" "$work/sys"
printf 'x' >"$work/src/assets/a.txt"
printf 'face' >"$work/sys/Face-Regular.ttf"
printf 'licence' >"$work/sys/copyright"
cat >"$work/fonts.txt" <<EOF
# Caras: Ñandú «Ágil» — ¿cómo? ¡sí! (ü é í ó ú), y después la línea
#
Uno-Regular $work/sys/Face-Regular.ttf
licence LICENSE-Uno.txt $work/sys/copyright
EOF
run() {
  cmake -DSRC="$work/src" -DDST="$work/dst" -DFONT_MAP="$work/fonts.txt" -P "$src/cmake/copy_resources.cmake" 2>&1
}

out=$(run) || fail "the script failed: $out"
[[ -z "$out" ]] || fail "the script said: $out"
for f in assets/a.txt fonts/Uno-Regular.ttf fonts/LICENSE-Uno.txt; do
  [[ -f "$work/dst/$f" ]] || fail "no $f laid out"
done
[[ "$(cat "$work/dst/fonts/Uno-Regular.ttf")" == face ]] || fail "the face is not its file"

echo "Dos-Bold $work/sys/none.ttf" >>"$work/fonts.txt"
if out=$(run); then fail "a missing face did not stop it"; fi
[[ "$out" == *"Font Dos-Bold not found"* ]] || fail "the missing face is not named: $out"
echo "copy_resources: faces and licences laid out in silence; a missing face named"
