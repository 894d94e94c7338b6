// The commentary sources and their compiler: the refusals, the sample the match needs, the check
// against the game's loader, and the sample disc's tables, speech stream and symbols.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <set>

#include "platform/os/ByteOrder.h"
#include "tests/support/AsfWriter.h"
#include "tools/lib/Speech.h"
#include "tools/lib/CommentaryDisc.h"
#include "tools/lib/CommentaryWriter.h"

namespace {

// Checks YAML commentary sources from parsing through to the finished disc. CommSourceLoad turns a
// folder of YAML into a CommSource, whose tables and lines are the input for everything after it:
// the table writers, the check that reads tables back, and the comparisons with the disc's files.
// The fixture gives a test an empty scratch folder, used for small faulty sources and for freshly
// written tables. The CommentarySample tests need no folder, as they only read the sample data and
// a disc that must already be built.
class CommentarySourceTest : public testing::Test {
protected:
    void SetUp() override {
        m_Dir = (std::filesystem::temp_directory_path() / ("commsrc-" + std::to_string(getpid()))).string();
        // The process id keeps test programs running side by side apart, but ids are reused, so a
        // folder left by a run that died is cleared before this one is made.
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    // The stream is a temporary, so it is closed and flushed at the end of the statement and the
    // text is on disk before a load follows. Putting the same name again replaces the file.
    void Put(const std::string& name, const std::string& text) { std::ofstream(m_Dir + "/" + name) << text; }
    std::string m_Dir;
};

// A table of one category MATCHSTART whose commentator sets are the given YAML (indented 6).
std::string Table(const std::string& head, const std::string& sets) {
    // The head lands between top-level keys, so it must be empty or whole unindented lines ending
    // in a newline. NumCommentators is already given here, which is why a case needing another
    // value writes out its own YAML.
    return "file: CDTGen01.BIN\nEventPackageName: G\nNumCommentators: 2\n" + head +
           "categories:\n  - name: MATCHSTART\n    Priority: 5\n    commentators:\n" + sets;
}
// One valid line set, for cases whose fault lies elsewhere.
const char* const kTwoLines =
    "      - CommentaryLinesA:\n          - {name: L1, text: \"One.\"}\n          - {name: L2, text: \"Two.\"}\n";

TEST_F(CommentarySourceTest, BadSourcesAreRefusedWithFileAndLine) {
    // One character past the limit of 63.
    const std::string longName(64, 'N');
    struct Case {
        const char* what;
        std::string yaml;
        const char* message;
    };
    // Some cases also pin down how a rule is applied. Empty sets count, so kTwoLines plus two
    // empty ones makes three. L1 and l1 are the same name, so case is ignored. Priority 200 would
    // fit an unsigned byte and is still refused.
    const Case cases[] = {
        {"a name over 63 characters", Table("", "      - CommentaryLinesA:\n          - {name: " + longName + ", text: \"x\"}\n"),
         "is longer than 63"},
        {"three line sets", Table("", std::string(kTwoLines) + "      - {}\n      - {}\n"), "at most two line sets"},
        {"three commentators", "file: A.BIN\nEventPackageName: G\nNumCommentators: 3\n", "NumCommentators is above 2"},
        {"a line without text", Table("", "      - CommentaryLinesA:\n          - {name: L1}\n"), "line L1 has no text"},
        {"a line defined twice", Table("", "      - CommentaryLinesA:\n          - {name: L1, text: a}\n          - {name: l1, text: b}\n"),
         "defined twice"},
        {"a line nobody defines", Table("", "      - CommentaryLinesA: [NOWHERE]\n"), "NOWHERE is not defined"},
        {"an unknown list", Table("", "      - LinesD: []\n"), "no line list is called LinesD"},
        {"a slot naming a missing category", Table("slots: {LowHealthCategory: LOW}\n", kTwoLines), "LOW, which is not a category"},
        {"an unknown slot", Table("slots: {LowHealth: MATCHSTART}\n", kTwoLines), "no slot is called LowHealth"},
        {"a byte out of range", "file: A.BIN\nEventPackageName: G\ncategories:\n  - {name: C, Priority: 200}\n", "Priority is 200"},
    };
    for (const Case& c : cases) {
        // Each round overwrites the one file, so the load sees this case's fault and no other.
        Put("t.yaml", c.yaml);
        CommSource source;
        std::string error;
        EXPECT_FALSE(CommSourceLoad(m_Dir, &source, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("t.yaml"), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(CommentarySourceTest, MoreRecordsThanAMatchHoldsAreRefused) {
    // The general tables and the four largest character tables must fit the game's pools together.
    std::string general = "file: CDTGen01.BIN\nEventPackageName: G\ncategories:\n";
    // 400 general records plus four tables of nine make 436, over the limit of 433. The fifth
    // character table must stay out of the sum, or the message would say 445.
    for (int i = 0; i < 400; ++i) general += "  - {name: G" + std::to_string(i) + "}\n";
    Put("a.yaml", general);
    std::string characters = "tables:\n";
    for (int t = 0; t < 5; ++t) {
        characters += "  - file: CDTHR" + std::to_string(201 + t) + ".BIN\n    EventPackageName: C\n    categories:\n";
        for (int i = 0; i < 9; ++i) characters += "      - {name: C" + std::to_string(t) + "_" + std::to_string(i) + "}\n";
    }
    Put("b.yaml", characters);
    CommSource source;
    std::string error;
    EXPECT_FALSE(CommSourceLoad(m_Dir, &source, &error));
    EXPECT_NE(error.find("436 category records, more than the 433"), std::string::npos) << error;
    // With eight categories each, the fullest match holds 432.
    std::string fewer = "tables:\n";
    for (int t = 0; t < 5; ++t) {
        fewer += "  - file: CDTHR" + std::to_string(201 + t) + ".BIN\n    EventPackageName: C\n    categories:\n";
        for (int i = 0; i < 8; ++i) fewer += "      - {name: C" + std::to_string(t) + "_" + std::to_string(i) + "}\n";
    }
    // Only the character file is replaced, so the sum is 400 + 4 * 8 = 432. Counting all five
    // tables would give 440 and a refusal. The same source object is loaded again, so records from
    // the failed load must not be counted either.
    Put("b.yaml", fewer);
    EXPECT_TRUE(CommSourceLoad(m_Dir, &source, &error)) << error;
}

// The sample speaks as the match's calls expect.
TEST(CommentarySample, HoldsTheEventsFillersAndWrestlersTheMatchCalls) {
    CommSource source;
    std::string error;
    ASSERT_TRUE(CommSourceLoad(std::string(TORVANE_DATA_DIR) + "/commentary", &source, &error)) << error;
    const CommSrcTable* general = nullptr;
    std::set<std::string> characterTables;
    for (const CommSrcTable& t : source.tables) {
        if (t.file == "CDTGen01.BIN") general = &t;
        else characterTables.insert(t.file);
        // Only a list of exactly one line fails here; an empty list passes.
        for (const CommSrcCategory& c : t.categories)
            for (const CommSrcLineSet& set : c.sets)
                for (const auto& list : set) EXPECT_NE(list.size(), 1u) << c.name << ": every list holds two lines or more";
    }
    ASSERT_NE(general, nullptr);
    for (int id = 201; id <= 230; ++id) EXPECT_EQ(characterTables.count("CDTHR" + std::to_string(id) + ".BIN"), 1u) << id;
    // Finds a field's position in its descriptor table, which is also its index in the value
    // array. The result is used unchecked, so the name must be in the table. Taking the table by
    // reference keeps an array's size for std::size, and the cast on the last return matches the
    // type of the first, as a lambda with a deduced return type requires.
    auto field = [](const char* name, const auto& table) {
        for (size_t i = 0; i < std::size(table); ++i)
            if (std::string(table[i].Name) == name) return i;
        return size_t(~0);
    };
    EXPECT_EQ(general->floats[field("NumSecondsBetweenBackToBackComments", COMM_TABLE_FLOATS)], 0.0f);
    EXPECT_EQ(general->floats[field("GeneralBanterVWinningStreakCheck", COMM_TABLE_FLOATS)], 0.0f);
    EXPECT_EQ(general->ints[field("NumCommentators", COMM_TABLE_INTS)], 2);
    auto byte = [&](const CommSrcCategory& c, const char* name) { return int(c.bytes[field(name, COMM_CATEGORY_BYTES)]); };
    // The order matters: the expected priority is 5 plus the position, from 5 for MATCHSTART to 8
    // for PIN, and the extra checks below pick MATCHSTART and STRIKE by position.
    const char* events[] = {"MATCHSTART", "STRIKE", "KNOCKDOWN", "PIN"};
    for (int e = 0; e < 4; ++e) {
        const CommSrcCategory* c = nullptr;
        for (const CommSrcCategory& k : general->categories)
            if (k.name == events[e]) c = &k;
        ASSERT_NE(c, nullptr) << events[e];
        EXPECT_EQ(byte(*c, "PlayPercentage"), 100) << events[e];
        EXPECT_EQ(byte(*c, "Priority"), 5 + e) << events[e];
        EXPECT_EQ(c->sets.size(), 2u) << events[e];
        if (e == 0) {
            EXPECT_EQ(byte(*c, "ACommentPlayPercent"), 100);
            EXPECT_EQ(byte(*c, "ResponsePercentage"), 100);
            EXPECT_EQ(byte(*c, "ResponseMinDelay"), 1);
            EXPECT_EQ(byte(*c, "ResponseMaxDelay"), 2);
        }
        if (e == 1) {
            EXPECT_EQ(byte(*c, "MatchTrackingMax"), 3);
        }
    }
    for (int slot : {COMMSLOT_LowHealthCategory, COMMSLOT_MatchSlow1Category, COMMSLOT_MatchSlow2Category})
        EXPECT_GE(general->slots[size_t(slot)], 0) << COMM_TABLE_SLOTS[slot].Name;
    ASSERT_FALSE(general->matchTypes.empty());
    EXPECT_GE(general->matchTypes[0].category, 0);
    EXPECT_EQ(general->characters.size(), 30u);
    EXPECT_LE(source.lines.size(), size_t(COMM_MAX_SOUND_FILES));
}

TEST_F(CommentarySourceTest, TheCheckLoadsEachTableWithTheGamesLoader) {
    CommSource source;
    std::string error;
    ASSERT_TRUE(CommSourceLoad(std::string(TORVANE_DATA_DIR) + "/commentary", &source, &error)) << error;
    ASSERT_TRUE(CommWriteTables(m_Dir, source, &error)) << error;
    // The whole set has to pass first, so that the failure below can only come from the cut.
    EXPECT_TRUE(CommVerifyTables(m_Dir, source, &error)) << error;
    // A table cut short is refused by the loader, so the check fails.
    const std::string path = m_Dir + "/COMM/CDTHR205.BIN";
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 5);
    EXPECT_FALSE(CommVerifyTables(m_Dir, source, &error));
}

TEST(CommentarySample, TheDiscHoldsTheTablesTheSpeechAndTheSymbols) {
    CommSource source;
    std::string error;
    ASSERT_TRUE(CommSourceLoad(std::string(TORVANE_DATA_DIR) + "/commentary", &source, &error)) << error;
    const std::filesystem::path data = std::filesystem::path(TORVANE_DEFAULT_DISC) / "DATA";
    for (const CommSrcTable& t : source.tables) {
        std::ifstream in(data / "COMM" / t.file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. A file that
        // cannot be opened gives no bytes, which the size check below catches.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Disc files are padded to 32 bytes; the loader reads nothing after the character records.
        const std::vector<uint8_t> want = CommWriteTable(t, source.lines);
        // Must come before the comparison, which reads as many disc bytes as the written table
        // has.
        ASSERT_GE(bytes.size(), want.size()) << t.file;
        EXPECT_TRUE(std::equal(want.begin(), want.end(), bytes.begin())) << t.file;
    }
    std::ifstream asf(data / "COMM" / "COMMSTRM.ASF", std::ios::binary);
    uint8_t head[4] = {};
    asf.read(reinterpret_cast<char*>(head), 4);
    EXPECT_EQ(LeRead32(head), uint32_t(source.lines.size()));
    // Back to the start, so that indexes into the bytes read next equal file offsets.
    asf.seekg(0);
    // Each entry is its line spoken in its commentator's voice: the decoded stream follows the spoken
    // samples (kept beside the disc) closely, at 22,050 Hz.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(asf)), std::istreambuf_iterator<char>());
    // The program path names nothing that exists, so the samples have to come from the cache
    // folder.
    SpeechRunner cache((std::filesystem::path(TORVANE_DEFAULT_DISC).parent_path() / "speech-cache").string(), "/nonexistent/espeak-ng");
    for (size_t i : {size_t(0), source.lines.size() / 2, source.lines.size() - 1}) {
        const CommSrcLine& line = source.lines[i];
        // A four-byte count, then 112 bytes for each line: entry 2 starts at 4 + 224 = 228. An
        // entry holds the data offset, the length and, from byte 16, a 96-byte header.
        const size_t entry = 4 + 112 * i;
        const uint32_t offset = LeRead32(file.data() + entry), length = LeRead32(file.data() + entry + 4);
        const std::vector<uint8_t> header(file.begin() + long(entry + 16), file.begin() + long(entry + 112));
        // The header is big-endian, although the entry around it is little-endian.
        EXPECT_EQ(BeRead32(header.data() + 8), SPEECH_SAMPLE_RATE) << line.name;
        // The length includes the 96 header bytes stored in the entry, so a length of 1096 means
        // 1000 bytes at the offset.
        const std::vector<uint8_t> adpcm(file.begin() + long(offset), file.begin() + long(offset + length - 96));
        std::vector<int16_t> spoken;
        ASSERT_TRUE(cache.Speak(line.voice == 0 ? SpeechVoice::Commentator0 : SpeechVoice::Commentator1, line.text, &spoken, &error))
            << error;
        const std::vector<int16_t> decoded = AsfReferenceDecode(header, adpcm);
        // The decoded stream may run longer than the speech; only the spoken part is compared, and
        // this keeps the loop inside it.
        ASSERT_GE(decoded.size(), spoken.size()) << line.name;
        double signal = 0, noise = 0;
        for (size_t k = 0; k < spoken.size(); ++k) {
            signal += double(spoken[k]) * spoken[k];
            // The cast comes before the product because a difference can reach 65535, whose square
            // overflows an int.
            noise += double(decoded[k] - spoken[k]) * (decoded[k] - spoken[k]);
        }
        // A hundredfold energy ratio is 20 dB, an error of about a tenth of the amplitude. Silent
        // speech fails too, since zero is not greater than zero.
        EXPECT_GT(signal, 100.0 * noise) << line.name << ": the stream is not the spoken line";
    }
    std::ifstream sym(data / "SymTable.bin", std::ios::binary);
    const std::vector<uint8_t> table((std::istreambuf_iterator<char>(sym)), std::istreambuf_iterator<char>());
    ASSERT_GE(table.size(), 8u);
    const uint32_t count = BeRead32(table.data());
    const uint32_t list = BeRead32(table.data() + 4);
    // Keeps every index in the loop below within the symbol list.
    ASSERT_GE(count, uint32_t(COMM_FIRST_SOUND_SYMBOL) + source.lines.size());
    for (size_t i = 0; i < source.lines.size(); ++i)
        ASSERT_EQ(BeReadS32(table.data() + list + 4 * (COMM_FIRST_SOUND_SYMBOL + i)), int32_t(i)) << source.lines[i].name;
}

}  // namespace
