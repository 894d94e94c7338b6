// The draw-call shape of a mesh: the command list in pass 0 and, in pass 1, the graphics processor's
// display lists (a primitive byte, a big-endian vertex count and the vertices, each list aligned to
// 32 and padded with zero bytes), or, without bone references, generic draw blocks of plain vertex records.
// One list covers every draw up to the next command that closes it; its number runs in step in both
// passes, so pass 0's call records name the lists pass 1 writes. On the list paths the weighted
// triangles that follow one another share a list of their own, so however many a mesh has, they cost
// the stream one label, pointer and size per run rather than per triangle.
#include <cstdio>
#include <cstring>

#include "game/CAP/ModelExport.h"
#include "game/CAP/ModelExportMesh.h"
#include "game/CAP/QorOutput.h"

namespace {

// The open list's state, reset at every pass.
int32_t DLIsOpen;
// Number of the next list of this mesh. It rises when an open list closes, in every pass, and the
// labels are built from it, so the passes have to open and close lists at the same commands.
int32_t DLCount;
// Vertex type last written into the open list. The handheld path compares against it to leave out
// a repeated type word.
int32_t DLVertexType;
// Polygons of the open list so far, summed over its draws. Opening a list clears it, and the call
// record carries it in parm16.
int32_t DLPolyCount;
// Draw function of the latest draw counted. A list made of several draws is therefore called with
// the function of its last one.
int32_t DLDrawFunc;
// Bones in the current bone set, which is the command type minus 1: type 2 gives 1 and type 5
// gives 4. It starts at 1 for draws that come before any bone set.
int32_t DLWeightCount;
int32_t DLTotalFaces, DLTotalVerts;
int32_t GQRVertNormMultiplier;
int32_t DLWeightedRun;  // the open list holds weighted triangles only
// Labels of the open list, built when it opens and still needed when it closes. Pass 0 writes them
// into its records, so they are built even in passes that write no list data.
char DLName[255], DLName2[255], DLSizeName[255], DLSizeNameNGC[255];

constexpr int32_t DRAW_FUNC_STRIP = 4;
constexpr int32_t DRAW_FUNC_TRIANGLES = 3;
constexpr int32_t DRAW_FUNC_WEIGHTED = 0x7F;
// The low three bits of a primitive byte are free for the vertex format, which is combined in by
// OR: an indexed strip becomes 0x98 | 3 = 0x9B and direct triangles become 0x90 | 4 = 0x94.
constexpr uint8_t GX_PRIM_TRIANGLES = 0x90;
constexpr uint8_t GX_PRIM_STRIP = 0x98;
// The engine's vertex formats for display-list models: indexed (skinned) and direct.
constexpr uint8_t VTX_FMT_INDEXED = 3;
constexpr uint8_t VTX_FMT_DIRECT = 4;

// Keeps the low 16 bits and reads them as signed, so a value outside the range wraps and is not
// clamped: 40000 becomes -25536. Low8 does the same with 8 bits.
int16_t Low16(int32_t v) { return int16_t(uint16_t(uint32_t(v) & 0xFFFFu)); }
int8_t Low8(int32_t v) { return int8_t(uint8_t(uint32_t(v) & 0xFFu)); }

// Polygons of a list and the draw function it gives.
void CountDraw(const VertList* list) {
    // Each strip vertex after the second adds a triangle, so 5 strip vertices give 3 polygons,
    // while 9 vertices of separate triangles also give 3.
    const int32_t polys = list->m_Type == VERT_LIST_TYPE_TRI_STRIP ? list->m_NumVerts - 2 : list->m_NumVerts / 3;
    DLPolyCount += polys;
    DLTotalFaces += polys;
    DLTotalVerts += list->m_NumVerts;
    DLDrawFunc = ExportMesh::RemapEnum(PspDrawFuncTrans, list->m_Type);
    // A strip of three vertices is a single triangle, so it is drawn with the plain triangle
    // function.
    if (list->m_Type == VERT_LIST_TYPE_TRI_STRIP && list->m_NumVerts == 3) DLDrawFunc = DRAW_FUNC_TRIANGLES;
    // DLPolyCount already includes this list here. A first single triangle makes the count 1 and
    // selects the weighted function; when a second one joins the same open list the count is 2 and
    // the remapped function stays.
    if (list->m_Type == VERT_LIST_TYPE_TRI_DATA && DLPolyCount == 1) DLDrawFunc = DRAW_FUNC_WEIGHTED;
}

// The record before a list's call: its size (a size block) or its vertex buffer (a label).
void WriteHardwareRecord(QorOutput* out, const char* name, bool pointer) {
    out->_Enum("type", "MODEL_CMDS", CMD_HW_SPECIFIC, TYPE_UINT8);
    out->_Uint8("parm8", uint8_t(DLDrawFunc));
    out->_Uint16("parm16", uint16_t(DLPolyCount));
    // The handheld path passes its vertex buffer's label and gets a pointer to it; the other list
    // path passes the name of a size block and gets the size measured between that block's begin
    // and end.
    if (pointer)
        out->_Pointer("parm32", name);
    else
        out->_BlockSize("parm32", name);
    out->_NewLine();
}

// Pass 1 or 2 start of a list's block: its label at the alignment and, for the mesh's first list, the
// start of the size block ("DLCSize" or "VBSize" and the mesh number) that covers all of them.
void BeginListBlock(QorOutput* out, const char* label, int32_t align, const char* sizeBlock, int32_t mesh) {
    out->_Separator(label);
    out->_Align(align);
    out->_BlockBegin("Uint32", label);
    // DLCount is still 0 only until the first list of the pass closes, so the mesh-wide size block
    // is begun once. OutputDrawCallCommands ends it after the last list under the same name, for
    // example "DLCSize007" for mesh 7, so both format strings must stay equal.
    if (DLCount == 0) {
        snprintf(DLSizeName, sizeof(DLSizeName), "%s%03d", sizeBlock, int(mesh));
        out->_BlockSizeBegin(DLSizeName);
    }
}

// The command-list record that calls the open list (or draw block) by its label.
void WriteCallRecord(QorOutput* out) {
    out->_Enum("type", "MODEL_CMDS", CMD_CALL_DISPLAYLIST, TYPE_UINT8);
    out->_Uint8("parm8", uint8_t(DLDrawFunc));
    out->_Uint16("parm16", uint16_t(DLPolyCount));
    out->_Pointer("parm32", DLName);
    out->_NewLine();
}

}  // namespace

