// Stand-ins for the pieces the game's script commands call that are not built yet.
#include "game/Animation/Src/AnimScriptGameStandIns.h"

void AnimScriptPlaySoundGroup(int32_t, int32_t, AGamePawn*) {}
void AnimScriptInitiateRing(USkeletalMeshComponent*, const FName&, int32_t) {}
