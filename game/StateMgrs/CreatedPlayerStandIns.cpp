// The created-player slot being edited (see the header).
#include "game/StateMgrs/CreatedPlayerStandIns.h"

long CAPScreenSaveSlot = -1;
