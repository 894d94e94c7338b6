// The disc stand-in: a host folder matched case-insensitively, reads completing at interrupt points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dvd/dvd.h"
#include "platform/os/os.h"

namespace {

namespace fs = std::filesystem;

// Runs the disc layer against a small real folder tree in the host's temporary directory, covering
// path lookup, the timing of asynchronous reads, refused transfers, injected failures and symbolic
// links. Each test starts from a freshly written tree, with the disc layer initialised and then
// pointed at the root. Reads are requested first and finish only when the test reaches an
// interrupt point, so results are checked on both sides of one. Callbacks are plain functions
// without captures, which is why the values they touch are static locals.
class DvdTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        base = fs::temp_directory_path() / ("torvane-dvd-" + std::to_string(::getpid()));
        root = base / "disc";
        // The folders must exist before Write, since fopen creates a file but not its parents.
        fs::create_directories(root / "Data" / "Sub");
        Write("Data/Sub/File.BIN", std::string(40, 'x'));
        Write("SymTable.bin", "12345678");
        // Lands in base, beside the disc root, so an escaping path would find a real file and its
        // refusal cannot be mistaken for a missing one.
        Write("../outside.txt", "not on the disc");
        OSInit();
        DVDInit();
        ASSERT_TRUE(DVDHostSetRoot((root).c_str()));
    }
    // remove_all deletes symbolic links without following them, so a link back to base does no
    // harm here.
    void TearDown() override { fs::remove_all(base); }
    void Write(const std::string& rel, const std::string& bytes) {
        FILE* f = std::fopen((root / rel).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    fs::path base;
    fs::path root;
};

TEST_F(DvdTest, PathsMatchWhateverTheCaseAndSlashes) {
    DVDFileInfo a, b;
    ASSERT_TRUE(DVDOpen("/DATA/SUB/FILE.BIN", &a));
    ASSERT_TRUE(DVDOpen("data\\sub\\file.bin", &b));
    // Equal start addresses show that both spellings reached the same file.
    EXPECT_EQ(a.startAddr, b.startAddr);
    EXPECT_EQ(a.length, 40u);
    EXPECT_EQ(DVDConvertPathToEntrynum("/data/missing.bin"), -1);
}

TEST_F(DvdTest, CurrentDirectoryAndParentStayInsideTheDisc) {
    ASSERT_TRUE(DVDChangeDir("/DATA"));
    DVDFileInfo f;
    EXPECT_TRUE(DVDOpen("sub/file.bin", &f));
    EXPECT_TRUE(DVDOpen("../SymTable.bin", &f));
    // From /DATA the first ".." reaches the root and the second would leave it, exactly where
    // outside.txt lies.
    EXPECT_FALSE(DVDOpen("../../outside.txt", &f));
    EXPECT_FALSE(DVDOpen("/../outside.txt", &f));
    EXPECT_FALSE(DVDChangeDir("/../.."));
    EXPECT_FALSE(DVDChangeDir("/DATA/SUB/FILE.BIN"));  // not a folder
    char host[512];
    EXPECT_FALSE(DVDHostResolve("/../outside.txt", host, sizeof host));
}

TEST_F(DvdTest, ReadCompletesAtTheNextInterruptPointWithItsCallback) {
    DVDFileInfo f;
    ASSERT_TRUE(DVDOpen("/symtable.bin", &f));
    static int s_Result;
    s_Result = 0;
    char buffer[32];
    // A non-zero fill, so the zeros expected after the file's 8 bytes must have been written by
    // the read.
    std::memset(buffer, 0x55, sizeof buffer);
    ASSERT_TRUE(DVDReadAsyncPrio(&f, buffer, 32, 0, [](int32_t r, DVDFileInfo*) { s_Result = r; }, 2));
    // No interrupt point has passed since the request, so the callback has not run.
    EXPECT_EQ(s_Result, 0);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);  // an interrupt point: the read completes here
    EXPECT_EQ(s_Result, 32);
    EXPECT_EQ(std::string(buffer, 8), "12345678");
    for (int i = 8; i < 32; ++i) EXPECT_EQ(buffer[i], 0) << "past the end reads as zero";
    EXPECT_EQ(DVDGetTransferredSize(&f), 32u);
}

