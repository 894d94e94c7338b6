// Whole files and the save banner in the flash: save, load, existence, delete, the space check, the
// last-error word with its messages, and short transfers that must not pass for success.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/NGC/NGC_MCard.h"
#include "engine/NGC/Wii_NVRam.h"
#include "platform/nand/nand.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/FileBytes.h"

namespace {

// Drives the NVRam calls against an ordinary host folder used as the flash, and judges them by the
// return value, the last-error word and the text printed to the report. Saved data is read back
// from the host file itself, so a save is not judged by the loader alone. NANDHostFailNext arms
// the next call of one kind with a chosen result. It has to come after any set-up saves, or one of
// those would use it up. SetUp gives each test a fresh folder and an empty report.
class NVRamTest : public EngineKernelTest {
protected:
    // The flash folder is "flash" in a folder of the test's own, so that nothing beside it is shared.
    void SetUp() override {
        EngineKernelTest::SetUp();
        // mkdtemp writes the folder's real name over the X's, so the pattern must be a writable
        // array and m_Base can be taken from it only afterwards.
        char pattern[] = "/tmp/torvane-nvram-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Base = pattern;
        std::filesystem::create_directory(m_Base + "/flash");
        ASSERT_TRUE(NANDHostSetRoot((m_Base + "/flash").c_str()));
        m_Report.Clear();  // only what the flash layer says
    }
    void TearDown() override {
        // Given an error code to fill, remove_all notes a failure there instead of throwing out of
        // the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_Base, ec);
    }

    std::string HostPath(const char* name) { return std::string(NANDHostGetRoot()) + "/" + name; }

    std::vector<uint8_t> HostFile(const char* name) { return FileBytes(HostPath(name)); }

    // Byte i is seed + 7 * i modulo 256, so Pattern(40, 3) starts 3, 10, 17. As 7 is odd, the
    // values repeat only after 256 bytes, which exposes a copy shifted by a few bytes, and the
    // seeds used together here give data that differs at every position.
    static std::vector<uint8_t> Pattern(uint32_t size, uint8_t seed) {
        std::vector<uint8_t> v(size);
        for (uint32_t i = 0; i < size; ++i) v[i] = uint8_t(seed + i * 7);
        return v;
    }

    ReportCapture m_Report;
    std::string m_Base;
};

TEST_F(NVRamTest, SavingANewFileCreatesItOwnerReadWriteAndLoadingGivesItBack) {
    std::vector<uint8_t> save = Pattern(7360, 1);
    // 7360 is 230 * 32, so no padding is added and the host file must equal the data byte for
    // byte.
    EXPECT_EQ(NVRamSaveFile("save.bin", save.data(), 7360), 1);
    EXPECT_EQ(NVRamGetLastError(), 0);
    EXPECT_EQ(HostFile("save.bin"), save);
    NANDStatus status;
    ASSERT_EQ(NANDGetStatus("save.bin", &status), NAND_RESULT_OK);
    EXPECT_EQ(status.permission, 0x30);
    EXPECT_EQ(status.attribute, 0);

    std::vector<uint8_t> back(7360);
    EXPECT_EQ(NVRamLoadFile("save.bin", back.data(), 7360), 1);
    EXPECT_EQ(back, save);
    EXPECT_EQ(m_Report.Text(), "");
}

TEST_F(NVRamTest, SavingOverAFileReplacesItsContent) {
    std::vector<uint8_t> first = Pattern(7360, 1), second = Pattern(7360, 9);
    ASSERT_EQ(NVRamSaveFile("save.bin", first.data(), 7360), 1);
    EXPECT_EQ(NVRamSaveFile("save.bin", second.data(), 7360), 1);
    EXPECT_EQ(HostFile("save.bin"), second);
}

TEST_F(NVRamTest, ALengthThatIsNoMultipleOf32IsWrittenPaddedWithZeros) {
    std::vector<uint8_t> data = Pattern(40, 3);
    ASSERT_EQ(NVRamSaveFile("odd.bin", data.data(), 40), 1);
    std::vector<uint8_t> file = HostFile("odd.bin");
    // 40 rounds up to 64, the next multiple of 32, which leaves bytes 40 to 63, 24 in all, to be
    // zero.
    ASSERT_EQ(file.size(), 64u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin()));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 40, file.end()), std::vector<uint8_t>(24, 0));
}

