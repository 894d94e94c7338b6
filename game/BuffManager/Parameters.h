// The parameter records of the pooled buffs, and their one field table.
//
// A record is a native class (arrays, names, a nested record), never a file image: the file's bytes
// are read and written field by field through BuffRecordFields, which gives every record's fields in
// file order. The game's reader and the data tool's writer both walk it.
//
// The records have no virtual functions; DeleteBuffParams frees a record as its own class (by its
// BuffType), with the lists and the nested record it owns.
#pragma once

#include <cstdint>
#include <type_traits>

#include "game/BuffManager/BuffTypes.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

// A name member that the file does not set: the none name.
inline FName BuffNameNone() {
    FName Name;
    Name.debugName = nullptr;
    Name.Index = 0;
    return Name;
}

class UGameBuffParametersBase {
public:
    UGameBuffParametersBase() = default;
    UGameBuffParametersBase(const UGameBuffParametersBase&) = default;
    UGameBuffParametersBase& operator=(const UGameBuffParametersBase&) = default;

    uint8_t TimeBased = 0;
    uint8_t ShouldKillOnState = 0;
    uint8_t ShouldKillOnHit = 0;
    int32_t Lifetime = 0;
    int32_t TicksToCooldown = 0;
    TArrayNoInit<FName> KillOn_StateNames;
    int32_t BuffType = BT_INVALID;
    int32_t KillOnHitAmount = 0;
};

class UGameBuffDiminishingParams : public UGameBuffParametersBase {
public:
    float fMaxPercent_DiminishingReturn = 0.0f;
    float fSecondsToDiminish = 0.0f;
};

class UGameBuffOutgoingDamageParams : public UGameBuffParametersBase {
public:
    float Damage = 0.0f, Stun = 0.0f, Momentum = 0.0f;
    uint8_t ShowIcon = 0, AlwaysAdditive = 0, Icon = 0;
};

class UGameBuffIncomingDamageParams : public UGameBuffParametersBase {
public:
    float Damage = 0.0f, Stun = 0.0f;
    TArrayNoInit<FName> KillOnStateNames;
};

class UGameBuffInstantStunParams : public UGameBuffParametersBase {
public:
    int32_t HealthiestStunTime = 0, HealthyStunTime = 0, SlightlyInjuredStunTime = 0, SeverelyInjuredStunTime = 0,
            CriticallyInjuredStunTime = 0;
};

class UGameBuffDamageOverTimeParams : public UGameBuffParametersBase {
public:
    int32_t TicksBetweenDamaging = 0;
    float HeadDamage = 0.0f, BodyDamage = 0.0f, ArmsDamage = 0.0f, LegsDamage = 0.0f, StunDamage = 0.0f;
    TArrayNoInit<FName> KillOnStateNames;
    uint8_t KillOnHit = 0, UsePercent = 0;
};

class UGameBuffImpactParams : public UGameBuffParametersBase {
public:
    float fWalkSpeed = 0.0f;
    TArrayNoInit<FName> KillOnStateNames;
};

class UGameBuffIrishWhipTimerParams : public UGameBuffParametersBase {
public:
    FName triggerName = BuffNameNone();
};

class UGameBuffMomentumDamageParams : public UGameBuffParametersBase {
public:
    float Damage = 0.0f, Stun = 0.0f;
};

class UGameBuffMomentumReversalParams : public UGameBuffParametersBase {
public:
    int32_t HealthGain = 0, ReversalWindowModifier = 0;
};

class UGameBuffMomentumWalkSpeedParams : public UGameBuffParametersBase {
public:
    float fWalkSpeed = 0.0f, WalkSpeedMultiplier = 0.0f;
};

class UGameBuffReactionCounterParams : public UGameBuffParametersBase {
public:
    uint8_t Button = 0;
    TArrayNoInit<uint8_t> Buttons;
    TArrayNoInit<FName> KillOnStateNames;
    float mWidth = 0.0f, mLength = 0.0f, mHeight = 0.0f, mRotation = 0.0f, mOffsetX = 0.0f, mOffsetY = 0.0f,
          mOffsetZ = 0.0f;
    uint8_t mUseHitVolumesForCounterVolumes = 0;
};

