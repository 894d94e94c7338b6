// Where the name pool lives once the engine's heaps run: in the engine-wide extra heap, even when the
// first copied name is made while a match's heap group is current.
#include <gtest/gtest.h>

#include "engine/QorMalloc.h"
#include "game/QorLib.h"
#include "game/UnMiniCore/UnFName.h"

namespace {

TEST(NamePool, LivesInTheMainGroupsExtraHeapWhileAMatchGroupIsCurrent) {
    QorlibColdReset(VIDEO_MODE_640x480, nullptr);
    QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
    FName::bExternalMemory = false;  // as the game sets it at start-up
    CMallocHeap** match = QorAllocNewHeapGroup(1 << 20, 8 << 20);
    ASSERT_NE(match, nullptr);
    QorHeapGroupPush(match);
    FName name("FIRST_COPIED_NAME");
    QorHeapGroupPop();
    ASSERT_NE(g_FNameMemPool, nullptr);
    ASSERT_NE(MainHeapGroup[1], nullptr);
    EXPECT_TRUE(MainHeapGroup[1]->Contains(g_FNameMemPool));
    EXPECT_FALSE(match[1] && match[1]->Contains(g_FNameMemPool));
}

}  // namespace
