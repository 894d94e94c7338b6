// Hierarchical models: a model with its bone hierarchy.
#pragma once

#include <cstdint>

#include "engine/HMatrix.h"
#include "engine/MathUtil.h"

struct s_model;

struct s_hmodel {
    s_model* model;
    s_hmatrix* hmatrix;
    void (*hanimEventFunc)(void* record, void* data);  // given to the animations it plays
    void* hanimEventRecord;
};

long HModelWarmReset(uint32_t hmodelCount, uint32_t boneCount);
s_hmodel* HModelLoad(const char* name, uint32_t flags);
void HModelFree(s_hmodel* hmodel);
void HModelReDraw(s_hmodel* hmodel, const s_Matrix4* world);
void HModelGetBonePosition(s_hmodel* hmodel, uint32_t boneid, s_Vector3* pos);
// The number of hmodels redrawn since the warm reset (for the shadow tests).
uint32_t HModelReDrawCount();
