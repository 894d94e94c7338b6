// The entry of every benchmark program: the match hooks installed as the program installs them, then
// Google Benchmark's own start.
#include <benchmark/benchmark.h>

#include "game/StateMgrs/InstallMatchHooks.h"

int main(int argc, char** argv) {
    InstallMatchHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
