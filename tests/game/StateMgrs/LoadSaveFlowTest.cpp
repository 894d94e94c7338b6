// The load/save flow played frame by frame with the popup answered as a player would: the start-up load
// (good, damaged then kept or deleted), saves over a file (asked or not by kind), the first save's
// creation (confirmed or declined), a full flash, a failed write, steps that keep failing, the frozen
// home-button menu and the controller-message counter.
#include "game/StateMgrs/LoadSaveFlow.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Pad.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/nand/nand.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "tests/support/SaveImage.h"

namespace {

constexpr int kLevel = 1;
// The data id of the test's table of the flow's texts, and the range of their symbols.
constexpr int32_t SAVE_TEXT_TABLE_ID = 81;
constexpr uint32_t kFirstSaveText = 91000, kLastSaveText = 91021;

class LoadSaveFlowTest : public FrontEndTest {
protected:
    void SetUp() override {
        // The popup's art, and each of the flow's texts as "SAVE TEXT <symbol>" in a table of its own.
        const std::string disc = WriteScreenDisc();
        std::vector<int32_t> symbols = ReadSymbolValues(disc + "/SymTable.bin");
        std::vector<std::string> texts;
        symbols.resize(kLastSaveText + 1, -1);
        for (uint32_t symbol = kFirstSaveText; symbol <= kLastSaveText; ++symbol) {
            symbols[symbol] = SAVE_TEXT_TABLE_ID << 16 | int32_t(texts.size());
            texts.push_back(symbol == 91004 ? "SAVE TEXT 91004 NEEDS %d BLOCKS" : "SAVE TEXT " + std::to_string(symbol));
        }
        WriteFile(disc + "/DATA/SAVETEXT.WAD",
                  WadBytes({{"SAVETEXT", "TXT", TxtBytes(LANGUAGE_American | LANGUAGE_English, SAVE_TEXT_TABLE_ID, texts),
                             uint32_t(SAVE_TEXT_TABLE_ID)}}));
        WriteFile(disc + "/SymTable.bin", SymTableBytes(symbols));
        BootScreenDisc(disc);
        ASSERT_NE(WadLoad("SAVETEXT.WAD", 0), nullptr);
        LoadUISounds();
        GenPop.Init();
        RealDeltaTime = 1.0f / 60.0f;
        ASSERT_TRUE(NANDHostUseTemporaryRoot());
        g_LoadSave.FlushSavegameData();
        g_ExitToOs = 0;
    }
    void Start(eSAVELOAD_PROCESS process, e_LoadSave_SaveDataType type) {
        m_Process = process;
        m_Type = type;
        m_States.clear();
        m_Done = false;
    }
    // One frame with `pressed` newly down; the flow's states are collected as they change.
    bool Frame(uint32_t pressed = 0) {
        PadAny.bnew = PadAny.brepeat = pressed;
        m_Done = g_LoadSaveFlow.run(m_State, kLevel, m_Process, m_Type);
        PadAny.bnew = PadAny.brepeat = 0;
        const int now = m_State.Get(kLevel);
        if (m_States.empty() || m_States.back() != now) m_States.push_back(now);
        return m_Done;
    }
    // Runs until a popup waits for the player (or the flow ends); true when one does.
    bool ToQuestion(int limit = 400) {
        for (int i = 0; i < limit && !m_Done; ++i) {
            if (GenPop.m_Mode == eDialogMode_Running && GenPop.m_Style != eDialogStyle_CodeControlled &&
                GenPop.m_Style != eDialogStyle_TimeOut)
                return true;
            Frame();
        }
        return false;
    }
    // Answers the waiting popup with its first (0) or second (1) button.
    void Answer(int button) {
        ASSERT_TRUE(ToQuestion()) << "no question";
        if (GenPop.m_Selection != button) Frame(PAD_RIGHT);
        Frame(PAD_A);
    }
    // The body of the waiting popup.
    std::string Asked() { return ToQuestion() ? std::string(GenPop.m_BodyText) : std::string(); }
    void ToEnd(int limit = 600) {
        for (int i = 0; i < limit && !m_Done; ++i) Frame();
        ASSERT_TRUE(m_Done) << "the flow did not end";
    }
    static std::string Text(uint32_t symbol) {
        char body[256];
        std::snprintf(body, sizeof body, "%s", MenuStringText(long(0x80000000u | symbol)));
        WrapPopupBody(body);
        return body;
    }

