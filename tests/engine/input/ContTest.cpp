// The controller driver: the mapping tables per controller kind, stick scaling, per-frame trust of a
// slot's data, device types, the pointer and motion queries.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "platform/kpad/kpad.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"
#include "tests/support/InputFixture.h"

namespace {

// Sets up simulated remotes and pads, steps the input with Frame, and checks what reaches Pad and
// the Cont queries. A slot number means the same thing for a remote, a pad and the Pad array. Host
// fields keep their values from frame to frame, so a test changes one and steps again to see its
// effect alone. Changes have to be made before Frame, because that is where the hardware is
// sampled and the logical state rebuilt.
class ContTest : public InputTest {};

// One controller button and the complete Pad word expected from it. The logical side may hold more
// than one bit, as L and R on the pad do.
struct ButtonCase {
    uint32_t controllerBit;
    uint32_t logicalBits;
};

TEST_F(ContTest, RemoteButtonsMapOntoTheirLogicalBitsWithFullAnalogValue) {
    const ButtonCase cases[] = {
        {WPAD_BUTTON_LEFT, PAD_LEFT},    {WPAD_BUTTON_RIGHT, PAD_RIGHT}, {WPAD_BUTTON_UP, PAD_UP},
        {WPAD_BUTTON_DOWN, PAD_DOWN},    {WPAD_BUTTON_1, PAD_SHOULDER_L}, {WPAD_BUTTON_Z, PAD_TRIGGER_L},
        {WPAD_BUTTON_B, PAD_B},          {WPAD_BUTTON_A, PAD_A},         {WPAD_BUTTON_2, PAD_SHOULDER_R},
        {WPAD_BUTTON_C, PAD_TRIGGER_R},  {WPAD_BUTTON_PLUS, PAD_START},  {WPAD_BUTTON_MINUS, PAD_SELECT},
        {WPAD_BUTTON_HOME, PAD_HOME},
    };
    // A nunchuk is attached because the table includes C and Z, which sit on the extension.
    ControllerHostRemote* r = Remote(0, WPAD_DEV_NUNCHUK);
    for (const ButtonCase& c : cases) {
        // Assigned rather than OR-ed in, so the previous button is let go and bdown must equal
        // this case's bits exactly.
        r->buttons = c.controllerBit;
        Frame();
        EXPECT_EQ(Pad[0].bdown, c.logicalBits) << std::hex << c.controllerBit;
        // Turns the one-bit mask into its index in analog and buttonType; 0x10, for example, gives
        // 4. This needs a mask with exactly one bit set.
        int bit = __builtin_ctz(c.logicalBits);
        EXPECT_EQ(Pad[0].analog[bit], 128) << bit;
        // Type 1 marks an entry fed by a button; the stick tests expect 2.
        EXPECT_EQ(Pad[0].buttonType[bit], 1) << bit;
    }
}

TEST_F(ContTest, ClassicButtonsMapOntoTheirLogicalBits) {
    const ButtonCase cases[] = {
        {WPAD_CL_BUTTON_LEFT, PAD_LEFT},   {WPAD_CL_BUTTON_RIGHT, PAD_RIGHT}, {WPAD_CL_BUTTON_UP, PAD_UP},
        {WPAD_CL_BUTTON_DOWN, PAD_DOWN},   {WPAD_CL_TRIGGER_L, PAD_SHOULDER_L}, {WPAD_CL_TRIGGER_ZL, PAD_TRIGGER_L},
        {WPAD_CL_BUTTON_X, PAD_X},         {WPAD_CL_BUTTON_B, PAD_B},         {WPAD_CL_BUTTON_Y, PAD_Y},
        {WPAD_CL_BUTTON_A, PAD_A},         {WPAD_CL_TRIGGER_R, PAD_SHOULDER_R}, {WPAD_CL_TRIGGER_ZR, PAD_TRIGGER_R},
        {WPAD_CL_BUTTON_PLUS, PAD_START},  {WPAD_CL_BUTTON_MINUS, PAD_SELECT}, {WPAD_CL_BUTTON_HOME, PAD_HOME},
    };
    // The same table runs for both device types, so a motion sensor in between must not alter the
    // mapping.
    for (uint32_t type : {WPAD_DEV_CLASSIC, WPAD_DEV_MOTION_CLASSIC}) {
        ControllerHostRemote* r = Remote(1, type);
        r->buttons = WPAD_BUTTON_A;  // the remote's own buttons do not count with a classic controller
        for (const ButtonCase& c : cases) {
            r->classicButtons = c.controllerBit;
            Frame();
            EXPECT_EQ(Pad[1].bdown, c.logicalBits) << type << " " << std::hex << c.controllerBit;
        }
    }
}

TEST_F(ContTest, PadButtonsMapOntoTheirLogicalBitsWithLAndRSettingTwoEach) {
    const ButtonCase cases[] = {
        {PAD_BUTTON_LEFT, PAD_LEFT}, {PAD_BUTTON_RIGHT, PAD_RIGHT}, {PAD_BUTTON_UP, PAD_UP},
        {PAD_BUTTON_DOWN, PAD_DOWN}, {PAD_BUTTON_A, PAD_A},         {PAD_BUTTON_B, PAD_B},
        {PAD_BUTTON_X, PAD_X},       {PAD_BUTTON_Y, PAD_Y},         {PAD_BUTTON_L, PAD_SHOULDER_L | PAD_TRIGGER_L},
        {PAD_BUTTON_R, PAD_SHOULDER_R | PAD_TRIGGER_R}, {PAD_BUTTON_Z, PAD_SELECT}, {PAD_BUTTON_START, PAD_START},
    };
    ControllerHostPad* p = GCPad(1);
    for (const ButtonCase& c : cases) {
        // The table holds 32-bit values to suit the remote as well, while the pad's button field
        // is 16 bits wide.
        p->buttons = uint16_t(c.controllerBit);
        Frame();
        EXPECT_EQ(Pad[1].bdown, c.logicalBits) << std::hex << c.controllerBit;
        EXPECT_EQ(Pad[1].status, 1u);
    }
    // R sets two logical bits, so a single bit index cannot cover it and both analog entries are
    // checked by number.
    p->buttons = PAD_BUTTON_R;
    Frame();
    EXPECT_EQ(Pad[1].analog[18], 128);
    EXPECT_EQ(Pad[1].analog[19], 128);
}

// One stick position and its expected result. A zero in bits means that the deflection is too
// small to count as pressed, or that the device has no such stick. The bit index has to name a
// stick entry, since type 2 is expected for each case.
struct StickCase {
    const char* what;
    uint32_t devType;
    float ex, ey;     // nunchuk stick, or classic left stick
    float rx, ry;     // classic right stick
    uint32_t bits;
    int bit;          // an analog entry to check
    int analog;
};

TEST_F(ContTest, StickDirectionsScaleBy255ClampTo128AndCountAsPressedAbove60) {
    // The value is multiplied by 255, cut to a whole number and limited to 128: 0.3 gives 76.5,
    // stored as 76, with -76 on the opposite side; 0.5 gives 127; 0.6 gives 153, stored as 128. At
    // 0.2 the result is 51, which is under the threshold of 60.
    const StickCase cases[] = {
        {"nunchuk right 0.3", WPAD_DEV_NUNCHUK, 0.3f, 0, 0, 0, PAD_LSTICK_RIGHT, 5, 76},
        {"nunchuk right 0.3, the other side", WPAD_DEV_NUNCHUK, 0.3f, 0, 0, 0, PAD_LSTICK_RIGHT, 4, -76},
        {"nunchuk right 0.6", WPAD_DEV_NUNCHUK, 0.6f, 0, 0, 0, PAD_LSTICK_RIGHT, 5, 128},
        {"nunchuk left 0.2 is not pressed", WPAD_DEV_NUNCHUK, -0.2f, 0, 0, 0, 0, 4, 51},
        {"nunchuk up", WPAD_DEV_NUNCHUK, 0, 0.5f, 0, 0, PAD_LSTICK_UP, 6, 127},
        {"nunchuk down", WPAD_DEV_NUNCHUK, 0, -1.0f, 0, 0, PAD_LSTICK_DOWN, 7, 128},
        {"nunchuk behind a motion sensor", WPAD_DEV_MOTION_NUNCHUK, -0.5f, 0, 0, 0, PAD_LSTICK_LEFT, 4, 127},
        {"a bare remote has no stick", WPAD_DEV_REMOTE, 1.0f, 1.0f, 0, 0, 0, 5, 0},
        {"classic left stick right", WPAD_DEV_CLASSIC, 0.5f, 0, 0, 0, PAD_LSTICK_RIGHT, 5, 127},
        {"classic right stick x", WPAD_DEV_CLASSIC, 0, 0, 0.5f, 0, PAD_RSTICK_RIGHT, 15, 127},
        {"classic right stick up reads down", WPAD_DEV_CLASSIC, 0, 0, 0, 0.5f, PAD_RSTICK_DOWN, 17, 127},
        {"classic right stick down reads up", WPAD_DEV_CLASSIC, 0, 0, 0, -0.5f, PAD_RSTICK_UP, 16, 127},
        {"a nunchuk has no right stick", WPAD_DEV_NUNCHUK, 0, 0, 1.0f, 1.0f, 0, 15, 0},
    };
    for (const StickCase& c : cases) {
        ControllerHostRemote* r = Remote(0, c.devType);
        // The nunchuk stick and the classic left stick get the same value, so one pair of columns
        // serves both and the device type decides which is read.
        r->stickX = r->lstickX = c.ex;
        r->stickY = r->lstickY = c.ey;
        r->rstickX = c.rx;
        r->rstickY = c.ry;
        Frame();
        EXPECT_EQ(Pad[0].bdown, c.bits) << c.what;
        EXPECT_EQ(Pad[0].analog[c.bit], c.analog) << c.what;
        // The entry is typed as a stick even at zero deflection and on a device without that
        // stick.
        EXPECT_EQ(Pad[0].buttonType[c.bit], 2) << c.what;
    }
}

TEST_F(ContTest, AClassicBehindAMotionSensorReportsItsLeftStickAsABareClassicDoes) {
    const float dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : dirs) {
        uint32_t words[2];
        int i = 0;
        for (uint32_t type : {WPAD_DEV_CLASSIC, WPAD_DEV_MOTION_CLASSIC}) {
            ControllerHostRemote* r = Remote(3, type);
            r->lstickX = d[0];
            r->lstickY = d[1];
            Frame();
            words[i++] = Pad[3].bdown;
        }
        // Without this check, two empty words would pass the comparison below even if neither
        // device reported its stick.
        EXPECT_NE(words[0], 0u);
        EXPECT_EQ(words[0], words[1]);
    }
}

