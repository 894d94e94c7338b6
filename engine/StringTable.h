// String tables: the "TXT" chunks of archives, one table per language, of which only those of the
// current language are kept. A string id is the table's data id in the upper 16 bits and the string's
// index in the lower 16; id 0 names no string.
#pragma once

#include <cstdint>

#include "engine/QorLanguage.h"

struct s_DATA_ENTRY;

// ---- The "TXT" chunk as stored (big-endian, offsets from the chunk's start) ----
constexpr uint32_t TXT_HEADER_SIZE = 16;
constexpr uint32_t TXT_LANGUAGE = 4, TXT_ID = 8, TXT_NUM_STRINGS = 12, TXT_STRING_LIST = 16;

// A loaded table: the stored header's values and the strings' addresses (inside the chunk).
struct s_string_table {
    s_DATA_ENTRY* dataEntry;
    u_LANGUAGE language;
    int32_t id;
    int32_t numStrings;
    const char** stringList;
};

extern u_LANGUAGE Language;

long StringTableWarmReset();
// Loads or shares the "TXT" chunk `name`; with `data` (now owned by the loader) `size` is the chunk's
// length. A table of another language is dropped (NULL); a damaged one too, with a message.
s_string_table* StringTableLoad(const char* name, void* data, uint32_t size = 0);
void StringTableFree(s_string_table* table);
const char* StringTableGetString(uint32_t id);
const char** StringTableGetStringAsArray(uint32_t id);
// How many strings an array read from StringTableGetStringAsArray(id) may take: those from id to the end
// of its table; 0 for id 0, for an id whose table is not loaded or whose index is past the table's end.
int32_t StringTableStringsFrom(uint32_t id);
