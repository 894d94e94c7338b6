// The momentum data's states: the index of the momentum range that holds a wrestler's momentum. The
// momentum data itself (UGameMomentumData) is read with the character data; its rules are in
// GameBuffs.cpp.
#pragma once

#include <cstdint>

enum EMomentumState : uint8_t {
    EMom_Lowest = 0,
    EMom_Low = 1,
    EMom_Mid = 2,
    EMom_High = 3,
    EMom_Highest = 4,
    EMom_NumStates = 5,
    EMom_MAX = 6,
};

class UGameMomentumData;

// Frees momentum data with its ranges and the records they hold; null does nothing. A match leaves its
// character data to its heaps; the data tools and tests free what they build.
void DeleteMomentumData(UGameMomentumData* Data);

// ---------------------------------------------------------------------------------------------------
// The functions the mini-games share.
class AGamePawn;
class FString;
struct FGameBuffSoundEvent;

// A mini-game's UI sound by name: UI sounds are never played, so nothing happens.
void PlayBuffUISound(FString* name);
// Asks the commentary system for the cue's commentary about the wrestler; the cue's sounds, stinger
// and groups are not played from here.
void PlayBuffSoundEvent(AGamePawn* pPawn, FGameBuffSoundEvent SoundEvent);
// 1 once the match manager has a winner, else 0.
int HasWinnerBeenDeclared();
// One pulse of damage over time on the wrestler, the wrestler himself the attacker: the five amounts
// as they stand or, with UsePercent, as percentages of each part's total and of the stun limit, each
// truncated toward zero (negative amounts heal).
void ApplyBuffDamagePulse(AGamePawn* pPawn, float Head, float Body, float Arms, float Legs, float Stun,
                          int UsePercent);