TEST_F(ContTest, PadSticksScaleByOneAndAHalfAndCountAsPressedFromARawDeflectionOf41) {
    ControllerHostPad* p = GCPad(1);
    // 41 * 1.5 = 61.5, stored as 61 and so above 60. The next step uses 40, which gives exactly 60
    // and does not count: the threshold itself is not a press.
    p->stickX = 41;
    Frame();
    EXPECT_EQ(Pad[1].bdown, PAD_LSTICK_RIGHT);
    EXPECT_EQ(Pad[1].analog[5], 61);
    EXPECT_EQ(Pad[1].analog[4], -61);
    p->stickX = 40;
    Frame();
    EXPECT_EQ(Pad[1].bdown, 0u);
    EXPECT_EQ(Pad[1].analog[5], 60);
    p->stickX = 0;
    // -128 * 1.5 = -192, which is limited to a deflection of 128 on the down entry. The limit
    // works on the negative side too, as entry 17 shows with -128.
    p->stickY = -128;
    p->substickX = -100;
    p->substickY = 100;
    Frame();
    // Up on the pad's right stick reads as up, unlike the classic controller's right stick, whose
    // vertical axis is reversed.
    EXPECT_EQ(Pad[1].bdown, PAD_LSTICK_DOWN | PAD_RSTICK_LEFT | PAD_RSTICK_UP);
    EXPECT_EQ(Pad[1].analog[7], 128);
    EXPECT_EQ(Pad[1].analog[14], 128);
    EXPECT_EQ(Pad[1].analog[17], -128);
}

