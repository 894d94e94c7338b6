/*
 * Turns a model description into one big-endian chunk. The header is reserved as zeros, the blocks
 * are appended behind it, and the header fields are patched with each block's count and its offset
 * from the start of the chunk. Data that others refer to by offset is written first, so mesh
 * streams come before mesh records and those before their table. A second builder makes a sphere
 * description that can go through the same writer.
 */
#include "tools/lib/PhmWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ModelFile.h"
#include "tools/lib/BeWriter.h"

namespace {

using namespace phm;

// Scales by 2 to the power `bits`, rounds to nearest and clamps to the 16-bit range instead of
// wrapping. With 14 bits, 1.0 becomes 16384, while 2.0 would be 32768 and is stored as 32767.
int16_t Fixed(float v, uint32_t bits) {
    const double s = std::ldexp(double(v), int(bits));
    return int16_t(std::clamp(std::lround(s), -32768l, 32767l));
}

int8_t Normal8(float v) { return int8_t(std::clamp(std::lround(double(v) * (1 << NORMAL8_FRACTION_BITS)), -128l, 127l)); }
int16_t Uv(float v) { return Fixed(v, UV_FRACTION_BITS); }

void Floats(BeWriter& w, const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i) w.F32(v[i]);
}

// The end marker is a whole command of zero bytes, which reads as type 0.
void Commands(BeWriter& w, const std::vector<PhmCommand>& cmds, bool terminate) {
    for (const PhmCommand& c : cmds) w.U8(c.type).U8(c.parm8).U16(c.parm16).U32(c.parm32);
    if (terminate) w.Zeros(COMMAND_SIZE);
}

// Collision spheres and link points share this 32-byte record. The cast of `link` keeps its bit
// pattern, so -1 is stored as 0xFF.
void Sphere(BeWriter& w, const PhmSphere& s) {
    Floats(w, s.offset.data(), 4);
    w.S16(s.flags).U8(s.boneId).U8(uint8_t(s.link)).U32(s.group).F32(s.radius).U32(0);
}

}  // namespace

// Copies the host record and then rewrites it word by word with the high byte first. Fields that
// are byte sequences have no byte order and must be left alone, or their bytes would change
// places.
std::array<uint8_t, 400> PhmStoredMaterial(const s_QOR_MATERIAL& material) {
    std::array<uint8_t, 400> out;
    std::memcpy(out.data(), &material, 400);
    for (uint32_t off = 0; off < 400; off += 4) {
        if (off == 128 || off == 132) continue;  // the eight draw-mode bytes
        // Four 16-byte names stand 52 bytes apart from offset 184: 184 to 199, 236 to 251, 288 to
        // 303 and 340 to 355.
        bool name = false;
        for (uint32_t p = 0; p < 4; ++p)
            if (off >= 184 + p * 52 && off < 184 + p * 52 + 16) name = true;
        if (name) continue;
        uint32_t word;
        std::memcpy(&word, out.data() + off, 4);
        BeWrite32(out.data() + off, word);
    }
    return out;
}

