// One pawn's ring-volume update against the plain inside test of every edge of all 77 rows, over the
// same walk of positions through the ring, the apron and the floor around it.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/ZQ_Proximity.h"
#include "tests/game/GamePawn/RingVolumeReference.h"

namespace {

std::vector<FVector> RingWalk() {
    std::vector<FVector> Positions;
    for (float x = -900.0f; x <= 900.0f; x += 61.0f)
        for (float z = -900.0f; z <= 900.0f; z += 67.0f) Positions.push_back(FVector(x, 100.0f, z));
    return Positions;
}

void BM_ProcessVolumes(benchmark::State& State) {
    AGamePawn Pawn;
    Pawn.InsideVolumes.Init(&Pawn);
    const std::vector<FVector> Positions = RingWalk();
    size_t i = 0;
    for (auto _ : State) {
        Pawn.InsideVolumes.ProcessVolumes(Positions[i], 37.5f);
        benchmark::DoNotOptimize(Pawn.InsideVolumes.InsideVolumeTypeArray);
        if (++i == Positions.size()) i = 0;
    }
}
BENCHMARK(BM_ProcessVolumes);

void BM_PlainEdgeTest(benchmark::State& State) {
    const std::vector<FVector> Positions = RingWalk();
    size_t i = 0;
    for (auto _ : State) {
        auto Flags = PlainVolumeFlags(Positions[i]);
        benchmark::DoNotOptimize(Flags);
        if (++i == Positions.size()) i = 0;
    }
}
BENCHMARK(BM_PlainEdgeTest);

}  // namespace
