// The model exporter: turns one intermediate model (game/CAP/Pof.h) into the engine's model image in
// a memory buffer. It selects the target's configuration, runs the processing passes (bone remap,
// merged vertices with face bone sets, vertex sort and vertex commands, one mesh exporter per mesh,
// collision spheres, referenced bones) and writes the image section by section through the output
// stream: header and mesh pointers, texture definitions, materials, bones, spheres, the empty
// oct-trees, vertex commands, normals, meshes and the quantised vertices.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/CAP/ExportTypes.h"
#include "game/CAP/Pof.h"

class QorOutput;
class ExportMesh;
class FastArray;
struct s_model;

// The configuration of every target, adjusted in place by SetConfig.
constexpr int32_t EXPORT_CONFIG_COUNT = 11;
extern s_export_config ExportConfigs[EXPORT_CONFIG_COUNT];

// Result codes of Export.
constexpr int32_t EXPORT_DONE = 0;
constexpr int32_t EXPORT_NO_OUTPUT = 2;

// The exporter's limits.
constexpr int32_t EXPORT_MAX_COLLISION_SPHERES = 100;
constexpr int32_t EXPORT_MAX_VERTEX_COMMANDS = 3000;
constexpr int32_t EXPORT_MAX_REFERENCED_BONES = 255;
constexpr int32_t EXPORT_HASH_BUCKETS = 4096;
// A face's bone set is gathered from up to 4 corners of up to 8 weights before it is trimmed.
constexpr int32_t FACE_WEIGHT_GATHER = 32;
// The builder's model buffer.
constexpr uint32_t EXPORT_BUFFER_CAPACITY = 1048576;

// Vertex command types.
constexpr int32_t VERTEX_CMD_END = 0;
constexpr int32_t VERTEX_CMD_RUN = 5;

struct s_vert_weight {
    int32_t boneId;
    float weight;
};

// The bone set of one face.
struct s_face_weight {
    uint32_t flags;  // POF_FACE_NO_LIMIT when it had more bones than allowed
    int32_t count;
    s_vert_weight weights[FACE_WEIGHT_GATHER];
};

class ModelExport {
public:
    ModelExport(const s_qor_string& sourceName, _POF_MODEL* model, _POF_HEADER* pof, s_model* qorModel);
    ~ModelExport();
    ModelExport(const ModelExport&) = delete;
    ModelExport& operator=(const ModelExport&) = delete;

    // 0 with the image written and its length in *size (which holds the capacity on entry), or 2 with
    // nothing written and *size kept.
    int32_t Export(const s_qor_string& name, s_model_export_args* args, e_output_type type, void* buffer,
                   int32_t* size);

    // The driver.
    void AllocateArrays(int32_t unused);
    void FreeArrays();
    void SetConfig();
    int32_t Write(void* buffer, int32_t* size);
    int32_t ProcessModel();
    void ProcessMeshes();
    void OutputModel();
    void OutputMeshes();

    // Header, texture definitions, materials, oct-trees.
    void OutputHeader();
    void OutputHeaderNgc();
    void OutputHeaderPs2();
    void OutputHeaderPsp();
    void OutputTextureDefs();
    void OutputQorMaterials();
    void OutputMaterials();
    void OutputVeils();
    void OutputCollision();
    float GetModelExtent() const;
    int32_t CountIndices() const;

    // Bones, collision spheres, referenced bones.
    void CreateBoneRemap();
    void OutputBones();
    void FindCollision(_POF_MODEL* model);
    void SetCollision(_POF_MODEL* model);
    void OutputCollisionSpheres(const char* baseName, const char* label);
    void OutputCollisionSphere(const _POF_BONE_COLLISION* sphere, int32_t index);
    void ScanModelForPSPValues();
    void OutputBoneReferences();

    // Merged vertices, bone sets, vertex sort, quantised vertices.
    void MakeVertexList();
    int32_t GetBoneInfluences(s_face_weight* out, _POF_FACE* face, const _POF_VERTEX2* meshVerts);
    int32_t GetBoneInfluencesiPhone(s_face_weight* out, _POF_FACE* face, const _POF_VERTEX2* meshVerts);
    void GetAdjustedVert(const s_face_weight* set, _POF_VERTEX2* out, const _POF_VERTEX2* in) const;
    int32_t AddVert(FastArray* array, const _POF_VERTEX2* vert, int32_t unused);
    void SortVertices();
    int32_t FindUnSortedVert(int32_t weights) const;
    int32_t FindUnSortedVertFromList(const int32_t* list, int32_t n) const;
    int32_t FindUnSortedBoneFromList(const int32_t* list, int32_t n, const int32_t* bones, int32_t count) const;
    void AddVertexCommand(int32_t type, int32_t p0, int32_t p1, int32_t p2, int32_t p3);
    void OutputVertexCommands();
    void OutputVertexCommand(QorOutput* out, int32_t type, int32_t p8, int32_t p16, int32_t p32);
    void OutputVertexCommand(QorOutput* out, int32_t type, int32_t b0, int32_t b1, int32_t b2, int32_t b3);
    uint32_t CalcGQRValue(float maxValue);
    void OutputVerts();
    void OutputVertsNgcWeighted();
    void OutputNorms();
    // The bone-id word of one vertex: slot 0 in the top byte, 0xFF for slots at or beyond the most
    // bones found on a face.
    uint32_t VertexBoneIdWord(const _POF_VERTEX2& v) const;

    bool Weighted() const { return m_ModelWeighted != 0; }

    _POF_HEADER* m_Pof;
    _POF_MODEL* m_Model;
    s_model* m_qorModel;
    s_model_export_args* m_Args;
    e_output_type m_OutputType;
    FILE* m_OutputFile = nullptr;  // where an export without a buffer writes its text; the owner's file
    int32_t m_Valid;
    s_qor_string m_SourceFilename, m_DestFilename, m_Basename, m_AnimGroupFilename;
    float m_Scale;
    int32_t m_MaxBoneInfluence;
    QorOutput* m_FileOut;
    QorOutput* m_FileOutDL;
    int32_t m_NumVerts;
    _POF_VERTEX2* m_VertList;
    ExportMesh** m_MeshList;
    s_qor_string m_MaterialNameList[16];
    s_export_config* m_Config;
    int32_t m_ModelWeighted;
    int32_t m_NumWeightsFound;
    _POF_BONE_COLLISION* m_CollisionSphereList[EXPORT_MAX_COLLISION_SPHERES];
    uint32_t m_CollisionSphereListCount;
    DrawCmd m_VertexCommandList[EXPORT_MAX_VERTEX_COMMANDS];
    int32_t m_VertexCommandListCount;
    int32_t m_GQRVertNormMultiplier;
    int32_t m_GQRPrecisionBits;
    float m_GQRMaxValue;
    int32_t m_GammaRampRed[256], m_GammaRampGreen[256], m_GammaRampBlue[256];
    int32_t m_BoneCount;
    int32_t* m_BoneRemapTable;
    int32_t* m_BoneTemplateTable;
    // One entry per exported bone 0-254, and one more so that an 8-bit bone id always lands inside.
    signed char m_boneIndexReferenced[EXPORT_MAX_REFERENCED_BONES + 1];
    int32_t m_referencedBoneCount;
    int32_t m_largestBoneIndex;
    int32_t* m_MaterialSort;
    int32_t* m_MaterialRemap;
    int32_t* m_ExportMaterialIDTable;
};

// Truncates toward zero to a 32-bit integer; values beyond the range give its ends and a value that is
// not a number gives 0.
int32_t QuantTrunc32(float value);
