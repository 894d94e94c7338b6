// Writes model chunks ("PHM") with the loader's field offsets (engine/ModelFile.h): the 288-byte header
// and every block it names - bones, meshes with their command streams, skinned, rigid and raw
// vertices with weights and the skinning stream, materials, texture and animation definitions,
// collision spheres, link points, veils, collision vertices, normals and indices, collision faces and
// physics primitives (through the game's own record writer), and selection sets as plain records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/PhysicsPrim.h"
#include "engine/QorMaterial.h"

struct PhmCommand {
    uint8_t type = 0, parm8 = 0;
    uint16_t parm16 = 0;
    uint32_t parm32 = 0;
};

struct PhmBone {
    std::array<float, 16> local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 16> model2Bone{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int16_t flags = 0, parent = -1, sibling = -1, child = -1, mesh = -1, boneId = 0;
};

struct PhmMesh {
    std::array<float, 4> center{}, min{}, max{};
    uint32_t flags = 0, materialFlags = 0;
    float radius = 0.0f;
    std::vector<PhmCommand> commands;  // the writer ends the stream with type 0
    bool terminate = true;             // false leaves the end marker out (damaged data for tests)
    int32_t numPolygons = 0;
    std::vector<uint16_t> indices;
    std::vector<uint8_t> displayList;  // bytes placed in the chunk; the mesh's static display list
};

// Positions and normals of skinned and quantised rigid vertices are given as floats and stored in
// signed 16-bit fixed point with the model's fraction bits.
struct PhmSkinnedVertex {
    float u = 0, v = 0;
    std::array<float, 3> coord{}, normal{};
};

struct PhmRigidVertex {
    float u = 0, v = 0;
    std::array<float, 3> coord{};
    std::array<float, 3> normal{};  // stored as three signed bytes
    uint32_t color = 0xFFFFFFFF;
};

struct PhmRawVertex {
    std::array<float, 4> pos{}, normal{};
    std::array<float, 8> weights{};
    std::array<int8_t, 8> boneIds{};
    float u = 0, v = 0;
};

struct PhmSphere {
    std::array<float, 4> offset{};
    int16_t flags = 0;
    uint8_t boneId = 0;
    int8_t link = -1;
    uint32_t group = 0;
    float radius = 0.0f;
};

struct PhmVeil {
    std::array<float, 4> sphere{};
    uint32_t normalIndex = 0;
    std::array<uint16_t, 4> vertIndex{};
    uint32_t flags = 0;
};

struct PhmCollisionVertex {
    float x = 0, y = 0, z = 0;
    uint32_t rgba = 0;
};

struct PhmSpec {
    uint32_t flags = 0;  // phm::MODEL_* bits
    float radius = 0.0f;
    std::array<float, 4> center{}, min{}, max{};
    uint32_t materialFlags = 0;
    int32_t rootBone = 0;
    std::vector<PhmBone> bones;
    std::vector<PhmMesh> meshes;
    // Skinned models: vertices, per-vertex weights (0x8000 = 1.0) and bone ids (0xFF = none), the
    // skinning stream (ended with type 0 by the writer).
    std::vector<PhmSkinnedVertex> skinned;
    std::vector<std::array<uint16_t, 4>> weights;
    std::vector<std::array<uint8_t, 4>> weightBones;
    std::vector<PhmCommand> skinCommands;
    // Rigid models: quantised (20-byte) records when fractionBits > 0, else 48-byte float records.
    std::vector<PhmRigidVertex> rigid;
    uint32_t fractionBits = 8;
    std::vector<PhmRawVertex> raw;  // created-player vertices (flag phm::MODEL_RAW_VERTS)
    std::vector<s_QOR_MATERIAL> materials;  // host records, stored big-endian
    std::vector<std::string> textures, anims;
    std::vector<PhmSphere> spheres, linkPoints;
    std::vector<PhmCollisionVertex> collisionVertices;
    std::vector<std::array<float, 4>> normals;
    std::vector<uint16_t> indices;
    std::vector<PhmVeil> veils;
    std::vector<std::array<uint8_t, 32>> collisionFaces;
    std::vector<s_PHYSICS_PRIM> physicsPrims;  // host records, stored big-endian
    std::vector<std::array<uint8_t, 28>> selectionSets;
    std::vector<std::array<uint8_t, 48>> selectionSetVertices;
    std::vector<uint8_t> referencedBones;
    // The mesh octree's stored bytes (the world module reads them); empty: no octree.
    std::vector<uint8_t> octTree;
};

std::vector<uint8_t> PhmBytes(const PhmSpec& desc);
// A stored (big-endian) material record from a host one.
std::array<uint8_t, 400> PhmStoredMaterial(const s_QOR_MATERIAL& material);

// A unit sphere of `rings` x `segments` quads as one rigid mesh of triangle strips, one default
// material, no bones.
PhmSpec PhmUnitSphere(uint32_t rings, uint32_t segments);
