// stand-ins for the created-player preview (see the header).
#include "game/StateMgrs/CreatedPlayerStandIns.h"

#include "engine/NGC/NGC_Debug.h"

long CAPScreenSaveSlot = -1;
CapModel* DebugCapModel = nullptr;

void LoadDebugCap(int) {
    if (!DebugCapModel) DebugCapModel = new CapModel();
}

void FreeDebugCap() {
    delete DebugCapModel;
    DebugCapModel = nullptr;
}

void RenderDebugCap() {}