TEST_F(ContTest, APadIsUsedOnlyInASlotWithoutAUsableRemote) {
    GCPad(0)->buttons = PAD_BUTTON_A;
    Frame();
    EXPECT_EQ(Pad[0].bdown, PAD_A);
    EXPECT_TRUE(ContGetGCAvailable(0));
    // The pad still holds A, so a result of B alone shows that the remote replaces the pad in this
    // slot and the two are not merged.
    Remote(0, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_B;
    Frame();
    EXPECT_EQ(Pad[0].bdown, PAD_B);
    EXPECT_FALSE(ContGetGCAvailable(0));
}

TEST_F(ContTest, APortWithoutAPadIsResetSoThatAPadPluggedInLaterIsFound) {
    Frame();
    // Port 0 is the highest bit, and each later port is one bit lower. Four empty ports therefore
    // give 0xF0000000.
    EXPECT_EQ(PADHostLastResetMask(), 0xF0000000u);
    GCPad(2)->buttons = PAD_BUTTON_START;
    Frame();
    EXPECT_EQ(Pad[2].status, 1u);
    EXPECT_EQ(Pad[2].bdown, PAD_START);
    // Port 2 now has a pad, so its bit 0x20000000 drops out: 0xF0000000 less that is 0xD0000000.
    EXPECT_EQ(PADHostLastResetMask(), 0xD0000000u);
}

TEST_F(ContTest, PadErrorsOtherThanNoControllerDoNotResetThePort) {
    ControllerHostPad* p = GCPad(0);
    p->buttons = PAD_BUTTON_A;
    Frame();
    // Taken after a good frame, so the difference below counts the resets of the failing frame
    // alone.
    uint32_t resets = PADHostResetCount();
    p->err = PAD_ERR_TRANSFER;
    Frame();
    EXPECT_EQ(Pad[0].status, 0u);
    EXPECT_EQ(PADHostResetCount(), resets + 1);  // the three empty ports
    // Ports 1 to 3 are in the mask and port 0 is not: a transfer error empties the slot for this
    // frame but leaves the port alone.
    EXPECT_EQ(PADHostLastResetMask(), 0x70000000u);
}

TEST_F(ContTest, AnUnsupportedDeviceIsDisconnectedAndItsSlotReadsEmpty) {
    for (uint32_t type : {3u, 8u}) {
        ControllerHostRemote* r = Remote(2, type);
        r->buttons = WPAD_BUTTON_A;
        Frame();
        // The driver drops the connection itself; the test does not touch this field.
        EXPECT_FALSE(r->connected) << type;
        EXPECT_EQ(Pad[2].status, 0u) << type;
        EXPECT_EQ(ContGetRawData(2)->wpad_err, -1) << type;
        // The disconnection happened during the previous frame, so another one is needed before
        // the probe reports that no controller is there.
        Frame();
        uint32_t probedType = 0;
        int32_t result = 0;
        ContGetStatus(2, &probedType, &result);
        EXPECT_EQ(result, WPAD_ERR_NO_CONTROLLER);
    }
}

TEST_F(ContTest, ContGetTypeFoldsTheMotionSensorVariants) {
    // Pairs of device type and expected result. Types 5, 6 and 7 come out as 0, 1 and 2, the same
    // as the devices without the motion sensor.
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {5, 0}, {6, 1}, {7, 2}};
    for (const auto& c : cases) {
        Remote(0, c[0]);
        Frame();
        EXPECT_EQ(ContGetType(0), int(c[1])) << c[0];
    }
}

