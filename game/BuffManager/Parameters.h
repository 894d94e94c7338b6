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

class UZQ_AnimFSMTrigger;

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

// ---------------------------------------------------------------------------------------------------
// The mini-game records and the records nested in them.

// The opponent's presses per second allowed, by band of the opponent's health: n90 for 90 % and above
// down to n00 for below 10 %.
struct FGameShakeStickOpponentPPSPBTable {
    float n90 = 0.0f, n80 = 0.0f, n70 = 0.0f, n60 = 0.0f, n50 = 0.0f, n40 = 0.0f, n30 = 0.0f, n20 = 0.0f,
          n10 = 0.0f, n00 = 0.0f;
};

// The shake-stick settings. Only the stun record's file carries the input signal names; the others
// keep the list empty.
struct FGameBuffShakeStickParams {
    float fThreshhold = 0.0f;
    int32_t nShakeCount = 0;
    TArrayNoInit<FName> InputSignalNames;
    int32_t nShakePPSPBLimit = 0;
    int32_t nOpponentBaseShakeCount = 0;
    FGameShakeStickOpponentPPSPBTable nOpponentPPSPBLimit;
};

// The pin's change to health and shakes needed, for one momentum state of the pinned wrestler.
struct FGameBuffShakeStickMomentumParams {
    int32_t HealthGain = 0;
    int32_t ShakeAmountModification = 0;
};

// A sound cue: the event's and the stinger's sound group and group kind (0 and kind 0: no sound), and
// the commentary asked for (the none name: none).
struct FGameBuffSoundEvent {
    int32_t EventSound = 0;
    int32_t EventGroupType = 0;
    int32_t StingerSound = 0;
    int32_t StingerGroupType = 0;
    uint8_t Commentay = 0;
    FName CommentaryName = BuffNameNone();
};

// One stage of the metronome game; owned by its metronome record, no type code of its own.
class UGameBuffMetronomeMiniGameStageParams {
public:
    TArrayNoInit<float> fSuccessZoneLength;
    float fBarTimeLength = 0.0f;
    float fWaitToStartTime = 0.0f;
    int32_t iNumberOfCycles = 0;
    float fSuccessRewardPercentage = 0.0f;
    float fBouncingBarSpeedMultiplier = 0.0f;
    FGameBuffSoundEvent MetronomeSound;
    FName StageCompletedTriggerName = BuffNameNone();
    UZQ_AnimFSMTrigger* StageCompletedTriggerObj = nullptr;
    uint8_t bKillBuffOnStageCompletion = 0;
};

// The momentum states a pin record has a modifier for.
constexpr int32_t kPinMomentumStates = 5;

class UGameBuffPinMiniGameParams : public UGameBuffParametersBase {
public:
    FGameBuffShakeStickMomentumParams MomentumMods[kPinMomentumStates];
    FGameBuffShakeStickParams ShakeStick;
    FGameBuffSoundEvent PinCount1, PinCount2, PinCount3, KickOut, MatchOver, RopeBreak;
    TArrayNoInit<FName> KillOnStateNames;
    int32_t nExtraShakesPerAttempt = 0, nExtraShakesPerAttemptWhileCrit = 0, nExtraShakesFromFinisher = 0,
            nExtraShakesRampFromHealth = 0;
    float fSecondsAfterFinisherToCountExtraShakes = 0.0f;
    FName PinMinigameLostTrigger = BuffNameNone(), PinRopeBreakTrigger = BuffNameNone(),
          PinMiniGameWonTrigger = BuffNameNone();
    uint8_t bSuccessEndsMatch = 0, bDisplay3Count = 0;
};

class UGameBuffStunMiniGameParams : public UGameBuffParametersBase {
public:
    FGameBuffShakeStickParams ShakeStick;
};

// The file carries only MaxCount; the rest are the defaults of a one-on-one hold: four buttons, one of
// advantage, buttons of one's own, three misses allowed, the rope-break warning after 5 seconds.
class UGameBuffSubmissionMiniGameParams : public UGameBuffParametersBase {
public:
    uint8_t nPlayersPlayers = 1;
    int32_t nButtonCount = 4;
    int32_t nButtonAdvantage = 1;
    uint8_t bEveryoneSameButtons = 0;
    int32_t MaxCount = 0;
    FGameBuffSoundEvent SubmissionSoundEvent;
    float SubmissionWarningTime = 5.0f;
    int32_t nMissCount = 3;
};

