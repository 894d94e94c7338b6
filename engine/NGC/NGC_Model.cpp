// Model drawing and skinning on the console: the output buffers, the skinning command walk, the mesh
// command interpreter, and the material queue. Vertices, weights, indices and commands are decoded from
// the model chunk's big-endian bytes as they are drawn.
#include "engine/NGC/NGC_Model.h"

#include <cstddef>
#include <cstring>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Draw.h"
#include "engine/NGC/Wii_Skin.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "platform/gx/gx.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"

// Turns a model chunk's vertices and mesh commands into draw-layer primitives and display-list
// calls. ModelDraw is the immediate path: ModelWeightVertices skins the model unless
// MODEL_WEIGHTED says the output can be reused, then ModelDrawMesh walks the mesh commands and
// fetches vertices by index. ModelDrawStart, ModelDrawMeshSorted and ModelDrawEnd, called in that
// order for one model, queue pieces by material and draw them at the end. Both paths share
// QorMaterial and DrawContext. Skinned output without a buffer of its own goes into
// OutVertSkinned, in the half that SkinningFrame selects.
int32_t SkinningFrame = 0;
// Next free element in the current half, counted in vertex pairs and not bytes.
// ModelWeightVertices and DrawRawTriangles both advance it, so their outputs do not overlap.
int32_t OutVertsSkinnedOffset = 0;
// Capacity of one half, in pairs. It stays 0 when the allocation failed, which makes the room
// checks fail.
int32_t OutVertsSkinnedMax = 0;
s_vert_pair* OutVertSkinned = nullptr;
// Output of the skinning ModelDraw did last. A skinned model without its own buffer reads its
// vertices through this pointer, so it must be drawn before another model's skinning replaces it.
s_vert_pair* CurrentModelSkinOutput = nullptr;
s_Matrix4* ModelMatrixList = nullptr;
uint16_t OutVertNormIndices[256];
int32_t NumMaterialDraws = 0;
s_Vector3 ModelSpecularDir = {0, 0, 0, 0};

