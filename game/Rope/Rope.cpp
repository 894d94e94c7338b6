// The ring rope system: set-up of the three strips, the two tasks, the ribbons and turnbuckles, the
// shake and the shut-down.
#include "game/Rope/Rope.h"

#include <cmath>
#include <cstring>

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/NGC_Model.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/Rope/RopeMath.h"

using rope::Along;
using rope::Dot;
using rope::Sub;

namespace {

// Serves twice: as the height of the drawn ribbon and as the radius of each side's collision line.
constexpr float kRopeWidth = 0.06f;
// The pull of each particle toward its rest place, the same along the whole rope.
constexpr float kSpringConstant = 0.05f;
// The ropes advance by a fixed step per update, not by measured time, so their speed follows the
// update rate.
constexpr float kTimeStep = 1.0f / 60.0f;
constexpr int32_t kStripRestart = 94;  // vertices of one triangle strip before a new one starts

constexpr s_Vector3 P(float x, float y, float z) { return s_Vector3{x, y, z, 0.0f}; }

// The memory comes back raw: no constructor runs, and the caller has to test for null and fill it.
template <typename T>
T* Aligned(long count, uint32_t align) {
    return static_cast<T*>(QorAlignedMalloc(uint32_t(count) * uint32_t(sizeof(T)), align, "MallocAligned", "Rope", __LINE__));
}

// Accepts null, which lets the free routines run over a half-built system.
void Release(void* p) {
    if (p) QorMallocFree(p);
}

s_Vector3 Scaled(const s_Vector3& a, float s) { return s_Vector3{a.x * s, a.y * s, a.z * s, 0.0f}; }
s_Vector3 Of(const s_Vector4& v) { return s_Vector3{v.x, v.y, v.z, 0.0f}; }

// Takes the pointer by reference and clears it, so killing the same task twice does nothing the
// second time.
void Kill(s_thread*& thread) {
    if (thread) ThreadKill(thread);
    thread = nullptr;
}

// The debug colour of a body capsule by the rope side it may touch.
uint32_t SideColour(uint8_t side) {
    // Sides from 6 up get the fallback colour, so a stray value cannot read past the table.
    static const uint32_t kColours[6] = {0xFF0000FF, 0xFFA500FF, 0x00FF00FF, 0x80FF80FF, 0x0000FFFF, 0x00FFFFFF};
    return side < 6 ? kColours[side] : 0xFFFF00FF;
}

}  // namespace

// Level 0 is the top rope and each level below is 0.44 lower. The corners go round the ring in
// order, so side s runs from corner s to corner s + 1 and the last side closes on corner 0. Side
// 0, for example, keeps x at 3.655 while z goes from 3.655 to -3.655.
const s_Vector3 TurnbucklePoints[ROPE_LEVELS][ROPE_SIDES] = {
    {P(3.655f, 2.27f, 3.655f), P(3.655f, 2.27f, -3.655f), P(-3.655f, 2.27f, -3.655f), P(-3.655f, 2.27f, 3.655f)},
    {P(3.655f, 1.83f, 3.655f), P(3.655f, 1.83f, -3.655f), P(-3.655f, 1.83f, -3.655f), P(-3.655f, 1.83f, 3.655f)},
    {P(3.655f, 1.39f, 3.655f), P(3.655f, 1.39f, -3.655f), P(-3.655f, 1.39f, -3.655f), P(-3.655f, 1.39f, 3.655f)},
};
// Indexed like the rope corners above, with each post 0.63 farther out in both x and z at the same
// height. The order must match, because a turnbuckle is aimed from a rope corner to the post of
// the same index.
const s_Vector3 TurnbucklePosts[ROPE_LEVELS][ROPE_SIDES] = {
    {P(4.285f, 2.27f, 4.285f), P(4.285f, 2.27f, -4.285f), P(-4.285f, 2.27f, -4.285f), P(-4.285f, 2.27f, 4.285f)},
    {P(4.285f, 1.83f, 4.285f), P(4.285f, 1.83f, -4.285f), P(-4.285f, 1.83f, -4.285f), P(-4.285f, 1.83f, 4.285f)},
    {P(4.285f, 1.39f, 4.285f), P(4.285f, 1.39f, -4.285f), P(-4.285f, 1.39f, -4.285f), P(-4.285f, 1.39f, 4.285f)},
};

