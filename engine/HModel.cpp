// Animated hierarchical models: the record pool, load and release, placement and the per-update
// sequence, the two animation layers and their root motion, bone queries and drawing.
#include "engine/HModel.h"

#include <cstring>

#include "engine/Collision.h"
#include "engine/Draw.h"
#include "engine/FMatrix.h"
#include "engine/HAnim.h"
#include "engine/Model.h"
#include "engine/ModelGroup.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/Record.h"
#include "engine/SymbolTrans.h"

// Hands out hmodels from a fixed pool that HModelWarmReset must create before the first load. A
// placement call writes the world matrix and runs one update, which may swap the level of detail,
// advances the animation layers, builds the bone matrices and then refreshes whatever depends on
// them. Bone queries and drawing read the matrices the last build left behind, so they follow
// placement. The primary layer has to be playing before a secondary one can start. An hmodel holds
// either a single model or a group, and release depends on which.
s_HANIM_ATTR HModelAnimAttr;
// Index of the bone that HModelDebugDrawBones marks in its own colour; a negative value matches no
// bone.
int32_t MagicDrawBone = 0;

namespace {

// Null until HModelWarmReset is given a nonzero count; HModelLoad treats a null pool like a full
// one and returns null.
s_stdrec* HModelRecords = nullptr;
uint32_t ReDraws = 0;

// The pointer alone says that a layer is in use, so whoever calls HAnimStop must also clear it.
bool Playing(const s_hmodel* h, int32_t layer) { return h->layer[layer].hanim != nullptr; }

// The hierarchy and its companions for `model`, room for `maxBones` bones; false when the hierarchy
// cannot be allocated.
bool Bind(s_hmodel* h, s_model* model, uint32_t flags, int32_t maxBones, int32_t maxMaterials) {
    (void)flags;
    // Set as soon as a model is attached; from then on Update passes the world position when it
    // picks a group's model. The flag stays set if the allocation below fails, but the failure
    // paths then give up the record.
    h->flags |= HMODEL_BOUND;
    h->model = model;
    h->numBones = model->numBones;
    h->rootBone = model->rootBoneId;
    h->modelType = MODEL_TYPE_NORMAL;
    // The block has room for maxBones while only the model's own bones count as in use. For a
    // group whose models have 40 and 25 bones there is room for 40, so HModelBindLod can switch
    // between them without allocating again.
    h->hmatrix = HMatrixAllocEx(model->boneList, maxBones, model->numBones, model->rootBoneId, model->boneRemapList);
    if (!h->hmatrix) {
        DEBUG_PRINT("HMODEL: Unable to allocate HMATRIX structure\n");
        return false;
    }
    h->fmatrix = FMatrixAlloc(uint32_t(maxMaterials));
    h->hmatrix->skelMirrorTable = nullptr;
    // Without spheres or link points these pointers stay null from the cleared record, and Update
    // skips them. HModelBindLod does not rebuild them, so a group keeps those of its normal model.
    if (model->numCollisionSpheres) h->collisionInfo = CollisionLoad(model);
    if (model->numLinkPoints) h->linkInfo = LinkPointsLoad(model);
    h->physicsPrim.Init(model);
    ModelLoadInstance(&h->modelInstance, model, 0);
    return true;
}

void Update(s_hmodel* h) {
    if (!h) return;
    // Stamped first, but this alone does not count as an update: UpdatedNow also needs
    // HMODEL_NOT_UPDATED to be clear, which happens on the last line.
    h->lastTime = GameTime;
    if (h->modelGroup) {
        s_model* lod = nullptr;
        // Translation sits in elements 3, 7 and 11, so the caller must have written worldMatrix
        // before the model is chosen.
        const s_Vector3 pos = {h->worldMatrix.element[3], h->worldMatrix.element[7], h->worldMatrix.element[11], 0.0f};
        if (h->flags & HMODEL_BOUND)
            lod = ModelGroupGetModel(h->modelGroup->groupId, h->modelType, 0, &pos, &h->prevModel);
        else lod = ModelGroupGetModelLod(h->modelGroup->groupId, h->modelType, 0, &h->prevModel);
        // Rebinding resets every bone to its definition, so it is done only when the choice really
        // changes; doing it each update would throw away the pose that blends start from.
        if (lod && lod != h->model) HModelBindLod(h, h->modelType, lod);
    }
    // An empty hmodel leaves here with HMODEL_NOT_UPDATED still set, so it can be placed again
    // within the same game time.
    if (!h->model) return;
    // Animation writes local poses and the next line turns them into world matrices. Swapping the
    // two would leave collision, link points and drawing one update behind the animation.
    HModelUpdateAnim(h);
    HMatrixUpdateMatrix(h->hmatrix, &h->worldMatrix);
    if (h->collisionInfo) CollisionUpdate(h->collisionInfo, h->hmatrix, &h->worldMatrix);
    if (h->linkInfo) LinkPointsUpdate(h->linkInfo, h->hmatrix, &h->worldMatrix);
    // Callbacks run in slot order, once the bone matrices are ready. Changes they make to the
    // bones reach the physics primitives below, but collision spheres and link points have already
    // been updated.
    for (int i = 0; i < 2; ++i)
        if (h->updateFunc[i]) h->updateFunc[i](h, h->updateParm[i]);
    h->physicsPrim.Update(h->hmatrix);
    HModelUpdateVerts(h);
    // Comes after the matrix build and its dependants because it is handed the same bone list they
    // read.
    if (Playing(h, ANIM_LAYER_SECONDARY)) HAnimResetAdd(h->layer[ANIM_LAYER_SECONDARY].hanim, h->hmatrix->boneList);
    h->flags &= ~HMODEL_NOT_UPDATED;
}

// Both tests are needed. A fresh record has lastTime 0, which would match a GameTime of 0, and
// only the flag lets that first placement through.
bool UpdatedNow(const s_hmodel* h) { return h->lastTime == GameTime && !(h->flags & HMODEL_NOT_UPDATED); }

// dst 3x3 = m 3x3 after the scale, translation of m.
void ScaleInto(s_Matrix4* dst, const s_Matrix4& m, const s_Vector3& scale) {
    s_Matrix4 s;
    Matrix4CreateScale(&s, scale.x, scale.y, scale.z, 1.0f);
    // The scale acts before the rotation, so it stretches along the model's own axes rather than
    // the world's.
    Matrix4MultMatrix3x3(dst, &s, &m);
    // The product covers only the 3x3 part, so the translation is copied unscaled: with a scale of
    // 2, a model at (10, 0, 5) stays at (10, 0, 5). The bottom row is filled in by hand to
    // complete the matrix.
    dst->element[3] = m.element[3];
    dst->element[7] = m.element[7];
    dst->element[11] = m.element[11];
    dst->element[12] = dst->element[13] = dst->element[14] = 0.0f;
    dst->element[15] = 1.0f;
}

void StopLayer(s_hmodel* h, int32_t layer) {
    if (Playing(h, layer)) HAnimStop(h->layer[layer].hanim);
    h->layer[layer].hanim = nullptr;
    // Manual update ends with the animation it was set for, so the next one played on this layer
    // is advanced by HModelUpdateAnim again.
    h->layer[layer].flags &= ~HANIM_LAYER_ManualUpdate;
}

const s_hmatrix_bone* BoneChecked(s_hmodel* h, uint32_t boneid, const char* nullMsg, const char* rangeMsg,
                                  const char* rangeExpr) {
    QOR_ASSERT_MSG(h != nullptr, "hmodel", "HModel", __LINE__, "%s", nullMsg);
    const uint32_t id = HModelGetBoneId(boneid);
    // The limit is the number of bones in use, not the room allocated, so an id valid for one
    // level of detail can fail on a smaller one. A negative symbol lookup becomes a huge unsigned
    // number and fails here too.
    QOR_ASSERT_MSG(h->hmatrix && id < uint32_t(h->hmatrix->numBones), rangeExpr, "HModel", __LINE__, "%s", rangeMsg);
    return &h->hmatrix->boneList[id];
}

}  // namespace

