// A rigid scene model made of quads (see the header).
#include "tools/lib/SceneModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ModelFile.h"
#include "engine/PolyCollide.h"
#include "platform/os/ByteOrder.h"
#include "tools/lib/OctreeBuilder.h"

uint32_t SceneShade(uint32_t rgb, float f) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) out |= uint32_t(std::lround(float((rgb >> s) & 0xFF) * f)) << s;
    return out;
}

void SceneModelBuilder::Corners(const ContentQuad& q, const std::array<uint32_t, 4>& rgba, uint32_t material) {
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
    m_StripMaterials.push_back(material);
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

uint32_t SceneModelBuilder::TexturedMaterial(const std::string& texture, bool depthWrite) {
    for (size_t i = 0; i < m_Textures.size(); ++i)
        if (m_Textures[i] == std::make_pair(texture, depthWrite)) return uint32_t(i + 1);
    m_Textures.push_back({texture, depthWrite});
    return uint32_t(m_Textures.size());
}

void SceneModelBuilder::TexturedQuad(const ContentQuad& q, uint32_t colour, const std::array<std::array<float, 2>, 4>& uv,
                                     uint32_t material) {
    const uint32_t rgba = (colour & 0xFFFFFF) << 8 | 0xFF;
    const size_t first = m_Model.rigid.size();
    Corners(q, {rgba, rgba, rgba, rgba}, material);
    for (size_t i = 0; i < 4; ++i) m_Model.rigid[first + i].u = uv[i][0], m_Model.rigid[first + i].v = uv[i][1];
}

void SceneModelBuilder::Box(const Vec3& lo, const Vec3& hi, const SceneSurface& s, uint32_t sideColour) {
    const std::vector<ContentQuad> faces = ContentBox(lo, hi);
    Quad(faces[0], s.colour, COLLISION_Player_Obs, s.surface);
    for (size_t i = 1; i < 5; ++i) Quad(faces[i], sideColour, COLLISION_Player_Obs | COLLISION_Camera_Obs, s.surface);
}

std::vector<uint8_t> SceneModelBuilder::Bytes() {
    // The strips in meshes of up to MESH_STRIPS quads of one material, each mesh an item of the drawing
    // octree.
    constexpr size_t MESH_STRIPS = 64;
    std::vector<OctreeItem> meshItems;
    for (uint32_t material = 0; material <= m_Textures.size(); ++material) {
        std::vector<size_t> strips;
        for (size_t i = 0; i < m_Strips.size(); ++i)
            if (m_StripMaterials[i] == material) strips.push_back(i);
        for (size_t first = 0; first < strips.size(); first += MESH_STRIPS) {
            PhmMesh mesh;
            mesh.commands.push_back({phm::MCMD_MATERIAL, uint8_t(material), 0, 0});
            Vec3 lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
            for (size_t k = first; k < std::min(first + MESH_STRIPS, strips.size()); ++k) {
                mesh.commands.push_back({phm::MCMD_GQR_STRIP, 0, 2, uint32_t(mesh.indices.size())});
                for (uint16_t v : m_Strips[strips[k]]) {
                    mesh.indices.push_back(v);
                    const auto& c = m_Model.rigid[v].coord;
                    for (int j = 0; j < 3; ++j) lo[j] = std::min(lo[j], c[j]), hi[j] = std::max(hi[j], c[j]);
                }
                mesh.numPolygons += 2;
            }
            const Vec3 c = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
            mesh.center = {c[0], c[1], c[2], 0};
            mesh.min = {lo[0], lo[1], lo[2], 0};
            mesh.max = {hi[0], hi[1], hi[2], 0};
            mesh.radius =
                std::sqrt((hi[0] - c[0]) * (hi[0] - c[0]) + (hi[1] - c[1]) * (hi[1] - c[1]) + (hi[2] - c[2]) * (hi[2] - c[2]));
            meshItems.push_back({c, mesh.radius});
            m_Model.meshes.push_back(mesh);
        }
    }
    m_Model.materials = {ContentMaterial(0xFFFFFF, false)};
    for (const auto& [texture, depthWrite] : m_Textures) {
        s_QOR_MATERIAL m = ContentMaterial(0xFFFFFF, false);
        m.drawModes.zbufwrite = depthWrite ? 1 : 0;
        s_TEXTURE_PASS& pass = m.texturePassList[m.numTexturePasses++];
        std::memcpy(pass.textureName, texture.c_str(), std::min(texture.size(), sizeof pass.textureName));
        pass.mode = TEXTURE_MODE_DIFFUSE;
        pass.combine = 1;
        m_Model.materials.push_back(m);
        if (std::find(m_Model.textures.begin(), m_Model.textures.end(), texture) == m_Model.textures.end())
            m_Model.textures.push_back(texture);
    }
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
