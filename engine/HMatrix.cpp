// Bone matrix hierarchies: allocation, initialisation from the bone definitions, the tree walks that
// build the local, model, world and skinning matrices, the reset back to the bind pose, and mirroring.
#include "engine/HMatrix.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"

namespace {

// Holds a skeleton as one memory block and turns its local poses into matrices. HMatrixInit links
// the bones from their definitions; the build functions then walk from the root, looping over
// siblings and recursing into children, so a parent's matrices are ready before its children need
// them. The changed flags say which parts of a pose were written since the last build, and the
// reset flags on the hierarchy choose between a plain build, a jump to the bind pose and a gradual
// blend to it. Mirroring runs on separate matrices and writes its result back into a local pose.
constexpr uint32_t CHANGED = HBONE_QuatChanged | HBONE_TransChanged | HBONE_ScaleChanged;
// Rounded up to a multiple of 32 so that the bone array behind the header keeps the block's
// alignment; a header of 40 bytes would take 64.
constexpr uint32_t HEADER_BYTES = (sizeof(s_hmatrix) + 31u) & ~31u;

const s_Vector3 UnitScale = {1.0f, 1.0f, 1.0f, 0.0f};

// An id outside the hierarchy gives null, which is how a definition with no parent, sibling or
// child ends up with an empty link.
s_hmatrix_bone* BoneAt(s_hmatrix* h, int32_t id) {
    return id >= 0 && id < h->numBones ? &h->boneList[id] : nullptr;
}

s_hmatrix_bone* RootOf(s_hmatrix* h) { return h ? BoneAt(h, h->rootBone) : nullptr; }

// `parent` applied after `m`.
void Apply(s_Matrix4* out, const s_Matrix4* m, const s_Matrix4* parent) { Matrix4MultMatrix3x4(out, m, parent); }

void TransOf(s_Vector3* out, const s_Matrix4* m) {
    out->x = m->element[3];
    out->y = m->element[7];
    out->z = m->element[11];
}

// The bind pose of a bone as a local pose: rotation and translation of its bind matrix, unit scale.
void BindPose(s_QuatCoordSys* out, const s_hmatrix_bone* b) {
    Matrix4ToQuat(&out->quat, b->baseLocalMatrix);
    TransOf(&out->trans, b->baseLocalMatrix);
    out->scale = UnitScale;
}

// The local-scale path: the bone's scale reaches its skinning matrix only; its local matrix is unscaled.
void BuildLocalScaled(s_hmatrix_bone* b, const s_Matrix4* parentModel) {
    s_Matrix4 scratch;
    QuatCoordSysToMatrix4(&scratch, &b->localQuatSys);
    Apply(&scratch, &scratch, parentModel);
    Apply(&b->modelMatrixInv, b->baseModel2BoneMatrix, &scratch);
    const s_Vector3 keep = b->localQuatSys.scale;
    b->localQuatSys.scale = UnitScale;
    QuatCoordSysToMatrix4(&b->localMatrix, &b->localQuatSys);
    b->localQuatSys.scale = keep;
}

// Model, skinning and world matrices of a bone whose local matrix is ready; `recurse` builds the children.
template <typename Recurse>
void FinishBone(s_hmatrix_bone* b, const s_Matrix4* parentModel, const s_Matrix4* parentWorld, Recurse recurse) {
    Apply(&b->modelMatrix, &b->localMatrix, parentModel);
    // BuildLocalScaled has already stored a skinning matrix with the scale in it; computing it
    // here would overwrite that with an unscaled one.
    if (!(b->flags & HBONE_LocalScaleChanged)) Apply(&b->modelMatrixInv, b->baseModel2BoneMatrix, &b->modelMatrix);
    Apply(&b->worldMatrix, &b->localMatrix, parentWorld);
    if (b->child) recurse(b->child, &b->modelMatrix, &b->worldMatrix);
}

// Parts flagged in `written` keep the animation's value; the others move from the captured pose at
// pct 0 to the bind pose at pct 1.
void BlendPose(s_QuatCoordSys* pose, const s_hmatrix_bone* b, uint32_t written, float pct, bool blendScale) {
    if (!(written & HBONE_QuatChanged)) QuatSlerp(&pose->quat, &b->blendQuatSys.quat, &b->resetQuatSys.quat, pct);
    if (!(written & HBONE_TransChanged))
        Vect3Interpolate(&pose->trans, &b->blendQuatSys.trans, &b->resetQuatSys.trans, pct);
    if (blendScale && !(written & HBONE_ScaleChanged))
        Vect3Interpolate(&pose->scale, &b->blendQuatSys.scale, &b->resetQuatSys.scale, pct);
}

// The channels the animation did not write this frame take the bind pose, and count as written.
void FillUnwritten(s_hmatrix_bone* b, s_QuatCoordSys* pose) {
    s_QuatCoordSys bind;
    BindPose(&bind, b);
    if (!(b->flags & HBONE_QuatChanged)) pose->quat = bind.quat;
    if (!(b->flags & HBONE_TransChanged)) pose->trans = bind.trans;
    if (!(b->flags & HBONE_ScaleChanged)) pose->scale = bind.scale;
    // HMatrixBuildMatrices skips the local matrix of a bone without these flags, so the filled-in
    // parts would otherwise not show.
    b->flags |= CHANGED;
}

// Fixes the two ends of the reset blend: the pose as it stands now and the bind pose.
void CaptureResetBlend(s_hmatrix* h) {
    for (int32_t i = 0; i < h->numBones; ++i) {
        s_hmatrix_bone* b = &h->boneList[i];
        b->blendQuatSys = b->localQuatSys;
        BindPose(&b->resetQuatSys, b);
    }
}

int32_t FlipAxisOf(const s_hmodel_mirror_info& info) {
    return info.BoneFlipAxis == M_AXIS_None ? M_AXIS_Z : info.BoneFlipAxis;
}

}  // namespace

