// The allocator heap's own arithmetic: rounding, fill patterns, the top chunk, splits, merges, bins,
// resizing, aligned blocks, reports and consistency checks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Debug.h"
#include "engine/QorMalloc.h"
#include "tests/engine/memory/MemoryTestSupport.h"
#include "tests/support/ReportCapture.h"

using namespace memtest;

namespace {

// Drives one allocator heap over a private 64 KiB block and reads its chunk headers directly. Each
// chunk is a 32-byte header followed by data, and sizes count the data only, so neighbours lie
// DataSize() + 32 apart. Fresh blocks come off the front of the top chunk; freed ones merge with
// free neighbours or wait in bins until a request finds them. Many tests therefore place a small
// guard block after the one they free, since without it the freed block would vanish into the top.
// The death tests corrupt a header on purpose and expect the heap to stop with a message.
constexpr uint32_t BLOCK = 64 * 1024;

std::string Separated(uint32_t value) {
    char text[16];
    return DebugFormatSint32(text, int32_t(value));
}

class MallocHeapTest : public testing::Test {
protected:
    // Declared before the reference below, which binds to its heap: members are built in this
    // order.
    OwnHeap own{BLOCK};
    CMallocHeap& heap = own.heap;
    void* Alloc(uint32_t size) { return heap.Malloc(size, "Test", "MallocHeapTest", 1); }
};

TEST_F(MallocHeapTest, InitMakesOneTopChunkOverTheWholeBlock) {
    EXPECT_EQ(heap.mFirst, heap.mTop);
    EXPECT_EQ(heap.mTop->DataSize(), BLOCK - 32);
    EXPECT_EQ(heap.mTotalMem, BLOCK - 32);
    // Available memory counts data bytes and no headers, 65536 - 32 = 65504 here, and the top
    // counts as one available chunk.
    EXPECT_EQ(heap.mAvailMem, BLOCK - 32);
    EXPECT_EQ(heap.mAvailChunks, 1);
    EXPECT_EQ(heap.mHimem, heap.mLomem + BLOCK);
}

TEST_F(MallocHeapTest, RequestsRoundToSixteenBytesAndZeroTakesThirtyTwo) {
    struct Case {
        uint32_t request, chunk;
    } cases[] = {{0, 32}, {1, 16}, {16, 16}, {17, 32}, {100, 112}, {240, 240}, {241, 256}};
    // Sizes go up to the next multiple of 16, for example 241 to 256. Zero is the odd one out: it
    // gets 32 bytes, more than a request for 1.
    for (const Case& c : cases) {
        void* p = Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(ChunkOf(p)->DataSize(), c.chunk) << "request " << c.request;
        EXPECT_EQ(uintptr_t(p) % 16, 0u);
    }
}

TEST_F(MallocHeapTest, AllocationPaintsRequestedBytesAaAndTheRestCc) {
    uint8_t* p = static_cast<uint8_t*>(Alloc(1));
    EXPECT_EQ(p[0], 0xAA);
    // The block is 16 bytes long although one was asked for; the other 15 carry the second
    // pattern, which shows where the requested size ended.
    EXPECT_TRUE(AllBytes(p, 1, 16, 0xCC));
    uint8_t* q = static_cast<uint8_t*>(Alloc(20));
    EXPECT_TRUE(AllBytes(q, 0, 20, 0xAA));
    EXPECT_TRUE(AllBytes(q, 20, 32, 0xCC));
}

TEST_F(MallocHeapTest, FreePaintsBbAndRetagsTheChunk) {
    void* p = Alloc(48);
    Alloc(16);  // keeps p from merging into the top
    heap.Free(p);
    // All 48 data bytes hold the paint, so a free chunk keeps its list links in the header and not
    // in the data.
    EXPECT_TRUE(AllBytes(p, 0, 48, 0xBB));
    EXPECT_FALSE(ChunkOf(p)->InUse());
    EXPECT_STREQ(ChunkOf(p)->DebugName(), "Freed");
    EXPECT_STREQ(ChunkOf(p)->FileName(), "");
    EXPECT_EQ(ChunkOf(p)->mLineNum, 0u);
}

TEST_F(MallocHeapTest, ChunkKeepsTagFileLineOwnerAndSequence) {
    void* a = heap.Malloc(10, "Alpha", "Here", 77);
    void* b = heap.Malloc(10, "Beta", "There", 78);
    CMallocChunk* c = ChunkOf(a);
    EXPECT_STREQ(c->DebugName(), "Alpha");
    EXPECT_STREQ(c->FileName(), "Here");
    EXPECT_EQ(c->mLineNum, 77u);
    // While a block is in use, mNext holds the id of the heap that owns it, and FromId turns that
    // id back into the heap.
    EXPECT_EQ(CMallocHeap::FromId(c->mNext), &heap);
    EXPECT_EQ(ChunkOf(b)->mTime, c->mTime + 1);
}

TEST_F(MallocHeapTest, TopAllocationTakesTheBlockAndAHeaderFromTheTop) {
    const uint32_t before = heap.mTop->DataSize();
    void* p = Alloc(100);
    EXPECT_EQ(ChunkOf(p)->DataSize(), 112u);
    // The top gives up 112 bytes for the block and 32 for a header, because a new top header is
    // written right behind the block.
    EXPECT_EQ(heap.mTop->DataSize(), before - 144);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(heap.mTop), static_cast<uint8_t*>(p) + 112);
    EXPECT_STREQ(heap.mTop->DebugName(), "Top");
    EXPECT_EQ(heap.mTop->mPrevSize, 112u);
    EXPECT_EQ(heap.mNumTopAllocs, 1);
    EXPECT_EQ(heap.mAvailMem, heap.mTop->DataSize());
    // Used memory counts the header with the block, unlike available memory. Frees must take off
    // the same 144 bytes, or the total drifts.
    EXPECT_EQ(heap.mUsedMem, 112u + 32);
}

