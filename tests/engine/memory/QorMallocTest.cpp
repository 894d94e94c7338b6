// The allocation interface over the system heaps: fallbacks between the system, extra and child heaps,
// the out-of-memory stop, the heap stack and heap groups, and resizing across groups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/Heap.h"
#include "engine/QorMalloc.h"
#include "tests/engine/memory/MemoryTestSupport.h"
#include "tests/support/ReportCapture.h"

using namespace memtest;

namespace {

// Runs the allocation functions against real system heaps, which SetUp rebuilds before each test
// with a small main block. A test shrinks or fills the heap in use, either by filling its top
// chunk or by pushing a group of two small child heaps, so that the next request must take another
// path; Contains then tells which heap served it. The heap stack, the group stack and mmIgnoreNull
// are globals shared by these calls. A child heap that lives on a test's stack therefore has to be
// popped before it goes out of scope. Stops are checked as death tests whose patterns include the
// reported source line.
class QorMallocTest : public testing::Test {
protected:
    void SetUp() override { BringUpSystemHeaps(); }
    // Leaves no free byte in the heap's top chunk.
    void* FillTop(CMallocHeap* heap) { return heap->Malloc(heap->mTop->DataSize() - 32, "Fill", "QorMallocTest", 1); }
    // A heap group of two small child heaps, made current.
    CMallocHeap** PushSmallGroup() {
        // Each heap gets 16 KiB, far below the 1 MiB that the failing requests ask for. After the
        // push, group[0] is SystemHeap and group[1] is SystemExtraHeap, so fallbacks stay between
        // these two.
        CMallocHeap** group = QorAllocNewHeapGroup(16 * 1024, 16 * 1024);
        QorHeapGroupPush(group);
        return group;
    }
};

TEST_F(QorMallocTest, AllocationsComeFromTheCurrentHeapWithTheirTag) {
    void* p = QorMalloc(100, "Tag", "Caller", 9);
    ASSERT_TRUE(MainSystemHeap.Contains(p));
    EXPECT_STREQ(ChunkOf(p)->DebugName(), "Tag");
    EXPECT_STREQ(ChunkOf(p)->FileName(), "Caller");
    EXPECT_EQ(ChunkOf(p)->mLineNum, 9u);
    QorMallocFree(p);
    // The header is read after the free on purpose: the memory still belongs to the heap, and the
    // chunk must now be marked as not in use.
    EXPECT_FALSE(ChunkOf(p)->InUse());
    // Both free functions have to accept null and do nothing.
    QorFree(nullptr);
    QorMallocFree(nullptr);
}

TEST_F(QorMallocTest, FullSystemHeapFallsBackToTheExtraHeap) {
    // FillTop asks for the top's data size less 32 bytes, the room one chunk header takes, so even
    // a 64-byte request finds nothing left in the main heap.
    FillTop(SystemHeap);
    void* p = QorMalloc(64, "Tag", "QorMallocTest", 2);
    EXPECT_TRUE(MainSystemExtraHeap.Contains(p));
    void* q = QorAlignedMalloc(64, 128, "Tag", "QorMallocTest", 3);
    EXPECT_TRUE(MainSystemExtraHeap.Contains(q));
    // The alignment must hold on the fallback path too, not only in the first heap tried.
    EXPECT_EQ(uintptr_t(q) % 128, 0u);
    void* r = QorCalloc(4, 16, "Tag", "QorMallocTest", 4);
    EXPECT_TRUE(MainSystemExtraHeap.Contains(r));
}

TEST_F(QorMallocTest, FullChildHeapFallsBackToTheSystemHeap) {
    // With 4,096 bytes the child can serve the 64-byte request but not the 8,192-byte one, so the
    // two blocks end up in different heaps while the same heap is current.
    CMallocHeap child(SystemHeap, 4096);
    QorHeapPush(&child);
    void* inChild = QorMalloc(64, "Tag", "QorMallocTest", 2);
    void* p = QorMalloc(8192, "Tag", "QorMallocTest", 2);
    QorHeapPop();
    EXPECT_TRUE(child.Contains(inChild));
    EXPECT_FALSE(child.Contains(p));
    EXPECT_TRUE(MainSystemHeap.Contains(p));
    // The child is no longer current here, so the free has to find the owning heap from the block
    // itself. This must happen before the child is destroyed at the end of the test.
    QorMallocFree(inChild);
    QorMallocFree(p);
}

TEST_F(QorMallocTest, FullExtraHeapFallsBackToTheSystemHeap) {
    CMallocHeap** group = PushSmallGroup();
    // Makes the group's extra heap current, so the fallback runs in the opposite direction: from
    // the full group[1] to group[0], which is SystemHeap while the group is pushed.
    QorHeapPush(group[1]);
    FillTop(group[1]);
    void* p = QorMalloc(1000, "Tag", "QorMallocTest", 2);
    QorHeapPop();
    EXPECT_TRUE(group[0]->Contains(p));
}

TEST_F(QorMallocTest, IgnoreNullMakesAFailedAllocationReturnNull) {
    PushSmallGroup();
    // With the flag set, a request that no heap can serve returns null instead of stopping the
    // program. All three requests come to 1 MiB; for QorCalloc that is 1,024 x 1,024.
    mmIgnoreNull = 1;
    EXPECT_EQ(QorMalloc(1 << 20, "Tag", "QorMallocTest", 2), nullptr);
    EXPECT_EQ(QorAlignedMalloc(1 << 20, 64, "Tag", "QorMallocTest", 2), nullptr);
    EXPECT_EQ(QorCalloc(1 << 10, 1 << 10, "Tag", "QorMallocTest", 2), nullptr);
    // The flag is global, so it is cleared here rather than left set for later tests.
    mmIgnoreNull = 0;
}

using QorMallocDeathTest = QorMallocTest;

TEST_F(QorMallocDeathTest, ExhaustedHeapsStopWithOutOfMemory) {
    CMallocHeap** group = PushSmallGroup();
    // The report gives the largest free block. Nothing has been allocated in group[0] yet, so that
    // is its whole top chunk.
    const std::string largest = Format("Out of Memory: %d\n", int(group[0]->mTop->DataSize()));
    // Each entry point reports a source line of its own, so the patterns also tell which function
    // stopped. The failing call runs in a child process, which leaves the heaps here untouched for
    // the next check.
    EXPECT_DEATH(QorMalloc(1 << 20, "Tag", "QorMallocTest", 2), AssertText("addr", "QorMalloc", 2639, largest));
    EXPECT_DEATH(QorAlignedMalloc(1 << 20, 64, "Tag", "QorMallocTest", 2),
                 AssertText("addr", "QorMalloc", 2871, largest));
    EXPECT_DEATH(QorCalloc(1 << 10, 1 << 10, "Tag", "QorMallocTest", 2),
                 AssertText("addr", "QorMalloc", 2805, largest));
    void* p = QorMalloc(64, "Tag", "QorMallocTest", 2);
    // The pattern ends before the number, so the size reported after the 64-byte allocation is
    // left unchecked.
    EXPECT_DEATH(QorReAlloc(p, 1 << 20, "Tag", "QorMallocTest", 2),
                 AssertText("newaddr", "QorMalloc", 2740, "Out of Memory: "));
}

TEST_F(QorMallocDeathTest, SizesThatWouldWrapStopWithOutOfMemory) {
    // Adding a 32-byte header to 0xFFFFFFF8 gives 24 in 32 bits, so an unchecked sum would look
    // like a tiny request and succeed.
    EXPECT_DEATH(QorMalloc(0xFFFFFFF8u, "Tag", "QorMallocTest", 2), AssertText("addr", "QorMalloc", 2639, "Out of"));
    EXPECT_DEATH(QorAlignedMalloc(0xFFFFFF80u, 64, "Tag", "QorMallocTest", 2),
                 AssertText("addr", "QorMalloc", 2871, "Out of"));
    // 0x10000 x 0x10000 is 2^32, which is 0 in 32 bits; the product has to be caught before it is
    // used as a size.
    EXPECT_DEATH(QorCalloc(0x10000, 0x10000, "Tag", "QorMallocTest", 2),
                 AssertText("addr", "QorMalloc", 2805, "Out of"));
}

TEST_F(QorMallocDeathTest, NinthHeapPushOverflows) {
    // Eight entries fill the stack, and pushing the same heap again still takes a new entry. The
    // ninth push must stop before it writes past the end.
    for (int i = 0; i < 8; ++i) QorHeapPush(SystemHeap);
    EXPECT_DEATH(QorHeapPush(SystemHeap), AssertText("QorHeapStackDepth < MAX_HEAP_STACK_DEPTH", "QorMalloc", 2496,
                                                     "QorHeapPush: Stack Overflow!\n"));
}

TEST_F(QorMallocDeathTest, HeapPopOfAnEmptyStackUnderflows) {
    EXPECT_DEATH(QorHeapPop(), AssertText("QorHeapStackDepth", "QorMalloc", 2516, "QorHeapPop: Stack Underflow!\n"));
}

TEST_F(QorMallocDeathTest, NinthGroupPushOverflows) {
    // Groups are counted by a depth of their own, with the same limit of eight, so these pushes do
    // not use up entries of the heap stack.
    for (int i = 0; i < 8; ++i) QorHeapGroupPush(MainHeapGroup);
    EXPECT_DEATH(QorHeapGroupPush(MainHeapGroup), AssertText("QorHeapGroupStackDepth < MAX_HEAP_STACK_DEPTH",
                                                             "QorMalloc", 241, "QorHeapPush: Stack Overflow!\n"));
}

TEST_F(QorMallocDeathTest, GroupPopOfAnEmptyStackUnderflows) {
    EXPECT_DEATH(QorHeapGroupPop(),
                 AssertText("QorHeapGroupStackDepth", "QorMalloc", 267, "QorHeapPop: Stack Underflow!\n"));
}

TEST_F(QorMallocDeathTest, ChildHeapNeedsAParent) {
    EXPECT_DEATH(CMallocHeap(nullptr, 1024), AssertText("parent", "QorMalloc", 503,
                                                        "Attempt to create new heap without a parent heap\n"));
}

TEST_F(QorMallocDeathTest, ChildHeapTheParentCannotHoldStops) {
    OwnHeap parent(8192);
    // A block for the child cannot be had from a parent half its size. The constructor reports
    // this with its own message instead of the out-of-memory one.
    EXPECT_DEATH(CMallocHeap(&parent.heap, 16384), AssertText("addr", "QorMalloc", 532, "Failed to create new heap\n"));
}

TEST_F(QorMallocDeathTest, FreeingABlockTwiceStops) {
    void* p = QorMalloc(64, "Tag", "QorMallocTest", 2);
    // A live block after p keeps it away from the top chunk, so the second free meets a plain free
    // chunk.
    QorMalloc(64, "Tag", "QorMallocTest", 2);
    QorMallocFree(p);
    EXPECT_DEATH(QorMallocFree(p), Literal("is not an allocated block (freed twice?)"));
}

TEST_F(QorMallocTest, HeapStackRestoresThePreviousHeap) {
    CMallocHeap child(SystemHeap, 4096);
    QorHeapPush(&child);
    EXPECT_EQ(QorCurrentHeap, &child);
    // Two nested pushes show that a pop returns to the heap below it, and that the last pop
    // returns to SystemHeap.
    QorHeapPush(SystemExtraHeap);
    EXPECT_EQ(QorCurrentHeap, SystemExtraHeap);
    QorHeapPop();
    EXPECT_EQ(QorCurrentHeap, &child);
    QorHeapPop();
    EXPECT_EQ(QorCurrentHeap, SystemHeap);
}

TEST_F(QorMallocTest, GroupPushMakesTheGroupsMainHeapCurrentWhateverWasPushed) {
    CMallocHeap** group = QorAllocNewHeapGroup(8192, 8192);
    CMallocHeap other(SystemHeap, 4096);
    QorHeapPush(&other);
    QorHeapGroupPush(group);
    EXPECT_EQ(QorCurrentHeap, group[0]);
    EXPECT_EQ(SystemHeap, group[0]);
    EXPECT_EQ(SystemExtraHeap, group[1]);
    EXPECT_EQ(g_QorCurrentHeapGroup, group);
    // The group push replaced the current heap but left the heap stack alone: `other` is still its
    // one entry.
    EXPECT_EQ(QorHeapStackDepth, 1);
    QorHeapGroupPop();
    // The pop goes back to the main heap of the outer group, not to `other`, although `other` is
    // still on the heap stack.
    EXPECT_EQ(QorCurrentHeap, &MainSystemHeap);
    EXPECT_EQ(SystemHeap, &MainSystemHeap);
    EXPECT_EQ(SystemExtraHeap, &MainSystemExtraHeap);
    EXPECT_EQ(QorHeapStackDepth, 1);
    // Takes `other` off the stack before its destructor runs, so no entry is left pointing at a
    // dead heap.
    QorHeapPop();
}

TEST_F(QorMallocTest, LevelGroupLeavesTheGivenBytesInEachSystemHeap) {
    // A negative size means all free memory but that many bytes: 10,240 stay free in the main heap
    // and 1 MiB in the extra heap.
    CMallocHeap** group = QorAllocNewHeapGroup(-10240, -1048576);
    ASSERT_NE(group[0], nullptr);
    ASSERT_NE(group[1], nullptr);
    EXPECT_NE(group[1], MainHeapGroup[1]);
    EXPECT_TRUE(MainSystemHeap.Contains(group[0]->mActualAddr));
    EXPECT_TRUE(MainSystemExtraHeap.Contains(group[1]->mActualAddr));
    // All but the given bytes, give or take one probe step of 1,024 bytes and a header.
    EXPECT_GE(MainSystemHeap.mAvailMem, 10240u);
    EXPECT_LE(MainSystemHeap.mAvailMem, 10240u + 1024 + 64);
    EXPECT_GE(MainSystemExtraHeap.mAvailMem, 1048576u);
    EXPECT_LE(MainSystemExtraHeap.mAvailMem, 1048576u + 1024 + 64);
    // Destroying the heaps gives their memory back at once, live blocks and all.
    QorHeapGroupPush(group);
    // This block is left live on purpose, to show that deleting its heap releases it too.
    QorMalloc(1000, "Tag", "QorMallocTest", 2);
    // The group has to be popped before its heaps are deleted, since they are the current ones
    // until then.
    QorHeapGroupPop();
    delete group[0];
    delete group[1];
    // The array holding the two heap pointers is a heap block itself, and the used count reaches 0
    // only once it is freed.
    QorMallocFree(group);
    EXPECT_EQ(MainSystemHeap.mUsedChunks, 0);
    EXPECT_EQ(MainSystemExtraHeap.mUsedChunks, 0);
}

TEST_F(QorMallocTest, GroupWithoutExtraSizeSharesTheMainExtraHeap) {
    CMallocHeap** group = QorAllocNewHeapGroup(8192, 0);
    EXPECT_EQ(group[1], MainHeapGroup[1]);
    // The total leaves out one 32-byte header: 8,192 - 32 = 8,160.
    EXPECT_EQ(group[0]->mTotalMem, 8192u - 32);
}

TEST_F(QorMallocTest, ChildHeapOfAllTakesTheParentsFreeBytesLessAMultipleOf1024) {
    OwnHeap parent(64 * 1024);
    const uint32_t free = parent.heap.mAvailMem;
    CMallocHeap child(&parent.heap, -1);
    const uint32_t block = ChunkOf(child.mActualAddr)->DataSize();
    // A size of -1 asks for everything. A block of exactly `free` bytes leaves no room for its own
    // header, so the probe settles one 1,024-byte step lower.
    EXPECT_EQ(block, free - 1024);
    EXPECT_EQ(child.mTotalMem, block - 32);
    // Probing must leave the current heap and the null flag as they were; a flag left set would
    // turn later stops into null returns.
    EXPECT_EQ(QorCurrentHeap, SystemHeap);
    EXPECT_EQ(mmIgnoreNull, 0);
}

TEST_F(QorMallocTest, ChildHeapOfAllButNLeavesNBytesFree) {
    OwnHeap parent(64 * 1024);
    const uint32_t free = parent.heap.mAvailMem;
    CMallocHeap child(&parent.heap, -4096);
    EXPECT_EQ(ChunkOf(child.mActualAddr)->DataSize(), free - 1024 - 4096);
    // The block is 5,120 bytes smaller than the free space, and its header takes 32 of those,
    // which leaves 5,088.
    EXPECT_EQ(parent.heap.mAvailMem, 1024u + 4096 - 32);
}

// A child heap's memory is its block as the parent painted it (0xAA), wherever the child hands it out
// unpainted (a block grown into the top), also when an earlier child left other bytes there; once the
// child is gone the parent hands the same bytes out with its free paint.
TEST_F(QorMallocTest, ChildHeapMemoryReadsAsItsBlockWasPainted) {
    constexpr uint32_t MiB = 1u << 20;
    // The block is prefilled with 0x5E, so memory that nobody painted shows up as a wrong byte.
    OwnHeap parent(16 * MiB, 0x5E);
    for (int round = 0; round < 2; ++round) {
        CMallocHeap child(&parent.heap, -1);
        uint8_t* p = static_cast<uint8_t*>(child.Malloc(64, "Tag", "QorMallocTest", 2));
        // The block must grow in place, because the bytes it takes from the top are the ones the
        // child hands out without painting them.
        ASSERT_EQ(child.ReAlloc(p, 4 * MiB, "Tag", "QorMallocTest", 3), p);
        // Past the block's own bytes and the top's old header.
        EXPECT_TRUE(AllBytes(p, 96, 4 * MiB, MALLOC_PAINT_REQUESTED)) << "round " << round;
        // Leaves 0x77 in the parent's memory, so the second round fails if a new child's block is
        // not painted again.
        std::memset(p, 0x77, 4 * MiB);
        ExpectHeapValid(child);
    }
    uint8_t* q = static_cast<uint8_t*>(parent.heap.Malloc(64, "Tag", "QorMallocTest", 4));
    ASSERT_EQ(parent.heap.ReAlloc(q, 4 * MiB, "Tag", "QorMallocTest", 5), q);
    EXPECT_TRUE(AllBytes(q, 96, 4 * MiB, MALLOC_PAINT_FREE));
    ExpectHeapValid(parent.heap);
}

TEST_F(QorMallocTest, ChildHeapProbesStayInTheParent) {
    // The system heap's free bytes are split in two blocks; no probe may be served by the extra heap.
    void* a = QorMalloc(1 << 20, "Tag", "QorMallocTest", 2);
    // The small live blocks keep the two 1 MiB blocks from joining each other or the top once they
    // are freed.
    QorMalloc(16, "Tag", "QorMallocTest", 2);
    void* b = QorMalloc(1 << 20, "Tag", "QorMallocTest", 2);
    QorMalloc(16, "Tag", "QorMallocTest", 2);
    FillTop(SystemHeap);
    QorMallocFree(a);
    QorMallocFree(b);
    // The free bytes add up to about 2 MiB, but no single piece exceeds 1 MiB. The probe has to
    // step down until one of them fits, even though the extra heap could serve a larger size.
    CMallocHeap child(SystemHeap, -1);
    EXPECT_TRUE(MainSystemHeap.Contains(child.mActualAddr));
    EXPECT_LE(child.mTotalMem, uint32_t(1 << 20));
}

TEST_F(QorMallocTest, ReAllocOfNullAllocatesFromTheCurrentHeap) {
    CMallocHeap child(SystemHeap, 4096);
    QorHeapPush(&child);
    void* p = QorReAlloc(nullptr, 64, "Tag", "QorMallocTest", 2);
    QorHeapPop();
    EXPECT_TRUE(child.Contains(p));
}

TEST_F(QorMallocTest, ReAllocResizesSystemBlocksInPlace) {
    void* p = QorMalloc(100, "Tag", "QorMallocTest", 2);
    std::memset(p, 0x42, 100);
    EXPECT_EQ(QorReAlloc(p, 400, "Tag", "QorMallocTest", 2), p);  // the top follows it
    EXPECT_EQ(ChunkOf(p)->DataSize(), 400u);
    EXPECT_EQ(static_cast<uint8_t*>(p)[99], 0x42);
}

TEST_F(QorMallocTest, ReAllocMovesABlockOfAnotherGroupIntoTheSystemHeap) {
    CMallocHeap** group = PushSmallGroup();
    // The block comes from the small group's main heap, which is no longer part of the current
    // group when the resize happens.
    uint8_t* p = static_cast<uint8_t*>(QorMalloc(256, "Tag", "QorMallocTest", 2));
    for (int i = 0; i < 256; ++i) p[i] = uint8_t(i);
    QorHeapGroupPop();
    uint8_t* q = static_cast<uint8_t*>(QorReAlloc(p, 64, "Moved", "QorMallocTest", 3));
    // The block moves although it shrinks and would fit where it is. Only the first 64 of its 256
    // bytes are copied, and the old block is freed in its own heap.
    ASSERT_NE(q, p);
    EXPECT_TRUE(MainSystemHeap.Contains(q));
    EXPECT_EQ(ChunkOf(q)->DataSize(), 64u);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(q[i], uint8_t(i));
    EXPECT_EQ(group[0]->mUsedChunks, 0);
}

TEST_F(QorMallocTest, ReAllocToZeroFreesWithoutANewBlock) {
    void* p = QorMalloc(100, "Tag", "QorMallocTest", 2);
    const int32_t used = MainSystemHeap.mUsedChunks;
    // A size of zero acts as a free: the result is null and the used count drops by exactly one,
    // so no empty block takes its place.
    EXPECT_EQ(QorReAlloc(p, 0, "Tag", "QorMallocTest", 2), nullptr);
    EXPECT_EQ(MainSystemHeap.mUsedChunks, used - 1);
}

TEST(QorMallocBeforeHeapsTest, BlocksBeforeTheColdBootAreTheHostsAndMoveInLater) {
    // There is no fixture here, because SetUp would bring the heaps up first. The test holds only
    // while nothing in the process has done so yet.
    uint8_t* early = static_cast<uint8_t*>(QorMalloc(100, "Tag", "QorMallocTest", 2));
    ASSERT_NE(early, nullptr);
    std::memset(early, 0x11, 100);
    void* aligned = QorAlignedMalloc(100, 256, "Tag", "QorMallocTest", 2);
    EXPECT_EQ(uintptr_t(aligned) % 256, 0u);
    QorMallocFree(aligned);
    // The cold boot could not run then; it runs with the heap warm reset and the block moves in on resize.
    BringUpSystemHeaps();
    EXPECT_FALSE(MainSystemHeap.Contains(early));
    // The old block lies outside the system heaps, so the resize allocates in the main heap and
    // carries the 100 old bytes over; the first and the last of them are checked.
    uint8_t* moved = static_cast<uint8_t*>(QorReAlloc(early, 200, "Tag", "QorMallocTest", 2));
    EXPECT_TRUE(MainSystemHeap.Contains(moved));
    EXPECT_EQ(moved[0], 0x11);
    EXPECT_EQ(moved[99], 0x11);
    QorMallocFree(moved);
}

}  // namespace

