// WAD archives: the synchronous loader, the chunk type dispatch, override archives, random access through
// a table of contents, and the background loader task. Every size and offset read from an archive is
// checked against the bytes the file still holds before anything is allocated or read; a damaged archive
// ends its load with a message, its file closed and what it loaded so far freed.
#include "engine/Wad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/Heap.h"
#include "engine/LZO.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorNamePtrTable.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/SymbolTrans.h"

namespace {

constexpr uint32_t TYPE_TOC = FourCC("TOC");
constexpr uint32_t TYPE_BIN = FourCC("BIN");
constexpr uint32_t TYPE_PHO = FourCC("PHO");
constexpr uint32_t TYPE_NUL = FourCC("NUL");
constexpr uint32_t TYPE_TIM = FourCC("TIM");
constexpr uint32_t TYPE_SFX = FourCC("SFX");
constexpr uint32_t TYPE_PHA = FourCC("PHA");
constexpr uint32_t WAD_NAME_BUFFER = FILE_NAME_LENGTH + 8;

struct s_wad_user_type {
    uint32_t type;
    WadLoadFunc loadFunc;
    WadFreeFunc freeFunc;
};

// The engine's resource types, in their fixed places; their loaders register as their modules start.
s_wad_user_type WadBuiltinTypes[] = {
    {FourCC("TIM"), nullptr, nullptr}, {FourCC("SPR"), nullptr, nullptr}, {FourCC("FNT"), nullptr, nullptr},
    {FourCC("F3D"), nullptr, nullptr}, {FourCC("TXT"), nullptr, nullptr}, {FourCC("SFX"), nullptr, nullptr},
    {FourCC("STG"), nullptr, nullptr}, {FourCC("PHM"), nullptr, nullptr}, {FourCC("PHA"), nullptr, nullptr},
    {FourCC("PAT"), nullptr, nullptr}, {FourCC("GRP"), nullptr, nullptr}, {FourCC("WRL"), nullptr, nullptr},
};
s_wad_user_type WadUserTypes[WAD_MAX_USER_TYPES];
uint32_t WadUserTypeCount = 0;

s_stdrec* WadRecords = nullptr;
s_stdrec* WadTocRecords = nullptr;
s_wad_toc* WadTocList = nullptr;
s_stdrec* WadStatusRecords = nullptr;
s_wad_status* WadStatusQueue = nullptr;
s_thread* WadLoadThreadPtr = nullptr;
bool WadLoadThreadRunning = false;
uint8_t WadAsyncHeaderBytes[WAD_HEADER_SIZE];  // one header buffer serves every queued load
uint8_t WadAsyncLengthWord[4];
s_wad_header WadAsyncHeader;

s_wad_user_type* BuiltinType(uint32_t type) {
    for (s_wad_user_type& t : WadBuiltinTypes)
        if (t.type == type) return &t;
    return nullptr;
}

s_wad_user_type* UserType(uint32_t type) {
    for (uint32_t i = 0; i < WadUserTypeCount; ++i)
        if (WadUserTypes[i].type == type) return &WadUserTypes[i];
    return nullptr;
}

s_wad_header WadHeaderRead(const uint8_t* raw) {
    s_wad_header h;
    std::memcpy(h.name, raw, 16);
    std::memcpy(h.ext, raw + 16, 4);
    h.size = BeRead32(raw + 20);
    h.flags = BeRead16(raw + 24);
    h.parm = BeRead16(raw + 26);
    h.id = BeRead32(raw + 28);
    return h;
}

// The end marker: the type "WEND" and the zero byte after it.
bool WadIsEnd(const uint8_t* raw) { return std::memcmp(raw + 16, "WEND", 4) == 0 && raw[20] == 0; }

bool EndsWith(const char* name, const char* ext) {
    size_t n = std::strlen(name);
    return n >= 4 && std::strcmp(name + n - 4, ext) == 0;
}

// The archive's file name: ".WAD" appended unless it already names an archive. False when it does not fit.
bool WadFileName(const char* name, char* out, bool always) {
    size_t n = strnlen(name, WAD_NAME_BUFFER);
    bool keep = !always && (EndsWith(name, ".WAD") || EndsWith(name, ".wad") || EndsWith(name, ".OWD") ||
                            EndsWith(name, ".owd"));
    if (n + (keep ? 0 : 4) >= WAD_NAME_BUFFER) return false;
    std::memcpy(out, name, n);
    std::strcpy(out + n, keep ? "" : ".WAD");
    return true;
}

const char* WadAllocTag(uint32_t flags) {
    if (flags & WAD_FLAG_BEST_FIT) return "MallocBestFit";
    if (flags & WAD_FLAG_LOW) return "MallocLow";
    return "Malloc";
}

void WadAppend(s_wad*& list, s_wad* record) {
    record->next = nullptr;
    if (!list) {
        record->prev = nullptr;
        list = record;
        return;
    }
    s_wad* last = list;
    while (last->next) last = last->next;
    last->next = record;
    record->prev = last;
}

// A chunk's name or type as it may be printed: the file's bytes up to the first zero, with anything
// but printable ASCII (and the backslash) escaped as \xNN.
struct WadPrintable {
    char text[16 * 4 + 1];
    WadPrintable(const char* bytes, size_t max) {
        size_t at = 0;
        for (size_t i = 0; i < max && bytes[i]; ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x20 && c < 0x7F && c != '\\') {
                text[at++] = char(c);
            } else {
                std::snprintf(text + at, 5, "\\x%02X", c);
                at += 4;
            }
        }
        text[at] = 0;
    }
};

