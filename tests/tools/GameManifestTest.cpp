// The game-data manifest: what the repository's YAML gives, the tables compiled into the game from it, and
// the refusals of bad files (with file and line) by the loader and by the table generator.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "GameTables.h"
#include "tools/lib/GameManifest.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, the same as an empty file, so a caller
// that must tell the two apart has to test for existence itself.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test works on its own copy of the data directory under /tmp, so a test can spoil a YAML
// file without touching the repository's. The copy's data directory is the input for the loader
// and the tools, out receives the generated tables, and err.txt catches a tool's error output.
class GameManifestTest : public testing::Test {
protected:
    // Besides running before each test, this is called by hand, after TearDown, by the tests that
    // loop over bad files; it must therefore set up everything anew and rely on nothing left from
    // an earlier call.
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/torvane-manifest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        // The data directory has to exist before the copies below, because copy_file does not
        // create parent directories.
        fs::create_directory(m_Dir / "data");
        fs::create_directory(m_Dir / "out");
        // The list of top-level files comes from the manifest library, so a file added there is
        // copied here too. The subdirectories below are named by hand, and a new one has to be
        // added to them.
        for (const std::string& f : GameManifestFiles()) fs::copy_file(fs::path(TORVANE_DATA_DIR) / f, m_Dir / "data" / f);
        // Without copy_options::recursive, fs::copy takes the files that lie directly in the
        // directory and skips its subdirectories. The same holds for the three copies after it.
        fs::copy(fs::path(TORVANE_DATA_DIR) / "ui", m_Dir / "data" / "ui");
        fs::copy(fs::path(TORVANE_DATA_DIR) / "sounds", m_Dir / "data" / "sounds");
        fs::copy(fs::path(TORVANE_DATA_DIR) / "commentary", m_Dir / "data" / "commentary");
        fs::copy(fs::path(TORVANE_DATA_DIR) / "cap", m_Dir / "data" / "cap");
    }
    // In the looping tests the last case's directory is removed by the framework's own call, the
    // earlier ones by the loop.
    void TearDown() override { fs::remove_all(m_Dir); }

    // Replaces the first occurrence of `from` in a data file.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        // The whole file is held as one string, so `from` and `to` may span several lines and may
        // add or remove lines.
        std::string text = ReadText(m_Dir / "data" / file);
        size_t at = text.find(from);
        // A search text that the YAML no longer contains fails here by name, so a case can't
        // silently test an unedited file. The assertion returns from Edit only; the calling test
        // goes on.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The temporary stream truncates the file and is closed at the end of the statement, so
        // the new text is on disk before a loader or tool reads it.
        std::ofstream(m_Dir / "data" / file) << text;
    }
    // The 1-based line of the first occurrence of `what` in a data file.
    int LineOf(const std::string& file, const std::string& what) {
        // The file is read afresh on each call, so after Edit the number refers to the edited
        // text, with inserted lines counted.
        std::string text = ReadText(m_Dir / "data" / file);
        size_t at = text.find(what);
        // Counts the line breaks before the match and adds one: a match in the first line has none
        // before it and gives 1. A text that spans lines gives the line it starts on. Missing text
        // gives -1, which can't agree with a line number in a message.
        return at == std::string::npos ? -1 : 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
    }
    // Runs the table generator as a separate process on the copied data, with out as its target,
    // and hands back its exit code and, through `err`, what it wrote to the error stream.
    int Generate(std::string* err) {
        // The shell's redirection truncates this file on each run, so a second call in the same
        // test does not see the first one's messages.
        const fs::path errFile = m_Dir / "err.txt";
        const std::string cmd = std::string(GEN_GAME_TABLES_BIN) + " " + (m_Dir / "data").string() + " " +
                                (m_Dir / "out").string() + " 2>" + errFile.string();
        int status = std::system(cmd.c_str());
        *err = ReadText(errFile);
        // The exit code is defined only for a process that ended normally. Any other end gives -1,
        // which matches neither the 0 nor the 1 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Root of the current copy. It changes with each SetUp, so paths built from it must not be
    // kept across a TearDown and SetUp pair.
    fs::path m_Dir;
};