class UGameBuffTagTeamInRingParams : public UGameBuffParametersBase {
public:
    float coolDownTime = 0.0f;
};

class UGameBuffTauntParams : public UGameBuffParametersBase {
public:
    int32_t TicksBetweenDamaging = 0;
    float HeadRegen = 0.0f, BodyRegen = 0.0f, ArmsRegen = 0.0f, LegsRegen = 0.0f, StunRegen = 0.0f;
    float Damage = 0.0f, Stun = 0.0f, Momentum = 0.0f;
    int32_t AttackerGain = 0, VictimLoss = 0;
    uint8_t OverrideHealthOverTime = 0;
    float HeadPercentRegen = 0.0f, BodyPercentRegen = 0.0f, ArmsPercentRegen = 0.0f, LegsPercentRegen = 0.0f;
    float HeadPercentCap = 0.0f, BodyPercentCap = 0.0f, ArmsPercentCap = 0.0f, LegsPercentCap = 0.0f;
    float AttackBonusDuation = 0.0f, DiminishTime = 0.0f, DiminishedHealthPecentage = 0.0f,
          DiminishedAttackBonusPecentage = 0.0f, DiminishedMomentumPecentage = 0.0f;
};

class UGameBuffWeaponParams : public UGameBuffParametersBase {
public:
    float fWalkSpeed = 0.0f, WalkSpeedMultiplier = 0.0f;
};

// A weapon's break point; no file carries them.
struct FTriggerAtHealth {
    float Health = 0.0f;
    FName TriggerName = BuffNameNone();
};

class UGameBuffWeaponBreakParams : public UGameBuffParametersBase {
public:
    float fDamageAmount = 0.0f;
    TArrayNoInit<FTriggerAtHealth> Triggers;
    uint8_t bResetHealthOnDone = 0;
};

class UGameBuffCageShakeParams : public UGameBuffParametersBase {
public:
    int32_t ShakesAllowed = 0;
    float ReactChanceLvl1 = 0.0f, ReactChanceLvl2 = 0.0f, ReactChanceLvl3 = 0.0f, ReactChanceLvl4 = 0.0f,
          ReactChanceLvl5 = 0.0f;
    TArrayNoInit<FName> KillOnStateNames;
    float ReactChance = 0.0f;
    FName ChanceSuccessTriggerName = BuffNameNone();
};

// The native stun's times in seconds; the file does not carry them, so a record read from it gets the
// times the default record has.
constexpr float kStunNativeDefaultTimes[5] = {9.0f, 10.0f, 11.0f, 12.0f, 13.0f};

class UGameBuffStunNativeParams : public UGameBuffParametersBase {
public:
    float HealthiestStunTime = kStunNativeDefaultTimes[0], HealthyStunTime = kStunNativeDefaultTimes[1],
          SlightlyInjuredStunTime = kStunNativeDefaultTimes[2], SeverelyInjuredStunTime = kStunNativeDefaultTimes[3],
          CriticallyInjuredStunTime = kStunNativeDefaultTimes[4];
};

class UZQ_AnimFSMTrigger;
class UGameSendTrigger;

class UGameBuffSendTriggerParams : public UGameBuffParametersBase {
public:
    FName TriggerToSendName = BuffNameNone();
    UZQ_AnimFSMTrigger* TriggerToSendObj = nullptr;
    TArrayNoInit<UGameSendTrigger*> TriggerToSend;
    uint8_t Sequential = 0;
};

class UGameBuffMomentumChangeParams : public UGameBuffDiminishingParams {
public:
    int32_t iMomentumChange_PerSecond = 0, iMomentumChange_Limit = 0;
    uint8_t bAreValuesPercentages = 0;
};

// The tag-partner and build-up records own the plain record they apply. It carries no type code in the
// file and is given BT_INVALID, so nothing starts a buff from it.
class UGameBuffTagPartnerParams : public UGameBuffParametersBase {
public:
    UGameBuffTagPartnerParams() = default;
    UGameBuffTagPartnerParams(const UGameBuffTagPartnerParams&) = delete;
    UGameBuffTagPartnerParams& operator=(const UGameBuffTagPartnerParams&) = delete;
    ~UGameBuffTagPartnerParams();