    State m_State;
    eSAVELOAD_PROCESS m_Process = SAVELOAD_PROCESS_NONE;
    e_LoadSave_SaveDataType m_Type = eLoadSaveDataType_All;
    std::vector<int> m_States;
    bool m_Done = false;
};

TEST_F(LoadSaveFlowTest, TheStartUpLoadReadsTheSaveRestoresTheSettingsAndShowsThatItLoaded) {
    ASSERT_TRUE(SaveImageWrite(SaveImageBytes(SaveImageSample())));
    g_GameSettings.m_Current.bAutoSave = 0;
    Start(SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{18, 20, 21, 3, 22, 49, 0}));
    EXPECT_EQ(g_GameSettings.m_Current.bAutoSave, 1);
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, 5u);
    EXPECT_EQ(g_LoadSave.m_SaveGameData.storyModeData.storyProgress, 17);
    EXPECT_EQ(g_LoadSave.m_MemoryCopyValid, 1);
    // The home-button menu was held off while the file was read and is back.
    EXPECT_EQ(g_LoadSaveFlow.m_bReenableHome, 0);
    EXPECT_EQ(HomeButtonEnabled, 1);
}

TEST_F(LoadSaveFlowTest, ADamagedSaveAtStartUpIsKeptOnContinueAndOnDeleteGoesAndTheLoadStartsAgain) {
    std::vector<uint8_t> image = SaveImageBytes(SaveImageSample());
    image[7330] ^= 0x55;
    // Continue: the flow ends, nothing is loaded, the file stays as it was.
    ASSERT_TRUE(SaveImageWrite(image));
    Start(SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All);
    EXPECT_EQ(Asked(), Text(91017));
    EXPECT_EQ(g_LoadSave.m_bCurrentMemCardCorrupt, 1);
    Answer(0);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{18, 20, 21, 3, 23, 24, 49, 0}));
    EXPECT_EQ(SaveImageRead(), image);
    EXPECT_EQ(g_LoadSave.m_SaveGameData.storyModeData.storyPath, -1);
    EXPECT_EQ(g_GameSettings.m_Current.bAutoSave, 0);

    // Delete: the file goes, then the same operation from the start: no file now, so the save is offered.
    Start(SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All);
    Answer(1);
    EXPECT_EQ(Asked(), Text(91012));
    EXPECT_TRUE(SaveImageRead().empty());
    EXPECT_EQ(g_LoadSave.m_bCurrentMemCardCorrupt, 0);
    Answer(0);
    EXPECT_EQ(Asked(), Text(91006));
    EXPECT_EQ(m_States, (std::vector<int>{18, 20, 21, 3, 23, 24, 26, 3, 27, 0, 18, 9, 37}));
}

TEST_F(LoadSaveFlowTest, SavingOverAFileAsksOnlyForTheSettingsSaveAndThenWritesIt) {
    struct Case {
        eSAVELOAD_PROCESS process;
        e_LoadSave_SaveDataType type;
        bool asked;
    };
    const Case cases[] = {{SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_GameSettings, true},
                          {SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_GameSettings, false},
                          {SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_All, false},
                          {SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveImageWrite(SaveImageBytes(SaveImageSample())));
        g_GameSettings.SetMusicVolume(11);
        Start(c.process, c.type);
        if (c.asked) {
            EXPECT_EQ(Asked(), Text(91010));
            Answer(0);
        }
        ToEnd();
        const std::vector<int> path = c.asked ? std::vector<int>{29, 41, 30, 36, 31, 3, 32, 49, 0}
                                              : std::vector<int>{29, 30, 36, 31, 3, 32, 49, 0};
        EXPECT_EQ(m_States, path) << c.process << " " << c.type;
        EXPECT_EQ(SaveImageWord(SaveImageRead(), 7304), 11u) << c.process << " " << c.type;
    }
    // No to the question: nothing written.
    const std::vector<uint8_t> before = SaveImageRead();
    g_GameSettings.SetMusicVolume(12);
    Start(SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_GameSettings);
    Answer(1);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{29, 41, 49, 0}));
    EXPECT_EQ(SaveImageRead(), before);
}

