// The particle editor: command files written by the host tool into a disc folder of the test's own,
// attributes loaded from "temp.pat" into layers, and the polling task.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/ParticleSystem.h"
#include "engine/ParticleSystemEditor.h"
#include "engine/QorMalloc.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/PatWriter.h"

namespace {

// Drives the particle editor through real files: a test writes hostout.txt and temp.pat into a
// temporary folder set as the disc root, polls or starts a layer, then inspects the per-layer
// globals, the data registry and the captured reports. The folder has to be the disc root before
// the engine fixture starts. The last command serial lives in a global, so tests that depend on it
// set it to -1 before polling.
class ParticleSystemEditorTest : public DrawEngineTest {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the template is a writable array and
        // not a string literal.
        char templ[] = "/tmp/torvane-parsys-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        m_Dir = templ;
        ASSERT_TRUE(DVDHostSetRoot(m_Dir.c_str()));
        DrawEngineTest::SetUp();
    }
    void TearDown() override {
        // The polling task ends first, so it cannot start a layer again after all of them are
        // stopped.
        ParSysEditorShutdown();
        ParSysEditorStopAll();
        // GoogleTest runs TearDown even when an assertion ended SetUp early; m_Dir is then still
        // empty if no folder was made.
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir);
    }

    // Binary mode keeps CR LF and attribute bytes exactly as given, and an earlier file of that
    // name is replaced. A failed assertion here leaves only this helper, not the calling test.
    void Write(const char* name, const std::string& bytes) {
        FILE* f = std::fopen((m_Dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The host tool's command file: serial, command, layer and name on lines ending in CR LF.
    void Command(int serial, const char* cmd, int layer = 0, const char* name = "") {
        // Command(7, cmd, 1, "spark") writes four lines: 7, cmd, 1 and spark. Without a name the
        // fourth line is empty but still ends in CR LF.
        Write("hostout.txt",
              std::to_string(serial) + "\r\n" + cmd + "\r\n" + std::to_string(layer) + "\r\n" + name + "\r\n");
    }
    // An attribute set of line sprites, as the host tool saves it.
    void WritePat() {
        PatSpec s;
        s.spriteType = SPRITE_TYPE_LINE;
        s.numElement = 8;
        const std::vector<uint8_t> b = PatBytes(s);
        Write("temp.pat", std::string(b.begin(), b.end()));
    }
    static size_t Count(const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }

    std::string m_Dir;
};

TEST_F(ParticleSystemEditorTest, ACommandFilePolledTwiceIsCarriedOutOnce) {
    WritePat();
    Command(7, "[HOST_CMD_START_PARTICLE]", 1, "spark");
    ReportCapture report;
    ParSysEditorCmdId = -1;
    ParSysEditorPoll();
    ASSERT_NE(ParSysParticleSystem[1], nullptr);
    s_particle_system* first = ParSysParticleSystem[1];
    // The file still holds serial 7, which the first poll remembered. The report count backs up
    // the pointer comparison, since a rebuilt system could land at the same address.
    ParSysEditorPoll();
    EXPECT_EQ(Count(report.Text(), "ParSysEditor: Start Particle System 1 (spark)\n"), 1u) << report.Text();
    EXPECT_EQ(ParSysParticleSystem[1], first);
    EXPECT_EQ(ParSysEditorCmdId, 7);
}

TEST_F(ParticleSystemEditorTest, ResetForgetsTheSerialSoTheOldCommandRunsAgain) {
    WritePat();
    ReportCapture report;
    ParSysEditorCmdId = -1;
    Command(5, "[HOST_CMD_START_PARTICLE]", 2);
    ParSysEditorPoll();
    ASSERT_NE(ParSysAttr[2], nullptr);
    Command(6, "[HOST_CMD_RESET]");
    ParSysEditorPoll();
    // The reset had serial 6, but -1 is left behind rather than 6, which is why serial 5 counts as
    // new again below.
    EXPECT_EQ(ParSysEditorCmdId, -1);
    EXPECT_EQ(ParSysAttr[2], nullptr);
    EXPECT_EQ(ParSysParticleSystem[2], nullptr);
    EXPECT_EQ(DataFindEntry("TEMP02", "PAT"), nullptr);
    Command(5, "[HOST_CMD_START_PARTICLE]", 2);
    ParSysEditorPoll();
    EXPECT_NE(ParSysParticleSystem[2], nullptr);
    EXPECT_EQ(Count(report.Text(), "ParSysEditor: Start Particle System 2 ()\n"), 2u) << report.Text();
    EXPECT_EQ(Count(report.Text(), "ParSysEditor: Command Reset\n"), 1u);
}

TEST_F(ParticleSystemEditorTest, LayersAreNamedByNumberAndRestartOnlyWhereLoaded) {
    WritePat();
    // With an empty name the set is registered under the layer number, TEMP03 for layer 3, and the
    // same number becomes its priority.
    ParSysEditorStart(3, "");
    ASSERT_NE(ParSysAttr[3], nullptr);
    s_DATA_ENTRY* entry = DataFindEntry("TEMP03", "PAT");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record, ParSysAttr[3]);
    EXPECT_EQ(ParSysAttr[3]->priority, 3);
    ASSERT_NE(ParSysParticleSystem[3], nullptr);
    EXPECT_EQ(ParSysParticleSystem[3]->attr, ParSysAttr[3]);

    ParSysEditorRestartAll();
    // A restart must not bring up layers without a loaded set, so only index 3 may hold a system.
    for (int i = 0; i < PARSYS_EDITOR_LAYERS; ++i) EXPECT_EQ(ParSysParticleSystem[i] != nullptr, i == 3) << i;

    // Stopping one layer leaves the others.
    ParSysEditorStart(5, "");
    ParSysEditorStop(3);
    EXPECT_EQ(DataFindEntry("TEMP03", "PAT"), nullptr);
    EXPECT_NE(ParSysParticleSystem[5], nullptr);
}

TEST_F(ParticleSystemEditorTest, MissingOrEmptyFilesCarryNothingOut) {
    struct Case {
        const char* what;
        bool commandFile, emptyCommand, pat;
        long serialAfter;
    };
    // Without a readable command the serial stays at -1 although temp.pat is there. With a command
    // but no temp.pat, serial 9 is taken and still nothing is loaded.
    for (const Case& c : {Case{"no command file", false, false, true, -1},
                          Case{"an empty command file", true, true, true, -1},
                          Case{"no temp.pat", true, false, false, 9}}) {
        SCOPED_TRACE(c.what);
        // All cases share one folder, so files left by the previous case have to go first.
        std::remove((m_Dir + "/hostout.txt").c_str());
        std::remove((m_Dir + "/temp.pat").c_str());
        if (c.pat) WritePat();
        if (c.commandFile) {
            if (c.emptyCommand)
                Write("hostout.txt", "");
            else
                Command(9, "[HOST_CMD_START_PARTICLE]", 0);
        }
        ParSysEditorCmdId = -1;
        ParSysEditorPoll();
        EXPECT_EQ(ParSysEditorCmdId, c.serialAfter);
        EXPECT_EQ(ParSysAttr[0], nullptr);
        EXPECT_EQ(ParSysParticleSystem[0], nullptr);
    }
}

TEST_F(ParticleSystemEditorTest, LayerNumbersOutsideTheEightAreRefused) {
    WritePat();
    for (int layer : {-1, 8, 1000}) {
        SCOPED_TRACE(layer);
        // The serials run 19, 39, 28, 48, 1020, 1040; no two are equal, so no command is passed
        // over as a repeat.
        Command(20 + layer, "[HOST_CMD_START_PARTICLE]", layer);
        ParSysEditorPoll();
        EXPECT_EQ(ParSysEditorCmdId, 20 + layer);  // acknowledged, nothing loaded
        Command(40 + layer, "[HOST_CMD_STOP_PARTICLE]", layer);
        ParSysEditorPoll();
    }
    for (int i = 0; i < PARSYS_EDITOR_LAYERS; ++i) EXPECT_EQ(ParSysAttr[i], nullptr) << i;
    // The layer table alone would not show a system made outside it; the empty list does.
    EXPECT_EQ(ParticleSystemList.next, nullptr);
}

TEST_F(ParticleSystemEditorTest, TheTaskPollsEveryHalfSecondOfGameTimeUntilShutDown) {
    WritePat();
    Command(1, "[HOST_CMD_START_PARTICLE]", 4);
    ParSysEditorStartup(0);
    ASSERT_TRUE(ParSysEditorOn);
    ASSERT_NE(ParSysEditorThreadPtr, nullptr);
    // The checks at 0.4 and 0.6 seconds leave a tenth of a second on either side of the
    // half-second poll.
    const float start = GameTime;
    while (GameTime - start < 0.4f) EventWait(1);
    EXPECT_EQ(ParSysParticleSystem[4], nullptr);
    while (GameTime - start < 0.6f) EventWait(1);
    // One more frame lets the task have its turn if the time was reached only in the loop's last
    // frame.
    EventWait(1);
    EXPECT_NE(ParSysParticleSystem[4], nullptr);
    EXPECT_EQ(ParSysEditorCmdId, 1);

    const s_Vector3 at = {1.0f, 2.0f, 3.0f, 0.0f};
    ParSysEditorSetPosition(&at);
    EXPECT_EQ(ParSysParticleSystem[4]->pos.z, 3.0f);

    ParSysEditorShutdown();
    EXPECT_FALSE(ParSysEditorOn);
    EXPECT_EQ(ParSysEditorThreadPtr, nullptr);
    EXPECT_EQ(ParSysParticleSystem[4], nullptr);
    EXPECT_EQ(DataFindEntry("TEMP04", "PAT"), nullptr);
}

TEST_F(ParticleSystemEditorTest, InGameStartReplacesTheRegisteredSetKeepingItsUsersAndId) {
    PatSpec s;
    s.spriteType = SPRITE_TYPE_LINE;
    s.numElement = 4;
    std::vector<uint8_t> b = PatBytes(s);
    // The loader takes the block over, so it comes from the engine's allocator and is not freed
    // here.
    void* block = QorMalloc(uint32_t(b.size()), "Test", "ParticleSystemEditorTest", __LINE__);
    std::memcpy(block, b.data(), b.size());
    s_PARTSYS_ATTR* old = ParticleSystemAttrLoad("SMOKE", block, 0, uint32_t(b.size()));
    ASSERT_NE(old, nullptr);
    // Null bytes with a registered name only add a reference, which makes two.
    ParticleSystemAttrLoad("SMOKE", nullptr, 0);  // a second user
    DataRegister("SMOKE", "PAT", 12);
    ParSysEditorInGame = 1;
    // 24 elements instead of 4 tell the new set from the old one.
    s.numElement = 24;
    b = PatBytes(s);
    Write("temp.pat", std::string(b.begin(), b.end()));
    ParSysEditorStart(0, "smoke");
    EXPECT_STREQ(ParSysName[0], "SMOKE");
    s_DATA_ENTRY* entry = DataFindEntry("SMOKE", "PAT");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->record, nullptr);
    EXPECT_EQ(static_cast<s_PARTSYS_ATTR*>(entry->record)->numElement, 24);
    // The record is new, but both references and id 12 stay with the entry.
    EXPECT_EQ(entry->refCount, 2);
    EXPECT_EQ(entry->dataId, 12);
    // The mode is a global and would carry over into the tests that follow.
    ParSysEditorInGame = 0;
}

}  // namespace
