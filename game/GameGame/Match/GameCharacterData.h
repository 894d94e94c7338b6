// A wrestler's character data: tuning, attribute levels and tables, MB abilities and momentum data,
// read from "TMPLATES/DATA<short name>BE.BIN" when the player joins a match, copied in part into the
// pawn by SetupPawnComponents and read afterwards through the pawn's CTA_ accessors.
//
// CharacterDataFields is the file's one field list: the game's reader, the data tool's writer and its
// YAML reader all walk it, so the three cannot disagree on an offset or an order.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnFString.h"

class AZQ_Pawn;
class UGameBuffParametersBase;
class UGameBuffMomentumDamageParams;
class UGameBuffMomentumReversalParams;
class UGameBuffMomentumWalkSpeedParams;

// Attribute values by level: entry i serves the levels 5i to 5i+4.
class UGameAttributeTable {
public:
    TArrayNoInit<float> Table;
};

class UGameMomentumRange {
public:
    float fMinMomentumValue = 0.0f;
    UGameBuffMomentumDamageParams* DamageBuff = nullptr;
    UGameBuffMomentumReversalParams* ReversalBuff = nullptr;
    UGameBuffMomentumWalkSpeedParams* WalkSpeedBuff = nullptr;
    TArrayNoInit<UGameBuffParametersBase*> BuffList;
    TArrayNoInit<UGameBuffParametersBase*> EnteringFromAboveBuffList;
    TArrayNoInit<UGameBuffParametersBase*> EnteringFromBelowBuffList;
};

constexpr int32_t MOMENTUM_RANGE_COUNT = 5;
constexpr int32_t MOMENTUM_DATA_FLOAT_COUNT = 11;

class AGamePawn;
enum EMomentumState : uint8_t;

// The operations are the momentum rules of game/BuffManager/GameBuffs.cpp.
class UGameMomentumData {
public:
    void Initialize(AGamePawn* pPawn);
    void UpdateMomentum(AGamePawn* pPawn);
    float GetTaggedInAttackModifier(AGamePawn* pPawn);
    EMomentumState FindCurrentState(int iMomentum);
    void ChangeMomenumState(AGamePawn* pPawn, EMomentumState eNewState);
    static void ApplyBuffList(AGamePawn* pPawn, TArrayNoInit<UGameBuffParametersBase*>* pBuffList);
    static void RemoveBuffList(AGamePawn* pPawn, TArrayNoInit<UGameBuffParametersBase*>* pBuffList);

    UGameMomentumRange* MomentumRanges[MOMENTUM_RANGE_COUNT] = {};
    float MomentumReturnRate = 0.0f, MomentumReturnDelay = 0.0f, TaggedOutDrainDelay = 0.0f,
          TaggedOutDrainRate = 0.0f, TaggedOutDrainTargetPct = 0.0f, TaggedOutReplenishRate = 0.0f,
          TaggedOutReplenishTargetPct = 0.0f, TaggedInReductionStartTime = 0.0f, TaggedInReductionMaxTime = 0.0f,
          TaggedInReductionMaxPct = 0.0f, PostFinisherPercent = 0.0f;
};

// The plain fields of a record; value-initialised, so a new record holds only zeros.
struct UGameCharacterDataFields {
    float Scale;
    float broadPhaseRadius;
    float GroundLengthScale;
    float GroundWidthScale;
    float BreakoutDetectionDelayMin;
    float BreakoutDetectionDelayMax;
    int32_t MomentumLimit;
    float CounterDecayTimer_Easy;
    float CounterDecayTimer_Norm;
    float CounterDecayTimer_Hard;
    uint8_t WalkSpeedModifier;
    uint8_t RunSpeedModifier;
    uint8_t InjuredSpeedModifier;
    uint8_t ClassType;
    TArrayNoInit<uint8_t> MBAbilities;
    FString IntroCinemaLevelName;
    FString IntroCinemaBeltHolderLevelName;
    FString VictoryLevelName;
    UGameMomentumData* MomentumData;
    UGameAttributeTable* aHealthTable;
    int32_t nHealth;
    UGameAttributeTable* aStunTable;
    int32_t nStun;
    UGameAttributeTable* aPowerTable;
    int32_t nPower;
    UGameAttributeTable* aStaminaTable;
    int32_t nStamina;
    UGameAttributeTable* aGrapplingTable;
    int32_t nGrappling;
    UGameAttributeTable* aAgilityTable;
    int32_t nAgility;
    int32_t SpecialMoveIcon1, SpecialMoveIcon2, SpecialMoveIcon3;
    FString CodeName;
    FString CharacterCode;
    uint8_t bLS_Legend, bLS_Superstar;
    uint8_t bCT_Normal, bCT_Custom, bCT_DLC, bCT_Online;
    int32_t BodyTotalHealth;
    FName CharacterName;
    int32_t CurrentCostume;
    int32_t AudioGruntAsset;
};

