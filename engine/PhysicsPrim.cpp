// Physics primitives of animated model instances: the per-instance copy and its per-update placement.
#include "engine/PhysicsPrim.h"

#include <cstring>

#include "engine/HMatrix.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "platform/mtx/mtx.h"
#include "platform/os/ByteOrder.h"

namespace {

constexpr uint32_t PRIM_WORDS = phm::PHYSICS_PRIM_SIZE / 4;

}  // namespace

// Every field is a 4-byte word (float or unsigned), stored in the host record's order.
void PhysicsPrimRead(const uint8_t* stored, s_PHYSICS_PRIM* prim) {
    uint32_t words[PRIM_WORDS];
    for (uint32_t i = 0; i < PRIM_WORDS; ++i) words[i] = BeRead32(stored + 4 * i);
    std::memcpy(static_cast<void*>(prim), words, sizeof words);
}

void PhysicsPrimWrite(const s_PHYSICS_PRIM& prim, uint8_t* stored) {
    uint32_t words[PRIM_WORDS];
    std::memcpy(words, &prim, sizeof words);
    for (uint32_t i = 0; i < PRIM_WORDS; ++i) BeWrite32(stored + 4 * i, words[i]);
}

void PhysicsPrim::Init(s_model* model) {
    numPrims = 0;
    primList = nullptr;
    const int32_t count = model ? model->numPhysicsPrim : 0;
    if (count <= 0 || !model->physicsPrimList) return;
    primList = static_cast<s_PHYSICS_PRIM*>(
        QorCalloc(uint32_t(count), uint32_t(sizeof(s_PHYSICS_PRIM)), "Calloc", "PhysicsPrim", __LINE__));
    if (!primList) {
        DEBUG_PRINT("PhysicsPrim: Unable to allocate Primitive list");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        s_PHYSICS_PRIM prim;
        PhysicsPrimRead(model->physicsPrimList + uint32_t(i) * phm::PHYSICS_PRIM_SIZE, &prim);
        if (prim.boneId >= uint32_t(model->numBones)) {
            DEBUG_PRINT("PhysicsPrim: primitive %d names bone %u of a model with %d bones, left out\n", int(i),
                        unsigned(prim.boneId), int(model->numBones));
            continue;
        }
        primList[numPrims++] = prim;
    }
}

void PhysicsPrim::Deinit() {
    if (primList) QorFree(primList);
    numPrims = 0;
    primList = nullptr;
}

void PhysicsPrim::Update(s_hmatrix* header) {
    if (!header) return;
    for (uint32_t i = 0; i < numPrims; ++i) {
        s_PHYSICS_PRIM& prim = primList[i];
        // A level of detail with fewer bones than the model the list came from leaves the rest in place.
        if (prim.boneId >= uint32_t(header->numBones)) continue;
        const auto* m = reinterpret_cast<const float(*)[4]>(header->boneList[prim.boneId].worldMatrix.element);
        const Vec src = {prim.offset.x, prim.offset.y, prim.offset.z};
        Vec dst;
        PSMTXMultVec(m, &src, &dst);
        prim.worldPosition = {dst.x, dst.y, dst.z, prim.offset.w};
    }
}
