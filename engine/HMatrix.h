// Bone matrix hierarchies: one header and its bones in one block. The animation layer writes each bone's
// local pose; the builders walk the tree from the root bone into local, model-space, world-space and
// skinning matrices, blend a reset of the skeleton back to its bind pose, and build the mirrored pose.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

// Header flag bits (u_hmatrix_flags), from the most significant.
constexpr uint32_t HMATRIX_Valid = 0x80000000u;
constexpr uint32_t HMATRIX_Reset = 0x40000000u;
constexpr uint32_t HMATRIX_Blend = 0x20000000u;
constexpr uint32_t HMATRIX_ResetInit = 0x10000000u;
constexpr uint32_t HMATRIX_NoDrawOR = 0x08000000u;
constexpr uint32_t HMATRIX_DelayedStaticBlend = 0x04000000u;

// Bone flag bits (u_hbone_flags), from the most significant; the low bits come from the definition.
constexpr uint32_t HBONE_QuatChanged = 0x80000000u;
constexpr uint32_t HBONE_TransChanged = 0x40000000u;
constexpr uint32_t HBONE_ScaleChanged = 0x20000000u;
constexpr uint32_t HBONE_NoDraw = 0x10000000u;
constexpr uint32_t HBONE_InActive = 0x08000000u;
constexpr uint32_t HBONE_LocalScaleChanged = 0x04000000u;

// The most bones a mirrored skeleton may have.
constexpr int32_t HMATRIX_MAX_MIRROR_BONES = 128;

enum HmodelMirrorAxis : int32_t {
    M_AXIS_None = 0,  // taken as M_AXIS_Z
    M_AXIS_X = 1,
    M_AXIS_Y = 2,
    M_AXIS_Z = 4,
};

// One row of a skeleton's mirror table: -1 = not mirrored, its own index = mirrored in place, another
// index = swaps with that bone.
struct s_hmodel_mirror_info {
    int32_t SourceIndex;
    int32_t BoneFlipAxis;  // HmodelMirrorAxis
};

// A bone definition of a model, in native form (the model loader builds these from its file).
struct s_hmatrix_bone_def {
    s_Matrix4 localMatrix;       // bind pose relative to the parent
    s_Matrix4 model2BoneMatrix;  // inverse bind matrix
    int16_t flags;
    int16_t parentId;   // -1 for none
    int16_t siblingId;  // -1 for none
    int16_t childId;    // -1 for none
    int16_t meshId;
    int16_t boneId;
    int32_t pad;
};
static_assert(sizeof(s_hmatrix_bone_def) == 144);

struct s_hmatrix_bone {
    s_Matrix4 localMatrix;
    s_Matrix4 localMatrixMirrored;
    s_Matrix4 worldMatrix;
    s_Matrix4 modelMatrix;
    s_Matrix4 modelMatrixMirrored;
    s_Matrix4 modelMatrixInv;  // the skinning matrix: model matrix after the inverse bind matrix
    s_QuatCoordSys localQuatSys;
    s_QuatCoordSys localQuatSysMirrored;
    s_QuatCoordSys lastLocalQuatSys;
    s_QuatCoordSys resetQuatSys;
    s_QuatCoordSys blendQuatSys;
    const s_Matrix4* baseLocalMatrix;
    const s_Matrix4* baseModel2BoneMatrix;
    uint32_t flags;
    s_hmatrix_bone* parent;
    s_hmatrix_bone* sibling;
    s_hmatrix_bone* child;
    int32_t boneId[2];  // the bone's id and its parent's
};

struct s_hmatrix {
    uint32_t flags;
    int16_t numBones;
    int16_t rootBone;
    float blendPercent;
    const void* boneRemapList;
    const s_hmodel_mirror_info* skelMirrorTable;
    s_hmatrix_bone* boneList;  // follows the header in the same block
};

// One block (32-byte aligned, tag "Malloc") for the header and its bones; NULL when the allocator fails.
s_hmatrix* HMatrixAlloc(const s_hmatrix_bone_def* bones, int32_t numBones, int32_t rootBone, const void* boneRemap);
// Room for `maxBones` bones, `numBones` in use.
s_hmatrix* HMatrixAllocEx(const s_hmatrix_bone_def* bones, int32_t maxBones, int32_t numBones, int32_t rootBone,
                          const void* boneRemap);
void HMatrixFree(s_hmatrix* hmatrix);
// Every bone from its definition, or a flat chain of identity bones when `hdef` is NULL.
void HMatrixInit(s_hmatrix* hmatrix, const s_hmatrix_bone_def* hdef);

void HMatrixUpdateMatrix(s_hmatrix* hmatrix, const s_Matrix4* world);
void HMatrixUpdateMatrices(s_hmatrix* hmatrix, const s_Matrix4* modelMatrix, const s_Matrix4* worldMatrix);
void HMatrixUpdateMatricesMirrored(s_hmatrix* hmatrix, const s_Matrix4* modelMatrix, const s_Matrix4* worldMatrix);
void HMatrixBuildMatrices(s_hmatrix_bone* hbone, const s_Matrix4* parentModel, const s_Matrix4* parentWorld);
void HMatrixBuildMatricesMirrored(s_hmatrix_bone* hbone, const s_Matrix4* parentModel, const s_Matrix4* parentWorld);
void HMatrixBuildMatricesReset(s_hmatrix_bone* hbone, const s_Matrix4* modelMatrix, const s_Matrix4* worldMatrix,
                               float pct);
void HMatrixBuildMatricesResetMirrored(s_hmatrix_bone* hbone, const s_Matrix4* modelMatrix,
                                       const s_Matrix4* worldMatrix, float pct);

// Mirrors the model-space matrices across the skeleton and writes the result back into local poses
// (localQuatSysMirrored when `isDynamic`, else localQuatSys). Needs a mirror table and at most 128 bones.
void GetMirroredMatrices(s_hmatrix* hmatrix, int32_t isDynamic);
// Negates one row of `dst` (the mirror axis) and then one rotation column (the flip axis); `src` is unused.
void Matrix4Mirror(s_Matrix4* dst, const s_Matrix4* src, int32_t MirrorAxis, int32_t FlipAxis);