class UGameCharacterData : public UGameCharacterDataFields {
public:
    UGameCharacterData() : UGameCharacterDataFields() {}
    UGameCharacterData(const UGameCharacterData&) = delete;
    UGameCharacterData& operator=(const UGameCharacterData&) = delete;

    // Copies health, stun, the momentum limit and the broad-phase values into P (an AGamePawn) and
    // points P at this record.
    void SetupPawnComponents(AZQ_Pawn* P);
};

// A record filled from the file of that short name; never null (a missing file gives a record of
// zeros). The caller owns it.
UGameCharacterData* LoadCharacterDataFile(const char* charname);

// "TMPLATES/DATA<charname>BE.BIN" into Out (at least 64 bytes).
void CharacterDataFileName(char* Out, uint32_t OutSize, const char* charname);

// The widths of the file's fixed texts and the number of bytes before the first count.
constexpr uint32_t CHARACTER_TEXT_BYTES = 64;
constexpr uint32_t CHARACTER_FIXED_BYTES = 176;

// The file's fields in file order, for a visitor V with the members
//   Text(key, FName&) and Text(key, FString&)   a 64-byte NUL-padded text
//   F32(key, float&), I32(key, int32_t&), U8(key, uint8_t&)
//   FloatTable(key, UGameAttributeTable*&)      an i32 count, then that many floats
//   Abilities(key, TArrayNoInit<uint8_t>&)       an i32 count, then a byte and three zeros each
//   Momentum(key, UGameMomentumData*&)           an i32 flag, then, when not 0, the momentum data
// A visitor returns false to stop the walk; the walk returns whether it ran to the end.
template <class V>
bool CharacterDataFields(V& v, UGameCharacterData& D) {
    return v.Text("name", D.CharacterName) && v.Text("introLevel", D.IntroCinemaLevelName) &&
           v.F32("scale", D.Scale) && v.F32("broadPhaseRadius", D.broadPhaseRadius) &&
           v.F32("groundLengthScale", D.GroundLengthScale) && v.F32("groundWidthScale", D.GroundWidthScale) &&
           v.F32("breakoutDetectionDelayMin", D.BreakoutDetectionDelayMin) &&
           v.F32("breakoutDetectionDelayMax", D.BreakoutDetectionDelayMax) &&
           v.I32("bodyTotalHealth", D.BodyTotalHealth) && v.I32("momentumLimit", D.MomentumLimit) &&
           v.F32("counterDecayTimerEasy", D.CounterDecayTimer_Easy) &&
           v.F32("counterDecayTimerNorm", D.CounterDecayTimer_Norm) &&
           v.F32("counterDecayTimerHard", D.CounterDecayTimer_Hard) &&
           v.U8("walkSpeedModifier", D.WalkSpeedModifier) && v.U8("runSpeedModifier", D.RunSpeedModifier) &&
           v.U8("injuredSpeedModifier", D.InjuredSpeedModifier) && v.U8("classType", D.ClassType) &&
           v.FloatTable("healthTable", D.aHealthTable) && v.FloatTable("stunTable", D.aStunTable) &&
           v.Abilities("abilities", D.MBAbilities) && v.I32("health", D.nHealth) && v.I32("stun", D.nStun) &&
           v.I32("power", D.nPower) && v.I32("stamina", D.nStamina) && v.I32("grappling", D.nGrappling) &&
           v.I32("agility", D.nAgility) && v.I32("specialMoveIcon1", D.SpecialMoveIcon1) &&
           v.I32("specialMoveIcon2", D.SpecialMoveIcon2) && v.I32("specialMoveIcon3", D.SpecialMoveIcon3) &&
           v.I32("audioGruntAsset", D.AudioGruntAsset) && v.Momentum("momentum", D.MomentumData);
}

// The eleven momentum floats in file order.
inline float* MomentumDataFloat(UGameMomentumData& M, int32_t i) {
    float* const Fields[MOMENTUM_DATA_FLOAT_COUNT] = {
        &M.MomentumReturnRate,     &M.MomentumReturnDelay,         &M.TaggedOutDrainDelay,
        &M.TaggedOutDrainRate,     &M.TaggedOutDrainTargetPct,     &M.TaggedOutReplenishRate,
        &M.TaggedOutReplenishTargetPct, &M.TaggedInReductionStartTime, &M.TaggedInReductionMaxTime,
        &M.TaggedInReductionMaxPct, &M.PostFinisherPercent};
    return Fields[i];
}
