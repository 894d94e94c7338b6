// The commentary table loader: the match's general and character tables read into the per-match record
// pools, lines made unique by name through the registry, and the speech stream opened.
//
// A file is read whole and walked with a bounded cursor. A table that ends early, has a negative count,
// a list larger than the bytes left, more than two line sets or more records than a pool holds is
// dropped with "LoadCommFile: bad table %s\n": the records and registry entries it took are given back,
// so nothing of it stays. A text without a NUL in its 64 bytes is cut at byte 63; more than two
// commentators are read as two.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/Stream.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/LevelMgrTables.h"
#include "game/Sound/CommentaryFileFormat.h"
#include "game/Sound/GameCommentarySystem.h"
#include "platform/os/ByteOrder.h"

s_stdrec* FGameCommentaryLineRecPtr = nullptr;
s_stdrec* GameCommentaryCategoryDataRecPtr = nullptr;
s_stdrec* GameCommentaryMatchTypeInfoRecPtr = nullptr;
s_stdrec* GameCommentaryCharacterInfoRecPtr = nullptr;
FGameCommentaryLine* FCommentaryLines[COMM_MAX_LINES];
int32_t NumFCommentaryLine = 0;

namespace {

// The records taken from the three pools whose records own lists, so that they can be destroyed with
// the pools (or given back when their table is dropped).
std::vector<UGameCommentaryCategoryData*> s_Categories;
std::vector<UGameCommentaryMatchTypeInfo*> s_MatchTypes;
std::vector<UGameCommentaryCharacterInfo*> s_Characters;

// A bounded cursor over a whole table file. Any read past the end marks it bad; later reads give zeros.
class FCommReader {
public:
    FCommReader(const uint8_t* data, uint32_t size) : Data(data), Size(size) {}

    bool Take(void* out, uint32_t n) {
        if (Bad || Size - Pos < n) {
            Bad = true;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, Data + Pos, n);
        Pos += n;
        return true;
    }
    int32_t Int() {
        uint8_t b[4];
        Take(b, 4);
        return BeReadS32(b);
    }
    float Float() {
        uint8_t b[4];
        Take(b, 4);
        return BeReadF32(b);
    }
    int8_t SByte() {
        uint8_t b = 0;
        Take(&b, 1);
        return int8_t(b);
    }
    FName Text() {
        char text[COMM_TEXT_SIZE];
        Take(text, COMM_TEXT_SIZE);
        text[COMM_TEXT_SIZE - 1] = '\0';
        return Bad ? FName_NONE : FName(text);
    }
    // A list count: not negative, and no more entries than the bytes left could hold at the smallest
    // size of one entry.
    int32_t Count(uint32_t minEntrySize) {
        const int32_t n = Int();
        if (n < 0 || uint64_t(n) * minEntrySize > uint64_t(Size - Pos)) Bad = true;
        return Bad ? 0 : n;
    }

