// Allocator heaps and the allocation interface: CMallocHeap, the two system heaps, the heap stack and
// heap groups, with their fallbacks and the out-of-memory stop.
//
// Chunk headers hold 32-bit values only: a list link is the chunk's byte offset from the heap's start
// (bin list heads, which live in the heap object, are tagged with bit 3, never set in a chunk offset
// since chunks are 16-byte aligned); an in-use chunk names its heap by the heap's id in the table of
// live heaps; tags and file names are ids in a table of the texts given.
#include "engine/QorMalloc.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "engine/Debug.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "platform/os/Sanitized.h"
#include "platform/os/os.h"

CMallocHeap MainSystemHeap;
CMallocHeap MainSystemExtraHeap;
CMallocHeap* SystemHeap = &MainSystemHeap;
CMallocHeap* SystemExtraHeap = &MainSystemExtraHeap;
CMallocHeap* QorCurrentHeap = &MainSystemHeap;
CMallocHeap* MainHeapGroup[2] = {&MainSystemHeap, &MainSystemExtraHeap};
CMallocHeap** g_QorCurrentHeapGroup = MainHeapGroup;
CMallocHeap* QorHeapStack[MAX_QOR_HEAP_STACK_DEPTH];
int32_t QorHeapStackDepth = 0;
CMallocHeap** QorHeapGroupStack[MAX_QOR_HEAP_STACK_DEPTH];
int32_t QorHeapGroupStackDepth = 0;
uint8_t mmIgnoreNull = 0;

namespace {

constexpr uint32_t HEADER = sizeof(CMallocChunk);
constexpr uint32_t MAX_REQUEST = 0xFFFFFFF0u;  // larger requests cannot be rounded to 16 bytes
constexpr uint32_t BIN_LINK_TAG = 8;
constexpr uint32_t MAIN_HEAP_SPARE = 4096;  // left in the main handle heap by the cold boot
constexpr uint32_t EXTRA_HEAP_SPARE = 256;  // left in the extra handle heap
// Paints of at least this many bytes over memory nobody holds may stay pending; smaller ones are written
// at once.
constexpr uint32_t PENDING_FILL_MIN = 1u << 20;

bool s_ColdBooted = false;

// ---- Names: texts kept by pointer, stored in chunk headers as 32-bit ids ----

constexpr uint32_t NAME_CAPACITY = 4096;
constexpr uint32_t NAME_SLOTS = 8192;  // open addressing, a power of two
const char* s_Names[NAME_CAPACITY + 1] = {nullptr};
uint32_t s_NameSlots[NAME_SLOTS];
uint32_t s_NameCount = 0;

// The id of a text (0 for null). A full table names further texts 0, which reads back as no name.
uint32_t NameId(const char* text) {
    if (!text) return 0;
    uint64_t h = (uint64_t(uintptr_t(text)) * 0x9E3779B97F4A7C15ull) >> 51;
    for (uint32_t slot = uint32_t(h) & (NAME_SLOTS - 1);; slot = (slot + 1) & (NAME_SLOTS - 1)) {
        uint32_t id = s_NameSlots[slot];
        if (id == 0) {
            if (s_NameCount == NAME_CAPACITY) return 0;
            id = ++s_NameCount;
            s_Names[id] = text;
            s_NameSlots[slot] = id;
            return id;
        }
        if (s_Names[id] == text) return id;
    }
}

const char* NameText(uint32_t id) { return id <= s_NameCount && s_Names[id] ? s_Names[id] : ""; }
const char* Text(const char* s) { return s ? s : ""; }

// ---- The table of live heaps: an in-use chunk's header names its heap by index here ----

constexpr uint32_t MAX_HEAPS = 256;
CMallocHeap* s_Heaps[MAX_HEAPS + 1];
uint32_t s_HeapHigh = 0;  // the highest id in use

unsigned Addr32(const void* p) { return unsigned(uintptr_t(p)); }
uint32_t Round16(uint32_t n) { return (n + 15) & ~15u; }
uintptr_t RoundUp(uintptr_t a, uintptr_t align) { return (a + align - 1) / align * align; }

// The engine heap that owns the block at `ptr`, or null when no engine heap manages that memory (the
// block is the host's).
CMallocHeap* OwnerOf(const void* ptr) {
    bool inside = false;
    for (uint32_t id = 1; id <= s_HeapHigh && !inside; ++id) inside = s_Heaps[id] && s_Heaps[id]->Contains(ptr);
    if (!inside) return nullptr;
    const CMallocChunk* chunk = CMallocChunk::FromData(const_cast<void*>(ptr));
    CMallocHeap* owner = chunk->InUse() ? CMallocHeap::FromId(chunk->mNext) : nullptr;
    QOR_ASSERT_MSG(owner && owner->Contains(ptr), "chunk->mSize & 1", "QorMalloc", __LINE__,
                   "QorMallocFree: $%08x is not an allocated block (freed twice?)\n", Addr32(ptr));
    return owner;
}

void* HostAlloc(uint32_t size, uint32_t alignment) {
    size_t align = 16;
    while (align < alignment) align <<= 1;
    void* p = nullptr;
    if (posix_memalign(&p, align, size ? size : 1) != 0) return nullptr;
    return p;
}

// The data bytes of a block, engine or host.
uint32_t BlockSize(void* ptr) {
    if (OwnerOf(ptr)) return CMallocChunk::FromData(ptr)->DataSize();
    return uint32_t(malloc_usable_size(ptr));
}

// Allocations before the heaps exist run the cold boot first; while it cannot run they are the host's.
bool HeapsReady() { return s_ColdBooted || CMallocHeap::ColdBoot() == 0; }

// Whether the host gives a block instead of the game's heaps: before the heaps exist, and on threads of
// the host's libraries (a window's presenting thread and the graphics driver it calls), which never touch
// the game's heaps (asked first, so that such a thread never runs the cold boot).
bool HostServes() { return !OSHostOnConsoleThread() || !HeapsReady(); }

// The current heap, then the system fallback: the extra heap when the current one is the system heap,
// the system heap otherwise.
template <class Op>
void* AllocWithFallback(Op op, bool extraOnlyWhenAvail) {
    void* addr = op(QorCurrentHeap);
    if (addr) return addr;
    if (QorCurrentHeap == SystemHeap) {
        if (SystemExtraHeap && (!extraOnlyWhenAvail || SystemExtraHeap->mAvailMem != 0)) addr = op(SystemExtraHeap);
    } else if (SystemHeap) {
        addr = op(SystemHeap);
    }
    return addr;
}

void SetGroup(CMallocHeap** group) {
    g_QorCurrentHeapGroup = group;
    SystemHeap = group[0];
    SystemExtraHeap = group[1];
    QorCurrentHeap = SystemHeap;
}

}  // namespace

