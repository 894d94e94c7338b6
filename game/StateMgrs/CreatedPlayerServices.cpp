// The created-player slot being edited (see the header).
#include "game/StateMgrs/CreatedPlayerServices.h"

long CAPScreenSaveSlot = -1;
