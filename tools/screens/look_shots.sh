#!/usr/bin/env bash
# Offscreen pictures of how the world looks, at the Low and the High quality level: every
# story's opening view (once its tutorial has been read), the landmine going off at three
# moments, a tree in reach and breaking, a rock and a crate breaking, swimming and the crocodile. The game plays each shot itself, the way
# the scripted story runs do; the quality level is chosen through the progress store, as the
# settings panel leaves it.
#
#   tools/screens/look_shots.sh BUILD_DIR OUT_DIR [PARALLEL_RUNS]
#
# LOOK_SHOTS_ONLY=REGEX keeps the shots whose "<level>/<name>" matches (e.g. "high/explosion").
# Writes OUT_DIR/<level>/<shot>.png (level "low" or "high") and a log per run next to them.
# Runs use a fixed step of 1/30 s: the frame-rate adaptation then sees a steady 30 frames a
# second, inside its band, and leaves the chosen level alone.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 BUILD_DIR OUT_DIR [PARALLEL_RUNS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
jobs=${3:-3}
game="$build/app/wildtrails"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
level_scene="$here/../../content/scenes/Level.json"
[[ -x "$game" ]] || { echo "$0: no game at $game (build the wildtrails target)" >&2; exit 1; }
[[ -f "$level_scene" ]] || { echo "$0: no level scene at $level_scene" >&2; exit 1; }
command -v jq >/dev/null || { echo "$0: needs jq to read the tutorial texts" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Reads a story's tutorial like a player: each text typed out (0.8 s fade-in, ten letters a
# second), next pressed, then the level's start.
tutorial() {
  local story=$1 first=1 len
  while read -r len; do
    [[ $first == 1 ]] || echo "click TutorialNextButton"
    first=0
    awk -v n="$len" 'BEGIN { printf "wait %.2f\n", 0.8 + 0.1 * n + 0.3 }'
  done < <(jq -r --argjson i "$((story - 1))" \
    '.objects[] | select(.name == "UI") | .children[] | select(.name == "TutorialPanel")
     | .children[$i].components[] | select(.type == "TypewriterText") | .TutorialString[] | length' "$level_scene")
  echo "wait 2.2"
}

# name story play: `play` runs after the tutorial; SHOT in it becomes the picture's path stem.
shots=()
for story in 1 2 3 4 5 6 7 8 9 10; do
  shots+=("story${story}_opening|$story|screenshot SHOT.png")
done
# walk-to stops just short of the mine; the push sets it off four frames later.
shots+=("explosion|4|walk-to Landmine 60
stick 0 0.5
frames 6
screenshot SHOT_1_flash.png
wait 0.3
screenshot SHOT_2_fireball.png
wait 0.5
screenshot SHOT_3_smoke.png")
shots+=("tree_breaking|2|wait 1
click ChangeToolButton
wait 1.3
goto Tree1
wait 0.3
screenshot SHOT_0_in_reach.png
click HitButton
wait 0.6
screenshot SHOT_1.png
wait 0.5
screenshot SHOT_2.png")
shots+=("rock_and_crate_breaking|2|wait 1
click ChangeToolButton
wait 1.3
click ChangeToolButton
wait 1.3
goto Rock1
click HitButton
wait 0.6
screenshot SHOT_1_rock.png
goto Crate1
click HitButton
wait 0.6
screenshot SHOT_2_crate.png")
shots+=("swimming|1|walk-to Tile 90
wait 2
screenshot SHOT.png")
shots+=("crocodile|8|goto Crocodile1
wait 0.6
screenshot SHOT.png")

# level name, quality index, anti-aliasing as the settings panel stores them
levels=("low|0|0" "high|2|4")

run_shot() {
  local level=$1 index=$2 aa=$3 name=$4 story=$5 play=$6
  local dir="$work/$level-$name" dest="$out/$level"
  mkdir -p "$dir" "$dest"
  "$game" prefs --data-dir "$dir/data" set quality int "$index" > /dev/null
  "$game" prefs --data-dir "$dir/data" set antialising int "$aa" > /dev/null
  { tutorial "$story"; echo "${play//SHOT/$dest/$name}"; echo "quit"; } > "$dir/play.txt"
  if "$game" --offscreen --no-ads --width 1280 --height 720 --dt 0.0333333 --story "$story" \
       --data-dir "$dir/data" --script "$dir/play.txt" > "$dest/$name.log" 2>&1; then
    echo "$level/$name"
  else
    echo "$level/$name FAILED (see $dest/$name.log)"
  fi
}
export -f run_shot tutorial
export game out work level_scene

for l in "${levels[@]}"; do
  IFS='|' read -r level index aa <<< "$l"
  for s in "${shots[@]}"; do
    name=${s%%|*}
    rest=${s#*|}
    story=${rest%%|*}
    play=${rest#*|}
    [[ -z ${LOOK_SHOTS_ONLY:-} || "$level/$name" =~ $LOOK_SHOTS_ONLY ]] || continue
    printf '%s\0%s\0%s\0%s\0%s\0%s\0' "$level" "$index" "$aa" "$name" "$story" "$play"
  done
done | xargs -0 -n 6 -P "$jobs" bash -c 'run_shot "$@"' _
echo "pictures in $out"