long HModelWarmReset(uint32_t hmodelCount, uint32_t) {
    // A count of 0 leaves no pool: the function returns 0 and later loads return null. The second
    // parameter is ignored.
    HModelRecords = hmodelCount ? RecordCreate(hmodelCount, uint32_t(sizeof(s_hmodel))) : nullptr;
    std::memset(&HModelAnimAttr, 0, sizeof HModelAnimAttr);
    ReDraws = 0;
    return HModelRecords ? 1 : 0;
}

s_hmodel* HModelLoad(const char* name, uint32_t flags) {
    s_hmodel* h = HModelRecords ? static_cast<s_hmodel*>(RecordAlloc(HModelRecords)) : nullptr;
    if (!h) {
        DEBUG_PRINT("HMODEL: Unable to allocate HMODEL record\n");
        return nullptr;
    }
    // The rest of the file takes a null pointer to mean absent, so whatever the record's previous
    // user left must be wiped before any early return or failure path.
    std::memset(h, 0, sizeof *h);
    h->worldMatrix = IDMatrix4;
    h->flags = flags | HMODEL_NOT_UPDATED;
    // The group pickers receive this field's address; -1 cannot be mistaken for an index into the
    // group, as the zero fill could.
    h->prevModel = -1;
    // The caller gets an empty hmodel, with no model, hierarchy or fmatrix, and the name is not
    // looked at.
    if (flags & HMODEL_BOUND) return h;
    // A single model takes precedence; the name is tried as a group only when no model loads under
    // it.
    if (s_model* model = ModelLoad(name, nullptr)) {
        if (HModelInitModel(h, model, flags)) return h;
        return nullptr;  // the record and the model went with the failure
    }
    if (s_model_group* group = ModelGroupLoad(name, nullptr)) {
        h->modelGroup = group;
        if (HModelInitModelGroup(h, flags)) {
            s_model* lod = ModelGroupGetModelLod(group->groupId, h->modelType, 0, &h->prevModel);
            // A null lod is refused by HModelBindLod, which leaves the normal model bound by
            // HModelInitModelGroup in place.
            HModelBindLod(h, h->modelType, lod);
            return h;
        }
        // One failure path: the hierarchy failed; the group reference goes, the record once.
        ModelGroupFree(group);
        RecordFree(HModelRecords, h);
        return nullptr;
    }
    DEBUG_PRINT("HMODEL: Unable load model or model group %s\n", name ? name : "");
    RecordFree(HModelRecords, h);
    return nullptr;
}