// Both tasks get the address of this record, not of the rope system itself. A null pointer in it
// means there are no ropes, and both tasks then do nothing.
s_RopeSys_locals RopeSysThreadLocals = {nullptr};
s_thread* RopeSysUpdateThreadPtr = nullptr;
s_thread* RopeSysRenderThreadPtr = nullptr;
// Gates drawing only; the simulation keeps running while this is 0.
int DoRopeDraw = 0;
const float RopeMaxMovementLow = 0.2f;
uint8_t g_ShowRopeCollision[4] = {};


// ---- strips ----

int RopeParticleAlloc(s_cloth* cloth, long cstrip_width, long allocNumConstraints) {
    // Clearing the strip first leaves its buffer pointers null, so the clean-up below works after
    // a partial failure. It also forgets buffers the strip already had, so a strip in use must be
    // freed before it is allocated again.
    std::memset(cloth, 0, sizeof *cloth);
    cloth->cstrip_height = 1;
    cloth->cstrip_width = cloth->num_particles = int32_t(cstrip_width);
    cloth->num_iterations = 1;
    cloth->num_vertical_iterations = 3;
    cloth->BEND_CONST_VALUE = 0.05f;
    cloth->VelocityDampValue = {0.99f, 0.99f, 0.99f, 0.0f};
    cloth->ParticleMass = 1.0f;
    cloth->uOffset = 0.0f;
    cloth->uScale = 0.99f;
    cloth->vOffset = 0.0f;
    cloth->vScale = 0.99f;
    // Zero asks for the default of 6 constraints per particle. The ring ropes pass 3, which is
    // exactly what RopeInit adds for each point: one anchor, one link to the next point and one to
    // the point after that.
    const long PerParticle = allocNumConstraints != 0 ? allocNumConstraints : 6;
    cloth->max_constraints = int32_t(PerParticle * cstrip_width);
    cloth->constraints = Aligned<s_constraint>(PerParticle * cstrip_width, 32);
    cloth->cverts = Aligned<s_cvert>(cstrip_width + 2, 32);
    cloth->mass = Aligned<float>(cstrip_width, 32);
    cloth->draw_vert_old_pos = Aligned<s_Vector3>(cstrip_width + 2, 16);
    // Two rows of vertices, one for each edge of the ribbon: particle k uses vertex k and vertex k
    // + width.
    cloth->draw_vert = Aligned<s_draw_vertex>(2 * cstrip_width + 2, 16);
    if (!cloth->constraints || !cloth->cverts || !cloth->mass || !cloth->draw_vert_old_pos || !cloth->draw_vert) {
        RopeParticleFree(cloth);
        return 0;
    }
    std::memset(static_cast<void*>(cloth->draw_vert), 1, size_t(2 * cstrip_width + 2) * sizeof(s_draw_vertex));
    std::memset(static_cast<void*>(cloth->cverts), 0, size_t(cstrip_width + 2) * sizeof(s_cvert));
    ClothClearForce(cloth);
    return 1;
}

// Frees the strip's buffers but neither its texture nor the strip itself, which RopeFree handles.
// The pointers are cleared, so a second call is harmless.
void RopeParticleFree(s_cloth* cloth) {
    Release(cloth->constraints);
    Release(cloth->cverts);
    Release(cloth->mass);
    Release(cloth->draw_vert_old_pos);
    Release(cloth->draw_vert);
    cloth->constraints = nullptr;
    cloth->cverts = nullptr;
    cloth->mass = nullptr;
    cloth->draw_vert_old_pos = nullptr;
    cloth->draw_vert = nullptr;
}

