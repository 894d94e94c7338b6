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

#include "game/GameSettings.h"
#include "game/LoadSave/LoadSave.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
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
    // From `start`, the selector's "Main Menu", the start screen, options and sound options; `frame` moves
    // past the presses. The sound options show 40 frames after the last press.
    static void ToSoundOptions(std::ostringstream& s, int& f) {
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
    }
    // The moments of the option screens, in frames from the first press of the selector's answer: each
    // screen's picture, and the press that opens the gameplay options. The front end's backdrop moves
    // with the time since it started, so later runs look at the same moments.
    struct OptionMoments {
        int soundShot = 0, gameplayOpen = 0, gameplayShot = 0;
    };
    // Run 1 on a fresh flash: the music down to 80 and accepted (the save file made), then the difficulty
    // up to Hard and accepted (saved over it).
    static std::string SetOptionsScript(OptionMoments* at) {
        std::ostringstream s;
        const int start = 100;
        int f = start;
        auto press = [&](const char* button, int gap) {
            PressRemote(s, f, 0, button);
            f += gap;
        };
        ToSoundOptions(s, f);
        for (int i = 0; i < 4; ++i) press("left", 10);
        f += 60;
        at->soundShot = f - start;
        press("a", 40);
        press("left", 10);  // "Yes", make the save file
        press("a", 60);
        press("a", 40);
        press("a", 120);
        press("down", 12);
        at->gameplayOpen = f - start;
        press("a", 40);
        press("right", 10);
        f += 60;
        at->gameplayShot = f - start;
        press("a", 40);
        press("left", 10);  // "Yes", save over it
        press("a", 240);
        return s.str();
    }
    // A later run: from `start`, the same two screens opened and looked at the same moments, without a
    // change; back leaves each.
    static void LookAtOptions(std::ostringstream& s, int start, const OptionMoments& at) {
        int f = start;
        ToSoundOptions(s, f);
        PressRemote(s, start + at.soundShot, 0, "b");
        PressRemote(s, start + at.gameplayOpen - 12, 0, "down");
        PressRemote(s, start + at.gameplayOpen, 0, "a");
        PressRemote(s, start + at.gameplayShot, 0, "b");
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

TEST_F(SaveRun, SavedOptionsShowInTheOptionScreensOfTheNextStartAlsoAfterASelectorMatch) {
    const fs::path flash = Flash("flash");
    const fs::path shots = Flash("shots");
    // The two option screens' rows (labels, sliders and values) in the pictures of a run.
    auto rows = [&](const ProgramRun& run, const std::vector<int>& at, const char* tag) {
        std::vector<Picture> p;
        for (int i = 0; i < 2; ++i) {
            p.push_back(ReadPicture(shots, at[i]));
            EXPECT_FALSE(p.back().Empty()) << tag << " " << at[i] << "\n" << run.out;
        }
        return p;
    };
    auto runShots = [&](const std::string& script, const std::vector<int>& at, int frames) {
        for (const auto& e : fs::directory_iterator(shots)) fs::remove(e.path());
        std::ofstream(m_Dir / "script.txt") << script;
        return RunCommand(TorvaneCommand() + " --trace-flows --trace-hud --skip-unread-frames --frames " +
                          std::to_string(frames) + " --nand " + flash.string() + " --input " +
                          (m_Dir / "script.txt").string() + " --screenshot-dir " + shots.string() +
                          " --screenshot-frames " + std::to_string(at[0]) + "," + std::to_string(at[1]));
    };

    OptionMoments at;
    const std::string setScript = "1 remote 0 connect nunchuk\n" + SetOptionsScript(&at);
    auto shotsFrom = [&](int start) { return std::vector<int>{start + at.soundShot, start + at.gameplayShot}; };
    const std::vector<int> set = shotsFrom(100);
    const ProgramRun first = runShots(setScript, set, set[1] + 320);
    ASSERT_EQ(first.status, 0) << first.out;
    const std::vector<uint8_t> save = Read(flash / SAVEGAME_FILE_NAME);
    ASSERT_EQ(save.size(), 7360u);
    EXPECT_EQ(SaveImageWord(save, 7304), 16u) << "music 80";
    EXPECT_EQ(SaveImageWord(save, 900) & 0x0C000000u, uint32_t(eCAID_Hard) << 26) << "Hard";
    const std::vector<Picture> setRows = rows(first, set, "run 1");

    // The next start: the save loads before the selector shows (its notice goes by itself); the option
    // screens show its values.
    std::ostringstream next;
    next << "1 remote 0 connect nunchuk\n";
    LookAtOptions(next, 300, at);
    const std::vector<int> look = shotsFrom(300);
    const ProgramRun second = runShots(next.str(), look, look[1] + 60);
    ASSERT_EQ(second.status, 0) << second.out;
    const std::vector<Picture> lookRows = rows(second, look, "run 2");

    // Again after a match from the selector's own entries, which goes back through the selector's reset.
    std::ostringstream match;
    match << SelectorMatchScript({300});
    LookAtOptions(match, 1150, at);
    const std::vector<int> after = shotsFrom(1150);
    const ProgramRun third = runShots(match.str(), after, after[1] + 60);
    ASSERT_EQ(third.status, 0) << third.out;
    EXPECT_NE(third.out.find("stats menu choice 0x80008B90"), std::string::npos) << third.out;
    const std::vector<Picture> afterRows = rows(third, after, "run 3");

    // The rows of both screens: x 24 to 420; the sound options' four from y 140 to 272, the gameplay
    // options' five to 305. The rows are translucent: after a match the backdrop behind them stands a few
    // levels apart (13 at most), while a value other than run 1's moves its text's pixels by a hundred.
    const int bottom[2] = {272, 305};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "gameplay options" : "sound options");
        if (setRows[i].Empty() || lookRows[i].Empty() || afterRows[i].Empty()) continue;
        EXPECT_TRUE(lookRows[i].SameIn(setRows[i], 24, 140, 420, bottom[i]));
        EXPECT_TRUE(afterRows[i].NearIn(setRows[i], 24, 140, 420, bottom[i], 16));
    }
    EXPECT_EQ(Read(flash / SAVEGAME_FILE_NAME), save) << "looking changes nothing";
}

}  // namespace
