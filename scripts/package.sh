#!/usr/bin/env bash
# Builds the Debian package of Orantia with CPack and prints its path.
# Usage: scripts/package.sh [BUILD_DIR]
#   BUILD_DIR  an existing build to package as it stands (the tests use their
#              own); without it a release build is made in build-package/.
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# > 0)); then
  build=$1
  [[ -f "$build/CPackConfig.cmake" ]] || { echo "package.sh: $build is not a configured build" >&2; exit 2; }
else
  build=build-package
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DORANTIA_BUILD_TESTS=OFF -DORANTIA_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j"${PACKAGE_JOBS:-8}"
fi
out="$build/package"
mkdir -p "$out"
# CPack's own lines are kept for when it fails.
if ! log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1); then
  echo "$log" >&2
  exit 1
fi
ls -t "$out"/orantia_*.deb | head -1
