#!/usr/bin/env bash
# Installs what is missing (the test packages too), builds the test build (AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
build=${WT_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)
# Line tables only (-g1): sanitizer reports keep file and line, and the build stays quick on
# small machines.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWT_SANITIZE=ON -DWT_BENCH=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$build" -j "$jobs"
# alloc_dealloc_mismatch=0: the software rasteriser's shader compiler (LLVM's JIT, loaded with
# Mesa) frees with free() what it allocated with new when a shader variant is replaced; the
# checker would report that inside the driver, in any test that draws.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:alloc_dealloc_mismatch=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# GPU tests render with Mesa's software rasteriser through EGL; no display is needed.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export WT_REQUIRE_GPU=1  # setup.sh installs GLES and xvfb-run: a GPU or Xvfb test that would skip fails
# Every fuzz target for 30 s from its seeds (a crash fails the run), before the tests so that
# their summary closes the output.
bash scripts/fuzz.sh 30
ctest --test-dir "$build" --output-on-failure -j "$jobs"
