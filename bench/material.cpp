// One frame's material work: the start task, 100 materials switched (each a different preset with its own
// draw modes), the scene lights found near a point with 8 lights placed and loaded into the draw lights,
// and the end task.
#include <benchmark/benchmark.h>

#include "engine/Draw.h"
#include "engine/QorMaterial.h"
#include "engine/SceneLights.h"
#include "game/QorLib.h"

namespace {

constexpr u_video_mode kVideoMode = 0x507A3400;

void MaterialFrame(benchmark::State& state) {
    static bool up = false;
    if (!up) {
        QorlibColdReset(kVideoMode, nullptr);
        QorlibWarmReset(kVideoMode, nullptr);
        up = true;
    }
    static s_QOR_MATERIAL list[100];
    for (int i = 0; i < 100; ++i) {
        list[i] = QorMaterial.GetMaterialMode(uint32_t(i % MATERIAL_MODE_COUNT));
        list[i].flags |= MF_Has_Opaque;
    }
    SceneLightsReset();
    const s_Vector4 white = {1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        const s_Vector3 p = {float(i), 2.0f, 0.0f, 0.0f};
        SceneLightsAddPseudoPoint(&p, &white, 20.0f, 2.0f, 100 - i);
    }
    const s_Vector3 at = {0, 0, 0, 0};
    scene_light* found[16];
    for (auto _ : state) {
        QorMaterial.BeginRender();
        const long n = SceneLightsGetLocal(found, &at, SCENE_LIGHT_PSEUDO_POINT, 16);
        SceneLightsSetDrawLights(found, n, 0);
        DrawEnableLight(1);
        DrawLightsOn();
        QorMaterial.SetList(list, 100);
        int drawn = 0;
        for (long i = 0; i < 100; ++i) drawn += QorMaterial.Set(i);
        benchmark::DoNotOptimize(drawn);
        QorMaterial.EndRender();
    }
}
BENCHMARK(MaterialFrame);

}  // namespace