// On failure this returns 0 and leaves whatever it did get in place; the caller must run RopeFree.
// The tables are zeroed, so strips that were never set up hold null pointers when that happens.
int RopeSysBase::RopeAlloc() {
    const long Lines = mMaxRopeLevels * mMaxRopeLines;
    mRopeLineTable = static_cast<_rope_lines*>(QorCalloc(uint32_t(Lines), uint32_t(sizeof(_rope_lines)), "Calloc", "Rope", __LINE__));
    mTable = static_cast<s_Matrix4*>(QorCalloc(uint32_t(Lines), uint32_t(sizeof(s_Matrix4)), "Calloc", "Rope", __LINE__));
    Rope = static_cast<s_cloth*>(QorCalloc(uint32_t(mMaxRopeLevels), uint32_t(sizeof(s_cloth)), "Calloc", "Rope", __LINE__));
    return mRopeLineTable && mTable && Rope ? 1 : 0;
}

// The strips' buffers and textures go before the array that holds them. It can run after a failed
// set-up and again from the destructor, which is why each table pointer is cleared.
void RopeSysBase::RopeFree() {
    if (Rope) {
        for (long Level = 0; Level < mMaxRopeLevels; ++Level) {
            RopeParticleFree(&Rope[Level]);
            if (Rope[Level].texture) TextureFree(Rope[Level].texture);
            Rope[Level].texture = nullptr;
        }
    }
    if (RopeCollision.collision_objs) ClothCollisionFree(&RopeCollision);
    Release(mRopeLineTable);
    Release(mTable);
    Release(Rope);
    mRopeLineTable = nullptr;
    mTable = nullptr;
    Rope = nullptr;
}

void RopeSysBase::ropeSegmentDefineLine(long ropeLevel, long ropeLine, const s_Vector3& p1, const s_Vector3& p2) {
    s_clothcollisoncylinder& L = Line(ropeLevel, ropeLine).line;
    L.points[0] = p1;
    L.points[1] = p2;
    const s_Vector3 d = Sub(p2, p1);
    L.length = std::sqrt(Dot(d, d));
    // Two equal end points give a zero direction instead of a division by zero. For the first side
    // the difference is (0, 0, -7.31), so the length is 7.31 and the direction (0, 0, -1).
    L.normal = L.length > 0.0f ? Scaled(d, 1.0f / L.length) : s_Vector3{0.0f, 0.0f, 0.0f, 0.0f};
    L.radius = mRopeWidth;
}

// Spreads one side's particles evenly from its corner toward the next and numbers them on from the
// previous side. With n segments, side 1 owns particles n to 2n - 1. The far corner is not created
// here, because it is the first particle of the next side.
void RopeSysBase::ropeSegmentPoints(long ropeLevel, long ropeLine, s_Vector3* ropePoints, float* ropeSpring) {
    const s_Vector3& p1 = TurnbucklePoints[ropeLevel][ropeLine];
    const s_Vector3& p2 = TurnbucklePoints[ropeLevel][(ropeLine + 1) % mMaxRopeLines];
    _rope_lines& Side = Line(ropeLevel, ropeLine);
    const s_Vector3 d = Sub(p2, p1);
    for (long j = 0; j < mMaxRopeSegments; ++j) {
        const float t = float(j) / float(mMaxRopeSegments);
        const long Id = mMaxRopeSegments * ropeLine + j;
        ropePoints[Id] = Along(p1, d, t);
        ropeSpring[Id] = kSpringConstant;
        Side.points[j] = {t, Id, ropePoints[Id]};
    }
    // The side's last point refers to the next side's first particle, and on the last side to
    // particle 0. Each corner is thus a single shared particle, which keeps the loop closed.
    const long End = ropeLine + 1 < mMaxRopeLines ? mMaxRopeSegments * (ropeLine + 1) : 0;
    Side.points[mMaxRopeSegments] = {1.0f, End, p2};
    ropeSegmentDefineLine(ropeLevel, ropeLine, p1, p2);
}

