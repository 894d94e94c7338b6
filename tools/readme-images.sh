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
build/torvane --input data/scripts/match.txt --frames 1442 --skip-unread-frames \
    --screenshot-dir "$shots" --screenshot-frames 717,969,1432 > "$shots/torvane.log" 2>&1 ||
    { cat "$shots/torvane.log"; exit 1; }
mkdir -p docs/images
cp "$shots/frame_000717.png" docs/images/kick.png
cp "$shots/frame_000969.png" docs/images/pin.png
cp "$shots/frame_001432.png" docs/images/celebration.png
ls -l docs/images