// ---- Chunks ----

const char* CMallocChunk::FileName() const { return NameText(mFileName); }
const char* CMallocChunk::DebugName() const { return NameText(mDebugName); }

void CMallocChunk::Dump() const {
    DEBUG_PRINT("    Name: %s\n", DebugName());
    DEBUG_PRINT("    File: %s\n", FileName());
    DEBUG_PRINT("    Line: %d\n", int(mLineNum));
}

int MallocBinIndex(uint32_t size) {
    if (size < MALLOC_SMALL_LIMIT) return int(size >> 4);
    int k = (31 - __builtin_clz(size)) - 8;
    if (k > 11) return MALLOC_BIN_COUNT - 1;
    return 16 + 8 * k + int((size >> (k + 5)) & 7);
}

// ---- The table of live heaps ----

CMallocHeap* CMallocHeap::FromId(uint32_t id) { return id >= 1 && id <= MAX_HEAPS ? s_Heaps[id] : nullptr; }

void CMallocHeap::Register() {
    if (mId) return;
    for (uint32_t id = 1; id <= MAX_HEAPS; ++id) {
        if (s_Heaps[id]) continue;
        s_Heaps[id] = this;
        mId = id;
        if (id > s_HeapHigh) s_HeapHigh = id;
        return;
    }
    QOR_ASSERT_MSG(false, "mId", "QorMalloc", __LINE__, "CMallocHeap: more than %d heaps\n", int(MAX_HEAPS));
}

bool CMallocHeap::Contains(const void* ptr) const {
    const uint8_t* p = static_cast<const uint8_t*>(ptr);
    return mLomem && p >= mLomem + HEADER && p < mHimem;
}

// ---- Lists ----

uint32_t CMallocHeap::Link(const CMallocChunk* chunk) const {
    if (IsBin(chunk)) return (uint32_t(chunk - mBinList) << 4) | BIN_LINK_TAG;
    return uint32_t(reinterpret_cast<const uint8_t*>(chunk) - mLomem);
}

CMallocChunk* CMallocHeap::Chunk(uint32_t link) {
    if (link & BIN_LINK_TAG) return &mBinList[link >> 4];
    return reinterpret_cast<CMallocChunk*>(mLomem + link);
}

int CMallocHeap::IsBin(const CMallocChunk* chunk) const {
    return chunk >= mBinList && chunk < mBinList + MALLOC_BIN_COUNT;
}

void CMallocHeap::Unlink(CMallocChunk* chunk) {
    Chunk(chunk->mPrev)->mNext = chunk->mNext;
    Chunk(chunk->mNext)->mPrev = chunk->mPrev;
}

void CMallocHeap::InsertAfter(CMallocChunk* where, CMallocChunk* chunk) {
    chunk->mPrev = Link(where);
    chunk->mNext = where->mNext;
    Chunk(where->mNext)->mPrev = Link(chunk);
    where->mNext = Link(chunk);
}

// A freed chunk goes to the front of its small bin, or to the front of the unsorted list.
void CMallocHeap::FileFree(CMallocChunk* chunk) {
    uint32_t size = chunk->DataSize();
    if (size < MALLOC_SMALL_LIMIT && size != 0) {
        InsertAfter(&mBinList[size >> 4], chunk);
        SetBinBit(int(size >> 4));
    } else {
        InsertAfter(&mBinList[0], chunk);
    }
}

void CMallocHeap::BuildHeader(CMallocChunk* chunk, uint32_t size, uint32_t prevSize, const char* tag,
                              const char* file, uint32_t line) {
    uint8_t* at = reinterpret_cast<uint8_t*>(chunk);
    Claim(at, at + HEADER);
    std::memset(chunk, MALLOC_PAINT_HEADER, HEADER);
    chunk->mSize = size;
    chunk->mPrevSize = prevSize;
    chunk->mDebugName = NameId(tag);
    chunk->mFileName = NameId(file);
    chunk->mLineNum = line;
}

// ---- The pending fill ----

// The bytes [from, to) are about to be written whole: they leave the pending fill. When they cut it in
// two, the smaller part is written out and the larger stays pending.
void CMallocHeap::Claim(uint8_t* from, uint8_t* to) {
    uint8_t* lo = mPendingFrom;
    uint8_t* hi = mPendingTo;
    if (lo == hi || from >= to || to <= lo || from >= hi) return;
    const bool before = from > lo;
    const bool after = to < hi;
    if (before && after) {
        if (from - lo <= hi - to) {
            std::memset(lo, mPendingByte, size_t(from - lo));
            mPendingFrom = to;
        } else {
            std::memset(to, mPendingByte, size_t(hi - to));
            mPendingTo = from;
        }
    } else if (before) {
        mPendingTo = from;
    } else if (after) {
        mPendingFrom = to;
    } else {
        ClearPending();
    }
}

