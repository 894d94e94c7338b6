// The damage setter: damage, impact, stun, momentum, style-point and energy values per attack category
// for one fighting style, read from "DAMSETS/DAM<style tag>BE.BIN". Every pawn loads the setter of its
// style; the level keeps one shared setter per style.
//
// DamageSetterFileFields lists the file's fields in file order; the game's reader and the data tool's
// writer both walk it.
#pragma once

#include <cstddef>
#include <cstdint>

struct UZQ_DamageSetterFields {
    int32_t Strike;
    int32_t StrongStrike;
    int32_t Grab;
    int32_t Aerial;
    int32_t Finishers;
    int32_t StrongGrab;
    int32_t RunningStrike;
    int32_t RunningGrab;
    int32_t RunningStrongStrike;
    int32_t RunningStrongGrab;
    int32_t Weapons;
    int32_t WeaponsBurst;
    int32_t WeaponsStrong;
    int32_t Strike_Impact;
    int32_t StrongStrike_Impact;
    int32_t Grab_Impact;
    int32_t Aerial_Impact;
    int32_t Finishers_Impact;
    int32_t Weapons_Impact;
    int32_t WeaponsBurst_Impact;
    int32_t WeaponsStrong_Impact;
    int32_t StrongGrab_Impact;
    int32_t RunningStrike_Impact;
    int32_t RunningGrab_Impact;
    int32_t RunningStrongStrike_Impact;
    int32_t RunningStrongGrab_Impact;
    int32_t Strike_Stun;
    int32_t StrongStrike_Stun;
    int32_t Grab_Stun;
    int32_t Aerial_Stun;
    int32_t Finishers_Stun;
    int32_t Weapons_Stun;
    int32_t WeaponsBurst_Stun;
    int32_t WeaponsStrong_Stun;
    int32_t StrongGrab_Stun;
    int32_t RunningStrike_Stun;
    int32_t RunningGrab_Stun;
    int32_t RunningStrongStrike_Stun;
    int32_t RunningStrongGrab_Stun;
    float Strike_Momentum_Multiplier_Attack;
    float StrongStrike_Momentum_Multiplier_Attack;
    float Grab_Momentum_Multiplier_Attack;
    float Aerial_Momentum_Multiplier_Attack;
    float Finishers_Momentum_Multiplier_Attack;
    float Weapons_Momentum_Multiplier_Attack;
    float WeaponsBurst_Momentum_Multiplier_Attack;
    float WeaponsStrong_Momentum_Multiplier_Attack;
    float Script_Momentum_Multiplier_Attack;
    float StrongGrab_Momentum_Multiplier_Attack;
    float RunningStrike_Momentum_Multiplier_Attack;
    float RunningGrab_Momentum_Multiplier_Attack;
    float RunningStrongStrike_Momentum_Multiplier_Attack;
    float RunningStrongGrab_Momentum_Multiplier_Attack;
    float Strike_Momentum_Multiplier_Victim;
    float StrongStrike_Momentum_Multiplier_Victim;
    float Grab_Momentum_Multiplier_Victim;
    float Aerial_Momentum_Multiplier_Victim;
    float Finishers_Momentum_Multiplier_Victim;
    float Weapons_Momentum_Multiplier_Victim;
    float WeaponsBurst_Momentum_Multiplier_Victim;
    float WeaponsStrong_Momentum_Multiplier_Victim;
    float Script_Momentum_Multiplier_Victim;
    float StrongGrab_Momentum_Multiplier_Victim;
    float RunningStrike_Momentum_Multiplier_Victim;
    float RunningGrab_Momentum_Multiplier_Victim;
    float RunningStrongStrike_Momentum_Multiplier_Victim;
    float RunningStrongGrab_Momentum_Multiplier_Victim;
    uint8_t Strike_StylePoints;
    uint8_t StrongStrike_StylePoints;
    uint8_t Grab_StylePoints;
    uint8_t Aerial_StylePoints;
    uint8_t Finishers_StylePoints;
    uint8_t Weapons_StylePoints;
    uint8_t WeaponsBurst_StylePoints;
    uint8_t WeaponsStrong_StylePoints;
    uint8_t StrongGrab_StylePoints;
    uint8_t RunningStrike_StylePoints;
    uint8_t RunningGrab_StylePoints;
    uint8_t RunningStrongStrike_StylePoints;
    uint8_t RunningStrongGrab_StylePoints;
    uint8_t ExtremeSignature_StylePoints;
    uint8_t ChargedStrike_StylePoints;
    uint8_t ChargedGrab_StylePoints;
    int32_t ExtremeSignature;
    int32_t ChargedStrike;
    int32_t ChargedGrab;
    int32_t ExtremeSignature_Stun;
    int32_t ChargedStrike_Stun;
    int32_t ChargedGrab_Stun;
    int32_t EnergyCostAttempt;
    int32_t EnergyCostSuccess;
    int32_t Weapons_HeldDamage;
    int32_t WeaponsBurst_HeldDamage;
    int32_t WeaponsStrong_HeldDamage;
    float EnergyCostRun;
    int32_t FinisherCostAttempt;
    float SignatureDamageMultiplier;
};

class UZQ_DamageSetter : public UZQ_DamageSetterFields {
public:
    // Every field starts at zero, so a setter whose file is missing holds zeros.
    UZQ_DamageSetter() : UZQ_DamageSetterFields() {}

    // Fills the setter from the file of that style; a missing file leaves it as it was.
    void LoadData(uint32_t templateStyle);
};

// The style's tag in the file name ("ACR", "BRA", "GRA", "BGM", "BSA"; empty for other values).
const char* DamageSetterStyleTag(uint32_t templateStyle);
// "DAMSETS/DAM<tag>BE.BIN" into Out.
void DamageSetterFileName(char* Out, uint32_t OutSize, uint32_t templateStyle);

enum class EDamageSetterField : uint8_t { I32, F32, U8 };

struct FDamageSetterField {
    const char* Name;
    EDamageSetterField Kind;
    size_t Offset;  // within UZQ_DamageSetterFields
};

constexpr uint32_t DAMAGE_SETTER_FILE_BYTES = 340;
constexpr int32_t DAMAGE_SETTER_FIELD_COUNT = 97;
extern const FDamageSetterField DamageSetterFileFields[DAMAGE_SETTER_FIELD_COUNT];
