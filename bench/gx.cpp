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

// The glow (bloom) pass of a match frame, as the arena scene draws it on the graphics processor: the frame is
// saved to a texture, copied at half size, reduced to a quarter-size picture, blurred across and down by
// quads of eight texture stages each (konstant weight x texture at its own shifted coordinate, added to the
// previous stage's colour), and added back over the frame. All texture copies are RGBA8.
struct BloomTextures {
    std::vector<uint8_t> saved = std::vector<uint8_t>(1024 * 512 * 4), half = std::vector<uint8_t>(512 * 256 * 4),
                         scratch = std::vector<uint8_t>(256 * 256 * 4);
};

void CopyTo(std::vector<uint8_t>& dst, uint16_t w, uint16_t h, uint16_t dw, uint16_t dh, bool half, bool clear) {
    GXSetTexCopySrc(0, 0, w, h);
    GXSetTexCopyDst(dw, dh, GX_TF_RGBA8, half ? GX_TRUE : GX_FALSE);
    GXCopyTex(dst.data(), clear ? GX_TRUE : GX_FALSE);
}

void LoadMap(std::vector<uint8_t>& image, uint16_t w, uint16_t h) {
    GXTexObj obj;
    GXInitTexObj(&obj, image.data(), w, h, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

void OneStage() {
    GXSetNumTevStages(1);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

void Quad(float w, float h, float u1, float v1) {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GxOrthoVertex(0, 0, 0.0f, 0xFFFFFFFF, 0, 0);
    GxOrthoVertex(w, 0, 0.0f, 0xFFFFFFFF, u1, 0);
    GxOrthoVertex(w, h, 0.0f, 0xFFFFFFFF, u1, v1);
    GxOrthoVertex(0, h, 0.0f, 0xFFFFFFFF, 0, v1);
    GXEnd();
}

// A quad of w x h pixels showing map (mw x mh) from its corner to (u1, v1) through one modulating stage,
// written over the frame or added to it.
void MapQuad(std::vector<uint8_t>& map, uint16_t mw, uint16_t mh, float w, float h, float u1, float v1, bool add) {
    OneStage();
    LoadMap(map, mw, mh);
    if (add) GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    else GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    Quad(w, h, u1, v1);
}

// The blur's eight stages over taps first .. first + 7 of `offsets`.
void BlurQuad(const float* offsets, bool down, int first) {
    GxSetBlurStages(offsets + first, down, first / 8);
    if (first == 0) GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    else GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    Quad(160, 112, 160.0f / 256.0f, 112.0f / 256.0f);
}

// Fill rate of the blur's eight stages: a 640 x 448 quad reading a 256 x 256 RGBA8 map at eight
// coordinates, added to the frame.
void BM_FillBlurStages(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpScene(true, false, false);
    BloomTextures t;
    for (size_t i = 0; i < t.scratch.size(); ++i) t.scratch[i] = uint8_t(i * 7 + (i >> 9));
    LoadMap(t.scratch, 256, 256);
    float offsets[16];
    for (int j = 0; j < 16; ++j) offsets[j] = float(j - 8) / 256.0f;
    for (int k = 0; k < 4; ++k) GXSetTevKColor(GXTevKColorID(k), GXColor{40, 50, 60, 70});
    BlurQuad(offsets, false, 0);
    for (auto _ : state) {
        Quad(640, 448, 1.0f, 1.0f);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * 640.0 * 448.0,
                                                    benchmark::Counter::kIsRate);
}

void BM_BloomFrame(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpScene(true, false, true);
    BloomTextures t;
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    // Tap offsets in texels either side of the centre, and their weights (as the scene computes them).
    float offsets[16];
    for (int j = 0; j < 8; ++j) offsets[j] = -(2.0f * j + 0.6f) / 256.0f, offsets[8 + j] = (2.0f * j + 0.6f) / 256.0f;
    for (int k = 0; k < 4; ++k)
        GXSetTevKColor(GXTevKColorID(k), GXColor{uint8_t(255 - 60 * k), uint8_t(230 - 60 * k), uint8_t(200 - 60 * k),
                                                uint8_t(170 - 40 * k)});
    GXSetFog(GX_FOG_PERSP_LIN, 150.0f, 150.0f, 0.1f, 1000.0f, GXColor{0, 0, 0, 255});
    for (auto _ : state) {
        state.PauseTiming();
        SetUpScene(true, false, true);
        GXSetFog(GX_FOG_NONE, 0, 0, 0, 1, GXColor{0, 0, 0, 255});
        Layer(20, 14, 0.5f, true);  // the picture the glow comes from
        state.ResumeTiming();
        GXSetFog(GX_FOG_PERSP_LIN, 150.0f, 150.0f, 0.1f, 1000.0f, GXColor{0, 0, 0, 255});
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
        CopyTo(t.saved, 640, 448, 1024, 512, false, true);
        CopyTo(t.scratch, 256, 256, 256, 256, false, true);
        CopyTo(t.half, 640, 448, 512, 256, true, true);
        // A quarter-size picture of the half-size copy.
        MapQuad(t.half, 512, 256, 160, 112, 319.0f / 512.0f, 223.0f / 256.0f, false);
        CopyTo(t.scratch, 160, 112, 256, 256, false, false);
        LoadMap(t.scratch, 256, 256);
        for (int pass = 0; pass < 2; ++pass) {
            BlurQuad(offsets, pass == 1, 0);
            BlurQuad(offsets, pass == 1, 8);
            CopyTo(t.scratch, 160, 112, 256, 256, false, false);
        }
        CopyTo(t.half, 160, 112, 512, 256, false, true);
        // The saved frame back, then the glow added over it.
        MapQuad(t.saved, 1024, 512, 640, 448, 640.0f / 1024.0f, 448.0f / 512.0f, false);
        MapQuad(t.half, 512, 256, 640, 448, 160.0f / 512.0f, 112.0f / 256.0f, true);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The glow's last step alone: the quarter-size glow (a 160 x 112 corner of a 512 x 256 RGBA8 map) magnified
// four times with the bilinear filter and added over the whole frame.
void BM_GlowAdd(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpScene(true, false, true);
    BloomTextures t;
    for (size_t i = 0; i < t.half.size(); ++i) t.half[i] = uint8_t(i * 7 + (i >> 9));
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
    for (auto _ : state) {
        MapQuad(t.half, 512, 256, 640, 448, 160.0f / 512.0f, 112.0f / 256.0f, true);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * 640.0 * 448.0,
                                                    benchmark::Counter::kIsRate);
}

// The full-screen primitives of the loading screen and of a match frame: a constant colour blended over the
// frame (the fade; the argument 1 with the depth compare on), a map drawn one texel per pixel with point sampling (the saved frame put back, the
// loading screen's picture, written as it is or blended by its alpha), the display copy, and texture copies
// of the frame into each destination format.
void BM_FadeQuad(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpScene(false, true, state.range(0) != 0);
    for (auto _ : state) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GxOrthoVertex(0, 0, 0.0f, 0x10203080, 0, 0);
        GxOrthoVertex(640, 0, 0.0f, 0x10203080, 0, 0);
        GxOrthoVertex(640, 448, 0.0f, 0x10203080, 0, 0);
        GxOrthoVertex(0, 448, 0.0f, 0x10203080, 0, 0);
        GXEnd();
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * 640.0 * 448.0,
                                                    benchmark::Counter::kIsRate);
}

void BM_PointSampledQuad(benchmark::State& state) {
    GXHostSetThreads(1);
    const bool blended = state.range(0) != 0;
    SetUpScene(false, blended, false);
    std::vector<uint8_t> map(1024 * 512 * 4);
    for (size_t i = 0; i < map.size(); ++i) map[i] = uint8_t(i * 13 + (i >> 11));
    OneStage();
    GXTexObj obj;
    GXInitTexObj(&obj, map.data(), 1024, 512, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    for (auto _ : state) {
        Quad(640, 448, 640.0f / 1024.0f, 448.0f / 512.0f);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * 640.0 * 448.0,
                                                    benchmark::Counter::kIsRate);
}

void BM_DisplayCopy(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpScene(true, false, false);
    Layer(20, 14, 0.5f, true);
    std::vector<uint8_t> xfb(640 * 448 * 2);
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 448);
    GXSetDispCopyYScale(1.0f);
    for (auto _ : state) {
        GXCopyDisp(xfb.data(), GX_FALSE);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * 640.0 * 448.0,
                                                    benchmark::Counter::kIsRate);
}

// The argument: the destination format; the second, 1 for a half-size copy.
void BM_TextureCopy(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpScene(true, false, false);
    Layer(20, 14, 0.5f, true);
    const bool half = state.range(1) != 0;
    std::vector<uint8_t> dst(1024 * 512 * 4);
    GXSetTexCopySrc(0, 0, 640, 448);
    GXSetTexCopyDst(half ? 320 : 640, half ? 224 : 448, GXTexFmt(state.range(0)), half ? GX_TRUE : GX_FALSE);
    for (auto _ : state) {
        GXCopyTex(dst.data(), GX_FALSE);
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * 640.0 * 448.0,
                                                    benchmark::Counter::kIsRate);
}

// Small lit, textured perspective triangles, as a wrestler's mesh is drawn: a wall of 48 x 32 quads over the
// middle quarter of the screen, leaning away from the camera (2 to 5 units away), each about 7 x 7 pixels
// (triangles of boxes of about 50 pixels), one colour at every corner (lit flat), a decoded RGB565 map
// filtered and repeated, depth compared and written. Much of such a triangle's time is its set-up rather
// than its pixels.
void BM_SmallPerspectiveTriangles(benchmark::State& state) {
    GXHostSetThreads(1);
    SetUpScene(false, false, true);
    Mtx44 p;
    C_MTXFrustum(p, 0.7f, -0.7f, -1.0f, 1.0f, 1.0f, 20.0f);
    GXSetProjection(p, GX_PERSPECTIVE);
    std::vector<uint8_t> map(GXGetTexBufferSize(64, 64, GX_TF_RGB565, GX_FALSE, 0));
    for (size_t i = 0; i < map.size(); ++i) map[i] = uint8_t(i * 131 + (i >> 7) * 17);
    GXTexObj obj;
    GxModulateMap(&obj, map.data(), 64, 64, GX_TF_RGB565, GX_REPEAT);
    GXSetNumTexGens(1);
    constexpr int kCols = 48, kRows = 32;
    int64_t triangles = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            GXBegin(GX_QUADS, GX_VTXFMT0, uint16_t(kCols * 4));
            for (int c = 0; c < kCols; ++c) {
                auto vertex = [](int i, int j) {
                    const float z = 2.0f + 3.0f * float(i + j) / float(kCols + kRows);
                    GXPosition3f32((float(i) / kCols - 0.5f) * z, (0.5f - float(j) / kRows) * 0.7f * z, -z);
                    GXColor1u32(0xC8A078FF);
                    GXTexCoord2f32(float(i) * 0.37f, float(j) * 0.41f);
                };
                vertex(c, r), vertex(c + 1, r), vertex(c + 1, r + 1), vertex(c, r + 1);
            }
            GXEnd();
        }
        GXDrawDone();
        triangles += kCols * kRows * 2;
        benchmark::ClobberMemory();
    }
    state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FillFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGouraud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTexturedModulate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTexturedBlendedDepth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame640x448Overdraw2)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame640x448Overdraw2Portable)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillBlurStages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloomFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlowAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadeQuad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointSampledQuad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallPerspectiveTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureCopy)
    ->Args({GX_TF_RGBA8, 0})
    ->Args({GX_TF_RGBA8, 1})
    ->Args({GX_TF_RGB565, 0})
    ->Args({GX_TF_RGB5A3, 0})
    ->Args({GX_TF_I8, 0})
    ->Args({GX_TF_IA8, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