std::vector<uint8_t> PhmBytes(const PhmSpec& desc) {
    BeWriter w;
    w.Zeros(HEADER_SIZE);
    // Pads to four bytes and returns the offset of the next block. Take it just before writing a
    // block, since a later call would give the block's end.
    auto here = [&] {
        w.Align(4);
        return uint32_t(w.Size());
    };
    auto put = [&](uint32_t field, uint32_t value) { w.PatchU32(field, value); };
    // An empty list gets a count of zero but still a non-zero offset, that of whatever follows.
    auto count = [&](uint32_t countField, uint32_t listField, size_t n, uint32_t at) {
        put(countField, uint32_t(n));
        put(listField, at);
    };
    const bool skinned = desc.flags & MODEL_SKINNED;
    const uint32_t bits = desc.fractionBits;

    put(H_FLAGS, desc.flags);
    // This choice of record size must match the vertex branches below: skinned first, then
    // quantised when there are fraction bits, else floats.
    BeWrite16(&w.Bytes()[H_VERTEX_SIZE],
              uint16_t(skinned ? SKINNED_VERTEX_SIZE : (bits ? GQR_VERTEX_SIZE : FLOAT_VERTEX_SIZE)));
    BeWriteF32(&w.Bytes()[H_RADIUS], desc.radius);
    for (uint32_t i = 0; i < 4; ++i) {
        BeWriteF32(&w.Bytes()[H_CENTER_OFFSET + i * 4], desc.center[i]);
        BeWriteF32(&w.Bytes()[H_MIN_BOUNDS + i * 4], desc.min[i]);
        BeWriteF32(&w.Bytes()[H_MAX_BOUNDS + i * 4], desc.max[i]);
    }
    put(H_MATERIAL_FLAGS, desc.materialFlags);
    put(H_ROOT_BONE_ID, uint32_t(desc.rootBone));
    // The fraction bits sit in the top byte, so 14 is stored as 0x0E000000.
    put(H_VERT_NORM_GQR, bits << 24);

    // Bones.
    uint32_t at = here();
    // Each record takes 144 bytes: two matrices of 64, six 16-bit fields and a zero word.
    for (const PhmBone& b : desc.bones) {
        Floats(w, b.local.data(), 16);
        Floats(w, b.model2Bone.data(), 16);
        w.S16(b.flags).S16(b.parent).S16(b.sibling).S16(b.child).S16(b.mesh).S16(b.boneId).U32(0);
    }
    count(H_NUM_BONES, H_BONE_LIST, desc.bones.size(), at);

    // Meshes: streams, indices and display lists first, then the records and their offset table.
    std::vector<std::array<uint32_t, 3>> meshAt;  // commands, indices, display list
    for (const PhmMesh& m : desc.meshes) {
        std::array<uint32_t, 3> a;
        a[0] = here();
        Commands(w, m.commands, m.terminate);
        a[1] = here();
        for (uint16_t i : m.indices) w.U16(i);
        // The display list starts on a 32-byte boundary of the chunk, which also satisfies the
        // 4-byte alignment used elsewhere.
        w.Align(32);
        a[2] = uint32_t(w.Size());
        w.Raw(m.displayList.data(), m.displayList.size());
        meshAt.push_back(a);
    }
    std::vector<uint32_t> meshRecords;
    // Records are 112 bytes and take their offsets from `meshAt`, so both loops must run over the
    // meshes in the same order.
    for (size_t k = 0; k < desc.meshes.size(); ++k) {
        const PhmMesh& m = desc.meshes[k];
        meshRecords.push_back(here());
        Floats(w, m.center.data(), 4);
        Floats(w, m.min.data(), 4);
        Floats(w, m.max.data(), 4);
        w.U32(m.flags).U32(m.materialFlags).F32(m.radius).U32(meshAt[k][0]).S32(m.numPolygons);
        w.S32(int32_t(m.indices.size())).U32(meshAt[k][1]).U32(0).U32(meshAt[k][2]).S32(int32_t(m.displayList.size()));
        w.U32(0).U32(0).U32(0).U32(0).Zeros(8);
    }
    // The header points at this table of record offsets, not at the first record.
    at = here();
    for (uint32_t r : meshRecords) w.U32(r);
    count(H_NUM_MESHES, H_MESH_LIST, meshRecords.size(), at);

    // Vertices of the console's vertex array.
    at = here();
    // Raw models store only their count here; the records themselves follow further down under
    // their own header field.
    if (desc.flags & MODEL_RAW_VERTS) {
        put(H_NUM_VERTEX, uint32_t(desc.raw.size()));
    } else if (skinned) {
        // 16 bytes each. Normals use the model's fraction bits here, unlike the signed bytes of
        // rigid vertices.
        for (const PhmSkinnedVertex& v : desc.skinned) {
            w.S16(Uv(v.u)).S16(Uv(v.v));
            for (float c : v.coord) w.S16(Fixed(c, bits));
            for (float n : v.normal) w.S16(Fixed(n, bits));
        }
        put(H_NUM_VERTEX, uint32_t(desc.skinned.size()));
    } else {
        for (const PhmRigidVertex& v : desc.rigid) {
            // The quantised record adds up to 20 bytes and the float one to 48; the zero fields
            // are part of those sizes.
            if (bits) {
                w.S16(Uv(v.u)).S16(Uv(v.v));
                for (float c : v.coord) w.S16(Fixed(c, bits));
                w.U16(0);
                for (float n : v.normal) w.U8(uint8_t(Normal8(n)));
                w.U8(0).U32(v.color);
            } else {
                w.S16(Uv(v.u)).S16(Uv(v.v)).Zeros(12);
                Floats(w, v.coord.data(), 3);
                w.F32(1.0f);
                for (float n : v.normal) w.U8(uint8_t(Normal8(n)));
                w.U8(0).U32(v.color).Zeros(8);
            }
        }
        put(H_NUM_VERTEX, uint32_t(desc.rigid.size()));
    }
    put(H_VERTEX_LIST_UNION, at);
    at = here();
    // Weights and bone ids get an offset but no count of their own, so both lists should have one
    // entry per skinned vertex.
    for (const auto& wt : desc.weights)
        for (uint16_t x : wt) w.U16(x);
    put(H_VERTEX_WEIGHT_LIST, at);
    at = here();
    for (const auto& b : desc.weightBones)
        for (uint8_t x : b) w.U8(x);
    put(H_WEIGHT_BONES, at);
    at = here();
    // Always terminated, so a model without skinning commands still points at a valid, empty
    // stream.
    Commands(w, desc.skinCommands, true);
    put(H_VERTEX_COMMANDS, at);
    at = here();
    // 80 bytes each, written whenever the list has entries, whatever the flags say.
    for (const PhmRawVertex& v : desc.raw) {
        Floats(w, v.pos.data(), 4);
        Floats(w, v.normal.data(), 4);
        Floats(w, v.weights.data(), 8);
        for (int8_t b : v.boneIds) w.U8(uint8_t(b));
        w.S16(Uv(v.u)).S16(Uv(v.v)).U32(0);
    }
    put(H_VERTEX_LIST, at);

    // Materials and definitions.
    at = here();
    for (const s_QOR_MATERIAL& m : desc.materials) {
        const std::array<uint8_t, 400> stored = PhmStoredMaterial(m);
        w.Raw(stored.data(), stored.size());
    }
    count(H_NUM_QOR_MATERIALS, H_QOR_MATERIAL_LIST, desc.materials.size(), at);
    at = here();
    for (const std::string& t : desc.textures) w.Text(t, NAME_SIZE).U32(0);
    count(H_NUM_TEXTURE_DEFS, H_TEXTURE_DEFS, desc.textures.size(), at);
    at = here();
    for (const std::string& a : desc.anims) w.Text(a, NAME_SIZE).U32(0);
    count(H_NUM_ANIM_DEFS, H_ANIM_DEFS, desc.anims.size(), at);

    // Bone-attached points.
    at = here();
    for (const PhmSphere& s : desc.spheres) Sphere(w, s);
    count(H_NUM_COLLISION_SPHERES, H_COLLISION_SPHERE_LIST, desc.spheres.size(), at);
    at = here();
    for (const PhmSphere& s : desc.linkPoints) Sphere(w, s);
    count(H_NUM_LINK_POINTS, H_LINK_POINT_LIST, desc.linkPoints.size(), at);

    // Collision geometry, veils and the plain records.
    at = here();
    for (const PhmCollisionVertex& v : desc.collisionVertices) w.F32(v.x).F32(v.y).F32(v.z).U32(v.rgba);
    count(H_NUM_COLLISION_VERTEX, H_COLLISION_VERTEX_LIST, desc.collisionVertices.size(), at);
    at = here();
    for (const auto& n : desc.normals) Floats(w, n.data(), 4);
    count(H_NUM_NORMALS, H_NORMAL_LIST, desc.normals.size(), at);
    at = here();
    // An odd number of indices leaves the size off a 4-byte boundary; the next `here()` pads it,
    // so three indices take eight bytes.
    for (uint16_t i : desc.indices) w.U16(i);
    count(H_NUM_INDICES, H_INDEX_LIST, desc.indices.size(), at);
    at = here();
    for (const PhmVeil& v : desc.veils) {
        Floats(w, v.sphere.data(), 4);
        w.U32(v.normalIndex);
        for (uint16_t i : v.vertIndex) w.U16(i);
        w.U32(v.flags);
    }
    count(H_NUM_VEILS, H_VEIL_LIST, desc.veils.size(), at);
    // Copies records byte for byte, so the caller must supply them in the stored byte order
    // already.
    auto plain = [&](uint32_t countField, uint32_t listField, const auto& records) {
        const uint32_t start = here();
        for (const auto& r : records) w.Raw(r.data(), r.size());
        count(countField, listField, records.size(), start);
    };
    plain(H_NUM_COLLISION_FACES, H_COLLISION_FACE_LIST, desc.collisionFaces);
    at = here();
    // These are host records, so each is converted through a buffer instead of going through
    // `plain`.
    for (const s_PHYSICS_PRIM& prim : desc.physicsPrims) {
        uint8_t stored[phm::PHYSICS_PRIM_SIZE];
        PhysicsPrimWrite(prim, stored);
        w.Raw(stored, sizeof stored);
    }
    count(H_NUM_PHYSICS_PRIM, H_PHYSICS_PRIM_LIST, desc.physicsPrims.size(), at);
    plain(H_NUM_SELECTION_SETS, H_SELECTION_SET_LIST, desc.selectionSets);
    plain(H_NUM_SELECTION_SET_VERTEX, H_SELECTION_SET_VERTEX_LIST, desc.selectionSetVertices);
    at = here();
    w.Raw(desc.referencedBones.data(), desc.referencedBones.size());
    count(H_NUM_REFERENCED_BONES, H_REFERENCED_BONES, desc.referencedBones.size(), at);
    put(H_BONE_REF_INDEX_LIMIT, uint32_t(desc.referencedBones.size()));
    // Unlike the lists above, a missing octree leaves its offset at zero.
    if (!desc.octTree.empty()) {
        put(H_OCT_TREE, here());
        w.Raw(desc.octTree.data(), desc.octTree.size());
    }
    // Rounds the chunk's length up to a multiple of 32.
    w.Align(32);
    return w.Bytes();
}

