// The save game: the file's layout and checksum, a load refusing a damaged or foreign file with the
// record back at its defaults, the flash layer's errors as the save's errors, the room check, the
// banner written once, and the created-player slots.
#include "game/LoadSave/LoadSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/Wii_NVRam.h"
#include "game/GameSettings.h"
#include "platform/nand/nand.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/SaveImage.h"

namespace {

// These tests drive the global save object against a flash folder on the host and check the result
// from both sides: the fields in memory and the raw bytes of SAVEDATA.BIN and banner.bin. Values
// travel from the settings and unlock managers into the save record, from there to the file, and
// back the same way on a load. Most tests build a record or a file image, spoil one thing or make
// the flash layer fail, then look at the return value, the error code and what was left untouched.
// The fixture gives each test a temporary flash root and resets the shared globals.
class LoadSaveTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        ASSERT_TRUE(NANDHostUseTemporaryRoot());
        // The settings and the save record are globals that outlive a test, so without these two
        // resets a volume or a created player from one test would show up in the next.
        g_GameSettings.SetDefault();
        g_LoadSave.FlushSavegameData();
    }
    // The parts of the record a failed load resets are at their defaults.
    static void ExpectDefaults(const s_save_game& record) {
        // Freshly built managers serve as the reference, so the check follows whatever defaults
        // their constructors set rather than a copy of them kept here.
        const UnlockManager unlocks;
        const OfflineBeltBadgeManager badges;
        EXPECT_EQ(std::memcmp(&record.unlockProgress, &unlocks.m_unlockedItems, sizeof record.unlockProgress), 0);
        const OfflineBeltBadgeData badgeData = badges.GetData();
        EXPECT_EQ(std::memcmp(&record.badgeData, &badgeData, sizeof badgeData), 0);
        // Only the used flag decides whether a slot is empty here; the rest of the slot's contents
        // is not compared.
        for (const CAPModelInfo& cap : record.capCharacters) EXPECT_EQ(cap.bIsUsed, 0);
        EXPECT_EQ(record.storyModeData.storyPath, -1);
        EXPECT_EQ(record.storyModeData.storyProgress, 0);
        // The global unlock manager has to be reset along with the record, or unlocks from before
        // the refused load would stay in force.
        EXPECT_EQ(std::memcmp(&g_UnlockManager.m_unlockedItems, &unlocks.m_unlockedItems, sizeof unlocks.m_unlockedItems), 0);
    }
};

TEST_F(LoadSaveTest, ASaveIsTheRecordBigEndianAtItsOffsetsWithTheVersionTheClockAndTheByteSum) {
    g_GameSettings.m_Current.bAutoSave = 1;
    g_GameSettings.m_Current.bWidescreen = 0;
    g_GameSettings.m_Current.bPlayMovies = 1;
    g_GameSettings.m_Current.bSubtitles = 0;
    g_GameSettings.m_Current.difficulty = eCAID_Hard;
    g_GameSettings.m_Current.bInGameHelp = 1;
    g_GameSettings.SetMusicVolume(3);
    g_GameSettings.SetEffectsVolume(4);
    g_GameSettings.m_Current.speechVolume = 5;
    g_GameSettings.SetCrowdVolume(6);
    g_UnlockManager.UnlockWrestlerByIndex(7);
    // Gathers the managers' values into the record that SaveGame writes, so it has to come after
    // the settings above and before the save.
    g_LoadSave.StoreGameSettingsSaveData();
    g_LoadSave.m_SaveGameData.storyModeData = {e_player_idx(9), 1, e_player_idx(-1), 3, 2, 40};
    s_qor_date_time now;
    ClockGetDateTime(&now);

    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    EXPECT_EQ(g_LoadSave.m_SaveLoadError, SAVELOAD_ERROR_NONE);
    EXPECT_EQ(g_LoadSave.m_MemoryCopyValid, 1);
    const std::vector<uint8_t> file = SaveImageRead();
    ASSERT_EQ(file.size(), 7360u);
    EXPECT_EQ(SaveImageWord(file, 4), 0x00020004u);
    // The sum starts at byte 4 because the first word holds the sum itself; it covers the version,
    // the date and everything after them to the end of the file.
    uint32_t sum = 0;
    for (size_t i = 4; i < file.size(); ++i) sum += file[i];
    EXPECT_EQ(SaveImageWord(file, 0), sum);
    // The date: hour, minute, second, day of the week, day, month, then the year's two bytes.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 16),
              (std::vector<uint8_t>{now.hour, now.minute, now.second, now.dayOfWeek, now.day, now.month,
                                    uint8_t(now.year >> 8), uint8_t(now.year)}));
    EXPECT_EQ(file[672 + 7], 1);  // wrestler 7 unlocked
    EXPECT_EQ(file[672 + 132], 1);  // Duelcast levels open
    // The switches are packed from the top bit down: auto save 1, widescreen 0, movies 1 and
    // subtitles 0 give 0x80000000 and 0x20000000. Difficulty takes the next two bits, where Hard
    // is 2 and gives 0x08000000, and the in-game help bit after it gives 0x02000000.
    EXPECT_EQ(SaveImageWord(file, 900), 0x80000000u | 0x20000000u | 0x08000000u | 0x02000000u);
    // The volumes follow the ten created-player slots of 640 bytes that begin at 904: 904 + 10 *
    // 640 = 7304.
    EXPECT_EQ(SaveImageWord(file, 7304), 3u);
    EXPECT_EQ(SaveImageWord(file, 7308), 4u);
    EXPECT_EQ(SaveImageWord(file, 7312), 5u);
    EXPECT_EQ(SaveImageWord(file, 7316), 6u);
    // The story fields are four-byte words in the order of the initializer above, so the third,
    // -1, lands at 7320 + 2 * 4 = 7328 as all one bits.
    EXPECT_EQ(SaveImageWord(file, 7320), 9u);
    EXPECT_EQ(SaveImageWord(file, 7328), 0xFFFFFFFFu);
    EXPECT_EQ(SaveImageWord(file, 7336), 2u);
    EXPECT_EQ(SaveImageWord(file, 7340), 40u);
    // The clock stands still between frames: the same record saved again is the same bytes.
    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    EXPECT_EQ(SaveImageRead(), file);
}