// Header and bones share one block, so a single free releases both. Bones between numBones and
// maxBones stay zeroed and are not initialised. The base matrix pointers refer into `bones`, so
// the definitions must outlive the hierarchy.
s_hmatrix* HMatrixAllocEx(const s_hmatrix_bone_def* bones, int32_t maxBones, int32_t numBones, int32_t rootBone,
                          const void* boneRemap) {
    if (numBones < 0) numBones = 0;
    if (maxBones < numBones) maxBones = numBones;
    // The bone count is stored as int16_t, whose largest value is 0x7FFF.
    if (maxBones > 0x7FFF) return nullptr;
    const uint32_t size = HEADER_BYTES + uint32_t(maxBones) * uint32_t(sizeof(s_hmatrix_bone));
    uint8_t* block = static_cast<uint8_t*>(QorAlignedMalloc(size, 32, "Malloc", "HMatrix", __LINE__));
    if (!block) return nullptr;
    std::memset(block, 0, size);
    s_hmatrix* h = reinterpret_cast<s_hmatrix*>(block);
    h->numBones = int16_t(numBones);
    h->rootBone = int16_t(rootBone);
    h->boneRemapList = boneRemap;
    h->blendPercent = 0.0f;
    h->flags = 0;
    h->skelMirrorTable = nullptr;
    h->boneList = reinterpret_cast<s_hmatrix_bone*>(block + HEADER_BYTES);
    HMatrixInit(h, bones);
    return h;
}

s_hmatrix* HMatrixAlloc(const s_hmatrix_bone_def* bones, int32_t numBones, int32_t rootBone, const void* boneRemap) {
    return HMatrixAllocEx(bones, numBones, numBones, rootBone, boneRemap);
}

void HMatrixFree(s_hmatrix* hmatrix) {
    if (hmatrix) QorMallocFree(hmatrix);
}