// Both counts must be above zero because they divide the angles. Indices are 16-bit, so (rings +
// 1) * (segments + 1) may not exceed 65536.
PhmSpec PhmUnitSphere(uint32_t rings, uint32_t segments) {
    PhmSpec s;
    s.radius = 1.0f;
    s.min = {-1, -1, -1, 0};
    s.max = {1, 1, 1, 0};
    // With 14 bits the coordinates of -1 to 1 become -16384 to 16384, well inside 16 bits.
    s.fractionBits = 14;
    for (uint32_t r = 0; r <= rings; ++r) {
        const double theta = M_PI * double(r) / double(rings);
        // The last column repeats the first one's position with u = 1, so the texture can close at
        // the seam; 4 segments give 5 vertices per ring.
        for (uint32_t g = 0; g <= segments; ++g) {
            const double phi = 2.0 * M_PI * double(g) / double(segments);
            PhmRigidVertex v;
            v.coord = {float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)), float(std::sin(theta) * std::sin(phi))};
            // On a unit sphere around the origin a point is its own normal.
            v.normal = v.coord;
            v.u = float(g) / float(segments);
            v.v = float(r) / float(rings);
            s.rigid.push_back(v);
        }
    }
    PhmMesh mesh;
    mesh.radius = 1.0f;
    // Comes before the strips so that they use material 0, the one added below.
    mesh.commands.push_back({MCMD_MATERIAL, 0, 0, 0});
    for (uint32_t r = 0; r < rings; ++r) {
        // One strip per ring: 2 * segments triangles from two more indices than that, starting at
        // the current end of the index list. With 4 segments a strip has 8 triangles and 10
        // indices, and the second starts at index 10.
        mesh.commands.push_back({MCMD_GQR_STRIP, 0, uint16_t(2 * segments), uint32_t(mesh.indices.size())});
        for (uint32_t g = 0; g <= segments; ++g) {
            // Zigzags between a ring and the next. For 4 segments, r = 1 and g = 2 give vertices 7
            // and 12.
            mesh.indices.push_back(uint16_t(r * (segments + 1) + g));
            mesh.indices.push_back(uint16_t((r + 1) * (segments + 1) + g));
        }
        mesh.numPolygons += int32_t(2 * segments);
    }
    s.meshes.push_back(mesh);
    s_QOR_MATERIAL m = {};
    m.matrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    m.ambient = m.diffuse = {1, 1, 1, 1};
    m.flags = MF_Has_Opaque;
    m.drawModes = {0, 1, 2, 1, 0, 0xFF, 1, 0};
    m.setupFunc = MATERIAL_SETUP_STANDARD;
    s.materials.push_back(m);
    return s;
}