s_hmodel* HModelLoadAtPos(const char* name, uint32_t flags, const s_Vector3* pos, const s_Vector3* rot) {
    s_hmodel* h = HModelLoad(name, flags);
    // A new record still has HMODEL_NOT_UPDATED set, so this placement goes through whatever the
    // game time is.
    if (h) HModelUpdatePosRot(h, pos, rot);
    return h;
}

// On failure this gives up both the record and the model, so after a 0 the caller must not touch
// either pointer. HModelInitModelGroup differs: it releases nothing and leaves that to its caller.
int HModelInitModel(s_hmodel* hmodel, s_model* model, uint32_t flags) {
    if (!Bind(hmodel, model, flags, model->numBones, model->numQorMaterials)) {
        RecordFree(HModelRecords, hmodel);
        ModelFree(model);
        return 0;
    }
    return 1;
}

int HModelInitModelGroup(s_hmodel* hmodel, uint32_t flags) {
    if (!hmodel || !hmodel->modelGroup) return 0;
    s_model_group* g = hmodel->modelGroup;
    int32_t maxBones = 0, maxMaterials = 0;
    for (int32_t i = 0; i < g->numModels; ++i) {
        s_model_def& d = g->models[i];
        // Only definitions with wadIndex -1 are loaded here, and the result is kept in the group.
        // Others that have no model yet are skipped and do not count towards the maxima.
        if (!d.model && d.wadIndex == -1) d.model = ModelLoad(d.name, nullptr);
        if (!d.model) continue;
        // Bones and materials are maximised separately, so the two limits may come from different
        // models: 40 bones with 3 materials and 25 bones with 6 give room for 40 and 6.
        if (d.model->numBones > maxBones) maxBones = d.model->numBones;
        if (d.model->numQorMaterials > maxMaterials) maxMaterials = d.model->numQorMaterials;
    }
    s_model* model = ModelGroupFindModel(g->groupId, MODEL_TYPE_NORMAL, MODEL_SUB_TYPE_NONE);
    if (!model) return 0;
    // The group's reference stands for the model here; the caller releases the group on failure.
    if (!Bind(hmodel, model, flags, maxBones, maxMaterials)) return 0;
    return 1;
}

void HModelFree(s_hmodel* hmodel) {
    if (!hmodel) return;
    ModelFreeInstance(&hmodel->modelInstance);
    HMatrixFree(hmodel->hmatrix);
    hmodel->hmatrix = nullptr;
    FMatrixFree(hmodel->fmatrix);
    hmodel->fmatrix = nullptr;
    if (Playing(hmodel, ANIM_LAYER_PRIMARY)) HAnimStop(hmodel->layer[ANIM_LAYER_PRIMARY].hanim);
    if (Playing(hmodel, ANIM_LAYER_SECONDARY)) HAnimStop(hmodel->layer[ANIM_LAYER_SECONDARY].hanim);
    hmodel->layer[0].hanim = hmodel->layer[1].hanim = nullptr;
    CollisionFree(hmodel->collisionInfo);
    LinkPointsFree(hmodel->linkInfo);
    hmodel->collisionInfo = nullptr;
    hmodel->linkInfo = nullptr;
    hmodel->physicsPrim.Deinit();
    // With a group, hmodel->model is one of the group's members and goes with the group's
    // reference; freeing it as well would release it twice.
    if (hmodel->modelGroup) ModelGroupFree(hmodel->modelGroup);
    else if (hmodel->model) ModelFree(hmodel->model);
    // Waits until the layers have been stopped, because these buffers were handed to their
    // animations when they were played.
    HModelFreeAnimBuffers(hmodel);
    // Last, since every step above still reads its pointers from the record.
    RecordFree(HModelRecords, hmodel);
}

