#!/usr/bin/env bash
# Builds the Debian package from the build under test, unpacks it into a
# scratch root and runs the program from there, away from the source and build
# trees: --version, and a headless first start that must draw the very picture
# the build tree draws.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$src/scripts/package.sh" "$build")
[[ -f "$deb" ]] || fail "no package made"

# Its dependencies are shared libraries only (no -dev, no fonts, no tools).
depends=$(dpkg-deb -f "$deb" Depends)
[[ -n "$depends" ]] || fail "the package names no dependencies"
IFS=',' read -ra deps <<<"$depends"
for d in "${deps[@]}"; do
  name=$(echo "$d" | sed 's/^ *//; s/[ (].*//')
  [[ "$name" == lib* && "$name" != *-dev ]] || fail "dependency $name is not a runtime library"
done

# libcurl and SDL_mixer are loaded at run time, not linked, so the package
# must name them itself.
for lib in libcurl4 libsdl2-mixer-2.0-0; do
  [[ ",$depends," == *", $lib "* || ",$depends," == *",$lib "* ]] || fail "the package does not depend on $lib: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/orantia usr/share/applications/orantia.desktop \
  usr/share/metainfo/app.orantia.Orantia.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/orantia.png usr/share/icons/hicolor/256x256/apps/orantia.png \
  usr/share/orantia/fonts/OpenSans-Regular.ttf usr/share/orantia/fonts/LICENSE-OpenSans.txt \
  usr/share/orantia/scripts/textrender/fontmetrics.txt; do
  [[ -e "$root/$f" ]] || fail "the package lacks $f"
done
needed=$(readelf -d "$root/usr/bin/orantia" | grep NEEDED || true)
[[ "$needed" != *libcurl* && "$needed" != *SDL2_mixer* ]] || fail "the program links what it loads at run time: $needed"
desktop-file-validate "$root/usr/share/applications/orantia.desktop" || fail "desktop entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/app.orantia.Orantia.metainfo.xml" >/dev/null ||
    fail "AppStream metadata"
fi

# From another folder, with nothing pointing at the build's resources.
cd "$scratch"
run() { env -u ORANTIA_RESOURCES "$@"; }
version=$(run "$root/usr/bin/orantia" --version)
[[ "$version" == "orantia "* ]] || fail "--version said: $version"
args=(--headless --date 2026-05-01 --seed 3)
out=$(run "$root/usr/bin/orantia" "${args[@]}" --data "$scratch/data" --snapshot "$scratch/installed.png")
[[ "$out" == *"main - go to SceneTutorial"* ]] || fail "no first start: $out"
[[ -f "$scratch/data/documents/mysettings.json" ]] || fail "no settings record written"
"$build/orantia" "${args[@]}" --data "$scratch/data2" --snapshot "$scratch/built.png" >/dev/null
cmp -s "$scratch/installed.png" "$scratch/built.png" || fail "the installed program draws another picture"
echo "package: $(basename "$deb") installs and runs"
