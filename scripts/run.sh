#!/usr/bin/env bash
# Sets up the machine, builds Orantia and starts it. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/orantia "$@"