void HModelFreeAnimBuffers(s_hmodel* hmodel) {
    // Freed slots become null, so a repeated call frees nothing twice.
    for (void*& b : hmodel->hanimBuffer) {
        if (b) QorFree(b);
        b = nullptr;
    }
}

// ---- Placement and update ----

void HModelUpdatePosRot(s_hmodel* hmodel, const s_Vector3* pos, const s_Vector3* rot) {
    // A second placement in the same game time is dropped entirely: even the new position is not
    // stored. The first caller wins.
    if (!hmodel || UpdatedNow(hmodel)) return;
    Matrix4CreateXYZ(&hmodel->worldMatrix, rot->x, rot->y, rot->z);
    hmodel->worldMatrix.element[3] = pos->x;
    hmodel->worldMatrix.element[7] = pos->y;
    hmodel->worldMatrix.element[11] = pos->z;
    Update(hmodel);
}

void HModelUpdatePosRotScale(s_hmodel* hmodel, const s_Vector3* pos, const s_Vector3* rot, const s_Vector3* scale) {
    if (!hmodel || UpdatedNow(hmodel)) return;
    s_Matrix4 r;
    Matrix4CreateXYZ(&r, rot->x, rot->y, rot->z);
    r.element[3] = pos->x;
    r.element[7] = pos->y;
    r.element[11] = pos->z;
    ScaleInto(&hmodel->worldMatrix, r, *scale);
    Update(hmodel);
}

void HModelUpdateMatrix(s_hmodel* hmodel, const s_Matrix4* matrix) {
    if (!hmodel || UpdatedNow(hmodel)) return;
    hmodel->worldMatrix = *matrix;
    Update(hmodel);
}

void HModelUpdateMatrixAndScale(s_hmodel* hmodel, const s_Matrix4* matrix, const s_Vector3* scale) {
    if (!hmodel || UpdatedNow(hmodel)) return;
    // Each axis may be off by about 0.001: 1.0005 counts as unscaled, 1.01 does not. This decides
    // only the flag that HModelDraw passes on; the matrix takes the exact scale either way.
    auto near1 = [](float v) { return v - 1.0f <= 0.001f && 1.0f - v <= 0.001f; };
    if (near1(scale->x) && near1(scale->y) && near1(scale->z)) hmodel->flags &= ~HMODEL_SCALED;
    else hmodel->flags |= HMODEL_SCALED;
    ScaleInto(&hmodel->worldMatrix, *matrix, *scale);
    Update(hmodel);
}

// Builds the bones at a new place without advancing animation or running callbacks. It ignores and
// leaves alone the once-per-time state, so a normal placement in the same game time can still
// follow.
void HModelInitMatrix(s_hmodel* hmodel, const s_Matrix4* matrix) {
    if (!hmodel || !hmodel->hmatrix) return;
    hmodel->worldMatrix = *matrix;
    HMatrixUpdateMatrix(hmodel->hmatrix, &hmodel->worldMatrix);
    if (hmodel->collisionInfo) CollisionUpdate(hmodel->collisionInfo, hmodel->hmatrix, &hmodel->worldMatrix);
    hmodel->physicsPrim.Update(hmodel->hmatrix);
}