TEST_F(NVRamTest, LoadingWithLengthZeroReadsTheWholeFileWhenItFitsTheBuffer) {
    std::vector<uint8_t> data = Pattern(96, 5);
    ASSERT_EQ(NVRamSaveFile("whole.bin", data.data(), 96), 1);
    // The 0xEE fill marks bytes the load must not touch. Length 0 asks for the file's own size,
    // here 96, while the fourth argument gives the room in the buffer; back[96] is the first byte
    // past the file.
    std::vector<uint8_t> back(128, 0xEE);
    EXPECT_EQ(NVRamLoadFile("whole.bin", back.data(), 0, 128), 1);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    EXPECT_EQ(back[96], 0xEE);

    // A file longer than the buffer is refused and the buffer left alone.
    std::vector<uint8_t> small(64, 0xEE);
    EXPECT_EQ(NVRamLoadFile("whole.bin", small.data(), 0, 64), 0);
    EXPECT_EQ(NVRamGetLastError(), -5);
    EXPECT_EQ(small, std::vector<uint8_t>(64, 0xEE));
}

TEST_F(NVRamTest, AShortReadFailsWithMinus5AndLeavesTheBufferAlone) {
    std::vector<uint8_t> data = Pattern(256, 2);
    ASSERT_EQ(NVRamSaveFile("save.bin", data.data(), 256), 1);
    // The armed read returns 100 for a request of 256. That is a positive number, so a check for
    // negative results alone would take it as success. The last error becomes -5, while the
    // printed line keeps the count.
    NANDHostFailNext(NAND_CALL_READ, 100);
    std::vector<uint8_t> back(256, 0xAA);
    EXPECT_EQ(NVRamLoadFile("save.bin", back.data(), 256), 0);
    EXPECT_EQ(NVRamGetLastError(), -5);
    EXPECT_EQ(back, std::vector<uint8_t>(256, 0xAA));
    EXPECT_EQ(m_Report.Text(), "NANDRead failed (100)!\n");
}

TEST_F(NVRamTest, AShortWriteFailsWithItsCountAndLeavesTheOldFileIntact) {
    std::vector<uint8_t> good = Pattern(7360, 1), next = Pattern(7360, 50);
    ASSERT_EQ(NVRamSaveFile("save.bin", good.data(), 7360), 1);
    // Unlike a short read, a short write leaves its own count, 4096 of 7360, as the last error.
    // The old content survives because new data replaces the file only when the safe close commits
    // it.
    NANDHostFailNext(NAND_CALL_WRITE, 4096);
    EXPECT_EQ(NVRamSaveFile("save.bin", next.data(), 7360), 0);
    EXPECT_EQ(NVRamGetLastError(), 4096);
    EXPECT_EQ(m_Report.Text(), "NANDWrite failed (4096)!\n");
    EXPECT_EQ(HostFile("save.bin"), good);
    // The next save works again.
    EXPECT_EQ(NVRamSaveFile("save.bin", next.data(), 7360), 1);
    EXPECT_EQ(HostFile("save.bin"), next);
}

TEST_F(NVRamTest, AShorterSaveLoadsBackExactly) {
    std::vector<uint8_t> big = Pattern(300000, 3), small = Pattern(1000, 8);
    // 300,000 is 9375 * 32 and needs no padding. The second save must shrink the file, so a length
    // kept from the first would show in NVRamFileExist.
    ASSERT_EQ(NVRamSaveFile("save.bin", big.data(), uint32_t(big.size())), 1);
    ASSERT_EQ(NVRamSaveFile("save.bin", small.data(), uint32_t(small.size())), 1);
    uint32_t length = 0;
    EXPECT_EQ(NVRamFileExist("save.bin", &length), 1);
    EXPECT_EQ(length, 1024u);  // the 1,000 bytes padded to 32
    std::vector<uint8_t> back(300000, 0xEE);
    ASSERT_EQ(NVRamLoadFile("save.bin", back.data(), 0, uint32_t(back.size())), 1);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), back.begin()));
    EXPECT_EQ(back[1024], 0xEE);  // nothing of the old file's tail
}