// Checks the repository's own YAML in two steps: the loader must give the full counts, then the
// tables compiled into this program must equal the loaded rows, index by index.
TEST_F(GameManifestTest, TheRepositoryManifestHasEveryCountAndTheGameCompilesItsTables) {
    GameManifest m;
    std::string error;
    ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &m, &error)) << error;
    // These are assertions and not expectations because the loops below index the vectors with
    // fixed bounds; a short list has to end the test before it is read past its end.
    ASSERT_EQ(m.wrestlers.size(), 30u);
    ASSERT_EQ(m.arenas.size(), 6u);
    ASSERT_EQ(m.stories.size(), 18u);
    ASSERT_EQ(m.duelcast.size(), 15u);
    ASSERT_EQ(m.uiSoundSymbols.size(), 32u);
    ASSERT_EQ(m.createdPlayers.size(), 4u);
    ASSERT_EQ(m.boneMap.size(), 49u);
    ASSERT_EQ(m.bones.size(), 57u);
    ASSERT_EQ(m.ring.spawnPoints.size(), 14u);
    ASSERT_EQ(m.ring.weaponSpawns.size(), 4u);
    ASSERT_EQ(m.ring.weapons.size(), 5u);
    // Two real bodies, a brawler and a grappler; every row wears one of them in archives of its own, each
    // attire in a colour of its own: any two costume colours of the roster lie apart (the sum of their
    // channels' differences at least 48), so that the wrestlers of any match can be told apart.
    std::set<std::string> codes;
    // Gathers the attire colours of all the wrestlers in one list, so the comparison below also
    // covers two attires of the same wrestler.
    std::vector<uint32_t> colours;
    for (const ManifestWrestler& w : m.wrestlers) {
        codes.insert(w.wadName);
        EXPECT_TRUE(w.playerStyle == 0x20 || w.playerStyle == 0x40) << w.displayName;
        EXPECT_EQ(w.colours.size(), size_t(w.modelCount)) << w.displayName;
        colours.insert(colours.end(), w.colours.begin(), w.colours.end());
    }
    EXPECT_EQ(codes.size(), 30u);
    // Adds up the absolute differences of red, green and blue. For 0x80E0E0 and 0x2080B0 that is
    // 96 + 96 + 48 = 240. The channels are converted to int first, since an unsigned subtraction
    // would wrap instead of going negative.
    const auto apart = [](uint32_t a, uint32_t b) {
        int sum = 0;
        for (int shift : {16, 8, 0}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        return sum;
    };
    // Starting the inner loop at i + 1 visits each pair once and never compares a colour with
    // itself, which would give 0 and fail.
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_GE(apart(colours[i], colours[j]), 48) << std::hex << colours[i] << " " << colours[j];
    // One bank, the spooled one, streams from its archive.
    int spooledBanks = 0;
    for (const ManifestAnimBank& b : m.animBanks) spooledBanks += b.spooled;
    EXPECT_EQ(spooledBanks, 1);

    // The game's tables are the manifest's rows.
    for (int i = 0; i < 30; ++i) {
        // STREQ compares the characters; the compiled table and the loaded manifest hold their
        // strings at different addresses, so comparing pointers would fail.
        EXPECT_STREQ(g_RosterWrestlers[i].displayName, m.wrestlers[i].displayName.c_str());
        EXPECT_EQ(g_RosterWrestlers[i].modelCount, m.wrestlers[i].modelCount);
    }
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(g_ArenaRows[i].displayName, m.arenas[i].displayName.c_str());
    // The last valid progress of each script, counted from 0 and inclusive: 61 means 62 events, 7
    // means 8. Three long stories come first, followed by fifteen scripts of 8 events.
    const int lasts[18] = {61, 62, 70, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    for (int s = 0; s < 18; ++s) {
        // Has to hold before the inner loop runs, since the expected number bounds the reads from
        // the compiled events.
        ASSERT_EQ(g_StoryScripts[s].lastProgress, lasts[s]);
        for (int p = 0; p <= lasts[s]; ++p) {
            const FStoryEventRow& e = g_StoryScripts[s].events[p];
            const ManifestStoryEvent& src = m.stories[s].events[size_t(p)];
            EXPECT_EQ(e.eventType, src.eventType);
            EXPECT_STREQ(e.string1, src.string1.c_str());
            // The row's six separate numbers are put into a vector so that one comparison covers
            // them all and a failure prints both lists.
            EXPECT_EQ((std::vector<int32_t>{e.num1, e.num2, e.num3, e.num4, e.num5, e.num6}),
                      std::vector<int32_t>(src.num, src.num + 6));
            // Works in both directions: the last event must have type 16, and no earlier event may
            // have it.
            EXPECT_EQ(e.eventType == 16, p == lasts[s]) << "story " << s << " progress " << p;
        }
    }
    for (int i = 0; i < 15; ++i) {
        const FDuelcastRow& d = g_DuelcastRows[i];
        // A text id holds the string table's id in its upper 16 bits and the text's place in the
        // lower 16. Names and descriptions alternate: event 3 has its name at 6 and its
        // description at 7.
        EXPECT_EQ(d.eventName, m.duelcastTableId << 16 | uint32_t(2 * i));
        EXPECT_EQ(d.eventDescription, m.duelcastTableId << 16 | uint32_t(2 * i + 1));
        EXPECT_EQ(d.arenaID, m.duelcast[i].arena);
        EXPECT_EQ(d.matchType, m.duelcast[i].matchType);
        EXPECT_EQ(d.wrestlerID1, m.duelcast[i].wrestler[0]);
        EXPECT_EQ(d.wrestlerID2, m.duelcast[i].wrestler[1]);
    }
    // Fixes the row's size at compile time; a field added to or removed from the row that changes
    // the size stops the build here.
    static_assert(sizeof(FDuelcastRow) == 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(g_UISoundSymbols[i], m.uiSoundSymbols[i]);
    // The first and last numbers are also written out, because the loop above would still pass if
    // the manifest and the compiled table had changed together.
    EXPECT_EQ(g_UISoundSymbols[0], 4628);
    EXPECT_EQ(g_UISoundSymbols[31], 4617);
}

// The value list is indexed by symbol number. The test walks over every index and sorts it into
// animation, pose, interface sound or unused, so a stray entry is found as well as a wrong one.
TEST_F(GameManifestTest, SymbolValuesSendEveryInterfaceSymbolToItsSoundEveryAnimationToItsBankAndNothingElse) {
    GameManifest m;
    std::string error;
    ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &m, &error)) << error;
    std::vector<int32_t> values = ManifestSymbolValues(m);
    ASSERT_EQ(values.size(), 30420u);  // the highest symbol is a front-end pose's, the create-a-player preview's 30419
    int mapped = 0;
    for (size_t n = 0; n < values.size(); ++n) {
        // The three kinds can be told apart in any order because the loader refuses a symbol
        // number shared between them, as the refusal cases further down show.
        const auto anim = std::find_if(m.animations.begin(), m.animations.end(),
                                       [&](const ManifestAnimation& a) { return a.symbol == int32_t(n); });
        const auto pose = std::find_if(m.frontEnd.poses.begin(), m.frontEnd.poses.end(),
                                       [&](const ManifestPose& p) { return p.symbol == int32_t(n); });
        if (anim != m.animations.end()) {
            // The value has the bank's number in the upper 16 bits and the animation's index in
            // the lower: bank 2, index 5 gives 0x20005. The animation's own `bank` field is a
            // position in `animBanks`, not the bank number, hence the lookup.
            EXPECT_EQ(values[n], int32_t(m.animBanks[size_t(anim->bank)].bank << 16 | uint32_t(anim->index)));
        } else if (pose != m.frontEnd.poses.end()) {
            // A pose has no index field; its place in the manifest's list is its index in the pose
            // bank, so reordering the list changes the values.
            EXPECT_EQ(values[n], int32_t(m.frontEnd.poseBank << 16 | uint32_t(pose - m.frontEnd.poses.begin())));
        } else if (values[n] >= 0) {
            // A value that is not negative here has to be an interface sound's index, and looking
            // that index up must lead back to the same symbol. Negative values are the unused
            // numbers and are passed over.
            ++mapped;
            EXPECT_EQ(m.uiSoundSymbols[size_t(values[n])], int32_t(n));
        }
    }
    // No two symbols can lead back from the same index, so 32 hits mean that each of the 32 sounds
    // is reached exactly once and that no other number is mapped.
    EXPECT_EQ(mapped, 32);
    EXPECT_EQ(values[4628], 0);
    EXPECT_EQ(values[4617], 31);
}

