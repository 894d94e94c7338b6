// The story flow played frame by frame on the sample disc's story scripts: the events it consumes on the
// way, chapters, dialogues and the home-button menu, wrestler and match set-up, the rewards and unlock
// screens, the save question, and the hub's ways out.
#include "game/StateMgrs/StoryFlow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Fade.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Story/OfflineBeltBadgeManager.h"
#include "game/GameGame/Story/StoryHUB.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameGame/Story/UnlockScreen.h"
#include "game/LoadSave/LoadSave.h"
#include "game/StateMgrs/LoadSaveFlow.h"
#include "game/StateMgrs/UISounds.h"
#include "game/Subtitles.h"
#include "platform/nand/nand.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "platform/gx/gx.h"

namespace {

constexpr int kStoryLevel = 1;

// Indices of the sample scripts' events the cases start from.
constexpr int kLegendsFirstRules = 2;       // match set-up, rules, slot 0, slot 1, play
constexpr int kLegendsSecondChapter = 8;    // the chapter event after the first autosave
constexpr int kLegendsHub = 9;              // hub, its return point, the dialogue
constexpr int kLegendsReturnPoint = 10;
constexpr int kLegendsDialogue = 11;
constexpr int kLegendsWrestlerUnlock = 57;  // wrestler unlock, arena unlock, reward, autosave, end
constexpr int kLegendsArenaUnlock = 58;
constexpr int kLegendsReward = 59;
constexpr int kLegendsLastAutosave = 60;
constexpr int kDuelcastReward = 5;          // reward, a mark that is consumed, end

class StoryFlowTest : public FlowTest {
protected:
    void SetUp() override {
        // Most cases here read the story's state, not its picture: their frames are decoded and checked
        // but not drawn. A case that reads a picture draws again first.
        GXHostEnablePixels(GX_FALSE);
        Boot();
        m_Resident = WadLoadAsyncWait("IGCOMMON.WAD", 0);
        ASSERT_NE(m_Resident, nullptr);
        GenPop.Init();
        LoadUISounds();
        RealDeltaTime = 1.0f / 60.0f;
        ASSERT_TRUE(NANDHostUseTemporaryRoot());
        g_LoadSave.FlushSavegameData();
        g_UnlockManager.SetDefaults();
        g_OfflineBeltBadgeManager.ResetToDefaults();
        g_StoryModeManager = StoryModeManager();
        g_StoryFlow.m_SaveAndQuit = 0;
        auto& s = g_GameSettings.m_Current;
        s.controllerMap[0] = 0;
        s.controllerMap[1] = -1;
    }
    void TearDown() override {
        // Whatever the case left running is taken down as leaving the story does.
        if (StoryHUB.m_Enabled || StoryHUB.m_HubThread) StoryHUB.Deinit();
        StoryHUB.m_Enabled = 0;
        UnlockScreen.Deinit();
        UnlockScreen.m_Mode = eHUDMode_Disabled;
        DrawScreenEnd();
        SubtitleManager::DeInit();
        m_State.Set("test", kStoryLevel, eStoryFlow_Deinit);
        g_StoryFlow.run(m_State, kStoryLevel);
        if (m_Resident) WadFree(m_Resident);
        FlowTest::TearDown();
    }

