// The arena select screen: the highlight's ends, the locked arenas, the preview's rest, accept and back,
// the controlling controller, the half-tones and a frame of it.
#include <gtest/gtest.h>

#include <cstring>

#include "game/GameGame/Story/UnlockManager.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/ScreenFlows/ArenaSelectScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"

namespace {

// Open brings a new screen to Idle with arenas 1 to 6 unlocked, and Press then makes one run of it
// with the given buttons. The cells are not in arena order: positions 0 to 5 hold arenas 1, 4, 3,
// 6, 2 and 5, so a test that locks an arena has to move to that arena's position, not to its
// number.
class ArenaSelectScreenTest : public SelectScreenTest {
protected:
    void SetUp() override {
        SelectScreenTest::SetUp();
        g_UnlockManager.SetDefaults();
        for (int a = 1; a <= 6; ++a) g_UnlockManager.m_unlockedItems.arenas[a] = 1;
        g_ApprovalBuildRunArena = false;
    }
    void TearDown() override {
        // The unlock table and the capture flag are globals, so they are put back for whichever
        // test runs next in the process.
        g_UnlockManager.SetDefaults();
        g_ApprovalBuildRunArena = false;
        SelectScreenTest::TearDown();
    }
    ArenaSelectScreenFlow& Open() {
        ArenaSelectScreen = new ArenaSelectScreenFlow;
        ArenaSelectScreen->initResources();
        m_State = State();
        Step(*ArenaSelectScreen);
        EXPECT_EQ(Now(), eArenaSelectScreen_Idle);
        // UISoundsPlayed returns the sounds since its last call and forgets them; calling it here
        // keeps the opening's sounds out of a test's first check.
        UISoundsPlayed();
        return *ArenaSelectScreen;
    }
    int Press(uint32_t pressed, int pad = 0) { return Step(*ArenaSelectScreen, pressed, pad); }
    // Returned as a string so that checks compare the text and not the buffer's address; "" means
    // no movie is queued.
    static std::string Queued() { return m_QueuedVideoFilename; }
};

TEST_F(ArenaSelectScreenTest, TheHighlightStopsSilentlyAtBothEndsAndMovesWithItsSounds) {
    ArenaSelectScreenFlow& screen = Open();
    EXPECT_EQ(screen.m_Selection, 0);
    EXPECT_EQ(Queued(), "MOVIES/ARENA001");
    Press(PAD_LEFT);
    EXPECT_EQ(screen.m_Selection, 0);
    EXPECT_TRUE(UISoundsPlayed().empty());
    EXPECT_EQ(Queued(), "MOVIES/ARENA001") << "the preview goes on";
    for (int i = 0; i < 5; ++i) Press(PAD_RIGHT);
    EXPECT_EQ(screen.m_Selection, 5);
    // Drops the sounds of the five moves, so the next check sees only the press against the right
    // end.
    UISoundsPlayed();
    Press(PAD_RIGHT);
    EXPECT_EQ(screen.m_Selection, 5);
    EXPECT_TRUE(UISoundsPlayed().empty());
    Press(PAD_LEFT);
    EXPECT_EQ(screen.m_Selection, 4);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{0});
}

TEST_F(ArenaSelectScreenTest, QuickMovesStartOnePreviewOnlyAfterAClockUnitOfRest) {
    ArenaSelectScreenFlow& screen = Open();
    Press(PAD_RIGHT);
    Press(PAD_RIGHT);
    // A move withdraws the queued movie at once; the next one is queued only when the highlight
    // has rested.
    EXPECT_EQ(Queued(), "");
    EXPECT_EQ(screen.m_VideoPlaying, 0);
    Press(PAD_RIGHT);  // position 3: arena 6
    // 29 runs after the last move: below a unit of rest.
    for (int i = 0; i < 29; ++i) {
        Press(0);
        EXPECT_EQ(Queued(), "") << i;
    }
    // Runs 30 and 31 after the move. Only the state after both is checked, so the start may fall
    // on either of them.
    Press(0);
    Press(0);
    EXPECT_EQ(Queued(), "MOVIES/ARENA006");
    EXPECT_EQ(screen.m_VideoPlaying, 1);
    EXPECT_EQ(screen.m_VideoStartTimer, -1.0f);
    // A locked arena previews the locked movie.
    g_UnlockManager.m_unlockedItems.arenas[2] = 0;
    // Arena 2 was locked after the screen had opened, so the locked movie appears only if the
    // unlock table is read again on the move or later.
    Press(PAD_RIGHT);  // position 4: arena 2
    for (int i = 0; i < 32; ++i) Press(0);
    EXPECT_EQ(Queued(), "MOVIES/ARENALCK");
}

TEST_F(ArenaSelectScreenTest, AcceptOnALockedArenaIsRefusedAndOnAnOpenOneWritesIt) {
    g_UnlockManager.m_unlockedItems.arenas[4] = 0;
    // A known earlier choice, so the refused accept can be seen to leave it alone.
    g_GameSettings.m_Current.selectedArena = 1;
    ArenaSelectScreenFlow& screen = Open();
    Press(PAD_RIGHT);  // arena 4, locked
    UISoundsPlayed();
    Press(PAD_A);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{4});
    EXPECT_EQ(Now(), eArenaSelectScreen_Idle);
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 1);
    Press(PAD_RIGHT);  // arena 3
    UISoundsPlayed();
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 1) << "written only on accept";
    Press(PAD_A);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{3});
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 3);
    EXPECT_EQ(Now(), eArenaSelectScreen_TransitionOut);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MenuDone);
    int done = 0;
    // The limit of 60 runs makes a screen that never finishes fail the check on done instead of
    // hanging the test.
    for (int i = 0; i < 60 && !done; ++i) {
        done = Press(0);
        if (!done) Frame();
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Queued(), "");
}

