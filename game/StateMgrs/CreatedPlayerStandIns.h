// stand-ins for the created-player preview, which the front end calls before it is built: the preview
// model holds nothing.
#pragma once

#include <cstdint>

#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CookedCapModels.h"
#include "game/GameGame/StoryModeManager.h"
#include "game/StateMgrs/State.h"

struct s_hmodel;

// The save slot 0-9 of the created player being created, edited or deleted; -1 for none.
extern long CAPScreenSaveSlot;

extern CapModel* DebugCapModel;
// stand-in: builds the preview model from g_GlobalCapModelInfo (an empty one).
void LoadDebugCap(int bake);
void FreeDebugCap();
void RenderDebugCap();

// The save record and its created-player slots.
#include "game/LoadSave/LoadSave.h"
