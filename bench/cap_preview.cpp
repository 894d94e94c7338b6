// The created-player builder. The create-a-player screen's preview draw of the sample created player (the
// body meshes and parts of the builder, each drawn on the torso's bones under the preview's light), one
// frame, against the draw of the same player's exported model (the merged model baked into output slot
// 0). Goal: the preview within 3 times the exported model's draw.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "engine/Model.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapPreview.h"
#include "game/CAP/CookedCapModels.h"
#include "platform/gx/gx.h"
#include "tests/support/GameBoot.h"

namespace {

s_hmodel* s_Exported = nullptr;

// The game brought up once on the sample disc; the sample created player (the record's defaults with the
// second hair) built as the screen builds it, its textures and model baked into slot 0.
void OpenPreview() {
    static bool open = false;
    if (open) return;
    open = true;
    GXHostSetThreads(1);
    if (!BootGameOnDisc(TORVANE_DEFAULT_DISC)) std::abort();
    g_GlobalCapModelInfo.SetDefaults();
    g_GlobalCapModelInfo.hair = 1;
    LoadDebugCap(1);
    if (!DebugCapModel || !DebugCapModel->HasTorso()) std::abort();
    AllocateCapOutputBuffers(0);
    DebugCapModel->m_cookedCapModelIndex = 0;
    DebugCapModel->BakeTextures();
    DebugCapModel->BakeMeshes();
    s_Exported = CreateCapHModel(0);
    if (!s_Exported) std::abort();
    s_Matrix4 camera;
    const s_Vector3 position = {4.0f, 3.0f, 21.5f, 0.0f}, rotation = {0.0f, 2.91994f, 0.0f, 0.0f};
    Matrix4CreateCameraMatrix(&camera, &position, &rotation);
    DrawSetCamera(&camera, &position, nullptr);
    DrawSetHorizontalFOV(42.0f);
    DrawSetProjection(DC_PROJ_3D);
}

void BM_CapPreviewDraw(benchmark::State& state) {
    OpenPreview();
    for (auto _ : state) {
        OutVertsSkinnedOffset = 0;  // a new frame's skinned output
        RenderDebugCap();
        DrawFlush();
    }
}
BENCHMARK(BM_CapPreviewDraw)->Unit(benchmark::kMicrosecond);

// The baseline: the exported model at the preview's place and scale.
void BM_CapExportedModelDraw(benchmark::State& state) {
    OpenPreview();
    s_Matrix4 world = IDMatrix4;
    Matrix4RotateY(&world, kCapPreviewStartYaw);
    world.element[3] = kCapPreviewPosition.x;
    world.element[7] = kCapPreviewPosition.y;
    world.element[11] = kCapPreviewPosition.z;
    const float s = 0.01f * (0.9f + 0.3f * g_GlobalCapModelInfo.character_scale);
    const s_Vector3 scale = {s, s, s, 0.0f};
    for (auto _ : state) {
        OutVertsSkinnedOffset = 0;
        DrawEnableLight(1);
        HModelUpdateMatrixAndScale(s_Exported, &world, &scale);
        HModelDraw(s_Exported);
        DrawEnableLight(0);
        DrawFlush();
    }
}
BENCHMARK(BM_CapExportedModelDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