TEST_F(LoadSaveFlowTest, ACreatedPlayerSavedInHisSlotLoadsBackByteForByteAfterTheGameStartsAgain) {
    CAPModelInfo info;
    info.SetDefaults();
    std::memcpy(info.modelName, "TESTER", 7);
    info.SetIntData(0x35D8FC99, 1);  // hair
    info.SetIntData(0xD383555E, 1);  // tops
    info.SetRGBData1(0x5C027A3F, 0x20C040FF);  // outfit colour
    info.waist_width = 1.0f;
    info.character_scale = 0.8f;
    g_GlobalCapModelInfo = info;
    g_LoadSave.StoreCapModelInfo(2);
    const CAPModelInfo stored = *g_LoadSave.GetCapModelInfo(2);
    ASSERT_EQ(stored.bIsUsed, 1);
    ASSERT_TRUE(SaveImageWrite(SaveImageBytes(SaveImageSample())));
    Start(SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_All);
    ToEnd();
    const std::vector<uint8_t> file = SaveImageRead();
    ASSERT_EQ(file.size(), size_t(SAVEGAME_FILE_SIZE));

    // Started again on the same folder (the records as at start-up): the start-up load brings the slot
    // back exactly as it was stored.
    g_GameSettings.SetDefault();
    g_GlobalCapModelInfo.SetDefaults();
    g_LoadSave.FlushSavegameData();
    ASSERT_EQ(g_LoadSave.GetNumOfUsedCapModels(), 0);
    Start(SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All);
    ToEnd();
    EXPECT_EQ(g_LoadSave.m_LastLoadStatus, SAVELOAD_ERROR_NONE);
    EXPECT_EQ(std::memcmp(g_LoadSave.GetCapModelInfo(2), &stored, sizeof stored), 0);
    EXPECT_STREQ(g_LoadSave.GetCapModelInfo(2)->modelName, "TESTER");
    EXPECT_EQ(SaveImageBytes(g_LoadSave.m_SaveGameData), file);
}

TEST_F(LoadSaveFlowTest, TheFirstSaveOffersTheFileDecliningTwiceAsksAgainAndConfirmingSwitchesAutosaveOff) {
    // Declined, then "No" to going on without it: asked again; yes to creating it this time.
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    EXPECT_EQ(Asked(), Text(91006));
    Answer(1);
    EXPECT_EQ(Asked(), Text(91007));
    Answer(1);
    EXPECT_EQ(Asked(), Text(91006));
    Answer(0);
    EXPECT_EQ(Asked(), Text(91008));
    Answer(0);
    EXPECT_EQ(Asked(), Text(91009));
    g_GameSettings.m_Current.bAutoSave = 0;
    Answer(0);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{29, 9, 37, 39, 37, 38, 3, 40, 43, 49, 0}));
    EXPECT_EQ(g_GameSettings.m_Current.bAutoSave, 1);
    EXPECT_EQ(SaveImageRead().size(), 7360u);
    EXPECT_FALSE(SaveImageRead("banner.bin").empty());

    // Declined and confirmed: autosave off, no file.
    std::remove((std::string(NANDHostGetRoot()) + "/SAVEDATA.BIN").c_str());
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    Answer(1);
    Answer(0);
    EXPECT_EQ(Asked(), Text(91015));
    Answer(0);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{29, 9, 37, 39, 44, 49, 0}));
    EXPECT_EQ(g_GameSettings.m_Current.bAutoSave, 0);
    EXPECT_TRUE(SaveImageRead().empty());
}

TEST_F(LoadSaveFlowTest, AFullFlashOffersToGoOnWithoutSavingOrToLeaveForTheConsoleMenu) {
    for (int button : {0, 1}) {
        NANDHostSetSystemFree(1, 100);
        g_ExitToOs = 0;
        Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
        EXPECT_EQ(Asked(), "SAVE TEXT 91004 NEEDS 3 BLOCKS");
        EXPECT_EQ(GenPop.m_Style, eDialogStyle_ContinueSaveOrWiiMenu);
        Answer(button);
        ToEnd();
        EXPECT_EQ(m_States, (std::vector<int>{29, 9, 10, 49, 0}));
        EXPECT_EQ(g_ExitToOs, button);
        EXPECT_TRUE(SaveImageRead().empty());
    }
    NANDHostSetSystemFree(100, 1);
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    EXPECT_EQ(Asked(), Text(91005));
}

