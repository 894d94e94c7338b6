// The allocation interface every subsystem uses: blocks tagged with a name, source file and line,
// taken from the current heap; the heap stack and heap groups choose where allocations go.
//
// CMallocHeap is the general-purpose allocator under it: one object manages one contiguous block of
// boundary-tagged chunks, with exact-size bins for small requests, size-ordered bins for larger ones,
// an unsorted list of free chunks and a top chunk split as a last resort. Every chunk carries a
// 32-byte header naming its owner (tag, source file, line, sequence number); allocations and frees paint
// the bytes with fixed patterns. A large paint over memory that is not handed out (a freed block, the
// block under a new child heap) is held back as the heap's pending fill and written only where the heap
// builds a header there or hands those bytes out, so untouched memory is never touched for it.
#pragma once

#include <cstdint>

class CMallocHeap;

// The chunk header. Its links are 32-bit offsets within the owning heap and its names 32-bit ids of the
// texts, so the header keeps its 32 bytes whatever the size of a pointer.
struct CMallocChunk {
    uint32_t mNext;      // free: the next chunk of its bin list; in use: the owning heap's id
    uint32_t mPrev;      // free: the previous chunk of its bin list
    uint32_t mSize;      // data bytes; bit 0 set = in use
    uint32_t mPrevSize;  // data bytes of the chunk physically before this one (0 for the first)
    uint32_t mFileName;  // id of the allocating source file's name
    uint32_t mLineNum;
    uint32_t mDebugName;  // id of the allocation tag ("Freed", "RemainingChunk", "TrailingChunk", "Top")
    uint32_t mTime;       // the heap's sequence number when last allocated, freed or split off

    uint32_t DataSize() const { return mSize & ~1u; }
    bool InUse() const { return (mSize & 1u) != 0; }
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this) + sizeof(CMallocChunk); }
    CMallocChunk* NextChunk() { return reinterpret_cast<CMallocChunk*>(Data() + DataSize()); }
    CMallocChunk* PrevChunk() {
        return reinterpret_cast<CMallocChunk*>(reinterpret_cast<uint8_t*>(this) - mPrevSize - sizeof(CMallocChunk));
    }
    const char* FileName() const;
    const char* DebugName() const;
    // The header in front of a block's data.
    static CMallocChunk* FromData(void* data) {
        return reinterpret_cast<CMallocChunk*>(static_cast<uint8_t*>(data) - sizeof(CMallocChunk));
    }

    void Dump() const;
};
static_assert(sizeof(CMallocChunk) == 32, "the chunk header is 32 bytes");

constexpr int MALLOC_BIN_COUNT = 112;
constexpr uint32_t MALLOC_SMALL_LIMIT = 256;  // data sizes below this have a bin each
constexpr uint8_t MALLOC_PAINT_HEADER = 0x10;
constexpr uint8_t MALLOC_PAINT_ALLOC = 0xCC;
constexpr uint8_t MALLOC_PAINT_REQUESTED = 0xAA;
constexpr uint8_t MALLOC_PAINT_FREE = 0xBB;

class CMallocHeap {
public:
    constexpr CMallocHeap() = default;
    // A child heap carved out of `parent`: `size` bytes; -1 all the parent can give; any other negative
    // value all but that many bytes.
    CMallocHeap(CMallocHeap* parent, int32_t size);
    ~CMallocHeap();
    CMallocHeap(const CMallocHeap&) = delete;
    CMallocHeap& operator=(const CMallocHeap&) = delete;

    void Init(void* addr, uint32_t size);
    // Gives the two system heaps their memory from the handle heaps: 0, or -1 when there is none.
    static long ColdBoot();
    // The memory under every heap has been cleared (a later heap warm reset): every heap but the two
    // system heaps is forgotten, and the next cold boot gives the system heaps their memory again. A heap
    // group's heap that the host's new made (a program without the engine's new) is deleted: the group
    // that held it lay in the memory cleared.
    static void ForgetMemory();

    void* Malloc(uint32_t size, const char* tag, const char* file, uint32_t line);
    void* AlignedMalloc(uint32_t size, uint32_t alignment, const char* tag, const char* file, uint32_t line);
    void* Calloc(uint32_t count, uint32_t size, const char* tag, const char* file, uint32_t line);
    void* ReAlloc(void* ptr, uint32_t size, const char* tag, const char* file, uint32_t line);
    void Free(void* ptr);

    uint32_t LargestAvail();
    int ValidateAddr(const void* chunk) const;
    int IsBin(const CMallocChunk* chunk) const;
    void Dump(int blocks);
    void SortUnsortedList();

    // Whether `ptr` lies in the memory this heap manages.
    bool Contains(const void* ptr) const;
    uint32_t Id() const { return mId; }
    // The live heap with this id, or null.
    static CMallocHeap* FromId(uint32_t id);

