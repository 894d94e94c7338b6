#!/usr/bin/env bash
# Writes the README's pictures (docs/images/) again from the program's own output: the sample match
# (data/scripts/match.txt) at the kick, the pin and the celebration.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target torvane -- --quiet
shots=$(mktemp -d /tmp/torvane-readme-XXXXXX)
trap 'rm -rf "$shots"' EXIT
build/torvane --input data/scripts/match.txt --frames 1433 --skip-unread-frames \
    --screenshot-dir "$shots" --screenshot-frames 708,960,1423 > "$shots/torvane.log" 2>&1 ||
    { cat "$shots/torvane.log"; exit 1; }
mkdir -p docs/images
cp "$shots/frame_000708.png" docs/images/kick.png
cp "$shots/frame_000960.png" docs/images/pin.png
cp "$shots/frame_001423.png" docs/images/celebration.png
ls -l docs/images
