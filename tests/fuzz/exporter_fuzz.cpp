// libFuzzer target: the model exporter. An input's bytes make an intermediate model within the limits
// the exporter asks of its input (parents before children, one to eight weights on bones below 255,
// three- and four-corner faces, collision spheres with links, faces within one mesh), which is exported
// for the console in memory, checked, loaded by the engine's model loader and skinned in its bind pose.
// Every image must pass the model check and load; any panic, crash, leak or sanitizer report is a
// finding. Given an empty corpus folder, it first fills it with a few models of its own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/HMatrix.h"
#include "engine/Model.h"
#include "engine/ModelCheck.h"
#include "engine/NGC/NGC_Model.h"
#include "engine/QorMalloc.h"
#include "game/CAP/ModelExport.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/PofFromPhm.h"

namespace {

// Reads the input front to back; past its end every read is 0.
struct Reader {
    const uint8_t* p;
    size_t n, at = 0;
    uint8_t U8() { return at < n ? p[at++] : 0; }
    int8_t S8() { return int8_t(U8()); }
    float Unit() { return float(S8()) / 127.0f; }
};

constexpr int32_t MAX_BONES = 24, MAX_FACES = 120, MAX_SPHERES = 6;

PofModel ModelFrom(Reader& r) {
    PofModel p;
    const bool weighted = (r.U8() & 1) != 0;
    p.model.Flags = weighted ? POF_MODEL_WEIGHTED : 0;
    const int32_t bones = weighted ? 1 + r.U8() % MAX_BONES : 0;
    for (int32_t b = 0; b < bones; ++b) {
        _POF_MATRIX m = PofTranslation(r.Unit() * 2.0f, r.Unit() * 2.0f, r.Unit() * 2.0f);
        m.m[0][0] = 1.0f + r.Unit() * 0.5f;
        m.m[1][0] = r.Unit() * 0.5f;
        p.AddBone(std::to_string(b).c_str(), b == 0 ? -1 : int32_t(r.U8() % uint32_t(b)), m);
    }
    const int32_t materials = r.U8() % 3;
    for (int32_t i = 0; i < materials; ++i) {
        _POF_MATERIAL mat;
        memset(&mat, 0, sizeof mat);
        mat.Diffuse = {r.Unit(), r.Unit(), r.Unit(), 1.0f};
        mat.Specular = {r.Unit(), 0.0f, 0.0f, 1.0f};
        mat.CullMode = e_pof_cull_mode(r.U8() % 3);
        p.materials.push_back(mat);
    }
    auto vertex = [&]() {
        _POF_VERTEX2 v = PofVertex(r.Unit() * 8.0f, r.Unit() * 8.0f, r.Unit() * 8.0f);
        v.Normal = {r.Unit(), r.Unit(), r.Unit()};
        v.Color = {1.0f, 1.0f, 1.0f, 1.0f};
        v.TexCoord[0] = {float(r.S8() * 8), float(r.S8() * 8)};
        if (!weighted) return v;
        // One to eight weights summing to 1, each on a bone of the model.
        const uint32_t n = 1 + r.U8() % 8;
        float sum = 0.0f;
        for (uint32_t w = 0; w < n; ++w) {
            v.Weights[w] = {int32_t(r.U8() % uint32_t(bones)), float(1 + r.U8())};
            sum += v.Weights[w].Weight;
        }
        for (uint32_t w = 0; w < n; ++w) v.Weights[w].Weight /= sum;
        v.NumWeights = n;
        return v;
    };
    const int32_t faces = 1 + r.U8() % MAX_FACES;
    for (int32_t f = 0; f < faces; ++f) {
        const int32_t material = materials ? int32_t(r.U8() % uint32_t(materials + 1)) - 1 : -1;
        const bool quad = (r.U8() & 7) == 0;
        // Corners sometimes repeat an earlier vertex, so faces share edges and strips form.
        auto corner = [&]() -> _POF_VERTEX2 {
            const PofMeshData* mesh = p.meshes.empty() ? nullptr : &p.meshes[0];
            if (mesh && !mesh->verts.empty() && (r.U8() & 1)) return mesh->verts[r.U8() % mesh->verts.size()];
            return vertex();
        };
        const _POF_VERTEX2 a = corner(), b = corner(), c = corner();
        p.AddTriangle(0, a, b, c, material);
        if (quad) {
            PofMeshData& mesh = p.meshes[0];
            mesh.verts.push_back(corner());
            _POF_FACE& face = mesh.faces.back();
            face.Flags &= ~POF_FACE_TRIANGLE;
            face.VertIndices[3] = int32_t(mesh.verts.size() - 1);
        }
    }
    const int32_t spheres = weighted ? r.U8() % (MAX_SPHERES + 1) : 0;
    for (int32_t s = 0; s < spheres; ++s) {
        _POF_BONE_COLLISION sphere;
        memset(&sphere, 0, sizeof sphere);
        if (r.U8() & 1) {
            const unsigned mask = r.U8();
            snprintf(sphere.Name, sizeof sphere.Name, "%u", mask << (r.U8() % 24));
        }
        sphere.Flags = (r.U8() & 3) == 0 ? POF_COLLISION_DROPPED : 0;
        sphere.BoneId = int32_t(r.U8() % uint32_t(bones));
        sphere.ExtrudeId = int32_t(r.U8() % uint32_t(spheres + 1)) - 1;
        sphere.CenterOffset = {r.Unit(), r.Unit(), r.Unit()};
        sphere.Radius = 0.1f + float(r.U8()) / 255.0f;
        p.spheres.push_back(sphere);
    }
    // Bounds of the vertices.
    _POF_POINT3 lo = {0, 0, 0}, hi = {0, 0, 0};
    for (const _POF_VERTEX2& v : p.meshes[0].verts) {
        lo = {std::min(lo.x, v.Coord.x), std::min(lo.y, v.Coord.y), std::min(lo.z, v.Coord.z)};
        hi = {std::max(hi.x, v.Coord.x), std::max(hi.y, v.Coord.y), std::max(hi.z, v.Coord.z)};
    }
    p.model.Min = lo, p.model.Max = hi;
    p.model.Radius = 16.0f;
    p.meshes[0].mesh.Min = lo, p.meshes[0].mesh.Max = hi;
    p.Link();
    return p;
}

std::vector<uint8_t> Seed(uint8_t weighted, uint8_t bones, uint8_t faces, uint8_t fill) {
    std::vector<uint8_t> s = {weighted, bones};
    for (int i = 0; i < 64; ++i) s.push_back(uint8_t(i * fill));
    s.push_back(2);
    s.push_back(faces);
    for (int i = 0; i < 1500; ++i) s.push_back(uint8_t((i * 37 + fill) & 0xFF));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    AllocRawSkinnedModelBuffers(4096);
    FuzzInitialize(argc, argv, {Seed(1, 5, 40, 3), Seed(1, 20, 110, 7), Seed(0, 0, 30, 11), Seed(1, 1, 2, 0)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r{data, size};
    PofModel pof = ModelFrom(r);
    s_model_export_args args{};
    args.target = TARGET_NGC;
    args.lodMax = 100000.0f;
    args.supportAnim = 1;
    args.scale = 1.0f;
    args.maxBoneInfluence = 4;
    std::vector<uint8_t> buffer(EXPORT_BUFFER_CAPACITY);
    int32_t length = int32_t(buffer.size());
    ModelExport* ex = new ModelExport("FUZZ", &pof.model, &pof.header, nullptr);
    const int32_t result = ex->Export("FUZZ", &args, OUTPUT_TYPE_BIN, buffer.data(), &length);
    delete ex;
    if (result != EXPORT_DONE) std::abort();
    const char* why = nullptr;
    if (!PhmCheck(ChunkView(buffer.data(), uint32_t(length)), &why)) {
        fprintf(stderr, "exported image refused: %s\n", why);
        std::abort();
    }
    void* chunk = QorMalloc(uint32_t(length), "Malloc", "exporter_fuzz", __LINE__);
    memcpy(chunk, buffer.data(), size_t(length));
    s_model* model = ModelLoad("FUZZ", chunk, uint32_t(length));
    if (!model) std::abort();
    if (model->numBones > 0) {
        s_hmatrix* bones = HMatrixAlloc(model->boneList, model->numBones, 0, nullptr);
        HMatrixUpdateMatrix(bones, &IDMatrix4);
        OutVertsSkinnedOffset = 0;  // each input is a frame of its own
        ModelWeightVertices(model, bones);
        HMatrixFree(bones);
    }
    ModelFree(model);
    return 0;
}
