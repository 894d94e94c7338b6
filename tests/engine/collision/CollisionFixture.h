// Collision models written with the tools' model writer (collision vertices, normals, faces with their
// axis bits, and a collision octree from the shared builder) and caches filled by hand.
#pragma once

#include <array>
#include <vector>

#include "engine/ModelFile.h"
#include "engine/PolyCollide.h"
#include "platform/os/ByteOrder.h"
#include "tools/lib/OctreeBuilder.h"
#include "tools/lib/PhmWriter.h"

struct CollisionFace {
    std::vector<uint16_t> verts;  // three or four
    std::array<float, 3> normal{0, 1, 0};
    uint16_t flags = COLLISION_Player_Obs | COLLISION_Shadow_Obs;
    uint16_t boneId = 0;
};

// The stored model: faces get the Quad bit and the axis bits of their normal; the collision octree is
// attached when `octree` is set. `badIndex` makes face 0 name a vertex past the table.
inline std::vector<uint8_t> CollisionModelBytes(const std::vector<std::array<float, 3>>& verts,
                                                const std::vector<CollisionFace>& faces, bool octree,
                                                bool badIndex = false) {
    PhmSpec s;
    for (const auto& v : verts) s.collisionVertices.push_back({v[0], v[1], v[2], 0});
    std::vector<std::vector<uint16_t>> lists;
    for (const CollisionFace& f : faces) {
        const uint16_t normalIndex = uint16_t(s.normals.size());
        s.normals.push_back({f.normal[0], f.normal[1], f.normal[2], 0.0f});
        const s_Vector3 n = {f.normal[0], f.normal[1], f.normal[2], 0.0f};
        uint16_t flags = uint16_t((f.flags & 0x81FF) | PolyCollideAxisBits(&n));
        if (f.verts.size() == 4) flags |= COLLISION_Quad;
        std::array<uint8_t, 32> rec{};
        BeWrite16(&rec[collface::F_FLAGS], flags);
        BeWrite16(&rec[collface::F_NORMAL_INDEX], normalIndex);
        BeWrite16(&rec[collface::F_BONE_ID], f.boneId);
        for (size_t k = 0; k < f.verts.size(); ++k) BeWrite16(&rec[collface::F_VERT_INDEX + k * 2], f.verts[k]);
        s.collisionFaces.push_back(rec);
        lists.push_back(f.verts);
    }
    if (badIndex && !s.collisionFaces.empty()) BeWrite16(&s.collisionFaces[0][collface::F_VERT_INDEX], uint16_t(verts.size()));
    std::vector<uint8_t> bytes = PhmBytes(s);
    if (octree) OctreeAttach(bytes, phm::H_COLLISION_OCT_TREE, OctreeBuild(OctreeFaceItems(verts, lists)));
    return bytes;
}

// A floor of nx x nz unit quads on y = 0 centred on the origin, facing up (nz = 0: square).
inline void Floor(int32_t nx, std::vector<std::array<float, 3>>& verts, std::vector<CollisionFace>& faces,
                  int32_t nz = 0) {
    if (nz <= 0) nz = nx;
    const float hx = float(nx) * 0.5f, hz = float(nz) * 0.5f;
    for (int32_t z = 0; z <= nz; ++z)
        for (int32_t x = 0; x <= nx; ++x) verts.push_back({float(x) - hx, 0.0f, float(z) - hz});
    for (int32_t z = 0; z < nz; ++z)
        for (int32_t x = 0; x < nx; ++x) {
            const uint16_t a = uint16_t(z * (nx + 1) + x);
            // Counter-clockwise seen from above.
            faces.push_back({{a, uint16_t(a + nx + 1), uint16_t(a + nx + 2), uint16_t(a + 1)}});
        }
}

// Appends a polygon to a cache by hand (axis bits from its normal).
inline s_cache_poly& AddPoly(s_collision_cache* cache, std::vector<s_Vector3> coords, s_Vector3 normal,
                             uint16_t flags = COLLISION_Player_Obs) {
    s_cache_poly& p = cache->polygons[cache->count++];
    p = {};
    for (size_t k = 0; k < coords.size(); ++k) p.coord[k] = coords[k];
    p.vertCount = uint16_t(coords.size());
    p.normal = normal;
    p.flags = uint16_t(flags | PolyCollideAxisBits(&normal) | (coords.size() == 4 ? COLLISION_Quad : 0));
    return p;
}

// A unit-size square on y = `y` from (x0, z0), facing up.
inline s_cache_poly& AddSquare(s_collision_cache* cache, float x0, float z0, float y = 0.0f, float size = 1.0f,
                               uint16_t flags = COLLISION_Player_Obs) {
    return AddPoly(cache, {{x0, y, z0, 0}, {x0, y, z0 + size, 0}, {x0 + size, y, z0 + size, 0}, {x0 + size, y, z0, 0}},
                   {0, 1, 0, 0}, flags);
}
