/*
 * Turns the faces of one mesh into draw commands and index lists, then writes the mesh record and
 * the command stream. Construction does the sorting: faces are split by material and, for skinned
 * meshes, by bone set, and each group goes to the Stripifier. The results collect in m_CommandList
 * and m_VertLists, with m_NumIndices as the running start of the next index list. Output must come
 * after that, since it and the scan and UV helpers only read what was collected. The configuration
 * decides whether the stream is written as draw calls, display lists or plain commands.
 */
#include "game/CAP/ModelExportMesh.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/CAP/QorOutput.h"
#include "game/CAP/Stripifier.h"

int32_t QorVerbose = 0;

namespace {

// The text is cut to 511 characters and discarded on return, so a reported error neither stops nor
// alters the export. The argument list is used up here, and the caller still has to call va_end.
void FormatDropped(const char* format, va_list args) {
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
}

// The render state every face processing starts from; nothing reads it after.
_POF_RENDER_STATE CurrentRenderState;

// Two faces share a bone set: both of at most 4 bones with equal packed keys, or the same larger count
// with the same ids in the same order.
bool SameBoneSet(const _POF_FACE* a, const _POF_FACE* b) {
    // Up to four bones are packed into Pad[1], one id per byte with the lowest byte first, so
    // bones 3 and 7 occupy the low bytes as 0x0703. Above four, Pad[1] onward holds one id per
    // entry.
    if (a->Pad[0] <= 4 && b->Pad[0] <= 4) return a->Pad[1] == b->Pad[1];
    if (a->Pad[0] != b->Pad[0]) return false;
    // The cap keeps the reads within Pad[1] to Pad[15], whatever count a face claims.
    const uint32_t n = a->Pad[0] < 15 ? a->Pad[0] : 15;
    for (uint32_t i = 1; i <= n; ++i)
        if (a->Pad[i] != b->Pad[i]) return false;
    return true;
}

// Only the count is reset. The array stays allocated for the next material or bone set.
void ClearList(FaceList* list) { list->m_FaceListCount = 0; }

// There is no capacity check. It holds because ProcessFaces gives each list room for every face of
// the mesh and appends a face at most once between clears.
void Append(FaceList* list, const Face& face) { list->m_FaceList[list->m_FaceListCount++] = face; }

}  // namespace

void QorErrorMessage(int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatDropped(format, args);
    va_end(args);
}

void QorVerboseMessage(const char* format, ...) {
    if (!QorVerbose) return;
    va_list args;
    va_start(args, format);
    FormatDropped(format, args);
    va_end(args);
}

const _POF_RENDER_STATE DefaultRenderState = {1, POF_COMBINE_ALPHA, POF_CULL_BACK, POF_BLEND_MODULATE,
                                              POF_POLYGON_FILL, 0, 0x14, {}};

// RemapEnum walks this table until the -1 entry, so that entry must stay last. Both list types map
// to 3 and strips to 4.
const s_enum_trans PspDrawFuncTrans[] = {
    {VERT_LIST_TYPE_TRI_STRIP, 4, "SCEGU_PRIM_TRIANGLE_STRIP"},
    {VERT_LIST_TYPE_TRI_LIST, 3, "SCEGU_PRIM_TRIANGLES"},
    {VERT_LIST_TYPE_TRI_DATA, 3, "SCEGU_PRIM_TRIANGLES"},
    {-1, 0, nullptr},
};

// All counters must be zero before ProcessFaces runs, since it appends through them. The POF,
// model, mesh, vertex and config pointers are borrowed and must outlive this object. Building a
// mesh can also change the POF's material list.
ExportMesh::ExportMesh(_POF_HEADER* pof, _POF_MODEL* model, _POF_MESH* mesh, _POF_VERTEX2* verts, int32_t index,
                       int32_t numWeights, int32_t numVerts, s_export_config* config)
    : m_Flags(0), m_Index(index), m_NumWeights(numWeights), m_Pof(pof), m_Model(model), m_Mesh(mesh), m_VertList(verts),
      m_NumVerts(numVerts), m_NumAllocatedVerts(numVerts), m_Config(config), m_VeilFaceRemap(nullptr), m_OutputPass(0),
      m_FilePos(0), m_MaterialId(0), m_NumFaces(0), m_NumIndices(0), m_CommandList{}, m_CommandListCount(0),
      m_VertLists{}, m_VertListsCount(0), m_MaterialRemap(nullptr), m_WeightVertList{}, m_WeightVertCount(0) {
    ProcessFaces();
}

