// The front end's flow: the first entry into the start screen and later ones straight into the main
// menu, the capture runs, the screen switch (a screen that still lives is kept, its music and movie
// steps still run), the debug unlock, the background movie requests, a missing menu archive and the
// shut-down.
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Wad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/LevelFlow.h"
#include "platform/gx/gx.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// The flow keeps its own state at this level of m_State; the screen it shows uses the level below,
// read here as kLevel + 1.
constexpr int kLevel = 2;

// No test here reads a picture: the frames are drawn with their pixels off.
class MainMenuFlowTest : public FrontEndTest {
protected:
    // Pixels go off before the boot so that frames drawn while booting are covered too. The two
    // capture flags are globals that decide which screen an entry starts in, so each test begins
    // with both cleared.
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        BootFrontEnd(true);
        g_ApprovalBuildRun = false;
        g_ApprovalBuildRunArena = false;
    }
    // The flags and the pixel switch outlive the fixture. Pixels come back on last, after the base
    // class has torn down, because other tests in the same program may count pixels.
    void TearDown() override {
        g_ApprovalBuildRun = false;
        g_ApprovalBuildRunArena = false;
        FrontEndTest::TearDown();
        GXHostEnablePixels(GX_TRUE);
    }
    // One frame of the flow and the engine; the flow's result.
    int Step() {
        // The flow runs before the engine's frame, so a request it makes can be taken up within
        // the same step. The result is the flow's alone: 0 while it goes on, 1 from the step that
        // shuts it down.
        const int result = g_MainMenuFlow.run(m_State, kLevel);
        Frame();
        return result;
    }
    // Runs the flow until it leaves the load (at most `frames` frames); the states it passed, each once.
    std::vector<int32_t> RunPastLoad(int frames = 400) {
        std::vector<int32_t> states;
        for (int i = 0; i < frames; ++i) {
            EXPECT_EQ(Step(), 0);
            const int32_t now = m_State.Get(kLevel);
            // The state is read after the step, so Init never shows up: the first step has already
            // left it. Only repeats in a row are dropped; a state that came back after another one
            // would be listed again.
            if (states.empty() || states.back() != now) states.push_back(now);
            // This relies on the order of the enum, where the states after the load have larger
            // values. The state that ends the loop is already in the list, so back() is the screen
            // state the entry chose. If the load never ends, the list stops at LoadAssets and the
            // caller's comparison fails instead of hanging.
            if (now > eMainMenuFlow_LoadAssets) break;
        }
        return states;
    }
};

TEST_F(MainMenuFlowTest, TheFirstEntryShowsTheStartScreenAndALaterOneTheMainMenuAfterTheLoadingScreen) {
    EXPECT_EQ(RunPastLoad(), (std::vector<int32_t>{eMainMenuFlow_LoadAssets, eMainMenuFlow_InitStartScreen}));
    ASSERT_NE(g_MainMenuFlow.menuTextureWad, nullptr);
    EXPECT_NE(TransitionScreen, nullptr);
    EXPECT_NE(menuthread, nullptr);
    EXPECT_EQ(b_IsBinkAllowed, 1);
    EXPECT_TRUE(gPlayFEMusic);
    // The flag is already set once the start screen has been chosen, and that is what sends the
    // second entry below straight to the main menu.
    EXPECT_EQ(g_MainMenuFlow.m_SkipToMainMenu, 1);
    for (int slot = 0; slot < kCapOutputSlots; ++slot) EXPECT_TRUE(CapOutputSlotAllocated(slot)) << slot;
    Step();
    EXPECT_EQ(m_State.Get(kLevel), eMainMenuFlow_StartScreen);
    ASSERT_NE(AttractStartScreen, nullptr);
    // The movie takes two steps: after this one its name is in the queue, and only after the next
    // one is it checked as playing.
    Step();
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES/LOOPSTRT");
    Step();
    EXPECT_TRUE(BinkIsPlayingFile("MOVIES/LOOPSTRT"));

    // Shut down, then enter again: no start screen this time.
    m_State.Set("test", kLevel, eMainMenuFlow_Deinit);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(m_State.Get(kLevel), eMainMenuFlow_Init);
    // The state was forced to Deinit, so the start screen was not left through SwitchScreen.
    // Clearing the pointer by hand lets the check at the end prove that the second entry made no
    // new one.
    delete AttractStartScreen;
    AttractStartScreen = nullptr;
    EXPECT_EQ(RunPastLoad(), (std::vector<int32_t>{eMainMenuFlow_LoadAssets, eMainMenuFlow_MainMenu}));
    EXPECT_EQ(AttractStartScreen, nullptr);
    EXPECT_NE(MainMenuScreen, nullptr);
}