void HModelUpdateAnim(s_hmodel* hmodel) {
    s_hanim_layer& primary = hmodel->layer[ANIM_LAYER_PRIMARY];
    s_hanim_layer& secondary = hmodel->layer[ANIM_LAYER_SECONDARY];
    if (primary.hanim && !(primary.flags & HANIM_LAYER_ManualUpdate)) {
        // Must be settled before the primary's HAnimUpdate, which receives this hierarchy. It is
        // set only while a secondary animation has a blend above zero.
        if (secondary.hanim && secondary.hanim->dynamicBlendPercent > 0.0f) hmodel->hmatrix->flags |= HMATRIX_DelayedStaticBlend;
        else hmodel->hmatrix->flags &= ~HMATRIX_DelayedStaticBlend;
        HAnimUpdate(primary.hanim, hmodel->hmatrix, hmodel->fmatrix, secondary.hanim ? 1 : 0);
        if (hmodel->morphList) {
            void* targets = nullptr;
            float time = 0.0f;
            const long n = HAnimGetMorphTargets(&targets, &time);
            if (n > 0) {
                HModelStartMorph(hmodel);
                const int32_t* pairs = static_cast<const int32_t*>(targets);
                // Targets are pairs of 32-bit words, an id and then the bits of a float weight;
                // pair 2 has its id in word 4 and its weight in word 5. A first id of -1 means
                // there is nothing to add.
                if (pairs && pairs[0] != -1)
                    for (long i = 0; i < n; ++i) {
                        float w;
                        std::memcpy(&w, &pairs[i * 2 + 1], 4);
                        HModelAddMorphTarget(hmodel, pairs[i * 2], w);
                    }
            }
        }
    }
    // The secondary follows the primary so that it works on the pose the primary has just written.
    // Each layer is skipped on its own when its manual flag is set.
    if (secondary.hanim && !(secondary.flags & HANIM_LAYER_ManualUpdate))
        HAnimUpdate(secondary.hanim, hmodel->hmatrix, hmodel->fmatrix, 0);
}

void HModelSetUpdateCallback(s_hmodel* hmodel, HModelUpdateFunc func, void* parm, int32_t id) {
    // Ids other than 0 and 1 are ignored. Passing a null func switches a slot off, as Update tests
    // it before calling.
    if (!hmodel || id < 0 || id > 1) return;
    hmodel->updateFunc[id] = func;
    hmodel->updateParm[id] = parm;
}

int HModelBindLod(s_hmodel* hmodel, uint32_t modelType, s_model* model) {
    if (!hmodel || !model || !hmodel->modelGroup || !hmodel->hmatrix) return 0;
    hmodel->model = model;
    hmodel->numBones = model->numBones;
    hmodel->rootBone = model->rootBoneId;
    hmodel->modelType = modelType;
    // Only the count in use changes; the block is not resized. The model must therefore fit the
    // room reserved from the group's largest bone count.
    hmodel->hmatrix->numBones = int16_t(model->numBones);
    hmodel->hmatrix->rootBone = int16_t(model->rootBoneId);
    hmodel->hmatrix->boneRemapList = model->boneRemapList;
    // Needs the new bone count and root in the header first, since it takes the number of bones
    // from there. The old pose is lost.
    HMatrixInit(hmodel->hmatrix, model->boneList);
    hmodel->modelInstance.model = model;
    return 1;
}

// ---- Animation layers ----

// Makes a newly played animation the primary layer's, with the model's event function, and ends the
// play's use of the model's bone mask.
static s_hanim* TakePrimary(s_hmodel* hmodel, s_hanim* h) {
    // The attributes serve a single play and are dropped even if that play failed.
    hmodel->hanimAttr = nullptr;
    if (h) {
        hmodel->layer[ANIM_LAYER_PRIMARY].hanim = h;
        hmodel->flags |= HMODEL_PLAYED;
        HAnimSetEventFunc(h, hmodel->hanimEventFunc, hmodel->hanimEventRecord);
    }
    // The mask table is a global shared by all hmodels; left set, it would also apply to the next
    // hmodel's animation.
    HAnimBoneMaskTable = nullptr;
    return h;
}

s_hanim* HModelPlayAnim(s_hmodel* hmodel, uint32_t num, float scale, uint32_t dataFlags, uint32_t sysFlags) {
    if (!hmodel || !hmodel->hmatrix) return nullptr;
    // The old animation stops before the new one is tried, so a failed play leaves the layer
    // empty.
    HModelStopAnim(hmodel);
    // Before the first play there is no animated pose to blend from, so both blend requests are
    // removed.
    if (!(hmodel->flags & HMODEL_PLAYED)) dataFlags &= ~(HANIM_Blend_Static | HANIM_Blend_Dynamic);
    if (hmodel->boneMaskTable) HAnimBoneMaskTable = hmodel->boneMaskTable;
    HModelAnimAttr.animId = num;
    // Only the low 16 bits are kept: 0x12345 would be passed on as 0x2345.
    HModelAnimAttr.flags = uint16_t(dataFlags);
    HModelAnimAttr.speedScale = scale;
    s_hanim* h = HAnimPlayFromAttr(&HModelAnimAttr, hmodel->hanimAttr, hmodel->hmatrix, hmodel->hanimBuffer[0],
                                   hmodel->fmatrix, hmodel, sysFlags);
    return TakePrimary(hmodel, h);
}

