// The controller select screen: controllers moved into the left and right slots, the accept and back
// rules, the extension message, the default wrestlers written on leaving and a frame of it.
#include <gtest/gtest.h>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/StateMgrs/ScreenFlows/ControllerSelectScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"

namespace {

// Drives the controller select screen frame by frame and checks who sits where. Open() writes the
// match set-up, plugs in the remotes, builds the screen and steps it into Idle; the set-up has to
// come first because the slots' sides follow from it. Press() then runs one frame with buttons
// from one controller. An assignment shows up in the screen's own slots and in the settings'
// controllerMap, and the tests hold the two against each other. A second screen may not be built
// while one exists, so tests that open several release each before the next.
class ControllerSelectScreenTest : public SelectScreenTest {
protected:
    void SetUp() override {
        SelectScreenTest::SetUp();
        UGameMatchManager::Singleton()->ResetMatchRules();
    }
    // A singles match (or the set-up given) with remotes and nunchuks in `remotes` slots, the screen
    // run into Idle.
    ControllerSelectScreenFlow& Open(int remotes, int mode = EMatchMode_Singles, int rule = EMatchRule_1v1,
                                     int players = 2) {
        UGameMatchManager* mm = UGameMatchManager::Singleton();
        mm->MatchMode = uint8_t(mode);
        // Switches on the wanted rule and switches off the others in this range, so a rule from an
        // earlier Open() cannot stay on beside it.
        for (int r = EMatchRule_1v1; r <= EMatchRule_1v1v1v1; ++r) mm->SetMatchRule(uint8_t(r), r == rule);
        g_GameSettings.m_Current.iNumPlayers = players;
        for (int c = 0; c < remotes; ++c) PlugRemote(c, WPAD_DEV_NUNCHUK);
        ControllerSelectScreen = new ControllerSelectScreenFlow;
        ControllerSelectScreen->initResources();
        m_State = State();
        // Bounded, so that a screen which never reaches Idle fails the check below instead of
        // hanging the test. The step after the loop runs one more frame, with the screen already
        // in Idle.
        for (int i = 0; i < 3 && Now() != eControllerSelectScreen_Idle; ++i) Step(*ControllerSelectScreen);
        Step(*ControllerSelectScreen);
        EXPECT_EQ(Now(), eControllerSelectScreen_Idle);
        // Drops the sounds of opening, so that a test hears just its own presses.
        UISoundsPlayed();
        return *ControllerSelectScreen;
    }
    // Returns the screen's result for the frame, which becomes 1 when the transition out has
    // finished.
    int Press(uint32_t pressed, int pad = 0) { return Step(*ControllerSelectScreen, pressed, pad); }
    // Reads the map from slot to controller, with -1 for a free slot. getSlotAssignment() goes the
    // other way, from controller to slot, with -1 for the centre.
    static int32_t Mapping(int slot) { return g_GameSettings.m_Current.controllerMap[slot]; }
};

TEST_F(ControllerSelectScreenTest, InSinglesLeftAndRightPickTheSideAndTheOuterPressesStayOrReturnToTheCentre) {
    struct Case {
        const char* name;
        std::vector<uint32_t> presses;
        long slot;
        int sound;
    };
    const Case cases[] = {
        {"right from the centre", {PAD_RIGHT}, 1, 1},
        {"left from the centre", {PAD_LEFT}, 0, 0},
        {"left on slot 0 stays", {PAD_LEFT, PAD_LEFT}, 0, 0},
        {"right on slot 0 returns to the centre", {PAD_LEFT, PAD_RIGHT}, -1, 1},
        {"right on slot 1 stays", {PAD_RIGHT, PAD_RIGHT}, 1, 1},
        {"left on slot 1 returns to the centre", {PAD_RIGHT, PAD_LEFT}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerSelectScreenFlow& screen = Open(1);
        for (uint32_t p : c.presses) Press(p);
        EXPECT_EQ(screen.getSlotAssignment(0), c.slot);
        // With controller 0 in slot 1 the map reads -1, 0, -1, -1. For a controller back in the
        // centre c.slot is -1, which no s equals, so the four entries must be -1.
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Mapping(s), s == c.slot ? 0 : -1) << s;
        EXPECT_EQ(screen.m_Controllers[0].m_IsAssigned, c.slot >= 0 ? 1 : 0);
        const std::vector<int> played = UISoundsPlayed();
        ASSERT_FALSE(played.empty());
        // The sound follows the direction and not the outcome: right plays 1 and left plays 0,
        // even when the controller stays where it is.
        EXPECT_EQ(played.back(), c.sound);
        EXPECT_EQ(Now(), eControllerSelectScreen_Idle);
        ScreenRelease(ControllerSelectScreen);
    }
}

TEST_F(ControllerSelectScreenTest, AFourWayFillsTheFreeSlotsOfEachSideInOrder) {
    // Four players, no teams: slots 0 and 1 on the left, 2 and 3 on the right.
    ControllerSelectScreenFlow& screen = Open(4, EMatchMode_FreeForAll, EMatchRule_1v1v1v1, 4);
    EXPECT_EQ(screen.m_Slots[0].m_IsLeft, 1);
    EXPECT_EQ(screen.m_Slots[1].m_IsLeft, 1);
    EXPECT_EQ(screen.m_Slots[2].m_IsLeft, 0);
    // A side fills from the centre outwards. The first press to the left takes slot 1, the higher
    // of the two, and the second gets slot 0; to the right, slot 2 goes before slot 3.
    Press(PAD_LEFT, 0);
    Press(PAD_LEFT, 1);
    Press(PAD_RIGHT, 2);
    Press(PAD_RIGHT, 3);
    EXPECT_EQ(screen.getSlotAssignment(0), 1);
    EXPECT_EQ(screen.getSlotAssignment(1), 0);
    EXPECT_EQ(screen.getSlotAssignment(2), 2);
    EXPECT_EQ(screen.getSlotAssignment(3), 3);
    // Right from slot 2 finds no free right slot above: it stays; left from slot 1 finds none below.
    Press(PAD_RIGHT, 2);
    EXPECT_EQ(screen.getSlotAssignment(2), 2);
    // Controller 0 is in slot 1 and slot 0 below it belongs to controller 1, so the press changes
    // nothing. An occupied slot is neither taken over nor swapped.
    Press(PAD_LEFT, 0);
    EXPECT_EQ(screen.getSlotAssignment(0), 1);
    EXPECT_EQ(screen.getNumAssignedSlots(), 4);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(Mapping(s), screen.m_CurrentAssignments[s]) << s;
}

TEST_F(ControllerSelectScreenTest, AcceptWithTooFewSlotsAsksAndNoLeavesTheScreenAsItWas) {
    ControllerSelectScreenFlow& screen = Open(2);
    // None assigned: the error sound, nothing else.
    Press(PAD_A);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{2});
    EXPECT_EQ(Now(), eControllerSelectScreen_Idle);
    // Two active, one assigned: the question.
    Press(PAD_RIGHT, 1);
    // Drops the sound of the move to the right, so that the question's sound 3 stands alone in the
    // next check.
    UISoundsPlayed();
    Press(PAD_A, 1);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{3});
    EXPECT_EQ(Now(), eControllerSelectScreen_ConfirmPrompt);
    // The popup needs some frames before it runs, and B is the answer only from then on. The limit
    // of 60 keeps a popup that never opens from hanging the test.
    for (int i = 0; i < 60 && GenPop.m_Mode != eDialogMode_Running; ++i) Press(0);
    ASSERT_EQ(GenPop.m_Mode, eDialogMode_Running);
    Press(PAD_B);
    for (int i = 0; i < 60 && Now() == eControllerSelectScreen_ConfirmPrompt; ++i) Press(0);
    EXPECT_EQ(Now(), eControllerSelectScreen_Idle);
    EXPECT_EQ(screen.getSlotAssignment(1), 1);
    EXPECT_EQ(screen.getSlotAssignment(0), -1);
    // The refusal leaves no destination behind: mNextScreen is still the value it has when nothing
    // has been chosen, and the slots are as before the question.
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MenuDone);
    // Both assigned: straight on to player select.
    Press(PAD_LEFT, 0);
    Press(PAD_A, 0);
    EXPECT_EQ(Now(), eControllerSelectScreen_TransitionOut);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_PlayerSelect);
}

