// The parts table: "CAP/CAPPT_BE.BIN" read field by field, the per-group shortcuts and the queries.
#include "game/CAP/CAPPartTable.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "game/CAP/CapPartsFile.h"

// Reads the big-endian parts file into an array of names and an array of entries, then notes for
// each part group where its entries begin and how many there are. LoadCapDatabase creates the one
// shared table, whose constructor does the loading, and FreeCapDatabase destroys it. Queries by
// group type use those notes, and queries by group id first look up the type that carries the id.
// A failed load leaves the table object in place but empty, so its queries then answer null or 0.
CAPPartTable* CapPartsTable = nullptr;

void LoadCapDatabase() {
    if (!CapPartsTable) CapPartsTable = new CAPPartTable;
}

void FreeCapDatabase() {
    delete CapPartsTable;
    CapPartsTable = nullptr;
}

CAPPartTable::CAPPartTable() { LoadTable(); }

CAPPartTable::~CAPPartTable() { FreeTable(); }

void CAPPartTable::LoadTable() {
    FreeTable();
    const int32_t file = FileOpen(kCapPartsFileName, "rb");
    if (file <= 0) {
        DEBUG_PRINT("CAPPartTable: cannot open %s\n", kCapPartsFileName);
        return;
    }
    uint8_t header[kCapPartsHeaderSize];
    const uint32_t fileSize = FileGetSize(file);
    if (FileReadBytes(file, header, sizeof header) != sizeof header) {
        DEBUG_PRINT("CAPPartTable: %s is shorter than its header\n", kCapPartsFileName);
        FileClose(file);
        return;
    }
    const int32_t numStrings = BeReadS32(header);
    const int32_t numEntries = BeReadS32(header + 4);
    // The counts come from the disc: they must be sane and the file must hold what they promise before
    // anything is allocated.
    const uint64_t needed = uint64_t(kCapPartsHeaderSize) + uint64_t(kCapPartsStringSize) * uint64_t(uint32_t(numStrings)) +
                            uint64_t(kCapPartsEntrySize) * uint64_t(uint32_t(numEntries));
    // The sum is taken in 64 bits, so large counts cannot wrap round to a small size. Negative
    // counts are refused on their own, because the casts above turn them into huge positive ones.
    if (numStrings < 0 || numEntries < 0 || needed > fileSize) {
        DEBUG_PRINT("CAPPartTable: %s holds %u bytes, too few for %d strings and %d entries\n", kCapPartsFileName,
                    fileSize, numStrings, numEntries);
        FileClose(file);
        return;
    }

    char** strings = new char*[size_t(numStrings)];
    // FreeTable deletes every slot, so the slots a broken-off read never reaches must be null.
    for (int32_t i = 0; i < numStrings; ++i) strings[i] = nullptr;
    CAPPartDBEntry* entries = new CAPPartDBEntry[size_t(numEntries)];
    bool whole = true;
    for (int32_t i = 0; i < numStrings && whole; ++i) {
        strings[i] = new char[kCapPartsStringSize];
        whole = FileReadBytes(file, strings[i], kCapPartsStringSize) == kCapPartsStringSize;
        // A name always ends inside its slot.
        strings[i][kCapPartsStringSize - 1] = '\0';
    }
    uint8_t raw[kCapPartsEntrySize];
    for (int32_t i = 0; i < numEntries && whole; ++i) {
        whole = FileReadBytes(file, raw, sizeof raw) == sizeof raw;
        if (!whole) break;
        DecodeCapPartEntry(raw, entries[i]);
        // A string index past the table names nothing.
        uint16_t* indices[] = {&entries[i].wadname, &entries[i].modelname, &entries[i].texturename,
                               &entries[i].thumbnailwadname, &entries[i].thumbnailname};
        // Index 0 is the one GetString answers with null. With 10 strings, 9 is kept and 10
        // becomes 0.
        for (uint16_t* index : indices)
            if (*index >= numStrings) *index = 0;
    }
    FileClose(file);

    // The arrays are handed over before the check for a short read, so that FreeTable can release
    // a half-filled table.
    m_StringTable = strings;
    m_NumStrings = numStrings;
    m_PartTable = entries;
    m_NumEntries = numEntries;
    if (!whole) {
        DEBUG_PRINT("CAPPartTable: %s could not be read whole\n", kCapPartsFileName);
        FreeTable();
        return;
    }
    // The boots' alternative model is skipped and keeps the null shortcut FreeTable gave it. The
    // head has group id 0, for which GetNumEntries answers 0, so GetEntry finds no part for it.
    for (int t = 0; t < eCSMT_MAX; ++t) {
        if (t == eCSMT_BOOTS_X) continue;
        const uint32_t id = CapGroupId(CAP_SELECTED_MESH_TYPE(t));
        m_Shortcuts[t] = FindFirstEntry(id);
        m_NumParts[t] = int32_t(GetNumEntries(id));
        m_IDShortcuts[t] = id;
    }
}

void CAPPartTable::FreeTable() {
    if (m_StringTable) {
        for (int32_t i = 0; i < m_NumStrings; ++i) delete[] m_StringTable[i];
        delete[] m_StringTable;
    }
    delete[] m_PartTable;
    m_StringTable = nullptr;
    m_PartTable = nullptr;
    m_NumStrings = 0;
    m_NumEntries = 0;
    for (int t = 0; t < eCSMT_MAX; ++t) {
        m_Shortcuts[t] = nullptr;
        m_NumParts[t] = 0;
    }
}

const char* CAPPartTable::GetString(long index) const {
    if (index <= 0 || index >= m_NumStrings) return nullptr;
    return m_StringTable[index];
}

CAPPartDBEntry* CAPPartTable::GetEntry(CAP_SELECTED_MESH_TYPE type, long index) const {
    if (type < 0 || type >= eCSMT_MAX) return nullptr;
    if (!m_Shortcuts[type] || index < 0 || index >= m_NumParts[type]) return nullptr;
    // Counts on from the group's first entry, so the entries of a group must stand one after
    // another in the file. For a group that starts at entry 40, index 4 is entry 44.
    return m_Shortcuts[type] + index;
}

CAPPartDBEntry* CAPPartTable::GetEntry(unsigned long groupId, long index) const {
    for (int t = 0; t < eCSMT_MAX; ++t)
        if (m_IDShortcuts[t] == groupId) return GetEntry(CAP_SELECTED_MESH_TYPE(t), index);
    return nullptr;
}

CAPPartDBEntry* CAPPartTable::FindFirstEntry(unsigned long groupId) const {
    for (int32_t i = 0; i < m_NumEntries; ++i)
        if (m_PartTable[i].ID == groupId) return &m_PartTable[i];
    return nullptr;
}

long CAPPartTable::GetNumEntries(unsigned long groupId) const {
    if (groupId == 0) return 0;
    long count = 0;
    for (int32_t i = 0; i < m_NumEntries; ++i)
        if (m_PartTable[i].ID == groupId) ++count;
    return count;
}
