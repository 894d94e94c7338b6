// The front end's screens on a disc with the whole menu archive and its texts: the controllers plugged
// as a test asks, one run of a screen at a time with buttons newly pressed on one controller, and the
// interface sounds each run played.
#pragma once

#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameSettings.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "tests/support/UiArtDisc.h"

class SelectScreenTest : public FrontEndTest {
protected:
    static constexpr int kLevel = 3;

    void SetUp() override {
        const std::string disc = WriteScreenDisc();
        std::string error;
        std::vector<int32_t> symbols = ReadSymbolValues(disc + "/SymTable.bin");
        ASSERT_TRUE(UiArtTestWriteFrontEnd(disc, &symbols, &error)) << error;
        WriteFile(disc + "/SymTable.bin", SymTableBytes(symbols));
        BootScreenDisc(disc);
        AllocRawSkinnedModelBuffers(kRawSkinnedVerts);
        ASSERT_NE(WadLoad("SHELL/MAINMENU.WAD", 0), nullptr);
        LoadUISounds();
        GenPop.Init();
        ControllerHostReset();
        RealDeltaTime = 1.0f / 30.0f;
        TransitionScreen = new TransitionScreenFlow;
        TransitionScreen->initResources();
        g_GameSettings.SetDefault();
        UISoundsPlayed();
    }
    void TearDown() override {
        for (int c = 0; c < PAD_COUNT; ++c) Pad[c].bnew = Pad[c].brepeat = 0;
        PadAny.bnew = PadAny.brepeat = 0;
        ControllerHostReset();
        FrontEndTest::TearDown();
    }

    // A remote with the extension given (WPAD_DEV_REMOTE for a bare one) in the slot; the pads are read.
    static void PlugRemote(int slot, uint32_t devType) {
        ControllerHostRemote* remote = ControllerHostGetRemote(slot);
        *remote = ControllerHostRemote();
        remote->connected = true;
        remote->devType = devType;
        ReadPads();
    }
    static void Unplug(int slot) {
        ControllerHostGetRemote(slot)->connected = false;
        ReadPads();
    }
    // One pass of the tasks (the controllers read, the screens drawn).
    static void ReadPads() { ThreadProcess(nullptr); }

    // One run of `screen` with `pressed` newly pressed on controller `pad`.
    template <class Screen>
    int Step(Screen& screen, uint32_t pressed = 0, int pad = 0) {
        Pad[pad].bnew = Pad[pad].brepeat = PadAny.bnew = PadAny.brepeat = pressed;
        const int done = screen.run(m_State, kLevel);
        Pad[pad].bnew = Pad[pad].brepeat = PadAny.bnew = PadAny.brepeat = 0;
        return done;
    }
    int32_t Now() const { return m_State.Get(kLevel); }
};
