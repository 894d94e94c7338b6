// stand-ins for the save data's created players (see the header).
#include "game/StateMgrs/CreatedPlayerStandIns.h"

#include "engine/NGC/NGC_Debug.h"

long CAPScreenSaveSlot = -1;
CLoadSave g_LoadSave;
LoadSaveFlow g_LoadSaveFlow;

CAPModelInfo* CLoadSave::GetCapModelInfo(int slot) {
    if (slot < 0 || slot >= kCapSaveSlots) return nullptr;
    return &m_CapSlots[slot];
}

void CLoadSave::StoreCapModelInfo(int slot) {
    if (slot < 0 || slot >= kCapSaveSlots) {
        DEBUG_PRINT("Did not store model info because CAP slot %i is outside our limit (%i).\n", slot, kCapSaveSlots);
        return;
    }
    m_CapSlots[slot] = g_GlobalCapModelInfo;
}

int LoadSaveFlow::run(State&, int, eSAVELOAD_PROCESS process, e_LoadSave_SaveDataType type) {
    ++m_RunCount;
    m_LastProcess = process;
    m_LastType = type;
    return 1;
}
