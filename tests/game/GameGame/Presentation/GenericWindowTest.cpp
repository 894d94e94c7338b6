// The popup dialog: what each button layout answers to the pads, its fades, the time-out, a forced close,
// the window's size from the body, the code-controlled close, the fatal stops on missing art, and the
// picture it shows.
#include "game/GameGame/Presentation/GenericWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sfx.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/ai/ai.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/host/HostTrace.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// The tests drive the global dialog GenPop as a game loop would, one Run call per frame, with
// input placed on the merged pad. A dialog opens on its first call and goes from drawing in to
// running, then to drawing out and disabled. Run returns 0 until the call that closes the dialog,
// which returns the answer. OpenFully and RunToClose step through the two fades and count the
// calls. The dialog is one shared object, so a test that wants a second one must first close the
// first, mostly through m_bForceClose.
class GenPopTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        // The boot comes first because Init loads the popup archive and the body font and stops
        // the game when either is missing.
        BootScreens();
        LoadUISounds();
        GenPop.Init();
        RealDeltaTime = 1.0f / 60.0f;
    }
    // One call of the dialog with `buttons` newly pressed on the merged pad.
    int Run(eDialogStyle style, uint32_t buttons = 0, eDialogResult defaultResult = eDialogResult_Yes,
            const char* body = "ARE YOU SURE?") {
        // The press lasts for this one call: both fields are cleared afterwards, so the next call
        // sees no new or repeated button.
        PadAny.bnew = buttons;
        PadAny.brepeat = buttons;
        const int result = GenPop.Run(style, eDialogType_Normal, "QUESTION", body, defaultResult);
        PadAny.bnew = PadAny.brepeat = 0;
        return result;
    }
    // Calls without input until the dialog runs (its fade-in done); the calls it took.
    int OpenFully(eDialogStyle style, eDialogResult defaultResult = eDialogResult_Yes, const char* body = "ARE YOU SURE?") {
        int calls = 0;
        // The limit of 100 calls keeps a dialog that never opens from hanging the test; the
        // caller's count or mode check then fails.
        while (GenPop.m_Mode != eDialogMode_Running && calls < 100) {
            EXPECT_EQ(Run(style, 0, defaultResult, body), 0);
            ++calls;
        }
        return calls;
    }
    // Calls without input until a non-zero return; the return and the calls it took.
    std::pair<int, int> RunToClose(eDialogStyle style) {
        // Counting starts at 1, so a dialog that closes in the very first call reports one call.
        for (int calls = 1; calls < 100; ++calls)
            if (const int r = Run(style)) return {r, calls};
        return {0, 100};
    }
    // Each call gives the sounds since the previous one, which is why some tests call it just to
    // discard what was played so far.
    std::vector<int> SoundsPlayed() { return UISoundsPlayed(); }
};

TEST_F(GenPopTest, AYesNoQuestionStartsOnYesMovesWithADirectionAndBackAnswersNoAfterTheFade) {
    EXPECT_EQ(Run(eDialogStyle_YesNo), 0);
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_DrawingIn);
    EXPECT_EQ(GenPop.m_Selection, 0);
    ASSERT_NE(GenPopThread, nullptr);
    EXPECT_EQ(GenPopThread->priority, 4298u);
    // Ten calls of +25 and one that reaches 255.
    EXPECT_EQ(OpenFully(eDialogStyle_YesNo), 11);
    // 10 x 25 = 250, and the eleventh step is cut at 255 instead of going on to 275.
    EXPECT_EQ(GenPop.m_WindowAlpha, 255);
    // A direction moves the highlight and does not answer.
    EXPECT_EQ(Run(eDialogStyle_YesNo, PAD_RIGHT), 0);
    EXPECT_EQ(GenPop.m_Selection, 1);
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_Running);
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{0});
    EXPECT_EQ(Run(eDialogStyle_YesNo, PAD_B), 0);
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_DrawingOut);
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{3});
    const auto [result, calls] = RunToClose(eDialogStyle_YesNo);
    EXPECT_EQ(result, eDialogResult_No);
    // The fade-out takes as many calls as the fade-in, and the eleventh call both finishes it and
    // returns the answer.
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(GenPop.m_ReturnValue, eDialogResult_No);
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_Disabled);
    EXPECT_EQ(GenPopThread, nullptr);
}

