// The post-match screen's logic: board places and colours, who is ready when, the end-of-match menu and
// what its items tell the match flow, the unlock counters, and the boards' setters at their edges.
#include "game/GameGame/Presentation/PostGameStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Pad.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/LoadSave/LoadSave.h"
#include "game/StateMgrs/LevelFlow.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs PostGameStats without a match: two pawns on teams 1 and 2, both computer players until a
// test makes one human. A test adjusts the settings, calls Show, sets the clock with At, writes
// the pads and calls Tick. Tick returns 0 while boards or menu still wait and 1 once a menu item
// is taken, with the choice left in g_LevelFlow. Settings, pads, pawns and unlocks are globals, so
// TearDown puts them back.
class PostGameTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        // The histogram is a singleton; dropping it keeps combat events of earlier tests out of
        // these statistics.
        CombatHistogram::DestroyInstance();
        m_Saved = g_GameSettings.m_Current;
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (int i = 0; i < 2; ++i) {
            P[i].PlayerNumber = i;
            P[i].TeamNumber = i + 1;
            P[i].m_Body = FGameHealthPart{1000, 1000};
            // The global points into this fixture, so TearDown clears it before the pawns go away.
            g_Pawns[i] = &P[i];
            // The fourth argument is 1 for a computer player and 0 for a human; the last is the
            // team. Slot 0 gets character 5 and slot 1 character 6.
            g_GameSettings.SetSelectedCharacter(i, e_player_idx(5 + i), 0, 1, i + 1);
            g_GameSettings.m_Current.controllerMap[i] = -1;
        }
        // Team 1 is player 0's, so board 0 is the winner's unless a test says otherwise.
        UGameMatchManager::Singleton()->WinningTeam = 1;
        g_UnlockManager.SetDefaults();
        g_LevelFlow.m_bRestartLevel = 0;
        g_LevelFlow.m_bGameOver = 0;
        for (PlayerStatsBoard& b : Screen.m_PlayerStatsBoard) b.Init();
        // Status 1 counts as connected and 0 as absent. With 0, a human's board would be ready
        // without any press.
        for (s_pad& p : Pad) p.bnew = 0, p.status = 1;
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) g_Pawns[i] = nullptr;
        g_GameSettings.m_Current = m_Saved;
        UGameMatchManager::Singleton()->WinningTeam = 0;
        g_UnlockManager.SetDefaults();
        g_LevelFlow.m_bRestartLevel = 0;
        g_LevelFlow.m_bGameOver = 0;
        g_InGameMenu.ClearLineItems();
        CombatHistogram::DestroyInstance();
        for (s_pad& p : Pad) p.bnew = 0, p.status = 0;
        EngineKernelTest::TearDown();
    }
    void Show() {
        // Back to waiting for the boards, so a test can call Show again after changing pads or
        // settings.
        Screen.m_State = 0;
        // The boards are filled before Start, which decides who is ready from the start.
        Screen.PopulateAllStats();
        Screen.Start();
    }
    // The screen's clock `seconds` after the boards came up (the render task moves it).
    void At(float seconds) { Screen.m_Time = Screen.m_IntroAnimTimeStart + seconds; }

    AGamePawn P[2];
    PostGameStats Screen;
    decltype(g_GameSettings.m_Current) m_Saved{};
};

TEST_F(PostGameTest, TwoComputerPlayersAreReadyAtOnceAndTheFirstTickOpensTheMenu) {
    Show();
    EXPECT_EQ(Screen.m_PlayerStatsBoard[0].m_Offset.x, 180.0f);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_Offset.x, 335.0f);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[0].m_Offset.y, 39.0f);
    // The winner's board carries the winner plate, the loser's none.
    EXPECT_EQ(Screen.m_PlayerStatsBoard[0].m_pTextureAnim[3], &Screen.m_PlayerStatsBoard[0].m_WinnerTextureAnim);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_pTextureAnim[3], nullptr);
    // Opening the menu and answering it take separate ticks, so this one returns 0 although the
    // state has moved on.
    EXPECT_EQ(Screen.Tick(), 0);
    EXPECT_EQ(Screen.m_State, 1);
    // The ids have their top bit set and are stored signed, hence the cast of the expected value.
    EXPECT_EQ(g_InGameMenu.m_TextAnim[0].m_StringID, int32_t(0x80008B96u));
    ASSERT_GE(g_InGameMenu.m_NumActiveLineItem, 2);
    EXPECT_EQ(g_InGameMenu.m_LineItem[0].m_TextAnim[0].m_StringID, int32_t(0x80008B90u));
    EXPECT_EQ(g_InGameMenu.m_LineItem[1].m_TextAnim[0].m_StringID, int32_t(0x80008B8Du));
    EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 0);
}

