// Model fixtures written with the tools' model writer and loaded through the game's loader, and the
// two-bone skinned bar the skinning and drawing tests bend.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/Model.h"
#include "engine/ModelGroup.h"
#include "engine/QorMalloc.h"
#include "tools/lib/GrpWriter.h"
#include "tools/lib/PhmWriter.h"

// The chunk in a block of the engine's allocator, as the archive loader hands it over.
inline void* ChunkBlock(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.empty() ? 1 : bytes.size()), "Malloc", "ModelFixture", __LINE__);
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

inline s_model* LoadPhm(const char* name, const std::vector<uint8_t>& bytes) {
    return ModelLoad(name, ChunkBlock(bytes), uint32_t(bytes.size()));
}
inline s_model* LoadPhm(const char* name, const PhmSpec& desc) { return LoadPhm(name, PhmBytes(desc)); }

inline s_QOR_MATERIAL FixtureMaterial(uint32_t flags) {
    s_QOR_MATERIAL m = {};
    m.matrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    m.ambient = m.diffuse = {1, 1, 1, 1};
    m.flags = flags;
    m.drawModes = {0, 2, 2, 1, 0, 0xFF, 0, 0};  // overwrite, no culling, depth test, write, unlit
    m.setupFunc = MATERIAL_SETUP_STANDARD;
    return m;
}

// A bar 2 units tall and `halfWidth` either side of x = 0, standing on the origin: bone 0 at the origin,
// bone 1 one unit up. Rows at y = 0, 1, 2 (two vertices each): the bottom row follows bone 0, the middle
// row both at half weight, the top row bone 1. One unlit white material; one strip.
inline PhmSpec SkinnedBar(float halfWidth = 0.25f) {
    PhmSpec s;
    s.flags = phm::MODEL_SKINNED;
    s.fractionBits = 12;
    s.radius = 2.0f;
    PhmBone b0, b1;
    b0.child = 1;
    b1.parent = 0;
    b1.boneId = 1;
    b1.local[7] = 1.0f;        // one unit up from bone 0
    b1.model2Bone[7] = -1.0f;  // inverse bind
    s.bones = {b0, b1};
    for (int row = 0; row < 3; ++row)
        for (int side = 0; side < 2; ++side) {
            PhmSkinnedVertex v;
            v.coord = {side ? halfWidth : -halfWidth, float(row), 0.0f};
            v.normal = {0, 0, 1};
            s.skinned.push_back(v);
            s.weights.push_back(row == 1 ? std::array<uint16_t, 4>{0x4000, 0x4000, 0, 0} : std::array<uint16_t, 4>{0x8000, 0, 0, 0});
            s.weightBones.push_back(row == 0 ? std::array<uint8_t, 4>{0, 0xFF, 0xFF, 0xFF}
                                    : row == 1 ? std::array<uint8_t, 4>{0, 1, 0xFF, 0xFF}
                                               : std::array<uint8_t, 4>{1, 0xFF, 0xFF, 0xFF});
        }
    s.skinCommands = {{phm::VCMD_BONES1, 0, 0, 0}, {phm::VCMD_RUN, 0, 0, 2},
                      {phm::VCMD_BONES2, 0, 1, 0}, {phm::VCMD_RUN, 0, 2, 2},
                      {phm::VCMD_BONES1, 1, 0, 0}, {phm::VCMD_RUN, 0, 4, 2}};
    PhmMesh mesh;
    mesh.numPolygons = 4;
    mesh.indices = {0, 1, 2, 3, 4, 5};
    mesh.commands = {{phm::MCMD_MATERIAL, 0, 0, 0}, {phm::MCMD_MATRIX2, 0, 1, 0}, {phm::MCMD_STRIP, 0, 4, 0}};
    s.meshes = {mesh};
    s.materials = {FixtureMaterial(MF_Has_Opaque)};
    return s;
}
