// The computer wrestlers' share of a frame: a four-wrestler match on the sample disc with every wrestler
// on "AI On". Each iteration is one whole pawn-update frame (the match manager, the broad phase, each
// wrestler's special tick with its AI controller's tick, its animation state machine, node tree, skinning
// and physics, and the pairwise collisions); the four `AGameAIController::Tick` calls inside it are timed
// on their own. The AI subsystem's frame tick (targeting, the pin watch, named triggers) runs after each
// frame and is timed beside. Every 600 frames, outside the timing, the wrestlers get their health and
// their starting places back, so that the fight goes on. A second run of frames counts the blocks the
// controllers' ticks and the subsystem's tick take from the game's heaps or the global new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/FourWrestlerMatch.h"
#include "engine/QorMalloc.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/State.h"
#include "platform/dvd/dvd.h"

// The program's global new and delete, counted: this program runs the game on the host's allocator, and
// the game's own heaps count their blocks themselves.
namespace {
std::atomic<long long> g_News{0};
void* CountedAlloc(std::size_t Size) {
    ++g_News;
    if (void* Block = std::malloc(Size ? Size : 1)) return Block;
    throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t Size) { return CountedAlloc(Size); }
void* operator new[](std::size_t Size) { return CountedAlloc(Size); }
void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete[](void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::size_t) noexcept { std::free(Block); }

namespace {

using Clock = std::chrono::steady_clock;

double g_AISeconds = 0.0;  // the controllers' ticks since the last read
// While set, the blocks handed out inside the controllers' ticks and the subsystem's are counted (outside
// any timing: the count walks every heap).
bool g_CountBlocks = false;
long long g_AIBlocks = 0, g_SubsystemBlocks = 0;

// Every block handed out so far: by the global new and by the game's heaps.
long long Blocks() {
    long long Count = g_News.load();
    for (uint32_t Id = 1; Id <= 256; ++Id)
        if (const CMallocHeap* Heap = CMallocHeap::FromId(Id))
            Count += Heap->mNumSmallAllocs + Heap->mNumLargeAllocs + Heap->mNumTopAllocs;
    return Count;
}

// The game's controller, its frame tick timed.
class TimedAIController : public AGameAIController {
public:
    using AGameAIController::AGameAIController;
    int Tick(float DeltaSeconds, int LevelTick) override {
        const long long Before = g_CountBlocks ? Blocks() : 0;
        const Clock::time_point Start = Clock::now();
        const int Result = AGameAIController::Tick(DeltaSeconds, LevelTick);
        g_AISeconds += std::chrono::duration<double>(Clock::now() - Start).count();
        if (g_CountBlocks) g_AIBlocks += Blocks() - Before;
        return Result;
    }
};

// Each wrestler's place and health when the match has started.
struct Start {
    FVector Location;
    FRotator Rotation;
    FGameHealthPart Body, Head, Arms, Legs;
};

struct Match {
    LevelFlow Flow;
    State FlowState;
    Start Starts[4];
    bool Ready = false;
    int Frames = 0;
};

bool AllOnAI() {
    for (AGamePawn* Pawn : g_Pawns)
        if (Pawn == nullptr || !Pawn->bIsAIControlled || Pawn->Controller == nullptr ||
            Pawn->Controller->AIFSMComponent->FSMInstance == nullptr || Pawn->ScriptPlayer == nullptr)
            return false;
    return true;
}

void Restore(Match& m) {
    for (int i = 0; i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        const Start& s = m.Starts[i];
        Pawn->Location = Pawn->OldLocation = s.Location;
        Pawn->Rotation = s.Rotation;
        Pawn->m_Body = s.Body;
        Pawn->m_Head = s.Head;
        Pawn->m_Arms = s.Arms;
        Pawn->m_Legs = s.Legs;
    }
}

// One frame as the game runs it: the pawn update, then the AI subsystem's frame tick. Gives the seconds
// of each part.
void Frame(Match& m, double* PawnUpdate, double* Subsystem) {
    if (m.Frames > 0 && m.Frames % 600 == 0) Restore(m);
    ++m.Frames;
    const Clock::time_point A = Clock::now();
    GamePawnUpdateThread(nullptr, nullptr);
    const Clock::time_point B = Clock::now();
    const long long Before = g_CountBlocks ? Blocks() : 0;
    const Clock::time_point C = Clock::now();
    UGameAISubsystem::GetSubsystem()->Tick(1.0f / 60.0f, LEVELTICK_SingleStep);
    const Clock::time_point D = Clock::now();
    if (g_CountBlocks) g_SubsystemBlocks += Blocks() - Before;
    if (PawnUpdate) *PawnUpdate = std::chrono::duration<double>(B - A).count();
    if (Subsystem) *Subsystem = std::chrono::duration<double>(D - C).count();
}

// The four-wrestler match, every wrestler on AI, its controllers timed, warmed 300 frames.
Match& RunningMatch() {
    static Match m;
    if (m.Ready) return m;
    StartFourWrestlerMatch(m.Flow, m.FlowState, true, 900, AllOnAI, "the four-wrestler AI match did not start");
    m.Ready = true;
    for (int i = 0; i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        Pawn->ReleaseController();
        Pawn->Controller = new TimedAIController(Pawn);
        Pawn->Controller->InitializeAI();
        m.Starts[i] = {Pawn->Location, Pawn->Rotation, Pawn->m_Body, Pawn->m_Head, Pawn->m_Arms, Pawn->m_Legs};
    }
    for (int i = 0; i < 300; ++i) Frame(m, nullptr, nullptr);
    return m;
}

// Iteration time: the whole pawn-update frame. Counters: the four controller ticks within it and the AI
// subsystem's tick after it (seconds a frame), and the controllers' share of the frame.
void BM_AIFrameOfFourPawns(benchmark::State& State) {
    Match& m = RunningMatch();
    double Update = 0.0, Subsystem = 0.0, UpdateSum = 0.0, SubsystemSum = 0.0, AISum = 0.0;
    for (auto _ : State) {
        g_AISeconds = 0.0;
        Frame(m, &Update, &Subsystem);
        State.SetIterationTime(Update);
        UpdateSum += Update;
        SubsystemSum += Subsystem;
        AISum += g_AISeconds;
    }
    const double Frames = double(State.iterations());
    State.counters["ai_ticks_s"] = AISum / Frames;
    State.counters["subsystem_s"] = SubsystemSum / Frames;
    State.counters["ai_share"] = UpdateSum > 0.0 ? AISum / UpdateSum : 0.0;
}
BENCHMARK(BM_AIFrameOfFourPawns)->UseManualTime();

// The same frames with the blocks counted: those handed out inside the four controllers' ticks and
// inside the AI subsystem's tick, over the frames run (not a speed: the count walks every heap).
void BM_AIFrameBlocks(benchmark::State& State) {
    Match& m = RunningMatch();
    g_AIBlocks = g_SubsystemBlocks = 0;
    g_CountBlocks = true;
    for (auto _ : State) Frame(m, nullptr, nullptr);
    g_CountBlocks = false;
    State.counters["frames"] = double(State.iterations());
    State.counters["ai_blocks"] = double(g_AIBlocks);
    State.counters["subsystem_blocks"] = double(g_SubsystemBlocks);
}
BENCHMARK(BM_AIFrameBlocks)->Iterations(6000);

}  // namespace