TEST_F(ControllerSelectScreenTest, BackFromAControllerThatIsNotActiveLeavesForTheMainMenu) {
    ControllerSelectScreenFlow& screen = Open(1);
    EXPECT_EQ(screen.m_Controllers[3].m_Active, 0);
    // Only remote 0 is plugged in, so this press comes from a controller that could not take a
    // slot. The destination is set at once, while the transition out is still to run.
    Press(PAD_B, 3);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{4});
    EXPECT_EQ(Now(), eControllerSelectScreen_TransitionOut);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MainMenu);
}

TEST_F(ControllerSelectScreenTest, ABareRemoteLosesItsSlotAndShowsTheMessageAfterTwoClockUnits) {
    ControllerSelectScreenFlow& screen = Open(2);
    Press(PAD_RIGHT, 1);
    ASSERT_EQ(screen.getSlotAssignment(1), 1);
    // The same remote without its nunchuk. One frame is enough for the screen to notice, free slot
    // 1 in both maps and mark the controller inactive.
    PlugRemote(1, WPAD_DEV_REMOTE);
    Press(0);
    EXPECT_EQ(screen.getSlotAssignment(1), -1);
    EXPECT_EQ(Mapping(1), -1);
    EXPECT_EQ(screen.m_Controllers[1].m_Active, 0);
    EXPECT_EQ(screen.m_bShowExtensionMessage, 1);
    const float since = screen.m_ExtensionMessageTime;
    EXPECT_GE(since, 0.0f);
    // The start time must survive many frames. If it were written again on each frame with the
    // bare remote present, the time passed since then would never grow.
    for (int i = 0; i < 70; ++i) Press(0);
    EXPECT_EQ(screen.m_ExtensionMessageTime, since) << "the timer runs from the first frame";
    // An unplugged controller loses its slot too; the message goes with the bare remote.
    Press(PAD_LEFT, 0);
    // With both remotes gone there is no bare one left, so the message is switched off and its
    // time goes back to -1, the value for a timer that is not running.
    Unplug(0);
    Unplug(1);
    Press(0);
    EXPECT_EQ(screen.getSlotAssignment(0), -1);
    EXPECT_EQ(screen.m_bShowExtensionMessage, 0);
    EXPECT_EQ(screen.m_ExtensionMessageTime, -1.0f);
}