TEST_F(ContTest, WithPadDisabledRemotesReportNothingWhileAPadInASlotWithoutARemoteKeepsItsInput) {
    Remote(0, WPAD_DEV_REMOTE)->buttons = WPAD_BUTTON_A;
    GCPad(1)->buttons = PAD_BUTTON_B;
    Frame();
    // If this fails, the test ends before PadDisabled is changed, so the global cannot stay set
    // for later tests.
    ASSERT_EQ(Pad[0].bdown, PAD_A);
    PadDisabled = 1;
    Frame();
    EXPECT_EQ(Pad[0].status, 1u);
    EXPECT_EQ(Pad[0].bdown, 0u);
    // The remote's state drops to nothing while A is still held, so the change is reported as a
    // release. Code that acts on releases will see one when input is disabled.
    EXPECT_EQ(Pad[0].breleased, PAD_A);
    EXPECT_EQ(Pad[1].bdown, PAD_B);
    PadDisabled = 0;
}

TEST_F(ContTest, ABusyDriverReportsTheSlotConnectedButIdle) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_NUNCHUK);
    r->buttons = WPAD_BUTTON_A;
    r->stickX = 1.0f;
    r->probeResult = WPAD_ERR_BUSY;
    Frame();
    EXPECT_EQ(Pad[0].status, 1u);
    EXPECT_EQ(Pad[0].bdown, 0u);
    // A busy slot is marked -2, where an unsupported device gave -1, so raw data tells the two
    // apart although neither delivers input.
    EXPECT_EQ(ContGetRawData(0)->wpad_err, -2);
}