namespace {

TEST(QorMallocWarmResetTest, ASecondHeapWarmResetGivesTheSystemHeapsFreshMemory) {
    BringUpSystemHeaps();
    QorMalloc(1000, "Tag", "QorMallocTest", 2);
    CMallocHeap** group = QorAllocNewHeapGroup(8192, 8192);
    QorHeapGroupPush(group);
    // The ids are read before the reset, because the heap objects are gone after it.
    const uint32_t ids[2] = {group[0]->Id(), group[1]->Id()};
    // The reset clears the main block under every heap; nothing made before it is kept.
    BringUpSystemHeaps();
    EXPECT_EQ(SystemHeap, &MainSystemHeap);
    EXPECT_EQ(QorCurrentHeap, &MainSystemHeap);
    EXPECT_EQ(QorHeapGroupStackDepth, 0);
    EXPECT_EQ(MainSystemHeap.mUsedChunks, 0);
    // A fresh heap is one free chunk, so its first chunk is also its top.
    EXPECT_EQ(MainSystemHeap.mFirst, MainSystemHeap.mTop);
    void* p = QorMalloc(100, "Tag", "QorMallocTest", 2);
    EXPECT_TRUE(MainSystemHeap.Contains(p));
    QorMallocFree(p);
    EXPECT_EQ(MainSystemHeap.mUsedChunks, 0);
    // The old group's heaps are forgotten with the memory under them, and their objects, the host's in this
    // program, deleted (the sanitizer build's leak check sees them given back) without a block given back
    // into the new heaps.
    for (uint32_t id : ids) EXPECT_EQ(CMallocHeap::FromId(id), nullptr);
    // A nonzero id shows that the null lookups above come from forgotten heaps and not from an id
    // that was never given.
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(MainSystemHeap.mUsedChunks, 0);
}

}  // namespace
