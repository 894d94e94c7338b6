// End to end: a singles match from the level flow whose computer wrestler is given a logic that wishes,
// every frame, for a point 200 units beyond the standing human wrestler (still inside the ropes, which
// hold the wrestlers in). The steering leads it around him, never into his circle, to the point; two runs
// walk the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/ZQ_AIStateLogic.h"
#include "game/GamePawn/GamePawn.h"
#include "game/StateMgrs/MainFlow.h"
#include "platform/gx/gx.h"
#include "platform/host/InputScript.h"
#include "platform/pad/controllers.h"
#include "tests/game/FSM/FSMTestSupport.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/support/GameBoot.h"
#include "tests/support/SelectorScript.h"

namespace {

constexpr float kBeyond = 200.0f;

// Wishes for the point kBeyond past the other wrestler, on the line from where this wrestler stood
// when it first ran.
class WishBeyond : public UZQ_AIStateLogic {
public:
    void Process(LogicScriptContext* Context, float) override {
        auto* Controller =
            static_cast<AGameAIController*>(GetAIController(static_cast<UZQ_FSMScriptContext*>(Context)));
        const FVector& Here = Controller->OwnPawn->Location;
        if (!bSet && Goal) {
            const FVector& Other = g_Pawns[0]->Location;
            const float dx = Other.x - Here.x, dz = Other.z - Here.z;
            const float Length = std::sqrt(dx * dx + dz * dz);
            *Goal = FVector(Other.x + dx / Length * kBeyond, Here.y, Other.z + dz / Length * kBeyond);
            bSet = true;
        }
        if (!bSet) return;
        Controller->GameDesiredDirection = FVector(Goal->x - Here.x, 0.0f, Goal->z - Here.z);
        Controller->GameDesiredSpeed = 1.0f;
    }
    FVector* Goal = nullptr;
    bool bSet = false;
};

// One match's walk, from the frame the logic was given to the computer wrestler to its arrival.
struct Walk {
    std::vector<FVector> Positions;
    FVector Goal = FVector(0.0f, 0.0f, 0.0f);
    // The nearest the two wrestlers came, and the most the walker's circles allowed.
    float Nearest = 1e9f, Allowed = 0.0f;
    float LongestStep = 0.0f;
    int Arrived = -1;
};

constexpr int kWalkFrames = 300;
constexpr float kArrivedWithin = 50.0f;

float Apart(const FVector& A, const FVector& B) { return std::hypot(A.x - B.x, A.z - B.z); }

// Two singles matches from the level flow, the second wrestler on "AI On" in each; every computer
// wrestler is given the logic as soon as it has an AI, and its walk is kept until it arrives, for at
// most kWalkFrames frames.
std::vector<Walk> PlayMatches(UZQ_AIFSM& Asset, WishBeyond& Logic) {
    std::vector<Walk> Walks;
    InputScript Script;
    std::string Error;
    EXPECT_TRUE(Script.Parse(SelectorMatchScript({100, 1000}), &Error)) << Error;
    Script.Install();
    AGameAIController* Given = nullptr;
    for (int i = 1; i <= 1900; ++i) {
        if (g_MainFlow.run()) break;
        EventWait(1);
        AGamePawn* Ai = g_Pawns[1];
        AGamePawn* Human = g_Pawns[0];
        if (!Ai || !Human || !Ai->bIsAIControlled || !Ai->Controller) {
            Given = nullptr;
            continue;
        }
        AGameAIController* C = Ai->Controller;
        if (!Given) {
            if (!C->AIFSMComponent->FSMInstance) continue;
            C->AIFSMComponent->DestroyInstance();
            C->AIFSMComponent->FSMAsset = &Asset;
            C->AIFSMComponent->InitComponent();
            Logic.bSet = false;
            Logic.Goal = &Walks.emplace_back().Goal;
            Given = C;
            continue;
        }
        Walk& W = Walks.back();
        if (W.Arrived > 0 || int(W.Positions.size()) >= kWalkFrames) continue;
        if (!W.Positions.empty()) W.LongestStep = std::max(W.LongestStep, Apart(W.Positions.back(), Ai->Location));
        W.Positions.push_back(Ai->Location);
        W.Nearest = std::min(W.Nearest, Apart(Ai->Location, Human->Location));
        W.Allowed = C->DynaObstacles[0].Radius + C->AICollisionRadius;
        if (W.Arrived < 0 && Logic.bSet && Apart(Ai->Location, W.Goal) < kArrivedWithin)
            W.Arrived = int(W.Positions.size());
    }
    return Walks;
}

class AISteeringMatch : public testing::Test {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
    }
    void TearDown() override {
        ControllerHostSetSampleHook(nullptr, nullptr);
        GXHostEnablePixels(GX_TRUE);
    }
};

TEST_F(AISteeringMatch, TheComputerWrestlerWalksAroundTheOtherToAPointBeyondHimTheSameInEachMatch) {
    LEAVES_MATCH_HEAP_BLOCKS;
    UZQ_AIFSM Asset;
    auto* Machine = new UZQ_AIMachine;
    Machine->Name = FName("WishBeyond");
    Machine->PriorityClass = aibp_priority_Normal;
    Machine->MachineVarsStorageSize = 8;
    Machine->TimeDeltaVariable.VarOffset = 4;
    auto* State = new UZQ_FSMState;
    State->Name = FName("Walk");
    auto* Logic = new WishBeyond;
    State->LogicBlocks[1] = Logic;
    AddState(Machine, State);
    AddTransition(Machine, fsm_tl_PreStepTransitions, nullptr, State, Always());
    Machine->PostLoad();
    new (Asset.Machines) UZQ_FSMMachine*(Machine);

    const std::vector<Walk> Walks = PlayMatches(Asset, *Logic);
    ASSERT_EQ(Walks.size(), 2u);
    for (const Walk& W : Walks) {
        // The walk starts on the far side of the other wrestler from the goal and ends at the goal.
        EXPECT_GT(Apart(W.Positions.front(), W.Goal), kBeyond + 100.0f);
        EXPECT_GT(W.Arrived, 0);
        EXPECT_LE(W.Arrived, kWalkFrames);
        // Never into the other wrestler's circle, give or take one step.
        EXPECT_GT(W.Allowed, 70.0f);
        EXPECT_GE(W.Nearest, W.Allowed - W.LongestStep);
    }
    // The second match walks exactly as the first.
    ASSERT_EQ(Walks[1].Positions.size(), Walks[0].Positions.size());
    for (size_t i = 0; i < Walks[0].Positions.size(); ++i) {
        EXPECT_EQ(Walks[1].Positions[i].x, Walks[0].Positions[i].x) << i;
        EXPECT_EQ(Walks[1].Positions[i].z, Walks[0].Positions[i].z) << i;
    }
}

}  // namespace
