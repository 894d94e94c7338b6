// WAD archives: files of typed chunks (a 32-byte big-endian header each, LZO1X-packed or not), loaded in
// order, every chunk handed by its four-character type to that type's loader and kept as one chunk
// record; ".OWD" override archives loaded first win through the data registry's sharing; random access
// through a table of contents; and whole archives loaded in the background by the task "WadLoadThread".
#pragma once

#include <cstdint>

#include "platform/os/ByteOrder.h"

class CNamePtrTable;

// Load flags.
constexpr uint32_t WAD_FLAG_BEST_FIT = 0x1;      // chunk blocks tagged "MallocBestFit"
constexpr uint32_t WAD_FLAG_LOW = 0x2;           // chunk blocks tagged "MallocLow"
constexpr uint32_t WAD_FLAG_OVERRIDE = 0x4;      // look for an override archive first
constexpr uint32_t WAD_FLAG_MIN_DATA_SET = 0x8;  // animation banks keep only their header and table

// Chunk header flags: either bit marks an LZO1X-packed payload.
constexpr uint16_t WAD_CHUNK_COMPRESSED = 0x2000 | 0x8000;
constexpr uint16_t WAD_CHUNK_PARTIAL = 0x1;  // set on animation banks loaded under the minimum data set

constexpr uint32_t WAD_HEADER_SIZE = 32;
constexpr uint32_t WAD_TOC_ENTRY_SIZE = 36;
constexpr uint32_t WAD_COMPRESSED_SLACK = 128;
constexpr uint32_t WAD_MAX_USER_TYPES = 8;
constexpr uint32_t WAD_MAX_TOC = 8;
constexpr uint32_t WAD_MAX_STATUS = 16;
// The largest chunk a damaged header may ask for before the load fails instead of the allocator.
constexpr uint32_t WAD_MAX_CHUNK_SIZE = 64u << 20;

// A chunk header as read from the file (fields converted from big-endian).
struct s_wad_header {
    char name[16];  // zero-padded, not terminated when all 16 are used
    char ext[4];    // type code: three letters and a zero byte
    uint32_t size;  // payload size, unpacked
    uint16_t flags;
    uint16_t parm;  // for "TOC": the number of entries
    uint32_t id;    // data id, or 0x80000000 plus a symbol number
};
static_assert(sizeof(s_wad_header) == WAD_HEADER_SIZE, "the chunk header is 32 bytes in the file");

// One entry of an open table of contents (fields converted from big-endian once, after reading).
struct s_wad_toc_entry {
    char name[16];
    char ext[4];
    uint32_t offset;  // file offset of the payload (of the packed-length word when packed)
    uint32_t size;
    uint32_t flags;
    uint32_t id;
};
static_assert(sizeof(s_wad_toc_entry) == WAD_TOC_ENTRY_SIZE, "a table-of-contents entry is 36 bytes");

// One loaded chunk; the first record of an archive's list also holds its override archive's list.
struct s_wad {
    s_wad* next;
    s_wad* prev;
    s_wad* override;
    char name[16];
    uint32_t type;  // the type code as a big-endian word (FourCC)
    void* address;  // what the loader returned, or the raw block of a "TOC" chunk
};

struct s_wad_toc {
    s_wad_toc* next;
    s_wad_toc* prev;
    char filename[64];  // the archive's file name, for messages
    int32_t fid;
    uint32_t numEntries;
    s_wad_toc_entry* entries;
    s_wad* wads;
    CNamePtrTable* table;
};

// A chunk loader gets the header (which begins with the chunk's name), the data block it now owns and
// the header's flags, and returns its resource record (NULL when it could not load). The free function
// releases one user of that record.
typedef void* (*WadLoadFunc)(const s_wad_header* header, void* data, uint32_t flags);
typedef void (*WadFreeFunc)(void* record);

long WadColdReset();
long WadWarmReset(uint32_t maxWad);
// Registers the loader of a chunk type. The engine's own resource types ("TIM", "SPR", "FNT", "F3D",
// "TXT", "SFX", "STG", "PHM", "PHA", "PAT", "GRP", "WRL") take their built-in place; other codes are user
// types, at most eight. A type without a loader is unsupported.
void WadRegisterType(uint32_t type, WadLoadFunc loadFunc, WadFreeFunc freeFunc);

s_wad* WadLoad(const char* name, uint32_t flags);
void WadFree(s_wad* list);
s_wad* WadLoadOverride(const char* name, uint32_t flags);
s_wad* WadLoadData(const s_wad_header* header, void* data, uint32_t flags);
void WadFreeData(s_wad* record);

s_wad_toc* WadOpen(const char* name);
s_wad_toc_entry* WadRead(s_wad_toc* toc, const char* name, const char* ext, void** data);
s_wad* WadReadData(s_wad_toc* toc, const char* name, const char* ext);
void WadClose(s_wad_toc* toc);
s_wad_toc* WadFindToc(const char* name, const char* ext);

void SetMemHeap(uint32_t type);
void UnsetMemHeap(uint32_t type);

// Where a chunk's payload goes: a packed payload is read to the end of a block `size` + 128 bytes long
// and unpacked to its start; any other payload fills a block of `size` bytes.
struct s_wad_chunk_layout {
    uint32_t blockSize;
    uint32_t readOffset;
    uint32_t readLength;
};
s_wad_chunk_layout WadChunkLayout(const s_wad_header& header, uint32_t compressedLength);

// ---- Asynchronous loading ----
enum e_wad_state {
    WAD_STATE_START = 0,
    WAD_STATE_WAIT_READ_HEADER = 1,
    WAD_STATE_READ_HEADER = 2,
    WAD_STATE_WAIT_READ_CMP_LENGTH = 3,
    WAD_STATE_WAIT_READ_DATA = 4,
    WAD_STATE_READ_DATA = 5,
    WAD_STATE_WAIT_LOAD_DATA = 6,
    WAD_STATE_DONE = 7,
    WAD_STATE_ERROR = 8,
};

struct s_wad_status {
    s_wad_status* next;
    s_wad_status* prev;
    char filename[32];
    uint32_t flags;
    e_wad_state state;
    int32_t fid;
    int32_t filesize;
    int32_t orgfilesize;
    s_wad* wads;
    s_wad* pendingOverride;
    uint8_t* address;
    uint32_t passCount;
    uint32_t compressedLength;
    uint32_t readLength;  // bytes the read in flight must deliver
    uint32_t chunkIndex;  // the place in the file of the chunk being read (from 0), for messages
    bool nameTooLong;
};

struct s_thread;

s_wad_status* WadLoadAsync(const char* name, uint32_t flags);
s_wad* WadLoadStatus(s_wad_status* status);
void WadLoadAbort(s_wad_status* status);
s_wad* WadLoadAsyncWait(const char* name, uint32_t flags);
void WadForceFree(s_wad* list);
void WadLoadThread(s_thread* thread, void* arg);