// With eDialogResult_None the first highlight depends on the style: retry, delete or save. Left
// and down each move from the first button to the second, so any direction serves to change
// between two buttons.
TEST_F(GenPopTest, AcceptAnswersByStyleAndHighlightedButton) {
    struct Case {
        const char* Rule;
        eDialogStyle Style;
        eDialogResult Default;
        uint32_t Move;  // pressed once before accept
        int Answer;     // 0: accept does not close the dialog
    };
    const Case Cases[] = {
        {"OK", eDialogStyle_OK, eDialogResult_None, 0, eDialogResult_OK},
        {"continue", eDialogStyle_Continue, eDialogResult_None, 0, eDialogResult_Continue},
        {"retry by default", eDialogStyle_RetryContinue, eDialogResult_None, 0, eDialogResult_Retry},
        {"continue by default", eDialogStyle_RetryContinue, eDialogResult_Continue, 0, eDialogResult_Continue},
        {"yes moved to no", eDialogStyle_YesNo, eDialogResult_Yes, PAD_LSTICK_LEFT, eDialogResult_No},
        {"no by default", eDialogStyle_YesNo, eDialogResult_No, 0, eDialogResult_No},
        {"load", eDialogStyle_ContinueLoadOrDelete, eDialogResult_Continue, 0, eDialogResult_Continue},
        {"delete by default", eDialogStyle_ContinueSaveOrDelete, eDialogResult_None, 0, eDialogResult_Delete},
        {"save moved to delete", eDialogStyle_ContinueSaveOrDelete, eDialogResult_Continue, PAD_DOWN, eDialogResult_Delete},
        {"system menu by default", eDialogStyle_ContinueSaveOrWiiMenu, eDialogResult_ReturnToWiiMenu, 0,
         eDialogResult_ReturnToWiiMenu},
        {"save", eDialogStyle_ContinueSaveOrWiiMenu, eDialogResult_None, 0, eDialogResult_Continue},
        {"cancel ignores accept", eDialogStyle_Cancel, eDialogResult_None, 0, 0},
        {"time-out ignores accept", eDialogStyle_TimeOut, eDialogResult_None, 0, 0},
        {"code-controlled ignores accept", eDialogStyle_CodeControlled, eDialogResult_None, 0, 0},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Rule);
        GenPop.m_bForceClose = 1;  // closes whatever the last case left open
        // This call only closes, and its OK is ignored. The case's own default must reach the call
        // that opens the dialog, which is the first one in OpenFully.
        Run(c.Style);
        SoundsPlayed();
        OpenFully(c.Style, c.Default);
        if (c.Move) {
            EXPECT_EQ(Run(c.Style, c.Move, c.Default), 0);
        }
        // Drops the sound of the move, so that the check below hears accept alone.
        SoundsPlayed();
        // Accept returns 0 even where it answers, because the result is held back until the
        // fade-out has ended.
        EXPECT_EQ(Run(c.Style, PAD_A, c.Default), 0);
        if (c.Answer == 0) {
            EXPECT_EQ(GenPop.m_Mode, eDialogMode_Running);
            EXPECT_EQ(SoundsPlayed(), std::vector<int>{});
            continue;
        }
        EXPECT_EQ(SoundsPlayed(), std::vector<int>{3});
        int result = 0;
        // Twenty calls are more than the eleven that a fade takes, so running out of them means
        // the dialog never answered.
        for (int i = 0; i < 20 && result == 0; ++i) result = Run(c.Style, 0, c.Default);
        EXPECT_EQ(result, c.Answer);
    }
}

// At 1/60 s a call the two seconds take about 120 calls. Accept is pressed in each of them, so a
// style that listened to it would close far too early.
TEST_F(GenPopTest, ATimeOutClosesWithOKAfterTwoSecondsOfRealTime) {
    OpenFully(eDialogStyle_TimeOut);
    float seconds = 0.0f;
    while (GenPop.m_Mode == eDialogMode_Running && seconds < 5.0f) {
        Run(eDialogStyle_TimeOut, PAD_A);  // accept does nothing here
        seconds += RealDeltaTime;
    }
    // The small tolerance covers rounding in the sum of some 120 float steps; the upper bound
    // allows one frame more.
    EXPECT_GE(seconds, 2.0f - 1e-4f);
    EXPECT_LE(seconds, 2.0f + RealDeltaTime);
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_DrawingOut);
    EXPECT_EQ(RunToClose(eDialogStyle_TimeOut).first, eDialogResult_OK);
}

