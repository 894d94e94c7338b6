// The file picker over a catalogue written into a scratch disc root, and the data picker over entries
// registered in the data registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Data.h"
#include "engine/NGC/NGC_File.h"
#include "engine/OpenFileDialog.h"
#include "engine/QorMalloc.h"
#include "tests/engine/ui/ToolScript.h"
#include "tests/support/ReportCapture.h"

namespace {

// Gives each test a scratch directory of its own as the disc root, with the picker at the top of
// the catalogue. The picker keeps its state in globals, so what one test leaves there would
// otherwise reach the next.
class OpenFileDialogTest : public ToolScriptTest {
protected:
    void SetUp() override {
        ToolScriptTest::SetUp();
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/torvane-catalogue-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Root.c_str()));
        // The picker remembers its directory between openings, so path and depth are cleared
        // together.
        OpenFileDialogPath[0] = 0;
        OpenFileDialogDirDepth = 0;
    }
    void TearDown() override {
        // Some tests call the start-up directly and never shut down; their buffers are released
        // here.
        OpenFileDialogShutdown();
        OpenFileDialogPath[0] = 0;
        // With an error code, a failed removal is ignored and does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
        ToolScriptTest::TearDown();
    }
    void Catalogue(const std::string& text) {
        // Binary mode keeps the line ends as given, so a test can mix CRLF and LF. Writing again
        // replaces the earlier catalogue.
        std::ofstream(std::filesystem::path(m_Root) / "files.txt", std::ios::binary) << text;
    }
    // Copies the names into strings, so the result does not depend on the picker's buffers, which
    // the next listing may reuse.
    static std::vector<std::string> Listing() {
        std::vector<std::string> out;
        for (long i = 0; i < OpenFileDialogFileListSize; ++i) out.emplace_back(OpenFileDialogFileList[i]);
        return out;
    }

    std::string m_Root;
};

TEST_F(OpenFileDialogTest, PathsSplitIntoDriveDirectoryBaseAndExtension) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* base;
        const char* ext;
    };
    // The separators stay with the part they end or begin: the colon with the drive, the last
    // backslash with the directory, the dot with the extension. Base and extension come back in
    // lower case.
    const Case cases[] = {
        {"models\\arena.phm", "", "models\\", "arena", ".phm"},
        {"README.TXT", "", "", "readme", ".txt"},
        {"d:data\\chars\\MANA1.WAD", "d:", "data\\chars\\", "mana1", ".wad"},
        {"models", "", "", "models", ""},
        {"pack.v2", "", "", "pack", ".v2"},
        // A dot in a directory name is no extension.
        {"a.b\\c", "", "a.b\\", "c", ""},
        // An extension longer than three characters is kept whole.
        {"notes.yaml", "", "", "notes", ".yaml"},
    };
    for (const Case& c : cases) {
        char path[OPEN_FILE_DIALOG_PATH_LENGTH], drive[4], dir[OPEN_FILE_DIALOG_PATH_LENGTH],
            base[OPEN_FILE_DIALOG_PATH_LENGTH], ext[OPEN_FILE_DIALOG_PATH_LENGTH];
        std::snprintf(path, sizeof path, "%s", c.path);
        EXPECT_EQ(OpenFileDialogParsePath(path, drive, dir, base, ext), 0);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(base, c.base) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
}

TEST_F(OpenFileDialogTest, DirectoriesComeFirstThenFilesInCatalogueOrder) {
    // Mixes both line ends and has one empty line, which leaves six entries.
    Catalogue("models\r\nmodels\\arena.phm\r\n\r\nREADME.TXT\nzoo\nmodels\\deep\nmodels\\deep\\x.wad\n");
    ASSERT_EQ(OpenFileDialogStartup(1), 1);
    EXPECT_EQ(OpenFileDialogFileCount, 6) << "the empty line is skipped";
    OpenFileDialogMakeFileList();
    // A last component without an extension is taken for a directory and shown in brackets.
    // Entries deeper than the current directory do not appear, so arena.phm is absent here.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"[models]", "[zoo]", "readme.txt"}));
    // Takes the name as the list shows it: the brackets are dropped and a backslash is added to
    // the path.
    OpenFileDialogPushDir("[models]");
    EXPECT_STREQ(OpenFileDialogPath, "models\\");
    EXPECT_EQ(OpenFileDialogDirDepth, 1);
    OpenFileDialogMakeFileList();
    // The row for going up appears below the root and comes before the other directories.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"[..]", "[deep]", "arena.phm"}));
    OpenFileDialogPushDir("[deep]");
    OpenFileDialogPopDir();
    EXPECT_STREQ(OpenFileDialogPath, "models\\");
    OpenFileDialogPopDir();
    EXPECT_STREQ(OpenFileDialogPath, "");
    EXPECT_EQ(OpenFileDialogDirDepth, 0);
}