// A round trip alone would pass if writer and reader shared the same wrong offset, so some fields
// are also checked at fixed positions in the image.
TEST_F(LoadSaveTest, EveryFieldReadsBackFromTheBytesItWasWrittenTo) {
    const s_save_game sample = SaveImageSample();
    const std::vector<uint8_t> image = SaveImageBytes(sample);
    // A few fields at their offsets: the last badge entry's holder, the Duelcast count, the second
    // created player's name, the installed flag.
    EXPECT_EQ(SaveImageWord(image, 16 + 40 * 16), 0xFFFFFFFFu);
    EXPECT_EQ(image[672 + 132], sample.unlockProgress.maxDuelcastUnlocked);
    EXPECT_EQ(SaveImageWord(image, 904 + 7 * 640), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[904 + 7 * 640 + 4])), "CAP7");
    EXPECT_EQ(image[7344], 1);
    s_save_game back;
    DeserializeSaveGame(image.data(), back);
    // Writing the read-back record out again compares all serialized fields at once, without
    // depending on padding bytes inside the struct.
    EXPECT_EQ(SaveImageBytes(back), image);
    EXPECT_EQ(back.storyModeData.storyWrestler2, e_player_idx(-1));
    EXPECT_EQ(back.time.year, 2026);
    EXPECT_STREQ(back.capCharacters[2].modelName, "CAP2");
    ASSERT_NE(FindSaveGameField("storyModeData"), nullptr);
    EXPECT_EQ(FindSaveGameField("storyModeData")->offset, 7320u);
    EXPECT_EQ(FindSaveGameField("nothing"), nullptr);
}

TEST_F(LoadSaveTest, AGoodSaveLoadsAndItsSettingsGoBackToTheManagers) {
    ASSERT_TRUE(SaveImageWrite(SaveImageBytes(SaveImageSample())));
    ASSERT_EQ(g_LoadSave.LoadGame(0), 1);
    EXPECT_EQ(g_LoadSave.m_MemoryCopyValid, 1);
    EXPECT_EQ(g_LoadSave.GetNumOfUsedCapModels(), 2);
    EXPECT_EQ(g_LoadSave.m_SaveGameData.storyModeData.storyProgress, 17);
    // The load is checked in the record first; this call then hands the record's settings, unlocks
    // and badges to the managers examined below.
    g_LoadSave.RestoreGameSettingsSaveData();
    const _Settings& s = g_GameSettings.m_Current;
    EXPECT_EQ(s.bAutoSave, 1);
    EXPECT_EQ(s.bWidescreen, 0);
    EXPECT_EQ(s.bPlayMovies, 0);
    EXPECT_EQ(s.bSubtitles, 1);
    EXPECT_EQ(s.difficulty, eCAID_Hard);
    EXPECT_EQ(s.bInGameHelp, 0);
    EXPECT_EQ(s.musicVolume, 5u);
    EXPECT_EQ(s.effectsVolume, 6u);
    EXPECT_EQ(s.speechVolume, 7u);
    EXPECT_EQ(s.crowdVolume, 8u);
    // The mix level is derived from the stored step on a scale of 20, so speech volume 7 becomes
    // 0.35.
    EXPECT_FLOAT_EQ(g_GameSettings.m_speechVolumeMix.volL, 7.0f / 20.0f);
    EXPECT_EQ(g_UnlockManager.m_unlockedItems.maxDuelcastUnlocked, SaveImageSample().unlockProgress.maxDuelcastUnlocked);
    EXPECT_EQ(g_OfflineBeltBadgeManager.GetData().m_Entries[35].m_BadgeHolder, e_player_idx(-1));
}