[[noreturn]] void WadHalt(const char* message) { DEBUG_ERROR("%s", message); }

// A chunk whose payload the file cannot hold, or too large to be real, fails the load: both are
// damage in the archive (named when the caller knows it), not a want of memory.
bool WadChunkFits(const s_wad_header& h, uint32_t compressedLength, uint32_t left, const char* archive) {
    bool packed = (h.flags & WAD_CHUNK_COMPRESSED) != 0;
    uint32_t payload = packed ? compressedLength : h.size;
    const char* in = archive ? " in " : "";
    if (!archive) archive = "";
    if (h.size > WAD_MAX_CHUNK_SIZE) {
        DEBUG_PRINT("WAD: [%s] %s - Damaged chunk%s%s (a size of %u bytes, beyond any chunk)!\n",
                    WadPrintable(h.ext, 4).text, WadPrintable(h.name, 16).text, in, archive, h.size);
        return false;
    }
    if (payload > left) {
        DEBUG_PRINT("WAD: [%s] %s - Chunk runs past the end of the file%s%s (%u bytes, %u left)!\n",
                    WadPrintable(h.ext, 4).text, WadPrintable(h.name, 16).text, in, archive, payload, left);
        return false;
    }
    return true;
}

// The chunk's block: sound banks, animation banks and textures from the system extra heap.
uint8_t* WadAllocBlock(const s_wad_header& h, uint32_t size, uint32_t flags) {
    uint32_t type = BeRead32(h.ext);
    SetMemHeap(type);
    uint8_t* block = static_cast<uint8_t*>(QorAlignedMalloc(size, 32, WadAllocTag(flags), "Wad", __LINE__));
    UnsetMemHeap(type);
    if (!block) DEBUG_PRINT("WAD: [%s] %s - Out of RAM (Requested %d bytes)!\n",
                            WadPrintable(h.ext, 4).text, WadPrintable(h.name, 16).text, int32_t(size));
    return block;
}

// Where a chunk was read from: its archive's name and its place in the archive (counted from 0).
struct WadChunkPlace {
    const char* archive;
    uint32_t index;
};

// A packed chunk that cannot be unpacked stops the program as its damage always has; first the archive,
// the chunk and what is wrong with it are named in one line.
[[noreturn]] void WadPackedHalt(const s_wad_header& h, WadChunkPlace at, const char* why, const char* message) {
    DEBUG_PRINT("WAD: [%s] %s - Damaged packed chunk %u in %s (%s)!\n", WadPrintable(h.ext, 4).text,
                WadPrintable(h.name, 16).text, at.index, at.archive ? at.archive : "", why);
    WadHalt(message);
}

// A packed length above the unpacked size is damage that stops the program.
void WadCheckPackedLength(const s_wad_header& h, uint32_t compressedLength, WadChunkPlace at) {
    if (compressedLength <= h.size) return;
    char why[64];
    std::snprintf(why, sizeof why, "a packed length of %u bytes for %u unpacked", compressedLength, h.size);
    WadPackedHalt(h, at, why, "Compressed Data Size larger than Uncompressed Data Size!\n");
}

// Unpacks a packed payload at `packed` into the chunk's block; the header's size becomes the unpacked length.
void WadUnpackFrom(s_wad_header& h, const uint8_t* packed, uint32_t packedLength, uint8_t* block, WadChunkPlace at) {
    uint32_t length = h.size;
    int32_t result = LZOUnpack(packed, packedLength, block, &length);
    if (result != 0) WadPackedHalt(h, at, LZOErrorName(result), "");
    h.size = length;
}

// Unpacks a packed payload read to the end of its own block.
void WadUnpack(s_wad_header& h, uint8_t* block, const s_wad_chunk_layout& layout, WadChunkPlace at) {
    WadUnpackFrom(h, block + layout.readOffset, layout.readLength, block, at);
}

// Space for a packed payload read at file position `position`, apart from the chunk's block: its bytes
// start at an address that agrees with the position modulo 32, so what the read window does not hold goes
// straight from the disc into it. The decoder then reads them from there, and the block's end is not used
// (the block keeps its size). Null when there is no room (the payload then goes to the end of the block).
uint8_t* WadPackedSpace(uint32_t length, uint32_t position, uint8_t** packed) {
    uint8_t* space = static_cast<uint8_t*>(QorMalloc(length + 32, "Malloc", "LZO", __LINE__));
    if (space) *packed = space + ((position - uint32_t(uintptr_t(space))) & 31u);
    return space;
}

void WadFreeList(s_wad* list) {
    for (s_wad* r = list; r;) {
        s_wad* next = r->next;
        WadFreeData(r);
        r = next;
    }
}

void WadTypeText(uint32_t type, char out[5]) {
    BeWrite32(out, type);
    out[4] = 0;
}

}  // namespace

// ---- Types and pools ----

long WadColdReset() {
    WadUserTypeCount = 0;
    for (s_wad_user_type& t : WadBuiltinTypes) t.loadFunc = nullptr, t.freeFunc = nullptr;
    return 0;
}

