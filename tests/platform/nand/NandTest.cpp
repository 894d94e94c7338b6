// The flash folder: confined names, atomic safe-copy writes, the space check and the banner header.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nand/nand.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/FileBytes.h"

namespace {

// Each test works in a folder of its own: the flash folder is "flash" inside it, so that what could lie
// beside the flash folder is this test's alone.
class NandTest : public testing::Test {
protected:
    // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
    // array. The flash folder is made before NANDHostSetRoot because that call refuses a folder
    // that does not exist.
    void SetUp() override {
        char pattern[] = "/tmp/torvane-nandtest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Base = pattern;
        ASSERT_EQ(mkdir((m_Base + "/flash").c_str(), 0755), 0);
        ASSERT_TRUE(NANDHostSetRoot((m_Base + "/flash").c_str()));
    }
    // The error_code form of remove_all does not throw on a file system error, so a failed
    // clean-up does not turn into a test failure.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_Base, ec);
    }

    std::string Root() { return NANDHostGetRoot(); }
    // lstat looks at a link itself, so even a link that points nowhere counts as existing here.
    bool Exists(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
    // Runs `work` in a child process that ends without closing anything, as a program stopped there.
    template <class Work>
    void Stopped(Work work) {
        // The child gets its own copy of memory but shares the files on disk. Handles it leaves
        // open and stops it sets never reach the parent, while half-written files stay for the
        // parent to find. _exit skips destructors and exit handlers.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(work() ? 0 : 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Work that returns false ends the child with status 1 and fails here; a child killed by a
        // signal already fails the line above.
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    // Writes through the plain open, not the safe copy. The name must not exist yet, because
    // NANDCreate refuses an existing file. A failed ASSERT only leaves this helper, and the
    // calling test goes on.
    void Put(const char* name, const std::string& text) {
        ASSERT_EQ(NANDCreate(name, 0x30, 0), NAND_RESULT_OK);
        NANDFileInfo info = {};
        ASSERT_EQ(NANDOpen(name, &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
        ASSERT_EQ(NANDWrite(&info, text.data(), uint32_t(text.size())), int32_t(text.size()));
        ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    }

    // Working buffer lent to the safe opens. A file may be larger than the buffer: one test lends
    // 4 bytes for a file of 10.
    uint8_t m_Copy[64];
    std::string m_Base;
};

TEST_F(NandTest, NamesThatCouldLeaveTheTitlesFolderAreRefused) {
    // The last name has 64 characters, so a name can also be refused for its length alone.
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
    // "../outside" would have landed here, beside the flash folder.
    EXPECT_FALSE(Exists(m_Base + "/outside"));
}

TEST_F(NandTest, NoNameLeadsThroughASymbolicLinkOutOfTheFolder) {
    ASSERT_EQ(mkdir((m_Base + "/elsewhere").c_str(), 0755), 0);
    // Two ways out are tried: a linked folder in the middle of a path, and below a linked file as
    // its last part.
    ASSERT_EQ(symlink((m_Base + "/elsewhere").c_str(), (Root() + "/dir").c_str()), 0);
    std::ofstream(m_Base + "/elsewhere/secret.bin") << "outside";
    ASSERT_EQ(symlink((m_Base + "/elsewhere/secret.bin").c_str(), (Root() + "/file.bin").c_str()), 0);
    NANDFileInfo info = {};
    // dir/new.bin does not exist on the far side, so a create that followed the link would leave a
    // new file there. The other two names lead to a file that does exist, which a followed write
    // could change.
    for (const char* name : {"dir/secret.bin", "dir/new.bin", "file.bin"}) {
        EXPECT_NE(NANDOpen(name, &info, NAND_ACCESS_READ), NAND_RESULT_OK) << name;
        EXPECT_NE(NANDSimpleSafeOpen(name, &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK) << name;
        EXPECT_NE(NANDCreate(name, 0x30, 0), NAND_RESULT_OK) << name;
        // The status pointer may be null when only the result matters.
        EXPECT_NE(NANDGetStatus(name, nullptr), NAND_RESULT_OK) << name;
    }
    EXPECT_FALSE(Exists(m_Base + "/elsewhere/new.bin"));
    EXPECT_EQ(FileText(m_Base + "/elsewhere/secret.bin"), "outside");
}

TEST_F(NandTest, CreateRefusesAnExistingFileAndMissingFilesAnswerMinus12) {
    EXPECT_EQ(NANDGetStatus("save.bin", nullptr), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDCreate("save.bin", 0x30, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate("save.bin", 0x30, 0), NAND_RESULT_EXISTS);
    NANDFileInfo info = {};
    // A safe open does not make the file; a first save has to call NANDCreate before it.
    EXPECT_EQ(NANDSimpleSafeOpen("none.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_NOEXISTS);
    EXPECT_EQ(NANDDelete("none.bin"), NAND_RESULT_NOEXISTS);
}

TEST_F(NandTest, ClosingAFileThatIsNotOpenIsRefusedHarmlessly) {
    NANDFileInfo info = {};
    // A zeroed info has handle 0, which therefore has to mean "not open"; 9999 below is a number
    // that no open has given out.
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_INVALID);
    info.handle = 9999;
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_INVALID);
}

TEST_F(NandTest, ASafeWriteChangesACopyOfTheFileThatTheClosePutsInPlace) {
    Put("save.bin", "0123456789");
    NANDFileInfo info = {};
    // Read-write mode starts the working copy with the file's old bytes. Writing "abc" at offset 0
    // of "0123456789" therefore gives "abc3456789", where write-only mode would leave just "abc".
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_RW, m_Copy, 4), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "abc", 3), 3);
    EXPECT_EQ(FileText(Root() + "/save.bin"), "0123456789");  // nothing visible before the close
    ASSERT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(FileText(Root() + "/save.bin"), "abc3456789");
    struct stat st;
    // The working copy sits beside the file under a hidden name. Callers cannot reach it, since
    // names that start with a dot are refused.
    EXPECT_NE(stat((Root() + "/.save.bin.tmp").c_str(), &st), 0);
}

TEST_F(NandTest, ACancelledSafeWriteKeepsTheOldFile) {
    Put("save.bin", "old content");
    NANDFileInfo info = {};
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "new", 3), 3);
    EXPECT_EQ(NANDSimpleSafeCancel(&info), NAND_RESULT_OK);
    EXPECT_EQ(FileText(Root() + "/save.bin"), "old content");
    // The cancel sets the handle back to 0, the value a later close refuses.
    EXPECT_EQ(info.handle, 0);
}

TEST_F(NandTest, AProgramStoppedInTheMiddleOfAWriteLeavesThePreviousFile) {
    Put("save.bin", std::string(7360, 'G'));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, because a gtest failure recorded in its copy of
    // memory would be lost to the parent.
    if (child == 0) {
        NANDFileInfo info = {};
        static uint8_t copy[16384];
        std::string half(3680, 'N');
        if (NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, copy, sizeof copy) != NAND_RESULT_OK) _exit(1);
        // 3680 is half of the old 7360 bytes, so a mix of N and G in the file would show that the
        // unfinished write got through.
        if (NANDWrite(&info, half.data(), uint32_t(half.size())) != 3680) _exit(1);
        _exit(0);  // stopped before the close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FileText(Root() + "/save.bin"), std::string(7360, 'G'));
    // The next safe write starts afresh over the left-over copy.
    NANDFileInfo info = {};
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_RW, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "X", 1), 1);
    ASSERT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_OK);
    // Had the left-over copy been taken up again, its N bytes would show up behind the X.
    EXPECT_EQ(FileText(Root() + "/save.bin"), "X" + std::string(7359, 'G'));
}

