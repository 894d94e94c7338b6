// A game AI controller for wrestler 0 with an AI instance of one behaviour of one state, wrestlers 1 to 3
// to place around it, the AI subsystem set up (with its ring pathfinder) and the world points as the
// program starts with them (restored after the test): the rig of the steering and navigation tests.
#pragma once

#include <cstring>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GameSettings.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tests/game/FSM/FSMTestSupport.h"
#include "tests/game/GamePawn/PawnFixture.h"

class AIControllerOnFourPawns : public FSMLoaderTest {
protected:
    // `Behaviour` names the one behaviour; `Players` is the match's player count.
    void SetUpController(const char* Behaviour, int32_t Players) {
        FSMLoaderTest::SetUp();
        GetGamePhysicsWorldSingleton();
        GamePhysicsWorld::bpcData.Reset();
        std::memcpy(static_cast<void*>(m_SavedPoints), g_WorldPoints, sizeof m_SavedPoints);
        for (int i = 0; i < 4; ++i) {
            GiveMovementDefaults(m_Pawns[i]);
            m_Pawns[i].PlayerNumber = i;
            m_Pawns[i].Location = FVector(0.0f, 0.0f, 0.0f);
            g_Pawns[i] = nullptr;
        }
        m_Machine = new UZQ_AIMachine;
        m_Machine->Name = FName(Behaviour);
        m_Machine->PriorityClass = aibp_priority_Normal;
        m_Machine->MachineVarsStorageSize = 8;
        m_Machine->TimeDeltaVariable.VarOffset = 4;
        AddState(m_Machine, new UZQ_FSMState);
        m_Machine->PostLoad();
        new (m_Asset.Machines) UZQ_FSMMachine*(m_Machine);
        Own().AIFSMAsset = &m_Asset;
        Own().Controller = new AGameAIController(&Own());
        Own().Controller->InitializeAI();
        g_GameSettings.m_Current.iNumPlayers = Players;
        // The subsystem's set-up builds the ring pathfinder that steering and the seeks ask.
        UGameAISubsystem::GetSubsystem()->Init();
    }
    void TearDown() override {
        for (AGamePawn*& Slot : g_Pawns) Slot = nullptr;
        for (AGamePawn& P : m_Pawns) P.Mesh = nullptr;
        Own().ReleaseController();
        UGameAISubsystem::ShutdownSubsystem();
        std::memcpy(static_cast<void*>(g_WorldPoints), m_SavedPoints, sizeof m_SavedPoints);
        GamePhysicsWorld::bpcData.Reset();
        FSMLoaderTest::TearDown();
    }
    AGamePawn& Own() { return m_Pawns[0]; }
    AGameAIController& AI() { return *Own().Controller; }
    // The obstacle circles made again this frame.
    void Rebuild() {
        AI().bObstaclesUpdated = 0;
        AI().UpdateObstacles();
    }
    // How many of that event the instance holds.
    int Events(EGameAIEvent Which) {
        int n = 0;
        UZQ_AIFSMInstance* Instance = AI().AIFSMComponent->FSMInstance;
        for (int32_t i = 0; i < Instance->EventList.Num(); ++i)
            n += Instance->EventList(i).EventType->Name == AI().Event(Which).Name;
        return n;
    }

    AGamePawn m_Pawns[4];
    UZQ_AIFSM m_Asset;
    UZQ_AIMachine* m_Machine = nullptr;
    AGameWorldPoint m_SavedPoints[MAX_WORLD_POINTS];
};
