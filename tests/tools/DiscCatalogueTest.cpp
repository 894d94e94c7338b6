// The disc catalogue: every folder and file of a disc, lower case with backslashes, and the check that
// it still matches the disc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/lib/DiscCatalogue.h"
#include "tools/lib/DiscWriter.h"

namespace {

namespace fs = std::filesystem;

// Each case starts from a small disc in a temporary folder: a file two folders deep, a file at the
// root and an empty folder, with upper and mixed case in their names and no catalogue yet.
class DiscCatalogueTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-catalogue-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        std::string error;
        ASSERT_TRUE(DiscWriteFile(m_Disc, "DATA/CHARS/MANA1.WAD", {1, 2, 3}, &error)) << error;
        ASSERT_TRUE(DiscWriteFile(m_Disc, "DEBUG.WAD", {4}, &error)) << error;
        ASSERT_TRUE(DiscMakeFolder(m_Disc, "HomeButton2", &error)) << error;
    }
    void TearDown() override { fs::remove_all(m_Disc); }
    std::string Written() const {
        // Binary mode and the stream buffer iterators keep every byte, the padding included; a
        // missing file reads as an empty string.
        std::ifstream in(fs::path(m_Disc) / "files.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string m_Disc;
};

TEST_F(DiscCatalogueTest, ListsEveryFolderAndFileLowerCaseWithBackslashes) {
    std::string error;
    ASSERT_TRUE(DiscCatalogueWrite(m_Disc, &error)) << error;
    const std::string text = Written();
    EXPECT_EQ(text.size() % 32, 0u) << "padded as every disc file";
    // The catalogue lists itself too. The names take 69 bytes with their line ends, so the padded
    // file is at least 96 bytes long and the text ends at the first zero byte.
    EXPECT_EQ(text.substr(0, text.find('\0')),
              "data\ndata\\chars\ndata\\chars\\mana1.wad\ndebug.wad\nfiles.txt\nhomebutton2\n");
    EXPECT_TRUE(DiscCatalogueVerify(m_Disc, &error)) << error;
}

TEST_F(DiscCatalogueTest, TheCheckCatchesACatalogueThatNoLongerMatches) {
    std::string error;
    // SetUp writes no files.txt, so the check first fails for want of one.
    EXPECT_FALSE(DiscCatalogueVerify(m_Disc, &error));
    EXPECT_NE(error.find("files.txt is missing"), std::string::npos);
    ASSERT_TRUE(DiscCatalogueWrite(m_Disc, &error)) << error;
    // Added after the catalogue was written, so the disc now holds a file that the list lacks.
    ASSERT_TRUE(DiscWriteFile(m_Disc, "DATA/LATE.WAD", {5}, &error)) << error;
    EXPECT_FALSE(DiscCatalogueVerify(m_Disc, &error));
    EXPECT_NE(error.find("does not list"), std::string::npos);
}

}  // namespace
