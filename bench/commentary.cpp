// The commentary's share of a match frame: one commentary tick and one frame of the match sound
// monitor, one commentary event and one landed hit, in a four-wrestler match on the sample disc
// with a full-size commentary table (433 categories, 4330 lines); against the baseline of mixing that
// frame's audio (a stereo crowd loop, a one-shot and two speech streams: five ADPCM voices for a
// sixtieth of a second). Goal: the commentary frame within 0.25 times the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/FourWrestlerMatch.h"
#include "engine/Draw.h"
#include "game/GamePawn/GamePawn.h"
#include "game/LevelMgr.h"
#include "game/Sound.h"
#include "game/Sound/GameCommentarySystem.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "tests/support/CommentaryRig.h"
#include "tools/lib/DspAdpcmEncoder.h"

namespace {

constexpr int kCategories = 433;
constexpr int kVoices = 5;
// Nine frames at 60 Hz are 4800 samples at 32 kHz: 50 mixer frames of 96 samples.
constexpr int kVideoFrames = 9;
constexpr int kMixFrames = int(kVideoFrames * AI_SAMPLE_RATE / 60 / AX_IN_SAMPLES_PER_FRAME);

LevelFlow s_Flow;
State s_FlowState;
CommentaryTestTables* s_Tables = nullptr;
std::vector<FName> s_Events;

void StartMatch() {
    if (s_Tables) return;
    StartFourWrestlerMatch(s_Flow, s_FlowState, true, 2000, [] { return GameLevelMgr && GameLevelMgr->m_bMatchInProgress; },
                           "bench_commentary: the match did not start");
    // The speech is switched off, so a line the tick starts is refused at once by its channel instead of
    // asking the stream layer for an entry: the frame times the commentary's own work. The monitor then
    // does not tick the commentary; the frame ticks it itself.
    auto& s = g_GameSettings.m_Current;
    s.speechVolume = 0;
    s.crowdVolume = 0;
    s_Tables = new CommentaryTestTables();
    s_Tables->Table.CategoryPriority1 = 4;
    s_Tables->Table.CategoryPriority2 = 4;
    s_Tables->Table.ABCConvVGeneralBanterPercentage = 50.0f;
    s_Tables->Table.GeneralBanterVWinningStreakCheck = 5.0f;
    s_Tables->Table.GeneralBanter1Timer = 20.0f;
    s_Tables->Table.LowHealthPercentage = 30.0f;
    for (int c = 0; c < kCategories; ++c) {
        FCommentaryTestSettings S;
        S.Priority = int8_t(3 + c % 6);
        S.ResponsePercentage = 60;
        S.CCommentPlayPercent = 40;
        S.MatchTrackingMax = c % 3 == 0 ? 3 : -1;
        S.TimeTrackingMax = c % 5 == 0 ? 3 : -1;
        S.TimeTrackingSeconds = 10;
        FCommentaryTestLines L;
        L.A[0] = L.A[1] = 2;
        L.B[0] = L.B[1] = 1;
        L.C[0] = L.C[1] = 1;
        L.MatchTracking[0] = L.MatchTracking[1] = c % 3 == 0 ? 1 : 0;
        const std::string Name = "BENCH" + std::to_string(c);
        s_Tables->AddCategory(Name.c_str(), S, L);
        s_Events.push_back(FName(Name.c_str()));
    }
    AGameCommentarySystem::Release();
    s_Tables->Install({g_Pawns[0], g_Pawns[1], g_Pawns[2], g_Pawns[3]});
}

// The baseline: the same frames' audio through the mixer. It runs first, before the match boots the
// console, and gives its voices back.
void BM_MixTheFramesAudio(benchmark::State& state) {
    OSInit();
    AIInit(nullptr);
    AXInit();
    constexpr uint32_t kBlockBytes = 4096;
    uint8_t* memory = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    std::vector<int16_t> tone(kBlockBytes / 8 * 14);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((int32_t(i * 2654435761u) >> 18) & 0x3FFF);
    const DspAdpcmSound sound = DspAdpcmEncode(tone);
    AXVPB* voices[kVoices] = {};
    for (int v = 0; v < kVoices; ++v) {
        uint8_t* block = memory + v * kBlockBytes;
        std::memcpy(block, sound.data.data(), sound.data.size());
        AXPBADPCM adpcm = {};
        std::memcpy(adpcm.coef, sound.coef, sizeof adpcm.coef);
        adpcm.pred_scale = sound.ps;
        const uint32_t base = AXNibbleAddr(AXAudioMap(block, kBlockBytes));
        AXPBADDR addr = {1, AX_PB_FORMAT_ADPCM, base, base + sound.endNibble, base};
        AXVPB* voice = voices[v] = AXAcquireVoice(15, nullptr, uint32_t(v));
        AXSetVoiceAddr(voice, &addr);
        AXSetVoiceAdpcm(voice, &adpcm);
        AXPBMIX mix = {};
        mix.vL = mix.vR = 0x4000;
        AXSetVoiceMix(voice, &mix);
        AXPBVE ve = {0x8000, 0};
        AXSetVoiceVe(voice, &ve);
        AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
        // The speech is 22,050 Hz, the crowd and the one-shot 32 kHz.
        const uint32_t ratio = v >= 3 ? uint32_t(0x10000 * 22050ull / AI_SAMPLE_RATE) : 0x10000;
        AXPBSRC src = {uint16_t(ratio >> 16), uint16_t(ratio), 0, {}};
        AXSetVoiceSrc(voice, &src);
        AXSetVoiceState(voice, AX_PB_STATE_RUN);
    }
    int16_t frame[AX_IN_SAMPLES_PER_FRAME * 2];
    for (auto _ : state) {
        for (int f = 0; f < kMixFrames; ++f) {
            AXHostMixFrame(frame);
            benchmark::DoNotOptimize(frame);
        }
    }
    state.counters["frames"] = benchmark::Counter(double(state.iterations()) * kVideoFrames, benchmark::Counter::kIsRate);
    for (AXVPB* voice : voices) AXFreeVoice(voice);
    AXQuit();
}
BENCHMARK(BM_MixTheFramesAudio)->Unit(benchmark::kMicrosecond);

void BM_CommentaryFrame(benchmark::State& state) {
    StartMatch();
    AGameCommentarySystem* System = AGameCommentarySystem::Singleton();
    size_t Event = 0;
    int Slot = 0;
    for (auto _ : state) {
        for (int f = 0; f < kVideoFrames; ++f) {
            GameTime += 1.0f / 60.0f;
            System->PlayCommentary(s_Events[Event], g_Pawns[Slot]);
            System->RegisterSuccessfulHit(g_Pawns[(Slot + 1) & 3]);
            System->Tick();
            MoniterCrowdLoop();
            Event = (Event + 7) % s_Events.size();
            Slot = (Slot + 1) & 3;
        }
    }
    state.counters["frames"] = benchmark::Counter(double(state.iterations()) * kVideoFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CommentaryFrame)->Unit(benchmark::kMicrosecond);


}  // namespace