namespace {

using namespace phm;

constexpr uint32_t BONE_NO_DRAW = 0x10000000u;
// Changes the rule for pieces bound to several bones: with this bit one hidden bone hides the
// piece, without it the piece disappears when its bones are all hidden.
constexpr uint32_t HMATRIX_NO_DRAW_OR = 0x08000000u;
constexpr float UV_SCALE = 1.0f / float(1u << UV_FRACTION_BITS);
constexpr float NORMAL8_SCALE = 1.0f / float(1u << NORMAL8_FRACTION_BITS);
constexpr uint32_t STAT_TRIANGLES = PRIM_TRIANGLE, STAT_VERTICES = 9;

// ModelHardwareWarmReset points ModelMatrixList here, so that reset has to run before
// ModelDrawSkinned copies matrices through the pointer.
s_Matrix4 MatrixListStore[MAX_SKIN_BONES];
// Borrowed pointers into the hierarchy's bone list, or to IDMatrix4. Matrix commands in
// ModelDrawMesh set them and WeightVertex reads them, so they are good only while that hierarchy
// lives.
const s_Matrix4* WeightMatrix[4];
int32_t numWeightMatrices = 0;
s_material_draw MaterialDrawRecords[MAX_MATERIAL_DRAWS];
// List heads indexed by material + 1, so that slot 0 can hold pieces queued before a material was
// chosen (material -1).
s_material_draw* MaterialDrawList[MATERIAL_DRAW_LISTS];
s_model* ModelPtr = nullptr;
// The three corners of the next weighted triangle. A slot keeps its vertex until it is written
// again, so a following triangle can refill one slot and reuse the other two.
s_draw_vertex WeightedVerts[3];
// The display-list model being drawn: ModelSetVertexArray points the graphics processor's arrays at it.
const s_model* ArrayModel = nullptr;

// A display-list model's skinned output in the order the graphics processor reads arrays: big-endian
// floats, in place.
void SkinOutputToArrayOrder(s_vert_pair* out, int32_t count) {
    uint8_t* p = reinterpret_cast<uint8_t*>(out);
    // Counts floats, not pairs: position and normal are swapped alike. Run this once per skinning,
    // because on a little-endian host a second pass would turn the values back.
    for (size_t i = 0; i < size_t(count) * (sizeof(s_vert_pair) / 4); ++i) {
        float f;
        std::memcpy(&f, p + i * 4, 4);
        BeWriteF32(p + i * 4, f);
    }
}

// Calls a display list of the model being drawn with its vertex arrays set.
void CallModelDisplayList(const s_model* model, const uint8_t* list, uint32_t size) {
    // ArrayModel is set just around the call. ModelSetVertexArray does nothing while it is null,
    // so the vertex format is set up per display list and no pointer to the model is kept
    // afterwards.
    ArrayModel = model;
    ModelSetVertexArray();
    GXCallDisplayList(list, size);
    ArrayModel = nullptr;
}

float SkinScale(const s_model* m) { return SkinDequantScale(m->vertNormGQR); }

// The bind-pose position and normal of skinned vertex `i`, dequantised.
s_vert_pair BindVertex(const s_model* m, uint32_t i) {
    const uint8_t* v = m->vertexListUnion + i * SKINNED_VERTEX_SIZE;
    const float s = SkinScale(m);
    // Position and normal share one scale, taken from the model's quantisation word, unlike rigid
    // vertices, whose 8-bit normals have a fixed scale.
    return {float(BeReadS16(v + SV_COORD)) * s,      float(BeReadS16(v + SV_COORD + 2)) * s,
            float(BeReadS16(v + SV_COORD + 4)) * s,  float(BeReadS16(v + SV_NORMAL)) * s,
            float(BeReadS16(v + SV_NORMAL + 2)) * s, float(BeReadS16(v + SV_NORMAL + 4)) * s};
}

void AddStats(uint32_t polygons, uint32_t vertices) {
    DrawContext.stats[STAT_TRIANGLES] += polygons;
    DrawContext.stats[STAT_VERTICES] += vertices;
}

// One vertex as the draw layer takes it, from whatever the model keeps for index `i`.
void RigidVertex(const s_model* m, uint32_t i, s_draw_vertex& out) {
    // A non-zero quantisation word means 16-bit fixed-point positions; zero means float positions.
    // The two layouts differ in size and offsets, so the test must come before the vertex address
    // is worked out.
    if (m->vertNormGQR) {
        const uint8_t* v = m->vertexListUnion + i * GQR_VERTEX_SIZE;
        const float s = SkinScale(m);
        out.coord = {float(BeReadS16(v + GV_COORD)) * s, float(BeReadS16(v + GV_COORD + 2)) * s,
                     float(BeReadS16(v + GV_COORD + 4)) * s, 1.0f};
        // The int8_t cast restores the sign: a byte of 0xC0 must read as -64, where the plain
        // unsigned byte would give 192 and flip the normal.
        out.normal = {float(int8_t(v[GV_NORMAL])) * NORMAL8_SCALE, float(int8_t(v[GV_NORMAL + 1])) * NORMAL8_SCALE,
                      float(int8_t(v[GV_NORMAL + 2])) * NORMAL8_SCALE, 0.0f};
        out.color = BeRead32(v + GV_COLOR);
        out.u = float(BeReadS16(v + GV_U)) * UV_SCALE;
        out.v = float(BeReadS16(v + GV_V)) * UV_SCALE;
    } else {
        const uint8_t* v = m->vertexListUnion + i * FLOAT_VERTEX_SIZE;
        out.coord = {BeReadF32(v + FV_COORD), BeReadF32(v + FV_COORD + 4), BeReadF32(v + FV_COORD + 8), 1.0f};
        out.normal = {float(int8_t(v[FV_NORMAL])) * NORMAL8_SCALE, float(int8_t(v[FV_NORMAL + 1])) * NORMAL8_SCALE,
                      float(int8_t(v[FV_NORMAL + 2])) * NORMAL8_SCALE, 0.0f};
        out.color = BeRead32(v + FV_COLOR);
        out.u = float(BeReadS16(v + FV_U)) * UV_SCALE;
        out.v = float(BeReadS16(v + FV_V)) * UV_SCALE;
    }
    out.index = i;
}

// Combines a position and normal worked out elsewhere with the texture coordinates still in the
// model. Skinned vertices get plain white, as no colour is read for them.
void SkinnedVertex(const s_model* m, const s_vert_pair& p, uint32_t i, s_draw_vertex& out) {
    const uint8_t* v = m->vertexListUnion + i * SKINNED_VERTEX_SIZE;
    out.coord = {p.x, p.y, p.z, 1.0f};
    out.normal = {p.nx, p.ny, p.nz, 0.0f};
    out.color = 0xFFFFFFFF;
    out.u = float(BeReadS16(v + SV_U)) * UV_SCALE;
    out.v = float(BeReadS16(v + SV_V)) * UV_SCALE;
    out.index = i;
}

void MeshVertex(const s_model* m, uint32_t i, s_draw_vertex& out) {
    // A model with its own output buffer reads it (a redraw may follow another model's skinning);
    // a display-list model reads its slots of the shared buffer.
    const s_vert_pair* skinned = m->outVertNormBuffer ? m->outVertNormBuffer : CurrentModelSkinOutput;
    // A buffer owned by the model wins over the shared one. Both are indexed by the model's vertex
    // number, which works because ModelWeightVertices writes each run at its first vertex's own
    // index.
    if ((m->flags & MODEL_SKINNED) && skinned) SkinnedVertex(m, skinned[i], i, out);
    else if (m->flags & MODEL_SKINNED) {
        SkinnedVertex(m, BindVertex(m, i), i, out);  // not skinned this frame (no hierarchy): the bind pose
    } else RigidVertex(m, i, out);
}

bool Wireframe() { return DrawContext.polygonMode == DC_POLY_DRAW_LINE; }

// The vertex colour of a mesh's strip `ordinal` while the strips are shown (DebugDrawStrips), else 0:
// neighbouring strips differ.
uint32_t StripTint(uint32_t ordinal) {
    static constexpr uint32_t kTints[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF,
                                          0x00FFFFFF, 0xFF00FFFF, 0xFF8000FF};
    // The table has seven colours, so ordinal 7 wraps to the first. None of them is 0, the value
    // DrawStrip takes as "keep the vertex colour".
    return DebugDrawStrips ? kTints[ordinal % (sizeof kTints / sizeof kTints[0])] : 0;
}

// A strip of `n` vertices, cut into pieces the draw layer's vertex buffer holds. Pieces start at even
// positions so every triangle keeps its winding. A non-zero `tint` replaces the vertices' colour. Each
// vertex is fetched into its slot of the buffer, every field of it written.
template <typename Fetch>
void DrawStrip(uint32_t n, Fetch fetch, uint32_t tint = 0) {
    // Pieces advance by 8188, repeating the last two vertices so that no triangle is lost at a
    // cut. A strip of 10000 gives vertices 0 to 8189 and then 8188 to 9999: 8188 + 1810 triangles,
    // the full 9998.
    constexpr uint32_t PIECE = 8190;
    // The second half of the condition lets a strip of one or two vertices through once; an empty
    // strip draws nothing.
    for (uint32_t start = 0; start + 2 < n || (start == 0 && n > 0); start += PIECE - 2) {
        const uint32_t end = n - start > PIECE ? start + PIECE : n;
        DrawBegin(Wireframe() ? PRIM_LINE_STRIP : PRIM_TRIANGLE_STRIP);
        for (uint32_t k = start; k < end; ++k) {
            s_draw_vertex& v = *DrawVertexSlot();
            fetch(k, v);
            if (tint) v.color = tint;
        }
        DrawEnd();
        if (end == n) break;
    }
}

// Draws separate triangles, cut on whole triangles so that no vertices need repeating. A piece is
// at most 2730 * 3 = 8190 vertices; 3000 triangles become pieces of 2730 and 270.
template <typename Fetch>
void DrawList(uint32_t triangles, Fetch fetch) {
    constexpr uint32_t PIECE = 2730;  // triangles
    for (uint32_t start = 0; start < triangles; start += PIECE) {
        const uint32_t end = triangles - start > PIECE ? start + PIECE : triangles;
        DrawBegin(Wireframe() ? PRIM_LINE : PRIM_TRIANGLE);
        for (uint32_t k = start * 3; k < end * 3; ++k) fetch(k, *DrawVertexSlot());
        DrawEnd();
    }
}

// `k` is a position in the mesh's index list, not a vertex number; the entry found there is the
// big-endian 16-bit vertex number.
uint16_t MeshIndex(const s_model_mesh* mesh, uint32_t k) { return BeRead16(mesh->indexList + k * 2); }

// The raw vertices of a created player, blended per triangle list into the shared buffer.
void DrawRawTriangles(s_model* m, const s_model_mesh* mesh, const s_model_command& cmd, s_hmatrix* header) {
    // Raw skinning needs a hierarchy, and its bone count may not exceed the size of the
    // normalMatrix array on the stack below.
    QOR_ASSERT_MSG(header && MAX_RAW_SKIN_BONE_COUNT >= uint32_t(header->numBones), "MAX_RAW_SKIN_BONE_COUNT >= header->numBones",
                   "NGC_Model", __LINE__, "ModelDrawMesh: Too many bones for raw software skinning!\n");
    const uint32_t verts = uint32_t(cmd.parm16) * 3;
    // Reserves more than the vertices written: the extra bytes are rounded up to whole pairs. With
    // 24-byte pairs, 10 triangles take (180 + 67 + 23) / 24 = 11 extra pairs plus 30, so 41.
    const uint32_t room = (18 * uint32_t(cmd.parm16) + 67 + sizeof(s_vert_pair) - 1) / sizeof(s_vert_pair) + verts;
    QOR_ASSERT_MSG(OutVertSkinned && uint32_t(OutVertsSkinnedOffset) + room < uint32_t(OutVertsSkinnedMax),
                   "OutVertsSkinnedOffset + size < OutVertsSkinnedMax", "NGC_Model", __LINE__,
                   "Overflowing skinned model output buffer.  Increase MAX_SKINNED_VERTS_PER_FRAME!\n");
    s_vert_pair* out = OutVertSkinned + SkinningFrame * OutVertsSkinnedMax + OutVertsSkinnedOffset;
    OutVertsSkinnedOffset += int32_t(room);
    s_Matrix4 normalMatrix[MAX_RAW_SKIN_BONE_COUNT];
    for (int32_t b = 0; b < header->numBones; ++b) {
        // Normals use the inverse transpose of the skin matrix, which keeps them perpendicular to
        // the surface when a bone scales unevenly. Working it out per bone first saves an
        // inversion per vertex.
        s_Matrix4 inv = IDMatrix4;
        Matrix4AffineInverse(&inv, &header->boneList[b].modelMatrixInv);
        Matrix4TrueTranspose(&normalMatrix[b], &inv);
    }
    // Blends by position in the index list, so a vertex shared by two triangles is worked out
    // twice and out[k] matches the k of the draw pass below.
    for (uint32_t k = 0; k < verts; ++k) {
        const uint8_t* r = m->vertexList + uint32_t(MeshIndex(mesh, cmd.parm32 + k)) * RAW_VERTEX_SIZE;
        const s_Vector3 pos = {BeReadF32(r + RV_POS), BeReadF32(r + RV_POS + 4), BeReadF32(r + RV_POS + 8), 0.0f};
        const s_Vector3 nrm = {BeReadF32(r + RV_NORMAL), BeReadF32(r + RV_NORMAL + 4), BeReadF32(r + RV_NORMAL + 8), 0.0f};
        s_vert_pair o = {0, 0, 0, 0, 0, 0};
        for (uint32_t j = 0; j < 8; ++j) {
            const float w = BeReadF32(r + RV_WEIGHTS + j * 4);
            // The first influence is taken whatever its weight; after it, a weight within 0.001 of
            // zero ends the list. Influences must therefore be packed to the front: in 0.7, 0.3,
            // 0, 0.2 the last one is ignored.
            if (j > 0 && !(w >= 0.001f || w <= -0.001f)) break;
            const int32_t bone = int8_t(r[RV_BONE_IDS + j]);
            // An influence beyond the hierarchy's bones is dropped, and the remaining weights are
            // not scaled up to make good its share.
            if (bone >= header->numBones) continue;
            const float* M = header->boneList[bone].modelMatrixInv.element;
            const float* N = normalMatrix[bone].element;
            // Matrices are row by row with the translation in elements 3, 7 and 11. Positions take
            // the translation; normals are directions and leave it out.
            o.x += w * (M[0] * pos.x + M[1] * pos.y + M[2] * pos.z + M[3]);
            o.y += w * (M[4] * pos.x + M[5] * pos.y + M[6] * pos.z + M[7]);
            o.z += w * (M[8] * pos.x + M[9] * pos.y + M[10] * pos.z + M[11]);
            o.nx += w * (N[0] * nrm.x + N[1] * nrm.y + N[2] * nrm.z);
            o.ny += w * (N[4] * nrm.x + N[5] * nrm.y + N[6] * nrm.z);
            o.nz += w * (N[8] * nrm.x + N[9] * nrm.y + N[10] * nrm.z);
        }
        out[k] = o;
    }
    DrawList(cmd.parm16, [&](uint32_t k, s_draw_vertex& v) {
        const uint8_t* r = m->vertexList + uint32_t(MeshIndex(mesh, cmd.parm32 + k)) * RAW_VERTEX_SIZE;
        v.coord = {out[k].x, out[k].y, out[k].z, 1.0f};
        v.normal = {out[k].nx, out[k].ny, out[k].nz, 0.0f};
        v.color = 0xFFFFFFFF;
        v.u = float(BeReadS16(r + RV_UV)) * UV_SCALE;
        v.v = float(BeReadS16(r + RV_UV + 2)) * UV_SCALE;
        // Here the index is the position in this triangle list, while the other vertex fetchers
        // store the model's vertex number.
        v.index = k;
    });
}

// One vertex skinned on the CPU by the bones selected last.
void WeightVertex(const s_model* m, uint32_t slot, uint32_t index) {
    const uint8_t* v = m->vertexListUnion + index * SKINNED_VERTEX_SIZE;
    const s_vert_pair b = BindVertex(m, index);
    const float p[3] = {b.x, b.y, b.z}, n[3] = {b.nx, b.ny, b.nz};
    s_Vector3 pos = {0, 0, 0, 0}, nrm = {0, 0, 0, 0};
    for (int32_t j = 0; j < numWeightMatrices; ++j) {
        // Weights are unsigned 16-bit with 32768 standing for 1.0, so 0x4000 is 0.5. Weight j
        // belongs to the j-th bone of the last matrix command, so that command must come before
        // the vertex.
        const float w = float(BeRead16(m->vertexWeightList + index * WEIGHT_SIZE + uint32_t(j) * 2)) / 32768.0f;
        const float* M = WeightMatrix[j]->element;
        pos.x += w * (M[0] * p[0] + M[1] * p[1] + M[2] * p[2] + M[3]);
        pos.y += w * (M[4] * p[0] + M[5] * p[1] + M[6] * p[2] + M[7]);
        pos.z += w * (M[8] * p[0] + M[9] * p[1] + M[10] * p[2] + M[11]);
        nrm.x += w * (M[0] * n[0] + M[1] * n[1] + M[2] * n[2]);
        nrm.y += w * (M[4] * n[0] + M[5] * n[1] + M[6] * n[2]);
        nrm.z += w * (M[8] * n[0] + M[9] * n[1] + M[10] * n[2]);
    }
    // A blend of rotated normals comes out shorter than unit length, so the length is restored
    // before lighting uses it.
    Vect3Normal(&nrm, &nrm);
    s_draw_vertex& out = WeightedVerts[slot];
    out.coord = {pos.x, pos.y, pos.z, 1.0f};
    out.normal = nrm;
    out.color = 0xFFFFFFFF;
    out.u = float(BeReadS16(v + SV_U)) * UV_SCALE;
    out.v = float(BeReadS16(v + SV_V)) * UV_SCALE;
    out.index = index;
}

// Without a hierarchy, or for a bone number past its end, the identity is returned and the vertex
// stays in its bind pose. The caller gets a pointer into the hierarchy, not a copy.
const s_Matrix4* BoneSkinMatrix(const s_hmatrix* header, uint32_t bone) {
    return header && int32_t(bone) < header->numBones ? &header->boneList[bone].modelMatrixInv : &IDMatrix4;
}

uint64_t DrawTimerStart() { return OSGetTick(); }
// The subtraction is cut to 32 bits so that a wrap of the tick counter does no harm: from
// 0xFFFFFFF0 to 0x10 is still 0x20 ticks. The divisor is ticks per millisecond, so MSHTime grows
// in milliseconds.
void DrawTimerAdd(uint64_t start) { MSHTime += float(uint32_t(OSGetTick() - uint32_t(start))) / float(OS_TIMER_CLOCK / 1000); }

}  // namespace

