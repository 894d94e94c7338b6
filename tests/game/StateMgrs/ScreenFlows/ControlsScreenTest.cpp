// The controls screen: its rows and title in the shared menu, the button texts of each controller type,
// the types that left and right offer, the switch when the shown type goes, the shaking remote's clock
// and leaving with back.
#include "game/StateMgrs/ScreenFlows/ControlsScreen.h"

#include <gtest/gtest.h>

#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"

namespace {

class ControlsScreenTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        BootScreens();
        ControllerHostReset();
        // The screen as the program starts it: it keeps the type it showed last from one visit to the next.
        g_ControlsScreen = ControlsScreen();
        g_InGameMenu.Init(0);
        g_InGameMenu.Open(320.0f, 74.0f, 640.0f, 512.0f);
    }
    void TearDown() override {
        g_ControlsScreen.Deinit();
        g_InGameMenu.Deinit(0);
        ScreenDiscTest::TearDown();
    }
    static void PlugRemote(int slot, uint32_t devType) {
        ControllerHostRemote* Remote = ControllerHostGetRemote(slot);
        *Remote = ControllerHostRemote();
        Remote->connected = true;
        Remote->devType = devType;
    }
    // One controller read, then one frame of the screen with buttons newly pressed on controller 0.
    int Tick(uint32_t pressed = 0) {
        ThreadProcess(nullptr);
        Pad[0].bnew = Pad[0].brepeat = pressed;
        const int Result = g_ControlsScreen.Tick();
        Pad[0].bnew = Pad[0].brepeat = 0;
        return Result;
    }
    static int32_t ButtonText(int row) { return g_InGameMenu.m_LineItem[row].m_TextAnim[1].m_StringID; }
};

TEST_F(ControlsScreenTest, InitListsTheThirtyNineActionsFourAtATimeWithTheRemoteButtonsAndNoneOnTheShakeRows) {
    g_ControlsScreen.Init();
    EXPECT_EQ(g_InGameMenu.m_NumActiveLineItem, 39);
    EXPECT_EQ(g_InGameMenu.m_MaxVisibleLineItem, 4);
    EXPECT_EQ(uint32_t(g_InGameMenu.m_TextAnim[0].m_StringID), 0x80008B8Eu);
    for (int row = 0; row < kControlsScreenRows; ++row) {
        EXPECT_EQ(uint32_t(g_InGameMenu.m_LineItem[row].m_TextAnim[0].m_StringID), 0x8000FA70u + uint32_t(row));
        const bool Shake = (row >= 7 && row <= 11) || (row >= 30 && row <= 32);
        EXPECT_EQ(uint32_t(ButtonText(row)), Shake ? 0u : 0x8000FABFu + uint32_t(row)) << row;
        EXPECT_EQ(g_InGameMenu.m_LineItem[row].m_TextAnim[1].m_Justification, FONT_JUSTIFY_LEFT) << row;
    }
    EXPECT_EQ(g_ControlsScreen.m_CurrentControllerDisplay, CT_WII);
}

TEST_F(ControlsScreenTest, WithOnlyAPadTheListShowsThePadButtonsAndNoArrows) {
    ControllerHostPad* Port = ControllerHostGetPad(0);
    *Port = ControllerHostPad();
    Port->connected = true;
    g_ControlsScreen.Init();
    Tick();
    EXPECT_EQ(g_ControlsScreen.m_CurrentControllerDisplay, CT_GC);
    EXPECT_EQ(g_ControlsScreen.NumTypesPresent(), 1);
    for (int row : {0, 7, 38}) EXPECT_EQ(uint32_t(ButtonText(row)), 0x8001042Du + uint32_t(row)) << row;
}

TEST_F(ControlsScreenTest, RightShowsTheClassicButtonsAndUnpluggingTheShownTypeSwitchesNextFrame) {
    PlugRemote(0, WPAD_DEV_NUNCHUK);
    PlugRemote(1, WPAD_DEV_CLASSIC);
    g_ControlsScreen.Init();
    Tick();
    EXPECT_EQ(g_ControlsScreen.NumTypesPresent(), 2);
    Tick(PAD_RIGHT);
    EXPECT_EQ(g_ControlsScreen.m_CurrentControllerDisplay, CT_CLASSIC);
    EXPECT_EQ(g_ControlsScreen.m_CurrentNGCPad, 1);
    EXPECT_EQ(uint32_t(ButtonText(7)), 0x80010454u + 7u);
    // Right again wraps round to the lowest present type.
    Tick(PAD_RIGHT);
    EXPECT_EQ(g_ControlsScreen.m_CurrentControllerDisplay, CT_WII);
    Tick(PAD_LEFT);
    EXPECT_EQ(g_ControlsScreen.m_CurrentControllerDisplay, CT_CLASSIC);

    ControllerHostGetRemote(1)->connected = false;
    Tick();
    Tick();
    EXPECT_EQ(g_ControlsScreen.m_CurrentControllerDisplay, CT_WII);
    EXPECT_EQ(uint32_t(ButtonText(0)), 0x8000FABFu);
    EXPECT_EQ(ButtonText(7), 0);
}

TEST_F(ControlsScreenTest, MovingOntoAShakeRowRestartsTheShakeAndBackLeaves) {
    g_ControlsScreen.Init();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Tick(PAD_DOWN), 0);
    g_ControlsScreen.m_Time = 5.0f;
    g_ControlsScreen.m_WiiRemoteShakeTimeStart = 1.0f;
    Tick(PAD_DOWN);
    EXPECT_EQ(g_InGameMenu.m_SelectedLineItem, 7);
    EXPECT_EQ(g_ControlsScreen.m_WiiRemoteShakeTimeStart, 5.0f);
    EXPECT_EQ(g_ControlsScreen.m_MinIdx, 4);
    EXPECT_EQ(g_ControlsScreen.m_MaxIdx, 7);
    EXPECT_EQ(Tick(PAD_B), 1);
}

}  // namespace