TEST_F(PostGameTest, AHumansBoardWaitsForHisOwnControllerAndTheMenuTellsTheFlow) {
    // Only player 1 becomes human; player 0's board is ready at once and cannot hold the menu
    // back.
    g_GameSettings.SetSelectedCharacter(1, e_player_idx(6), 0, 0, 2);
    g_GameSettings.m_Current.controllerMap[1] = 1;
    Show();
    At(1.0f);  // both boards in place
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_IsReady, 0);
    Pad[0].bnew = 0x2000;  // another controller's A
    EXPECT_EQ(Screen.Tick(), 0);
    EXPECT_EQ(Screen.m_State, 0);
    // Tick does not clear a press, so the test takes it away itself before the next step.
    Pad[0].bnew = 0;
    Pad[1].bnew = 0x2000;
    EXPECT_EQ(Screen.Tick(), 0);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_IsReady, 1);
    EXPECT_EQ(Screen.m_State, 1);
    // Only the first controller answers the menu: down to "Restart", A.
    Pad[1].bnew = 0x2000 | 0x8;
    // Had controller 1 been heard, its accept would have returned 1 here.
    EXPECT_EQ(Screen.Tick(), 0);
    Pad[1].bnew = 0;
    Pad[0].bnew = 0x8;
    EXPECT_EQ(Screen.Tick(), 0);
    Pad[0].bnew = 0x2000;
    EXPECT_EQ(Screen.Tick(), 1);
    // Restart here sets only the restart flag, while the pause menu's restart sets game over as
    // well.
    EXPECT_EQ(g_LevelFlow.m_bRestartLevel, 1);
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 0);
}

TEST_F(PostGameTest, ABoardTakesItsConfirmOnceItHasSlidIn) {
    // Two humans: board p lands 0.55 + 0.2 p seconds after the boards came up.
    for (int i = 0; i < 2; ++i) {
        g_GameSettings.SetSelectedCharacter(i, e_player_idx(5 + i), 0, 0, i + 1);
        g_GameSettings.m_Current.controllerMap[i] = i;
    }
    Show();
    struct Case {
        float at;
        int ready0, ready1;
    };
    // Board 0 lands at 0.55 and board 1 at 0.55 + 0.2 = 0.75. At 0.7 only the first takes its
    // confirm; the landing time itself already counts.
    const Case cases[] = {{0.0f, 0, 0}, {0.5f, 0, 0}, {0.55f, 1, 0}, {0.7f, 1, 0}, {0.75f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        At(c.at);
        // Both press accept in every case, so only the clock decides which board is ready.
        Pad[0].bnew = Pad[1].bnew = 0x2000;
        // In the last case this tick makes board 1 ready and opens the menu; the same press does
        // not answer the menu within that tick.
        EXPECT_EQ(Screen.Tick(), 0);
        EXPECT_EQ(Screen.m_PlayerStatsBoard[0].m_IsReady, c.ready0);
        EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_IsReady, c.ready1);
    }
    EXPECT_EQ(Screen.m_State, 1);
}

