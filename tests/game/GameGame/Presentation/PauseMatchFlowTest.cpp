// End to end in the test process: the two scripts of PauseMatchRunTest played on the pad-match fixture,
// step by step as the screens come up, with the game's state looked at where the torvane runs look at
// trace lines and pictures. Script A: the pause menu's rows, the still match behind it, the controls
// list's button texts for the remote and then the classic controller, the help hints switched off; the
// match won without a hint, the winner's banner, the boards rated as the rack-up rating says, and
// "Restart" from the post-match menu playing the match again, still without hints, before "Exit". Script
// B: the pause menu's restart and quit questions, their texts, "No" lit first, the black screen of a
// confirmed restart and the quit without the post-match screen. And the post-match boards leave the
// match under them undrawn in every frame they are up, through both ways out of them, and in no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/QorThread.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Presentation/GameRackUpScreenData.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameGame/Presentation/PostGameStats.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/LevelMgr.h"
#include "game/StateMgrs/ScreenFlows/ControlsScreen.h"
#include "game/StateMgrs/ScreenFlows/GameplayOptionsScreen.h"
#include "game/StateMgrs/ScreenFlows/SoundOptionsScreen.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/dvd/dvd.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

constexpr uint32_t kSymbol = 0x80000000u;

// What one frame's tasks saw of the boards' hiding: the boards up, the graphics processor's pixels as the
// host set them for the frame, the frame hidden while the scene draws and after the boards' render, the
// pixels then, and a fade running.
struct HideSeen {
    bool up = false, hostPixels = false, inScene = false, after = true, pixelsAfter = false, fading = false;
};
// Probe tasks around the boards' hiding task (7000) and render task (4499): before the hiding task the
// host's pixels and, in the boards' `kDriveFrame`th frame, a drive reporting its cover open (put back
// right after the hiding task, before anything else reads the drive); among the scene's tasks; after
// the boards' render.
struct HideProbe {
    static constexpr int kDriveFrame = 20;
    std::vector<HideSeen> frames;
    int upFrames = 0, driveAt = -1;
    s_thread* tasks[4] = {};

    void Start() {
        tasks[0] = ThreadInsertPriorityDebug("HideProbeBefore", nullptr, this, Before, nullptr, 7001);
        tasks[1] = ThreadInsertPriorityDebug("HideProbeDrive", nullptr, this, DriveBack, nullptr, 6999);
        tasks[2] = ThreadInsertPriorityDebug("HideProbeScene", nullptr, this, Scene, nullptr, 5300);
        tasks[3] = ThreadInsertPriorityDebug("HideProbeAfter", nullptr, this, After, nullptr, 4400);
    }
    void Stop() {
        for (s_thread*& t : tasks) {
            if (t) ThreadKill(t);
            t = nullptr;
        }
    }
    static void Before(s_thread*, void* record) {
        auto* p = static_cast<HideProbe*>(record);
        HideSeen f;
        f.up = PostGameStatsScreen.m_RenderTask != nullptr;
        f.hostPixels = GXHostPixelsEnabled() != 0;
        f.fading = DrawFading() != 0;
        if (f.up && ++p->upFrames == kDriveFrame + 1) {
            p->driveAt = int(p->frames.size());
            DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
        }
        p->frames.push_back(f);
    }
    static void DriveBack(s_thread*, void*) { DVDHostSetDriveStatus(DVD_STATE_END); }
    static void Scene(s_thread*, void* record) { static_cast<HideProbe*>(record)->frames.back().inScene = DrawFrameHidden() != 0; }
    static void After(s_thread*, void* record) {
        HideSeen& f = static_cast<HideProbe*>(record)->frames.back();
        f.after = DrawFrameHidden() != 0;
        f.pixelsAfter = GXHostPixelsEnabled() != 0;
    }
};

