// A wrestler pawn with the movement values a match start gives it, without the files a full start
// reads, and the clean-up of the broad phase's contact list between tests.
#pragma once

#include <gtest/gtest.h>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// A wrestler's mesh as player creation gives it: the model's origin 79.31 units (0.7931 metres) above
// its feet.
struct WrestlerMesh {
    WrestlerMesh() {
        Model.Origin = FVector(0.0f, 79.31f, 0.0f);
        Model.Vect3Origin = FVector(0.0f, 0.7931f, 0.0f);
        Mesh.SkeletalMesh = &Model;
    }
    WrestlerMesh(const WrestlerMesh&) = delete;
    WrestlerMesh& operator=(const WrestlerMesh&) = delete;
    USkeletalMesh Model;
    USkeletalMeshComponent Mesh;
};

inline void GiveMovementDefaults(AGamePawn& Pawn) {
    Pawn.SnapToRotation = 2.0f;
    Pawn.DesiredRotationPercent = 15.0f;
    Pawn.MaxRotationPerFrame = 30.0f;
    Pawn.MaxRotationPerFrameRun = 25.0f;
    Pawn.WalkSpeed = 4.2f;
    Pawn.RunSpeed = 9.2f;
    Pawn.TimeToStopAddingFriction = 0.7f;
    Pawn.bGravity = 1;
    Pawn.UsePositionLocator = 1;
    Pawn.Rotation = FRotator(0.0f, 0.0f, 0.0f);
    Pawn.ZQ_DesiredRotation = FRotator(0.0f, 0.0f, 0.0f);
    Pawn.Location = FVector(0.0f, 100.0f, 0.0f);
    Pawn.broadPhaseRadius = 37.5f;
    Pawn.broadPhaseWidthScale = 1.0f;
    for (int32_t& Bone : Pawn.RopeLockedBone) Bone = -1;
    Pawn.InsideVolumes.AssociatedPawn = &Pawn;
}

class PawnTest : public testing::Test {
protected:
    void SetUp() override {
        // The world empties the contact list when it is first made: make it before filling the list.
        GetGamePhysicsWorldSingleton();
        GamePhysicsWorld::bpcData.Reset();
        GiveMovementDefaults(m_Pawn);
        GiveMovementDefaults(m_Other);
    }
    void TearDown() override {
        GamePhysicsWorld::bpcData.Reset();
        m_Pawn.ReleaseController();
        m_Other.ReleaseController();
    }

    AGamePawn m_Pawn;
    AGamePawn m_Other;
};
