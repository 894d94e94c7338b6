// The model exporter on the mannequin (costume A): exporting its intermediate model into an engine model
// image, against the tools' writer making the same model's bytes (the ratio is the exporter's cost over
// a plain write; it runs inside a frame of the create-a-player bake); and one frame's draw of the
// exported mannequin (skinning, the skinned output's byte order, the display lists) against the tools'
// model drawn its own way, both in the bind pose 3 m in front of the camera.
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/HMatrix.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Model.h"
#include "engine/QorMalloc.h"
#include "game/CAP/ModelExport.h"
#include "game/QorLib.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/PofFromPhm.h"

namespace {

s_model* Register(const char* name, const std::vector<uint8_t>& bytes) {
    void* chunk = QorMalloc(uint32_t(bytes.size()), "Malloc", "bench", __LINE__);
    memcpy(chunk, bytes.data(), bytes.size());
    return ModelLoad(name, chunk, uint32_t(bytes.size()));
}

struct Mannequin {
    PhmSpec source;
    PofModel pof;
    s_model* tools = nullptr;
    s_model* exported = nullptr;
    std::vector<uint8_t> image = std::vector<uint8_t>(EXPORT_BUFFER_CAPACITY);

    Mannequin() {
        QorlibColdReset(0x507A3400, nullptr);
        QorlibWarmReset(0x507A3400, nullptr);
        AllocRawSkinnedModelBuffers(36000);
        GameManifest manifest;
        MannequinDesc desc;
        std::string error;
        if (!GameManifestLoad(TORVANE_DATA_DIR, &manifest, &error) ||
            !MannequinLoad(std::string(TORVANE_DATA_DIR) + "/mannequin.yaml", manifest, &desc, &error))
            std::abort();
        source = MannequinModel(desc, MannequinTextureName("MANA"));
        tools = Register("MANA", PhmBytes(source));
        pof = PofFromPhm(source);
        const int32_t size = Export();
        exported = Register("CAPModel0", std::vector<uint8_t>(image.begin(), image.begin() + size));
        if (!tools || !exported) std::abort();
    }

    int32_t Export() {
        s_model_export_args args{};
        args.target = TARGET_NGC;
        args.lodMax = 100000.0f;
        args.supportAnim = 1;
        args.scale = 1.0f;
        args.maxBoneInfluence = 4;
        int32_t size = int32_t(image.size());
        ModelExport* ex = new ModelExport("MANA", &pof.model, &pof.header, tools);
        if (ex->Export("CAPModel0", &args, OUTPUT_TYPE_BIN, image.data(), &size) != EXPORT_DONE) std::abort();
        delete ex;
        return size;
    }
};

Mannequin& TheMannequin() {
    static Mannequin m;
    return m;
}

void ExportMannequin(benchmark::State& state) {
    Mannequin& m = TheMannequin();
    for (auto _ : state) benchmark::DoNotOptimize(m.Export());
}
BENCHMARK(ExportMannequin)->Unit(benchmark::kMillisecond);

void PhmBytesMannequin(benchmark::State& state) {
    Mannequin& m = TheMannequin();
    for (auto _ : state) benchmark::DoNotOptimize(PhmBytes(m.source));
}
BENCHMARK(PhmBytesMannequin)->Unit(benchmark::kMillisecond);

void Draw(benchmark::State& state, s_model* model) {
    s_Matrix4 world = IDMatrix4;
    world.element[7] = -90.0f;
    world.element[11] = -300.0f;
    s_hmatrix* bones = HMatrixAlloc(model->boneList, model->numBones, 0, nullptr);
    HMatrixUpdateMatrix(bones, &world);
    for (auto _ : state) {
        ModelClearVertsWeighted(model);
        OutVertsSkinnedOffset = 0;  // as every frame starts
        ModelDraw(model, &world, bones, nullptr);
    }
    HMatrixFree(bones);
}

void DrawExportedMannequin(benchmark::State& state) { Draw(state, TheMannequin().exported); }
BENCHMARK(DrawExportedMannequin)->Unit(benchmark::kMillisecond);

void DrawToolsMannequin(benchmark::State& state) { Draw(state, TheMannequin().tools); }
BENCHMARK(DrawToolsMannequin)->Unit(benchmark::kMillisecond);

}  // namespace
