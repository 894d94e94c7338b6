// One frame of the match camera with four wrestlers on camera (points, centre, margins, placement,
// rotation, view), beside the engine's bone update of the four wrestlers' skeletons in the same run;
// and the camera's Init for the four.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/QorLib.h"
#include "game/StateMgrs/LevelFlow.h"

namespace {

// Stands four wrestlers with plain chain skeletons in a two by two grid, enters them in the game's
// global pawn table and sets up a camera over them. A static Match does this once, and the
// benchmarks share it. No loop moves a wrestler, so every camera frame and bone update works on
// the same standing scene.
constexpr int kBones = 60;

// A wrestler on camera: a pawn whose model's bones stand at its place.
struct Wrestler {
    std::vector<s_hmatrix_bone_def> defs = std::vector<s_hmatrix_bone_def>(kBones);
    s_hmatrix* matrix = nullptr;
    s_hmodel model{};
    USkeletalMesh skeletalMesh;
    USkeletalMeshComponent mesh;
    AGamePawn pawn;

    // The mesh, the model and the pawn point at one another inside this object, so a Wrestler must
    // not be copied or moved after this call.
    void Make(int slot) {
        for (int i = 0; i < kBones; ++i) {
            s_hmatrix_bone_def& d = defs[size_t(i)];
            std::memset(&d, 0, sizeof d);
            d.localMatrix = IDMatrix4;
            d.localMatrix.element[7] = 0.05f;  // each bone a little above its parent
            d.model2BoneMatrix = IDMatrix4;
            // The bones form a single chain: bone 0 has no parent and bone 59 no child, both
            // marked -1. With 0.05 a step, bone 59 ends 2.95 above bone 0.
            d.parentId = int16_t(i - 1);
            d.childId = int16_t(i + 1 < kBones ? i + 1 : -1);
            d.siblingId = -1;
            d.boneId = int16_t(i);
        }
        matrix = HMatrixAlloc(defs.data(), kBones, 0, nullptr);
        model.numBones = kBones;
        model.hmatrix = matrix;
        mesh.HModel = &model;
        mesh.SkeletalMesh = &skeletalMesh;
        pawn.Mesh = &mesh;
        pawn.PlayerNumber = slot;
        pawn.bOverrideOutOfRing = 1;
        pawn.bOutOfRing = 0;
        model.worldMatrix = IDMatrix4;
        // Slots 0 to 3 stand at (-0.8, 0), (0.8, 0), (-0.8, 1.2) and (0.8, 1.2); the halving of
        // the slot is an integer division.
        model.worldMatrix.element[3] = float(slot % 2) * 1.6f - 0.8f;
        model.worldMatrix.element[11] = float(slot / 2) * 1.2f;
        Update();
    }
    void Update() { HMatrixUpdateMatrices(matrix, &model.worldMatrix, &model.worldMatrix); }
};

struct Match {
    Wrestler wrestlers[4];
    AGameProgrammaticCamera camera;
    // The engine is reset before Make allocates the matrices, and the pawns are in g_Pawns before
    // the camera's Init. That table keeps raw pointers into this Match, which therefore has to
    // stay alive.
    Match() {
        QorlibColdReset(0x507A3400, nullptr);
        QorlibWarmReset(0x507A3400, nullptr);
        AnimScriptStaticInit();
        g_GameSettings.m_Current.iNumPlayers = 4;
        g_LevelFlow.m_bIsLevelActive = 1;
        for (int i = 0; i < 4; ++i) {
            wrestlers[i].Make(i);
            g_Pawns[i] = &wrestlers[i].pawn;
        }
        camera.ResetCameraParameters();
        camera.ClearPointsOfInterest();
        camera.Init();
        camera.SetViewTarget(&camera, 0.0f);
    }
};

Match& TheMatch() {
    static Match match;
    return match;
}

void BM_MatchCameraFrameFourPawns(benchmark::State& state) {
    Match& m = TheMatch();
    for (auto _ : state) m.camera.UpdateProgrammaticCamera(1.0f / 60.0f);
    state.counters["points"] = double(m.camera.PointsOfInterest.Num());
}
BENCHMARK(BM_MatchCameraFrameFourPawns);

// The baseline: the world matrices stay unchanged, so each pass recomputes the same bones.
void BM_FourWrestlerSkeletonsUpdate(benchmark::State& state) {
    Match& m = TheMatch();
    for (auto _ : state)
        for (Wrestler& w : m.wrestlers) w.Update();
}
BENCHMARK(BM_FourWrestlerSkeletonsUpdate);

void BM_MatchCameraInitFourPawns(benchmark::State& state) {
    Match& m = TheMatch();
    for (auto _ : state) {
        // The constructor's order again. The reset and the clearing are timed along with Init, and
        // the camera is left initialised for a later benchmark.
        m.camera.ResetCameraParameters();
        m.camera.ClearPointsOfInterest();
        m.camera.Init();
    }
}
BENCHMARK(BM_MatchCameraInitFourPawns);

}  // namespace
