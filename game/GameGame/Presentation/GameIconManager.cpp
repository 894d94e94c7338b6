// Status icons over players: none are shown.
#include "game/GameGame/Presentation/GameIconManager.h"

// No icon is shown over a player; the buffs still ask.
void GameIconManager::AddIcon(int, Game_ICON_ID) {}