// A save stopped at each step of its safe copy, then the folder opened again: the newest whole copy is
// what the file holds, and each thing removed is reported. A first save also leaves its marker, which
// goes without taking a whole file with it.
struct StopCase {
    bool first;  // the file's first save (made by NANDCreate), else a save over "OLD"
    NANDHostStep step;
    const char* content;  // the file afterwards; null for none
    // In the order they are printed, since the test joins them and compares the whole text.
    std::vector<const char*> reports;
};

TEST_F(NandTest, ASaveStoppedAtAnyStepLeavesTheNewestWholeCopyAndReportsWhatWasRemoved) {
    // The copy holds 0 bytes because the stop comes before the write, and write-only mode brings
    // no old bytes along.
    const char* unfinished = "NAND: save.bin: removed the unfinished copy of a stopped save (0 bytes); the file stays as it was\n";
    const char* replacesOld = "NAND: save.bin: a stopped save had written its copy whole; the copy replaces the older file\n";
    const char* replacesEmpty = "NAND: save.bin: a stopped save had written its copy whole; the copy replaces the empty file\n";
    const char* markerGone = "NAND: save.bin: its first save was written whole; removed its leftover first-save marker\n";
    const char* neverFinished = "NAND: save.bin: its first save never finished; removed the empty file and its marker\n";
    // A save counts from the moment its copy is written whole: before that step the old state wins
    // ("OLD", or no file for a first save), from it on "NEW" does. A first save can need two
    // reports, one for the copy and one for the marker.
    const StopCase cases[] = {
        {false, NAND_STEP_COPY_OPENED, "OLD", {unfinished}},
        {false, NAND_STEP_COPY_WRITTEN, "NEW", {replacesOld}},
        {false, NAND_STEP_COPY_IN_PLACE, "NEW", {}},
        {true, NAND_STEP_COPY_OPENED, nullptr, {unfinished, neverFinished}},
        {true, NAND_STEP_COPY_WRITTEN, "NEW", {replacesEmpty, markerGone}},
        {true, NAND_STEP_COPY_IN_PLACE, "NEW", {markerGone}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(std::string(c.first ? "first save" : "later save") + ", step " + std::to_string(int(c.step)));
        // Clears what the case before left, or the create would answer that the file exists.
        // Removing a missing file is no error here.
        std::filesystem::remove(Root() + "/save.bin");
        if (!c.first) Put("save.bin", "OLD");
        Stopped([&] {
            // Set inside the child, so the parent can open the folder again without being stopped
            // itself. Reaching the step has to end the child with status 0, which Stopped asks
            // for.
            NANDHostStopAt(c.step);
            if (c.first && NANDCreate("save.bin", 0x30, 0) != NAND_RESULT_OK) return false;
            NANDFileInfo info = {};
            if (NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy) != NAND_RESULT_OK)
                return false;
            if (NANDWrite(&info, "NEW", 3) != 3) return false;
            // The result is not looked at: every step in the table should have ended the process
            // by now, and falling through returns false, which fails the case.
            NANDSimpleSafeClose(&info);
            return false;  // the stop never came
        });
        // The capture must begin before the folder is set, because the repair and its reports
        // happen inside NANDHostSetRoot. Setting the same folder again plays a restart of the
        // program.
        ReportCapture report;
        ASSERT_TRUE(NANDHostSetRoot(Root().c_str()));
        std::string expected;
        for (const char* line : c.reports) expected += line;
        // The whole text is compared, so a report too many fails as surely as a missing one.
        EXPECT_EQ(report.Text(), expected);
        if (c.content) EXPECT_EQ(FileText(Root() + "/save.bin"), c.content);
        else EXPECT_FALSE(Exists(Root() + "/save.bin"));
        for (const char* left : {"/.save.bin.tmp", "/.save.bin.done", "/.save.bin.new"}) EXPECT_FALSE(Exists(Root() + left));
        // The next start finds nothing more to do.
        report.Clear();
        ASSERT_TRUE(NANDHostSetRoot(Root().c_str()));
        // A repair has to finish in one start; a second report here would mean that something was
        // left behind.
        EXPECT_EQ(report.Text(), "");
    }
}