long RopeSysBase::RopeInit(s_cloth* c, const s_Vector3* ropePoints, const float* ropeSpring, long numPoints,
                           float time_step, uint32_t) {
    c->texture = nullptr;
    c->rgb_color = 0xFFFFFFFF;
    c->time_step = time_step;
    c->time_step_sq = time_step * time_step;
    c->CellWidth = float(numPoints);
    c->CellHeight = 1.0f;
    c->gravityDir = {0.0f, -1.0f, 0.0f, 0.0f};
    // Replaces the single iteration set by RopeParticleAlloc.
    c->num_iterations = 2;
    c->num_constraints = 0;

    // The first row holds the particles; the second, the ribbon's far edge, is placed at draw time. The
    // texture runs up along one side and back down along the next, so it meets itself at the corners.
    const long Restart = numPoints / 4;
    // Shifts the texture by a whole number, which leaves a tiled texture looking the same while
    // keeping the coordinates near zero. With 12 points a side, an offset of -20 and a scale of
    // 1.2, the centre is (-20 - 5.6) / 2 = -12.8. The shift is then 12, and the first side runs
    // from -8 to about 6.4.
    const float CenterU = (c->uOffset + (c->uOffset + c->uScale * float(Restart))) / 2.0f;
    const float OffsetU = float(int32_t(-CenterU));
    float U = c->uOffset + OffsetU;
    for (long x = 0; x < numPoints; ++x) {
        for (long Row = 0; Row < 2; ++Row) {
            s_draw_vertex& V = c->draw_vert[x + Row * numPoints];
            DrawInitVertex(&V);
            V.coord = {ropePoints[x].x, ropePoints[x].y, ropePoints[x].z, 0.0f};
            V.normal = {0.0f, 0.0f, 1.0f, 0.0f};
            V.color = 0xFFFFFFFF;
            V.u = U;
            V.v = Row == 0 ? c->vOffset : c->vOffset + c->vScale;
        }
        c->draw_vert_old_pos[x] = ropePoints[x];
        U += (x / Restart) % 2 == 0 ? c->uScale : -c->uScale;
    }

    // Appends a constraint without checking the capacity, so the strip must have been allocated
    // with room for three per point. Links take their rest length from the rest positions; type 7
    // has no partner particle and so no length.
    auto Add = [&](int32_t Type, long a, long b) -> s_constraint& {
        s_constraint& K = c->constraints[c->num_constraints++];
        std::memset(&K, 0, sizeof K);
        K.type = Type;
        K.a = int32_t(a);
        K.b = int32_t(b);
        if (Type != 7) {
            const s_Vector3 d = Sub(ropePoints[b], ropePoints[a]);
            K.lengthsq = Dot(d, d);
            K.length = std::sqrt(K.lengthsq);
        }
        return K;
    };
    // Ties each particle to its own rest position by a spring, which is what brings a pushed rope
    // back.
    for (long a = 0; a < numPoints; ++a) {
        s_constraint& K = Add(7, a, 0);
        K.springK = ropeSpring[a];
        K.attached_point = {ropePoints[a].x, ropePoints[a].y, ropePoints[a].z, 0.0f};
    }
    // Links run to the next point and to the one after it, wrapping round the end; the longer ones
    // resist folding. With 8 points, point 7 links to point 0 and to point 1.
    for (long a = 0; a < numPoints; ++a) Add(2, a, (a + 1) % numPoints);
    for (long a = 0; a < numPoints; ++a) Add(4, a, (a + 2) % numPoints);
    // Both marks stand at the end of the list, after all 3 * numPoints constraints.
    c->VerticalConsIndexEnd = c->VertAttachedConstraints = c->num_constraints;
    for (long a = 0; a < numPoints; ++a) {
        c->mass[a] = 1.0f;
    }
    return c->num_constraints;
}

// Each level is solved by itself against the same list of body primitives, so that list must be
// filled before the call.
void RopeSysBase::RopeSysUpdate() {
    for (long Level = 0; Level < mMaxRopeLevels; ++Level) RopeSolve(Level, &Rope[Level], &RopeCollision);
}

void RopeSysBase::RopeClearCollisionFlags() {
    for (long Level = 0; Level < mMaxRopeLevels; ++Level) Rope[Level].flags.word &= ~ROPE_COLLIDED;
}

