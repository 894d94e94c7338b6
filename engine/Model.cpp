// Models: registered records, drawn material by material through the material system.
#include "engine/Model.h"

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"

int32_t SkinningFrame = 0;
int32_t OutVertsSkinnedOffset = 0;
uint8_t* RawSkinnedModelBuffer = nullptr;

namespace {
s_model* RecordedModel = nullptr;  // the mesh pieces recorded by the last model draw
int32_t LastDrawnPieces = 0;

int32_t DrawPieces(s_model* model) {
    int32_t drawn = 0;
    if (!model) return 0;
    QorMaterial.SetList(model->qorMaterialList, model->numQorMaterials);
    for (int32_t i = 0; i < model->numQorMaterials; ++i)
        if (QorMaterial.Set(i)) ++drawn;
    return drawn;
}
}  // namespace

long ModelWarmReset() {
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    RecordedModel = nullptr;
    return 0;
}

void AllocRawSkinnedModelBuffers(uint32_t maxVertsPerFrame) {
    RawSkinnedModelBuffer =
        static_cast<uint8_t*>(QorAlignedMalloc(maxVertsPerFrame * 48, 32, "MallocAligned", "Model", __LINE__));
    OutVertsSkinnedOffset = 0;
}

s_model* ModelLoad(const char* name, void* data) {
    if (data) return nullptr;
    s_DATA_ENTRY* e = DataFindEntry(name, "PHM");
    if (!e || !e->record) return nullptr;
    ++e->refCount;
    return static_cast<s_model*>(e->record);
}

void ModelFree(s_model* model) {
    if (model && model->dataEntry && model->dataEntry->refCount > 0) --model->dataEntry->refCount;
    if (RecordedModel == model) RecordedModel = nullptr;
}

void ModelCalcBounds(s_model*) {}

float ModelGetHalfWidth(const s_model* model) {
    return model ? 0.5f * (model->boundsMax.x - model->boundsMin.x) : 0.0f;
}

void ModelDraw(s_model* model, const s_Matrix4* world, s_hmatrix*, s_flat_matrix*) {
    if (!model) return;
    DrawPushMatrix(world ? world : &IDMatrix4);
    LastDrawnPieces = DrawPieces(model);
    DrawPopMatrix();
}

void ModelDrawWithAlpha(s_model* model, const s_Matrix4* world, int onePass) {
    DrawPushMatrix(world ? world : &IDMatrix4);
    RecordedModel = model;
    QorMaterial.SetFilter(MATERIAL_FILTER_ARENA_OPAQUE);
    QorMaterial.SetFilter(MF_Has_Opaque);
    ModelDrawEnd();
    if (onePass) {
        QorMaterial.SetFilter(MATERIAL_FILTER_ALPHA);
        ModelDrawEnd();
    }
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    DrawPopMatrix();
    DrawLightsOff();
}

void ModelDrawEnd() { LastDrawnPieces = DrawPieces(RecordedModel); }

void ModelSetVertexArray() {}
void ModelClearVertexArray() {}

void ModelUpdateVeilPlanes(s_model*) {
    if (DrawContext.viewport) DrawSetVeilPlanes(DrawContext.viewport, 0, nullptr);
}

int32_t ModelLastDrawnPieces() { return LastDrawnPieces; }
