// The per-mesh exporter: one mesh of the intermediate model becomes the engine's mesh record with its
// command list and drawing data. The driver (game/CAP/ModelExport.h) makes one per mesh after the
// vertex passes and calls Output for each while writing the image.
#pragma once

#include <cstdint>

#include "game/CAP/ExportTypes.h"
#include "game/CAP/Pof.h"

class QorOutput;

constexpr int32_t EXPORT_MESH_MAX_COMMANDS = 3000;

class ExportMesh {
public:
    ExportMesh(_POF_HEADER* pof, _POF_MODEL* model, _POF_MESH* mesh, _POF_VERTEX2* verts, int32_t index,
               int32_t numWeights, int32_t numVerts, s_export_config* config);
    ~ExportMesh();
    ExportMesh(const ExportMesh&) = delete;
    ExportMesh& operator=(const ExportMesh&) = delete;

    // Writes the mesh record and its drawing data. On the draw-call path the driver hands over its
    // vertex quantisation multiplier in `multiplier` where other paths pass the second stream.
    void Output(QorOutput* out, QorOutput* out2, int32_t multiplier, int32_t* materialRemap);
    // Marks every bone the mesh's bone-set commands name and raises *maxBone to the largest; returns 0.
    int32_t ScanMeshForPSPValues(signed char* bonesUsed, int32_t* maxBone);

    uint32_t m_Flags;
    int32_t m_Index;
    int32_t m_NumWeights;
    _POF_HEADER* m_Pof;
    _POF_MODEL* m_Model;
    _POF_MESH* m_Mesh;
    _POF_VERTEX2* m_VertList;
    int32_t m_NumVerts, m_NumAllocatedVerts;
    s_export_config* m_Config;
    int32_t m_NumFaces;
    int32_t m_NumIndices;
    int32_t* m_MaterialRemap;
};
