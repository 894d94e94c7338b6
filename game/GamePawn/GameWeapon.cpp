// The weapon pawn and the level's weapon system (see the header).
#include "game/GamePawn/GameWeapon.h"

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Model.h"
#include "engine/PolyCollide.h"
#include "engine/Wad.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameRand.h"
#include "game/GamePawn/GameWeaponTrace.h"
#include "game/Object.h"
#include "game/Physics.h"

// Makes a match's four weapons, moves and draws them, and removes them again. The match starts
// with WeaponSystemStartup, then SpawnWeapons, which builds each weapon, copies its kind's values,
// constructs it and registers it. TickSpecial then picks up the floor height from the holder, runs
// the fall, the fade and the countdown after a drop, while Render places a weapon that nobody
// holds. g_GameWeapons owns the weapons until DespawnWeapons deletes them; g_Weapons only lists
// the live ones, and KillMe takes a weapon off that list without freeing it.
AGameWeapon* g_GameWeapons[4] = {};
AGameWeapon* g_Weapons[4] = {};
uint8_t WeaponLocationUsed[4] = {};
s_wad* g_WeaponsWad = nullptr;
// The points lie 450 game units (4.5 engine units) from the origin along x and z.
// WeaponLocationUsed has one flag for each, under the same index.
const FVector WeaponSpawnLocations[4] = {FVector(450.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, -450.0f),
                                         FVector(-450.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 450.0f)};
const FVector Hardcore_TrashCanLoc(-466.28f, 10.0f, -479.866f);
FName WeaponHitFloorTrigger;
float g_WeaponFallSpeed = 0.0f;

