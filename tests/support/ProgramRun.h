// Process tests: run a program through the shell with its output and errors together, and read back
// the PNG pictures a run wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/Sanitized.h"

// Whether a process test runs its scenario a second time to see that two runs agree. The sanitizer build
// runs each scenario once: a sanitized run takes several times as long, and the faults it looks for one
// run shows; the normal build compares the two runs.
#if defined(TORVANE_SANITIZED)
inline constexpr bool kRepeatRuns = false;
#else
inline constexpr bool kRepeatRuns = true;
#endif

// A torvane run of a whole pad-driven match takes minutes under the sanitizers. Where a test in the test
// process plays the same scenario on the same game code (the pad-match fixture), the sanitizer build
// checks it there, and only the normal build runs the program.
#define SKIP_MATCH_RUN_CHECKED_IN_PROCESS()                                                                 \
    do {                                                                                                    \
        if (!kRepeatRuns) GTEST_SKIP() << "the sanitizer build plays this match in the test process";      \
    } while (0)

// Where a test's own case compares two runs of a scenario: the sanitizer build, which makes one run of
// each, has nothing to compare and says so.
#define SKIP_UNLESS_RUNS_REPEAT()                                                                           \
    do {                                                                                                    \
        if (!kRepeatRuns) GTEST_SKIP() << "the sanitizer build runs each scenario once: two runs are "      \
                                          "compared in the normal build";                                   \
    } while (0)

#ifdef TORVANE_BIN
// The torvane program's command, to which a test adds its arguments. It draws only the frames whose
// pictures a test reads (those ScreenshotArgs names), and with one rasteriser thread: CTest runs the
// tests side by side on every core, and a run draws the same frames with any number of threads.
inline std::string TorvaneCommand() { return std::string(TORVANE_BIN) + " --gx-threads 1 --skip-unread-frames"; }
#endif

// The arguments that have a torvane run write the pictures of the retraces `frames` names (comma-
// separated retraces and "A-B" ranges) into `dir`, as frame_NNNNNN.png.
inline std::string ScreenshotArgs(const std::string& dir, const std::string& frames) {
    return " --screenshot-dir " + dir + " --screenshot-frames " + frames + " ";
}

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;  // standard output and standard error, in the order written
};

// Runs `command` through the shell with standard error joined to standard output.
ProgramRun RunCommand(const std::string& command);

// Whether a torvane run stopped by --frames printed what a longer run of the same scenario printed over
// those frames: its output, without the line that says it stopped, begins the longer run's output. A
// scenario's whole run is checked once; its determinism is checked by a second, shorter run.
bool PrintsTheStartOf(const ProgramRun& shorter, const ProgramRun& longer);

// A PNG file as 8-bit RGB rows; empty (and the size untouched) when it cannot be read.
std::vector<uint8_t> ReadPngRgb(const std::string& path, uint32_t* width, uint32_t* height);

// The states a flow entered at `level`, in order, from a run's --trace-flows lines.
std::vector<int> StatesOf(const std::string& out, const std::string& flow, int level);
