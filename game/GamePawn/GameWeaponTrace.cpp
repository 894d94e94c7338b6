// The weapons' trace lines (see the header).
#include "game/GamePawn/GameWeaponTrace.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GameWeapon.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

// Prints a line when a weapon changes hands, comes to rest, changes health or dies.
// GameWeaponTraceSpawn records a weapon in s_Weapons, GameWeaponTraceFrame compares it with its
// present state and stores the new one, and GameWeaponTraceForget empties the records. The stored
// weapon pointer is only compared, never followed.
struct FTracedWeapon {
    const AGameWeapon* Weapon = nullptr;
    int32_t Holder = -1;
    uint8_t bFalling = 0;
    int32_t Health = 0;
    uint8_t bDead = 0;
};
FTracedWeapon s_Weapons[4];

// IsHeld is tested too because LastOwner remains set for a while after the release; -1 means no
// holder.
int32_t HolderOf(const AGameWeapon* Weapon) {
    return Weapon->IsHeld && Weapon->LastOwner != nullptr ? Weapon->LastOwner->PlayerNumber : -1;
}

}  // namespace

void GameWeaponTraceSpawn(int32_t Slot, const char* Model, const AGameWeapon* Weapon) {
    // The mask keeps the index within the four records: slot 5 would use record 1.
    FTracedWeapon& Traced = s_Weapons[Slot & 3];
    Traced = FTracedWeapon();
    Traced.Weapon = Weapon;
    Traced.Health = Weapon->m_Body.Current;
    // The record is filled before this test, so tracing can be switched on later in the match.
    if (!g_HostTracePawns) return;
    DEBUG_PRINT("Weapon %d at %u: spawned %s at %.1f %.1f %.1f\n", int(Slot), unsigned(VIGetRetraceCount()), Model,
                Weapon->Location.x, Weapon->Location.y, Weapon->Location.z);
}

void GameWeaponTraceForget() {
    for (FTracedWeapon& Traced : s_Weapons) Traced = FTracedWeapon();
}

void GameWeaponTraceFrame() {
    if (!g_HostTracePawns) return;
    const unsigned Frame = unsigned(VIGetRetraceCount());
    for (int32_t i = 0; i < 4; ++i) {
        const AGameWeapon* Weapon = g_GameWeapons[i];
        FTracedWeapon& Was = s_Weapons[i];
        // Skips a slot whose weapon is not the recorded one, as its old state would report false
        // changes.
        if (Weapon == nullptr || Weapon != Was.Weapon) continue;
        const int32_t Holder = HolderOf(Weapon);
        if (Holder != Was.Holder) {
            if (Holder >= 0)
                DEBUG_PRINT("Weapon %d at %u: held by player %d\n", int(i), Frame, int(Holder));
            else
                DEBUG_PRINT("Weapon %d at %u: dropped by player %d\n", int(i), Frame, int(Was.Holder));
        }
        if (Was.bFalling && !Weapon->bIsAboveGround)
            DEBUG_PRINT("Weapon %d at %u: rests at height %.2f\n", int(i), Frame, Weapon->Location.y);
        if (Weapon->m_Body.Current != Was.Health)
            DEBUG_PRINT("Weapon %d at %u: health %d\n", int(i), Frame, int(Weapon->m_Body.Current));
        if (Weapon->bDead && !Was.bDead) DEBUG_PRINT("Weapon %d at %u: dead\n", int(i), Frame);
        // Stored after the comparisons, so each change is printed once.
        Was.Holder = Holder;
        Was.bFalling = uint8_t(Weapon->bIsAboveGround != 0);
        Was.Health = Weapon->m_Body.Current;
        Was.bDead = Weapon->bDead;
    }
}
