#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 30) from its seed corpus. Exits non-zero when a target finds a
# crash; the input that caused it is left in $build/artifacts/NAME/.
#   scripts/fuzz.sh [SECONDS]       every target, one after another
#   WT_FUZZ_PARALLEL=1 scripts/fuzz.sh 600   every target at once
#   WT_FUZZ_TARGETS="scene prefs" scripts/fuzz.sh 60   only these
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${WT_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${WT_FUZZ_JOBS:-$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))}
cc=${WT_FUZZ_CC:-clang-14}
cxx=${WT_FUZZ_CXX:-clang++-14}
for tool in "$cc" "$cxx"; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz.sh: $tool not found (Debian: apt-get install clang-14 libclang-rt-14-dev)" >&2
    exit 2
  fi
done

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DWT_FUZZ=ON -DWT_TESTS=OFF -DWT_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null

targets=()
if [[ -n ${WT_FUZZ_TARGETS:-} ]]; then
  read -r -a targets <<<"$WT_FUZZ_TARGETS"
else
  for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name#fuzz_}")
  done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The seeds stay as they are in the source tree; what the fuzzer adds goes to the build folder.
run_one() {
  local name=$1 corpus="$build/corpus/$1" artifacts="$build/artifacts/$1/"
  mkdir -p "$corpus" "$artifacts"
  # Model files start from the game's own small models rather than committed copies of them.
  local seeds="tests/fuzz/corpus/$name"
  [[ $name == model ]] && seeds="content/models/tools"
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$seeds" \
    >"$build/fuzz-$name.log" 2>&1
}

failed=()
if [[ -n ${WT_FUZZ_PARALLEL:-} ]]; then
  declare -A pids
  for name in "${targets[@]}"; do
    run_one "$name" &
    pids[$name]=$!
  done
  for name in "${targets[@]}"; do wait "${pids[$name]}" || failed+=("$name"); done
else
  for name in "${targets[@]}"; do run_one "$name" || failed+=("$name"); done
fi

for name in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$' || echo "?")
  if [[ " ${failed[*]} " == *" $name "* ]]; then
    echo "fuzz $name: FAILED after ${seconds}s (log: $build/fuzz-$name.log, input: $build/artifacts/$name/)"
  else
    echo "fuzz $name: ok, $runs inputs in ${seconds}s"
  fi
done
((${#failed[@]} == 0))
