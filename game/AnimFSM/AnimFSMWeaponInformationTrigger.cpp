// The weapon information trigger: on which side of the last weapon queried of a kind the pawn stands,
// or whether that weapon holds a pawn in a paired move.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSMLadder.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

namespace {
constexpr float LEFT_SIDE_START_ANGLE = 135.0f, LEFT_SIDE_END_ANGLE = 225.0f;
constexpr float RIGHT_SIDE_START_ANGLE = 45.0f, RIGHT_SIDE_END_ANGLE = 315.0f;
constexpr float FRONT_SIDE_START_ANGLE = 45.0f, FRONT_SIDE_END_ANGLE = 135.0f;
constexpr float BACK_SIDE_START_ANGLE = 315.0f, BACK_SIDE_END_ANGLE = 225.0f;
}  // namespace

int UZQ_AnimFSMWeaponInformationTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 0;
    int32_t Count = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (g_Pawns[i] != nullptr && i < g_GameSettings.m_Current.iNumPlayers) ++Count;
    if (Count == 0) return 0;
    if (WeaponType >= Pawn->LastWeaponQueried.Num() && WeaponType < 10) {
        DEBUG_PRINT("NEED TO UPDATE LASTWEAPONQUERIED SIZE, NEW WEAPONS HAVE BEEN ADDED");
        return bSatisfied[Slot];
    }
    // A kind of 10 or more beyond the pawn's entries is a fatal container check.
    AGamePawn* Weapon = Pawn->LastWeaponQueried(WeaponType);
    if (Weapon == nullptr) return bSatisfied[Slot];
    float Angle = 0.0f;
    if (WeaponInfo != 4) {
        const FVector d = FVector(Pawn->Location.x - Weapon->Location.x, 0.0f, Pawn->Location.z - Weapon->Location.z)
                              .Rotation()
                              .Vector();
        Angle = SignedAngleBetweenNormalizedVectorsDegrees(d, Weapon->Rotation.Vector());
    }
    bool Holds = false;
    switch (WeaponInfo) {
        case 0: Holds = Angle >= LEFT_SIDE_START_ANGLE && Angle <= LEFT_SIDE_END_ANGLE; break;
        case 1: Holds = Angle <= RIGHT_SIDE_START_ANGLE || Angle >= RIGHT_SIDE_END_ANGLE; break;
        case 2: Holds = Angle >= FRONT_SIDE_START_ANGLE && Angle <= FRONT_SIDE_END_ANGLE; break;
        case 3: Holds = Angle >= BACK_SIDE_END_ANGLE && Angle <= BACK_SIDE_START_ANGLE; break;
        case 4: Holds = Weapon->bIsPuppetMaster != 0; break;
        default: break;
    }
    bSatisfied[Slot] = Holds ? 1 : 0;
    return bSatisfied[Slot];
}
