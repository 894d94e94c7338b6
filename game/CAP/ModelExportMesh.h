// The per-mesh exporter: one mesh of the intermediate model becomes the engine's mesh record with its
// command list and drawing data. The constructor groups the mesh's faces by material and, for skinned
// models, by bone set, cuts each group into strips or lists (game/CAP/Stripifier.h) and records the
// vertex lists and draw commands; Output writes the record, the command list and, on the draw-call
// path, the graphics processor's display lists. The driver (game/CAP/ModelExport.h) makes one per mesh.
#pragma once

#include <cstdint>

#include "game/CAP/ExportTypes.h"
#include "game/CAP/Pof.h"

class QorOutput;

constexpr int32_t EXPORT_MESH_MAX_COMMANDS = 3000;
constexpr int32_t EXPORT_MESH_MAX_VERT_LISTS = 3000;
constexpr int32_t EXPORT_MESH_MAX_WEIGHT_VERTS = 1000;

// Draw command codes.
enum e_model_cmd : int32_t {
    CMD_END = 0,
    CMD_MATERIAL = 1,
    CMD_BONES_1 = 2,
    CMD_BONES_4 = 5,
    CMD_DRAW_TRI_LIST = 6,
    CMD_DRAW_TRI_STRIP = 8,
    CMD_DRAW_TRI_FAN = 9,
    CMD_CALL_DISPLAYLIST = 14,
    CMD_WEIGHTED_CORNER = 22,
    CMD_WEIGHTED_END = 23,
    CMD_HW_SPECIFIC = 25,
    CMD_WEIGHTED_BEGIN = 255,
};

enum e_vert_list_type : int32_t {
    VERT_LIST_TYPE_TRI_STRIP = 0,
    VERT_LIST_TYPE_TRI_LIST = 1,
    VERT_LIST_TYPE_TRI_FAN = 2,
    VERT_LIST_TYPE_QUAD_LIST = 3,
    VERT_LIST_TYPE_TRI_DATA = 4,  // one triangle drawn by the weighted-triangle commands
};

// A run of vertex indices into the model's vertex array; the owning ExportMesh frees m_VertList.
struct VertList {
    e_vert_list_type m_Type;
    int32_t m_NumFaces;
    int32_t m_NumVerts;
    uint32_t* m_VertList;
    int32_t m_NumDegenVerts;
    int32_t m_MaterialId;
};

// A face of the group being cut; bit 0x80000000 of m_Flags marks it placed.
struct Face {
    _POF_FACE* m_Face;
    uint32_t m_Flags;
    uint32_t m_Index;
    uint32_t m_Adjacent[3];
};
constexpr uint32_t FACE_PLACED = 0x80000000u;

struct FaceList {
    Face* m_FaceList;
    int32_t m_FaceListCount;
    int32_t m_FaceListSize;
};

struct s_enum_trans {
    int32_t value;
    int32_t transValue;
    const char* transName;
};
extern const s_enum_trans PspDrawFuncTrans[];
extern const _POF_RENDER_STATE DefaultRenderState;

class ExportMesh {
public:
    ExportMesh(_POF_HEADER* pof, _POF_MODEL* model, _POF_MESH* mesh, _POF_VERTEX2* verts, int32_t index,
               int32_t numWeights, int32_t numVerts, s_export_config* config);
    ~ExportMesh();
    ExportMesh(const ExportMesh&) = delete;
    ExportMesh& operator=(const ExportMesh&) = delete;

    void ProcessFaces();
    void AddVertList(const VertList& list);
    int32_t AddDrawCommand(int32_t type, int32_t p0, int32_t p1, int32_t p2, int32_t p3);

