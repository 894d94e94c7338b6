// Helpers of the exporter tests: the builder's export arguments, an export into a vector, the image read
// back through the model file's field offsets, and small intermediate models.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ChunkView.h"
#include "engine/ModelFile.h"
#include "game/CAP/ModelExport.h"
#include "game/CAP/QorOutput.h"
#include "tools/lib/PofFromPhm.h"

// The arguments the create-a-player builder passes.
inline s_model_export_args BuilderArgs(e_QOR_TARGET target = TARGET_NGC) {
    s_model_export_args a{};
    a.target = target;
    a.lodMax = 100000.0f;
    a.supportAnim = 1;
    a.scale = 1.0f;
    a.maxBoneInfluence = 4;
    return a;
}

struct ExportResult {
    int32_t result = -1;
    int32_t size = 0;
    std::vector<uint8_t> image;  // the image's bytes, `size` long
    ChunkView View() const { return ChunkView(image.data(), uint32_t(image.size())); }
};

// Exports `pof` into a buffer of `capacity` bytes.
inline ExportResult ExportPof(PofModel& pof, s_model_export_args args = BuilderArgs(), s_model* qorModel = nullptr,
                              uint32_t capacity = EXPORT_BUFFER_CAPACITY) {
    pof.Link();
    ExportResult r;
    std::vector<uint8_t> buffer(capacity, 0xEE);
    r.size = int32_t(capacity);
    ModelExport* ex = new ModelExport("test", &pof.model, &pof.header, qorModel);
    r.result = ex->Export("test", &args, OUTPUT_TYPE_BIN, buffer.data(), &r.size);
    delete ex;
    if (r.result == EXPORT_DONE) r.image.assign(buffer.begin(), buffer.begin() + r.size);
    return r;
}

// A vertex with one full weight on `bone`.
inline _POF_VERTEX2 OnBone(float x, float y, float z, int32_t bone) { return PofVertex(x, y, z, {{bone, 1.0f}}); }

// A weighted model of one mesh: a root bone and a child at (0, 1, 0), two triangles on them in engine
// material 0.
inline PofModel SmallSkinnedModel() {
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    p.header.NumQorMaterials = 1;
    p.model.Radius = 2.0f;
    p.model.Max = {1.0f, 1.0f, 1.0f};
    p.model.Min = {-1.0f, 0.0f, -1.0f};
    p.AddBone("ROOT", -1, PofTranslation(0.0f, 0.0f, 0.0f));
    p.AddBone("CHILD", 0, PofTranslation(0.0f, 1.0f, 0.0f));
    p.AddTriangle(0, OnBone(0, 0, 0, 0), OnBone(1, 0, 0, 0), OnBone(0, 1, 0, 1), 0);
    p.AddTriangle(0, OnBone(0, 1, 0, 1), OnBone(1, 0, 0, 0), OnBone(1, 1, 0, 1), 0);
    p.Link();
    return p;
}