// The bytes [from, to) are handed out as they are: what of them is pending is written now.
void CMallocHeap::Expose(uint8_t* from, uint8_t* to) {
    uint8_t* lo = from > mPendingFrom ? from : mPendingFrom;
    uint8_t* hi = to < mPendingTo ? to : mPendingTo;
    if (lo < hi) std::memset(lo, mPendingByte, size_t(hi - lo));
    Claim(from, to);
}

// Paints [from, to) with `byte`. A large paint that may be deferred becomes the pending fill, unless the
// heap already holds a larger one; the smaller of the two is written.
void CMallocHeap::Fill(uint8_t* from, uint8_t* to, uint8_t byte, bool mayDefer) {
    Claim(from, to);
    const size_t size = size_t(to - from);
    if (!mayDefer || size < PENDING_FILL_MIN || size_t(mPendingTo - mPendingFrom) > size) {
        std::memset(from, byte, size);
        return;
    }
    if (mPendingFrom != mPendingTo) std::memset(mPendingFrom, mPendingByte, size_t(mPendingTo - mPendingFrom));
    mPendingFrom = from;
    mPendingTo = to;
    mPendingByte = byte;
}

// ---- Setting up ----

void CMallocHeap::Init(void* addr, uint32_t size) {
    const uint32_t id = mId;
    mActualAddr = static_cast<uint8_t*>(addr);
    mTotalMem = mAvailMem = mUsedMem = 0;
    mUsedChunks = mAvailChunks = 0;
    mNumSmallAllocs = mNumLargeAllocs = mNumUnsortedAllocs = mNumTopAllocs = mNumChecks = 0;
    mTime = 0;
    mDisplayAlloc = 0;
    mTop = mFirst = nullptr;
    mId = id;
    ClearPending();
    Register();

    uintptr_t start = RoundUp(uintptr_t(addr), 16);
    uint32_t skipped = uint32_t(start - uintptr_t(addr));
    size = size > skipped ? size - skipped : 0;
    // Whole 16-byte units only: the top chunk's size must keep its in-use bit clear.
    size &= ~15u;
    mLomem = reinterpret_cast<uint8_t*>(start);
    mHimem = mLomem + size;
    for (int i = 0; i < MALLOC_BIN_COUNT; ++i) mBinList[i].mNext = mBinList[i].mPrev = Link(&mBinList[i]);
    for (uint32_t& word : mBinMap) word = 0;
    if (size < HEADER) return;

    mTop = mFirst = reinterpret_cast<CMallocChunk*>(mLomem);
    BuildHeader(mTop, size - HEADER, 0, "Top", nullptr, 0);
    mTotalMem = mAvailMem = size - HEADER;
    mAvailChunks = 1;
}

long CMallocHeap::ColdBoot() {
    if (s_ColdBooted) return 0;
    const uint32_t avail = HeapAvail(&MainHeap);
    // Nothing to give (the handle heaps are not made yet): allocations stay the host's for now.
    if (avail <= MAIN_HEAP_SPARE + HEADER) return -1;
    QorCurrentHeap = &MainSystemHeap;
    QorHeapStackDepth = 0;
    QorHeapGroupStackDepth = 0;

    void* block = HeapMalloc(avail - MAIN_HEAP_SPARE, "QorMalloc", 449);
    if (!block) return -1;
    MainSystemHeap.Init(block, avail - MAIN_HEAP_SPARE);

    CMallocHeap* extra = nullptr;
    const uint32_t extraAvail = HeapAvail(&ExtraHeap);
    if (extraAvail > EXTRA_HEAP_SPARE + HEADER) {
        HeapPush(&ExtraHeap);
        void* extraBlock = HeapMalloc(extraAvail - EXTRA_HEAP_SPARE, "QorMalloc", 461);
        HeapPop();
        if (extraBlock) {
            MainSystemExtraHeap.Init(extraBlock, extraAvail - EXTRA_HEAP_SPARE);
            extra = &MainSystemExtraHeap;
        }
    }
    MainHeapGroup[0] = &MainSystemHeap;
    MainHeapGroup[1] = extra;
    SetGroup(MainHeapGroup);
    s_ColdBooted = true;
    return 0;
}

void CMallocHeap::ForgetMemory() {
    if (!s_ColdBooted) return;
    for (uint32_t id = 1; id <= MAX_HEAPS; ++id) {
        CMallocHeap* heap = s_Heaps[id];
        if (!heap || heap == &MainSystemHeap || heap == &MainSystemExtraHeap) continue;
        // A forgotten heap has no block to give back when it dies.
        heap->mId = 0;
        heap->mActualAddr = nullptr;
        heap->mLomem = heap->mHimem = nullptr;
        heap->ClearPending();
        s_Heaps[id] = nullptr;
        if (heap->mGroupHeap && QorMallocIsHostBlock(heap)) delete heap;
    }
    s_ColdBooted = false;
}