TEST_F(OpenFileDialogTest, ChoosingThroughDirectoriesReturnsTheFileAndReopensThere) {
    Catalogue("models\nmodels\\arena.phm\nmodels\\deep\nmodels\\deep\\x.wad\nreadme.txt\n");
    char dir[256], name[256], ext[256];
    long selection = 0;
    // The steps are queued before the call, because the picker does not return until a file is
    // chosen or the list is cancelled. They go down two levels, back up by the parent row, and
    // then pick the file.
    Script({Choose("[models]"), Choose("[deep]"), Choose("[..]"), Choose("arena.phm")});
    ASSERT_EQ(OpenFileDialog(dir, name, ext, "Select File To Open:", &selection), 1);
    EXPECT_STREQ(dir, "models\\");
    EXPECT_STREQ(name, "arena");
    EXPECT_STREQ(ext, ".phm");
    // The row in the last list shown: [..] is 0, [deep] is 1 and arena.phm is 2.
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(OpenFileDialogPtr, nullptr);
    EXPECT_EQ(OpenFileDialogFileNames, nullptr) << "the buffers are freed at the end";

    // The next opening starts in the directory left; cancelling returns 0.
    Script({[] { return OpenFileDialogPtr && RowOf("[..]") == 0 && RowOf("arena.phm") == 2; }, CancelList()});
    EXPECT_EQ(OpenFileDialog(dir, name, ext, "Select File To Open:", &selection), 0);
    // No steps left means that the check on the rows was passed too, so the list really did open
    // in models.
    EXPECT_EQ(Remaining(), 0u);
    EXPECT_STREQ(name, "");
}

TEST_F(OpenFileDialogTest, AMissingCatalogueIsReportedAndNothingIsChosen) {
    ReportCapture report;
    // Holds old text, so that the empty name below shows that the picker clears it on failure as
    // well.
    char dir[256], name[256] = "old", ext[256];
    long selection = 0;
    // No catalogue was written, so the call returns by itself and needs no script.
    EXPECT_EQ(OpenFileDialog(dir, name, ext, "Select File To Open:", &selection), 0);
    EXPECT_NE(report.Text().find("RVIEWER: Unable to find file list (files.txt)\n"), std::string::npos);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(OpenFileDialogStringBuffer, nullptr);
}

TEST_F(OpenFileDialogTest, LimitsCutNamesAndStopAdding) {
    std::string text;
    // Five lines more than the limit, and the long name after them makes six; the count must stop
    // at the limit without the start-up failing.
    for (int i = 0; i < OPEN_FILE_DIALOG_MAX_LINES + 5; ++i) text += "f" + std::to_string(i) + ".bin\n";
    text += std::string(40, 'n') + ".wad\n";
    Catalogue(text);
    ASSERT_EQ(OpenFileDialogStartup(1), 1);
    EXPECT_EQ(OpenFileDialogFileCount, OPEN_FILE_DIALOG_MAX_LINES);
    EXPECT_EQ(OpenFileDialogMakeFileList(), OPEN_FILE_DIALOG_MAX_LINES);

    // A long base name is cut to 23 characters.
    Catalogue(std::string(40, 'n') + ".wad\n");
    // Starts again with no shutdown in between, and the new catalogue takes the place of the old
    // one.
    ASSERT_EQ(OpenFileDialogStartup(1), 1);
    OpenFileDialogMakeFileList();
    // The cut applies to the base name alone; the extension is still added in full.
    EXPECT_EQ(Listing(), (std::vector<std::string>{std::string(23, 'n') + ".wad"}));

    // A directory name is cut to 63 characters, and a path that would pass 255 is not entered.
    OpenFileDialogPushDir(("[" + std::string(80, 'd') + "]").c_str());
    // 63 characters of the name and the backslash after it.
    EXPECT_EQ(std::strlen(OpenFileDialogPath), 64u);
    for (int i = 0; i < 5; ++i) OpenFileDialogPushDir(("[" + std::string(63, 'e') + "]").c_str());
    EXPECT_LT(std::strlen(OpenFileDialogPath), size_t(OPEN_FILE_DIALOG_PATH_LENGTH));
    // Each step adds 64 characters: 64, 128, 192. A fourth would make 256, so it is refused and
    // the depth stays at 3, in step with the path.
    EXPECT_EQ(OpenFileDialogDirDepth, 3);

    // The string buffer refuses a text that does not fit.
    OpenFileDialogStrBufReset();
    const std::string big(OPEN_FILE_DIALOG_STRING_BYTES - 1, 'x');
    // The text and its terminator fill the buffer exactly, so this is the longest one that fits;
    // after it there is no room even for one letter.
    EXPECT_NE(OpenFileDialogStrBufAdd(big.c_str()), nullptr);
    EXPECT_EQ(OpenFileDialogStrBufAdd("y"), nullptr);
}

