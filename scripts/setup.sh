#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to be built and played; with --test also
# what the tests and benchmarks need (their libraries, a virtual X server, the test HTTP
# server). Installs only what is missing. As a non-root user it uses sudo; where there is no
# sudo it prints the command to run as root instead.
set -euo pipefail

play=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libegl-dev libgles-dev
  libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev libstb-dev libcurl4-openssl-dev
  libtinygltf-dev libmeshoptimizer-dev
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 xdg-utils
)
testing=(
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth clang-14 libclang-rt-14-dev
)

packages=("${play[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${testing[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [--test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "There is no sudo here: install them as root, then run this again:" >&2
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" "${install[@]}"
