// The Duelcast screen: browsing and scrolling the events, seating controllers, the confirmation, the
// match start it writes, leaving, and its drawing (the intro, an unlocked and a locked event, the bare
// remote's warning).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/GameGame/Story/DuelcastManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"

namespace {

// The flat colours the test archive paints the screen's own textures in (0xRRGGBB).
constexpr uint32_t kIntroBackground = 0x2040E0, kVersus = 0xE02020, kLockedBackground = 0x20E020;
// Any two of the five colours differ by at least 0xA0 (160) in one channel, for example the
// intro's 0x2040E0 and the right portrait's 0x20E0E0 in green. That is more than twice kTolerance,
// so keep a new colour just as far from the others.
constexpr uint32_t kLeftPortrait = 0xE0E020, kRightPortrait = 0x20E0E0;
// The pictures come through the video encoding: flat colours are matched loosely.
constexpr int kTolerance = 64;
// The data id the Duelcast events' texts are read from.
constexpr int32_t kEventTextTable = 40;

// Every test drives the one global DuelcastScreen and reads its state from m_State, one run per
// Press. Open must come first, since the other helpers use that pointer without checking it; Seats
// then goes on from the idle first event.
class DuelcastScreenTest : public SelectScreenTest {
protected:
    // The base set-up runs first because WriteArchive needs m_Disc. The unlocks and the story
    // manager are globals that tests here change, so they are put back to their defaults before
    // each test.
    void SetUp() override {
        SelectScreenTest::SetUp();
        WriteArchive();
        g_UnlockManager.SetDefaults();
        g_StoryModeManager = StoryModeManager();
        g_EnterStoryMode = 0;
    }
    // A test that starts an event leaves the story flag and an active story behind; both are
    // cleared here so that the next test does not begin in a story.
    void TearDown() override {
        g_EnterStoryMode = 0;
        g_StoryModeManager = StoryModeManager();
        SelectScreenTest::TearDown();
    }

    // "SHELL/QVMENU.WAD" with the screen's own textures in flat colours: the intro's background, the
    // versus emblem, the locked background and the portraits of event 0's two wrestlers; and the events'
    // texts: event 0 named "EVENT ZERO" with a description of five lines.
    void WriteArchive() {
        // Event 0's wrestler IDs choose which portrait textures get painted. A failed ASSERT
        // returns from this helper only, so the archives would then be missing while SetUp carries
        // on.
        const s_DuelcastMatchDef* event = g_DuelcastManager.GetEvent(0);
        ASSERT_NE(event, nullptr);
        // Each index is a position in g_DuelcastTextureNames, which gives the name the texture is
        // stored under; a portrait sits at the portrait base plus the wrestler's ID.
        const struct {
            long index;
            uint32_t rgb;
        } painted[] = {{0, kIntroBackground}, {22, kVersus}, {27, kLockedBackground},
                       {kDuelcastTexPortraitBase + event->wrestlerID1, kLeftPortrait},
                       {kDuelcastTexPortraitBase + event->wrestlerID2, kRightPortrait}};
        std::vector<WadChunk> chunks;
        // The shift makes room for an opaque alpha byte: 0x2040E0 becomes 0x2040E0FF.
        for (const auto& p : painted)
            chunks.push_back({g_DuelcastTextureNames[p.index], "TIM", UiTextureBytes(UiImage(8, 8, p.rgb << 8 | 0xFF))});
        std::filesystem::create_directories(m_Disc + "/DATA/SHELL");
        WriteFile(m_Disc + "/DATA/SHELL/QVMENU.WAD", WadBytes(chunks));
        std::vector<std::string> texts;
        // Every event adds two strings in a fixed order, so event e has its name at 2 * e and its
        // description at 2 * e + 1. Leaving one out would shift the texts of all later events.
        for (int e = 0; e < g_DuelcastManager.GetNumEvents(); ++e) {
            texts.push_back(e == 0 ? "EVENT ZERO" : "EVENT");
            texts.push_back(e == 0 ? "one\ntwo\nthree\nfour\nfive" : "A single line.");
        }
        WriteFile(m_Disc + "/DATA/DCTEST.WAD",
                  WadBytes({{"DCTEST", "TXT", TxtBytes(LANGUAGE_American | LANGUAGE_English, kEventTextTable, texts),
                             uint32_t(kEventTextTable)}}));
        // The text archive is loaded here, before a screen exists; QVMENU.WAD is only written to
        // the disc.
        ASSERT_NE(WadLoad("DCTEST.WAD", 0), nullptr);
    }

