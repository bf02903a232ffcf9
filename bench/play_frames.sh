#!/usr/bin/env bash
# What a frame of play costs at each quality level: the real program, offscreen at 1280 x 720,
# running story 6 (the busiest: eight animals on patrol, the character running). Each level is
# played twice, for a short and a long stretch after the tutorial, and the difference in wall
# time over the difference in frames is the cost of a frame, so loading and start-up cancel
# out. Run by hand, not by CI:
#   bench/play_frames.sh [BUILD_DIR] [PAIRS]     (defaults: build-int, 3; medians)
# The fixed step of 1/60 s keeps the frame-rate adaptation from changing the level mid-run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-int}
pairs=${2:-3}
game="$build/app/wildtrails"
[[ -x "$game" ]] || { echo "$0: no game at $game (build the wildtrails target)" >&2; exit 1; }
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

run() {  # level frames-file → seconds of wall time
  local data="$work/data-$1"
  rm -rf "$data" && mkdir -p "$data"
  "$game" prefs --data-dir "$data" set quality int "$1" >/dev/null
  "$game" prefs --data-dir "$data" set antialising int "$2" >/dev/null
  local t0 t1
  t0=$(date +%s.%N)
  "$game" --offscreen --no-ads --dt 0.0166667 --data-dir "$data" --story 6 --script "$3" >/dev/null 2>&1
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# Quality level index and the anti-aliasing its preset stores (the levels' own counts).
for entry in "0 0 Low" "1 2 Medium" "2 4 High" "3 8 Ultra"; do
  read -r level samples name <<< "$entry"
  costs=()
  for _ in $(seq "$pairs"); do
    s=$(run "$level" "$samples" "$work/short.txt")
    l=$(run "$level" "$samples" "$work/long.txt")
    costs+=("$(awk -v s="$s" -v l="$l" -v n=$((long - short)) 'BEGIN { print (l - s) * 1000 / n }')")
  done
  printf '%-7s %6.2f ms a frame (median of %d)\n' "$name" "$(printf '%s\n' "${costs[@]}" | median)" "$pairs"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
