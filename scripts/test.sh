#!/usr/bin/env bash
# Sets up the machine, builds Orantia with its tests and runs the whole suite,
# first in the normal build, then under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
if [[ "${ORANTIA_SKIP_SANITIZE:-0}" != 1 ]]; then
  ORANTIA_BUILD_DIR=build-sanitize BUILD_TYPE=Debug scripts/build.sh -DORANTIA_SANITIZE=ON -DORANTIA_BUILD_BENCH=OFF
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/../scripts/lsan.supp ctest --output-on-failure -j"$(nproc)")
fi
