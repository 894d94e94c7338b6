// Console memory and the handle heap: the arena blocks, placement at the top of gaps, the handle-heap
// stack, HeapMalloc's fallback, leak tracking and the heap report.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Debug.h"
#include "engine/Heap.h"
#include "engine/NGC/Wii_Memory.h"
#include "engine/QorMalloc.h"
#include "platform/os/os.h"
#include "tests/engine/memory/MemoryTestSupport.h"
#include "tests/support/ReportCapture.h"

using namespace memtest;

namespace {

// Checks console memory from the arena blocks up to the heaps built on them. Most tests lay a
// handle heap over addresses 1000 to 2000, which are plain numbers and not real memory: handle
// records live outside the range they describe, so placement, dumps and tracking can be checked by
// arithmetic alone. Tests that go through HeapMalloc need real bytes, because it writes a header
// in front of the block. The fixture brings the system heaps up before each test, and the
// handle-heap stack, the tracking state and the current heap are shared by the whole process.
// Printed text is compared through ReportCapture.
uint8_t* At(uintptr_t address) { return reinterpret_cast<uint8_t*>(address); }

TEST(MemoryTest, ColdResetTakesEachArenaAndReportsItsSize) {
    ReportCapture report;
    MemoryColdReset();
    EXPECT_EQ(report.Text(), Format("MEM0 RAM Size: %d bytes\nMEM1 RAM Size: %d bytes\n", int(OS_MEM1_SIZE - 64),
                                    int(OS_MEM2_SIZE - 64)));
    // The reported size is the arena less 64 bytes; the size handed to callers is 1024 bytes
    // smaller again, in both regions.
    EXPECT_EQ(MemoryGetSize(), OS_MEM1_SIZE - 64 - 1024);
    EXPECT_EQ(MemoryGetDebugSize(), OS_MEM2_SIZE - 64 - 1024);
    EXPECT_EQ(uintptr_t(MemoryGetBase()) % 32, 0u);
    EXPECT_EQ(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());  // the whole arena is used
    // The blocks are taken once: a second reset keeps them and prints nothing.
    uint8_t* base = MemoryGetBase();
    report.Clear();
    MemoryColdReset();
    EXPECT_EQ(MemoryGetBase(), base);
    EXPECT_EQ(report.Text(), "");
    // After the exit the base is null and the size 0, so a later reset can't mistake old blocks
    // for live ones.
    MemoryExit();
    EXPECT_EQ(MemoryGetBase(), nullptr);
    EXPECT_EQ(MemoryGetSize(), 0u);
}

class HandleHeapTest : public testing::Test {
protected:
    void SetUp() override { BringUpSystemHeaps(); }
    s_heap heap;
};

TEST_F(HandleHeapTest, RangesArePlacedAtTheTopOfTheFirstGap) {
    HeapNew(&heap, At(1000), At(2000));
    s_mem_handle* first = NewHandle(&heap, 100, 32, "File", 12);
    ASSERT_NE(first, nullptr);
    // The range is pushed against the top of the gap and its start rounded down to the alignment:
    // 2000 - 100 = 1900, and the multiple of 32 below that is 1888.
    EXPECT_EQ(first->address, At(1888));
    s_mem_handle* second = NewHandle(&heap, 100, 32, "File", 13);
    ASSERT_NE(second, nullptr);
    // The next range goes under the first one: 1888 - 100 = 1788, rounded down to 1760.
    EXPECT_EQ(second->address, At(1760));
    EXPECT_EQ(heap.numHandles, 2u);
    // Only the requested lengths are charged, 1000 - 2 * 100. The bytes lost to rounding, such as
    // 1988 to 2000, still count as available although they lie in separate gaps.
    EXPECT_EQ(heap.avail, 800u);
    EXPECT_EQ(heap.lomem.next, second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(first->next, &heap.himem);
    EXPECT_EQ(first->flags.word, 0u);
    EXPECT_EQ(first->alignment, 32u);
    // The largest gap runs from 1000 to 1760. Freeing the first handle opens 1860 to 2000, which
    // is only 140 bytes, so the figure stays the same below while avail grows by 100.
    EXPECT_EQ(HeapLargestAvail(&heap), 760u);
    FreeHandle(first);
    EXPECT_EQ(heap.numHandles, 1u);
    EXPECT_EQ(heap.avail, 900u);
    EXPECT_EQ(HeapLargestAvail(&heap), 760u);
}

TEST_F(HandleHeapTest, NewHeapHasBoundaryHandlesTaggedHeap) {
    HeapNew(&heap, At(1000), At(2000));
    EXPECT_EQ(heap.size, 1000u);
    EXPECT_EQ(heap.avail, 1000u);
    // The two boundary handles are members of the heap with no length. They close the
    // address-ordered list at both ends, so a gap can always be measured between two neighbours,
    // and they are not counted in numHandles.
    for (const s_mem_handle* h : {&heap.lomem, &heap.himem}) {
        EXPECT_EQ(h->length, 0u);
        EXPECT_EQ(h->id, HEAP_TAG);
        EXPECT_EQ(h->flags.word, 1u);
        EXPECT_EQ(h->alignment, 16u);
    }
    // A new heap starts its search at the upper boundary, which is why the first ranges come from
    // the top.
    EXPECT_EQ(heap.allocSearchStart, &heap.himem);
}

TEST_F(HandleHeapTest, NoGapFailsAndMarksTheHeap) {
    HeapNew(&heap, At(1000), At(2000));
    ReportCapture report;
    // One byte more than the whole range. The heap keeps the failed size in errorSize, so a caller
    // who gets null can still find out what was asked for.
    EXPECT_EQ(NewHandle(&heap, 1001, 32, "File", 1), nullptr);
    EXPECT_EQ(heap.errorFlag, 1u);
    EXPECT_EQ(heap.errorSize, 1001u);
    EXPECT_EQ(report.Text(), "");  // only the main handle heap reports
}

TEST_F(HandleHeapTest, MainHeapReportsOutOfRamOnceAndGoesOn) {
    ReportCapture report;
    const uint32_t avail = MainHeap.avail;
    const uint32_t largest = HeapLargestAvail(&MainHeap);
    EXPECT_EQ(NewHandle(&MainHeap, 0x7FFFFFF0u, 32, "File", 1), nullptr);
    // The same failure again must add nothing: the text compared below holds a single report.
    EXPECT_EQ(NewHandle(&MainHeap, 0x7FFFFFF0u, 32, "File", 1), nullptr);
    EXPECT_EQ(report.Text(), Format("Assertion Failure: \"FALSE\"\n  File: Heap\n  Line: 547\n  "
                                    "HEAP: Out of RAM (need %d, have %d, largest %d)!\n",
                                    0x7FFFFFF0, int(avail), int(largest)));
}

TEST(HandleRecordsTest, RunningOutOfHandleRecordsFailsWithAMessage) {
    BringUpSystemHeaps(TEST_MAIN_BLOCK, 4);  // two of the four records hold the system heaps' blocks
    s_heap heap;
    HeapNew(&heap, At(1000), At(2000));
    // Boundary handles are part of the heap and take no record, so the two records left serve
    // exactly two ranges and the third request fails, although the range has plenty of room.
    ASSERT_NE(NewHandle(&heap, 10, 16, "File", 1), nullptr);
    ASSERT_NE(NewHandle(&heap, 10, 16, "File", 2), nullptr);
    ReportCapture report;
    EXPECT_EQ(NewHandle(&heap, 10, 16, "File", 3), nullptr);
    EXPECT_EQ(report.Text(), "HEAP: Out of handles!\n");
}

TEST_F(HandleHeapTest, WarmResetGivesTheSystemHeapsAllButTheSpareBytes) {
    EXPECT_EQ(MainHeap.numHandles, 1u);
    // The main heap leaves 4096 bytes outside the allocator's block and the extra heap 256. The
    // 32-byte header in front of each block comes out of that spare part, hence 4064 and 224.
    EXPECT_EQ(MainHeap.avail, 4096u - 32);
    EXPECT_EQ(ExtraHeap.numHandles, 1u);
    EXPECT_EQ(ExtraHeap.avail, 256u - 32);
    EXPECT_EQ(ExtraHeap.size, MemoryGetDebugSize());
    // The block lies at the top of the main handle heap, behind its 32-byte header.
    s_mem_handle* h = MainHeap.lomem.next;
    EXPECT_EQ(h->flags.word, 5u);
    EXPECT_EQ(h->address + h->length, MainHeap.himem.address);
    EXPECT_EQ(MainSystemHeap.mActualAddr, h->address + 32);
    // The header at the start of the range points back to its handle; that is how a plain data
    // pointer leads to its record.
    EXPECT_EQ(reinterpret_cast<s_malloc_header*>(h->address)->handle, h);
    EXPECT_EQ(SystemHeap, &MainSystemHeap);
    EXPECT_EQ(SystemExtraHeap, &MainSystemExtraHeap);
    EXPECT_EQ(QorCurrentHeap, SystemHeap);
    EXPECT_TRUE(MainSystemExtraHeap.Contains(MemoryGetDebugBase() + MemoryGetDebugSize() - 64));
}

TEST_F(HandleHeapTest, HeapMallocFallsBackToTheExtraHeap) {
    // Real memory, but too small: 100 bytes plus the 32-byte header make 132, and the range has
    // 128. The extra heap's 224 spare bytes can take it.
    static uint8_t small[128];
    HeapNew(&heap, small, small + sizeof small);
    HeapPush(&heap);
    ReportCapture report;
    uint8_t* p = static_cast<uint8_t*>(HeapMalloc(100, "File", 7));
    // The stack outlives the test, so the push of a local heap has to be undone before that heap
    // goes away.
    HeapPop();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(report.Text(), "MALLOC: Allocating 132 bytes from Extra Heap!\n");
    s_mem_handle* h = reinterpret_cast<s_malloc_header*>(p - 32)->handle;
    EXPECT_EQ(h->heap, &ExtraHeap);
    EXPECT_EQ(h->length, 132u);
    EXPECT_EQ(h->flags.word, 5u);
    EXPECT_EQ(uintptr_t(h->address) % 32, 0u);
}

TEST_F(HandleHeapTest, DumpOfAnEmptyHeapShowsBoundariesAndOneFreeBlock) {
    HeapNew(&heap, At(1000), At(2000));
    ReportCapture report;
    HeapDump(&heap, u_heap_dump_flags{0}, "test");
    // The statistics count the two boundary handles as allocations, so an empty heap shows 2.
    // Addresses are in hex: 0x3e8 is 1000 and 0x7d0 is 2000.
    EXPECT_EQ(report.Text(),
              "Heap Dump: test\n"
              "0x000003e8 [   lomem]\n"
              "0x000003e8 [    1000] FREE BLOCK\n"
              "0x000007d0 [   himem]\n"
              "\nHeap Dump Statistics: test\n"
              "         Number of Allocs: 2\n"
              "    Number of Free Blocks: 1\n"
              "          Space Available: 1000\n"
              "             Largest Free: 1000\n");
}

TEST_F(HandleHeapTest, DumpListsHandlesWithTheirSourceAndComment) {
    HeapNew(&heap, At(1000), At(2000));
    s_mem_handle* h = NewHandle(&heap, 100, 32, "Loader", 12);
    std::strcpy(h->comment, "level");
    ReportCapture report;
    HeapDump(&heap, u_heap_dump_flags{0}, "one");
    // The handle lies at 0x760 = 1888 and ends at 0x7c4 = 1988. That leaves 888 bytes below and 12
    // above, 900 in all.
    EXPECT_EQ(report.Text(),
              "Heap Dump: one\n"
              "0x000003e8 [   lomem]\n"
              "0x000003e8 [     888] FREE BLOCK\n"
              "0x00000760 [     100] @ line   12 of Loader (level)\n"
              "0x000007c4 [      12] FREE BLOCK\n"
              "0x000007d0 [   himem]\n"
              "\nHeap Dump Statistics: one\n"
              "         Number of Allocs: 3\n"
              "    Number of Free Blocks: 2\n"
              "          Space Available: 900\n"
              "             Largest Free: 888\n");
    report.Clear();
    HeapDump(&heap, u_heap_dump_flags{HEAP_DUMP_FREE_ONLY}, "free");
    EXPECT_EQ(report.Text().find("Loader"), std::string::npos);
    EXPECT_NE(report.Text().find("FREE BLOCK"), std::string::npos);
    report.Clear();
    HeapDump(&heap, u_heap_dump_flags{HEAP_DUMP_STATS_ONLY}, "stats");
    EXPECT_EQ(report.Text(),
              "\nHeap Dump Statistics: stats\n"
              "         Number of Allocs: 3\n"
              "    Number of Free Blocks: 2\n"
              "          Space Available: 900\n"
              "             Largest Free: 888\n");
    report.Clear();
    HeapDump(nullptr, u_heap_dump_flags{0}, "none");
    EXPECT_EQ(report.Text(), "");
}

TEST_F(HandleHeapTest, TrackingReportsHandlesStillAliveAtTheEnd) {
    HeapNew(&heap, At(1000), At(2000));
    ReportCapture report;
    HeapBeginTrack("cut");
    // The opening line gives the main handle heap's figures, while tracking itself also follows
    // handles made in other heaps, such as the local one here.
    EXPECT_EQ(report.Text(), Format("*** [HEAP START TRACK cut] %ld (largest = %ld)\n", long(MainHeap.avail),
                                    long(HeapLargestAvail(&MainHeap))));
    s_mem_handle* kept = NewHandle(&heap, 100, 32, "Keeper", 40);
    s_mem_handle* freed = NewHandle(&heap, 50, 32, "Freer", 41);
    FreeHandle(freed);
    report.Clear();
    HeapEndTrack();
    // The freed handle has left the tracking list, so only the kept one is listed, with the file
    // and line it was made with.
    EXPECT_EQ(report.Text(), Format("*** [HEAP_TRACK_END] ***\n0x%08x [     100] **ORPHAN** @ line   40 of Keeper\n",
                                    Addr32(kept->address)));
    // Tracking is off again: a handle made now is no orphan of anything.
    report.Clear();
    HeapEndTrack();
    EXPECT_EQ(report.Text(), "");
}

TEST_F(HandleHeapTest, FreeingAnUntrackedHandleWhileTrackingIsReported) {
    HeapNew(&heap, At(1000), At(2000));
    s_mem_handle* before = NewHandle(&heap, 100, 32, "Early", 1);
    HeapBeginTrack("late");
    // Capturing starts after tracking began, which keeps the opening line out of the compared
    // text. The address in the message is 0x760 = 1888, where the first range of this heap lands.
    ReportCapture report;
    FreeHandle(before);
    EXPECT_EQ(report.Text(), "HEAP: Track address not found: ($00000760).\n");
    HeapEndTrack();
}

TEST_F(HandleHeapTest, EndTrackWithoutBeginPrintsNothing) {
    ReportCapture report;
    HeapEndTrack();
    EXPECT_EQ(report.Text(), "");
}

TEST_F(HandleHeapTest, PrintAvailShowsBothSystemHeapsWithSeparators) {
    const uint32_t largest = SystemHeap->LargestAvail();
    const uint32_t extraLargest = SystemExtraHeap->LargestAvail();
    // Each number needs a buffer of its own: DebugFormatSint32 returns the buffer it was given,
    // and all four strings must still be intact when Format reads them.
    char a[16], l[16], ea[16], el[16];
    ReportCapture report;
    HeapPrintAvail("Loaded");
    EXPECT_EQ(report.Text(),
              Format("Heap Loaded: %s (largest = %s)\nExtra Heap Loaded: %s (largest = %s)\n",
                     DebugFormatSint32(a, int32_t(SystemHeap->mAvailMem)), DebugFormatSint32(l, int32_t(largest)),
                     DebugFormatSint32(ea, int32_t(SystemExtraHeap->mAvailMem)),
                     DebugFormatSint32(el, int32_t(extraLargest))));
}

using HandleHeapDeathTest = HandleHeapTest;

TEST_F(HandleHeapDeathTest, NinthPushOverflowsTheHandleHeapStack) {
    // Eight pushes fill the stack and pass; the ninth trips the assertion. The death test runs
    // that last push in a child process, so the eight entries remain in this one.
    for (int i = 0; i < 8; ++i) HeapPush(&MainHeap);
    EXPECT_DEATH(HeapPush(&MainHeap), AssertText("HeapStackDepth < MAX_HEAP_STACK_DEPTH", "Heap", 400,
                                                 "HeapPush: Stack Overflow!\n"));
}

TEST_F(HandleHeapDeathTest, PopOfAnEmptyHandleHeapStackUnderflows) {
    // Needs a stack that the fixture has left empty, whatever earlier tests pushed.
    EXPECT_DEATH(HeapPop(), AssertText("HeapStackDepth", "Heap", 414, "HeapPop: Stack Underflow!\n"));
}

}  // namespace
