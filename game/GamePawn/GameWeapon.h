// The weapon pawn: a breakable that can be held, swung, dropped and broken. The match keeps four of
// them in global slots; they are made when the level loads (never in a steel cage), follow their
// holder's hands, fall to the floor when let go, flash and vanish some time after a drop, and are
// destroyed at the end of the match.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"

struct s_hmodel;
struct s_wad;

// The countdown after a drop: a long wait, then ever shorter flashes, then the weapon is killed.
struct FWeaponFlashingData {
    uint8_t bActive = 0;
    float InitialDelayTimer = 0.0f;
    float OnTime = 0.0f;
    uint8_t CurrentState = 0;
    int32_t NumFlashes = 0;
};

class AGameWeapon : public AGameBreakable {
public:
    AGameWeapon();

    // Units: Location in game units (engine units x 100); the bounds, WorldMatrix, garbageLocation and
    // the floor test in engine units; handRotation and garbageRotation in radians.
    void TickSpecial(float DeltaSeconds) override;
    virtual void Spawned();
    virtual void Render();
    virtual void QORGameWeaponConstruct() { QORGameWeaponConstruct("WPN_2X4"); }
    virtual void QORGameWeaponDestruct();

    void QORGameWeaponConstruct(const char* weaponType);
    void OnDropWeapon();
    void TickDroppedWeapon(float DeltaTime);
    void KillMe();
    void DoWeaponSpawnReplace();
    void HandleDropEvent();

    // The level's weapon system; none of it runs in a steel-cage match.
    static void WeaponSystemStartup();
    static void SpawnWeapons();
    static void DespawnWeapons();
    static void WeaponSystemShutdown();

    uint32_t min = 0, max = 0;
    s_Vector3 minBounds = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector3 maxBounds = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector3 handRotation = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector3 garbageRotation = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector3 garbageLocation = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Matrix4 WorldMatrix = IDMatrix4;
    s_hmodel* weaponHModel = nullptr;
    uint8_t bIsInGarbageCan = 0;
    int32_t bIsAboveGround = 0;
    // The floor under the last holder, game units.
    float groundHeight = 0.0f;
    // 1 (running) until the weapon first has a holder, 0 from then on; the machines' weapon
    // triggers compare it.
    uint32_t ReactionState = 1;
    // The grip: 0 one-handed, 1 chair, 2 two-handed, 3 two-handed wide, 4 ladder, 5 table.
    uint8_t WeaponType = 0;
    uint8_t InteractionType = 0;
    uint8_t IsHeld = 0;
    uint8_t bHasBeenUsed = 0;
    uint8_t bMarkForDeletion = 0;
    uint8_t bTookDamageDuringAttack = 0;
    // Set when the weapon is to leave its holder's hands at the holder's next frame.
    uint8_t bMarkForRelease = 0;
    uint8_t bDropped = 0, bIsThrown = 0;
    uint8_t AttachOnAnimTransition = 1;
    // The wrestler holding the weapon; kept until the first frame step after the weapon is let go.
    AGamePawn* LastOwner = nullptr;
    FVector StartPosition{};
    FRotator StartRotation{};
    FWeaponFlashingData WeaponFlash;
};

// The five kinds differ in their trash-can flag and their model.
class AGameWeapon_2X4 : public AGameWeapon {
public:
    AGameWeapon_2X4() { bIsInGarbageCan = 1; }
    void QORGameWeaponConstruct() override;
};
class AGameWeapon_BAT : public AGameWeapon {
public:
    AGameWeapon_BAT() { bIsInGarbageCan = 1; }
    void QORGameWeaponConstruct() override;
};
class AGameWeapon_BELL : public AGameWeapon {
public:
    AGameWeapon_BELL() { bIsInGarbageCan = 1; }
    void QORGameWeaponConstruct() override;
};
class AGameWeapon_CRUTCH : public AGameWeapon {
public:
    AGameWeapon_CRUTCH() { bIsInGarbageCan = 1; }
    void QORGameWeaponConstruct() override;
};
class AGameWeapon_SCHAIR : public AGameWeapon {
public:
    AGameWeapon_SCHAIR() { bIsInGarbageCan = 0; }
    void QORGameWeaponConstruct() override;
};

// The values a kind's weapons are given when they are spawned.
struct FGameWeaponKind {
    const char* Model;
    uint8_t bIsInGarbageCan;
    uint8_t WeaponType;
    s_Vector3 minBounds, maxBounds, handRotation, garbageRotation, garbageLocation;
};
// 2X4, BAT, BELL, CRUTCH, SCHAIR.
extern const FGameWeaponKind GameWeaponKinds[5];

// The match's four weapons; null where a slot is empty.
extern AGameWeapon* g_GameWeapons[4];
// The weapons registered by Spawned; KillMe takes a weapon out again.
extern AGameWeapon* g_Weapons[4];
// A weapon stands on each spawn point at most once between two start-ups.
extern uint8_t WeaponLocationUsed[4];
extern s_wad* g_WeaponsWad;
extern const FVector WeaponSpawnLocations[4];
extern const FVector Hardcore_TrashCanLoc;
extern FName WeaponHitFloorTrigger;
// The speed of the fall, game units per frame: one value for all weapons.
extern float g_WeaponFallSpeed;

int GetNumWeapons();
AGameWeapon* GetGameWeapon(int weaponIndex);
