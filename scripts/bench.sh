#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all, printing their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
build=${WT_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWT_TESTS=OFF -DWT_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
for b in "$build"/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