// Frees the index arrays taken over by AddVertList, so each must come from new[] and must not be
// freed by whoever filled it.
ExportMesh::~ExportMesh() {
    delete[] m_VeilFaceRemap;
    for (int32_t i = 0; i < m_VertListsCount; ++i) delete[] m_VertLists[i].m_VertList;
}

// Returns the position of the new command. The assertion comes before the write because the
// command array has a fixed size.
int32_t ExportMesh::AddDrawCommand(int32_t type, int32_t p0, int32_t p1, int32_t p2, int32_t p3) {
    QOR_ASSERT(m_CommandListCount < EXPORT_MESH_MAX_COMMANDS, "m_CommandListCount < 3000", "ModelExportMesh", __LINE__);
    m_CommandList[m_CommandListCount] = {type, p0, p1, p2, p3};
    return m_CommandListCount++;
}

// Takes over the list's index array and records the matching draw. The command is added before
// m_NumIndices grows, so it holds the list's first index: with 10 indices present, a strip of 6
// vertices gives start 10 and 4 triangles, then the total becomes 16. Triangle data gets no draw
// command, as its corners were already issued as weighted commands.
void ExportMesh::AddVertList(const VertList& list) {
    if (list.m_Type == VERT_LIST_TYPE_TRI_STRIP)
        AddDrawCommand(CMD_DRAW_TRI_STRIP, m_NumIndices, list.m_NumVerts - 2, 0, 0);
    else if (list.m_Type != VERT_LIST_TYPE_TRI_DATA)
        AddDrawCommand(CMD_DRAW_TRI_LIST, m_NumIndices, list.m_NumVerts / 3, 0, 0);
    QOR_ASSERT(m_VertListsCount < EXPORT_MESH_MAX_VERT_LISTS, "m_VertListsCount < 3000", "ModelExportMesh", __LINE__);
    m_VertLists[m_VertListsCount] = list;
    m_VertLists[m_VertListsCount].m_MaterialId = m_MaterialId;
    ++m_VertListsCount;
    m_NumIndices += list.m_NumVerts;
}