// Walks the whole command list once per pass. Opening and closing must depend on the commands and
// never on the pass, because a list that one pass opens and another does not would shift every
// later label.
void ExportMesh::OutputDrawCallCommands(QorOutput* out, int32_t multiplier, int32_t pass) {
    m_OutputPass = pass;
    DLIsOpen = 0;
    DLCount = 0;
    DLVertexType = 0;
    DLTotalFaces = 0;
    DLTotalVerts = 0;
    DLDrawFunc = 0;
    DLWeightedRun = 0;
    GQRVertNormMultiplier = multiplier;
    char name[32];
    if (pass == 0) {
        out->_Separator("Commands");
        snprintf(name, sizeof(name), "Commands%03d", int(m_Index));
        out->_BlockBegin("MESH_CMD", name);
    } else {
        out->_Separator("Display List");
    }
    const bool lists = m_Config->outputBoneReferences != 0;
    const bool psp = out->m_Target == TARGET_PSP;
    DLWeightCount = 1;
    // Draw commands carry no list index. Each one takes the next entry of m_VertLists, so both
    // arrays must be in the same order, and a draw command that finds no entry left is skipped.
    int32_t next = 0;  // the next vertex list to draw
    int32_t material = -1;
    for (int32_t i = 0; i < m_CommandListCount; ++i) {
        const DrawCmd& c = m_CommandList[i];
        switch (c.m_Type) {
            case CMD_END:
                // The open list is closed before the command is written, so that in pass 0 the
                // call record of the earlier draws comes ahead of the command that follows them.
                CloseList(out);
                OutputCommand(out, 0, 0, 0, 0);
                break;
            case CMD_MATERIAL:
                CloseList(out);
                OutputCommand(out, 1, c.m_Parm0, 0, 0);
                material = c.m_Parm0;
                break;
            case 2: case 3: case 4: case 5:
                if (lists && psp) {
                    OutputCommandDL_PSP(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
                } else if (lists) {
                    OutputCommandDL_NGC(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
                } else {
                    // The generic blocks hold no bone commands, so a bone set ends the open block
                    // and is written to the command list itself. On the list paths it goes into
                    // the list path's own handler and leaves the list open.
                    DrawClose(out, nullptr);
                    if (c.m_Type == 5)
                        OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
                    else
                        OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2);
                }
                DLWeightCount = c.m_Type - 1;
                break;
            case CMD_DRAW_TRI_LIST:
            case CMD_DRAW_TRI_STRIP: {
                if (next >= m_VertListsCount) break;
                const VertList* list = &m_VertLists[next++];
                // A mismatch is reported but the list is still drawn, so the following draws keep
                // their place in m_VertLists.
                if (list->m_MaterialId != material)
                    QorErrorMessage(2, "MaterialId out of sync (%d, %d)!\n", int(list->m_MaterialId), int(material));
                // An ordinary draw must not join a run of weighted triangles, so the run is closed
                // first. Closing also clears the flag, and the draw below then opens a new list.
                if (DLWeightedRun) CloseList(out);
                const bool strip = c.m_Type == CMD_DRAW_TRI_STRIP;
                const char* drawName = strip ? "GU_DRAW_TRI_STRIP" : "GU_DRAW_TRI_LIST";
                if (lists && psp)
                    OutputDrawDL_PSP(out, list, drawName, strip ? 4 : 3);
                else if (lists)
                    OutputDrawDL_NGC(out, list, drawName, strip ? 4 : 3);
                else
                    OutputDraw(out, list, drawName, strip ? 4 : 3);
                break;
            }
            case CMD_DRAW_TRI_FAN:
                if (next < m_VertListsCount) OutputDraw(out, &m_VertLists[next++], "GU_DRAW_TRI_FAN", 5);
                break;
            case 15: case 16: case 17: case 18: case 19: case 20: case 21:
                CloseList(out);
                OutputCommand(out, c.m_Type, 0, 0, c.m_Parm0);
                break;
            case CMD_WEIGHTED_CORNER:
            case CMD_WEIGHTED_END:
                if (lists) {
                    QorErrorMessage(2, "  Error: Software Skinning not supported in display lists.\n");
                } else {
                    DrawClose(out, nullptr);
                    OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
                }
                break;
            case CMD_WEIGHTED_BEGIN:
                if (!lists) {
                    // Closing on both sides gives the weighted triangle a draw block of its own,
                    // with its own call record, so that neighbouring draws cannot be merged with
                    // it.
                    DrawClose(out, nullptr);
                    if (next < m_VertListsCount) OutputDraw(out, &m_VertLists[next++], "GU_DRAW_TRI_WEIGHTED", uint32_t(-1));
                    DrawClose(out, nullptr);
                    break;
                }
                // On the list paths the triangle is drawn from the skinned output like any other (a block
                // of plain vertex records there would be called as graphics-processor commands), in a
                // list that holds weighted triangles only: the first of a run closes the list of other
                // draws, the next ones join it, and its corners' bone sets write nothing that closes it.
                if (!DLWeightedRun) CloseList(out);
                if (next < m_VertListsCount) {
                    if (psp)
                        OutputDrawDL_PSP(out, &m_VertLists[next++], "GU_DRAW_TRI_WEIGHTED", uint32_t(-1));
                    else
                        OutputDrawDL_NGC(out, &m_VertLists[next++], "GU_DRAW_TRI_WEIGHTED", uint32_t(-1));
                    // Set after the draw, once the list is open. The close functions of the list
                    // paths clear it, which is how the next weighted triangle knows whether it may
                    // join.
                    DLWeightedRun = 1;
                }
                break;
            default:
                QorErrorMessage(2, "  ModelExportMesh: Internal Error - unknown draw call command %d!\n", int(c.m_Type));
                break;
        }
    }
    if (pass == 0) out->_BlockEnd();
    // The size blocks that cover all lists of the mesh end here, after the last one has closed.
    // Pass 1 measures the command lists and pass 2 the vertex buffers.
    if (lists && pass == 1) {
        snprintf(name, sizeof(name), "DLCSize%03d", int(m_Index));
        out->_BlockSizeEnd(name);
    }
    if (lists && pass == 2) {
        snprintf(name, sizeof(name), "VBSize%03d", int(m_Index));
        out->_BlockSizeEnd(name);
    }
    QorVerboseMessage("  %d Polygons\n", int(m_NumFaces));
    QorVerboseMessage("  %d Vertices\n", int(DLTotalVerts));
    // The test keeps the division from running on zero vertices. Separate triangles come to about
    // 33 faces per 100 vertices and so score near 0; one strip of 10 vertices with 8 faces gives
    // (80 - 33) / 0.66, about 71 percent.
    if (m_NumFaces != 0 && DLTotalVerts != 0)
        QorVerboseMessage("  %0.2f%% Strip Efficiency\n",
                          double(((100.0f * float(m_NumFaces) / float(DLTotalVerts)) - 33.0f) / 0.66f));
}

// The close of the shape in use.
void ExportMesh::CloseList(QorOutput* out) {
    // The choice rests on the same two conditions as the opening of a list, so a list is closed by
    // the shape that opened it.
    if (m_Config->outputBoneReferences && out->m_Target == TARGET_PSP)
        DrawCloseDL_PSP(out);
    else if (m_Config->outputBoneReferences)
        DrawCloseDL_NGC(out);
    else
        DrawClose(out, nullptr);
}

void ExportMesh::DrawOpenDL_NGC(QorOutput* out) {
    // A list that is already open is kept, which is how successive draws and bone sets come to
    // share one.
    if (DLIsOpen) return;
    snprintf(DLName, sizeof(DLName), "%d_%d_c", int(m_Index), int(DLCount));
    snprintf(DLName2, sizeof(DLName2), "%d_%d_v", int(m_Index), int(DLCount));
    snprintf(DLSizeNameNGC, sizeof(DLSizeNameNGC), "DLCSize%03d_%03d", int(m_Index), int(DLCount));
    DLIsOpen = 1;
    DLPolyCount = 0;
    if (m_OutputPass != 1) return;
    DLVertexType = 0;
    BeginListBlock(out, DLName, 32, "DLCSize", m_Index);
    // This second size block covers one list, for example "DLCSize002_001", inside the mesh-wide
    // "DLCSize002". Its size is what pass 0 writes in the record before the call.
    out->_BlockSizeBegin(DLSizeNameNGC);
}

// A bone-set command writes nothing into the list; it only opens one, in both passes, so that the
// list numbers stay in step.
void ExportMesh::OutputCommandDL_NGC(QorOutput* out, int32_t, int32_t, int32_t, int32_t, int32_t) { DrawOpenDL_NGC(out); }

void ExportMesh::OutputDrawDL_NGC(QorOutput* out, const VertList* list, const char* name, uint32_t) {
    DrawOpenDL_NGC(out);
    // Counted before the pass test, because pass 0 needs the polygon count and draw function for
    // its records although it writes no vertices.
    CountDraw(list);
    if (m_OutputPass != 1) return;
    const uint8_t format = Skinned() ? VTX_FMT_INDEXED : VTX_FMT_DIRECT;
    DLVertexType = format;
    out->SetFloat();
    // A lone weighted triangle has draw function 0x7F, which matches neither plain case, so the
    // list type is tested as well to give it the triangles primitive.
    if (DLDrawFunc == DRAW_FUNC_STRIP)
        out->_Uint8("primitive", uint8_t(GX_PRIM_STRIP | format));
    else if (DLDrawFunc == DRAW_FUNC_TRIANGLES || list->m_Type == VERT_LIST_TYPE_TRI_DATA)
        out->_Uint8("primitive", uint8_t(GX_PRIM_TRIANGLES | format));
    out->_Uint16("count", uint16_t(list->m_NumVerts));
    // Positions are scaled by the multiplier less one and truncated toward zero: with a multiplier
    // of 256, a coordinate of 1.5 becomes 382.5 and is stored as 382. The result has to fit 16
    // signed bits, since Low16 wraps.
    const float m = float(GQRVertNormMultiplier - 1);
    for (int32_t i = 0; i < list->m_NumVerts; ++i) {
        const uint32_t index = list->m_VertList[i];
        if (format == VTX_FMT_INDEXED) {
            // Vertices are merged, so one index serves position, normal and texture coordinate
            // alike. Each index is stored in 16 bits.
            out->_Uint16("pos", uint16_t(index));
            out->_Uint16("nrm", uint16_t(index));
            out->_Uint16("tex", uint16_t(index));
            continue;
        }
        const _POF_VERTEX2& v = m_VertList[index];
        out->_Sint16("x", Low16(QuantTrunc32(v.Coord.x * m)));
        out->_Sint16("y", Low16(QuantTrunc32(v.Coord.y * m)));
        out->_Sint16("z", Low16(QuantTrunc32(v.Coord.z * m)));
        // A unit normal component becomes 63 or -63, which fits a signed byte with room to spare.
        out->_Sint8("nx", Low8(QuantTrunc32(v.Normal.x * 63.0f)));
        out->_Sint8("ny", Low8(QuantTrunc32(v.Normal.y * 63.0f)));
        out->_Sint8("nz", Low8(QuantTrunc32(v.Normal.z * 63.0f)));
        // Channels are expected between 0 and 1, giving 0 to 255. The mask keeps the low byte and
        // does not clamp.
        out->_Rgba("color", QuantTrunc32(v.Color.r * 255.0f) & 0xFF, QuantTrunc32(v.Color.g * 255.0f) & 0xFF,
                   QuantTrunc32(v.Color.b * 255.0f) & 0xFF, QuantTrunc32(v.Color.a * 255.0f) & 0xFF);
        // A coordinate of 2.5 is stored as 2557. Signed 16 bits leave room for about 32 texture
        // repeats in either direction.
        out->_Sint16("u", Low16(QuantTrunc32(v.TexCoord[0].u * 1023.0f)));
        out->_Sint16("v", Low16(QuantTrunc32(v.TexCoord[0].v * 1023.0f)));
    }
    char comment[300];
    snprintf(comment, sizeof(comment), "Call %s %d", name, int(DLDrawFunc));
    out->_Comment(comment);
}

void ExportMesh::DrawCloseDL_NGC(QorOutput* out) {
    // Callers close without checking first. With nothing open this does nothing, and in particular
    // does not use up a list number.
    if (!DLIsOpen) return;
    DLIsOpen = 0;
    DLWeightedRun = 0;
    if (m_OutputPass == 1) {
        // Aligned before the size block ends, so the padding is counted in the list's size.
        out->_Align(32);
        out->_BlockEnd();
        out->_BlockSizeEnd(DLSizeNameNGC);
    } else if (m_OutputPass == 0) {
        WriteHardwareRecord(out, DLSizeNameNGC, false);
        WriteCallRecord(out);
    }
    ++DLCount;
}

// The handheld's lists: command words in pass 1 ("%d_%d_c"), the vertices they draw in a buffer of
// their own in pass 2 ("%d_%d_v"), both aligned to 16.
namespace {

constexpr uint32_t PSP_LIST_START = 0x10000000u;
constexpr uint32_t PSP_LIST_END = 0x0B000000u;
constexpr uint32_t PSP_BONE_SET = 0x2A000000u;
constexpr uint32_t PSP_BONE_MATRIX = 0x0A000000u;
constexpr uint32_t PSP_VERTEX_TYPE = 0x12000000u;
constexpr uint32_t PSP_VERTEX_TYPE_SKINNED = 0x3A2u;
// A complete word with its command byte, unlike the skinned value above, which holds low bits only
// and is combined with PSP_VERTEX_TYPE and the weight count.
constexpr uint32_t PSP_VERTEX_TYPE_RIGID = 0x1200019Eu;
constexpr uint32_t PSP_PRIMITIVE = 0x04000000u;

// Bones of the open bone set, 1 to 4.
int32_t PspWeights() { return DLWeightCount < 1 ? 1 : DLWeightCount > 4 ? 4 : DLWeightCount; }

}  // namespace

void ExportMesh::DrawOpenDL_PSP(QorOutput* out) {
    if (DLIsOpen) return;
    snprintf(DLName, sizeof(DLName), "%d_%d_c", int(m_Index), int(DLCount));
    snprintf(DLName2, sizeof(DLName2), "%d_%d_v", int(m_Index), int(DLCount));
    DLIsOpen = 1;
    DLPolyCount = 0;
    if (m_OutputPass == 1) {
        // Zero equals neither vertex type word, so the first draw of every list writes its type
        // and no list relies on the one before it.
        DLVertexType = 0;
        BeginListBlock(out, DLName, 16, "DLCSize", m_Index);
        out->_Uint32("start", PSP_LIST_START);
    } else if (m_OutputPass == 2) {
        BeginListBlock(out, DLName2, 16, "VBSize", m_Index);
    }
}

void ExportMesh::OutputCommandDL_PSP(QorOutput* out, int32_t type, int32_t p0, int32_t p1, int32_t p2, int32_t p3) {
    DrawOpenDL_PSP(out);
    // The list is opened in every pass to keep the numbers in step, but the bone words belong to
    // the command list of pass 1 alone.
    if (m_OutputPass != 1) return;
    const int32_t ids[4] = {p0, p1, p2, p3};
    const int32_t n = type - 1;
    out->_Uint32("bones", PSP_BONE_SET);
    // The command sits in the top byte and its argument in the low 24 bits, which the mask
    // protects. Bone 2 gives (2 * 13 + 3) * 4 = 116, so the word is 0x0A000074.
    for (int32_t i = 0; i < n && i < 4; ++i)
        out->_Uint32("matrix", PSP_BONE_MATRIX | ((uint32_t(ids[i]) * 13u + 3u) * 4u & 0xFFFFFFu));
}

void ExportMesh::OutputDrawDL_PSP(QorOutput* out, const VertList* list, const char* name, uint32_t) {
    DrawOpenDL_PSP(out);
    CountDraw(list);
    if (m_OutputPass == 1) {
        // The number of weights less one goes in from bit 14: three bones give 2 << 14 = 0x8000
        // and the word 0x120083A2. Pass 2 takes its weights from the same PspWeights, so the type
        // describes the vertices actually written.
        const uint32_t type =
            Skinned() ? PSP_VERTEX_TYPE | PSP_VERTEX_TYPE_SKINNED | uint32_t(PspWeights() - 1) << 14 : PSP_VERTEX_TYPE_RIGID;
        // The type word is repeated only when it changes, for example when a bone set with another
        // number of bones arrives inside the open list.
        if (uint32_t(DLVertexType) != type) {
            out->_Uint32("vertex type", type);
            DLVertexType = int32_t(type);
        }
        const uint32_t primitive = DLDrawFunc == DRAW_FUNC_STRIP ? 4u : 3u;
        // The primitive goes in from bit 16 and the vertex count in the low 16 bits, so 9 vertices
        // of separate triangles give 0x04030009. A weighted triangle is also sent as primitive 3.
        out->_Uint32("primitive", PSP_PRIMITIVE | primitive << 16 | (uint32_t(list->m_NumVerts) & 0xFFFFu));
        char comment[300];
        snprintf(comment, sizeof(comment), "Call %s %d", name, int(DLDrawFunc));
        out->_Comment(comment);
        return;
    }
    if (m_OutputPass != 2) return;
    const int32_t weights = Skinned() ? PspWeights() : 0;
    for (int32_t i = 0; i < list->m_NumVerts; ++i) {
        const _POF_VERTEX2& v = m_VertList[list->m_VertList[i]];
        // Counts the bytes ahead of the position so that the padding can be worked out. Three
        // weights take 3 bytes and 1 of padding, then 4 for the texture coordinates and 3 for the
        // normal: 11, so 1 more pad byte brings the position to offset 12.
        int32_t bytes = 0;
        out->SetFixedPoint(8, 7);
        for (int32_t s = 0; s < weights; ++s) out->_Float32("weight", v.Weights[s].Weight);
        bytes += weights;
        if (bytes & 1) {
            out->_Pad("pad", 1);
            ++bytes;
        }
        out->_Sint16("s", Low16(QuantTrunc32(v.TexCoord[0].u)));
        out->_Sint16("t", Low16(QuantTrunc32(v.TexCoord[0].v)));
        bytes += 4;
        out->SetFixedPoint(8, 6);
        out->_Float32("nx", v.Normal.x);
        out->_Float32("ny", v.Normal.y);
        out->_Float32("nz", v.Normal.z);
        bytes += 3;
        if (bytes % 4) out->_Pad("pad", 4 - bytes % 4);
        out->SetFloat();
        out->_Vector3("x, y, z", v.Coord.x, v.Coord.y, v.Coord.z, 0);
    }
}

void ExportMesh::DrawCloseDL_PSP(QorOutput* out) {
    if (!DLIsOpen) return;
    DLIsOpen = 0;
    DLWeightedRun = 0;
    if (m_OutputPass == 1) {
        // The end word goes in before the alignment, so the padding lies behind the last command
        // of the list.
        out->_Uint32("end", PSP_LIST_END);
        out->_Align(16);
        out->_BlockEnd();
    } else if (m_OutputPass == 2) {
        out->_Align(16);
        out->_BlockEnd();
    } else {
        // The record that points to the vertex buffer comes before the call, because the called
        // list's draws read their vertices from that buffer.
        WriteHardwareRecord(out, DLName2, true);
        WriteCallRecord(out);
    }
    ++DLCount;
}

// The packet shape: each packet ("%d_%d", aligned to 16) starts with a DMA tag, patched when it
// closes to return after the packet's quadwords, then per draw the unpacks of its header, positions,
// texture coordinates, normals and (skinned) weights, the weighting program's call and the drawing
// program's call.
namespace {

constexpr uint32_t VIF_CYCLE_4_1 = 0x01000104u;
constexpr uint32_t VIF_CYCLE_1_1 = 0x01000101u;
constexpr uint32_t VIF_UNPACK_HEADER = 0x68018000u;
constexpr uint32_t VIF_UNPACK_POSITIONS = 0x68008002u;
constexpr uint32_t VIF_UNPACK_TEXTURE = 0x65008001u;
constexpr uint32_t VIF_UNPACK_NORMALS = 0x69008003u;
constexpr uint32_t VIF_UNPACK_WEIGHTS = 0x6D008081u;
constexpr uint32_t VIF_CALL = 0x14000000u;
constexpr uint32_t VIF_CALL_WEIGHTS = 0x14000400u;  // + 2 per bone beyond the first
constexpr uint32_t DMA_RETURN = 0x60000000u;
constexpr uint32_t VU1_DRAW_TRI_LIST = 10, VU1_DRAW_QUAD_LIST = 12, VU1_DRAW_TRI_STRIP = 16, VU1_DRAW_TRI_FAN = 18;

// The vertex count goes into bits 16 to 23, and its low 8 bits are kept. For 24 vertices the
// positions word becomes 0x68188002.
uint32_t UnpackCount(int32_t n) { return (uint32_t(n) & 0xFFu) << 16; }

}  // namespace

void ExportMesh::OutputDLCommands(QorOutput* out, QorOutput* out2, int32_t pass) {
    m_OutputPass = pass;
    DLIsOpen = 0;
    DLCount = 0;
    DLTotalFaces = 0;
    DLTotalVerts = 0;
    DLDrawFunc = 0;
    DLWeightCount = 1;
    QorOutput* packets = out2 ? out2 : out;
    char name[32];
    if (pass == 0) {
        out->_Separator("Commands");
        snprintf(name, sizeof(name), "Commands%03d", int(m_Index));
        out->_BlockBegin("MESH_CMD", name);
    } else {
        packets->_Separator("Display List");
    }
    // In pass 0 the close writes call records, which belong in the command list, so it gets the
    // main stream. In pass 1 the same calls write packets, which go to the second stream when
    // there is one.
    QorOutput* const target = pass == 0 ? out : packets;
    int32_t next = 0;
    for (int32_t i = 0; i < m_CommandListCount; ++i) {
        const DrawCmd& c = m_CommandList[i];
        switch (c.m_Type) {
            case CMD_END:
            case CMD_MATERIAL:
                DLClose(target, out2);
                OutputCommand(out, c.m_Type, c.m_Type == CMD_MATERIAL ? c.m_Parm0 : 0, 0, 0);
                break;
            case 2: case 3: case 4: case 5:
                // Unlike on the list paths, a bone set ends the packet here. The new weight count
                // is stored afterwards and applies to the draws that follow.
                DLClose(target, out2);
                if (c.m_Type == 5)
                    OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
                else
                    OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2);
                DLWeightCount = c.m_Type - 1;
                break;
            case CMD_DRAW_TRI_LIST:
            case 7:
            case CMD_DRAW_TRI_STRIP:
            case CMD_DRAW_TRI_FAN: {
                if (next >= m_VertListsCount) break;
                const uint32_t program = c.m_Type == CMD_DRAW_TRI_LIST ? VU1_DRAW_TRI_LIST
                                         : c.m_Type == 7                ? VU1_DRAW_QUAD_LIST
                                         : c.m_Type == CMD_DRAW_TRI_STRIP ? VU1_DRAW_TRI_STRIP
                                                                          : VU1_DRAW_TRI_FAN;
                DLOutputDraw(target, &m_VertLists[next++], "VU1_DRAW", program);
                break;
            }
            case CMD_WEIGHTED_BEGIN:
                // The weighted triangle is drawn by the triangle-list program after its own weighting call.
                DLClose(target, out2);
                if (next < m_VertListsCount) DLOutputDraw(target, &m_VertLists[next++], "VU1_DRAW_TRI_WEIGHTED", VU1_DRAW_TRI_LIST);
                DLClose(target, out2);
                break;
            case 15: case 16: case 17: case 18: case 19: case 20: case 21:
                DLClose(target, out2);
                OutputCommand(out, c.m_Type, 0, 0, c.m_Parm0);
                break;
            case CMD_WEIGHTED_CORNER:
            case CMD_WEIGHTED_END:
                DLClose(target, out2);
                OutputCommand(out, c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
                break;
            default:
                QorErrorMessage(2, "  ModelExportMesh: Internal Error - unknown display list command %d!\n", int(c.m_Type));
                break;
        }
    }
    if (pass == 0) out->_BlockEnd();
}

void ExportMesh::DLOpen(QorOutput* out) {
    if (DLIsOpen) return;
    snprintf(DLName, sizeof(DLName), "%d_%d", int(m_Index), int(DLCount));
    DLIsOpen = 1;
    DLPolyCount = 0;
    if (m_OutputPass != 1) return;
    out->_Separator(DLName);
    out->_Align(16);
    out->_BlockBegin("Uint32", DLName);
    // Remembers where the tag begins, after alignment and label, so that DLClose can return and
    // fill it in. The 16 bytes written next only hold its place, since the packet's length is not
    // yet known.
    m_FilePos = out->ftell();
    out->_Macro("DMABegin", "DMABegin", "", 0);
    out->_Pad("DMA tag", 16);
    out->_Uint32("VifSetCycle 4,1", VIF_CYCLE_4_1);
}

void ExportMesh::DLOutputDraw(QorOutput* out, const VertList* list, const char* name, uint32_t program) {
    DLOpen(out);
    CountDraw(list);
    if (m_OutputPass != 1) return;
    const int32_t n = list->m_NumVerts;
    // Worked out again for this draw alone, because DLPolyCount sums all draws of the packet.
    const int32_t polys = list->m_Type == VERT_LIST_TYPE_TRI_STRIP ? n - 2 : n / 3;
    out->_Uint32("UnpackV3_32 HDR_ADDR0,1", VIF_UNPACK_HEADER);
    out->_Uint32("primitives", uint32_t(polys));
    out->_Uint32("vertices", uint32_t(n));
    out->_Uint32("format", m_Config->compressVerts ? 1u : 0u);
    out->_Uint32("positions", VIF_UNPACK_POSITIONS | UnpackCount(n));
    out->SetFloat();
    for (int32_t i = 0; i < n; ++i) {
        const _POF_VERTEX2& v = m_VertList[list->m_VertList[i]];
        out->_Vector3("x, y, z", v.Coord.x, v.Coord.y, v.Coord.z, 0);
    }
    out->_Uint32("texture", VIF_UNPACK_TEXTURE | UnpackCount(n));
    out->SetFixedPoint(16, 12);
    for (int32_t i = 0; i < n; ++i) {
        const _POF_VERTEX2& v = m_VertList[list->m_VertList[i]];
        out->_Vector2("s, t", v.TexCoord[0].u, v.TexCoord[0].v);
    }
    out->SetFloat();
    out->_Uint32("normals", VIF_UNPACK_NORMALS | UnpackCount(n));
    out->SetFixedPoint(16, 12);
    for (int32_t i = 0; i < n; ++i) {
        const _POF_VERTEX2& v = m_VertList[list->m_VertList[i]];
        out->_Vector3("nx, ny, nz", v.Normal.x, v.Normal.y, v.Normal.z, 0);
    }
    out->SetFloat();
    // A normal takes three 16-bit values, 6 bytes, so an odd number of vertices ends halfway
    // through a word: 3 vertices give 18 bytes and are padded to 20. The next command word must
    // start on a 4-byte boundary.
    out->_Align(4);
    if (Skinned()) {
        const int32_t bones = DLWeightCount < 1 ? 1 : DLWeightCount > 4 ? 4 : DLWeightCount;
        // The weights are unpacked with a different cycle. The 4,1 setting is restored after them,
        // because DLOpen writes it just once per packet and a further draw may follow in the same
        // packet.
        out->_Uint32("VifSetCycle 1,1", VIF_CYCLE_1_1);
        out->_Uint32("weights", VIF_UNPACK_WEIGHTS | UnpackCount(n));
        out->SetFixedPoint(16, 12);
        for (int32_t i = 0; i < n; ++i) {
            const _POF_VERTEX2& v = m_VertList[list->m_VertList[i]];
            // The unpack expects four weights per vertex, so slots beyond the mesh's own number
            // are filled with zero.
            for (int32_t s = 0; s < 4; ++s) out->_Float32("w", s < m_NumWeights ? v.Weights[s].Weight : 0.0f);
        }
        out->SetFloat();
        out->_Uint32("VifSetCycle 4,1", VIF_CYCLE_4_1);
        // Each further bone moves the call on by 2: three bones give 0x14000404. It has to come
        // before the drawing call below, which uses the weighted vertices.
        out->_Uint32("weighting", VIF_CALL_WEIGHTS + 2u * uint32_t(bones - 1));
    }
    out->_Uint32("draw", VIF_CALL | program);
    char comment[300];
    snprintf(comment, sizeof(comment), "Call %s %d", name, int(DLDrawFunc));
    out->_Comment(comment);
}

void ExportMesh::DLClose(QorOutput* out, QorOutput*) {
    if (!DLIsOpen) return;
    DLIsOpen = 0;
    if (m_OutputPass == 1) {
        out->_Align(16);
        const uint32_t end = out->ftell();
        out->fseek(m_FilePos, 0);
        // The tag counts the quadwords that follow it, without itself. A packet of 80 bytes gives
        // (80 - 1) / 16 = 4, the tag's own 16 bytes being left out. The 12 bytes of padding
        // complete the tag over its placeholder.
        out->_Uint32("DmaEnd", DMA_RETURN | (end - m_FilePos - 1) / 16);
        out->_Pad("", 12);
        // Without going back to the end, the output that follows would overwrite the packet just
        // written.
        out->fseek(end, 0);
        out->_BlockEnd();
    } else if (m_OutputPass == 0) {
        out->_Enum("type", "MODEL_CMDS", CMD_CALL_DISPLAYLIST, TYPE_UINT8);
        out->_Uint8("parm8", 0);
        out->_Uint16("parm16", uint16_t(DLPolyCount));
        out->_Pointer("parm32", DLName);
        out->_NewLine();
    }
    ++DLCount;
}

void ExportMesh::DrawOpen(QorOutput* out) {
    if (DLIsOpen) return;
    snprintf(DLName, sizeof(DLName), "%d_%d", int(m_Index), int(DLCount));
    DLIsOpen = 1;
    DLPolyCount = 0;
    if (m_OutputPass != 1) return;
    out->_Separator(DLName);
    out->_Align(16);
    out->_BlockBegin("Uint32", DLName);
    out->_Macro("DrawBegin", "DrawBegin", "", 16);
    out->_NewLine();
}

bool ExportMesh::MaterialWraps(int32_t material) const {
    // Lists without a material, numbers out of range and models without a material list count as
    // not wrapped.
    if (material < 0 || material >= m_Pof->NumQorMaterials || !m_Pof->pQorMaterialList) return false;
    const _POF_QORSTRUCT& s = m_Pof->pQorMaterialList[material];
    for (int32_t i = 0; i < s.NumAssigns; ++i) {
        const _POF_QORASSIGN& a = s.pAssignList[i];
        // The stored value includes its quotation marks, so they are part of the comparison, and
        // both strings must match exactly.
        if (a.Name && a.Value && strcmp(a.Name, "drawModes.wrap") == 0 && strcmp(a.Value, "\"DC_TEXTURE_WRAP_TILE\"") == 0)
            return true;
    }
    return false;
}

void ExportMesh::OutputDraw(QorOutput* out, const VertList* list, const char* name, uint32_t) {
    DrawOpen(out);
    CountDraw(list);
    if (m_OutputPass != 1) return;
    // The offsets stay zero unless the material wraps. On a texture that does not tile, a shift
    // would show a different part of the image.
    float uOffset = 0.0f, vOffset = 0.0f;
    if (list->m_MaterialId != -1) {
        if (MaterialWraps(list->m_MaterialId)) {
            out->_Comment("Texture is wrapped");
            RecalcUVs(list, list->m_NumVerts, &uOffset, &vOffset);
        } else {
            out->_Comment("Holy Cow!!! Texture is NOT wrapped");
        }
    }
    out->SetFloat();
    for (int32_t i = 0; i < list->m_NumVerts; ++i) {
        const _POF_VERTEX2& v = m_VertList[list->m_VertList[i]];
        if (Skinned())
            out->_Vector4("weights", v.Weights[0].Weight, v.Weights[1].Weight, v.Weights[2].Weight, v.Weights[3].Weight);
        out->_Vector2("s0, t0", v.TexCoord[0].u + uOffset, v.TexCoord[0].v + vOffset);
        out->_Rgba("color (argb)", QuantTrunc32(v.Color.r * 255.0f) & 0xFF, QuantTrunc32(v.Color.g * 255.0f) & 0xFF,
                   QuantTrunc32(v.Color.b * 255.0f) & 0xFF, QuantTrunc32(v.Color.a * 255.0f) & 0xFF);
        out->SetFixedPoint(8, 6);
        out->_Float32("nx", v.Normal.x);
        out->_Float32("ny", v.Normal.y);
        out->_Float32("nz", v.Normal.z);
        out->SetFloat();
        // Fills the three normal bytes up to four, so that the position starts on a 4-byte
        // boundary.
        out->_Pad("pad", 1);
        out->_Vector3("x, y, z", v.Coord.x, v.Coord.y, v.Coord.z, 0);
    }
    char comment[300];
    snprintf(comment, sizeof(comment), "Call %s %d", name, int(DLDrawFunc));
    out->_Comment(comment);
}

void ExportMesh::DrawClose(QorOutput* out, QorOutput*) {
    if (!DLIsOpen) return;
    DLIsOpen = 0;
    if (m_OutputPass == 1) {
        out->_Align(16);
        out->_Macro("DrawEnd", "DrawEnd", "", 0);
        out->_BlockEnd();
    } else if (m_OutputPass == 0) {
        // There is no size or vertex buffer record here, because the vertices are part of the
        // called block itself.
        WriteCallRecord(out);
    }
    ++DLCount;
}