TEST_F(MallocHeapTest, TopTooSmallForBlockAndHeaderFails) {
    const uint32_t top = heap.mTop->DataSize();
    // The block would fit, but not together with the new top header: top - 16 + 32 is more than
    // the top holds. At top - 32 it fits exactly and leaves a top chunk with no data, which still
    // ends the heap.
    EXPECT_EQ(Alloc(top - 16), nullptr);
    void* all = Alloc(top - 32);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(heap.mTop->DataSize(), 0u);
    EXPECT_EQ(Alloc(1), nullptr);
}

TEST_F(MallocHeapTest, FreeMergesWithFreePredecessorIntoOneChunk) {
    void* a = Alloc(32);
    void* b = Alloc(48);
    void* guard = Alloc(16);
    heap.Free(a);
    // The predecessor is already free, so this chunk is absorbed into it and the header between
    // them becomes data.
    heap.Free(b);
    CMallocChunk* merged = ChunkOf(a);
    EXPECT_FALSE(merged->InUse());
    EXPECT_EQ(merged->DataSize(), 112u);  // 32 + 48 + one header
    EXPECT_EQ(merged->NextChunk(), ChunkOf(guard));
    // The chunk after a merge has to learn the new size; it uses mPrevSize to find its
    // predecessor's header.
    EXPECT_EQ(ChunkOf(guard)->mPrevSize, 112u);
    EXPECT_EQ(heap.mAvailChunks, 2);  // the merged chunk and the top
    EXPECT_EQ(heap.mAvailMem, 112u + heap.mTop->DataSize());
    ExpectHeapValid(heap);
}

TEST_F(MallocHeapTest, FreeMergesWithFreeSuccessorAndBeforeTheTop) {
    void* a = Alloc(64);
    void* b = Alloc(64);
    void* guard = Alloc(16);
    heap.Free(b);
    heap.Free(a);
    // 64 + 32 + 64: the later chunk's header is swallowed by the earlier one.
    EXPECT_EQ(ChunkOf(a)->DataSize(), 160u);
    EXPECT_EQ(ChunkOf(guard)->mPrevSize, 160u);
    // The last block merges into the top and everything comes back as one top chunk.
    heap.Free(guard);
    EXPECT_EQ(heap.mTop, heap.mFirst);
    EXPECT_EQ(heap.mTop->DataSize(), BLOCK - 32);
    EXPECT_EQ(heap.mAvailMem, BLOCK - 32);
    EXPECT_EQ(heap.mAvailChunks, 1);
    EXPECT_EQ(heap.mUsedMem, 0u);
}