// Makes one pass per material and, within it, one round per bone set. Each round places the faces
// that share the first unplaced face's bones, so the loop advances until none remain. With 6 faces
// on one set, 3 on another and 1 no-limit face, the first round takes 7 and the second 3.
void ExportMesh::ProcessFaces() {
    const int32_t faces = m_Mesh->NumFaces > 0 ? m_Mesh->NumFaces : 0;
    FaceList material{new Face[size_t(faces) + 1], 0, faces};
    FaceList group{new Face[size_t(faces) + 1], 0, faces};
    FaceList noLimit{new Face[size_t(faces) + 1], 0, faces};
    m_NumFaces = 0;
    CurrentRenderState = DefaultRenderState;
    const bool skinned = Skinned();

    // Starting at -1 picks up the faces without a material. A face whose id lies outside -1 to
    // NumQorMaterials - 1 matches no pass and is not drawn.
    for (int32_t m = -1; m < m_Pof->NumQorMaterials; ++m) {
        m_MaterialId = m;
        ClearList(&material);
        for (int32_t i = 0; i < faces; ++i) {
            _POF_FACE* f = &m_Mesh->pFaceList[i];
            if (f->MaterialId != m || (f->Flags & POF_FACE_EXCLUDED)) continue;
            Append(&material, {f, 0, uint32_t(i), {0, 0, 0}});
            // A face without a material has no entry to update, and going on would index the
            // material list with -1.
            if (m == -1) continue;
            // The render state is read only where the header has one for the face: an index inside
            // the list, or the first entry of a list given without its count.
            const int32_t rs = f->RenderStateId;
            const bool stateKnown = m_Pof->pRenderStateList &&
                                    ((rs >= 0 && rs < m_Pof->NumRenderStates) || (rs == 0 && m_Pof->NumRenderStates == 0));
            if (!stateKnown) continue;
            // A mode other than alpha is stored in the material plus one, the form OutputMaterials
            // expects. If faces of one material disagree, the last such face decides. The bound on
            // m is needed because the loop runs over a different material count.
            const uint32_t combine = m_Pof->pRenderStateList[rs].CombineMode;
            if (combine != POF_COMBINE_ALPHA && m_Pof->pMaterialList && m < m_Pof->NumMaterials)
                m_Pof->pMaterialList[m].CombineMode = e_pof_combine_mode(combine + 1);
        }
        if (material.m_FaceListCount == 0) continue;
        // The material command must precede the draws it applies to. A material with no faces in
        // this mesh gets none.
        AddDrawCommand(CMD_MATERIAL, m, 0, 0, 0);
        int32_t remaining = material.m_FaceListCount;
        while (remaining != 0) {
            // An unskinned mesh has no bone sets, so the whole material list is cut at once and
            // the loop ends after one round.
            FaceList* cut = &material;
            ClearList(&noLimit);
            if (skinned) {
                ClearList(&group);
                const _POF_FACE* leader = nullptr;
                for (int32_t i = 0; i < material.m_FaceListCount; ++i) {
                    Face& face = material.m_FaceList[i];
                    if (face.m_Flags & FACE_PLACED) continue;
                    // The first round scans the whole list, so it collects all no-limit faces of
                    // the material. They stay out of the bone grouping and are issued one by one
                    // below.
                    if (face.m_Face->Flags & POF_FACE_NO_LIMIT) {
                        face.m_Flags |= FACE_PLACED;
                        Append(&noLimit, face);
                    } else if (!leader || SameBoneSet(leader, face.m_Face)) {
                        if (!leader) leader = face.m_Face;
                        face.m_Flags |= FACE_PLACED;
                        Append(&group, face);
                    }
                }
                // The bone command has to come before the group's draws. Its type is the bone
                // count plus one, so two bones give type 3, and the key is unpacked from the low
                // byte: 0x0703 gives 3, then 7. With a matrix palette no such command is made
                // here.
                if (leader && m_Config->matrixPaletteSize == 0) {
                    if (leader->Pad[0] <= 4) {
                        const uint32_t key = leader->Pad[1];
                        AddDrawCommand(int32_t(leader->Pad[0]) + 1, int32_t(key & 0xFF), int32_t((key >> 8) & 0xFF),
                                       int32_t((key >> 16) & 0xFF), int32_t(key >> 24));
                    } else if (m_Config->createVertexCommands == 0) {
                        QorErrorMessage(2, "  Error: More than %d bone weights per face with hardware skinning.\n", 4);
                    }
                }
                cut = &group;
            }
            // A round may hold nothing but no-limit faces, which leaves the group empty. The
            // Stripifier does its work on construction and hands its result back through the mesh
            // pointer.
            if (cut->m_FaceListCount != 0) {
                Stripifier strips(this, cut, m_Config->stripifyFlags, int32_t(m_Config->maxStripLength));
            }
            m_NumFaces += cut->m_FaceListCount;
            remaining -= cut->m_FaceListCount;

            // Each no-limit face is framed by a begin and an end command. In between, every corner
            // sets its own bones before it is sent, which is why these faces need no shared bone
            // set.
            for (int32_t i = 0; i < noLimit.m_FaceListCount; ++i) {
                const _POF_FACE* f = noLimit.m_FaceList[i].m_Face;
                const int32_t corners = (f->Flags & POF_FACE_TRIANGLE) ? 3 : 4;
                if (corners != 3) QorErrorMessage(2, "  Error: No-Limit-Face is not a triangle");
                AddDrawCommand(CMD_WEIGHTED_BEGIN, 0, 0, 0, 0);
                for (int32_t c = 0; c < corners; ++c) {
                    const _POF_VERTEX2& v = m_VertList[f->Vertices[c]];
                    // The clamp keeps the loop to the first 8 weight entries even if the vertex
                    // claims more.
                    const uint32_t weights = v.NumWeights < 8 ? v.NumWeights : 8;
                    int32_t n = 0;
                    for (uint32_t w = 0; w < weights; ++w)
                        if (v.Weights[w].Weight > 0.0f) ++n;
                    // The command carries four bone ids: more weights still give the four-bone code,
                    // never a drawing code.
                    if (n > 4) n = 4;
                    AddDrawCommand(n + 1, v.Weights[0].BoneId & 0xFF, v.Weights[1].BoneId & 0xFF,
                                   v.Weights[2].BoneId & 0xFF, v.Weights[3].BoneId & 0xFF);
                    // With a weight vertex list the corner command refers to a copy kept in this
                    // mesh. Otherwise it uses the vertex's index in the model's list.
                    if (m_Config->createWeightVertexList) {
                        QOR_ASSERT(m_WeightVertCount < EXPORT_MESH_MAX_WEIGHT_VERTS, "m_WeightVertCount < 1000",
                                   "ModelExportMesh", __LINE__);
                        m_WeightVertList[m_WeightVertCount] = v;
                        AddDrawCommand(CMD_WEIGHTED_CORNER, c, m_WeightVertCount++, 0, 0);
                    } else {
                        AddDrawCommand(CMD_WEIGHTED_CORNER, c, f->Vertices[c], 0, 0);
                    }
                }
                AddDrawCommand(CMD_WEIGHTED_END, 0, 0, 0, 0);
                VertList list{};
                list.m_Type = VERT_LIST_TYPE_TRI_DATA;
                list.m_NumFaces = 1;
                list.m_NumVerts = 3;
                // This array passes to the mesh through AddVertList, so it needs its own
                // allocation for the destructor to free.
                list.m_VertList = new uint32_t[3];
                for (int32_t c = 0; c < 3; ++c) list.m_VertList[c] = uint32_t(f->Vertices[c]);
                AddVertList(list);
                ++m_NumFaces;
            }
            remaining -= noLimit.m_FaceListCount;
        }
    }
    // The end command is added even for a mesh without faces, so the stream is never empty.
    AddDrawCommand(CMD_END, 0, 0, 0, 0);
    delete[] material.m_FaceList;
    delete[] group.m_FaceList;
    delete[] noLimit.m_FaceList;
}

