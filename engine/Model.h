// Models: "PHM" chunks loaded in place, shared through the data registry by name, with their textures,
// animation banks and materials. The chunk's big-endian bytes stay where the archive put them; the
// loader checks them once and builds the native records below beside them (real pointers, host order),
// and the drawing code decodes vertices and commands from the bytes each frame. Also the model draw
// filter, bounds queries, world-model drawing and the view's veil planes.
#pragma once

#include <cstdint>

#include "engine/HMatrix.h"
#include "engine/MathUtil.h"
#include "engine/ModelFile.h"

struct s_DATA_ENTRY;
struct s_QOR_MATERIAL;
struct s_flat_matrix;
struct s_texture;
struct s_texture_def;
struct s_hanim_header;
struct s_vert_pair;

// A mesh: its stored fields decoded, and addresses of its command stream and indices in the chunk.
struct s_model_mesh {
    s_Vector4 centerOffset, minBounds, maxBounds;
    uint32_t flags;
    uint32_t materialFlags;  // recomputed at load
    float radius;
    const uint8_t* commands;  // 8-byte records, ending with type 0 inside the chunk
    int32_t numPolygons;
    int32_t numIndices;
    const uint8_t* indexList;  // big-endian u16
    const uint8_t* staticDisplayList;
    int32_t staticDisplayListSize;
};

struct s_hanim_def {
    char name[17];
    s_hanim_header* animation;
};

// One decoded command of a skinning or mesh stream.
struct s_model_command {
    uint8_t type, parm8;
    uint16_t parm16;
    uint32_t parm32;
};
s_model_command ModelCommandAt(const uint8_t* stream, uint32_t index);

struct s_model {
    s_DATA_ENTRY* dataEntry;
    uint32_t flags;
    float radius;
    s_Vector4 centerOffset, minBounds, maxBounds;
    uint32_t materialFlags;
    int32_t numVertex;
    const uint8_t* vertexList;  // raw vertices of a created player
    int32_t numCollisionVertex;
    const uint8_t* collisionVertexList;
    int32_t numIndices;
    const uint8_t* indexList;
    int32_t numNormals;
    const uint8_t* normalList;
    int32_t rootBoneId;
    int32_t numBones;
    s_hmatrix_bone_def* boneList;  // native, owned
    uint8_t* boneRemapList;        // set only by code that builds models in memory; freed with the model
    int32_t numMeshes;
    s_model_mesh* meshList;  // native, owned
    int32_t numCollisionSpheres;
    const uint8_t* collisionSphereList;
    int32_t numLinkPoints;
    const uint8_t* linkPointList;
    int32_t numSelectionSets;
    const uint8_t* selectionSetList;
    int32_t numSelectionSetVertex;
    const uint8_t* selectionSetVertexList;
    const uint8_t* vertexIndexList;
    const uint8_t* faceIndexList;
    const uint8_t* veilIndexList;
    int32_t numTextureDefs;
    s_texture_def* textureDefs;  // native, owned
    int32_t numAnimDefs;
    s_hanim_def* animDefs;  // native, owned
    const uint8_t* octTree;  // null when absent
    struct s_octtree_map* meshTree;  // native, owned: the mesh octree, read from octTree; null when absent or damaged
    int32_t numCollisionFaces;
    const uint8_t* collisionFaceList;
    const uint8_t* collisionOctTree;
    int32_t numVeils;
    const uint8_t* veilList;
    const uint8_t* veilOctTree;
    int32_t numQorMaterials;
    s_QOR_MATERIAL* qorMaterialList;  // native copies, owned
    int32_t numPhysicsPrim;
    const uint8_t* physicsPrimList;
    int32_t numReferencedBones;
    const uint8_t* ReferencedBones;
    int32_t boneRefIndexLimit;
    const uint8_t* vertexListUnion;
    const uint8_t* vertexCommands;
    const uint8_t* vertexWeightList;
    const uint8_t* weightBones;
    uint32_t vertNormGQR;
    s_vert_pair* outVertNormBuffer;
    const uint8_t* staticPackets;  // the chunk's start
    uint32_t chunkSize;
};

// The veil planes the last ModelUpdateVeilPlanes built: five per active veil, at most 20 veils.
constexpr int32_t MAX_VEILS = 20;
extern uint32_t ModelDrawFilter;

long ModelWarmReset();
// The registered model `name` with one more user, or the model `data` (a "PHM" chunk of `size` bytes,
// now owned by the model) registered under `name`. NULL when neither exists or the chunk is damaged.
s_model* ModelLoad(const char* name, void* data, uint32_t size = 0);
void ModelFree(s_model* model);
// A model built over an image made in memory (not registered by name): the chunk checks and the native
// records of ModelLoad, with no texture, animation or material loads. False (model zeroed) when the
// image is damaged. ModelReleaseImage frees what was built beside the image; the image is untouched.
bool ModelBuildFromImage(s_model* model, const void* image, uint32_t size);
void ModelReleaseImage(s_model* model);
void ModelFixData(s_model* model);
uint32_t ModelSetFilter(uint32_t filter);
uint32_t ModelGetFilter();
void ModelGetBounds(const s_model* model, s_Vector3 bounds[8]);
float ModelGetHalfWidth(const s_model* model);
void ModelMatrixIsScaled(s_model* model, int isScaled);
void ModelDrawWithAlpha(s_model* model, const s_Matrix4* world, int onePass);
void ModelBoneDrawFilterFunc(int32_t index, uint32_t flags, void* parm);
void ModelUpdateVeilPlanes(s_model* model);
void ModelCalcBounds(s_model* model);
// The number of queued mesh pieces the last ModelDrawEnd drew, or meshes the last ModelDraw drew.
int32_t ModelLastDrawnPieces();
void ModelSetLastDrawnPieces(int32_t pieces);

// The console half (engine/NGC/NGC_Model.h) holds the drawing and skinning entry points.
#include "engine/NGC/NGC_Model.h"