    // The story and the event it is at; the flow starts over in `state`.
    void At(int type, int progress, int state) {
        g_StoryModeManager.SetStoryType(type);
        g_StoryModeManager.m_CurrentProfile.storyProgress = progress;
        m_State.Set("test", kStoryLevel, state);
        m_States.clear();
        m_Done = false;
    }
    // One frame with `pressed` newly down on the first controller.
    bool Frame(uint32_t pressed = 0, uint32_t released = 0) {
        PadAny.bnew = PadAny.brepeat = Pad[0].bnew = pressed;
        PadAny.breleased = Pad[0].breleased = released;
        m_Done = g_StoryFlow.run(m_State, kStoryLevel);
        PadAny.bnew = PadAny.brepeat = Pad[0].bnew = PadAny.breleased = Pad[0].breleased = 0;
        EventWait(1);
        const int now = m_State.Get(kStoryLevel);
        if (m_States.empty() || m_States.back() != now) m_States.push_back(now);
        return m_Done;
    }
    int Now() const { return m_State.Get(kStoryLevel); }
    // Runs until the flow's state is `state` (true) or `limit` frames have passed.
    bool RunTo(int state, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (Now() == state) return true;
            Frame();
        }
        return Now() == state;
    }
    // A popup waiting for the player (not one of the messages that go by themselves).
    bool PopupWaits() const {
        return GenPop.m_Mode == eDialogMode_Running && GenPop.m_Style != eDialogStyle_CodeControlled &&
               GenPop.m_Style != eDialogStyle_TimeOut;
    }
    // Answers the popup once it waits: its first (0) or second (1) button.
    void Answer(int button) {
        for (int i = 0; i < 200 && !PopupWaits(); ++i) Frame();
        ASSERT_TRUE(PopupWaits()) << "no popup";
        if (GenPop.m_Selection != button) Frame(button ? PAD_RIGHT : PAD_LEFT);
        Frame(PAD_A);
    }

    s_wad* m_Resident = nullptr;
    State m_State;
    std::vector<int> m_States;
    bool m_Done = false;
};

TEST_F(StoryFlowTest, HubReturnPointsAndMarksAreConsumedOnTheWayToTheNextEvent) {
    struct Case {
        int type, progress, state, progressAfter;
    };
    const Case cases[] = {
        {eStoryType_Legends, kLegendsReturnPoint, eStoryFlow_LoadScreenDialog, kLegendsDialogue},
        {eStoryType_DuelcastFirst, kDuelcastReward + 1, eStoryFlow_StoryComplete, kDuelcastReward + 2},
        {eStoryType_Legends, kLegendsHub, eStoryFlow_ScaleformHubInit, kLegendsHub},
        // Past the script's end there is no event: the story is left.
        {eStoryType_Legends, 62, eStoryFlow_Deinit, 62},
    };
    for (const Case& c : cases) {
        At(c.type, c.progress, eStoryFlow_Init);
        EXPECT_EQ(g_StoryFlow.GetNextState(), c.state) << c.progress;
        EXPECT_EQ(g_StoryModeManager.m_CurrentProfile.storyProgress, c.progressAfter) << c.progress;
    }
}

TEST_F(StoryFlowTest, AProgressOfThreeHundredAsksForTwoNinetyWhichTheScriptRefusesSoTheStoryEnds) {
    At(eStoryType_Legends, 300, eStoryFlow_Init);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 1);
    EXPECT_EQ(g_StoryModeManager.m_CurrentProfile.storyProgress, 300);
    EXPECT_EQ(Now(), eStoryFlow_Deinit);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 0);
    EXPECT_STREQ(g_GameSettings.m_ScreenTracker, "mm_main.swf");
}

TEST_F(StoryFlowTest, TheChapterArchiveIsLoadedOnceAndLeavingTheStoryFreesIt) {
    At(eStoryType_Legends, 0, eStoryFlow_Init);
    Frame();
    ASSERT_EQ(Now(), eStoryFlow_SetChapter);
    Frame();
    s_wad* Chapter = g_StoryFlow.m_assetWad;
    ASSERT_NE(Chapter, nullptr);
    EXPECT_EQ(g_StoryFlow.m_CurrentChapter, 1u);
    EXPECT_EQ(Now(), eStoryFlow_LoadScreen);
    // The same chapter again keeps the archive it has.
    At(eStoryType_Legends, kLegendsSecondChapter, eStoryFlow_SetChapter);
    Frame();
    EXPECT_EQ(g_StoryFlow.m_assetWad, Chapter);
    EXPECT_EQ(Now(), eStoryFlow_ScaleformHubInit);
    m_State.Set("test", kStoryLevel, eStoryFlow_Deinit);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(g_StoryFlow.m_assetWad, nullptr);
    EXPECT_EQ(g_StoryFlow.m_CurrentChapter, 0u);
}

