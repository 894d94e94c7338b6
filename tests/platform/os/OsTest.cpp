// The OS stand-in: interrupt points and their order, deferral while interrupts are off, exits.
#include <gtest/gtest.h>

#include <csignal>

#include <string>

#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

// Checks in which order the OS layer serves its interrupt sources, when it holds them back, and
// how a program ends. The handlers capture nothing and append a word each to this shared string,
// so one comparison shows both what ran and in which order. SetUp installs them anew for each
// test, because a test may replace one. The exit tests make the ending call in a child process and
// match its status and error output.
std::string g_Order;

class InterruptTest : public testing::Test {
protected:
    void SetUp() override {
        OSInit();
        VIInit();
        g_Order.clear();
        OSHostSetInterruptHandler(OS_INTR_AUDIO, [] { g_Order += "audio "; });
        OSHostSetInterruptHandler(OS_INTR_DISC, [] { g_Order += "disc "; });
        OSHostSetInterruptHandler(OS_INTR_HOSTLINK, [] { g_Order += "host "; });
        VISetPostRetraceCallback([](uint32_t) { g_Order += "retrace "; });
        OSSetPowerCallback([] { g_Order += "power "; });
    }
};

TEST_F(InterruptTest, RetraceServesEverySourceInItsFixedOrder) {
    OSHostPressPowerButton();
    VIWaitForRetrace();
    EXPECT_EQ(g_Order, "power audio disc host retrace ");
}

TEST_F(InterruptTest, DisabledInterruptsDeferWorkUntilTheyAreRestored) {
    BOOL level = OSDisableInterrupts();
    VIWaitForRetrace();
    EXPECT_EQ(g_Order, "");
    OSRestoreInterrupts(level);
    // The work of the wait is kept and runs inside the restore, in the usual order. "power" is
    // missing only because the button was not pressed.
    EXPECT_EQ(g_Order, "audio disc host retrace ");
}

TEST_F(InterruptTest, HandlersDoNotNest) {
    OSHostSetInterruptHandler(OS_INTR_DISC, [] {
        g_Order += "disc ";
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));  // served after this handler, not inside it
        g_Order += "disc-end ";
    });
    // Only the disc source is asked for; audio runs because the disc handler asked for it.
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    EXPECT_EQ(g_Order, "disc disc-end audio ");
}

TEST_F(InterruptTest, DeterministicClockMovesOneRetracePerWait) {
    OSTime before = OSGetTime();
    VIWaitForRetrace();
    VIWaitForRetrace();
    // The clock moves with the waits and not with real time, so the difference can be compared
    // exactly.
    EXPECT_EQ(OSGetTime() - before, 2 * OS_TICKS_PER_RETRACE);
    EXPECT_EQ(VIGetRetraceCount(), 2u);
}

TEST(OsExit, PanicEndsTheProgramWithANonZeroStatus) {
    // EXPECT_EXIT matches what the child writes to stderr, so reports have to go there.
    OSHostSetReportStream(stderr);
    EXPECT_EXIT(OSPanic("Somewhere", 12, "it broke %d\n", 7), testing::ExitedWithCode(3),
                "PANIC in Somewhere, line 12\nit broke 7");
}

TEST(OsExit, UnderAFuzzTargetAPanicPrintsItsTextPastTheReportHookAndAborts) {
    OSHostSetReportHook([](const char*, void*) {}, nullptr);  // fuzz targets silence reports
    OSHostSetPanicAborts(TRUE);
    EXPECT_EXIT(OSPanic("Somewhere", 12, "it broke %d\n", 7), testing::KilledBySignal(SIGABRT),
                "PANIC in Somewhere, line 12\nit broke 7");
    // The switch and the hook were set in the test's own process, so they are put back for the
    // tests that follow.
    OSHostSetPanicAborts(FALSE);
    OSHostSetReportHook(nullptr, nullptr);
}

TEST(OsExit, LeavingForTheSystemSaysWhichCallEndedTheProgram) {
    OSHostSetReportStream(stderr);
    EXPECT_EXIT(OSReturnToDataManager(), testing::ExitedWithCode(0), "OSReturnToDataManager called");
    // The expected text is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(OSRestart(0), testing::ExitedWithCode(0), "OSRestart\\(0\\) called");
    EXPECT_EXIT(OSShutdownSystem(), testing::ExitedWithCode(0), "OSShutdownSystem called");
    EXPECT_EXIT(OSReturnToMenu(), testing::ExitedWithCode(0), "OSReturnToMenu called");
}

TEST(OsHeap, AllocatesAlignedBlocksAndMergesFreedNeighbours) {
    OSInit();
    void* lo = OSGetMEM1ArenaLo();
    // The heap is laid out from the address OSInitAlloc returns, not from the arena start that was
    // handed to it.
    uint8_t* start = static_cast<uint8_t*>(OSInitAlloc(lo, OSGetMEM1ArenaHi(), 1));
    OSHeapHandle heap = OSCreateHeap(start, start + 4096);
    ASSERT_GE(heap, 0);
    void* a = OSAllocFromHeap(heap, 1000);
    void* b = OSAllocFromHeap(heap, 1000);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 32, 0u);
    // Two blocks of 1000 leave at most 2096 of the 4096 bytes. After both are freed, 3000 fit only
    // if the free pieces have been joined.
    EXPECT_EQ(OSAllocFromHeap(heap, 3000), nullptr);
    OSFreeToHeap(heap, a);
    OSFreeToHeap(heap, b);
    EXPECT_NE(OSAllocFromHeap(heap, 3000), nullptr);
}

}  // namespace