TEST_F(MainMenuFlowTest, ShutDownReleasesTheSharedPartsAndReturnsTheLevelToInit) {
    RunPastLoad();
    m_State.Set("test", kLevel, eMainMenuFlow_Deinit);
    // A value other than 0 is planted in the level below, so the 0 expected afterwards must come
    // from the shut-down.
    m_State.m_value[kLevel + 1] = 5;
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(m_State.Get(kLevel), eMainMenuFlow_Init);
    EXPECT_EQ(m_State.Get(kLevel + 1), 0);
    EXPECT_EQ(TransitionScreen, nullptr);
    EXPECT_EQ(menuthread, nullptr);
    EXPECT_EQ(g_MainMenuFlow.menuTextureWad, nullptr);
    EXPECT_FALSE(gPlayFEMusic);
    EXPECT_EQ(binkCallbackFunction, nullptr);
}

TEST_F(MainMenuFlowTest, TheCreateAPlayerScreenRunsOnItsOwnMusicAndHandsBackToTheMainMenuOnTheFrontEndMusic) {
    // With the flag set beforehand, even this first entry skips the start screen.
    g_MainMenuFlow.m_SkipToMainMenu = 1;
    EXPECT_EQ(RunPastLoad().back(), eMainMenuFlow_MainMenu);
    ASSERT_NE(MainMenuScreen, nullptr);
    EXPECT_EQ(MusicFileTracks(), uint32_t(FE_MUSIC_TRACKS));
    // Stands in for choosing the entry in the menu: the flow takes its target from the screen it
    // is leaving, so mNextScreen must be set before the transition state runs.
    MainMenuScreen->mNextScreen = eMenuScreen_CAP;
    m_State.Set("test", kLevel, eMainMenuFlow_TransitionOutOfMainMenu);
    // On the screen: the save category (the first controller's 1 button), its second row, accept: leave
    // without saving.
    const uint32_t leave[] = {PAD_SHOULDER_L, PAD_DOWN, PAD_A};
    size_t pressed = 0;
    std::vector<int32_t> states;
    for (int i = 0; i < 300 && (states.empty() || states.back() != eMainMenuFlow_MainMenu); ++i) {
        // A button is handed out only while the screen is idle, one for each such frame, so none
        // is spent during a transition. The loop ends when the flow is back in the main menu, or
        // after 300 frames.
        const bool onScreen = m_State.Get(kLevel) == eMainMenuFlow_CAPScreen && m_State.Get(kLevel + 1) == eCAPScreen_Idle;
        const uint32_t press = onScreen && pressed < std::size(leave) ? leave[pressed++] : 0;
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = press;
        Step();
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = 0;
        if (states.empty() || states.back() != m_State.Get(kLevel)) states.push_back(m_State.Get(kLevel));
        if (states.back() == eMainMenuFlow_CAPScreen) {
            EXPECT_EQ(MusicFileTracks(), uint32_t(CAP_MUSIC_TRACKS));
            EXPECT_EQ(MainMenuScreen, nullptr);
            EXPECT_NE(CAPScreen, nullptr);
        }
    }
    // All three presses were needed: the screen did not end before the accept.
    EXPECT_EQ(pressed, std::size(leave));
    EXPECT_EQ(states, (std::vector<int32_t>{eMainMenuFlow_CAPScreen, eMainMenuFlow_DeinitCAPScreen, eMainMenuFlow_MainMenu}));
    EXPECT_EQ(MusicFileTracks(), uint32_t(FE_MUSIC_TRACKS));
    EXPECT_TRUE(gPlayFEMusic);
    EXPECT_EQ(CAPScreen, nullptr);
    EXPECT_NE(MainMenuScreen, nullptr);
}

