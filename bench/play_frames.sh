#!/usr/bin/env bash
# What a frame of play costs at each quality level: the real program, offscreen at 1280 x 720,
# running story 6 (the busiest: eight animals on patrol, the character running). Each level is
# played twice, for a short and a long stretch after the tutorial, and the difference in wall
# time over the difference in frames is the cost of a frame, so loading and start-up cancel
# out. Run by hand, not by CI:
#   bench/play_frames.sh [BUILD_DIR] [PAIRS] [OTHER_BUILD_DIR]   (defaults: build-int, 3; medians)
# With a second build (an older commit's, say) the two are run in turns, pair by pair, so both
# see the same load. The fixed step is 1/30 s: the frame-rate adaptation leaves the level alone
# at 30 frames a second of game time, while at 60 it would step the level up every ten seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
builds=("${1:-build-int}")
pairs=${2:-3}
[[ -n "${3:-}" ]] && builds+=("$3")
for build in "${builds[@]}"; do
  [[ -x "$build/app/wildtrails" ]] || { echo "$0: no game at $build/app/wildtrails (build the wildtrails target)" >&2; exit 1; }
done
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/wt-play-frames.XXXXXX)
trap 'rm -rf "$work"' EXIT
short=120 long=600

# Story 6's tutorial read as a player reads it, then running ahead for `frames` frames.
script() {
  printf 'wait 5.20\nclick TutorialNextButton\nwait 4.90\nwait 2.2\nstick 0 1\nframes %d\nquit\n' "$1"
}
script "$short" > "$work/short.txt"
script "$long" > "$work/long.txt"

run() {  # game level samples frames-file → seconds of wall time
  local game=$1 data="$work/data-$2"
  rm -rf "$data" && mkdir -p "$data"
  "$game" prefs --data-dir "$data" set quality int "$2" >/dev/null
  "$game" prefs --data-dir "$data" set antialising int "$3" >/dev/null
  local t0 t1
  t0=$(date +%s.%N)
  "$game" --offscreen --no-ads --dt 0.0333333 --data-dir "$data" --story 6 --script "$4" >/dev/null 2>&1
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# Quality level index and the anti-aliasing its preset stores (the levels' own counts).
for entry in "0 0 Low" "1 2 Medium" "2 4 High" "3 8 Ultra"; do
  read -r level samples name <<< "$entry"
  declare -A costs=()
  for _ in $(seq "$pairs"); do
    for build in "${builds[@]}"; do
      s=$(run "$build/app/wildtrails" "$level" "$samples" "$work/short.txt")
      l=$(run "$build/app/wildtrails" "$level" "$samples" "$work/long.txt")
      costs[$build]+="$(awk -v s="$s" -v l="$l" -v n=$((long - short)) 'BEGIN { print (l - s) * 1000 / n }') "
    done
  done
  for build in "${builds[@]}"; do
    printf '%-7s %6.2f ms a frame (median of %d)  %s\n' "$name" \
      "$(printf '%s\n' ${costs[$build]} | median)" "$pairs" "$build"
  done
  unset costs
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