TEST_F(LoadSaveFlowTest, AFailedWriteKeepsTheOldFilePutsTheRecordBackAndOffersToGoOnOrDelete) {
    ASSERT_TRUE(SaveImageWrite(SaveImageBytes(SaveImageSample())));
    const std::vector<uint8_t> before = SaveImageRead();
    ASSERT_EQ(g_LoadSave.LoadGame(0), 1);
    g_GameSettings.SetMusicVolume(2);
    g_GameSettings.m_Current.bAutoSave = 1;
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    for (int i = 0; i < 100 && m_State.Get(kLevel) != eLoadSaveFlow_Saving; ++i) Frame();
    ASSERT_EQ(m_State.Get(kLevel), eLoadSaveFlow_Saving);
    EXPECT_EQ(g_LoadSave.m_SaveGameData.musicVolume, 2u);  // stored for the write
    NANDHostFailNext(NAND_CALL_WRITE, 100);
    Frame();
    EXPECT_EQ(g_LoadSave.m_SaveGameData.musicVolume, 5u);  // back from the mirror
    EXPECT_EQ(SaveImageRead(), before);
    EXPECT_EQ(Asked(), Text(91014));
    Answer(0);
    EXPECT_EQ(Asked(), Text(91015));
    Answer(0);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{29, 30, 36, 31, 3, 33, 34, 44, 49, 0}));
    EXPECT_EQ(g_GameSettings.m_Current.bAutoSave, 0);
    EXPECT_EQ(SaveImageRead(), before);
}

TEST_F(LoadSaveFlowTest, StepsThatKeepFailingGiveUpOnTheSaveErrorInsteadOfTryingForEver) {
    struct Case {
        const char* name;
        NANDHostCall call;
        bool withFile;
        bool confirmCreate;
    };
    const Case cases[] = {{"room check", NAND_CALL_CHECK, false, false},
                          {"creation", NAND_CALL_SAFE_OPEN, false, true}};
    for (const Case& c : cases) {
        std::remove((std::string(NANDHostGetRoot()) + "/SAVEDATA.BIN").c_str());
        Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
        if (c.confirmCreate) Answer(0);
        int frames = 0;
        while (m_State.Get(kLevel) != eLoadSaveFlow_SaveErrorDisplay && frames < 1000) {
            NANDHostFailNext(c.call, NAND_RESULT_BUSY);
            Frame();
            ++frames;
        }
        EXPECT_EQ(m_State.Get(kLevel), eLoadSaveFlow_SaveErrorDisplay) << c.name;
        EXPECT_LT(frames, kLoadSaveRetryFrames + 40) << c.name;
        // There was no save before: the failure does not say an old one is kept.
        EXPECT_EQ(std::string(GenPop.m_BodyText), Text(91020)) << c.name;
        Answer(0);
        Answer(0);
        ToEnd();
        EXPECT_TRUE(SaveImageRead().empty()) << c.name;
    }
    // A deletion that keeps failing: the file stays and the save error is offered again.
    std::vector<uint8_t> image = SaveImageBytes(SaveImageSample());
    image[100] ^= 1;
    ASSERT_TRUE(SaveImageWrite(image));
    Start(SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All);
    Answer(1);
    int frames = 0;
    while (m_State.Get(kLevel) != eLoadSaveFlow_SaveErrorDisplay && frames < 1000) {
        NANDHostFailNext(NAND_CALL_DELETE, NAND_RESULT_BUSY);
        Frame();
        ++frames;
    }
    EXPECT_EQ(m_State.Get(kLevel), eLoadSaveFlow_SaveErrorDisplay);
    EXPECT_EQ(g_LoadSave.m_SaveLoadError, SAVELOAD_ERROR_DELETE_FAILED);
    EXPECT_EQ(SaveImageRead(), image);
}

