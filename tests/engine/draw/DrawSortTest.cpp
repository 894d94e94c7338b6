// The draw sort: order by render priority and depth, the flushes, queueing rules and the element limit.
#include <string>
#include <vector>

#include "engine/DrawSort.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using DrawSortTest = DrawEngineTest;

// The log is global because a draw function gets nothing but its data pointer. Tests that compare
// it clear it first, since it outlives a single test.
std::vector<int> g_Drawn;
void Record(void* data) { g_Drawn.push_back(*static_cast<int*>(data)); }

// Id 2 leads through priority 200, although it has the greatest depth. Among the three at priority
// 100, id 3 comes first with depth 0.5, and the tie at 1.0 keeps the order added, 1 then 4. The
// opaque flush must also leave the index at 0 and the list null, ready for the next frame.
TEST_F(DrawSortTest, HigherPriorityFirstThenNearerFirstThenInOrderAdded) {
    g_Drawn.clear();
    int ids[4] = {1, 2, 3, 4};
    const s_draw_sort_flags opaque = 0;
    DrawSortAddData(&ids[0], Record, 1.0f, &opaque, 100);
    DrawSortAddData(&ids[1], Record, 9.0f, &opaque, 200);
    DrawSortAddData(&ids[2], Record, 0.5f, &opaque, 100);
    DrawSortAddData(&ids[3], Record, 1.0f, &opaque, 100);
    EXPECT_TRUE(g_Drawn.empty());
    DrawSortOpaqueFlushThread(nullptr, nullptr);
    EXPECT_EQ(g_Drawn, (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(DrawSortIndex, 0u);
    EXPECT_EQ(DrawSortList, nullptr);
}

TEST_F(DrawSortTest, TheAlphaFlushDrawsAlphaCallsAndLeavesTheListForTheOpaqueFlush) {
    g_Drawn.clear();
    int ids[2] = {1, 2};
    const s_draw_sort_flags alpha = DSF_Has_Alpha, opaque = 0;
    DrawSortAddData(&ids[0], Record, 1.0f, &alpha, 10);
    DrawSortAddData(&ids[1], Record, 1.0f, &opaque, 10);
    DrawSortAlphaFlushThread(nullptr, nullptr);
    EXPECT_EQ(g_Drawn, std::vector<int>{1});
    // Both elements still count here: it is the opaque flush that empties the list. Id 1 must not
    // be drawn a second time by it.
    EXPECT_EQ(DrawSortIndex, 2u);
    DrawSortOpaqueFlushThread(nullptr, nullptr);
    EXPECT_EQ(g_Drawn, (std::vector<int>{1, 2}));
}

TEST_F(DrawSortTest, FlushTasksRunEveryFrameAlphaBeforeOpaque) {
    g_Drawn.clear();
    int ids[2] = {1, 2};
    // The opaque call is added first, so 1 before 2 can come only from the order of the two flush
    // tasks. Priority 5200 lets the task run ahead of both, so its calls are drawn in the same
    // frame.
    AddTask(5200, [&] {
        const s_draw_sort_flags alpha = DSF_Has_Alpha, opaque = 0;
        DrawSortAddData(&ids[1], Record, 0.0f, &opaque, 0);
        DrawSortAddData(&ids[0], Record, 0.0f, &alpha, 0);
    });
    EventWait(2);
    EXPECT_EQ(g_Drawn, (std::vector<int>{1, 2, 1, 2}));
}

void Requeue(void* data) {
    g_Drawn.push_back(*static_cast<int*>(data));
    static int inner = 9;
    const s_draw_sort_flags opaque = 0;
    if (*static_cast<int*>(data) != inner) DrawSortAddData(&inner, Record, 0.0f, &opaque, 0);
}

// Requeue logs 1 and then adds the second call while the flush is still running. That call runs
// inside DrawSortAddData instead of joining the list being walked, which gives 1, 9.
TEST_F(DrawSortTest, ACallQueuedFromAFlushIsDrawnAtOnce) {
    g_Drawn.clear();
    int id = 1;
    const s_draw_sort_flags opaque = 0;
    DrawSortAddData(&id, Requeue, 0.0f, &opaque, 0);
    DrawSortOpaqueFlushThread(nullptr, nullptr);
    EXPECT_EQ(g_Drawn, (std::vector<int>{1, 9}));
    EXPECT_EQ(DrawSortQueueData(), 1);
}

TEST_F(DrawSortTest, AlphaOnlyDrawsOpaqueCallsWhenAdded) {
    g_Drawn.clear();
    int id = 5;
    const s_draw_sort_flags opaque = 0;
    DrawSortAlphaOnly = 1;
    DrawSortAddData(&id, Record, 0.0f, &opaque, 0);
    EXPECT_EQ(g_Drawn, std::vector<int>{5});
    // The call ran during the add and took no element.
    EXPECT_EQ(DrawSortIndex, 0u);
}

TEST_F(DrawSortTest, TheCallAfterTheLastElementIsDroppedWithAMessage) {
    g_Drawn.clear();
    // The sort keeps pointers into this vector until the flush, so it gets its full size at the
    // start and never grows.
    std::vector<int> ids(DRAW_SORT_MAX + 1);
    const s_draw_sort_flags opaque = 0;
    for (uint32_t i = 0; i < DRAW_SORT_MAX; ++i) {
        ids[i] = int(i);
        DrawSortAddData(&ids[i], Record, float(i), &opaque, 0);
    }
    ReportCapture report;
    ids[DRAW_SORT_MAX] = -1;
    // Priority 255 and depth -1 would put this call first if it were accepted. The size and order
    // checks below therefore also show that it replaced no earlier element.
    DrawSortAddData(&ids[DRAW_SORT_MAX], Record, -1.0f, &opaque, 255);
    EXPECT_EQ(report.Text(), "DrawSortAddData: Out of DRAW_SORT elements\n");
    DrawSortOpaqueFlushThread(nullptr, nullptr);
    ASSERT_EQ(g_Drawn.size(), size_t(DRAW_SORT_MAX));
    for (uint32_t i = 0; i < DRAW_SORT_MAX; ++i) EXPECT_EQ(g_Drawn[i], int(i));
}

TEST_F(DrawSortTest, RenderStatesAreSetForTheCallAndRestoredAfter) {
    // The probe must convert to a plain function pointer, so it cannot capture and writes to
    // statics instead.
    static uint32_t seenProjection, seenCull;
    auto probe = [](void*) {
        seenProjection = DrawContext.projectionMode;
        seenCull = DrawContext.cullMode;
    };
    int id = 0;
    const s_draw_sort_flags flags = DSF_Change_Projection | DSF_Proj_Ortho | DSF_Change_Cull_Mode | DSF_Cull_Mode_None;
    DrawSortAddData(&id, probe, 0.0f, &flags, 0);
    DrawSortOpaqueFlushThread(nullptr, nullptr);
    EXPECT_EQ(seenProjection, uint32_t(DC_PROJ_ORTHO));
    EXPECT_EQ(seenCull, uint32_t(DC_CULL_NONE));
    EXPECT_EQ(DrawContext.projectionMode, uint32_t(DC_PROJ_3D));
    EXPECT_EQ(DrawContext.cullMode, uint32_t(DC_CULL_BACK));
}

TEST_F(DrawSortTest, NullDataOrFunctionStops) {
    int id = 0;
    const s_draw_sort_flags opaque = 0;
    // The statement runs in a child process, so the stop does not end the test run. The pattern
    // allows any text, line breaks included, between the assertion and the message.
    EXPECT_DEATH(DrawSortAddData(nullptr, Record, 0.0f, &opaque, 0), "Assertion Failure: \"data\"(.|\n)*DrawSortAddData: NULL data");
    EXPECT_DEATH(DrawSortAddData(&id, nullptr, 0.0f, &opaque, 0), "DrawSortAddData: NULL drawFunc\n");
    EXPECT_DEATH(DrawSortForceDrawData(nullptr, Record), "DrawSortForceDrawData: NULL data\n");
}

}  // namespace