void HMatrixInit(s_hmatrix* h, const s_hmatrix_bone_def* hdef) {
    if (!h) return;
    h->flags = 0;
    for (int32_t i = 0; i < h->numBones; ++i) {
        s_hmatrix_bone* b = &h->boneList[i];
        std::memset(b, 0, sizeof *b);
        b->localMatrixMirrored = IDMatrix4;
        b->modelMatrixMirrored = IDMatrix4;
        b->worldMatrix = IDMatrix4;
        if (!hdef) {
            b->localMatrix = IDMatrix4;
            // Without definitions the base pointers refer to the bone's own localMatrix and so
            // follow it whenever it is rebuilt.
            b->baseLocalMatrix = &b->localMatrix;
            b->baseModel2BoneMatrix = &b->localMatrix;
            // Chains the bones as siblings in index order, so a walk starting at bone 0 reaches
            // them all. The link goes on the previous bone, which has already been cleared.
            if (i > 0) h->boneList[i - 1].sibling = b;
        } else {
            const s_hmatrix_bone_def& d = hdef[i];
            b->flags = uint32_t(int32_t(d.flags));
            b->localMatrix = d.localMatrix;
            b->modelMatrix = IDMatrix4;
            b->baseLocalMatrix = &d.localMatrix;
            b->baseModel2BoneMatrix = &d.model2BoneMatrix;
            b->boneId[0] = d.boneId;
            b->boneId[1] = d.parentId;
            b->parent = BoneAt(h, d.parentId);
            b->sibling = BoneAt(h, d.siblingId);
            b->child = BoneAt(h, d.childId);
        }
        Matrix4ToQuatCoordSys(&b->localQuatSys, &b->localMatrix);
        b->localQuatSysMirrored = b->localQuatSys;
    }
}

// Bones without changes keep their local matrix but still get new model and world matrices, since
// a parent may have moved. Clearing the changed flags uses up this round of writes, so the pose
// must be evaluated before the build.
void HMatrixBuildMatrices(s_hmatrix_bone* hbone, const s_Matrix4* parentModel, const s_Matrix4* parentWorld) {
    for (s_hmatrix_bone* b = hbone; b; b = b->sibling) {
        if (b->flags & (CHANGED | HBONE_LocalScaleChanged)) {
            if (b->flags & HBONE_LocalScaleChanged) BuildLocalScaled(b, parentModel);
            else QuatCoordSysToMatrix4(&b->localMatrix, &b->localQuatSys);
            b->flags &= ~CHANGED;
        }
        FinishBone(b, parentModel, parentWorld, HMatrixBuildMatrices);
    }
}

void HMatrixBuildMatricesReset(s_hmatrix_bone* hbone, const s_Matrix4* modelMatrix, const s_Matrix4* worldMatrix,
                               float pct) {
    for (s_hmatrix_bone* b = hbone; b; b = b->sibling) {
        const bool localScale = (b->flags & HBONE_LocalScaleChanged) != 0;
        // The flags must be read here before the next line clears them, as they protect what the
        // animation wrote. Scale is left out of the blend for a bone on the local-scale path.
        BlendPose(&b->localQuatSys, b, b->flags, pct, !localScale);
        b->flags &= ~CHANGED;
        if (localScale) BuildLocalScaled(b, modelMatrix);
        else QuatCoordSysToMatrix4(&b->localMatrix, &b->localQuatSys);
        FinishBone(b, modelMatrix, worldMatrix, [pct](s_hmatrix_bone* c, const s_Matrix4* m, const s_Matrix4* w) {
            HMatrixBuildMatricesReset(c, m, w, pct);
        });
    }
}

// Rebuilds every bone it reaches and leaves the changed flags alone, because GetMirroredMatrices
// still needs them to know what to write back.
void HMatrixBuildMatricesMirrored(s_hmatrix_bone* hbone, const s_Matrix4* parentModel, const s_Matrix4* parentWorld) {
    for (s_hmatrix_bone* b = hbone; b; b = b->sibling) {
        QuatCoordSysToMatrix4(&b->localMatrixMirrored, &b->localQuatSysMirrored);
        Apply(&b->modelMatrixMirrored, &b->localMatrixMirrored, parentModel);
        if (b->child) HMatrixBuildMatricesMirrored(b->child, &b->modelMatrixMirrored, parentWorld);
    }
}

