// The animation node tree's frame for the four wrestlers of a match on the sample disc (each script
// player's tick, as the pawn update runs it), against the engine's update of the same four models (their
// animation layers and bone matrices), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/FourWrestlerMatch.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/AnimWadLoad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/Object.h"
#include "game/QorLib.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/State.h"
#include "platform/dvd/dvd.h"

namespace {

// A four-wrestler match on the sample disc, run until every wrestler stands in the match with its
// script player and model.
struct Match {
    LevelFlow Flow;
    State FlowState;
    bool Ready = false;
};

Match& RunningMatch() {
    static Match m;
    if (m.Ready) return m;
    StartFourWrestlerMatch(
        m.Flow, m.FlowState, false, 600,
        [] {
            bool Ready = true;
            for (AGamePawn* Pawn : g_Pawns)
                Ready = Ready && Pawn != nullptr && Pawn->ScriptPlayer != nullptr && Pawn->Mesh != nullptr &&
                        Pawn->Mesh->HModel != nullptr && Pawn->PawnMatrix != nullptr && Pawn->QorObject != nullptr;
            return Ready;
        },
        "the four-wrestler match did not start");
    m.Ready = true;
    return m;
}

void BM_NodeTreeFrameOfFourPawns(benchmark::State& State) {
    RunningMatch();
    for (auto _ : State)
        for (AGamePawn* Pawn : g_Pawns) {
            Pawn->ScriptPlayer->ApplyPendingSetAnims();
            Pawn->Mesh->TickTag += 1;
            Pawn->ScriptPlayer->TickAnim(1.0f / 60.0f, 1.0f);
        }
    State.SetItemsProcessed(State.iterations() * 4);
}
BENCHMARK(BM_NodeTreeFrameOfFourPawns);

void BM_EngineModelUpdateOfFourPawns(benchmark::State& State) {
    RunningMatch();
    for (auto _ : State)
        for (AGamePawn* Pawn : g_Pawns) {
            s_hmodel* Model = Pawn->Mesh->HModel;
            Model->lastTime = -1.0f;  // updated again every time
            HModelUpdateMatrixAndScale(Model, Pawn->PawnMatrix, &Pawn->QorObject->scale);
        }
    State.SetItemsProcessed(State.iterations() * 4);
}
BENCHMARK(BM_EngineModelUpdateOfFourPawns);

}  // namespace