// Fills the identity table handed to SkinRunAdd. Counts above 256 are cut to the table's size.
void ModelSetupSkinIndices(uint32_t count) {
    for (uint32_t i = 0; i < count && i < 256; ++i) OutVertNormIndices[i] = uint16_t(i);
}

// Prepares the state the draw calls rely on. Clearing ModelPtr makes ModelDrawEnd return at once
// until ModelDrawStart names a model. The shared output buffer and its offset are left as they
// are.
long ModelHardwareWarmReset() {
    ModelSetupSkinIndices(256);
    ModelMatrixList = MatrixListStore;
    NumMaterialDraws = 0;
    ModelPtr = nullptr;
    CurrentModelSkinOutput = nullptr;
    return 0;
}

// Allocates two halves of `maxVertsPerFrame` pairs in one block. SkinningFrame picks the half by
// multiplication, so it must be 0 or 1.
void AllocRawSkinnedModelBuffers(uint32_t maxVertsPerFrame) {
    OutVertSkinned = static_cast<s_vert_pair*>(
        QorAlignedMalloc(2 * maxVertsPerFrame * uint32_t(sizeof(s_vert_pair)), 32, "MallocAligned", "NGC_Model", __LINE__));
    OutVertsSkinnedMax = OutVertSkinned ? int32_t(maxVertsPerFrame) : 0;
    OutVertsSkinnedOffset = 0;
}