TEST_F(MallocHeapTest, SplitLeavesRemainingChunkAtFrontOfUnsortedList) {
    void* big = Alloc(1008);
    Alloc(16);
    heap.Free(big);
    void* p = Alloc(300);
    ASSERT_EQ(p, big);
    EXPECT_EQ(ChunkOf(p)->DataSize(), 304u);
    CMallocChunk* rest = ChunkOf(p)->NextChunk();
    EXPECT_FALSE(rest->InUse());
    // 1008 bytes less the 304 taken and 32 for the new header leave 672, or 0x2a0 in the dump. Bin
    // 00 in the dump is the unsorted list, where the remainder waits to be filed.
    EXPECT_EQ(rest->DataSize(), 672u);
    EXPECT_STREQ(rest->DebugName(), "RemainingChunk");
    EXPECT_EQ(heap.mNumLargeAllocs, 1);
    ReportCapture report;
    heap.Dump(1);
    EXPECT_NE(report.Text().find(Format("  Bins:\n    00\n      $%08x, $000002a0 (672)\n", Addr32(rest->Data()))),
              std::string::npos)
        << report.Text();
}

TEST_F(MallocHeapTest, ChunkTooSmallToSplitIsUsedWhole) {
    void* chunk = Alloc(352);
    Alloc(16);
    heap.Free(chunk);
    void* p = Alloc(300);
    ASSERT_EQ(p, chunk);
    // 300 rounds to 304, which leaves 48 spare bytes. After a header only 16 would remain, so the
    // block keeps them all. The next tests show 80 spare bytes being split.
    EXPECT_EQ(ChunkOf(p)->DataSize(), 352u);
}

TEST_F(MallocHeapTest, SmallBinHandsOutItsOldestFreeChunkFirst) {
    void* a = Alloc(48);
    // The guards keep the two freed chunks apart; side by side they would merge into one of 128
    // bytes.
    Alloc(16);
    void* b = Alloc(48);
    Alloc(16);
    heap.Free(a);
    heap.Free(b);
    EXPECT_EQ(Alloc(48), a);
    EXPECT_EQ(Alloc(48), b);
    EXPECT_EQ(heap.mNumSmallAllocs, 2);
}

TEST_F(MallocHeapTest, SmallRequestWithEmptyBinSortsAndServesFromAbove) {
    // A 400-byte chunk split for 320 bytes leaves a 48-byte remainder on the unsorted list.
    void* big = Alloc(400);
    Alloc(16);
    heap.Free(big);
    Alloc(320);
    void* remainder = ChunkOf(big)->NextChunk()->Data();
    // The 48-byte bin is empty when asked: the list is filed and the search starts above it, so the
    // request comes from the top; the filed remainder serves the next one.
    void* first = Alloc(48);
    EXPECT_NE(first, remainder);
    // The three are the 400-byte block, its guard and this one. The 320-byte request was served
    // from the freed chunk.
    EXPECT_EQ(heap.mNumTopAllocs, 3);
    EXPECT_EQ(Alloc(48), remainder);
}

TEST_F(MallocHeapTest, LargeBinIsKeptInAscendingSizeForBestFit) {
    void* larger = Alloc(304);
    Alloc(16);
    void* smaller = Alloc(288);
    Alloc(16);
    // Both sizes belong to bin 17, and the larger chunk is freed first. Were the bin kept in order
    // of freeing, the 288-byte request would get the 304-byte chunk.
    heap.Free(larger);
    heap.Free(smaller);
    EXPECT_EQ(Alloc(288), smaller);
    EXPECT_EQ(Alloc(300), larger);
}

TEST(MallocBinIndexTest, SizesMapToTheirBins) {
    struct Case {
        uint32_t size;
        int bin;
    } cases[] = {{16, 1},   {240, 15},       {256, 16},       {288, 17},         {496, 23},
                 {512, 24}, {1008, 31},      {1024, 32},      {1048560, 111},    {1048576, 111},
                 {0x7FFFFFF0u, 111}};
    // Below 256 bytes there is a bin for every 16 bytes. From there on the cases fit eight bins
    // per doubling: steps of 32 up to 512, then 64, so 1008 falls in 24 + (1008 - 512) / 64 = 31.
    // The last bin, 111, takes everything from 1 MiB up.
    for (const Case& c : cases) EXPECT_EQ(MallocBinIndex(c.size), c.bin) << c.size;
}

