// End to end as the torvane program on a flash folder of the test's own: the first options save on a
// fresh folder creates the save file and its banner; the next start loads that save before the selector
// shows; a save with a flipped byte shows the damaged-save popup, where "Continue" keeps the file and
// "Delete" removes it and offers to make a new one. Two runs of the first save write the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameSettings.h"
#include <sys/wait.h>
#include <unistd.h>

#include "game/LoadSave/LoadSave.h"
#include "platform/nand/nand.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SaveImage.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/FileBytes.h"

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
    const std::vector<uint8_t> save = FileBytes(flash / SAVEGAME_FILE_NAME);
    ASSERT_EQ(save.size(), 7360u);
    EXPECT_EQ(SaveImageWord(save, 4), 0x00020004u);
    uint32_t sum = 0;
    for (size_t i = 4; i < save.size(); ++i) sum += save[i];
    EXPECT_EQ(SaveImageWord(save, 0), sum);
    EXPECT_EQ(SaveImageWord(save, 7316), 0u) << "the crowd volume turned down";
    EXPECT_EQ(FileBytes(flash / "banner.bin").size(), 29344u);

    // The same play on another fresh folder writes the same bytes.
    if (kRepeatRuns) {
        const fs::path again = Flash("again");
        ASSERT_EQ(Run(again, FirstSaveScript(), 1400).status, 0);
        EXPECT_EQ(FileBytes(again / SAVEGAME_FILE_NAME), save);
    }

    // The next start loads it before the selector shows.
    const ProgramRun boot = Run(flash, "", 300);
    ASSERT_EQ(boot.status, 0) << boot.out;
    EXPECT_EQ(FlowStates(boot.out, 1), (std::vector<int>{18, 20, 21, 3, 22, 49, 0})) << boot.out;
    const size_t loaded = boot.out.find("Flow LoadSaveFlow level 1: 49 -> 0");
    ASSERT_NE(loaded, std::string::npos);
    EXPECT_NE(boot.out.find("Flow PS2DebugMenu level 1: 0 -> 1", loaded), std::string::npos) << boot.out;
    EXPECT_EQ(FileBytes(flash / SAVEGAME_FILE_NAME), save);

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
    EXPECT_EQ(FileBytes(flash / SAVEGAME_FILE_NAME), damaged);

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
    const std::vector<uint8_t> save = FileBytes(flash / SAVEGAME_FILE_NAME);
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
    EXPECT_EQ(FileBytes(flash / SAVEGAME_FILE_NAME), save) << "looking changes nothing";
}

// From the selector's "Main Menu" to the main menu's "Ascentia" and, when a campaign is saved, its
// "Continue Campaign", with the save loaded at start-up first.
std::string AscentiaScript() {
    std::ostringstream s;
    int f = 300;
    auto press = [&](const char* button, int gap) {
        PressRemote(s, f, 0, button);
        f += gap;
    };
    for (int i = 0; i < 10; ++i) press("down", 8);
    press("a", 308);
    press("plus", 158);
    press("down", 12);
    press("a", 40);
    press("a", 40);
    return s.str();
}

struct GarbageRun {
    const char* what;
    void (*spoil)(s_save_game&);
    const char* report;  // the refusal's fragment; null for a sound save
};

