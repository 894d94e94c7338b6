#!/usr/bin/env bash
# Builds everything and runs the tests twice: a normal build with g++ (RelWithDebInfo) and a sanitizer
# build with clang (AddressSanitizer and UndefinedBehaviorSanitizer at -O1, every check on); then builds
# the libFuzzer targets with clang, and only them, and runs each for a fixed seed and number of runs, as
# many at once as there are cores. Each stage prints its wall time; the end prints them all again with
# each build's slowest tests, so a run shows where its time went.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
start=$SECONDS
stages=()

# Prints a stage's name, runs it and records its wall time.
stage() {
    local name=$1 begin=$SECONDS
    shift
    echo "== $name"
    "$@"
    local took=$((SECONDS - begin))
    stages+=("$(printf '%-34s %5d s' "$name" "$took")")
    echo "-- $name: $took s"
}

# The summary, also after a failure: the stages that ran, then each build's slowest tests as CTest
# timed them.
summary() {
    local status=$?
    set +e +o pipefail  # head closing its pipe early is no failure here
    echo "== stage times"
    local line
    for line in "${stages[@]}"; do echo "   $line"; done
    printf '   %-34s %5d s\n' "total" $((SECONDS - start))
    local log
    for log in build/ctest.log build-asan/ctest.log; do
        [ -f "$log" ] || continue
        echo "== the 15 slowest tests of ${log%/ctest.log}"
        sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+[^0-9]*([0-9]+\.[0-9]+) sec$/\2 \1/p' "$log" |
            sort -rn | head -15 | awk '{ printf "   %8.1f s  %s\n", $1, $2 }'
    done
    exit "$status"
}
trap summary EXIT

stage deps bash tools/deps.sh
# The include direction of engine/, platform/ and game/ (tools/layers.txt), before anything is built.
stage "layers (include direction)" bash tools/check-layers.sh

# One compiler cache for every clone on this machine: paths inside the clone are hashed relative to it,
# and no test file is compiled with the clone's own folders (see tests/support/TestPaths.h).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# On a miss, ccache reads the headers a compile used from the compiler's own dependency file (CMake asks for
# one) instead of running the preprocessor over the file first: every compile that misses runs once
# instead of twice. A hit is found the same way with or without it, so these builds and those made
# without it share the cache.
export CCACHE_DEPEND=1
jobs=$(nproc)

# CTest starts the tests that took longest in the last run first. A fresh build folder has no last run:
# it starts from the timings kept in tests/ctest-costs/ (tools/ctest-costs.sh), so the long match runs do
# not trail at the end.
seed_costs() {
    local dir=$1 kept=$2
    mkdir -p "$dir/Testing/Temporary"
    if [ -f "$kept" ] && [ ! -f "$dir/Testing/Temporary/CTestCostData.txt" ]; then
        cp "$kept" "$dir/Testing/Temporary/CTestCostData.txt"
    fi
}

run_tests() {
    local dir=$1
    seed_costs "$dir" "tests/ctest-costs/$dir.txt"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 900 | tee "$dir/ctest.log"
}

# The normal build.
stage "build (g++, RelWithDebInfo)" bash -c '
    cmake -S . -B build -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -- --quiet'
stage "tests (normal build)" run_tests build
stage "commands of the README and docs/" bash tools/check-docs.sh

# The sanitizer build.
# clang, not g++: g++ gives each of the undefined-behaviour checks' source records a guarded global of
# its own (some 70 MB of them in a test program), which every test process registers at start and scans
# for leaks at exit. It takes the normal build's sample disc rather than making it again under the
# sanitizers: make_disc writes the same bytes in both builds, which its test of a good copy (make_disc
# under the sanitizers) checks against the disc taken.
stage "build (clang, sanitizers)" bash -c '
    cmake -S . -B build-asan -G Ninja --log-level=WARNING -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DTORVANE_BENCH=OFF -DTORVANE_DISC_FROM="$PWD/build/disc"
    cmake --build build-asan -- --quiet'
stage "tests (sanitizer build)" run_tests build-asan

# The fuzz targets, with clang's libFuzzer and the sanitizers (the libraries they link carry libFuzzer's
# coverage instrumentation): one per family of loaders, each run for a fixed seed and number of runs (a
# few seconds to two minutes each); the last field says whether the run checks leaks. The symbol table
# stays loaded until the next warm reset clears its heap, and the AI asset, script, buff parameter, state
# machine and AI move loaders' fatal reports end an input (see tests/fuzz/): those targets check no
# leaks. The longest runs come first (see fuzz below).
fuzz_targets=(
    "savegame 500 1"
    "wad 20000 1"
    "exporter 2000 1"
    "cap_menu 20000 1"
    "yaml_sources 300 1"
    "commentary 5000 1"
    "crowd 5000 1"
    "aifsm 5000 0"
    "cap_parts 3000 1"
    "aivars 3000 1"
    "animfsm 500 0"
    "ans 1000 0"
    "cutscene 600 1"
    "nand 200 1"
    "buffparams 1500 0"
    "tuning 500 1"
    "aimoves 600 0"
    "asf 700 1"
    "symtable 1500 0"
    "movie 800 1"
    "homebutton 100 1"
    "sound 600 1"
    "hostlink 2000 1"
    "inputscript 4000 1"
)
build_fuzz() {
    local names=() t
    for t in "${fuzz_targets[@]}"; do names+=("fuzz_${t%% *}"); done
    cmake -S . -B build-fuzz -G Ninja --log-level=WARNING -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        -DSANITIZE=ON -DTORVANE_FUZZ=ON -DTORVANE_BENCH=OFF
    cmake --build build-fuzz --target "${names[@]}" -- --quiet
}
stage "build (clang, fuzz targets)" build_fuzz

# One target's run, its output in a log of its own.
fuzz_one() {
    local family=$1 runs=$2 leaks=$3 name="fuzz_$1"
    rm -rf "build-fuzz/corpus/$name" && mkdir -p "build-fuzz/corpus/$name"
    # A fixed seed and run count keep the run repeatable: what passes here passes in CI.
    ASAN_OPTIONS=detect_leaks=$leaks UBSAN_OPTIONS=halt_on_error=1 "build-fuzz/tests/$name" -seed=1 -runs="$runs" \
        -rss_limit_mb=4096 -detect_leaks="$leaks" -artifact_prefix="build-fuzz/$name-" "build-fuzz/corpus/$name" \
        >"build-fuzz/$name.log" 2>&1
}

# Waits for one of fuzz's runs to end and prints its log; a failed run fails the stage.
fuzz_reap() {
    local pid status=0
    wait -n -p pid || status=$?
    echo "-- ${running[$pid]}"
    cat "build-fuzz/${running[$pid]}.log"
    if [ "$status" -ne 0 ]; then
        echo "-- ${running[$pid]} failed (exit status $status)"
        failed=1
    fi
    unset "running[$pid]"
}

# Each run is single-threaded and independent of the others (a corpus folder, a log and artifacts of its
# own): as many run at once as there are cores, taken in the list's order, longest first, so that the
# last ones end about together.
fuzz() {
    local t family runs leaks failed=0
    local -A running=()
    for t in "${fuzz_targets[@]}"; do
        read -r family runs leaks <<<"$t"
        while [ "${#running[@]}" -ge "$jobs" ]; do fuzz_reap; done
        fuzz_one "$family" "$runs" "$leaks" &
        running[$!]="fuzz_$family"
    done
    while [ "${#running[@]}" -gt 0 ]; do fuzz_reap; done
    return "$failed"
}
stage "fuzz runs" fuzz
