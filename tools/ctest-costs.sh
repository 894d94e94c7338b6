#!/usr/bin/env bash
# Keeps the test timings of the last full run of each build (CTest's cost data) in tests/ctest-costs/, so
# that a fresh build folder starts its longest tests first. Only tests of a second or more are kept:
# CTest starts tests it has no timing for after those it has. The tests are what the last run registered:
# the groups of a suite's short cases ("Suite.*") and the cases that run alone; a case kept here at 2 s or
# more runs alone in the next listing (tests/TestGroups.cmake). A run with TORVANE_TEST_EACH=1 keeps
# every case's own time.
#
# CTest's cost data holds each test's mean over the runs it has seen, and a build folder that tools/run-tests.sh
# seeded from these files counts the seed as a run: a case that has become quicker would keep half its old
# timing, and keep running alone. So where the run's output is there ($dir/ctest.log, which
# tools/run-tests.sh writes), each test it timed takes that run's time; tests it did not run keep theirs.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/ctest-costs
for dir in build build-asan; do
    data="$dir/Testing/Temporary/CTestCostData.txt"
    [ -f "$data" ] || { echo "ctest-costs: no $data (run the tests first)" >&2; continue; }
    log="$dir/ctest.log"
    [ -f "$log" ] || log=/dev/null
    # A line of the log: " 12/345 Test  #67: Suite.Case ........   Passed    1.23 sec".
    awk 'FNR == NR {
             if (match($0, / Test +#[0-9]+: [^ ]+ /) && $NF == "sec") {
                 name = substr($0, RSTART, RLENGTH)
                 sub(/^ Test +#[0-9]+: /, "", name)
                 sub(/ $/, "", name)
                 took[name] = $(NF - 1)
             }
             next
         }
         $0 == "---" { exit }
         NF == 3 {
             if ($1 in took) { $2 = 1; $3 = took[$1] }
             if ($3 >= 1.0) print
         }' "$log" "$data" | sort > "tests/ctest-costs/$dir.txt"
    echo "tests/ctest-costs/$dir.txt: $(wc -l < "tests/ctest-costs/$dir.txt") tests"
done