class PauseMatchFlowTest : public PadMatchTest {
protected:
    // The menus' sounds, which the main flow loads before a match.
    void SetUp() override {
        PadMatchTest::SetUp();
        LoadUISounds();
    }
    void TearDown() override {
        *ControllerHostGetRemote(1) = ControllerHostRemote();
        PadMatchTest::TearDown();
    }

    // One step of a run: once the step before has been taken (and a few frames have passed), `act` runs
    // on the first frame `ready` holds.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // Runs the game's level flow from the selector's settings, restarts included, until it returns (the
    // selector would come back), at most `limit` frames; the steps are taken in order, `each` runs before
    // every frame. True when the flow returned with every step taken.
    bool RunSteps(int limit, const std::vector<Step>& steps, const std::function<void()>& each) {
        LEAVES_MATCH_HEAP_BLOCKS;
        size_t next = 0;
        int wait = 0;
        for (m_Frame = 0; m_Frame < limit; ++m_Frame) {
            for (Held& h : m_Held)
                if (h.until == m_Frame) (h.classic ? h.remote->classicButtons : h.remote->buttons) = 0;
            m_MatchFrame = m_State.Get(1) == eLevelFlow_Match ? m_MatchFrame + 1 : -1;
            each();
            if (wait > 0) {
                --wait;
            } else if (next < steps.size() && steps[next].ready()) {
                steps[next++].act();
                wait = 6;
            }
            const bool done = g_LevelFlow.run(m_State, 1);
            EventWait(1);
            if (done) return next == steps.size();
        }
        ADD_FAILURE() << "step " << next << " of " << steps.size() << " not reached";
        return false;
    }

    // Presses buttons of a remote (or of its classic controller) for two frames.
    void Press(ControllerHostRemote& remote, uint32_t buttons, bool classic = false) {
        (classic ? remote.classicButtons : remote.buttons) = buttons;
        m_Held.push_back({&remote, classic, m_Frame + 2});
    }
    void Press0(uint32_t buttons) { Press(R0(), buttons); }

    static ControllerHostRemote& R0() { return *ControllerHostGetRemote(0); }
    static ControllerHostRemote& R1() { return *ControllerHostGetRemote(1); }
    static Step When(std::function<bool()> ready, std::function<void()> act) { return {std::move(ready), std::move(act)}; }
    static Step Then(std::function<void()> act) { return {[] { return true; }, std::move(act)}; }
    static bool InMenuState(int32_t state) {
        return PauseMenu.m_Enabled && g_PauseMenuScreen.m_State == state && GenPop.m_Mode == eDialogMode_Disabled;
    }
    static int32_t RowText(int row, int which) { return g_InGameMenu.m_LineItem[row].m_TextAnim[which].m_StringID; }
    // A hint on either wrestler's help window.
    static bool HintShown() {
        if (!GMessageManager) return false;
        return GMessageManager->Messages[0].m_CurrentMessage || GMessageManager->Messages[1].m_CurrentMessage;
    }

    struct Held {
        ControllerHostRemote* remote;
        bool classic;
        int until;
    };
    std::vector<Held> m_Held;
    int m_Frame = 0;
    int m_MatchFrame = -1;  // frames of the current match, -1 outside one
};