TEST_F(StoryFlowTest, ADialogueCannotBeSkippedAndRestartsItsSubtitlesASecondAfterTheHomeButtonMenu) {
    At(eStoryType_Legends, kLegendsDialogue, eStoryFlow_LoadScreenDialog);
    Frame();
    ASSERT_EQ(Now(), eStoryFlow_LoadScreenDialogIdle);
    ASSERT_NE(g_sSubtitleManager, nullptr);
    EXPECT_EQ(g_StoryFlow.m_SubtitleIndex, 5100 << 16);
    EXPECT_NE(g_sSubtitleManager->State, SUBTITLE_STATE_STOPPED);
    // The skip button does nothing: the flow never allows skipping.
    Frame(0x00100000);
    EXPECT_NE(g_sSubtitleManager->State, SUBTITLE_STATE_STOPPED);
    // MainFlow calls this on every frame the home-button menu is up.
    StoryFlow::ResetLSD();
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_LoadScreenDialogReset);
    EXPECT_EQ(g_sSubtitleManager->State, SUBTITLE_STATE_STOPPED);
    int Frames = 1;
    while (Now() == eStoryFlow_LoadScreenDialogReset && Frames < 200) {
        Frame();
        ++Frames;
    }
    EXPECT_GE(Frames, 60);
    EXPECT_LE(Frames, 62);
    EXPECT_EQ(Now(), eStoryFlow_LoadScreenDialogIdle);
    EXPECT_NE(g_sSubtitleManager->State, SUBTITLE_STATE_STOPPED);
    // The captions run to their end, and the dialogue gives way to the load screen that follows.
    EXPECT_TRUE(RunTo(eStoryFlow_LoadScreen, 900));
    EXPECT_EQ(g_StoryModeManager.m_CurrentProfile.storyProgress, kLegendsDialogue + 1);
}

TEST_F(StoryFlowTest, TheFirstMatchIsSetUpFromItsEventsWithThePlayersOwnWrestlerOnHisSide) {
    struct Case {
        int32_t lastActive;  // the hub's record: 1 + the port that accepted last, 0 none
        int32_t controller;  // the first slot's controller
    };
    for (const Case c : {Case{0, 0}, Case{2, 1}, Case{4, 3}}) {
        g_GameSettings.SetDefault();
        g_StoryModeManager.m_LastActiveController = c.lastActive;
        At(eStoryType_Legends, kLegendsFirstRules, eStoryFlow_SetupMatch);
        while (Now() != eStoryFlow_InitMatch) ASSERT_FALSE(Frame());
        const UGameMatchManager* Match = UGameMatchManager::Singleton();
        EXPECT_EQ(Match->MatchType, EMatchType_Standard);
        EXPECT_EQ(Match->MatchMode, EMatchMode_Singles);
        const auto& s = g_GameSettings.m_Current;
        EXPECT_EQ(s.iNumPlayers, 2);
        EXPECT_EQ(s.selectedArena, 1);
        // The player keeps his wrestler, on team 1; the story's opponent is the computer's, on team 2.
        EXPECT_EQ(g_GameSettings.GetSelectedCharacter(0), 17);
        EXPECT_EQ(g_GameSettings.GetCharacterTeamNumber(0), 1);
        EXPECT_EQ(s.controllerMap[0], c.controller) << c.lastActive;
        EXPECT_EQ(g_GameSettings.GetSelectedCharacter(1), 1);
        EXPECT_EQ(g_GameSettings.GetCharacterIsAI(1), 1);
        EXPECT_EQ(g_GameSettings.GetCharacterTeamNumber(1), 2);
    }
    // An opponent who is the player's own wrestler becomes the story's substitute.
    g_GameSettings.SetDefault();
    g_GameSettings.SetSelectedCharacter(0, 1, 0, 0, 1);
    g_StoryModeManager.m_SubstituteCharacters[0] = 12;
    At(eStoryType_Legends, kLegendsFirstRules, eStoryFlow_SetupMatch);
    while (Now() != eStoryFlow_InitMatch) ASSERT_FALSE(Frame());
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(1), 12);
}

