#!/usr/bin/env bash
# The fairness sweep: a lone human on remote 0 (with its nunchuk) against one computer wrestler in the
# main menu's standard exhibition match, at each difficulty the main menu's gameplay options set in the
# same run, playing one of three patterns:
#   idle      the human never touches the controller in the match
#   punch     PUNCH (A) every 30 frames
#   wkp       walk toward the opponent's corner, KICK (Z+A), ACTION (Z+B) a moment later to pin, again
#             and again
#   finisher  KICK with the stick toward the opponent's corner every 40 frames, the finisher's press
#             (not in the sweep unless --patterns names it)
# Seed k starts the human's pattern 7*k frames later. Each run plays a fixed number of frames from the
# match's first and reads who won from the wrestlers' trace ("VictoryWait"); the human's seat is the one
# the level flow's line gives controller 0.
#
#   bash tools/fairness-sweep.sh [--torvane BIN] [--disc DIR] [--seeds N] [--jobs N] [--frames N] [--patterns "idle punch wkp"]
#                                [--difficulties "easy medium hard"] [--keep DIR]
#   bash tools/fairness-sweep.sh [--torvane BIN] [--frames N] --script DIFFICULTY PATTERN SEED
#
# Prints one line per run ("<difficulty> <pattern> <seed> human-won|computer-won|undecided <frames>",
# the frames from the match's first to the win, or those played) and then the table of wins and losses.
# --script prints the input script of one run instead, its last frame in a comment ("# frames N").
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
torvane="$here/build/torvane"
seeds=10
jobs=4
frames=12000
patterns="idle punch wkp"
difficulties="easy medium hard"
keep=""
script=()
disc=()
while [ $# -gt 0 ]; do
    case "$1" in
        --torvane) torvane=$2; shift 2 ;;
        --disc) disc=(--disc "$2"); shift 2 ;;
        --seeds) seeds=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --frames) frames=$2; shift 2 ;;
        --patterns) patterns=$2; shift 2 ;;
        --difficulties) difficulties=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        --script) script=("$2" "$3" "$4"); shift 4 ;;
        *) echo "fairness-sweep: unknown argument $1" >&2; exit 2 ;;
    esac
done
work=${keep:-$(mktemp -d /tmp/torvane-fairness-XXXXXX)}
mkdir -p "$work"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT

# press FRAME BUTTONS: remote 0 holds the buttons for two frames.
press() { printf '%d remote 0 hold %s\n%d remote 0 hold\n' "$1" "$2" $(($1 + 2)); }

# The front end from the selector's "Main Menu" to the match's loading screen, the difficulty set in
# the gameplay options on the way. Prints the script; its last press lands at the returned frame.
front_end() {
    local difficulty=$1 f=100 i
    echo "1 remote 0 connect nunchuk"
    for i in $(seq 10); do press $f down; f=$((f + 8)); done
    press $f a; f=$((f + 308))
    press $f plus; f=$((f + 150))               # the start screen
    for i in 1 2 3 4; do press $f down; f=$((f + 12)); done
    press $f a; f=$((f + 40))                   # "Options"
    press $f down; f=$((f + 12))
    press $f a; f=$((f + 60))                   # "Gameplay Options", "Difficulty" lit (medium)
    case "$difficulty" in
        medium)
            press $f a; f=$((f + 120)) ;;       # unchanged: straight back to the options
        easy|hard)
            [ "$difficulty" = easy ] && press $f left || press $f right
            f=$((f + 30))
            press $f a; f=$((f + 120))          # changed: the save asks to play on without save data
            press $f left; f=$((f + 20))
            press $f a; f=$((f + 200))          # the save data is created
            press $f a; f=$((f + 100))          # autosave is on
            press $f a; f=$((f + 150)) ;;
    esac
    press $f b; f=$((f + 80))                   # back to the main menu, "Exhibition" lit
    press $f a; f=$((f + 40))                   # "Exhibition"
    press $f a; f=$((f + 40))                   # its "Standard"
    press $f a; f=$((f + 550))                  # its one-on-one
    press $f left; f=$((f + 30))                # controller select: the remote takes the left seat
    press $f a; f=$((f + 400))
    for i in 1 2 3; do press $f a; f=$((f + 40)); done   # a wrestler for each seat, then on
    f=$((f + 110))
    press $f a                                  # the first arena
}

