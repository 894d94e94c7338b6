// Decoding a 57-bone pose of two layers straight from the bank's big-endian bytes, beside the same
// decoders run over a native-order copy of the same elements.
#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Data.h"
#include "engine/HAnim.h"
#include "engine/HAnimFormat.h"
#include "engine/HAnim_local.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "tools/lib/PhaWriter.h"

namespace {

// Writes a small animation bank in memory, loads it and starts its two animations on one skeleton,
// all once in a static Pose that the three benchmarks share. The Pose keeps the engine's channels
// and, index for index, copies of them whose data points at byte-swapped elements. Each benchmark
// sets a layer's time and then decodes every channel at that time: two of them are timed over a
// moving clock, the third compares both decoders' results.
constexpr int BONES = 57;
constexpr int FRAMES = 60;

PhaBank TwoLayerBank() {
    PhaBank desc;
    PhaAnim a{"BODY", HANIM_Repeat, 0.0f, 2.0f, 0.0f, {}};
    PhaAnim b{"ARMS", HANIM_Repeat, 0.0f, 2.0f, 0.0f, {}};
    for (int bone = 0; bone < BONES; ++bone) {
        PhaChannel rot;
        rot.type = ANIM_QUAT32;
        rot.bone = uint32_t(bone);
        PhaChannel pos;
        pos.type = ANIM_POS;
        pos.bone = uint32_t(bone);
        PhaChannel key;
        key.type = ANIM_QUAT;
        key.keyed = true;
        key.bone = uint32_t(bone);
        PhaChannel xy;
        xy.type = ANIM_POS_XY;
        xy.bone = uint32_t(bone);
        for (int f = 0; f < FRAMES; ++f) {
            const float s = std::sin(0.1f * float(f + bone)), c = std::cos(0.1f * float(f + bone));
            // Sine and cosine stay within -1 to 1, so the first value runs from 311 to 711 and the
            // second from 411 to 611: neither goes negative before the unsigned cast.
            rot.packed.push_back(PhaQuat32(uint32_t(511 + 200 * s), uint32_t(511 + 100 * c), 511, 3));
            pos.values.push_back({s, c, 0.5f * s, 0.0f});
            xy.values.push_back({c, s, 1.0f, 0.0f});
            // Every third frame becomes a key: frames 0, 3 to 57 give 20 keys, at 0.0, 0.1 to 1.9.
            if (f % 3 == 0) {
                key.times.push_back(float(f) / 30.0f);
                key.values.push_back({0.5f * s, 0.5f * c, 0.0f, 0.70710677f});
            }
        }
        a.channels.push_back(rot);
        a.channels.push_back(pos);
        b.channels.push_back(key);
        b.channels.push_back(xy);
    }
    desc.anims = {a, b};
    return desc;
}

void Swap(uint8_t* p, uint32_t n) {
    for (uint32_t i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
}

// The channel's elements in native order.
std::vector<uint8_t> NativeCopy(const s_hchannel& ch) {
    // Swapping works on this copy, so the bytes the big-endian decoder reads stay as they are.
    std::vector<uint8_t> bytes(ch.data, ch.data + ch.dataBytes);
    const bool keyed = ch.flags & HCHANNEL_Is_Keyed;
    const bool half = ch.type == ANIM_QUAT || ch.type == ANIM_POS || ch.type == ANIM_SCALE || ch.type == ANIM_TRANS ||
                      pha::Realigned(ch.type);
    const uint32_t size = pha::Realigned(ch.type) ? 2 : keyed ? pha::KeyedSize(ch.type) : pha::FrameSize(ch.type);
    // A tail shorter than one element is left unswapped.
    for (uint32_t at = 0; at + size <= bytes.size(); at += size) {
        uint32_t k = 0;
        // A keyed element starts with a 4-byte word, swapped whole; the rest follows in units of 2
        // or 4 bytes. A 12-byte keyed element of halves would be swapped as 4, 2, 2, 2, 2.
        if (keyed) Swap(&bytes[at], 4), k = 4;
        for (; k < size; k += half ? 2 : 4) Swap(&bytes[at + k], half ? 2 : 4);
    }
    return bytes;
}

struct Pose {
    Pose() {
        ThreadWarmReset(16);
        DataWarmReset(64);
        HAnimWarmReset(8, 1024);
        const std::vector<uint8_t> bytes = PhaBytes(TwoLayerBank());
        // The block is not freed here, because the decoders go on reading the bank's bytes for as
        // long as the pose lives.
        void* block = QorMalloc(uint32_t(bytes.size()), "Malloc", "bench", __LINE__);
        std::memcpy(block, bytes.data(), bytes.size());
        s_hanim_header* bank = HAnimLoad("POSE", block, 0, uint32_t(bytes.size()));
        skeleton = HMatrixAlloc(nullptr, BONES, 0, nullptr);
        for (int i = 0; i < 2; ++i) {
            layers[i] = HAnimPlayFromBankAndId(bank, i, 1.0f, 0, 0, skeleton, nullptr, nullptr, nullptr, 0);
            // The channels of both layers go into one list, and native[i] holds the swapped bytes
            // of channels[i].
            for (s_hchannel* ch = layers[i]->channels; ch; ch = ch->next) {
                channels.push_back(ch);
                native.push_back(NativeCopy(*ch));
            }
        }
        for (size_t i = 0; i < channels.size(); ++i) {
            // A shallow copy with its own currentData: only data is redirected, while next still
            // leads to the engine's channels. Walk the copies by index, and don't resize the
            // native buffers afterwards.
            copies.push_back(*channels[i]);
            copies.back().data = native[i].data();
        }
    }
    s_hmatrix* skeleton = nullptr;
    s_hanim* layers[2] = {};
    std::vector<s_hchannel*> channels;
    std::vector<std::vector<uint8_t>> native;
    std::vector<s_hchannel> copies;
};

// The pose is built on the first call, which each benchmark makes before its loop, so the set-up
// is not timed.
Pose& ThePose() {
    static Pose pose;
    return pose;
}

void DecodeBigEndian(benchmark::State& state) {
    Pose& p = ThePose();
    float t = 0.0f;
    for (auto _ : state) {
        // Time wraps after reaching 1.9, the last key's time, so it goes at most one sixtieth
        // beyond it and stays under 2.0.
        t = t >= 1.9f ? 0.0f : t + 1.0f / 60.0f;
        p.layers[0]->time = p.layers[1]->time = t;
        // Channels of the second layer are decoded through layers[0] too, which works here because
        // both layers are given the same time.
        for (s_hchannel* ch : p.channels) HAnimExtractChannelData(p.layers[0], ch);
        benchmark::DoNotOptimize(p.channels.back()->currentData);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(p.channels.size()));
}
BENCHMARK(DecodeBigEndian);

void DecodeNativeOrderCopy(benchmark::State& state) {
    Pose& p = ThePose();
    float t = 0.0f;
    for (auto _ : state) {
        // The same sequence of times as in DecodeBigEndian, so that the two figures cover equal
        // work.
        t = t >= 1.9f ? 0.0f : t + 1.0f / 60.0f;
        p.layers[0]->time = p.layers[1]->time = t;
        for (s_hchannel& ch : p.copies) hanim_local::ExtractChannelDataNativeOrder(p.layers[0], &ch);
        benchmark::DoNotOptimize(p.copies.back().currentData);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(p.copies.size()));
}
BENCHMARK(DecodeNativeOrderCopy);

// Both decoders give the same values.
void CheckSame(benchmark::State& state) {
    Pose& p = ThePose();
    double worst = 0.0;
    for (auto _ : state) {
        // At 30 frames a second, 0.37 falls between frames 11 and 12 and between the keys at 0.3
        // and 0.4, while 1.5 falls on frame 45 and on a key.
        for (float t : {0.0f, 0.37f, 1.5f}) {
            p.layers[0]->time = t;
            for (size_t i = 0; i < p.channels.size(); ++i) {
                HAnimExtractChannelData(p.layers[0], p.channels[i]);
                hanim_local::ExtractChannelDataNativeOrder(p.layers[0], &p.copies[i]);
                const float* a = &p.channels[i]->currentData.x;
                const float* b = &p.copies[i].currentData.x;
                // Compares x, y and z only, read as consecutive floats from x. The largest gap is
                // reported as a counter and does not stop the program.
                for (int k = 0; k < 3; ++k) worst = std::max(worst, double(std::fabs(a[k] - b[k])));
            }
        }
    }
    state.counters["max_difference"] = worst;
}
BENCHMARK(CheckSame)->Iterations(1);

}  // namespace
