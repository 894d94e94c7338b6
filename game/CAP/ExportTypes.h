// Types the model exporter's modules share: the export targets and output forms, the fixed 32-byte
// names of the output stream and the exporter, the draw and vertex command record, the per-target
// configuration and the caller's export arguments. Counts the exporter calls `long` are 32-bit here.
#pragma once

#include <cstdint>

enum e_QOR_TARGET : int32_t {
    TARGET_GENERIC = 0,
    TARGET_PS2 = 1,
    TARGET_NGC = 2,
    TARGET_WIN = 3,
    TARGET_XBOX = 4,
    TARGET_GBA = 5,
    TARGET_PSP = 6,
    TARGET_XBOX360 = 7,
    TARGET_PS3 = 8,
    TARGET_WII = 9,
    TARGET_DS = 10,
    TARGET_IPHONE = 11,
    TARGET_COUNT = 12,
    TARGET_INVALID = 0x7FFFFFFF,
};

enum e_output_type : int32_t {
    OUTPUT_TYPE_ASM = 0,
    OUTPUT_TYPE_C = 1,
    OUTPUT_TYPE_BIN = 2,
    OUTPUT_TYPE_MAK = 3,
    OUTPUT_TYPE_TXT = 4,
};

// A fixed text of at most 31 characters and its terminator. Making one from a longer text stops the
// program.
struct s_qor_string {
    char text[32];

    s_qor_string() : text{} {}
    s_qor_string(const char* s) : text{} { Set(s); }  // NOLINT: made from literals everywhere
    void Set(const char* s);
    void Clear() { text[0] = 0; }
    const char* c_str() const { return text; }
};
static_assert(sizeof(s_qor_string) == 32);

// One draw or vertex command: a type and four parameters.
struct DrawCmd {
    int32_t m_Type;
    int32_t m_Parm0, m_Parm1, m_Parm2, m_Parm3;
};

// The switches of one export target (one entry of ExportConfigs).
struct s_export_config {
    const char* name;
    const char* prefix;
    int32_t createDisplayList;
    int32_t createDrawCalls;
    int32_t compressVerts;
    int32_t createWeightVertexList;
    int32_t createVertexCommands;
    int32_t adjustWeightsByFace;
    int32_t outputVerts;
    int32_t outputIndices;
    int32_t outputQorEffectMaterials;
    uint32_t stripifyFlags;
    uint32_t terrainStripifyFlags;
    uint32_t maxStripLength;
    uint32_t matrixPaletteSize;
    int32_t outputBoneReferences;
};

// The caller's arguments to ModelExport::Export.
struct s_model_export_args {
    e_QOR_TARGET target;
    uint32_t modelType, modelSubType, lodLevel;
    float lodMin, lodMax;
    int32_t supportAnim;
    float scale;
    int32_t maxBoneInfluence;
    int32_t dlVRAM;
    int32_t vbVRAM;
    int32_t boneTemplate;
    int32_t limitBonesPerFace;
    int32_t outputTangents;
    int32_t qorMaterialOnly;
    int32_t rawVerts;
};