void HMatrixBuildMatricesResetMirrored(s_hmatrix_bone* hbone, const s_Matrix4* modelMatrix,
                                       const s_Matrix4* worldMatrix, float pct) {
    for (s_hmatrix_bone* b = hbone; b; b = b->sibling) {
        BlendPose(&b->localQuatSysMirrored, b, b->flags, pct, !(b->flags & HBONE_LocalScaleChanged));
        QuatCoordSysToMatrix4(&b->localMatrixMirrored, &b->localQuatSysMirrored);
        Apply(&b->modelMatrixMirrored, &b->localMatrixMirrored, modelMatrix);
        if (b->child) HMatrixBuildMatricesResetMirrored(b->child, &b->modelMatrixMirrored, worldMatrix, pct);
    }
}

// Without the reset flag this is a plain build. A reset without blending fills the unwritten parts
// from the bind pose once and drops the flag. A blended reset captures its start on the first call
// only, since capturing again would move the start each frame, and ends once blendPercent reaches
// 1; the percentage is only read here.
void HMatrixUpdateMatrices(s_hmatrix* h, const s_Matrix4* model, const s_Matrix4* world) {
    s_hmatrix_bone* root = RootOf(h);
    if (!root) return;
    if (!(h->flags & HMATRIX_Reset)) {
        HMatrixBuildMatrices(root, model, world);
        return;
    }
    if (!(h->flags & HMATRIX_ResetInit)) {
        if (!(h->flags & HMATRIX_Blend)) {
            h->flags &= ~(HMATRIX_Reset | HMATRIX_ResetInit);
            for (int32_t i = 0; i < h->numBones; ++i) FillUnwritten(&h->boneList[i], &h->boneList[i].localQuatSys);
            HMatrixBuildMatrices(root, model, world);
            return;
        }
        h->flags |= HMATRIX_ResetInit;
        CaptureResetBlend(h);
    }
    HMatrixBuildMatricesReset(root, model, world, h->blendPercent);
    if (h->blendPercent >= 1.0f) h->flags &= ~(HMATRIX_Reset | HMATRIX_Blend | HMATRIX_ResetInit);
}

// Model matrices are built relative to identity, so `world` affects the world matrices alone.
void HMatrixUpdateMatrix(s_hmatrix* hmatrix, const s_Matrix4* world) {
    if (!hmatrix) return;
    HMatrixUpdateMatrices(hmatrix, &IDMatrix4, world);
    hmatrix->flags |= HMATRIX_Valid;
}

void HMatrixUpdateMatricesMirrored(s_hmatrix* h, const s_Matrix4* model, const s_Matrix4* world) {
    s_hmatrix_bone* root = RootOf(h);
    if (!root) return;
    if (!(h->flags & HMATRIX_Reset)) {
        HMatrixBuildMatricesMirrored(root, model, world);
        return;
    }
    if (!(h->flags & HMATRIX_ResetInit)) {
        if (!(h->flags & HMATRIX_Blend)) {
            // Marks all parts as written, so GetMirroredMatrices returns rotation and translation
            // for each bone it handles and the later unmirrored build does not refill them. The
            // reset flags are left for that build to clear.
            for (int32_t i = 0; i < h->numBones; ++i)
                FillUnwritten(&h->boneList[i], &h->boneList[i].localQuatSysMirrored);
            HMatrixBuildMatricesMirrored(root, model, world);
            return;
        }
        CaptureResetBlend(h);
    }
    HMatrixBuildMatricesResetMirrored(root, model, world, h->blendPercent);
}