TEST_F(ControllerSelectScreenTest, LeavingWritesTheDefaultWrestlersByTheMatchesTeams) {
    struct Case {
        const char* name;
        int mode, rule, players;
        e_player_idx roster[4];
    };
    const Case cases[] = {
        {"singles", EMatchMode_Singles, EMatchRule_1v1, 2, {2, 3, 1, 17}},
        {"tornado tag", EMatchMode_TagTeam, EMatchRule_2v2Tornado, 4, {2, 1, 3, 17}},
        {"handicap", EMatchMode_Handicap1v2, EMatchRule_1v2, 3, {2, 1, 3, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Open() sets the rules from 1v1 to 1v1v1v1 and no others, so the rest is cleared here
        // before each set-up.
        UGameMatchManager::Singleton()->ResetMatchRules();
        ControllerSelectScreenFlow& screen = Open(1, c.mode, c.rule, c.players);
        Press(PAD_LEFT);
        Press(PAD_A);
        ASSERT_EQ(Now(), eControllerSelectScreen_TransitionOut);
        int done = 0;
        // Runs the transition out to its end, with a limit in case it never reports 1. The default
        // wrestlers are looked at after that.
        for (int i = 0; i < 200 && !done; ++i) done = Press(0);
        ASSERT_EQ(done, 1);
        EXPECT_EQ(screen.mNextScreen, eMenuScreen_PlayerSelect);
        // Having finished, the screen stands at its first state again, while mNextScreen still
        // names where to go.
        EXPECT_EQ(Now(), eControllerSelectScreen_TransitionIn);
        EXPECT_EQ(m_QueuedVideoFilename[0], '\0');
        for (int s = 0; s < 4; ++s) {
            // The left side gets 2 and then 1, the right side 3 and then 17. In a tag match slots
            // 0 and 1 are left, giving 2, 1, 3, 17; in singles slot 1 is already on the right, so
            // it gets 3 and the unused slots hold 1 and 17.
            EXPECT_EQ(g_GameSettings.GetSelectedCharacter(s), c.roster[s]) << s;
            EXPECT_EQ(g_GameSettings.GetCharacterTeamNumber(s), -1) << s;
            EXPECT_EQ(g_GameSettings.GetCharacterIsAI(s), 0) << s;
        }
        // The mapping stays: the highest free left slot holds controller 0.
        const long slot = screen.getSlotAssignment(0);
        // Left from the centre takes the highest free left slot: slot 0 in singles, where it is
        // the only one, and slot 1 where the left side has two.
        EXPECT_EQ(slot, c.players == 2 ? 0 : 1);
        // The check above does not stop the test when it fails, and a slot of -1 would read in
        // front of the map.
        if (slot >= 0) {
            EXPECT_EQ(Mapping(int(slot)), 0);
        }
        ScreenRelease(ControllerSelectScreen);
    }
}

TEST_F(ControllerSelectScreenTest, TheSetUpsLayTheSlotsOutOnTheirSides) {
    struct Case {
        const char* name;
        int mode, rule, players;
        int left[4];
        long window[4];
        float iconX;
    };
    const Case cases[] = {
        {"singles", EMatchMode_Singles, EMatchRule_1v1, 2, {1, 0, 0, 0}, {6, 8, 10, 10}, 640.0f},
        {"tag", EMatchMode_TagTeam, EMatchRule_2v2, 4, {1, 1, 0, 0}, {10, 10, 12, 12}, 640.0f},
        {"handicap", EMatchMode_Handicap1v2, EMatchRule_1v2, 3, {1, 1, 0, 0}, {10, 10, 12, 16}, 742.0f},
        {"triple threat", EMatchMode_FreeForAll, EMatchRule_1v1v1, 3, {0, 0, 0, 0}, {10, 12, 14, 16}, 201.0f},
        {"four-way", EMatchMode_FreeForAll, EMatchRule_1v1v1v1, 4, {1, 1, 0, 0}, {10, 12, 14, 16}, 640.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UGameMatchManager::Singleton()->ResetMatchRules();
        ControllerSelectScreenFlow& screen = Open(1, c.mode, c.rule, c.players);
        // Only slots that have a player are compared. The last entries of a shorter row, such as
        // the two 10s of singles, just fill the array.
        for (int s = 0; s < c.players; ++s) {
            EXPECT_EQ(screen.m_Slots[s].m_IsLeft, c.left[s]) << s;
            EXPECT_EQ(screen.m_Slots[s].m_WindowTex, c.window[s]) << s;
        }
        // The icon has its place although controller 2 is not plugged in. Set-ups with as many
        // slots on each side give 640; the handicap, with two against one, and the triple threat,
        // with no left side, move it.
        EXPECT_EQ(screen.m_Controllers[2].m_BasePosition.x, c.iconX);
        ScreenRelease(ControllerSelectScreen);
    }
}

TEST_F(ControllerSelectScreenTest, TheScreenLooksLikeAMenu) {
    Open(2);
    Press(PAD_LEFT, 0);
    for (int i = 0; i < 30; ++i) {
        Press(0);
        Frame();
    }
    const ShownPicture shown = ShownPicture::Over(5);
    SavePicture(shown, "controller_select");
    // A picture without pixels would count no black at all and pass the three checks below.
    ASSERT_GT(shown.width, 0u);
    // Something of both panels and of the free controller's icon in the centre column.
    EXPECT_LT(shown.Count(0x000000, 40, 100, 300, 300, 8), 260 * 200);
    // Each check counts near-black pixels and asks for fewer than the whole area: (600 - 340) *
    // (300 - 100) = 260 * 200. One brighter pixel is enough, so this shows that something was
    // drawn and not what. Controller 1 was never moved and supplies the icon in the centre.
    EXPECT_LT(shown.Count(0x000000, 340, 100, 600, 300, 8), 260 * 200);
    EXPECT_LT(shown.Count(0x000000, 290, 140, 350, 200, 8), 60 * 60);
}

using ControllerSelectScreenDeathTest = ControllerSelectScreenTest;

TEST_F(ControllerSelectScreenDeathTest, ASecondScreenStopsTheProgram) {
    ControllerSelectScreen = new ControllerSelectScreenFlow;
    // Construction alone has to stop the program; neither screen has had initResources() called.
    // It happens in EXPECT_DEATH's child process, so the first screen is untouched in this one.
    EXPECT_DEATH(ControllerSelectScreenFlow second,
                 "ControllerSelectScreenFlow re-initialized before being released.");
}

}  // namespace
