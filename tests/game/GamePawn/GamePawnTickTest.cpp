// A wrestler's frame tick: what a paused pawn skips, the countdowns it runs, the target change by the
// remote's button, the fade, and the hand-over of control between pad and AI.
#include <gtest/gtest.h>

#include <vector>

#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/RemoteKind.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Each pass raises exactly one of the two flags: pass 0 pauses with hiding off, pass 1 hides with
// pausing off, so either flag alone must stop the tick. The three values set beforehand must
// survive untouched. m_TargetingCounter is not set here, so its zero shows that no frame time was
// added to it.
TEST_F(PawnTest, APausedOrHiddenPawnRunsNoPartOfItsFrameTick) {
    for (int Hidden : {0, 1}) {
        m_Pawn.bPauseAnimation = uint8_t(1 - Hidden);
        m_Pawn.bHidePawnFromGameplay = uint8_t(Hidden);
        m_Pawn.OverrideReactionStateTimer = 3;
        m_Pawn.TagTeamCoolDownTimer = 1.0f;
        m_Pawn.BlockingVolumeReset = 1;
        m_Pawn.TickSpecial(kFrameSeconds);
        EXPECT_EQ(m_Pawn.OverrideReactionStateTimer, 3);
        EXPECT_EQ(m_Pawn.TagTeamCoolDownTimer, 1.0f);
        EXPECT_EQ(m_Pawn.BlockingVolumeReset, 1);
        EXPECT_EQ(m_Pawn.m_TargetingCounter, 0.0f);
    }
}

// The hold captures state 5 before the live state moves to 7. Each report is read ahead of its
// tick, so a hold of 2 covers two reads: 5 with two ticks left, 5 with one left, then the live 7.
TEST_F(PawnTest, AReactionHoldReportsTheHeldStateForItsFrameTicks) {
    m_Pawn.CurrentReactionState = 5;
    m_Pawn.HoldCurrentReactionSet(2);
    m_Pawn.CurrentReactionState = 7;
    std::vector<int> Reported;
    for (int i = 0; i < 3; ++i) {
        Reported.push_back(m_Pawn.GetCurrentReactionSet());
        m_Pawn.TickSpecial(kFrameSeconds);
    }
    EXPECT_EQ(Reported, (std::vector<int>{5, 5, 7}));
}

TEST_F(PawnTest, CountdownsRunDownAndStopAtTheirEnds) {
    m_Pawn.BlockingVolumeReset = 2;
    // Longer than one frame but shorter than two, so the second tick would carry the timer below
    // zero; the exact 0.0f expected at the end shows that it stops there.
    m_Pawn.TagTeamCoolDownTimer = 0.02f;
    m_Pawn.TickSpecial(kFrameSeconds);
    EXPECT_EQ(m_Pawn.PhysicsGroupsActive.Group_1, 0);
    m_Pawn.TickSpecial(kFrameSeconds);
    // The count goes 2, 1, 0, and the groups come on only with the tick that reaches 0. Group_3
    // staying off shows that this does not switch on every group.
    EXPECT_EQ(m_Pawn.BlockingVolumeReset, 0);
    EXPECT_EQ(m_Pawn.PhysicsGroupsActive.Group_1, 1);
    EXPECT_EQ(m_Pawn.PhysicsGroupsActive.Group_2, 1);
    EXPECT_EQ(m_Pawn.PhysicsGroupsActive.Group_9, 1);
    EXPECT_EQ(m_Pawn.PhysicsGroupsActive.Group_3, 0);
    EXPECT_EQ(m_Pawn.TagTeamCoolDownTimer, 0.0f);
}