// Writes the mesh record first and then its stream, whose block names must match the labels the
// record points to.
void ExportMesh::Output(QorOutput* out, QorOutput* out2, int32_t multiplier, int32_t* materialRemap) {
    m_MaterialRemap = materialRemap;
    char name[64];
    snprintf(name, sizeof(name), "Mesh #%d", int(m_Index));
    out->_Separator(name);
    out->_Align(16);
    snprintf(name, sizeof(name), "Mesh%03d", int(m_Index));
    out->_BlockBegin("MODEL_MESH", name);
    out->_Vector3("centerOffset", m_Mesh->Center.x, m_Mesh->Center.y, m_Mesh->Center.z, 1);
    out->_Vector3("ninBounds", m_Mesh->Min.x, m_Mesh->Min.y, m_Mesh->Min.z, 1);
    out->_Vector3("naxBounds", m_Mesh->Max.x, m_Mesh->Max.y, m_Mesh->Max.z, 1);
    out->_BitEnum("flags", "MESH_FLAGS", m_Flags, TYPE_UINT32);
    out->_BitEnum("materialFlags", "DRAW_MATERIAL_FLAGS", 0, TYPE_UINT32);
    out->_Float32("radius", m_Mesh->Radius);
    snprintf(name, sizeof(name), "Commands%03d", int(m_Index));
    out->_Pointer("commands", name);
    out->_Uint32("numPolygons", uint32_t(m_NumFaces));
    out->_Uint32("numIndices", m_Config->outputIndices ? uint32_t(m_NumIndices) : 0);
    if (m_Config->outputIndices) {
        snprintf(name, sizeof(name), "Indices%03d", int(m_Index));
        out->_Pointer("indexList", name);
    } else {
        out->_NullPointer("indexList");
    }
    if (m_Config->createWeightVertexList) {
        snprintf(name, sizeof(name), "WeightVertexList%03d", int(m_Index));
        out->_Pointer("weightVertexList", name);
    } else {
        out->_NullPointer("weightVertexList");
    }
    // These six fields are left out altogether when bone references are off, unlike indexList,
    // which is then a null pointer. The record's length therefore depends on this setting.
    if (m_Config->outputBoneReferences) {
        snprintf(name, sizeof(name), "%d_%d_c", int(m_Index), 0);
        out->_Pointer("staticDisplayListOffset", name);
        snprintf(name, sizeof(name), "DLCSize%03d", int(m_Index));
        out->_BlockSize("size", name);
        out->_NullPointer("staticDisplayList");
        snprintf(name, sizeof(name), "%d_%d_v", int(m_Index), 0);
        out->_Pointer("staticDisplayListVBOffset", name);
        snprintf(name, sizeof(name), "VBSize%03d", int(m_Index));
        out->_BlockSize("size", name);
        out->_NullPointer("staticDisplayListVB");
    }
    out->_Pad("Pad", 28);
    out->_BlockEnd();

    // createDisplayList wins when both settings are on, and plain commands are written when
    // neither is.
    if (m_Config->createDrawCalls && !m_Config->createDisplayList) {
        // The handheld's lists take a third pass for their vertex buffers.
        const int32_t passes = out->m_Target == TARGET_PSP ? 3 : 2;
        for (int32_t pass = 0; pass < passes; ++pass) OutputDrawCallCommands(out, multiplier, pass);
    } else if (m_Config->createDisplayList) {
        // The second output is optional. Without it the packets go to the main one.
        QorOutput* packets = out2 ? out2 : out;
        OutputDLCommands(out, packets, 0);
        OutputDLCommands(out, packets, 1);
    } else {
        OutputCommands(out);
    }
    if (m_Config->createWeightVertexList) OutputWeightVertexList(out);
}

