// The roster and arena records the level manager reads, and small local tables of them until the
// generated tables of the data manifest provide PlayerDataSet and ArenaDataSet.
#pragma once

#include <cstdint>

#include "GameTables.h"
#include "game/GameSettings.h"

// The record types are the generated tables' (GameTables.h).
constexpr int32_t NUM_ROSTER_PLAYERS = 30;
constexpr int32_t NUM_ARENAS = 8;

// 30 wrestlers, then a record with idx 0.
extern const s_player_info LevelMgrPlayerTable[NUM_ROSTER_PLAYERS + 1];
extern const s_arena_info LevelMgrArenaTable[NUM_ARENAS];
