// The game's debug edit menus.
#pragma once

void GameEditWarmReset();