CMallocHeap::CMallocHeap(CMallocHeap* parent, int32_t size) {
    mmIgnoreNull = 1;
    QOR_ASSERT_MSG(parent, "parent", "QorMalloc", 503, "Attempt to create new heap without a parent heap\n");
    CMallocHeap* previous = QorCurrentHeap;
    QorCurrentHeap = parent;

    // Every size is asked of the parent itself: a child heap is carved out of its parent, never out of
    // a fallback heap. The parent's paint of the blocks it gives here may stay pending: a probe that
    // succeeds is freed again (painted once more), and the last block is handed over with its paint.
    parent->mDeferBlockPaint = true;
    void* addr = nullptr;
    uint32_t obtained = 0;
    auto probe = [&](uint32_t line) {
        for (int64_t n = int64_t(parent->mAvailMem) - 1024; n > 0; n -= 1024) {
            addr = parent->AlignedMalloc(uint32_t(n), 16, "ChildHeap", "QorMalloc", line);
            if (addr) {
                obtained = uint32_t(n);
                return;
            }
        }
    };
    if (size >= 0) {
        obtained = uint32_t(size);
        addr = parent->AlignedMalloc(obtained, 16, "ChildHeap", "QorMalloc", 530);
    } else if (size == -1) {
        probe(513);
    } else {
        probe(522);
        if (addr) {
            parent->Free(addr);
            addr = nullptr;
            int64_t wanted = int64_t(obtained) + size;
            obtained = 0;
            if (wanted > 0) {
                obtained = uint32_t(wanted);
                addr = parent->AlignedMalloc(obtained, 16, "ChildHeap", "QorMalloc", 526);
            }
        }
    }
    parent->mDeferBlockPaint = false;
    QOR_ASSERT_MSG(addr, "addr", "QorMalloc", 532, "Failed to create new heap\n");
    // The block's paint still pending in the parent becomes this heap's pending fill, over the memory it
    // manages; the few bytes of the block past that are written out.
    uint8_t* const block = static_cast<uint8_t*>(addr);
    uint8_t* const managed = block + (obtained & ~15u);
    parent->Expose(managed, block + CMallocChunk::FromData(addr)->DataSize());
    uint8_t* const from = parent->mPendingFrom > block ? parent->mPendingFrom : block;
    uint8_t* const to = parent->mPendingTo < managed ? parent->mPendingTo : managed;
    const uint8_t byte = parent->mPendingByte;
    parent->Claim(block, managed);
    Init(addr, obtained);
    if (from < to) {
        mPendingFrom = from;
        mPendingTo = to;
        mPendingByte = byte;
        Claim(mLomem, mLomem + HEADER);  // Init's header
    }
    QorCurrentHeap = previous;
    mmIgnoreNull = 0;
}

CMallocHeap::~CMallocHeap() {
    // The system heaps keep their memory to the end of the program.
    if (this == &MainSystemHeap || this == &MainSystemExtraHeap) return;
    if (mId && s_Heaps[mId] == this) s_Heaps[mId] = nullptr;
    mId = 0;
    ClearPending();
    if (mActualAddr) QorMallocFree(mActualAddr);
    mActualAddr = nullptr;
    mLomem = mHimem = nullptr;
}

// ---- Allocation ----

CMallocChunk* CMallocHeap::SplitOffRemainder(CMallocChunk* chunk, uint32_t size) {
    const uint32_t total = chunk->DataSize();
    if (total < size + 2 * HEADER) return nullptr;  // the remainder would hold less than 32 bytes
    chunk->mSize = size | (chunk->mSize & 1u);
    CMallocChunk* rest = chunk->NextChunk();
    Claim(chunk->Data(), rest->Data());  // the block (painted next) and the remainder's header
    BuildHeader(rest, total - size - HEADER, size, "RemainingChunk", nullptr, 0);
    rest->mTime = mTime++;
    rest->NextChunk()->mPrevSize = rest->DataSize();
    InsertAfter(&mBinList[0], rest);
    mAvailMem -= HEADER;
    mAvailChunks++;
    return rest;
}

void* CMallocHeap::FinishAlloc(CMallocChunk* chunk, uint32_t len, const char* tag, const char* file,
                               uint32_t line) {
    const uint32_t size = chunk->DataSize();
    chunk->mSize = size | 1u;
    mAvailMem -= size;
    mUsedMem += size + HEADER;
    mUsedChunks++;
    mAvailChunks--;
    chunk->mFileName = NameId(file);
    chunk->mLineNum = line;
    chunk->mDebugName = NameId(tag);
    chunk->mTime = mTime++;
    chunk->mNext = mId;
    // The requested bytes read 0xAA and the rounding slack after them 0xCC: each byte is written once.
    const uint32_t requested = len < size ? len : size;
    uint8_t* data = chunk->Data();
    Fill(data, data + requested, MALLOC_PAINT_REQUESTED, mDeferBlockPaint);
    Fill(data + requested, data + size, MALLOC_PAINT_ALLOC, false);
    return data;
}

void* CMallocHeap::Malloc(uint32_t len, const char* tag, const char* file, uint32_t line) {
    if (mDisplayAlloc)
        DEBUG_PRINT("Alloc: Size = %ld, Tag = %s, File = %s (line = %d)\n", long(len), Text(tag), Text(file), int(line));
    // A request too large to round cannot be had (it must not wrap to a small block).
    if (!mTop || len > MAX_REQUEST) return nullptr;
    uint32_t size = Round16(len);
    if (size == 0) size = 2 * 16;

    int bin;
    if (size < MALLOC_SMALL_LIMIT) {
        bin = int(size >> 4);
        CMallocChunk* head = &mBinList[bin];
        if (head->mPrev != Link(head)) {
            // Small bins are filled at the front: the oldest free chunk is the last.
            CMallocChunk* chunk = Chunk(head->mPrev);
            Unlink(chunk);
            mNumSmallAllocs++;
            return FinishAlloc(chunk, len, tag, file, line);
        }
        SortUnsortedList();
    } else {
        bin = MallocBinIndex(size);
        SortUnsortedList();
        CMallocChunk* head = &mBinList[bin];
        for (CMallocChunk* chunk = Chunk(head->mNext); chunk != head; chunk = Chunk(chunk->mNext)) {
            mNumChecks++;
            if (chunk->DataSize() < size) continue;
            Unlink(chunk);
            SplitOffRemainder(chunk, size);
            mNumLargeAllocs++;
            return FinishAlloc(chunk, len, tag, file, line);
        }
    }

    // The next bin above that holds a chunk; its first chunk is large enough.
    for (int b = bin + 1; b < MALLOC_BIN_COUNT;) {
        uint32_t bits = mBinMap[b >> 5] >> (b & 31);
        if (!bits) {
            b = (b | 31) + 1;
            continue;
        }
        b += __builtin_ctz(bits);
        mNumChecks++;
        CMallocChunk* head = &mBinList[b];
        if (head->mNext == Link(head)) {
            mBinMap[b >> 5] &= ~(1u << (b & 31));
            ++b;
            continue;
        }
        CMallocChunk* chunk = Chunk(head->mNext);
        Unlink(chunk);
        SplitOffRemainder(chunk, size);
        mNumLargeAllocs++;
        return FinishAlloc(chunk, len, tag, file, line);
    }

    // Last, the top chunk; a new top begins right after the block.
    CMallocChunk* chunk = mTop;
    if (uint64_t(chunk->DataSize()) < uint64_t(size) + HEADER) return nullptr;
    const uint32_t rest = chunk->DataSize() - size - HEADER;
    chunk->mSize = size;
    mTop = chunk->NextChunk();
    Claim(chunk->Data(), mTop->Data());  // the block (painted next) and the new top's header
    BuildHeader(mTop, rest, size, "Top", nullptr, 0);
    mAvailMem -= HEADER;
    mAvailChunks++;
    mNumTopAllocs++;
    return FinishAlloc(chunk, len, tag, file, line);
}