    // The screen with `remotes` remotes and nunchuks plugged, run through its intro to the first event.
    DuelcastScreenFlow& Open(int remotes = 1) {
        for (int c = 0; c < remotes; ++c) PlugRemote(c, WPAD_DEV_NUNCHUK);
        DuelcastScreen = new DuelcastScreenFlow;
        DuelcastScreen->initResources();
        m_State = State();
        // Runs without input let the intro play out. The limit of 200 keeps a stuck intro from
        // hanging the test, and the check after the loop reports it.
        for (int i = 0; i < 200 && Now() != eDuelcastScreen_Idle; ++i) Press(0);
        EXPECT_EQ(Now(), eDuelcastScreen_Idle);
        UISoundsPlayed();
        return *DuelcastScreen;
    }
    // One run of the screen with `pressed` newly pressed on controller `pad`, returning what Step
    // returns. Press(0) is a run without input that just lets the clock move on.
    int Press(uint32_t pressed, int pad = 0) { return Step(*DuelcastScreen, pressed, pad); }
    // Runs until the state changes or `limit` runs have passed.
    void RunWhile(int state, int limit = 200) {
        // Reaching the limit is not reported, so the caller has to check the state afterwards.
        for (int i = 0; i < limit && Now() == state; ++i) Press(0);
    }
    // Into controller selection on event 0.
    void Seats(DuelcastScreenFlow& screen) {
        // These ASSERTs leave only this helper and the calling test goes on, so a failure here can
        // bring further failures after it.
        ASSERT_EQ(screen.m_CurrentEvent, 0);
        Press(PAD_A);
        ASSERT_EQ(Now(), eDuelcastScreen_PlayerSelect);
    }
    // The picture of the screen as it stands (the display needs a few frames after the boot).
    static ShownPicture Shown() {
        for (int i = 0; i < 4; ++i) Frame();
        return ShownPicture::Over(2);
    }
    // The controller port that plays wrestler `slot` in the match settings, or -1 when no
    // controller does.
    static int32_t Mapping(int slot) { return g_GameSettings.m_Current.controllerMap[slot]; }
};

TEST_F(DuelcastScreenTest, LeftAndRightWrapAroundTheFifteenEventsAndEachReadsItsLockState) {
    DuelcastScreenFlow& screen = Open();
    EXPECT_EQ(screen.m_CurrentEvent, 0);
    EXPECT_EQ(screen.m_bIsLocked, 0);
    EXPECT_STREQ(MenuStringText(long(screen.m_HeaderTextID)), "EVENT ZERO");
    // Changing the event takes two runs: the press enters ChangeEvent, and the next run shows the
    // new event. Left from event 0 wraps to 14, the last of the fifteen.
    Press(PAD_LEFT);
    EXPECT_EQ(Now(), eDuelcastScreen_ChangeEvent);
    Press(0);
    EXPECT_EQ(screen.m_CurrentEvent, 14);
    EXPECT_EQ(screen.m_bIsLocked, 1);
    // The arrow's time is taken on the press and the fade's on the run after it, so they lie
    // exactly one clock step apart.
    EXPECT_EQ(screen.m_LeftArrowStartTime, screen.m_FadeInAnimTime - kScreenClockStep);
    Press(PAD_RIGHT);
    Press(0);
    EXPECT_EQ(screen.m_CurrentEvent, 0);
    EXPECT_EQ(screen.m_bIsLocked, 0);
    // Unlocked later, an event shown again reads its new state.
    g_UnlockManager.UnlockAll();
    // Event 14 was shown locked before UnlockAll, so this visit fails if the lock state is kept
    // from the first one.
    Press(PAD_LEFT);
    Press(0);
    EXPECT_EQ(screen.m_CurrentEvent, 14);
    EXPECT_EQ(screen.m_bIsLocked, 0);
    Press(PAD_RIGHT);
    Press(0);
    EXPECT_EQ(screen.m_CurrentEvent, 0);
}

TEST_F(DuelcastScreenTest, AcceptOnALockedEventDoesNothingAndBackLeavesForTheMainMenu) {
    DuelcastScreenFlow& screen = Open();
    Press(PAD_RIGHT);
    Press(0);
    ASSERT_EQ(screen.m_bIsLocked, 1);
    Press(PAD_A);
    EXPECT_EQ(Now(), eDuelcastScreen_Idle);
    Press(PAD_B);
    EXPECT_EQ(Now(), eDuelcastScreen_TransitionOut);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MainMenu);
    int done = 0;
    // The loop stops at the first non-zero result, the one that says the screen has finished;
    // without that the limit of 200 ends it and the next check fails.
    for (int i = 0; i < 200 && !done; ++i) done = Press(0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m_QueuedVideoFilename[0], '\0');
    EXPECT_EQ(DuelcastScreenThread, nullptr);
    EXPECT_EQ(g_EnterStoryMode, 0);
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 0);
}