long WadWarmReset(uint32_t maxWad) {
    // Pools an earlier reset made on the host (there were no heaps) are given back.
    for (s_stdrec* pool : {WadRecords, WadTocRecords, WadStatusRecords}) QorMallocFreeHostBlock(pool);
    WadRecords = RecordCreate(maxWad, uint32_t(sizeof(s_wad)));
    WadTocRecords = RecordCreate(WAD_MAX_TOC, uint32_t(sizeof(s_wad_toc)));
    WadTocList = nullptr;
    WadStatusRecords = RecordCreate(WAD_MAX_STATUS, uint32_t(sizeof(s_wad_status)));
    WadStatusQueue = nullptr;
    // The task list is laid out afresh before this reset: the loading task of an earlier start is gone.
    WadLoadThreadPtr = nullptr;
    WadLoadThreadRunning = false;
    return 0;
}

void WadRegisterType(uint32_t type, WadLoadFunc loadFunc, WadFreeFunc freeFunc) {
    if (s_wad_user_type* t = BuiltinType(type)) {
        t->loadFunc = loadFunc;
        t->freeFunc = freeFunc;
        return;
    }
    if (WadUserTypeCount >= WAD_MAX_USER_TYPES) {
        DEBUG_PRINT("WAD: User Type Table Full\n");
        return;
    }
    WadUserTypes[WadUserTypeCount++] = {type, loadFunc, freeFunc};
}

void SetMemHeap(uint32_t type) {
    if ((type == TYPE_SFX || type == TYPE_PHA || type == TYPE_TIM) && SystemExtraHeap) QorHeapPush(SystemExtraHeap);
}

void UnsetMemHeap(uint32_t type) {
    if ((type == TYPE_SFX || type == TYPE_PHA || type == TYPE_TIM) && SystemExtraHeap) QorHeapPop();
}

s_wad_chunk_layout WadChunkLayout(const s_wad_header& header, uint32_t compressedLength) {
    if (header.flags & WAD_CHUNK_COMPRESSED)
        return {header.size + WAD_COMPRESSED_SLACK, header.size - compressedLength + WAD_COMPRESSED_SLACK,
                compressedLength};
    return {header.size, 0, header.size};
}

// ---- Chunk dispatch ----

s_wad* WadLoadData(const s_wad_header* header, void* data, uint32_t flags) {
    DEBUG_PRINT("  0x%08x [%s] %s\t\t\t\t - %d bytes\n", unsigned(uintptr_t(data)), WadPrintable(header->ext, 4).text,
                WadPrintable(header->name, 16).text, int32_t(header->size));
    s_wad* record = WadRecords ? static_cast<s_wad*>(RecordAlloc(WadRecords)) : nullptr;
    if (!record) {
        DEBUG_PRINT("WAD: [%s] %s - Out of wad records!\n",
                    WadPrintable(header->ext, 4).text, WadPrintable(header->name, 16).text);
        WadHalt("");
    }
    std::memset(record, 0, sizeof *record);
    uint32_t type = BeRead32(header->ext);
    record->type = type;
    std::memcpy(record->name, header->name, 16);
    char typeText[5];
    WadTypeText(type, typeText);

    if (type == TYPE_TOC) {
        record->address = data;
        return record;
    }
    if (type == TYPE_BIN) {
        s_DATA_ENTRY* entry = DataLoad(header->name, "BIN", data, -1);
        // A name already registered keeps its own block: this one has no owner.
        if (!entry || entry->addr != data) QorMallocFree(data);
        record->address = entry;
    } else if (type == TYPE_PHO) {
        QorMallocFree(data);  // accepted; nothing reads it
    } else {
        s_wad_user_type* t = BuiltinType(type);
        if (!t || !t->loadFunc) t = UserType(type);
        if (t && t->loadFunc) {
            s_wad_header h = *header;
            if (type == TYPE_PHA && (flags & WAD_FLAG_MIN_DATA_SET)) h.flags |= WAD_CHUNK_PARTIAL;
            record->address = t->loadFunc(&h, data, h.flags);
        } else {
            DEBUG_PRINT("WAD: Unsupported type %s\n", typeText);
            QorMallocFree(data);
        }
    }
    DataRegister(header->name, typeText, SymbolTransDataId(header->id));
    return record;
}

void WadFreeData(s_wad* record) {
    uint32_t type = record->type;
    if (type == TYPE_TOC) {
        QorMallocFree(record->address);
    } else if (type == TYPE_BIN) {
        DataRemove(static_cast<s_DATA_ENTRY*>(record->address));
    } else if (type != TYPE_PHO && type != TYPE_NUL) {
        s_wad_user_type* t = BuiltinType(type);
        if (!t || !t->freeFunc) t = UserType(type);
        // A chunk whose loader gave nothing has nothing to release.
        if (t && t->freeFunc && record->address) t->freeFunc(record->address);
    }
    RecordFree(WadRecords, record);
}

// ---- Synchronous loading ----

s_wad* WadLoadOverride(const char* name, uint32_t flags) {
    char overrideName[WAD_NAME_BUFFER];
    size_t n = strnlen(name, WAD_NAME_BUFFER);
    if (EndsWith(name, ".WAD") || EndsWith(name, ".wad")) n -= 4;
    if (n + 4 >= WAD_NAME_BUFFER) return nullptr;
    std::memcpy(overrideName, name, n);
    std::strcpy(overrideName + n, ".OWD");
    if (!FileExist(overrideName)) return nullptr;
    DEBUG_PRINT("Wad Load Override: %s\n", overrideName);
    return WadLoad(overrideName, flags & ~WAD_FLAG_OVERRIDE);
}