void CMallocHeap::SortUnsortedList() {
    CMallocChunk* unsorted = &mBinList[0];
    while (unsorted->mPrev != Link(unsorted)) {
        CMallocChunk* chunk = Chunk(unsorted->mPrev);
        Unlink(chunk);
        const uint32_t size = chunk->DataSize();
        if (size == 0) {
            // Dropped from every list; linked to itself so that a later unlink changes nothing.
            chunk->mNext = chunk->mPrev = Link(chunk);
            continue;
        }
        if (size < MALLOC_SMALL_LIMIT) {
            InsertAfter(&mBinList[size >> 4], chunk);
            SetBinBit(int(size >> 4));
            continue;
        }
        const int bin = MallocBinIndex(size);
        CMallocChunk* head = &mBinList[bin];
        CMallocChunk* last = Chunk(head->mPrev);
        if (last == head || size >= last->DataSize()) {
            InsertAfter(last, chunk);
        } else {
            CMallocChunk* at = Chunk(head->mNext);
            while (at->DataSize() < size) at = Chunk(at->mNext);
            InsertAfter(Chunk(at->mPrev), chunk);
        }
        SetBinBit(bin);
    }
}

void CMallocHeap::Free(void* ptr) {
    if (!ptr) return;
    CMallocChunk* chunk = CMallocChunk::FromData(ptr);
    QOR_ASSERT_MSG(chunk->InUse(), "chunk->mSize & 1", "QorMalloc", __LINE__,
                   "CMallocHeap::Free: $%08x is not an allocated block (freed twice?)\n", Addr32(ptr));
    if (mDisplayAlloc)
        DEBUG_PRINT("Free: Size = %ld, Tag = %s, File = %s (line = %d)\n", long(chunk->DataSize()),
                    chunk->DebugName(), chunk->FileName(), int(chunk->mLineNum));
    const uint32_t size = chunk->DataSize();
    SanitizerReleaseBlock(ptr, size);
    Fill(chunk->Data(), chunk->Data() + size, MALLOC_PAINT_FREE, true);
    mAvailMem += size;
    mUsedMem -= size + HEADER;
    mUsedChunks--;
    mAvailChunks++;
    chunk->mSize = size;
    chunk->mDebugName = NameId("Freed");
    chunk->mFileName = 0;
    chunk->mLineNum = 0;
    chunk->mTime = mTime++;

    if (chunk != mFirst && chunk->mPrevSize != 0) {
        CMallocChunk* prev = chunk->PrevChunk();
        if (!prev->InUse()) {
            Unlink(prev);
            prev->mSize = prev->DataSize() + HEADER + chunk->DataSize();
            mAvailMem += HEADER;
            mAvailChunks--;
            chunk = prev;
        }
    }
    CMallocChunk* next = chunk->NextChunk();
    if (next == mTop) {
        chunk->mSize = chunk->DataSize() + HEADER + mTop->DataSize();
        mAvailMem += HEADER;
        mAvailChunks--;
        mTop = chunk;
        return;
    }
    if (!next->InUse()) {
        Unlink(next);
        chunk->mSize = chunk->DataSize() + HEADER + next->DataSize();
        mAvailMem += HEADER;
        mAvailChunks--;
    }
    chunk->NextChunk()->mPrevSize = chunk->DataSize();
    FileFree(chunk);
}

// Keeps `size` bytes of an in-use chunk; an excess of 64 bytes or more becomes a chunk of its own that
// is freed at once (and merges with its neighbours).
void* CMallocHeap::Trim(CMallocChunk* chunk, uint32_t size) {
    const uint32_t space = chunk->DataSize();
    if (space - size >= 2 * HEADER) {
        chunk->mSize = size | 1u;
        CMallocChunk* trailing = chunk->NextChunk();
        BuildHeader(trailing, space - size - HEADER, size, "TrailingChunk", "", 0);
        trailing->mSize |= 1u;
        trailing->mNext = mId;
        trailing->NextChunk()->mPrevSize = trailing->DataSize();
        mUsedChunks++;
        Free(trailing->Data());
    }
    return chunk->Data();
}