// Both overloads write 8 bytes, here 1 + 1 + 2 + 4, so every command takes the same space. Values
// are cut to their field: 70000 in the 16-bit slot becomes 4464. Nothing is written outside pass
// 0.
void ExportMesh::OutputCommand(QorOutput* out, int32_t type, int32_t p8, int32_t p16, int32_t p32) {
    if (m_OutputPass != 0) return;
    out->_Enum("type", "MODEL_CMDS", type, TYPE_UINT8);
    out->_Uint8("parm8", uint8_t(p8));
    out->_Uint16("parm16", uint16_t(p16));
    out->_Uint32("parm32", uint32_t(p32));
    out->_NewLine();
}

// Splits the last 32 bits into two 16-bit fields for commands with four parameters, still 8 bytes
// in all.
void ExportMesh::OutputCommand(QorOutput* out, int32_t type, int32_t p8, int32_t p16a, int32_t p16b, int32_t p16c) {
    if (m_OutputPass != 0) return;
    out->_Enum("type", "MODEL_CMDS", type, TYPE_UINT8);
    out->_Uint8("parm8", uint8_t(p8));
    out->_Uint16("parm16a", uint16_t(p16a));
    out->_Uint16("parm16b", uint16_t(p16b));
    out->_Uint16("parm16c", uint16_t(p16c));
    out->_NewLine();
}