s_wad* WadLoad(const char* name, uint32_t flags) {
    DrawWait();
    s_wad* override = (flags & WAD_FLAG_OVERRIDE) ? WadLoadOverride(name, flags) : nullptr;
    DEBUG_PRINT((flags & WAD_FLAG_MIN_DATA_SET) ? "Wad Load (MIN_DATA_SET): %s\n" : "Wad Load: %s\n", name);
    DEBUG_PRINT("-----------------------------\n");
    uint32_t availIn = HeapPrintAvail("WadLoad In");

    s_wad* list = nullptr;
    bool failed = false;
    char fileName[WAD_NAME_BUFFER];
    int32_t fid = WadFileName(name, fileName, false) ? FileOpen(fileName, "rb") : 0;
    if (fid) {
        uint32_t left = FileGetSize(fid);
        // Fewer bytes than a header are the file's padding.
        for (uint32_t index = 0; left >= WAD_HEADER_SIZE; ++index) {
            uint8_t raw[WAD_HEADER_SIZE];
            uint32_t got = FileReadBytes(fid, raw, WAD_HEADER_SIZE);
            if (got != WAD_HEADER_SIZE) {
                failed = true;
                break;
            }
            left -= WAD_HEADER_SIZE;
            if (WadIsEnd(raw)) break;
            s_wad_header h = WadHeaderRead(raw);
            uint32_t compressedLength = 0;
            if (h.flags & WAD_CHUNK_COMPRESSED) {
                uint8_t word[4];
                if (left < 4 || FileReadBytes(fid, word, 4) != 4) {
                    DEBUG_PRINT("WAD: [%s] %s - Chunk runs past the end of the file (4 bytes, %u left)!\n",
                                WadPrintable(h.ext, 4).text, WadPrintable(h.name, 16).text, left);
                    failed = true;
                    break;
                }
                left -= 4;
                compressedLength = BeRead32(word);
                WadCheckPackedLength(h, compressedLength, {fileName, index});
            }
            if (!WadChunkFits(h, compressedLength, left, fileName)) {
                failed = true;
                break;
            }
            s_wad_chunk_layout layout = WadChunkLayout(h, compressedLength);
            uint8_t* block = WadAllocBlock(h, layout.blockSize, flags);
            if (!block) {
                failed = true;
                break;
            }
            uint8_t* dest = block + layout.readOffset;
            uint8_t* space = (h.flags & WAD_CHUNK_COMPRESSED)
                                 ? WadPackedSpace(layout.readLength, FileGetSize(fid) - left, &dest)
                                 : nullptr;
            got = FileReadBytes(fid, dest, layout.readLength);
            left -= layout.readLength;
            if (got != layout.readLength) {
                QorMallocFree(space);
                QorMallocFree(block);
                failed = true;
                break;
            }
            if (h.flags & WAD_CHUNK_COMPRESSED) WadUnpackFrom(h, dest, layout.readLength, block, {fileName, index});
            QorMallocFree(space);
            WadAppend(list, WadLoadData(&h, block, flags));
        }
        FileClose(fid);
    }
    // A damaged archive gives nothing: what it loaded so far goes again.
    if (failed) {
        WadFreeList(list);
        list = nullptr;
    }
    uint32_t availOut = HeapPrintAvail("WadLoad Out");
    DEBUG_PRINT("Total Size = %d \n-----------------------------\n", int32_t(availIn - availOut));
    if (list) list->override = override;
    else if (override) WadFree(override);
    return list;
}

void WadFree(s_wad* list) {
    s_wad* override = list ? list->override : nullptr;
    HeapPrintAvail("WadFree In ");
    WadFreeList(list);
    HeapPrintAvail("WadFree Out");
    if (override) {
        DEBUG_PRINT("Wad Free Override\n");
        HeapPrintAvail("WadFree In ");
        WadFreeList(override);
        HeapPrintAvail("WadFree Out");
    }
}

// ---- Random access ----