s_hanim* HModelPlayAnimFromBankAndId(s_hmodel* hmodel, s_hanim_header* anim, int32_t num, float scale,
                                     uint32_t dataFlags, uint32_t sysFlags) {
    if (!hmodel || !hmodel->hmatrix) return nullptr;
    HModelStopAnim(hmodel);
    // Here a first play is marked through the system flags, while the data flags go through
    // unchanged.
    if (!(hmodel->flags & HMODEL_PLAYED)) sysFlags |= ANIM_SYS_Init;
    if (hmodel->boneMaskTable) HAnimBoneMaskTable = hmodel->boneMaskTable;
    s_hanim* h = HAnimPlayFromBankAndId(anim, num, scale, dataFlags, sysFlags, hmodel->hmatrix, hmodel->hanimBuffer[0],
                                        hmodel->fmatrix, hmodel, 0);
    return TakePrimary(hmodel, h);
}

void HModelStopAnim(s_hmodel* hmodel) {
    if (hmodel) StopLayer(hmodel, ANIM_LAYER_PRIMARY);
}

s_hanim* HModelPlayAnim2(s_hmodel* hmodel, uint32_t num, uint32_t flags, float pct) {
    if (!hmodel) return nullptr;
    HModelStopAnim2(hmodel);
    s_hanim* primary = hmodel->layer[ANIM_LAYER_PRIMARY].hanim;
    // The secondary borrows its time scale, mirroring and start time from the primary, so it
    // cannot start alone.
    if (!primary) return nullptr;
    if (!(hmodel->flags & HMODEL_PLAYED)) flags &= ~(HANIM_Blend_Static | HANIM_Blend_Dynamic);
    s_hanim* h = HAnimPlay(num, primary->timeScale, flags | HANIM_Blend_Dynamic, primary->sysFlags & ANIM_SYS_Mirrored,
                           hmodel->hmatrix, hmodel->hanimBuffer[1], hmodel->fmatrix, hmodel, 1);
    if (!h) return nullptr;
    hmodel->layer[ANIM_LAYER_SECONDARY].hanim = h;
    h->dynamicBlendPercent = pct;
    // Both layers start in step: if the primary is at 0.4, the secondary begins at 0.4 too, unless
    // HANIM_Reset_Time asks for its own start.
    if (!(flags & HANIM_Reset_Time)) h->time = primary->time;
    hmodel->flags |= HMODEL_PLAYED;
    return h;
}

void HModelStopAnim2(s_hmodel* hmodel) {
    if (hmodel) StopLayer(hmodel, ANIM_LAYER_SECONDARY);
}

float HModelGetAnimScale(s_hmodel* hmodel) {
    // Zero also stands for no primary animation, so callers cannot tell that from a real scale of
    // 0.
    return hmodel && hmodel->layer[0].hanim ? HAnimGetScale(hmodel->layer[0].hanim) : 0.0f;
}

void HModelSetAnimScale(s_hmodel* hmodel, float scale) {
    if (hmodel && hmodel->layer[0].hanim) HAnimSetScale(hmodel->layer[0].hanim, scale);
}

float HModelGetAnimTime(s_hmodel* hmodel) {
    return hmodel && hmodel->layer[0].hanim ? HAnimGetTime(hmodel->layer[0].hanim) : 0.0f;
}

void HModelSetAnimTime(s_hmodel* hmodel, float time) {
    if (hmodel && hmodel->layer[0].hanim) HAnimSetTime(hmodel->layer[0].hanim, hmodel->hmatrix, time, nullptr);
}

void HModelSetAnimEventFunc(s_hmodel* hmodel, HModelEventFunc func, void* record) {
    if (!hmodel) return;
    // Kept in the record so that TakePrimary can give it to later animations; the one playing now
    // gets it below. The secondary layer is not given it.
    hmodel->hanimEventFunc = func;
    hmodel->hanimEventRecord = record;
    if (hmodel->layer[0].hanim) HAnimSetEventFunc(hmodel->layer[0].hanim, func, record);
}

