// Stand-ins for what the game's script commands call on commentary, sound and effects, until the owners
// of those pieces land.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"

// Commentary on a landed hit and the shock ring at a bone: nothing is shown or played yet.
void AnimScriptRegisterSuccessfulHit(AGamePawn* attacker);
void AnimScriptInitiateRing(USkeletalMeshComponent* mesh, const FName& bone, int32_t material);