# The human's pattern from frame START to frame END.
pattern() {
    local name=$1 f=$2 end=$3
    case "$name" in
        idle) ;;
        punch)
            while [ $f -lt $end ]; do press $f a; f=$((f + 30)); done ;;
        wkp)
            while [ $f -lt $end ]; do
                printf '%d remote 0 stick %s\n%d remote 0 stick 0 0\n' $f "$WALK" $((f + 20))
                press $((f + 24)) "z a"
                press $((f + 130)) "z b"
                f=$((f + 200))
            done ;;
        finisher)
            while [ $f -lt $end ]; do
                printf '%d remote 0 stick %s\n%d remote 0 stick 0 0\n' $f "$WALK" $((f + 6))
                press $((f + 2)) "z a"
                f=$((f + 40))
            done ;;
        *) echo "fairness-sweep: unknown pattern $name" >&2; exit 2 ;;
    esac
}

# The match's first frame after a front end at this difficulty (the second loading screen's end).
match_start() {
    local difficulty=$1 script="$work/probe-$1.txt"
    front_end "$difficulty" > "$script"
    "$torvane" "${disc[@]}" --gx-threads 1 --skip-unread-frames --trace-hud --frames 4000 --input "$script" |
        awk '/^LoadingScreen at [0-9]+: end/ { n++; if (n == 2) { sub(":", "", $3); print $3; exit } }'
}

# The stick that walks the left seat's wrestler toward the opponent's corner in the match view.
WALK="0.7 0"

# The whole input script of one run.
run_script() {
    local difficulty=$1 name=$2 seed=$3 start=$4
    front_end "$difficulty"
    pattern "$name" $((start + 60 + 7 * seed)) $((start + frames))
    echo "# frames $((start + frames))"
}

run_one() {
    local difficulty=$1 name=$2 seed=$3 start=$4
    local script="$work/$difficulty-$name-$seed.txt" out="$work/$difficulty-$name-$seed.out"
    run_script "$@" > "$script"
    # The run stops at the win: the output ends there and the program its next write.
    "$torvane" $DISC --gx-threads 1 --skip-unread-frames --trace-pawns --trace-flows --frames $((start + frames)) \
        --input "$script" 2>&1 | awk -v out="$out" '{ print > out } /^Pawn [0-9] at [0-9]+: state VictoryWait/ { exit }'
    local human winner at
    human=$(grep -m1 '^LevelFlow: ' "$out" | grep -o 'slot [0-9] {[^}]*ctrl 0}' | cut -c6)
    winner=$(grep -m1 -E '^Pawn [0-9] at [0-9]+: state VictoryWait' "$out" | cut -d' ' -f2,4 || true)
    if [ -z "$winner" ]; then
        echo "$difficulty $name $seed undecided $frames"
    else
        at=${winner#* }; at=${at%:}
        if [ "${winner%% *}" = "$human" ]; then echo "$difficulty $name $seed human-won $((at - start))"
        else echo "$difficulty $name $seed computer-won $((at - start))"; fi
    fi
    [ -n "$keep" ] || rm -f "$script" "$out"
}
export -f run_one run_script front_end pattern press
DISC="${disc[*]}"
export torvane work frames keep WALK DISC

if [ ${#script[@]} -gt 0 ]; then
    start=$(match_start "${script[0]}")
    [ -n "$start" ] || { echo "fairness-sweep: no match started at ${script[0]}" >&2; exit 1; }
    run_script "${script[@]}" "$start"
    exit 0
fi

results="$work/results.txt"
: > "$results"
for d in $difficulties; do
    start=$(match_start "$d")
    [ -n "$start" ] || { echo "fairness-sweep: no match started at $d" >&2; exit 1; }
    for p in $patterns; do
        # The idle pattern presses nothing: every seed's script is the same, and plays the same.
        last=$((seeds - 1))
        [ "$p" = idle ] && last=0
        for k in $(seq 0 $last); do echo "$d $p $k $start"; done
    done
done | xargs -P "$jobs" -n 4 bash -c 'run_one "$@"' _ | tee "$results"
awk -v n="$seeds" '$2 == "idle" { for (k = 1; k < n; k++) { $3 = k; print } }' "$results" | tee -a "$results"

echo
printf '%-8s %-7s %6s %6s %10s\n' difficulty pattern human computer undecided
for d in $difficulties; do
    for p in $patterns; do
        awk -v d="$d" -v p="$p" '$1 == d && $2 == p { n[$4]++ }
            END { printf "%-10s %-7s %6d %6d %10d\n", d, p, n["human-won"], n["computer-won"], n["undecided"] }' "$results"
    done
done