// The answer of this style is read from m_ReturnValue while the dialog is still open: Run itself
// returns 0 until the window has closed.
TEST_F(GenPopTest, AnAdhocPauseAnswersNoEveryFrameUntilAccept) {
    OpenFully(eDialogStyle_AdhocPause);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Run(eDialogStyle_AdhocPause), 0);
        EXPECT_EQ(GenPop.m_ReturnValue, eDialogResult_No);
    }
    Run(eDialogStyle_AdhocPause, PAD_A);
    EXPECT_EQ(GenPop.m_ReturnValue, eDialogResult_Yes);
    EXPECT_EQ(RunToClose(eDialogStyle_AdhocPause).first, eDialogResult_Yes);
}

TEST_F(GenPopTest, AForcedCloseAnswersOKInTheSameCall) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "drawing in");
        Run(eDialogStyle_YesNo);
        if (running) OpenFully(eDialogStyle_YesNo);
        ASSERT_NE(GenPopThread, nullptr);
        GenPop.m_bForceClose = 1;
        // The style passed here differs from the one that opened the dialog, and the forced close
        // still wins, without a fade.
        EXPECT_EQ(Run(eDialogStyle_CodeControlled), eDialogResult_OK);
        EXPECT_EQ(GenPop.m_Mode, eDialogMode_Disabled);
        // The flag is used up by the close; left set, it would also close the next dialog.
        EXPECT_EQ(GenPop.m_bForceClose, 0);
        EXPECT_EQ(GenPopThread, nullptr);
    }
}

TEST_F(GenPopTest, ACodeControlledDialogClosesWhenItsDriverSaysSo) {
    OpenFully(eDialogStyle_ControllerCodeControlled);
    EXPECT_EQ(Run(eDialogStyle_ControllerCodeControlled), 0);
    // The driver sets the result before it asks for the close, and the closing call hands that
    // result back.
    GenPop.m_ReturnValue = eDialogResult_Continue;
    GenPop.m_CloseWindow = 1;
    EXPECT_EQ(Run(eDialogStyle_ControllerCodeControlled), 0);
    EXPECT_EQ(GenPop.m_WindowAlpha, 0);  // this style drops its alpha at once
    EXPECT_EQ(Run(eDialogStyle_ControllerCodeControlled), eDialogResult_Continue);
    // Closed without a result, the closing call returns 0 and the next call shows the dialog again.
    OpenFully(eDialogStyle_CodeControlled);
    // No result is set this time. The Continue from the first half must not come back, so the
    // calls return 0 right through the close.
    GenPop.m_CloseWindow = 1;
    int calls = 0;
    do {
        EXPECT_EQ(Run(eDialogStyle_CodeControlled), 0);
    } while (GenPop.m_Mode != eDialogMode_Disabled && ++calls < 20);
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_Disabled);
    // A caller that takes 0 to mean "still open" calls again, and that call opens the dialog anew.
    EXPECT_EQ(Run(eDialogStyle_CodeControlled), 0);
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_DrawingIn);
}

// The expected sizes are measured with the body font at height 18, and the previous font is put
// back before the dialog runs.
TEST_F(GenPopTest, TheWindowFitsTheBody) {
    s_font* previous = FontSet(bodyfont);
    FontSetHeight(18.0f);
    const float line = FontCharHeight();
    const float wide = FontStringWidth("THE SECOND LINE IS LONGEST");
    FontSet(previous);

    Run(eDialogStyle_OK, 0, eDialogResult_None, "ONE\nTHE SECOND LINE IS LONGEST\nTHREE");
    EXPECT_EQ(GenPop.m_NumLines, 3);
    EXPECT_STREQ(GenPop.m_SubStringText, "THE SECOND LINE IS LONGEST");
    // Three lines of text and two lines more make five. The drawn window adds 60 to the height and
    // 32 to the width, then clears the lowest bit to get an even size: 151 would become 150.
    EXPECT_FLOAT_EQ(GenPop.m_WindowSize.y, line * 5);
    EXPECT_FLOAT_EQ(GenPop.m_Window.m_WindowSize.y, float(int(line * 5 + 60) & ~1));
    EXPECT_FLOAT_EQ(GenPop.m_Window.m_WindowSize.x, float(int(wide + 32) & ~1));

    GenPop.m_bForceClose = 1;
    Run(eDialogStyle_OK);
    Run(eDialogStyle_OK, 0, eDialogResult_None, "OK");
    // A two-letter body would give a tiny window, so the minimum of 100 by 86 applies.
    EXPECT_GE(GenPop.m_Window.m_WindowSize.x, 100.0f);
    EXPECT_GE(GenPop.m_Window.m_WindowSize.y, 86.0f);
    EXPECT_EQ(int(GenPop.m_Window.m_WindowSize.x) % 2, 0);
    EXPECT_EQ(int(GenPop.m_Window.m_WindowSize.y) % 2, 0);
    // Two stacked buttons take a row more.
    GenPop.m_bForceClose = 1;
    Run(eDialogStyle_OK);
    Run(eDialogStyle_ContinueSaveOrDelete, 0, eDialogResult_None, "ONE\nTWO\nTHREE");
    // Three lines, the usual two and one for the second button row make six.
    EXPECT_FLOAT_EQ(GenPop.m_WindowSize.y, line * 6);
}

