// The match's sound data: the banks and tables name sounds by their names and come out at their places,
// with the symbols the symbol table gives them; bad sources are refused with their file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/lib/SoundData.h"

namespace {

namespace fs = std::filesystem;

// Every test works on its own copy of the sound sources and the roster, so a test can damage a
// file without touching the shipped data. The loader gets the folder above sounds/, where
// roster.yaml lies too.
class SoundDataTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-sounds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        // Without the recursive option this copies the files directly inside sounds/ but not those
        // in subfolders.
        fs::copy(fs::path(TORVANE_DATA_DIR) / "sounds", m_Dir / "sounds");
        fs::copy_file(fs::path(TORVANE_DATA_DIR) / "roster.yaml", m_Dir / "roster.yaml");
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    std::string Read(const std::string& file) {
        std::ifstream in(m_Dir / "sounds" / file);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Changes only the first match, so the text to replace must be long enough to hit the intended
    // line. A failed ASSERT here leaves Edit but not the calling test, which would then go on with
    // the unedited file.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = Read(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(m_Dir / "sounds" / file) << text;
    }
    int LineOf(const std::string& file, const std::string& what) {
        const std::string text = Read(file);
        const size_t at = text.find(what);
        return at == std::string::npos ? -1 : 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
    }
    fs::path m_Dir;
};

TEST_F(SoundDataTest, SoundsSitAtTheirPlacesInTheirListsAndTheirSymbolsSayWhere) {
    SoundData d;
    std::string error;
    ASSERT_TRUE(SoundDataLoad(m_Dir.string(), &d, &error)) << error;
    // The effects open with the bells, the bones, the cage, the flashes, the heartbeat, the sting, then the
    // seven punches.
    ASSERT_GT(d.effects.entries.size(), 24u);
    EXPECT_EQ(d.effects.entries[0].make, "bell");
    EXPECT_EQ(d.effects.entries[24].name, "PUNCH_7");
    const SoundGroupDef& punch = d.effects.groups[17];
    EXPECT_EQ(punch.name, "SFX_COM_Punch_Imp_Reg_01");
    ASSERT_EQ(punch.entries.size(), 1u);
    EXPECT_EQ(punch.entries[0].material, 0);
    // A group's layer holds the index of a bank, and the bank's sounds are indexes into the
    // effects entries. The seven punches are entries 18 to 24, which makes PUNCH_7 entry 24.
    const SoundBankDef& bank = d.effects.banks[size_t(punch.entries[0].layers[0].bank)];
    EXPECT_EQ(bank.sounds, (std::vector<int32_t>{18, 19, 20, 21, 22, 23, 24}));
    EXPECT_FLOAT_EQ(bank.randpitch, 0.15f);

    std::vector<int32_t> values;
    SoundSymbolValues(d, &values);
    // An effect's symbol carries the bank's data id in the high 16 bits and the entry's index in
    // the low ones; the shift binds before the or.
    EXPECT_EQ(values[size_t(d.effects.firstSymbol + 24)], d.effectsDataId << 16 | 24);
    // A crowd symbol is the bare index, with no data id above it.
    EXPECT_EQ(values[size_t(d.crowd.firstSymbol + 5)], 5);
    // Slot 3's entrance and victory tunes, by the entries streams.yaml names for it.
    EXPECT_EQ(values[size_t(d.entranceSymbol + 3)], d.entranceEntry[2]);
    // Slot 3 is at index 2 of the entry lists. The victory symbols begin 30 after the entrance
    // symbols, so slot 3's is at 30 + 3.
    EXPECT_EQ(values[size_t(d.entranceSymbol + 33)], d.victoryEntry[2]);
    EXPECT_EQ(d.entranceTunes[size_t(d.entranceEntry[2])].name, "ENTRANCE_3");
    EXPECT_EQ(d.entranceTunes[0].make, "silence");
    // A name group holds the roster wrestler's spoken name.
    const std::vector<int32_t>& name = d.names[size_t(d.nameOfSlot[1])];
    // The slot gives a name group and the group gives indexes into the announcer's entries, so the
    // text is reached in two steps.
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(d.announcerEntries[size_t(name[0])].text, "Brannoch Vale");
}

TEST_F(SoundDataTest, BadSourcesAreRefusedWithTheirFileAndLine) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* lineOf;
        const char* what;
    };
    // Each edit swaps from for to, and lineOf is then looked up in the edited file. It must
    // therefore be text that exists after the edit and first occurs on the line the loader names.
    // For the missing text that is the line of WINNER_1, not a piece of the replacement.
    const Case cases[] = {
        {"effects.yaml", "sounds: [BELL]}", "sounds: [BELL_DOUBLE]}", "BELL_DOUBLE", "no entry is named BELL_DOUBLE"},
        {"effects.yaml", "  - {name: BELL_TRIPLE,", "  - {name: BELL,", "name: BELL, make: bell_triple",
         "entry BELL is listed twice"},
        {"effects.yaml", "make: bell_triple, ", "", "name: BELL_TRIPLE, variant", "entry BELL_TRIPLE needs \"make\""},
        {"streams.yaml", "text: \"Here is your winner!\"", "make: speech", "WINNER_1", "missing \"text\""},
        {"effects.yaml", "{material: 6, vol: -48", "{material: 0, vol: -48", "material: 0, vol: -48",
         "material 0 plays on every surface: it must be the group's only entry"},
        {"effects.yaml", "{material: 7, vol: -36", "{material: 6, vol: -36", "material: 6, vol: -36",
         "material 6 is listed twice"},
        {"effects.yaml", "bank: WalkMATBank}", "bank: WalkBank}", "bank: WalkBank}", "no bank is named WalkBank"},
        {"effects.yaml", "ground: [SFX_WALK,", "ground: [SFX_WALKING,", "SFX_WALKING", "no group is named SFX_WALKING"},
        {"crowd.yaml", "random: [SFX_CROWD_ONESHOTS_GROUP, SFX_CROWD_ONESHOTS_SOLO]", "random: [SFX_CROWD_ONESHOTS_GROUP]",
         "random: [SFX_CROWD_ONESHOTS_GROUP]", "\"random\" has 1 entries, expected 2"},
        {"streams.yaml", "entrance: [1,", "entrance: [7,", "entrance: [7,", "entrance entry is 7, expected 1 to 6"},
        {"streams.yaml", "arenaLocation: [0, 2,", "arenaLocation: [0, 7,", "arenaLocation: [0, 7", "location group is 7, expected 0 to 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        // Throws the last case's folder away and copies the sources again, so that each case has
        // one fault only. GoogleTest's own TearDown removes the last copy.
        TearDown();
        SetUp();
        Edit(c.file, c.from, c.to);
        SoundData d;
        std::string error;
        ASSERT_FALSE(SoundDataLoad(m_Dir.string(), &d, &error));
        const std::string expected = (m_Dir / "sounds" / c.file).string() + ":" + std::to_string(LineOf(c.file, c.lineOf)) +
                                     ": " + c.what;
        // Only the start is compared, so the loader may add more after the expected words, but
        // file, line and reason must open the message.
        EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
    }
    // Two tables over the same symbols.
    TearDown();
    SetUp();
    // Moves the crowd table down from 67500 so that its first symbol, 67010, falls among those the
    // effects already hold.
    Edit("crowd.yaml", "firstSymbol: 67500", "firstSymbol: 67010");
    SoundData d;
    std::string error;
    EXPECT_FALSE(SoundDataLoad(m_Dir.string(), &d, &error));
    EXPECT_NE(error.find("symbol 67010 of the crowd sounds is taken by the effects"), std::string::npos) << error;
}

}  // namespace