TEST_F(SaveRun, ContinueCampaignOnASaveSealedAroundGarbageNamesItAndOffersANewCampaign) {
    static const GarbageRun cases[] = {
        {"sound", [](s_save_game&) {}, nullptr},
        {"part index", [](s_save_game& r) { r.capCharacters[4].hair = 1000000; },
         "created player 4 \"CAP4\" refused (hair 1000000 is outside 0-"},
        {"bone scale", [](s_save_game& r) { r.capCharacters[4].overall_scale = 1e30f; },
         "created player 4 \"CAP4\" refused (overall_scale 1e+30 is outside 0-1)"},
        {"slider not a number", [](s_save_game& r) { r.capCharacters[4].waist_depth = std::nanf(""); },
         "created player 4 \"CAP4\" refused (waist_depth nan is outside 0-1)"},
        {"entrance", [](s_save_game& r) { r.capCharacters[4].introcinema = -100000; },
         "created player 4 \"CAP4\" refused (introcinema -100000 is outside 0-35)"},
        {"story progress", [](s_save_game& r) { r.storyModeData.storyProgress = 1000; },
         "story profile refused (storyProgress 1000 is outside 0-"},
    };
    int index = 0;
    for (const GarbageRun& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path flash = Flash(("garbage" + std::to_string(index++)).c_str());
        s_save_game record = SaveImageSample();
        record.capCharacters[4].bIsUsed = 1;
        std::snprintf(record.capCharacters[4].modelName, sizeof record.capCharacters[4].modelName, "CAP4");
        record.storyModeData = {e_player_idx(-1), 4, e_player_idx(0), 0, 0, 5};
        c.spoil(record);
        const std::vector<uint8_t> image = SaveImageBytes(record);
        std::ofstream(flash / SAVEGAME_FILE_NAME, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        const ProgramRun run = Run(flash, AscentiaScript(), 1150);
        ASSERT_EQ(run.status, 0) << run.out;
        if (c.report) {
            EXPECT_NE(run.out.find(std::string("Save SAVEDATA.BIN: ") + c.report), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("a new campaign is offered\n"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("Flow AscentiaScreenFlow level 3: 0 -> 1"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("Flow StoryFlow"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out.find("refused"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("Flow StoryFlow level 1: 0 ->"), std::string::npos) << run.out;
        }
        // The file itself is left as it was: nothing was saved on the way.
        EXPECT_EQ(FileBytes(flash / SAVEGAME_FILE_NAME), image);
    }
}

// A save stopped at each step of its write (before the working copy is written, once it is written
// whole, once it is in the file's place), then the program started again: the newest whole save loads,
// and what was removed is reported in one line.
struct StoppedSave {
    bool first;  // the first save (no file before it)
    NANDHostStep step;
    bool newLoads;  // the new save loads, else the old one (or, for a first save, none)
    const char* report;  // null when nothing was left to remove
};

TEST_F(SaveRun, ASaveStoppedAtAnyStepKeepsTheNewestWholeSaveAndTheNextStartSaysWhatItRemoved) {
    s_save_game older = SaveImageSample();
    older.musicVolume = 3;
    s_save_game newer = SaveImageSample();
    newer.musicVolume = 17;
    const std::vector<uint8_t> oldImage = SaveImageBytes(older), newImage = SaveImageBytes(newer);
    const StoppedSave cases[] = {
        {false, NAND_STEP_COPY_OPENED, false, "removed the unfinished copy of a stopped save (0 bytes)"},
        {false, NAND_STEP_COPY_WRITTEN, true, "a stopped save had written its copy whole; the copy replaces the older file"},
        {false, NAND_STEP_COPY_IN_PLACE, true, nullptr},
        {true, NAND_STEP_COPY_OPENED, false, "its first save never finished; removed the empty file and its marker"},
        {true, NAND_STEP_COPY_WRITTEN, true, "a stopped save had written its copy whole; the copy replaces the empty file"},
        {true, NAND_STEP_COPY_IN_PLACE, true, "its first save was written whole; removed its leftover first-save marker"},
    };
    int index = 0;
    for (const StoppedSave& c : cases) {
        SCOPED_TRACE(index);
        const fs::path flash = Flash(("stopped" + std::to_string(index++)).c_str());
        if (!c.first)
            std::ofstream(flash / SAVEGAME_FILE_NAME, std::ios::binary)
                .write(reinterpret_cast<const char*>(oldImage.data()), std::streamsize(oldImage.size()));
        // The save, in a child process that the flash layer ends at the step.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static uint8_t copy[16384];
            if (!NANDHostSetRoot(flash.c_str())) _exit(1);
            NANDHostStopAt(c.step);
            if (c.first && NANDCreate(SAVEGAME_FILE_NAME, 0x30, 0) != NAND_RESULT_OK) _exit(1);
            NANDFileInfo info = {};
            if (NANDSimpleSafeOpen(SAVEGAME_FILE_NAME, &info, NAND_ACCESS_WRITE, copy, sizeof copy) != NAND_RESULT_OK)
                _exit(1);
            if (NANDWrite(&info, newImage.data(), uint32_t(newImage.size())) != int32_t(newImage.size())) _exit(1);
            NANDSimpleSafeClose(&info);
            _exit(1);  // the stop never came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        const ProgramRun boot = Run(flash, "", 300);
        ASSERT_EQ(boot.status, 0) << boot.out;
        const size_t reported = boot.out.find(std::string("NAND: SAVEDATA.BIN: ") + (c.report ? c.report : ""));
        if (c.report) EXPECT_NE(reported, std::string::npos) << boot.out;
        else EXPECT_EQ(reported, std::string::npos) << boot.out;
        if (c.first && !c.newLoads) {
            // No save: nothing is loaded or asked at start-up.
            EXPECT_TRUE(FlowStates(boot.out, 1).empty()) << boot.out;
            EXPECT_FALSE(fs::exists(flash / SAVEGAME_FILE_NAME));
        } else {
            EXPECT_EQ(FlowStates(boot.out, 1), (std::vector<int>{18, 20, 21, 3, 22, 49, 0})) << boot.out;
            EXPECT_EQ(FileBytes(flash / SAVEGAME_FILE_NAME), c.newLoads ? newImage : oldImage);
        }
        for (const char* left : {".SAVEDATA.BIN.tmp", ".SAVEDATA.BIN.done", ".SAVEDATA.BIN.new"})
            EXPECT_FALSE(fs::exists(flash / left)) << left;
    }
}

}  // namespace