void* CMallocHeap::ReAlloc(void* ptr, uint32_t size, const char* tag, const char* file, uint32_t line) {
    if (!ptr) return Malloc(size, tag, file, line);
    if (size == 0) {
        Free(ptr);
        return nullptr;
    }
    if (size > MAX_REQUEST) return nullptr;
    const uint32_t wanted = Round16(size);
    CMallocChunk* chunk = CMallocChunk::FromData(ptr);
    const uint32_t current = chunk->DataSize();
    if (wanted == current) return ptr;
    if (wanted < current) return Trim(chunk, wanted);

    CMallocChunk* next = chunk->NextChunk();
    if (next == mTop) {
        if (uint64_t(current) + mTop->DataSize() >= wanted) {
            // The top moves up by the bytes the block grows; they come as the top held them.
            const uint32_t grow = wanted - current;
            const uint32_t topSize = mTop->DataSize() - grow;
            chunk->mSize = wanted | 1u;
            Expose(mTop->Data(), reinterpret_cast<uint8_t*>(chunk->NextChunk()));
            mTop = chunk->NextChunk();
            BuildHeader(mTop, topSize, wanted, "Top", nullptr, 0);
            mAvailMem -= grow;
            mUsedMem += grow;
            return ptr;
        }
    } else if (!next->InUse() && uint64_t(current) + HEADER + next->DataSize() >= wanted) {
        Expose(next->Data(), next->Data() + next->DataSize());
        Unlink(next);
        const uint32_t absorbed = next->DataSize();
        chunk->mSize = (current + HEADER + absorbed) | 1u;
        chunk->NextChunk()->mPrevSize = chunk->DataSize();
        mAvailMem -= absorbed;
        mAvailChunks--;
        mUsedMem += absorbed + HEADER;
        return Trim(chunk, wanted);
    }

    void* moved = Malloc(size, tag, file, line);
    if (!moved) return nullptr;
    std::memcpy(moved, ptr, current);
    Free(ptr);
    return moved;
}

void* CMallocHeap::AlignedMalloc(uint32_t size, uint32_t alignment, const char* tag, const char* file,
                                 uint32_t line) {
    const uint64_t padded = uint64_t(Round16(size)) + alignment + 96;
    if (size > MAX_REQUEST || (alignment > 16 && padded > MAX_REQUEST)) {
        OSReport("********  addr == NULL,  size requested = %d\n", int(size));
        return nullptr;
    }
    size = Round16(size);
    // As for a plain block, nothing becomes 32 bytes: a chunk of no data would read as having no
    // predecessor to the chunk after it.
    if (size == 0) size = 2 * 16;
    if (alignment <= 16) return Malloc(size, tag, file, line);

    uint8_t* block = static_cast<uint8_t*>(Malloc(uint32_t(padded), tag, file, line));
    if (!block) {
        OSReport("********  addr == NULL,  size requested = %d\n", int(size));
        return nullptr;
    }
    CMallocChunk* chunk = CMallocChunk::FromData(block);
    const uintptr_t address = uintptr_t(block);
    if (address % alignment != 0) {
        // The aligned block keeps at least 64 bytes in front of it, which become a chunk that is freed.
        uintptr_t aligned = RoundUp(address, alignment);
        if (aligned - address < 2 * HEADER) aligned += alignment;
        const uint32_t total = chunk->DataSize();
        const uint32_t leading = uint32_t(aligned - address) - HEADER;
        CMallocChunk* moved = CMallocChunk::FromData(reinterpret_cast<void*>(aligned));
        chunk->mSize = leading | 1u;
        BuildHeader(moved, uint32_t(address + total - aligned), leading, tag, file, line);
        moved->mSize |= 1u;
        moved->mNext = mId;
        moved->mTime = mTime++;
        moved->NextChunk()->mPrevSize = moved->DataSize();
        mUsedChunks++;
        Free(chunk->Data());
        chunk = moved;
    }
    return Trim(chunk, size);
}

void* CMallocHeap::Calloc(uint32_t count, uint32_t size, const char* tag, const char* file, uint32_t line) {
    const uint64_t total = uint64_t(count) * size;
    if (total > MAX_REQUEST) return nullptr;
    void* p = AlignedMalloc(uint32_t(total), 32, tag, file, line);
    if (p) std::memset(p, 0, size_t(total));
    return p;
}

// ---- Reports and checks ----

namespace {

// One step of a walk over a heap's chunks: the chunk after `chunk`, or null after the top. A chunk
// outside the heap or off its alignment means the heap is corrupt: the walk stops the program.
CMallocChunk* WalkNext(const CMallocHeap* heap, CMallocChunk* chunk) {
    if (chunk == heap->mTop) return nullptr;
    const uintptr_t next = uintptr_t(chunk) + HEADER + chunk->DataSize();
    QOR_ASSERT_MSG(next % 4 == 0 && next >= uintptr_t(heap->mLomem) && next + HEADER <= uintptr_t(heap->mHimem),
                   "chunk", "QorMalloc", __LINE__, "CMallocHeap: corrupt heap, chunk $%08x after $%08x\n",
                   unsigned(next), Addr32(chunk));
    return reinterpret_cast<CMallocChunk*>(next);
}

char* Separated(char* buffer, uint32_t value) { return DebugFormatSint32(buffer, int32_t(value)); }

}  // namespace

uint32_t CMallocHeap::LargestAvail() {
    if (!mFirst) return 0;
    uint64_t freeSum = 0;
    uint64_t usedSum = 0;
    uint32_t largest = 0;
    for (CMallocChunk* chunk = mFirst; chunk; chunk = WalkNext(this, chunk)) {
        const uint32_t size = chunk->DataSize();
        if (chunk->InUse()) {
            // Counted as the allocations count it, header included: a recount without the headers
            // would leave every later free subtracting bytes the total no longer holds.
            usedSum += size + HEADER;
        } else {
            freeSum += size;
            if (size > largest) largest = size;
        }
    }
    if (freeSum != mAvailMem) {
        DEBUG_PRINT("Available memory size updated from %d to %d\n", int(mAvailMem), int(freeSum));
        mAvailMem = uint32_t(freeSum);
    }
    if (usedSum != mUsedMem) {
        DEBUG_PRINT("Used memory size updated from %d to %d\n", int(mUsedMem), int(usedSum));
        mUsedMem = uint32_t(usedSum);
    }
    return largest;
}