TEST_F(PauseMatchFlowTest, ScriptAPausesShowsTheControlsSwitchesHintsOffAndRestartsThroughThePostMatchMenu) {
    FVector Where[2] = {};
    float Clock = 0.0f;
    int Paused = -1, Play = -1, Banner = -1, Matches = 0, Hints = 0, StillFrames = 0;
    bool Restarted = false;
    const std::vector<Step> Steps = {
        When([&] { return m_MatchFrame >= 10; }, [&] { Press0(WPAD_BUTTON_PLUS); }),
        // The six main rows under the vignette, "resume" lit; five fit, so the scroll bar shows.
        When([&] { return InMenuState(ePauseMenu_Main); },
             [&] {
                 Paused = m_Frame;
                 for (int i = 0; i < 2; ++i) Where[i] = g_Pawns[i]->Location;
                 Clock = g_Pawns[0]->StatTracker->MatchTime;
                 EXPECT_NE(g_PauseMenuScreen.m_BackgroundTexture, nullptr);
                 ASSERT_EQ(g_InGameMenu.m_NumActiveLineItem, 6);
                 for (int i = 0; i < 6; ++i) EXPECT_EQ(uint32_t(RowText(i, 0)), kSymbol | PauseMenuMainSymbols[i]);
                 EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 0);
                 EXPECT_EQ(g_InGameMenu.m_MaxVisibleLineItem, 5);
                 EXPECT_EQ(g_MenuScrollBar.m_NumNotches, 6);
             }),
        // Sixty frames on, down twice and A: the controls list with the remote's buttons.
        When([&] { return m_Frame >= Paused + 60; }, [&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_A); }),
        When([&] { return InMenuState(ePauseMenu_Controls); },
             [&] {
                 ASSERT_EQ(g_InGameMenu.m_NumActiveLineItem, kControlsScreenRows);
                 EXPECT_EQ(uint32_t(g_InGameMenu.m_TextAnim[0].m_StringID), kControlsScreenTitleId);
                 EXPECT_EQ(g_ControlsScreen.m_CurrentControllerDisplay, CT_WII);
                 EXPECT_EQ(g_ControlsScreen.NumTypesPresent(), 1) << "no arrows";
                 const std::vector<int32_t> Shake(ControlsScreen_LineItemButton_ShakeStick_StringIdx,
                                                  ControlsScreen_LineItemButton_ShakeStick_StringIdx + kControlsShakeRows);
                 for (int Row = 0; Row < kControlsScreenRows; ++Row) {
                     const bool Shaken = std::find(Shake.begin(), Shake.end(), Row) != Shake.end();
                     EXPECT_EQ(uint32_t(RowText(Row, 1)), Shaken ? 0u : 0x8000FABFu + uint32_t(Row)) << Row;
                 }
                 ControllerHostRemote& Second = R1();
                 Second = ControllerHostRemote();
                 Second.connected = true;
                 Second.devType = WPAD_DEV_CLASSIC;
             }),
        // With the classic controller on remote 1, right shows its buttons, and the arrows.
        When([&] { return g_ControlsScreen.NumTypesPresent() == 2; }, [&] { Press0(WPAD_BUTTON_RIGHT); }),
        When([&] { return g_ControlsScreen.m_CurrentControllerDisplay == CT_CLASSIC; },
             [&] {
                 for (int Row = 0; Row < kControlsScreenRows; ++Row)
                     EXPECT_EQ(uint32_t(RowText(Row, 1)), kSymbol + 66644u + uint32_t(Row)) << Row;
                 EXPECT_EQ(g_ControlsScreen.m_CurrentNGCPad, 1);
                 Press0(WPAD_BUTTON_B);
             }),
        // Back on the main rows with "resume" lit; down four times and A: the gameplay options.
        When([&] { return InMenuState(ePauseMenu_Main); },
             [&] {
                 EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 0);
                 Press0(WPAD_BUTTON_DOWN);
             }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_A); }),
        When([&] { return InMenuState(ePauseMenu_GameplayOptions); }, [&] { Press0(WPAD_BUTTON_LEFT); }),
        When([&] { return g_PauseMenuScreen.m_GamePlayOptions && g_PauseMenuScreen.m_GamePlayOptions->m_CurrentOptionValue[GameplayOptionsScreenFlow::kHelpOption] == 0; },
             [&] {
                 EXPECT_EQ(g_GameSettings.m_Current.bInGameHelp, 1) << "applied only on accept";
                 Press0(WPAD_BUTTON_A);
             }),
        // Help off, at once and in the settings; plus resumes.
        When([&] { return InMenuState(ePauseMenu_Main); },
             [&] {
                 EXPECT_EQ(g_GameSettings.m_Current.bInGameHelp, 0);
                 ASSERT_NE(GMessageManager, nullptr);
                 EXPECT_EQ(GMessageManager->m_bEnabled, 0);
                 Press0(WPAD_BUTTON_PLUS);
             }),
        When([&] { return !PauseMenu.m_Enabled; }, [&] { Play = m_MatchFrame + 1; }),
        // The winner's banner: wrestler 1's name and the win by pinfall; between its 3 s delay and the
        // victory fade it is on screen.
        When([&] { return g_Marquee.m_State != MARQUEE_NOT_PLAYING; },
             [&] {
                 Banner = m_Frame;
                 EXPECT_EQ(uint32_t(g_Marquee.m_TextElement[0].m_StringID),
                           PlayerNameStringId[g_GameSettings.GetSelectedCharacter(0)]);
                 EXPECT_EQ(uint32_t(g_Marquee.m_TextElement[1].m_StringID), 0x80008B7Cu);
                 EXPECT_EQ(g_Marquee.m_State, MARQUEE_PLAYING_DELAYED);
             }),
        When([&] { return m_Frame >= Banner + 200; },
             [&] {
                 EXPECT_TRUE(g_Marquee.m_State == MARQUEE_PLAYING_INTRO || g_Marquee.m_State == MARQUEE_PLAYING_IDLE)
                     << g_Marquee.m_State;
                 ASSERT_NE(GameLevelMgr, nullptr);
                 EXPECT_EQ(GameLevelMgr->m_VictoryFade, 0) << "the victory fade has not begun";
             }),
        // The boards: places, plates, and the stars and medals the rating gives; the kick counted as
        // wrestler 1's strike and his quick win's full duration term.
        When([&] { return m_State.Get(1) == eLevelFlow_Stats; },
             [&] {
                 const PlayerStatsBoard* Boards = PostGameStatsScreen.m_PlayerStatsBoard;
                 EXPECT_FLOAT_EQ(Boards[0].m_Offset.x, 180.0f);
                 EXPECT_FLOAT_EQ(Boards[1].m_Offset.x, 335.0f);
                 EXPECT_EQ(Boards[0].m_IsWinner, 1);
                 EXPECT_EQ(Boards[1].m_IsWinner, 0);
                 EXPECT_GE(Boards[1].m_LoserHopAnimTimeStart, 0.0f) << "the loser's plate hops";
                 for (unsigned p = 0; p < 2; ++p) {
                     const PlayerRanking Ranking = GameRackUpScreenData::GetPlayerRanking(p, 1);
                     EXPECT_EQ(uint32_t(Boards[p].m_StarRating[PlayerStatsBoard::PSB_RATING_DEFENSE]),
                               Ranking.m_StarCount[PlayerRanking::kDefense]) << p;
                     EXPECT_EQ(uint32_t(Boards[p].m_StarRating[PlayerStatsBoard::PSB_RATING_OFFENSE]),
                               Ranking.m_StarCount[PlayerRanking::kOffense]) << p;
                     EXPECT_EQ(uint32_t(Boards[p].m_StarRating[PlayerStatsBoard::PSB_RATING_TECHNIQUE]),
                               Ranking.m_StarCount[PlayerRanking::kStyle]) << p;
                     EXPECT_EQ(Boards[p].m_StarTypeTextureAnim.m_TextureIndex, 6 + int32_t(Ranking.m_Medal)) << p;
                 }
                 const CombatHistogram* H = CombatHistogram::GetInstance();
                 EXPECT_EQ(H->GetCombatEventCount(0, ECombatEvent_Strike), 1);
                 EXPECT_EQ(H->GetCombatSuccessCount(0), 1);
                 EXPECT_EQ(H->GetCombatEventCount(1, ECombatEvent_Strike), 0);
                 const float Time = g_Pawns[0]->StatTracker->MatchTime;
                 const OffenseTuneValues& Offense = GameRackUpScreenData::sm_TuneValues.m_OffenseTuneValues;
                 const auto Points = [&](int Winner) {
                     return Offense.ComputePoints(0.0f, 0.0f, 0, 0, 0, 0, 0, 0, Winner, Time) * Offense.m_MaxPoints;
                 };
                 EXPECT_LT(Time, 150.0f);
                 EXPECT_NEAR(Points(1) - Points(0), 10.0f, 1e-4f);
             }),
        // Both confirm once their boards have slid in.
        When([&] { return PostGameStatsScreen.IntroEnded(1); },
             [&] {
                 Press(R0(), WPAD_CL_BUTTON_A, true);
                 Press(R1(), WPAD_CL_BUTTON_A, true);
             }),
        // Both ready: the menu, "Exit" and "Restart"; down and A take "Restart".
        When([&] { return PostGameStatsScreen.m_State == 1; },
             [&] {
                 EXPECT_EQ(uint32_t(RowText(0, 0)), 0x80008B90u);
                 EXPECT_EQ(uint32_t(RowText(1, 0)), 0x80008B8Du);
                 EXPECT_EQ(uint32_t(g_InGameMenu.m_TextAnim[0].m_StringID), 0x80008B96u);
                 Press(R0(), WPAD_CL_BUTTON_DOWN, true);
             }),
        Then([&] { Press(R0(), WPAD_CL_BUTTON_A, true); }),
        // The match again, its help still off; played the same way, then its boards and "Exit".
        When([&] { return m_MatchFrame == 0; },
             [&] {
                 EXPECT_EQ(g_GameSettings.m_Current.bInGameHelp, 0);
                 ASSERT_NE(GMessageManager, nullptr);
                 EXPECT_EQ(GMessageManager->m_bEnabled, 0);
                 Play = 0;
             }),
        When([&] { return m_State.Get(1) == eLevelFlow_Stats && PostGameStatsScreen.IntroEnded(1); },
             [&] {
                 Press(R0(), WPAD_CL_BUTTON_A, true);
                 Press(R1(), WPAD_CL_BUTTON_A, true);
             }),
        When([&] { return PostGameStatsScreen.m_State == 1; }, [&] { Press(R0(), WPAD_CL_BUTTON_A, true); }),
    };
    const bool Ended = RunSteps(4000, Steps, [&] {
        if (m_MatchFrame == 0) {
            ++Matches;
            PlugIn(R0(), WPAD_DEV_NUNCHUK);
        }
        // "Restart": the level torn down and started again behind the loading screen last used.
        if (m_Frame > 0 && m_State.Get(1) == eLevelFlow_Init && !Restarted) {
            Restarted = true;
            EXPECT_EQ(g_LevelFlow.m_bRestartLevel, 0);
            EXPECT_EQ(g_LevelFlow.m_bSkipIntros, 1);
            EXPECT_EQ(g_LoadingScreen.m_Enabled, 1);
            EXPECT_EQ(GameLevelMgr, nullptr);
            EXPECT_EQ(Matches, 1);
        }
        // Paused, the wrestlers and the match clock stand still.
        if (Paused >= 0 && PauseMenu.m_Enabled && Play < 0) {
            ++StillFrames;
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(g_Pawns[i]->Location.x, Where[i].x);
                EXPECT_EQ(g_Pawns[i]->Location.z, Where[i].z);
            }
            EXPECT_EQ(g_Pawns[0]->StatTracker->MatchTime, Clock);
        }
        if (Play >= 0 && m_MatchFrame >= Play) WalkKickAndPin(m_MatchFrame - Play, R0());
        if (HintShown()) ++Hints;
    });
    EXPECT_TRUE(Ended);
    EXPECT_TRUE(Restarted);
    EXPECT_EQ(Matches, 2);
    EXPECT_GT(StillFrames, 60);
    EXPECT_EQ(Hints, 0);
}