// What stands in the save's place but is no save file (a folder, a link, a file larger than any save)
// is a damaged save, not "no save": the start-up load says so, and Delete either removes it (then the
// save is offered) or says that it could not; a later save asks before it goes over it.
TEST_F(LoadSaveFlowTest, AFolderALinkOrAnOversizedFileInTheSavesPlaceIsADamagedSaveThatDeleteRemovesOrSaysItCannot) {
    const std::string path = std::string(NANDHostGetRoot()) + "/SAVEDATA.BIN";
    struct Case {
        const char* what;
        void (*lay)(const std::string& path);
        bool deletable;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, false},
        {"link", [](const std::string& p) { ASSERT_EQ(symlink("/etc/hostname", p.c_str()), 0); }, false},
        {"5 GB file", [](const std::string& p) { ASSERT_EQ(truncate((std::ofstream(p), p.c_str()), 5LL << 30), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        g_LoadSave.m_bCurrentMemCardCorrupt = 0;
        c.lay(path);
        Start(SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All);
        EXPECT_EQ(Asked(), Text(91017));
        EXPECT_EQ(g_LoadSave.m_bCurrentMemCardCorrupt, 1);
        Answer(1);  // Delete
        if (c.deletable) {
            EXPECT_EQ(Asked(), Text(91012));
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
            Answer(0);
            EXPECT_EQ(Asked(), Text(91006));  // no save now: making one is offered
            Answer(1);
            Answer(0);
            Answer(0);
            ToEnd();
            continue;
        }
        EXPECT_EQ(Asked(), Text(91021));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
        Answer(0);
        EXPECT_EQ(Asked(), Text(91015));
        Answer(0);
        ToEnd();
        // A save later asks first; going ahead fails on what is there and says the memory could not be
        // written, and it is still there.
        Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
        EXPECT_EQ(Asked(), Text(91019));
        Answer(0);
        EXPECT_EQ(Asked(), Text(91013));
        Answer(0);
        Answer(0);
        ToEnd();
        EXPECT_EQ(m_States, (std::vector<int>{29, 41, 30, 36, 31, 3, 33, 34, 44, 49, 0}));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    }
    std::filesystem::remove_all(path);
}

// A first save that cannot be written on a full flash says that nothing was saved without claiming an
// old save is kept, and its Delete has nothing to remove: it tries again. The title's folder over its
// limits gives the "no room" popups.
TEST_F(LoadSaveFlowTest, NoRoomSaysSoWithoutAnOldSaveAndTheFoldersLimitsGiveTheNoRoomPopups) {
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    Answer(0);  // create it
    for (int i = 0; i < 1000 && m_State.Get(kLevel) != eLoadSaveFlow_SaveErrorDisplay; ++i) {
        NANDHostFailNext(NAND_CALL_WRITE, NAND_RESULT_MAXBLOCKS);
        Frame();
    }
    EXPECT_EQ(Asked(), Text(91020));
    Answer(1);  // Delete: nothing to delete, the save starts again and offers the file
    EXPECT_EQ(Asked(), Text(91006));
    Answer(1);
    Answer(0);
    Answer(0);
    ToEnd();
    EXPECT_TRUE(SaveImageRead().empty());
    EXPECT_EQ(std::count(m_States.begin(), m_States.end(), int(eLoadSaveFlow_Deleting)), 0);

    const std::string root = NANDHostGetRoot();
    struct Limit {
        const char* what;
        std::string text;
    };
    const Limit limits[] = {{"files", Text(91005)}, {"blocks", "SAVE TEXT 91004 NEEDS 3 BLOCKS"}};
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.what);
        if (std::string(l.what) == "files") {
            for (int i = 0; i < int(NAND_HOME_MAX_INODES); ++i) std::ofstream(root + "/F" + std::to_string(i));
        } else {
            for (int i = 0; i < int(NAND_HOME_MAX_INODES); ++i) std::filesystem::remove(root + "/F" + std::to_string(i));
            std::ofstream(root + "/BIG");
            ASSERT_EQ(truncate((root + "/BIG").c_str(), off_t(NAND_HOME_MAX_BLOCKS) * NAND_FS_BLOCK_SIZE), 0);
        }
        g_ExitToOs = 0;
        Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
        EXPECT_EQ(Asked(), l.text);
        EXPECT_EQ(GenPop.m_Style, eDialogStyle_ContinueSaveOrWiiMenu);
        Answer(0);
        ToEnd();
        EXPECT_EQ(m_States, (std::vector<int>{29, 9, 10, 49, 0}));
        EXPECT_EQ(g_ExitToOs, 0);
        EXPECT_TRUE(SaveImageRead().empty());
    }
    std::filesystem::remove(root + "/BIG");
}

