// The sample AI asset's run at a far target, on two wrestlers standing in the ring without a match
// around them: the fight runs at a target 450 or more away, and a run that gets nowhere (the controller
// tells its machine "EventAICannotMove": the run did not start, or the way is blocked) goes on at a
// walk straight at him, so the wrestler never stands in the run waiting for the restart of his AI.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/AI/GameAIControllerRig.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tools/lib/AifsmYaml.h"

namespace {

class SampleAIRunAt : public FSMLoaderTest, public AIControllerPair {
protected:
    void SetUp() override {
        FSMLoaderTest::SetUp();
        std::vector<uint8_t> moves, bytes;
        std::string error;
        ASSERT_TRUE(AiCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ai", &moves, &bytes, &error)) << error;
        Write("AIFSM/AIMOVES.BIN", moves);
        Write("AIFSM/MWFSM.BIN", bytes);
        m_Asset = Create("AIFSM/MWFSM.BIN");
        ASSERT_NE(m_Asset, nullptr);
        PlacePair();
        // Both stand in the ring, in opposite corners.
        for (int i = 0; i < 2; ++i) {
            P[i].bOverrideOutOfRing = 1;
            P[i].bOutOfRing = 0;
            P[i].Location = i == 0 ? FVector(-250.0f, 0.0f, -250.0f) : FVector(250.0f, 0.0f, 250.0f);
            P[i].AnimFSM = &Machine;
        }
        C.CurrentTarget = &P[1];
        StartAI(m_Asset);
    }
    void TearDown() override {
        StopAI();
        DeleteZQ_FSM(m_Asset);
        FSMLoaderTest::TearDown();
    }
    // The fight behaviour's state after `Ticks` ticks of the instance ("" while it holds no slot).
    std::string FightAfter(int Ticks) {
        UZQ_AIFSMInstance* Instance = C.AIFSMComponent->FSMInstance;
        for (int i = 0; i < Ticks; ++i) Instance->Tick(1.0f / 60.0f);
        for (UZQ_FSMMachine* M : Instance->CurrentBehavior) {
            if (!M || std::string(M->Name.GetName()) != "Fight") continue;
            UZQ_FSMState* S = Instance->ContextOf(M)->CurrentState;
            return S ? S->Name.GetName() : "NULL";
        }
        return "";
    }

    UZQ_AIFSM* m_Asset = nullptr;
};

TEST_F(SampleAIRunAt, ARunThatGetsNowhereGoesOnAtAWalk) {
    ASSERT_EQ(FightAfter(3), "RunAt");
    // The run goes on while nothing says it is stuck.
    EXPECT_EQ(FightAfter(30), "RunAt");
    C.SendAIFSMEvent(&C.Event(EventCannotMove));
    EXPECT_EQ(FightAfter(2), "CloseIn");
}

}  // namespace
