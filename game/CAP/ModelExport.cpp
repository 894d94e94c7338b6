// The model exporter's driver: the target configurations, the export call, the order of the passes
// and of the image's sections.
#include "game/CAP/ModelExport.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/CAP/ModelExportMesh.h"
#include "game/CAP/QorOutput.h"

// name, prefix, DL, DC, CV, WVL, VC, AW, OV, OI, FX, SF, TSF, MSL, MPS, BR
s_export_config ExportConfigs[EXPORT_CONFIG_COUNT] = {
    {"Win-OpenGL", "win", 0, 0, 0, 0, 0, 1, 1, 1, 0, 0x12, 0x14, 0xFFFF, 0, 0},
    {"Win-DirectX", "dx9", 0, 0, 0, 0, 0, 1, 1, 1, 0, 0x12, 0x14, 0xFFFF, 0, 0},
    {"Win-OpenGL-FX", "win", 0, 0, 0, 0, 0, 1, 1, 1, 1, 0x12, 0x14, 0xFFFF, 32, 0},
    {"Win-DirectX-FX", "dx9", 0, 0, 0, 0, 0, 1, 1, 1, 1, 0x12, 0x14, 0xFFFF, 32, 0},
    {"Playstation2", "ps2", 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 32, 0, 0},
    {"Gamecube", "ngc", 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0xFFFF, 0, 1},
    {"XBox", "xb", 0, 0, 0, 0, 0, 1, 1, 1, 0, 0x12, 0x12, 0xFFFF, 0, 0},
    {"PlayStation-Portable", "psp", 0, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0xFFFF, 0, 1},
    {"Xbox360", "xb360", 0, 0, 0, 0, 0, 1, 1, 1, 1, 0x18, 0x14, 0xFFFF, 32, 0},
    {"PlayStation3", "ps3", 0, 0, 0, 0, 0, 1, 1, 1, 1, 0x14, 0x14, 0xFFFF, 32, 0},
    {"iPhone-OpenGLES", "win", 0, 0, 0, 0, 0, 0, 1, 1, 0, 0x11, 0x41, 0xFFFF, 9, 0},
};

