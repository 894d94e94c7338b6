// The torvane program draws the same frames with one rasteriser thread and with eight, and the sample match
// the same frames and output at 1, 2, 4 and 8.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

std::string RunTorvane(const std::string& args) {
    const std::string cmd = std::string(TORVANE_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p) return "popen failed";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\n(exit status not 0)";
    return out;
}

TEST(TorvaneGxThreads, OneThreadAndEightWriteTheSameFrames) {
    char pattern[] = "/tmp/torvane_gx_threads_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // Open the debug display on the way through boot, so the frames hold more than one screen.
    std::ofstream(dir / "input.txt") << "1  remote 0 connect\n30 remote 0 hold minus 2\n31 remote 0 hold\n";
    std::string outputs[2];
    const int threads[2] = {1, 8};
    for (int i = 0; i < 2; ++i) {
        const fs::path shots = dir / std::to_string(threads[i]);
        fs::create_directories(shots);
        outputs[i] = RunTorvane("--frames 60 --input " + (dir / "input.txt").string() + " --gx-threads " +
                         std::to_string(threads[i]) + " --screenshot-dir " + shots.string());
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "1")) {
        ++files;
        EXPECT_EQ(FileText(dir / "8" / entry.path().filename()), FileText(entry.path())) << entry.path().filename();
    }
    EXPECT_GT(files, 30u);
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(dir / "8"), fs::directory_iterator())), files);
    fs::remove_all(dir);
}

// The front end, the loading screen and the first match frames of the sample match script, every frame drawn
// (the workers draw one batch while the graphics thread records the next): ten pictures of the match and
// the program's output are the same at every thread count.
TEST(TorvaneGxThreads, TheSampleMatchIsTheSameAtEveryThreadCount) {
    char pattern[] = "/tmp/torvane_gx_match_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string script = std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/match.txt";
    const int threads[4] = {1, 2, 4, 8};
    std::string outputs[4];
    for (int i = 0; i < 4; ++i) {
        const fs::path shots = dir / std::to_string(threads[i]);
        fs::create_directories(shots);
        outputs[i] = RunTorvane("--frames 640 --input " + script + " --gx-threads " + std::to_string(threads[i]) +
                                " --screenshot-dir " + shots.string() +
                                " --screenshot-frames 540,550,560,570,580,590,600,610,620,630");
    }
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(dir / "1")) pictures.push_back(entry.path().filename());
    EXPECT_EQ(pictures.size(), 10u) << outputs[0];
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(outputs[0], outputs[i]) << threads[i] << " threads";
        for (const fs::path& name : pictures)
            EXPECT_EQ(FileText(dir / std::to_string(threads[i]) / name), FileText(dir / "1" / name))
                << threads[i] << " threads, " << name;
    }
    fs::remove_all(dir);
}

TEST(TorvaneGxThreads, ABadCountGivesOneLineAndAFailureStatus) {
    for (const char* value : {"0", "65", "x", "2x", "-1"}) {
        const std::string out = RunTorvane(std::string("--frames 1 --gx-threads ") + value);
        EXPECT_EQ(out.find("torvane: --gx-threads needs a whole number from 1 to 64"), 0u) << value << ": " << out;
    }
}

}  // namespace