    UGameBuffParametersBase* pBuffParamsToApply = nullptr;
    uint8_t bMustBeTaggedIn = 0, bMustBeTaggedOut = 0, bMustBeInCorner = 0, bPartnerMustBeInCorner = 0;
};

class UGameBuffBuildUpBuffParams : public UGameBuffParametersBase {
public:
    UGameBuffBuildUpBuffParams() = default;
    UGameBuffBuildUpBuffParams(const UGameBuffBuildUpBuffParams&) = delete;
    UGameBuffBuildUpBuffParams& operator=(const UGameBuffBuildUpBuffParams&) = delete;
    ~UGameBuffBuildUpBuffParams();

    UGameBuffParametersBase* pBuffParamsToApply = nullptr;
    float fStartPercentage = 0.0f, fPercentChange_PerSecond = 0.0f, fPercentChange_Limit = 0.0f;
    uint8_t bApplyOnlyOnce = 0, bMustBeInVolume = 0, bZeroUponLeavingVolume = 0;
    FName oApplyBuff_Trigger = BuffNameNone();
    TArrayNoInit<uint8_t> aVolumesToConsider;
};

class UGameBuffModifyAttributesParams : public UGameBuffParametersBase {
public:
    float HealthChange = 0.0f, EnergyChange = 0.0f, FinisherChange = 0.0f;
};

// Frees a record as the class of its BuffType, with everything it owns; null does nothing.
void DeleteBuffParams(UGameBuffParametersBase* Params);

// ---------------------------------------------------------------------------------------------------
// The field table. A visitor V has the members (each returns false to stop the walk):
//   I32(key, int32_t&), F32(key, float&), U8(key, uint8_t&)   a big-endian word or one byte
//   Name(key, FName&)                                          a 64-byte NUL-padded text
//   Names(key, TArrayNoInit<FName>&)                           a count byte, its padding, 64-byte texts
//   Bytes(key, TArrayNoInit<uint8_t>&)                         a count byte, its padding, single bytes
//   Nested(key, UGameBuffParametersBase*&)                     a plain record inside this one
// The keys are the members' names. Every record walks the base head, its 4-byte values, the base
// flags, its bytes, the base name list, then its own lists.

template <class V>
bool BuffHeadFields(V& v, UGameBuffParametersBase& R) {
    return v.I32("Lifetime", R.Lifetime) && v.I32("TicksToCooldown", R.TicksToCooldown) &&
           v.I32("KillOnHitAmount", R.KillOnHitAmount);
}
template <class V>
bool BuffFlagFields(V& v, UGameBuffParametersBase& R) {
    return v.U8("TimeBased", R.TimeBased) && v.U8("ShouldKillOnState", R.ShouldKillOnState) &&
           v.U8("ShouldKillOnHit", R.ShouldKillOnHit);
}
template <class V>
bool BuffStateNameFields(V& v, UGameBuffParametersBase& R) {
    return v.Names("KillOn_StateNames", R.KillOn_StateNames);
}

