// The pawn's mini-game hooks (what reaches the AI controller, the shake-stick count) and its custom
// flags.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/BuffManager/Interfaces/GameBouncingBarMiniGameInterface.h"
#include "game/BuffManager/Interfaces/GameBuffBouncingBarInterface.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

// Starts from a pawn that is under human control, with no stick games counted and full-frame
// ticking off. Tests that need a computer-controlled pawn call MakeAI, and the controller's public
// fields then show which hooks got through to it.
class PawnMiniGameTest : public PawnTest {
protected:
    void SetUp() override {
        PawnTest::SetUp();
        m_Pawn.AIShakeStickMiniGame = 0;
        m_Pawn.bTickFSMFullFrames = 0;
        m_Pawn.bIsAIControlled = 0;
    }
    // A computer-controlled pawn: flagged and with a controller.
    AGameAIController* MakeAI() {
        m_Pawn.Controller = new AGameAIController();
        // The flag is needed as well as the controller: the hooks decide by the flag, and a pawn
        // with a controller alone counts as human.
        m_Pawn.bIsAIControlled = 1;
        return m_Pawn.Controller;
    }
};

TEST_F(PawnMiniGameTest, TheControllerStopsShakingOnlyWhenTheLastStickGameEnds) {
    AGameAIController* AI = MakeAI();
    m_Pawn.BuffShakeStickMinigameStarted();
    m_Pawn.BuffShakeStickMinigameStarted();
    // Two starts make the count 2, and this end lowers it to 1. One game is still running, so the
    // controller must go on shaking until the second end brings the count to 0.
    m_Pawn.BuffShakeStickMinigameEnded(1);
    EXPECT_EQ(AI->bShakeStickMinigameActive, 1);
    EXPECT_EQ(AI->ShakeStickPosition, 2);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 1);
    m_Pawn.BuffShakeStickMinigameEnded(0);
    EXPECT_EQ(AI->bShakeStickMinigameActive, 0);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    // An end without a start stays at 0 and still stops the controller.
    AI->bShakeStickMinigameActive = 1;
    // The count is already 0 here and must not go to -1, or the next start would only bring it
    // back to 0.
    m_Pawn.BuffShakeStickMinigameEnded(0);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    EXPECT_EQ(AI->bShakeStickMinigameActive, 0);
}

TEST_F(PawnMiniGameTest, AHumanPawnCountsNothingAndTellsNoController) {
    // A controller without the flag: the pawn is not computer-controlled.
    m_Pawn.Controller = new AGameAIController();
    UGameBouncingBarMiniGameInterface Bar(21.0f, 1.4f, 0.0f, 4);
    m_Pawn.BuffShakeStickMinigameStarted();
    // Checked straight after the start, before the end hook could clear the flag and hide a wrong
    // notification.
    EXPECT_EQ(m_Pawn.Controller->bShakeStickMinigameActive, 0);
    m_Pawn.BuffShakeStickMinigameEnded(1);
    m_Pawn.BuffBouncingBarMinigameStarted(&Bar);
    m_Pawn.BuffBouncingBarMinigameStartedLean(nullptr);
    m_Pawn.BuffSimonSaysMinigameStarted();
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    // Full-frame ticking belongs to the pawn itself, so the simon-says hooks switch it for a human
    // pawn too. Only the message to the controller depends on the computer flag.
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 1);
    EXPECT_EQ(m_Pawn.Controller->BouncingBarMinigameBuffInterface, nullptr);
    EXPECT_EQ(m_Pawn.Controller->BouncingBarMinigameActiveLean, 0);
    // Set by hand, so that the 1 still there after the end hook proves that the hook left the
    // controller alone.
    m_Pawn.Controller->SimonSaysMinigameActive = 1;
    m_Pawn.BuffSimonSaysMinigameEnded();
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 0);
    EXPECT_EQ(m_Pawn.Controller->SimonSaysMinigameActive, 1);
}

// Starting a game counts only under computer control, but ending one lowers the count under any
// control. So the count goes 1, stays 1 for the start made as a human, then drops to 0, while the
// controller keeps its active flag because it is not told.
TEST_F(PawnMiniGameTest, APawnSwitchedToHumanKeepsItsCountAndStopsNothing) {
    AGameAIController* AI = MakeAI();
    m_Pawn.BuffShakeStickMinigameStarted();
    m_Pawn.bIsAIControlled = 0;
    m_Pawn.BuffShakeStickMinigameStarted();
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 1);
    m_Pawn.BuffShakeStickMinigameEnded(1);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    EXPECT_EQ(AI->bShakeStickMinigameActive, 1);
}

TEST_F(PawnMiniGameTest, TheOtherHooksReachAComputerControlledPawnsController) {
    AGameAIController* AI = MakeAI();
    GameBuffBouncingBallInterface Ball;
    UGameBouncingBarMiniGameInterface Bar(21.0f, 1.4f, 0.0f, 4);
    // The lean variant has its own active flag and interface pointer on the controller, separate
    // from those of the plain bar game.
    m_Pawn.BuffBouncingBarMinigameStartedLean(&Ball);
    EXPECT_EQ(AI->BouncingBarMinigameActiveLean, 1);
    EXPECT_EQ(AI->BouncingBarMinigameBuffInterfaceLean, &Ball);
    m_Pawn.BuffBouncingBarMinigameEndedLean();
    EXPECT_EQ(AI->BouncingBarMinigameActiveLean, 0);
    m_Pawn.BuffBouncingBarMinigameStarted(&Bar);
    EXPECT_EQ(AI->BouncingBarMinigameBuffInterface, &Bar);
    // Set by hand, so that the 0 below can only come from the end hook, which clears both the
    // interface and this flag.
    AI->BouncingBarMinigameActive = 1;
    m_Pawn.BuffBouncingBarMinigameEnded();
    EXPECT_EQ(AI->BouncingBarMinigameBuffInterface, nullptr);
    EXPECT_EQ(AI->BouncingBarMinigameActive, 0);
    m_Pawn.BuffSimonSaysMinigameStarted();
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 1);
    AI->SimonSaysMinigameActive = 1;
    m_Pawn.BuffSimonSaysMinigameEnded();
    EXPECT_EQ(AI->SimonSaysMinigameActive, 0);
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 0);
}

class PawnCustomFlagTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        // The flag storage of the pawn is set up by the manager, so this has to come before the
        // first SetCustomFlag or GetCustomFlag.
        GameCustomFlagManager::Singleton()->AllocateFlags(m_Pawn.StateCustomFlags);
    }
    void TearDown() override { GameCustomFlagManager::Release(); }
    AGamePawn m_Pawn;
};

TEST_F(PawnCustomFlagTest, AnyNonZeroSettingSetsTheFlagAndItReadsOne) {
    // Any value other than 0 is stored as a plain set flag: 2 goes in and 1 comes out.
    m_Pawn.SetCustomFlag(FName("NoPin"), 2);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("NoPin")), 1);
    m_Pawn.SetCustomFlag(FName("DQ_Eliminated"), 1);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("DQ_Eliminated")), 1);
    m_Pawn.SetCustomFlag(FName("NoPin"), 0);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("NoPin")), 0);
    // Clearing one flag leaves the other as it was.
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("DQ_Eliminated")), 1);
    // A name the manager does not know is ignored on setting and reads as 0, with no new flag made
    // for it.
    m_Pawn.SetCustomFlag(FName("NoSuchFlag"), 1);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("NoSuchFlag")), 0);
}

}  // namespace
