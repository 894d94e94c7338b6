// The created-player services the front end calls: the record, the builder and its preview, the output
// slots, the save's created players and the slot being edited.
#pragma once

#include <cstdint>

#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CapPreview.h"
#include "game/CAP/CookedCapModels.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/StateMgrs/State.h"

// The save slot 0-9 of the created player being created, edited or deleted; -1 for none.
extern long CAPScreenSaveSlot;

// The save record and its created-player slots.
#include "game/LoadSave/LoadSave.h"
