// The data registry: every loaded resource by name (16 characters) and four-character type, shared by a
// second load of the same name and type, counted by its users and freed by the last release after the
// display has finished with it. Resources that data refers to by number are bound to fixed data ids.
#pragma once

#include <cstdint>

class CMallocHeap;

constexpr uint32_t DEBUG_DATAFILE_COUNT = 5764;
constexpr uint32_t DATA_NAME_LENGTH = 16;
constexpr int DATA_HASH_SIZE = 128;

struct s_DATA_ENTRY {
    s_DATA_ENTRY* next;
    s_DATA_ENTRY* prev;
    uint32_t id;                   // the system id that loaded it
    char name[DATA_NAME_LENGTH];  // zero-padded
    char nameEnd;                  // always zero, so the name reads as a text even with all 16 used
    char type[4];
    int32_t refCount;
    uint8_t* addr;  // owned: freed with the entry
    void* record;   // the loader's record
    int32_t dataId;
};

// One record of DataGetList.
struct s_data_list_entry {
    char name[DATA_NAME_LENGTH];
    char type[4];
    void* ptr;  // the entry's addr, or its record when it has no block
};

long DataWarmReset(uint32_t count);
CMallocHeap* DataGetHeap();
s_DATA_ENTRY* DataFindEntry(const char* name, const char* type);
uint8_t* DataFind(const char* name, const char* type);
s_DATA_ENTRY* DataLoad(const char* name, const char* type, void* addr, int32_t dataId);
s_DATA_ENTRY* DataAdd(const char* name, const char* type, void* addr, int32_t dataId);
long DataRemove(s_DATA_ENTRY* entry);
long DataRemoveCheck(const s_DATA_ENTRY* entry);
void DataFree(s_DATA_ENTRY* entry);
void DataRegister(const char* name, const char* type, int32_t dataId);
uint8_t* DataGetAddr(int32_t dataId);
s_DATA_ENTRY* DataGetEntry(int32_t dataId);
const char* DataGetNameById(int32_t dataId);
int32_t DataGetList(s_data_list_entry* out, const char* type, int32_t max);
uint32_t dataHashName(const char* name, const char* type);