TEST_F(PostGameTest, ABoardWhoseControllerIsNotConnectedIsReadyAtOnceOrWhenItGoes) {
    for (int i = 0; i < 2; ++i) {
        g_GameSettings.SetSelectedCharacter(i, e_player_idx(5 + i), 0, 0, i + 1);
        g_GameSettings.m_Current.controllerMap[i] = i;
    }
    // Controller 1 is not there as the boards come up: its board is ready at once; the first waits.
    Pad[1].status = 0;
    Show();
    EXPECT_EQ(Screen.m_PlayerStatsBoard[0].m_IsReady, 0);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_IsReady, 1);
    // Both there; controller 1 goes while its board waits: the board is freed (during the slide too).
    Pad[1].status = 1;
    // Starting again works out readiness afresh: board 1, ready a moment ago, waits now that its
    // controller is back.
    Show();
    // 0.2 is before either board has landed, so no press could be taken yet.
    At(0.2f);
    EXPECT_EQ(Screen.Tick(), 0);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_IsReady, 0);
    Pad[1].status = 0;
    EXPECT_EQ(Screen.Tick(), 0);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_IsReady, 1);
    // Board 0 still waits for its own player, so freeing board 1 does not open the menu.
    EXPECT_EQ(Screen.m_State, 0);
    // The first controller confirms its board and then answers the menu.
    At(1.0f);
    Pad[0].bnew = 0x2000;
    EXPECT_EQ(Screen.Tick(), 0);
    EXPECT_EQ(Screen.m_State, 1);
    // The accept is still set from the tick before. That one confirmed the board and opened the
    // menu; this one takes the first item, which ends the match.
    EXPECT_EQ(Screen.Tick(), 1);
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 1);
}

TEST_F(PostGameTest, ExitEndsTheMatchWithoutARestart) {
    Show();
    EXPECT_EQ(Screen.Tick(), 0);
    Pad[0].bnew = 0x2000;
    EXPECT_EQ(Screen.Tick(), 1);
    EXPECT_EQ(g_LevelFlow.m_bGameOver, 1);
    // Leaving from here is a normal end; the quit flag is what the pause menu's exit sets.
    EXPECT_EQ(g_LevelFlow.m_bQuitOut, 0);
    EXPECT_EQ(g_LevelFlow.m_bRestartLevel, 0);
}

TEST_F(PostGameTest, AHumansFinishersAndWinsCountTowardsHisUnlocks) {
    struct Case {
        const char* Rule;
        // Finishers are performed in this match and added to Stored; Wins is the count before it.
        // Winner is 1 if player 0's team wins, and WantEntrance is by how much the entrance count
        // should grow.
        int Finishers, Stored, Wins, Winner, WantFinishers, WantWins, WantEntrance;
    };
    // 8 stored and 3 performed make 11, but the counter stops at 10.
    for (const Case& c : {Case{"eight stored and three more", 3, 8, 0, 0, 10, 0, 0},
                          Case{"the tenth win opens the entrance", 0, 0, 9, 1, 0, 10, 1},
                          Case{"a loss after ten wins opens nothing", 0, 0, 10, 0, 0, 10, 0},
                          Case{"a win after ten opens it again", 0, 0, 10, 1, 0, 10, 1}}) {
        SCOPED_TRACE(c.Rule);
        g_UnlockManager.SetDefaults();
        // Without a new histogram the three finishers of the first case would be counted again in
        // the later ones.
        CombatHistogram::DestroyInstance();
        g_GameSettings.SetSelectedCharacter(0, e_player_idx(5), 0, 0, 1);
        g_UnlockManager.SetNumFinishersPerformed(5, c.Stored);
        g_UnlockManager.SetNumMatchesWon(5, c.Wins);
        for (int i = 0; i < c.Finishers; ++i) {
            CombatHistogram::GetInstance()->OnCombatEvent(&P[0], &P[1], ECombatEvent_Finisher, 10, 0);
        }
        UGameMatchManager::Singleton()->WinningTeam = c.Winner ? 1 : 2;
        // Taken before the update, because the test checks the growth of the count and not its
        // value.
        const int Entrances = g_UnlockManager.m_unlockedItems.capEntrances[5];
        Screen.UpdateUnlockablesProgress();
        EXPECT_EQ(g_UnlockManager.GetNumFinishersPerformed(5), c.WantFinishers);
        EXPECT_EQ(g_UnlockManager.GetNumMatchesWon(5), c.WantWins);
        EXPECT_EQ(g_UnlockManager.m_unlockedItems.capEntrances[5] - Entrances, c.WantEntrance);
        // The computer player's wrestler counts nothing.
        EXPECT_EQ(g_UnlockManager.GetNumMatchesWon(6), 0);
    }
}