// The file carries only the reward and the speed factor; the bar's zone, timing and cycles are the
// defaults below.
class UGameBuffCrosswireMiniGameParams : public UGameBuffParametersBase {
public:
    float fSuccessZoneLength = 0.21f;
    float fBarTimeLength = 0.9f;
    float fWaitToStartTime = 0.7f;
    int32_t iNumberOfCycles = 5;
    float fSuccessRewardPercentage = 0.0f;
    float fBouncingBarSpeedMultiplier = 0.0f;
    FGameBuffSoundEvent CrosswireSound;
};

// Owns its stages.
class UGameBuffMetronomeMiniGameParams : public UGameBuffParametersBase {
public:
    UGameBuffMetronomeMiniGameParams() = default;
    UGameBuffMetronomeMiniGameParams(const UGameBuffMetronomeMiniGameParams&) = delete;
    UGameBuffMetronomeMiniGameParams& operator=(const UGameBuffMetronomeMiniGameParams&) = delete;
    ~UGameBuffMetronomeMiniGameParams();

    TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*> Stage;
    FName MetronomeGameCompletedTriggerName = BuffNameNone();
    UZQ_AnimFSMTrigger* MetronomeGameCompletedTriggerObj = nullptr;
    int32_t SuccessZoneStylePointsMax = 0;
    FName MetronomeSceneEvent_Start = BuffNameNone(), MetronomeSceneEvent_BuildOff = BuffNameNone(),
          MetronomeSceneEvent_Fail = BuffNameNone(), MetronomeSceneEvent_Success = BuffNameNone();
};

class UGameBuffButtonMashMiniGameParams : public UGameBuffParametersBase {
public:
    FGameBuffShakeStickParams ButtonMash;
    UZQ_AnimFSMTrigger* ButtonMashGameTriggerObj_Won = nullptr;
    UZQ_AnimFSMTrigger* ButtonMashGameTriggerObj_Loss = nullptr;
    UZQ_AnimFSMTrigger* ButtonMashGameTriggerObj_Draw = nullptr;
    FName ButtonMashScene_Start = BuffNameNone(), ButtonMashScene_Win = BuffNameNone(),
          ButtonMashScene_Lose = BuffNameNone(), ButtonMashScene_Draw = BuffNameNone(),
          ButtonMashScene_ButtonPress = BuffNameNone(), ButtonMashScene_BuildOff = BuffNameNone();
};

// No flags and no state names in the file: they stay 0 and empty; a count every second.
class UGameBuffCockyPinParams : public UGameBuffParametersBase {
public:
    FGameBuffSoundEvent PinCount1, PinCount2, PinCount3, MatchOver;
    float fSecondsBetweenCount = 1.0f;
};

