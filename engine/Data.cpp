// The data registry: a 128-bucket hash of entries from a fixed pool, the data-id table, and a tracking
// list that catches an entry released twice.
#include "engine/Data.h"

#include <cstring>

#include "engine/DebugMemory.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorNamePtrTable.h"
#include "engine/Record.h"
#include "engine/SymbolTrans.h"
#include "engine/SysId.h"

namespace {

s_DATA_ENTRY* DataTable[DATA_HASH_SIZE];
s_DATA_ENTRY* DataFiles[DEBUG_DATAFILE_COUNT];
s_stdrec* DataEntryRecords = nullptr;
s_debug_memory* DataDebugMem = nullptr;
uint32_t DataPassCount = 0xFFFFFFFFu;  // no release has waited yet
// Nothing gives the data heap memory, so its size stays 0 and data goes to the main heap.
CMallocHeap* DataHeap = nullptr;
uint32_t DataHeapSize = 0;
uint32_t DataHeapFree = 0;

// Up to `width` characters, zero after the end.
void CopyField(char* dst, const char* src, size_t width) {
    size_t n = strnlen(src, width);
    std::memset(dst, 0, width);
    std::memcpy(dst, src, n);
}

bool ValidId(int32_t dataId) { return dataId >= 0 && uint32_t(dataId) < DEBUG_DATAFILE_COUNT; }

void BindId(s_DATA_ENTRY* entry, int32_t dataId) {
    if (!ValidId(dataId)) {
        DEBUG_PRINT("DataRegister: Invalid id (%d)\n", dataId);
        return;
    }
    // The entry leaves the slot it held before.
    if (ValidId(entry->dataId) && DataFiles[entry->dataId] == entry) DataFiles[entry->dataId] = nullptr;
    DataFiles[dataId] = entry;
    entry->dataId = dataId;
}

// The id a lookup by data id uses, or -1 (after the out-of-range report) when there is none.
int32_t DataCheckedId(int32_t dataId) {
    int32_t newId = SymbolTransDataId(uint32_t(dataId));
    if (!ValidId(newId)) {
        QorAssertReport("newId < DEBUG_DATAFILE_COUNT", "Data", __LINE__);
        DEBUG_PRINT("id out of range\n");
        return -1;
    }
    return newId;
}

}  // namespace

uint32_t dataHashName(const char* name, const char* type) {
    uint32_t h = 0;
    for (uint32_t i = 0; i < DATA_NAME_LENGTH && name[i]; ++i) h = NameHashStep(h, name[i]);
    for (uint32_t i = 0; i < 4 && type[i]; ++i) h = NameHashStep(h, type[i]);
    return h & (DATA_HASH_SIZE - 1);
}

long DataWarmReset(uint32_t count) {
    // A pool an earlier reset made on the host (there were no heaps) is given back with the blocks of the
    // entries still in it; one in the console's memory went with the heaps.
    if (QorMallocIsHostBlock(DataEntryRecords)) {
        for (s_DATA_ENTRY* head : DataTable)
            for (s_DATA_ENTRY* e = head; e; e = e->next) QorMallocFreeHostBlock(e->addr);
        QorMallocFreeHostBlock(DataEntryRecords);
    }
    DebugMemoryFreeHost(DataDebugMem);
    DataHeapSize = 0;
    DataHeapFree = 0;
    for (s_DATA_ENTRY*& head : DataTable) head = nullptr;
    for (s_DATA_ENTRY*& slot : DataFiles) slot = nullptr;
    DataPassCount = 0xFFFFFFFFu;
    DataEntryRecords = RecordCreate(count, uint32_t(sizeof(s_DATA_ENTRY)));
    DataDebugMem = DebugMemoryInit(int32_t(count), "DataEntries");
    return 0;
}

CMallocHeap* DataGetHeap() { return DataHeapSize ? DataHeap : SystemHeap; }

s_DATA_ENTRY* DataFindEntry(const char* name, const char* type) {
    if (!name || !type) return nullptr;
    char key[DATA_NAME_LENGTH];
    char typeKey[4];
    CopyField(key, name, DATA_NAME_LENGTH);
    CopyField(typeKey, type, 4);
    for (s_DATA_ENTRY* e = DataTable[dataHashName(key, typeKey)]; e; e = e->next)
        if (std::memcmp(e->type, typeKey, 4) == 0 && std::memcmp(e->name, key, DATA_NAME_LENGTH) == 0) return e;
    return nullptr;
}

uint8_t* DataFind(const char* name, const char* type) {
    s_DATA_ENTRY* e = DataFindEntry(name, type);
    return e ? e->addr : nullptr;
}

