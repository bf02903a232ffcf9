#!/usr/bin/env bash
# What a frame of play costs at each quality level: the real program, offscreen at 1280 x 720,
# running story 6 (the busiest: eight animals on patrol, the character running). Run by hand,
# not by CI:
#   bench/play_frames.sh [BUILD_DIR] [ROUNDS] [OTHER_BUILD_DIR]   (defaults: build-int, 5; medians)
# PLAY_LEVELS="High Ultra" measures only the levels named.
# Only the frames of play are timed: the script takes a screenshot before and after them, and
# the difference of the two files' modification times over the frames between is the cost of
# a frame, so start-up, loading, the tutorial and quitting stay out of the figure.
# With a second build (an older commit's, say) the two take turns, round by round, and each
# round's ratio of the two is reported as well as their medians: this machine's speed can swing
# by tens of percent from one half-minute to the next, and the two runs of one round see much
# the same load. The fixed step is 1/30 s: the frame-rate adaptation leaves the level alone at
# 30 frames a second of game time, while at 60 it would step the level up every ten seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
builds=("${1:-build-int}")
rounds=${2:-5}
[[ -n "${3:-}" ]] && builds+=("$3")
for build in "${builds[@]}"; do
  [[ -x "$build/app/wildtrails" ]] || { echo "$0: no game at $build/app/wildtrails (build the wildtrails target)" >&2; exit 1; }
done
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/wt-play-frames.XXXXXX)
trap 'rm -rf "$work"' EXIT
frames=300

# Story 6's tutorial read as a player reads it, running ahead for four seconds (the first frames
# of the run lay out grass and meet new things to draw), then the timed stretch between two
# screenshots.
printf 'wait 5.20\nclick TutorialNextButton\nwait 4.90\nwait 2.2\nstick 0 1\nframes 120\nscreenshot %s\nframes %d\nscreenshot %s\nquit\n' \
  "$work/first.png" "$frames" "$work/last.png" > "$work/script.txt"

run() {  # game level samples → milliseconds a frame of play
  local game=$1 data="$work/data"
  rm -rf "$data" "$work/first.png" "$work/last.png" && mkdir -p "$data"
  "$game" prefs --data-dir "$data" set quality int "$2" >/dev/null
  "$game" prefs --data-dir "$data" set antialising int "$3" >/dev/null
  "$game" --offscreen --no-ads --dt 0.0333333 --data-dir "$data" --story 6 --script "$work/script.txt" >/dev/null 2>&1
  # One screenshot frame and the frames between them: frames + 1 frames apart.
  awk -v a="$(stat -c %.9Y "$work/first.png")" -v b="$(stat -c %.9Y "$work/last.png")" -v n=$((frames + 1)) \
    'BEGIN { printf "%.3f\n", (b - a) * 1000 / n }'
}

median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# Quality level index and the anti-aliasing its preset stores (the levels' own counts).
for entry in "0 0 Low" "1 2 Medium" "2 4 High" "3 8 Ultra"; do
  read -r level samples name <<< "$entry"
  [[ -z "${PLAY_LEVELS:-}" || " $PLAY_LEVELS " == *" $name "* ]] || continue
  declare -A costs=()
  ratios=""
  for _ in $(seq "$rounds"); do
    this=()
    for build in "${builds[@]}"; do
      cost=$(run "$build/app/wildtrails" "$level" "$samples")
      costs[$build]+="$cost "
      this+=("$cost")
    done
    [[ ${#builds[@]} -eq 2 ]] && ratios+="$(awk -v a="${this[0]}" -v b="${this[1]}" 'BEGIN { printf "%.3f", a / b }') "
  done
  for build in "${builds[@]}"; do
    printf '%-7s %6.2f ms a frame (median of %d: %s)  %s\n' "$name" \
      "$(printf '%s\n' ${costs[$build]} | median)" "$rounds" "${costs[$build]% }" "$build"
  done
  if [[ -n "$ratios" ]]; then
    printf '%-7s %6.3f the first over the second (median of the rounds: %s)\n' "$name" \
      "$(printf '%s\n' $ratios | median)" "${ratios% }"
  fi
  unset costs
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