void RopeSysBase::RopeSysRender() {
    if (mMaxRopeLines < 3 && g_ShowRopeCollision[0]) {
        const auto* Prims = reinterpret_cast<s_collisonsprim*>(RopeCollision.collision_objs);
        for (int32_t i = 0; i < RopeCollision.num_collision_objs; ++i) {
            const s_collisonsprim& Co = Prims[i];
            // A capsule is shown by spheres at its two ends, coloured by the rope side in pram1; a
            // type 1 primitive gets one sphere of fixed size.
            if (Co.type == 7) {
                DebugDrawSphere(&Co.c.points[0], Co.c.radius, SideColour(Co.pram1), 4, 8);
                DebugDrawSphere(&Co.c.points[1], Co.c.radius, SideColour(Co.pram1), 4, 8);
            } else if (Co.type == 1) {
                DebugDrawSphere(&Co.s.center, 0.25f, 0xFF0000FF, 4, 8);
            }
        }
    }
    RopeDrawThickLines();
}

// Draws each side as a flat ribbon turned to face the camera. The first row of vertices is the
// particles themselves, and the second is recomputed here from the camera's position on every
// call.
void RopeSysBase::RopeDrawThickLines() {
    const uint32_t Projection = DrawSetProjection(DC_PROJ_3D);
    // The ribbon's winding depends on which side the camera is on, so culling would make some
    // sides vanish.
    const uint32_t Cull = DrawSetCullMode(DC_CULL_NONE);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetZBufferWrite(1);
    DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_TILE);
    s_Matrix4 Camera;
    s_Vector3 Eye;
    DrawGetCamera(&Camera, &Eye);
    const long N = mNumRopeCollidableParticles;
    for (long Level = 0; Level < mMaxRopeLevels; ++Level) {
        s_cloth& Strip = Rope[Level];
        DrawSetVertexArray(Strip.draw_vert);
        for (long Side = 0; Side < mMaxRopeLines; ++Side) {
            _rope_lines& R = Line(Level, Side);
            const s_Vector3& S = R.line.points[0];
            const s_Vector3& n = R.line.normal;
            // The point on the side's line nearest the eye. It uses the straight rest line, not
            // the bent particles, so one facing direction serves the whole side.
            const s_Vector3 PointOnRope = Along(S, n, Dot(Sub(Eye, S), n));
            s_Vector3 RopeSide = Sub(Eye, PointOnRope);
            Vect3Normal(&RopeSide, &RopeSide);
            s_Vector3 Across;
            Vect3Cross(&Across, &RopeSide, &n);
            Vect3Normal(&Across, &Across);
            s_Vector3 Thickness = Scaled(Across, mRopeWidth);
            // The cross product changes sign as the camera moves round the rope. Keeping the
            // offset pointing upward holds the second edge above the first, so the texture does
            // not turn over.
            if (Thickness.y < 0.0f) Thickness = Scaled(Thickness, -1.0f);
            DrawSetTexture(Strip.texture, 0);
            // A corner particle belongs to two sides with different offsets, so its second vertex
            // is rewritten for each side. This is why the edge is computed inside the side loop,
            // just before that side is drawn.
            for (long i = 0; i <= mMaxRopeSegments; ++i) {
                const long k = R.points[i].pointId;
                s_Vector4& Far = Strip.draw_vert[k + N].coord;
                const s_Vector4& Near = Strip.draw_vert[k].coord;
                Far = {Near.x + Thickness.x, Near.y + Thickness.y, Near.z + Thickness.z, Near.w};
            }
            DrawBegin(PRIM_TRIANGLE_STRIP);
            int32_t Count = 0;
            for (long i = 0; i <= mMaxRopeSegments; ++i) {
                const long k = R.points[i].pointId;
                DrawVertexArray(uint32_t(k));
                DrawVertexArray(uint32_t(k + N));
                Count += 2;
                // Ends a strip after 47 pairs and opens the next with the same pair again, so no
                // gap shows; those two vertices count toward the new strip. The test on i avoids
                // opening a strip at the last point, where nothing would follow.
                if (Count >= kStripRestart && i < mMaxRopeSegments) {
                    DrawEnd();
                    DrawBegin(PRIM_TRIANGLE_STRIP);
                    DrawVertexArray(uint32_t(k));
                    DrawVertexArray(uint32_t(k + N));
                    Count = 2;
                }
            }
            DrawEnd();
        }
    }
    DrawSetDepthOffset(0.0f, 0.0f);
    DrawSetFlatColor(0xFFFFFFFF);
    // Only culling and projection return to the values found on entry; the other states are left
    // as set here.
    DrawSetCullMode(Cull);
    DrawSetProjection(Projection);
}

