// The animation state machine's frame: four instances ticking on a generated machine of 400 states and
// 2,000 transitions (five out of every state, one named trigger each), against as many bare trigger
// ticks as that frame makes, in the same run.
//
// The two figures taken apart move with whatever else the core (or its other hardware thread) is doing,
// so the ratio is taken in one benchmark as well: batches of frames and of bare ticks alternate, each
// timed in the thread's CPU time, and "ratio" is the frames' time over the bare ticks' time. Run it as
//   build/bench/bench_animfsm --benchmark_filter=Ratio --benchmark_repetitions=15
// and read the median.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "platform/dvd/dvd.h"
#include "tools/lib/AnimFsmWriter.h"
#include "tools/lib/DiscWriter.h"

namespace {

constexpr int kStates = 400;
constexpr int kPerState = 5;

struct Generated {
    AnimFSMMachine* Machine = nullptr;
    AGamePawn Pawns[4];
    AnimFSMMachineInstance* Instances[4] = {};
    int TriggersPerFrame = 0;
};

Generated& Machine() {
    static Generated g;
    if (g.Machine) return g;
    AfMachine m;
    m.startingState = "S0";
    for (int s = 0; s < kStates; ++s) {
        AfState st;
        st.name = "S" + std::to_string(s);
        st.scripts = {"Script" + std::to_string(s)};
        m.states.push_back(st);
    }
    for (int s = 0; s < kStates; ++s)
        for (int k = 0; k < kPerState; ++k) {
            AfTransition t;
            t.source = "S" + std::to_string(s);
            t.target = "S" + std::to_string((s + 1 + k * 37) % kStates);
            t.record.Priority = uint32_t(k);
            t.triggers.push_back(AfMakeTrigger(35, "Event" + std::to_string(k)));
            m.transitions.push_back(t);
        }
    std::vector<uint8_t> an, str;
    std::string error;
    if (!AfWriteMachine(m, nullptr, &an, &str, &error)) std::abort();
    char dir[] = "/tmp/torvane-bench-animfsm-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    DiscWriteFile(dir, "ANIMFSM/FSM_AN.BIN", an, &error);
    DiscWriteFile(dir, "ANIMFSM/FSM_STR.BIN", str, &error);
    HardwareColdReset();
    ClockColdReset();
    DrawColdReset(VIDEO_MODE_640x480);
    ThreadWarmReset(8);
    FName::bExternalMemory = 0;
    DVDHostSetRoot(dir);
    FileColdReset();
    FileWarmReset(0);
    g.Machine = CreateAnimFSM(0, 0);
    std::filesystem::remove_all(dir);
    for (uint8_t p = 0; p < 4; ++p) {
        g.Pawns[p].PlayerNumber = p;
        g.Instances[p] = g.Machine->BuildInstance(&g.Pawns[p]);
        g.Pawns[p].AnimFSM = g.Instances[p];
    }
    g.TriggersPerFrame = 4 * kPerState;
    return g;
}

void Frame(Generated& g) {
    for (AnimFSMMachineInstance* Instance : g.Instances) Instance->Tick(1.0f / 60);
}

// The triggers a frame ticks: each pawn's five, one per transition out of its state.
struct BareTicks {
    UZQ_AnimFSMTrigger* Triggers[4 * kPerState];
    explicit BareTicks(Generated& g) {
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < kPerState; ++k) Triggers[p * kPerState + k] = g.Machine->Transitions[k].Triggers(0);
    }
    void Run(Generated& g) const {
        int Held = 0;
        for (int i = 0; i < g.TriggersPerFrame; ++i) Held += Triggers[i]->Tick(1.0f / 60, &g.Pawns[i / kPerState]);
        benchmark::DoNotOptimize(Held);
    }
};

void BM_AnimFSMFrameOfFourInstances(benchmark::State& State) {
    Generated& g = Machine();
    for (auto _ : State) Frame(g);
    State.SetItemsProcessed(State.iterations() * g.TriggersPerFrame);
}
BENCHMARK(BM_AnimFSMFrameOfFourInstances);

void BM_AnimFSMBareTriggerTicks(benchmark::State& State) {
    Generated& g = Machine();
    const BareTicks Bare(g);
    for (auto _ : State) Bare.Run(g);
    State.SetItemsProcessed(State.iterations() * g.TriggersPerFrame);
}
BENCHMARK(BM_AnimFSMBareTriggerTicks);

int64_t ThreadNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Each iteration: a batch of frames and a batch of as many bare tick sets, the order swapped every
// other iteration, so both see the same state of the machine.
void BM_AnimFSMFrameOverBareTicksRatio(benchmark::State& State) {
    constexpr int kBatch = 2000;
    Generated& g = Machine();
    const BareTicks Bare(g);
    int64_t FrameNs = 0, BareNs = 0;
    bool FramesFirst = true;
    for (auto _ : State) {
        for (int Pass = 0; Pass < 2; ++Pass) {
            const bool Frames = (Pass == 0) == FramesFirst;
            const int64_t Start = ThreadNanoseconds();
            if (Frames)
                for (int i = 0; i < kBatch; ++i) Frame(g);
            else
                for (int i = 0; i < kBatch; ++i) Bare.Run(g);
            (Frames ? FrameNs : BareNs) += ThreadNanoseconds() - Start;
        }
        FramesFirst = !FramesFirst;
    }
    const double Batches = double(State.iterations()) * kBatch;
    State.counters["frame_ns"] = double(FrameNs) / Batches;
    State.counters["bare_ns"] = double(BareNs) / Batches;
    State.counters["ratio"] = BareNs > 0 ? double(FrameNs) / double(BareNs) : 0.0;
}
BENCHMARK(BM_AnimFSMFrameOverBareTicksRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