// A damaged save the player kept at start-up is not replaced by the create-a-player screen's autosave
// without the question: No keeps it byte for byte, Yes saves over it.
TEST_F(LoadSaveFlowTest, AKeptDamagedSaveIsOnlyReplacedByAnAutosaveThePlayerAgreesTo) {
    std::vector<uint8_t> damaged = SaveImageBytes(SaveImageSample());
    damaged[5000] ^= 0x10;
    ASSERT_TRUE(SaveImageWrite(damaged));
    Start(SAVELOAD_PROCESS_BOOTUP, eLoadSaveDataType_All);
    EXPECT_EQ(Asked(), Text(91017));
    Answer(0);  // Continue: kept
    ToEnd();
    g_GameSettings.m_Current.bAutoSave = 1;
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    EXPECT_EQ(Asked(), Text(91019));
    Answer(1);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{29, 41, 49, 0}));
    EXPECT_EQ(SaveImageRead(), damaged);

    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    EXPECT_EQ(Asked(), Text(91019));
    Answer(0);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{29, 41, 30, 36, 31, 3, 32, 49, 0}));
    EXPECT_NE(SaveImageRead(), damaged);
    EXPECT_EQ(g_LoadSave.LoadGame(0), 1);
    EXPECT_EQ(g_LoadSave.m_bCurrentMemCardCorrupt, 0);
    // Sound again: the next autosave goes ahead without asking.
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    ToEnd();
    EXPECT_EQ(m_States, (std::vector<int>{29, 30, 36, 31, 3, 32, 49, 0}));
}

TEST_F(LoadSaveFlowTest, TheHomeButtonMenuFreezesTheFlowAndNoneOrAnUnhandledOperationEndsAtOnce) {
    s_thread* const wasThread = HomeButtonUpdateThreadPtr;
    HomeButtonUpdateThreadPtr = reinterpret_cast<s_thread*>(&g_LoadSaveFlow);  // the menu is up
    Start(SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_All);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Frame());
    EXPECT_EQ(m_States, std::vector<int>{0});
    HomeButtonUpdateThreadPtr = wasThread;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(m_State.Get(kLevel), eLoadSaveFlow_SaveCheck);

    for (eSAVELOAD_PROCESS process : {SAVELOAD_PROCESS_NONE, SAVELOAD_PROCESS_LOADING, SAVELOAD_PROCESS_FORMAT}) {
        State fresh;
        EXPECT_TRUE(g_LoadSaveFlow.run(fresh, kLevel, process, eLoadSaveDataType_All)) << process;
        EXPECT_EQ(fresh.Get(kLevel), eLoadSaveFlow_Init);
    }
}

TEST(ControllerMessage, TheCounterNestsAndNeverGoesBelowZero) {
    g_DisableControllerMessage = 0;
    ControllerMessageEnable();
    EXPECT_EQ(g_DisableControllerMessage, 0);
    ControllerMessageDisable();
    ControllerMessageDisable();
    ControllerMessageEnable();
    EXPECT_EQ(g_DisableControllerMessage, 1);
    ControllerMessageEnable();
    ControllerMessageEnable();
    EXPECT_EQ(g_DisableControllerMessage, 0);
}

TEST(PopupBody, LongTextsBreakAtSpacesAndLongWordsStayWhole) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Short.", "Short."},
        {"The save data is damaged and cannot be loaded. Continue.",
         "The save data is damaged and cannot be\nloaded. Continue."},
        {"Line one\nline two", "Line one\nline two"},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA tail", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\ntail"},
    };
    for (const Case& c : cases) {
        char body[256];
        std::snprintf(body, sizeof body, "%s", c.in);
        WrapPopupBody(body);
        EXPECT_STREQ(body, c.out);
    }
}

}  // namespace