int ModelHardwareLoad(s_model* model) {
    // Cleared first so that ModelHardwareFree has nothing to free for models that need no buffer
    // or whose allocation fails.
    model->outVertNormBuffer = nullptr;
    // Gives a private output buffer to skinned models that are neither raw nor made of display
    // lists. Those two kinds write into OutVertSkinned instead.
    if ((model->flags & MODEL_SKINNED) && !(model->flags & MODEL_DISPLAY_LISTS) && !(model->flags & MODEL_RAW_VERTS)) {
        model->outVertNormBuffer = static_cast<s_vert_pair*>(QorAlignedMalloc(
            uint32_t(model->numVertex + 1) * uint32_t(sizeof(s_vert_pair)), 32, "MallocAligned", "NGC_Model", __LINE__));
        if (!model->outVertNormBuffer) {
            DEBUG_PRINT("ModelHardwareLoad: Unable to allocate Vertex/Normal buffer!\n");
            return 0;
        }
        // Zeroed so that a draw before the first skinning reads defined values.
        std::memset(model->outVertNormBuffer, 0, size_t(model->numVertex + 1) * sizeof(s_vert_pair));
    }
    // Display lists and vertex arrays would be flushed from the data cache here; the host has none.
    return 1;
}

void ModelHardwareFree(s_model* model) {
    if (model->outVertNormBuffer) QorFree(model->outVertNormBuffer);
    // Clearing the pointer makes a second call harmless and stops MeshVertex from reading freed
    // memory.
    model->outVertNormBuffer = nullptr;
}

// The instance borrows the model and starts without a vertex list. ModelFreeInstance releases a
// list attached later, but not the model.
void ModelLoadInstance(s_model_instance* instance, s_model* model, uint32_t flags) {
    instance->flags = flags;
    instance->model = model;
    instance->vertexList = nullptr;
}

void ModelFreeInstance(s_model_instance* instance) {
    if (instance->vertexList) QorFree(instance->vertexList);
    instance->vertexList = nullptr;
}

// Marks the present skinned output as current, so ModelDraw skips the skinning. After a pose
// change the flag has to be cleared, or the model is drawn in its old pose.
void ModelSetVertsWeighted(s_model* model) { model->flags |= MODEL_WEIGHTED; }
void ModelClearVertsWeighted(s_model* model) {
    if (model) model->flags &= ~MODEL_WEIGHTED;
}

