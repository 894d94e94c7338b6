// Intermediate models from skinned model descriptions, and the small builders the tests use.
#include "tools/lib/PofFromPhm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/ModelFile.h"

// The stored pointers lead into the vectors' own memory, so growth of a vector can leave them
// dangling, and a copied model would still point into the original. Empty vectors give a null
// pointer and a count of zero.
void PofModel::Link() {
    meshList.resize(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) {
        PofMeshData& m = meshes[i];
        m.mesh.NumFaces = int32_t(m.faces.size());
        m.mesh.pFaceList = m.faces.empty() ? nullptr : m.faces.data();
        m.mesh.NumVerts = int32_t(m.verts.size());
        m.mesh.pVertList = m.verts.empty() ? nullptr : m.verts.data();
        // The mesh records are copied into one contiguous array, after their face and vertex
        // pointers are set, so later edits to a mesh do not show there until the next call.
        meshList[i] = m.mesh;
    }
    header.NumTextures = int32_t(textures.size());
    header.pTextureList = textures.empty() ? nullptr : textures.data();
    header.NumMaterials = int32_t(materials.size());
    header.pMaterialList = materials.empty() ? nullptr : materials.data();
    header.NumRenderStates = int32_t(renderStates.size());
    header.pRenderStateList = renderStates.empty() ? nullptr : renderStates.data();
    model.NumMeshes = int32_t(meshList.size());
    model.pMeshList = meshList.empty() ? nullptr : meshList.data();
    model.NumNormals = int32_t(normals.size());
    model.pNormalList = normals.empty() ? nullptr : normals.data();
    model.NumModelMaterials = int32_t(modelMaterials.size());
    model.pModelMaterials = modelMaterials.empty() ? nullptr : modelMaterials.data();
    model.NumBones = int32_t(bones.size());
    model.pBoneList = bones.empty() ? nullptr : bones.data();
    model.NumBoneCollisions = int32_t(spheres.size());
    model.pBoneCollisionList = spheres.empty() ? nullptr : spheres.data();
}

// A parent names only its first child; the others hang on that child's sibling chain in order of
// addition. Adding bones 1, 2 and 3 under 0 gives 0 the child 1, then 1 the sibling 2 and 2 the
// sibling 3.
int32_t PofModel::AddBone(const char* name, int32_t parent, const _POF_MATRIX& matrix) {
    _POF_BONE b{};
    snprintf(b.Name, sizeof(b.Name), "%s", name);
    b.MeshId = -1;
    b.ParentId = parent;
    b.SiblingId = -1;
    b.ChildId = -1;
    b.Matrix = matrix;
    const int32_t index = int32_t(bones.size());
    bones.push_back(b);
    // A negative parent makes a root. The reference into `bones` is taken after the append, which
    // could have moved the records.
    if (parent >= 0 && parent < index) {
        _POF_BONE& p = bones[size_t(parent)];
        if (p.ChildId < 0) {
            p.ChildId = index;
        } else {
            int32_t c = p.ChildId;
            while (bones[size_t(c)].SiblingId >= 0) c = bones[size_t(c)].SiblingId;
            bones[size_t(c)].SiblingId = index;
        }
    }
    return index;
}

int32_t PofModel::AddTriangle(size_t mesh, const _POF_VERTEX2& a, const _POF_VERTEX2& b, const _POF_VERTEX2& c,
                              int32_t material) {
    // Also creates any meshes in between: asking for mesh 2 of an empty model makes three.
    if (meshes.size() <= mesh) meshes.resize(mesh + 1);
    PofMeshData& m = meshes[mesh];
    _POF_FACE f{};
    f.Flags = POF_FACE_TRIANGLE;
    f.MaterialId = material;
    // Read before the vertices are added, so the second triangle of a mesh uses 3, 4 and 5.
    // Vertices are never shared between triangles.
    const int32_t base = int32_t(m.verts.size());
    m.verts.push_back(a);
    m.verts.push_back(b);
    m.verts.push_back(c);
    for (int k = 0; k < 3; ++k) f.VertIndices[k] = base + k;
    m.faces.push_back(f);
    return int32_t(m.faces.size()) - 1;
}

_POF_VERTEX2 PofVertex(float x, float y, float z, std::initializer_list<PofWeight> weights) {
    _POF_VERTEX2 v;
    memset(&v, 0, sizeof(v));
    v.Coord = {x, y, z};
    for (const PofWeight& w : weights) {
        // Pairs after the eighth are dropped silently.
        if (v.NumWeights >= 8) break;
        v.Weights[v.NumWeights++] = {w.bone, w.weight};
    }
    return v;
}

