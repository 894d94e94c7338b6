// The mouse from pad 0's remote (toggle, buttons, double clicks, cursor) and the absent keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Keyboard.h"
#include "engine/Mouse.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "platform/wpad/wpad.h"
#include "tests/support/InputFixture.h"

namespace {

// Drives the emulated mouse through pad 0's remote: buttons 1 and 2 act as left and right, and the
// pointer moves the cursor. The mouse starts disabled, so the tests enable it before stepping
// frames, apart from the one that checks the toggle. ClickFrames plays a timed series of presses
// on the remote already in slot 0, so Remote(0, ...) has to be called first. Intervals are counted
// in frames of 1/60 second.
class MouseTest : public InputTest {
protected:
    // Presses button 1 on the given frames (one frame each) over `frames` frames; returns the frames
    // with a double click.
    std::vector<int> ClickFrames(std::vector<int> presses, uint32_t pressBits, int frames) {
        ControllerHostRemote* r = ControllerHostGetRemote(0);
        std::vector<int> doubles;
        for (int f = 1; f <= frames; ++f) {
            // Cleared at the start of each frame, so a press lasts one frame and the next one
            // counts as new.
            r->buttons = 0;
            // When pressBits is not zero it replaces button 1 for the second press alone, which
            // lets a test put another button between two equal ones.
            for (size_t i = 0; i < presses.size(); ++i)
                if (presses[i] == f) r->buttons = (i == 1 && pressBits) ? pressBits : WPAD_BUTTON_1;
            Frame();
            // Each frame with the flag set is recorded, so the expected lists also show that it
            // lasts a single frame.
            if (Mouse.buttonDoubleClick) doubles.push_back(f);
        }
        return doubles;
    }
};

TEST_F(MouseTest, SelectHeldWithANewBTogglesTheMouse) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    EXPECT_EQ(MouseGetEnabledStatus(), 0);
    std::vector<int> status;
    // The second entry adds a new B and turns the mouse on; the third lets B go and changes
    // nothing; the fourth presses it again and turns the mouse off. In the fifth, B is merely held
    // and Select is up, so nothing happens.
    const uint32_t script[] = {WPAD_BUTTON_MINUS, WPAD_BUTTON_MINUS | WPAD_BUTTON_B, WPAD_BUTTON_MINUS,
                               WPAD_BUTTON_MINUS | WPAD_BUTTON_B, WPAD_BUTTON_B, 0};
    for (uint32_t buttons : script) {
        r->buttons = buttons;
        Frame();
        status.push_back(MouseGetEnabledStatus());
    }
    EXPECT_EQ(status, std::vector<int>({0, 1, 1, 0, 0, 0}));
}

TEST_F(MouseTest, TheSameButtonPressedAgainWithinPointFourSecondsIsADoubleClick) {
    Remote(0, WPAD_DEV_REMOTE);
    MouseEnable();
    EXPECT_EQ(ClickFrames({5, 23}, 0, 30), std::vector<int>({23}));  // 0.3 s apart
}

TEST_F(MouseTest, PressesHalfASecondApartAreNoDoubleClick) {
    Remote(0, WPAD_DEV_REMOTE);
    MouseEnable();
    // 35 - 5 = 30 frames, or 0.5 s, which is over the limit of 0.4 s.
    EXPECT_EQ(ClickFrames({5, 35}, 0, 40), std::vector<int>());
}

TEST_F(MouseTest, APressOfTheOtherButtonInBetweenResetsThePairing) {
    Remote(0, WPAD_DEV_REMOTE);
    MouseEnable();
    // The first and third presses are 10 frames apart, about 0.17 s, so time alone would allow a
    // pair; button 2 in between prevents it.
    EXPECT_EQ(ClickFrames({5, 10, 15}, WPAD_BUTTON_2, 20), std::vector<int>());
}