// With one frame of time left, the first call uses it up yet still returns 0, the second returns
// 1, and the third returns 0 again, so a caller sees the end of a fade once.
TEST_F(PawnTest, TheFadeReportsItsEndOnTheCallAfterTheTimeRunsOut) {
    m_Pawn.FadeLength = 1.0f;
    m_Pawn.FadeTimeRemaining = kFrameSeconds;
    std::vector<int> Results;
    for (int i = 0; i < 3; ++i) Results.push_back(m_Pawn.TickFade(kFrameSeconds));
    EXPECT_EQ(Results, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(m_Pawn.FadeLength, 0.0f);
}

// Four players in teams (0, 0, 1, 1); slot 0 on a remote with a nunchuk.
class TargetChange : public testing::Test {
protected:
    void SetUp() override {
        // The whole settings record is kept, because the tests go on to change the player count
        // and the controller map as well.
        m_Saved = g_GameSettings.m_Current;
        g_GameSettings.m_Current.iNumPlayers = 4;
        g_GameSettings.m_Current.controllerMap[0] = 0;
        PlugRemoteKind(0, WPAD_DEV_NUNCHUK);
        const int Teams[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            GiveMovementDefaults(m_Pawns[i]);
            m_Pawns[i].PlayerNumber = i;
            m_Pawns[i].TeamNumber = Teams[i];
            g_Pawns[i] = &m_Pawns[i];
            m_Input[i] = ScriptedSignals(m_Pawns[i]);
        }
    }
    void TearDown() override {
        // These global pointers lead into the fixture's own pawns, so they must be cleared before
        // the fixture is destroyed.
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
        g_GameSettings.m_Current = m_Saved;
        PlugRemoteKind(0, WPAD_DEV_NONE);
    }
    AGamePawn m_Pawns[4];
    int32_t* m_Input[4] = {};
    decltype(g_GameSettings.m_Current) m_Saved;
};

// Starting at slot 2, the walk goes to 3, then wraps past slot 0 (the pawn itself) and slot 1 (a
// teammate) back to 2. The counter starts at its half-second mark, so the first change need not
// wait; 70 frames then leave room for three changes but not a fourth.
TEST_F(TargetChange, TheButtonWalksToTheNextOpponentAtMostEveryHalfSecond) {
    AGamePawn& Me = m_Pawns[0];
    Me.BestTarget.TargetPawn = &m_Pawns[2];
    Me.m_TargetingCounter = 0.5f;
    std::vector<int> Targets, Frames;
    for (int Frame = 0; Frame < 70; ++Frame) {
        m_Input[0][6] = 1;
        Me.TickSpecial(kFrameSeconds);
        const int Now = Me.BestTarget.TargetPawn->PlayerNumber;
        // Until something is recorded, the comparison is with the starting target 2, so the list
        // holds changes only and not the start.
        if (Targets.empty() ? Now != 2 : Now != Targets.back()) {
            Targets.push_back(Now);
            Frames.push_back(Frame);
        }
    }
    ASSERT_EQ(Targets, (std::vector<int>{3, 2, 3}));
    EXPECT_GE(Frames[1] - Frames[0], 30);
    EXPECT_LE(Frames[1] - Frames[0], 31);
}

TEST_F(TargetChange, WithoutABestTargetTheWalkStartsAfterItsOwnSlotAndPassesEmptySlots) {
    g_Pawns[2] = nullptr;
    // Slot 1 has no best target, so the search begins at slot 2, finds it empty and goes on to
    // slot 3, an opponent.
    m_Pawns[1].m_TargetingCounter = 0.5f;
    m_Pawns[1].PlayerNumber = 1;
    // Puts slot 1 on pad 0, the one SetUp gave a nunchuk.
    g_GameSettings.m_Current.controllerMap[1] = 0;
    m_Input[1][6] = 1;
    m_Pawns[1].TickSpecial(kFrameSeconds);
    EXPECT_EQ(m_Pawns[1].QueuedTargetPawn, &m_Pawns[3]);
}

TEST_F(TargetChange, InATwoPlayerMatchTheTargetNeverChangesByInput) {
    g_GameSettings.m_Current.iNumPlayers = 2;
    m_Pawns[0].BestTarget.TargetPawn = &m_Pawns[1];
    // The counter is full and the button is set, which leaves the player count as the condition
    // that holds the target still.
    m_Pawns[0].m_TargetingCounter = 0.5f;
    m_Input[0][6] = 1;
    for (int i = 0; i < 3; ++i) m_Pawns[0].TickSpecial(kFrameSeconds);
    EXPECT_EQ(m_Pawns[0].QueuedTargetPawn, nullptr);
    EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, &m_Pawns[1]);
}