TEST_F(NVRamTest, AFirstSaveThatFailsLeavesNoFileAndALaterLoadReportsNone) {
    std::vector<uint8_t> data = Pattern(7360, 1), back(7360);
    // Breaks a first save at opening, writing and committing in turn. The load that follows starts
    // with a clear last error, so the code read after it is its own and not left over from the
    // save. The folder is searched by substring, so that a longer name built around first.bin
    // counts as a leftover too.
    for (NANDHostCall call : {NAND_CALL_SAFE_OPEN, NAND_CALL_WRITE, NAND_CALL_SAFE_CLOSE}) {
        NANDHostFailNext(call, call == NAND_CALL_WRITE ? 100 : NAND_RESULT_FATAL_ERROR);  // a short write
        EXPECT_EQ(NVRamSaveFile("first.bin", data.data(), 7360), 0) << call;
        EXPECT_EQ(NVRamLoadFile("first.bin", back.data(), 7360), 0) << call;
        EXPECT_EQ(NVRamGetLastError(), NAND_RESULT_NOEXISTS) << call;
        uint32_t length = 99;
        EXPECT_EQ(NVRamFileExist("first.bin", &length), 0) << call;
        // Nothing of that name, not even the mark of a file being made.
        for (const auto& entry : std::filesystem::directory_iterator(NANDHostGetRoot()))
            EXPECT_EQ(entry.path().filename().string().find("first.bin"), std::string::npos)
                << call << " " << entry.path();
    }
}

// One armed failure: result is both what the failing call returns and what the last-error word
// must hold afterwards, and save picks the operation that meets it.
struct FailureCase {
    const char* what;
    NANDHostCall call;
    int32_t result;
    bool save;  // else load
    const char* message;
};

TEST_F(NVRamTest, FailuresOfTheFileSystemAreReportedWithTheirResultAndOneLine) {
    const FailureCase cases[] = {
        {"create", NAND_CALL_CREATE, -1, true, "NANDCreate failed (-1)!\n"},
        {"open for writing", NAND_CALL_SAFE_OPEN, -4, true, "NANDSafeOpen failed (-4)!\n"},
        {"commit", NAND_CALL_SAFE_CLOSE, -128, true, "NANDSafeClose failed (-128)!\n"},
        {"open for reading", NAND_CALL_SAFE_OPEN, -15, false, "NANDSafeOpen failed (-15)!\n"},
    };
    std::vector<uint8_t> data = Pattern(64, 1), back(64);
    for (const FailureCase& c : cases) {
        // A create happens only when the file is absent, so that case deletes it first. The others
        // need the file present, so that the armed call is the first thing to go wrong.
        if (c.call == NAND_CALL_CREATE) NANDDelete("f.bin");
        else ASSERT_EQ(NVRamSaveFile("f.bin", data.data(), 64), 1);
        // Clearing after the set-up save leaves just the line of the armed failure to compare.
        m_Report.Clear();
        NANDHostFailNext(c.call, c.result);
        int ok = c.save ? NVRamSaveFile("f.bin", data.data(), 64) : NVRamLoadFile("f.bin", back.data(), 64);
        EXPECT_EQ(ok, 0) << c.what;
        EXPECT_EQ(NVRamGetLastError(), c.result) << c.what;
        EXPECT_EQ(m_Report.Text(), c.message) << c.what;
    }
}

TEST_F(NVRamTest, LoadingAMissingFileFailsWithMinus12) {
    uint8_t back[32];
    EXPECT_EQ(NVRamLoadFile("none.bin", back, 32), 0);
    EXPECT_EQ(NVRamGetLastError(), -12);
    EXPECT_EQ(m_Report.Text(), "NANDSafeOpen failed (-12)!\n");
}

// The name would land in m_Base, one level above the flash root but still inside the test's own
// folder, so TearDown would remove even a file that did get out.
TEST_F(NVRamTest, ANameThatWouldLeaveTheFlashFolderIsRefused) {
    uint8_t data[32] = {1};
    EXPECT_EQ(NVRamSaveFile("../escape.bin", data, 32), 0);
    EXPECT_EQ(NVRamGetLastError(), -8);
    EXPECT_EQ(m_Report.Text(), "NANDSafeOpen failed (-8)!\n");
    EXPECT_EQ(NVRamFileExist("../escape.bin", nullptr), 0);
    std::ifstream outside(m_Base + "/escape.bin");
    EXPECT_FALSE(outside.good());
}