s_wad_toc* WadOpen(const char* name) {
    DEBUG_PRINT("Wad Open: %s\n", name);
    char fileName[WAD_NAME_BUFFER];
    int32_t fid = WadFileName(name, fileName, true) ? FileOpen(fileName, "rb") : 0;
    if (!fid) return nullptr;
    uint8_t raw[WAD_HEADER_SIZE];
    uint32_t fileSize = FileGetSize(fid);
    if (FileReadBytes(fid, raw, WAD_HEADER_SIZE) != WAD_HEADER_SIZE || BeRead32(raw + 16) != TYPE_TOC) {
        DEBUG_PRINT("WadOpen: No TOC chunk in file %s!\n", name);
        FileClose(fid);
        return nullptr;
    }
    s_wad_header h = WadHeaderRead(raw);
    if (h.size > fileSize - WAD_HEADER_SIZE) {
        DEBUG_PRINT("WadOpen: TOC chunk runs past the end of file %s!\n", name);
        FileClose(fid);
        return nullptr;
    }
    s_wad_toc* toc = WadTocRecords ? static_cast<s_wad_toc*>(RecordAlloc(WadTocRecords)) : nullptr;
    if (!toc) {
        DEBUG_PRINT("WadOpen: Out of WAD_TOC records!\n");
        FileClose(fid);
        return nullptr;
    }
    s_wad_toc_entry* entries =
        static_cast<s_wad_toc_entry*>(QorAlignedMalloc(h.size ? h.size : 1, 32, "Malloc", "Wad", __LINE__));
    if (!entries || FileReadBytes(fid, entries, h.size) != h.size) {
        DEBUG_PRINT(entries ? "WadOpen: TOC chunk runs past the end of file %s!\n" : "WadOpen: Out of RAM!\n", name);
        QorMallocFree(entries);
        RecordFree(WadTocRecords, toc);
        FileClose(fid);
        return nullptr;
    }
    // As many entries as the chunk holds, whatever its count says.
    uint32_t numEntries = h.parm < h.size / WAD_TOC_ENTRY_SIZE ? h.parm : h.size / WAD_TOC_ENTRY_SIZE;
    for (uint32_t i = 0; i < numEntries; ++i) {
        s_wad_toc_entry& e = entries[i];
        e.offset = BeRead32(&e.offset);
        e.size = BeRead32(&e.size);
        e.flags = BeRead32(&e.flags);
        e.id = BeRead32(&e.id);
    }
    // The name is kept for messages only: a longer path keeps its first characters.
    const size_t nameLength = std::min(std::strlen(fileName), sizeof toc->filename - 1);
    std::memcpy(toc->filename, fileName, nameLength);
    toc->filename[nameLength] = '\0';
    toc->fid = fid;
    toc->numEntries = numEntries;
    toc->entries = entries;
    toc->wads = nullptr;
    toc->table = new CNamePtrTable(numEntries);
    for (uint32_t i = 0; i < numEntries; ++i) toc->table->Add(entries[i].name, intptr_t(&entries[i]));
    toc->prev = nullptr;
    toc->next = WadTocList;
    if (WadTocList) WadTocList->prev = toc;
    WadTocList = toc;
    return toc;
}

s_wad_toc_entry* WadRead(s_wad_toc* toc, const char* name, const char* ext, void** data) {
    CNamePtr* found = toc->table->Find(name);
    s_wad_toc_entry* entry = found ? reinterpret_cast<s_wad_toc_entry*>(found->m_Value) : nullptr;
    // Two chunks may share a name with different types: the type decides.
    if (entry && std::strncmp(entry->ext, ext, 4) != 0) {
        entry = nullptr;
        for (uint32_t i = 0; i < toc->numEntries && !entry; ++i)
            if (std::strncmp(toc->entries[i].name, name, 16) == 0 && std::strncmp(toc->entries[i].ext, ext, 4) == 0)
                entry = &toc->entries[i];
    }
    if (!entry) {
        DEBUG_PRINT("WadRead: Wad not found (%s.%s)!\n", name, ext);
        return nullptr;
    }
    // Its place in the file: the table of contents is the first chunk.
    const WadChunkPlace at = {toc->filename, uint32_t(entry - toc->entries) + 1};
    uint32_t fileSize = FileGetSize(toc->fid);
    s_wad_header h = {};
    std::memcpy(h.name, entry->name, 16);
    std::memcpy(h.ext, entry->ext, 4);
    h.size = entry->size;
    h.flags = uint16_t(entry->flags);
    uint32_t compressedLength = 0;
    uint32_t left = entry->offset <= fileSize ? fileSize - entry->offset : 0;
    bool fits = entry->offset <= fileSize;
    FileSeek(toc->fid, int32_t(fits ? entry->offset : 0), 0);
    if (fits && (h.flags & WAD_CHUNK_COMPRESSED)) {
        uint8_t word[4];
        fits = left >= 4 && FileReadBytes(toc->fid, word, 4) == 4;
        compressedLength = fits ? BeRead32(word) : 0;
        left = fits ? left - 4 : 0;
        if (fits) WadCheckPackedLength(h, compressedLength, at);
    }
    if (!fits || !WadChunkFits(h, compressedLength, left, nullptr)) {
        DEBUG_PRINT("WadRead: Bad entry (%s.%s)!\n", name, ext);
        return nullptr;
    }
    s_wad_chunk_layout layout = WadChunkLayout(h, compressedLength);
    uint8_t* block = static_cast<uint8_t*>(QorAlignedMalloc(layout.blockSize, 32, "Malloc", "Wad", __LINE__));
    if (!block) {
        DEBUG_PRINT("WadRead: Out of RAM!\n");
        return nullptr;
    }
    if (FileReadBytes(toc->fid, block + layout.readOffset, layout.readLength) != layout.readLength) {
        DEBUG_PRINT("WadRead: Bad entry (%s.%s)!\n", name, ext);
        QorMallocFree(block);
        return nullptr;
    }
    if (h.flags & WAD_CHUNK_COMPRESSED) WadUnpack(h, block, layout, at);
    *data = block;
    return entry;
}