TEST_F(LoadSaveTest, ADamagedOrForeignFileIsRefusedWithItsErrorAndTheRecordAtItsDefaults) {
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        eSAVELOAD_ERROR error;
    };
    const std::vector<uint8_t> good = SaveImageBytes(SaveImageSample());
    std::vector<Case> cases;
    s_save_game older = SaveImageSample();
    // The version is changed in the record before the image is built, so the checksum matches and
    // the version alone is the reason for refusal.
    older.version = 0x00020003;
    cases.push_back({"older version", SaveImageBytes(older), SAVELOAD_ERROR_INVALID_VERSION});
    // The offsets touch the date, the packed settings, the first created-player slot, the story
    // data and the very last byte. Flipping one bit moves the byte sum by 16 up or down, so no
    // single flip can cancel out. Bytes 4 to 7 are left out because they hold the version, which
    // has its own error.
    for (uint32_t offset : {8u, 900u, 905u, 7320u, 7359u}) {
        std::vector<uint8_t> flipped = good;
        flipped[offset] ^= 0x10;
        cases.push_back({"byte flipped", flipped, SAVELOAD_ERROR_DATA_CORRUPT});
    }
    // Here the data is whole and the stored sum is wrong, once in its highest byte and once in its
    // lowest, so a comparison of only part of the word would be caught.
    for (uint32_t offset : {0u, 3u}) {
        std::vector<uint8_t> checksum = good;
        checksum[offset] ^= 0x01;
        cases.push_back({"checksum changed", checksum, SAVELOAD_ERROR_DATA_CORRUPT});
    }
    cases.push_back({"short file", std::vector<uint8_t>(good.begin(), good.begin() + 7000), SAVELOAD_ERROR_DATA_CORRUPT});
    std::vector<uint8_t> longer = good;
    // The 32 added bytes are zero and leave the byte sum as it was, so only the length can give
    // this file away.
    longer.resize(7392, 0);
    cases.push_back({"long file", longer, SAVELOAD_ERROR_DATA_CORRUPT});
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveImageWrite(c.image)) << c.name;
        // The unlocks and the record are filled with non-default values first; otherwise a load
        // that forgot to reset them would pass the defaults check.
        g_UnlockManager.UnlockAll();
        g_LoadSave.m_SaveGameData = SaveImageSample();
        g_LoadSave.m_MemoryCopyValid = 0;
        EXPECT_EQ(g_LoadSave.LoadGame(0), 0) << c.name;
        EXPECT_EQ(g_LoadSave.m_SaveLoadError, c.error) << c.name;
        EXPECT_EQ(g_LoadSave.m_MemoryCopyValid, 0) << c.name;
        ExpectDefaults(g_LoadSave.m_SaveGameData);
    }
    // No file at all.
    std::remove((std::string(NANDHostGetRoot()) + "/SAVEDATA.BIN").c_str());
    // A missing file counts as a failed load, not as corrupt data.
    EXPECT_EQ(g_LoadSave.SaveGameExists(0), 0);
    EXPECT_EQ(g_LoadSave.LoadGame(0), 0);
    EXPECT_EQ(g_LoadSave.m_SaveLoadError, SAVELOAD_ERROR_LOAD_FAILED);
}

