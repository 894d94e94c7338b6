// Disc files: names, record sharing, window placement and transfers (read from the disc's transfer log),
// seeks, short and failed reads, and the drive poll.
#include "engine/NGC/NGC_File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "tests/engine/files/DiscFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/WadBuilder.h"

namespace {

class FileTest : public DiscTest {};

// Aligned to 32 bytes so that the buffer itself can take a transfer directly, while g_Buffer + 1
// cannot. The spare 64 bytes leave room for that shift and for reads a little over 65536.
alignas(32) uint8_t g_Buffer[65536 + 64];

}  // namespace

TEST_F(FileTest, NamesAreCaseInsensitiveAndEitherSeparatorWorks) {
    WriteDiscFile("DATA/SUB/X.BIN", PatternBytes(64, 1));
    int32_t a = FileOpen("data\\sub\\x.bin", "rb");
    ASSERT_NE(a, 0);
    // Equal ignoring case: the same record, rewound.
    EXPECT_EQ(FileReadBytes(a, g_Buffer, 8), 8u);
    EXPECT_EQ(FileOpen("DATA\\SUB\\X.BIN", "rb"), a);
    // All 64 bytes remain although 8 were read, which proves the rewind. Two holders of one name
    // therefore share one position.
    EXPECT_EQ(FileGetRemaining(a), 64u);
    // Another spelling of the separators is another record.
    int32_t b = FileOpen("DATA/SUB/X.BIN", "rb");
    EXPECT_NE(b, 0);
    EXPECT_NE(b, a);
    EXPECT_EQ(FileExist("data/sub/x.bin"), 1);
    EXPECT_EQ(FileExist("data/sub/y.bin"), 0);
}

TEST_F(FileTest, MissingFileReportsTheNormalisedNameAndGivesNoHandle) {
    ReportCapture report;
    EXPECT_EQ(FileOpen("data\\nothing.bin", "rb"), 0);
    // The report shows the name as it was looked up on the disc, in capitals and with forward
    // slashes, not as the caller wrote it.
    EXPECT_EQ(report.Text(), "Fileopen: Unable to open file \"DATA/NOTHING.BIN\"\n");
}

TEST_F(FileTest, NameLongerThanTheRecordIsNotOpened) {
    std::string name(200, 'a');
    // A file does exist under the first 127 characters, so an open that merely cut the name short
    // would succeed and fail the test.
    WriteDiscFile(name.substr(0, 127), PatternBytes(32, 0));
    ReportCapture report;
    EXPECT_EQ(FileOpen(name.c_str(), "rb"), 0);
    EXPECT_NE(report.Text().find("Fileopen: Unable to open file"), std::string::npos);
}

TEST_F(FileTest, NinthOpenFileIsFatal) {
    // All nine files exist, so the ninth open fails for want of a record and not of a file. The
    // names differ because equal names would share a record.
    for (int i = 0; i < 9; ++i) WriteDiscFile("F" + std::to_string(i), PatternBytes(32, i));
    // Handles are handed out from 1 upwards, which leaves 0 free to mean "not open".
    for (int i = 0; i < 8; ++i) ASSERT_EQ(FileOpen(("F" + std::to_string(i)).c_str(), "rb"), i + 1);
    EXPECT_DEATH(FileOpen("F8", "rb"), "Assertion Failure: \"FALSE\"\n  File: NGC_File\n.*FileOpen \\(F8\\): Out of File Records\n");
}

// One read and the single transfer it should cause: the first numbers set up the file and the
// read, the last two are the offset and length expected in the disc's log.
struct WindowCase {
    const char* rule;
    uint32_t fileSize;
    uint32_t position;
    uint32_t length;
    int32_t windowStart;
    int32_t windowLength;
};

class FileWindowTest : public FileTest, public testing::WithParamInterface<WindowCase> {};

// The file is written unpadded so that sizes such as 97 and 20 stay as given. The odd destination
// address rules out a direct transfer, so the window has to serve the read.
TEST_P(FileWindowTest, ReadPlacesTheWindow) {
    const WindowCase& c = GetParam();
    std::vector<uint8_t> bytes = PatternBytes(c.fileSize, 3);
    WriteDiscFile("W.BIN", bytes, false);
    int32_t h = FileOpen("W.BIN", "rb");
    FileSeek(h, int32_t(c.position), 0);
    // Cleared after the open and the seek, so that the log holds the read's own transfer alone.
    DVDHostClearReadLog();
    ASSERT_EQ(FileReadBytes(h, g_Buffer + 1, c.length), c.length);
    EXPECT_EQ(std::memcmp(g_Buffer + 1, bytes.data() + c.position, c.length), 0);
    ASSERT_EQ(DVDHostReadCount(), 1u);
    EXPECT_EQ(DVDHostReadLog(0)->offset, c.windowStart);
    EXPECT_EQ(DVDHostReadLog(0)->length, c.windowLength);
}

