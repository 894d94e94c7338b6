// A rigid scene model made of quads (see the header).
#include "tools/lib/SceneModelBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/ModelFile.h"
#include "engine/PolyCollide.h"
#include "platform/os/ByteOrder.h"
#include "tools/lib/OctreeBuilder.h"

uint32_t SceneShade(uint32_t rgb, float f) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) out |= uint32_t(std::lround(float((rgb >> s) & 0xFF) * f)) << s;
    return out;
}

void SceneModelBuilder::Corners(const ContentQuad& q, const std::array<uint32_t, 4>& rgba) {
    const uint16_t base = uint16_t(m_Model.rigid.size());
    for (size_t i = 0; i < 4; ++i) {
        const Vec3& c = q.corners[i];
        PhmRigidVertex v;
        v.coord = c;
        v.normal = q.normal;
        v.color = rgba[i];
        m_Model.rigid.push_back(v);
        for (int k = 0; k < 3; ++k) m_Min[k] = std::min(m_Min[k], c[k]), m_Max[k] = std::max(m_Max[k], c[k]);
    }
    // A strip of two triangles: a, b, d, c.
    m_Strips.push_back({uint16_t(base), uint16_t(base + 1), uint16_t(base + 3), uint16_t(base + 2)});
}

void PhmAddCollisionQuad(PhmSpec& model, const ContentQuad& q, uint16_t flags, int16_t surface) {
    const uint16_t first = uint16_t(model.collisionVertices.size());
    for (const Vec3& c : q.corners) model.collisionVertices.push_back({c[0], c[1], c[2], 0});
    const uint16_t normalIndex = uint16_t(model.normals.size());
    model.normals.push_back({q.normal[0], q.normal[1], q.normal[2], 0});
    const s_Vector3 n = {q.normal[0], q.normal[1], q.normal[2], 0};
    std::array<uint8_t, 32> rec{};
    BeWrite16(&rec[collface::F_FLAGS], uint16_t(flags | PolyCollideAxisBits(&n) | COLLISION_Quad));
    BeWrite16(&rec[collface::F_SURFACE], uint16_t(surface));
    BeWrite16(&rec[collface::F_NORMAL_INDEX], normalIndex);
    for (size_t k = 0; k < 4; ++k) BeWrite16(&rec[collface::F_VERT_INDEX + k * 2], uint16_t(first + k));
    model.collisionFaces.push_back(rec);
}

void SceneModelBuilder::Quad(const ContentQuad& q, uint32_t colour, uint16_t collision, int16_t surface, bool draw) {
    if (draw) {
        // Baked shading: tops full colour, sides darker, in the vertex colours of one white material.
        const float shade = q.normal[1] > 0.5f ? 1.0f : q.normal[1] < -0.5f ? 0.5f : 0.75f;
        const uint32_t rgba = SceneShade(colour, shade) << 8 | 0xFF;
        Corners(q, {rgba, rgba, rgba, rgba});
    }
    if (collision) {
        const uint16_t first = uint16_t(m_CollVerts.size());
        PhmAddCollisionQuad(m_Model, q, collision, surface);
        std::vector<uint16_t> face;
        for (const Vec3& c : q.corners) {
            m_CollVerts.push_back(c);
            face.push_back(uint16_t(first + face.size()));
        }
        m_Faces.push_back(face);
    }
}

void SceneModelBuilder::LitQuad(const ContentQuad& q, const std::array<uint32_t, 4>& colours) {
    std::array<uint32_t, 4> rgba;
    for (size_t i = 0; i < 4; ++i) rgba[i] = (colours[i] & 0xFFFFFF) << 8 | 0xFF;
    Corners(q, rgba);
}

void SceneModelBuilder::Box(const Vec3& lo, const Vec3& hi, const SceneSurface& s, uint32_t sideColour) {
    const std::vector<ContentQuad> faces = ContentBox(lo, hi);
    Quad(faces[0], s.colour, COLLISION_Player_Obs, s.surface);
    for (size_t i = 1; i < 5; ++i) Quad(faces[i], sideColour, COLLISION_Player_Obs | COLLISION_Camera_Obs, s.surface);
}

std::vector<uint8_t> SceneModelBuilder::Bytes() {
    // The strips in meshes of up to MESH_STRIPS quads, each mesh an item of the drawing octree.
    constexpr size_t MESH_STRIPS = 64;
    std::vector<OctreeItem> meshItems;
    for (size_t first = 0; first < m_Strips.size(); first += MESH_STRIPS) {
        PhmMesh mesh;
        mesh.commands.push_back({phm::MCMD_MATERIAL, 0, 0, 0});
        Vec3 lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
        for (size_t i = first; i < std::min(first + MESH_STRIPS, m_Strips.size()); ++i) {
            mesh.commands.push_back({phm::MCMD_GQR_STRIP, 0, 2, uint32_t(mesh.indices.size())});
            for (uint16_t v : m_Strips[i]) {
                mesh.indices.push_back(v);
                const auto& c = m_Model.rigid[v].coord;
                for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
            }
            mesh.numPolygons += 2;
        }
        const Vec3 c = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
        mesh.center = {c[0], c[1], c[2], 0};
        mesh.min = {lo[0], lo[1], lo[2], 0};
        mesh.max = {hi[0], hi[1], hi[2], 0};
        mesh.radius = std::sqrt((hi[0] - c[0]) * (hi[0] - c[0]) + (hi[1] - c[1]) * (hi[1] - c[1]) + (hi[2] - c[2]) * (hi[2] - c[2]));
        meshItems.push_back({c, mesh.radius});
        m_Model.meshes.push_back(mesh);
    }
    m_Model.materials = {ContentMaterial(0xFFFFFF, false)};
    const Vec3 c = {(m_Min[0] + m_Max[0]) * 0.5f, (m_Min[1] + m_Max[1]) * 0.5f, (m_Min[2] + m_Max[2]) * 0.5f};
    float radius = 0;
    for (int k = 0; k < 3; ++k) radius += (m_Max[k] - c[k]) * (m_Max[k] - c[k]);
    m_Model.center = {c[0], c[1], c[2], 0};
    m_Model.min = {m_Min[0], m_Min[1], m_Min[2], 0};
    m_Model.max = {m_Max[0], m_Max[1], m_Max[2], 0};
    m_Model.radius = std::sqrt(radius);
    m_Model.fractionBits = m_FractionBits;
    std::vector<uint8_t> bytes = PhmBytes(m_Model);
    OctreeAttach(bytes, phm::H_OCT_TREE, OctreeBuild(meshItems));
    OctreeAttach(bytes, phm::H_COLLISION_OCT_TREE, OctreeBuild(OctreeFaceItems(m_CollVerts, m_Faces)));
    return bytes;
}
