// String tables: the "TXT" loader with its language filter and checks, and the lookups by string id.
#include "engine/StringTable.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/Wad.h"
#include "platform/os/ByteOrder.h"

// A bit mask, tested against each table's own mask. It is 0 until the warm reset, and with 0 no
// table is kept.
u_LANGUAGE Language = 0;

namespace {

// The native record and its string array, in one block beside the chunk. NULL with a message when a
// count or offset leaves the chunk, or a string is not terminated inside it.
s_string_table* ReadTable(const char* name, const uint8_t* base, uint32_t size) {
    // A chunk too short for the header gives -1, which the next test refuses before it subtracts
    // the header's size.
    const int32_t n = size >= TXT_HEADER_SIZE ? BeReadS32(base + TXT_NUM_STRINGS) : -1;
    // The product is taken in 64 bits so that a huge count cannot wrap. A 56-byte chunk has 40
    // bytes after its header, room for 10 offsets.
    if (n < 0 || uint64_t(n) * 4 > size - TXT_HEADER_SIZE) {
        DEBUG_PRINT("StringTableLoad: Damaged string table %.16s!\n", name);
        return nullptr;
    }
    auto* table = static_cast<s_string_table*>(
        QorMalloc(uint32_t(sizeof(s_string_table) + size_t(n) * sizeof(const char*)), "Malloc", "StringTable",
                  __LINE__));
    if (!table) return nullptr;
    table->dataEntry = nullptr;
    table->language = BeRead32(base + TXT_LANGUAGE);
    table->id = BeReadS32(base + TXT_ID);
    table->numStrings = n;
    table->stringList = reinterpret_cast<const char**>(table + 1);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t at = BeRead32(base + TXT_STRING_LIST + 4 * uint32_t(i));
        // The first test keeps size - at from wrapping, and the search stops at the chunk's end.
        if (at >= size || !std::memchr(base + at, 0, size - at)) {
            DEBUG_PRINT("StringTableLoad: Damaged string table %.16s!\n", name);
            QorFree(table);
            return nullptr;
        }
        // The text is not copied, so the chunk must live as long as the table.
        table->stringList[i] = reinterpret_cast<const char*>(base + at);
    }
    return table;
}

// For id 0x00120003 this finds data entry 0x12 and checks index 3. The entry's type is not looked
// at, so the id must come from a string table.
s_string_table* TableOf(uint32_t id) {
    s_DATA_ENTRY* entry = DataGetEntry(int32_t(id >> 16));
    auto* table = entry ? static_cast<s_string_table*>(entry->record) : nullptr;
    QOR_ASSERT_MSG(table, "table", "StringTable", __LINE__, "StringTableGetString: String table not loaded!\n");
    QOR_ASSERT_MSG((id & 0xFFFF) < uint32_t(table->numStrings), "id < (Uint32)table->numStrings", "StringTable",
                   __LINE__, "StringTableGetString: Invalid id!\n");
    return table;
}

void* StringTableWadLoad(const s_wad_header* header, void* data, uint32_t) {
    // One byte longer than the stored name, which may fill its field without a terminating zero.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return StringTableLoad(name, data, header->size);
}

void StringTableWadFree(void* table) { StringTableFree(static_cast<s_string_table*>(table)); }

}  // namespace

long StringTableWarmReset() {
    // Must precede the loading of archives, since the language decides which tables are kept.
    Language = QorLanguage.Get();
    WadRegisterType(FourCC("TXT"), StringTableWadLoad, StringTableWadFree);
    return 0;
}

s_string_table* StringTableLoad(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    // A second load of the same name shares the first table: it adds a reference and drops the
    // chunk just passed in.
    if (s_DATA_ENTRY* entry = DataFindEntry(name, "TXT")) {
        QorFree(data);
        ++entry->refCount;
        return static_cast<s_string_table*>(entry->record);
    }
    if (!data) return nullptr;
    s_string_table* table = ReadTable(name, static_cast<const uint8_t*>(data), size);
    if (!table) {
        QorFree(data);
        return nullptr;
    }
    // A table of another language is not kept, so no data id is bound to it.
    if (!(table->language & Language)) {
        QorFree(table);
        QorFree(data);
        return nullptr;
    }
    s_DATA_ENTRY* entry = DataLoad(name, "TXT", data, -1);
    if (!entry) {
        QorFree(table);
        QorFree(data);
        return nullptr;
    }
    // The lookups reach the table through the entry, and StringTableFree finds the entry through
    // the table, so both links are needed.
    entry->record = table;
    table->dataEntry = entry;
    return table;
}

void StringTableFree(s_string_table* table) {
    if (!table) return;
    // Read before the table may be freed, because DataRemove still needs the entry. The record is
    // cleared first so the entry does not keep a dead pointer.
    s_DATA_ENTRY* entry = table->dataEntry;
    if (DataRemoveCheck(entry)) {
        entry->record = nullptr;
        QorFree(table);
    }
    DataRemove(entry);
}

const char* StringTableGetString(uint32_t id) {
    if (id == 0) return "<INVALID STRING ID>";
    return TableOf(id)->stringList[id & 0xFFFF];
}

const char** StringTableGetStringAsArray(uint32_t id) { return &TableOf(id)->stringList[id & 0xFFFF]; }

int32_t StringTableStringsFrom(uint32_t id) {
    if (id == 0) return 0;
    s_DATA_ENTRY* entry = DataGetEntry(int32_t(id >> 16));
    // Four bytes take in the terminating zero, so a longer type name does not match.
    const bool isText = entry && std::memcmp(entry->type, "TXT", 4) == 0;
    auto* table = isText ? static_cast<s_string_table*>(entry->record) : nullptr;
    if (!table || int32_t(id & 0xFFFF) >= table->numStrings) return 0;
    // In a table of 10 strings, index 7 leaves 3.
    return table->numStrings - int32_t(id & 0xFFFF);
}