TEST_F(NVRamTest, EveryOperationStartsWithAClearLastError) {
    EXPECT_EQ(NVRamDeleteFile("nope"), 0);
    ASSERT_EQ(NVRamGetLastError(), -12);
    EXPECT_EQ(NVRamGetLastError(), -12);  // the getter leaves it
    // A missing banner is an answer and not an error: the call returns 0 and leaves the last error
    // at 0, which also shows that the earlier -12 was cleared.
    EXPECT_EQ(NVRamBannerExist(), 0);
    EXPECT_EQ(NVRamGetLastError(), 0);
}

TEST_F(NVRamTest, ExistenceGivesTheLengthAndDeleteRemovesTheFile) {
    std::vector<uint8_t> data = Pattern(320, 4);
    ASSERT_EQ(NVRamSaveFile("save.bin", data.data(), 320), 1);
    // Starts at 1, so that both the 320 and the later 0 must have been written by the call.
    uint32_t length = 1;
    EXPECT_EQ(NVRamFileExist("save.bin", &length), 1);
    EXPECT_EQ(length, 320u);
    EXPECT_EQ(NVRamFileExist("save.bin", nullptr), 1);
    EXPECT_EQ(NVRamDeleteFile("save.bin"), 1);
    EXPECT_EQ(NVRamFileExist("save.bin", &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(NVRamGetLastError(), -12);
    EXPECT_EQ(NVRamDeleteFile("save.bin"), 0);
    EXPECT_EQ(NVRamGetLastError(), -12);
}

TEST_F(NVRamTest, TheBannerCountsAsPresentUnlessItsStatusSaysNoSuchFile) {
    EXPECT_EQ(NVRamBannerExist(), 0);
    // The folder still holds no banner. A status call that fails for another reason does not prove
    // the file absent, so the answer is 1.
    NANDHostFailNext(NAND_CALL_GET_STATUS, -1);
    EXPECT_EQ(NVRamBannerExist(), 1);
}

// The size is 24,736 + 4,608 * icons, for example 24,736 + 2 * 4,608 = 33,952.
TEST_F(NVRamTest, TheBannerSizeIsTheHeaderAndImagePlusOneBlockPerIcon) {
    const uint32_t cases[][2] = {{1, 29344}, {2, 33952}, {8, 61600}};
    for (const auto& c : cases) EXPECT_EQ(NVRamGetBannerSize(c[0]), c[1]) << c[0];
}

TEST_F(NVRamTest, SavingTheBannerWritesHeaderImagesAndOneIconWithGroupRead) {
    alignas(32) static NANDBanner banner;
    NANDInitBanner(&banner, 0, u"Torvane", u"Save Data");
    for (uint32_t i = 0; i < sizeof banner.bannerTexture; ++i) banner.bannerTexture[i] = uint8_t(i);
    for (uint32_t i = 0; i < sizeof banner.iconTexture[0]; ++i) banner.iconTexture[0][i] = uint8_t(i * 3);
    EXPECT_EQ(NVRamSaveBanner(&banner, 1), 1);
    std::vector<uint8_t> file = HostFile("banner.bin");
    ASSERT_EQ(file.size(), 29344u);
    // Text is stored as big-endian 16-bit characters, so each letter follows a zero byte. The
    // title begins at 32 and the subtitle at 96, which leaves 64 bytes for the title.
    const uint8_t title[] = {0, 'T', 0, 'o', 0, 'r', 0, 'v', 0, 'a', 0, 'n', 0, 'e', 0, 0};
    EXPECT_TRUE(std::equal(std::begin(title), std::end(title), file.begin() + 32));
    const uint8_t subtitle[] = {0, 'S', 0, 'a', 0, 'v', 0, 'e', 0, ' ', 0, 'D'};
    EXPECT_TRUE(std::equal(std::begin(subtitle), std::end(subtitle), file.begin() + 96));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 32), std::vector<uint8_t>(24, 0));
    // Byte 1 of each image is checked, since byte 0 is 0 in both patterns and could not be told
    // from empty space. The banner image begins at 160 and takes 24,576 bytes, so the first icon
    // begins at 24,736.
    EXPECT_EQ(file[160 + 1], 1);
    EXPECT_EQ(file[24736 + 1], 3);
    NANDStatus status;
    ASSERT_EQ(NANDGetStatus("banner.bin", &status), NAND_RESULT_OK);
    // 0x34 is the 0x30 of an ordinary save plus 0x04 for reading by the group.
    EXPECT_EQ(status.permission, 0x34);
    EXPECT_EQ(NVRamBannerExist(), 1);
}

