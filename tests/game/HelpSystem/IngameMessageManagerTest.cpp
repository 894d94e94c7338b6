// The help message slots: fades on fixed 1/60 s steps, queueing, hiding, the switch for help, where each
// player's window stands, and the window's layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Draw.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "platform/host/HostTrace.h"
#include "tests/support/HelpMessageRig.h"
#include "tests/support/ReportCapture.h"

namespace {

using EType = IngameMessage::EMessageType;

// The hint used here lasts 3 s, so its life is counted in updates: 0.5 s of fade-in is 30 steps of
// 1/60 s, 3 s of display is 180 more, and the fade-out takes the last 30.
TEST(HelpMessageSlot, AHintFadesInForThirtyUpdatesHoldsItsDurationAndFadesOut) {
    IngameMessage Slot;
    Slot.ShowMessage(IngameMessage::EMT_PLAYER_MESSAGE_0, HelpMessageID_TurnbuckleHelp);  // 3 s
    // ShowMessage enables the slot at once, while the alpha only starts to rise with the first
    // Update.
    ASSERT_EQ(Slot.m_Enabled, 1);
    int FirstFull = 0, LastFull = 0, Idle = 0;
    float Previous = 0.0f;
    // The cap of 300 ends the loop should the slot never go idle; Idle then stays 0 and the check
    // below fails instead of the test hanging.
    for (int Update = 1; Update <= 300 && Idle == 0; ++Update) {
        Slot.Update(0.1f);  // the frame time does not matter
        if (Update <= 30) {
            EXPECT_GT(Slot.m_Alpha, Previous) << "update " << Update;
        }
        Previous = Slot.m_Alpha;
        // An exact comparison: the fade-in has to land on 1.0 itself, since an alpha left just
        // below it would keep FirstFull at 0.
        if (Slot.m_Alpha == 1.0f) {
            if (FirstFull == 0) FirstFull = Update;
            LastFull = Update;
        }
        // Idle needs both signs, the enabled flag cleared and no current message, since either
        // alone could hold in a half-finished state.
        if (!Slot.m_Enabled && !Slot.m_CurrentMessage) Idle = Update;
    }
    EXPECT_EQ(FirstFull, 30);
    // Full alpha runs from update 30 through 211, one update beyond 30 + 180; the 30 steps of
    // fade-out then end at 241.
    EXPECT_EQ(LastFull, 211);
    EXPECT_EQ(Idle, 241);
    EXPECT_EQ(Slot.m_Alpha, 0.0f);
}

// Interrupting a fade-in must not make the window jump: the fade-out is given only as much time as
// the alpha reached so far needs.
TEST(HelpMessageSlot, ASecondHintDuringTheFadeInFadesTheFirstOutFromItsAlphaThenFollows) {
    IngameMessage Slot;
    const EType Type = IngameMessage::EMT_PLAYER_MESSAGE_1;
    Slot.ShowMessage(Type, HelpMessageID_DangerZoneHelp);
    for (int i = 0; i < 12; ++i) Slot.Update(0.0f);
    const float Reached = Slot.m_Alpha;
    EXPECT_NEAR(Reached, 12.0f / 30.0f, 1e-4f);

    Slot.ShowMessage(Type, HelpMessageID_DQHelp);
    EXPECT_EQ(Slot.m_CurrentMessage->m_ID, HelpMessageID_DangerZoneHelp);
    ASSERT_NE(Slot.m_QueuedMessage, nullptr);
    EXPECT_EQ(Slot.m_QueuedMessage->m_ID, HelpMessageID_DQHelp);
    // Twelve steps reach an alpha of 0.4, so 0.5 * 0.4 = 0.2 s remain to fade out, which is again
    // twelve steps of 1/60 s.
    EXPECT_NEAR(Slot.m_FadingOutTimer, 0.5f * Reached, 1e-4f);
    // The fade-in is stopped when the fade-out starts, so the two timers do not both drive the
    // alpha.
    EXPECT_EQ(Slot.m_FadingInTimer, 0.0f);

    Slot.Update(0.0f);
    EXPECT_LT(Slot.m_Alpha, Reached);
    EXPECT_NEAR(Slot.m_Alpha, Reached - 1.0f / 30.0f, 1e-4f);
    int Updates = 1;
    // The condition reads m_CurrentMessage on each pass, so the queued hint has to take over in
    // the same update that drops the first one, with no empty update between.
    while (Slot.m_CurrentMessage->m_ID == HelpMessageID_DangerZoneHelp && Updates < 100) {
        Slot.Update(0.0f);
        ++Updates;
    }
    EXPECT_NEAR(Updates, 12, 1);  // float steps: the last may fall just short of zero
    EXPECT_EQ(Slot.m_CurrentMessage->m_ID, HelpMessageID_DQHelp);
    EXPECT_EQ(Slot.m_Type, Type);
    EXPECT_EQ(Slot.m_QueuedMessage, nullptr);
    EXPECT_EQ(Slot.m_Enabled, 1);
    // The update that swaps the hints takes nothing off the new fade-in: the second hint starts
    // with its whole 0.5 s.
    EXPECT_EQ(Slot.m_FadingInTimer, 0.5f);
}

TEST(HelpMessageSlot, TheSameHintAgainChangesNothingAndAThirdReplacesTheQueuedOne) {
    IngameMessage Slot;
    const EType Type = IngameMessage::EMT_PLAYER_MESSAGE_0;
    Slot.ShowMessage(Type, HelpMessageID_DangerZoneHelp);
    // Forty updates go past the 30 of the fade-in, so the hint stands at full alpha and its
    // display time is running when the same hint is asked for again.
    for (int i = 0; i < 40; ++i) Slot.Update(0.0f);
    const float Display = Slot.m_DisplayTimer;
    Slot.ShowMessage(Type, HelpMessageID_DangerZoneHelp);  // on screen
    EXPECT_EQ(Slot.m_DisplayTimer, Display);
    EXPECT_EQ(Slot.m_FadingOutTimer, 0.0f);
    EXPECT_EQ(Slot.m_QueuedMessage, nullptr);

    Slot.ShowMessage(Type, HelpMessageID_DQHelp);
    EXPECT_EQ(Slot.m_FadingOutTimer, 0.5f);  // from full alpha
    Slot.Update(0.0f);
    // One step into the fade-out the timer is below 0.5 s, which lets the next check tell an
    // ignored request from one that restarts the fade.
    const float Fading = Slot.m_FadingOutTimer;
    Slot.ShowMessage(Type, HelpMessageID_DQHelp);  // already queued
    EXPECT_EQ(Slot.m_FadingOutTimer, Fading);

    Slot.ShowMessage(Type, HelpMessageID_ComboHelp);
    ASSERT_NE(Slot.m_QueuedMessage, nullptr);
    EXPECT_EQ(Slot.m_QueuedMessage->m_ID, HelpMessageID_ComboHelp);
    EXPECT_EQ(Slot.m_FadingOutTimer, 0.5f);  // a request during the fade-out starts it again
    // Thirty steps use up the restarted 0.5 s. There is a single place in the queue, so the third
    // hint follows the first and the second is dropped.
    for (int i = 0; i < 30; ++i) Slot.Update(0.0f);
    EXPECT_EQ(Slot.m_CurrentMessage->m_ID, HelpMessageID_ComboHelp);
}

TEST(HelpMessageManager, ShowUsesThePlayersSlotAndHideAllFadesEverySlot) {
    FScopedHelpManager Help;
    // Show returns 1 for player 2 and also for players 4 and -1, which reach no slot, so its
    // result does not tell whether a hint was taken.
    EXPECT_EQ(Help->Show(2, HelpMessageID_ComboHelp), 1);
    EXPECT_EQ(Help->Show(4, HelpMessageID_ComboHelp), 1);
    EXPECT_EQ(Help->Show(-1, HelpMessageID_ComboHelp), 1);
    for (int s = 0; s < HELP_NUM_MESSAGE_SLOTS; ++s)
        EXPECT_EQ(Help->Messages[s].m_CurrentMessage != nullptr, s == 2) << "slot " << s;
    EXPECT_EQ(Help->Messages[2].m_Type, IngameMessage::EMT_PLAYER_MESSAGE_2);

    Help->Messages[2].ShowMessage(IngameMessage::EMT_PLAYER_MESSAGE_2, HelpMessageID_DQHelp);
    EXPECT_EQ(Help->HideAll(), 1);
    // HideAll starts fades and does not empty the slots, so updates have to run before the current
    // hint gives way. It leaves the queued hint in place.
    for (int i = 0; i < 30; ++i) Help->Messages[2].Update(0.0f);
    ASSERT_NE(Help->Messages[2].m_CurrentMessage, nullptr);
    EXPECT_EQ(Help->Messages[2].m_CurrentMessage->m_ID, HelpMessageID_DQHelp);  // the queued hint follows

    // Slot 0 has been empty so far, so a null current message afterwards shows that a switched-off
    // manager drops the request and does not queue it.
    Help->m_bEnabled = 0;
    Help->Show(0, HelpMessageID_ComboHelp);
    EXPECT_EQ(Help->Messages[0].m_CurrentMessage, nullptr);
}

TEST(HelpMessageManager, TheHudTraceNamesThePlayerAndHintAsTheHintStartsToShow) {
    FScopedHelpManager Help;
    ReportCapture Report;
    Help->Show(1, HelpMessageID_PinKickOutHelp);
    EXPECT_EQ(Report.Text(), "");  // off by default
    // The switch is a global, so the test puts it back to false at its end to keep later tests
    // from printing.
    g_HostTraceHud = true;
    Help->Show(3, HelpMessageID_DangerZoneHelp);
    Help->Show(3, HelpMessageID_DQHelp);  // queued: printed when it starts to show
    EXPECT_THAT(Report.Text(), testing::MatchesRegex("Help at [0-9]+: player 3 hint 1\n"));
    // Sixty updates are more than enough: a fade-out lasts 30 at most, after which the queued hint
    // starts and prints its line.
    for (int i = 0; i < 60; ++i) Help->Update(0.0f);
    EXPECT_THAT(Report.Text(), testing::MatchesRegex("Help at [0-9]+: player 3 hint 1\nHelp at [0-9]+: player 3 hint 11\n"));
    g_HostTraceHud = false;
}

TEST(HelpWindow, EachPlayersWindowStandsInItsCornerAtLeast64SquareAndEven) {
    // The screen size is set before any hint is shown because ShowMessage lays the window out. On
    // 640 by 480 the corners mirror each other: 640 - 110 = 530 and 480 - 111 = 369.
    DrawContext.screenSize = {640, 480};
    DrawContext.screenCenter = {320, 240};
    struct Case {
        EType Type;
        float X, Y;
        int32_t Controller;
    };
    const Case Cases[] = {
        {IngameMessage::EMT_PLAYER_MESSAGE_0, 110, 111, 0},
        {IngameMessage::EMT_PLAYER_MESSAGE_1, 530, 111, 1},
        {IngameMessage::EMT_PLAYER_MESSAGE_2, 110, 369, 2},
        {IngameMessage::EMT_PLAYER_MESSAGE_3, 530, 369, 3},
        {IngameMessage::EMT_GENERAL, 320, 240, -1},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type);
        IngameMessage Slot;
        Slot.ShowMessage(c.Type, HelpMessageID_PinKickOutHelp);
        const InGameHelpWindow& W = Slot.m_HelpWindow;
        EXPECT_EQ(W.m_ControllerID, c.Controller);
        EXPECT_EQ(W.m_Position.x, c.X);
        EXPECT_EQ(W.m_Position.y, c.Y);
        EXPECT_GE(W.m_WindowSize.x, 64.0f);
        EXPECT_GE(W.m_WindowSize.y, 64.0f);
        // Even sizes make half a window a whole number, so the window can be centred on its
        // position exactly, as the last two checks need.
        EXPECT_EQ(int(W.m_WindowSize.x) % 2, 0);
        EXPECT_EQ(int(W.m_WindowSize.y) % 2, 0);
        EXPECT_EQ(W.m_WindowPosition.x + W.m_WindowSize.x / 2, c.X);
        EXPECT_EQ(W.m_WindowPosition.y + W.m_WindowSize.y / 2, c.Y);
    }
}