    const uint8_t* Data;
    uint32_t Size;
    uint32_t Pos = 0;
    bool Bad = false;
};

// The smallest sizes of the records, for bounding counts.
constexpr uint32_t MIN_CATEGORY_SIZE = COMM_TEXT_SIZE + COMM_CATEGORY_BYTE_COUNT + 4;
constexpr uint32_t MIN_MATCH_TYPE_SIZE = 4 * 4;
constexpr uint32_t MIN_CHARACTER_SIZE = 4 * COMM_CHARACTER_SLOT_COUNT + 4 * COMM_TEXT_SIZE;

// A record of a pool; null when the pool is missing or holds its capacity (the pool itself rounds its
// size up).
template <class T>
T* TakeRecord(s_stdrec* pool, std::vector<T*>* taken, size_t capacity) {
    if (taken && taken->size() >= capacity) return nullptr;
    void* block = pool ? RecordAlloc(pool) : nullptr;
    if (!block) return nullptr;
    T* record = new (block) T();
    if (taken) taken->push_back(record);
    return record;
}

template <class T>
void GiveBack(s_stdrec* pool, std::vector<T*>* taken, size_t keep) {
    while (taken->size() > keep) {
        T* record = taken->back();
        taken->pop_back();
        record->~T();
        RecordFree(pool, record);
    }
}

FGameCommentaryLine* ReadFCommentaryLine(FCommReader& file) {
    const FName name = file.Text();
    const int32_t key = file.Int();
    if (file.Bad) return nullptr;
    for (int32_t i = 0; i < NumFCommentaryLine; ++i)
        if (FCommentaryLines[i]->CommentaryLineName == name) return FCommentaryLines[i];
    if (NumFCommentaryLine >= COMM_MAX_LINES) {
        file.Bad = true;
        return nullptr;
    }
    FGameCommentaryLine* line = TakeRecord<FGameCommentaryLine>(FGameCommentaryLineRecPtr, nullptr, COMM_MAX_LINES);
    if (!line) {
        file.Bad = true;
        return nullptr;
    }
    line->CommentaryLineName = name;
    line->CommentaryLineSound = FindSoundID(key);
    FCommentaryLines[NumFCommentaryLine++] = line;
    return line;
}

void ReadFCommentaryLineSet(FCommReader& file, FCommentaryLineSet* set) {
    for (const FCommLineListField& field : COMM_LINE_LISTS) {
        FCommentaryLineList& list = set->*field.Member;
        const int32_t n = file.Count(COMM_LINE_RECORD_SIZE);
        // A list is sized once: a second read of the same list is broken data.
        if (n == 0 || file.Bad) continue;
        if (list.Num() != 0) {
            file.Bad = true;
            return;
        }
        list.AddZeroed(n, sizeof(FGameCommentaryLine*));
        for (int32_t i = 0; i < n; ++i) {
            list(i) = ReadFCommentaryLine(file);
            if (file.Bad) return;
        }
    }
}

UGameCommentaryCategoryData* ReadGameCommentaryCategoryData(FCommReader& file) {
    UGameCommentaryCategoryData* category = TakeRecord(GameCommentaryCategoryDataRecPtr, &s_Categories, COMM_MAX_CATEGORIES);
    if (!category) {
        file.Bad = true;
        return nullptr;
    }
    category->CommentaryCategoryName = file.Text();
    for (const FCommByteField& field : COMM_CATEGORY_BYTES) category->*field.Member = file.SByte();
    const int32_t sets = file.Int();
    if (sets < 0 || sets > COMM_MAX_COMMENTATORS) file.Bad = true;
    for (int32_t i = 0; i < sets && !file.Bad; ++i) ReadFCommentaryLineSet(file, &category->Commentators[i]);
    return file.Bad ? nullptr : category;
}

// A presence word, then the category record when it is non-zero.
UGameCommentaryCategoryData* ReadOptionalCategory(FCommReader& file) {
    return file.Int() != 0 && !file.Bad ? ReadGameCommentaryCategoryData(file) : nullptr;
}

UGameCommentaryMatchTypeInfo* ReadGameCommentaryMatchTypeInfo(FCommReader& file) {
    UGameCommentaryMatchTypeInfo* info = TakeRecord(GameCommentaryMatchTypeInfoRecPtr, &s_MatchTypes, COMM_MAX_MATCH_TYPES);
    if (!info) {
        file.Bad = true;
        return nullptr;
    }
    info->Category = ReadOptionalCategory(file);
    for (const FCommByteListField& field : COMM_MATCH_TYPE_LISTS) {
        TArrayNoInit<uint8_t>& list = info->*field.Member;
        const int32_t n = file.Count(1);
        if (n == 0 || file.Bad) continue;
        list.AddZeroed(n, 1);
        for (int32_t i = 0; i < n; ++i) list(i) = uint8_t(file.SByte());
    }
    return file.Bad ? nullptr : info;
}

UGameCommentaryCharacterInfo* ReadGameCommentaryCharacterInfo(FCommReader& file) {
    UGameCommentaryCharacterInfo* info = TakeRecord(GameCommentaryCharacterInfoRecPtr, &s_Characters, COMM_MAX_CHARACTERS);
    if (!info) {
        file.Bad = true;
        return nullptr;
    }
    for (const FCommCharacterSlotField& field : COMM_CHARACTER_SLOTS) info->*field.Member = ReadOptionalCategory(file);
    for (const FCommCharacterNameField& field : COMM_CHARACTER_NAMES) info->*field.Member = file.Text();
    return file.Bad ? nullptr : info;
}

// Reads a counted list of records into `list`.
template <class T, class Reader>
void ReadRecordList(FCommReader& file, TArrayNoInit<T*>& list, uint32_t minSize, Reader read) {
    const int32_t n = file.Count(minSize);
    if (n == 0 || file.Bad) return;
    const int32_t first = list.AddZeroed(n, sizeof(T*));
    for (int32_t i = 0; i < n && !file.Bad; ++i) list(first + i) = read(file);
}

void ReadTable(FCommReader& file, UGameCommentaryDataTable* table) {
    table->EventPackageName = file.Text();
    for (const FCommFloatField& field : COMM_TABLE_FLOATS) table->*field.Member = file.Float();
    for (const FCommIntField& field : COMM_TABLE_INTS) table->*field.Member = file.Int();
    if (table->NumCommentators > COMM_MAX_COMMENTATORS) table->NumCommentators = COMM_MAX_COMMENTATORS;
    for (const FCommSlotField& field : COMM_TABLE_SLOTS) table->*field.Member = ReadOptionalCategory(file);
    ReadRecordList(file, table->MatchSettingsArray, MIN_MATCH_TYPE_SIZE, ReadGameCommentaryMatchTypeInfo);
    ReadRecordList(file, table->CommentaryCategories, MIN_CATEGORY_SIZE, ReadGameCommentaryCategoryData);
    ReadRecordList(file, table->CharacterSettingsArray, MIN_CHARACTER_SIZE, ReadGameCommentaryCharacterInfo);
}

}  // namespace

