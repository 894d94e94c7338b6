// Physics primitives: the spheres and boxes a model attaches to its bones. Every animated model instance
// keeps its own copy of its model's list and moves the primitives with the bones each update.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/ModelFile.h"

struct s_model;
struct s_hmatrix;

enum e_PHYSICS_PRIM_TYPE : uint32_t { PHYSICS_PRIM_TYPE_SPHERE = 0, PHYSICS_PRIM_TYPE_BOX = 1 };

// One primitive. The host record has the stored record's layout (twenty 4-byte words, no pointers), so
// the stored and the host form differ only in byte order.
struct s_PHYSICS_PRIM {
    s_Vector3 offset;         // position in the space of bone boneId
    s_Vector3 worldPosition;  // kept current by PhysicsPrim::Update
    s_Quaternion rotation;
    uint32_t physicsType;  // e_PHYSICS_PRIM_TYPE
    uint32_t boneId;
    float radius;  // sphere
    float width;   // box
    float height;
    float length;
    float mass;
    uint32_t pad;
};

static_assert(sizeof(s_PHYSICS_PRIM) == phm::PHYSICS_PRIM_SIZE, "stored physics primitive is 80 bytes");
static_assert(offsetof(s_PHYSICS_PRIM, rotation) == 32 && offsetof(s_PHYSICS_PRIM, physicsType) == 48 &&
                  offsetof(s_PHYSICS_PRIM, boneId) == 52 && offsetof(s_PHYSICS_PRIM, radius) == 56 &&
                  offsetof(s_PHYSICS_PRIM, mass) == 72,
              "physics primitive fields sit where the stored record has them");

// The one read/write pair of the stored (big-endian) record, used by the model loader's side and by the
// model writer.
void PhysicsPrimRead(const uint8_t* stored, s_PHYSICS_PRIM* prim);
void PhysicsPrimWrite(const s_PHYSICS_PRIM& prim, uint8_t* stored);

// The physics primitives of an animated model instance.
struct PhysicsPrim {
    uint32_t numPrims;
    s_PHYSICS_PRIM* primList;  // owned copy

    // Copies the model's primitives (a primitive whose bone the model does not have is left out, with a
    // message); out of memory leaves none.
    void Init(s_model* model);
    void Deinit();
    // Each primitive's world position: its offset carried by its bone's world matrix.
    void Update(s_hmatrix* header);
};