// The row number is the kind number: MakeKind's cases and kKindSchair must follow the same order,
// or a weapon gets another kind's bounds and grip.
const FGameWeaponKind GameWeaponKinds[5] = {
    {"WPN_2X4", 1, 2, {-0.075f, -0.075f, -1.1f, 0.0f}, {0.075f, 0.075f, -0.3f, 0.0f}, {-1.5f, -1.05f, 0.0f, 0.0f},
     {2.0f, 0.1f, 0.0f, 0.0f}, {-0.1f, 0.2f, 0.0f, 0.0f}},
    {"WPN_BAT", 1, 2, {-0.075f, -0.075f, -1.1f, 0.0f}, {0.075f, 0.075f, -0.3f, 0.0f}, {-1.5f, -1.05f, 0.0f, 0.0f},
     {-2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.3f, 0.0f}},
    {"WPN_BELL", 1, 1, {-0.5f, -0.35f, -0.35f, 0.0f}, {0.0f, 0.0f, 0.1f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
     {0.0f, 0.75f, 1.5f, 0.0f}, {0.26f, 0.75f, -0.26f, 0.0f}},
    {"WPN_CRUTCH", 1, 2, {-0.13f, -0.04f, -1.1f, 0.0f}, {0.13f, 0.04f, -0.3f, 0.0f}, {-1.5f, -1.05f, 1.5f, 0.0f},
     {1.3f, -0.5f, 0.5f, 0.0f}, {0.0f, 0.35f, 0.0f, 0.0f}},
    {"WPN_SCHAIR", 0, 1, {-0.5f, -0.5f, -0.9f, 0.0f}, {0.05f, 0.0f, 0.0f, 0.0f}, {-0.3f, 0.0f, 0.0f, 0.0f},
     {-1.6f, 0.0f, 1.0f, 0.0f}, {0.2f, 0.85f, -0.18f, 0.0f}},
};

namespace {

constexpr float kFloorOffset = 0.1f;
// Added to the speed once per tick, not scaled by the frame time.
constexpr float kFallAcceleration = 1.75f;
constexpr float kFallStartSpeed = 1.5f;
constexpr float kDrawYawOffset = 220.0f;
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kWeaponCastBit = 0x4000;
constexpr int32_t kKindSchair = 4;

// Numbers outside 0 to 3 give the chair, so a new kind needs its own case here as well as a table
// row.
AGameWeapon* MakeKind(int32_t Kind) {
    switch (Kind) {
        case 0: return new AGameWeapon_2X4();
        case 1: return new AGameWeapon_BAT();
        case 2: return new AGameWeapon_BELL();
        case 3: return new AGameWeapon_CRUTCH();
        default: return new AGameWeapon_SCHAIR();
    }
}

}  // namespace

int GetNumWeapons() {
    int n = 0;
    for (AGameWeapon* Weapon : g_GameWeapons)
        if (Weapon != nullptr) ++n;
    return n;
}

// The index must be 0 to 3, as it is not checked; an empty slot gives null.
AGameWeapon* GetGameWeapon(int weaponIndex) { return g_GameWeapons[weaponIndex]; }

// The base name is spelled out because the override without arguments hides the overload that
// takes a model name. The name given here picks the model that is loaded, while the table's Model
// goes to the trace line, so the two must match.
void AGameWeapon_2X4::QORGameWeaponConstruct() { AGameWeapon::QORGameWeaponConstruct("WPN_2X4"); }
void AGameWeapon_BAT::QORGameWeaponConstruct() { AGameWeapon::QORGameWeaponConstruct("WPN_BAT"); }
void AGameWeapon_BELL::QORGameWeaponConstruct() { AGameWeapon::QORGameWeaponConstruct("WPN_BELL"); }
void AGameWeapon_CRUTCH::QORGameWeaponConstruct() { AGameWeapon::QORGameWeaponConstruct("WPN_CRUTCH"); }
void AGameWeapon_SCHAIR::QORGameWeaponConstruct() { AGameWeapon::QORGameWeaponConstruct("WPN_SCHAIR"); }

AGameWeapon::AGameWeapon() {
    AddClass(TClassBit<AGameWeapon>::Bit);
    castMask |= kWeaponCastBit;
    // A weapon drives no pad: the handler every pawn gets is given back rather than dropped.
    delete InputHandler;
    InputHandler = nullptr;
    ScriptPlayer = nullptr;
    AnimFSM = nullptr;
    Mesh = nullptr;
    RotationInfo = nullptr;
    StatTracker = nullptr;
    MovementTracker = nullptr;
    Controller = nullptr;
    QorObject = nullptr;
}

// Puts the weapon in its starting state and loads its model. bIsInGarbageCan must already be set,
// which the kind's constructor does, because it decides the location. A weapon in the can still
// draws a spawn point and marks it used.
void AGameWeapon::QORGameWeaponConstruct(const char* weaponType) {
    bIsAboveGround = 0;
    int32_t loc = int32_t(GameRand.Rand() & 3u);
    bool Free = false;
    // Looks for a free point first, since the redraw below would never end with all four flags
    // set.
    for (int32_t i = 0; i < 4 && !Free; ++i) Free = WeaponLocationUsed[i] == 0;
    if (Free) {
        while (WeaponLocationUsed[loc]) loc = int32_t(GameRand.Rand() & 3u);
        // With flags 1, 0, 1, 1 the draw repeats until it gives 1, and that flag is set as well.
        WeaponLocationUsed[loc] = 1;
    } else {
        // Every point is taken: the weapon shares the point it drew and leaves its flag as it is.
        DEBUG_PRINT("QORGameWeaponConstruct: no free spawn point\n");
    }
    Location = bIsInGarbageCan ? Hardcore_TrashCanLoc : WeaponSpawnLocations[loc];
    ReactionState = 1;
    Rotation = FRotator(0.0f, 0.0f, 0.0f);
    FadeLength = FadeTimeRemaining = 0.0f;
    bIsPuppetMaster = 0;
    bDead = 0;
    bHidden = 0;
    m_Body.Current = m_Body.total = 1000;
    groundHeight = 0.0f;
    weaponHModel = HModelLoad(weaponType, 1);
}

void AGameWeapon::QORGameWeaponDestruct() {
    if (weaponHModel != nullptr) HModelFree(weaponHModel);
    weaponHModel = nullptr;
}

// Call it after QORGameWeaponConstruct, as the start position is copied from Location. With all
// four slots taken the weapon goes unlisted but still gets its buffs.
void AGameWeapon::Spawned() {
    for (AGameWeapon*& Slot : g_Weapons) {
        if (Slot == nullptr) {
            Slot = this;
            break;
        }
    }
    StartPosition = Location;
    StartRotation = Rotation;
    GameActiveBuffManager::GetInstance()->AddWeaponBuffs(this);
}

void AGameWeapon::TickSpecial(float DeltaSeconds) {
    AGameBreakable::TickSpecial(DeltaSeconds);
    if (bIsPuppetMaster) TickPuppetMaster(DeltaSeconds);
    ProcessAttackCollisionEvents();
    // Buffs the weapon is done with leave its list and are freed.
    for (int32_t i = CurrentBuffs.Num() - 1; i >= 0; --i) {
        UGamePlayerBuff* Buff = CurrentBuffs(i);
        if (Buff == nullptr || !Buff->bDeleteMe) continue;
        CurrentBuffs.Remove(i);
        delete Buff;
    }
    PolyCollideStart(nullptr);
    // LastOwner outlives the hold by one tick, so this block runs while the weapon is held and
    // once more after it is let go.
    s_physics* Physics = LastOwner != nullptr && LastOwner->QorObject != nullptr ? LastOwner->QorObject->physics : nullptr;
    if (Physics != nullptr) {
        ReactionState = 0;
        s_Vector3 Line[2];
        Line[0] = s_Vector3{LastOwner->Location.x * 0.01f, LastOwner->Location.y * 0.01f, LastOwner->Location.z * 0.01f, 0.0f};
        Line[1] = s_Vector3{Line[0].x, Line[0].y - 10.0f, Line[0].z, 0.0f};
        // The line runs from the holder's location 10 engine units (1000 game units) straight
        // down. Without a hit, groundHeight keeps its earlier value.
        s_collision_list* List = Physics->cache != nullptr ? PolyCollideCheckLine(Physics->cache, &Line[0], Line, 0, 0xFFFF) : nullptr;
        if (List != nullptr && List->count != 0) groundHeight = 100.0f * List->result[0].movement.y;
        // On the first tick after the release the weapon takes over the holder's rotation and the
        // position last stored in WorldMatrix, scaled by 100 to game units. Clearing LastOwner
        // stops this from happening again, which would undo the fall.
        if (!IsHeld) {
            Rotation = LastOwner->Rotation;
            Location = FVector(WorldMatrix.element[3] * 100.0f, WorldMatrix.element[7] * 100.0f, WorldMatrix.element[11] * 100.0f);
            LastOwner = nullptr;
        }
    }
    // The fall starts only above the resting height, so a weapon set down at exactly groundHeight
    // + 0.1 does not start again.
    if (!IsHeld && Location.y > groundHeight + kFloorOffset && bIsAboveGround == 0) {
        bIsAboveGround = 1;
        g_WeaponFallSpeed = kFallStartSpeed;
    }
    if (bIsAboveGround) {
        // A single weapon falling from y 10 to a floor at 0 goes to 8.5, 5.25 and 0.25; the next
        // step of 6.75 would pass the floor, so it is set to 0.1 and the fall ends.
        Location.y -= g_WeaponFallSpeed;
        g_WeaponFallSpeed += kFallAcceleration;
        if (Location.y < groundHeight + kFloorOffset) {
            Location.y = groundHeight + kFloorOffset;
            bIsAboveGround = 0;
        }
    }
    const int FadeEnded = TickFade(DeltaSeconds);
    TickDroppedWeapon(DeltaSeconds);
    if (FadeEnded) KillMe();
    if (bMarkForDeletion) KillMe();
    // The flashing above toggles bHidden without looking at bDead, so a dead weapon is hidden
    // again here in the same tick.
    if (bDead && !bHidden) bHidden = 1;
}

void AGameWeapon::OnDropWeapon() {
    WeaponFlash.bActive = 1;
    WeaponFlash.InitialDelayTimer = 20.0f;
    WeaponFlash.OnTime = 10.0f;
    WeaponFlash.CurrentState = 0;
    WeaponFlash.NumFlashes = 0;
}

// Waits out the 20 of InitialDelayTimer, then the first OnTime of 10, then toggles visibility at
// shrinking intervals.
void AGameWeapon::TickDroppedWeapon(float DeltaTime) {
    if (WeaponFlash.bActive != 1) return;
    if (WeaponFlash.InitialDelayTimer > 0.0f) {
        WeaponFlash.InitialDelayTimer -= DeltaTime;
        return;
    }
    WeaponFlash.OnTime -= DeltaTime;
    if (WeaponFlash.OnTime > 0.0f) return;
    WeaponFlash.NumFlashes += 1;
    // The intervals are 0.84, 0.68, 0.52, 0.36, 0.20 and 0.04. The seventh would be -0.12, so the
    // weapon is killed then, after six toggles.
    WeaponFlash.OnTime = 1.0f - 0.16f * float(WeaponFlash.NumFlashes);
    if (WeaponFlash.OnTime <= 0.0f) {
        WeaponFlash.bActive = 0;
        bHidden = 1;
        KillMe();
    } else {
        bHidden = bHidden ? 0 : 1;
        WeaponFlash.CurrentState = WeaponFlash.CurrentState ? 0 : 1;
    }
}

// May be called more than once. The object stays in g_GameWeapons, so pointers to it hold until
// DespawnWeapons.
void AGameWeapon::KillMe() {
    for (AGameWeapon*& Slot : g_Weapons)
        if (Slot == this) Slot = nullptr;
    bHidden = 1;
    bDead = 1;
}

void AGameWeapon::DoWeaponSpawnReplace() {
    if (bHasBeenUsed == 0) bHasBeenUsed = 1;
}

void AGameWeapon::HandleDropEvent() {
    if (!(bDropped && ZQ_Velocity.y < -4.5f && bIsThrown)) return;
    // A weapon has no machine of its own unless one was given to it: then there is nobody to tell.
    if (!IsHeld && AnimFSM != nullptr) AnimFSM->ProcessTriggerName(WeaponHitFloorTrigger, -1.0f, nullptr);
    // Cleared so that one throw reports the floor only once.
    bIsThrown = 0;
}

void AGameWeapon::Render() {
    // A hidden weapon (flashing off, or killed) is not drawn.
    if (bHidden) return;
    // A weapon outside the can stays undrawn until TickSpecial has seen a holder and set
    // ReactionState to 0.
    if (ReactionState == 1 && !bIsInGarbageCan) return;
    // Only a weapon that is not held gets its matrix built here; for a held one WorldMatrix is
    // drawn as it stands.
    if (!IsHeld) {
        WorldMatrix = IDMatrix4;
        // A yaw of 40 gives 180 degrees, which is pi radians.
        Matrix4RotateY(&WorldMatrix, (kDrawYawOffset - Rotation.Yaw) * kPi / 180.0f);
        s_Vector3 p{Location.x * 0.01f, Location.y * 0.01f, Location.z * 0.01f, 0.0f};
        if (bIsInGarbageCan) {
            p.x += garbageLocation.x;
            p.y += garbageLocation.y;
            p.z += garbageLocation.z;
            Matrix4RotateX(&WorldMatrix, garbageRotation.x);
            Matrix4RotateY(&WorldMatrix, garbageRotation.y);
            Matrix4RotateZ(&WorldMatrix, garbageRotation.z);
        }
        // The position is written after the rotations so that they cannot turn it. TickSpecial
        // reads the same three elements back on release.
        WorldMatrix.element[3] = p.x;
        WorldMatrix.element[7] = p.y;
        WorldMatrix.element[11] = p.z;
    } else {
        // Once held, the weapon has left the can for good, so later drawing leaves out the can's
        // offset and tilt.
        bIsInGarbageCan = 0;
    }
    // Drawn unlit. The objects drawn before leave the lighting switched off with their lights still
    // marked on (marking them off does nothing once the lighting is off); a model drawn so sets the
    // hardware's colour channel up for lights, and every frame after came out dark. So the lights are
    // marked off while the lighting is still on, then the lighting goes off; both are put back after.
    const int Lit = DrawEnableLight(1);
    const int On = DrawLightsOff();
    DrawEnableLight(0);
    if (weaponHModel != nullptr && weaponHModel->model != nullptr)
        ModelDraw(weaponHModel->model, &WorldMatrix, nullptr, nullptr);
    DrawEnableLight(1);
    if (On) DrawLightsOn();
    DrawEnableLight(Lit);
}

void AGameWeapon::WeaponSystemStartup() {
    const bool Brakmor = UGameMatchManager::Singleton()->MatchType == EMatchType_Brakmor;
    g_WeaponsWad = WadLoad(Brakmor ? "EXTWEAP.WAD" : "STDWEAP.WAD", 0);
    // DespawnWeapons leaves these flags set, so this must run before the next SpawnWeapons for its
    // weapons to get separate points.
    for (uint8_t& Used : WeaponLocationUsed) Used = 0;
}

void AGameWeapon::SpawnWeapons() {
    int32_t Kinds[4] = {kKindSchair, kKindSchair, kKindSchair, kKindSchair};
    if (UGameMatchManager::Singleton()->MatchType == EMatchType_Brakmor) {
        uint32_t v = GameRand.Rand();
        for (int32_t& Kind : Kinds) {
            // Keeps a running sum cut to its low two bits: v 5 and a draw of 6 give 11, so kind 3;
            // a next draw of 2 gives 5, so kind 1. Kinds may repeat, and the chair (4) cannot come
            // up.
            v = (v + GameRand.Rand()) & 3u;
            Kind = int32_t(v);
        }
    }
    for (int32_t i = 0; i < 4; ++i) {
        AGameWeapon* Weapon = MakeKind(Kinds[i]);
        const FGameWeaponKind& K = GameWeaponKinds[Kinds[i]];
        g_GameWeapons[i] = Weapon;
        Weapon->minBounds = K.minBounds;
        Weapon->maxBounds = K.maxBounds;
        Weapon->handRotation = K.handRotation;
        Weapon->garbageRotation = K.garbageRotation;
        Weapon->garbageLocation = K.garbageLocation;
        Weapon->WeaponType = K.WeaponType;
        // Comes before Spawned and the trace call, which both read the Location set here.
        Weapon->QORGameWeaponConstruct();
        // Registering gives the weapon its buff node, which the weapon-hit buffs run on.
        Weapon->Spawned();
        GameWeaponTraceSpawn(i, K.Model, Weapon);
    }
}

void AGameWeapon::DespawnWeapons() {
    for (AGameWeapon*& Weapon : g_GameWeapons) {
        if (Weapon == nullptr) continue;
        Weapon->QORGameWeaponDestruct();
        // A weapon that was never killed is still listed here, and the entry would point to freed
        // memory after the delete.
        for (AGameWeapon*& Slot : g_Weapons)
            if (Slot == Weapon) Slot = nullptr;
        delete Weapon;
        Weapon = nullptr;
    }
}

void AGameWeapon::WeaponSystemShutdown() {
    if (g_WeaponsWad != nullptr) WadFree(g_WeaponsWad);
    g_WeaponsWad = nullptr;
}