TEST_F(MainMenuFlowTest, CaptureRunsStartInTheirScreenAndPlayerCaptureWinsOverArenaCapture) {
    struct Case {
        const char* rule;
        bool player, arena;
        int32_t state, players;
    } cases[] = {
        {"both flags", true, true, eMainMenuFlow_CharSelectScreen, 1},
        {"player capture", true, false, eMainMenuFlow_CharSelectScreen, 1},
        {"arena capture", false, true, eMainMenuFlow_ArenaSelectScreen, 2},
    };
    for (const Case& c : cases) {
        // A capture run writes players, arena and characters into the settings, so they are reset
        // or one case would pass on the values of the case before.
        g_GameSettings.SetDefault();
        g_ApprovalBuildRun = c.player;
        g_ApprovalBuildRunArena = c.arena;
        const std::vector<int32_t> states = RunPastLoad();
        EXPECT_EQ(states.back(), c.state) << c.rule;
        EXPECT_EQ(g_GameSettings.m_Current.iNumPlayers, c.players) << c.rule;
        // The branch looks at the player flag alone, so the case with both flags must meet the
        // player expectations: 1 player and the character screen, not 2 players and the arena
        // screen.
        if (c.player) {
            EXPECT_NE(PlayerSelectScreen, nullptr) << c.rule;
            EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 7) << c.rule;
            EXPECT_EQ(g_GameSettings.m_Current.controllerMap[0], 0) << c.rule;
        } else {
            EXPECT_NE(ArenaSelectScreen, nullptr) << c.rule;
            UGameMatchManager* mm = UGameMatchManager::Singleton();
            EXPECT_EQ(mm->MatchType, EMatchType_Standard) << c.rule;
            EXPECT_EQ(mm->MatchMode, EMatchMode_Singles) << c.rule;
            EXPECT_EQ(g_GameSettings.GetSelectedCharacter(0), 2) << c.rule;
            EXPECT_EQ(g_GameSettings.GetCharacterTeamNumber(0), 1) << c.rule;
            EXPECT_EQ(g_GameSettings.GetSelectedCharacter(1), 1) << c.rule;
            EXPECT_EQ(g_GameSettings.GetCharacterTeamNumber(1), 2) << c.rule;
        }
        // No start screen was made, and the first normal entry still gets it.
        EXPECT_EQ(AttractStartScreen, nullptr) << c.rule;
        EXPECT_EQ(g_MainMenuFlow.m_SkipToMainMenu, 0) << c.rule;
        // The shut-down puts the level back to Init, from which the next case makes a fresh entry
        // with its own flags.
        m_State.Set("test", kLevel, eMainMenuFlow_Deinit);
        Step();
        ReleaseFrontEnd();
    }
}

TEST_F(MainMenuFlowTest, SwitchingToAScreenThatStillLivesKeepsItWithoutASecondLoadButRunsItsMusicAndMovieSteps) {
    LoadFEStreams();
    AttractStartScreen = new AttractStartScreenFlow(false);
    AttractStartScreenFlow* start = AttractStartScreen;
    // SwitchScreen returns the state to go to and leaves setting it to the caller. With None as
    // the screen being left, nothing is destroyed first.
    EXPECT_EQ(g_MainMenuFlow.SwitchScreen(eMenuScreen_None, eMenuScreen_AttractStart), eMainMenuFlow_StartScreen);
    EXPECT_EQ(AttractStartScreen, start);
    EXPECT_EQ(start->m_PressStartText.m_Position.y, 0.0f);  // initResources places it at 620

    CAPScreen = new CAPScreenFlow;
    CAPScreenFlow* cap = CAPScreen;
    EXPECT_EQ(g_MainMenuFlow.SwitchScreen(eMenuScreen_None, eMenuScreen_CAP), eMainMenuFlow_CAPScreen);
    EXPECT_EQ(CAPScreen, cap);
    EXPECT_EQ(MusicFileTracks(), uint32_t(CAP_MUSIC_TRACKS));

    AscentiaScreen = new AscentiaScreenFlow;
    EXPECT_EQ(g_MainMenuFlow.SwitchScreen(eMenuScreen_None, eMenuScreen_Story), eMainMenuFlow_AscentiaScreen);
    EXPECT_GT(MusicFileTracks(), 0u);
    EXPECT_NE(MusicFileTracks(), uint32_t(FE_MUSIC_TRACKS));
    EXPECT_NE(MusicFileTracks(), uint32_t(CAP_MUSIC_TRACKS));
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES/BACKGRND");

    // Leaving a screen that does not exist releases nothing; leaving one destroys it first.
    EXPECT_EQ(g_MainMenuFlow.SwitchScreen(eMenuScreen_MainMenu, eMenuScreen_MenuDone), eMainMenuFlow_Deinit);
    EXPECT_EQ(g_MainMenuFlow.SwitchScreen(eMenuScreen_AttractStart, eMenuScreen_None), eMainMenuFlow_Deinit);
    EXPECT_EQ(AttractStartScreen, nullptr);
    // The class keeps its own pointer to the living instance, which has to be cleared along with
    // the global one.
    EXPECT_EQ(AttractStartScreenFlow::mScreen, nullptr);
}