// ---- the system ----

RopeSys::RopeSys(long ropeLevels, long ropeLines, long ropeSegments) {
    // Only the dimensions are stored. Allocation waits for RopeSysInit, which can report failure.
    mMaxRopeLevels = ropeLevels;
    mMaxRopeLines = ropeLines;
    mMaxRopeSegments = ropeSegments;
}

RopeSys::~RopeSys() {
    RopeFree();
    if (turnbuckleHModel) HModelFree(turnbuckleHModel);
    turnbuckleHModel = nullptr;
}

int RopeSys::RopeSysInit(const char* ropeTextureName1, const char* ropeTextureName2, const char* ropeTextureName3,
                         const char* turnbuckleModelName, float maxRopeToBoneLockDis, float maxRopeMovement) {
    // The corner tables are indexed by level and side, so larger dimensions would read outside
    // them.
    QOR_ASSERT(mMaxRopeLevels <= ROPE_LEVELS && mMaxRopeLines <= ROPE_SIDES && mMaxRopeSegments == ROPE_SEGMENTS,
               "the rope dimensions fit the corner tables", "Rope", __LINE__);
    // Scratch space for one level's rest positions and springs. Each level refills it and RopeInit
    // copies what it needs, so it can be released after the loop whether or not the build
    // succeeded.
    const long Points = mMaxRopeLines * (mMaxRopeSegments + 2);
    auto* RestPoints = static_cast<s_Vector3*>(QorCalloc(uint32_t(Points), uint32_t(sizeof(s_Vector3)), "Calloc", "Rope", __LINE__));
    auto* Springs = static_cast<float*>(QorCalloc(uint32_t(Points), uint32_t(sizeof(float)), "Calloc", "Rope", __LINE__));
    mNumRopeCollidableParticles = mMaxRopeLines * mMaxRopeSegments;
    mRopeWidth = kRopeWidth;
    mMaxRopeToBoneLockDis = maxRopeToBoneLockDis;
    mMaxRopeMovement = maxRopeMovement;
    mRopeX = 0;
    // The chain stops at the first failure, so later steps never run on missing tables.
    bool Built = RestPoints && Springs && RopeAlloc() && ClothCollisionAlloc(&RopeCollision, ROPE_COLLISION_PRIMITIVES_MAX);
    for (long Level = 0; Built && Level < mMaxRopeLevels; ++Level) {
        s_cloth* Strip = &Rope[Level];
        if (!RopeParticleAlloc(Strip, mNumRopeCollidableParticles, 3)) {
            Built = false;
            break;
        }
        for (long Side = 0; Side < mMaxRopeLines; ++Side) ropeSegmentPoints(Level, Side, RestPoints, Springs);
        // These must sit between the two calls: RopeParticleAlloc sets its own texture mapping,
        // and RopeInit bakes the mapping into the vertices.
        Strip->uOffset = -20.0f;
        Strip->uScale = 1.2f;
        Strip->vOffset = 0.0f;
        Strip->vScale = 0.99f;
        RopeInit(Strip, RestPoints, Springs, mNumRopeCollidableParticles, kTimeStep, 0);
    }
    Release(RestPoints);
    Release(Springs);
    if (!Built) {
        DEBUG_PRINT("RopeSysInit: Unable to allocate the ropes, the match has none\n");
        RopeFree();
        return 0;
    }
    // Textures are loaded only after every strip is built, since RopeInit clears the texture
    // pointer. A null name leaves that level without a texture.
    const char* Names[ROPE_LEVELS] = {ropeTextureName1, ropeTextureName2, ropeTextureName3};
    for (long Level = 0; Level < mMaxRopeLevels; ++Level)
        Rope[Level].texture = Names[Level] ? TextureLoad(Names[Level], nullptr) : nullptr;
    turnbuckleHModel = turnbuckleModelName ? HModelLoad(turnbuckleModelName, 1) : nullptr;
    // Fills the turnbuckle matrices once, so they can be drawn before the first update.
    TurnbuckleUpdate();
    return 1;
}

