// End to end as the torvane program on a flash folder of the test's own: the first options save on a
// fresh folder creates the save file and its banner; the next start loads that save before the selector
// shows; a save with a flipped byte shows the damaged-save popup, where "Continue" keeps the file and
// "Delete" removes it and offers to make a new one. Two runs of the first save write the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/LoadSave/LoadSave.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SaveImage.h"
#include "tests/support/SelectorScript.h"

namespace fs = std::filesystem;

namespace {

class SaveRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-saverun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // A flash folder of the test's own.
    fs::path Flash(const char* name) {
        fs::create_directories(m_Dir / name);
        return m_Dir / name;
    }
    ProgramRun Run(const fs::path& flash, const std::string& script, int frames) {
        std::ofstream(m_Dir / "script.txt") << "1 remote 0 connect nunchuk\n" << script;
        return RunCommand(TorvaneCommand() + " --trace-flows --trace-hud --frames " + std::to_string(frames) +
                          " --nand " + flash.string() + " --input " + (m_Dir / "script.txt").string());
    }
    static std::vector<uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return {};
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The states the load/save flow at `level` passed into, in order.
    static std::vector<int> FlowStates(const std::string& out, int level) {
        const std::string head = "Flow LoadSaveFlow level " + std::to_string(level) + ": ";
        std::vector<int> states;
        for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
            int before = 0, after = 0;
            if (std::sscanf(out.c_str() + at + head.size(), "%d -> %d", &before, &after) == 2) states.push_back(after);
        }
        return states;
    }
    // The selector's "Main Menu", the start screen, then options, sound options, the crowd volume all the
    // way down and accepted: the first save, which creates the file ("Yes", then both notices).
    static std::string FirstSaveScript() {
        std::ostringstream s;
        int f = 100;
        auto press = [&](const char* button, int gap) {
            PressRemote(s, f, 0, button);
            f += gap;
        };
        for (int i = 0; i < 10; ++i) press("down", 8);
        press("a", 308);
        press("plus", 158);
        for (int i = 0; i < 4; ++i) press("down", 12);
        press("a", 40);
        press("a", 40);
        for (int i = 0; i < 3; ++i) press("down", 12);
        for (int i = 0; i < 25; ++i) press("left", 10);
        press("a", 40);
        press("left", 10);
        press("a", 60);
        press("a", 40);
        press("a", 60);
        return s.str();
    }
    fs::path m_Dir;
};

TEST_F(SaveRun, TheFirstSaveMakesTheFileTheNextStartLoadsItAndADamagedOneIsKeptOrDeleted) {
    const fs::path flash = Flash("flash");
    const ProgramRun first = Run(flash, FirstSaveScript(), 1400);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(FlowStates(first.out, 4), (std::vector<int>{29, 9, 37, 38, 3, 40, 43, 49, 0})) << first.out;
    const std::vector<uint8_t> save = Read(flash / SAVEGAME_FILE_NAME);
    ASSERT_EQ(save.size(), 7360u);
    EXPECT_EQ(SaveImageWord(save, 4), 0x00020004u);
    uint32_t sum = 0;
    for (size_t i = 4; i < save.size(); ++i) sum += save[i];
    EXPECT_EQ(SaveImageWord(save, 0), sum);
    EXPECT_EQ(SaveImageWord(save, 7316), 0u) << "the crowd volume turned down";
    EXPECT_EQ(Read(flash / "banner.bin").size(), 29344u);

    // The same play on another fresh folder writes the same bytes.
    if (kRepeatRuns) {
        const fs::path again = Flash("again");
        ASSERT_EQ(Run(again, FirstSaveScript(), 1400).status, 0);
        EXPECT_EQ(Read(again / SAVEGAME_FILE_NAME), save);
    }

    // The next start loads it before the selector shows.
    const ProgramRun boot = Run(flash, "", 300);
    ASSERT_EQ(boot.status, 0) << boot.out;
    EXPECT_EQ(FlowStates(boot.out, 1), (std::vector<int>{18, 20, 21, 3, 22, 49, 0})) << boot.out;
    const size_t loaded = boot.out.find("Flow LoadSaveFlow level 1: 49 -> 0");
    ASSERT_NE(loaded, std::string::npos);
    EXPECT_NE(boot.out.find("Flow PS2DebugMenu level 1: 0 -> 1", loaded), std::string::npos) << boot.out;
    EXPECT_EQ(Read(flash / SAVEGAME_FILE_NAME), save);

    // A flipped byte: the damaged-save popup. "Continue" (moved onto, then A) ends the load and keeps
    // the file.
    std::vector<uint8_t> damaged = save;
    damaged[7330] ^= 0x55;
    std::ofstream(flash / SAVEGAME_FILE_NAME, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                                                        std::streamsize(damaged.size()));
    std::ostringstream keep;
    PressRemote(keep, 110, 0, "up");
    PressRemote(keep, 130, 0, "a");
    const ProgramRun kept = Run(flash, keep.str(), 260);
    ASSERT_EQ(kept.status, 0) << kept.out;
    EXPECT_EQ(FlowStates(kept.out, 1), (std::vector<int>{18, 20, 21, 3, 23, 24, 49, 0})) << kept.out;
    EXPECT_NE(kept.out.find("Popup at 70: open style 9"), std::string::npos) << kept.out;
    EXPECT_EQ(Read(flash / SAVEGAME_FILE_NAME), damaged);

    // "Delete" (lit when the popup opens): the file goes, the deletion is shown, and the start-up
    // operation begins again with no file: the save is offered.
    std::ostringstream remove;
    PressRemote(remove, 110, 0, "a");
    PressRemote(remove, 170, 0, "a");
    const ProgramRun deleted = Run(flash, remove.str(), 260);
    ASSERT_EQ(deleted.status, 0) << deleted.out;
    EXPECT_EQ(FlowStates(deleted.out, 1), (std::vector<int>{18, 20, 21, 3, 23, 24, 26, 3, 27, 0, 18, 9, 37}))
        << deleted.out;
    EXPECT_FALSE(fs::exists(flash / SAVEGAME_FILE_NAME));
}

}  // namespace
