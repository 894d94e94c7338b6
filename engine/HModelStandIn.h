// A stand-in for the bone matrix hierarchy until its module lands: the records with their fields, and a
// build that walks the tree from the root with bind-pose local matrices.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_hmatrix_bone_def;

struct s_hmatrix_bone {
    s_Matrix4 localMatrix;
    s_Matrix4 localMatrixMirrored;
    s_Matrix4 worldMatrix;
    s_Matrix4 modelMatrix;
    s_Matrix4 modelMatrixMirrored;
    s_Matrix4 modelMatrixInv;
    s_QuatCoordSys localQuatSys;
    const s_Matrix4* baseLocalMatrix;
    const s_Matrix4* baseModel2BoneMatrix;
    uint32_t flags;
    s_hmatrix_bone* parent;
    s_hmatrix_bone* sibling;
    s_hmatrix_bone* child;
    int32_t boneId[2];
};

struct s_hmatrix {
    uint32_t flags;
    int16_t numBones;
    int16_t rootBone;
    float blendPercent;
    uint8_t* boneRemapList;
    void* skelMirrorTable;
    s_hmatrix_bone* boneList;
};

s_hmatrix* HMatrixAlloc(s_hmatrix_bone_def* bones, int32_t numBones, int32_t rootBone, uint8_t* boneRemap);
s_hmatrix* HMatrixAllocEx(s_hmatrix_bone_def* bones, int32_t maxBones, int32_t numBones, int32_t rootBone,
                          uint8_t* boneRemap);
void HMatrixFree(s_hmatrix* hmatrix);
void HMatrixInit(s_hmatrix* hmatrix, s_hmatrix_bone_def* hdef);
void HMatrixUpdateMatrix(s_hmatrix* hmatrix, const s_Matrix4* world);
