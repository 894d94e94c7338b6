// Whole matches against the console's clock:
// - BM_SinglesMatchProgram/N runs the program as a player would have it run headless: the selector script
//   into a singles match (data/scripts/match.txt), 1,720 frames, N graphics threads, nothing written;
//   wall clock per run, with the program's own CPU time beside it.
// - BM_TagMatchFrames plays a tag-team match of four computer wrestlers in this process (bloom, the
//   arena's fog and the wrestlers' shadows on, as the arena sets them) and times a fixed run of its frames.
// Both report `realtime_x`: the console's time for the frames (60000/1001 frames a second) over the wall
// clock. Goals: the singles match at 3x or more on one thread and at 1.5x its one-thread speed on four (run
// the two interleaved, --benchmark_repetitions=N --benchmark_enable_random_interleaving=true, on cores
// nothing else uses), the tag match at 2x or more on one thread.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/FourWrestlerMatch.h"
#include "engine/QorScene.h"
#include "engine/Shadow.h"
#include "platform/gx/gx.h"

extern char** environ;

namespace {

constexpr double kConsoleFramesPerSecond = 60000.0 / 1001.0;

void BM_SinglesMatchProgram(benchmark::State& state) {
    const int frames = 1720;
    char framesArg[16], threadsArg[16];
    std::snprintf(framesArg, sizeof framesArg, "%d", frames);
    std::snprintf(threadsArg, sizeof threadsArg, "%d", int(state.range(0)));
    const std::string script = std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/match.txt";
    char* const argv[] = {const_cast<char*>(TORVANE_BIN), const_cast<char*>("--input"),
                          const_cast<char*>(script.c_str()), const_cast<char*>("--frames"),
                          framesArg, const_cast<char*>("--gx-threads"), threadsArg, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid;
        if (posix_spawn(&pid, TORVANE_BIN, &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
        wall += seconds;
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    posix_spawn_file_actions_destroy(&quiet);
    const double runs = double(state.iterations());
    if (runs > 0 && wall > 0.0) {
        state.counters["realtime_x"] = frames / kConsoleFramesPerSecond * runs / wall;
        state.counters["cpu_s"] = cpu / runs;
    }
}
BENCHMARK(BM_SinglesMatchProgram)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

LevelFlow s_Flow;
State s_FlowState;

void StartTagMatch() {
    static bool started = false;
    if (started) return;
    started = true;
    GXHostSetThreads(1);
    BloomEnabled = 1;
    StartFourWrestlerMatch(s_Flow, s_FlowState, true, 2000, [] { return true; },
                           "bench_match: the tag match did not start", true, EMatchType_TagTeam);
    for (int i = 0; i < 120; ++i) {  // past the match's first frames
        s_Flow.run(s_FlowState, 1);
        EventWait(1);
    }
}

void BM_TagMatchFrames(benchmark::State& state) {
    StartTagMatch();
    const int frames = int(state.range(0));
    const uint32_t shadowsBefore = ShadowProjectedCount() + ShadowBlobQuadCount();
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            s_Flow.run(s_FlowState, 1);
            EventWait(1);
        }
        const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(run);
        seconds += run;
        if (s_FlowState.Get(1) != eLevelFlow_Match) {
            state.SkipWithError("the match ended during the run");
            break;
        }
    }
    const double played = double(state.iterations()) * frames;
    if (played > 0 && seconds > 0.0) {
        state.counters["realtime_x"] = played / kConsoleFramesPerSecond / seconds;
        state.counters["shadows/frame"] = double(ShadowProjectedCount() + ShadowBlobQuadCount() - shadowsBefore) / played;
    }
}
BENCHMARK(BM_TagMatchFrames)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