TEST_F(MallocHeapTest, ShrinkingByAtLeastSixtyFourFreesATrailingChunk) {
    void* p = Alloc(1024);
    void* guard = Alloc(16);
    EXPECT_EQ(heap.ReAlloc(p, 960, "Test", "MallocHeapTest", 2), p);
    EXPECT_EQ(ChunkOf(p)->DataSize(), 960u);
    CMallocChunk* trailing = ChunkOf(p)->NextChunk();
    EXPECT_FALSE(trailing->InUse());
    // The 64 bytes cut off become a 32-byte header and 32 bytes of data, the smallest trailing
    // chunk that is split off.
    EXPECT_EQ(trailing->DataSize(), 32u);
    EXPECT_EQ(trailing->NextChunk(), ChunkOf(guard));
    EXPECT_EQ(ChunkOf(guard)->mPrevSize, 32u);
    ExpectHeapValid(heap);
}

TEST_F(MallocHeapTest, ShrinkingByLessThanSixtyFourKeepsTheChunk) {
    void* p = Alloc(1024);
    Alloc(16);
    // 1000 rounds to 1008, so only 16 bytes would come free and the block stays as it is.
    EXPECT_EQ(heap.ReAlloc(p, 1000, "Test", "MallocHeapTest", 2), p);
    EXPECT_EQ(ChunkOf(p)->DataSize(), 1024u);
}

TEST_F(MallocHeapTest, GrowingBeforeTheTopMovesTheTopUp) {
    void* p = Alloc(100);
    std::memset(p, 0x5A, 100);
    const uint32_t top = heap.mTop->DataSize();
    EXPECT_EQ(heap.ReAlloc(p, 500, "Test", "MallocHeapTest", 2), p);
    EXPECT_EQ(ChunkOf(p)->DataSize(), 512u);
    // Only the difference between the rounded sizes leaves the top, 512 - 112 = 400. Its header
    // moves up and no new one is needed.
    EXPECT_EQ(heap.mTop->DataSize(), top - 400);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(heap.mTop), static_cast<uint8_t*>(p) + 512);
    EXPECT_TRUE(AllBytes(p, 0, 100, 0x5A));
    EXPECT_EQ(heap.mAvailMem, heap.mTop->DataSize());
    ExpectHeapValid(heap);
}

TEST_F(MallocHeapTest, GrowingIntoAFreeNeighbourAbsorbsAndTrimsIt) {
    void* p = Alloc(100);
    void* q = Alloc(200);
    Alloc(16);
    heap.Free(q);
    EXPECT_EQ(heap.ReAlloc(p, 250, "Test", "MallocHeapTest", 2), p);
    // 112 + 32 + 208 = 352 bytes of room; 256 are kept and the other 96 become a free 64-byte chunk.
    EXPECT_EQ(ChunkOf(p)->DataSize(), 256u);
    EXPECT_FALSE(ChunkOf(p)->NextChunk()->InUse());
    EXPECT_EQ(ChunkOf(p)->NextChunk()->DataSize(), 64u);
    ExpectHeapValid(heap);
}

TEST_F(MallocHeapTest, GrowingWithoutRoomMovesAndCopies) {
    void* p = Alloc(64);
    std::memset(p, 0x3C, 64);
    // Stands between the block and the top, so the block can't grow in place. The old contents are
    // copied and the old block is freed.
    Alloc(16);
    void* q = heap.ReAlloc(p, 1000, "Test", "MallocHeapTest", 2);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_TRUE(AllBytes(q, 0, 64, 0x3C));
    EXPECT_FALSE(ChunkOf(p)->InUse());
}