// Last frame's collision flags are cleared before solving, and the turnbuckles come after it so
// that they aim at the corners' new positions.
void RopeSys::RopeSysUpdate() {
    RopeClearCollisionFlags();
    RopeSysBase::RopeSysUpdate();
    TurnbuckleUpdate();
}

void RopeSys::RopeSysRender() {
    if (!DoRopeDraw) return;
    RopeSysBase::RopeSysRender();
    QorMaterial.m_bUseDefaultEnableLighting = 0;
    TurnbuckleDraw();
    QorMaterial.m_bUseDefaultEnableLighting = 1;
}

// Each turnbuckle sits at its fixed post and is aimed away from the rope's corner particle, so it
// swings as the rope moves.
void RopeSys::TurnbuckleUpdate() {
    static const s_Vector3 kUp = {0.0f, 1.0f, 0.0f, 0.0f};
    for (long Level = 0; Level < mMaxRopeLevels; ++Level)
        for (long Side = 0; Side < mMaxRopeLines; ++Side) {
            const s_Vector3 C = Of(Particle(Level, Line(Level, Side).points[0].pointId));
            const s_Vector3& Post = TurnbucklePosts[Level][Side];
            s_CoordSys3 Frame;
            // At rest the first corner is at (3.655, 2.27, 3.655) and its post at (4.285, 2.27,
            // 4.285), so the direction is about (0.707, 0, 0.707), level and pointing outward.
            Frame.forward = Sub(Post, C);
            Vect3Normal(&Frame.forward, &Frame.forward);
            Vect3Cross(&Frame.right, &Frame.forward, &kUp);
            Vect3Cross(&Frame.up, &Frame.right, &Frame.forward);
            Frame.trans = Post;
            s_Matrix4& M = mTable[Level * mMaxRopeLines + Side];
            CoordSys3ToMatrix4(&M, &Frame);
            M.element[3] = Post.x;
            M.element[7] = Post.y;
            M.element[11] = Post.z;
        }
}

void RopeSys::TurnbuckleDraw() {
    if (turnbuckleHModel == nullptr || turnbuckleHModel->model == nullptr) return;
    // The models go through the camera's view whatever projection the frame's earlier drawing left, and
    // unlit in their own colours (the materials may not switch the lights on here).
    const uint32_t Projection = DrawSetProjection(DC_PROJ_3D);
    const int Lit = DrawEnableLight(0);
    // One shared model is drawn with a matrix for each corner of each level, in the order
    // TurnbuckleUpdate filled them.
    for (long i = 0; i < mMaxRopeLevels * mMaxRopeLines; ++i) ModelDraw(turnbuckleHModel->model, &mTable[i], nullptr, nullptr);
    DrawEnableLight(Lit);
    DrawSetProjection(Projection);
}

void RopeSys::ApplyVibration(float value) {
    // The strength divides the kick: nothing sensible comes of zero, a negative or a NaN.
    if (!(value > 0.0f)) return;
    for (long Level = 0; Level < mMaxRopeLevels; ++Level) {
        Rope[Level].flags.word |= ROPE_COLLIDED;
        for (long Side = 0; Side < mMaxRopeLines; ++Side) {
            _rope_lines& R = Line(Level, Side);
            for (long pnt = 0; pnt < mMaxRopeSegments; ++pnt) {
                // The lift rises toward the middle of the side and falls again. With 8 segments
                // the particles get 1, 2, 3, 4, 4, 3, 2 and 1, each divided by the strength, so a
                // larger value gives a weaker shake.
                const float Lift = pnt < mMaxRopeSegments / 2 ? float(pnt + 1) / value : float(mMaxRopeSegments - pnt) / value;
                s_Vector4& V = Particle(Level, R.points[pnt].pointId);
                V.y += Lift;
                // Caps the height, so repeated shakes cannot push a rope ever higher.
                if (V.y > ROPE_VIBRATION_MAX_Y) V.y = ROPE_VIBRATION_MAX_Y;
            }
        }
    }
}

