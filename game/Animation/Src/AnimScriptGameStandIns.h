// Stand-ins for what the game's script commands call on sound and effects, until the owners
// of those pieces land.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"

// A sound group played at a pawn and the shock ring at a bone: nothing is shown or played yet.
void AnimScriptPlaySoundGroup(int32_t id, int32_t type, AGamePawn* pawn);
void AnimScriptInitiateRing(USkeletalMeshComponent* mesh, const FName& bone, int32_t material);
