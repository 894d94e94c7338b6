// Hierarchical models: a model with its bone hierarchy, and bone hierarchies themselves.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_model;

// A bone hierarchy: one world matrix per bone.
struct s_hmatrix {
    int32_t numBones;
    int32_t rootBone;
    s_Matrix4* bones;
};

struct s_hmodel {
    s_model* model;
    s_hmatrix* hmatrix;
};

long HModelWarmReset(uint32_t hmodelCount, uint32_t boneCount);
s_hmodel* HModelLoad(const char* name, uint32_t flags);
void HModelFree(s_hmodel* hmodel);
void HModelReDraw(s_hmodel* hmodel, const s_Matrix4* world);
void HModelGetBonePosition(s_hmodel* hmodel, uint32_t boneid, s_Vector3* pos);
// The number of hmodels redrawn since the warm reset (for the shadow tests).
uint32_t HModelReDrawCount();

s_hmatrix* HMatrixAlloc(void* bones, int32_t numBones, int32_t rootBone, void* boneRemap);
void HMatrixFree(s_hmatrix* hmatrix);
