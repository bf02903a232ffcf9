#!/usr/bin/env bash
# Regenerates every model under content/models from its family script, then the manifest.
# Needs Blender 3.4 on PATH. Single-threaded Blender (-t 1) keeps the files byte-identical
# from run to run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
models="$root/content/models"

# Blender and the numpy its glTF exporter needs, from Debian, when missing.
need=()
command -v blender >/dev/null || need+=(blender)
dpkg-query -W -f='${Status}' python3-numpy 2>/dev/null | grep -q "install ok installed" || need+=(python3-numpy)
if ((${#need[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get install -y "${need[@]}"
  elif command -v sudo >/dev/null; then
    sudo apt-get install -y "${need[@]}"
  else
    echo "build: needs ${need[*]}; as root run: apt-get install -y ${need[*]}" >&2
    exit 1
  fi
fi

# One entry per family: "<script under tools/art> <output folder under content/models>".
FAMILIES=(
  "players.py players"
  "wildlife.py wildlife"
  "crocodile.py crocodile"
  "props_tools.py tools"
  "props_trees.py trees"
  "props_rocks.py rocks"
  "props_crates.py crates"
  "props_items.py items"
  "props_story.py story"
  "props_scenery.py scenery"
)

for entry in "${FAMILIES[@]}"; do
  read -r script out <<<"$entry"
  echo "== $script -> models/$out"
  blender -t 1 -b --factory-startup --python-exit-code 1 \
    --python "$here/$script" -- "$models/$out" 2>&1 | { grep -v "Draco mesh compression" || true; } \
    || { echo "build: $script failed" >&2; exit 1; }
done

python3 "$here/manifest.py" "$root/content"