s_wad* WadReadData(s_wad_toc* toc, const char* name, const char* ext) {
    void* data = nullptr;
    s_wad_toc_entry* entry = WadRead(toc, name, ext, &data);
    if (!entry) return nullptr;
    s_wad_header h = {};
    std::memcpy(h.name, entry->name, 16);
    std::memcpy(h.ext, entry->ext, 4);
    h.size = entry->size;
    h.flags = uint16_t(entry->flags);
    h.id = entry->id;
    s_wad* record = WadLoadData(&h, data, 0);
    record->override = nullptr;
    if (!toc->wads) {
        record->next = record->prev = nullptr;
        toc->wads = record;
    } else {
        record->prev = toc->wads;
        record->next = toc->wads->next;
        if (record->next) record->next->prev = record;
        toc->wads->next = record;
    }
    return record;
}

void WadClose(s_wad_toc* toc) {
    DEBUG_PRINT("Wad Close\n");
    if (toc->fid > 0) FileClose(toc->fid);
    WadFree(toc->wads);
    QorMallocFree(toc->entries);
    delete toc->table;
    if (toc->prev) toc->prev->next = toc->next;
    else WadTocList = toc->next;
    if (toc->next) toc->next->prev = toc->prev;
    RecordFree(WadTocRecords, toc);
}

s_wad_toc* WadFindToc(const char* name, const char* ext) {
    for (s_wad_toc* toc = WadTocList; toc; toc = toc->next)
        for (uint32_t i = 0; i < toc->numEntries; ++i)
            if (std::strncmp(toc->entries[i].name, name, 16) == 0 && std::strncmp(toc->entries[i].ext, ext, 4) == 0)
                return toc;
    return nullptr;
}

// ---- Asynchronous loading ----