TEST_F(PawnTest, ControlSwitchesPrintAndTheInputHandlerIsOffExactlyWhileTheAIDrives) {
    ReportCapture Report;
    m_Pawn.InitAI();
    ASSERT_NE(m_Pawn.Controller, nullptr);
    m_Pawn.SwitchToAIControl();
    EXPECT_EQ(m_Pawn.bIsAIControlled, 1);
    EXPECT_EQ(m_Pawn.InputHandler->IsDisabled(), 1);
    m_Pawn.SwitchToPlayerControl();
    EXPECT_EQ(m_Pawn.bIsAIControlled, 0);
    EXPECT_EQ(m_Pawn.InputHandler->IsDisabled(), 0);
    EXPECT_EQ(Report.Text(), "Switched to AI Control\nSwitched to User Control\n");
}

// The first swap has both pawns under AI: the targets are dropped but the pads stay where they
// were. The second has one player and one AI, and there the pads, the modes and the controller map
// entries all change places.
TEST_F(PawnTest, SwappingControlExchangesPadsAndModesUnlessBothAreAI) {
    m_Pawn.InitAI();
    m_Other.InitAI();
    m_Pawn.PlayerNumber = 0;
    m_Other.PlayerNumber = 1;
    m_Pawn.InputHandler->SetController(0);
    m_Other.InputHandler->SetController(1);
    m_Pawn.bIsAIControlled = m_Other.bIsAIControlled = 1;
    m_Pawn.TargetPawn = &m_Other;
    m_Other.TargetPawn = &m_Pawn;
    m_Pawn.SwapControlWithPawn(&m_Other);
    EXPECT_EQ(m_Pawn.TargetPawn, nullptr);
    EXPECT_EQ(m_Other.TargetPawn, nullptr);
    EXPECT_EQ(m_Pawn.InputHandler->padID, 0);

    // Taken before the second swap, which rewrites controllerMap, and put back at the end so that
    // later tests do not inherit the exchanged pads.
    const auto Saved = g_GameSettings.m_Current;
    m_Pawn.bIsAIControlled = 0;
    {
        ReportCapture Report;
        m_Pawn.SwapControlWithPawn(&m_Other);
    }
    EXPECT_EQ(m_Pawn.bIsAIControlled, 1);
    EXPECT_EQ(m_Other.bIsAIControlled, 0);
    EXPECT_EQ(m_Pawn.InputHandler->padID, 1);
    EXPECT_EQ(m_Other.InputHandler->padID, 0);
    EXPECT_EQ(g_GameSettings.m_Current.controllerMap[0], 1);
    EXPECT_EQ(g_GameSettings.m_Current.controllerMap[1], 0);
    g_GameSettings.m_Current = Saved;
}

TEST_F(PawnTest, StateChangeClearsOnlyTheResettableFlagsAndTheStickSwitchStopsTheStick) {
    // Placement new on an Unreal array appends an element, so each list now has one entry at index
    // 0. The state change zeroes the resettable entry in place and does not remove it.
    new (m_Pawn.StateCustomFlags.m_aiCustomFlags) int32_t(5);
    new (m_Pawn.StateCustomFlags.m_aiCustomFlags_NoReset) int32_t(6);
    m_Pawn.OnChangeState();
    EXPECT_EQ(m_Pawn.StateCustomFlags.m_aiCustomFlags(0), 0);
    EXPECT_EQ(m_Pawn.StateCustomFlags.m_aiCustomFlags_NoReset(0), 6);

    m_Pawn.GameCharControlVelocity = FVector(4.2f, 0.0f, 0.0f);
    m_Pawn.IsRunning = 1;
    // 0x100 is nonzero as a whole but 0 in its low byte. The stick therefore reads as off while
    // the velocity stays at 4.2; only the plain 0 passed next also clears the velocity and
    // IsRunning.
    m_Pawn.SetStickEnabled(0x100);  // the low byte: off
    EXPECT_EQ(m_Pawn.IsStickEnabled(), 0);
    EXPECT_EQ(m_Pawn.GameCharControlVelocity.x, 4.2f);
    m_Pawn.SetStickEnabled(0);
    EXPECT_EQ(m_Pawn.GameCharControlVelocity.x, 0.0f);
    EXPECT_EQ(m_Pawn.IsRunning, 0);
}

}  // namespace
