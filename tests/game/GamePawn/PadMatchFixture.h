// A singles match on the sample disc run frame by frame in the test process, both wrestlers human and
// off the AI: wrestler 5 (costume A) on the first remote, with its nunchuk, against wrestler 9 (costume
// B) on the second, which nobody plugs in. A test plays the first remote's buttons by match frame and
// looks at the pawns between frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/NGC/NGC_Main.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimWadLoad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Object.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/UnMiniCore/UnFName.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/support/GameBoot.h"

class PadMatchTest : public FlowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        SetUpSinglesMatch();
    }
    void TearDown() override {
        *ControllerHostGetRemote(0) = ControllerHostRemote();
        FlowTest::TearDown();
    }

    // Runs the match flow until `matchFrames` frames of the match have run, then ends the match and runs
    // the flow to its end. Before each match frame `each` gets the frame's number (0 for the first) and
    // the first remote, plugged in with its nunchuk from the first match frame.
    void RunMatch(int matchFrames, const std::function<void(int, ControllerHostRemote&)>& each) {
        LEAVES_MATCH_HEAP_BLOCKS;
        int frame = 0;
        for (int i = 0; i < matchFrames + 600; ++i) {
            if (m_State.Get(1) == eLevelFlow_Match && frame <= matchFrames) {
                ControllerHostRemote& Remote = *ControllerHostGetRemote(0);
                if (frame == 0) {
                    Remote = ControllerHostRemote();
                    Remote.connected = true;
                    Remote.devType = WPAD_DEV_NUNCHUK;
                }
                if (frame == matchFrames)
                    m_Flow.SetGameOver(0);
                else
                    each(frame, Remote);
                ++frame;
            }
            const bool done = m_Flow.run(m_State, 1);
            EventWait(1);
            if (done) break;
        }
        EXPECT_EQ(frame, matchFrames + 1) << "the match ran fewer frames than asked";
    }

    // The name of a pawn's current machine state ("" without one).
    static std::string StateOf(const AGamePawn* Pawn) {
        if (Pawn == nullptr || Pawn->AnimFSM == nullptr || Pawn->AnimFSM->CurrentState == nullptr) return "";
        const char* Name = Pawn->AnimFSM->CurrentState->InternalName.GetName();
        return Name ? Name : "";
    }

    // ---- A match that ends by its own rules ----
    // Runs the game's own level flow (the one a match's end tells), without ending the match, until the
    // flow reports its end or `frames` frames have passed; returns whether it ended. Before each match frame `each` gets the frame's number (0 for
    // the first) and the first remote, which it plugs in with what it plays.
    bool RunMatchToItsEnd(int frames, const std::function<void(int, ControllerHostRemote&)>& each) {
        LEAVES_MATCH_HEAP_BLOCKS;
        m_MatchFrames = 0;
        for (int i = 0; i < frames; ++i) {
            if (m_State.Get(1) == eLevelFlow_Match) {
                each(m_MatchFrames, *ControllerHostGetRemote(0));
                ++m_MatchFrames;
            }
            const bool Ended = g_LevelFlow.run(m_State, 1);
            EventWait(1);
            if (Ended) return true;
        }
        return false;
    }
    // The remote with `Device` plugged in afresh, nothing held, unless that device is plugged in already.
    static void PlugIn(ControllerHostRemote& Remote, uint32_t Device) {
        if (Remote.connected && Remote.devType == Device) return;
        Remote = ControllerHostRemote();
        Remote.connected = true;
        Remote.devType = Device;
    }
    // The remote with its classic controller holding `Buttons` (WPAD_CL_...).
    static void HoldClassic(ControllerHostRemote& Remote, uint32_t Buttons) {
        PlugIn(Remote, WPAD_DEV_CLASSIC);
        Remote.classicButtons = Buttons;
    }
    int m_MatchFrames = 0;  // the match frames the last RunMatchToItsEnd ran
    // ---- end of the block ----

    LevelFlow m_Flow;
    State m_State;
};
