// Stand-ins for the HUD icons and the match manager's tag-team warning that the pooled buffs call,
// until those areas provide them.
#include "game/BuffManager/BuffPawnStandIns.h"

#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

void GameIconManager::AddIcon(int, int) {}

void UpdatePawnTagTeamInRingWarning(AGamePawn*) {}
