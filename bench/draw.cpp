// A frame of 2,000 immediate-mode triangles through the draw layer (DrawTriangle: scratch vertex, vertex
// buffer, flush), against the same triangles sent straight to the graphics processor in the same run:
// the difference is the draw layer's overhead.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Draw.h"
#include "game/QorLib.h"
#include "platform/gx/gx.h"

namespace {

constexpr int kTriangles = 2000;

// The engine resets come before the draw state calls, and the projection and combine mode set here
// stay in force for both benchmarks.
struct Scene {
    std::vector<s_Vector3> corners;
    Scene() {
        QorlibColdReset(0x507A3400, nullptr);
        QorlibWarmReset(0x507A3400, nullptr);
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        for (int i = 0; i < kTriangles; ++i) {
            // The remainders keep x in 0 to 619 and y in 0 to 429. For i = 20, x is 740 % 620 =
            // 120 and y is 1060 % 430 = 200, giving corners (120,200), (132,200) and (120,212).
            const float x = float((i * 37) % 620), y = float((i * 53) % 430);
            corners.push_back({x, y, 0.0f, 0.0f});
            corners.push_back({x + 12.0f, y, 0.0f, 0.0f});
            corners.push_back({x, y + 12.0f, 0.0f, 0.0f});
        }
    }
};

// Built on first use, so the engine comes up once whichever benchmark runs first, and outside the
// timed loops.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void DrawLayerTriangles(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        for (int i = 0; i < kTriangles; ++i)
            DrawTriangle(&scene.corners[3 * i], &scene.corners[3 * i + 1], &scene.corners[3 * i + 2]);
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(DrawLayerTriangles)->Unit(benchmark::kMillisecond);

void GxTriangles(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        for (int i = 0; i < kTriangles; ++i) {
            // The vertex layout is set again for every triangle, so its cost is part of the
            // baseline.
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
            GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
            GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
            // The count of 3 must match the vertices sent before GXEnd, each supplying position,
            // normal and colour in that order, as the descriptors enable them.
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            for (int k = 0; k < 3; ++k) {
                const s_Vector3& p = scene.corners[3 * i + k];
                GXPosition3f32(p.x, p.y, p.z);
                GXNormal3f32(0.0f, 0.0f, 1.0f);
                GXColor1u32(0xFFFFFFFF);
            }
            GXEnd();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(GxTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
