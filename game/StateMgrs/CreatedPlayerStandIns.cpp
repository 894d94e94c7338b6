// stand-ins for the created-player builder (see the header).
#include "game/StateMgrs/CreatedPlayerStandIns.h"

#include "engine/NGC/NGC_Debug.h"

long CAPScreenSaveSlot = -1;
CapModel* DebugCapModel = nullptr;

namespace {

bool s_OutputSlots[kCapOutputSlots] = {};

}  // namespace

void AllocateCapOutputBuffers(int slot) {
    if (slot >= 0 && slot < kCapOutputSlots) s_OutputSlots[slot] = true;
}

void DeallocateCapOutputBuffers() {
    for (bool& used : s_OutputSlots) used = false;
}

void ResizeCapBuffers() {}

bool CapOutputSlotAllocated(int slot) { return slot >= 0 && slot < kCapOutputSlots && s_OutputSlots[slot]; }

void LoadDebugCap(int) {
    if (!DebugCapModel) DebugCapModel = new CapModel;
}

void FreeDebugCap() {
    delete DebugCapModel;
    DebugCapModel = nullptr;
}

void RenderDebugCap() {}

s_hmodel* CreateCapHModel(long) { return nullptr; }

void FreeCapHModel(long) {}