// Position 3 rounds down to 0 and a full window fits. In the 96-byte file, 84 leaves 12 bytes, not
// a multiple of 32, so the window moves back to 64 and ends at 96; likewise 69984 + 32 = 70016. A
// 97-byte file has no aligned window ending at its end, so the window runs from 84 to 116, past
// the end. With 20 bytes there are not 32 to step back over, so it runs from 4 to 36. Tests are
// named by index because the rule texts hold characters a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Placement, FileWindowTest,
    testing::Values(WindowCase{"a full window from the 4-byte position", 70000, 3, 10, 0, 65536},
                    WindowCase{"a window ending at the file's end starts 32-byte aligned", 96, 84, 10, 64, 32},
                    WindowCase{"the last bytes of a long file", 70016, 70000, 16, 69984, 32},
                    WindowCase{"an unpadded file reads zeros past its end", 97, 84, 13, 84, 32},
                    WindowCase{"an unpadded file too short to pad in front", 20, 4, 16, 4, 32}),
    [](const testing::TestParamInfo<WindowCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(FileTest, SmallReadsAreServedFromTheWindow) {
    std::vector<uint8_t> bytes = PatternBytes(70000, 4);
    WriteDiscFile("W.BIN", bytes);
    int32_t h = FileOpen("W.BIN", "rb");
    FileSeek(h, 3, 0);
    DVDHostClearReadLog();
    // This read fills the window with bytes 0 to 65535; the next one, bytes 13 to 32, is copied
    // out of it.
    FileReadBytes(h, g_Buffer, 10);
    FileReadBytes(h, g_Buffer + 10, 20);
    EXPECT_EQ(DVDHostReadCount(), 1u);
    EXPECT_EQ(std::memcmp(g_Buffer, bytes.data() + 3, 30), 0);
    // Inside the window after a seek: still no transfer; outside: a new one.
    FileSeek(h, 1000, 0);
    FileReadBytes(h, g_Buffer, 10);
    EXPECT_EQ(DVDHostReadCount(), 1u);
    // 66000 lies past the window's end at 65536, so the window has to be filled again.
    FileSeek(h, 66000, 0);
    FileReadBytes(h, g_Buffer, 10);
    EXPECT_EQ(DVDHostReadCount(), 2u);
    EXPECT_EQ(std::memcmp(g_Buffer, bytes.data() + 66000, 10), 0);
}

TEST_F(FileTest, LargeAlignedReadGoesStraightToTheBuffer) {
    std::vector<uint8_t> bytes = PatternBytes(70000, 5);
    WriteDiscFile("W.BIN", bytes);
    int32_t h = FileOpen("W.BIN", "rb");
    DVDHostClearReadLog();
    // Position, length and address all suit the drive here, so the logged address is the caller's
    // buffer and no copy through the window is needed.
    ASSERT_EQ(FileReadBytes(h, g_Buffer, 65536), 65536u);
    ASSERT_EQ(DVDHostReadCount(), 1u);
    EXPECT_EQ(DVDHostReadLog(0)->length, 65536);
    EXPECT_EQ(DVDHostReadLog(0)->addr, g_Buffer);
    EXPECT_EQ(std::memcmp(g_Buffer, bytes.data(), 65536), 0);
    // Into an unaligned buffer: one window transfer and a copy.
    FileSeek(h, 0, 0);
    DVDHostClearReadLog();
    // 65536 bytes from position 0 are exactly one window, hence still a single transfer, but its
    // address is no longer the caller's.
    ASSERT_EQ(FileReadBytes(h, g_Buffer + 1, 65536), 65536u);
    ASSERT_EQ(DVDHostReadCount(), 1u);
    EXPECT_NE(DVDHostReadLog(0)->addr, g_Buffer + 1);
    EXPECT_EQ(std::memcmp(g_Buffer + 1, bytes.data(), 65536), 0);
}

// A long read into an aligned buffer whose length the drive cannot move whole: all but the last bytes go
// straight to the buffer, the rest comes through the window, and the bytes are the file's either way.
TEST_F(FileTest, LongReadOfAnOddLengthGoesStraightToTheBufferUpToItsTail) {
    std::vector<uint8_t> bytes = PatternBytes(70000, 7);
    WriteDiscFile("W.BIN", bytes);
    int32_t h = FileOpen("W.BIN", "rb");
    // Position 4 is not a multiple of 32 but is one of 4, which is enough for a direct transfer to
    // start there.
    FileSeek(h, 4, 0);
    DVDHostClearReadLog();
    // 65541 bytes split into 65536 sent straight to the buffer from offset 4, and a tail of 5 from
    // offset 65540 copied out of the window.
    ASSERT_EQ(FileReadBytes(h, g_Buffer, 65536 + 5), 65536u + 5);
    EXPECT_EQ(std::memcmp(g_Buffer, bytes.data() + 4, 65536 + 5), 0);
    ASSERT_EQ(DVDHostReadCount(), 2u);
    EXPECT_EQ(DVDHostReadLog(0)->addr, g_Buffer);
    EXPECT_EQ(DVDHostReadLog(0)->offset, 4);
    EXPECT_EQ(DVDHostReadLog(0)->length, 65536);
    EXPECT_NE(DVDHostReadLog(1)->addr, g_Buffer + 65536);
    // The window that served the tail serves the next bytes too.
    ASSERT_EQ(FileReadBytes(h, g_Buffer, 16), 16u);
    EXPECT_EQ(std::memcmp(g_Buffer, bytes.data() + 4 + 65536 + 5, 16), 0);
    EXPECT_EQ(DVDHostReadCount(), 2u);
    // A shorter odd read stays with the window.
    FileSeek(h, 0, 0);
    DVDHostClearReadLog();
    ASSERT_EQ(FileReadBytes(h, g_Buffer, FILE_INPLACE_MIN_SIZE + 20), FILE_INPLACE_MIN_SIZE + 20);
    ASSERT_EQ(DVDHostReadCount(), 1u);
    EXPECT_NE(DVDHostReadLog(0)->addr, g_Buffer);
}

TEST_F(FileTest, SeeksStayInsideTheFile) {
    // Unpadded, so the size stays 1000 and is not rounded up to 1024.
    WriteDiscFile("S.BIN", PatternBytes(1000, 6), false);
    int32_t h = FileOpen("S.BIN", "rb");
    struct {
        int32_t offset, origin;
        uint32_t remaining;
    } cases[] = {{100, 2, 100}, {5000, 0, 0}, {-50, 0, 1000}, {10, 0, 990}, {-20, 1, 1000}, {2000, 2, 1000}};
    // Origin 0 counts from the start, 1 from the current position, and 2 backwards from the end:
    // 100 from the end is position 900. Results are held between 0 and 1000. The order matters:
    // the step of -20 starts from the 10 set just before it and stops at 0.
    for (const auto& c : cases) {
        EXPECT_EQ(FileSeek(h, c.offset, c.origin), 0);
        EXPECT_EQ(FileGetRemaining(h), c.remaining) << c.offset << " from " << c.origin;
    }
    // Handle 0, what a failed open returns, is tolerated: the seek gives -1 and the size 0.
    EXPECT_EQ(FileSeek(0, 0, 0), -1);
    EXPECT_EQ(FileGetSize(0), 0u);
}

TEST_F(FileTest, ReadPastTheEndEndsWithAShortCount) {
    std::vector<uint8_t> bytes = PatternBytes(96, 7);
    // 96 is already a multiple of 32, so padding adds nothing and the end stays at 96. From 90
    // that leaves 6 bytes, and the read after it gets none.
    WriteDiscFile("E.BIN", bytes);
    int32_t h = FileOpen("E.BIN", "rb");
    FileSeek(h, 90, 0);
    EXPECT_EQ(FileReadBytes(h, g_Buffer, 100), 6u);
    EXPECT_EQ(std::memcmp(g_Buffer, bytes.data() + 90, 6), 0);
    EXPECT_EQ(FileReadBytes(h, g_Buffer, 10), 0u);
}

TEST_F(FileTest, EmptyReadTouchesNoDisc) {
    WriteDiscFile("E.BIN", PatternBytes(64, 8));
    int32_t h = FileOpen("E.BIN", "rb");
    DVDHostClearReadLog();
    EXPECT_EQ(FileReadBytes(h, g_Buffer, 0), 0u);
    // A read through handle 0 also gives 0 bytes and must not reach the drive.
    EXPECT_EQ(FileReadBytes(0, g_Buffer, 10), 0u);
    EXPECT_EQ(DVDHostReadCount(), 0u);
}

TEST_F(FileTest, FailedTransferDeliversNothingAndKeepsNoStaleWindow) {
    std::vector<uint8_t> bytes = PatternBytes(256, 9);
    WriteDiscFile("F.BIN", bytes);
    int32_t h = FileOpen("F.BIN", "rb");
    // Only the next transfer fails, so the second read below can succeed.
    DVDHostFailNextReads(1, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(FileReadBytes(h, g_Buffer, 16), 0u);
    // The DVD library's file info leads back to the engine's record, which keeps the drive's error
    // code, because the byte count of 0 alone does not tell why.
    EXPECT_EQ(NgcFileGetPtr(FileGetDVDInfo(h))->errorStatus, uint32_t(DVD_RESULT_FATAL_ERROR));
    // The same first 16 bytes arrive now: the failed read neither moved the position nor marked
    // the window as filled.
    ASSERT_EQ(FileReadBytes(h, g_Buffer, 16), 16u);
    EXPECT_EQ(std::memcmp(g_Buffer, bytes.data(), 16), 0);
}

TEST_F(FileTest, LoadGivesTheWholeFileOrNothing) {
    std::vector<uint8_t> bytes = PatternBytes(100, 10);
    // Without padding the reported size is the file's own 100 bytes, not 128.
    WriteDiscFile("L.BIN", bytes, false);
    uint32_t size = 0;
    ReportCapture report;
    // The block belongs to the caller, who frees it with QorMallocFree.
    void* block = FileLoad("L.BIN", &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(std::memcmp(block, bytes.data(), 100), 0);
    EXPECT_EQ(report.Text(), "Load L.BIN\n\n");
    QorMallocFree(block);
    DVDHostFailNextReads(1, DVD_RESULT_FATAL_ERROR);
    // A file that opens but cannot be read gives null as well, so a caller never gets a partly
    // filled block.
    EXPECT_EQ(FileLoad("L.BIN", &size), nullptr);
    EXPECT_EQ(FileLoad("NONE.BIN", nullptr), nullptr);
}

TEST_F(FileTest, DrivePollReportsDiscConditions) {
    EXPECT_EQ(FileUpdateErrorStatus(), FILE_ERROR_NONE);
    struct {
        int32_t status;
        uint32_t error;
    } cases[] = {{DVD_STATE_COVER_OPEN, FILE_ERROR_COVER_OPEN}, {DVD_STATE_BUSY, FILE_ERROR_COVER_OPEN},
                 {DVD_STATE_NO_DISK, FILE_ERROR_NO_DISC},       {DVD_STATE_RETRY, FILE_ERROR_RETRY},
                 {DVD_STATE_FATAL_ERROR, FILE_ERROR_FATAL},     {DVD_STATE_WRONG_DISK, FILE_ERROR_WRONG_DISC},
                 {DVD_STATE_END, FILE_ERROR_NONE}};
    // The rows share one drive and run in order. The busy row expects the cover-open error and
    // comes right after the cover-open row, so keep the two together when changing the table.
    for (const auto& c : cases) {
        DVDHostSetDriveStatus(c.status);
        ThreadProcess(nullptr);  // the polling task runs once a frame
        EXPECT_EQ(FileGetErrorStatus(), c.error) << c.status;
    }
    // The disc's identity is checked apart from the drive status: a foreign id is a wrong disc,
    // and a null one counts as no disc.
    DVDHostSetDiskID("XXXX");
    EXPECT_EQ(FileUpdateErrorStatus(), FILE_ERROR_WRONG_DISC);
    DVDHostSetDiskID(nullptr);
    EXPECT_EQ(FileUpdateErrorStatus(), FILE_ERROR_NO_DISC);
}

TEST_F(FileTest, ChangingDirectoryMakesNamesRelativeToIt) {
    WriteDiscFile("DATA/A.BIN", PatternBytes(32, 11));
    FileChangeDirectory("DATA");
    // FileGetDirectory is not told the size of the buffer, so the buffer needs the full name
    // length.
    char dir[FILE_NAME_LENGTH];
    FileGetDirectory(dir);
    EXPECT_STREQ(dir, "DATA");
    EXPECT_EQ(FileExist("a.bin"), 1);
    ReportCapture report;
    // DATA is the current directory, yet the report reads "/NOWHERE" with no DATA in front of it.
    FileChangeDirectory("NOWHERE");
    EXPECT_EQ(report.Text(), "FileChangeDirectory: Failed to change to dir: \"/NOWHERE\"\n");
}