// Changes dst in place by negating one row, translation included, and one column of the 3x3 part.
// For X and Z these are row 0 and column 1: elements 0, 2, 3, 5 and 9 change sign, while element 1
// is negated twice and stays. Two negations keep the determinant's sign, so a rotation remains one
// that can become a quaternion.
void Matrix4Mirror(s_Matrix4* dst, const s_Matrix4*, int32_t MirrorAxis, int32_t FlipAxis) {
    auto index = [](int32_t axis) { return axis == M_AXIS_X ? 0 : axis == M_AXIS_Z ? 1 : axis == M_AXIS_Y ? 2 : -1; };
    const int32_t row = index(MirrorAxis);
    if (row >= 0)
        for (int c = 0; c < 4; ++c) dst->element[4 * row + c] = -dst->element[4 * row + c];
    const int32_t col = index(FlipAxis);
    if (col >= 0)
        for (int r = 0; r < 3; ++r) dst->element[4 * r + col] = -dst->element[4 * r + col];
}

// Needs modelMatrixMirrored to be freshly built. The first loop mirrors the model matrices and
// swaps paired bones; the second converts them to local poses.
void GetMirroredMatrices(s_hmatrix* h, int32_t isDynamic) {
    if (!h || !h->skelMirrorTable) return;
    const int32_t n = h->numBones;
    // `done` below has a fixed size, so a larger skeleton is left unmirrored with a message.
    if (n > HMATRIX_MAX_MIRROR_BONES) {
        DEBUG_PRINT("GetMirroredMatrices: %d bones, mirroring supports %d!\n", int(n), int(HMATRIX_MAX_MIRROR_BONES));
        return;
    }
    const s_hmodel_mirror_info* table = h->skelMirrorTable;
    bool done[HMATRIX_MAX_MIRROR_BONES] = {};
    for (int32_t i = 0; i < n; ++i) {
        const int32_t s = table[i].SourceIndex;
        // Stops a pair from being swapped back: if bones 3 and 7 name each other, both are
        // finished at 3 and 7 is skipped.
        if (done[i] || s < 0 || s >= n) continue;
        s_Matrix4& mi = h->boneList[i].modelMatrixMirrored;
        if (s == i) {
            Matrix4Mirror(&mi, nullptr, M_AXIS_X, FlipAxisOf(table[i]));
            done[i] = true;
            continue;
        }
        s_Matrix4& ms = h->boneList[s].modelMatrixMirrored;
        // Copies are needed because each matrix replaces the other. The flip axis comes from the
        // table entry of the bone that receives the matrix.
        s_Matrix4 t0 = mi, t1 = ms;
        Matrix4Mirror(&t0, nullptr, M_AXIS_X, FlipAxisOf(table[s]));
        Matrix4Mirror(&t1, nullptr, M_AXIS_X, FlipAxisOf(table[i]));
        mi = t1;
        ms = t0;
        done[i] = done[s] = true;
    }
    // A separate loop, because a bone's local matrix depends on its parent's final mirrored
    // matrix, and the parent may have been swapped at a higher index.
    for (int32_t i = 0; i < n; ++i) {
        if (table[i].SourceIndex < 0) continue;
        s_hmatrix_bone* b = &h->boneList[i];
        s_QuatCoordSys* target = isDynamic ? &b->localQuatSysMirrored : &b->localQuatSys;
        const int32_t p = b->boneId[1];
        s_Matrix4 local = b->modelMatrixMirrored;
        // A bone without a parent in range (bone 0 or another root) keeps its model-space pose.
        if (i != 0 && p >= 0 && p < n) {
            s_Matrix4 inverse;
            // Removing the parent's matrix turns the model-space result into a local one. If the
            // parent cannot be inverted, `local` stays in model space.
            if (Matrix4AffineInverse(&inverse, &h->boneList[p].modelMatrixMirrored))
                Apply(&local, &b->modelMatrixMirrored, &inverse);
        }
        // Only parts written this frame are replaced, and scale is not written back at all.
        if (b->flags & HBONE_QuatChanged) Matrix4ToQuat(&target->quat, &local);
        if (b->flags & HBONE_TransChanged) TransOf(&target->trans, &local);
    }
}
