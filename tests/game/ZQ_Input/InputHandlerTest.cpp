// The pad ring and the input handler over the host's controller hardware: the controller layer's pad
// task fills the records, the input task copies them into the ring, and the handler reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/QorThread.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/PadBuffer.h"
#include "game/ZQ_Input/input.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"
#include "tests/support/InputFixture.h"

namespace {

class InputHandlerTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        g_GameSettings.bAdHoc = 0;
        ZQ_InputUpdateThreadPtr = nullptr;
    }
    void TearDown() override {
        ZQ_InputShutdown();
        InputTest::TearDown();
    }
    // Starts input with the handler on port 0, enabled, facing +Y.
    void Start() {
        ZQ_InputStartup();
        Handler.SetController(0);
        Handler.Disable(0);
    }
    // One frame: the controllers are read, the ring advances, the handler ticks.
    void Step() {
        Frame();
        Handler.Tick();
    }
    int Sig(int index) const { return Handler.Signal(index); }

    UZQ_InputHandler Handler;
};

TEST_F(InputHandlerTest, StartupFillsTheRingAndShutdownStopsTheTask) {
    Start();
    ASSERT_NE(ZQ_InputUpdateThreadPtr, nullptr);
    EXPECT_STREQ(ZQ_InputUpdateThreadPtr->name, "ZQ_InputUpdateThread");
    EXPECT_EQ(CurrentPadFrame, 1);  // one clear, then eleven ticks around the ten-frame ring
    for (const PadBuffer& F : PadFrame) EXPECT_EQ(F.valid, 1);
    Frame();
    EXPECT_EQ(CurrentPadFrame, 2);
    ZQ_InputShutdown();
    EXPECT_EQ(ZQ_InputUpdateThreadPtr, nullptr);
    Frame();
    EXPECT_EQ(CurrentPadFrame, 2);
    TickInput();  // without the task nothing moves
    EXPECT_EQ(CurrentPadFrame, 2);
}

TEST_F(InputHandlerTest, HeldCountersCountTicksAndResetOnRelease) {
    ControllerHostPad* P = GCPad(0);
    Start();
    P->buttons = PAD_BUTTON_LEFT;  // logical button 0, the block button of this pad
    for (int Tick = 1; Tick <= 6; ++Tick) {
        Step();
        EXPECT_EQ(InputButtonHeldTime(0, 0), float(Tick));
        EXPECT_EQ(Sig(EButton_HOLD_BLOCK), Tick >= 6 ? 1 : 0) << "tick " << Tick;
    }
    P->buttons = 0;
    Step();
    EXPECT_EQ(InputButtonHeldTime(0, 0), 0.0f);
    EXPECT_EQ(Sig(EButton_HOLD_BLOCK), 0);
    // Out-of-range queries answer 0; the combined record cannot be queried.
    EXPECT_EQ(InputButtonHeldTime(4, 0), 0.0f);
    EXPECT_EQ(InputButtonHeldTime(-1, 0), 0.0f);
    EXPECT_EQ(InputButtonHeldTime(0, 29), 0.0f);
}

TEST_F(InputHandlerTest, AdHocPlayFreezesTheRing) {
    ControllerHostPad* P = GCPad(0);
    Start();
    P->buttons = PAD_BUTTON_A;
    Step();
    const int8_t Frame0 = CurrentPadFrame;
    g_GameSettings.bAdHoc = 1;
    Frames(3);
    EXPECT_EQ(CurrentPadFrame, Frame0);
    EXPECT_EQ(InputButtonHeldTime(0, 13), 1.0f);
    g_GameSettings.bAdHoc = 0;
}

struct PairCase {
    const char* Name;
    uint16_t First, Second;  // pressed in the first tick / the second tick
    int Expected[4];         // "DB_PUNCH_GRAB" over four ticks
};

class InputHandlerPairTest : public InputHandlerTest, public testing::WithParamInterface<PairCase> {};

