// The sample AI asset's run at a far target, on two wrestlers standing in the ring without a match
// around them: the fight runs at a target 450 or more away, and a run that gets nowhere (the controller
// tells its machine "EventAICannotMove": the run did not start, or the way is blocked) goes on at a
// walk straight at him, so the wrestler never stands in the run waiting for the restart of his AI.
#include <gtest/gtest.h>

#include <string>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameSettings.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tools/lib/AifsmYaml.h"

namespace {

class SampleAIRunAt : public FSMLoaderTest {
protected:
    void SetUp() override {
        FSMLoaderTest::SetUp();
        GetGamePhysicsWorldSingleton();
        GamePhysicsWorld::bpcData.Reset();
        std::vector<uint8_t> moves, bytes;
        std::string error;
        ASSERT_TRUE(AiCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ai", &moves, &bytes, &error)) << error;
        Write("AIFSM/AIMOVES.BIN", moves);
        Write("AIFSM/MWFSM.BIN", bytes);
        m_Asset = Create("AIFSM/MWFSM.BIN");
        ASSERT_NE(m_Asset, nullptr);
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (AGamePawn*& Slot : g_Pawns) Slot = nullptr;
        State.InternalName = FName("Idle");
        Machine.CurrentState = &State;
        for (int i = 0; i < 2; ++i) {
            GiveMovementDefaults(P[i]);
            P[i].PlayerNumber = i;
            P[i].TeamNumber = i + 1;
            P[i].bTargetable = 1;
            // Both stand in the ring, in opposite corners.
            P[i].bOverrideOutOfRing = 1;
            P[i].bOutOfRing = 0;
            P[i].Location = i == 0 ? FVector(-250.0f, 0.0f, -250.0f) : FVector(250.0f, 0.0f, 250.0f);
            P[i].AnimFSM = &Machine;
            g_Pawns[i] = &P[i];
        }
        C.OwnPawn = &P[0];
        C.Pawn = &P[0];
        C.CurrentTarget = &P[1];
        C.DefaultAIEventContext = &Context;
        C.AIFSMComponent->Owner = &C;
        C.AIFSMComponent->FSMAsset = m_Asset;
        C.AIFSMComponent->InitComponent();
        Sub = UGameAISubsystem::GetSubsystem();
        Sub->Init();
        Sub->AddParticipant(&P[0]);
        Sub->AddParticipant(&P[1]);
    }
    void TearDown() override {
        // The instance first: it reads the machines the asset holds.
        C.AIFSMComponent->DestroyInstance();
        DeleteZQ_FSM(m_Asset);
        UGameAISubsystem::ShutdownSubsystem();
        for (AGamePawn& Pawn : P) Pawn.AnimFSM = nullptr;
        for (AGamePawn*& Slot : g_Pawns) Slot = nullptr;
        GamePhysicsWorld::bpcData.Reset();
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
    AGamePawn P[2];
    AnimFSMState State;
    AnimFSMMachineInstance Machine;
    UZQ_AIEventContext Context;
    AGameAIController C;
    UGameAISubsystem* Sub = nullptr;
};

TEST_F(SampleAIRunAt, ARunThatGetsNowhereGoesOnAtAWalk) {
    ASSERT_EQ(FightAfter(3), "RunAt");
    // The run goes on while nothing says it is stuck.
    EXPECT_EQ(FightAfter(30), "RunAt");
    C.SendAIFSMEvent(&C.Event(EventCannotMove));
    EXPECT_EQ(FightAfter(2), "CloseIn");
}

}  // namespace
