// The cage and breakout commands (see the header).
#include "game/Animation/Src/ZQ_AnimScriptCommandsCage.h"

#include <cmath>
#include <cstring>

#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/BuffTypes.h"
#include "game/GameGame/Match/GameCageShake.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"

// Works out which side of the cage a wrestler is on and picks the breakout trigger for his state
// machine. CageOn stores this function's result on the pawn, CageOff clears it, and both send a
// buff event only when OnCage is about to change. AllowBreakout turns its type and the held weapon
// into a trigger text, then sends the FName stored for that text in BreakoutNames, so
// AnimScriptCageStaticInit has to run before it.
int32_t AnimScriptCageSideOf(const FVector& location) {
    const float sq = location.x * location.x + location.y * location.y + location.z * location.z;
    if (sq < 1e-8f) return 0;
    FVector p = location;
    if (sq != 1.0f) {
        const float len = std::sqrt(sq);
        p = FVector(p.x / len, p.y / len, p.z / len);
    }
    const FVector f = GetForwardVectorForCageArenaSetup();
    float dot = p.DotProduct(f);
    // Rounding can push the dot product of two unit vectors just past 1, where acos has no answer.
    if (dot > 1.0f) dot = 1.0f;
    if (dot < -1.0f) dot = -1.0f;
    float a = std::acos(dot);
    // acos gives only 0 to 180 degrees, so the cross product tells the two halves apart. With a
    // forward vector of +Z, a location on +X gives 90 and side 1, while one on -X gives -90, which
    // becomes 270 and side 3.
    if (FVector::YAxis().CrossProduct(p).DotProduct(f) > 0.0f) a = -a;
    float deg = a * 57.29578f;
    if (deg > 360.0f) deg -= 360.0f;
    if (deg < 0.0f) deg += 360.0f;
    const float quarter = deg / 90.0f;
    if (!(quarter >= 0.0f)) return 0;  // no number
    // A tiny negative angle plus 360 can round to exactly 360, a quarter of 4, which wraps to side
    // 0.
    return quarter >= 3.0f ? (quarter >= 4.0f ? 0 : 3) : int32_t(quarter);
}

void ZQ_AnimScriptCmd_CageOn::Run(UZQ_AnimNodeScriptPlayer* player) {
    const uint8_t type = UGameMatchManager::Singleton()->MatchType;
    if (type != EMatchType_SteelCage && type != EMatchType_Morvain) return;
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Tested before the flag is set, so running the command again updates the side without a
    // second climb event.
    if (!pawn->OnCage) pawn->RecieveBuffEvent(BuffEvent_CAGE_CLIMB_ON, nullptr);
    pawn->OnCage = 1;
    pawn->OnCageIndex = AnimScriptCageSideOf(pawn->Location);
}

// Unlike CageOn this does not look at the match type, so the cage state can be cleared in any
// match.
void ZQ_AnimScriptCmd_CageOff::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    if (pawn->OnCage) pawn->RecieveBuffEvent(BuffEvent_CAGE_DISMOUNT, nullptr);
    pawn->OnCage = 0;
    pawn->OnCageIndex = 0;
}

namespace {

// Indexed by breakout type, so the order is fixed by the script data. A null entry marks a type
// whose trigger depends on the held weapon.
const char* const kByType[] = {"BreakoutTrigger",
                               "TurnbuckleBreakoutTrigger",
                               "ApronBreakoutTrigger",
                               "OnGroundFaceUpBreakoutTrigger",
                               "OnGroundFaceDownBreakoutTrigger",
                               "CrosswireBreakoutTrigger",
                               nullptr,
                               nullptr,
                               "CageBreakoutTrigger",
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               "CageHoldBreakoutTrigger",
                               "CageTopBreakoutTrigger"};
// Indexed by the weapon's WeaponType.
const char* const kHeld[] = {"Weapon1HandBreakoutTrigger", "Weapon2HChairBreakoutTrigger", "Weapon2HandBreakoutTrigger",
                             "Weapon2HWideBreakoutTrigger"};
constexpr int32_t kTypeCount = int32_t(sizeof kByType / sizeof kByType[0]);
constexpr int32_t kHeldCount = int32_t(sizeof kHeld / sizeof kHeld[0]);
// The names of both lists, made at start-up: the type list's, then the held weapons'.
FName BreakoutNames[kTypeCount + kHeldCount];

}  // namespace

void AnimScriptCageStaticInit() {
    // Null entries still take a slot, which keeps the index of a name equal to the index of its
    // text; held weapon 0 lands in slot 15.
    for (int32_t i = 0; i < kTypeCount; ++i) BreakoutNames[i] = kByType[i] ? FName(kByType[i]) : AnimScriptNoneName();
    for (int32_t i = 0; i < kHeldCount; ++i) BreakoutNames[kTypeCount + i] = FName(kHeld[i]);
}

const char* AnimScriptBreakoutTriggerName(int32_t type, const AGameWeapon* weapon) {
    // As unsigned, -1 becomes a huge number, so one comparison rejects both negative and too large
    // types.
    const uint32_t index = uint32_t(type);
    if (index >= uint32_t(kTypeCount)) return kByType[0];
    if (kByType[index]) return kByType[index];
    // The weapon kinds: a held one-handed weapon, chair, two-handed or wide weapon names its own; a
    // held ladder or table, a weapon lying about or empty hands give the general trigger.
    if (weapon && weapon->IsHeld && weapon->WeaponType < kHeldCount) return kHeld[weapon->WeaponType];
    return kByType[0];
}

void ZQ_AnimScriptCmd_AllowBreakout::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mBreakoutType);
}

void ZQ_AnimScriptCmd_AllowBreakout::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    if (!pawn->AnimFSM) return;
    const char* name = AnimScriptBreakoutTriggerName(mBreakoutType, Cast<AGameWeapon>(pawn->GameWeapon));
    // The text came from one of these two lists, so a match is found. A held weapon of type 2, for
    // example, matches at slot 17.
    for (int32_t i = 0; i < kTypeCount + kHeldCount; ++i) {
        const char* text = i < kTypeCount ? kByType[i] : kHeld[i - kTypeCount];
        if (text && std::strcmp(text, name) == 0) {
            pawn->AnimFSM->ProcessTriggerName(BreakoutNames[i], -1.0f, pawn);
            return;
        }
    }
}