// In the row-vector form the translation sits in the last row.
_POF_MATRIX PofTranslation(float x, float y, float z) {
    _POF_MATRIX m;
    POFLoadIdentity(&m);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

namespace {

// Texture coordinates in the engine's 16-bit units, rounded as the tools' writer stores them.
float EngineUv(float v) {
    // The result is a whole number kept in a float, clamped to the signed 16-bit range.
    const long s = std::lround(v * float(1u << phm::UV_FRACTION_BITS));
    return float(std::clamp(s, -32768l, 32767l));
}

// Unused slots (0xFF) are skipped and the rest packed to the front, so bone ids 5, 0xFF, 7, 0xFF
// give two weights, for bones 5 and 7.
_POF_VERTEX2 VertexOf(const PhmSpec& source, size_t i) {
    const PhmSkinnedVertex& s = source.skinned[i];
    _POF_VERTEX2 v;
    memset(&v, 0, sizeof(v));
    v.Coord = {s.coord[0], s.coord[1], s.coord[2]};
    v.Normal = {s.normal[0], s.normal[1], s.normal[2]};
    v.TexCoord[0] = {EngineUv(s.u), EngineUv(s.v)};
    for (size_t k = 0; k < 4; ++k) {
        // A vertex without an entry in the bone list counts as having no bones, and one without
        // weights gets weights of zero.
        const uint8_t bone = i < source.weightBones.size() ? source.weightBones[i][k] : uint8_t(0xFF);
        if (bone == 0xFF) continue;
        // 0x8000 stands for 1.0, so 0x4000 becomes 0.5.
        const float w = i < source.weights.size() ? float(source.weights[i][k]) / 32768.0f : 0.0f;
        v.Weights[v.NumWeights++] = {int32_t(bone), w};
    }
    return v;
}

}  // namespace

PofModel PofFromPhm(const PhmSpec& source) {
    PofModel p;
    p.model.header.type = POF_OBJECT_MODEL;
    p.model.Flags = POF_MODEL_WEIGHTED;
    p.model.Radius = source.radius;
    p.model.Center = {source.center[0], source.center[1], source.center[2]};
    p.model.Min = {source.min[0], source.min[1], source.min[2]};
    p.model.Max = {source.max[0], source.max[1], source.max[2]};
    p.model.RootBoneId = source.rootBone;
    p.header.NumQorMaterials = int32_t(source.materials.size());
    // The builder hands over one zeroed render state and no count.
    p.renderStates.resize(1);

    for (const std::string& name : source.textures) {
        _POF_TEXTURE t{};
        snprintf(t.Name, sizeof(t.Name), "%s", name.c_str());
        p.textures.push_back(t);
    }

    // Bones are named by their index in decimal. Parent, sibling and child links are taken over as
    // given rather than rebuilt through `AddBone`.
    for (size_t i = 0; i < source.bones.size(); ++i) {
        const PhmBone& b = source.bones[i];
        _POF_BONE pb{};
        snprintf(pb.Name, sizeof(pb.Name), "%u", unsigned(i));
        pb.MeshId = b.mesh;
        pb.ParentId = b.parent;
        pb.SiblingId = b.sibling;
        pb.ChildId = b.child;
        // Swaps rows and columns: elements 3, 7 and 11 of the source, its translation, land in the
        // first three places of the last row.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) pb.Matrix.m[r][c] = b.local[size_t(4 * c + r)];
        p.bones.push_back(pb);
    }

    for (const PhmMesh& m : source.meshes) {
        PofMeshData d;
        d.mesh.Radius = m.radius;
        d.mesh.Center = {m.center[0], m.center[1], m.center[2]};
        d.mesh.Min = {m.min[0], m.min[1], m.min[2]};
        d.mesh.Max = {m.max[0], m.max[1], m.max[2]};
        // Each mesh receives the model's whole vertex list, so the model-wide indices in its
        // commands can serve unchanged as the mesh's own.
        for (size_t i = 0; i < source.skinned.size(); ++i) d.verts.push_back(VertexOf(source, i));
        // The faces capture this by reference and take the value of the latest material command;
        // those before the first one get -1.
        int32_t material = -1;
        auto face = [&](uint32_t a, uint32_t b, uint32_t c) {
            _POF_FACE f{};
            f.Flags = POF_FACE_TRIANGLE;
            f.MaterialId = material;
            f.VertIndices[0] = int32_t(a);
            f.VertIndices[1] = int32_t(b);
            f.VertIndices[2] = int32_t(c);
            d.faces.push_back(f);
        };
        // A position beyond the index list yields vertex 0 instead of reading past the end.
        auto index = [&](uint32_t at) { return at < m.indices.size() ? uint32_t(m.indices[at]) : 0u; };
        // Commands of other types add no faces.
        for (const PhmCommand& cmd : m.commands) {
            if (cmd.type == phm::MCMD_MATERIAL) {
                material = cmd.parm8;
            } else if (cmd.type == phm::MCMD_TRI_LIST) {
                // `parm16` counts triangles and `parm32` is the first index, so with `parm32` at 6
                // the second triangle reads indices 9, 10 and 11.
                for (uint32_t t = 0; t < cmd.parm16; ++t)
                    face(index(cmd.parm32 + 3 * t), index(cmd.parm32 + 3 * t + 1), index(cmd.parm32 + 3 * t + 2));
            } else if (cmd.type == phm::MCMD_STRIP || cmd.type == phm::MCMD_GQR_STRIP) {
                // Every other triangle of a strip turns round.
                for (uint32_t t = 0; t < cmd.parm16; ++t) {
                    // Each triangle starts one index after the last, so n triangles read n + 2
                    // indices. Indices 0, 1, 2, 3 give (0, 1, 2) and then (2, 1, 3), which keeps
                    // the same facing.
                    const uint32_t a = index(cmd.parm32 + t), b = index(cmd.parm32 + t + 1), c = index(cmd.parm32 + t + 2);
                    if (t & 1)
                        face(b, a, c);
                    else
                        face(a, b, c);
                }
            }
        }
        p.meshes.push_back(std::move(d));
    }

    for (const std::array<float, 4>& n : source.normals) p.normals.push_back({n[0], n[1], n[2]});

    // The link number goes into `ExtrudeId`; the sphere's flags and the fourth offset component
    // are not carried over.
    for (const PhmSphere& s : source.spheres) {
        _POF_BONE_COLLISION c{};
        snprintf(c.Name, sizeof(c.Name), "%u", unsigned(s.group));
        c.BoneId = s.boneId;
        c.ExtrudeId = s.link;
        c.CenterOffset = {s.offset[0], s.offset[1], s.offset[2]};
        c.Radius = s.radius;
        p.spheres.push_back(c);
    }
    // Has to come last, once all the vectors are filled. Returning the model afterwards keeps the
    // pointers good, since a moved vector hands over its memory.
    p.Link();
    return p;
}
