#!/usr/bin/env bash
# Configures and builds Orantia into build/ (or $ORANTIA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ORANTIA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$build_dir" -j"${ORANTIA_JOBS:-$(nproc)}"
