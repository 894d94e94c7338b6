// Animated hierarchical models: a placed, posed instance of a model or of a model group with levels of
// detail, with its own bone hierarchy, two animation layers, collision spheres and link points, physics
// primitives, two user update callbacks and a texture variant. Placing an hmodel updates it, at most once
// per game time.
#pragma once

#include <cstdint>

#include "engine/HMatrix.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Model.h"
#include "engine/PhysicsPrim.h"

// Declares the record that ties one placed model to its pose, animation and dependants, and the
// calls that work on it. An hmodel is loaded, placed once per game time, queried or drawn, and
// finally freed, which also releases what it holds. Animations write the hierarchy behind hmatrix,
// and the queries read it back as world-space bones. Settings such as callbacks, event function
// and texture variant are stored in the record and take effect in later updates, plays or draws.
struct s_model;
struct s_model_group;
struct s_collision_info;
struct s_link_point_info;
struct s_hanim;
struct s_hanim_header;
struct s_flat_matrix;
struct s_hmodel;
struct s_HANIM_ATTR;

// Flag bits of an hmodel.
constexpr uint32_t HMODEL_OWN_INSTANCE = 0x1;
// Set at load and cleared at the end of a full update; while set, a placement is never skipped as
// a repeat.
constexpr uint32_t HMODEL_NOT_UPDATED = 0x4;
// Stopping an animation does not clear this: it records that something has been played, so later
// plays may blend.
constexpr uint32_t HMODEL_PLAYED = 0x8;
constexpr uint32_t HMODEL_SCALED = 0x10;
constexpr uint32_t HMODEL_BOUND = 0x20;  // given to HModelLoad: an empty hmodel

constexpr int32_t ANIM_LAYER_PRIMARY = 0;
constexpr int32_t ANIM_LAYER_SECONDARY = 1;
// Set in a layer's flags, it makes HModelUpdateAnim leave that layer to whoever set it.
constexpr uint32_t HANIM_LAYER_ManualUpdate = 0x80000000u;

// A null hanim means that the layer is idle.
struct s_hanim_layer {
    uint32_t flags;
    s_hanim* hanim;
};

struct s_linked_list_head {
    void* next;
    void* prev;
};

typedef void (*HModelUpdateFunc)(s_hmodel* hmodel, void* parm);
typedef void (*HModelEventFunc)(void* record, void* data);

struct s_hmodel {
    s_Matrix4 worldMatrix;
    s_collision_info* collisionInfo;
    s_link_point_info* linkInfo;
    uint32_t flags;
    // GameTime of the last update, compared for exact equality to detect a repeated placement.
    float lastTime;
    s_model* model;
    uint32_t modelType;
    int32_t prevModel;
    s_model_instance modelInstance;
    s_model_group* modelGroup;
    int32_t rootBone;
    int32_t numBones;
    // Cleared with the record at load; HModel.cpp does not otherwise read it.
    s_linked_list_head dynaVertSetsList;
    void* morphList;
    // Indexed by ANIM_LAYER_PRIMARY and ANIM_LAYER_SECONDARY.
    s_hanim_layer layer[3];
    // Extra attributes for the next HModelPlayAnim only; any primary play resets it to null.
    s_HANIM_ATTR* hanimAttr;
    HModelEventFunc hanimEventFunc;
    void* hanimEventRecord;
    HModelUpdateFunc updateFunc[2];
    // Passed unchanged to the callback in the same slot; the hmodel does not free it.
    void* updateParm[2];
    // When set, lent to the animation system for the length of each primary play call.
    const uint8_t* boneMaskTable;
    // Slot 0 goes to primary plays and slot 1 to secondary ones. The hmodel owns these and frees
    // them with QorFree.
    void* hanimBuffer[3];
    // Null in an empty hmodel, so calls that need bones check it or assert.
    s_hmatrix* hmatrix;
    s_flat_matrix* fmatrix;
    PhysicsPrim physicsPrim;
    uint8_t textureVariant;
};

