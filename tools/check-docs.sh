#!/usr/bin/env bash
# Runs every command that the README and docs/ show in code blocks and that can run headless, from the
# repository root, after the normal build: so what the front door says stays true. Skipped: synopses
# (a word in capitals or a bracket stands for what the reader fills in), window runs, the test command
# itself and the build commands of other folders. Paths under /tmp/ go to a folder of this run's own.
# Each command must exit 0; the sample-match run must leave its pictures and sound, and its frames 717, 969
# and 1432 must be docs/images/ byte for byte.
#
# First, the paths docs/architecture.md names (a word in backquotes with a slash, outside the build
# folder) must exist. `--paths [--root DIR]` checks only that, in the tree DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
paths_only=0
while [ $# -gt 0 ]; do
    case "$1" in
        --paths) paths_only=1; shift ;;
        --root) cd "$2"; shift 2 ;;
        *) echo "check-docs: unknown argument $1 (use --paths, --root DIR)" >&2; exit 2 ;;
    esac
done

missing=0
if [ -f docs/architecture.md ]; then
    while IFS=: read -r line path; do
        case "$path" in build/* | *"<"* | *"*"* | -*) continue ;; esac
        if [ ! -e "$path" ]; then
            echo "check-docs: docs/architecture.md:$line names $path, which does not exist" >&2
            missing=1
        fi
    done < <(grep -noE '`[^` ]*/[^` ]*`' docs/architecture.md | tr -d '`')
fi
[ "$missing" = 0 ] || exit 1
if [ "$paths_only" = 1 ]; then
    echo "check-docs: the paths of docs/architecture.md exist"
    exit 0
fi

tmp=$(mktemp -d /tmp/torvane-docs-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

runnable() {
    local line=$1
    case "$line" in
        "build/torvane "* | "build/tools/"* | "mkdir "* | "bash tools/run-game.sh"*) ;;
        *) return 1 ;;
    esac
    case "$line" in *--window* | *"["* | *"..."*) return 1 ;; esac
    # A word in capitals (DIR, FILE, OUT.png) is a placeholder.
    [[ ! "$line" =~ (^|[ =:/])[A-Z][A-Z0-9_-]*([ .:]|$) ]]
}

count=0
for doc in README.md docs/*.md; do
    # Code blocks are the lines indented by four spaces after a blank line.
    while IFS= read -r line; do
        cmd=${line#    }
        runnable "$cmd" || continue
        cmd=${cmd//\/tmp\//$tmp/}
        echo "-- $doc: $cmd"
        if ! bash -c "$cmd" > "$tmp/out.txt" 2>&1; then
            tail -20 "$tmp/out.txt"
            echo "check-docs: the command above from $doc failed" >&2
            exit 1
        fi
        count=$((count + 1))
    done < <(awk '/^$/ { code = 1; next } code && /^    / { print; next } { code = 0 }' "$doc")
done

for f in frame_000652.png frame_000717.png frame_000812.png frame_000969.png frame_001432.png match.wav torvane.log; do
    [ -s "build/match/$f" ] || { echo "check-docs: tools/run-game.sh left no build/match/$f" >&2; exit 1; }
done
# The README's pictures are that run's frames: a picture that differs from this run's is stale.
# TORVANE_CHECK_PICTURES=0 leaves them out (while a change waits for its pictures to be written again).
shots="$tmp/match"
pictures=()
[ "${TORVANE_CHECK_PICTURES:-1}" = 1 ] && pictures=(717:kick 969:pin 1432:celebration)
for pair in "${pictures[@]}"; do
    frame=$(printf 'frame_%06d.png' "${pair%%:*}")
    picture="docs/images/${pair#*:}.png"
    [ -s "$shots/$frame" ] || { echo "check-docs: the README's sample-match run left no $frame" >&2; exit 1; }
    if ! cmp -s "$shots/$frame" "$picture"; then
        echo "check-docs: $picture is stale: it is not frame ${pair%%:*} of the README's sample-match run;" \
            "run \`bash tools/readme-images.sh\` to write the pictures again" >&2
        exit 1
    fi
done
echo "check-docs: $count commands ran"
