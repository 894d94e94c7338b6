// Intermediate models for the model exporter (game/CAP/Pof.h) that own their records: built by hand in
// tests, or from a skinned model description of the tools' writer (tools/lib/PhmWriter.h) so that the
// exporter's image can be compared with the tools' model.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/CAP/Pof.h"
#include "tools/lib/PhmWriter.h"

struct PofMeshData {
    _POF_MESH mesh{};
    std::vector<_POF_FACE> faces;
    std::vector<_POF_VERTEX2> verts;
};

struct PofModel {
    _POF_HEADER header{};
    _POF_MODEL model{};
    std::vector<_POF_TEXTURE> textures;
    std::vector<_POF_MATERIAL> materials;
    std::vector<_POF_RENDER_STATE> renderStates;
    std::vector<PofMeshData> meshes;
    std::vector<_POF_MESH> meshList;
    std::vector<_POF_POINT3> normals;
    std::vector<int32_t> modelMaterials;
    std::vector<_POF_BONE> bones;
    std::vector<_POF_BONE_COLLISION> spheres;

    // Points the header and the model at the records and sets their counts; call after every change
    // of the vectors and before exporting.
    void Link();
    // Appends a bone with `matrix` (row-vector, relative to the parent) and returns its index; the
    // parent's child and sibling links follow.
    int32_t AddBone(const char* name, int32_t parent, const _POF_MATRIX& matrix);
    // Appends a triangle of three new vertices to mesh `mesh` (made on demand) and returns its index.
    int32_t AddTriangle(size_t mesh, const _POF_VERTEX2& a, const _POF_VERTEX2& b, const _POF_VERTEX2& c,
                        int32_t material = -1);
};

// A cleared vertex at (x, y, z) with up to eight (bone, weight) pairs.
struct PofWeight {
    int32_t bone;
    float weight;
};
_POF_VERTEX2 PofVertex(float x, float y, float z, std::initializer_list<PofWeight> weights = {});
_POF_MATRIX PofTranslation(float x, float y, float z);

// The intermediate model of a skinned description: bones with their local matrices turned into the
// row-vector form, the meshes' triangle lists and strips as triangle faces with the material of their
// material command, vertices with uv in the engine's 16-bit units and weights of 1/32768 steps,
// collision spheres named by their group in decimal, and as many engine materials as the description
// has (the exporter copies them from the loaded model).
PofModel PofFromPhm(const PhmSpec& source);
