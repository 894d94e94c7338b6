// The controller stand-ins: one sample per read pass, remote samples with their edges and pointer, the
// remote driver's state and memory hooks, and pad ports that must be reset to find a new pad.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kpad/kpad.h"
#include "platform/pad/controllers.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

class ControllersTest : public testing::Test {
protected:
    void SetUp() override {
        ControllerHostReset();
        KPADInit();
    }

    // One read pass as the driver makes it.
    void ReadPass() {
        for (int slot = 0; slot < 4; ++slot) {
            uint32_t type;
            m_Probe[slot] = WPADProbe(slot, &type);
            m_Count[slot] = KPADRead(slot, &m_Status[slot], 1);
        }
        PADRead(m_Pads);
    }

    int32_t m_Probe[4] = {};
    int32_t m_Count[4] = {};
    KPADStatus m_Status[4] = {};
    PADStatus m_Pads[4] = {};
};

TEST_F(ControllersTest, EachReadPassTakesOneSampleAndTheHookSeesItsNumberFirst) {
    std::vector<uint32_t> seen;
    // The hook is a plain function pointer, so the vector reaches it through the user argument.
    ControllerHostSetSampleHook([](uint32_t n, void* user) { static_cast<std::vector<uint32_t>*>(user)->push_back(n); },
                                &seen);
    ReadPass();
    ReadPass();
    PADRead(m_Pads);  // asks again for what this pass already gave
    // All calls of one pass share a sample; a new one is taken when a call asks again for
    // something the current sample already gave. Two passes make 1 and 2, the extra PADRead makes
    // 3.
    EXPECT_EQ(seen, std::vector<uint32_t>({1, 2, 3}));
    EXPECT_EQ(ControllerHostSampleCount(), 3u);
}

TEST_F(ControllersTest, ARemoteSampleCarriesNewAndReleasedButtonsAgainstThePreviousSample) {
    ControllerHostRemote* r = ControllerHostGetRemote(1);
    r->connected = true;
    r->devType = WPAD_DEV_CLASSIC;
    r->buttons = WPAD_BUTTON_A;
    r->classicButtons = WPAD_CL_BUTTON_X;
    ReadPass();
    EXPECT_EQ(m_Count[1], 1);
    // There is no earlier press to compare with, so a button held in the first sample counts as
    // newly pressed.
    EXPECT_EQ(m_Status[1].trig, WPAD_BUTTON_A);
    EXPECT_EQ(m_Status[1].ex_status.cl.trig, WPAD_CL_BUTTON_X);
    r->buttons = WPAD_BUTTON_B;
    ReadPass();
    EXPECT_EQ(m_Status[1].hold, WPAD_BUTTON_B);
    EXPECT_EQ(m_Status[1].trig, WPAD_BUTTON_B);
    EXPECT_EQ(m_Status[1].release, WPAD_BUTTON_A);
    // X is still held, so it is no new press.
    EXPECT_EQ(m_Status[1].ex_status.cl.trig, 0u);
    EXPECT_EQ(m_Status[1].dev_type, WPAD_DEV_CLASSIC);
}

TEST_F(ControllersTest, AnEmptySlotAnswersNoControllerAndLeavesTheSampleAlone) {
    // A marker value: an empty slot must not write to the caller's status.
    m_Status[0].hold = 0x1234;
    ReadPass();
    EXPECT_EQ(m_Probe[0], WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(m_Count[0], 0);
    EXPECT_EQ(m_Status[0].hold, 0x1234u);
}

TEST_F(ControllersTest, ThePointerIsFrozenAndInvalidWhileItsSensorIsOff) {
    ControllerHostRemote* r = ControllerHostGetRemote(0);
    r->connected = true;
    r->pointerValid = true;
    r->pointerX = 0.1f;
    ReadPass();
    EXPECT_EQ(m_Status[0].dpd_valid_fg, 1);
    r->pointerX = 0.4f;
    ReadPass();
    // Movement since the previous sample: 0.4 - 0.1.
    EXPECT_FLOAT_EQ(m_Status[0].vec.x, 0.3f);
    KPADDisableDPD(0);
    r->pointerX = 0.9f;
    ReadPass();
    EXPECT_EQ(m_Status[0].dpd_valid_fg, 0);
    // The last position seen before the sensor went off, although the remote has moved on to 0.9.
    EXPECT_FLOAT_EQ(m_Status[0].pos.x, 0.4f);
    EXPECT_EQ(m_Status[0].vec.x, 0.0f);
    KPADEnableDPD(0);
    ReadPass();
    EXPECT_EQ(m_Status[0].dpd_valid_fg, 1);
    EXPECT_FLOAT_EQ(m_Status[0].pos.x, 0.9f);
    // Measured from the frozen position it would be a jump of 0.9 - 0.4 = 0.5.
    EXPECT_EQ(m_Status[0].vec.x, 0.0f);  // no movement across the gap
}

TEST_F(ControllersTest, DisconnectEmptiesTheSlotUntilTheRemoteIsConnectedAgain) {
    ControllerHostRemote* r = ControllerHostGetRemote(2);
    r->connected = true;
    r->devType = 3;
    ReadPass();
    EXPECT_EQ(m_Probe[2], 0);
    WPADDisconnect(2);
    ReadPass();
    EXPECT_EQ(m_Probe[2], WPAD_ERR_NO_CONTROLLER);
}

std::vector<uint32_t> s_Allocated;
// Hands out the same static block for every request, so it serves a driver that holds one block at
// a time; the test checks that there is just one request.
void* TestAlloc(uint32_t size) {
    s_Allocated.push_back(size);
    static uint8_t block[0x8000];
    return block;
}
int s_Freed = 0;
uint8_t TestFree(void*) {
    ++s_Freed;
    return 1;
}

TEST(WpadTest, TheDriverIsSetUpAtAStatusPollWithMemoryFromTheHook) {
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLED);
    WPADRegisterAllocator(TestAlloc, TestFree);
    KPADInit();
    EXPECT_TRUE(s_Allocated.empty());  // nothing is allocated inside the caller's call
    // The poll itself moves the driver on: it allocates and answers with the new state, so a
    // caller has to keep polling.
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_SETUP);
    EXPECT_EQ(s_Allocated.size(), 1u);
    // The 2 is the number of polls that still answer DISABLING; the block has been given back once
    // DISABLED is reached.
    WPADHostBeginShutdown(2);
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLING);
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLING);
    EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLED);
    EXPECT_EQ(s_Freed, 1);
}

TEST(PadPortTest, APortThatFoundNoPadFindsOneOnlyAfterAReset) {
    ControllerHostReset();
    PADStatus st[4];
    // This read finds port 0 empty, and the port keeps that answer even after a pad is connected
    // below, until PADReset names it.
    PADRead(st);
    EXPECT_EQ(st[0].err, PAD_ERR_NO_CONTROLLER);
    ControllerHostGetPad(0)->connected = true;
    ControllerHostGetPad(0)->buttons = PAD_BUTTON_A;
    PADRead(st);
    EXPECT_EQ(st[0].err, PAD_ERR_NO_CONTROLLER);
    PADReset(PAD_PORT_BIT(0));
    // The result is a bit mask of ports, here port 0 alone.
    EXPECT_EQ(PADRead(st), PAD_PORT_BIT(0));
    EXPECT_EQ(st[0].err, PAD_ERR_NONE);
    EXPECT_EQ(st[0].button, PAD_BUTTON_A);
}

}  // namespace