TEST_F(ArenaSelectScreenTest, BackReturnsToPlayerSelectOrInTheArenaCaptureRunToTheMainMenu) {
    for (bool capture : {false, true}) {
        SCOPED_TRACE(capture);
        // Set before Open, so the screen has the flag from its construction on.
        g_ApprovalBuildRunArena = capture;
        ArenaSelectScreenFlow& screen = Open();
        Press(PAD_B);
        EXPECT_EQ(UISoundsPlayed(), std::vector<int>{4});
        EXPECT_EQ(Now(), eArenaSelectScreen_TransitionOut);
        EXPECT_EQ(screen.mNextScreen, capture ? eMenuScreen_MainMenu : eMenuScreen_PlayerSelect);
        // Only one instance may exist at a time, so the screen has to go before the next round's
        // Open constructs another.
        ScreenRelease(ArenaSelectScreen);
    }
}

TEST_F(ArenaSelectScreenTest, TheLowestMappedControllerOfThePlayersDrivesTheScreenElseTheFirst) {
    struct Case {
        const char* name;
        int players;
        int32_t map[4];
        long controller;
    };
    // Only the first iNumPlayers entries count. In the first case these are 3 and 2, giving 2,
    // although the third entry holds 0; in the second case the 1 lies beyond the two players, so
    // the result falls back to 0.
    const Case cases[] = {
        {"lowest of the players", 2, {3, 2, 0, -1}, 2},
        {"none mapped", 2, {-1, -1, 1, -1}, 0},
        {"out of range", 1, {7, -1, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameSettings.m_Current.iNumPlayers = c.players;
        for (int s = 0; s < 4; ++s) g_GameSettings.m_Current.controllerMap[s] = c.map[s];
        ArenaSelectScreenFlow& screen = Open();
        EXPECT_EQ(screen.m_ControllingController, c.controller);
        Press(PAD_RIGHT, int(c.controller));
        EXPECT_EQ(screen.m_Selection, 1);
        ScreenRelease(ArenaSelectScreen);
    }
}

TEST_F(ArenaSelectScreenTest, TheHalfTonesFollowTheArenaOrTheLockedPlacement) {
    ArenaSelectScreenFlow& screen = Open();
    for (int i = 0; i < 5; ++i) Press(PAD_RIGHT);  // arena 5
    EXPECT_EQ(screen.m_NumHalfTones, 2);
    EXPECT_EQ(screen.m_HalfToneRotations[0], -36.0f);
    Press(PAD_LEFT);
    Press(PAD_LEFT);  // arena 6: three half-tones
    EXPECT_EQ(screen.m_NumHalfTones, 3);
    EXPECT_EQ(screen.m_HalfTones[1].m_Size.x, 325.0f);
    EXPECT_EQ(screen.m_HalfToneRotations[1], 180.0f);
    // Locked before the highlight arrives, since the placement is chosen on the move to the cell.
    g_UnlockManager.m_unlockedItems.arenas[3] = 0;
    Press(PAD_LEFT);  // arena 3, locked
    EXPECT_EQ(screen.m_NumHalfTones, 2);
    // Arena 5 also has two half-tones, so the count alone would not prove the locked placement;
    // the rotation does, 90 here against -36 there.
    EXPECT_EQ(screen.m_HalfToneRotations[0], 90.0f);
    EXPECT_EQ(screen.m_HalfTones[0].m_Size.x, 276.0f);
}

TEST_F(ArenaSelectScreenTest, TheScreenLooksLikeAMenu) {
    Open();
    for (int i = 0; i < 20; ++i) {
        Press(0);
        Frame();
    }
    const ShownPicture shown = ShownPicture::Over(5);
    SavePicture(shown, "arena_select");
    ASSERT_GT(shown.width, 0u);
    // The black holder band behind the thumbnails with the highlighted cell and the darker others.
    EXPECT_GT(shown.Count(0xFFFFFF, 0, 292, 106, 350, 60), 1000);
    // The highlight is still on position 0, so the white count covers the leftmost cell and this
    // one the cells to its right. The area is 520 by 58 pixels, 30160 in all, of which more than
    // 5000 must be dark grey within the tolerance of 30.
    EXPECT_GT(shown.Count(0x404040, 110, 292, 630, 350, 30), 5000);
}

using ArenaSelectScreenDeathTest = ArenaSelectScreenTest;

TEST_F(ArenaSelectScreenDeathTest, ASecondScreenStopsTheProgram) {
    ArenaSelectScreen = new ArenaSelectScreenFlow;
    // The statement runs in a child process, so the abort leaves this process and its first screen
    // intact for TearDown.
    EXPECT_DEATH(ArenaSelectScreenFlow second, "ArenaSelectScreenFlow re-initialized before being released.");
}

}  // namespace