void HModelGetExportLayer(s_hmodel* hmodel, int32_t layerId, s_Vector3* deltaTrans, s_Matrix4* deltaRot) {
    QOR_ASSERT_MSG(layerId == ANIM_LAYER_PRIMARY || layerId == ANIM_LAYER_SECONDARY,
                   "layerId == ANIM_LAYER_PRIMARY || layerId == ANIM_LAYER_SECONDARY", "HModel", __LINE__,
                   "HModelGetExportLayer: Invalid layerId: %d.\n", int(layerId));
    s_hanim* h = hmodel ? hmodel->layer[layerId].hanim : nullptr;
    // Zero movement and an identity rotation let the caller apply the result without checking
    // whether anything plays.
    if (!h) {
        *deltaTrans = {0, 0, 0, 0};
        *deltaRot = IDMatrix4;
        return;
    }
    // Taking the motion also clears it, so a second call without an update in between yields none.
    // The translation is turned by the world matrix's 3x3 part, including any scale: with rows
    // (0,0,1), (0,1,0), (-1,0,0), a step of (0,0,2) becomes (2,0,0). The rotation is returned as
    // accumulated.
    const s_Vector3 t = h->exportTrans;
    const float* m = hmodel->worldMatrix.element;
    *deltaTrans = {m[0] * t.x + m[1] * t.y + m[2] * t.z, m[4] * t.x + m[5] * t.y + m[6] * t.z,
                   m[8] * t.x + m[9] * t.y + m[10] * t.z, 0.0f};
    h->exportTrans = {0, 0, 0, 0};
    *deltaRot = h->exportMatrix;
    h->exportMatrix = IDMatrix4;
}

// ---- Bones ----

uint32_t HModelGetBoneId(uint32_t boneid) {
    // The top bit marks a symbol: 0x80000005 looks up symbol 5, while plain 5 is already a bone
    // index. The result is not range checked here.
    return (boneid & 0x80000000u) ? uint32_t(SymbolTransLookup(boneid & 0x7FFFFFFFu)) : boneid;
}

s_hmatrix_bone* HModelFindBone(s_hmodel* hmodel, uint32_t boneid) {
    // Points into the hierarchy itself, so it must not be kept past HModelFree, and a level of
    // detail change rewrites the bone it points to.
    return const_cast<s_hmatrix_bone*>(BoneChecked(hmodel, boneid, "HModelFindBone: hmodel == NULL!\n",
                                                   "HModelFindBone: boneId out of range!\n",
                                                   "boneid < hmodel->hmatrix->numBones"));
}

void HModelGetBonePosition(s_hmodel* hmodel, uint32_t boneid, s_Vector3* pos) {
    const s_Matrix4& m = BoneChecked(hmodel, boneid, "HModelGetBonePosition: hmodel == NULL!\n",
                                     "HModelGetBonePosition: boneId out of range!\n", "boneid < hmodel->hmatrix->numBones")
                             ->worldMatrix;
    *pos = {m.element[3], m.element[7], m.element[11], 0.0f};
}

void HModelGetBonePositionWithOffset(s_hmodel* hmodel, uint32_t boneId, const s_Vector3* offset, s_Vector3* pos) {
    const float* m = BoneChecked(hmodel, boneId, "HModelGetBonePositionWithOffset: hmodel == NULL!\n",
                                 "HModelGetBonePositionWithOffset: boneId out of range!\n",
                                 "realBoneId < hmodel->hmatrix->numBones")
                         ->worldMatrix.element;
    // Copied first so that offset and pos may be the same variable. The offset is in the bone's
    // own axes: for an unrotated bone at (1,2,3), an offset of (0,1,0) gives (1,3,3).
    const s_Vector3 o = *offset;
    *pos = {m[3] + m[0] * o.x + m[1] * o.y + m[2] * o.z, m[7] + m[4] * o.x + m[5] * o.y + m[6] * o.z,
            m[11] + m[8] * o.x + m[9] * o.y + m[10] * o.z, 0.0f};
}

s_Matrix4* HModelGetBoneMatrix(s_hmodel* hmodel, uint32_t boneid) {
    // This is the live matrix, not a copy; anything written to it lasts until the next matrix
    // build.
    return const_cast<s_Matrix4*>(&BoneChecked(hmodel, boneid, "HModelGetBoneMatrix: hmodel == NULL!\n",
                                               "HModelGetBoneMatrix: boneId out of range!\n",
                                               "boneid < hmodel->hmatrix->numBones")
                                       ->worldMatrix);
}

// ---- Drawing ----

void HModelDraw(s_hmodel* hmodel) {
    if (!hmodel || !hmodel->model) return;
    ModelClearVertsWeighted(hmodel->model);
    ModelStartInstance(&hmodel->modelInstance);
    // The variant is state shared by all drawing, so the previous one is put back after the draw.
    const uint8_t old = QorMaterial.SetTextureVariant(hmodel->textureVariant);
    ModelMatrixIsScaled(hmodel->model, (hmodel->flags & HMODEL_SCALED) ? 1 : 0);
    ModelDraw(hmodel->model, &hmodel->worldMatrix, hmodel->hmatrix, hmodel->fmatrix);
    QorMaterial.SetTextureVariant(old);
    ModelEndInstance(&hmodel->modelInstance);
}