// No flags, no state names and no bApplyDamage in the file: no damage unless set.
class UGameBuffGrabMiniGameParams : public UGameBuffParametersBase {
public:
    FGameBuffShakeStickParams ShakeStick;
    int32_t nExtraShakesPerAttempt = 0, nExtraShakesPerAttemptWhileCrit = 0, nExtraShakesRampFromHealth = 0;
    FName GrabMiniGameWonTrigger = BuffNameNone(), GrabMiniGameLostTrigger = BuffNameNone();
    FGameBuffSoundEvent Grab_In, Grab_Out, Grab_Button;
    uint8_t bApplyDamage = 0;
    int32_t nBonusDamage = 0;
    float fFrequencyTickBonusDamageInSeconds = 0.0f;
    FName Grab_In_Scene_Event = BuffNameNone(), Grab_Out_Scene_Event = BuffNameNone(),
          Grab_Button_Scene_Event = BuffNameNone(), Grab_Win_Scene_Event = BuffNameNone(),
          Grab_Lose_Scene_Event = BuffNameNone();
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
//   Text32(key, FName&)                                        a 32-byte NUL-padded text (script events)
//   Cue(key, FGameBuffSoundEvent&)                             the event's, then the stinger's 32-byte
//                                                              sound group name
//   Stinger(key, FGameBuffSoundEvent&)                         the stinger's 32-byte sound group name only
//   Floats(key, TArrayNoInit<float>&)                          a big-endian int32 count, then the words
//   Stages(key, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>&)
//                                                              a count byte, its padding, the stage records
//                                                              (BuffStageFields), no padding between them
//   Block(key, index, Fn)                                      a group of fields inside the record (element
//                                                              index of a list of groups, or -1): Fn(v)
//                                                              walks it; in the file it is simply inline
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

// The mini-game records. The shake-stick settings and the pin's momentum modifiers are groups of
// their own; the shake stick's input signal names are the stun record's second list.
template <class V>
bool BuffShakeStickFields(V& v, FGameBuffShakeStickParams& S) {
    FGameShakeStickOpponentPPSPBTable& T = S.nOpponentPPSPBLimit;
    return v.F32("fThreshhold", S.fThreshhold) && v.I32("nShakeCount", S.nShakeCount) &&
           v.I32("nShakePPSPBLimit", S.nShakePPSPBLimit) &&
           v.I32("nOpponentBaseShakeCount", S.nOpponentBaseShakeCount) && v.F32("n90", T.n90) &&
           v.F32("n80", T.n80) && v.F32("n70", T.n70) && v.F32("n60", T.n60) && v.F32("n50", T.n50) &&
           v.F32("n40", T.n40) && v.F32("n30", T.n30) && v.F32("n20", T.n20) && v.F32("n10", T.n10) &&
           v.F32("n00", T.n00);
}
template <class V>
bool BuffShakeStickBlock(V& v, const char* Key, FGameBuffShakeStickParams& S) {
    return v.Block(Key, -1, [&](auto& w) { return BuffShakeStickFields(w, S); });
}
template <class V>
bool BuffStageFields(V& v, UGameBuffMetronomeMiniGameStageParams& S) {
    return v.Floats("fSuccessZoneLength", S.fSuccessZoneLength) && v.F32("fBarTimeLength", S.fBarTimeLength) &&
           v.F32("fWaitToStartTime", S.fWaitToStartTime) && v.I32("iNumberOfCycles", S.iNumberOfCycles) &&
           v.F32("fSuccessRewardPercentage", S.fSuccessRewardPercentage) &&
           v.F32("fBouncingBarSpeedMultiplier", S.fBouncingBarSpeedMultiplier) &&
           v.Name("StageCompletedTriggerName", S.StageCompletedTriggerName) &&
           v.U8("bKillBuffOnStageCompletion", S.bKillBuffOnStageCompletion);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffPinMiniGameParams& R) {
    if (!BuffHeadFields(v, R)) return false;
    for (int32_t i = 0; i < kPinMomentumStates; ++i) {
        FGameBuffShakeStickMomentumParams& M = R.MomentumMods[i];
        if (!v.Block("MomentumMods", i, [&](auto& w) {
                return w.I32("HealthGain", M.HealthGain) &&
                       w.I32("ShakeAmountModification", M.ShakeAmountModification);
            }))
            return false;
    }
    return BuffShakeStickBlock(v, "ShakeStick", R.ShakeStick) && v.Stinger("PinCount1", R.PinCount1) &&
           v.Stinger("PinCount2", R.PinCount2) && v.Stinger("PinCount3", R.PinCount3) &&
           v.Stinger("KickOut", R.KickOut) && v.Cue("MatchOver", R.MatchOver) && v.Cue("RopeBreak", R.RopeBreak) &&
           v.I32("nExtraShakesPerAttempt", R.nExtraShakesPerAttempt) &&
           v.I32("nExtraShakesPerAttemptWhileCrit", R.nExtraShakesPerAttemptWhileCrit) &&
           v.I32("nExtraShakesFromFinisher", R.nExtraShakesFromFinisher) &&
           v.I32("nExtraShakesRampFromHealth", R.nExtraShakesRampFromHealth) &&
           v.F32("fSecondsAfterFinisherToCountExtraShakes", R.fSecondsAfterFinisherToCountExtraShakes) &&
           BuffFlagFields(v, R) && BuffStateNameFields(v, R) && v.Names("KillOnStateNames", R.KillOnStateNames) &&
           v.Name("PinMinigameLostTrigger", R.PinMinigameLostTrigger) &&
           v.Name("PinRopeBreakTrigger", R.PinRopeBreakTrigger) &&
           v.Name("PinMiniGameWonTrigger", R.PinMiniGameWonTrigger) && v.U8("bSuccessEndsMatch", R.bSuccessEndsMatch) &&
           v.U8("bDisplay3Count", R.bDisplay3Count);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffStunMiniGameParams& R) {
    return BuffHeadFields(v, R) && BuffShakeStickBlock(v, "ShakeStick", R.ShakeStick) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R) && v.Names("InputSignalNames", R.ShakeStick.InputSignalNames);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffSubmissionMiniGameParams& R) {
    return BuffHeadFields(v, R) && v.I32("MaxCount", R.MaxCount) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffCrosswireMiniGameParams& R) {
    return BuffHeadFields(v, R) && v.F32("fSuccessRewardPercentage", R.fSuccessRewardPercentage) &&
           v.F32("fBouncingBarSpeedMultiplier", R.fBouncingBarSpeedMultiplier) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffMetronomeMiniGameParams& R) {
    return BuffHeadFields(v, R) && v.I32("SuccessZoneStylePointsMax", R.SuccessZoneStylePointsMax) &&
           BuffFlagFields(v, R) && v.Name("MetronomeGameCompletedTriggerName", R.MetronomeGameCompletedTriggerName) &&
           v.Stages("Stage", R.Stage) && BuffStateNameFields(v, R) &&
           v.Text32("MetronomeSceneEvent_Start", R.MetronomeSceneEvent_Start) &&
           v.Text32("MetronomeSceneEvent_BuildOff", R.MetronomeSceneEvent_BuildOff) &&
           v.Text32("MetronomeSceneEvent_Fail", R.MetronomeSceneEvent_Fail) &&
           v.Text32("MetronomeSceneEvent_Success", R.MetronomeSceneEvent_Success);
}
template <class V>
bool BuffRecordFields(V& v, UGameBuffButtonMashMiniGameParams& R) {
    return BuffHeadFields(v, R) && BuffShakeStickBlock(v, "ButtonMash", R.ButtonMash) && BuffFlagFields(v, R) &&
           BuffStateNameFields(v, R) && v.Text32("ButtonMashScene_Start", R.ButtonMashScene_Start) &&
           v.Text32("ButtonMashScene_Win", R.ButtonMashScene_Win) &&
           v.Text32("ButtonMashScene_Lose", R.ButtonMashScene_Lose) &&
           v.Text32("ButtonMashScene_Draw", R.ButtonMashScene_Draw) &&
           v.Text32("ButtonMashScene_ButtonPress", R.ButtonMashScene_ButtonPress) &&
           v.Text32("ButtonMashScene_BuildOff", R.ButtonMashScene_BuildOff);
}
// No flags and no name list: the head and the four cues.
template <class V>
bool BuffRecordFields(V& v, UGameBuffCockyPinParams& R) {
    return BuffHeadFields(v, R) && v.Cue("PinCount1", R.PinCount1) && v.Cue("PinCount2", R.PinCount2) &&
           v.Cue("PinCount3", R.PinCount3) && v.Cue("MatchOver", R.MatchOver);
}
// No flags and no name list.
template <class V>
bool BuffRecordFields(V& v, UGameBuffGrabMiniGameParams& R) {
    return BuffHeadFields(v, R) && BuffShakeStickBlock(v, "ShakeStick", R.ShakeStick) &&
           v.I32("nExtraShakesPerAttempt", R.nExtraShakesPerAttempt) &&
           v.I32("nExtraShakesPerAttemptWhileCrit", R.nExtraShakesPerAttemptWhileCrit) &&
           v.I32("nExtraShakesRampFromHealth", R.nExtraShakesRampFromHealth) && v.I32("nBonusDamage", R.nBonusDamage) &&
           v.F32("fFrequencyTickBonusDamageInSeconds", R.fFrequencyTickBonusDamageInSeconds) &&
           v.Cue("Grab_In", R.Grab_In) && v.Cue("Grab_Out", R.Grab_Out) && v.Cue("Grab_Button", R.Grab_Button) &&
           v.Name("GrabMiniGameWonTrigger", R.GrabMiniGameWonTrigger) &&
           v.Name("GrabMiniGameLostTrigger", R.GrabMiniGameLostTrigger) &&
           v.Name("Grab_In_Scene_Event", R.Grab_In_Scene_Event) && v.Name("Grab_Out_Scene_Event", R.Grab_Out_Scene_Event) &&
           v.Name("Grab_Button_Scene_Event", R.Grab_Button_Scene_Event) &&
           v.Name("Grab_Win_Scene_Event", R.Grab_Win_Scene_Event) && v.Name("Grab_Lose_Scene_Event", R.Grab_Lose_Scene_Event);
}

// Calls Fn with a null pointer of the record class of a type code that the file layer reads, and
// returns its result; returns Otherwise for the invalid code and codes out of range.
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
        case BT_PIN_GAME: return Fn(static_cast<UGameBuffPinMiniGameParams*>(nullptr));
        case BT_STUN_GAME: return Fn(static_cast<UGameBuffStunMiniGameParams*>(nullptr));
        case BT_SUBMISSION_GAME: return Fn(static_cast<UGameBuffSubmissionMiniGameParams*>(nullptr));
        case BT_CROSSWIRE: return Fn(static_cast<UGameBuffCrosswireMiniGameParams*>(nullptr));
        case BT_METRONOME_GAME: return Fn(static_cast<UGameBuffMetronomeMiniGameParams*>(nullptr));
        case BT_BUTTONMASH_GAME: return Fn(static_cast<UGameBuffButtonMashMiniGameParams*>(nullptr));
        case BT_PIN_COCKY: return Fn(static_cast<UGameBuffCockyPinParams*>(nullptr));
        case BT_GRAB_GAME: return Fn(static_cast<UGameBuffGrabMiniGameParams*>(nullptr));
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