TEST_F(PostGameTest, BoardsTakeTheirTeamsColourAndAPlayerWithoutATeamHisSlots) {
    // Team -1 means no team, so this board falls back to its slot: slot 0 gives texture 0. The
    // other player's team 3 gives texture 2, although he sits in slot 1.
    g_GameSettings.SetSelectedCharacter(0, e_player_idx(5), 0, 1, -1);
    g_GameSettings.SetSelectedCharacter(1, e_player_idx(6), 0, 1, 3);
    Show();
    EXPECT_EQ(Screen.m_PlayerStatsBoard[0].m_BaseTextureAnim.m_TextureIndex, 0);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_BaseTextureAnim.m_TextureIndex, 2);
    EXPECT_EQ(Screen.m_PlayerStatsBoard[1].m_GleamLeftTextureAnim.m_Color, 0x26A10100u);
}

TEST_F(PostGameTest, BoardSettersKeepToTheirRanges) {
    PlayerStatsBoard& b = Screen.m_PlayerStatsBoard[0];
    // A rating below zero is stored as 0.
    b.SetStarRating(PlayerStatsBoard::PSB_RATING_DEFENSE, -3);
    // A type outside the enumeration lands on the technique rating, so the 4 is found there and no
    // other memory is written.
    b.SetStarRating(PlayerStatsBoard::eRatingType(7), 4);
    EXPECT_EQ(b.m_StarRating[PlayerStatsBoard::PSB_RATING_DEFENSE], 0);
    EXPECT_EQ(b.m_StarRating[PlayerStatsBoard::PSB_RATING_TECHNIQUE], 4);
    b.SetMedalRanking(PlayerStatsBoard::PSB_MEDAL_RANKING_GOLD);
    EXPECT_EQ(b.m_StarTypeTextureAnim.m_TextureIndex, 9);
    EXPECT_EQ(b.m_Text[4].m_StringID, int32_t(0x8000AB6Du));
    // With a rating of 4, stars 0 to 3 get the start time 0.55 and star 4 keeps -1, which means
    // not started.
    b.ShowStarRatings(1, 0.55f);
    EXPECT_EQ(b.m_StarRatingAnim[PlayerStatsBoard::PSB_RATING_TECHNIQUE][3].m_Anim.m_TimeStart, 0.55f);
    EXPECT_EQ(b.m_StarRatingAnim[PlayerStatsBoard::PSB_RATING_TECHNIQUE][4].m_Anim.m_TimeStart, -1.0f);
    b.SetReady(1);
    // The ready plate starts at the board's own current time; taking ready back sets it to -1
    // again.
    EXPECT_EQ(b.m_ReadyTextureAnim.m_Anim.m_TimeStart, b.m_Time);
    b.SetReady(0);
    EXPECT_EQ(b.m_ReadyTextureAnim.m_Anim.m_TimeStart, -1.0f);
}

TEST_F(PostGameTest, ACreatedPlayersBoardShowsAtMostFifteenCharactersOfHisSavedName) {
    // Character -1 marks a created player, whose name comes from the saved slot set in the next
    // line and not from the roster.
    g_GameSettings.SetSelectedCharacter(1, e_player_idx(-1), 0, 1, 2);
    g_GameSettings.SetSelectedCAPIndex(1, 3);
    for (const char* name : {"TESTER", "SIXTEENCHARSNAME"}) {
        g_GlobalCapModelInfo.SetDefaults();
        // "TESTER" is copied with its terminator, 7 bytes. The other name has 16 characters, so
        // the limit fills the field and leaves no terminator.
        std::memcpy(g_GlobalCapModelInfo.modelName, name, std::min<size_t>(std::strlen(name) + 1, 16));
        // Stored in slot 3, the one the player was given above.
        g_LoadSave.StoreCapModelInfo(3);
        Screen.m_PlayerStatsBoard[1].SetPlayerName(1);
        // The long name loses its last letter and shows as "SIXTEENCHARSNAM"; the short one is
        // unchanged.
        EXPECT_EQ(std::string(Screen.m_PlayerStatsBoard[1].m_Name), std::string(name).substr(0, 15));
    }
}

}  // namespace
