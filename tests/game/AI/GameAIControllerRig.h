// A game AI controller for wrestler 0 with an AI instance of one behaviour, its pawn in a state that
// lets the AI move it, wrestlers 0 and 1 in the match's slots and in the AI subsystem (with its ring
// pathfinder): for running AI logics by hand and reading what they wrote, sent and queued. The two
// wrestlers and the controller on their own (AIControllerPair) serve fixtures with an AI asset of their
// own.
#pragma once

#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameSettings.h"
#include "tests/game/AI/AITestSupport.h"
#include "tests/game/GamePawn/PawnFixture.h"

// Wrestlers 0 and 1 in the match's slots, wrestler 0 in an idle state with his game AI controller.
// PlacePair puts them there; StartAI gives the controller an AI instance of `Asset` and enters both in the
// AI subsystem; StopAI frees the instance (before the asset whose machines it reads goes), shuts the
// subsystem down and empties the slots.
struct AIControllerPair {
    void PlacePair() {
        GetGamePhysicsWorldSingleton();
        GamePhysicsWorld::bpcData.Reset();
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (AGamePawn*& Slot : g_Pawns) Slot = nullptr;
        for (int i = 0; i < 2; ++i) {
            GiveMovementDefaults(P[i]);
            P[i].PlayerNumber = i;
            P[i].TeamNumber = i + 1;
            P[i].bTargetable = 1;
            P[i].Location = FVector(0.0f, 0.0f, 0.0f);
            g_Pawns[i] = &P[i];
        }
        State.InternalName = FName("Idle");
        Machine.CurrentState = &State;
        P[0].AnimFSM = &Machine;
        C.OwnPawn = &P[0];
        C.Pawn = &P[0];
    }
    void StartAI(UZQ_AIFSM* Asset) {
        C.DefaultAIEventContext = &DefaultContext;
        C.AIFSMComponent->Owner = &C;
        C.AIFSMComponent->FSMAsset = Asset;
        C.AIFSMComponent->InitComponent();
        Sub = UGameAISubsystem::GetSubsystem();
        Sub->Init();
        Sub->AddParticipant(&P[0]);
        Sub->AddParticipant(&P[1]);
    }
    void StopAI() {
        C.AIFSMComponent->DestroyInstance();
        UGameAISubsystem::ShutdownSubsystem();
        for (AGamePawn& Pawn : P) Pawn.AnimFSM = nullptr;
        for (AGamePawn*& Slot : g_Pawns) Slot = nullptr;
        GamePhysicsWorld::bpcData.Reset();
    }

    AGamePawn P[2];
    AnimFSMState State;
    AnimFSMMachineInstance Machine;
    UZQ_AIEventContext DefaultContext;
    AGameAIController C;
    UGameAISubsystem* Sub = nullptr;
};

class GameAIControllerRig : public testing::Test, public AIControllerPair {
protected:
    void SetUp() override {
        PlacePair();
        C.AICollisionRadius = 20.0f;
        C.AvoidanceRadiusScale = 1.0f;
        C.AvoidanceUnsafeDistance = 90.0f;
        C.GroundObstacleAdjustment = 1.27f;
        C.IgnoreObstacleThreshold = 200.0f;
        C.DistanceNeededToBeOutOfCircle = 10.0f;
        C.TangentAdjustment = 1.08f;
        C.DynaObstacles = new FAICObstacleCircle[3];
        Rig.Add("B", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
        StartAI(&Rig.Asset);
    }
    void TearDown() override { StopAI(); }
    UZQ_AIFSMInstance* Instance() { return C.AIFSMComponent->FSMInstance; }
    // The script context the logics run in: that of the one behaviour.
    UZQ_AIFSMScriptContext* Context() { return Instance()->ContextOf(Rig.Asset.Machines(0)); }
    int Count(const TArray<FZQ_AIFSMEventContextData>& List, EGameAIEvent Which) {
        int n = 0;
        for (int32_t i = 0; i < List.Num(); ++i) n += List(i).EventType == &C.Event(Which);
        return n;
    }
    // Events handed over at once, and events queued for the next tick.
    int Sent(EGameAIEvent Which) { return Count(Instance()->EventList, Which); }
    int Queued(EGameAIEvent Which) { return Count(Instance()->DeferredEventList, Which); }
    void ForgetEvents() {
        Instance()->EventList.Reset();
        Instance()->DeferredEventList.Reset();
    }
    // The squared rope distance the subsystem reports for wrestler 0 in a direction.
    void SetRope(GameAIRaycastDirections Direction, float DistanceSquared) {
        Sub->Participants.Find(&P[0])->RopeDistances(Direction) = DistanceSquared;
    }

    AIRig Rig;
};
