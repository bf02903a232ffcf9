#!/usr/bin/env bash
# Installs what is missing, builds the game (optimised) and starts it. Extra arguments go to
# the game, e.g. `scripts/run.sh --story 3` or `scripts/run.sh --help`; relative paths in
# them (--script, --trace, --data-dir) are taken from the folder it was started in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WT_BUILD_DIR:-build-release}
[[ $build == /* ]] || build=$root/$build
binary=$build/app/wildtrails

if [[ ! -x $binary ]]; then
  for a in "$@"; do
    if [[ $a == --help || $a == -h || $a == --version ]]; then
      echo "The game is not built yet: building it first (some minutes on a fresh machine), then $a follows." >&2
      break
    fi
  done
fi
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWT_TESTS=OFF -DWT_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target wildtrails >&2
exec "$binary" "$@"
