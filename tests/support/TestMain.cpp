// The entry of every test program. Reports go to stderr, where death tests read them.
#include <gtest/gtest.h>

#include "platform/os/os.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Every death test runs in a fresh copy of the program, so the engine's state is its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OSHostSetReportStream(stderr);
    return RUN_ALL_TESTS();
}