    // Writes the mesh record and its drawing data. On the draw-call path the driver hands over its
    // vertex quantisation multiplier in `multiplier`; the display-list shape writes into `out2`.
    void Output(QorOutput* out, QorOutput* out2, int32_t multiplier, int32_t* materialRemap);
    void OutputCommands(QorOutput* out);
    void OutputCommand(QorOutput* out, int32_t type, int32_t p8, int32_t p16, int32_t p32);
    void OutputCommand(QorOutput* out, int32_t type, int32_t p8, int32_t p16a, int32_t p16b, int32_t p16c);
    void OutputWeightVertexList(QorOutput*) {}  // no target takes a weight-vertex list
    void OutputBuf(QorOutput* out, const char* name, const uint32_t* words, int32_t count);
    // Shifts the list's texture coordinates back towards the origin: sets *uOffset / *vOffset to the
    // whole part of minus the centre when the centre lies beyond +-1; returns 1 when it set one.
    int32_t RecalcUVs(const VertList* list, int32_t count, float* uOffset, float* vOffset) const;
    // Marks every bone the mesh's bone-set commands name and raises *maxBone to the largest; returns 0.
    int32_t ScanMeshForPSPValues(signed char* bonesUsed, int32_t* maxBone);
    static int32_t RemapEnum(const s_enum_trans* table, int32_t value);

    // Draw calls and the console's display lists (ModelExportDL.cpp).
    void OutputDrawCallCommands(QorOutput* out, int32_t multiplier, int32_t pass);
    void DrawOpenDL_NGC(QorOutput* out);
    void OutputDrawDL_NGC(QorOutput* out, const VertList* list, const char* name, uint32_t primitive);
    void OutputCommandDL_NGC(QorOutput* out, int32_t type, int32_t p0, int32_t p1, int32_t p2, int32_t p3);
    void DrawCloseDL_NGC(QorOutput* out);
    void DrawOpenDL_PSP(QorOutput* out);
    void OutputDrawDL_PSP(QorOutput* out, const VertList* list, const char* name, uint32_t primitive);
    void OutputCommandDL_PSP(QorOutput* out, int32_t type, int32_t p0, int32_t p1, int32_t p2, int32_t p3);
    void DrawCloseDL_PSP(QorOutput* out);
    // The packet shape: command list in pass 0, DMA/VIF packets in pass 1 (into out2 when given).
    void OutputDLCommands(QorOutput* out, QorOutput* out2, int32_t pass);
    void DLOpen(QorOutput* out);
    void DLOutputDraw(QorOutput* out, const VertList* list, const char* name, uint32_t program);
    void DLClose(QorOutput* out, QorOutput* out2);
    void DrawOpen(QorOutput* out);
    void OutputDraw(QorOutput* out, const VertList* list, const char* name, uint32_t primitive);
    void DrawClose(QorOutput* out, QorOutput* out2);

    bool Skinned() const { return (m_Model->Flags & POF_MODEL_WEIGHTED) != 0; }

    uint32_t m_Flags;
    int32_t m_Index;
    int32_t m_NumWeights;
    _POF_HEADER* m_Pof;
    _POF_MODEL* m_Model;
    _POF_MESH* m_Mesh;
    _POF_VERTEX2* m_VertList;
    int32_t m_NumVerts, m_NumAllocatedVerts;
    s_export_config* m_Config;
    int32_t* m_VeilFaceRemap;
    int32_t m_OutputPass;
    uint32_t m_FilePos;  // where the open packet's DMA tag sits
    int32_t m_MaterialId;
    int32_t m_NumFaces;
    int32_t m_NumIndices;
    DrawCmd m_CommandList[EXPORT_MESH_MAX_COMMANDS];
    int32_t m_CommandListCount;
    VertList m_VertLists[EXPORT_MESH_MAX_VERT_LISTS];
    int32_t m_VertListsCount;
    int32_t* m_MaterialRemap;
    _POF_VERTEX2 m_WeightVertList[EXPORT_MESH_MAX_WEIGHT_VERTS];
    int32_t m_WeightVertCount;

private:
    void CloseList(QorOutput* out);
    bool MaterialWraps(int32_t material) const;
};

// The mesh exporter's messages: formatted and dropped.
void QorErrorMessage(int32_t level, const char* format, ...);
void QorVerboseMessage(const char* format, ...);
extern int32_t QorVerbose;
