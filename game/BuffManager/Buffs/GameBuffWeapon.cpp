// The weapon kinds: the carrier's buff and the weapon's own break record.
#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/GamePawn/GameWeapon.h"

namespace {
const char* const kWeapon = "GameBuffWeapon";
const char* const kWeaponBreak = "GameBuffWeaponBreak";
}  // namespace

FName GameBuffWeapon::TriggerName_FlyAway = BuffNameNone();

int GameBuffWeapon::InitWeapon(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kWeapon);
    m_bTimeBased = false;
    m_fWalkSpeedMultiplier = static_cast<const UGameBuffWeaponParams&>(params).WalkSpeedMultiplier;
    return 1;
}

// A hit makes the wrestler drop the weapon and fly back; a detached weapon just ends the buff.
void GameBuffWeapon::ReceiveWeapon(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    if (Event == BuffEvent_TOOK_HIT) {
        if (m_pPawn->GameWeapon != nullptr) m_pPawn->GameWeapon->bMarkForRelease = 1;
        if (m_pPawn->AnimFSM != nullptr) m_pPawn->AnimFSM->ProcessTriggerName(TriggerName_FlyAway, -1.0f, nullptr);
        Deactivate(1);
    } else if (Event == BuffEvent_WEAPON_DETATCHED) {
        Deactivate(1);
    }
}

int GameBuffWeaponBreak::InitWeaponBreak(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kWeaponBreak);
    const auto& R = static_cast<const UGameBuffWeaponBreakParams&>(params);
    m_bTimeBased = false;
    m_fDamage = R.fDamageAmount;
    m_Triggers = R.Triggers;
    m_ResetHealthOnDone = R.bResetHealthOnDone != 0;
    return 1;
}
