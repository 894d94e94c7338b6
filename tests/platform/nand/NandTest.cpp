// The flash folder: confined names, atomic safe-copy writes, the space check and the banner header.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/nand/nand.h"

namespace {

class NandTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(NANDHostUseTemporaryRoot()); }

    std::string Root() { return NANDHostGetRoot(); }

    std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Put(const char* name, const std::string& text) {
        ASSERT_EQ(NANDCreate(name, 0x30, 0), NAND_RESULT_OK);
        NANDFileInfo info = {};
        ASSERT_EQ(NANDOpen(name, &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
        ASSERT_EQ(NANDWrite(&info, text.data(), uint32_t(text.size())), int32_t(text.size()));
        ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    }

    uint8_t m_Copy[64];
};

TEST_F(NandTest, NamesThatCouldLeaveTheTitlesFolderAreRefused) {
    const char* names[] = {"",        "/etc/passwd", "../outside", "a/../../outside", "..",
                           ".",       "a\\b",        ".hidden",    "dir/",            "a//b",
                           "bad\x01", "0123456789012345678901234567890123456789012345678901234567890123"};
    NANDStatus status;
    NANDFileInfo info = {};
    for (const char* name : names) {
        EXPECT_EQ(NANDCreate(name, 0x30, 0), NAND_RESULT_INVALID) << name;
        EXPECT_EQ(NANDGetStatus(name, &status), NAND_RESULT_INVALID) << name;
        EXPECT_EQ(NANDOpen(name, &info, NAND_ACCESS_READ), NAND_RESULT_INVALID) << name;
        EXPECT_EQ(NANDSimpleSafeOpen(name, &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_INVALID)
            << name;
        EXPECT_EQ(NANDDelete(name), NAND_RESULT_INVALID) << name;
    }
    struct stat st;
    EXPECT_NE(stat((Root() + "/../outside").c_str(), &st), 0);
}

TEST_F(NandTest, CreateRefusesAnExistingFileAndMissingFilesAnswerMinus12) {
    EXPECT_EQ(NANDGetStatus("save.bin", nullptr), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDCreate("save.bin", 0x30, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate("save.bin", 0x30, 0), NAND_RESULT_EXISTS);
    NANDFileInfo info = {};
    EXPECT_EQ(NANDSimpleSafeOpen("none.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDDelete("none.bin"), NAND_RESULT_NOEXISTS);
}

TEST_F(NandTest, ClosingAFileThatIsNotOpenIsRefusedHarmlessly) {
    NANDFileInfo info = {};
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_INVALID);
    info.handle = 9999;
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_INVALID);
}

TEST_F(NandTest, ASafeWriteChangesACopyOfTheFileThatTheClosePutsInPlace) {
    Put("save.bin", "0123456789");
    NANDFileInfo info = {};
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, 4), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "abc", 3), 3);
    EXPECT_EQ(Content(Root() + "/save.bin"), "0123456789");  // nothing visible before the close
    ASSERT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(Content(Root() + "/save.bin"), "abc3456789");
    struct stat st;
    EXPECT_NE(stat((Root() + "/.save.bin.tmp").c_str(), &st), 0);
}

TEST_F(NandTest, ACancelledSafeWriteKeepsTheOldFile) {
    Put("save.bin", "old content");
    NANDFileInfo info = {};
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "new", 3), 3);
    EXPECT_EQ(NANDSimpleSafeCancel(&info), NAND_RESULT_OK);
    EXPECT_EQ(Content(Root() + "/save.bin"), "old content");
    EXPECT_EQ(info.handle, 0);
}

TEST_F(NandTest, AProgramStoppedInTheMiddleOfAWriteLeavesThePreviousFile) {
    Put("save.bin", std::string(7360, 'G'));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NANDFileInfo info = {};
        static uint8_t copy[16384];
        std::string half(3680, 'N');
        if (NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, copy, sizeof copy) != NAND_RESULT_OK) _exit(1);
        if (NANDWrite(&info, half.data(), uint32_t(half.size())) != 3680) _exit(1);
        _exit(0);  // stopped before the close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Content(Root() + "/save.bin"), std::string(7360, 'G'));
    // The next safe write starts afresh over the left-over copy.
    NANDFileInfo info = {};
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "X", 1), 1);
    ASSERT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(Content(Root() + "/save.bin"), "X" + std::string(7359, 'G'));
}

TEST_F(NandTest, ReadsStopAtTheEndOfTheFileAndWritesNeedAWritableMode) {
    Put("a.bin", "hello");
    NANDFileInfo info = {};
    ASSERT_EQ(NANDOpen("a.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    char buf[32] = {};
    EXPECT_EQ(NANDRead(&info, buf, 32), 5);
    EXPECT_EQ(NANDWrite(&info, "x", 1), NAND_RESULT_ACCESS);
    uint32_t length = 0;
    EXPECT_EQ(NANDGetLength(&info, &length), NAND_RESULT_OK);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
}

TEST_F(NandTest, TheSpaceCheckComparesTheHomeFolderAndTheSystemAreaWithTheirLimits) {
    uint32_t answer = 99;
    ASSERT_EQ(NANDCheck(3, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u);
    ASSERT_EQ(NANDCheck(NAND_HOME_MAX_BLOCKS + 1, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_HOME_NO_SPACE);
    for (int i = 0; i < 31; ++i) Put(("f" + std::to_string(i)).c_str(), "x");
    ASSERT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u);
    ASSERT_EQ(NANDCheck(1, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_HOME_NO_INODE);
    NANDHostSetSystemFree(0, 0);
    ASSERT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_SYS_NO_SPACE | NAND_CHECK_SYS_NO_INODE);
}

TEST_F(NandTest, TheBannerHeaderHoldsTheSignatureFlagsAndTextsAsBigEndian) {
    static NANDBanner banner;
    std::memset(&banner, 0xFF, sizeof banner);
    NANDInitBanner(&banner, 0x12345678, u"Torvane", u"0123456789012345678901234567890123456789");
    EXPECT_EQ(banner.signature[0], 'B');
    EXPECT_EQ(banner.signature[3], 'R');
    EXPECT_EQ(banner.flag[0], 0x12);
    EXPECT_EQ(banner.flag[3], 0x78);
    EXPECT_EQ(banner.iconSpeed[0] | banner.iconSpeed[1], 0);
    EXPECT_EQ(banner.comment[0][0], 0);
    EXPECT_EQ(banner.comment[0][1], 'T');
    // A subtitle longer than 31 characters is cut and terminated.
    EXPECT_EQ(banner.comment[1][61], '0' + 30 % 10);
    EXPECT_EQ(banner.comment[1][62] | banner.comment[1][63], 0);
    EXPECT_EQ(banner.bannerTexture[0], 0xFF);  // the images are the caller's
}

TEST(NandRootTest, EveryCallFailsWithoutAFolderAndAFolderMustExist) {
    EXPECT_EQ(NANDCreate("a", 0x30, 0), NAND_RESULT_FATAL_ERROR);
    EXPECT_FALSE(NANDHostSetRoot("/nonexistent/folder"));
}

}  // namespace
