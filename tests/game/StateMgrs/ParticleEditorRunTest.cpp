// End to end as the torvane program: the selector's "Resource Viewer", Edit / Particle Editor, with the
// host tool's files in the disc's root: the editor polls "hostout.txt", carries its start command out
// once, loads "temp.pat" into layer 3 and shows the particles rising from the middle of the screen over
// the floor grid; File / Quit goes back to the selector.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/RisingSparks.h"
#include "tests/support/RunPictures.h"

namespace fs = std::filesystem;

namespace {

struct EditorMoments {
    int editing = 0, shown = 0, quit = 0, frames = 0;
};

std::string EditorScript(EditorMoments* at) {
    std::ostringstream s;
    int f = 100;
    auto press = [&](const char* b, int gap = 8) {
        s << f << " remote 0 hold " << b << "\n" << f + 2 << " remote 0 hold\n";
        f += gap;
    };
    s << "1 remote 0 connect nunchuk\n";
    for (int i = 0; i < 12; ++i) press("down");  // the selector's "Resource Viewer"
    press("a", 60);
    press("minus", 10);  // the tool focus on the menu bar
    press("minus", 20);
    press("right", 10);
    press("a", 30);  // Edit / Particle Editor
    at->editing = f;
    f += 120;  // the editor polls every half second; the particles rise
    at->shown = f;
    f += 10;
    press("minus", 20);  // the menu bar focused again, File open
    press("down", 6);
    press("a", 10);  // File / Quit
    at->quit = f;
    at->frames = f + 60;
    return s.str();
}

bool Red(const uint8_t* p) { return p[0] > 120 && p[0] > p[1] + 60 && p[0] > p[2] + 60; }
bool Grey(const uint8_t* p) { return p[0] > 40 && std::abs(p[0] - p[1]) < 16 && std::abs(p[0] - p[2]) < 16; }

class ParticleEditorRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-parsysrun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        fs::copy(TORVANE_DEFAULT_DISC, m_Dir / "disc", fs::copy_options::recursive);
        // The host tool's start command for layer 3, and the attributes it saved: red lines thrown upwards.
        std::ofstream(m_Dir / "disc" / "hostout.txt", std::ios::binary)
            << "5\r\n[HOST_CMD_START_PARTICLE]\r\n3\r\nspark\r\n";
        const std::vector<uint8_t> bytes = PatBytes(RisingSparks());
        std::ofstream(m_Dir / "disc" / "temp.pat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(m_Dir / "editor.txt") << EditorScript(&m_At);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    ProgramRun Run(const std::string& name) {
        fs::create_directory(m_Dir / name);
        return RunCommand(TorvaneCommand() + " --trace-flows --disc " + (m_Dir / "disc").string() + " --frames " +
                          std::to_string(m_At.frames) + " --input " + (m_Dir / "editor.txt").string() +
                          ScreenshotArgs((m_Dir / name).string(), std::to_string(m_At.shown)));
    }

    fs::path m_Dir;
    EditorMoments m_At;
};

TEST_F(ParticleEditorRun, TheEditorStartsTheHostsParticlesOnceAndQuitLeavesToTheSelector) {
    const ProgramRun run = Run("first");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    EXPECT_EQ(Count(out, "ParSysEditor: Start Particle System 3 (spark)\n"), 1u) << out;
    // The acknowledgement is written through the disc, where writes do nothing.
    EXPECT_FALSE(fs::exists(m_Dir / "disc" / "hostin.txt"));
    const size_t started = out.find("ParSysEditor: Start Particle System 3");
    ASSERT_NE(started, std::string::npos);
    EXPECT_NE(out.find("Flow PS2DebugMenu level 1: 1 -> 0", started), std::string::npos) << out;

    const Picture shown = ReadPicture(m_Dir / "first", m_At.shown);
    ASSERT_FALSE(shown.Empty());
    EXPECT_GT(shown.CountIn(213, 112, 427, 336, Red), 10) << "the particles about the middle";
    EXPECT_GT(shown.CountIn(0, 224, 640, 448, Grey), 200) << "the floor grid below the middle";

    if (!kRepeatRuns) return;
    const ProgramRun again = Run("second");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out, out);
    EXPECT_EQ(ReadPicture(m_Dir / "second", m_At.shown).rgb, shown.rgb);
}

}  // namespace
