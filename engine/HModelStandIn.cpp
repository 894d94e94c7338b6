/*
 * Builds a bone hierarchy and turns its local matrices into model and world matrices. Allocation
 * makes one block with the header in front of the bone array, then HMatrixInit fills the bones
 * from their definitions and turns parent, sibling and child indices into pointers.
 * HMatrixUpdateMatrix follows those links from the root, so it needs an initialised hierarchy and
 * a valid rootBone.
 */
#include "engine/HModelStandIn.h"

#include <cstring>

#include "engine/Model.h"
#include "engine/QorMalloc.h"

s_hmatrix* HMatrixAllocEx(s_hmatrix_bone_def* bones, int32_t maxBones, int32_t numBones, int32_t rootBone,
                          uint8_t* boneRemap) {
    // The array has room for maxBones records while HMatrixInit fills numBones of them, so
    // numBones must not exceed maxBones.
    const uint32_t n = maxBones > 0 ? uint32_t(maxBones) : 0;
    uint8_t* p = static_cast<uint8_t*>(
        QorAlignedMalloc(uint32_t(sizeof(s_hmatrix) + 32 + n * sizeof(s_hmatrix_bone)), 32, "Malloc", "HMatrix", __LINE__));
    if (!p) return nullptr;
    s_hmatrix* h = reinterpret_cast<s_hmatrix*>(p);
    std::memset(h, 0, sizeof *h);
    h->numBones = int16_t(numBones);
    h->rootBone = int16_t(rootBone);
    h->boneRemapList = boneRemap;
    h->boneList = reinterpret_cast<s_hmatrix_bone*>(p + ((sizeof(s_hmatrix) + 31) & ~size_t(31)));
    HMatrixInit(h, bones);
    return h;
}

s_hmatrix* HMatrixAlloc(s_hmatrix_bone_def* bones, int32_t numBones, int32_t rootBone, uint8_t* boneRemap) {
    return HMatrixAllocEx(bones, numBones, numBones, rootBone, boneRemap);
}

void HMatrixFree(s_hmatrix* hmatrix) {
    if (hmatrix) QorFree(hmatrix);
}

void HMatrixInit(s_hmatrix* h, s_hmatrix_bone_def* defs) {
    h->flags = 0;
    for (int32_t i = 0; i < h->numBones; ++i) {
        s_hmatrix_bone& b = h->boneList[i];
        std::memset(&b, 0, sizeof b);
        b.worldMatrix = b.modelMatrix = b.modelMatrixInv = b.localMatrixMirrored = b.modelMatrixMirrored = IDMatrix4;
        if (defs) {
            const s_hmatrix_bone_def& d = defs[i];
            b.flags = uint32_t(int32_t(d.flags));
            b.localMatrix = d.localMatrix;
            // These two point into the caller's definitions, which must therefore outlive the
            // hierarchy.
            b.baseLocalMatrix = &d.localMatrix;
            b.baseModel2BoneMatrix = &d.model2BoneMatrix;
            b.boneId[0] = d.boneId;
            b.boneId[1] = d.parentId;
            b.parent = d.parentId >= 0 ? &h->boneList[d.parentId] : nullptr;
            b.sibling = d.siblingId >= 0 ? &h->boneList[d.siblingId] : nullptr;
            b.child = d.childId >= 0 ? &h->boneList[d.childId] : nullptr;
        } else {
            b.localMatrix = IDMatrix4;
            b.baseLocalMatrix = b.baseModel2BoneMatrix = &b.localMatrix;
            // Without definitions the bones form one flat sibling chain. The previous bone was
            // cleared on its own pass, so this link survives.
            if (i > 0) h->boneList[i - 1].sibling = &b;
        }
    }
}

namespace {
void Build(s_hmatrix_bone* b, const s_Matrix4* model, const s_Matrix4* world) {
    for (; b; b = b->sibling) {
        Matrix4MultMatrix3x4(&b->modelMatrix, &b->localMatrix, model);
        // Despite its name this is the model-to-bone matrix multiplied by the current model
        // matrix, not a computed inverse.
        Matrix4MultMatrix3x4(&b->modelMatrixInv, b->baseModel2BoneMatrix, &b->modelMatrix);
        Matrix4MultMatrix3x4(&b->worldMatrix, &b->localMatrix, world);
        if (b->child) Build(b->child, &b->modelMatrix, &b->worldMatrix);
    }
}
}  // namespace

void HMatrixUpdateMatrix(s_hmatrix* h, const s_Matrix4* world) {
    if (h->numBones > 0) Build(&h->boneList[h->rootBone], &IDMatrix4, world);
    h->flags |= 0x80000000u;
}