TEST_F(DuelcastScreenTest, FiveDescriptionLinesScrollTwoAtATimeAndStopAtTheLastPair) {
    DuelcastScreenFlow& screen = Open();
    ASSERT_EQ(screen.m_NumLines, 5u);
    EXPECT_STREQ(screen.m_DescriptionLines[0], "one");
    EXPECT_STREQ(screen.m_DescriptionLines[4], "five");
    struct Case {
        uint32_t press;
        long top;
    };
    // Two lines show at a time, so the last top line is 5 - 2 = 3. Down goes from 0 to 2, then
    // would reach 4 and is held at 3; up goes from 3 to 1, then would reach -1 and is held at 0.
    const Case cases[] = {{PAD_DOWN, 2}, {PAD_DOWN, 3}, {PAD_DOWN, 3}, {PAD_UP, 1}, {PAD_UP, 0}, {PAD_UP, 0}};
    for (const Case& c : cases) {
        Press(c.press);
        EXPECT_EQ(screen.m_TopLine, c.top);
        EXPECT_EQ(Now(), eDuelcastScreen_Idle);
    }
}

TEST_F(DuelcastScreenTest, ALongDescriptionKeepsSixteenLinesInsideItsBuffer) {
    DuelcastScreenFlow& screen = Open();
    // Twenty lines, and a buffer filled to its end without a terminator.
    std::string text;
    for (int l = 0; l < 20; ++l) text += "line " + std::to_string(l) + "\n";
    // The copy below leaves out the string's terminator, so the text runs straight into the 'x'
    // bytes. Code that looked for a '\0' to find the end would read past the buffer.
    std::memset(screen.m_DescriptionBuffer, 'x', sizeof screen.m_DescriptionBuffer);
    std::memcpy(screen.m_DescriptionBuffer, text.c_str(), text.size());
    screen.m_NumLines = 20;
    screen.breakupDescriptionLines();
    EXPECT_EQ(screen.m_NumLines, 16u);
    EXPECT_STREQ(screen.m_DescriptionLines[15], "line 15");
    for (char* line : screen.m_DescriptionLines) {
        ASSERT_GE(line, screen.m_DescriptionBuffer);
        ASSERT_LT(line, screen.m_DescriptionBuffer + sizeof screen.m_DescriptionBuffer);
    }
    EXPECT_EQ(screen.m_DescriptionBuffer[sizeof screen.m_DescriptionBuffer - 1], '\0');
    // With sixteen lines kept the last top line is 16 - 2 = 14, reached after seven presses; the
    // other presses must not move it.
    for (int i = 0; i < 20; ++i) Press(PAD_DOWN);
    EXPECT_EQ(screen.m_TopLine, 14);
    // A count beyond the lines the text holds stops at the text's end.
    std::memset(screen.m_DescriptionBuffer, 0, sizeof screen.m_DescriptionBuffer);
    std::strcpy(screen.m_DescriptionBuffer, "only\nthree\nlines");
    screen.m_NumLines = 9;
    screen.breakupDescriptionLines();
    EXPECT_EQ(screen.m_NumLines, 3u);
    EXPECT_EQ(screen.m_DescriptionLines[3], nullptr);
}

TEST_F(DuelcastScreenTest, ASingleSeatedControllerStartsTheEventsStoryWithoutAQuestion) {
    DuelcastScreenFlow& screen = Open(1);
    Seats(screen);
    // -1 marks an empty seat; a taken seat holds the port of its controller, so port 0 is a valid
    // value and not an empty one.
    EXPECT_EQ(screen.m_SeatsTaken[0], -1);
    EXPECT_EQ(screen.m_Controllers[0].m_BasePosition.y, 100.0f);
    EXPECT_EQ(screen.m_Controllers[3].m_BasePosition.y, 370.0f);
    // Accept with no seat filled does nothing.
    Press(PAD_A);
    EXPECT_EQ(Now(), eDuelcastScreen_PlayerSelect);
    Press(PAD_LEFT);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{0});
    EXPECT_EQ(screen.m_SeatsTaken[0], 0);
    EXPECT_EQ(screen.m_Controllers[0].m_IsAssigned, 1);
    // The only connected controller has a seat, so no confirmation comes in between and this press
    // alone writes the match start.
    Press(PAD_A);
    EXPECT_EQ(Now(), eDuelcastScreen_TransitionOut);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MenuDone);
    EXPECT_EQ(Mapping(0), 0);
    EXPECT_EQ(Mapping(1), -1);
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 1);
    EXPECT_EQ(g_EnterStoryMode, 1);
    EXPECT_EQ(g_StoryModeManager.m_StoryType, eStoryType_DuelcastFirst);
}