TEST_F(PauseMatchFlowTest, TheBoardsLeaveTheMatchUnderThemUndrawnInEveryFrameTheyAreUpAndNoOther) {
    // The sample match played twice: its boards left with "Restart", the second's with "Exit". The host
    // draws with its pixels on for a few frames of the first boards, which the boards must give back.
    HideProbe Probe;
    Probe.Start();
    int Matches = 0;
    const std::vector<Step> Steps = {
        When([&] { return m_State.Get(1) == eLevelFlow_Stats && PostGameStatsScreen.IntroEnded(1); },
             [&] {
                 Press(R0(), WPAD_CL_BUTTON_A, true);
                 Press(R1(), WPAD_CL_BUTTON_A, true);
             }),
        When([&] { return PostGameStatsScreen.m_State == 1; }, [&] { Press(R0(), WPAD_CL_BUTTON_DOWN, true); }),
        Then([&] { Press(R0(), WPAD_CL_BUTTON_A, true); }),
        When([&] { return m_State.Get(1) == eLevelFlow_Stats && PostGameStatsScreen.IntroEnded(1); },
             [&] {
                 Press(R0(), WPAD_CL_BUTTON_A, true);
                 Press(R1(), WPAD_CL_BUTTON_A, true);
             }),
        When([&] { return PostGameStatsScreen.m_State == 1; }, [&] { Press(R0(), WPAD_CL_BUTTON_A, true); }),
    };
    ControllerHostRemote& Second = R1();
    Second = ControllerHostRemote();
    Second.connected = true;
    Second.devType = WPAD_DEV_CLASSIC;
    const bool Ended = RunSteps(4000, Steps, [&] {
        if (m_MatchFrame == 0) ++Matches;
        if (m_MatchFrame >= 0) WalkKickAndPin(m_MatchFrame, R0());
        GXHostEnablePixels(Probe.upFrames >= 30 && Probe.upFrames < 34 ? GX_TRUE : GX_FALSE);
    });
    Probe.Stop();
    GXHostEnablePixels(GX_FALSE);
    EXPECT_TRUE(Ended);
    EXPECT_EQ(Matches, 2);

    // Every frame with the boards up is hidden while the scene draws, but for the one whose drive
    // reported an error; none is hidden after the boards' render, and each has the host's pixels back.
    ASSERT_GE(Probe.driveAt, 0);
    std::vector<std::pair<size_t, size_t>> Periods;  // the frames the boards were up: first, last
    int HostPixelFrames = 0, FadeFrames = 0;
    for (size_t i = 0; i < Probe.frames.size(); ++i) {
        const HideSeen& f = Probe.frames[i];
        EXPECT_EQ(f.inScene, f.up && int(i) != Probe.driveAt) << "frame " << i;
        EXPECT_FALSE(f.after) << "frame " << i;
        EXPECT_EQ(f.pixelsAfter, f.hostPixels) << "frame " << i;
        if (f.up && f.hostPixels) ++HostPixelFrames;
        if (f.up && f.fading) ++FadeFrames;
        if (f.up && (i == 0 || !Probe.frames[i - 1].up)) Periods.push_back({i, i});
        if (f.up) Periods.back().second = i;
    }
    // Two stretches of boards, each from the frame after the match's last to the fade's end, with the
    // scene drawn in the frames before and after them.
    ASSERT_EQ(Periods.size(), 2u);
    for (const auto& [First, Last] : Periods) {
        EXPECT_FALSE(Probe.frames[First - 1].inScene);
        ASSERT_LT(Last + 1, Probe.frames.size());
        EXPECT_FALSE(Probe.frames[Last + 1].inScene);
        EXPECT_TRUE(Probe.frames[Last].fading) << "the boards fade out while up";
    }
    EXPECT_EQ(HostPixelFrames, 4);
    EXPECT_GT(FadeFrames, 30);
}

