// stand-ins for the pieces the game's script commands call that are not built yet.
#include "game/Animation/Src/AnimScriptGameStandIns.h"

void AnimScriptInitiateRing(USkeletalMeshComponent*, const FName&, int32_t) {}
