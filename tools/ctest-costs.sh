#!/usr/bin/env bash
# Keeps the test timings of the last full run of each build (CTest's cost data) in tests/ctest-costs/, so
# that a fresh build folder starts its longest tests first. Only tests of a second or more are kept:
# CTest starts tests it has no timing for after those it has. The tests are what the last run registered:
# the groups of a suite's short cases ("Suite.*") and the cases that run alone; a case kept here at 2 s or
# more runs alone in the next listing (tests/TestGroups.cmake). A run with TORVANE_TEST_EACH=1 keeps
# every case's own time.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p tests/ctest-costs
for dir in build build-asan; do
    data="$dir/Testing/Temporary/CTestCostData.txt"
    [ -f "$data" ] || { echo "ctest-costs: no $data (run the tests first)" >&2; continue; }
    awk '$0 == "---" { exit } NF == 3 && $3 >= 1.0 { print }' "$data" | sort > "tests/ctest-costs/$dir.txt"
    echo "tests/ctest-costs/$dir.txt: $(wc -l < "tests/ctest-costs/$dir.txt") tests"
done