long HModelWarmReset(uint32_t hmodelCount, uint32_t boneCount);
s_hmodel* HModelLoad(const char* name, uint32_t flags);
s_hmodel* HModelLoadAtPos(const char* name, uint32_t flags, const s_Vector3* pos, const s_Vector3* rot);
int HModelInitModel(s_hmodel* hmodel, s_model* model, uint32_t flags);
int HModelInitModelGroup(s_hmodel* hmodel, uint32_t flags);
void HModelFree(s_hmodel* hmodel);
void HModelFreeAnimBuffers(s_hmodel* hmodel);

void HModelUpdatePosRot(s_hmodel* hmodel, const s_Vector3* pos, const s_Vector3* rot);
void HModelUpdatePosRotScale(s_hmodel* hmodel, const s_Vector3* pos, const s_Vector3* rot, const s_Vector3* scale);
void HModelUpdateMatrix(s_hmodel* hmodel, const s_Matrix4* matrix);
void HModelUpdateMatrixAndScale(s_hmodel* hmodel, const s_Matrix4* matrix, const s_Vector3* scale);
void HModelInitMatrix(s_hmodel* hmodel, const s_Matrix4* matrix);
void HModelUpdateAnim(s_hmodel* hmodel);
void HModelSetUpdateCallback(s_hmodel* hmodel, HModelUpdateFunc func, void* parm, int32_t id);
int HModelBindLod(s_hmodel* hmodel, uint32_t modelType, s_model* model);

s_hanim* HModelPlayAnim(s_hmodel* hmodel, uint32_t num, float scale, uint32_t dataFlags, uint32_t sysFlags);
s_hanim* HModelPlayAnimFromBankAndId(s_hmodel* hmodel, s_hanim_header* anim, int32_t num, float scale,
                                     uint32_t dataFlags, uint32_t sysFlags);
void HModelStopAnim(s_hmodel* hmodel);
s_hanim* HModelPlayAnim2(s_hmodel* hmodel, uint32_t num, uint32_t flags, float pct);
void HModelStopAnim2(s_hmodel* hmodel);
float HModelGetAnimScale(s_hmodel* hmodel);
void HModelSetAnimScale(s_hmodel* hmodel, float scale);
float HModelGetAnimTime(s_hmodel* hmodel);
void HModelSetAnimTime(s_hmodel* hmodel, float time);
void HModelSetAnimEventFunc(s_hmodel* hmodel, HModelEventFunc func, void* record);
void HModelGetExportLayer(s_hmodel* hmodel, int32_t layerId, s_Vector3* deltaTrans, s_Matrix4* deltaRot);

uint32_t HModelGetBoneId(uint32_t boneid);
s_hmatrix_bone* HModelFindBone(s_hmodel* hmodel, uint32_t boneid);
void HModelGetBonePosition(s_hmodel* hmodel, uint32_t boneid, s_Vector3* pos);
void HModelGetBonePositionWithOffset(s_hmodel* hmodel, uint32_t boneId, const s_Vector3* offset, s_Vector3* pos);
s_Matrix4* HModelGetBoneMatrix(s_hmodel* hmodel, uint32_t boneid);

void HModelDraw(s_hmodel* hmodel);
void HModelReDraw(s_hmodel* hmodel, const s_Matrix4* world);
uint32_t HModelClip(s_hmodel* hmodel);
void HModelSetTextureVariant(s_hmodel* hmodel, uint8_t index);
void HModelDebugDrawBones(s_hmodel* hmodel);
void HModelDebugDrawNormals(s_hmodel* hmodel);
// The number of hmodels redrawn since the warm reset (for the shadow tests).
uint32_t HModelReDrawCount();

void HModelUpdateDynaVerts(s_hmodel* hmodel);
void HModelStartMorph(s_hmodel* hmodel);
void HModelAddMorphTarget(s_hmodel* hmodel, int32_t id, float weight);
void HModelUpdateVerts(s_hmodel* hmodel);
