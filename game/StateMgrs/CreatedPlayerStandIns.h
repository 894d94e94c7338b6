// stand-ins for the save data's created players and load/save flow, which the front end calls before they
// are built: no created player is saved, and a save or load finishes at once.
#pragma once

#include <cstdint>

#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CapPreview.h"
#include "game/CAP/CookedCapModels.h"
#include "game/GameGame/StoryModeManager.h"
#include "game/StateMgrs/State.h"

struct s_hmodel;

constexpr int kCapSaveSlots = 10;

// The save slot 0-9 of the created player being created, edited or deleted; -1 for none.
extern long CAPScreenSaveSlot;

// stand-in: the save record, its campaign profile (none saved) only.
struct s_save_game {
    s_storyProfile storyModeData = {e_player_idx(0), 0, e_player_idx(0), 0, -1, 0};
};

// stand-in: the save data's created-player queries; no slot is in use.
class CLoadSave {
public:
    int GetNumOfUsedCapModels() const { return 0; }
    int GetFirstUnusedCapModel() const { return 0; }
    int GetFirstUsedCapModel() const { return -1; }
    int GetNextUsedCapModel(int) const { return -1; }
    int GetPrevUsedCapModel(int) const { return -1; }
    // The saved record of a slot 0-9 (the defaults while none is saved); null outside.
    CAPModelInfo* GetCapModelInfo(int slot);
    // Copies g_GlobalCapModelInfo into the slot; a slot outside 0-9 is refused with a message.
    void StoreCapModelInfo(int slot);
    // stand-in: marks a slot's created player as no longer in use; no slot is in use yet.
    void ReleaseCapModel(int) {}

    s_save_game m_SaveGame;
    CAPModelInfo m_CapSlots[kCapSaveSlots];
};

extern CLoadSave g_LoadSave;

enum eSAVELOAD_PROCESS {
    SAVELOAD_PROCESS_LOADING = 1,
    SAVELOAD_PROCESS_SAVING = 2,
    SAVELOAD_PROCESS_AUTOSAVE = 6,
};

enum e_LoadSave_SaveDataType {
    eLoadSaveDataType_GameSettings = 1,
    eLoadSaveDataType_All = 7,
};

// stand-in: the load/save flow; every process finishes on its first run.
class LoadSaveFlow {
public:
    int run(State& state, int level, eSAVELOAD_PROCESS process, e_LoadSave_SaveDataType type);
    // How many processes have run, and the last one's process and data type.
    int m_RunCount = 0;
    eSAVELOAD_PROCESS m_LastProcess = SAVELOAD_PROCESS_LOADING;
    e_LoadSave_SaveDataType m_LastType = eLoadSaveDataType_GameSettings;
};

extern LoadSaveFlow g_LoadSaveFlow;
