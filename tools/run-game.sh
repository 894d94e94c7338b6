#!/usr/bin/env bash
# Builds the game and runs it on the sample disc.
#
# Without options it plays the repository's sample match (data/scripts/match.txt) headless and writes
# what a player would see and hear into build/match: five pictures (the walk, the kick, the opponent
# on the ground, the pin, the celebration), the match's sound and the program's output.
#
# With options they go to torvane (see --help); a run with neither --frames nor --window stops after
# 600 frames (ten seconds of game time), so a headless run always ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target torvane -- --quiet

if [ $# -gt 0 ]; then
    limit=(--frames 600)
    for arg in "$@"; do
        case "$arg" in --frames | --window) limit=() ;; esac
    done
    exec build/torvane "${limit[@]}" "$@"
fi

out=build/match
rm -rf "$out" && mkdir -p "$out"
build/torvane --input data/scripts/match.txt --frames 1760 --skip-unread-frames \
    --screenshot-dir "$out" --screenshot-frames 652,717,812,969,1432 --audio-out "$out/match.wav" \
    > "$out/torvane.log" 2>&1 || { cat "$out/torvane.log"; exit 1; }
echo "A scripted match: its pictures (frame_NNNNNN.png), sound (match.wav) and output (torvane.log) are in" \
    "$out. To play one yourself: bash tools/run-game.sh --window"