namespace {

void WadStatusUnlink(s_wad_status* status) {
    if (status->prev) status->prev->next = status->next;
    else if (WadStatusQueue == status) WadStatusQueue = status->next;
    if (status->next) status->next->prev = status->prev;
    status->next = status->prev = nullptr;
}

// Bytes the last read of the load's file delivered.
uint32_t WadAsyncBytesRead(const s_wad_status* status) {
    return NgcFileGetPtr(FileGetDVDInfo(status->fid))->bytesReadTotal;
}

void WadAsyncStartRead(s_wad_status* status, void* buffer, uint32_t length, e_wad_state next) {
    FileReadBytesAsync(status->fid, buffer, length);
    status->readLength = length;
    status->filesize -= int32_t(length);
    status->state = next;
}

// The bank's header and animation table only; each animation record's channel offset becomes the file
// offset its data is streamed from. Blocking reads.
void WadAsyncPartialAnimation(s_wad_status* status, const s_wad_header& h) {
    uint32_t base = uint32_t(status->orgfilesize - status->filesize) - WAD_HEADER_SIZE;
    uint8_t bank[32];
    if (h.size < sizeof bank || FileReadBytes(status->fid, bank, sizeof bank) != sizeof bank) {
        DEBUG_PRINT("WAD: [%s] %s - Bad animation bank!\n",
                    WadPrintable(h.ext, 4).text, WadPrintable(h.name, 16).text);
        status->state = WAD_STATE_ERROR;
        return;
    }
    uint32_t numAnim = BeRead16(bank + 8);
    uint32_t animList = BeRead32(bank + 12);
    uint64_t partLength = uint64_t(animList) + uint64_t(numAnim) * 36;
    if (partLength < sizeof bank || partLength > h.size) {
        DEBUG_PRINT("WAD: [%s] %s - Bad animation bank!\n",
                    WadPrintable(h.ext, 4).text, WadPrintable(h.name, 16).text);
        status->state = WAD_STATE_ERROR;
        return;
    }
    uint8_t* block = static_cast<uint8_t*>(QorAlignedMalloc(uint32_t(partLength), 32, "Malloc", "Wad", __LINE__));
    if (!block) return;  // tried again at the next step
    uint32_t rest = uint32_t(partLength) - sizeof bank;
    if (FileReadBytes(status->fid, block + sizeof bank, rest) != rest) {
        QorMallocFree(block);
        status->state = WAD_STATE_ERROR;
        return;
    }
    std::memcpy(block, bank, sizeof bank);
    for (uint32_t i = 0; i < numAnim; ++i) {
        uint8_t* channels = block + animList + i * 36 + 32;
        BeWrite32(channels, BeRead32(channels) + base);
    }
    FileSeek(status->fid, int32_t(h.size - uint32_t(partLength)), 1);
    status->filesize -= int32_t(h.size);
    status->address = block;
    status->readLength = 0;
    status->state = WAD_STATE_WAIT_READ_DATA;
}

void WadAsyncReadData(s_wad_status* status) {
    s_wad_header& h = WadAsyncHeader;
    bool packed = (h.flags & WAD_CHUNK_COMPRESSED) != 0;
    if (packed) WadCheckPackedLength(h, status->compressedLength, {status->filename, status->chunkIndex});
    if (WadIsEnd(WadAsyncHeaderBytes)) {
        FileClose(status->fid);
        status->fid = 0;
        status->state = WAD_STATE_DONE;
        return;
    }
    if (!WadChunkFits(h, status->compressedLength, uint32_t(status->filesize), status->filename)) {
        status->state = WAD_STATE_ERROR;
        return;
    }
    uint32_t type = BeRead32(h.ext);
    if ((status->flags & WAD_FLAG_MIN_DATA_SET) && !(status->flags & (WAD_FLAG_BEST_FIT | WAD_FLAG_LOW))) {
        if (type != TYPE_PHA) {
            DEBUG_PRINT("WAD: [%s] %s - Only animation banks in MIN_DATA_SET WADs!\n",
                        WadPrintable(h.ext, 4).text, WadPrintable(h.name, 16).text);
            WadHalt("");
        }
        if (packed) WadHalt("Cannot Compressed MIN_DATA_SET Animation WADs!\n");
        WadAsyncPartialAnimation(status, h);
        return;
    }
    s_wad_chunk_layout layout = WadChunkLayout(h, status->compressedLength);
    // Textures from the extra heap; animation banks from it when it has room left; the rest (sound banks
    // too) from the current heap.
    bool extra = SystemExtraHeap && (type == TYPE_TIM || type == TYPE_PHA);
    if (extra) QorHeapPush(SystemExtraHeap);
    uint8_t* block =
        static_cast<uint8_t*>(QorAlignedMalloc(layout.blockSize, 32, WadAllocTag(status->flags), "Wad", __LINE__));
    if (extra) QorHeapPop();
    if (!block) return;  // tried again at the next step
    status->address = block;
    WadAsyncStartRead(status, block + layout.readOffset, layout.readLength, WAD_STATE_WAIT_READ_DATA);
}

// One step of a load.
void WadLoadStep(s_wad_status* status) {
    switch (status->state) {
        case WAD_STATE_START: {
            char fileName[WAD_NAME_BUFFER];
            DEBUG_PRINT("Open WAD Aysnc %s\n", status->filename);
            status->fid = !status->nameTooLong && WadFileName(status->filename, fileName, false)
                              ? FileOpen(fileName, "rb")
                              : 0;
            if (!status->fid) {
                status->state = WAD_STATE_ERROR;
                break;
            }
            status->filesize = status->orgfilesize = int32_t(FileGetSize(status->fid));
            status->passCount = PassCount;
            status->state = WAD_STATE_READ_HEADER;
            break;
        }
        case WAD_STATE_READ_HEADER:
            // Fewer bytes than a header are the file's padding.
            if (status->filesize < int32_t(WAD_HEADER_SIZE)) {
                FileClose(status->fid);
                status->fid = 0;
                status->state = WAD_STATE_DONE;
                break;
            }
            WadAsyncStartRead(status, WadAsyncHeaderBytes, WAD_HEADER_SIZE, WAD_STATE_WAIT_READ_HEADER);
            break;
        case WAD_STATE_WAIT_READ_HEADER:
            if (!FileReadStatus(status->fid)) break;
            if (WadAsyncBytesRead(status) != WAD_HEADER_SIZE) {
                status->state = WAD_STATE_ERROR;
                break;
            }
            WadAsyncHeader = WadHeaderRead(WadAsyncHeaderBytes);
            status->compressedLength = 0;
            if ((WadAsyncHeader.flags & WAD_CHUNK_COMPRESSED) && !WadIsEnd(WadAsyncHeaderBytes)) {
                if (status->filesize < 4) {
                    status->state = WAD_STATE_ERROR;
                    break;
                }
                WadAsyncStartRead(status, WadAsyncLengthWord, 4, WAD_STATE_WAIT_READ_CMP_LENGTH);
            } else {
                status->state = WAD_STATE_READ_DATA;
            }
            break;
        case WAD_STATE_WAIT_READ_CMP_LENGTH:
            if (!FileReadStatus(status->fid)) break;
            if (WadAsyncBytesRead(status) != 4) {
                status->state = WAD_STATE_ERROR;
                break;
            }
            status->compressedLength = BeRead32(WadAsyncLengthWord);
            status->state = WAD_STATE_READ_DATA;
            break;
        case WAD_STATE_READ_DATA:
            WadAsyncReadData(status);
            break;
        case WAD_STATE_WAIT_READ_DATA: {
            if (status->readLength && !FileReadStatus(status->fid)) break;
            if (status->readLength && WadAsyncBytesRead(status) != status->readLength) {
                QorMallocFree(status->address);
                status->address = nullptr;
                status->state = WAD_STATE_ERROR;
                break;
            }
            s_wad_header h = WadAsyncHeader;
            if (h.flags & WAD_CHUNK_COMPRESSED)
                WadUnpack(h, status->address, WadChunkLayout(h, status->compressedLength),
                          {status->filename, status->chunkIndex});
            uint8_t* block = status->address;
            status->address = nullptr;
            WadAppend(status->wads, WadLoadData(&h, block, status->flags));
            status->state = WAD_STATE_WAIT_LOAD_DATA;
            break;
        }
        case WAD_STATE_WAIT_LOAD_DATA:
            ++status->chunkIndex;
            status->state = WAD_STATE_READ_HEADER;
            break;
        case WAD_STATE_DONE:
        case WAD_STATE_ERROR:
            break;
    }
}

}  // namespace

