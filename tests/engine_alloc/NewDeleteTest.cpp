// The engine's global new and delete: objects in the current heap, 32-byte aligned and tagged, and
// blocks made before the heaps exist or on a thread of the host's libraries given back to the host.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "engine/Heap.h"
#include "engine/QorMalloc.h"
#include "tests/engine/memory/MemoryTestSupport.h"

using namespace memtest;

namespace {

struct OneByte {
    char c;
};

TEST(NewDeleteTest, NewOfAOneByteObjectIsAThirtyTwoAlignedTaggedBlock) {
    BringUpSystemHeaps();
    OneByte* one = new OneByte;
    EXPECT_EQ(uintptr_t(one) % 32, 0u);
    ASSERT_TRUE(MainSystemHeap.Contains(one));
    EXPECT_STREQ(ChunkOf(one)->DebugName(), "Malloc");
    EXPECT_STREQ(ChunkOf(one)->FileName(), "NGC_New");
    EXPECT_EQ(ChunkOf(one)->mLineNum, 45u);
    OneByte* many = new OneByte[3];
    EXPECT_EQ(uintptr_t(many) % 32, 0u);
    EXPECT_EQ(ChunkOf(many)->mLineNum, 64u);
    CMallocChunk* oneChunk = ChunkOf(one);
    CMallocChunk* manyChunk = ChunkOf(many);
    delete one;
    delete[] many;
    EXPECT_FALSE(oneChunk->InUse());
    EXPECT_FALSE(manyChunk->InUse());
}

TEST(NewDeleteTest, ObjectsLiveInTheCurrentHeap) {
    BringUpSystemHeaps();
    QorHeapPush(SystemExtraHeap);
    int* inExtra = new int(5);
    QorHeapPop();
    EXPECT_TRUE(MainSystemExtraHeap.Contains(inExtra));
    delete inExtra;
}

TEST(NewDeleteTest, BlocksMadeBeforeTheHeapsGoBackToTheHost) {
    std::string* early = new std::string(100, 'x');  // both blocks are the host's
    BringUpSystemHeaps();
    EXPECT_FALSE(MainSystemHeap.Contains(early));
    std::string* late = new std::string(100, 'y');
    EXPECT_TRUE(MainSystemHeap.Contains(late));
    delete early;
    delete late;
}

// A thread of the host's libraries (a window's presenting thread, a graphics driver's) never takes the
// game's heaps, by new or by the engine's own allocation.
TEST(NewDeleteTest, BlocksMadeOnAHostLibrarysThreadAreTheHosts) {
    BringUpSystemHeaps();
    struct Made {
        std::string* object;
        void* block;
    } made{};
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, nullptr,
                  [](void* out) -> void* {
                      Made& m = *static_cast<Made*>(out);
                      m.object = new std::string(100, 'z');
                      m.block = QorAlignedMalloc(64, 32, "Malloc", "NewDeleteTest", __LINE__);
                      return nullptr;
                  },
                  &made),
              0);
    pthread_join(thread, nullptr);
    for (const void* p : {static_cast<const void*>(made.object), const_cast<const void*>(made.block)}) {
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(MainSystemHeap.Contains(p));
        EXPECT_FALSE(MainSystemExtraHeap.Contains(p));
    }
    EXPECT_EQ(*made.object, std::string(100, 'z'));
    delete made.object;  // the host's blocks go back to the host from any thread
    QorMallocFree(made.block);
}

TEST(NewDeleteTest, HeapGroupObjectsLiveInTheirParents) {
    BringUpSystemHeaps();
    CMallocHeap** group = QorAllocNewHeapGroup(8192, 8192);
    EXPECT_TRUE(MainSystemHeap.Contains(group));
    EXPECT_TRUE(MainSystemHeap.Contains(group[0]));
    EXPECT_TRUE(MainSystemExtraHeap.Contains(group[1]));
    delete group[0];
    delete group[1];
    QorMallocFree(group);
}

}  // namespace
