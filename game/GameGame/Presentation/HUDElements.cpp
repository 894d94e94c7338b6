// The presentation's string look-up through the symbol table, and the checks of its kept art and tasks.
#include "game/GameGame/Presentation/HUDElements.h"

#include "engine/Data.h"
#include "engine/QorThread.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"

const char* HUDSymbolString(uint32_t symbolNumber) {
    const int32_t Id = SymbolTransLookup(symbolNumber);
    if (Id == -1 || Id == 0) return nullptr;
    return StringTableGetString(uint32_t(Id));
}

bool HUDArtHeld(const void* record, const char* name, const char* type) {
    if (!record) return false;
    const s_DATA_ENTRY* e = DataFindEntry(name, type);
    return e && e->record == record;
}

bool HUDTaskAlive(const s_thread* task, void (*func)(s_thread*, void*)) {
    if (!task) return false;
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (t == task && t->func == func && !(t->flags & THREAD_FLAG_KILLED)) return true;
    return false;
}