s_DATA_ENTRY* DataLoad(const char* name, const char* type, void* addr, int32_t dataId) {
    if (!name || !type) return nullptr;
    if (s_DATA_ENTRY* e = DataFindEntry(name, type)) {
        ++e->refCount;
        return e;
    }
    if (!addr) return nullptr;
    return DataAdd(name, type, addr, dataId);
}

s_DATA_ENTRY* DataAdd(const char* name, const char* type, void* addr, int32_t dataId) {
    s_DATA_ENTRY* e = DataEntryRecords ? static_cast<s_DATA_ENTRY*>(RecordAlloc(DataEntryRecords)) : nullptr;
    if (!e) {
        DEBUG_PRINT("DATA: Out of data records!\n");
        return nullptr;
    }
    std::memset(e, 0, sizeof *e);
    CopyField(e->name, name, DATA_NAME_LENGTH);
    CopyField(e->type, type, 4);
    e->id = SysId;
    e->refCount = 1;
    e->addr = static_cast<uint8_t*>(addr);
    e->record = nullptr;
    e->dataId = -1;
    if (dataId != -1) BindId(e, dataId);
    s_DATA_ENTRY*& head = DataTable[dataHashName(e->name, e->type)];
    e->prev = nullptr;
    e->next = head;
    if (head) head->prev = e;
    head = e;
    DebugMemoryAddPtr(DataDebugMem, e);
    return e;
}

long DataRemoveCheck(const s_DATA_ENTRY* entry) { return entry && entry->refCount <= 1 ? 1 : 0; }

long DataRemove(s_DATA_ENTRY* entry) {
    if (!entry) return 0;
    if (--entry->refCount > 0) return 0;
    // The display may still read last frame's data: wait for it once per frame pass.
    if (PassCount != DataPassCount) {
        DrawWait();
        DataPassCount = PassCount;
    }
    // The tracking list halts on an entry released twice, before anything of it is touched again.
    DebugMemoryRemovePtr(DataDebugMem, entry, "Data", __LINE__);
    // A slot re-bound to another entry since is left alone.
    if (ValidId(entry->dataId) && DataFiles[entry->dataId] == entry) DataFiles[entry->dataId] = nullptr;
    if (entry->addr) QorMallocFree(entry->addr);
    entry->addr = nullptr;
    if (entry->prev) entry->prev->next = entry->next;
    else DataTable[dataHashName(entry->name, entry->type)] = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    RecordFree(DataEntryRecords, entry);
    return 1;
}

void DataFree(s_DATA_ENTRY* entry) {
    DrawWait();
    QorMallocFree(entry->addr);
    entry->addr = nullptr;
}

void DataRegister(const char* name, const char* type, int32_t dataId) {
    if (!ValidId(dataId)) {
        DEBUG_PRINT("DataRegister: Invalid id (%d)\n", dataId);
        return;
    }
    if (s_DATA_ENTRY* e = DataFindEntry(name, type)) BindId(e, dataId);
}

s_DATA_ENTRY* DataGetEntry(int32_t dataId) {
    int32_t id = DataCheckedId(dataId);
    return id < 0 ? nullptr : DataFiles[id];
}

uint8_t* DataGetAddr(int32_t dataId) {
    s_DATA_ENTRY* e = DataGetEntry(dataId);
    return e ? e->addr : nullptr;
}

const char* DataGetNameById(int32_t dataId) {
    if (!ValidId(dataId)) {
        QorAssertReport("newId < DEBUG_DATAFILE_COUNT", "Data", __LINE__);
        DEBUG_PRINT("id out of range\n");
        return nullptr;
    }
    s_DATA_ENTRY* e = DataFiles[dataId];
    if (!e) {
        DEBUG_PRINT("DataGetNameById: Data file not loaded (%d)!\n", dataId);
        return nullptr;
    }
    return e->name;
}

int32_t DataGetList(s_data_list_entry* out, const char* type, int32_t max) {
    char typeKey[4];
    CopyField(typeKey, type, 4);
    int32_t count = 0;
    for (s_DATA_ENTRY* head : DataTable)
        for (s_DATA_ENTRY* e = head; e; e = e->next) {
            if (std::memcmp(e->type, typeKey, 4) != 0) continue;
            s_data_list_entry& o = out[count++];
            std::memcpy(o.name, e->name, DATA_NAME_LENGTH);
            std::memcpy(o.type, e->type, 4);
            o.ptr = e->addr ? static_cast<void*>(e->addr) : e->record;
            if (count == max) return count;
        }
    return count;
}