// Runs the model's vertex command list and returns the output, or null when nothing was skinned:
// no model, no hierarchy, raw vertices, or nowhere to write. ModelDraw sets the weighted flag on a
// non-null result, so a null one is tried again at the next draw.
s_vert_pair* ModelWeightVertices(s_model* model, s_hmatrix* header) {
    if (!model || (model->flags & MODEL_RAW_VERTS)) return nullptr;
    if (!model->outVertNormBuffer && !(model->flags & MODEL_DISPLAY_LISTS)) return nullptr;
    if (!header) return nullptr;
    const float scale = SkinScale(model);
    s_vert_pair* out = model->outVertNormBuffer;
    if (!out) {
        const int32_t need = model->numVertex + 1;
        // An exact fit is refused too: with a maximum of 1000 and a need of 100, offset 899 is
        // accepted and 900 is not.
        if (!OutVertSkinned || OutVertsSkinnedOffset + need >= OutVertsSkinnedMax) {
            OutVertsSkinnedOffset = 0;
            QOR_ASSERT_MSG(false, "OutVertsSkinnedOffset + numVertex < OutVertsSkinnedMax", "NGC_Model", __LINE__,
                           "Overflowing skinned model output buffer.  Increase size passed to AllocRawSkinnedModelBuffers()!\n");
        }
        out = OutVertSkinned + SkinningFrame * OutVertsSkinnedMax + OutVertsSkinnedOffset;
        OutVertsSkinnedOffset += need;
    }
    // Identity defaults keep the four slots valid before a bone command has filled them.
    const s_Matrix4* bones[4] = {&IDMatrix4, &IDMatrix4, &IDMatrix4, &IDMatrix4};
    uint32_t selected = 0;
    for (uint32_t k = 0;; ++k) {
        // The list carries no count; VCMD_END is what stops the walk, so a command list must end
        // with it.
        const s_model_command cmd = ModelCommandAt(model->vertexCommands, k);
        if (cmd.type == VCMD_END) break;
        if (cmd.type >= VCMD_BONES1 && cmd.type <= VCMD_BONES4) {
            // The command type doubles as the number of bones, so VCMD_BONES1 to VCMD_BONES4 must
            // keep the values 1 to 4.
            selected = cmd.type;
            // With four bones, the third and fourth ids share parm32: 0x00050007 means bones 5 and
            // 7. With three, the whole of parm32 is the third id.
            const uint32_t ids[4] = {cmd.parm8, cmd.parm16, cmd.type == VCMD_BONES4 ? cmd.parm32 >> 16 : cmd.parm32,
                                     cmd.parm32 & 0xFFFF};
            for (uint32_t j = 0; j < selected; ++j) bones[j] = BoneSkinMatrix(header, ids[j]);
        } else if (cmd.type == VCMD_RUN) {
            const uint8_t* verts = model->vertexListUnion + uint32_t(cmd.parm16) * SKINNED_VERTEX_SIZE;
            const uint8_t* weights = model->vertexWeightList + uint32_t(cmd.parm16) * WEIGHT_SIZE;
            // Output lands at the same index as the source vertex, so mesh indices serve both the
            // model's vertices and the skinned result.
            s_vert_pair* o = out + cmd.parm16;
            AddStats(0, cmd.parm32);
            // A single bone needs no weights. The third and fourth bones are further passes over
            // the same output, so they must follow SkinRun2.
            if (selected == 1) SkinRun1(bones[0], verts, o, cmd.parm32, scale);
            else SkinRun2(bones[0], bones[1], verts, weights, o, cmd.parm32, scale);
            if (selected >= 3) SkinRunAdd(bones[2], 2, verts, weights, o, OutVertNormIndices, cmd.parm32, scale);
            if (selected == 4) SkinRunAdd(bones[3], 3, verts, weights, o, OutVertNormIndices, cmd.parm32, scale);
        }
    }
    // Comes after the last run, because the skinning passes work on floats in the host's own
    // order.
    if (model->flags & MODEL_DISPLAY_LISTS) SkinOutputToArrayOrder(out, model->numVertex);
    return out;
}

void ModelDraw(s_model* model, const s_Matrix4* world, s_hmatrix* header, s_flat_matrix* texMatrix) {
    if (!model) return;
    const uint64_t start = DrawTimerStart();
    // A missing world matrix means the model is drawn at the origin, unturned.
    if (!world) world = &IDMatrix4;
    DrawLightsOn();
    DrawPushMatrix(world);
    QorMaterial.SetList(model->qorMaterialList, model->numQorMaterials);
    QorMaterial.m_ObjectWorldMatrix = const_cast<s_Matrix4*>(world);
    QorMaterial.SetMatrixList(texMatrix);
    ModelSetVertexArray();
    // The materials get a copy for lighting, passed through Matrix4Unitize for scaled models,
    // while the pushed matrix keeps the scale for the geometry.
    s_Matrix4 lightMatrix = *world;
    if (model->flags & MODEL_SCALED) Matrix4Unitize(&lightMatrix, world);
    uint32_t state = 0;
    int32_t drawn = 0;
    if (model->flags & MODEL_SKINNED) {
        if (!(model->flags & MODEL_WEIGHTED)) {
            // A null result also overwrites the pointer, so MeshVertex cannot pick up another
            // model's output for this one.
            CurrentModelSkinOutput = ModelWeightVertices(model, header);
            if (CurrentModelSkinOutput) ModelSetVertsWeighted(model);  // nothing to reuse otherwise
        }
        QorMaterial.m_BoneWorldMatrix = &lightMatrix;
        ModelDrawSkinned(model, header);
        // Without a hierarchy ModelDrawSkinned returns without drawing, so the count stays 0.
        if (header) drawn = model->numMeshes;
    } else if (model->numBones == 0) {
        QorMaterial.m_BoneWorldMatrix = &lightMatrix;
        for (int32_t i = 0; i < model->numMeshes; ++i, ++drawn) state = ModelDrawMesh(model, &model->meshList[i], state, nullptr);
    } else if (header) {
        // Stops at the smaller of the two bone counts, since the loop indexes both the model's and
        // the hierarchy's bone lists.
        for (int32_t i = 0; i < model->numBones && i < header->numBones; ++i) {
            const int32_t meshId = model->boneList[i].meshId;
            // A negative mesh number marks a bone that carries no mesh. Hidden bones are skipped
            // here, before their matrix is pushed.
            if (meshId < 0 || (header->boneList[i].flags & BONE_NO_DRAW)) continue;
            s_Matrix4 boneLight = header->boneList[i].worldMatrix;
            if (model->flags & MODEL_SCALED) Matrix4Unitize(&boneLight, &header->boneList[i].worldMatrix);
            QorMaterial.m_BoneWorldMatrix = &boneLight;
            DrawPushMatrix(&header->boneList[i].modelMatrix);
            state = ModelDrawMesh(model, &model->meshList[meshId], state, header);
            DrawPopMatrix();
            ++drawn;
        }
    } else {
        for (int32_t i = 0; i < model->numBones; ++i) {
            const int32_t meshId = model->boneList[i].meshId;
            if (meshId < 0) continue;
            s_Matrix4 boneLight;
            // With no hierarchy, bones are placed by the model's own local matrices. They are
            // applied directly under the world matrix, without going through parent bones.
            Matrix4MultMatrix3x4(&boneLight, &model->boneList[i].localMatrix, &lightMatrix);
            QorMaterial.m_BoneWorldMatrix = &boneLight;
            DrawPushMatrix(&model->boneList[i].localMatrix);
            state = ModelDrawMesh(model, &model->meshList[meshId], state, nullptr);
            DrawPopMatrix();
            ++drawn;
        }
    }
    // This pointed at a matrix on this function's stack, or at one local to a loop pass, so it
    // must be cleared before returning.
    QorMaterial.m_BoneWorldMatrix = nullptr;
    DrawPopMatrix();
    DrawLightsOff();
    QorMaterial.SetMatrixList(nullptr);
    ModelSetLastDrawnPieces(drawn);
    DrawTimerAdd(start);
}