// A large block's free paint may be written late, but a block grown in place over its bytes reads
// them painted: into the top it merged with, into it as a free neighbour, into what is left of it after
// a block was split off its front.
TEST(MallocHeapLargeFreeTest, GrowingInPlaceShowsTheFreePaintOfALargeBlockFreedThere) {
    constexpr uint32_t MiB = 1u << 20;
    struct Case {
        const char* name;
        bool guard;          // a block after the freed one keeps it out of the top
        uint32_t splitOff;   // a block taken from the front of the freed one, which is then grown (0: none)
        uint32_t grownTo;
    } cases[] = {
        {"into the top", false, 0, 3 * MiB},
        {"into a free neighbour", true, 0, 2 * MiB},
        {"into the rest of a split block", true, 1 * MiB, 2 * MiB},
    };
    for (const Case& c : cases) {
        OwnHeap own(16 * MiB, 0x5E);
        CMallocHeap& heap = own.heap;
        auto alloc = [&](uint32_t size) { return static_cast<uint8_t*>(heap.Malloc(size, "Test", "MallocHeapTest", 3)); };
        uint8_t* grown = alloc(64);
        uint8_t* freed = alloc(4 * MiB);
        if (c.guard) alloc(16);
        heap.Free(freed);
        // Size of the block about to be grown: 64 bytes, or 1 MiB when it was cut from the front
        // of the freed one.
        uint32_t kept = 64;
        if (c.splitOff) {
            grown = alloc(c.splitOff);
            ASSERT_EQ(grown, freed) << c.name;
            kept = c.splitOff;
        }
        ASSERT_EQ(heap.ReAlloc(grown, c.grownTo, "Test", "MallocHeapTest", 4), grown) << c.name;
        // Past the block's own bytes: the header that followed it, then the freed block's paint.
        EXPECT_TRUE(AllBytes(grown, kept + 32, c.grownTo, MALLOC_PAINT_FREE)) << c.name;
        ExpectHeapValid(heap);
    }
}

TEST_F(MallocHeapTest, ReAllocOfNullAllocatesAndToZeroFrees) {
    void* p = heap.ReAlloc(nullptr, 40, "Test", "MallocHeapTest", 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ChunkOf(p)->DataSize(), 48u);
    // Null is the normal answer to a resize to zero and doesn't mean failure; the block is gone
    // afterwards, as the chunk count shows.
    EXPECT_EQ(heap.ReAlloc(p, 0, "Test", "MallocHeapTest", 2), nullptr);
    EXPECT_EQ(heap.mUsedChunks, 0);
}

TEST_F(MallocHeapTest, AlignedBlocksLandOnTheirAlignment) {
    const uint32_t alignments[] = {32, 64, 256, 4096};
    for (uint32_t align : alignments) {
        Alloc(16);  // moves the next block off any alignment it had
        void* p = heap.AlignedMalloc(100, align, "Aligned", "MallocHeapTest", 3);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % align, 0u) << align;
        EXPECT_STREQ(ChunkOf(p)->DebugName(), "Aligned");
        EXPECT_EQ(CMallocHeap::FromId(ChunkOf(p)->mNext), &heap);
        EXPECT_GE(ChunkOf(p)->DataSize(), 112u);
        // Spare bytes around the aligned block go back to the heap, but less than 64 at the end
        // stay with it, as in a shrinking resize. Code may rely on the lower bound, not on an
        // exact size.
        EXPECT_LT(ChunkOf(p)->DataSize(), 112u + 64);
    }
    ExpectHeapValid(heap);
    EXPECT_EQ(heap.LargestAvail(), heap.mTop->DataSize());
}

