// The pawn update task: once per frame it advances the game time scale and every match pawn in a fixed
// order (trigger volumes, frame tick, buff manager, animation machine; then scripts, pose and physics),
// ticks the weapons and runs the pair-wise hit test. Also the capsule queries that turn the pawns into
// simple shapes for the cloth and rope code.
#pragma once

#include <cstdint>

#include "engine/Cloth.h"
#include "engine/MathUtil.h"

class AGamePawn;
class AnimFSMState;
struct s_thread;

// The game time scale: gameplay time advances by m_ActualGameDelta times the current scale per frame.
struct FEngineLoop {
    float m_ActualGameDelta;
    float m_GameTimeScaleCurrent;
    float m_GameTimeScaleTarget;
    float m_GameTimeScaleStep;
    int32_t m_GameTimeScaleTickCount;
    AnimFSMState* m_pStateTimeScaleInitiatedFrom;
    AGamePawn* m_pPawnIntiatingTimeScale;

    // Back to 1/60 s at scale 1 with no ramp and no initiating pawn.
    void Reset();
    // One frame of the ramp: the step is added while frames are left; the last one lands on the target.
    void Tick();
    // Records the pawn that started the scale and the state its machine is in.
    void SetTimeScalePawn(AGamePawn* pawn);
};

extern FEngineLoop GEngineLoop;
// The game-time step of the current frame.
extern float GameDeltaTime;
// The pawns updated this frame, in update order.
extern AGamePawn* g_CollisionPawns[4];
extern int32_t g_CollisionPawnCount;

struct s_GamePawn_Manager_locals {
    void* mDummy;
};
extern s_GamePawn_Manager_locals GamePawn_ManagerLocals;
extern s_thread* GamePawnUpdateThreadPtr;

// Starts the task and registers the match's pawns with the broad phase.
void GamePawnStartup();
// Destroys the pawns and removes the task.
void GamePawnShutdown();
// The buff manager's frame tick, and a watcher told of each one (for checking the frame's order).
void GameActiveBuffManagerTick(float DeltaSeconds);
extern void (*g_GameActiveBuffManagerTickWatcher)(float DeltaSeconds);
void GamePawnUpdateThread(s_thread* thread, void* record);

// The capsules and primitives handed to the cloth and rope code (engine/Cloth.h) are in engine units.

constexpr int32_t PAWN_COLLISION_CYLINDERS_MAX = 3;
constexpr int32_t PAWN_ROPE_PRIMITIVES_MAX = 20;

// The rope-lock bone kinds.
enum Enum_RopeSimBones {
    RSB_HEAD = 0,
    RSB_RIGHT_FOOT,
    RSB_LEFT_FOOT,
    RSB_RIGHT_HAND,
    RSB_LEFT_HAND,
    RSB_FEET_CENTER,
    RSB_HANDS_CENTER,
    RSB_LEFT_TOE,
    RSB_RIGHT_TOE,
    RSB_TOES_CENTER,
    RSB_MAX,
};
constexpr uint32_t MAX_BONE_TABLE_INDEX = 11;

// The bones of the wrestler skeleton the pawn code reads.
enum e_BONE_TEMPLATE_BRAX_HUMAN : int32_t {
    BONE_TEMPLATE_BRAX_HUMAN_INVALID = -1,
    REFERENCE = 0,
    HIPS = 1,
    HEAD = 6,
    LEFTHAND = 10,
    RIGHTHAND = 20,
    LEFTFOOT = 29,
    LEFTTOEBASE = 30,
    RIGHTFOOT = 33,
    RIGHTTOEBASE = 34,
};
extern const e_BONE_TEMPLATE_BRAX_HUMAN boneTable[MAX_BONE_TABLE_INDEX];
extern const uint8_t volumeNamesTranslation[6];
extern const uint32_t names[6];

// The pawn's body capsule in engine units: head to hips (upper-body mode) or to the feet's midpoint;
// the radius in game units.
void GamePawnUpdateGetCapsuleEnds(s_Vector3* pos1, s_Vector3* pos2, float& radius, AGamePawn* pPawn);
// One cylinder per match pawn other than selfPtr, at most capacity of them.
void GamePawnUpdateGetPawnCollisionCylinders(void* collisionCylinderTable, int* numCylinderCollisions,
                                             AGamePawn** pawnTable, AGamePawn* selfPtr, float overWriteRadius,
                                             int capacity = PAWN_COLLISION_CYLINDERS_MAX);
// The rope primitives of this frame's updated pawns, at most capacity of them.
void GamePawnUpdateGetPawnRopeCollisionPrimitives(void* collisionCylinderTable, int* numCylinderCollisions,
                                                  int capacity = PAWN_ROPE_PRIMITIVES_MAX);