void ModelDrawSkinned(s_model* model, s_hmatrix* header) {
    if (!header) return;
    // Copies at most MAX_SKIN_BONES matrices, the size of the store. The mesh commands read their
    // matrices from the hierarchy itself, not from this copy.
    for (int32_t i = 0; i < header->numBones && i < int32_t(MAX_SKIN_BONES); ++i)
        ModelMatrixList[i] = header->boneList[i].modelMatrixInv;
    uint32_t state = 0;
    for (int32_t i = 0; i < model->numMeshes; ++i) state = ModelDrawMesh(model, &model->meshList[i], state, header);
}

uint32_t ModelDrawMesh(s_model* model, const s_model_mesh* mesh, uint32_t state, s_hmatrix* header) {
    // Materials set during the walk change the render state, so it is saved here and put back at
    // the end. The `state` argument is handed back unchanged.
    const int zwrite = DrawContext.zBufferWriteEnable;
    const uint32_t cull = DrawContext.cullMode, combine = DrawContext.combineMode, stencil = DrawContext.stencilMode;
    const uint32_t flat = DrawContext.color;
    // Pieces that come before a matrix command count as visible.
    bool visible = true;
    uint32_t listSize = 0, strips = 0;
    for (uint32_t k = 0;; ++k) {
        const s_model_command cmd = ModelCommandAt(mesh->commands, k);
        if (cmd.type == MCMD_END) break;
        switch (cmd.type) {
        case MCMD_MATERIAL:
            // A refused material skips its whole stretch of commands, including matrix and
            // list-size commands, so the next stretch cannot rely on settings made there.
            if (!QorMaterial.Set(cmd.parm8)) {
                // Skip to the next material (or the end).
                while (true) {
                    // Looking one command ahead leaves `k` on the last skipped command, so the
                    // outer loop's increment lands on the next material or the end.
                    const s_model_command next = ModelCommandAt(mesh->commands, k + 1);
                    if (next.type == MCMD_END || next.type == MCMD_MATERIAL) break;
                    ++k;
                }
            }
            break;
        case MCMD_MATRIX1: case MCMD_MATRIX2: case MCMD_MATRIX3: case MCMD_MATRIX4: {
            const uint32_t n = uint32_t(cmd.type - MCMD_MATRIX1 + 1);
            const uint32_t ids[4] = {cmd.parm8, cmd.parm16, n == 4 ? cmd.parm32 >> 16 : cmd.parm32, cmd.parm32 & 0xFFFF};
            uint32_t hidden = 0;
            for (uint32_t j = 0; j < n; ++j) {
                WeightMatrix[j] = BoneSkinMatrix(header, ids[j]);
                if (header && int32_t(ids[j]) < header->numBones && (header->boneList[ids[j]].flags & BONE_NO_DRAW)) ++hidden;
            }
            numWeightMatrices = int32_t(n);
            const bool anyHides = header && (header->flags & HMATRIX_NO_DRAW_OR) && n > 1;
            // With two bones of which one is hidden, the piece is drawn by default and left out
            // when HMATRIX_NO_DRAW_OR is set. With a single bone both rules agree.
            visible = anyHides ? hidden == 0 : hidden < n;
            break;
        }
        case MCMD_TRI_LIST:
            if (!visible) break;
            AddStats(cmd.parm16, uint32_t(cmd.parm16) * 3);
            if (model->flags & MODEL_RAW_VERTS) DrawRawTriangles(model, mesh, cmd, header);
            else DrawList(cmd.parm16, [&](uint32_t i, s_draw_vertex& v) { MeshVertex(model, MeshIndex(mesh, cmd.parm32 + i), v); });
            break;
        case MCMD_GQR_STRIP:
            AddStats(cmd.parm16, uint32_t(cmd.parm16) + 2);
            // parm16 counts triangles, and a strip needs two vertices more: 10 triangles read 12
            // indices from parm32 on. Rigid strips are drawn whatever `visible` holds.
            DrawStrip(uint32_t(cmd.parm16) + 2, [&](uint32_t i, s_draw_vertex& v) { RigidVertex(model, MeshIndex(mesh, cmd.parm32 + i), v); },
                      StripTint(strips++));
            break;
        case MCMD_STRIP:
            if (!visible) break;
            AddStats(cmd.parm16, uint32_t(cmd.parm16) + 2);
            DrawStrip(uint32_t(cmd.parm16) + 2, [&](uint32_t i, s_draw_vertex& v) { MeshVertex(model, MeshIndex(mesh, cmd.parm32 + i), v); },
                      StripTint(strips++));
            break;
        case MCMD_DISPLAY_LIST:
            // The size comes from an earlier size command and stays in force for later lists;
            // while it is 0 nothing is called.
            if (visible && listSize) CallModelDisplayList(model, model->staticPackets + cmd.parm32, listSize);
            break;
        case MCMD_DISPLAY_LIST_SIZE: listSize = cmd.parm32; break;
        case MCMD_WEIGHT_VERTEX: WeightVertex(model, cmd.parm8, cmd.parm16); break;
        case MCMD_WEIGHTED_TRIANGLE:
            if (!visible) break;
            AddStats(1, 3);
            DrawBegin(Wireframe() ? PRIM_LINE_STRIP : PRIM_TRIANGLE);
            for (const s_draw_vertex& v : WeightedVerts) DrawVertex(&v);
            DrawEnd();
            break;
        default: break;
        }
    }
    // The render state goes back to what the caller had, except the texture matrix, which is
    // cleared and not restored.
    DrawSetZBufferWrite(zwrite);
    DrawSetCullMode(cull);
    DrawSetCombineMode(combine);
    DrawSetStencilMode(stencil);
    DrawSetFlatColor(flat);
    DrawSetTextureMatrix(nullptr);
    return state;
}

// ---- The material queue ----

void ModelDrawStart(s_model* model) {
    // Forgets the previous queue by resetting the counter and the list heads. Records are reused
    // in place, so pointers to them do not survive this call.
    NumMaterialDraws = 0;
    ModelPtr = model;
    QorMaterial.SetList(model->qorMaterialList, model->numQorMaterials);
    std::memset(MaterialDrawList, 0, sizeof MaterialDrawList);
}