TEST_F(DuelcastScreenTest, TheStoryTypeIsTheEventPlusThree) {
    g_UnlockManager.UnlockAll();
    // The first, a middle and the last event give the story types 3, 9 and 17. All events are
    // unlocked beforehand because accept does nothing on a locked one.
    for (int event : {0, 6, 14}) {
        SCOPED_TRACE(event);
        DuelcastScreenFlow& screen = Open(1);
        for (int i = 0; i < event; ++i) {
            Press(PAD_RIGHT);
            Press(0);
        }
        ASSERT_EQ(screen.m_CurrentEvent, event);
        Press(PAD_A);
        Press(PAD_RIGHT);
        Press(PAD_A);
        EXPECT_EQ(g_StoryModeManager.m_StoryType, event + 3);
        EXPECT_EQ(Mapping(0), -1);
        EXPECT_EQ(Mapping(1), 0);
        // The screen has to be released before the next round's Open, because constructing a
        // second one while the first exists stops the program.
        ScreenRelease(DuelcastScreen);
    }
}

TEST_F(DuelcastScreenTest, AnUnseatedControllerAsksFirstAndNoKeepsTheSeats) {
    DuelcastScreenFlow& screen = Open(2);
    Seats(screen);
    // Port 1 takes a seat while port 0 stays in the centre: two controllers but one filled slot,
    // which is what brings up the question.
    Press(PAD_RIGHT, 1);
    ASSERT_EQ(screen.m_SeatsTaken[1], 1);
    EXPECT_EQ(screen.getNumControllers(), 2);
    EXPECT_EQ(screen.getNumAssignedSlots(), 1);
    Press(PAD_A);
    EXPECT_EQ(Now(), eDuelcastScreen_PlayerSelect_Confirm);
    // The dialog needs some runs before it is running, so the answer is held back until then.
    for (int i = 0; i < 60 && GenPop.m_Mode != eDialogMode_Running; ++i) Press(0);
    ASSERT_EQ(GenPop.m_Mode, eDialogMode_Running);
    Press(PAD_B);
    RunWhile(eDuelcastScreen_PlayerSelect_Confirm, 60);
    EXPECT_EQ(Now(), eDuelcastScreen_PlayerSelect);
    EXPECT_EQ(screen.m_SeatsTaken[1], 1);
    EXPECT_EQ(screen.m_SeatsTaken[0], -1);
    EXPECT_EQ(g_EnterStoryMode, 0);
    // Asked again, Yes starts with the seat as it stands.
    Press(PAD_A);
    for (int i = 0; i < 60 && GenPop.m_Mode != eDialogMode_Running; ++i) Press(0);
    // Left moves the choice to Yes before A accepts it; B alone was the No above.
    Press(PAD_LEFT);
    Press(PAD_A);
    RunWhile(eDuelcastScreen_PlayerSelect_Confirm, 60);
    EXPECT_EQ(Now(), eDuelcastScreen_TransitionOut);
    EXPECT_EQ(Mapping(0), -1);
    EXPECT_EQ(Mapping(1), 1);
    EXPECT_EQ(g_EnterStoryMode, 1);
}

