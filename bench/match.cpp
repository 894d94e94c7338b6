// Whole matches against the console's clock:
// - BM_SinglesMatchProgram/N runs the program as a player would have it run headless: the selector script
//   into a singles match (data/scripts/match.txt), 1,720 frames, N graphics threads, nothing written;
//   wall clock per run, with the program's own CPU time beside it.
// - BM_FatalFourWayProgram/N runs the program through the front end into a fatal four way of four computer
//   wrestlers (data/scripts/fatal-four-way.txt) and times 1,000 of the match's frames alone, N graphics
//   threads; CPU and wall clock per match frame.
// - BM_TagMatchFrames plays a tag-team match of four computer wrestlers in this process (bloom, the
//   arena's fog and the wrestlers' shadows on, as the arena sets them) and times a fixed run of its frames.
// Each reports `realtime_x`: the console's time for the frames (60000/1001 frames a second) over the wall
// clock. Goals: the singles match at 3x or more on one thread and at 1.5x its one-thread speed on four (run
// the two interleaved, --benchmark_repetitions=N --benchmark_enable_random_interleaving=true, on cores
// nothing else uses), the fatal four way and the tag match at 2x or more on one thread.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/FourWrestlerMatch.h"
#include "engine/QorScene.h"
#include "engine/Shadow.h"
#include "platform/gx/gx.h"

extern char** environ;

namespace {

constexpr double kConsoleFramesPerSecond = 60000.0 / 1001.0;

// One run of the program with `args`, its output thrown away. When `mark` is not empty the run is watched for
// that file to appear and the CPU and the wall clock it had spent by then are kept as well. False when it did
// not start or did not end well.
struct ProgramRun {
    double wall = 0.0, cpu = 0.0;          // the whole run
    double markWall = -1.0, markCpu = 0.0;  // when `mark` appeared (-1: it did not)
};
bool RunProgram(const std::vector<std::string>& args, const std::string& mark, ProgramRun* run) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TORVANE_BIN));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const bool spawned = posix_spawn(&pid, TORVANE_BIN, &quiet, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!spawned) return false;
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    int status = 0;
    rusage usage{};
    // The user and system ticks of the running program are fields 14 and 15 of its stat line (the 12th and
    // 13th after its name in parentheses).
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (;;) {
        // Until the program has ended (a wait the host interrupts is taken again; another error fails the run).
        const pid_t ended = wait4(pid, &status, mark.empty() ? 0 : WNOHANG, &usage);
        if (ended == pid) break;
        if (ended < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (run->markWall < 0.0 && access(mark.c_str(), F_OK) == 0) {
            std::ifstream in(stat);
            std::string line;
            std::getline(in, line);
            const size_t name = line.rfind(')');
            std::istringstream fields(name == std::string::npos ? std::string() : line.substr(name + 1));
            std::string skip;
            for (int i = 0; i < 11; ++i) fields >> skip;
            unsigned long long utime = 0, stime = 0;
            // A line not read whole is read again at the next look.
            if (fields >> utime >> stime)
                run->markWall = since(), run->markCpu = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run->wall = since();
    run->cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SinglesMatchProgram(benchmark::State& state) {
    const int frames = 1720;
    const std::vector<std::string> args = {"--input", std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/match.txt",
                                           "--frames", std::to_string(frames), "--gx-threads",
                                           std::to_string(state.range(0))};
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        ProgramRun run;
        if (!RunProgram(args, "", &run)) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(run.wall);
        wall += run.wall;
        cpu += run.cpu;
    }
    const double runs = double(state.iterations());
    if (runs > 0 && wall > 0.0) {
        state.counters["realtime_x"] = frames / kConsoleFramesPerSecond * runs / wall;
        state.counters["cpu_s"] = cpu / runs;
    }
}
BENCHMARK(BM_SinglesMatchProgram)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The fatal four way through the front end (data/scripts/fatal-four-way.txt), N graphics threads: the
// program runs to retrace kFrom + kFrames; the picture of retrace kFrom, written to a folder of the run's own,
// marks where the timed match frames start. Reports each match frame's CPU and wall time.
void BM_FatalFourWayProgram(benchmark::State& state) {
    constexpr int kFrom = 2250, kFrames = 1000;
    char dir[] = "/tmp/bench_match_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no folder for the pictures");
        return;
    }
    char mark[64];
    std::snprintf(mark, sizeof mark, "%s/frame_%06d.png", dir, kFrom);
    const std::vector<std::string> args = {
        "--input", std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/fatal-four-way.txt", "--frames",
        std::to_string(kFrom + kFrames), "--gx-threads", std::to_string(state.range(0)), "--screenshot-dir", dir,
        "--screenshot-frames", std::to_string(kFrom)};
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        ProgramRun run;
        const bool ok = RunProgram(args, mark, &run);
        std::remove(mark);
        if (!ok || run.markWall < 0.0) {
            state.SkipWithError(ok ? "the match's first timed frame was not drawn" : "the program failed");
            break;
        }
        state.SetIterationTime(run.wall - run.markWall);
        wall += run.wall - run.markWall;
        cpu += run.cpu - run.markCpu;
    }
    rmdir(dir);
    const double played = double(state.iterations()) * kFrames;
    if (played > 0 && wall > 0.0) {
        state.counters["realtime_x"] = played / kConsoleFramesPerSecond / wall;
        state.counters["cpu_ms/frame"] = 1000.0 * cpu / played;
    }
}
BENCHMARK(BM_FatalFourWayProgram)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