// ---- tasks and entry points ----

void RopeSysUpdateThread(s_thread*, void* record) {
    RopeSys* Sys = static_cast<s_RopeSys_locals*>(record)->ropeSysPtr;
    // While the game is paused the ropes hold their shape; the render task has no such test and
    // keeps drawing them.
    if (Sys == nullptr || GamePaused()) return;
    int Count = 0;
    // The body primitives are gathered afresh for each update, up to the capacity of the list. The
    // count must be stored before the solver runs, or it would work with last frame's number.
    GamePawnUpdateGetPawnRopeCollisionPrimitives(Sys->RopeCollision.collision_objs, &Count,
                                                 Sys->RopeCollision.max_num_collision_objs);
    Sys->RopeCollision.num_collision_objs = Count;
    Sys->RopeSysUpdate();
}

void RopeSysRenderThread(s_thread*, void* record) {
    RopeSys* Sys = static_cast<s_RopeSys_locals*>(record)->ropeSysPtr;
    if (Sys) Sys->RopeSysRender();
}

// Builds the ropes and starts the update and render tasks. Drawing is left off on success as well
// as on failure, so the ropes stay hidden until EnableDrawRopes is called with a non-zero value.
void RopeSystemStartup(const char* ropeTextureName1, const char* ropeTextureName2, const char* ropeTextureName3,
                       const char* turnbuckleModelName) {
    // One rope system a match: a second start-up replaces the first rather than leaving its tasks behind.
    if (RopeSysThreadLocals.ropeSysPtr) RopeSystemShutdown();
    RopeSys* Sys = new RopeSys(ROPE_LEVELS, ROPE_SIDES, ROPE_SEGMENTS);
    if (!Sys->RopeSysInit(ropeTextureName1, ropeTextureName2, ropeTextureName3, turnbuckleModelName, 0.2f,
                          RopeMaxMovementLow)) {
        // RopeSysInit has already freed its tables here; the destructor finds the pointers cleared
        // and frees nothing twice.
        delete Sys;
        EnableDrawRopes(0);
        return;
    }
    // The record is filled before the tasks are created, because they reach the system only
    // through it.
    RopeSysThreadLocals.ropeSysPtr = Sys;
    RopeSysUpdateThreadPtr =
        ThreadInsertPriorityDebug("RopeSysUpdateThread", nullptr, &RopeSysThreadLocals, RopeSysUpdateThread, nullptr, 6400);
    RopeSysRenderThreadPtr =
        ThreadInsertPriorityDebug("RopeSysRenderThread", nullptr, &RopeSysThreadLocals, RopeSysRenderThread, nullptr, 5097);
    EnableDrawRopes(0);
}

// Works without a running system too, since deleting null does nothing and Kill skips missing
// tasks. The record is cleared right after the delete, so it never keeps a pointer to the freed
// system.
void RopeSystemShutdown() {
    delete RopeSysThreadLocals.ropeSysPtr;
    RopeSysThreadLocals.ropeSysPtr = nullptr;
    Kill(RopeSysUpdateThreadPtr);
    Kill(RopeSysRenderThreadPtr);
}

void EnableDrawRopes(int enable) { DoRopeDraw = enable != 0 ? 1 : 0; }

// Zero and NaN are ignored, as is a call without ropes. Any other value has the same effect, so -3
// shakes exactly as hard as 100.
void RopeShake(float value) {
    RopeSys* Sys = RopeSysThreadLocals.ropeSysPtr;
    if (Sys == nullptr || value == 0.0f || std::isnan(value)) return;
    // The value only switches the shake on: every shake has the same strength.
    Sys->ApplyVibration(ROPE_SHAKE_STRENGTH);
}

// The ropes have nothing to do when the prize match is won.
void RopeSystemXmatchWon(AGamePawn*) {}
