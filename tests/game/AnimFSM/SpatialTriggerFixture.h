// The match of the spatial trigger tests: the wrestlers of the lock-on tests, a pose of named bones per
// pawn for the bone queries (a bone not posed answers with the pawn's location), and the trigger's
// flag read back for the evaluating pawn.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/game/GamePawn/LockOnFixture.h"

class SpatialTriggerMatch : public LockOnMatch {
protected:
    void SetUp() override {
        LockOnMatch::SetUp();
        s_Poses = &m_Poses;
        PawnBoneMatrix = &Posed;
    }
    void TearDown() override {
        PawnBoneMatrix = &PawnModelBoneMatrix;
        s_Poses = nullptr;
        LockOnMatch::TearDown();
    }

    // Places a bone of pawn i: its position and its local Z axis (the matrix's third column).
    void Pose(int i, const char* Bone, FVector Position, FVector ZAxis = FVector(0.0f, 0.0f, 1.0f)) {
        FMatrix M = FMatrix::Identity;
        M.element[3] = Position.x;
        M.element[7] = Position.y;
        M.element[11] = Position.z;
        M.element[2] = ZAxis.x;
        M.element[6] = ZAxis.y;
        M.element[10] = ZAxis.z;
        m_Poses[{&m_Pawns[i], FName(Bone).Index}] = M;
    }

    std::map<std::pair<AGamePawn*, int>, FMatrix> m_Poses;

private:
    static FMatrix Posed(AGamePawn* Pawn, const FName& Bone) {
        const auto It = s_Poses->find({Pawn, Bone.Index});
        return It != s_Poses->end() ? It->second : PawnModelBoneMatrix(Pawn, Bone);
    }
    static inline std::map<std::pair<AGamePawn*, int>, FMatrix>* s_Poses = nullptr;
};
