#include "game/GameEdit.h"

void GameEditWarmReset() {}
