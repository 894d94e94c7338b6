#!/usr/bin/env bash
# Builds everything and runs the tests twice: a normal build, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer (CMake builds that one at -O1 with frame pointers: every check stays on,
# and the tests run several times faster than at -O0).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
for variant in build:RelWithDebInfo:OFF build-asan:Debug:ON; do
  IFS=: read -r dir type sanitize <<<"$variant"
  echo "== $dir ($type, sanitizers $sanitize)"
  cmake -S . -B "$dir" -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE="$type" -DSANITIZE="$sanitize"
  cmake --build "$dir" -- --quiet
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 900
done
