// Status icons over players: none are shown.
#include "game/GameGame/GameIconManager.h"

void GameIconManager::AddIcon(int, Game_ICON_ID) {}
