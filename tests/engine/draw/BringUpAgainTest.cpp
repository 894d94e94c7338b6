// The engine brought up again in one process (cold and warm reset, as each draw test does): the warm
// reset lays the heaps out afresh, so what an earlier bring-up took is given back by the cold reset,
// while its heaps and task list are still whole, and nothing is freed into the new ones.
#include <gtest/gtest.h>

#include <set>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/NGC/Wii_Draw.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Stream.h"
#include "game/QorLib.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

// The data of every chunk in use, walking the heap from its first chunk to its top; a failure where the
// chain does not hold together.
std::set<const void*> WalkInUse(CMallocHeap& heap) {
    std::set<const void*> inUse;
    if (!heap.mFirst) return inUse;
    uint64_t bytes = 0;
    CMallocChunk* chunk = heap.mFirst;
    while (chunk != heap.mTop) {
        CMallocChunk* next = chunk->NextChunk();
        if (reinterpret_cast<uint8_t*>(next) < heap.mLomem || reinterpret_cast<uint8_t*>(next) >= heap.mHimem) {
            ADD_FAILURE() << "a chunk runs past the heap";
            return inUse;
        }
        if (next->mPrevSize != chunk->DataSize()) {
            ADD_FAILURE() << "a chunk's successor does not point back to it";
            return inUse;
        }
        if (chunk->InUse()) {
            EXPECT_EQ(chunk->mNext, heap.Id()) << "a chunk in use names another heap";
            inUse.insert(chunk->Data());
        }
        bytes += sizeof(CMallocChunk) + chunk->DataSize();
        chunk = next;
    }
    bytes += sizeof(CMallocChunk) + heap.mTop->DataSize();
    EXPECT_EQ(bytes, uint64_t(heap.mHimem - reinterpret_cast<uint8_t*>(heap.mFirst)));
    return inUse;
}

TEST(EngineBringUpAgain, EachBringUpLeavesWholeHeapsHoldingTheBuffersItTook) {
    for (int bringUp = 1; bringUp <= 3; ++bringUp) {
        SCOPED_TRACE(bringUp);
        QorlibColdReset(kVideoMode640x480, nullptr);
        QorlibWarmReset(kVideoMode640x480, nullptr);
        std::set<const void*> inUse = WalkInUse(MainSystemHeap);
        const std::set<const void*> extra = WalkInUse(MainSystemExtraHeap);
        inUse.insert(extra.begin(), extra.end());
        const struct {
            const char* name;
            const void* block;
        } held[] = {
            {"first frame buffer", FrameBuffer[0]},
            {"second frame buffer", FrameBuffer[1]},
            {"sound's silent block", ARamZeroBuffer},
            {"screenshot buffer", ScreenShotWorkingBuffer},
        };
        for (const auto& h : held) {
            ASSERT_NE(h.block, nullptr) << h.name;
            EXPECT_EQ(inUse.count(h.block), 1u) << h.name << " is no block in use";
        }
        EXPECT_NE(FrameBuffer[0], FrameBuffer[1]);
    }
}

// A module started again on a running engine (as a disc is mounted afresh) gives back what it took:
// the heaps hold as many blocks and bytes in use as before and the task list as many tasks.
TEST(EngineBringUpAgain, AModuleStartedAgainOnARunningEngineGivesBackWhatItTook) {
    const struct {
        const char* name;
        void (*again)();
    } modules[] = {
        {"file system",
         [] {
             FileColdReset();
             FileWarmReset(0);
         }},
        {"stream rings",
         [] {
             StreamColdReset();
             StreamWarmReset(0x10000, 0x8000);
         }},
    };
    QorlibColdReset(kVideoMode640x480, nullptr);
    QorlibWarmReset(kVideoMode640x480, nullptr);
    for (const auto& m : modules) {
        SCOPED_TRACE(m.name);
        const uint32_t mainUsed = MainSystemHeap.mUsedMem, extraUsed = MainSystemExtraHeap.mUsedMem;
        const int32_t mainBlocks = MainSystemHeap.mUsedChunks, extraBlocks = MainSystemExtraHeap.mUsedChunks;
        const int32_t tasks = SystemThreadCount;
        for (int again = 0; again < 3; ++again) m.again();
        EXPECT_EQ(MainSystemHeap.mUsedMem, mainUsed);
        EXPECT_EQ(MainSystemExtraHeap.mUsedMem, extraUsed);
        EXPECT_EQ(MainSystemHeap.mUsedChunks, mainBlocks);
        EXPECT_EQ(MainSystemExtraHeap.mUsedChunks, extraBlocks);
        EXPECT_EQ(SystemThreadCount, tasks);
        WalkInUse(MainSystemHeap);
        WalkInUse(MainSystemExtraHeap);
    }
}

}  // namespace
