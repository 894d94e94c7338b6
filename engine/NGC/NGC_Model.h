// The console half of the model module: vertex data set-up at load, software skinning into per-model or
// per-frame output buffers, drawing a model by interpreting its meshes' command streams, and the
// material queue that world models flush in material order.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_model;
struct s_model_mesh;
struct s_hmatrix;
struct s_flat_matrix;

// A skinned output vertex.
struct s_vert_pair {
    float x, y, z;
    float nx, ny, nz;
};
static_assert(sizeof(s_vert_pair) == 24);

struct s_model_instance {
    uint32_t flags;
    s_model* model;
    void* vertexList;  // an owned vertex copy (none here)
};

struct s_material_draw {
    s_material_draw* next;
    int32_t numVertex;
    int32_t index;  // a strip's first position in the mesh's indices; a display list's size
    int32_t count;  // a strip's triangles
    const s_model_mesh* mesh;
    uint32_t cull, combine;
    const uint8_t* displayList;  // null for a strip
};

constexpr uint32_t MAX_MATERIAL_DRAWS = 13000;
constexpr uint32_t MATERIAL_DRAW_LISTS = 256;

extern int32_t SkinningFrame;          // which half of the shared output this frame fills
extern int32_t OutVertsSkinnedOffset;  // output vertices used this frame
extern int32_t OutVertsSkinnedMax;
extern s_vert_pair* OutVertSkinned;
extern s_vert_pair* CurrentModelSkinOutput;
extern s_Matrix4* ModelMatrixList;
extern uint16_t OutVertNormIndices[256];
extern int32_t NumMaterialDraws;
// The specular half-way direction the last ModelDrawEnd computed for the draw layer.
extern s_Vector3 ModelSpecularDir;

long ModelHardwareWarmReset();
void ModelSetupSkinIndices(uint32_t count);
void AllocRawSkinnedModelBuffers(uint32_t maxVertsPerFrame);
// 0 when the model's output buffer could not be allocated.
int ModelHardwareLoad(s_model* model);
void ModelHardwareFree(s_model* model);
void ModelLoadInstance(s_model_instance* instance, s_model* model, uint32_t flags);
void ModelFreeInstance(s_model_instance* instance);

void ModelDraw(s_model* model, const s_Matrix4* world, s_hmatrix* header, s_flat_matrix* texMatrix);
void ModelDrawSkinned(s_model* model, s_hmatrix* header);
uint32_t ModelDrawMesh(s_model* model, const s_model_mesh* mesh, uint32_t state, s_hmatrix* header);
s_vert_pair* ModelWeightVertices(s_model* model, s_hmatrix* header);
void ModelSetVertsWeighted(s_model* model);
void ModelClearVertsWeighted(s_model* model);

void ModelDrawStart(s_model* model);
uint32_t ModelDrawMeshSorted(s_model* model, const s_model_mesh* mesh, uint32_t state);
void ModelDrawEnd();

void ModelGetVertexCoord(const s_model* model, int32_t index, s_Vector3* coord);
void ModelGetVertexNormal(const s_model* model, int32_t index, s_Vector3* normal);
void ModelGetTransformedVertexCoordNormal(const s_model* model, const s_hmatrix* header, int32_t index,
                                          s_Vector3* coord, s_Vector3* normal);
void ModelDebugDrawNormals(s_model* model, s_hmatrix* header);

// Hooks that do nothing on this console.
void ModelSetVertexArray();
void ModelClearVertexArray();
void ModelUpdateVerts(s_model* model);
void ModelCalculateVertices(s_model* model);
void ModelStartInstance(s_model_instance* instance);
void ModelEndInstance(s_model_instance* instance);
void ModelHardwareRemapMesh(s_model* model, s_model_mesh* mesh);