TEST_F(LoadSaveTest, TheFlashLayersErrorsBecomeTheSavesErrorsAndAFailedWriteIsNotTakenForTheFile) {
    struct Case {
        int32_t nandError;
        eSAVELOAD_ERROR error;
    };
    // Two different flash errors end up as corrupt data and one as corrupt system memory, while
    // the access error stands for the general failure, whose save error depends on the direction.
    const Case cases[] = {{NAND_RESULT_ECC_CRIT, SAVELOAD_ERROR_DATA_CORRUPT},
                          {NAND_RESULT_AUTHENTICATION, SAVELOAD_ERROR_DATA_CORRUPT},
                          {NAND_RESULT_CORRUPT, SAVELOAD_ERROR_WII_SYSTEM_MEMORY_CORRUPT},
                          {NAND_RESULT_ACCESS, SAVELOAD_ERROR_SAVE_FAILED}};
    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    const std::vector<uint8_t> saved = SaveImageRead();
    for (const Case& c : cases) {
        // Both flags are set against the outcome of the checks below: a successful save sets the
        // first to 1, so finding it still 0 shows that the failed one did not claim success.
        g_LoadSave.m_MemoryCopyValid = 0;
        g_LoadSave.m_bCurrentMemCardCorrupt = 1;
        g_LoadSave.m_SaveGameData.musicVolume = 1;
        NANDHostFailNext(NAND_CALL_SAFE_OPEN, c.nandError);
        EXPECT_EQ(g_LoadSave.SaveGame(0), 0) << c.nandError;
        EXPECT_EQ(g_LoadSave.m_SaveLoadError, c.error) << c.nandError;
        // Nothing says the record is the file's copy, and the file is the old one.
        EXPECT_EQ(g_LoadSave.m_MemoryCopyValid, 0) << c.nandError;
        EXPECT_EQ(g_LoadSave.m_bCurrentMemCardCorrupt, 1) << c.nandError;
        EXPECT_EQ(g_LoadSave.m_CurrProcess, SAVELOAD_PROCESS_NONE);
        EXPECT_EQ(SaveImageRead(), saved) << c.nandError;

        NANDHostFailNext(NAND_CALL_SAFE_OPEN, c.nandError);
        EXPECT_EQ(g_LoadSave.LoadGame(0), 0) << c.nandError;
        // The general failure is named after the operation, so the access error reads as a failed
        // save above and a failed load here; the corruption errors are the same both ways.
        EXPECT_EQ(g_LoadSave.m_SaveLoadError,
                  c.error == SAVELOAD_ERROR_SAVE_FAILED ? SAVELOAD_ERROR_LOAD_FAILED : c.error)
            << c.nandError;
    }
}

TEST_F(LoadSaveTest, TheRoomCheckAsksForTheBannersBlocksAndTwoFilesAndNamesWhatIsMissing) {
    struct Case {
        uint32_t freeBlocks, freeInodes;
        int room;
        eSAVELOAD_ERROR error;
    };
    // Three blocks and two files are exactly enough, and one less of either is refused. When both
    // are short, as in the last case, the missing files are the ones named.
    const Case cases[] = {{100, 100, 1, SAVELOAD_ERROR_NONE},
                          {3, 2, 1, SAVELOAD_ERROR_NONE},
                          {2, 100, 0, SAVELOAD_ERROR_INSUFFICIENT_BLOCK_SPACE},
                          {100, 1, 0, SAVELOAD_ERROR_INSUFFICIENT_FILE_HANDLE_SPACE},
                          {2, 1, 0, SAVELOAD_ERROR_INSUFFICIENT_FILE_HANDLE_SPACE}};
    ReportCapture report;
    for (const Case& c : cases) {
        NANDHostSetSystemFree(c.freeBlocks, c.freeInodes);
        // Cleared for each case so that an error left by the previous one cannot be mistaken for
        // this one's.
        g_LoadSave.SetSaveLoadError(SAVELOAD_ERROR_NONE);
        EXPECT_EQ(g_LoadSave.CheckEnoughRoom(0) != 0, c.room != 0) << c.freeBlocks << " " << c.freeInodes;
        EXPECT_EQ(g_LoadSave.m_SaveLoadError, c.error) << c.freeBlocks << " " << c.freeInodes;
    }
    // The banner with one icon is 29,344 bytes: two blocks and one more.
    EXPECT_EQ(g_MemCardSpaceReq, 3u);
    EXPECT_NE(report.Text().find("Game2008 Wii Save File Size: 3 block(s)\n"), std::string::npos);
}