TEST_F(PauseMatchFlowTest, ScriptBRestartsFromThePauseMenuAndQuitsToTheSelectorWithoutTheBoards) {
    int Matches = 0, StatsFrames = 0;
    const auto Asking = [] { return GenPop.m_Mode == eDialogMode_Running; };
    const auto Text = [](uint32_t symbol) { return std::string(MenuStringText(long(kSymbol | symbol))); };
    const std::vector<Step> Steps = {
        When([&] { return m_MatchFrame >= 10; }, [&] { Press0(WPAD_BUTTON_PLUS); }),
        When([&] { return InMenuState(ePauseMenu_Main); }, [&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_A); }),
        // The restart question, "No" lit; left and A say yes.
        When(Asking,
             [&] {
                 EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_RestartQuestion);
                 ASSERT_NE(g_PauseMenuScreen.m_ConfirmExitString, nullptr);
                 EXPECT_EQ(std::string(g_PauseMenuScreen.m_ConfirmExitString), Text(58159));
                 EXPECT_STREQ(GenPop.m_BodyText, g_PauseMenuScreen.m_ConfirmExitString);
                 EXPECT_EQ(GenPop.m_Selection, 1);
                 Press0(WPAD_BUTTON_LEFT);
             }),
        When([&] { return GenPop.m_Selection == 0; }, [&] { Press0(WPAD_BUTTON_A); }),
        // Black at once; the match is ended as a quit with the restart asked for.
        When([&] { return !PauseMenu.m_Enabled; },
             [&] {
                 EXPECT_EQ(FadeType, FADE_OUT);
                 EXPECT_EQ(FadeTime, 0.0f);
                 EXPECT_EQ(FadeColor, 0x000000FFu);
                 EXPECT_EQ(g_LevelFlow.m_bQuitOut, 1);
                 EXPECT_EQ(g_LevelFlow.m_bRestartLevel, 1);
                 EXPECT_EQ(GamePaused(), 1);
             }),
        // The match again: down five times and A ask whether to quit; B says no.
        When([&] { return Matches == 2 && m_MatchFrame >= 10; }, [&] { Press0(WPAD_BUTTON_PLUS); }),
        When([&] { return InMenuState(ePauseMenu_Main); }, [&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_DOWN); }),
        Then([&] { Press0(WPAD_BUTTON_A); }),
        When(Asking,
             [&] {
                 EXPECT_EQ(g_PauseMenuScreen.m_State, ePauseMenu_ExitQuestion);
                 EXPECT_EQ(std::string(g_PauseMenuScreen.m_ConfirmExitString), Text(2786));
                 EXPECT_EQ(GenPop.m_Selection, 1);
                 Press0(WPAD_BUTTON_B);
             }),
        // Back on the main rows, "exit" still lit: A asks again, left and A quit.
        When([&] { return InMenuState(ePauseMenu_Main); },
             [&] {
                 EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 5);
                 EXPECT_EQ(g_LevelFlow.m_bGameOver, 0);
                 Press0(WPAD_BUTTON_A);
             }),
        When(Asking, [&] { Press0(WPAD_BUTTON_LEFT); }),
        When([&] { return GenPop.m_Selection == 0; }, [&] { Press0(WPAD_BUTTON_A); }),
        When([&] { return !PauseMenu.m_Enabled; },
             [&] {
                 EXPECT_EQ(g_LevelFlow.m_bQuitOut, 1);
                 EXPECT_EQ(g_LevelFlow.m_bRestartLevel, 0);
             }),
    };
    const bool Ended = RunSteps(1500, Steps, [&] {
        if (m_MatchFrame == 0) {
            ++Matches;
            PlugIn(R0(), WPAD_DEV_NUNCHUK);
        }
        const int32_t State = m_State.Get(1);
        if (State >= eLevelFlow_MatchOver && State <= eLevelFlow_StatsExit) ++StatsFrames;
    });
    EXPECT_TRUE(Ended);
    EXPECT_EQ(Matches, 2);
    EXPECT_EQ(StatsFrames, 0);
    EXPECT_EQ(PostGameStatsScreen.m_RenderTask, nullptr);
}

}  // namespace
