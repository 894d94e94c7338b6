// The screenshot host against a running torvane: it connects over --hio2, takes pictures of both frame
// buffers at scale 1 and 2, and writes PNG files of the right size.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/ByteOrder.h"
#include "tests/support/ProgramRun.h"

// The fixture starts a real game process that listens on a socket in a folder named after the
// test's process id. The first test runs the screenshot tool against that socket through the
// shell, then checks its exit status, its printed sizes and the header of the PNG it wrote. The
// last test uses no fixture, so it has no game to talk to.
extern char** environ;

namespace {

// Cuts the game's path at its last slash, so build/torvane gives build/tools/screenshot_host.
std::string ToolPath() {
    std::string bin = TORVANE_BIN;
    return bin.substr(0, bin.rfind('/')) + "/tools/screenshot_host";
}

using CommandRun = ProgramRun;

// Reads only the first 24 bytes: the 8-byte signature, the header chunk's length and type, then
// width at byte 16 and height at byte 20, both big-endian. A shorter file gives false.
bool PngSize(const std::string& path, uint32_t* w, uint32_t* h) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> head(24);
    if (!f.read(head.data(), long(head.size()))) return false;
    if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return false;
    *w = BeRead32(&head[16]);
    *h = BeRead32(&head[20]);
    return true;
}

class ScreenshotHostTest : public testing::Test {
protected:
    void SetUp() override {
        m_Dir = testing::TempDir() + "shots_" + std::to_string(getpid());
        ASSERT_EQ(RunCommand("mkdir -p " + m_Dir).status, 0);
        m_Socket = m_Dir + "/link";
        const std::string bin = TORVANE_BIN;
        std::vector<std::string> args = {bin, "--frames", "200000", "--hio2", m_Socket};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must stay unchanged until the spawn.
        // The list has to end with a null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&m_Game, bin.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    void TearDown() override {
        // The id is still -1 when SetUp stopped before the spawn, and kill with -1 would signal
        // every process the user may signal.
        if (m_Game > 0) {
            kill(m_Game, SIGTERM);
            waitpid(m_Game, nullptr, 0);
        }
        RunCommand("rm -rf " + m_Dir);
    }

    std::string m_Dir, m_Socket;
    pid_t m_Game = -1;
};

TEST_F(ScreenshotHostTest, TheToolGetsPicturesFromARunningGame) {
    struct Case {
        std::string options;
        uint32_t width, height;
        std::string sizes;
    };
    const Case cases[] = {
        {"", 640, 448, "embedded 640x448, external 640x448"},
        {"--xfb", 640, 448, "embedded 640x448, external 640x448"},
        {"--scale 2", 1280, 896, "embedded 1280x896, external 1280x896"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string out = m_Dir + "/shot" + std::to_string(n++) + ".png";
        // SetUp does not wait for the game to open its socket, so the timeout also has to cover
        // the game's start.
        const CommandRun r = RunCommand(ToolPath() + " --timeout 20 " + c.options + " " + m_Socket + " " + out);
        EXPECT_EQ(r.status, 0) << c.options << "\n" << r.out;
        EXPECT_NE(r.out.find(c.sizes), std::string::npos) << r.out;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(PngSize(out, &w, &h)) << c.options;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(ScreenshotHostArgs, WithoutAGameTheToolSaysSoAndFails) {
    const CommandRun r = RunCommand(ToolPath() + " --timeout 1 " + testing::TempDir() + "no_such_socket out.png");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("cannot connect to the game"), std::string::npos) << r.out;
}

}  // namespace
