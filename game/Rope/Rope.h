// The ring ropes: three levels of rope (top, middle, bottom), each one closed strip of particles running
// round the four sides of the ring. Every frame the update task gathers the wrestlers' body capsules and
// rope-locked bones, solves the strips (wrestlers push the ropes aside, locked bones drag them, script
// shakes make them wobble) and turns the twelve turnbuckles with the corners; the render task draws the
// ropes as textured ribbons that face the camera, and the turnbuckles. One rope system per match.
#pragma once

#include <cstdint>

#include "engine/Cloth.h"
#include "engine/MathUtil.h"
#include "game/GamePawn/GamePawnUpdate.h"

struct s_hmodel;
struct s_thread;
class AGamePawn;

constexpr long ROPE_LEVELS = 3;
constexpr long ROPE_SIDES = 4;
constexpr long ROPE_SEGMENTS = 20;
// Room for the collision primitives gathered from the pawns each frame.
constexpr int32_t ROPE_COLLISION_PRIMITIVES_MAX = 40;
// The top bit of a strip's flags: a body touched, a bone pulled or a shake kicked it this frame.
constexpr uint32_t ROPE_COLLIDED = 0x80000000u;
// No shake lifts a rope particle above this height.
constexpr float ROPE_VIBRATION_MAX_Y = 2.32f;
// The shake strength every non-zero rope-shake value gives.
constexpr float ROPE_SHAKE_STRENGTH = 100.0f;

// One segment point of a rope side: where along the side it lies (0 to 1), its particle in the level's
// strip and its rest position.
struct _rope_segment_point_id {
    float distance;
    long pointId;
    s_Vector3 attachedPoint;
};

// One rope side at rest: the straight line from its start corner to its end corner, and its 21 segment
// points (0 the start corner, 20 the end corner, which is the next side's first particle).
struct _rope_lines {
    s_clothcollisoncylinder line;
    _rope_segment_point_id points[ROPE_SEGMENTS + 1];
};

// Where the ropes meet at the corners, per level (top, middle, bottom) and corner; side i runs from
// corner i to corner (i + 1) mod 4.
extern const s_Vector3 TurnbucklePoints[ROPE_LEVELS][ROPE_SIDES];
// Where the turnbuckle models stand: the same corners further out.
extern const s_Vector3 TurnbucklePosts[ROPE_LEVELS][ROPE_SIDES];

class RopeSysBase {
public:
    s_cloth* Rope = nullptr;  // one strip per level
    s_cloth_collision RopeCollision = {};
    float mRopeWidth = 0.0f;
    long mNumRopeCollidableParticles = 0;
    _rope_lines* mRopeLineTable = nullptr;  // level x sides + side
    s_Matrix4* mTable = nullptr;            // each side's turnbuckle matrix, same index
    long mMaxRopeLevels = 0;
    long mMaxRopeLines = 0;
    long mMaxRopeSegments = 0;
    float mMaxRopeToBoneLockDis = 0.0f;
    float mMaxRopeMovement = 0.0f;
    long mRopeX = 0;  // non-zero: a bone-lock pull moves the rope only vertically
    int mXMatchWon = 0;

    virtual ~RopeSysBase() = default;

    // The zeroed line table, matrices and strips; 0 when an allocation failed.
    int RopeAlloc();
    // Frees the strips' arrays and textures, the collision arrays, the line table, the matrices and
    // the strips.
    void RopeFree();
    // Sets up one strip from its rest points: draw vertices, texture coordinates and its constraints (a
    // spring to rest, a stick to the next particle and a bend stick to the one after, per particle,
    // closing the loop). Returns the number of constraints built.
    long RopeInit(s_cloth* c, const s_Vector3* ropePoints, const float* ropeSpring, long numPoints, float time_step,
                  uint32_t flags);
    // The rest points and spring constants of one side's segments, and its segment point records.
    void ropeSegmentPoints(long ropeLevel, long ropeLine, s_Vector3* ropePoints, float* ropeSpring);
    // The side's rest line from p1 to p2.
    void ropeSegmentDefineLine(long ropeLevel, long ropeLine, const s_Vector3& p1, const s_Vector3& p2);
    // Solves every level in order.
    void RopeSysUpdate();
    void RopeClearCollisionFlags();
    // The collision debug view (fewer than three sides only), then the ribbons.
    void RopeSysRender();
    void RopeDrawThickLines();
    long GetNumParticles() const { return mNumRopeCollidableParticles; }

    // The simulation of one level: a damped step, then two passes over the constraints with the body
    // pushes and bone pulls in the first.
    void RopeSolve(long ropeLevel, s_cloth* c, s_cloth_collision* collision);
    void RopeSolveCollisionLines(long ropeLevel);
    bool CheckCylinderCollisionAndRope(s_collisonsprim* co, long ropeLevel, long ropeLine);
    bool AttachRopeToAllPoints(long ropeLevel, long* whichLine);
    bool AttachRopeToPoint(s_collisonsprim* co, long ropeLevel, long* whichLine, long checkLines);

    _rope_lines& Line(long ropeLevel, long ropeLine) { return mRopeLineTable[ropeLevel * mMaxRopeLines + ropeLine]; }
    // The current position of a particle of a level.
    s_Vector4& Particle(long ropeLevel, long pointId) { return Rope[ropeLevel].draw_vert[pointId].coord; }
};

class RopeSys : public RopeSysBase {
public:
    s_hmodel* turnbuckleHModel = nullptr;

    RopeSys(long ropeLevels, long ropeLines, long ropeSegments);
    ~RopeSys() override;

    // Builds the strips, loads the three rope textures and the turnbuckle model. 0 when memory ran out;
    // what was built is freed again.
    int RopeSysInit(const char* ropeTextureName1, const char* ropeTextureName2, const char* ropeTextureName3,
                    const char* turnbuckleModelName, float maxRopeToBoneLockDis, float maxRopeMovement);
    // Clears the collided flags, solves every level and turns the turnbuckles.
    void RopeSysUpdate();
    // The ropes and turnbuckles while rope drawing is on.
    void RopeSysRender();
    void TurnbuckleUpdate();
    void TurnbuckleDraw();
    // A tent-shaped upward kick on every side of every level; the strength divides it (100 lifts the
    // middle of a side by 0.1). A strength that is not positive does nothing.
    void ApplyVibration(float value);
};

struct s_RopeSys_locals {
    RopeSys* ropeSysPtr;
};

extern s_RopeSys_locals RopeSysThreadLocals;
extern s_thread* RopeSysUpdateThreadPtr;
extern s_thread* RopeSysRenderThreadPtr;
extern int DoRopeDraw;
extern const float RopeMaxMovementLow;
// The pawn debug overlay's switches for drawing the rope contacts; the first entry is read.
extern uint8_t g_ShowRopeCollision[4];

// Creates the match's rope system and its two tasks; the ropes stay hidden until drawing is enabled.
// When memory runs out it says so and the match has no ropes.
void RopeSystemStartup(const char* ropeTextureName1, const char* ropeTextureName2, const char* ropeTextureName3,
                       const char* turnbuckleModelName);
// Destroys the rope system and kills its tasks.
void RopeSystemShutdown();
void EnableDrawRopes(int enable);
// Makes every rope vibrate; nothing without a rope system or for a zero value.
void RopeShake(float value);
void RopeSystemXmatchWon(AGamePawn* pawn);

void RopeSysUpdateThread(s_thread* thread, void* record);
void RopeSysRenderThread(s_thread* thread, void* record);
int RopeParticleAlloc(s_cloth* cloth, long cstrip_width, long allocNumConstraints);
void RopeParticleFree(s_cloth* cloth);