TEST_F(OpenFileDialogTest, DataEntriesAreListedSortedAndAnEmptyTypeAlerts) {
    auto block = [] { return static_cast<uint8_t*>(QorMalloc(64, "Malloc", "Test", 1)); };
    // Registered as b, a, c, so that the sorted order differs from the order of registration.
    s_DATA_ENTRY* entries[] = {DataAdd("b", "TST", block(), -1), DataAdd("a", "TST", block(), -1),
                               DataAdd("c", "TST", block(), -1)};
    char name[64] = "old";
    long selection = 0;
    Script({[] { return OpenFileDialogPtr && RowOf("a") == 0 && RowOf("b") == 1 && RowOf("c") == 2; }, Choose("c")});
    EXPECT_EQ(OpenDataDialog(name, "Select:", "TST", &selection), 1);
    EXPECT_STREQ(name, "c");
    // The row in the sorted list, where c comes last.
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(OpenFileDialogPtr, nullptr) << "the list closes before the picker returns";
    // The registry outlives the test, so the entries are taken out again.
    for (s_DATA_ENTRY* e : entries) DataRemove(e);

    // Clears the screen, so that the first object found below must be the alert.
    UIObjectCloseAll();
    EXPECT_EQ(OpenDataDialog(name, "Select:", "NON", &selection), 0);
    // The name chosen before is wiped when there is nothing to choose from.
    EXPECT_STREQ(name, "");
    s_ui_object* alert = UIObjectFirst();
    ASSERT_NE(alert, nullptr);
    EXPECT_STREQ(reinterpret_cast<s_window_obj*>(alert)->title, "Alert");
    EXPECT_STREQ(DialogStrings[0], "No Data of that type!");
}

TEST_F(OpenFileDialogTest, TheLiveDataListStaysOpenForItsOwner) {
    s_DATA_ENTRY* e = DataAdd("tex", "TST", static_cast<uint8_t*>(QorMalloc(64, "Malloc", "Test", 1)), -1);
    char name[64];
    long selection = 0;
    // Returns at once with no script: the list stays on screen, and the name is already that of
    // the highlighted row.
    EXPECT_EQ(OpenDataDialogAtPoint(name, "Select:", "TST", &selection, {40.0f, 60.0f}), 1);
    EXPECT_STREQ(name, "tex");
    EXPECT_EQ(OpenFileDialogExists(), 1);
    ASSERT_NE(OpenFileDialogPtrGet(), nullptr);
    EXPECT_EQ(OpenFileDialogPtrGet()->obj.rect.x, 40);
    long row = 0;
    // The owner reads the current choice through this call for as long as the list is open.
    EXPECT_STREQ(OpenFileDialogFileListGet(&row), "tex");
    // The next start-up takes over the buffers the live list still held.
    ListDialogClose(OpenFileDialogPtrGet());
    // Closing the window itself is enough for the picker to report that no list exists.
    EXPECT_EQ(OpenFileDialogExists(), 0);
    EXPECT_EQ(OpenFileDialogStartup(0), 1);
    DataRemove(e);
}

}  // namespace