// The content generator makes each character code's archives for the most costumes any row using it
// has, and each spooled set lists the manifest's animations by their symbolic ids.
TEST_F(GameManifestTest, CostumeCountsAndSpooledSetsFollowTheRows) {
    // Gives one row with three costumes a code that no other row has, so the expected count for it
    // is known to be 3.
    Edit("roster.yaml", "modelCount: 3, wadName: \"MANA\"", "modelCount: 3, wadName: \"SOLO\"");
    GameManifest m;
    std::string error;
    ASSERT_TRUE(GameManifestLoad((m_Dir / "data").string(), &m, &error)) << error;
    EXPECT_EQ(ManifestCostumeCount(m, "SOLO"), 3);
    // A code that no row uses gives 0 and is not an error.
    EXPECT_EQ(ManifestCostumeCount(m, "NONE"), 0);
    // The expected count is worked out from the loaded rows, so it holds whichever rows carry the
    // code after the edit, and stays 0 if none does.
    int maxA = 0;
    for (const ManifestWrestler& w : m.wrestlers)
        if (w.wadName == "MANA") maxA = std::max(maxA, int(w.modelCount));
    EXPECT_EQ(ManifestCostumeCount(m, "MANA"), maxA);

    // Two sets for each of the 30 wrestlers: indices 0 to 29 hold the wrestler sets, named by
    // overlay code and an underscore, and 30 to 59 the created-player sets, named by \"C\" and the
    // code.
    const std::vector<ManifestSpooledSet> sets = ManifestSpooledSets(m);
    ASSERT_EQ(sets.size(), 60u);
    EXPECT_EQ(sets[0].name, m.wrestlers[0].overlayCode + "_");
    EXPECT_EQ(sets[30].name, "C" + m.wrestlers[0].overlayCode);
    ASSERT_EQ(sets[0].ids.size(), m.spooledWrestlerSet.size());
    // The manifest's set holds positions in the animation list, while the built set holds symbolic
    // ids: the symbol number with the top bit set, so 0x1601 becomes 0x80001601.
    for (size_t i = 0; i < sets[0].ids.size(); ++i)
        EXPECT_EQ(uint32_t(sets[0].ids[i]), 0x80000000u | uint32_t(m.animations[size_t(m.spooledWrestlerSet[i])].symbol));
    EXPECT_EQ(sets[59].ids.size(), m.spooledCreatedPlayerSet.size());
}