TEST_F(ContTest, AReadThatTrustsOnlyTheButtonsDropsPointerMotionAndSticks) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_NUNCHUK);
    r->buttons = WPAD_BUTTON_A;
    r->stickX = 1.0f;
    r->accX = 1.0f;
    r->pointerValid = true;
    r->readStatus = int8_t(WPAD_ERR_INVALID);
    // The pointer sensor is switched on for this read, so the invalid flag below results from the
    // read status and not from a disabled sensor.
    ContEnabledPointer(0, 1);
    Frame();
    EXPECT_EQ(Pad[0].bdown, PAD_A);
    const KPADStatus* st = ContGetRawData(0);
    EXPECT_EQ(st->dpd_valid_fg, 0);
    EXPECT_EQ(st->acc.x, 0.0f);
    EXPECT_EQ(st->ex_status.fs.stick.x, 0.0f);
}

TEST_F(ContTest, AReadWithUntrustedExtensionDataDropsTheNunchukButKeepsTheRemote) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_NUNCHUK);
    // A is on the remote, Z and C are on the nunchuk. Only A may survive when the extension's data
    // is not trusted.
    r->buttons = WPAD_BUTTON_A | WPAD_BUTTON_Z | WPAD_BUTTON_C;
    r->stickY = 1.0f;
    r->readStatus = int8_t(WPAD_ERR_CORRUPTED);
    Frame();
    EXPECT_EQ(Pad[0].bdown, PAD_A);
    // With a classic controller the buttons come from the extension, so nothing is left, although
    // the remote's own A is still held.
    r->devType = WPAD_DEV_CLASSIC;
    r->classicButtons = WPAD_CL_BUTTON_A;
    Frame();
    EXPECT_EQ(Pad[0].bdown, 0u);
}

TEST_F(ContTest, DisablingTheExtensionsLastsUntilTheNextRead) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_NUNCHUK);
    r->nunchukAccY = 2.0f;
    Frame();
    ContDisableAllExtControllers();
    // The value -1 marks an untouched output: the query still succeeds for the remote, but writes
    // no extension magnitude until the next read brings the nunchuk back.
    float remote = -1, extension = -1;
    EXPECT_EQ(ContGetPointerAccMagnitude(0, &remote, &extension), 1);
    EXPECT_EQ(extension, -1.0f);
    Frame();
    EXPECT_EQ(ContGetPointerAccMagnitude(0, &remote, &extension), 1);
    EXPECT_FLOAT_EQ(extension, 2.0f);
}

TEST_F(ContTest, AccelerationQueriesGiveTheRemoteAndTheNunchukAndNothingWithoutARemote) {
    ControllerHostRemote* r = Remote(1, WPAD_DEV_NUNCHUK);
    r->accX = 3.0f;
    r->accZ = 4.0f;
    r->nunchukAccX = 1.0f;
    Frame();
    // Four floats each, to give s_Vector3 its full size behind the cast.
    float remoteVec[4] = {}, extVec[4] = {};
    EXPECT_EQ(ContGetPointerAcc(1, reinterpret_cast<s_Vector3*>(remoteVec), reinterpret_cast<s_Vector3*>(extVec)),
              1);
    EXPECT_EQ(remoteVec[0], 3.0f);
    EXPECT_EQ(remoteVec[2], 4.0f);
    EXPECT_EQ(extVec[0], 1.0f);
    float magnitude = 0;
    EXPECT_EQ(ContGetPointerAccMagnitude(1, &magnitude, nullptr), 1);
    // The square root of 3 * 3 + 4 * 4 is 5. The extension output may be null when the caller does
    // not want it.
    EXPECT_FLOAT_EQ(magnitude, 5.0f);
    EXPECT_EQ(ContGetPointerAcc(2, reinterpret_cast<s_Vector3*>(remoteVec), nullptr), 0);
    // Slot 2 exists but has no remote, while 7 is out of range; both are answered with 0.
    EXPECT_EQ(ContGetPointerAcc(7, reinterpret_cast<s_Vector3*>(remoteVec), nullptr), 0);
}