TEST(HelpWindow, AnOddRequestedSizeRoundsDownToEvenAndANarrowOneWidensTo64) {
    const HelpMessageDef& Row = HelpMessageList[HelpMessageID_ComboHelp];
    InGameHelpWindow W;
    // The width 33 is raised to 64 and the height 71 is kept as asked, but drawn as 70. Centred on
    // 100, the window starts at 100 - 32 = 68 and 100 - 35 = 65.
    W.Init(-1, 100, 100, 33, 71, &Row);
    EXPECT_EQ(W.m_Width, 64);
    EXPECT_EQ(W.m_Height, 71);
    EXPECT_EQ(W.m_WindowSize.x, 64.0f);
    EXPECT_EQ(W.m_WindowSize.y, 70.0f);
    EXPECT_EQ(W.m_WindowPosition.x, 68.0f);
    EXPECT_EQ(W.m_WindowPosition.y, 65.0f);
}

TEST(HelpWindow, OnlyTheRemoteGetsATwoLineTitleForTheRingAndPinHints) {
    struct Case {
        eHelpMessageIDs Id;
        int32_t MultiLine;
    };
    for (const Case& c : {Case{HelpMessageID_PinningOpponentHelp, 1}, Case{HelpMessageID_ClimbTBHelp, 1},
                          Case{HelpMessageID_ExitRingHelp, 1}, Case{HelpMessageID_EnterRingHelp, 1},
                          Case{HelpMessageID_PinKickOutHelp, 0}, Case{HelpMessageID_DangerZoneHelp, 0}}) {
        InGameHelpWindow W;
        W.Init(0, 110, 111, 180, 56, &HelpMessageList[c.Id]);
        EXPECT_EQ(W.m_MultiLineTitle, c.MultiLine) << "hint " << c.Id;
        // This flag goes by the hint's number alone, 1 from 13 up, and is held apart from
        // m_MultiLineTitle.
        EXPECT_EQ(W.m_bHasMultiTitle, c.Id >= 13 ? 1 : 0);
    }
}

TEST(HelpMessageList, RowsMatchTheirHintsAndDurations) {
    for (int n = 0; n < HelpMessageID_MAX; ++n) {
        const HelpMessageDef& Row = HelpMessageList[n];
        // Callers index the list by hint ID, so a row out of its place would show another hint's
        // text.
        EXPECT_EQ(Row.m_ID, n);
        EXPECT_EQ(Row.m_Priority, 4);
        EXPECT_NE(Row.m_Title & 0x80000000u, 0u);
        // Title and message are numbered in pairs: the message follows its title directly, and the
        // title's top bit is set.
        EXPECT_EQ(Row.m_Message, Row.m_Title + 1);
        EXPECT_EQ(Row.m_Duration, n == 13 ? 10.0f : n == 14 ? 3.0f : 5.0f);
    }
}

}  // namespace