TEST_F(MouseTest, ButtonsGoDownNewAndReleasedFromButtons1And2) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    MouseEnable();
    r->buttons = WPAD_BUTTON_1 | WPAD_BUTTON_2;
    Frame();
    EXPECT_EQ(Mouse.connected, 1);
    EXPECT_EQ(Mouse.buttonDown, MOUSE_BUTTON_LEFT | MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(Mouse.buttonNew, MOUSE_BUTTON_LEFT | MOUSE_BUTTON_RIGHT);
    // A new press also sets the repeat bit in its first frame, before any delay has passed.
    EXPECT_EQ(Mouse.buttonRepeat, MOUSE_BUTTON_LEFT | MOUSE_BUTTON_RIGHT);
    r->buttons = WPAD_BUTTON_2;
    Frame();
    EXPECT_EQ(Mouse.buttonReleased, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(Mouse.buttonNew, 0u);
    // Held unchanged: repeats after a third of a second.
    Frames(19);
    EXPECT_EQ(Mouse.buttonRepeat, 0u);
    // This is the twentieth frame since button 1 was let go: 20/60 s is the third of a second.
    Frame();
    EXPECT_EQ(Mouse.buttonRepeat, MOUSE_BUTTON_RIGHT);
}

TEST_F(MouseTest, AfterTheProgramStartTheCursorStaysAtItsStartAsThePointerSensorIsOff) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    r->pointerX = 0.5f;
    r->pointerValid = true;
    ContEnabledPointer(0, 0);  // as the program start does
    MouseEnable();
    Frames(5);
    EXPECT_EQ(Mouse.connected, 1);
    EXPECT_EQ(Mouse.analog[0], 50);
    EXPECT_EQ(Mouse.analog[1], 50);
}

TEST_F(MouseTest, TheCursorFollowsThePointerInAFrameWhoseReadSawIt) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    r->pointerX = 0.5f;
    r->pointerY = 0.25f;
    r->pointerValid = true;
    MouseEnable();
    Frame();
    // The first read switched the sensor off, so it is enabled again for the read that should move
    // the cursor.
    ContEnabledPointer(0, 1);
    Frame();
    EXPECT_EQ(Mouse.analog[0], 480);
    // 224 + 0.25 * 224 = 280, measured down from the middle of a 448-line screen.
    EXPECT_EQ(Mouse.analog[1], 280);
}

TEST_F(MouseTest, WithoutAControllerOnItsPadTheMouseIsNotConnectedAndKeepsItsValues) {
    MouseEnable();
    Frame();
    EXPECT_EQ(Mouse.connected, 0);
    EXPECT_EQ(Mouse.analog[0], 50);
}

TEST_F(MouseTest, ADisabledMouseKeepsItsLastValues) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    MouseEnable();
    r->buttons = WPAD_BUTTON_1;
    Frame();
    MouseDisable();
    r->buttons = 0;
    // Disabling freezes the state rather than clearing it, so even buttonNew stays set while
    // frames pass. Readers have to check that the mouse is enabled.
    Frames(3);
    EXPECT_EQ(Mouse.buttonDown, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(Mouse.buttonNew, MOUSE_BUTTON_LEFT);
}

TEST_F(MouseTest, SetCursorReturnsThePreviousGlyph) {
    EXPECT_EQ(MouseSetCursor(66), 65);
    // Also puts the starting glyph back.
    EXPECT_EQ(MouseSetCursor(65), 66);
}

TEST_F(InputTest, TheKeyboardIsNeverConnectedAndReportsNoKey) {
    Remote(0, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_A;
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(Keyboard.connected, 0);
        // The OR is zero only if all four fields are, so one check covers them.
        EXPECT_EQ(Keyboard.keyDown | Keyboard.keyNew | Keyboard.keyRepeat | Keyboard.keyReleased, 0);
    }
    EXPECT_EQ(KeyboardEnabled, 1);
    EXPECT_FLOAT_EQ(Keyboard.repeatDelay, 1.0f / 3.0f);
}

}  // namespace
