// Stand-ins for what the game's script commands call on pawns, the match, the HUD, commentary, sound
// and effects, until the owners of those pieces land. Each keeps only the behaviour the commands rely
// on; the pawn fields they touch are the real ones.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"

// Stun adds to the pawn's stun total.
void AnimScriptStunPlayer(AGamePawn* pawn, int32_t amount);
// The attacker's statistics take a landed attack: the record's two momentum amounts go to the
// attacker and to the real victim.
void AnimScriptSuccessfulAttack(AGamePawn* attacker, FGameAttackInfo& info);
// 100 x Current / total of a body part (0 body, 1 head, 2 arms, 3 legs) truncated; -1 for any other.
int AnimScriptHealthPercentage(AGamePawn* pawn, uint8_t part);
// The ring status: the override while it is set, else the pawn's last known status.
int AnimScriptIsPawnOutOfRing(AGamePawn* pawn);
// Commentary on a landed hit, the style points shown on the HUD, a sound group played at a pawn and
// the shock ring at a bone: nothing is shown or played yet.
void AnimScriptRegisterSuccessfulHit(AGamePawn* attacker);
void AnimScriptDisplayStylePoints(int32_t playerNumber, int32_t amount);
void AnimScriptPlaySoundGroup(int32_t id, int32_t type, AGamePawn* pawn);
void AnimScriptInitiateRing(USkeletalMeshComponent* mesh, const FName& bone, int32_t material);
