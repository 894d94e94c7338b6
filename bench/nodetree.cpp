// The animation node tree's frame for the four wrestlers of a match on the sample disc (each script
// player's tick, as the pawn update runs it), against the engine's update of the same four models (their
// animation layers and bone matrices), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/HModel.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/AnimWadLoad.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/Object.h"
#include "game/QorLib.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/State.h"
#include "platform/dvd/dvd.h"
#include "tests/support/GameBoot.h"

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
    if (!BootGameOnDisc(TORVANE_DEFAULT_DISC)) std::abort();
    UGameMatchManager::Singleton()->ResetMatchRules();
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
    auto& s = g_GameSettings.m_Current;
    s.iNumPlayers = 4;
    s.selectedArena = 1;
    for (int i = 0; i < 4; ++i) {
        s.selectedCharacter[i] = i % 2 ? 9 : 5;
        s.selectedCharacterModel[i] = i % 2;
    }
    for (int frame = 0; frame < 600 && !m.Ready; ++frame) {
        m.Flow.run(m.FlowState, 1);
        EventWait(1);
        if (m.FlowState.Get(1) != eLevelFlow_Match) continue;
        m.Ready = true;
        for (AGamePawn* Pawn : g_Pawns)
            m.Ready = m.Ready && Pawn != nullptr && Pawn->ScriptPlayer != nullptr && Pawn->Mesh != nullptr &&
                      Pawn->Mesh->HModel != nullptr && Pawn->PawnMatrix != nullptr && Pawn->QorObject != nullptr;
    }
    if (!m.Ready) {
        std::fprintf(stderr, "the four-wrestler match did not start\n");
        std::abort();
    }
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
