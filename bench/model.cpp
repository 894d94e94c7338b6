// Skinning 4,000 vertices in runs of one to four bones straight from the model's big-endian 16-bit
// records, beside a plain float matrix-vector loop over the same vertices in native form.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/NGC/Wii_Skin.h"
#include "platform/os/ByteOrder.h"

namespace {

// VERTS must stay a multiple of RUN: both loops handle whole runs only, so a short last run would
// read past the arrays. Here 4000 / 250 gives 16 runs, which go through one to four bones four
// times.
constexpr uint32_t VERTS = 4000;
constexpr uint32_t RUN = 250;  // runs of three and four bones stay within 256
constexpr float SCALE = 1.0f / 4096.0f;

struct Native {
    float p[3], n[3], w[4];
};

struct Fixture {
    // Each 16-byte record holds six 16-bit values from byte 4 on, position then normal; its first
    // four bytes stay zero.
    std::vector<uint8_t> verts = std::vector<uint8_t>(VERTS * 16);
    std::vector<uint8_t> weights = std::vector<uint8_t>(VERTS * 8);
    std::vector<Native> native = std::vector<Native>(VERTS);
    s_Matrix4 bones[4];
    std::vector<s_vert_pair> out = std::vector<s_vert_pair>(VERTS + 1);

    Fixture() {
        ModelSetupSkinIndices(256);
        for (uint32_t i = 0; i < VERTS; ++i) {
            const uint32_t bonesInRun = 1 + (i / RUN) % 4;
            for (uint32_t c = 0; c < 6; ++c) {
                // The subtraction wraps in unsigned arithmetic and the cast brings back the sign:
                // i = 0, c = 0 gives -4000, which SCALE turns into about -0.977.
                const int16_t v = int16_t((i * 37 + c * 911) % 8000 - 4000);
                BeWrite16(&verts[i * 16 + 4 + c * 2], uint16_t(v));
                (c < 3 ? native[i].p[c] : native[i].n[c - 3]) = float(v) * SCALE;
            }
            for (uint32_t k = 0; k < 4; ++k) {
                // 0x8000 stands for a weight of 1.0. Three bones get 10922 each, 32766 in all, so
                // their sum falls just short of one.
                const uint16_t w = k < bonesInRun ? uint16_t(0x8000 / bonesInRun) : 0;
                BeWrite16(&weights[i * 8 + k * 2], w);
                native[i].w[k] = float(w) / 32768.0f;
            }
        }
        // Elements 0, 5, 10 and 15 form the diagonal; the small terms elsewhere differ from bone
        // to bone.
        for (int b = 0; b < 4; ++b)
            for (int e = 0; e < 16; ++e) bones[b].element[e] = (e % 5 == 0) ? 1.0f : float(b + e) * 0.01f;
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_SkinFromStoredRecords(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        for (uint32_t start = 0; start < VERTS; start += RUN) {
            // Must match the fixture's bonesInRun: start = 500 is run 2, so three bones.
            const uint32_t n = 1 + (start / RUN) % 4;
            const uint8_t* v = &f.verts[start * 16];
            const uint8_t* w = &f.weights[start * 8];
            s_vert_pair* o = &f.out[start];
            // Runs of three or four bones also start with SkinRun2; the later passes take the same
            // output, so they must follow it.
            if (n == 1) SkinRun1(&f.bones[0], v, o, RUN, SCALE);
            else SkinRun2(&f.bones[0], &f.bones[1], v, w, o, RUN, SCALE);
            if (n >= 3) SkinRunAdd(&f.bones[2], 2, v, w, o, OutVertNormIndices, RUN, SCALE);
            if (n == 4) SkinRunAdd(&f.bones[3], 3, v, w, o, OutVertNormIndices, RUN, SCALE);
        }
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VERTS);
}

void BM_SkinNativeFloats(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        for (uint32_t start = 0; start < VERTS; start += RUN) {
            const uint32_t n = 1 + (start / RUN) % 4;
            for (uint32_t i = start; i < start + RUN; ++i) {
                const Native& v = f.native[i];
                // Starts from zero because each bone's weighted share is added in.
                s_vert_pair o = {0, 0, 0, 0, 0, 0};
                for (uint32_t k = 0; k < n; ++k) {
                    const float* m = f.bones[k].element;
                    const float w = n == 1 ? 1.0f : v.w[k];
                    o.x += w * (m[0] * v.p[0] + m[1] * v.p[1] + m[2] * v.p[2] + m[3]);
                    o.y += w * (m[4] * v.p[0] + m[5] * v.p[1] + m[6] * v.p[2] + m[7]);
                    o.z += w * (m[8] * v.p[0] + m[9] * v.p[1] + m[10] * v.p[2] + m[11]);
                    // Normals leave out the translation in elements 3, 7 and 11, and the blended
                    // result is not renormalised.
                    o.nx += w * (m[0] * v.n[0] + m[1] * v.n[1] + m[2] * v.n[2]);
                    o.ny += w * (m[4] * v.n[0] + m[5] * v.n[1] + m[6] * v.n[2]);
                    o.nz += w * (m[8] * v.n[0] + m[9] * v.n[1] + m[10] * v.n[2]);
                }
                f.out[i] = o;
            }
        }
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VERTS);
}

}  // namespace

BENCHMARK(BM_SkinFromStoredRecords);
BENCHMARK(BM_SkinNativeFloats);