uint32_t ModelDrawMeshSorted(s_model* model, const s_model_mesh* mesh, uint32_t state) {
    // An empty mesh returns 0 and not the `state` passed in.
    if (mesh->numPolygons == 0) return 0;
    int32_t material = -1;
    uint32_t listSize = 0;
    for (uint32_t k = 0;; ++k) {
        const s_model_command cmd = ModelCommandAt(mesh->commands, k);
        if (cmd.type == MCMD_END) break;
        if (cmd.type == MCMD_MATERIAL) {
            // A filtered or unknown material leaves `material` at its old value. That is harmless,
            // because the commands up to the next material are skipped and nothing is queued under
            // the wrong one.
            if (cmd.parm8 >= model->numQorMaterials || !QorMaterial.TestFilter(cmd.parm8)) {
                while (true) {
                    const s_model_command next = ModelCommandAt(mesh->commands, k + 1);
                    if (next.type == MCMD_END || next.type == MCMD_MATERIAL) break;
                    ++k;
                }
            } else {
                material = cmd.parm8;
            }
            continue;
        }
        if (cmd.type == MCMD_DISPLAY_LIST_SIZE) listSize = cmd.parm32;
        // Only rigid strips and display lists can be queued; other drawing commands are passed
        // over.
        if (cmd.type != MCMD_GQR_STRIP && cmd.type != MCMD_DISPLAY_LIST) continue;
        // When the record pool is full, further pieces are dropped with a message while the walk
        // goes on to the end.
        if (NumMaterialDraws >= int32_t(MAX_MATERIAL_DRAWS)) {
            DEBUG_PRINT("Materials Draw Overflow!\n");
            continue;
        }
        s_material_draw& r = MaterialDrawRecords[NumMaterialDraws++];
        r = {};
        // `index` has two meanings: the first index of a strip, or the byte size of a display
        // list. ModelDrawEnd tells them apart by whether displayList is null.
        if (cmd.type == MCMD_GQR_STRIP) {
            r.count = cmd.parm16;
            r.index = int32_t(cmd.parm32);
        } else {
            r.displayList = model->staticPackets + cmd.parm32;
            r.index = int32_t(listSize);
        }
        r.numVertex = model->numVertex;
        r.mesh = mesh;
        s_material_draw*& head = MaterialDrawList[material + 1];
        // Pieces are put in front, so a material's pieces are drawn in reverse order of queuing:
        // A, B, C come out as C, B, A.
        r.next = head;
        head = &r;
        AddStats(cmd.parm16, 0);
    }
    return state;
}

void ModelDrawEnd() {
    s_model* model = ModelPtr;
    // Nothing to draw before ModelDrawStart. The queue is not emptied here, so a second call would
    // draw the same pieces again.
    if (!model) return;
    const int zwrite = DrawContext.zBufferWriteEnable;
    const uint32_t cull = DrawContext.cullMode, combine = DrawContext.combineMode, flat = DrawContext.color;
    const int lighting = (DrawContext.flags & DF_LightOn) != 0;
    s_Vector3 L = {0.577f, 0.577f, -0.577f, 0.0f};  // the negated default specular light position
    s_Vector3 forward = {0, 0, 1, 0};
    DrawGetCameraForward(&forward);
    // The normalised sum lies halfway between the camera's forward direction and L. Looking along
    // +z it is (0.577, 0.577, 0.423) before normalising and about (0.628, 0.628, 0.460) after.
    s_Vector3 sum = {forward.x + L.x, forward.y + L.y, forward.z + L.z, 0.0f};
    Vect3Normal(&ModelSpecularDir, &sum);
    int32_t pieces = 0;
    if (NumMaterialDraws) {
        // Starts at -1 for pieces without a material; the upper bound keeps m + 1 inside
        // MaterialDrawList.
        for (int32_t m = -1; m < model->numQorMaterials && m < int32_t(MATERIAL_DRAW_LISTS) - 1; ++m) {
            s_material_draw* list = MaterialDrawList[m + 1];
            // The material is set once for its whole list, which is the gain from sorting. If it
            // is refused, the pieces queued under it are left out.
            if (!list || !QorMaterial.Set(m)) continue;
            for (s_material_draw* r = list; r; r = r->next) {
                ++pieces;
                if (r->displayList) {
                    if (r->index) CallModelDisplayList(model, r->displayList, uint32_t(r->index));
                    continue;
                }
                DrawStrip(uint32_t(r->count) + 2, [&](uint32_t i, s_draw_vertex& v) {
                    RigidVertex(model, MeshIndex(r->mesh, uint32_t(r->index) + i), v);
                }, StripTint(uint32_t(pieces)));
            }
        }
    }
    DrawSetZBufferWrite(zwrite);
    DrawSetCullMode(cull);
    DrawSetCombineMode(combine);
    // Lighting is restored from the flag saved above, as setting materials may have switched it.
    if (lighting) DrawLightsOn();
    else DrawLightsOff();
    DrawSetFlatColor(flat);
    DrawSetTextureMatrix(nullptr);
    ModelSetLastDrawnPieces(pieces);
}

// ---- Vertex queries ----

void ModelGetVertexCoord(const s_model* model, int32_t index, s_Vector3* coord) {
    // An index out of range leaves `coord` untouched, so a caller that cannot rule it out must
    // initialise the result first.
    if (index < 0 || index >= model->numVertex) return;
    if (model->flags & MODEL_SKINNED) {
        const s_vert_pair b = BindVertex(model, uint32_t(index));
        *coord = {b.x, b.y, b.z, 0.0f};
        return;
    }
    const uint8_t* v = model->vertexListUnion + uint32_t(index) * FLOAT_VERTEX_SIZE;
    *coord = {BeReadF32(v + FV_COORD), BeReadF32(v + FV_COORD + 4), BeReadF32(v + FV_COORD + 8), BeReadF32(v + FV_COORD + 12)};
}

void ModelGetVertexNormal(const s_model* model, int32_t index, s_Vector3* normal) {
    // As with the coordinate, a bad index writes nothing. Skinned models give the bind-pose
    // normal, not the posed one.
    if (index < 0 || index >= model->numVertex) return;
    if (model->flags & MODEL_SKINNED) {
        const s_vert_pair b = BindVertex(model, uint32_t(index));
        *normal = {b.nx, b.ny, b.nz, 0.0f};
        return;
    }
    const uint8_t* v = model->vertexListUnion + uint32_t(index) * FLOAT_VERTEX_SIZE;
    *normal = {float(int8_t(v[FV_NORMAL])) * NORMAL8_SCALE, float(int8_t(v[FV_NORMAL + 1])) * NORMAL8_SCALE,
               float(int8_t(v[FV_NORMAL + 2])) * NORMAL8_SCALE, 0.0f};
}