TEST_F(ContTest, ThePointerSensorIsSwitchedOffAtTheFirstGoodRead) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    r->pointerX = 0.5f;
    r->pointerY = -0.5f;
    r->pointerValid = true;
    EXPECT_TRUE(KPADHostDPDEnabled(0));
    Frame();
    EXPECT_FALSE(KPADHostDPDEnabled(0));
    // This read runs with the sensor already off, so the query below fails and leaves its output
    // as it was.
    Frame();
    float xy[2] = {-1, -1};
    EXPECT_EQ(ContGetPointerPos(0, reinterpret_cast<s_Vector2*>(xy)), 0);
    EXPECT_EQ(xy[0], -1.0f);

    // Switched on, the next read sees the pointer and switches it off again.
    EXPECT_EQ(ContEnabledPointer(0, 1), 1);
    Frame();
    EXPECT_EQ(ContGetPointerPos(0, reinterpret_cast<s_Vector2*>(xy)), 1);
    // The range -1 to 1 is mapped onto 640 by 448 pixels: 320 + 0.5 * 320 = 480 and 224 - 0.5 *
    // 224 = 112.
    EXPECT_FLOAT_EQ(xy[0], 480.0f);
    EXPECT_FLOAT_EQ(xy[1], 112.0f);
    EXPECT_FALSE(KPADHostDPDEnabled(0));
    EXPECT_EQ(ContEnabledPointer(3, 1), 0);  // no remote there
}

TEST_F(ContTest, PointerDeltaIsTheMovementSinceTheLastSampleInScreenPixels) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    r->pointerValid = true;
    Frame();
    ContEnabledPointer(0, 1);
    Frame();
    // Each good read turns the sensor off, so it has to be enabled again before each of the two
    // samples that the delta compares.
    ContEnabledPointer(0, 1);
    r->pointerX = 0.25f;
    r->pointerY = 0.5f;
    Frame();
    float d[2] = {};
    EXPECT_EQ(ContGetPointerDelta(0, reinterpret_cast<s_Vector2*>(d)), 1);
    // Measured from the centre: 0.25 * 320 = 80 and 0.5 * 224 = 112.
    EXPECT_FLOAT_EQ(d[0], 80.0f);
    EXPECT_FLOAT_EQ(d[1], 112.0f);
}

TEST_F(ContTest, TheHardwareIsReadAtMostOncePerRetrace) {
    Remote(0, WPAD_DEV_REMOTE);
    ContRead();
    uint32_t samples = ControllerHostSampleCount();
    ContRead();
    EXPECT_EQ(ControllerHostSampleCount(), samples);
    Frame();
    EXPECT_EQ(ControllerHostSampleCount(), samples);  // still the same retrace
    Frame();
    EXPECT_EQ(ControllerHostSampleCount(), samples + 1);
}

TEST_F(ContTest, RumbleRunsOnlyOnAUsableRemote) {
    Remote(0, WPAD_DEV_REMOTE);
    GCPad(1);
    Frame();
    PadSetVibe(0, 100, 0);
    PadSetVibe(1, 100, 0);
    EXPECT_TRUE(WPADHostMotorOn(0));
    EXPECT_FALSE(WPADHostMotorOn(1));
    // The strength in the third argument does not keep the motor on; it follows the second.
    PadSetVibe(0, 0, 100);
    EXPECT_FALSE(WPADHostMotorOn(0));
}

TEST_F(ContTest, AllControllersIdleUntilAPadHasANewOrRepeatedBit) {
    ControllerHostRemote* r = Remote(0, WPAD_DEV_REMOTE);
    Frame();
    EXPECT_EQ(ContAllControllersIdle(), 1);
    r->buttons = WPAD_BUTTON_A;
    Frame();
    EXPECT_EQ(ContAllControllersIdle(), 0);
    // A is still down, but it is neither new nor repeated in this frame, so idle does not mean
    // that no button is held.
    Frame();
    EXPECT_EQ(ContAllControllersIdle(), 1);  // held without a repeat
}

TEST_F(ContTest, TheRemoteDriverTakesItsMemoryThroughTheHooksDuringTheWarmReset) {
    EXPECT_NE(WPADHostWorkMemory(), nullptr);
    // The block taken through the hooks must start on a 32-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(WPADHostWorkMemory()) % 32, 0u);
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_SETUP);
}

}  // namespace
