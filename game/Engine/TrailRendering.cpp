// The trail renderer: the singleton with its fixed pools of 20 trails and 6 rings, the per-frame ageing,
// the ribbon builder and the ring layers, and the task that runs them.
#include "game/Engine/TrailRendering.h"

#include <array>
#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// Draws ribbons between two bones of a moving mesh and flat shock rings at a bone, both from fixed
// pools. Singleton allocates the pools and inserts a task that ages the trails and rings each
// frame and then draws them. Initiate and InitiateRing claim a free slot; from then on the task
// samples bone positions, builds the geometry and frees the slot when its time is over. Slots and
// their mesh pointers belong to the renderer, so a returned pointer must not be used after its
// slot expires or Release runs.
UTrailRendering* UTrailRenderingSingleton = nullptr;
s_texture* G_TrailMaterial = nullptr;
s_texture* G_ShockMaterial1 = nullptr;
s_texture* G_ShockMaterial2 = nullptr;
s_thread* TrailSysRenderThreadPtr = nullptr;

// Red, green, blue and alpha from 0 to 1, indexed by a trail's m_MaterialIndex. Initiate clamps
// that index, so TrailStripVertices can look it up unchecked.
const float MaterialColors[TRAIL_MATERIAL_COUNT][4] = {
    {0.001f, 0.3f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.8f}, {1.0f, 0.01f, 0.001f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},   {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},     {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},   {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},     {0.8f, 0.2f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},   {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.05f, 0.3f, 1.0f},    {1.0f, 1.0f, 0.0f, 1.0f},
};