TEST_F(LoadSaveTest, TheBannerIsOursAndOnlyTheFirstSaveWritesIt) {
    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    std::vector<uint8_t> banner = SaveImageRead("banner.bin");
    ASSERT_EQ(banner.size(), NVRamGetBannerSize(1));
    EXPECT_EQ(SaveImageWord(banner, 0), NAND_BANNER_SIGNATURE);
    // Icon speeds: the first icon at speed 2, the second ends the animation.
    EXPECT_EQ(banner[9] & 0x0F, 0x02);
    // Reads two-byte characters, high byte first, up to a zero character, and keeps only the low
    // byte, which is enough for the plain ASCII titles compared here.
    auto text = [&](size_t at) {
        std::string s;
        for (size_t i = at; banner[i] || banner[i + 1]; i += 2) s += char(banner[i + 1]);
        return s;
    };
    EXPECT_EQ(text(32), "Torvane");
    EXPECT_EQ(text(32 + 64), "Save Data");
    // Our images: opaque texels, not one flat colour.
    const size_t image = 32 + 128;
    EXPECT_TRUE(banner[image] & 0x80);
    EXPECT_NE(std::vector<uint8_t>(banner.begin() + image, banner.begin() + image + 64),
              std::vector<uint8_t>(banner.begin() + image + 4096, banner.begin() + image + 4160));
    // A second save leaves the banner alone.
    banner[200] ^= 0xFF;
    ASSERT_TRUE(SaveImageWrite(banner, "banner.bin"));
    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    EXPECT_EQ(SaveImageRead("banner.bin"), banner);
}

TEST_F(LoadSaveTest, CreatedPlayerSlotsAreFoundRoundTheTenSlotsWithTheStartingSlotLast) {
    struct Case {
        std::vector<int> used;
        int from, next, prev;
    };
    // With slots 2 and 7 used, the next from 7 passes 8 and 9, wraps to 0 and stops at 2. A lone
    // used slot finds itself after a full circle, and with none used the answer is -1.
    const Case cases[] = {{{2, 7}, 7, 2, 2}, {{2, 7}, 2, 7, 7}, {{2, 7}, 4, 7, 2},
                          {{4}, 4, 4, 4},    {{}, 3, -1, -1},   {{0, 9}, 9, 0, 0}};
    for (const Case& c : cases) {
        g_LoadSave.FlushSavegameData();
        for (int slot : c.used) g_LoadSave.m_SaveGameData.capCharacters[slot].bIsUsed = 1;
        EXPECT_EQ(g_LoadSave.GetNextUsedCapModel(c.from), c.next) << c.from;
        EXPECT_EQ(g_LoadSave.GetPrevUsedCapModel(c.from), c.prev) << c.from;
        EXPECT_EQ(g_LoadSave.GetNumOfUsedCapModels(), int(c.used.size()));
        // The used lists are written in ascending order, so the front one is the lowest slot.
        EXPECT_EQ(g_LoadSave.GetFirstUsedCapModel(), c.used.empty() ? -1 : c.used.front());
    }
    g_LoadSave.FlushSavegameData();
    std::strcpy(g_GlobalCapModelInfo.modelName, "SLOTTED");
    // Storing takes the global model being edited and leaves the slot counted as used, which moves
    // the first free slot on to 1.
    g_LoadSave.StoreCapModelInfo(0);
    EXPECT_EQ(g_LoadSave.GetFirstUnusedCapModel(), 1);
    EXPECT_STREQ(g_LoadSave.GetCapModelInfo(0)->modelName, "SLOTTED");
    EXPECT_EQ(g_LoadSave.GetCapModelInfo(10), nullptr);
    EXPECT_EQ(g_LoadSave.GetCapModelInfo(-1), nullptr);
    // The capture starts after the earlier calls because the text is compared whole, and the
    // refused store must report exactly this line.
    ReportCapture report;
    g_LoadSave.StoreCapModelInfo(10);
    EXPECT_EQ(report.Text(), "Did not store model info because CAP slot 10 is outside our limit (10).\n");
    // The refused slot 10 changed nothing: slot 0 is still the only one in use.
    EXPECT_EQ(g_LoadSave.GetNumOfUsedCapModels(), 1);
    // Fills the remaining nine slots, so that no free one is found and the release of slot 4 makes
    // it the only candidate.
    for (int slot = 1; slot < 10; ++slot) g_LoadSave.StoreCapModelInfo(slot);
    EXPECT_EQ(g_LoadSave.GetFirstUnusedCapModel(), -1);
    g_LoadSave.ReleaseCapModel(4);
    EXPECT_EQ(g_LoadSave.GetFirstUnusedCapModel(), 4);
}

}  // namespace
