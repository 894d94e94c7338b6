// stand-in for the match manager's tag-team warning that the pooled buffs call, until that area
// provides it.
#include "game/BuffManager/BuffPawnStandIns.h"

#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

void UpdatePawnTagTeamInRingWarning(AGamePawn*) {}