int CMallocHeap::ValidateAddr(const void* ptr) const {
    const CMallocChunk* chunk = static_cast<const CMallocChunk*>(ptr);
    if (IsBin(chunk)) return 1;
    const uintptr_t lo = uintptr_t(mLomem);
    const uintptr_t hi = uintptr_t(mHimem);
    const uintptr_t at = uintptr_t(chunk);
    if (at < lo || at + HEADER > hi)
        OSPanic("QorMalloc", 1613, "CMallocHeap::ValidateAddr: chunk $%08x lies outside the heap\n", unsigned(at));
    if (chunk != mFirst) {
        const uintptr_t prev = at - HEADER - chunk->mPrevSize;
        if (prev < lo || prev > at || prev + HEADER > hi)
            OSPanic("QorMalloc", 1627, "CMallocHeap::ValidateAddr: chunk $%08x has its predecessor outside the heap\n",
                    unsigned(at));
        if (prev + HEADER + reinterpret_cast<const CMallocChunk*>(prev)->DataSize() != at)
            OSPanic("QorMalloc", 1634, "CMallocHeap::ValidateAddr: chunk $%08x does not follow its predecessor\n",
                    unsigned(at));
    }
    if (chunk != mTop) {
        const uintptr_t next = at + HEADER + chunk->DataSize();
        if (next < at || next + HEADER > hi)
            OSPanic("QorMalloc", 1645, "CMallocHeap::ValidateAddr: chunk $%08x has its successor outside the heap\n",
                    unsigned(at));
        if (reinterpret_cast<const CMallocChunk*>(next)->mPrevSize != chunk->DataSize())
            OSPanic("QorMalloc", 1651, "CMallocHeap::ValidateAddr: the chunk after $%08x does not point back to it\n",
                    unsigned(at));
    }
    return 1;
}

void CMallocHeap::Dump(int blocks) {
    char text[16];
    DEBUG_PRINT("\nHeap Dump:\n");
    DEBUG_PRINT("  Total Memory:    $%08x (%s)\n", unsigned(mTotalMem), Separated(text, mTotalMem));
    DEBUG_PRINT("  Avail Memory:    $%08x (%s)\n", unsigned(mAvailMem), Separated(text, mAvailMem));
    DEBUG_PRINT("  Used Memory:     $%08x (%s)\n", unsigned(mUsedMem), Separated(text, mUsedMem));
    DEBUG_PRINT("  --------------------------------------\n");
    DEBUG_PRINT("  Avail Chunks:    %d\n", int(mAvailChunks));
    DEBUG_PRINT("  Used Chunks:     %d\n", int(mUsedChunks));
    DEBUG_PRINT("  Small Allocs:    %d\n", int(mNumSmallAllocs));
    DEBUG_PRINT("  Large Allocs:    %d\n", int(mNumLargeAllocs));
    DEBUG_PRINT("  Unsorted Allocs: %d\n", int(mNumUnsortedAllocs));
    DEBUG_PRINT("  Top Allocs:      %d\n", int(mNumTopAllocs));
    const int allocs = mNumSmallAllocs + mNumLargeAllocs + mNumUnsortedAllocs + mNumTopAllocs;
    if (mNumChecks && allocs) DEBUG_PRINT("  Average Check:   %0.4f\n", double(mNumChecks) / double(allocs));
    if (!blocks || !mFirst) return;

    DEBUG_PRINT("  Blocks:\n");
    uint64_t used = 0, avail = 0;
    int32_t usedChunks = 0, availChunks = 0;
    uint32_t prevSize = 0;
    for (CMallocChunk* chunk = mFirst; chunk; chunk = WalkNext(this, chunk)) {
        if (!ValidateAddr(chunk)) {
            DEBUG_PRINT("Bad Chunk at Addr %08x\n", Addr32(chunk));
            break;
        }
        const uint32_t size = chunk->DataSize();
        if (chunk->InUse()) {
            DEBUG_PRINT("$%08x, $%08x (%s) - %s (%u)\n", Addr32(chunk->Data()), unsigned(size), Separated(text, size),
                        chunk->FileName(), unsigned(chunk->mLineNum));
            used += size + HEADER;
            usedChunks++;
        } else {
            DEBUG_PRINT("$%08x, $%08x (%s)\n", Addr32(chunk->Data()), unsigned(size), Separated(text, size));
            avail += size;
            availChunks++;
        }
        if (chunk != mFirst && chunk->mPrevSize != prevSize) DEBUG_PRINT("     Error in Chunk Header!\n");
        prevSize = size;
    }
    if (used != mUsedMem) DEBUG_PRINT("  Used size doesn't match!\n");
    if (avail != mAvailMem) DEBUG_PRINT("  Available size doesn't match!\n");
    if (usedChunks != mUsedChunks) DEBUG_PRINT("  Used chunks doesn't match!\n");
    if (availChunks != mAvailChunks) DEBUG_PRINT("  Available chunks doesn't match!\n");

    DEBUG_PRINT("  Bins:\n");
    for (int b = 0; b < MALLOC_BIN_COUNT; ++b) {
        CMallocChunk* head = &mBinList[b];
        if (head->mNext == Link(head)) continue;
        DEBUG_PRINT("    %02d\n", b);
        for (CMallocChunk* chunk = Chunk(head->mNext); chunk != head; chunk = Chunk(chunk->mNext))
            DEBUG_PRINT("      $%08x, $%08x (%s)\n", Addr32(chunk->Data()), unsigned(chunk->DataSize()),
                        Separated(text, chunk->DataSize()));
    }
}

// ---- The allocation interface ----

void* QorMalloc(uint32_t size, const char* tag, const char* file, uint32_t line) {
    if (HostServes()) return HostAlloc(size, 16);
    void* addr = AllocWithFallback([&](CMallocHeap* heap) { return heap->Malloc(size, tag, file, line); }, true);
    QOR_ASSERT_MSG(addr || mmIgnoreNull, "addr", "QorMalloc", 2639, "Out of Memory: %d\n",
                   int(QorCurrentHeap->LargestAvail()));
    return addr;
}

void* QorAlignedMalloc(uint32_t size, uint32_t alignment, const char* tag, const char* file, uint32_t line) {
    if (HostServes()) return HostAlloc(size, alignment);
    void* addr = AllocWithFallback(
        [&](CMallocHeap* heap) { return heap->AlignedMalloc(size, alignment, tag, file, line); }, false);
    QOR_ASSERT_MSG(addr || mmIgnoreNull, "addr", "QorMalloc", 2871, "Out of Memory: %d\n",
                   int(QorCurrentHeap->LargestAvail()));
    return addr;
}

