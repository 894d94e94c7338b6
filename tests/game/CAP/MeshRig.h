// A mesh for the per-mesh exporter tests, built directly: faces name merged vertices and carry their
// bone set in Pad as the driver leaves it; the console target's configuration; the mesh's image
// written through a binary stream.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/CAP/ModelExport.h"
#include "game/CAP/ModelExportMesh.h"
#include "game/CAP/QorOutput.h"
#include "platform/os/ByteOrder.h"

struct MeshRig {
    MeshRig() { UseConfig("ngc"); }
    // The configuration of the target with this prefix, and its stream's byte order.
    void UseConfig(const char* prefix) {
        for (const s_export_config& c : ExportConfigs)
            if (strcmp(c.prefix, prefix) == 0) config = c;
        target = strcmp(prefix, "psp") == 0 ? TARGET_PSP : strcmp(prefix, "ps2") == 0 ? TARGET_PS2 : TARGET_NGC;
    }

    // A vertex at (x, y, z) with one full weight on `bone`.
    int32_t Vertex(float x, float y, float z, int32_t bone = 0) {
        _POF_VERTEX2 v;
        memset(&v, 0, sizeof v);
        v.Coord = {x, y, z};
        v.NumWeights = 1;
        v.Weights[0] = {bone, 1.0f};
        verts.push_back(v);
        return int32_t(verts.size() - 1);
    }
    void Vertices(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Vertex(float(i), 0.0f, 0.0f);
    }
    // A triangle of merged vertices a, b, c with its bone set (ids in face order).
    _POF_FACE& Face(int32_t a, int32_t b, int32_t c, int32_t material = -1, std::vector<uint32_t> bones = {}) {
        _POF_FACE f;
        memset(&f, 0, sizeof f);
        f.Flags = POF_FACE_TRIANGLE;
        f.MaterialId = material;
        f.Vertices[0] = a, f.Vertices[1] = b, f.Vertices[2] = c;
        f.Pad[0] = uint32_t(bones.size());
        if (bones.size() <= 4) {
            for (size_t i = 0; i < bones.size(); ++i) f.Pad[1] |= bones[i] << (8 * i);
        } else {
            for (size_t i = 0; i < bones.size(); ++i) f.Pad[1 + i] = bones[i];
        }
        faces.push_back(f);
        return faces.back();
    }
    // A ribbon of `n` triangles over vertices 0 .. n + 1, each in the winding a strip gives it.
    void Ribbon(int32_t n, int32_t material = -1, std::vector<uint32_t> bones = {}) {
        for (int32_t k = 0; k < n; ++k) {
            if (k % 2 == 0) Face(k, k + 1, k + 2, material, bones);
            else Face(k + 1, k, k + 2, material, bones);
        }
    }

    ExportMesh& Make() {
        mesh.NumFaces = int32_t(faces.size());
        mesh.pFaceList = faces.data();
        header.NumQorMaterials = materials;
        model.Flags = skinned ? POF_MODEL_WEIGHTED : 0;
        built.reset(new ExportMesh(&header, &model, &mesh, verts.data(), index, 1, int32_t(verts.size()), &config));
        return *built;
    }

    // The mesh's record, command list and drawing data as written into an image by themselves.
    std::vector<uint8_t> Image(int32_t multiplier = 256) {
        std::vector<uint8_t> buffer(65536, 0xEE);
        QorOutput* out = new QorOutput(buffer.data(), OUTPUT_TYPE_BIN, uint32_t(buffer.size()));
        out->SetTarget(target);
        built->Output(out, nullptr, multiplier, nullptr);
        const uint32_t n = out->ftell();
        delete out;
        return std::vector<uint8_t>(buffer.begin(), buffer.begin() + n);
    }

    std::vector<DrawCmd> Commands() const {
        return std::vector<DrawCmd>(built->m_CommandList, built->m_CommandList + built->m_CommandListCount);
    }

    _POF_HEADER header{};
    _POF_MODEL model{};
    _POF_MESH mesh{};
    std::vector<_POF_FACE> faces;
    std::vector<_POF_VERTEX2> verts;
    s_export_config config{};
    int32_t materials = 0;
    int32_t index = 0;
    bool skinned = false;
    e_QOR_TARGET target = TARGET_NGC;
    std::unique_ptr<ExportMesh> built;
};

inline bool operator==(const DrawCmd& a, const DrawCmd& b) {
    return a.m_Type == b.m_Type && a.m_Parm0 == b.m_Parm0 && a.m_Parm1 == b.m_Parm1 && a.m_Parm2 == b.m_Parm2 &&
           a.m_Parm3 == b.m_Parm3;
}

inline void PrintTo(const DrawCmd& c, std::ostream* os) {
    *os << "(" << c.m_Type << ": " << c.m_Parm0 << ", " << c.m_Parm1 << ", " << c.m_Parm2 << ", " << c.m_Parm3 << ")";
}

// One command-list record of an image: code, parm8, parm16, parm32.
struct CommandRecord {
    uint8_t type, parm8;
    uint16_t parm16;
    uint32_t parm32;
};

inline CommandRecord RecordAt(const std::vector<uint8_t>& image, uint32_t at) {
    return {image[at], image[at + 1], BeRead16(&image[at + 2]), BeRead32(&image[at + 4])};
}

// Mesh record field offsets.
constexpr uint32_t MESH_COMMANDS = 60, MESH_NUM_POLYGONS = 64, MESH_NUM_INDICES = 68, MESH_INDEX_LIST = 72,
                   MESH_WEIGHT_VERTS = 76, MESH_DL_OFFSET = 80, MESH_DL_SIZE = 84, MESH_DL = 88, MESH_VB_OFFSET = 92,
                   MESH_VB_SIZE = 96, MESH_VB = 100, MESH_RECORD_SIZE = 132;
