// Two wrestlers for the match camera without a match: each pawn carries a model whose bones all sit
// where the test puts its spine and head, a viewport to set, and the camera's statics fresh.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"

// A model of 60 bones whose world matrices are the identity with a translation the test sets.
struct FCameraWrestlerModel {
    FCameraWrestlerModel() {
        Bones.assign(60, s_hmatrix_bone{});
        for (s_hmatrix_bone& B : Bones) {
            std::memset(&B, 0, sizeof B);
            B.worldMatrix = IDMatrix4;
        }
        std::memset(&Matrix, 0, sizeof Matrix);
        Matrix.numBones = 60;
        Matrix.boneList = Bones.data();
        std::memset(&Model, 0, sizeof Model);
        Model.numBones = 60;
        Model.hmatrix = &Matrix;
        Mesh.HModel = &Model;
        Mesh.SkeletalMesh = &SkeletalMesh;
    }
    // A bone at a point of the camera's frame (Z up, game units).
    void Place(const char* BoneName, const FVector& P) {
        FName Name(BoneName);
        float* e = Bones[size_t(GetBoneId(Name))].worldMatrix.element;
        e[3] = 0.01f * P.x;
        e[7] = 0.01f * P.z;
        e[11] = 0.01f * P.y;
    }
    std::vector<s_hmatrix_bone> Bones;
    s_hmatrix Matrix;
    s_hmodel Model;
    USkeletalMesh SkeletalMesh;
    USkeletalMeshComponent Mesh;
};

class CameraTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        AnimScriptStaticInit();
        ProgrammaticCameraResetStatics();
        HUD = InGameHUD();
        g_LevelFlow.m_bIsLevelActive = 1;
        g_GameSettings.m_Current.iNumPlayers = 2;
        UGameMatchManager::Singleton()->MatchType = EMatchType_Standard;
        AGamePawn* Pawns[2] = {&m_Pawn[0], &m_Pawn[1]};
        for (int i = 0; i < 2; ++i) {
            GiveMovementDefaults(*Pawns[i]);
            Pawns[i]->PlayerNumber = i;
            Pawns[i]->Mesh = &m_Model[i].Mesh;
            Pawns[i]->bOverrideOutOfRing = 1;
            Pawns[i]->bOutOfRing = 0;
            g_Pawns[i] = Pawns[i];
        }
        StandAt(0, FVector(-100.0f, 200.0f, 100.0f));
        StandAt(1, FVector(100.0f, 220.0f, 100.0f));
    }
    void TearDown() override {
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
        for (AGamePawn& Pawn : m_Pawn) Pawn.Mesh = nullptr;
        g_LevelFlow.m_bIsLevelActive = 0;
        ProgrammaticCameraResetStatics();
    }

    // Wrestler i's spine at P and his head 60 units above it.
    void StandAt(int i, const FVector& P) {
        m_Model[i].Place("Spine", P);
        m_Model[i].Place("Head", FVector(P.x, P.y, P.z + 60.0f));
    }
    // The camera as a match sets it up: reset, cleared, initialised, running.
    void StartCamera() {
        m_Cam.ResetCameraParameters();
        m_Cam.ClearPointsOfInterest();
        m_Cam.Init();
        m_Cam.SetViewTarget(&m_Cam, 0.0f);
    }
    // A point of the camera's frame through viewProjectionMatrix: (x / w, y / w) and w.
    static s_Vector4 Clip(const FVector& P) {
        const s_Vector4 In = {P.x, P.y, P.z, 1.0f};
        s_Vector4 Out;
        Matrix4MultVector4(&viewProjectionMatrix, &Out, &In);
        return Out;
    }

    FCameraWrestlerModel m_Model[2];
    AGamePawn m_Pawn[2];
    AGameProgrammaticCamera m_Cam;
};
