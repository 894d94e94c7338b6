// make_disc over a copy of the data folder: a good copy gives a disc that re-reads (--verify) and is
// byte for byte the build's own disc (the same data give the same disc, whichever build wrote it: the
// sanitizer build takes the normal build's); a bad content description stops it with the file and line,
// non-zero and without a disc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Every file of a disc by its path within it, with its bytes (the build's stamp left out).
std::map<std::string, std::string> DiscFiles(const fs::path& disc) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(disc)) {
        // Directories get no entry of their own, so an empty one does not count as a difference.
        if (!e.is_regular_file() || e.path().filename() == ".stamp") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The path is taken relative to the disc and with forward slashes, so two discs in
        // different folders have equal keys, such as "DATA/CROWD.WAD".
        files[e.path().lexically_relative(disc).generic_string()] = bytes.str();
    }
    return files;
}

// Gives each test its own copy of the data folder, with the disc written beside it, so that a test
// can spoil the data without touching the source folder.
class MakeDiscContentTest : public testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // folders.
        m_Dir = fs::path(testing::TempDir()) / ("make-disc-" + std::to_string(::getpid()));
        // Clears what an earlier run or an earlier case left, the disc included; the case loop
        // below relies on this when it calls `SetUp` again.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        fs::copy(TORVANE_DATA_DIR, m_Dir / "data", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // Replaces `from` by `to` in a data file.
    void Alter(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(m_Dir / "data" / file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        // Only the first match is replaced, so `from` has to be long enough to pick out the
        // intended place.
        const size_t at = s.find(from);
        // Guards against a case that changes nothing because the data file was reworded. The
        // assertion leaves only this helper: the test is marked failed but goes on with the file
        // unaltered.
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before make_disc reads it.
        std::ofstream(m_Dir / "data" / file) << s;
    }
    ProgramRun MakeDisc() {
        return RunCommand(std::string(MAKE_DISC_BIN) + " --verify " + (m_Dir / "disc").string() + " " +
                          (m_Dir / "data").string() + " " + TORVANE_FONT_FILE);
    }

    fs::path m_Dir;
};

TEST_F(MakeDiscContentTest, AGoodCopyWritesAndReReadsTheContent) {
    // Without a disc the comparisons below have nothing to work on, so a failed run ends the test
    // and shows the program's output.
    const ProgramRun run = MakeDisc();
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* file : {"DATA/CHARS/MANA1.WAD", "DATA/LEVELS/ARENA1.WAD", "DATA/ANIM/BASEANIM.WAD",
                             "DATA/ANIM/SPOOLED.WAD", "ANIM/SPOOLED.WAD", "DATA/STLCAGE.WAD", "DATA/CROWD.WAD",
                             "DATA/CRWD/CROWDLIGHT.TGA"})
        EXPECT_TRUE(fs::exists(m_Dir / "disc" / file)) << file;
    const std::map<std::string, std::string> written = DiscFiles(m_Dir / "disc"), build = DiscFiles(TORVANE_DEFAULT_DISC);
    // Compares with `==` inside `EXPECT_TRUE`, so a difference prints the path and not the bytes
    // of a whole archive.
    for (const auto& [path, bytes] : written) {
        const auto other = build.find(path);
        if (other == build.end())
            ADD_FAILURE() << path << " is not on the build's disc " << TORVANE_DEFAULT_DISC;
        else
            EXPECT_TRUE(other->second == bytes) << path << " differs from the build's disc " << TORVANE_DEFAULT_DISC;
    }
    // The loop above sees only files that were written; this one finds those that were left out.
    for (const auto& [path, bytes] : build)
        EXPECT_TRUE(written.count(path)) << path << " is on the build's disc but make_disc did not write it";
}

TEST_F(MakeDiscContentTest, ABadContentDescriptionLeavesNoDisc) {
    // Each case makes one replacement that breaks one rule, often just past its limit. The crowd
    // row's end moves from about 16.7 m to 10 m from the centre, below the 12 m allowed; the
    // ambient's green goes from 0x5F to 0x6F, and with the light's 0xA0 that makes 0x10F; bone 57
    // is one past the last.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"mannequin.yaml", "  jaw: [", "  jawbone: [", "mannequin.yaml:"},
        {"arena.yaml", "posts: {half: 0.07,", "posts: {half: -1,", "arena.yaml:"},
        {"arena.yaml", "[[-11.0, 0.3, 12.5], [11.0, 0.3, 12.5]]", "[[-6.0, 0.3, 8.0], [6.0, 0.3, 8.0]]",
         "a crowd row end lies 12 to 20 m from the ring's centre"},
        {"arena.yaml", "      type: 2\n", "      type: 3\n", "arena.yaml:"},
        {"roster.yaml", "shortName: \"MB\", historyid: 2,", "shortName: \"QQ\", historyid: 2,",
         "roster.yaml: wrestler \"Kestrel Mane\": short name QQ has no character data"},
        {"arena.yaml", "colour: 0xA0A0A0, ambient: 0x5F5F5F", "colour: 0xA0A0A0, ambient: 0x5F6F5F",
         "the light and the ambient add up to more than 0xFF in a channel"},
        {"arena.yaml", "light: {direction: [0.7, -1.0, 0.3]", "light: {direction: [0.7, 0.0, 0.3]",
         "the light's direction points down"},
        {"mannequin.yaml", "texture: {width: 64, height: 64}\n", "", "missing \"texture\""},
        {"mannequin.yaml", "texture: {width: 64,", "texture: {width: 96,", "the texture's width 96 is not a power of two"},
        {"smcam.yaml", "{bone: 6, keys: [[0.0, 4.0,", "{bone: 6, keys: [[0.0, 57.0,",
         "the look-at bone 57 is not one of the skeleton's bones 0 to 56"},
        {"arena.yaml", "walls: {at: 47.5,", "walls: {at: 50.0,", "the walls stand where the last tier ends"},
    };
    for (const auto& c : cases) {
        // Starts each case from a fresh copy. Several cases alter arena.yaml, and without this the
        // first one's error would still be there for the next.
        SetUp();
        Alter(c.file, c.from, c.to);
        const ProgramRun run = MakeDisc();
        EXPECT_NE(run.status, 0) << c.file;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        // Some messages, such as the one about the missing texture, do not say where the fault
        // lies, so the file's name is looked for separately.
        EXPECT_NE(run.out.find(std::string(c.file) + ":"), std::string::npos) << run.out;
        // `SetUp` removed the whole folder, so a disc found here could only come from this failed
        // run.
        EXPECT_FALSE(fs::exists(m_Dir / "disc")) << c.file;
    }
}

}  // namespace