// The body has 6 + 400 characters and is cut to 319, which leaves 313 letters on the second line.
// The stored copy of the longest line holds only 63 of them, so the width must come from the full
// 313-letter line; measured from the copy, the window would be far too narrow for its text.
TEST_F(GenPopTest, AnOverlongBodyIsCutAndItsLongestLineStillFitsTheWindow) {
    const std::string body = "FIRST\n" + std::string(400, 'W');
    s_font* previous = FontSet(bodyfont);
    FontSetHeight(18.0f);
    const float wide = FontStringWidth(std::string(319 - 6, 'W').c_str());
    FontSet(previous);
    Run(eDialogStyle_OK, 0, eDialogResult_None, body.c_str());
    EXPECT_EQ(std::string(GenPop.m_BodyText).size(), 319u);
    EXPECT_EQ(std::string(GenPop.m_SubStringText), std::string(63, 'W'));
    EXPECT_EQ(GenPop.m_MaxStringLength, 319 - 6);
    EXPECT_EQ(GenPop.m_NumLines, 2);
    EXPECT_FLOAT_EQ(GenPop.m_WindowSize.x, wide + 32);
}

// Two short answers stand side by side, 50 to each side of the screen's centre and 20 above the
// window's bottom. Stacked buttons share the centre column of the layout with the lower one at the
// same 20 and the upper one 18 higher, at 38.
TEST_F(GenPopTest, ButtonsStandBelowTheBodyByLayout) {
    const float cx = float(DrawContext.screenCenter.x);
    Run(eDialogStyle_YesNo);
    const float bottom = GenPop.m_Window.m_WindowLocation.y + GenPop.m_Window.m_WindowSize.y;
    ASSERT_EQ(GenPop.m_MaxButtons, 2);
    EXPECT_FLOAT_EQ(GenPop.m_Buttons[0].m_Position.x, cx - 50);
    EXPECT_FLOAT_EQ(GenPop.m_Buttons[1].m_Position.x, cx + 50);
    EXPECT_FLOAT_EQ(GenPop.m_Buttons[0].m_Position.y, bottom - 20);
    EXPECT_STREQ(GenPop.m_Buttons[0].m_Text, "YES");
    EXPECT_STREQ(GenPop.m_Buttons[1].m_Text, "NO");
    GenPop.m_bForceClose = 1;
    Run(eDialogStyle_OK);
    Run(eDialogStyle_Cancel);
    ASSERT_EQ(GenPop.m_MaxButtons, 1);
    // The literal is split because C and A are hex digits: written as one string, the escape would
    // run on into the word.
    EXPECT_STREQ(GenPop.m_Buttons[0].m_Text, "\x91" "CANCEL");
    GenPop.m_bForceClose = 1;
    Run(eDialogStyle_OK);
    Run(eDialogStyle_ContinueLoadOrDelete);
    const float stacked = GenPop.m_Window.m_WindowLocation.y + GenPop.m_Window.m_WindowSize.y;
    EXPECT_FLOAT_EQ(GenPop.m_Buttons[0].m_Position.y, stacked - 38);
    EXPECT_FLOAT_EQ(GenPop.m_Buttons[1].m_Position.y, stacked - 20);
    EXPECT_STREQ(GenPop.m_Buttons[1].m_Text, "DELETE");
    GenPop.m_bForceClose = 1;
    Run(eDialogStyle_OK);
    Run(eDialogStyle_TimeOut);
    EXPECT_EQ(GenPop.m_MaxButtons, 0);
}

