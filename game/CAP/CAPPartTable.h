// The parts table: for every part group the parts a created player can pick, each naming the archive,
// model and texture it is built from, its menu thumbnail, the texture layer it paints into, its default
// colours and the body meshes it needs. Read from "CAP/CAPPT_BE.BIN" (layout in CapPartsFile.h) into
// the one global table CapPartsTable.
#pragma once

#include <cstdint>

#include "game/CAP/CAPModelInfo.h"

// One part, as the file holds it (converted to host order on load).
struct CAPPartDBEntry {
    uint32_t ID;                // the group id (a part field's id, or the mask designs' id)
    uint16_t wadname;           // string index of the archive of the part's model and textures; 0 none
    uint16_t modelname;         // string index of the part's model; 0 when it has no mesh
    uint16_t texturename;       // string index of its texture; 0 none. Skin: a format with one integer
    uint16_t thumbnailwadname;  // string index of the group's thumbnail archive (read from the first entry)
    uint16_t thumbnailname;     // string index of this part's thumbnail
    uint16_t texturelayer;      // 0 skin, 1 tattoos, 2 body hair, 3 clothing, 4 decals
    uint32_t colorA;            // default colours 0xRRGGBBAA
    uint32_t colorB;
    uint32_t defaults;          // bit n: body mesh n is drawn and merged while the part is worn
};

class CAPPartTable {
public:
    // Loads "CAP/CAPPT_BE.BIN".
    CAPPartTable();
    ~CAPPartTable();
    CAPPartTable(const CAPPartTable&) = delete;
    CAPPartTable& operator=(const CAPPartTable&) = delete;

    // Reads the file and fills the per-group shortcuts. A file that cannot be opened, or whose size does
    // not hold what its counts promise, leaves the table empty.
    void LoadTable();
    // Frees the strings and entries; both counts become 0 and every shortcut null.
    void FreeTable();

    // The name of a string index; null for index <= 0 or past the last string.
    const char* GetString(long index) const;
    // Entry `index` of a group; null when the group has no entries or index is outside 0..count-1.
    CAPPartDBEntry* GetEntry(CAP_SELECTED_MESH_TYPE type, long index) const;
    // The same by group id: the first group type carrying the id; null when none does.
    CAPPartDBEntry* GetEntry(unsigned long groupId, long index) const;
    // The first entry of the table with this group id; null when none or nothing is loaded.
    CAPPartDBEntry* FindFirstEntry(unsigned long groupId) const;
    // The number of entries with this group id; 0 when nothing is loaded or groupId is 0.
    long GetNumEntries(unsigned long groupId) const;

    long NumStrings() const { return m_NumStrings; }
    long NumEntries() const { return m_NumEntries; }

private:
    char** m_StringTable = nullptr;
    int32_t m_NumStrings = 0;
    CAPPartDBEntry* m_PartTable = nullptr;
    int32_t m_NumEntries = 0;
    CAPPartDBEntry* m_Shortcuts[eCSMT_MAX] = {};
    uint32_t m_IDShortcuts[eCSMT_MAX] = {};
    int32_t m_NumParts[eCSMT_MAX] = {};
};

// The loaded table; null until LoadCapDatabase.
extern CAPPartTable* CapPartsTable;
// Creates (and so loads) CapPartsTable when it does not exist yet.
void LoadCapDatabase();
// Destroys CapPartsTable; nothing when there is none.
void FreeCapDatabase();
