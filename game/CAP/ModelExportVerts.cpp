// The exporter's vertex passes: the merged (de-duplicated) vertex list with each face's bone set, the
// vertex sort into runs of equal bones with its vertex commands, the quantisation scale, and the
// vertex, weight, bone-id, normal and vertex-command sections of the image.
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "game/CAP/FastArray.h"
#include "game/CAP/ModelExport.h"
#include "game/CAP/QorOutput.h"

namespace {

// Corner count of a face. Faces without the triangle flag are taken as quads, so loops over
// VertIndices and Vertices must stop at this count.
int32_t FaceCorners(const _POF_FACE& face) { return (face.Flags & POF_FACE_TRIANGLE) ? 3 : 4; }

// The exchange ordering the bone sets use: entry i swaps with every later entry that `before` puts
// ahead of it.
template <typename Before>
void ExchangeSort(s_vert_weight* w, int32_t count, Before before) {
    // Equal entries never swap with each other, yet a swap further along can reverse them: weights
    // A=1, B=1, C=2 sorted heaviest first become C, B, A. When the set is then cut to two bones, B
    // stays and A goes, so a different sort algorithm could change which bones survive a tie.
    for (int32_t i = 0; i + 1 < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (before(w[j], w[i])) {
                const s_vert_weight t = w[i];
                w[i] = w[j];
                w[j] = t;
            }
}

// Stores a bone set in a face's Pad words: the count, then the packed key (4 bones or fewer, 0xFF in the
// unused bytes) or the ids one per word.
void StoreFaceBones(_POF_FACE* face, const s_vert_weight* w, int32_t count) {
    // Pad words past the ones written keep their earlier contents, so readers must go by the count
    // in Pad[0].
    face->Pad[0] = uint32_t(count);
    if (count <= 4) {
        uint32_t key = 0;
        // The first bone lands in the lowest byte: bones 3 and 7 give 0xFFFF0703. Ids are masked
        // to eight bits here, while the longer form below stores them whole.
        for (int32_t j = 0; j < 4; ++j) key |= (j < count ? uint32_t(w[j].boneId) & 0xFFu : 0xFFu) << (8 * j);
        face->Pad[1] = key;
    } else {
        for (int32_t j = 0; j < count && j + 1 < 16; ++j) face->Pad[1 + j] = uint32_t(w[j].boneId);
    }
}

// Keeps the low 16 bits, so a value outside the signed 16-bit range wraps instead of clamping.
// Callers have to scale their input to fit.
int16_t Low16(int32_t v) { return int16_t(uint16_t(uint32_t(v) & 0xFFFFu)); }

}  // namespace

// Builds the union of the bones that influence a face's corners, cuts it to m_MaxBoneInfluence,
// and stores the result both in `out` and in the face's Pad words. Vertices are read through
// VertIndices, so `meshVerts` must be the vertex list of the face's own mesh, not the merged list.
int32_t ModelExport::GetBoneInfluences(s_face_weight* out, _POF_FACE* face, const _POF_VERTEX2* meshVerts) {
    memset(out, 0, sizeof(*out));
    const int32_t corners = FaceCorners(*face);
    for (int32_t k = 0; k < corners; ++k) {
        const _POF_VERTEX2& v = meshVerts[face->VertIndices[k]];
        const uint32_t n = v.NumWeights < 8 ? v.NumWeights : 8;
        for (uint32_t s = 0; s < n; ++s) {
            const _POF_BONE_WEIGHT& bw = v.Weights[s];
            int32_t at = 0;
            while (at < out->count && out->weights[at].boneId != bw.BoneId) ++at;
            if (at < out->count) {
                // A bone shared by several corners is kept once with its largest weight, so the
                // cut below ranks it by its strongest influence anywhere on the face.
                if (bw.Weight > out->weights[at].weight) out->weights[at].weight = bw.Weight;
            } else {
                out->weights[out->count++] = {bw.BoneId, bw.Weight};
            }
        }
    }
    // Heaviest first, so that lowering the count below drops the weakest bones.
    ExchangeSort(out->weights, out->count, [](const s_vert_weight& a, const s_vert_weight& b) { return b.weight < a.weight; });
    if (out->count > m_MaxBoneInfluence) {
        // Without limitBonesPerFace the face is marked, and GetAdjustedVert then leaves its
        // vertices with their own weights. The stored set is still shortened in either case.
        if (!m_Args->limitBonesPerFace) {
            face->Flags |= POF_FACE_NO_LIMIT;
            out->flags |= POF_FACE_NO_LIMIT;
        }
        out->count = m_MaxBoneInfluence;
    }
    // Taken after the cut, so this maximum never grows past m_MaxBoneInfluence here.
    // VertexBoneIdWord later uses it to decide which slots hold real ids.
    if (out->count > m_NumWeightsFound) m_NumWeightsFound = out->count;
    // Reordered by ascending bone id so that faces using the same bones get the same packed key,
    // whatever their weights were.
    ExchangeSort(out->weights, out->count, [](const s_vert_weight& a, const s_vert_weight& b) { return b.boneId > a.boneId; });
    StoreFaceBones(face, out->weights, out->count);
    return out->count;
}

// The iPhone variant simply appends the corners' weights in order until eight are held. It neither
// merges repeated bones nor sorts, so three corners with three weights each contribute 3, 3 and 2
// entries, and a bone can appear more than once. Pad always gets one id per word, even for four or
// fewer, unlike the packed key of GetBoneInfluences.
int32_t ModelExport::GetBoneInfluencesiPhone(s_face_weight* out, _POF_FACE* face, const _POF_VERTEX2* meshVerts) {
    memset(out, 0, sizeof(*out));
    const int32_t corners = FaceCorners(*face);
    for (int32_t k = 0; k < corners; ++k) {
        const _POF_VERTEX2& v = meshVerts[face->VertIndices[k]];
        const uint32_t n = v.NumWeights < 8 ? v.NumWeights : 8;
        for (uint32_t s = 0; s < n && out->count < 8; ++s)
            out->weights[out->count++] = {v.Weights[s].BoneId, v.Weights[s].Weight};
    }
    if (out->count > m_NumWeightsFound) m_NumWeightsFound = out->count;
    face->Pad[0] = uint32_t(out->count);
    for (int32_t j = 0; j < out->count; ++j) face->Pad[1 + j] = uint32_t(out->weights[j].boneId);
    return out->count;
}

// Copies a vertex and, when the configuration asks for it, rearranges its weights so that slot i
// belongs to bone i of the face's set. With set {2, 5, 9} and a vertex weighted 9:0.25, 2:0.75,
// slot 0 gets bone 2, slot 1 stays zeroed and slot 2 gets bone 9. NumWeights becomes 3, the size
// of the set, not the number of bones the vertex had.
void ModelExport::GetAdjustedVert(const s_face_weight* set, _POF_VERTEX2* out, const _POF_VERTEX2* in) const {
    *out = *in;
    // Marked faces are skipped because their set was shortened: fitting the vertex to it could
    // lose influences.
    if (!m_Config->adjustWeightsByFace || (set->flags & POF_FACE_NO_LIMIT)) return;
    memset(out->Weights, 0, sizeof(out->Weights));
    const int32_t count = set->count < 8 ? set->count : 8;
    const uint32_t have = in->NumWeights < 8 ? in->NumWeights : 8;
    for (int32_t i = 0; i < count; ++i)
        for (uint32_t s = 0; s < have; ++s)
            if (in->Weights[s].BoneId == set->weights[i].boneId) {
                out->Weights[i] = in->Weights[s];
                break;
            }
    out->NumWeights = uint32_t(count);
}

// The last parameter is ignored. The returned index is what MakeVertexList stores in the face's
// Vertices.
int32_t ModelExport::AddVert(FastArray* array, const _POF_VERTEX2* vert, int32_t) { return array->Add(vert); }

// Merges the corners of all meshes into one vertex list and points each face's Vertices at it,
// leaving VertIndices on the mesh's own list. It rewrites MaterialId in place, so it should run
// once per model: a second pass would remap ids that are already remapped.
void ModelExport::MakeVertexList() {
    // Room for every corner: a quad brings four.
    int32_t corners = 0;
    // Counting corners gives the upper bound, reached when no two vertices are equal, so the array
    // is sized for the worst case.
    for (int32_t m = 0; m < m_Model->NumMeshes; ++m) {
        const _POF_MESH& mesh = m_Model->pMeshList[m];
        for (int32_t f = 0; f < mesh.NumFaces; ++f) corners += FaceCorners(mesh.pFaceList[f]);
    }
    FastArray array(int32_t(sizeof(_POF_VERTEX2)), EXPORT_HASH_BUCKETS, corners);
    const bool hasTable = m_Model->NumModelMaterials != 0 && m_Model->pModelMaterials;
    s_face_weight set;
    for (int32_t m = 0; m < m_Model->NumMeshes; ++m) {
        _POF_MESH& mesh = m_Model->pMeshList[m];
        for (int32_t f = 0; f < mesh.NumFaces; ++f) {
            _POF_FACE& face = mesh.pFaceList[f];
            // A material id outside the table is left as it is rather than read from past its end.
            const int32_t materials = m_Model->NumModelMaterials;
            // Two lookups follow each other: the model's table turns the face's local id into
            // another id, and m_MaterialRemap then translates that one. The range is tested again
            // because the first lookup may yield a value outside it.
            if (hasTable && face.MaterialId >= 0 && face.MaterialId < materials)
                face.MaterialId = m_Model->pModelMaterials[face.MaterialId];
            if (hasTable && face.MaterialId >= 0 && face.MaterialId < materials)
                face.MaterialId = m_MaterialRemap[face.MaterialId];
            if (m_Args->target == TARGET_IPHONE)
                GetBoneInfluencesiPhone(&set, &face, mesh.pVertList);
            else
                GetBoneInfluences(&set, &face, mesh.pVertList);
            // The bone set has to be known before this loop, since adjustment can give one source
            // vertex different weights for different faces. Such copies differ in content and
            // become separate entries in the merged list.
            for (int32_t k = 0; k < FaceCorners(face); ++k) {
                _POF_VERTEX2 v;
                GetAdjustedVert(&set, &v, &mesh.pVertList[face.VertIndices[k]]);
                face.Vertices[k] = AddVert(&array, &v, 0);
            }
        }
    }
    m_NumVerts = array.Count();
    const bool palette = m_ModelWeighted && m_Config->matrixPaletteSize != 0;
    delete[] m_VertList;
    // The extra element keeps the allocation non-empty for a model without vertices, and the
    // trailing parentheses zero everything that GetArray does not fill.
    m_VertList = new _POF_VERTEX2[size_t(palette ? 2 * m_NumVerts : m_NumVerts) + 1]();
    array.GetArray(m_VertList);
}

// Returns the first vertex with exactly this many weights that is not yet placed, or -1 when none
// is left.
int32_t ModelExport::FindUnSortedVert(int32_t weights) const {
    for (int32_t i = 0; i < m_NumVerts; ++i)
        if (int32_t(m_VertList[i].NumWeights) == weights && !(m_VertList[i].Flags & POF_VERTEX_SORTED)) return i;
    return -1;
}

// Returns the vertex index held in the list, not the position within the list; -1 means every
// listed vertex is already placed.
int32_t ModelExport::FindUnSortedVertFromList(const int32_t* list, int32_t n) const {
    for (int32_t i = 0; i < n; ++i)
        if (!(m_VertList[list[i]].Flags & POF_VERTEX_SORTED)) return list[i];
    return -1;
}

// Bones must match slot by slot, so {2, 5} does not match {5, 2}. Only the first `count` slots are
// compared, so the list should hold vertices with that many weights; otherwise a vertex with
// further bones would match too.
int32_t ModelExport::FindUnSortedBoneFromList(const int32_t* list, int32_t n, const int32_t* bones, int32_t count) const {
    for (int32_t i = 0; i < n; ++i) {
        const _POF_VERTEX2& v = m_VertList[list[i]];
        if (v.Flags & POF_VERTEX_SORTED) continue;
        int32_t s = 0;
        while (s < count && v.Weights[s].BoneId == bones[s]) ++s;
        if (s == count) return list[i];
    }
    return -1;
}

void ModelExport::AddVertexCommand(int32_t type, int32_t p0, int32_t p1, int32_t p2, int32_t p3) {
    QOR_ASSERT_MSG(m_VertexCommandListCount < EXPORT_MAX_VERTEX_COMMANDS, "m_VertexCommandListCount < 3000",
                   "ModelExport", __LINE__, "ModelExport: more than %d vertex commands\n", int(EXPORT_MAX_VERTEX_COMMANDS));
    m_VertexCommandList[m_VertexCommandListCount++] = {type, p0, p1, p2, p3};
}

// Groups the merged vertices by weight count and, within a group, by identical bones, then emits
// commands describing each run. It needs the list and face indices from MakeVertexList, and it
// replaces both, so indices saved earlier are no longer valid. Single-bone vertices with bones 3,
// 4, 3 end up in the order 0, 2, 1, with commands for bone 3, run (0, 2), bone 4, run (2, 1) and
// the end marker.
void ModelExport::SortVertices() {
    constexpr int32_t BUCKETS = 8;
    int32_t counts[BUCKETS] = {};
    // Starting from zero makes the range always include the origin, which does no harm because
    // only the largest magnitude is used.
    float lo = 0.0f, hi = 0.0f;
    for (int32_t i = 0; i < m_NumVerts; ++i) {
        _POF_VERTEX2& v = m_VertList[i];
        v.Flags &= ~POF_VERTEX_SORTED;
        // The weight count indexes the buckets directly, so a value outside 1 to 8 would reach
        // past the arrays.
        QOR_ASSERT_MSG(v.NumWeights >= 1 && v.NumWeights <= 8, "NumWeights 1 to 8", "ModelExport", __LINE__,
                       "SortVertices: vertex %d has %u weights\n", int(i), unsigned(v.NumWeights));
        ++counts[v.NumWeights - 1];
        for (float c : {v.Coord.x, v.Coord.y, v.Coord.z}) {
            if (c < lo) lo = c;
            if (c > hi) hi = c;
        }
    }
    const float alo = lo < 0.0f ? -lo : lo, ahi = hi < 0.0f ? -hi : hi;
    // Twice the largest absolute coordinate: a range of -3 to 5 gives 10.
    m_GQRMaxValue = 2.0f * (alo > ahi ? alo : ahi);

    int32_t* members[BUCKETS] = {};
    int32_t* output[BUCKETS] = {};
    for (int32_t b = 0; b < BUCKETS; ++b) {
        if (!counts[b]) continue;
        members[b] = static_cast<int32_t*>(QorCalloc(uint32_t(counts[b]), sizeof(int32_t), "Calloc", "ModelExport", __LINE__));
        output[b] = static_cast<int32_t*>(QorCalloc(uint32_t(counts[b]), sizeof(int32_t), "Calloc", "ModelExport", __LINE__));
    }
    // Members in merged order (what repeated FindUnSortedVert calls give, in one pass).
    int32_t filled[BUCKETS] = {};
    for (int32_t i = 0; i < m_NumVerts; ++i) {
        const int32_t b = int32_t(m_VertList[i].NumWeights) - 1;
        members[b][filled[b]++] = i;
    }

    // `start` runs on across buckets because the buckets are laid out one after another in the
    // final list. It is therefore the index of the run's first vertex after the move below.
    int32_t start = 0;
    for (int32_t b = 0; b < BUCKETS; ++b) {
        const int32_t n = counts[b];
        int32_t out = 0;
        for (int32_t lead = 0; lead < n; ++lead) {
            const int32_t leader = members[b][lead];
            if (m_VertList[leader].Flags & POF_VERTEX_SORTED) continue;
            output[b][out++] = leader;
            m_VertList[leader].Flags |= POF_VERTEX_SORTED;
            int32_t run = 1;
            int32_t bones[8];
            for (int32_t s = 0; s <= b; ++s) bones[s] = m_VertList[leader].Weights[s].BoneId;
            // Bone-set commands have room for four bones. Runs with five to eight weights get only
            // the run command.
            if (b < 4) AddVertexCommand(b + 1, bones[0], b >= 1 ? bones[1] : 0, b >= 2 ? bones[2] : 0, b >= 3 ? bones[3] : 0);
            // Later members with the same bones in the same slots join the run, in list order.
            for (int32_t j = lead + 1; j < n; ++j) {
                const int32_t found = FindUnSortedBoneFromList(&members[b][j], 1, bones, b + 1);
                if (found < 0) continue;
                output[b][out++] = found;
                m_VertList[found].Flags |= POF_VERTEX_SORTED;
                ++run;
            }
            AddVertexCommand(VERTEX_CMD_RUN, start, run, 0, 0);
            start += run;
        }
    }
    AddVertexCommand(VERTEX_CMD_END, 0, 0, 0, 0);

    // Move every vertex to its place in the new order and follow it in every face.
    int32_t* moved = new int32_t[size_t(m_NumVerts) + 1];
    _POF_VERTEX2* sorted = new _POF_VERTEX2[size_t(m_NumVerts) + 1]();
    int32_t at = 0;
    for (int32_t b = 0; b < BUCKETS; ++b)
        for (int32_t i = 0; i < counts[b]; ++i, ++at) {
            sorted[at] = m_VertList[output[b][i]];
            moved[output[b][i]] = at;
        }
    for (int32_t m = 0; m < m_Model->NumMeshes; ++m) {
        _POF_MESH& mesh = m_Model->pMeshList[m];
        for (int32_t f = 0; f < mesh.NumFaces; ++f) {
            _POF_FACE& face = mesh.pFaceList[f];
            for (int32_t k = 0; k < FaceCorners(face); ++k) face.Vertices[k] = moved[face.Vertices[k]];
        }
    }
    delete[] moved;
    for (int32_t b = 0; b < BUCKETS; ++b) {
        if (members[b]) QorMallocFree(members[b]);
        if (output[b]) QorMallocFree(output[b]);
    }
    delete[] m_VertList;
    m_VertList = sorted;
}

// Picks the number of fraction bits for 16-bit coordinates by doubling the limit until maxValue
// fits. For 10 the limit goes 1, 2, 4, 8, 16 while n falls from 16 to 12, and the final decrement
// leaves 11 bits: multiplier 2048 and word 0x0B070B07. A maxValue up to 1 gives 15 bits; anything
// above 32768 fails the assertion. The members set here must be in place before the vertices are
// written.
uint32_t ModelExport::CalcGQRValue(float maxValue) {
    float limit = 1.0f;
    int32_t n = 16;
    uint32_t word = 0x00070007u;
    while (n >= 0) {
        if (maxValue <= limit) {
            --n;
            if (n >= 0) word = uint32_t(n) << 24 | uint32_t(n) << 8 | 0x00070007u;
            break;
        }
        --n;
        limit *= 2.0f;
    }
    QOR_ASSERT_MSG(n >= 0, "n >= 0", "ModelExport", __LINE__, "model extent too large for 16-bit vertices\n");
    m_GQRPrecisionBits = n;
    m_GQRVertNormMultiplier = 1 << n;
    return word;
}

// Both overloads write the same total width: one byte of type, one byte, then either a 16-bit and
// a 32-bit value or three 16-bit values. Entries therefore keep one stride whichever is used.
void ModelExport::OutputVertexCommand(QorOutput* out, int32_t type, int32_t p8, int32_t p16, int32_t p32) {
    out->_Enum("type", "VERTEX_CMDS", uint32_t(type), TYPE_UINT8);
    out->_Uint8("parm8", uint8_t(p8));
    out->_Uint16("parm16", uint16_t(p16));
    out->_Uint32("parm32", uint32_t(p32));
    out->_NewLine();
}

void ModelExport::OutputVertexCommand(QorOutput* out, int32_t type, int32_t b0, int32_t b1, int32_t b2, int32_t b3) {
    out->_Enum("type", "VERTEX_CMDS", uint32_t(type), TYPE_UINT8);
    out->_Uint8("bone0", uint8_t(b0));
    out->_Uint16("bone1", uint16_t(b1));
    out->_Uint16("bone2", uint16_t(b2));
    out->_Uint16("bone3", uint16_t(b3));
    out->_NewLine();
}

void ModelExport::OutputVertexCommands() {
    QorOutput* out = m_FileOut;
    out->_Separator("Vertex Commands");
    out->_Align(16);
    out->_BlockBegin("VERTEX_CMD", "VertexCommands");
    out->m_OperandColumn = 5;
    for (int32_t i = 0; i < m_VertexCommandListCount; ++i) {
        const DrawCmd& c = m_VertexCommandList[i];
        // The command type decides how the parameters are laid out. Types 1 to 3 fill the fields
        // from the first bone on, type 4 needs the overload with four bones, and type 5 leaves the
        // byte at zero and puts its two values in the wider fields. Other types are dropped.
        switch (c.m_Type) {
            case 0: OutputVertexCommand(out, 0, 0, 0, 0); break;
            case 1: OutputVertexCommand(out, 1, c.m_Parm0, 0, 0); break;
            case 2: OutputVertexCommand(out, 2, c.m_Parm0, c.m_Parm1, 0); break;
            case 3: OutputVertexCommand(out, 3, c.m_Parm0, c.m_Parm1, c.m_Parm2); break;
            case 4: OutputVertexCommand(out, 4, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3); break;
            case 5: OutputVertexCommand(out, 5, 0, c.m_Parm0, c.m_Parm1); break;
            default: break;
        }
    }
    out->_BlockEnd();
    out->m_OperandColumn = 3;
}

// Writes the model's own normal list as floating-point vectors; the merged vertices carry their
// own normals, which go out quantised with the vertices.
void ModelExport::OutputNorms() {
    QorOutput* out = m_FileOut;
    out->_Separator("Normals");
    out->_Align(16);
    out->_BlockBegin("Vector3", "Normals");
    for (int32_t i = 0; i < m_Model->NumNormals; ++i) {
        const _POF_POINT3& n = m_Model->pNormalList[i];
        out->_Vector3("", n.x, n.y, n.z, 1);
    }
    out->_BlockEnd();
}

// Only weighted models for the NGC target produce output here; for everything else the call does
// nothing.
void ModelExport::OutputVerts() {
    if (m_Args->target == TARGET_NGC && m_ModelWeighted) OutputVertsNgcWeighted();
}

// Writes three parallel arrays in m_VertList order: quantised vertices, four weights per vertex,
// and one word of bone ids per vertex. An index means the same vertex in all three, so the loops
// must cover the same range in the same order.
void ModelExport::OutputVertsNgcWeighted() {
    QorOutput* out = m_FileOut;
    // One less than the power of two, so that with 15 fraction bits a normal component of 1.0
    // becomes 32767. Scaling by 32768 would wrap to a negative number in Low16.
    const float m = float(m_GQRVertNormMultiplier - 1);
    char text[96];

    out->_Separator("Vertices");
    out->_Align(16);
    // With 11 fraction bits this reads "Fixed (1.4.11)": sign, whole and fraction bits, 16
    // together.
    snprintf(text, sizeof(text), "Fixed (1.%d.%d)", int(15 - m_GQRPrecisionBits), int(m_GQRPrecisionBits));
    out->_Comment(text);
    out->_BlockBegin("Vector3", "Vertices");
    for (int32_t i = 0; i < m_NumVerts; ++i) {
        const _POF_VERTEX2& v = m_VertList[i];
        snprintf(text, sizeof(text), "%d", int(i));
        out->_Comment(text);
        out->_Sint16("u", Low16(QuantTrunc32(v.TexCoord[0].u)));
        out->_Sint16("v", Low16(QuantTrunc32(v.TexCoord[0].v)));
        out->_Sint16("x", Low16(QuantTrunc32(v.Coord.x * m)));
        out->_Sint16("y", Low16(QuantTrunc32(v.Coord.y * m)));
        out->_Sint16("z", Low16(QuantTrunc32(v.Coord.z * m)));
        out->_Sint16("nx", Low16(QuantTrunc32(v.Normal.x * m)));
        out->_Sint16("ny", Low16(QuantTrunc32(v.Normal.y * m)));
        out->_Sint16("nz", Low16(QuantTrunc32(v.Normal.z * m)));
        out->_NewLine();
    }
    out->_BlockEnd();

    out->_Separator("Vertex Weights");
    out->_Align(16);
    out->_Comment("Weights are (0.1.15)");
    out->_BlockBegin("Vector4", "VertexBoneWeights");
    for (int32_t i = 0; i < m_NumVerts; ++i) {
        const _POF_VERTEX2& v = m_VertList[i];
        // A full weight of 1.0 maps to 32767, the largest signed 16-bit value. Exactly four slots
        // are written, including unused ones.
        for (int32_t s = 0; s < 4; ++s) out->_Sint16("w", Low16(QuantTrunc32(v.Weights[s].Weight * 32767.0f)));
        out->_NewLine();
    }
    out->_BlockEnd();

    out->_Separator("Vertex Bone Ids");
    out->_Align(16);
    out->_BlockBegin("Uint32", "VertexBoneIds");
    for (int32_t i = 0; i < m_NumVerts; ++i) out->_Uint32("ids", VertexBoneIdWord(m_VertList[i]));
    out->_BlockEnd();
}

// Packs four bone ids with slot 0 in the highest byte, the reverse of the face key: ids 3 and 7
// with m_NumWeightsFound at 2 give 0x0307FFFF. The cut-off is the largest count found on any face,
// not this vertex's NumWeights, so a vertex with fewer weights still writes whatever id its spare
// slots hold.
uint32_t ModelExport::VertexBoneIdWord(const _POF_VERTEX2& v) const {
    uint32_t word = 0;
    for (int32_t s = 0; s < 4; ++s) {
        const uint32_t id = s < m_NumWeightsFound ? uint32_t(v.Weights[s].BoneId) & 0xFFu : 0xFFu;
        word |= id << (24 - 8 * s);
    }
    return word;
}