TEST_F(DvdTest, TransfersOutsideThePaddedFileAreRefused) {
    DVDFileInfo f;
    ASSERT_TRUE(DVDOpen("/Data/Sub/File.bin", &f));  // 40 bytes, padded to 64 on a disc
    char buffer[128];
    // The count is the process's: only this test's reads are counted against it.
    const uint32_t before = DVDHostReadCount();
    EXPECT_TRUE(DVDReadAsyncPrio(&f, buffer, 64, 0, nullptr, 2));
    // 96 bytes passes the padded end at 64, although the buffer could hold it.
    EXPECT_FALSE(DVDReadAsyncPrio(&f, buffer, 96, 0, nullptr, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&f, buffer, 8, -8, nullptr, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&f, buffer, -1, 0, nullptr, 2));
    // Of the four requests only the accepted one counts.
    EXPECT_EQ(DVDHostReadCount() - before, 1u);
}

TEST_F(DvdTest, InjectedFailuresAndDriveStates) {
    DVDFileInfo f;
    ASSERT_TRUE(DVDOpen("/symtable.bin", &f));
    static int s_Result;
    char buffer[32];
    DVDHostFailNextReads(1, DVD_RESULT_FATAL_ERROR);
    DVDReadAsyncPrio(&f, buffer, 8, 0, [](int32_t r, DVDFileInfo*) { s_Result = r; }, 2);
    OSHostInterruptPoint(OS_INTR_ALL);
    EXPECT_EQ(s_Result, DVD_RESULT_FATAL_ERROR);
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    DVDHostSetDiskID(nullptr);
    EXPECT_EQ(DVDGetCurrentDiskID(), nullptr);
}

TEST_F(DvdTest, ReadsQueuedByACallbackWaitForTheNextPoint) {
    DVDFileInfo f;
    ASSERT_TRUE(DVDOpen("/symtable.bin", &f));
    static DVDFileInfo* s_File;
    static int s_Completions;
    static char s_Buffer[32];
    s_File = &f;
    s_Completions = 0;
    DVDReadAsyncPrio(&f, s_Buffer, 8, 0,
                     [](int32_t, DVDFileInfo*) {
                         // The first completion makes the count 1 and queues a second read, whose
                         // own callback only increments. Were that read finished within the same
                         // interrupt point, the count would already be 2 at the first check.
                         if (++s_Completions == 1)
                             DVDReadAsyncPrio(s_File, s_Buffer, 8, 0, [](int32_t, DVDFileInfo*) { ++s_Completions; },
                                              2);
                     },
                     2);
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    EXPECT_EQ(s_Completions, 1);
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
    EXPECT_EQ(s_Completions, 2);
}

TEST_F(DvdTest, NoSymbolicLinkLeadsOutOfTheDisc) {
    fs::create_directory_symlink(base, root / "Up");
    fs::create_symlink(base / "outside.txt", root / "Out.txt");
    fs::create_symlink(root / "Data" / "Sub" / "File.BIN", root / "Within.bin");
    DVDFileInfo f;
    char host[1024];
    // The second path leaves through Up and comes back into the disc, and is refused even though
    // its target lies inside.
    for (const char* path : {"/Up/outside.txt", "/up/disc/SymTable.bin", "/Out.txt"}) {
        EXPECT_FALSE(DVDOpen(path, &f)) << path;
        EXPECT_EQ(DVDConvertPathToEntrynum(path), -1) << path;
        EXPECT_FALSE(DVDHostResolve(path, host, sizeof host)) << path;
    }
    EXPECT_FALSE(DVDChangeDir("/Up"));
    // A link that stays inside the disc is followed.
    ASSERT_TRUE(DVDOpen("/Within.bin", &f));
    EXPECT_EQ(f.length, 40u);
    // A file swapped for a link out after it was opened is not read.
    ASSERT_TRUE(DVDOpen("/SymTable.bin", &f));
    fs::remove(root / "SymTable.bin");
    fs::create_symlink(base / "outside.txt", root / "SymTable.bin");
    // Zero-filled, so bytes copied by a refused read would show and the string built below still
    // ends within the buffer.
    char buffer[32] = {};
    EXPECT_LT(DVDReadPrio(&f, buffer, 8, 0, 2), 0);
    EXPECT_EQ(std::string(buffer), "");
}

}  // namespace
