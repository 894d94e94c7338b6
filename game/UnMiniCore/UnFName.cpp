// The global name table: the name CRC, creation from text and from a CRC, the name pool and the debug
// listing.
#include "game/UnMiniCore/UnFName.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "game/UnMiniCore/UnAppFuncs.h"
#include "game/UnMiniCore/UnNameCRC.h"

namespace {

constexpr uint32_t CRC_NONE = 0x5CAC03F4;  // the CRC of "NONE"
constexpr uint32_t CRC_NULL = 0x57534D14;  // the CRC of "NULL"

// Every text in the pool has a slot of this many bytes, its terminating zero included.
constexpr size_t NAME_SLOT_SIZE = 256;

// Texts are equal ignoring case under the same folding as the CRC, so two spellings that share a
// CRC because they differ only in case are never taken for a collision.
bool NamesEqual(const char* A, const char* B) {
    const uint8_t* a = reinterpret_cast<const uint8_t*>(A);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(B);
    for (; *a && *b; ++a, ++b)
        if (appToUpper(*a) != appToUpper(*b)) return false;
    return *a == *b;
}

bool IsValidIndex(int32_t Index) { return Index >= 0 && Index < FNAME_MAX; }

// Makes the name pool in the engine-wide heaps (the main heap group, even while a match's group is
// current), from its extra heap where there is one; without the heaps the block comes from the current
// heap by the allocator's own fallback.
void MakeNamePool(int32_t FirstIndex) {
    const bool MainGroup = MainHeapGroup[0] != nullptr;
    if (MainGroup) QorHeapGroupPush(MainHeapGroup);
    CMallocHeap* const ExtraHeap = SystemExtraHeap;
    if (ExtraHeap) QorHeapPush(ExtraHeap);
    g_FNameDynCharLength = 0x5C0001u - uint32_t(FirstIndex);
    g_FNameMemPool = static_cast<char*>(QorAlignedMalloc(g_FNameDynCharLength, 32, "Malloc", "UnFName", 446));
    if (ExtraHeap) QorHeapPop();
    if (MainGroup) QorHeapGroupPop();
    g_FNameMemPoolPtr = g_FNameMemPool;
}

}  // namespace

const std::array<uint32_t, 256> GCRCTable = NameCRCTable;

FNameEntry FName::Names[FNAME_MAX];
FNameEntry* FName::NameHash[FNAME_HASH_SIZE];
int32_t FName::NamesCount = 1;
int32_t FName::bIsInitialized = 0;
uint8_t FName::bExternalMemory = 1;

char* g_FNameMemPool = nullptr;
char* g_FNameMemPoolPtr = nullptr;
uint32_t g_FNameDynCharLength = 0;
int32_t g_FNameDynCount = 0;
int32_t g_FNameStaticCharLength = 0;

FName FName_NONE("NONE");

void FName::StaticInit() {
    QOR_ASSERT(GetIsInitialized() == 0, "\"GetIsInitialized() == FALSE\"", "UnFName", __LINE__);
    bIsInitialized = 1;
    std::memset(Names, 0, sizeof(Names));
    for (FNameEntry*& Head : NameHash) Head = nullptr;
}

void FName::Init(const char* InName, int32_t, EFindName FindType, int32_t) {
    if (!bIsInitialized) StaticInit();
    QOR_ASSERT(InName, "\"InName\"", "UnFName", __LINE__);
    if (!InName[0]) {
        Index = 0;
        return;
    }
    if (NamesEqual(InName, "NULL")) InName = "NONE";

    const uint32_t CRC = NameCRC(InName);
    const uint32_t Bucket = CRC % FNAME_HASH_SIZE;
    for (FNameEntry* Entry = NameHash[Bucket]; Entry; Entry = Entry->HashNext) {
        if (Entry->iHash == CRC) {
            QOR_ASSERT_MSG(!Entry->Name || NamesEqual(Entry->Name, InName), "0", "UnFName", __LINE__,
                           "FName collision: \"%s\" and \"%s\" share the CRC %08x\n", Entry->Name, InName, CRC);
            Index = Entry->Index;
            debugName = Entry->Name;
            return;
        }
    }
    if (FindType == FNAME_Find) {
        Index = 0;
        return;
    }

    Index = NamesEqual(InName, "NONE") ? 0 : NamesCount++;
    QOR_ASSERT_MSG(NamesCount < FNAME_MAX, "NamesCount < FNAME_MAX", "UnFName", __LINE__, "FNAME_MAX too small!\n");
    NameHash[Bucket] = AllocateNameEntry(InName, Index, 0, NameHash[Bucket]);
    NameHash[Bucket]->iHash = CRC;
    debugName = NameHash[Bucket]->Name;
}

void FName::Init(unsigned int CRC) {
    if (!bIsInitialized) StaticInit();
    const uint32_t Bucket = CRC % FNAME_HASH_SIZE;
    for (FNameEntry* Entry = NameHash[Bucket]; Entry; Entry = Entry->HashNext) {
        if (Entry->iHash == CRC) {
            Index = Entry->Index;
            return;
        }
    }
    if (CRC == 0 || CRC == CRC_NONE || CRC == CRC_NULL) {
        Index = 0;
        return;
    }
    Index = NamesCount++;
    QOR_ASSERT_MSG(NamesCount < FNAME_MAX, "NamesCount < FNAME_MAX", "UnFName", __LINE__, "FNAME_MAX too small!\n");
    NameHash[Bucket] = AllocateNameEntry(nullptr, Index, 0, NameHash[Bucket]);
    NameHash[Bucket]->iHash = CRC;
}

FNameEntry* FName::AllocateNameEntry(const char* Name, int32_t Index, uint64_t, FNameEntry* HashNext) {
    FNameEntry* const Entry = &Names[Index];
    Entry->Index = Index;
    Entry->HashNext = HashNext;
    if (!Name) return Entry;
    if (bExternalMemory) {
        Entry->Name = Name;
        g_FNameStaticCharLength += int32_t(std::strlen(Name));
        return Entry;
    }
    if (!g_FNameMemPool) MakeNamePool(Index);
    const size_t Length = strnlen(Name, NAME_SLOT_SIZE);
    QOR_ASSERT_MSG(Length < NAME_SLOT_SIZE, "0", "UnFName", 458, "FName too long %s\n", Name);
    std::memcpy(g_FNameMemPoolPtr, Name, Length + 1);
    Entry->Name = g_FNameMemPoolPtr;
    g_FNameMemPoolPtr += NAME_SLOT_SIZE;
    ++g_FNameDynCount;
    return Entry;
}

FName& FName::operator=(const FName& Other) {
    Index = Other.Index;
    debugName = IsValidIndex(Index) ? Names[Index].Name : nullptr;
    return *this;
}

const char* FName::GetName() const {
    QOR_ASSERT(IsValidIndex(Index), "\"Index >= 0 && Index < FNAME_MAX\"", "UnFName", __LINE__);
    return Names[Index].Name;
}

uint32_t FName::GetCRC() const {
    QOR_ASSERT_MSG(IsValidIndex(Index), "Index < FNAME_MAX", "UnFName", __LINE__, "Bad FName used to calculate CRC");
    return Names[Index].iHash;
}

void FName::DisplayFNames() {
    for (const FNameEntry& Entry : Names) {
        if (!Entry.iHash) continue;
        if (Entry.Name)
            DEBUG_PRINT("%s\n", Entry.Name);
        else
            DEBUG_PRINT("<CRC %08x>\n", Entry.iHash);
    }
}