// The new content is far shorter than the old, 1000 bytes against 300000, so an old tail kept by
// the copy would show up in the comparison.
TEST_F(NandTest, AWriteOnlySafeSaveLeavesExactlyTheBytesWritten) {
    Put("save.bin", std::string(300000, 'G'));
    NANDFileInfo info = {};
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
    // The temporary string lives until the end of the whole statement, so its data stays valid
    // during the call.
    ASSERT_EQ(NANDWrite(&info, std::string(1000, 'N').data(), 1000), 1000);
    ASSERT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(FileText(Root() + "/save.bin"), std::string(1000, 'N'));
}

TEST_F(NandTest, AFirstSaveThatFailsOrIsStoppedLeavesNoFile) {
    static uint8_t copy[64];
    // Returns true when the save went as planned: without the close, the bytes were written and
    // the handle is left open; with it, the close must also fail. It captures nothing, which is
    // why it uses the static buffer and not m_Copy.
    auto firstSave = [](bool close) {
        NANDFileInfo info = {};
        if (NANDCreate("save.bin", 0x30, 0) != NAND_RESULT_OK) return false;
        if (NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, copy, sizeof copy) != NAND_RESULT_OK) return false;
        if (NANDWrite(&info, "partial", 7) != 7) return false;
        return !close || NANDSimpleSafeClose(&info) != NAND_RESULT_OK;
    };
    // Stopped before the close: the next start of the flash folder clears the empty file and the copy.
    Stopped([&] { return firstSave(false); });
    // NANDCreate puts the empty file in place at once, and it stays there until the folder is set
    // again.
    EXPECT_TRUE(Exists(Root() + "/save.bin"));
    ASSERT_TRUE(NANDHostSetRoot(Root().c_str()));
    EXPECT_EQ(NANDGetStatus("save.bin", nullptr), NAND_RESULT_NOEXISTS);
    EXPECT_FALSE(Exists(Root() + "/.save.bin.tmp"));
    EXPECT_FALSE(Exists(Root() + "/.save.bin.new"));
    // A commit that fails, a cancel, or a close of the working copy: no file either.
    NANDHostFailNext(NAND_CALL_SAFE_CLOSE, NAND_RESULT_FATAL_ERROR);
    // This one runs in the test's own process, and no restart is needed: the failed close itself
    // has to take the created file away.
    EXPECT_TRUE(firstSave(true));
    EXPECT_EQ(NANDGetStatus("save.bin", nullptr), NAND_RESULT_NOEXISTS);
    NANDFileInfo info = {};
    // A plain close on a safely opened file drops the copy just as a cancel does, and still
    // answers OK. Only NANDSimpleSafeClose puts a copy in place.
    for (auto drop : {NANDSimpleSafeCancel, NANDClose}) {
        ASSERT_EQ(NANDCreate("save.bin", 0x30, 0), NAND_RESULT_OK);
        ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
        ASSERT_EQ(drop(&info), NAND_RESULT_OK);
        EXPECT_EQ(NANDGetStatus("save.bin", nullptr), NAND_RESULT_NOEXISTS);
    }
    // Once a save has completed, later failures keep it, and a restart keeps it too.
    ASSERT_EQ(NANDCreate("save.bin", 0x30, 0), NAND_RESULT_OK);
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "whole", 5), 5);
    ASSERT_EQ(NANDSimpleSafeClose(&info), NAND_RESULT_OK);
    ASSERT_EQ(NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy), NAND_RESULT_OK);
    // The same cancel that removed the file in the loop above must now drop only the working copy,
    // because a whole save stands behind it.
    ASSERT_EQ(NANDSimpleSafeCancel(&info), NAND_RESULT_OK);
    ASSERT_TRUE(NANDHostSetRoot(Root().c_str()));
    EXPECT_EQ(FileText(Root() + "/save.bin"), "whole");
}