FCommentaryLineSet::~FCommentaryLineSet() {
    CommentaryLinesC.Empty();
    CommentaryLinesB.Empty();
    CommentaryLinesA.Empty();
    CCommentAltLines.Empty();
    TimeTrackingLines.Empty();
    MatchTrackingLines.Empty();
}

UGameCommentaryCategoryData*& UGameCommentaryDataTable::FixedSlot(int32_t Slot) { return this->*COMM_TABLE_SLOTS[Slot].Member; }

int FindSoundID(int key) {
    for (int32_t i = 0; i < SrcSoundFilesCount; ++i)
        if (SrcSoundFiles[i].Key == key) return int(SrcSoundFiles[i].SoundId);
    return -1;
}

void LoadCommFile(const char* path) {
    const int32_t handle = FileOpen(path, "rb");
    if (handle != 0) {
        AGameCommentarySystem* system = AGameCommentarySystem::Singleton();
        UGameCommentaryDataTable* table = new UGameCommentaryDataTable();
        system->CommentaryDataTable(system->CommentaryDataTable.AddZeroed(1, sizeof(table))) = table;

        const uint32_t size = FileGetRemaining(handle);
        std::vector<uint8_t> bytes(size);
        const bool whole = size == 0 || FileReadBytes(handle, bytes.data(), size) == size;
        FCommReader file(bytes.data(), whole ? size : 0);
        const int32_t lines = NumFCommentaryLine;
        const size_t categories = s_Categories.size(), matchTypes = s_MatchTypes.size(), characters = s_Characters.size();
        ReadTable(file, table);
        if (file.Bad) {
            DEBUG_PRINT("LoadCommFile: bad table %s\n", path);
            system->CommentaryDataTable.Remove(system->CommentaryDataTable.Num() - 1);
            delete table;
            while (NumFCommentaryLine > lines) RecordFree(FGameCommentaryLineRecPtr, FCommentaryLines[--NumFCommentaryLine]);
            GiveBack(GameCommentaryCategoryDataRecPtr, &s_Categories, categories);
            GiveBack(GameCommentaryMatchTypeInfoRecPtr, &s_MatchTypes, matchTypes);
            GiveBack(GameCommentaryCharacterInfoRecPtr, &s_Characters, characters);
        }
        FileClose(handle);
    }
    EventWait(1);
}

void CreateCommentaryPools() {
    FGameCommentaryLineRecPtr = RecordCreate(COMM_MAX_LINES, sizeof(FGameCommentaryLine));
    GameCommentaryCategoryDataRecPtr = RecordCreate(COMM_MAX_CATEGORIES, sizeof(UGameCommentaryCategoryData));
    GameCommentaryMatchTypeInfoRecPtr = RecordCreate(COMM_MAX_MATCH_TYPES, sizeof(UGameCommentaryMatchTypeInfo));
    GameCommentaryCharacterInfoRecPtr = RecordCreate(COMM_MAX_CHARACTERS, sizeof(UGameCommentaryCharacterInfo));
}

void LoadCommentary() {
    CreateCommentaryPools();

    char path[64];
    for (int n = 1; n <= 6; ++n) {
        std::snprintf(path, sizeof path, "COMM/CDTGen0%d.BIN", n);
        LoadCommFile(path);
    }
    const int32_t players = g_GameSettings.m_Current.iNumPlayers;
    for (int32_t i = 0; i < players && i < 4; ++i) {
        const AGamePawn* pawn = g_Pawns[i];
        // Only roster wrestlers (1 to 30) have a character table.
        if (!pawn || pawn->PlayerIdx < 1 || pawn->PlayerIdx > 30) continue;
        std::snprintf(path, sizeof path, "COMM/CDTHR%d.BIN", int(PlayerDataSet[pawn->PlayerIdx - 1].wrestlerId));
        LoadCommFile(path);
    }
    if (!streamfileComm) streamfileComm = StreamSetFile("COMM/COMMSTRM.ASF");
}

void FreeCommentaryPools() {
    NumFCommentaryLine = 0;
    GiveBack(GameCommentaryCategoryDataRecPtr, &s_Categories, 0);
    GiveBack(GameCommentaryMatchTypeInfoRecPtr, &s_MatchTypes, 0);
    GiveBack(GameCommentaryCharacterInfoRecPtr, &s_Characters, 0);
    // The lists' storage came from the match's heap: give it back with the match.
    std::vector<UGameCommentaryCategoryData*>().swap(s_Categories);
    std::vector<UGameCommentaryMatchTypeInfo*>().swap(s_MatchTypes);
    std::vector<UGameCommentaryCharacterInfo*>().swap(s_Characters);
    for (s_stdrec** pool : {&FGameCommentaryLineRecPtr, &GameCommentaryCategoryDataRecPtr, &GameCommentaryMatchTypeInfoRecPtr,
                            &GameCommentaryCharacterInfoRecPtr}) {
        if (*pool) QorFree(*pool);
        *pool = nullptr;
    }
}
