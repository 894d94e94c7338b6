// stand-in for the per-mesh exporter until its face grouping, strips and display lists land: each
// mesh is written as its record with an empty command list (nothing drawn), so the driver's image
// holds every section in place.
#include "game/CAP/ModelExportMesh.h"

#include <cstdio>

#include "game/CAP/QorOutput.h"

ExportMesh::ExportMesh(_POF_HEADER* pof, _POF_MODEL* model, _POF_MESH* mesh, _POF_VERTEX2* verts, int32_t index,
                       int32_t numWeights, int32_t numVerts, s_export_config* config)
    : m_Flags(0), m_Index(index), m_NumWeights(numWeights), m_Pof(pof), m_Model(model), m_Mesh(mesh), m_VertList(verts),
      m_NumVerts(numVerts), m_NumAllocatedVerts(numVerts), m_Config(config), m_NumFaces(0), m_NumIndices(0),
      m_MaterialRemap(nullptr) {}

ExportMesh::~ExportMesh() = default;

void ExportMesh::Output(QorOutput* out, QorOutput*, int32_t, int32_t* materialRemap) {
    m_MaterialRemap = materialRemap;
    char label[32], commands[32];
    snprintf(label, sizeof(label), "Mesh%03d", int(m_Index));
    snprintf(commands, sizeof(commands), "Commands%03d", int(m_Index));
    out->_Align(16);
    out->_BlockBegin("MODEL_MESH", label);
    out->_Vector3("centerOffset", m_Mesh->Center.x, m_Mesh->Center.y, m_Mesh->Center.z, 1);
    out->_Vector3("minBounds", m_Mesh->Min.x, m_Mesh->Min.y, m_Mesh->Min.z, 1);
    out->_Vector3("maxBounds", m_Mesh->Max.x, m_Mesh->Max.y, m_Mesh->Max.z, 1);
    out->_BitEnum("flags", m_Flags, TYPE_UINT32);
    out->_BitEnum("materialFlags", 0, TYPE_UINT32);
    out->_Float32("radius", m_Mesh->Radius);
    out->_Pointer("commands", commands);
    out->_Uint32("numPolygons", uint32_t(m_NumFaces));
    out->_Uint32("numIndices", 0);
    out->_NullPointer("indexList");
    out->_NullPointer("weightVertexList");
    out->_Pad("Pad", 28);
    out->_BlockEnd();
    out->_BlockBegin("MESH_CMD", commands);
    out->_Enum("type", "MODEL_CMDS", 0, TYPE_UINT8);
    out->_Uint8("parm8", 0);
    out->_Uint16("parm16", 0);
    out->_Uint32("parm32", 0);
    out->_BlockEnd();
}

int32_t ExportMesh::ScanMeshForPSPValues(signed char*, int32_t*) { return 0; }