TEST_P(InputHandlerPairTest, TwoButtonSignalLastsTwoTicksOnlyForAPairPressedTogether) {
    const PairCase& C = GetParam();
    SCOPED_TRACE(C.Name);
    ControllerHostPad* P = GCPad(0);
    Start();
    P->buttons = C.First;
    Step();
    EXPECT_EQ(Sig(EButton_DB_PUNCH_GRAB), C.Expected[0]);
    EXPECT_EQ(Sig(EButton_DB_ACTION_KICK), 0);
    P->buttons = C.Second;
    for (int T = 1; T < 4; ++T) {
        Step();
        EXPECT_EQ(Sig(EButton_DB_PUNCH_GRAB), C.Expected[T]) << "tick " << T;
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, InputHandlerPairTest,
                         testing::Values(PairCase{"together", PAD_BUTTON_A | PAD_BUTTON_B, PAD_BUTTON_A | PAD_BUTTON_B, {1, 1, 0, 0}},
                                         PairCase{"a tick apart", PAD_BUTTON_A, PAD_BUTTON_A | PAD_BUTTON_B, {0, 0, 0, 0}}));

TEST_F(InputHandlerTest, GameCubePadButtonsAndSticks) {
    ControllerHostPad* P = GCPad(0);
    Start();
    P->buttons = PAD_BUTTON_A | PAD_BUTTON_UP | PAD_BUTTON_Z;
    P->substickX = 127;  // C stick full right: channel 14 (left positive) negative
    Step();
    EXPECT_NE(Sig(EButton_PUNCH), 0);
    EXPECT_EQ(Sig(EButton_KICK), 0);
    EXPECT_NE(Sig(EButton_COUNTER), 0);   // D-pad up is the counter button here
    EXPECT_EQ(Sig(EButton_DPAD_UP), 0);   // ... so it is no D-pad signal
    EXPECT_NE(Sig(EButton_REVERSAL), 0);  // Z
    EXPECT_EQ(Sig(EButton_RightAnalog_Right), 1);
    EXPECT_EQ(Sig(EButton_RightAnalog_Left), 0);
    EXPECT_LT(Sig(EButton_SHIFT_GRAB), -100);
    P->buttons = PAD_BUTTON_Z;
    Step();
    EXPECT_EQ(Sig(EButton_PUNCH), 0);  // a press counts in its own tick only
    P->buttons = 0;
    Step();
    EXPECT_NE(Sig(EButton_RELEASE_STRIKE), 0);
}

struct ModeCase {
    const char* Name;
    uint32_t Held;
    int Punch, Kick, Reversal;
};

class InputHandlerModeTest : public InputHandlerTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(InputHandlerModeTest, NunchukModesChooseTheMeaningOfA) {
    const ModeCase& C = GetParam();
    SCOPED_TRACE(C.Name);
    ControllerHostRemote* R = Remote(0, WPAD_DEV_NUNCHUK);
    Start();
    R->buttons = C.Held;
    Step();
    R->buttons = C.Held | WPAD_BUTTON_A;
    Step();
    EXPECT_EQ(Sig(EButton_PUNCH) != 0, C.Punch != 0);
    EXPECT_EQ(Sig(EButton_KICK) != 0, C.Kick != 0);
    EXPECT_EQ(Sig(EButton_REVERSAL) != 0, C.Reversal != 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, InputHandlerModeTest,
                         testing::Values(ModeCase{"normal", 0, 1, 0, 0}, ModeCase{"Z held: shift", WPAD_BUTTON_Z, 0, 1, 0},
                                         ModeCase{"C held: counter", WPAD_BUTTON_C, 0, 0, 1},
                                         ModeCase{"both held: counter wins", WPAD_BUTTON_C | WPAD_BUTTON_Z, 0, 0, 1}));

TEST_F(InputHandlerTest, ShakingTheRemoteIsTheLeftTrigger) {
    ControllerHostRemote* R = Remote(0, WPAD_DEV_NUNCHUK);
    Start();
    R->accX = 5.0f;
    Step();
    EXPECT_GT(Handler.RemoteAccelData, 4.5f);
    EXPECT_EQ(Sig(EButton_LEFTTRIGGER), 1);
    R->accX = 1.0f;
    Step();
    EXPECT_EQ(Sig(EButton_LEFTTRIGGER), 0);
}

struct StickCase {
    const char* Name;
    int8_t X, Y;  // the pad's stick: right and up positive
    int Toward, Away, Left, Right;
};

class InputHandlerStickTest : public InputHandlerTest, public testing::WithParamInterface<StickCase> {};

// Facing +Y (the constructor's reference vector). Channel 4 is left positive.
TEST_P(InputHandlerStickTest, DirectionTestsAgainstTheFacing) {
    const StickCase& C = GetParam();
    SCOPED_TRACE(C.Name);
    ControllerHostPad* P = GCPad(0);
    Start();
    P->stickX = C.X;
    P->stickY = C.Y;
    Step();
    EXPECT_EQ(Sig(EButton_TOWARD), C.Toward);
    EXPECT_EQ(Sig(EButton_AWAY), C.Away);
    EXPECT_EQ(Sig(EButton_CHARACTER_LEFT), C.Left);
    EXPECT_EQ(Sig(EButton_CHARACTER_RIGHT), C.Right);
}

INSTANTIATE_TEST_SUITE_P(Sticks, InputHandlerStickTest,
                         testing::Values(StickCase{"up", 0, 127, 1, 0, 0, 0}, StickCase{"down", 0, -127, 0, 1, 0, 0},
                                         StickCase{"left", -127, 0, 0, 0, 1, 0}, StickCase{"right", 127, 0, 0, 0, 0, 1},
                                         StickCase{"inside the dead zone", 0, 0, 0, 0, 0, 0}));

TEST_F(InputHandlerTest, DeadZoneEdgeOnTheRawChannels) {
    Start();
    // Straight into the ring: 37 on both axes is still centred, 38 on one axis is not.
    s_pad& P = PadFrame[CurrentPadFrame].Pad[0];
    Handler.SetVectorX(1.0f);
    Handler.SetVectorY(0.0f);
    P.analog[4] = 37;
    P.analog[6] = 37;
    Handler.Tick();
    EXPECT_EQ(Sig(EButton_TOWARD), 0);
    EXPECT_EQ(Sig(EButton_AWAY), 0);
    P.analog[4] = 38;
    P.analog[6] = 0;
    Handler.Tick();
    EXPECT_EQ(Sig(EButton_TOWARD), 1);
}

TEST_F(InputHandlerTest, SilentHandlersAnswerZeroButKeepTheirSignals) {
    ControllerHostPad* P = GCPad(0);
    Start();
    P->buttons = PAD_BUTTON_A;
    Step();
    ASSERT_NE(Sig(EButton_PUNCH), 0);
    // Out-of-range indices read 0.
    EXPECT_EQ(Sig(-1), 0);
    EXPECT_EQ(Sig(INPUT_SIGNAL_COUNT), 0);
    Handler.Disable(1);
    EXPECT_EQ(Sig(EButton_PUNCH), 0);
    EXPECT_EQ(Handler.Signal(FName("PUNCH")), 0);
    EXPECT_NE(Handler.SignalArray[EButton_PUNCH], 0);
    Handler.Disable(0);
    Handler.SetController(MAPPING_INVALID);
    EXPECT_EQ(Sig(EButton_PUNCH), 0);
    Handler.SetController(0);
    EXPECT_NE(Handler.Signal(FName("punch")), 0);  // names compare without regard to case
    // A handler enabled without a real port ticks like a disabled one.
    UZQ_InputHandler Unbound;
    Unbound.Disable(0);
    Unbound.Tick();
    EXPECT_EQ(Unbound.SignalArray[EButton_PUNCH], 0);
    EXPECT_EQ(Unbound.MultiButtonPress, -1);
}

TEST_F(InputHandlerTest, DesiredMovementIsHorizontalAndScaledByTheDeflection) {
    Start();
    const FVector Centred = Handler.GetDesiredMovement(0.0f, 0.0f);
    EXPECT_EQ(Centred.x, 0.0f);
    EXPECT_EQ(Centred.y, 0.0f);
    EXPECT_EQ(Centred.z, 0.0f);
    const FVector Half = Handler.GetDesiredMovement(64.0f, 0.0f);
    EXPECT_EQ(Half.y, 0.0f);
    EXPECT_NEAR(std::sqrt(Half.x * Half.x + Half.z * Half.z), 0.5f, 1e-5f);
}

TEST_F(InputHandlerTest, SignalNamesAndUsedTable) {
    EXPECT_STREQ(ZQ_InputSignalText[EButton_HOLD_STRIKE], "EBUTTON_HOLD_STRIKE");
    EXPECT_STREQ(ZQ_InputSignalText[EButton_DB_LB_RB], "EBUTTON_DB_LB_RB");
    EXPECT_EQ(UsedInputSignalNames[33], EButton_SHIFT_AWAY_KICK);
    EXPECT_EQ(UsedInputSignalNames[USED_INPUT_SIGNAL_COUNT - 1], EButton_DB_LB_RB);
    // The face directions come after every signal a machine may store, and no machine is offered them.
    EXPECT_EQ(EButton_DB_LB_RB, 126);
    const char* const Faces[] = {"FaceUp", "FaceDown", "FaceRight", "FaceLeft"};
    for (int f = 0; f < 4; ++f) {
        EXPECT_STREQ(ZQ_InputSignalText[EButton_FaceUp + f], Faces[f]);
        EXPECT_EQ(ZQ_InputFindSignal(Faces[f]), EButton_FaceUp + f);
        for (int32_t Used : UsedInputSignalNames) EXPECT_NE(Used, EButton_FaceUp + f);
    }
}

struct FaceCase {
    const char* Name;
    int Device;            // -1 a GameCube pad, else the remote's extension
    uint32_t Buttons[4];   // the controller's up, down, right and left
    bool Pressable[4];     // whether that d-pad signal is one on this controller
};

class InputHandlerFaceTest : public InputHandlerTest, public testing::WithParamInterface<FaceCase> {};

// The button-sequence game's four face directions read the d-pad signal of their direction, by name,
// whatever the controller; where the pad's up and left are its counter button they read 0 as well.
TEST_P(InputHandlerFaceTest, FaceDirectionsReadTheDpadOfTheirDirection) {
    const FaceCase& C = GetParam();
    SCOPED_TRACE(C.Name);
    ControllerHostPad* Pad = C.Device < 0 ? GCPad(0) : nullptr;
    ControllerHostRemote* R = C.Device < 0 ? nullptr : Remote(0, uint32_t(C.Device));
    Start();
    auto Press = [&](uint32_t Buttons) {
        if (Pad != nullptr)
            Pad->buttons = uint16_t(Buttons);
        else if (C.Device == int(WPAD_DEV_CLASSIC))
            R->classicButtons = Buttons;
        else
            R->buttons = Buttons;
        Step();
    };
    const int Dpad[4] = {EButton_DPAD_UP, EButton_DPAD_DOWN, EButton_DPAD_RIGHT, EButton_DPAD_LEFT};
    const char* const Faces[4] = {"FaceUp", "FaceDown", "FaceRight", "FaceLeft"};
    for (int d = 0; d < 4; ++d) {
        Press(C.Buttons[d]);
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(Sig(Dpad[f]) != 0, f == d && C.Pressable[d]) << Faces[d] << " pressed, " << Faces[f];
            EXPECT_EQ(Handler.Signal(FName(Faces[f])), Sig(Dpad[f])) << Faces[d] << " pressed, " << Faces[f];
        }
        // Held on, it is no new press.
        Press(C.Buttons[d]);
        EXPECT_EQ(Handler.Signal(FName(Faces[d])), 0) << Faces[d];
        Press(0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, InputHandlerFaceTest,
    testing::Values(
        FaceCase{"GameCube pad", -1, {PAD_BUTTON_UP, PAD_BUTTON_DOWN, PAD_BUTTON_RIGHT, PAD_BUTTON_LEFT}, {false, true, true, false}},
        FaceCase{"classic controller", int(WPAD_DEV_CLASSIC),
                 {WPAD_CL_BUTTON_UP, WPAD_CL_BUTTON_DOWN, WPAD_CL_BUTTON_RIGHT, WPAD_CL_BUTTON_LEFT}, {true, true, true, true}},
        FaceCase{"remote with nunchuk", int(WPAD_DEV_NUNCHUK),
                 {WPAD_BUTTON_UP, WPAD_BUTTON_DOWN, WPAD_BUTTON_RIGHT, WPAD_BUTTON_LEFT}, {true, true, true, true}}));

using InputHandlerDeathTest = InputHandlerTest;

TEST_F(InputHandlerDeathTest, FatalRequests) {
    Start();
    EXPECT_DEATH(Handler.Signal(FName("NOT_A_SIGNAL")), "ZQ_Input - Unknown Signal Requested");
    EXPECT_DEATH(Handler.Signal(FName("HOLD_STRIKE")), "ZQ_Input - Unknown Signal Requested");
    EXPECT_DEATH(Handler.SetController(ALLPADS), "Invalid Controller ID 4 requested");
    EXPECT_DEATH(Handler.SetController(-2), "\\(newPad < ALLPADS && newPad >= MAPPING_INVALID\\)");
}

}  // namespace