TEST_F(StoryFlowTest, TheAscentiaRewardUnlocksTheAttireOrForACreatedPlayerTheArena) {
    // A roster wrestler: his badge and his alternate attire, once.
    g_GameSettings.SetSelectedCharacter(0, 17, 0, 0, 1);
    At(eStoryType_Legends, kLegendsReward, eStoryFlow_AXQUnlockCheck);
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_QVUnlockIdle);
    EXPECT_STREQ(g_StoryFlow.m_UnlockMessage, "Rewards Earned\n\nAlternate attire unlocked: Nadia Kerrow\n");
    EXPECT_EQ(g_UnlockManager.IsAlternateAttireUnlocked(17), 1);
    EXPECT_EQ(g_OfflineBeltBadgeManager.GetPlayerHasBadge(17, EBadgeType_Legends), 1);
    // The popup's OK takes the autosave event; with the end next the profile is kept for the save.
    Answer(0);
    EXPECT_TRUE(RunTo(eStoryFlow_AutosaveIdle));
    const s_storyProfile& Saved = g_LoadSave.m_SaveGameData.storyModeData;
    EXPECT_EQ(Saved.storyPath, eStoryType_Legends);
    EXPECT_EQ(Saved.storyProgress, kLegendsLastAutosave + 1);
    EXPECT_EQ(Saved.storyWrestler1, 17);
    // Nothing new the second time: no popup, on to the autosave.
    At(eStoryType_Legends, kLegendsReward, eStoryFlow_AXQUnlockCheck);
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_Autosave);

    // A created player: the badge of his slot and the arena.
    g_GameSettings.SetSelectedCharacter(0, -1, 0, 0, 1);
    g_GameSettings.SetSelectedCAPIndex(0, 2);
    At(eStoryType_Legends, kLegendsReward, eStoryFlow_AXQUnlockCheck);
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_QVUnlockIdle);
    EXPECT_STREQ(g_StoryFlow.m_UnlockMessage, "Rewards Earned\n\nNew arena unlocked: Neon Pavilion\n");
    EXPECT_EQ(g_UnlockManager.IsArenaUnlocked(5), 1);
    EXPECT_EQ(g_OfflineBeltBadgeManager.GetCAPPlayerHasBadge(2, EBadgeType_Legends), 1);
}

TEST_F(StoryFlowTest, TheDuelcastRewardGoesOnlyToAWinningSideWithAController) {
    struct Case {
        int32_t winningTeam;
        int32_t secondController;
        bool rewarded;
    };
    const Case cases[] = {
        {1, -1, true},
        // The computer's side won.
        {2, -1, false},
        // A quit match and a draw have no winning side.
        {-1, 1, false},
        {0, 1, false},
        // A second player's side: its wrestler reward is empty, the next event still opens.
        {2, 1, true},
    };
    for (const Case& c : cases) {
        g_UnlockManager.SetDefaults();
        g_GameSettings.m_Current.controllerMap[1] = c.secondController;
        g_StoryModeManager.m_bWinningTeam = c.winningTeam;
        At(eStoryType_DuelcastFirst, kDuelcastReward, eStoryFlow_QVUnlockCheck);
        Frame();
        EXPECT_EQ(Now(), c.rewarded ? eStoryFlow_QVUnlockIdle : eStoryFlow_StoryComplete) << c.winningTeam;
        EXPECT_EQ(g_UnlockManager.IsWrestlerUnlocked(7), c.winningTeam == 1 ? 1 : 0) << c.winningTeam;
        EXPECT_EQ(g_UnlockManager.IsDuelcastLevelUnlocked(1), c.rewarded ? 1 : 0) << c.winningTeam;
    }
    g_UnlockManager.SetDefaults();
    g_StoryModeManager.m_bWinningTeam = 1;
    At(eStoryType_DuelcastFirst, kDuelcastReward, eStoryFlow_QVUnlockCheck);
    Frame();
    EXPECT_STREQ(g_StoryFlow.m_UnlockMessage,
                 "Rewards Earned\n\nNew wrestler unlocked: Red Ashgrove\n\nA new Duelcast event is open.");
}

