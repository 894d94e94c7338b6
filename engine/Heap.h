// The handle heap: an address-ordered list of handle records over a range of memory, each record
// describing a byte range in use, the free space being the gaps between them. The main handle heap
// covers the MEM1 block and the extra one the MEM2 block; at the warm reset they hand out the two large
// blocks the allocator heaps manage. Also the handle-heap stack, leak tracking and heap reports.
#pragma once

#include <cstdint>

struct s_heap;

// The flag word of a handle; the named flags count from the most significant bit.
union u_handle_flags {
    uint32_t word;
};
constexpr uint32_t HANDLE_FLAG_LOCKED = 0x80000000u;
constexpr uint32_t HANDLE_FLAG_MOVABLE = 0x40000000u;
constexpr uint32_t HANDLE_FLAG_MALLOC = 0x20000000u;
constexpr uint32_t HANDLE_FLAGS_BOUNDARY = 1;  // the lomem and himem handles
constexpr uint32_t HANDLE_FLAGS_HEAPMALLOC = 5;  // a block made by HeapMalloc

constexpr uint32_t HEAP_TAG = 0x48454150;  // "HEAP"

typedef void (*s_mem_handle_func)(struct s_mem_handle* handle, void* parm);

// One range of a handle heap.
struct s_mem_handle {
    s_mem_handle* next;  // ascending address order
    s_mem_handle* prev;
    uint8_t* address;
    uint32_t length;
    uint32_t id;  // system id at allocation
    s_heap* heap;
    u_handle_flags flags;
    s_mem_handle_func func;
    void* parm;
    uint32_t alignment;
    char comment[64];
    const char* filename;
    uint32_t linenum;
};

struct s_heap {
    s_mem_handle lomem;  // zero-length boundary handles at the start and the end of the range
    s_mem_handle himem;
    s_mem_handle* allocSearchStart;
    uint32_t size;
    uint32_t avail;
    uint32_t minAvail;
    uint32_t numHandles;
    uint32_t errorFlag;
    uint32_t errorSize;
};

// The header in front of a block made by HeapMalloc; the caller's data follows its 32 bytes.
struct s_malloc_header {
    s_malloc_header* next;
    s_malloc_header* prev;
    s_mem_handle* handle;
    uint32_t timer;
};
constexpr uint32_t MALLOC_HEADER_SIZE = 32;
static_assert(sizeof(s_malloc_header) <= MALLOC_HEADER_SIZE, "the block header must fit its 32 bytes");

// The report's flag word, from the most significant bit.
union u_heap_dump_flags {
    uint32_t word;
};
constexpr uint32_t HEAP_DUMP_STATS_ONLY = 0x80000000u;
constexpr uint32_t HEAP_DUMP_FREE_ONLY = 0x40000000u;

constexpr int MAX_HEAP_STACK_DEPTH = 8;

extern s_heap MainHeap;
extern s_heap ExtraHeap;
extern s_heap* CurrentHeap;

long HeapWarmReset(uint32_t maxHandles, uint8_t* start, uint32_t size);
void HeapStartup();

void HeapNew(s_heap* heap, uint8_t* lomem, uint8_t* himem);
s_mem_handle* NewHandle(s_heap* heap, uint32_t size, uint32_t align, const char* file, uint32_t line);
void FreeHandle(s_mem_handle* handle);
void* HeapMalloc(uint32_t size, const char* file, uint32_t line);

void HeapPush(s_heap* heap);
void HeapPop();

uint32_t HeapAvail(const s_heap* heap);
uint32_t HeapLargestAvail(const s_heap* heap);
void HeapPrintAvail(const char* label);

void HeapBeginTrack(const char* label);
void HeapEndTrack();

void HeapDump(const s_heap* heap, u_heap_dump_flags heapFlags, const char* msg);

// Memory-type accounting hooks; modules call them around their allocations. They do nothing.
struct s_mem_type {
    const char* name;
};
extern s_mem_type MemTypeDefault;
void MemTypePush(s_mem_type* type);
void MemTypePop();
void MemTypeAddDebugDisplay(s_mem_type* type);
