#!/usr/bin/env bash
# Installs what is missing, builds the game (optimised) and starts it. Extra arguments go to
# the game, e.g. `scripts/run.sh --story 3` or `scripts/run.sh --help`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${WT_BUILD_DIR:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWT_TESTS=OFF -DWT_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target wildtrails
exec "$build/app/wildtrails" "$@"