template <class V>
bool BuffRecordFields(V& v, UGameBuffParametersBase& R) {
    return BuffHeadFields(v, R) && BuffFlagFields(v, R) && BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffOutgoingDamageParams& R) {
    return BuffHeadFields(v, R) && v.F32("Damage", R.Damage) && v.F32("Stun", R.Stun) &&
           v.F32("Momentum", R.Momentum) && BuffFlagFields(v, R) && v.U8("ShowIcon", R.ShowIcon) &&
           v.U8("Icon", R.Icon) && v.U8("AlwaysAdditive", R.AlwaysAdditive) && BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffIncomingDamageParams& R) {
    return BuffHeadFields(v, R) && v.F32("Damage", R.Damage) && v.F32("Stun", R.Stun) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R) && v.Names("KillOnStateNames", R.KillOnStateNames);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffInstantStunParams& R) {
    return BuffHeadFields(v, R) && v.I32("HealthiestStunTime", R.HealthiestStunTime) &&
           v.I32("HealthyStunTime", R.HealthyStunTime) && v.I32("SlightlyInjuredStunTime", R.SlightlyInjuredStunTime) &&
           v.I32("SeverelyInjuredStunTime", R.SeverelyInjuredStunTime) &&
           v.I32("CriticallyInjuredStunTime", R.CriticallyInjuredStunTime) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffDamageOverTimeParams& R) {
    return BuffHeadFields(v, R) && v.I32("TicksBetweenDamaging", R.TicksBetweenDamaging) &&
           v.F32("HeadDamage", R.HeadDamage) && v.F32("BodyDamage", R.BodyDamage) &&
           v.F32("ArmsDamage", R.ArmsDamage) && v.F32("LegsDamage", R.LegsDamage) &&
           v.F32("StunDamage", R.StunDamage) && BuffFlagFields(v, R) && v.U8("KillOnHit", R.KillOnHit) &&
           v.U8("UsePercent", R.UsePercent) && BuffStateNameFields(v, R) &&
           v.Names("KillOnStateNames", R.KillOnStateNames);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffImpactParams& R) {
    return BuffHeadFields(v, R) && v.F32("fWalkSpeed", R.fWalkSpeed) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R) && v.Names("KillOnStateNames", R.KillOnStateNames);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffIrishWhipTimerParams& R) {
    return BuffHeadFields(v, R) && BuffFlagFields(v, R) && v.Name("triggerName", R.triggerName) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffMomentumDamageParams& R) {
    return BuffHeadFields(v, R) && v.F32("Damage", R.Damage) && v.F32("Stun", R.Stun) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffMomentumReversalParams& R) {
    return BuffHeadFields(v, R) && v.I32("HealthGain", R.HealthGain) &&
           v.I32("ReversalWindowModifier", R.ReversalWindowModifier) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffMomentumWalkSpeedParams& R) {
    return BuffHeadFields(v, R) && v.F32("fWalkSpeed", R.fWalkSpeed) &&
           v.F32("WalkSpeedMultiplier", R.WalkSpeedMultiplier) && BuffFlagFields(v, R) && BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffReactionCounterParams& R) {
    return BuffHeadFields(v, R) && v.F32("mWidth", R.mWidth) && v.F32("mLength", R.mLength) &&
           v.F32("mHeight", R.mHeight) && v.F32("mRotation", R.mRotation) && v.F32("mOffsetX", R.mOffsetX) &&
           v.F32("mOffsetY", R.mOffsetY) && v.F32("mOffsetZ", R.mOffsetZ) && BuffFlagFields(v, R) &&
           v.U8("mUseHitVolumesForCounterVolumes", R.mUseHitVolumesForCounterVolumes) && v.U8("Button", R.Button) &&
           BuffStateNameFields(v, R) && v.Names("KillOnStateNames", R.KillOnStateNames) &&
           v.Bytes("Buttons", R.Buttons);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffTagTeamInRingParams& R) {
    return BuffHeadFields(v, R) && v.F32("coolDownTime", R.coolDownTime) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffTauntParams& R) {
    return BuffHeadFields(v, R) && v.I32("TicksBetweenDamaging", R.TicksBetweenDamaging) &&
           v.F32("HeadRegen", R.HeadRegen) && v.F32("BodyRegen", R.BodyRegen) && v.F32("ArmsRegen", R.ArmsRegen) &&
           v.F32("LegsRegen", R.LegsRegen) && v.F32("StunRegen", R.StunRegen) && v.F32("Damage", R.Damage) &&
           v.F32("Stun", R.Stun) && v.F32("Momentum", R.Momentum) && v.I32("AttackerGain", R.AttackerGain) &&
           v.I32("VictimLoss", R.VictimLoss) && v.F32("HeadPercentRegen", R.HeadPercentRegen) &&
           v.F32("BodyPercentRegen", R.BodyPercentRegen) && v.F32("ArmsPercentRegen", R.ArmsPercentRegen) &&
           v.F32("LegsPercentRegen", R.LegsPercentRegen) && v.F32("HeadPercentCap", R.HeadPercentCap) &&
           v.F32("BodyPercentCap", R.BodyPercentCap) && v.F32("ArmsPercentCap", R.ArmsPercentCap) &&
           v.F32("LegsPercentCap", R.LegsPercentCap) && v.F32("AttackBonusDuation", R.AttackBonusDuation) &&
           v.F32("DiminishTime", R.DiminishTime) && v.F32("DiminishedHealthPecentage", R.DiminishedHealthPecentage) &&
           v.F32("DiminishedAttackBonusPecentage", R.DiminishedAttackBonusPecentage) &&
           v.F32("DiminishedMomentumPecentage", R.DiminishedMomentumPecentage) && BuffFlagFields(v, R) &&
           v.U8("OverrideHealthOverTime", R.OverrideHealthOverTime) && BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffWeaponParams& R) {
    return BuffHeadFields(v, R) && v.F32("fWalkSpeed", R.fWalkSpeed) &&
           v.F32("WalkSpeedMultiplier", R.WalkSpeedMultiplier) && BuffFlagFields(v, R) && BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffWeaponBreakParams& R) {
    return BuffHeadFields(v, R) && v.F32("fDamageAmount", R.fDamageAmount) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R) && v.U8("bResetHealthOnDone", R.bResetHealthOnDone);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffCageShakeParams& R) {
    return BuffHeadFields(v, R) && v.I32("ShakesAllowed", R.ShakesAllowed) &&
           v.F32("ReactChanceLvl1", R.ReactChanceLvl1) && v.F32("ReactChanceLvl2", R.ReactChanceLvl2) &&
           v.F32("ReactChanceLvl3", R.ReactChanceLvl3) && v.F32("ReactChanceLvl4", R.ReactChanceLvl4) &&
           v.F32("ReactChanceLvl5", R.ReactChanceLvl5) && v.F32("ReactChance", R.ReactChance) &&
           BuffFlagFields(v, R) && v.Name("ChanceSuccessTriggerName", R.ChanceSuccessTriggerName) &&
           BuffStateNameFields(v, R) && v.Names("KillOnStateNames", R.KillOnStateNames);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffStunNativeParams& R) {
    return BuffHeadFields(v, R) && BuffFlagFields(v, R) && BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffSendTriggerParams& R) {
    return BuffHeadFields(v, R) && BuffFlagFields(v, R) && v.U8("Sequential", R.Sequential) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffMomentumChangeParams& R) {
    return v.F32("fMaxPercent_DiminishingReturn", R.fMaxPercent_DiminishingReturn) &&
           v.F32("fSecondsToDiminish", R.fSecondsToDiminish) && BuffHeadFields(v, R) &&
           v.I32("iMomentumChange_PerSecond", R.iMomentumChange_PerSecond) &&
           v.I32("iMomentumChange_Limit", R.iMomentumChange_Limit) && BuffFlagFields(v, R) &&
           v.U8("bAreValuesPercentages", R.bAreValuesPercentages) && BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffTagPartnerParams& R) {
    return BuffHeadFields(v, R) && v.Nested("pBuffParamsToApply", R.pBuffParamsToApply) && BuffFlagFields(v, R) &&
           v.U8("bMustBeTaggedIn", R.bMustBeTaggedIn) && v.U8("bMustBeTaggedOut", R.bMustBeTaggedOut) &&
           v.U8("bMustBeInCorner", R.bMustBeInCorner) && v.U8("bPartnerMustBeInCorner", R.bPartnerMustBeInCorner) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffBuildUpBuffParams& R) {
    return BuffHeadFields(v, R) && v.Nested("pBuffParamsToApply", R.pBuffParamsToApply) &&
           v.F32("fStartPercentage", R.fStartPercentage) &&
           v.F32("fPercentChange_PerSecond", R.fPercentChange_PerSecond) &&
           v.F32("fPercentChange_Limit", R.fPercentChange_Limit) && BuffFlagFields(v, R) &&
           v.U8("bApplyOnlyOnce", R.bApplyOnlyOnce) && v.Name("oApplyBuff_Trigger", R.oApplyBuff_Trigger) &&
           v.U8("bMustBeInVolume", R.bMustBeInVolume) && v.U8("bZeroUponLeavingVolume", R.bZeroUponLeavingVolume) &&
           BuffStateNameFields(v, R) && v.Bytes("aVolumesToConsider", R.aVolumesToConsider);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffModifyAttributesParams& R) {
    return BuffHeadFields(v, R) && v.F32("HealthChange", R.HealthChange) && v.F32("EnergyChange", R.EnergyChange) &&
           v.F32("FinisherChange", R.FinisherChange) && BuffFlagFields(v, R) && BuffStateNameFields(v, R);
}

