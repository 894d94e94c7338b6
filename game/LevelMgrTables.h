// The roster and arena records the level manager reads: the generated tables of the data manifest
// (`PlayerDataSet`, `CapPlayerDataSet`, `ArenaDataSet`, GameTables.h).
#pragma once

#include "GameTables.h"
#include "game/GameSettings.h"
