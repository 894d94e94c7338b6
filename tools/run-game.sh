#!/usr/bin/env bash
# Builds the game and runs it headless on the sample disc. Options go to torvane (see --help);
# without any it runs 600 frames (ten seconds of game time).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target torvane -- --quiet
if [ $# -eq 0 ]; then set -- --frames 600; fi
exec build/torvane "$@"