TEST_F(DuelcastScreenTest, PushesMoveAControllerIntoAFreeSeatOrBackToTheCentreButNeverAcross) {
    struct Case {
        const char* name;
        // Presses are made in order, one run each. The expected seats hold port numbers, so in the
        // last case seat 0 holds 1, while assigned0 speaks of port 0 only.
        std::vector<std::pair<uint32_t, int>> presses;  // direction, port
        long seat0, seat1;
        bool assigned0;
    };
    const Case cases[] = {
        {"left into seat 0", {{PAD_LEFT, 0}}, 0, -1, true},
        {"right into seat 1", {{PAD_RIGHT, 0}}, -1, 0, true},
        {"seated left, pushed right: back to the centre", {{PAD_LEFT, 0}, {PAD_RIGHT, 0}}, -1, -1, false},
        {"back in the centre, right again: seat 1", {{PAD_LEFT, 0}, {PAD_RIGHT, 0}, {PAD_RIGHT, 0}}, -1, 0, true},
        {"seated left, pushed left again: stays", {{PAD_LEFT, 0}, {PAD_LEFT, 0}}, 0, -1, true},
        {"seat 0 taken by port 1: port 0 stays in the centre", {{PAD_LEFT, 1}, {PAD_LEFT, 0}}, 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelcastScreenFlow& screen = Open(2);
        Seats(screen);
        for (const auto& [direction, port] : c.presses) Press(direction, port);
        EXPECT_EQ(screen.m_SeatsTaken[0], c.seat0);
        EXPECT_EQ(screen.m_SeatsTaken[1], c.seat1);
        EXPECT_EQ(screen.m_Controllers[0].m_IsAssigned, c.assigned0 ? 1 : 0);
        ScreenRelease(DuelcastScreen);
    }
}

TEST_F(DuelcastScreenTest, BackFromTheSeatsTakesTheExitAnimationThenEmptiesThem) {
    DuelcastScreenFlow& screen = Open(1);
    Seats(screen);
    Press(PAD_LEFT);
    ASSERT_EQ(screen.m_SeatsTaken[0], 0);
    Press(PAD_B);
    EXPECT_EQ(Now(), eDuelcastScreen_PlayerSelectOut);
    EXPECT_EQ(screen.m_ControllerSelectStartTime, -1.0f);
    int runs = 0;
    // 16 steps of 1/30 s make 0.533 s and 17 make 0.567 s, the first past 0.55 s; with the run
    // that sets the start time that is 18 runs. The limit of 100 keeps an animation that never
    // ends from hanging the test.
    while (Now() == eDuelcastScreen_PlayerSelectOut && runs < 100) {
        Press(0);
        ++runs;
        if (Now() == eDuelcastScreen_PlayerSelectOut) {
            // The seats stay filled while the animation plays and are emptied only on the run that
            // returns to Idle.
            EXPECT_EQ(screen.m_SeatsTaken[0], 0);
        }
    }
    // 0.55 s on the screen's clock of 1/30 s a run: the 18th run after the first passes it.
    EXPECT_EQ(runs, 18);
    EXPECT_EQ(Now(), eDuelcastScreen_Idle);
    EXPECT_EQ(screen.m_SeatsTaken[0], -1);
    EXPECT_EQ(screen.m_SeatsTaken[1], -1);
    EXPECT_EQ(screen.m_Controllers[0].m_IsAssigned, 0);
    EXPECT_EQ(g_EnterStoryMode, 0);
}

TEST_F(DuelcastScreenTest, ABareRemoteLosesItsSeatAndWarnsAfterTwoSecondsUntilItGoes) {
    DuelcastScreenFlow& screen = Open(1);
    Seats(screen);
    Press(PAD_LEFT);
    ASSERT_EQ(screen.m_SeatsTaken[0], 0);
    PlugRemote(0, WPAD_DEV_REMOTE);
    Press(0);
    EXPECT_EQ(screen.m_SeatsTaken[0], -1);
    EXPECT_EQ(screen.m_Controllers[0].m_Active, 0);
    EXPECT_EQ(screen.m_Controllers[0].m_ControllerTex, -1);
    EXPECT_EQ(screen.m_bShowExtensionMessage, 1);
    // The start time must be set once, when the warning begins. If each run set it again, the two
    // seconds would never pass; the 70 runs below take about 2.33 s.
    const float since = screen.m_ExtensionMessageTime;
    for (int i = 0; i < 70; ++i) Press(0);
    EXPECT_EQ(screen.m_ExtensionMessageTime, since);
    // The warning's box: dark grey, at the top of the screen, drawn once 2 s have passed.
    const MenuElement box = screen.m_WarningBG;
    EXPECT_GE(box.m_Size.x, 210.0f);
    const ShownPicture shown = Shown();
    SavePicture(shown, "duelcast_warning");
    // Only a strip ten pixels wide is counted, two pixels in from the box's left, top and bottom
    // edges.
    const int boxPixels = shown.Count(0x141414, int(box.m_Position.x) + 2, int(box.m_Position.y) + 2,
                                      int(box.m_Position.x) + 12, int(box.m_Position.y + box.m_Size.y) - 2, 40);
    EXPECT_GT(boxPixels, 0);
    // The nunchuk back: the warning goes at once.
    PlugRemote(0, WPAD_DEV_NUNCHUK);
    Press(0);
    EXPECT_EQ(screen.m_bShowExtensionMessage, 0);
    EXPECT_EQ(screen.m_ExtensionMessageTime, -1.0f);
    EXPECT_EQ(screen.m_Controllers[0].m_Active, 1);
}

TEST_F(DuelcastScreenTest, TheIntroDrawsOnlyItsLayersThenTheEventPageShowsBothWrestlers) {
    // Open would run through the whole intro, so this test builds the screen itself and stops
    // partway.
    PlugRemote(0, WPAD_DEV_NUNCHUK);
    DuelcastScreen = new DuelcastScreenFlow;
    DuelcastScreen->initResources();
    m_State = State();
    // 1.5 s into the intro: its background fills the screen; nothing of the event page is there.
    for (int i = 0; i < 46; ++i) Press(0);
    ASSERT_EQ(Now(), eDuelcastScreen_TransitionIn);
    const ShownPicture intro = Shown();
    SavePicture(intro, "duelcast_intro");
    ASSERT_GT(intro.width, 0u);
    // The region holds 640 * 400 pixels, so the background has to cover more than a quarter of it.
    EXPECT_GT(intro.Count(kIntroBackground, 0, 40, 640, 440, kTolerance), 640 * 100);
    EXPECT_EQ(intro.Count(kVersus, 280, 160, 360, 240, kTolerance), 0);
    EXPECT_EQ(intro.Count(kLeftPortrait, 40, 100, 300, 240, kTolerance), 0);
    // 2.4 s into event 0: the portraits in their halves, the versus emblem in the middle.
    RunWhile(eDuelcastScreen_TransitionIn);
    for (int i = 0; i < 72; ++i) Press(0);
    const ShownPicture page = Shown();
    SavePicture(page, "duelcast_event");
    EXPECT_EQ(page.Count(kIntroBackground, 0, 60, 640, 420, kTolerance), 0);
    EXPECT_GT(page.Count(kLeftPortrait, 40, 100, 300, 240, kTolerance), 1000);
    EXPECT_GT(page.Count(kRightPortrait, 340, 100, 600, 240, kTolerance), 1000);
    EXPECT_GT(page.Count(kVersus, 280, 160, 360, 240, kTolerance), 500);
    EXPECT_EQ(page.Count(kLockedBackground, 0, 60, 640, 100, kTolerance), 0);
}

TEST_F(DuelcastScreenTest, ALockedEventShowsNoPortraitsNoVersusAndQuestionMarksForNames) {
    DuelcastScreenFlow& screen = Open(1);
    Press(PAD_RIGHT);
    // The first of these runs changes the event; the rest give the page time to fade in, as 72
    // runs are 2.4 s.
    for (int i = 0; i < 72; ++i) Press(0);
    ASSERT_EQ(screen.m_bIsLocked, 1);
    const ShownPicture page = Shown();
    SavePicture(page, "duelcast_locked");
    // The strip is 640 by 40 pixels, so more than half of it must show the locked background.
    EXPECT_GT(page.Count(kLockedBackground, 0, 60, 640, 100, kTolerance), 640 * 20);
    EXPECT_EQ(page.Count(kVersus, 280, 160, 360, 240, kTolerance), 0);
    EXPECT_EQ(page.Count(kLeftPortrait, 40, 100, 300, 240, kTolerance), 0);
    EXPECT_EQ(page.Count(kRightPortrait, 340, 100, 600, 240, kTolerance), 0);
    EXPECT_STREQ(screen.m_NameBuffer, "?");
}

using DuelcastScreenDeathTest = DuelcastScreenTest;

TEST_F(DuelcastScreenDeathTest, ASecondScreenOrAMissingTransitionStopsTheProgram) {
    DuelcastScreen = new DuelcastScreenFlow;
    EXPECT_DEATH(DuelcastScreenFlow second, "DuelcastScreenFlow re-initialized before being released.");
    // A death test's statement runs in a child process, so freeing the transition there leaves
    // this process's own in place for the tear-down. Setting the state to TransitionOut takes run
    // straight to the step that needs the transition.
    EXPECT_DEATH(
        {
            TransitionScreen->freeResources();
            delete TransitionScreen;
            TransitionScreen = nullptr;
            m_State.Set("DuelcastScreenFlow", kLevel, eDuelcastScreen_TransitionOut);
            DuelcastScreen->run(m_State, kLevel);
        },
        "Transition Screen not initialized!");
}

}  // namespace
