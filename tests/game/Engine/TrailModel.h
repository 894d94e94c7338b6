// A pawn model for the effect tests: 40 bones with identity world matrices that the test moves in
// game units, on a skeletal mesh component the effects read.
#pragma once

#include <cstring>
#include <vector>

#include "engine/HModel.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// A model of 40 bones with identity world matrices; the test moves bones in game units.
struct TrailModel {
    TrailModel() {
        Bones.assign(40, s_hmatrix_bone{});
        for (s_hmatrix_bone& B : Bones) {
            std::memset(static_cast<void*>(&B), 0, sizeof B);
            B.worldMatrix = IDMatrix4;
        }
        std::memset(static_cast<void*>(&Matrix), 0, sizeof Matrix);
        Matrix.numBones = int32_t(Bones.size());
        Matrix.boneList = Bones.data();
        std::memset(static_cast<void*>(&Model), 0, sizeof Model);
        Model.numBones = Matrix.numBones;
        Model.hmatrix = &Matrix;
        Mesh.HModel = &Model;
    }
    void Place(const char* BoneName, float x, float y, float z) {
        FName Name(BoneName);
        float* e = Bones[size_t(GetBoneId(Name))].worldMatrix.element;
        e[3] = 0.01f * x;
        e[7] = 0.01f * y;
        e[11] = 0.01f * z;
    }
    std::vector<s_hmatrix_bone> Bones;
    s_hmatrix Matrix;
    s_hmodel Model;
    USkeletalMeshComponent Mesh;
};