void ExportMesh::OutputCommands(QorOutput* out) {
    char name[32];
    out->_Separator("Commands");
    snprintf(name, sizeof(name), "Commands%03d", int(m_Index));
    out->_BlockBegin("MESH_CMD", name);
    // OutputCommand writes only in pass 0, so a pass number left by another writer would silence
    // the whole block.
    m_OutputPass = 0;
    for (int32_t i = 0; i < m_CommandListCount; ++i) {
        const DrawCmd& c = m_CommandList[i];
        switch (c.m_Type) {
            case 0: case 1: case 2: case 3: case 4:
                OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2);
                break;
            case 5: case 24:
                // Type 5 is the four-bone command and needs all four parameters. The smaller bone
                // commands fit the three-parameter form above.
                OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
                break;
            case 6: case 7: case 9: case 23:
                // The parameters change places: Parm0 takes the 32-bit slot, so a value such as
                // 70000 survives, and Parm1 takes the 16-bit one.
                OutputCommand(out, c.m_Type, 0, c.m_Parm1, c.m_Parm0);
                break;
            case 8:
                OutputCommand(out, Skinned() ? 12 : 8, 0, c.m_Parm1, c.m_Parm0);
                break;
            case 15: case 16: case 17: case 18: case 19: case 20:
                OutputCommand(out, c.m_Type, 0, 0, c.m_Parm0);
                break;
            case 22:
                OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, 0);
                break;
            default:
                break;
        }
    }
    out->_BlockEnd();
    out->m_OperandColumn = 3;
}

// Switches to hexadecimal for the array and then sets the base to 10, not to its earlier value. A
// caller working in another base must set it again.
void ExportMesh::OutputBuf(QorOutput* out, const char* name, const uint32_t* words, int32_t count) {
    out->m_Base = 16;
    out->_Array(name, TYPE_UINT32, words, count);
    out->m_Base = 10;
}

// Finds whole-number offsets that bring the centre of the list's UV range back between -1 and 1.
// With u from 3 to 4.5 the centre is 3.75, the offset -3 and the new centre 0.75. Whole steps
// leave a repeating texture unchanged. An offset is written only if its axis needs one, so the
// caller must initialise both, and the result is 1 if either was set.
int32_t ExportMesh::RecalcUVs(const VertList* list, int32_t count, float* uOffset, float* vOffset) const {
    if (count <= 0) return 0;
    float umin = 0.0f, umax = 0.0f, vmin = 0.0f, vmax = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const _POF_UV& uv = m_VertList[list->m_VertList[i]].TexCoord[0];
        // The first vertex seeds all four limits. Starting from 0 would wrongly stretch the range
        // of UVs that lie far from zero.
        if (i == 0 || uv.u < umin) umin = uv.u;
        if (i == 0 || uv.u > umax) umax = uv.u;
        if (i == 0 || uv.v < vmin) vmin = uv.v;
        if (i == 0 || uv.v > vmax) vmax = uv.v;
    }
    const float cu = (umin + umax) * 0.5f, cv = (vmin + vmax) * 0.5f;
    int32_t set = 0;
    if (cu > 1.0f || cu < -1.0f) {
        *uOffset = std::trunc(-cu);
        set = 1;
    }
    if (cv > 1.0f || cv < -1.0f) {
        *vOffset = std::trunc(-cv);
        set = 1;
    }
    return set;
}

// Marks the bones named by the bone commands. Ids are masked to 8 bits, so bonesUsed needs 256
// entries. Marks are only added and maxBone only raised, so the caller must initialise both and
// can gather several meshes into them.
int32_t ExportMesh::ScanMeshForPSPValues(signed char* bonesUsed, int32_t* maxBone) {
    for (int32_t i = 0; i < m_CommandListCount; ++i) {
        const DrawCmd& c = m_CommandList[i];
        if (c.m_Type < CMD_BONES_1 || c.m_Type > CMD_BONES_4) continue;
        const int32_t ids[4] = {c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3};
        // The command type is the bone count plus one, so type 3 reads two ids and ignores the
        // other parameters.
        for (int32_t b = 0; b < c.m_Type - 1; ++b) {
            const int32_t id = ids[b] & 0xFF;
            bonesUsed[id] = 1;
            if (id > *maxBone) *maxBone = id;
        }
    }
    return 0;
}

// Returns 0 for a value not in the table. As -1 ends the table, it cannot itself be translated.
int32_t ExportMesh::RemapEnum(const s_enum_trans* table, int32_t value) {
    for (; table->value != -1; ++table)
        if (table->value == value) return table->transValue;
    return 0;
}