s_wad_status* WadLoadAsync(const char* name, uint32_t flags) {
    flags |= WAD_FLAG_OVERRIDE;
    s_wad* override = WadLoadOverride(name, flags);
    DEBUG_PRINT((flags & WAD_FLAG_MIN_DATA_SET) ? "Wad Load (ASYNC, MIN_DATA_SET): %s\n" : "Wad Load (ASYNC): %s\n",
                name);
    s_wad_status* status = WadStatusRecords ? static_cast<s_wad_status*>(RecordAlloc(WadStatusRecords)) : nullptr;
    if (!status) {
        DEBUG_PRINT("WAD: Out of async status records!\n");
        if (override) WadFree(override);
        return nullptr;
    }
    std::memset(status, 0, sizeof *status);
    size_t n = strnlen(name, sizeof status->filename);
    status->nameTooLong = n >= sizeof status->filename;
    if (status->nameTooLong) n = sizeof status->filename - 1;
    std::memcpy(status->filename, name, n);
    status->filename[n] = 0;
    status->flags = flags;
    status->state = WAD_STATE_START;
    status->pendingOverride = override;
    if (!WadStatusQueue) {
        WadStatusQueue = status;
    } else {
        s_wad_status* last = WadStatusQueue;
        while (last->next) last = last->next;
        last->next = status;
        status->prev = last;
    }
    if (!WadLoadThreadPtr)
        WadLoadThreadPtr =
            ThreadInsertPriorityDebug("WadLoadThread", &SystemThreads->head, nullptr, WadLoadThread, nullptr, 3400);
    return status;
}

// One run per frame: steps of the first unfinished load until it is done or 95% of the frame period has
// passed on timer 1. Under the deterministic clock the timer does not move within a frame, so a run ends
// after 1,000 steps that saw the timer unchanged.
void WadLoadThread(s_thread* thread, void*) {
    if (WadLoadThreadRunning) return;
    s_wad_status* status = WadStatusQueue;
    while (status && status->state == WAD_STATE_DONE) status = status->next;
    if (!status) {
        ThreadKill(thread);
        WadLoadThreadPtr = nullptr;
        return;
    }
    WadLoadThreadRunning = true;
    float period = 1.0f / ScreenFrameRate;
    float now = ClockGetHiresTimer(1);
    float start = std::floor(now / period) * period;
    float last = now;
    int unchanged = 0;
    for (;;) {
        WadLoadStep(status);
        if (status->state == WAD_STATE_DONE) break;
        float t = ClockGetHiresTimer(1);
        if (t - start >= 0.95f * period) break;
        if (t == last) {
            if (++unchanged >= 1000) break;
        } else {
            unchanged = 0;
            last = t;
        }
    }
    WadLoadThreadRunning = false;
}

s_wad* WadLoadStatus(s_wad_status* status) {
    if (status->state != WAD_STATE_DONE) return nullptr;
    WadStatusUnlink(status);
    s_wad* list = status->wads;
    if (list) list->override = status->pendingOverride;
    else if (status->pendingOverride) WadFree(status->pendingOverride);
    RecordFree(WadStatusRecords, status);
    return list;
}

void WadLoadAbort(s_wad_status* status) {
    if (status->fid) FileClose(status->fid);  // waits for a transfer in flight
    status->fid = 0;
    QorMallocFree(status->address);
    status->address = nullptr;
    // The override goes first, losing one user of each chunk it shares with the archive; the archive's own
    // resources then go for good without leaving the override pointing at freed ones.
    if (status->pendingOverride) WadFree(status->pendingOverride);
    if (status->wads) {
        status->wads->override = nullptr;
        WadForceFree(status->wads);
    }
    WadStatusUnlink(status);
    RecordFree(WadStatusRecords, status);
}

s_wad* WadLoadAsyncWait(const char* name, uint32_t flags) {
    s_wad_status* status = WadLoadAsync(name, flags);
    if (!status) return nullptr;
    for (;;) {
        e_wad_state state = status->state;
        s_wad* list = WadLoadStatus(status);
        if (state == WAD_STATE_DONE) return list;
        if (state == WAD_STATE_ERROR) {
            WadLoadAbort(status);
            return nullptr;
        }
        HardwareCheckFileError();
        EventWait(1);
    }
}

// True when `r` is the first record of `list` that holds its resource (an archive may name one resource twice;
// a chunk whose loader gave nothing holds none).
static bool WadFirstHolder(const s_wad* list, const s_wad* r) {
    for (const s_wad* q = list; q != r; q = q->next) {
        if (q->type == r->type && q->address &&
            (r->type == TYPE_BIN ? q->address == r->address : std::strncmp(q->name, r->name, 16) == 0))
            return false;
    }
    return true;
}

void WadForceFree(s_wad* list) {
    // From the tail back: a resource takes users of the archive's earlier ones while it loads (a model group
    // its models, a model its textures, a particle set its sprite set), so it lets go of them before they go
    // for good.
    s_wad* last = list;
    while (last && last->next) last = last->next;
    for (s_wad* r = last; r;) {
        s_wad* prev = r == list ? nullptr : r->prev;
        // The resource goes for good, whatever other users it has: its first record in the list is the last
        // to let go of it, and frees it. A later record naming it again only drops its own user, as the
        // resources loaded between the two still hold theirs.
        if (r->address && WadFirstHolder(list, r)) {
            if (r->type == TYPE_BIN) {
                static_cast<s_DATA_ENTRY*>(r->address)->refCount = 1;
            } else if (BuiltinType(r->type) && BuiltinType(r->type)->freeFunc) {
                char typeText[5];
                WadTypeText(r->type, typeText);
                if (s_DATA_ENTRY* entry = DataFindEntry(r->name, typeText)) entry->refCount = 1;
            }
        }
        if (prev) prev->next = nullptr;
        WadFreeData(r);
        r = prev;
    }
}