    uint8_t* mActualAddr = nullptr;
    uint8_t* mLomem = nullptr;
    uint8_t* mHimem = nullptr;
    uint32_t mTotalMem = 0;
    uint32_t mAvailMem = 0;
    uint32_t mUsedMem = 0;
    int32_t mUsedChunks = 0;
    int32_t mAvailChunks = 0;
    int32_t mNumSmallAllocs = 0;
    int32_t mNumLargeAllocs = 0;
    int32_t mNumUnsortedAllocs = 0;
    int32_t mNumTopAllocs = 0;
    int32_t mNumChecks = 0;
    uint32_t mTime = 0;
    int mDisplayAlloc = 0;
    // Made with new by QorAllocNewHeapGroup.
    bool mGroupHeap = false;
    CMallocChunk* mTop = nullptr;
    CMallocChunk* mFirst = nullptr;
    CMallocChunk mBinList[MALLOC_BIN_COUNT] = {};
    uint32_t mBinMap[4] = {};

private:
    uint32_t mId = 0;  // this heap's entry in the table of live heaps, 0 = none
    // The pending fill: the bytes [mPendingFrom, mPendingTo) hold mPendingByte as far as anyone can
    // tell, but are written only when the heap builds a header over them or hands them out. Empty when
    // the two are equal.
    uint8_t* mPendingFrom = nullptr;
    uint8_t* mPendingTo = nullptr;
    uint8_t mPendingByte = 0;
    // Set on a parent while it gives a child heap its block: that block's paint may stay pending, as
    // the child takes the pending fill over.
    bool mDeferBlockPaint = false;

    uint32_t Link(const CMallocChunk* chunk) const;
    CMallocChunk* Chunk(uint32_t link);
    void Unlink(CMallocChunk* chunk);
    void InsertAfter(CMallocChunk* where, CMallocChunk* chunk);
    void FileFree(CMallocChunk* chunk);
    void SetBinBit(int bin) { mBinMap[bin >> 5] |= 1u << (bin & 31); }
    void BuildHeader(CMallocChunk* chunk, uint32_t size, uint32_t prevSize, const char* tag, const char* file,
                     uint32_t line);
    CMallocChunk* SplitOffRemainder(CMallocChunk* chunk, uint32_t size);
    void* FinishAlloc(CMallocChunk* chunk, uint32_t len, const char* tag, const char* file, uint32_t line);
    void Claim(uint8_t* from, uint8_t* to);
    void Expose(uint8_t* from, uint8_t* to);
    void Fill(uint8_t* from, uint8_t* to, uint8_t byte, bool mayDefer);
    void ClearPending() { mPendingFrom = mPendingTo = nullptr; }
    void* Trim(CMallocChunk* chunk, uint32_t size);
    void Register();
};

// The bin of a free chunk of `size` data bytes (1 to 15 small, 16 to 111 large).
int MallocBinIndex(uint32_t size);

void* QorMalloc(uint32_t size, const char* tag, const char* file, uint32_t line);
void* QorAlignedMalloc(uint32_t size, uint32_t alignment, const char* tag, const char* file, uint32_t line);
void* QorCalloc(uint32_t count, uint32_t size, const char* tag, const char* file, uint32_t line);
void* QorReAlloc(void* ptr, uint32_t size, const char* tag, const char* file, uint32_t line);
void QorFree(void* ptr);
void QorMallocFree(void* ptr);
// Whether a block lies outside the console's memory: one the host made while no engine heap existed
// (false for null).
bool QorMallocIsHostBlock(const void* ptr);
// Gives back a block the host made. A block in the console's memory is left alone: it lies in a heap and
// goes with it when a warm reset lays the heaps out afresh, and its bytes may already be another's. The
// warm resets give back so what they replace: an engine reset without the heaps makes its pools on the
// host, and the next reset would otherwise drop them.
void QorMallocFreeHostBlock(void* ptr);

void QorHeapPush(CMallocHeap* heap);
void QorHeapPop();

// A heap group: the main heap, then the extra heap.
typedef CMallocHeap* QorHeapGroup[2];
CMallocHeap** QorAllocNewHeapGroup(int32_t size, int32_t esize);
void QorHeapGroupPush(CMallocHeap** group);
void QorHeapGroupPop();

constexpr int MAX_QOR_HEAP_STACK_DEPTH = 8;

extern CMallocHeap MainSystemHeap;
extern CMallocHeap MainSystemExtraHeap;
extern CMallocHeap* SystemHeap;
extern CMallocHeap* SystemExtraHeap;
extern CMallocHeap* QorCurrentHeap;
extern CMallocHeap* MainHeapGroup[2];
extern CMallocHeap** g_QorCurrentHeapGroup;
extern CMallocHeap* QorHeapStack[MAX_QOR_HEAP_STACK_DEPTH];
extern int32_t QorHeapStackDepth;
extern CMallocHeap** QorHeapGroupStack[MAX_QOR_HEAP_STACK_DEPTH];
extern int32_t QorHeapGroupStackDepth;
// While non-zero, an allocation that fails returns null instead of stopping the program.
extern uint8_t mmIgnoreNull;