TEST_F(MallocHeapTest, AlignedRequestForNothingGetsAtLeastThirtyTwoBytes) {
    Alloc(16);
    // As with plain allocation, a request for nothing counts as 32 bytes, and the alignment still
    // holds.
    void* p = heap.AlignedMalloc(0, 64, "Aligned", "MallocHeapTest", 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(uintptr_t(p) % 64, 0u);
    EXPECT_GE(ChunkOf(p)->DataSize(), 32u);
    EXPECT_LT(ChunkOf(p)->DataSize(), 32u + 64);
    ExpectHeapValid(heap);
}

TEST_F(MallocHeapTest, CallocZeroesAThirtyTwoAlignedBlock) {
    std::memset(Alloc(512), 0x77, 512);
    // The first chunk of the heap is the block just filled. Its memory now holds the free paint,
    // so zeros found below must have been written by Calloc.
    heap.Free(heap.mFirst->Data());
    uint8_t* p = static_cast<uint8_t*>(heap.Calloc(10, 30, "Calloc", "MallocHeapTest", 4));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(uintptr_t(p) % 32, 0u);
    EXPECT_TRUE(AllBytes(p, 0, 300, 0));
}

TEST_F(MallocHeapTest, SizesThatWouldWrapFailInsteadOfHandingOutSmallBlocks) {
    // Rounding adds 15 before it masks: 0xFFFFFFF1 + 15 is 2^32, which would come out as 0 in 32
    // bits.
    EXPECT_EQ(Alloc(0xFFFFFFF1u), nullptr);
    EXPECT_EQ(Alloc(0xFFFFFFFFu), nullptr);
    // The product is 0x100010000, which would be cut to 0x10000 in 32 bits.
    EXPECT_EQ(heap.Calloc(0x10000, 0x10001, "Calloc", "MallocHeapTest", 4), nullptr);
    ReportCapture report;
    EXPECT_EQ(heap.AlignedMalloc(0xFFFFFF00u, 256, "Aligned", "MallocHeapTest", 3), nullptr);
    // The size is printed as a signed number, so this request shows up as -256.
    EXPECT_EQ(report.Text(), Format("********  addr == NULL,  size requested = %d\n", int(0xFFFFFF00u)));
    void* p = Alloc(64);
    EXPECT_EQ(heap.ReAlloc(p, 0xFFFFFFF8u, "Test", "MallocHeapTest", 2), nullptr);
    // A failed resize leaves the old block allocated, and the caller still owns it.
    EXPECT_TRUE(ChunkOf(p)->InUse());
    EXPECT_EQ(heap.mUsedChunks, 1);
}

TEST_F(MallocHeapTest, FailedAlignedRequestReportsTheSize) {
    ReportCapture report;
    // The block is 65536 bytes long, but 32 of them are the first header, so this size can't fit
    // even in an empty heap.
    EXPECT_EQ(heap.AlignedMalloc(BLOCK, 64, "Aligned", "MallocHeapTest", 3), nullptr);
    EXPECT_EQ(report.Text(), Format("********  addr == NULL,  size requested = %d\n", int(BLOCK)));
}

TEST_F(MallocHeapTest, LargestAvailRecountsTheUsedTotalWithHeadersAsAllocationsCountIt) {
    void* a = Alloc(1000);
    void* b = Alloc(100);
    heap.Free(a);
    ReportCapture report;
    EXPECT_EQ(heap.LargestAvail(), heap.mTop->DataSize());
    EXPECT_EQ(report.Text(), "");
    // LargestAvail also rebuilds the used total from the chunks. It must count headers as
    // allocations do: with 112 instead of 144, freeing this block would take off more than is
    // there.
    EXPECT_EQ(heap.mUsedMem, 112u + 32u);
    // Frees, resizes and aligned blocks after a recount bring the total back to 0, never below.
    void* c = heap.AlignedMalloc(200, 256, "Aligned", "MallocHeapTest", 1);
    void* d = Alloc(500);
    d = heap.ReAlloc(d, 40, "Test", "MallocHeapTest", 2);
    // Two recounts in a row must agree, as nothing changes between them.
    EXPECT_EQ(heap.LargestAvail(), heap.LargestAvail());
    c = heap.ReAlloc(c, 900, "Test", "MallocHeapTest", 3);
    heap.Free(b);
    heap.Free(c);
    heap.Free(d);
    EXPECT_EQ(heap.mUsedMem, 0u);
    EXPECT_EQ(heap.mUsedChunks, 0);
    heap.LargestAvail();
    EXPECT_EQ(report.Text(), "");
}

TEST_F(MallocHeapTest, TraceSwitchPrintsEveryAllocationAndFree) {
    heap.mDisplayAlloc = 1;
    ReportCapture report;
    void* p = heap.Malloc(100, "Tagged", "Source", 12);
    heap.Free(p);
    // The allocation shows the size asked for, the free the rounded size of the chunk. Tag, file
    // and line on the free are those of the allocation, so they are printed before the chunk is
    // retagged.
    EXPECT_EQ(report.Text(),
              "Alloc: Size = 100, Tag = Tagged, File = Source (line = 12)\n"
              "Free: Size = 112, Tag = Tagged, File = Source (line = 12)\n");
}

TEST_F(MallocHeapTest, DumpListsTotalsBlocksAndBins) {
    void* a = heap.Malloc(100, "A", "DumpFile", 5);
    void* b = Alloc(48);
    void* guard = Alloc(16);
    heap.Free(b);
    ReportCapture report;
    heap.Dump(1);
    std::string expected = "\nHeap Dump:\n";
    expected += Format("  Total Memory:    $%08x (%s)\n", BLOCK - 32, Separated(BLOCK - 32).c_str());
    expected += Format("  Avail Memory:    $%08x (%s)\n", heap.mAvailMem, Separated(heap.mAvailMem).c_str());
    expected += Format("  Used Memory:     $%08x (%s)\n", heap.mUsedMem, Separated(heap.mUsedMem).c_str());
    expected +=
        "  --------------------------------------\n"
        "  Avail Chunks:    2\n"
        "  Used Chunks:     2\n"
        "  Small Allocs:    0\n"
        "  Large Allocs:    0\n"
        "  Unsorted Allocs: 0\n"
        "  Top Allocs:      3\n"
        "  Blocks:\n";
    expected += Format("$%08x, $00000070 (112) - DumpFile (5)\n", Addr32(a));
    // A freed block has lost its file name, so its line ends after the size. Sizes are shown with
    // at least three digits, hence 048.
    expected += Format("$%08x, $00000030 (048)\n", Addr32(b));
    expected += Format("$%08x, $00000010 (016) - MallocHeapTest (1)\n", Addr32(guard));
    const uint32_t top = heap.mTop->DataSize();
    expected += Format("$%08x, $%08x (%s)\n", Addr32(heap.mTop->Data()), top, Separated(top).c_str());
    // The freed 48-byte chunk is listed in bin 48 / 16 = 3 at once; unlike the remainder of a
    // split, it doesn't pass through the unsorted list.
    expected += Format("  Bins:\n    03\n      $%08x, $00000030 (048)\n", Addr32(b));
    EXPECT_EQ(report.Text(), expected);
}

TEST_F(MallocHeapTest, DumpShowsAverageChecksOnceSearchesRan) {
    void* big = Alloc(1008);
    Alloc(16);
    heap.Free(big);
    Alloc(300);  // one bin probe, then the 1,008-byte chunk
    ReportCapture report;
    // The argument 0 leaves out the block list. The average line appears only now: the dump in the
    // test before, where the top had served every request, has none.
    heap.Dump(0);
    EXPECT_NE(report.Text().find("  Average Check:   0.3333\n"), std::string::npos) << report.Text();
    EXPECT_EQ(report.Text().find("  Blocks:\n"), std::string::npos);
}

using MallocHeapDeathTest = MallocHeapTest;

TEST_F(MallocHeapDeathTest, ValidationCatchesAWritePastABlock) {
    uint8_t* p = static_cast<uint8_t*>(Alloc(48));
    Alloc(48);
    std::memset(p + 48, 0, 16);  // over the next chunk's header
    // The damage is in the next chunk's header, yet it is found from the intact chunk before it,
    // because validation looks at the neighbours too. The line number is part of the expected text
    // and changes with the allocator's source.
    EXPECT_DEATH(heap.ValidateAddr(ChunkOf(p)), "PANIC in QorMalloc, line 1651\n");
}

TEST_F(MallocHeapDeathTest, ValidationCatchesAChunkOutsideTheHeap) {
    static CMallocChunk outside;
    EXPECT_DEATH(heap.ValidateAddr(&outside), "PANIC in QorMalloc, line 1613\n");
}

TEST_F(MallocHeapDeathTest, ValidationCatchesABrokenPredecessorSize) {
    Alloc(48);
    uint8_t* q = static_cast<uint8_t*>(Alloc(48));
    // The true value is 48. With 32, stepping back from this chunk lands 16 bytes past the start
    // of its predecessor's header.
    ChunkOf(q)->mPrevSize = 32;
    EXPECT_DEATH(heap.ValidateAddr(ChunkOf(q)), "PANIC in QorMalloc, line 1634\n");
}

TEST_F(MallocHeapDeathTest, DoubleFreeStops) {
    void* p = Alloc(48);
    // Without a block in between, the first free would merge the chunk into the top and there
    // would be no separate free chunk left to recognise.
    Alloc(16);
    heap.Free(p);
    // EXPECT_DEATH takes a regular expression, in which the parentheses and the question mark have
    // a meaning of their own; Literal makes them match as text.
    EXPECT_DEATH(heap.Free(p), Literal("is not an allocated block (freed twice?)"));
}

TEST_F(MallocHeapDeathTest, CorruptChunkSizeStopsTheWalkInsteadOfLooping) {
    uint8_t* p = static_cast<uint8_t*>(Alloc(48));
    // Sizes are multiples of 16, which leaves the low bits of mSize free for flags such as the one
    // for use. The walk adds this size to reach the next chunk, so it has to check the bounds
    // before it reads there.
    ChunkOf(p)->mSize = 0x7FFFFFF3u;  // in use, a size reaching far outside the heap
    EXPECT_DEATH(heap.LargestAvail(), Literal("CMallocHeap: corrupt heap"));
}

}  // namespace
