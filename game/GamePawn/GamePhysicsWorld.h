// The pawns' broad phase and move check: each registered pawn as one standing capsule or two lying
// ones, the overlaps of every colliding pair as push-apart records, and the check of a pawn's move
// against the arena's collision polygons and the floor.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class USkeletalMeshComponent;

constexpr int32_t GAME_PHYSICS_MAX_PAWNS = 4;

struct GamePawnData {
    AGamePawn* pGamePawn;
    USkeletalMeshComponent* skelComp;
    FVector FN_CapsulePairs[2][9];
};

// One overlap of two pawns: the normal points from B to A with the axis distance as its length.
struct GameBroadphaseCollisionData {
    AGamePawn* pPawnA;
    AGamePawn* pPawnB;
    FVector collisionNormal;
    float penetrationDepth;
    FVector reflectedVelocity;
};

class GamePhysicsWorld {
public:
    GamePhysicsWorld() { Reset(); }

    void Reset();
    bool RegisterGamePawn(AGamePawn* Pawn);
    int UnregisterGamePawn(AGamePawn* Pawn);
    void SetCollision(AGamePawn* a, AGamePawn* b, bool enable);
    bool CheckPawnCollisionsBroadPhase();

    bool CollidePawnsBroadPhase1Vs1(GamePawnData* first, GamePawnData* second,
                                    TArrayNoInit<GameBroadphaseCollisionData>& data);
    bool CollidePawnsBroadPhase1Vs2(GamePawnData* first, GamePawnData* second,
                                    TArrayNoInit<GameBroadphaseCollisionData>& data);
    bool CollidePawnsBroadPhase2Vs2(GamePawnData* first, GamePawnData* second,
                                    TArrayNoInit<GameBroadphaseCollisionData>& data);
    void GetBroadPhaseVerticalCollisionCapsule(FVector& pos1, FVector& pos2, float& radius, AGamePawn* Pawn,
                                               USkeletalMeshComponent* Mesh);
    void GetBroadPhaseHorizontlCollisionCapsules(FVector& pos1, FVector& pos2, FVector& pos3, float& radius,
                                                 AGamePawn* Pawn, USkeletalMeshComponent* Mesh);
    static float DistanceBetweenTwoLineSegments(const FVector& S1P0, const FVector& S1P1, const FVector& S2P0,
                                                const FVector& S2P1, FVector& S1P, FVector& S2P, float& tParam1,
                                                float& tParam2);
    void SetCollideData(GameBroadphaseCollisionData& Data, AGamePawn* pPawn1, AGamePawn* pPawn2, FVector pointOn1,
                        FVector pointOn2, float Aradius, float Bradius, float closestApproach);
    void PawnMoveCheckPawnCollision(AGamePawn* pawn, s_Vector3* position, s_Vector3* delta);
    FVector GetWorldSize() const { return FVector(-300000.0f, -300000.0f, -300000.0f); }

    bool PawnCollisionTable[GAME_PHYSICS_MAX_PAWNS][GAME_PHYSICS_MAX_PAWNS];
    int32_t numPawns;
    bool isLocked;
    bool isDirty;
    int32_t currentGamePawnCollisionDataID;
    GamePawnData m_GamePawnArray[GAME_PHYSICS_MAX_PAWNS];
    int32_t numRopeSystems = 0;

    static TArrayNoInit<GameBroadphaseCollisionData> bpcData;

private:
    // One record for a pair tested on two segments: from the first distance when it is close enough,
    // replaced by the second when that one is closer still.
    void AppendCloserPair(GamePawnData* first, GamePawnData* second, const FVector& P1A, const FVector& P1B, float d1,
                          const FVector& P2A, const FVector& P2B, float d2, float RA, float RB,
                          TArrayNoInit<GameBroadphaseCollisionData>& data);
};

GamePhysicsWorld& GetGamePhysicsWorldSingleton();

// The overlay's shapes, in the engine's wire spheres: the move's sphere (red when it met a face, else
// green), a standing pawn's capsule as its two end spheres (green) and a lying pawn's as its three points
// (yellow). Positions and radius in game units.
void PhysicsDebugDrawSphere(s_Vector3* pos, float radius, int collided);
void PhysicsDebugDrawCylinder(FVector pos1, FVector pos2, float radius);
void PhysicsDebugDrawCylinder3(FVector pos1, FVector pos2, FVector pos3, float radius);

extern float g_ActualEnvironmentWidthScale;
extern float g_OutofRingAdjustment;
extern uint8_t g_ShowCapCollision[4];
extern uint8_t g_ShowSphereCollision[4];
