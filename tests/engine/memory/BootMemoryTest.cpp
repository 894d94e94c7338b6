// The program boots with the real heaps: the memory reports of the cold reset, and a clean exit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/os/os.h"
#include "tests/engine/memory/MemoryTestSupport.h"

TEST(BootMemoryTest, ProgramReportsBothRegionsAtColdResetAndExitsCleanly) {
    const std::string command = std::string(TORVANE_BIN) + " --frames 3 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    const std::string reports =
        memtest::Format("\nQORLib V4.6 Cold Reset\n\nMEM0 RAM Size: %d bytes\nMEM1 RAM Size: %d bytes\n",
                        int(OS_MEM1_SIZE - 64), int(OS_MEM2_SIZE - 64));
    EXPECT_NE(text.find(reports), std::string::npos) << text;
}