void* QorCalloc(uint32_t count, uint32_t size, const char* tag, const char* file, uint32_t line) {
    void* addr = nullptr;
    const uint64_t total = uint64_t(count) * size;
    if (HostServes()) {
        if (total > MAX_REQUEST) return nullptr;
        addr = HostAlloc(uint32_t(total), 32);
        if (addr) std::memset(addr, 0, size_t(total));
        return addr;
    }
    addr = AllocWithFallback([&](CMallocHeap* heap) { return heap->Calloc(count, size, tag, file, line); }, false);
    QOR_ASSERT_MSG(addr || mmIgnoreNull, "addr", "QorMalloc", 2805, "Out of Memory: %d\n",
                   int(QorCurrentHeap->LargestAvail()));
    return addr;
}

void* QorReAlloc(void* ptr, uint32_t size, const char* tag, const char* file, uint32_t line) {
    // Resizing to nothing frees the block (and must not hand out a new one).
    if (ptr && size == 0) {
        QorMallocFree(ptr);
        return nullptr;
    }
    void* newaddr = nullptr;
    if (HostServes()) {
        newaddr = HostAlloc(size, 16);
    } else if (ptr) {
        CMallocHeap* owner = OwnerOf(ptr);
        if (owner && (owner == SystemHeap || owner == SystemExtraHeap)) newaddr = owner->ReAlloc(ptr, size, tag, file, line);
        if (newaddr) return newaddr;
    } else {
        newaddr = QorCurrentHeap->ReAlloc(nullptr, size, tag, file, line);
    }
    if (!newaddr) {
        // A block of another heap (or one its own heap could not resize) moves into the system heaps.
        if (SystemHeap) newaddr = SystemHeap->Malloc(size, tag, file, line);
        if (!newaddr && SystemExtraHeap) newaddr = SystemExtraHeap->Malloc(size, tag, file, line);
        QOR_ASSERT_MSG(newaddr || mmIgnoreNull, "newaddr", "QorMalloc", 2740, "Out of Memory: %d\n",
                       int(QorCurrentHeap->LargestAvail()));
        if (!newaddr) return nullptr;
    }
    if (ptr) {
        const uint32_t old = BlockSize(ptr);
        std::memcpy(newaddr, ptr, old < size ? old : size);
        QorMallocFree(ptr);
    }
    return newaddr;
}

void QorMallocFree(void* ptr) {
    if (!ptr) return;
    CMallocHeap* owner = OwnerOf(ptr);
    if (owner)
        owner->Free(ptr);
    else
        std::free(ptr);
}

void QorFree(void* ptr) { QorMallocFree(ptr); }

bool QorMallocIsHostBlock(const void* ptr) {
    if (!ptr) return false;
    const uintptr_t at = reinterpret_cast<uintptr_t>(ptr);
    const bool inMem1 = at >= OS_MEM1_BASE && at - OS_MEM1_BASE < OS_MEM1_SIZE;
    const bool inMem2 = at >= OS_MEM2_BASE && at - OS_MEM2_BASE < OS_MEM2_SIZE;
    return !inMem1 && !inMem2;
}

void QorMallocFreeHostBlock(void* ptr) {
    if (QorMallocIsHostBlock(ptr)) std::free(ptr);
}

void QorHeapPush(CMallocHeap* heap) {
    QOR_ASSERT_MSG(QorHeapStackDepth < MAX_QOR_HEAP_STACK_DEPTH, "QorHeapStackDepth < MAX_HEAP_STACK_DEPTH",
                   "QorMalloc", 2496, "QorHeapPush: Stack Overflow!\n");
    QorHeapStack[QorHeapStackDepth++] = QorCurrentHeap;
    QorCurrentHeap = heap;
}

void QorHeapPop() {
    QOR_ASSERT_MSG(QorHeapStackDepth, "QorHeapStackDepth", "QorMalloc", 2516, "QorHeapPop: Stack Underflow!\n");
    QorCurrentHeap = QorHeapStack[--QorHeapStackDepth];
}

CMallocHeap** QorAllocNewHeapGroup(int32_t size, int32_t esize) {
    // Room for the two heap pointers, whatever their size.
    CMallocHeap** group =
        static_cast<CMallocHeap**>(QorMalloc(uint32_t(sizeof(QorHeapGroup)), "group", "QorMalloc", 217));
    group[0] = new CMallocHeap(SystemHeap, size);
    group[0]->mGroupHeap = true;
    CMallocHeap* extra = nullptr;
    if (esize != 0 && SystemExtraHeap && SystemExtraHeap->mTotalMem != 0) {
        QorHeapPush(SystemExtraHeap);
        extra = new CMallocHeap(SystemExtraHeap, esize);
        QorHeapPop();
        extra->mGroupHeap = true;
    }
    group[1] = extra ? extra : MainHeapGroup[1];
    return group;
}

void QorHeapGroupPush(CMallocHeap** group) {
    QOR_ASSERT_MSG(QorHeapGroupStackDepth < MAX_QOR_HEAP_STACK_DEPTH, "QorHeapGroupStackDepth < MAX_HEAP_STACK_DEPTH",
                   "QorMalloc", 241, "QorHeapPush: Stack Overflow!\n");
    QorHeapGroupStack[QorHeapGroupStackDepth++] = g_QorCurrentHeapGroup;
    SetGroup(group);
}

void QorHeapGroupPop() {
    QOR_ASSERT_MSG(QorHeapGroupStackDepth, "QorHeapGroupStackDepth", "QorMalloc", 267, "QorHeapPop: Stack Underflow!\n");
    SetGroup(QorHeapGroupStack[--QorHeapGroupStackDepth]);
}