// Converts by dropping the fraction, so -2.7 gives -2. An int32_t cast of NaN or of a value
// outside the range is undefined in C++, so NaN becomes 0 and the rest is clamped first.
int32_t QuantTrunc32(float value) {
    if (value != value) return 0;
    // 2147483648.0f is exactly 2^31, one more than INT32_MAX, which a float cannot hold exactly;
    // hence the comparison with >= here.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

ModelExport::ModelExport(const s_qor_string& sourceName, _POF_MODEL* model, _POF_HEADER* pof, s_model* qorModel)
    : m_Pof(pof), m_Model(model), m_qorModel(qorModel), m_Args(nullptr), m_OutputType(OUTPUT_TYPE_BIN), m_Valid(1),
      m_SourceFilename(sourceName), m_Scale(1.0f), m_MaxBoneInfluence(4), m_FileOut(nullptr), m_FileOutDL(nullptr),
      m_NumVerts(0), m_VertList(nullptr), m_MeshList(nullptr), m_Config(nullptr), m_ModelWeighted(0),
      m_NumWeightsFound(1), m_CollisionSphereList{}, m_CollisionSphereListCount(0), m_VertexCommandList{},
      m_VertexCommandListCount(0), m_GQRVertNormMultiplier(0), m_GQRPrecisionBits(0), m_GQRMaxValue(0.0f),
      m_GammaRampRed{}, m_GammaRampGreen{}, m_GammaRampBlue{}, m_BoneCount(0), m_BoneRemapTable(nullptr),
      m_BoneTemplateTable(nullptr), m_boneIndexReferenced{}, m_referencedBoneCount(0), m_largestBoneIndex(-1),
      m_MaterialSort(nullptr), m_MaterialRemap(nullptr), m_ExportMaterialIDTable(nullptr) {}

// FreeArrays reads the mesh count from m_Model, so the model must outlive the exporter. The model
// and the POF header are not deleted here.
ModelExport::~ModelExport() {
    FreeArrays();
    delete m_FileOut;
    m_FileOut = nullptr;
}

// With a buffer, size carries its capacity in and the image length out. When EXPORT_NO_OUTPUT is
// returned, size keeps the caller's value. The args are kept by pointer, and SetConfig writes
// outputTangents into them.
int32_t ModelExport::Export(const s_qor_string& name, s_model_export_args* args, e_output_type type, void* buffer,
                            int32_t* size) {
    m_Args = args;
    m_OutputType = type;
    m_DestFilename = name;
    m_Basename = name;
    AllocateArrays(0);
    SetConfig();
    // A target without a configuration, and a named bone template, which this system has no data for,
    // give no image.
    if (!m_Config || args->boneTemplate != 0) return EXPORT_NO_OUTPUT;
    return Write(buffer, size);
}

void ModelExport::AllocateArrays(int32_t) {
    const int32_t n = m_Model->NumMeshes > 0 ? m_Model->NumMeshes : 0;
    // The extra element keeps the array from being empty for a model without meshes. All entries
    // start as null so that FreeArrays can delete them even when the export stops before
    // ProcessMeshes.
    m_MeshList = new ExportMesh*[size_t(n) + 1];
    for (int32_t i = 0; i <= n; ++i) m_MeshList[i] = nullptr;
}

void ModelExport::FreeArrays() {
    if (m_MeshList) {
        // This must give the same count as in AllocateArrays, so NumMeshes may not change between
        // the two calls.
        const int32_t n = m_Model->NumMeshes > 0 ? m_Model->NumMeshes : 0;
        for (int32_t i = 0; i < n; ++i) delete m_MeshList[i];
        delete[] m_MeshList;
        m_MeshList = nullptr;
    }
    delete[] m_VertList;
    m_VertList = nullptr;
    delete[] m_BoneRemapTable;
    m_BoneRemapTable = nullptr;
    delete[] m_BoneTemplateTable;
    m_BoneTemplateTable = nullptr;
    delete[] m_MaterialSort;
    m_MaterialSort = nullptr;
    delete[] m_MaterialRemap;
    m_MaterialRemap = nullptr;
    delete[] m_ExportMaterialIDTable;
    m_ExportMaterialIDTable = nullptr;
}

void ModelExport::SetConfig() {
    // This is set before the switch because the PS2 and NGC cases choose their settings by it.
    m_ModelWeighted = (m_Model->Flags & POF_MODEL_WEIGHTED) ? 1 : 0;
    m_Args->outputTangents = 0;
    switch (m_Args->target) {
        case TARGET_PS2:
            m_Config = &ExportConfigs[4];
            // The entries of ExportConfigs are shared by all exporters, so both outcomes are
            // written each time; otherwise the setting of an earlier model would remain. A
            // weighted model gets uncompressed vertices and strips of 32, an unweighted one
            // compressed vertices and strips of 44.
            m_Config->compressVerts = m_ModelWeighted ? 0 : 1;
            m_Config->maxStripLength = m_ModelWeighted ? 32 : 44;
            break;
        case TARGET_NGC:
            m_Config = &ExportConfigs[5];
            // Only a weighted model gets vertex commands, which also decides whether ProcessModel
            // sorts the vertices and OutputModel writes the command section.
            m_Config->createVertexCommands = m_ModelWeighted;
            if (m_Config->createDrawCalls && m_Config->outputBoneReferences) m_MaxBoneInfluence = 12;
            break;
        case TARGET_XBOX: m_Config = &ExportConfigs[6]; break;
        case TARGET_PSP: m_Config = &ExportConfigs[7]; break;
        case TARGET_XBOX360:
            m_Config = &ExportConfigs[8];
            m_Args->outputTangents = 1;
            break;
        case TARGET_PS3:
            m_Config = &ExportConfigs[9];
            m_Args->outputTangents = 1;
            break;
        case TARGET_IPHONE:
            m_Config = &ExportConfigs[10];
            m_MaxBoneInfluence = 3;
            break;
        // Other targets, such as TARGET_WIN, select nothing; on a new exporter m_Config is then
        // still null and Export stops.
        default: break;
    }
}

int32_t ModelExport::Write(void* buffer, int32_t* size) {
    // The size is read only when there is a buffer; a zero or negative size counts as no capacity.
    const uint32_t capacity = buffer && *size > 0 ? uint32_t(*size) : 0;
    m_FileOut = new QorOutput(buffer, m_OutputType, capacity);
    m_FileOut->m_CommentColumn = 9;
    m_FileOut->SetTarget(m_Args->target);
    if (!buffer) m_FileOut->m_filePointer = m_OutputFile;
    // With neither a file nor a memory block there is nowhere to write, so the output object is
    // dropped before any pass runs.
    if (!m_FileOut->m_filePointer && !m_FileOut->m_basePointer) {
        delete m_FileOut;
        m_FileOut = nullptr;
        return EXPORT_NO_OUTPUT;
    }
    const int32_t result = ProcessModel();
    if (result == 0) OutputModel();
    // The length has to be taken before the delete, which ends the output object.
    const int32_t length = int32_t(m_FileOut->ftell());
    delete m_FileOut;  // patches every pointer and size field
    m_FileOut = nullptr;
    *size = length;
    return result;
}

// Prepares all data before OutputModel writes any of it. The vertex list must exist before
// ProcessMeshes, which hands it to each mesh together with the vertex and weight counts.
int32_t ModelExport::ProcessModel() {
    POFCheckBoneLinks(m_Model);
    CreateBoneRemap();
    const int32_t materials = m_Model->NumModelMaterials > 0 ? m_Model->NumModelMaterials : 0;
    // Starts as a plain copy of the model's material list; OutputMeshes passes it to each mesh.
    // The extra element keeps the allocation from being empty.
    m_MaterialRemap = new int32_t[size_t(materials) + 1];
    for (int32_t i = 0; i < materials; ++i) m_MaterialRemap[i] = m_Model->pModelMaterials[i];
    MakeVertexList();
    if (m_Config->createVertexCommands) SortVertices();
    ProcessMeshes();
    FindCollision(m_Model);
    if (m_Config->outputBoneReferences && m_ModelWeighted) {
        ScanModelForPSPValues();
    } else {
        // Without bone references the results are reset to "none": the largest index is -1 and
        // every byte of the table is 0xFF, which reads as -1 in signed elements.
        m_largestBoneIndex = -1;
        memset(m_boneIndexReferenced, 0xFF, sizeof(m_boneIndexReferenced));
        m_referencedBoneCount = 0;
    }
    return 0;
}

void ModelExport::ProcessMeshes() {
    for (int32_t i = 0; i < m_Model->NumMeshes; ++i)
        m_MeshList[i] = new ExportMesh(m_Pof, m_Model, &m_Model->pMeshList[i], m_VertList, i, m_NumWeightsFound,
                                       m_NumVerts, m_Config);
    // For a weighted model on a target with a matrix palette, the first mesh's vertex count
    // replaces the model's. This waits until the loop is done, since the constructors are given
    // the earlier count.
    if (m_ModelWeighted && m_Config->matrixPaletteSize != 0 && m_Model->NumMeshes > 0)
        m_NumVerts = m_MeshList[0]->m_NumVerts;
}

// The order of these calls is the order of the sections in the image, so moving one changes the
// layout.
void ModelExport::OutputModel() {
    OutputHeader();
    OutputTextureDefs();
    // A model gets one kind of material section, never both; any QOR material in the POF header
    // selects the first kind.
    if (m_Pof->NumQorMaterials != 0)
        OutputQorMaterials();
    else
        OutputMaterials();
    OutputBones();
    OutputCollisionSpheres(m_Basename.text, "CollSpheres");
    OutputVeils();
    if (m_Config->createVertexCommands) OutputVertexCommands();
    OutputNorms();
    OutputCollision();
    OutputMeshes();
    // The NGC entry has outputVerts 0, so only a weighted model writes this section there. A
    // weighted PSP model skips it but still gets the bone references below.
    if (m_Config->outputVerts || (m_Config->outputBoneReferences && m_ModelWeighted && m_Args->target == TARGET_NGC))
        OutputVerts();
    if (m_Config->outputBoneReferences && m_ModelWeighted) OutputBoneReferences();
    m_FileOut->_Separator("End-Of-PHM");
}

void ModelExport::OutputMeshes() {
    // On the draw-call path the second stream's place carries the vertex quantisation multiplier.
    const bool drawCalls = m_Config->createDrawCalls && !m_Config->createDisplayList;
    // With the NGC and PSP entries, which have draw calls and no display list, each mesh gets a
    // null second stream and the multiplier. With the other entries it gets m_FileOutDL and 0.
    for (int32_t i = 0; i < m_Model->NumMeshes; ++i)
        m_MeshList[i]->Output(m_FileOut, drawCalls ? nullptr : m_FileOutDL, drawCalls ? m_GQRVertNormMultiplier : 0,
                              m_MaterialRemap);
}
