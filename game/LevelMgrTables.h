// The roster and arena records the level manager reads, and small local tables of them until the
// generated tables of the data manifest provide PlayerDataSet and ArenaDataSet.
#pragma once

#include <cstdint>

#include "game/GameSettings.h"

struct s_player_info {
    e_player_idx idx;
    const char* wadName;
    const char* modelName;
    int32_t modelCount;
    char shortName[3];
    int32_t historyid;
    uint32_t playerStyle;
    uint32_t playerType;
    uint32_t wrestlerId;
};

struct s_arena_info {
    e_arena_idx idx;
    const char* wadName;
    const char* modelName;
    const char* levelMovieName;
    const char* movieFolder;
    const char* crowdWadName;
    const char* crowdLightMap;
    float lightMapRadius;
    int32_t numSpotlights;
    const char* ropeTextures[3];
    const char* turnbuckleModelName;
    int32_t crowdsize;
    int32_t groundtype;
    bool leatherground;
};

constexpr int32_t NUM_ROSTER_PLAYERS = 30;
constexpr int32_t NUM_ARENAS = 8;

// 30 wrestlers, then a record with idx 0.
extern const s_player_info LevelMgrPlayerTable[NUM_ROSTER_PLAYERS + 1];
extern const s_arena_info LevelMgrArenaTable[NUM_ARENAS];
