// Models, and the per-frame output buffer of software-skinned vertices. Until the model loader is built,
// a model is a record registered in the data registry under type "PHM" (its entry's record), holding its
// skeleton and material list; drawing a model selects each of its materials in turn.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_DATA_ENTRY;
struct s_QOR_MATERIAL;
struct s_hmatrix;
struct s_flat_matrix;

struct s_model {
    s_DATA_ENTRY* dataEntry;
    void* boneList;
    int32_t numBones;
    int32_t rootBoneId;
    void* boneRemapList;
    int32_t numQorMaterials;
    s_QOR_MATERIAL* qorMaterialList;
    s_Vector3 boundsMin, boundsMax;
};

extern int32_t SkinningFrame;          // which half of the skinned-vertex double buffer this frame fills
extern int32_t OutVertsSkinnedOffset;  // the fill offset into it
extern uint8_t* RawSkinnedModelBuffer;

long ModelWarmReset();
// Room for `maxVertsPerFrame` skinned vertices of 48 bytes, from the current heap.
void AllocRawSkinnedModelBuffers(uint32_t maxVertsPerFrame);

// The registered model `name` with one more user (NULL when none); a data block is not read yet.
s_model* ModelLoad(const char* name, void* data);
void ModelFree(s_model* model);
void ModelCalcBounds(s_model* model);
float ModelGetHalfWidth(const s_model* model);
void ModelDraw(s_model* model, const s_Matrix4* world, s_hmatrix* hmatrix, s_flat_matrix* flat);
void ModelDrawWithAlpha(s_model* model, const s_Matrix4* world, int onePass);
void ModelDrawEnd();
void ModelSetVertexArray();
void ModelClearVertexArray();
void ModelUpdateVeilPlanes(s_model* model);
// The number of mesh pieces the last ModelDraw or ModelDrawEnd drew (those whose material passed).
int32_t ModelLastDrawnPieces();
