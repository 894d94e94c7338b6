// The entry of every test program. Reports go to stderr, where death tests read them.
#include <gtest/gtest.h>

#include "game/StateMgrs/InstallMatchHooks.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The program has no threads: a death test's child is a plain fork and sees the same addresses.
    GTEST_FLAG_SET(death_test_style, "fast");
    OSHostSetReportStream(stderr);
    // The match hooks as the program installs them at its start.
    InstallMatchHooks();
    // CTest runs a test on every core already: the rasteriser's workers would only contend with the other
    // tests. A test of the pool sets its own count.
    GXHostSetThreads(1);
    return RUN_ALL_TESTS();
}