TEST_F(StoryFlowTest, WithAutosaveOffDecliningTheSaveGoesOnWithoutSaving) {
    g_GameSettings.m_Current.bAutoSave = 0;
    At(eStoryType_Legends, kLegendsLastAutosave, eStoryFlow_Autosave);
    Frame();
    ASSERT_EQ(Now(), eStoryFlow_AutosaveIdle);
    Answer(1);
    EXPECT_TRUE(RunTo(eStoryFlow_StoryComplete));
    EXPECT_FALSE(g_LoadSave.SaveGameExists(0));
    // Yes goes to the save.
    At(eStoryType_Legends, kLegendsLastAutosave, eStoryFlow_Autosave);
    Frame();
    Answer(0);
    EXPECT_TRUE(RunTo(eStoryFlow_SaveIdle));
}

TEST_F(StoryFlowTest, ASaveAndQuitEndsTheStoryAfterTheSaveAndNoLaterStoryInherits) {
    g_GameSettings.m_Current.bAutoSave = 0;
    g_StoryFlow.m_SaveAndQuit = 1;
    // Autosave off and no end next: the story is left at once.
    At(eStoryType_Legends, 7, eStoryFlow_Autosave);
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_Deinit);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(g_StoryFlow.m_SaveAndQuit, 0);
}

TEST_F(StoryFlowTest, AWrestlerUnlockOpensTheUnlockScreenForThePlayersOwnWrestler) {
    // The player's own wrestler among the event's: unlocked, the screen opens and is dismissed by releasing A.
    g_GameSettings.SetSelectedCharacter(0, 7, 0, 0, 1);
    g_GameSettings.SetSelectedCharacter(1, 11, 0, 1, 2);
    At(eStoryType_Legends, kLegendsWrestlerUnlock, eStoryFlow_Unlock);
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_UnlockIdle);
    EXPECT_EQ(g_UnlockManager.IsWrestlerUnlocked(7), 1);
    EXPECT_EQ(g_UnlockManager.IsWrestlerUnlocked(11), 0);  // the computer's
    EXPECT_EQ(UnlockScreen.m_Mode, eHUDMode_Initialize);
    for (int i = 0; i < 20; ++i) Frame();
    Frame(0, PAD_A);
    EXPECT_TRUE(RunTo(eStoryFlow_AutosaveIdle, 200));
}

TEST_F(StoryFlowTest, AWrestlerUnlockWithNothingNewGoesOnToTheArenaUnlock) {
    // Nothing new: on to the arena event, whose two locked arenas open the screen.
    g_GameSettings.SetSelectedCharacter(0, 17, 0, 0, 1);
    At(eStoryType_Legends, kLegendsWrestlerUnlock, eStoryFlow_Unlock);
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_Unlock);
    EXPECT_EQ(g_StoryModeManager.m_CurrentProfile.storyProgress, kLegendsArenaUnlock);
    Frame();
    EXPECT_EQ(Now(), eStoryFlow_UnlockIdle);
    EXPECT_EQ(g_UnlockManager.IsArenaUnlocked(3), 1);
    EXPECT_EQ(g_UnlockManager.IsArenaUnlocked(5), 1);
}

TEST_F(StoryFlowTest, TheHubContinuesTheStoryOrLeavesItTakingItsPictureDown) {
    At(eStoryType_Legends, kLegendsSecondChapter, eStoryFlow_SetChapter);
    Frame();
    ASSERT_EQ(Now(), eStoryFlow_ScaleformHubInit);
    Frame();
    ASSERT_EQ(Now(), eStoryFlow_ScaleformHubIdle);
    EXPECT_NE(DrawScreenParms.thread, nullptr);
    while (StoryHUB.m_DrawMode != eScreenMode_Normal) Frame();
    // Continue: the hub event is taken, its return point passed, and the dialogue comes next.
    Frame(PAD_A);
    EXPECT_TRUE(RunTo(eStoryFlow_LoadScreenDialog, 100));
    EXPECT_EQ(g_StoryModeManager.m_CurrentProfile.storyProgress, kLegendsDialogue);
    EXPECT_EQ(DrawScreenParms.thread, nullptr);
    EXPECT_EQ(StoryHUB.m_HubThread, nullptr);

    // Quit, confirmed: the story is left with the hub's picture and art gone.
    At(eStoryType_Legends, kLegendsHub, eStoryFlow_ScaleformHubInit);
    Frame();
    while (StoryHUB.m_DrawMode != eScreenMode_Normal) Frame();
    Frame(PAD_LEFT);
    EXPECT_EQ(StoryHUB.m_Selection, 3);
    Frame(PAD_A);
    Answer(0);
    for (int i = 0; i < 100 && !m_Done; ++i) Frame();
    EXPECT_TRUE(m_Done);
    EXPECT_EQ(DrawScreenParms.thread, nullptr);
    EXPECT_EQ(StoryHUB.m_HubSprites, nullptr);
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 0);
}