TEST_F(NVRamTest, AShortBannerWriteFailsAndKeepsTheOldBanner) {
    alignas(32) static NANDBanner banner;
    NANDInitBanner(&banner, 0, u"Torvane", u"Save Data");
    ASSERT_EQ(NVRamSaveBanner(&banner, 1), 1);
    std::vector<uint8_t> old = HostFile("banner.bin");
    // One changed byte makes the new banner differ from the old, so the comparison below can tell
    // which of them is in the flash.
    banner.bannerTexture[0] = 0x55;
    NANDHostFailNext(NAND_CALL_WRITE, 1000);
    EXPECT_EQ(NVRamSaveBanner(&banner, 1), 0);
    EXPECT_EQ(NVRamGetLastError(), 1000);
    EXPECT_EQ(HostFile("banner.bin"), old);
    EXPECT_EQ(NVRamSaveBanner(&banner, 9), 0);  // more icons than a banner holds
}

struct SpaceCase {
    uint32_t answer;
    const char* message;
};

TEST_F(NVRamTest, AFailedSpaceCheckPrintsTheMessageOfEveryLimitAndSetsMinus64) {
    // The order follows the bits of the failure code, lowest first, because the messages are
    // printed in that order and the test picks the two system area lines by index.
    const SpaceCase cases[] = {
        {0x1, "Your request will exceed limit of home directory (16MB).\n"},
        {0x2, "Your request will exceed limit of home directory (32 i-nodes).\n"},
        {0x4, "Your request will invade space of system area.\n"},
        {0x8, "Your request will invade i-nodes of system area.\n"},
    };
    std::string all;
    for (const SpaceCase& c : cases) all += c.message;

    EXPECT_EQ(NVRamCheckSpace(3, 2), 1);
    EXPECT_EQ(NVRamGetCheckSpaceFailureCode(), 0u);
    // With 2 blocks and 1 i-node free, a request for 3 and 2 breaks both system limits, 0x4 | 0x8
    // = 0xC, but neither limit of the home directory.
    NANDHostSetSystemFree(2, 1);
    m_Report.Clear();
    EXPECT_EQ(NVRamCheckSpace(3, 2), 0);
    EXPECT_EQ(NVRamGetCheckSpaceFailureCode(), 0xCu);
    EXPECT_EQ(NVRamGetLastError(), -64);
    EXPECT_EQ(m_Report.Text(), std::string(cases[2].message) + cases[3].message);
    m_Report.Clear();
    // 40 files pass the 32 i-nodes of the home directory and 2000 blocks pass its 16MB, while the
    // system limits set above still hold, so the code is 0xF.
    EXPECT_EQ(NVRamCheckSpace(2000, 40), 0);
    EXPECT_EQ(NVRamGetCheckSpaceFailureCode(), 0xFu);
    EXPECT_EQ(m_Report.Text(), all);
}

TEST_F(NVRamTest, ASpaceCheckThatCannotRunReportsItsResult) {
    // When the check itself fails, its own result becomes the last error, not the -64 of a check
    // that ran and found too little room.
    NANDHostFailNext(NAND_CALL_CHECK, -1);
    EXPECT_EQ(NVRamCheckSpace(3, 2), 0);
    EXPECT_EQ(NVRamGetLastError(), -1);
    EXPECT_EQ(m_Report.Text(), "NANDCheck() failed.  Result code: -1\n");
}

TEST(MemCardTest, TheStubsKeepTheEnableFlagAndAnswerFixedStatusWords) {
    EXPECT_EQ(MemCardColdReset(), 0);
    EXPECT_EQ(MemCardWarmReset(), 0);
    MemCardActivate();
    EXPECT_EQ(MemCardEnable, 1);
    MemCardDeactivate();
    EXPECT_EQ(MemCardEnable, 0);
    EXPECT_EQ(MemCardGetStatus(0), 0x44000000u);
    EXPECT_EQ(MemCardGetStatus(1), 0x80000000u);
    EXPECT_EQ(MemCardGetStatus(0) & 0x3FF, 0u);
}

}  // namespace
