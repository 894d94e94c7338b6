// Software graphics processor: fill rate for the kinds of triangles the engine draws, and a synthetic
// 640 x 448 frame at 2x overdraw of textured, depth-tested triangles (the console shows 60 frames/s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/gx/gx.h"
#include "tests/support/GxOrthoScene.h"

namespace {

alignas(32) uint8_t s_Fifo[64 * 1024];
std::vector<uint8_t> s_Texture;

void SetUpScene(bool textured, bool blended, bool depth) {
    GxSetUpOrthoScene(s_Fifo, sizeof(s_Fifo));
    GXSetNumTevStages(1);
    if (textured) {
        // A 64 x 64 RGBA8 checker.
        s_Texture.assign(64 * 64 * 4, 0);
        for (int i = 0; i < 64 * 64 / 16; ++i)
            for (int k = 0; k < 16; ++k) {
                const uint8_t v = uint8_t(((i + k) & 1) ? 255 : 64);
                s_Texture[i * 64 + k * 2] = 200, s_Texture[i * 64 + k * 2 + 1] = v;
                s_Texture[i * 64 + 32 + k * 2] = v, s_Texture[i * 64 + 32 + k * 2 + 1] = 128;
            }
        GXTexObj obj;
        GXInitTexObj(&obj, s_Texture.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    } else {
        GXSetNumTexGens(0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    }
    if (blended) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    else GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(depth ? GX_TRUE : GX_FALSE, GX_LEQUAL, depth ? GX_TRUE : GX_FALSE);
}

// A full-screen layer as a grid of quads (two triangles each) at one depth.
void Layer(int cols, int rows, float depth, bool gouraud) {
    const float w = 640.0f / float(cols), h = 448.0f / float(rows);
    GXBegin(GX_QUADS, GX_VTXFMT0, uint16_t(cols * rows * 4));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const float x0 = c * w, y0 = r * h, x1 = x0 + w, y1 = y0 + h;
            const uint32_t a = 0xFFFFFFC0, b = gouraud ? 0x2080FFC0 : a, d = gouraud ? 0xFF2040C0 : a;
            GxOrthoVertex(x0, y0, depth, a, 0, 0);
            GxOrthoVertex(x1, y0, depth, b, 2, 0);
            GxOrthoVertex(x1, y1, depth, d, 2, 2);
            GxOrthoVertex(x0, y1, depth, b, 0, 2);
        }
    GXEnd();
}

void FillRate(benchmark::State& state, bool textured, bool blended, bool depth, bool gouraud) {
    GXHostSetThreads(1);
    SetUpScene(textured, blended, depth);
    for (auto _ : state) {
        Layer(8, 7, 0.5f, gouraud);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * 640.0 * 448.0,
                                                    benchmark::Counter::kIsRate);
}

void BM_FillFlat(benchmark::State& s) { FillRate(s, false, false, false, false); }
void BM_FillGouraud(benchmark::State& s) { FillRate(s, false, false, false, true); }
void BM_FillTexturedModulate(benchmark::State& s) { FillRate(s, true, false, false, false); }
void BM_FillTexturedBlendedDepth(benchmark::State& s) { FillRate(s, true, true, true, true); }

// The frame: clear, two full-screen layers of textured, depth-tested triangles (the second nearer),
// then the display copy. The argument is the rasteriser's thread count (0: one per host core); the other
// benchmarks use one thread. The pixel loops run in their AVX2 build where the host has AVX2;
// BM_Frame640x448Overdraw2Portable keeps them in the portable build (its baseline).
void Frame(benchmark::State& state, bool simd) {
    GXHostSetThreads(int(state.range(0)));
    GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
    SetUpScene(true, false, true);
    std::vector<uint8_t> xfb(640 * 448 * 2);
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 448);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    for (auto _ : state) {
        Layer(20, 14, 0.75f, true);
        Layer(20, 14, 0.25f, true);
        GXCopyDisp(xfb.data(), GX_TRUE);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = double(std::max(1u, std::thread::hardware_concurrency()));
    if (state.range(0) != 0) state.counters["threads"] = double(state.range(0));
    GXHostSetThreads(1);
    GXHostEnableSimd(GX_TRUE);
}

void BM_Frame640x448Overdraw2(benchmark::State& state) { Frame(state, true); }
void BM_Frame640x448Overdraw2Portable(benchmark::State& state) { Frame(state, false); }

BENCHMARK(BM_FillFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGouraud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTexturedModulate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTexturedBlendedDepth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame640x448Overdraw2)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame640x448Overdraw2Portable)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