// The flash cannot take the autosave: full, or the write fails over an earlier save. Either way the
// player goes on without saving, the earlier file is kept as it was, and the story goes on.
TEST_F(StoryFlowTest, AFullFlashOrAFailedWriteAtTheAutosaveLetsTheStoryGoOn) {
    constexpr int kFirstAutosave = 7;
    g_GameSettings.m_Current.bAutoSave = 1;
    NANDHostSetSystemFree(1, 100);
    At(eStoryType_Legends, kFirstAutosave, eStoryFlow_Autosave);
    Frame();
    ASSERT_EQ(Now(), eStoryFlow_AutosaveIdle);
    Answer(0);  // continue without saving
    EXPECT_TRUE(RunTo(eStoryFlow_SetChapter));
    EXPECT_FALSE(g_LoadSave.SaveGameExists(0));
    NANDHostSetSystemFree(0x4000, 0x1000);

    g_GameSettings.m_Current.bAutoSave = 1;
    ASSERT_EQ(g_LoadSave.SaveGame(0), 1);
    const std::filesystem::path File = std::filesystem::path(NANDHostGetRoot()) / "SAVEDATA.BIN";
    const auto Bytes = [&] {
        std::ifstream in(File, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::vector<char> Before = Bytes();
    ASSERT_EQ(Before.size(), 7360u);
    At(eStoryType_Legends, kFirstAutosave, eStoryFlow_Autosave);
    for (int i = 0; i < 200 && m_State.Get(kStoryLevel + 1) != eLoadSaveFlow_Saving; ++i) Frame();
    ASSERT_EQ(m_State.Get(kStoryLevel + 1), eLoadSaveFlow_Saving);
    NANDHostFailNext(NAND_CALL_WRITE, 100);
    Frame();
    Answer(0);  // continue without saving
    Answer(0);  // autosave is off now
    EXPECT_TRUE(RunTo(eStoryFlow_SetChapter));
    EXPECT_EQ(Bytes(), Before);
    EXPECT_EQ(g_GameSettings.m_Current.bAutoSave, 0);
}

// Each campaign story's loading art holds the picture its matches' loading screens name and the number
// of matches remaining for every match of the story.
TEST_F(StoryFlowTest, EachCampaignStorysLoadingArtHoldsItsPicturesAndNumbers) {
    for (int Type = eStoryType_Legends; Type <= eStoryType_TagTeam; ++Type) {
        s_wad* Art = WadLoadAsyncWait(StoryLoadingArtArchives[Type], 0);
        ASSERT_NE(Art, nullptr) << StoryLoadingArtArchives[Type];
        const FStoryScript& Script = g_StoryScripts[Type];
        int Matches = 0;
        for (int i = 0; i <= Script.lastProgress; ++i) {
            const FStoryEventRow& Event = Script.events[i];
            if (Event.eventType != 7) continue;
            ++Matches;
            const std::string Tile = std::string(Event.string1) + "0";
            s_texture* Picture = TextureLoad(Tile.c_str(), nullptr);
            EXPECT_NE(Picture, nullptr) << Tile;
            if (Picture) TextureFree(Picture);
        }
        for (int n = 0; n <= Matches; ++n) {
            const std::string Number = StoryProgressNumberPrefix[Type] + std::to_string(n);
            s_texture* Texture = TextureLoad(Number.c_str(), nullptr);
            EXPECT_NE(Texture, nullptr) << Number;
            if (Texture) TextureFree(Texture);
        }
        WadFree(Art);
    }
}

}  // namespace
