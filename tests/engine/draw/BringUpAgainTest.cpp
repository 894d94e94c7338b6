// The engine brought up again in one process (cold and warm reset, as each draw test does): the warm
// reset lays the heaps out afresh, so nothing the earlier bring-up took may be freed into the new ones.
#include <gtest/gtest.h>

#include <set>

#include "engine/NGC/Wii_Audio.h"
#include "engine/NGC/Wii_Draw.h"
#include "engine/QorMalloc.h"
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

}  // namespace