TEST_F(NandTest, AFullHostDiskAnswersTheOutOfSpaceResultAndKeepsTheOldFile) {
    Put("save.bin", "old");
    // A child limited to small files plays a disk that fills up.
    Stopped([&] {
        // The signal sent for passing the size limit would kill the child by default; ignored, it
        // lets the write fail with an error instead. The limit also counts for every later file of
        // the process, so it is set only in the child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        NANDFileInfo info = {};
        if (NANDSimpleSafeOpen("save.bin", &info, NAND_ACCESS_WRITE, m_Copy, sizeof m_Copy) != NAND_RESULT_OK)
            return false;
        std::string big(8192, 'B');
        // The first 4096 of the 8192 bytes can still fit, yet the answer has to be the error and
        // not a short count.
        if (NANDWrite(&info, big.data(), uint32_t(big.size())) != NAND_RESULT_MAXBLOCKS) return false;
        return NANDSimpleSafeCancel(&info) == NAND_RESULT_OK;
    });
    EXPECT_EQ(FileText(Root() + "/save.bin"), "old");
}

TEST_F(NandTest, ReadsStopAtTheEndOfTheFileAndWritesNeedAWritableMode) {
    Put("a.bin", "hello");
    NANDFileInfo info = {};
    ASSERT_EQ(NANDOpen("a.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    char buf[32] = {};
    // Asking for more than is left is no error: the answer is the 5 bytes that were there.
    EXPECT_EQ(NANDRead(&info, buf, 32), 5);
    EXPECT_EQ(NANDWrite(&info, "x", 1), NAND_RESULT_ACCESS);
    uint32_t length = 0;
    EXPECT_EQ(NANDGetLength(&info, &length), NAND_RESULT_OK);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
}

TEST_F(NandTest, TheSpaceCheckComparesTheHomeFolderAndTheSystemAreaWithTheirLimits) {
    // Starts non-zero, so that the 0 below must have been written by the call.
    uint32_t answer = 99;
    ASSERT_EQ(NANDCheck(3, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u);
    // The call itself still answers OK when space is short; the caller has to look at the bits in
    // the answer.
    ASSERT_EQ(NANDCheck(NAND_HOME_MAX_BLOCKS + 1, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_HOME_NO_SPACE);
    // With these 31 files in the folder, one more file still fits and two do not.
    for (int i = 0; i < 31; ++i) Put(("f" + std::to_string(i)).c_str(), "x");
    ASSERT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, 0u);
    ASSERT_EQ(NANDCheck(1, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, NAND_CHECK_HOME_NO_INODE);
    NANDHostSetSystemFree(0, 0);
    ASSERT_EQ(NANDCheck(1, 1, &answer), NAND_RESULT_OK);
    // The same request passed the home folder's limits just above, so only the two system bits are
    // set, joined in one answer.
    EXPECT_EQ(answer, NAND_CHECK_SYS_NO_SPACE | NAND_CHECK_SYS_NO_INODE);
}

TEST_F(NandTest, TheBannerHeaderHoldsTheSignatureFlagsAndTextsAsBigEndian) {
    static NANDBanner banner;
    // The 0xFF fill shows both which bytes the call clears and which it leaves alone.
    std::memset(&banner, 0xFF, sizeof banner);
    NANDInitBanner(&banner, 0x12345678, u"Torvane", u"0123456789012345678901234567890123456789");
    EXPECT_EQ(banner.signature[0], 'B');
    EXPECT_EQ(banner.signature[3], 'R');
    // Highest byte first, whatever the host's own byte order: 0x12345678 is stored as 12 34 56 78.
    EXPECT_EQ(banner.flag[0], 0x12);
    EXPECT_EQ(banner.flag[3], 0x78);
    EXPECT_EQ(banner.iconSpeed[0] | banner.iconSpeed[1], 0);
    // Two bytes for each character, high byte first, so 'T' is a 0 followed by its code.
    EXPECT_EQ(banner.comment[0][0], 0);
    EXPECT_EQ(banner.comment[0][1], 'T');
    // A subtitle longer than 31 characters is cut and terminated.
    EXPECT_EQ(banner.comment[1][61], '0' + 30 % 10);
    // 31 characters fill bytes 0 to 61, the last being character 30, a '0'; the terminator takes
    // the two bytes after them.
    EXPECT_EQ(banner.comment[1][62] | banner.comment[1][63], 0);
    EXPECT_EQ(banner.bannerTexture[0], 0xFF);  // the images are the caller's
}

// Stands outside the fixture, so no flash folder is made for it.
TEST(NandRootTest, EveryCallFailsWithoutAFolderAndAFolderMustExist) {
    EXPECT_EQ(NANDCreate("a", 0x30, 0), NAND_RESULT_FATAL_ERROR);
    EXPECT_FALSE(NANDHostSetRoot("/nonexistent/folder"));
}

}  // namespace
