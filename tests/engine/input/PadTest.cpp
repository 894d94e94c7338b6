// The pad task: held, new, released and repeat words over frames, the union, empty slots, capture mode,
// the shift record and the rumble timers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Pad.h"
#include "engine/PadCapture.h"
#include "platform/wpad/wpad.h"
#include "tests/support/InputFixture.h"

namespace {

// Sets buttons and sticks on simulated remotes, steps the pad task one frame at a time and reads
// what it leaves in the global Pad and PadAny records. A change to a remote shows only after the
// next Frame, so the tests alternate between the two. Times are in seconds and advance by a
// sixtieth per steady frame, which is how frame counts turn into hold, repeat and rumble times.
// The last part calls the stick conversion directly on a pad record of its own.
class PadTest : public InputTest {};

TEST_F(PadTest, HeldButtonIsNewOnceRepeatsAfterAThirdOfASecondThenEveryThreeFramesAndIsReleasedOnce) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_NUNCHUK);
    std::vector<uint32_t> newFrames, repeatFrames, releasedFrames;
    float holdAt29 = -1, holdAt30 = -1, holdAt31 = -1;
    for (uint32_t frame = 1; frame <= 90; ++frame) {
        // A is down from frame 10 to frame 80, so it is new at 10 and released at 81, the first
        // frame without it.
        r->buttons = frame >= 10 && frame <= 80 ? WPAD_BUTTON_A : 0;
        Frame();
        if (Pad[0].bnew & PAD_A) newFrames.push_back(frame);
        if (Pad[0].brepeat & PAD_A) repeatFrames.push_back(frame);
        if (Pad[0].breleased & PAD_A) releasedFrames.push_back(frame);
        if (frame == 29) holdAt29 = Pad[0].holdTime;
        if (frame == 30) holdAt30 = Pad[0].holdTime;
        if (frame == 31) holdAt31 = Pad[0].holdTime;
        ASSERT_EQ(Pad[0].status, 1u);
    }
    EXPECT_EQ(newFrames, std::vector<uint32_t>({10}));
    // The press itself counts as the first repeat. A third of a second is 20 frames, so the next
    // comes at 10 + 20 = 30, then 33, 36 and so on up to 78.
    std::vector<uint32_t> expectedRepeats = {10};
    for (uint32_t f = 30; f <= 80; f += 3) expectedRepeats.push_back(f);
    EXPECT_EQ(repeatFrames, expectedRepeats);
    EXPECT_EQ(releasedFrames, std::vector<uint32_t>({81}));
    // The held word stays the same, so the hold time keeps counting through the repeats.
    EXPECT_FLOAT_EQ(holdAt29, 19.0f / 60.0f);
    EXPECT_GT(holdAt31, holdAt30);
}

TEST_F(PadTest, HoldTimeCountsFromZeroAgainAfterEveryChangeOfTheHeldWord) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    r->buttons = WPAD_BUTTON_A;
    Frames(10);
    EXPECT_GT(Pad[0].holdTime, 0.1f);
    // Adding B changes the held word while A stays down. The hold time and the repeat delay start
    // afresh, and A is neither new nor repeated in that frame.
    r->buttons = WPAD_BUTTON_A | WPAD_BUTTON_B;
    Frame();
    EXPECT_EQ(Pad[0].holdTime, 0.0f);
    EXPECT_EQ(Pad[0].bnew, PAD_B);
    EXPECT_EQ(Pad[0].brepeat, PAD_B);
    EXPECT_FLOAT_EQ(Pad[0].repeatDelay, 1.0f / 3.0f);
}

