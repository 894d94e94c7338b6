// A singles match on the sample disc run frame by frame in the test process, both wrestlers human and
// off the AI: wrestler 5 (costume A) on the first remote, with its nunchuk, against wrestler 9 (costume
// B) on the second, which nobody plugs in. A test plays the first remote's buttons by match frame and
// looks at the pawns between frames; no test here reads a picture, so the frames are drawn with their
// pixels off.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Pad.h"
#include "engine/NGC/NGC_Main.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimWadLoad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Object.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/UnMiniCore/UnFName.h"
#include "platform/gx/gx.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/support/GameBoot.h"
#include "tests/support/ViewStick.h"

// A wrestler's location standing on the ring's mat.
inline constexpr float kOnMat = 179.3f;

class PadMatchTest : public FlowTest {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        SetUpSinglesMatch();
    }
    void TearDown() override {
        *ControllerHostGetRemote(0) = ControllerHostRemote();
        GXHostEnablePixels(GX_TRUE);
        FlowTest::TearDown();
    }

    // Runs the match flow until `matchFrames` frames of the match have run, then ends the match and runs
    // the flow to its end. Before each match frame `each` gets the frame's number (0 for the first) and
    // the first remote, plugged in with its nunchuk from the first match frame.
    void RunMatch(int matchFrames, const std::function<void(int, ControllerHostRemote&)>& each) {
        int played = 0;
        RunMatchUntil(matchFrames, [&](int frame, ControllerHostRemote& Remote) {
            each(frame, Remote);
            played = frame + 1;
            return false;
        });
        EXPECT_EQ(played, matchFrames) << "the match ran fewer frames than asked";
    }

    // As RunMatch, but the match ends as soon as `each` returns true (it has seen enough), or after
    // `most` match frames. True when `each` said so.
    bool RunMatchUntil(int most, const std::function<bool(int, ControllerHostRemote&)>& each) {
        LEAVES_MATCH_HEAP_BLOCKS;
        int frame = 0;
        bool enough = false, ended = false;
        for (int i = 0; i < most + 600; ++i) {
            if (m_State.Get(1) == eLevelFlow_Match && !ended) {
                ControllerHostRemote& Remote = *ControllerHostGetRemote(0);
                if (frame == 0) {
                    Remote = ControllerHostRemote();
                    Remote.connected = true;
                    Remote.devType = WPAD_DEV_NUNCHUK;
                }
                if (frame < most) enough = each(frame, Remote);
                ended = enough || frame >= most;
                if (ended) m_Flow.SetGameOver(0);
                ++frame;
            }
            // Every player confirms his post-match board with A, then the first controller's A: "Exit".
            if (m_State.Get(1) == eLevelFlow_Stats)
                for (s_pad& p : Pad) p.bnew |= 0x2000;
            const bool done = m_Flow.run(m_State, 1);
            EventWait(1);
            if (done) break;
        }
        EXPECT_TRUE(ended) << "the match ended by itself after " << frame << " frames";
        return enough;
    }

    // Runs the game's own level flow (the one a match's end tells) from the selector's settings until it
    // has torn the level down by itself, at most `limit` frames; nothing here ends the match. Before each
    // match frame `each` gets the frame's number and the first remote, as in RunMatch. True when the
    // flow ended within the limit; m_MatchFrames counts the match frames it ran.
    bool RunMatchToItsEnd(int limit, const std::function<void(int, ControllerHostRemote&)>& each) {
        LEAVES_MATCH_HEAP_BLOCKS;
        m_MatchFrames = 0;
        for (int i = 0; i < limit; ++i) {
            if (m_State.Get(1) == eLevelFlow_Match) {
                ControllerHostRemote& Remote = *ControllerHostGetRemote(0);
                if (m_MatchFrames == 0) {
                    Remote = ControllerHostRemote();
                    PlugIn(Remote, WPAD_DEV_NUNCHUK);
                }
                each(m_MatchFrames++, Remote);
            }
            // Every player confirms his post-match board with A, then the first controller's A: "Exit".
            if (m_State.Get(1) == eLevelFlow_Stats)
                for (s_pad& p : Pad) p.bnew |= 0x2000;
            const bool done = g_LevelFlow.run(m_State, 1);
            EventWait(1);
            if (done) return true;
        }
        return false;
    }

    // As RunMatch, with the second remote too: from the first match frame it is plugged in with its
    // nunchuk and `each` gets it after the first; it is unplugged again once the match has run.
    void RunMatchWithBothRemotes(
        int matchFrames, const std::function<void(int, ControllerHostRemote&, ControllerHostRemote&)>& each) {
        ControllerHostRemote& Second = *ControllerHostGetRemote(1);
        RunMatch(matchFrames, [&](int frame, ControllerHostRemote& First) {
            if (frame == 0) {
                Second = ControllerHostRemote();
                Second.connected = true;
                Second.devType = WPAD_DEV_NUNCHUK;
            }
            each(frame, First, Second);
        });
        Second = ControllerHostRemote();
    }

    // How far apart two pawns stand on the floor, centre to centre.
    static float ApartOnFloor(const AGamePawn* A, const AGamePawn* B) {
        return std::hypot(A->Location.x - B->Location.x, A->Location.z - B->Location.z);
    }

    // Wrestler 1's walk up to wrestler 2 on the first remote's nunchuk stick: from frame `From` the stick
    // points from him toward wrestler 2 through the current view, until the two stand less than `Reach`
    // apart; then it is let go. Call Step before each match frame.
    struct FWalkUp {
        int From = 20;
        float Reach = 76.0f;
        int StopAt = -1;  // the frame he came near enough; -1 while he has not
        void Step(int Frame, ControllerHostRemote& Remote) {
            if (StopAt >= 0 || Frame < From) return;
            if (ApartOnFloor(g_Pawns[0], g_Pawns[1]) < Reach) {
                StopAt = Frame;
                Remote.stickX = Remote.stickY = 0.0f;
                return;
            }
            const FViewStick Stick = StickToward(g_Pawns[0], g_Pawns[1], kWalkStick);
            Remote.stickX = Stick.x;
            Remote.stickY = Stick.y;
        }
    };

    // The pin-win match's input, one match frame at a time: wrestler 1's nunchuk stick walks him toward
    // wrestler 2 for twenty frames, then his remote carries a classic controller: X (KICK) at frame 60
    // floors wrestler 2, A (ACTION) at frame 200 pins him.
    static void WalkKickAndPin(int Frame, ControllerHostRemote& Remote) {
        if (Frame == 0) PlugIn(Remote, WPAD_DEV_NUNCHUK);
        if (Frame < 20) {
            const FViewStick Stick = StickToward(g_Pawns[0], g_Pawns[1], kWalkStick);
            Remote.stickX = Stick.x;
            Remote.stickY = Stick.y;
        } else if (Frame == 20) {
            Remote.stickX = Remote.stickY = 0.0f;
        }
        if (Frame == 40) HoldClassic(Remote, 0);
        if (Frame == 60) HoldClassic(Remote, WPAD_CL_BUTTON_X);
        if (Frame == 64) HoldClassic(Remote, 0);
        if (Frame == 200) HoldClassic(Remote, WPAD_CL_BUTTON_A);
        if (Frame == 204) HoldClassic(Remote, 0);
    }

    // How far the walking stick is pushed.
    static constexpr float kWalkStick = 0.4f;
    // The stick through the current view along the floor from pawn A toward pawn B.
    static FViewStick StickToward(const AGamePawn* A, const AGamePawn* B, float Length) {
        return StickThroughCurrentView(B->Location.x - A->Location.x, B->Location.z - A->Location.z, Length);
    }

    // The name of a pawn's current machine state ("" without one).
    static std::string StateOf(const AGamePawn* Pawn) {
        if (Pawn == nullptr || Pawn->AnimFSM == nullptr || Pawn->AnimFSM->CurrentState == nullptr) return "";
        const char* Name = Pawn->AnimFSM->CurrentState->InternalName.GetName();
        return Name ? Name : "";
    }

    // Carries a wrestler to `To` in one step that meets nothing on its way.
    static void PutDown(AGamePawn* Pawn, const FVector& To) {
        Pawn->BackgroundFloorCollisionDisable = 1;
        Pawn->Move(To - Pawn->Location);
        Pawn->BackgroundFloorCollisionDisable = 0;
    }
    // Both wrestlers standing on the mat facing each other `Apart` apart about the ring's centre, wrestler
    // 1 at the heading `Heading` (degrees about the vertical, 0 along +X) from wrestler 2.
    static void FaceOff(float Apart, float Heading = 0.0f) {
        const float H = Heading * 3.14159265f / 180.0f;
        const float X = 0.5f * Apart * std::cos(H), Z = 0.5f * Apart * std::sin(H);
        PutDown(g_Pawns[0], FVector(X, kOnMat, Z));
        PutDown(g_Pawns[1], FVector(-X, kOnMat, -Z));
        const float Toward = (g_Pawns[1]->Location - g_Pawns[0]->Location).Rotation().Yaw;
        for (AGamePawn* Pawn : {g_Pawns[0], g_Pawns[1]}) {
            FRotator Facing = Pawn->Rotation;
            Facing.Yaw = Pawn == g_Pawns[0] ? Toward : Toward + 180.0f;
            Pawn->ZQ_DesiredRotation = Facing;
            Pawn->SetRotation(Facing);
        }
    }
    // Appends the pawn's state to `Seen` when it differs from the last one there.
    static void Note(std::vector<std::string>& Seen, const AGamePawn* Pawn) {
        const std::string S = StateOf(Pawn);
        if (Seen.empty() || Seen.back() != S) Seen.push_back(S);
    }
    static bool Has(const std::vector<std::string>& Seen, const std::string& State) {
        return std::find(Seen.begin(), Seen.end(), State) != Seen.end();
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

    LevelFlow m_Flow;
    State m_State;
};