TEST_F(MainMenuFlowTest, WhileTheUnlockCombinationIsHeldEveryFramePlaysSound28AndUnlocksEverything) {
    // Reading the list also empties it, so this drops earlier sounds and each later check sees
    // only those since the last read.
    UISoundsPlayed();
    Pad[0].bdown = PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN | PAD_SHOULDER_L;  // five of the six
    g_UnlockManager.SetDefaults();
    g_MainMenuFlow.run(m_State, kLevel);
    EXPECT_FALSE(g_UnlockManager.IsArenaUnlocked(6));
    EXPECT_TRUE(UISoundsPlayed().empty());
    for (int frame = 0; frame < 2; ++frame) {
        // Locking everything again before each frame shows that the second frame unlocks anew
        // while the buttons are merely held, and does not just keep the first frame's result.
        g_UnlockManager.SetDefaults();
        Pad[0].bdown = PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN | PAD_SHOULDER_L | PAD_SHOULDER_R;
        g_MainMenuFlow.run(m_State, kLevel);
        EXPECT_TRUE(g_UnlockManager.IsArenaUnlocked(6)) << frame;
        EXPECT_EQ(UISoundsPlayed(), std::vector<int>{28}) << frame;
    }
}

TEST_F(MainMenuFlowTest, AMovieRequestKeepsThePlayingMovieReplacesAnotherOnTheNextFrameAndIsCutTo63Characters) {
    b_IsBinkAllowed = 1;
    // The flow itself is not run in this test, so the task that starts and stops movies is made by
    // hand.
    menuthread = ThreadInsertPriorityDebug("MenuRenderThread", nullptr, nullptr, MenuRenderThread, nullptr, 4300);
    MainMenuFlow::RequestVideo("MOVIES/BACKGRND");
    Frame();
    ASSERT_TRUE(BinkIsPlayingFile("MOVIES/BACKGRND"));
    BinkMovie* playing = binkMovieObject;
    Frame();
    const uint32_t frame = BinkGetFrame();

    MainMenuFlow::RequestVideo("MOVIES/BACKGRND");
    Frame();
    // The same movie object and a frame number that has not gone back show that the movie was
    // neither reopened nor restarted.
    EXPECT_EQ(binkMovieObject, playing);
    EXPECT_GE(BinkGetFrame(), frame);

    MainMenuFlow::RequestVideo("MOVIES/OTHER");
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES/OTHER");
    EXPECT_FALSE(BinkIsPlayingFile("MOVIES/OTHER"));
    // The first movie is stopped at once; the task starts the second once the movie layer has let the
    // first one go.
    int frames = 0;
    while (!BinkIsPlayingFile("MOVIES/OTHER") && frames < 10) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(BinkIsPlayingFile("MOVIES/OTHER"));
    EXPECT_LE(frames, 3);

    const std::string longName(70, 'M');
    // No frame runs before the request is withdrawn below, so the task never gets to open this
    // name. Of the 70 characters, 63 are kept.
    MainMenuFlow::RequestVideo(longName.c_str());
    EXPECT_EQ(std::string(m_QueuedVideoFilename), longName.substr(0, 63));

    MainMenuFlow::UnrequestVideo(nullptr);
    // The whole buffer is cleared, not just its first byte.
    for (char c : m_QueuedVideoFilename) EXPECT_EQ(c, '\0');
    Frame();
    Frame();
    EXPECT_FALSE(BinkIsPlaying());
}

TEST_F(MainMenuFlowTest, WithoutTheMenuArchiveTheFailureIsReportedTheFrontEndGoesOnAndTheNextEntryTriesAgain) {
    ReleaseFrontEnd();
    const std::string disc = m_Disc;
    std::filesystem::remove(disc + "/DATA/SHELL/MAINMENU.WAD");
    // The capture must exist before the load runs, or the failure message would be missed.
    ReportCapture report;
    const std::vector<int32_t> states = RunPastLoad();
    EXPECT_EQ(states.back(), eMainMenuFlow_InitStartScreen);
    EXPECT_EQ(g_MainMenuFlow.menuTextureWad, nullptr);
    EXPECT_NE(report.Text().find("MainMenuFlow: failed to load SHELL/MAINMENU.WAD\n"), std::string::npos);

    // Back on the disc, the archive is loaded by the next entry.
    m_State.Set("test", kLevel, eMainMenuFlow_Deinit);
    EXPECT_EQ(Step(), 1);
    // An archive with a single 8 by 8 texture is enough, since only the archive pointer is
    // checked.
    WriteFile(disc + "/DATA/SHELL/MAINMENU.WAD", WadBytes({{"FE_START_I11", "TIM", UiTextureBytes(UiImage(8, 8, 0xFFFFFFFF))}}));
    RunPastLoad();
    EXPECT_NE(g_MainMenuFlow.menuTextureWad, nullptr);
}

}  // namespace