// The trace prints the enumerators as numbers: style 8 is the yes/no question and result 2 is its
// yes, accepted from the default highlight.
TEST_F(GenPopTest, TheTraceShowsTheDialogOpenAndClosed) {
    ReportCapture report;
    g_HostTraceHud = true;
    OpenFully(eDialogStyle_YesNo);
    Run(eDialogStyle_YesNo, PAD_A);
    RunToClose(eDialogStyle_YesNo);
    g_HostTraceHud = false;
    const std::string& text = report.Text();
    EXPECT_THAT(text, testing::ContainsRegex("Popup at [0-9]+: open style 8\n"));
    EXPECT_THAT(text, testing::ContainsRegex("Popup at [0-9]+: closed style 8, result 2\n"));
}

// The dialog over a blue screen, with a frame run between calls: the screen darkened around the window,
// and the highlighted button in 0xFFCC00.
TEST_F(GenPopTest, TheDialogDarkensTheScreenAndHighlightsItsButton) {
    DrawSetClearColor(0x4080FFFF);
    ShownPicture shown;
    // The opening call and eleven fade steps make twelve, so fourteen calls leave two to spare
    // before the picture is taken.
    for (int i = 0; i < 14; ++i) {
        Run(eDialogStyle_YesNo);
        EventWait(1);
    }
    ASSERT_EQ(GenPop.m_Mode, eDialogMode_Running);
    // The display is hooked up only now, so no half-faded frame can be the one that is checked.
    VIHostSetDisplay(ShownPicture::Read, &shown);
    for (int i = 0; i < 3; ++i) {
        Run(eDialogStyle_YesNo);
        EventWait(1);
    }
    // The callback holds a pointer to the local `shown`, so it is removed before that goes out of
    // scope.
    VIHostSetDisplay(nullptr, nullptr);
    ASSERT_FALSE(shown.rgb.empty());
    const int W = int(shown.width), H = int(shown.height);
    // The clear colour at 22% under the veil: about (14, 28, 56).
    EXPECT_GT(shown.Count(0x0E1C38, 0, 0, W, 40, 12), W * 30);
    // No pixel may keep the undimmed clear colour, which shows that the veil covers the whole
    // screen.
    EXPECT_EQ(shown.Count(0x4080FF, 0, 0, W, H, 12), 0);
    const HUD_TextElement& yes = GenPop.m_Buttons[0];
    const int bx = int(yes.m_Position.x), by = int(yes.m_Position.y);
    EXPECT_GT(shown.Count(0xFFCC00, bx - 30, by - 10, bx + 30, by + 30, 40), 10);
    const HUD_TextElement& no = GenPop.m_Buttons[1];
    // The same box around the other button has none of the highlight colour, so the first count
    // cannot come from colour that both buttons share.
    EXPECT_EQ(shown.Count(0xFFCC00, int(no.m_Position.x) - 30, by - 10, int(no.m_Position.x) + 30, by + 30, 40), 0);
}

using GenPopDeathTest = ScreenDiscTest;

TEST_F(GenPopDeathTest, MissingPopupArtStopsTheGame) {
    // Each boot runs inside a death test's child process, so the parent never starts the engine
    // and can rewrite the same disc for the next case.
    const std::string disc = WriteScreenDisc(Art::NoPopupArchive);
    EXPECT_DEATH(
        {
            BootScreenDisc(disc);
            GenPop.Init();
        },
        BareAssert("g_WAD_GenPop", "GenericWindow", "Failed to load WAD: GENPOP\n"));
    WriteScreenArt(disc, Art::NoWindowSprites);
    // The sprites are looked up when a dialog is run, so Init passes here and Run stops; the
    // archive and the font already stop Init.
    EXPECT_DEATH(
        {
            BootScreenDisc(disc);
            GenPop.Init();
            GenPop.Run(eDialogStyle_OK, eDialogType_Normal, nullptr, "TEXT", eDialogResult_None);
        },
        BareAssert("windowsprites", "GenericWindow", "Failed to load sprites: GENPOP_POF_V4\n"));
    WriteScreenArt(disc, Art::NoBodyFont);
    EXPECT_DEATH(
        {
            BootScreenDisc(disc);
            GenPop.Init();
        },
        BareAssert("bodyfont", "GenericWindow", "Failed to load font: EUROSTILE18\n"));
}

}  // namespace
