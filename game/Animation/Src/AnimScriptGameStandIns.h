// stand-in for what the game's script commands call on effects, until the owner of that piece lands.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"

// The shock ring at a bone: nothing is shown yet.
void AnimScriptInitiateRing(USkeletalMeshComponent* mesh, const FName& bone, int32_t material);