void ModelGetTransformedVertexCoordNormal(const s_model* model, const s_hmatrix* header, int32_t index, s_Vector3* coord,
                                          s_Vector3* normal) {
    *coord = {0, 0, 0, 0};
    *normal = {0, 0, 0, 0};
    // The outputs were zeroed first, so rigid models, bad indices and a missing hierarchy give
    // zero vectors and not leftovers.
    if (!(model->flags & MODEL_SKINNED) || index < 0 || index >= model->numVertex || !header) return;
    s_Vector3 p, n;
    ModelGetVertexCoord(model, index, &p);
    ModelGetVertexNormal(model, index, &n);
    for (uint32_t j = 0; j < 4; ++j) {
        // Works from the per-vertex bone table instead of the vertex commands, so it gives the
        // posed vertex without ModelWeightVertices having run.
        const uint8_t bone = model->weightBones[uint32_t(index) * 4 + j];
        const float w = float(BeRead16(model->vertexWeightList + uint32_t(index) * WEIGHT_SIZE + j * 2)) / 32768.0f;
        // 0xFF marks an empty influence. Unlike the raw blend, a zero weight is skipped and does
        // not end the list, so gaps between influences are allowed. The summed normal is not
        // brought back to unit length.
        if (bone == 0xFF || w == 0.0f || bone >= header->numBones) continue;
        const float* M = header->boneList[bone].modelMatrixInv.element;
        coord->x += w * (M[0] * p.x + M[1] * p.y + M[2] * p.z + M[3]);
        coord->y += w * (M[4] * p.x + M[5] * p.y + M[6] * p.z + M[7]);
        coord->z += w * (M[8] * p.x + M[9] * p.y + M[10] * p.z + M[11]);
        normal->x += w * (M[0] * n.x + M[1] * n.y + M[2] * n.z);
        normal->y += w * (M[4] * n.x + M[5] * n.y + M[6] * n.z);
        normal->z += w * (M[8] * n.x + M[9] * n.y + M[10] * n.z);
    }
}

void ModelDebugDrawNormals(s_model* model, s_hmatrix* header) {
    if (!model) return;
    DrawSetFlatColor(0xFFFFFFFF);
    for (int32_t i = 0; i < model->numVertex; ++i) {
        s_Vector3 p = {0, 0, 0, 0}, n = {0, 0, 0, 0};
        // Posed vertices need both a hierarchy and a skinned model; otherwise the normals are
        // drawn on the vertices as stored.
        if (header && (model->flags & MODEL_SKINNED)) ModelGetTransformedVertexCoordNormal(model, header, i, &p, &n);
        else {
            ModelGetVertexCoord(model, i, &p);
            ModelGetVertexNormal(model, i, &n);
        }
        // Lines are an eighth of a unit long for a unit normal, so a shorter line shows a normal
        // that has lost length.
        const s_Vector3 q = {p.x + 0.125f * n.x, p.y + 0.125f * n.y, p.z + 0.125f * n.z, 0.0f};
        DrawLine(&p, &q);
    }
}

void ModelSetVertexArray() {
    const s_model* m = ArrayModel;
    if (!m || !(m->flags & MODEL_DISPLAY_LISTS)) return;
    // Drops attributes left on by the previous format; a stray one would make the processor
    // misread the list's vertices.
    GXClearVtxDesc();
    if (m->flags & MODEL_SKINNED) {
        // Format 3: position and normal from this frame's skinned output, texture coordinates from the
        // model's skinned vertices, all by one 16-bit index.
        const uint8_t* skin = reinterpret_cast<const uint8_t*>(m->outVertNormBuffer ? m->outVertNormBuffer
                                                                                     : CurrentModelSkinOutput);
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
        GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
        GXSetVtxAttrFmt(GXVtxFmt(DL_FORMAT_INDEXED), GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GXVtxFmt(DL_FORMAT_INDEXED), GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GXVtxFmt(DL_FORMAT_INDEXED), GX_VA_TEX0, GX_TEX_ST, GX_S16, UV_FRACTION_BITS);
        // Position and normal lie side by side in one pair, so their arrays share a stride and
        // differ just in the start address.
        GXSetArray(GX_VA_POS, skin, uint8_t(sizeof(s_vert_pair)));
        // The offset is added only to a real buffer, since null plus an offset would pass for a
        // valid address.
        GXSetArray(GX_VA_NRM, skin ? skin + offsetof(s_vert_pair, nx) : nullptr, uint8_t(sizeof(s_vert_pair)));
        GXSetArray(GX_VA_TEX0, m->vertexListUnion + SV_U, uint8_t(SKINNED_VERTEX_SIZE));
        return;
    }
    // Format 4: every attribute direct; positions carry the fraction bits of the model's quantisation
    // word (the slot's own 15 when the model has none).
    const uint8_t frac = m->vertNormGQR ? uint8_t((m->vertNormGQR >> 24) & 0x1F) : 15;
    // Direct attributes lie in the display list itself, so no arrays are set. A quantisation word
    // of 0x0C000000 gives 12 fraction bits, which makes a raw position of 4096 equal 1.0.
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GXVtxFmt(DL_FORMAT_DIRECT), GX_VA_POS, GX_POS_XYZ, GX_S16, frac);
    GXSetVtxAttrFmt(GXVtxFmt(DL_FORMAT_DIRECT), GX_VA_NRM, GX_NRM_XYZ, GX_S8, NORMAL8_FRACTION_BITS);
    GXSetVtxAttrFmt(GXVtxFmt(DL_FORMAT_DIRECT), GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GXVtxFmt(DL_FORMAT_DIRECT), GX_VA_TEX0, GX_TEX_ST, GX_S16, UV_FRACTION_BITS);
}
// Vertex-array and per-instance vertex hooks: meshes are drawn as loaded on this console, so there is nothing to do.
void ModelClearVertexArray() {}
void ModelUpdateVerts(s_model*) {}
void ModelCalculateVertices(s_model*) {}
void ModelStartInstance(s_model_instance*) {}
void ModelEndInstance(s_model_instance*) {}
void ModelHardwareRemapMesh(s_model*, s_model_mesh*) {}
