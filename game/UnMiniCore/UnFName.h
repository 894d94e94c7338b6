// FName: the game layer's identifier. An interned, case-insensitive name compared by its index in one
// global name table. Data files store a name's 32-bit CRC, never its text, so a name can be made from
// its text or from that CRC; both roads meet in the table's hash buckets, keyed by the CRC.
//
// Index 0 is the name "NONE" (also what "NULL", the empty text and the CRCs 0, CRC("NONE") and
// CRC("NULL") give). Indices are handed out in creation order and never reused.
#pragma once

#include <array>
#include <cstdint>

// Entries in the name table; the last index is never handed out, so at most FNAME_MAX - 2 names
// exist besides "NONE".
constexpr int32_t FNAME_MAX = 0x5C00;
// Hash buckets of the name table; a name's bucket is its CRC modulo this.
constexpr int32_t FNAME_HASH_SIZE = 1699;

enum EFindName {
    FNAME_Find = 0,  // look up only
    FNAME_Add = 1,   // look up, and add when absent
};

// One table entry.
struct FNameEntry {
    int32_t Index;          // the entry's own index
    FNameEntry* HashNext;   // next entry of the same bucket, null at the end
    const char* Name;       // the text; null for a name made from its CRC alone
    uint32_t iHash;         // the name's CRC
};

// The name CRC's table: the most-significant-bit-first CRC-32 table of the polynomial 0x04C11DB7.
// The name CRC runs it with a right-shifting update over the upper-cased text, from 0 and without a
// final inversion, so it is not the standard CRC-32 of the text.
extern const std::array<uint32_t, 256> GCRCTable;

class FName {
public:
    // Leaves the name unset (as array slots made by TArray::Resize).
    FName() {}
    FName(const char* Name) { Init(Name, 0, FNAME_Add, 1); }
    FName(unsigned int CRC) { Init(CRC); }
    FName(const FName&) = default;

    // The name of that text; Number and SplitName are not used.
    void Init(const char* InName, int32_t Number, EFindName FindType, int32_t SplitName);
    // The name of that CRC; a new entry made this way has no text.
    void Init(unsigned int CRC);

    bool operator==(const FName& Other) const { return Index == Other.Index; }
    FName& operator=(const FName& Other);

    // The table entry's text (null for a name made from its CRC and never given text).
    const char* GetName() const;
    // The CRC kept in the table entry.
    uint32_t GetCRC() const;

    static int32_t GetIsInitialized() { return bIsInitialized; }
    static void StaticInit();
    // Prints every table entry in index order (debug).
    static void DisplayFNames();
    // Fills table entry Index and returns it; Flags is not used.
    static FNameEntry* AllocateNameEntry(const char* Name, int32_t Index, uint64_t Flags, FNameEntry* HashNext);

    const char* debugName;  // the text, for a debugger; never read here
    int32_t Index;

    static FNameEntry Names[FNAME_MAX];
    static FNameEntry* NameHash[FNAME_HASH_SIZE];
    static int32_t NamesCount;
    static int32_t bIsInitialized;
    // While set, a new entry keeps its creator's text pointer (texts made before the engine's heaps
    // exist are permanent); once the game's entry clears it, new texts are copied into the name pool.
    static uint8_t bExternalMemory;
};

// A name hashes to its CRC.
inline uint32_t GetTypeHash(const FName& Name) { return Name.GetCRC(); }

extern FName FName_NONE;

// The name pool: one block of 256-byte text slots, made on the first copy and never freed.
extern char* g_FNameMemPool;
extern char* g_FNameMemPoolPtr;
extern uint32_t g_FNameDynCharLength;
extern int32_t g_FNameDynCount;
extern int32_t g_FNameStaticCharLength;