TEST_F(PadTest, PadAnyHoldsTheUnionOfTheFourPadsWords) {
    Remote(0, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_A;
    Frame();
    Remote(1, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_B;
    Frame();
    // 0x2800 is 0x2000 for A, pressed a frame earlier and still held, plus 0x0800 for B. Only the
    // words are merged: the status and the analog entries of PadAny stay 0.
    EXPECT_EQ(PadAny.bdown, 0x2800u);
    EXPECT_EQ(PadAny.bnew, PAD_B);
    EXPECT_EQ(PadAny.status, 0u);
    EXPECT_EQ(PadAny.analog[13], 0);
    ControllerHostGetRemote(1)->buttons = 0;
    Frame();
    EXPECT_EQ(PadAny.breleased, PAD_B);
    EXPECT_EQ(PadAny.bdown, PAD_A);
}

TEST_F(PadTest, AControllerThatGoesAwayReadsAllZeroAtOnceWithoutAReleasedWord) {
    ControllerHostRemote* r = Remote(2, WPAD_DEV_NUNCHUK);
    r->buttons = WPAD_BUTTON_A;
    r->stickX = 0.5f;
    Frames(3);
    ASSERT_EQ(Pad[2].bdown, PAD_A | PAD_LSTICK_RIGHT);
    // The held word drops to 0 with no released bit, in the pad or in the union, so code that
    // waits for a release must also watch the status.
    r->connected = false;
    Frame();
    const s_pad& pad = Pad[2];
    EXPECT_EQ(pad.status, 0u);
    EXPECT_EQ(pad.buttons | pad.bdown | pad.bnew | pad.breleased | pad.brepeat, 0u);
    EXPECT_EQ(PadAny.breleased, 0u);
    for (int i = 0; i < PAD_BITS; ++i) {
        EXPECT_EQ(pad.analog[i], 0) << i;
        EXPECT_EQ(pad.buttonType[i], 0) << i;
    }
    // The delay goes back to its full third of a second rather than to 0 like the rest.
    EXPECT_FLOAT_EQ(pad.repeatDelay, 1.0f / 3.0f);
}

TEST_F(PadTest, WhileCaptureWritesThePadKeepsOnlyTheRawWord) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    Frame();
    PadCaptureMode = PAD_CAPTURE_WRITING;
    r->buttons = WPAD_BUTTON_A;
    Frame();
    EXPECT_EQ(Pad[0].buttons, PAD_A);
    EXPECT_EQ(Pad[0].bdown, 0u);
    EXPECT_EQ(Pad[0].bnew, 0u);
    EXPECT_EQ(PadCaptureGetMode(), PAD_CAPTURE_WRITING);
}

TEST_F(PadTest, RemapTurnsARawBitIntoTheLogicalBitsItIsMappedTo) {
    // The index is the raw bit number, 13 for A, and the entry is a mask, so one button can set
    // several logical bits. The raw word stays as it was.
    Pad[0].remap[13] = PAD_X | PAD_Y;
    Remote(0, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_A;
    Frame();
    EXPECT_EQ(Pad[0].buttons, PAD_A);
    EXPECT_EQ(Pad[0].bdown, PAD_X | PAD_Y);
}

TEST_F(PadTest, ShiftRecordOfPad0FollowsOnlyWhileSelectIsHeld) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    r->buttons = WPAD_BUTTON_MINUS;
    Frame();
    EXPECT_EQ(Pad[0].shift.bdown, PAD_SELECT);
    EXPECT_EQ(Pad[0].shift.bnew, PAD_SELECT);
    r->buttons = WPAD_BUTTON_MINUS | WPAD_BUTTON_A;
    Frame();
    EXPECT_EQ(Pad[0].shift.bnew, PAD_A);
    // Without MINUS the record is frozen: it keeps the words of the last frame in which SELECT was
    // held, and B never enters it.
    r->buttons = WPAD_BUTTON_B;
    Frame();
    EXPECT_EQ(Pad[0].shift.bdown, PAD_SELECT | PAD_A);
    EXPECT_EQ(Pad[0].shift.bnew, PAD_A);
    Remote(1, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_MINUS;
    Frame();
    EXPECT_EQ(Pad[1].shift.bdown, 0u);
}

TEST_F(PadTest, RumbleDutyCycleSwitchesTheMotorAndAnEndedProgramLeavesItOff) {
    Remote(0, WPAD_DEV_REMOTE);
    // The first frame after the video set-up lasts longer than one retrace; count from steady frames.
    Frame();
    Frame();
    static const s_vibe_prog prog = {1, 100, 0, 0.05f, 0.2f};
    s_vibe& vibe = Pad[0].vibe;
    // The state of a running program is set by hand. At a sixtieth per frame, 0.05 seconds is
    // three frames and 0.2 seconds is twelve, so the last switch and the end of the program fall
    // on the same frame.
    vibe.progAddr = &prog;
    vibe.timer = 0.2f;
    vibe.duty = 0.05f;
    vibe.dutyTimer = 0.05f;
    vibe.amplitude0 = 100;
    vibe.dutyStatus = 0;
    std::vector<int> motor;
    for (int i = 0; i < 15; ++i) {
        Frame();
        motor.push_back(WPADHostMotorOn(0));
    }
    // On after three frames, off after three more, on again; the program ends after twelve frames.
    EXPECT_EQ(motor, std::vector<int>({0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(vibe.progAddr, nullptr);
    EXPECT_EQ(vibe.priority, 0);
}

TEST_F(PadTest, ClearingAllRumbleStopsEveryMotorAndDropsThePrograms) {
    Remote(1, WPAD_DEV_REMOTE);
    Frame();
    static const s_vibe_prog prog = {3, 100, 0, 0.1f, 1.0f};
    Pad[1].vibe.progAddr = &prog;
    Pad[1].vibe.priority = 3;
    WPADControlMotor(1, 1);
    ASSERT_TRUE(WPADHostMotorOn(1));
    // No frame runs between this call and the checks, so the motor must stop within the call
    // itself.
    PadVibeClearAll();
    EXPECT_FALSE(WPADHostMotorOn(1));
    EXPECT_EQ(Pad[1].vibe.progAddr, nullptr);
    EXPECT_EQ(Pad[1].vibe.priority, 0);
}

TEST_F(PadTest, StartupClearsTheHeldNewAndRepeatWords) {
    Remote(0, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_A;
    Frame();
    PadStartup();
    EXPECT_EQ(Pad[0].bdown | Pad[0].bnew | Pad[0].brepeat, 0u);
    EXPECT_EQ(PadAny.bdown | PadAny.bnew | PadAny.brepeat, 0u);
}

}  // namespace

namespace {

// firstBit is the analog index of the x value, and z lies two entries further: 4 and 6, or 14 and
// 16.
struct PadStickCase {
    int firstBit;
    int32_t x, z;
    float vx, vz, length;
};

class StickVectorTest : public testing::TestWithParam<PadStickCase> {};

// Each axis is the analog value over 255, doubled and clamped to -1..1; the length is clamped to 1.
TEST_P(StickVectorTest, AnalogEntriesBecomeAnXZDirection) {
    const PadStickCase& c = GetParam();
    s_pad pad = {};
    pad.analog[c.firstBit] = c.x;
    pad.analog[c.firstBit + 2] = c.z;
    // The 9s show whether the direction is written. Its length is checked only when the stick is
    // off centre, as a zero vector has no direction, and it must be 1 even where the returned
    // length was clamped.
    s_Vector3 v, n = {9, 9, 9, 0};
    float length = PadAnalogToVectorXZ(&pad, c.firstBit, &v, &n);
    EXPECT_FLOAT_EQ(v.x, c.vx);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, c.vz);
    EXPECT_NEAR(length, c.length, 1e-5f);
    if (c.length > 0.0f) {
        EXPECT_NEAR(n.x * n.x + n.z * n.z, 1.0f, 1e-5f);
    }
}

// 51 gives 2 * 51 / 255 = 0.4. 128 gives 1.004 and is clamped to 1; with 64 beside it, at 0.502,
// the length would be 1.12 and is clamped as well.
INSTANTIATE_TEST_SUITE_P(Sticks, StickVectorTest,
                         testing::Values(PadStickCase{4, 0, 0, 0.0f, 0.0f, 0.0f},
                                         PadStickCase{4, 51, 0, 0.4f, 0.0f, 0.4f},
                                         PadStickCase{4, 128, 64, 1.0f, 128.0f / 255.0f, 1.0f},
                                         PadStickCase{14, -128, 0, -1.0f, 0.0f, 1.0f},
                                         PadStickCase{14, 0, -255, 0.0f, -1.0f, 1.0f}));

}  // namespace
