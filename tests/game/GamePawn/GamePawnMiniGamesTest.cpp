// The pawn's mini-game hooks (what reaches the AI controller, the shake-stick count) and its custom
// flags.
#include <gtest/gtest.h>

#include "game/AnimFSM/AnimFSMPawnStandIn.h"
#include "game/GameGame/GameCustomFlagManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnMiniGameStandIns.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

class PawnMiniGameTest : public PawnTest {
protected:
    void SetUp() override {
        PawnTest::SetUp();
        ResetAIMiniGameCalls();
        m_Pawn.AIShakeStickMiniGame = 0;
        m_Pawn.bTickFSMFullFrames = 0;
        m_Pawn.bIsAIControlled = 0;
    }
    void TearDown() override {
        ResetAIMiniGameCalls();
        PawnTest::TearDown();
    }
    // A computer-controlled pawn: flagged and with a controller.
    AGameAIController* MakeAI() {
        m_Pawn.Controller = new AGameAIController();
        m_Pawn.bIsAIControlled = 1;
        return m_Pawn.Controller;
    }
};

TEST_F(PawnMiniGameTest, TheControllerStopsShakingOnlyWhenTheLastStickGameEnds) {
    AGameAIController* AI = MakeAI();
    m_Pawn.BuffShakeStickMinigameStarted();
    m_Pawn.BuffShakeStickMinigameStarted();
    m_Pawn.BuffShakeStickMinigameEnded(1);
    EXPECT_EQ(AIMiniGameCalls(AI).ShakeStickStarts, 2);
    EXPECT_EQ(AIMiniGameCalls(AI).ShakeStickStops, 0);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 1);
    m_Pawn.BuffShakeStickMinigameEnded(0);
    EXPECT_EQ(AIMiniGameCalls(AI).ShakeStickStops, 1);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    // An end without a start stays at 0 and still stops the controller.
    m_Pawn.BuffShakeStickMinigameEnded(0);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    EXPECT_EQ(AIMiniGameCalls(AI).ShakeStickStops, 2);
}

TEST_F(PawnMiniGameTest, AHumanPawnCountsNothingAndTellsNoController) {
    // A controller without the flag: the pawn is not computer-controlled.
    m_Pawn.Controller = new AGameAIController();
    m_Pawn.BuffShakeStickMinigameStarted();
    m_Pawn.BuffShakeStickMinigameEnded(1);
    m_Pawn.BuffBouncingBarMinigameStarted(nullptr);
    m_Pawn.BuffBouncingBarMinigameStartedLean(nullptr);
    m_Pawn.BuffSimonSaysMinigameStarted();
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 1);
    const FAIMiniGameCalls& C = AIMiniGameCalls(m_Pawn.Controller);
    EXPECT_EQ(C.ShakeStickStarts + C.ShakeStickStops + C.BouncingBarStarts + C.LeanBarStarts + C.SimonSaysEvents, 0);
    m_Pawn.BuffSimonSaysMinigameEnded();
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 0);
}

TEST_F(PawnMiniGameTest, APawnSwitchedToHumanKeepsItsCountAndStopsNothing) {
    AGameAIController* AI = MakeAI();
    m_Pawn.BuffShakeStickMinigameStarted();
    m_Pawn.bIsAIControlled = 0;
    m_Pawn.BuffShakeStickMinigameStarted();
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 1);
    m_Pawn.BuffShakeStickMinigameEnded(1);
    EXPECT_EQ(m_Pawn.AIShakeStickMiniGame, 0);
    EXPECT_EQ(AIMiniGameCalls(AI).ShakeStickStops, 0);
}

TEST_F(PawnMiniGameTest, TheOtherHooksReachAComputerControlledPawnsController) {
    AGameAIController* AI = MakeAI();
    const int Marker = 0;
    const auto* Bar = reinterpret_cast<const GameBuffBouncingBallInterface*>(&Marker);
    m_Pawn.BuffBouncingBarMinigameStartedLean(Bar);
    EXPECT_EQ(AIMiniGameCalls(AI).LeanBarStarts, 1);
    EXPECT_EQ(AIMiniGameCalls(AI).LastBuffObject, &Marker);
    m_Pawn.BuffBouncingBarMinigameEndedLean();
    m_Pawn.BuffBouncingBarMinigameStarted(nullptr);
    m_Pawn.BuffBouncingBarMinigameEnded();
    m_Pawn.BuffSimonSaysMinigameStarted();
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 1);
    m_Pawn.BuffSimonSaysMinigameEnded();
    const FAIMiniGameCalls& C = AIMiniGameCalls(AI);
    EXPECT_EQ(C.LeanBarStops, 1);
    EXPECT_EQ(C.BouncingBarStarts, 1);
    EXPECT_EQ(C.BouncingBarStops, 1);
    EXPECT_EQ(C.SimonSaysEvents, 1);
    EXPECT_EQ(C.SimonSaysStops, 1);
    EXPECT_EQ(m_Pawn.bTickFSMFullFrames, 0);
}

class PawnCustomFlagTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        GameCustomFlagManager::Singleton()->AllocateFlags(m_Pawn.StateCustomFlags);
    }
    void TearDown() override { GameCustomFlagManager::Release(); }
    AGamePawn m_Pawn;
};

TEST_F(PawnCustomFlagTest, AnyNonZeroSettingSetsTheFlagAndItReadsOne) {
    m_Pawn.SetCustomFlag(FName("NoPin"), 2);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("NoPin")), 1);
    m_Pawn.SetCustomFlag(FName("DQ_Eliminated"), 1);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("DQ_Eliminated")), 1);
    m_Pawn.SetCustomFlag(FName("NoPin"), 0);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("NoPin")), 0);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("DQ_Eliminated")), 1);
    m_Pawn.SetCustomFlag(FName("NoSuchFlag"), 1);
    EXPECT_EQ(m_Pawn.GetCustomFlag(FName("NoSuchFlag")), 0);
}

}  // namespace
