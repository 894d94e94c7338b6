// Pointer tracking lists.
#include "engine/DebugMemory.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"

namespace {
class DebugMemoryTest : public EngineKernelTest {};
// Only the addresses matter; the values are not read.
int g_Objects[4];
}  // namespace

// The list holds two pointers. A third is refused with a report and a 0, not a halt, and fits once
// a removal has made room.
TEST_F(DebugMemoryTest, FullListRefusesAndRemovedSlotsAreReused) {
    s_debug_memory* mem = DebugMemoryInit(2, "Test");
    EXPECT_EQ(DebugMemoryAddPtr(mem, &g_Objects[0]), 1);
    EXPECT_EQ(DebugMemoryAddPtr(mem, &g_Objects[1]), 1);
    ReportCapture report;
    EXPECT_EQ(DebugMemoryAddPtr(mem, &g_Objects[2]), 0);
    EXPECT_EQ(report.Text(), "DEBUG_MEMORY list FULL!\n");
    EXPECT_EQ(DebugMemoryRemovePtr(mem, &g_Objects[0], "Here", 1), 1);
    EXPECT_EQ(DebugMemoryAddPtr(mem, &g_Objects[2]), 1);
    // A pointer that was not added gives 0, unlike one removed twice, which is fatal.
    EXPECT_EQ(DebugMemoryRemovePtr(mem, &g_Objects[3], "Here", 2), 0);
    report.Clear();
    // Objects 1 and 2 are still tracked here, hence the 2 in the report. Leftover pointers do not
    // stop the list from being freed.
    DebugMemoryFree(mem);
    EXPECT_EQ(report.Text(), "Freeing DEBUG_MEMORY but there's still 2 pointers in it\nDEBUG_MEMORY was Test\n");
}

// The list remembers the name and number given at the first removal, so the halt names 42 and not
// the 50 of the failing call.
TEST_F(DebugMemoryTest, SecondRemovalNamesTheFirst) {
    s_debug_memory* mem = DebugMemoryInit(4, "Test");
    DebugMemoryAddPtr(mem, &g_Objects[0]);
    DebugMemoryRemovePtr(mem, &g_Objects[0], "Data", 42);
    EXPECT_DEATH(DebugMemoryRemovePtr(mem, &g_Objects[0], "Data", 50),
                 "Removed a pointer more than once! Previously freed by Data - 42\n"
                 "Assertion Failure: \"\\(retVal == 1\\)\"\n.*"
                 "DebugMemoryRemovePtr: Removed a pointer more than once\n");
    // The halt happened in the death test's child process, so this process still owns the list.
    DebugMemoryFree(mem);
}

TEST_F(DebugMemoryTest, PointerAddedAgainForgetsItsRemoval) {
    s_debug_memory* mem = DebugMemoryInit(4, "Test");
    DebugMemoryAddPtr(mem, &g_Objects[0]);
    DebugMemoryRemovePtr(mem, &g_Objects[0], "Old", 1);
    DebugMemoryAddPtr(mem, &g_Objects[1]);
    DebugMemoryAddPtr(mem, &g_Objects[0]);  // the same address, used again
    DebugMemoryRemovePtr(mem, &g_Objects[0], "New", 2);
    // Naming "New" shows that adding the address again dropped the "Old" record; otherwise its
    // second, rightful removal would have halted.
    EXPECT_DEATH(DebugMemoryRemovePtr(mem, &g_Objects[0], "Third", 3), "Previously freed by New - 2\n");
    DebugMemoryFree(mem);
}

TEST_F(DebugMemoryTest, MisuseIsFatal) {
    EXPECT_DEATH(DebugMemoryInit(0, "Bad"), "\"\\(numPtr > 0\\)\".*DebugMemoryInit: Invalid number of pointers\n");
    s_debug_memory* mem = DebugMemoryInit(2, "Test");
    DebugMemoryAddPtr(mem, &g_Objects[0]);
    // The first add happened in this process, so the child process inherits a list that already
    // holds the pointer.
    EXPECT_DEATH(DebugMemoryAddPtr(mem, &g_Objects[0]), "DebugMemoryAddPtr: ptr has already been added\n");
    EXPECT_DEATH(DebugMemoryAddPtr(mem, nullptr), "Assertion Failure");
    // Empties the list so that freeing it has no leftovers to report.
    DebugMemoryRemovePtr(mem, &g_Objects[0], "Here", 1);
    DebugMemoryFree(mem);
}
