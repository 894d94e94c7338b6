// Small string and memory utilities, and host command files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/HostIO.h"
#include "engine/Misc.h"
#include "engine/StrUtil.h"

namespace {

// Pins down the edge behaviour of the text, memory and host-command helpers: where parsing stops,
// what happens when a buffer is full, and which bytes stay untouched. HostCmdParse edits its
// argument, so its inputs are writable arrays and not literals.
TEST(HostCommands, ParseUpperCasesInPlaceAndReturnsTheOneBasedIndex) {
    char reset[] = "[host_cmd_reset]";
    EXPECT_EQ(HostCmdParse(reset), HOST_CMD_RESET);
    EXPECT_STREQ(reset, "[HOST_CMD_RESET]");
    char count[] = "[HOST_CMD_COUNT]";
    EXPECT_EQ(HostCmdParse(count), HOST_CMD_COUNT);
    char other[] = "[HOST_CMD_NOPE]";
    EXPECT_EQ(HostCmdParse(other), HOST_CMD_INVALID);
}

TEST(HostCommands, FileGivesIdCommandNumberAndText) {
    const char file[] = "12\r\n[host_cmd_load_particle]\r\n3\r\nSPARKS\r\n";
    int32_t id = 0, parm = 0;
    char text[16];
    EXPECT_EQ(HostCmdParseFile(file, &id, &parm, text, sizeof text), HOST_CMD_LOAD_PARTICLE);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(parm, 3);
    EXPECT_STREQ(text, "SPARKS");
}

TEST(HostCommands, LongTextParameterIsCutToItsBuffer) {
    const char file[] = "1\r\n[HOST_CMD_RESET]\r\n0\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int32_t id, parm;
    // Eight bytes hold seven letters and the terminator, so the text stops at G.
    char text[8];
    HostCmdParseFile(file, &id, &parm, text, sizeof text);
    EXPECT_STREQ(text, "ABCDEFG");
}

TEST(Lines, GetLineStopsAtTheBreakAndReturnsTheNextLine) {
    const char text[] = "first\r\nsecond";
    char line[32];
    const char* next = StrGetLine(line, text, sizeof line);
    EXPECT_STREQ(line, "first");
    // Five letters and a two-byte break: 5 + 2 = 7.
    EXPECT_EQ(next, text + 7);
    EXPECT_EQ(StrIsEOL(text + 5), 1);
    EXPECT_EQ(StrIsEOL(text), 0);
    // The last line has no break: it ends at the text's end and stays there.
    next = StrGetLine(line, next, sizeof line);
    EXPECT_STREQ(line, "second");
    EXPECT_EQ(*next, 0);
    // At the terminator the call returns the same pointer and an empty line, so a reading loop has
    // to test for the zero byte.
    EXPECT_EQ(StrGetLine(line, next, sizeof line), next);
    EXPECT_STREQ(line, "");
}

TEST(Memory, MoveFast16HandlesOverlapBothWays) {
    uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    // Sixteen bytes are four words. The target starts inside the source, so copying upward word by
    // word would spread the 1 through words 1 to 4; word 5 lies outside.
    MemMoveFast16(words + 1, words, 16);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 6), (std::vector<uint32_t>{1, 1, 2, 3, 4, 6}));
    uint32_t back[6] = {1, 2, 3, 4, 5, 6};
    MemMoveFast16(back, back + 2, 16);
    EXPECT_EQ(std::vector<uint32_t>(back, back + 6), (std::vector<uint32_t>{3, 4, 5, 6, 5, 6}));
    MemClrFast16(back, 8);
    EXPECT_EQ(back[0] | back[1], 0u);
}

TEST(Strings, UpperCasesOnlyAsciiLetters) {
    char s[] = "abc-XYZ_\xe9";
    str2upper(s);
    EXPECT_STREQ(s, "ABC-XYZ_\xe9");
}

}  // namespace