namespace {

// The ring's colour fades from white through greys to nothing: linear between these frames.
struct RingColorPoint {
    // The table starts at frame -1 so that frame 0 already has a point before it to blend from.
    int frame;
    float r, g, b, a;
};
constexpr RingColorPoint kRingColors[] = {
    {-1, 1.0f, 1.0f, 1.0f, 1.0f},   {8, 0.5f, 0.6f, 0.7f, 0.9f},    {17, 0.4f, 0.475f, 0.55f, 0.8f},
    {26, 0.3f, 0.35f, 0.4f, 0.7f},  {35, 0.2f, 0.225f, 0.25f, 0.6f}, {44, 0.1f, 0.1f, 0.1f, 0.5f},
    {89, 0.0f, 0.0f, 0.0f, 0.0f},
};

// Finds the first point at or after the frame and blends from the one before. Frame 12 lies
// between 8 and 17, so t is 4/9 and alpha is 0.9 - 0.1 * 4/9, about 0.856. The search has no end
// check: frames must not exceed 89, the last point.
s_Vector4 RingColor(int frame) {
    size_t k = 1;
    while (kRingColors[k].frame < frame) ++k;
    const RingColorPoint& a = kRingColors[k - 1];
    const RingColorPoint& b = kRingColors[k];
    const float t = float(frame - a.frame) / float(b.frame - a.frame);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The size grows linearly and reaches fullSize on the last frame; the first frame already has one
// step of size, so a ring is never empty.
std::array<RingKeyFrame, RING_KEY_FRAME_COUNT> RingFrames(float fullSize) {
    std::array<RingKeyFrame, RING_KEY_FRAME_COUNT> frames{};
    for (int i = 0; i < RING_KEY_FRAME_COUNT; ++i)
        frames[size_t(i)] = {fullSize * float(i + 1) / float(RING_KEY_FRAME_COUNT), RingColor(i)};
    return frames;
}

// Maps an index past the end back into the circular vertex array. It expects a non-negative index,
// since % keeps the sign.
int32_t WrapIndex(int32_t index) { return index % UCONST_TRAIL_VERTEX_MAX; }

// An exact comparison is intended for detecting a bone that hasn't moved at all since the last
// sample; the smallest movement counts as a new point.
bool SamePoint(const FVector& a, const FVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool HasBone(USkeletalMeshComponent* mesh, const FName& bone) { return mesh->MatchRefBone(bone) != -1; }

// Scales bone positions by 0.01, so a bone at 250 gives 2.5; stored trail and ring points are all
// in these smaller units.
FVector BoneAt(USkeletalMeshComponent* mesh, const FName& bone) { return mesh->GetBoneLocation(bone) * 0.01f; }

void EmitVertex(const FVector& at, float u, float v, uint32_t color) {
    s_draw_vertex vertex;
    DrawInitVertex(&vertex);
    vertex.coord = {at.x, at.y, at.z, 1.0f};
    vertex.color = color;
    vertex.u = u;
    vertex.v = v;
    DrawVertex(&vertex);
}

// The draw state both passes share; restored in reverse by RestoreState.
struct SavedState {
    // The values that were in force before the pass, as returned by the draw setters.
    uint32_t projection, combine, flat, cull, zmode;
    int zwrite;
};

// Fills only the first three fields. SetDepthState must fill the others before RestoreState is
// called, or unset values would be put back.
SavedState SetState() {
    SavedState s;
    s.projection = DrawSetProjection(DC_PROJ_3D);
    s.combine = DrawSetCombineMode(DC_COMBINE_ALPHA_ADD);
    s.flat = DrawSetFlatColor(0xFFFFFFFFu);
    return s;
}

void SetDepthState(SavedState* s) {
    s->cull = DrawSetCullMode(DC_CULL_NONE);
    // With depth writes off, overlapping additive pieces don't hide one another, while the depth
    // test still lets nearer scenery cover them.
    s->zwrite = DrawSetZBufferWrite(0);
    s->zmode = DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
}

void RestoreState(const SavedState& s) {
    // Removes the identity matrix that RenderTrails and RenderRings push, so each pass must push
    // exactly one before coming here.
    DrawPopMatrix();
    DrawSetZBufferWrite(s.zwrite);
    DrawSetZBufferMode(s.zmode);
    DrawSetCullMode(s.cull);
    DrawSetFlatColor(s.flat);
    DrawSetCombineMode(s.combine);
    DrawSetProjection(s.projection);
}

}  // namespace

const std::array<RingKeyFrame, RING_KEY_FRAME_COUNT> Ring1Frames = RingFrames(1000.0f);
const std::array<RingKeyFrame, RING_KEY_FRAME_COUNT> Ring2Frames = RingFrames(1100.0f);

// Packs the first component into the top byte, cutting off fractions: {0.5, 0.5, 0.5, 0.8} becomes
// 127, 127, 127, 204, or 0x7F7F7FCC. Components must stay within 0 to 1, because the mask wraps
// larger results around instead of limiting them.
uint32_t TrailColorRGBA8(const float Color[4]) {
    uint32_t word = 0;
    for (int c = 0; c < 4; ++c) word = (word << 8) | (uint32_t(int32_t(Color[c] * 255.0f)) & 0xFFu);
    return word;
}

// Writes up to two vertices for each active pair, from oldest to newest, so out needs room for
// twice m_NumActiveVertices. Returns the number written, or 0 when there are fewer than two pairs
// and so no ribbon.
int32_t TrailStripVertices(const FTrailObject& t, s_draw_vertex* out) {
    if (t.m_NumActiveVertices < 2) return 0;
    const int32_t pieces = t.m_NumActiveVertices - 1;
    // The fraction runs from 0 at the oldest pair to 1 at the newest: five pairs make four pieces
    // and a step of 0.25. It serves as the texture's u and drives the taper.
    const float step = 1.0f / float(pieces);
    const uint32_t color = TrailColorRGBA8(MaterialColors[t.m_MaterialIndex]);
    float fraction = 0.0f;
    float s1 = t.m_Bone1_StartScaleDelta, s2 = t.m_Bone2_StartScaleDelta;
    const float s1Step = (t.m_Bone1_EndScaleDelta - t.m_Bone1_StartScaleDelta) * step;
    const float s2Step = (t.m_Bone2_EndScaleDelta - t.m_Bone2_StartScaleDelta) * step;
    int32_t count = 0;
    auto put = [&](const FVector& at, float u, float v) {
        s_draw_vertex& vertex = out[count++];
        DrawInitVertex(&vertex);
        vertex.coord = {at.x, at.y, at.z, 1.0f};
        vertex.color = color;
        vertex.u = u;
        vertex.v = v;
    };
    for (int32_t k = 0; k <= pieces; ++k, fraction += step, s1 += s1Step, s2 += s2Step) {
        const FTrailVertex& v = t.m_TrailVertex[WrapIndex(t.m_VertexStartIndex + k)];
        if (k >= 1 && v.m_LifeTimer <= 0.0f) continue;
        // The taper narrows the ribbon towards its old end. With weight 0.5 and no scale deltas,
        // both edges meet midway between the bones at fraction 0, lie a quarter and three quarters
        // of the way at 0.5, and reach the two bones at 1.
        const float taper = t.m_TaperWeight * (1.0f - fraction);
        const FVector& a = v.m_VertexPrimary;
        const FVector& b = v.m_VertexSecondary;
        const FVector l = b - a;
        put(a + l * (taper + s1), fraction, 0.0f);
        put(b - l * (1.0f - taper) + l * (fraction + s2), fraction, 1.0f);
    }
    return count;
}

// Converts the ring's age to a key frame at 60 per second and writes one or two layers, so out
// needs room for two. At 0.5 seconds the key is 30; the second layer then uses its own frame 19.
int32_t RingLayers(const FRingObject& Ring, FRingLayer* out) {
    int32_t key = int32_t(60.0f * Ring.m_CurrentDuration);
    if (key > RING_KEY_FRAME_COUNT - 1) key = RING_KEY_FRAME_COUNT - 1;
    // An idle ring has a duration of -1, which would otherwise index before the table.
    if (key < 0) key = 0;
    auto layer = [](s_texture* texture, const RingKeyFrame& frame, float halfSize) {
        const float rgba[4] = {frame.color.x, frame.color.y, frame.color.z, frame.color.w};
        return FRingLayer{texture, halfSize, TrailColorRGBA8(rgba)};
    };
    const RingKeyFrame& first = Ring1Frames[size_t(key)];
    // The table holds a size in the unscaled units: 0.01 converts it, and 0.5 turns the full width
    // into a half size. The second layer omits the 0.5, so its table size acts as the half size.
    out[0] = layer(G_ShockMaterial1, first, 0.5f * 0.01f * first.size);
    // The second layer starts 11 frames after the first, about 0.18 seconds, and runs through its
    // table with that delay.
    if (key < 11) return 1;
    const RingKeyFrame& second = Ring2Frames[size_t(key - 11)];
    out[1] = layer(G_ShockMaterial2, second, 0.01f * second.size);
    return 2;
}

// Creates the renderer on first use and returns the same one until Release. Null comes back only
// when the renderer itself can't be allocated, and the next call then tries again. The memory gets
// no constructor call, so each field that is relied on has to be set here.
UTrailRendering* UTrailRendering::Singleton() {
    if (UTrailRenderingSingleton) return UTrailRenderingSingleton;
    UTrailRendering* r = static_cast<UTrailRendering*>(
        QorAlignedMalloc(uint32_t(sizeof(UTrailRendering)), 32, "Malloc", "TrailRendering", 1));
    if (!r) return nullptr;
    // Set explicitly because the allocated memory isn't cleared as a whole.
    r->m_Disabled = 0;
    r->m_TrailObjects = static_cast<FTrailObject*>(
        QorAlignedMalloc(uint32_t(sizeof(FTrailObject)) * TRAIL_OBJECT_COUNT, 32, "Malloc", "TrailRendering", 2));
    r->m_RingObjects = static_cast<FRingObject*>(
        QorAlignedMalloc(uint32_t(sizeof(FRingObject)) * RING_OBJECT_COUNT, 32, "Malloc", "TrailRendering", 3));
    if (!r->m_TrailObjects || !r->m_RingObjects) {
        // Without its pools the renderer stands disabled: every operation does nothing.
        if (r->m_TrailObjects) QorMallocFree(r->m_TrailObjects);
        if (r->m_RingObjects) QorMallocFree(r->m_RingObjects);
        r->m_TrailObjects = nullptr;
        r->m_RingObjects = nullptr;
        // The disabled renderer is still published and returned, so callers get a usable pointer
        // and the operations return early on this flag.
        r->m_Disabled = 1;
    } else {
        for (int32_t i = 0; i < TRAIL_OBJECT_COUNT; ++i) {
            FTrailObject& t = r->m_TrailObjects[i];
            // Clears the vertex arrays as well as the flags, so a slot starts inactive and without
            // stale points.
            std::memset(static_cast<void*>(&t), 0, sizeof t);
            t.m_IsActive = 0;
            t.m_SkeletalMeshComp = nullptr;
        }
        for (int32_t i = 0; i < RING_OBJECT_COUNT; ++i) {
            FRingObject& g = r->m_RingObjects[i];
            std::memset(static_cast<void*>(&g), 0, sizeof g);
            g.m_CurrentDuration = -1.0f;
            g.m_TotalTime = 0.0f;
        }
    }
    UTrailRenderingSingleton = r;
    // Loaded only while the pointer is null. Release leaves the textures in place, so a renderer
    // created later reuses them.
    if (!G_TrailMaterial) G_TrailMaterial = TextureLoad("WHIZZLINE", nullptr);
    if (!G_ShockMaterial1) G_ShockMaterial1 = TextureLoad("SHOCKRING1", nullptr);
    if (!G_ShockMaterial2) G_ShockMaterial2 = TextureLoad("SHOCKRING2", nullptr);
    // Inserted after the singleton pointer is set, because the task finds the renderer through
    // that pointer and not through its argument.
    if (!TrailSysRenderThreadPtr)
        TrailSysRenderThreadPtr =
            ThreadInsertPriorityDebug("TrailSysRenderThread", nullptr, r, TrailSysRenderThread, nullptr, 5099);
    return r;
}

// Frees the pools, the renderer and the task; a second call finds no renderer and returns. Any
// trail or ring pointer handed out earlier is invalid afterwards.
void UTrailRendering::Release() {
    UTrailRendering* r = UTrailRenderingSingleton;
    if (!r) return;
    // A renderer that never got its pools has no trails; it still goes with the level, with its task.
    for (int32_t i = 0; r->m_TrailObjects && i < TRAIL_OBJECT_COUNT; ++i) {
        r->m_TrailObjects[i].m_IsActive = 0;
        r->m_TrailObjects[i].m_SkeletalMeshComp = nullptr;
    }
    // The pools go with the renderer, so a match played in the program's own heaps leaves nothing behind.
    if (r->m_TrailObjects) QorMallocFree(r->m_TrailObjects);
    if (r->m_RingObjects) QorMallocFree(r->m_RingObjects);
    QorMallocFree(r);
    // Cleared so that the task does nothing if it runs again, and so that the next Singleton call
    // builds a new renderer.
    UTrailRenderingSingleton = nullptr;
    if (TrailSysRenderThreadPtr) ThreadKill(TrailSysRenderThreadPtr);
    TrailSysRenderThreadPtr = nullptr;
}

// Claims the first inactive trail slot and returns null when disabled, when all slots are busy or
// when either bone is missing. Params1 holds the first bone's start and end deltas and the taper
// weight; Params2 holds the second bone's deltas in x and y.
FTrailObject* UTrailRendering::Initiate(USkeletalMeshComponent* SkeletalMeshComp, FName BoneName1, FName BoneName2,
                                        FVector Params1, FVector Params2, float Duration, float VertexDuration,
                                        int MaterialIndex) {
    if (m_Disabled || !SkeletalMeshComp) return nullptr;
    FTrailObject* t = nullptr;
    for (int32_t i = 0; i < TRAIL_OBJECT_COUNT && !t; ++i)
        if (!m_TrailObjects[i].m_IsActive) t = &m_TrailObjects[i];
    if (!t) return nullptr;
    // Checked before the slot is touched, so a failed request leaves it free.
    if (!HasBone(SkeletalMeshComp, BoneName1) || !HasBone(SkeletalMeshComp, BoneName2)) return nullptr;
    // Wipes the points of the slot's previous trail, which CreateTrail would otherwise compare
    // with and might draw.
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    t->m_IsActive = 1;
    t->m_BoneName1 = BoneName1;
    t->m_BoneName2 = BoneName2;
    t->m_Bone1_StartScaleDelta = Params1.x;
    t->m_Bone1_EndScaleDelta = Params1.y;
    t->m_Bone2_StartScaleDelta = Params2.x;
    t->m_Bone2_EndScaleDelta = Params2.y;
    t->m_TaperWeight = Params1.z;
    t->m_CurrentDuration = 0.0f;
    t->m_TotalTime = Duration;
    t->m_VertexDuration = VertexDuration;
    t->m_SkeletalMeshComp = SkeletalMeshComp;
    t->m_VertexStartIndex = t->m_VertexCurrentIndex = t->m_NumActiveVertices = 0;
    // The colour table has 16 entries; a script's index outside them takes the nearest.
    t->m_MaterialIndex = MaterialIndex < 0 ? 0 : MaterialIndex > 15 ? 15 : MaterialIndex;
    t->m_ParticleSystemObject = nullptr;
    t->m_ParticleCreationFrequency = 0;
    t->m_IsUsingDistortion = 0;
    return t;
}

FRingObject* UTrailRendering::InitiateRing(USkeletalMeshComponent* SkeletalMeshComp, FName BoneName1,
                                           int MaterialIndex) {
    if (m_Disabled || !SkeletalMeshComp) return nullptr;
    FRingObject* g = nullptr;
    for (int32_t i = 0; i < RING_OBJECT_COUNT && !g; ++i)
        if (!m_RingObjects[i].m_IsActive) g = &m_RingObjects[i];
    if (!g || !HasBone(SkeletalMeshComp, BoneName1)) return nullptr;
    g->m_IsActive = 1;
    g->m_BoneName1 = BoneName1;
    g->m_CurrentDuration = 0.0f;
    g->m_TotalTime = RING_LIFE_TIME;
    g->m_SkeletalMeshComp = SkeletalMeshComp;
    g->m_MaterialIndex = MaterialIndex < 15 ? MaterialIndex : 15;
    g->m_IsUsingDistortion = 0;
    // The position is taken once, here. The ring stays where it started even if the bone moves on.
    g->m_VertexPrimary = BoneAt(SkeletalMeshComp, BoneName1);
    return g;
}

// Ages the trails by game time, including the time scale, so slow motion also stretches them. The
// component argument isn't used.
void UTrailRendering::UpdateTrail(const USkeletalMeshComponent*) {
    if (GamePaused() || m_Disabled) return;
    const float dt = GEngineLoop.m_ActualGameDelta * GEngineLoop.m_GameTimeScaleCurrent;
    for (int32_t i = 0; i < TRAIL_OBJECT_COUNT; ++i) {
        FTrailObject& t = m_TrailObjects[i];
        if (!t.m_IsActive) continue;
        t.m_CurrentDuration += dt;
        // Once the age reaches the total, CreateTrail adds no more points, and the remaining ones
        // run out on their own.
        if (t.m_CurrentDuration > t.m_TotalTime) t.m_CurrentDuration = t.m_TotalTime;
        int32_t finished = 0;
        for (int32_t k = 0; k < t.m_NumActiveVertices; ++k) {
            FTrailVertex& v = t.m_TrailVertex[WrapIndex(t.m_VertexStartIndex + k)];
            v.m_LifeTimer -= dt;
            if (v.m_LifeTimer <= 0.0f) ++finished;
        }
        t.m_VertexStartIndex = WrapIndex(t.m_VertexStartIndex + finished);
        // Expired pairs are dropped from the oldest end. That matches the ones counted as long as
        // m_VertexDuration is not longer than m_TotalTime, because older pairs then expire first:
        // with 0.2 and 1 second, a pair made at 0 ends at 0.2, and one made at 0.5 ends at 0.6.
        t.m_NumActiveVertices -= finished;
        // A new trail also has fewer than two pairs; requiring an expiry in this frame keeps it
        // alive until it has grown.
        if (t.m_NumActiveVertices < 2 && finished > 0) {
            t.m_IsActive = 0;
            t.m_SkeletalMeshComp = nullptr;
        }
    }
}

// Ages the rings by the frame time without the time scale, unlike the trails. A ring past its
// total time frees its slot and drops its mesh, so RenderRings skips it in the same frame.
void UTrailRendering::UpdateRing(const USkeletalMeshComponent*) {
    if (GamePaused() || m_Disabled) return;
    for (int32_t i = 0; i < RING_OBJECT_COUNT; ++i) {
        FRingObject& g = m_RingObjects[i];
        if (!g.m_IsActive) continue;
        if (g.m_CurrentDuration < 0.0f)
            g.m_CurrentDuration = 0.0f;
        else
            g.m_CurrentDuration += GEngineLoop.m_ActualGameDelta;
        if (g.m_CurrentDuration > g.m_TotalTime) {
            g.m_CurrentDuration = g.m_TotalTime;
            g.m_IsActive = 0;
            g.m_SkeletalMeshComp = nullptr;
        }
    }
}

// Samples the two bones if the trail is still running, then draws the ribbon. RenderTrails must
// have set the texture, draw state and matrix beforehand.
void UTrailRendering::CreateTrail(FTrailObject* Trail) {
    if (m_Disabled || !Trail->m_SkeletalMeshComp) return;
    FTrailObject& t = *Trail;
    // This also keeps a zero total time away from the division below, as a duration of 0 is not
    // less than 0.
    if (t.m_CurrentDuration < t.m_TotalTime) {
        const int32_t at = t.m_VertexCurrentIndex;
        // The last written pair sits just before the write position, which for slot 0 is the end
        // of the circular array.
        const FTrailVertex& prev = t.m_TrailVertex[at == 0 ? UCONST_TRAIL_VERTEX_MAX - 1 : at - 1];
        if (!HasBone(t.m_SkeletalMeshComp, t.m_BoneName1) || !HasBone(t.m_SkeletalMeshComp, t.m_BoneName2)) return;
        const FVector a = BoneAt(t.m_SkeletalMeshComp, t.m_BoneName1);
        const FVector b = BoneAt(t.m_SkeletalMeshComp, t.m_BoneName2);
        // A still pose adds nothing; repeated equal points would use up the array and give ribbon
        // pieces without area.
        if (!SamePoint(a, prev.m_VertexPrimary) || !SamePoint(b, prev.m_VertexSecondary)) {
            FTrailVertex& v = t.m_TrailVertex[at];
            v.m_VertexPrimary = a;
            v.m_VertexSecondary = b;
            // Later pairs live shorter, so the ribbon shrinks towards the end. Halfway through the
            // trail, a new pair gets half of m_VertexDuration.
            const float left = 1.0f - t.m_CurrentDuration / t.m_TotalTime;
            v.m_LifeTimer = t.m_VertexDuration * (left < 1.0f ? left : 1.0f);
            v.m_S = v.m_T = 0.0f;
            t.m_VertexCurrentIndex = WrapIndex(at + 1);
            if (t.m_NumActiveVertices < UCONST_TRAIL_VERTEX_MAX) ++t.m_NumActiveVertices;
        }
    }
    if (t.m_NumActiveVertices < 2 || !G_TrailMaterial) return;
    // Large enough for two vertices from every slot of the trail. Being static, it is shared by
    // all trails, which works because each one is drawn before the next is built.
    static s_draw_vertex strip[2 * UCONST_TRAIL_VERTEX_MAX];
    const int32_t count = TrailStripVertices(t, strip);
    DrawBegin(PRIM_TRIANGLE_STRIP);
    for (int32_t i = 0; i < count; ++i) DrawVertex(&strip[i]);
    DrawEnd();
}

// Draws each layer as a horizontal square around the stored point, at constant y. Both textures
// must be present even while only the first layer is showing.
void UTrailRendering::CreateRing(FRingObject* Ring) {
    if (m_Disabled || !Ring->m_SkeletalMeshComp || !G_ShockMaterial1 || !G_ShockMaterial2) return;
    FRingLayer layers[2];
    const int32_t count = RingLayers(*Ring, layers);
    const FVector& c = Ring->m_VertexPrimary;
    // Two triangles, each corner given as x and z factors followed by u and v. With the centre at
    // x 2, z 3 and a half size of 1, the first triangle has corners (1, 2), (3, 4) and (3, 2).
    static constexpr float kCorners[6][4] = {{-1, -1, 0, 0}, {1, 1, 1, 1},  {1, -1, 1, 0},
                                             {-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1}};
    for (int32_t i = 0; i < count; ++i) {
        const FRingLayer& l = layers[i];
        DrawSetTexture(l.texture, 0);
        DrawBegin(PRIM_TRIANGLE);
        for (const auto& k : kCorners)
            EmitVertex(FVector(c.x + k[0] * l.halfSize, c.y, c.z + k[1] * l.halfSize), k[2], k[3], l.color);
        DrawEnd();
    }
}

void UTrailRendering::RenderTrails(int bRenderDistorted) {
    if (m_Disabled) return;
    SavedState s = SetState();
    DrawSetAlpha(0xFFFFFFFFu, 255);
    SetDepthState(&s);
    DrawSetTexture(G_TrailMaterial, 0);
    // The stored points are already positions in the world, so no object matrix may apply to them.
    DrawPushMatrix(&IDMatrix4);
    for (int32_t i = 0; i < TRAIL_OBJECT_COUNT; ++i) {
        FTrailObject& t = m_TrailObjects[i];
        // Draws only trails whose distortion flag equals the argument. Initiate sets that flag to
        // 0, so a pass with 0 covers the trails it creates.
        if (t.m_IsActive && int(t.m_IsUsingDistortion) == bRenderDistorted) CreateTrail(&t);
    }
    RestoreState(s);
}

void UTrailRendering::RenderRings(int bRenderDistorted) {
    if (m_Disabled) return;
    SavedState s = SetState();
    SetDepthState(&s);
    DrawPushMatrix(&IDMatrix4);
    for (int32_t i = 0; i < RING_OBJECT_COUNT; ++i) {
        FRingObject& g = m_RingObjects[i];
        if (g.m_IsActive && int(g.m_IsUsingDistortion) == bRenderDistorted) CreateRing(&g);
    }
    RestoreState(s);
}

// Ageing comes before drawing, so expired trails and rings are not drawn, and a pair sampled
// during drawing isn't aged until the next frame.
void TrailSysRenderThread(s_thread*, void*) {
    UTrailRendering* r = UTrailRenderingSingleton;
    if (!r) return;
    r->UpdateTrail(nullptr);
    r->UpdateRing(nullptr);
    r->RenderTrails(0);
    r->RenderRings(0);
}