void HModelReDraw(s_hmodel* hmodel, const s_Matrix4* world) {
    if (!hmodel || !hmodel->model) return;
    ++ReDraws;
    if (hmodel->flags & HMODEL_OWN_INSTANCE) ModelStartInstance(&hmodel->modelInstance);
    // Reuses the bones from the last update but takes the caller's world matrix and passes no
    // fmatrix. The hmodel's own texture variant is not selected here.
    ModelDraw(hmodel->model, world, hmodel->hmatrix, nullptr);
    if (hmodel->flags & HMODEL_OWN_INSTANCE) ModelEndInstance(&hmodel->modelInstance);
}

uint32_t HModelClip(s_hmodel* hmodel) {
    // With nothing to test the answer is 1, without calling DrawClipSphere.
    if (!hmodel || !hmodel->hmatrix || !hmodel->model) return 1;
    const s_hmatrix* hm = hmodel->hmatrix;
    const s_Matrix4& root = hm->boneList[hm->rootBone].localMatrix;
    const s_model* m = hmodel->model;
    // The centre is a plain sum of translations, with no rotation applied: world x 10, root 0.5
    // and centre offset 0.25 give 10.75. The root's local matrix is used because its world matrix
    // already contains the placement.
    const s_Vector3 c = {hmodel->worldMatrix.element[3] + root.element[3] + m->centerOffset.x,
                         hmodel->worldMatrix.element[7] + root.element[7] + m->centerOffset.y,
                         hmodel->worldMatrix.element[11] + root.element[11] + m->centerOffset.z, 0.0f};
    return DrawClipSphere(&c, m->radius);
}

void HModelSetTextureVariant(s_hmodel* hmodel, uint8_t index) {
    if (hmodel) hmodel->textureVariant = index;
}

void HModelDebugDrawBones(s_hmodel* hmodel) {
    if (!hmodel || !hmodel->hmatrix) return;
    const uint32_t projection = DrawSetProjection(DC_PROJ_3D);
    const int texture = DrawEnableTexture(0);
    // Bones are drawn regardless of depth so that they show through the mesh. All three draw
    // states are saved here and restored at the end.
    const uint32_t zmode = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    const s_hmatrix* hm = hmodel->hmatrix;
    for (int32_t i = 0; i < hm->numBones; ++i) {
        const s_hmatrix_bone& b = hm->boneList[i];
        const s_Vector3 p = {b.worldMatrix.element[3], b.worldMatrix.element[7], b.worldMatrix.element[11], 0.0f};
        // The root has no parent, so it gets a square but no line.
        if (b.parent) {
            const s_Vector3 q = {b.parent->worldMatrix.element[3], b.parent->worldMatrix.element[7],
                                 b.parent->worldMatrix.element[11], 0.0f};
            DrawSetFlatColor(0xFFFFFFFF);
            DrawLine(&p, &q);
        }
        DrawSetFlatColor(i == MagicDrawBone ? 0x00FF00FF : 0xFFFF00FF);
        DrawFilledSquare(&p, 0.035f);
    }
    DrawSetZBufferMode(zmode);
    DrawEnableTexture(texture);
    DrawSetProjection(projection);
}

void HModelDebugDrawNormals(s_hmodel* hmodel) {
    if (!hmodel || !hmodel->model) return;
    ModelStartInstance(&hmodel->modelInstance);
    ModelDebugDrawNormals(hmodel->model, hmodel->hmatrix);
    ModelEndInstance(&hmodel->modelInstance);
}

uint32_t HModelReDrawCount() { return ReDraws; }

// Hooks for dynamic vertices and morph targets, which models on this console do not have.
void HModelUpdateDynaVerts(s_hmodel*) {}
// HModelUpdateAnim still calls these two when morphList is set, so they must exist even though
// they do nothing.
void HModelStartMorph(s_hmodel*) {}
void HModelAddMorphTarget(s_hmodel*, int32_t, float) {}

void HModelUpdateVerts(s_hmodel* hmodel) {
    // Neither hmodel nor its model is checked here; Update calls this only after testing both.
    ModelStartInstance(&hmodel->modelInstance);
    ModelCalculateVertices(hmodel->model);
    ModelUpdateVerts(hmodel->model);
    ModelEndInstance(&hmodel->modelInstance);
}
