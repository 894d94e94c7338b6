// Entering a paired-move state: the master takes its target as slave, drives the slave's machine into
// the slave state and links the two.
#include <gtest/gtest.h>

#include "game/GamePawn/GamePhysicsWorld.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"

namespace {

// Sends one pawn into a paired move and checks what that does to its target. "Go" takes the master
// from A to Pin, whose slaveNames entry names the trigger that takes the slave from A to Pinned.
// The pawns are tied together through their own fields and through the physics world singleton,
// which is reset before and after use.
const char* const kPairedMachine =
    "machine: {StartingState: A}\n"
    "states:\n"
    "  - {name: A}\n"
    "  - {name: Pin, StateType: 5, SlaveTargetType: 1, CombatType: 4, slaveNames: [PinnedTrigger]}\n"
    "  - {name: Pinned, StateType: 6}\n"
    "transitions:\n"
    "  - {from: A, to: Pin, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
    "  - {from: A, to: Pinned, triggers: [{class: UZQ_AnimFSMTrigger, name: PinnedTrigger}]}\n";

TEST_F(AnimFSMTest, EnteringAPairedMoveLinksTheTargetAsSlaveInItsSlaveState) {
    Load(kPairedMachine);
    AGamePawn* master = Pawn(0);
    AGamePawn* slave = Pawn(1);
    // Earlier registrations must be gone, since the collision table is read below by fixed
    // indices.
    GetGamePhysicsWorldSingleton().Reset();
    GetGamePhysicsWorldSingleton().RegisterGamePawn(master);
    GetGamePhysicsWorldSingleton().RegisterGamePawn(slave);
    master->TargetPawn = slave;
    master->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    // Only the master ticks; the slave's change of state has to happen inside this call.
    master->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(master), "Pin");
    EXPECT_EQ(StateOf(slave), "Pinned");
    EXPECT_EQ(slave->OwningPuppetMaster, master);
    ASSERT_EQ(master->PuppetSlavesList.Num(), 1);
    EXPECT_EQ(master->PuppetSlavesList(0), slave);
    EXPECT_EQ(master->bIsPuppetMaster, 1);
    EXPECT_EQ(slave->TargetPawn, master);
    EXPECT_EQ(slave->ReactInfo.Attacker, master);
    EXPECT_EQ(slave->LastLinkedPuppetPawnCombatType, 4);
    EXPECT_EQ(slave->AnimFSM->CurrentState->MasterPawn, master);
    EXPECT_FALSE(GetGamePhysicsWorldSingleton().PawnCollisionTable[0][1]);
    // The list and the singleton both hold pawn pointers, so they are emptied before the pawns go
    // away.
    master->PuppetSlavesList.Empty();
    GetGamePhysicsWorldSingleton().Reset();
}

TEST_F(AnimFSMTest, APairedMoveWithoutATargetEntersWithoutLinking) {
    Load(kPairedMachine);
    AGamePawn* master = Pawn(0);
    // TargetPawn is left unset: the master still enters Pin, but does not become a puppet master.
    master->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    master->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(master), "Pin");
    EXPECT_EQ(master->bIsPuppetMaster, 0);
}

}  // namespace