TEST_F(GameManifestTest, TheGeneratorWritesTheTablesAndLeavesUnchangedFilesAlone) {
    std::string err;
    ASSERT_EQ(Generate(&err), 0) << err;
    const fs::path source = m_Dir / "out" / "GameTables.cpp";
    ASSERT_TRUE(fs::exists(source));
    EXPECT_NE(ReadText(source).find("{.displayName = \"Brannoch Vale\", .modelCount = 3}"), std::string::npos);
    // The file's time is moved back an hour, so a rewrite by the second run shows even where the
    // file system's clock is coarse. An untouched time keeps a build that goes by file times from
    // recompiling the tables.
    const auto stamp = fs::last_write_time(source) - std::chrono::hours(1);
    fs::last_write_time(source, stamp);
    ASSERT_EQ(Generate(&err), 0) << err;
    EXPECT_EQ(fs::last_write_time(source), stamp);
}

// Each bad file is refused with its name and the line of the bad entry; the generator writes nothing.
TEST_F(GameManifestTest, BadCountsAndValuesAreRefusedWithFileAndLine) {
    struct Case {
        // Relative to the copied data directory; it also forms the path that the message must
        // start with.
        const char* file;
        // Only the first occurrence is replaced, so the order of the rows in the YAML decides
        // which entry a case spoils.
        const char* from;
        const char* to;
        const char* lineOf;  // text on the line the message names (after the edit)
        // The message after the file and line, compared as a beginning, so it may stop short of
        // the full text. Empty means that only the file name is checked.
        const char* what;
    };
    // Replacing the start of a row with \"#\" turns the rest of its line into a YAML comment, so
    // the list is one entry short: 29 wrestlers where 30 are due. Such cases name the list's first
    // entry, where a count error is reported. LineOf takes the first match, so `lineOf` must not
    // also fit an earlier line; the odd 7 at the end of some story rows sets them apart. Messages
    // print symbols in decimal: 0x1600 is 5632, 0x1611 is 5649.
    const Case cases[] = {
        {"roster.yaml", "\"Kestrel Mane\", modelCount: 2", "\"Kestrel Mane\", modelCount: 4", "Kestrel Mane",
         "modelCount is 4, expected 2 to 3"},
        {"roster.yaml", "\"Ilse Marrow\", modelCount: 3", "\"Ilse Marrow\", modelCount: 1", "Ilse Marrow",
         "modelCount is 1"},
        {"roster.yaml", "  - {displayName: \"Hugo Blackwater\"", "#", "  - {displayName",
         "\"wrestlers\" has 29 entries, expected 30"},
        {"arenas.yaml", "  - {displayName: \"Frost Arena\"", "  - {displayName: \"X\"}\n  - {displayName: \"Frost Arena\"",
         "  - {displayName", "\"arenas\" has 7 entries, expected 6"},
        {"story.yaml", "lastProgress: 62", "lastProgress: 63", "lastProgress: 63", "lastProgress of \"Superstars\" is 63"},
        {"story.yaml", "      - [16, \"\", 0, 0, 0, 0, 0, 0]\n", "      - [16, \"\", 0, 0, 0, 0, 0, 0]\n      - [16, \"\", 0, 0, 0, 0, 0, 0]\n",
         "      - [11, \"\", 1", "\"events\" has 63 entries, expected 62"},
        // Story events: codes 1 to 18 only; the pictures and chapter archives must be among the art.
        {"story.yaml", "      - [11, \"\", 1, 0, 0, 0, 0, 0]", "      - [23, \"\", 1, 0, 0, 0, 0, 0]", "      - [23,",
         "event type is 23, expected 1 to 18"},
        {"story.yaml", "      - [8, \"\", 0,", "      - [0, \"\", 0,", "      - [0,", "event type is 0, expected 1 to 18"},
        {"story.yaml", "[1, \"C1LOAD\"", "[1, \"C9LOAD\"", "[1, \"C9LOAD\"", "no picture \"C9LOAD\" is made"},
        {"story.yaml", "[12, \"C1HUB\"", "[12, \"AXQLEGENDS_\"", "[12, \"AXQLEGENDS_\"",
         "the picture \"AXQLEGENDS_\" is not in the chapter's archive DATA/STORY/C1.WAD"},
        {"story.yaml", "      - [11, \"\", 1, 0, 0, 0, 0, 0]", "      - [11, \"\", 2, 0, 0, 0, 0, 0]", "      - [11, \"\", 2",
         "chapter 2 has no archive DATA/STORY/C2.WAD"},
        {"story.yaml", "      - [11, \"\", 1, 0, 0, 0, 0, 0]", "      - [5, \"\", 1, 0, 0, 0, 0, 0]", "[1, \"C1LOAD\"",
         "the picture \"C1LOAD\" is not in the chapter's archive"},
        {"story.yaml", "      - [16, \"\", 0, 0, 0, 0, 0, 0]\n", "      - [1, \"\", 0, 0, 0, 0, 0, 0]\n", "      - [1, \"\", 0,",
         "the last event must end the story"},
        {"duelcast.yaml", "wrestlers: [11, 15]", "wrestlers: [11, 31]", "wrestlers: [11, 31]", "wrestler is 31"},
        // Every Duelcast event pairs two wrestlers, and its story script sets up the event's match: the
        // left wrestler in slot 0, the right in slot 1, its match type and arena.
        {"duelcast.yaml", "wrestlers: [11, 15]", "wrestlers: [11]", "wrestlers: [11]",
         "\"wrestlers\" must list two wrestlers, the left and the right"},
        {"story.yaml", "      - [4, \"\", 0, 5, 0, 0, 0, 0]", "      - [4, \"\", 0, 17, 0, 0, 0, 7]",
         "      - [4, \"\", 0, 17, 0, 0, 0, 7]",
         "wrestler 17 in slot 0 is not the Duelcast event \"Cage of Iron\"'s left wrestler 5"},
        {"story.yaml", "      - [4, \"\", 0, 2, 0, 0, 0, 0]\n      - [4, \"\", 1, 30, 0, 1, 3, 0]",
         "      - [4, \"\", 0, 2, 0, 0, 0, 0]\n      - [4, \"\", 1, 28, 0, 1, 3, 7]", "      - [4, \"\", 1, 28, 0, 1, 3, 7]",
         "wrestler 28 in slot 1 is not the Duelcast event \"Iron Will\"'s right wrestler 30"},
        {"story.yaml", "      - [4, \"\", 0, 2, 0, 0, 0, 0]\n      - [4, \"\", 1, 30, 0, 1, 3, 0]",
         "      - [4, \"\", 0, 2, 0, 0, 0, 0]\n      - [4, \"\", 2, 30, 0, 1, 3, 7]", "      - [4, \"\", 2, 30, 0, 1, 3, 7]",
         "slot 2 is neither side of the Duelcast event \"Iron Will\""},
        {"story.yaml", "      - [5, \"\", 14, 2, 1, 1, 0, 0]", "      - [5, \"\", 0, 3, 1, 1, 0, 7]",
         "      - [5, \"\", 0, 3, 1, 1, 0, 7]",
         "match type 0 in arena 3 is not the Duelcast event \"Cage of Iron\"'s (match type 14 in arena 2)"},
        {"story.yaml", "      - [4, \"\", 0, 5, 0, 0, 0, 0]", "      - [13, \"\", 0, 5, 0, 0, 0, 0]",
         "      - [5, \"\", 14, 2", "\"Duelcast 3\" sets no wrestler for slot 0 (event type 4)"},
        {"uisounds.yaml", "4620, 4621", "4620, 4620", "symbols:", "symbol 4620 is listed twice"},
        {"uisounds.yaml", "4635, 4617]", "4635]", "symbols:", "\"symbols\" has 31 entries, expected 32"},
        {"roster.yaml", "wrestlers:", "wrestlers: [", "wrestlers: [", ""},  // not YAML at all
        {"roster.yaml", "playerType: 0x2,", "playerType: 0x1,", "Kestrel Mane", "playerType bit is used twice"},
        {"roster.yaml", "playerType: 0x4,", "playerType: 0x6,", "Oskar Thune", "playerType must be a single bit"},
        {"roster.yaml", "playerStyle: 0x40", "playerStyle: 0x60", "Kestrel Mane", "playerStyle must be one of"},
        {"roster.yaml", "overlayCode: \"KMN\"", "overlayCode: \"BRV\"", "Kestrel Mane",
         "overlayCode \"BRV\" is used twice"},
        {"roster.yaml", "wrestlerId: 203", "wrestlerId: 201", "Oskar Thune", "wrestlerId 201 is used twice"},
        {"roster.yaml", "nameSymbol: 2991", "nameSymbol: 2989", "Oskar Thune", "nameSymbol 2989 is used twice"},
        {"roster.yaml", "shortNameSymbol: 74933", "shortNameSymbol: 74932", "Oskar Thune",
         "shortNameSymbol 74932 is used twice"},
        {"roster.yaml", "shortNameSymbol: 74933", "shortNameSymbol: 2989", "Oskar Thune",
         "shortNameSymbol 2989 is used twice"},
        {"roster.yaml", "shortNameSymbol: 74933", "shortNameSymbol: 2991", "Oskar Thune",
         "shortNameSymbol 2991 is the nameSymbol too"},
        {"arenas.yaml", ", nameSymbol: 74961}", "}", "Harbour Hall", "missing \"nameSymbol\""},
        {"roster.yaml", "  - {modelName: \"CAPModel3\"", "#", "  - {modelName: \"CAPModel0\"",
         "\"createdPlayers\" has 3 entries, expected 4"},
        {"roster.yaml", "wadName: \"MANA\"", "wadName: \"ABCDEFGHIJKLMNOPQRSTU\"", "Brannoch Vale",
         "wadName \"ABCDEFGHIJKLMNOPQRSTU\" is longer than 20"},
        // Every row wears colours of its own: one per attire, in archives of its own.
        {"roster.yaml", "colours: [0x80E0E0, 0x2080B0]", "colours: [0x80E0E0]", "Kestrel Mane",
         "\"colours\" has 1 entries, expected 2"},
        {"roster.yaml", ", colours: [0x80E0E0, 0x2080B0]", "", "Kestrel Mane", "missing \"colours\""},
        {"roster.yaml", "colours: [0x80E0E0, 0x2080B0]", "colours: [0x80E0E0, 0x1000000]", "Kestrel Mane",
         "colours is 16777216"},
        {"roster.yaml", "wadName: \"OTH\"", "wadName: \"MANA\"", "Oskar Thune", "wadName \"MANA\" is used twice"},
        {"arenas.yaml", "wadName: \"LEVELS/ARENA1\"", "wadName: \"LEVELS/ABCDEFGHIJKLMNOPQRSTUVWXY\"",
         "Harbour Hall", "wadName \"LEVELS/ABCDEFGHIJKLMNOPQRSTUVWXY\" is longer than 31"},
        {"animations.yaml", "symbol: 0x1601", "symbol: 0x1600", "RunFwd_Shared_01", "symbol number 5632 is used twice"},
        {"animations.yaml", "symbol: 0x1602", "symbol: 4628", "Punch_01", "symbol number 4628 is an interface sound's"},
        {"animations.yaml", "name: \"Punch_01\"", "name: \"IdleStance_01\"", "kind: punch",
         "animation \"IdleStance_01\" is listed twice"},
        {"animations.yaml", "kind: celebrate,", "kind: bow,", "Celebrate_01",
         "animation \"Celebrate_01\" is listed but not made: no kind \"bow\""},
        {"animations.yaml", "bank: BASE, kind: run", "bank: EXTRA, kind: run", "RunFwd_Shared_01",
         "bank \"EXTRA\" is not listed under \"banks\""},
        {"animations.yaml", "[Celebrate_01, Dejected_01]", "[Celebrate_01, Punch_01]", "wrestler: [",
         "\"Punch_01\" is not in a spooled bank"},
        {"animations.yaml", "angle: 40}", "angle: 40, small: Kick_02}", "Kick_02", "small \"Kick_02\" is not a listed animation"},
        {"animations.yaml", "bank: 2,", "bank: 1,", "name: \"SPOOLED\"", "bank number 1 is used twice"},
        {"skeleton.yaml", "{name: \"spine1\", parent: \"spine\"}", "{name: \"chest1\", parent: \"spine\"}",
         "chest1", "bone name \"chest1\" is not in the bone map"},
        {"skeleton.yaml", "{name: \"spine1\", parent: \"spine\"}", "{name: \"torso\", parent: \"spine\"}",
         "name: \"torso\"", "bone 3 must be named \"spine1\" as the map gives it"},
        {"skeleton.yaml", "{name: \"jaw\", parent: \"head\"}", "{name: \"neck\", parent: \"head\"}",
         "name: \"neck\", parent: \"head\"", "bone 36 takes the mapped name \"neck\""},
        {"skeleton.yaml", "mirror: \"righteye\"", "mirror: \"jaw\"", "lefteye",
         "bone \"lefteye\" and its mirror bone must name each other"},
        {"skeleton.yaml", "  - {name: \"rightpec\"", "#", "  - {name: \"reference\"", "\"bones\" has 56 entries, expected 57"},
        {"skeleton.yaml", "  - [\"rightuplegroll\", 31]", "#", "  - [\"reference\", 0]", "\"boneMap\" has 48 entries, expected 49"},
        {"rings.yaml", "  - [260, 100, 410, -90]", "#", "  - [90, 100, 0, 180]", "\"spawnPoints\" has 13 entries, expected 14"},
        {"rings.yaml", "railing: 6}", "railing: 5}", "surfaces:", "surface code 5 is used twice"},
        {"frontend.yaml", "{wrestler: 2, scale: 0.95", "{wrestler: 1, scale: 0.95", "{wrestler: 1, scale: 0.95",
         "wrestler 1 has two cells"},
        {"frontend.yaml", "{wrestler: created,", "{wrestler: 31,", "{wrestler: 31,", "cell 7 must be \"created\""},
        {"frontend.yaml", "{wrestler: random,", "{wrestler: created,", "{wrestler: created, scale: 1.0, idle: FE_Guard",
         "cell 8 must be \"random\""},
        {"frontend.yaml", "{wrestler: 3, scale: 1.1,", "{wrestler: 3, scale: 1.3,", "{wrestler: 3,", "scale is 1.3"},
        {"frontend.yaml", "{wrestler: random, scale: 1.0,", "{wrestler: random, scale: 1.1,", "{wrestler: random,",
         "the random cell's scale must be 1.0"},
        {"frontend.yaml", "{wrestler: 4, scale: 1.0, idle: FE_Guard", "{wrestler: 4, scale: 1.0, idle: FE_Bow", "FE_Bow",
         "idle \"FE_Bow\" is not a listed pose"},
        {"frontend.yaml", "kind: flex", "kind: bow", "FE_Flex", "pose \"FE_Flex\" has no motion of the kind \"bow\""},
        {"frontend.yaml", "symbol: 0x1611", "symbol: 0x1600", "FE_Guard", "symbol number 5632 is the animation IdleStance_01's"},
        {"frontend.yaml", "symbol: 0x1612", "symbol: 0x1611", "FE_Celebrate", "symbol number 5649 is used twice"},
        {"frontend.yaml", "bank: 3}", "bank: 2}", "poseBank: {", "bank number 2 is the animation bank SPOOLED's"},
        {"frontend.yaml", "\"nobody\"", "\"Nobody\"", "words:", "\"Nobody\" must be in lower case letters"},
        {"frontend.yaml", "\"MOVIES/MENULP03\"]", "\"MOVIES/MENULP04\"]", "menuLoops:",
         "menu loop \"MOVIES/MENULP04\" is not a listed movie"},
        {"frontend.yaml", "createdLabel: 75001", "createdLabel: 2990", "createdLabel",
         "createdLabel 2990 is the wrestler Kestrel Mane's"},
        {"frontend.yaml", "  - {wrestler: 30,", "#", "  - {wrestler: 1,", "\"cells\" has 31 entries, expected 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        // Each case starts from a fresh copy, so edits do not add up and the out directory is
        // empty again for the last check of the loop.
        TearDown();
        SetUp();
        Edit(c.file, c.from, c.to);
        GameManifest m;
        std::string error;
        const bool loaded = GameManifestLoad((m_Dir / "data").string(), &m, &error);
        ASSERT_FALSE(loaded);
        const std::string prefix = (m_Dir / "data" / c.file).string() + ":";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        if (std::string(c.what).size()) {
            // The line is looked up after the edit, because the loader counts the lines of the
            // edited file; the case with a seventh arena, for one, has a line more than the
            // original.
            const std::string expected = prefix + std::to_string(LineOf(c.file, c.lineOf)) + ": " + c.what;
            EXPECT_EQ(error.substr(0, expected.size()), expected);
        }
        std::string err;
        // Exactly 1 is asked for, so a crash, which Generate reports as -1, does not pass as a
        // refusal.
        EXPECT_EQ(Generate(&err), 1);
        // The generator must print the loader's message and a line break and nothing else, so
        // additional output from it fails every case here.
        EXPECT_EQ(err, error + "\n");
        EXPECT_FALSE(fs::exists(m_Dir / "out" / "GameTables.cpp"));
    }
}

// make_disc refuses the same way and leaves no disc behind, not even a partial one: a symbol used twice,
// and a Duelcast script that keeps the selector's default wrestler in slot 0 (its event shows wrestler 1
// on the left).
TEST_F(GameManifestTest, MakeDiscRefusesABadManifestAndWritesNoDisc) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* lineOf;
        const char* what;
    };
    // `lineOf` is the edited row itself in the second case, where the line is found by the 7 put
    // in its last column.
    const Case cases[] = {
        {"animations.yaml", "symbol: 0x1601", "symbol: 0x1600", "RunFwd_Shared_01", "symbol number 5632 is used twice"},
        {"story.yaml", "      - [4, \"\", 0, 1, 0, 0, 0, 0]", "      - [4, \"\", 0, 0, 0, 0, 0, 7]",
         "      - [4, \"\", 0, 0, 0, 0, 0, 7]",
         "wrestler 0 in slot 0 is not the Duelcast event \"Harbour Grudge\"'s left wrestler 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Edit(c.file, c.from, c.to);
        // Not created beforehand: SetUp makes only data and out, so if this path exists after the
        // run, the tool made it.
        const fs::path disc = m_Dir / "disc";
        const fs::path errFile = m_Dir / "err.txt";
        // The font path does not exist. The error output has to begin with the manifest's message,
        // so the manifest must be refused before the tool complains of the font.
        const std::string cmd = std::string(MAKE_DISC_BIN) + " --verify " + disc.string() + " " +
                                (m_Dir / "data").string() + " /nonexistent.ttf 2>" + errFile.string();
        const int status = std::system(cmd.c_str());
        // The exit code below means something only if the process ended normally, so any other end
        // stops the test here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
        const std::string expected = (m_Dir / "data" / c.file).string() + ":" +
                                     std::to_string(LineOf(c.file, c.lineOf)) + ": " + c.what;
        // Only the beginning is compared; unlike the generator, this tool may print more after the
        // refusal.
        EXPECT_EQ(ReadText(errFile).substr(0, expected.size()), expected);
        EXPECT_FALSE(fs::exists(disc));
        EXPECT_FALSE(fs::exists(m_Dir / "disc.new"));
    }
}

}  // namespace