// Calls Fn with a null pointer of the record class of a type code that the file layer reads, and
// returns its result; returns Otherwise for the invalid code, the mini-game codes (no reader yet) and
// codes out of range.
template <class R, class F>
R BuffRecordClassOf(int32_t Type, R Otherwise, F&& Fn) {
    switch (Type) {
        case BT_OUTGOING_DAMAGE: return Fn(static_cast<UGameBuffOutgoingDamageParams*>(nullptr));
        case BT_INCOMING_DAMAGE: return Fn(static_cast<UGameBuffIncomingDamageParams*>(nullptr));
        case BT_INSTANT_STUN: return Fn(static_cast<UGameBuffInstantStunParams*>(nullptr));
        case BT_DOT: return Fn(static_cast<UGameBuffDamageOverTimeParams*>(nullptr));
        case BT_IMPACT: return Fn(static_cast<UGameBuffImpactParams*>(nullptr));
        case BT_IMPACT_READY: return Fn(static_cast<UGameBuffParametersBase*>(nullptr));
        case BT_IRISH: return Fn(static_cast<UGameBuffIrishWhipTimerParams*>(nullptr));
        case BT_MOMENTUM_DAMAGE: return Fn(static_cast<UGameBuffMomentumDamageParams*>(nullptr));
        case BT_MOMENTUM_REVERSAL: return Fn(static_cast<UGameBuffMomentumReversalParams*>(nullptr));
        case BT_MOMENTUM_WALK_SPEED: return Fn(static_cast<UGameBuffMomentumWalkSpeedParams*>(nullptr));
        case BT_REACTION_COUNTER: return Fn(static_cast<UGameBuffReactionCounterParams*>(nullptr));
        case BT_TAG_TEAM: return Fn(static_cast<UGameBuffTagTeamInRingParams*>(nullptr));
        case BT_TAUNT: return Fn(static_cast<UGameBuffTauntParams*>(nullptr));
        case BT_WEAPON: return Fn(static_cast<UGameBuffWeaponParams*>(nullptr));
        case BT_WEAPON_BREAK: return Fn(static_cast<UGameBuffWeaponBreakParams*>(nullptr));
        case BT_CAGE_SHAKE: return Fn(static_cast<UGameBuffCageShakeParams*>(nullptr));
        case BT_STUN_NATIVE: return Fn(static_cast<UGameBuffStunNativeParams*>(nullptr));
        case BT_SEND_TRIGGER: return Fn(static_cast<UGameBuffSendTriggerParams*>(nullptr));
        case BT_MOMENTUM_CHANGE: return Fn(static_cast<UGameBuffMomentumChangeParams*>(nullptr));
        case BT_TAG_PARTNER: return Fn(static_cast<UGameBuffTagPartnerParams*>(nullptr));
        case BT_BUILD_UP: return Fn(static_cast<UGameBuffBuildUpBuffParams*>(nullptr));
        case BT_MOD_ATTR: return Fn(static_cast<UGameBuffModifyAttributesParams*>(nullptr));
        default: return Otherwise;
    }
}

// Walks a record's fields as the class of its BuffType; false for a type without a reader.
template <class V>
bool BuffRecordFieldsOf(V& v, UGameBuffParametersBase& R) {
    return BuffRecordClassOf(R.BuffType, false, [&](auto* Tag) {
        using T = std::remove_pointer_t<decltype(Tag)>;
        return BuffRecordFields(v, static_cast<T&>(R));
    });
}
