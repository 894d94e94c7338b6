// Hierarchical models.
#include "engine/HModel.h"

#include <cstring>

#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"
#include "engine/SymbolTrans.h"

namespace {
s_stdrec* HModelRecords = nullptr;
uint32_t ReDraws = 0;
}  // namespace

long HModelWarmReset(uint32_t hmodelCount, uint32_t) {
    HModelRecords = hmodelCount ? RecordCreate(hmodelCount, sizeof(s_hmodel)) : nullptr;
    ReDraws = 0;
    return HModelRecords ? 1 : 0;
}

s_hmodel* HModelLoad(const char* name, uint32_t) {
    if (!HModelRecords) return nullptr;
    s_model* model = ModelLoad(name, nullptr);
    if (!model) return nullptr;
    s_hmodel* h = static_cast<s_hmodel*>(RecordAlloc(HModelRecords));
    if (!h) {
        ModelFree(model);
        return nullptr;
    }
    h->model = model;
    h->hanimEventFunc = nullptr;
    h->hanimEventRecord = nullptr;
    h->hmatrix = HMatrixAlloc(static_cast<const s_hmatrix_bone_def*>(model->boneList), model->numBones, model->rootBoneId, model->boneRemapList);
    return h;
}

void HModelFree(s_hmodel* hmodel) {
    if (!hmodel) return;
    HMatrixFree(hmodel->hmatrix);
    ModelFree(hmodel->model);
    RecordFree(HModelRecords, hmodel);
}

void HModelReDraw(s_hmodel* hmodel, const s_Matrix4* world) {
    if (!hmodel || !hmodel->model) return;
    ++ReDraws;
    ModelDraw(hmodel->model, world, hmodel->hmatrix, nullptr);
}

void HModelGetBonePosition(s_hmodel* hmodel, uint32_t boneid, s_Vector3* pos) {
    QOR_ASSERT(hmodel != nullptr, "hmodel", "HModel", __LINE__);
    if (boneid & 0x80000000u) boneid = uint32_t(SymbolTransLookup(boneid));
    const s_hmatrix* hm = hmodel->hmatrix;
    QOR_ASSERT(hm && int32_t(boneid) < hm->numBones, "boneid < hmodel->hmatrix->numBones", "HModel", __LINE__);
    const s_Matrix4& m = hm->boneList[boneid].worldMatrix;
    *pos = {m.element[3], m.element[7], m.element[11], 0.0f};
}

uint32_t HModelReDrawCount() { return ReDraws; }
