// The sample disc's sound files: the plan's reader refuses what it cannot make, expands counts and the
// roster; a built plan reads back whole through the disc check, and the check catches silent, missing
// and short files; the shipped plan holds the banks, tracks and entries the game asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/os/ByteOrder.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/SoundData.h"
#include "tools/lib/SoundDisc.h"

namespace {

namespace fs = std::filesystem;

// Plans go in as YAML text and come out as files: Load writes the text to disc.yaml and reads it
// as a plan, and Write builds the plan into a disc folder beside it. Both use fixed names in the
// test's own folder, so a later call overwrites what an earlier one left.
class SoundDiscTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-sounddisc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    std::string Yaml(const std::string& text) {
        const std::string path = m_Dir + "/disc.yaml";
        std::ofstream(path) << text;
        return path;
    }
    bool Load(const std::string& text, SoundDiscPlan* plan, std::string* error) { return SoundDiscLoad(Yaml(text), plan, error); }
    // Builds the plan and writes its files to a disc folder.
    std::string Write(const SoundDiscPlan& plan) {
        std::map<std::string, std::vector<uint8_t>> files;
        std::string error;
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // this method returns a string.
        EXPECT_TRUE(SoundDiscBuild(plan, nullptr, &files, &error)) << error;
        const std::string disc = m_Dir + "/disc";
        // The plan's paths are relative to DATA, so MUSIC/TUNES.ASF lands in
        // disc/DATA/MUSIC/TUNES.ASF.
        for (auto& [path, bytes] : files) EXPECT_TRUE(DiscWriteFile(disc, "DATA/" + path, bytes, &error)) << error;
        return disc;
    }
    std::string m_Dir;
};

// The tests below count on this layout: TUNES.ASF has three entries, with TUNE second and CHEER
// third. Reordering them or adding one breaks the byte offsets and the expected "2 streams, not
// 3". PUNCH has a count of 2, so the bank ends up with four sounds from three lines.
const char* const kSmallPlan = R"(
banks:
  - bank: INGSFX
    sounds:
      - {name: SILENCE, make: silence, seconds: 0.05}
      - {name: BELL, make: bell, seconds: 1.0, strikes: 2}
      - {name: PUNCH, make: impact, weight: 0.4, count: 2}
streams:
  - file: CRWDLOOP.ASF
    entries:
      - {name: LOOP, make: crowd_loop, seconds: 2}
  - file: MUSIC/TUNES.ASF
    entries:
      - {name: SILENCE, make: silence, seconds: 0.2}
      - {name: TUNE, make: music, mood: 0.5, seconds: 2}
      - {name: CHEER, make: crowd, kind: cheer_light}
)";

TEST_F(SoundDiscTest, PlansThatCannotBeMadeAreRefusedNamingTheEntry) {
    struct Case {
        const char* yaml;
        const char* message;
    };
    // A name can also clash after counts are expanded: X with a count of 2 becomes X_01 and X_02,
    // which collides with an entry written as X_02. An entry without a name is reported by its
    // index, starting at 0. The bank name has 17 letters where 15 are allowed, and the last text
    // is not valid YAML, so only the file's name is looked for in its message.
    const Case cases[] = {
        {"streams:\n  - file: A.ASF\n    entries:\n      - {name: X, make: kazoo}\n", "A.ASF: entry X: unknown kind \"kazoo\""},
        {"streams:\n  - file: A.ASF\n    entries:\n      - {name: X, make: music, mood: 1}\n", "entry X: music needs \"seconds\""},
        {"streams:\n  - file: A.ASF\n    entries:\n      - {name: X, make: step, brightness: 1}\n      - {name: X, make: step, brightness: 0}\n",
         "A.ASF: the name X is used twice"},
        {"streams:\n  - file: A.ASF\n    entries:\n      - {name: X, make: step, brightness: 1, count: 2}\n      - {name: X_02, make: step, brightness: 0}\n",
         "the name X_02 is used twice"},
        {"streams:\n  - file: A.ASF\n    entries: []\n", "A.ASF: no entries"},
        {"streams:\n  - file: A.ASF\n    entries:\n      - {name: X, make: crowd, kind: riot}\n", "unknown crowd kind \"riot\""},
        {"streams:\n  - file: A.ASF\n    entries:\n      - {name: X, make: speech, voice: parrot, text: hi}\n", "unknown voice \"parrot\""},
        {"streams:\n  - file: A.ASF\n    entries:\n      - {name: X, make: solo}\n", "entry X: solo needs \"text\""},
        {"streams:\n  - file: A.ASF\n    entries:\n      - {make: step, brightness: 1}\n", "entry #0: no name"},
        {"banks:\n  - bank: ABCDEFGHIJKLMNOPQ\n    sounds:\n      - {name: X, make: step, brightness: 1}\n", "a bank needs a name of 1 to 15"},
        {"streams: [\n", "disc.yaml"},
    };
    for (const Case& c : cases) {
        SoundDiscPlan plan;
        std::string error;
        EXPECT_FALSE(Load(c.yaml, &plan, &error)) << c.yaml;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(SoundDiscTest, CountsExpandIntoNamedEntriesEachItsOwn) {
    SoundDiscPlan plan;
    std::string error;
    ASSERT_TRUE(Load("streams:\n  - file: A.ASF\n    entries:\n"
                     "      - {name: G, make: grunt, pitch: 100, seconds: 0.3, count: 3}\n"
                     "      - {name: S, make: step, brightness: 0.5}\n",
                     &plan, &error))
        << error;
    ASSERT_EQ(plan.streams.size(), 1u);
    const std::vector<SoundDiscEntry>& e = plan.streams[0].entries;
    // Three grunts from the one line with a count, and the single step.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].name, "G_01");
    EXPECT_EQ(e[2].name, "G_03");
    // Each copy gets its own seed, so the copies of one line are not made from the same one.
    EXPECT_NE(e[0].seed, e[1].seed);
    // Settings are kept as text, so they are turned into numbers first; as strings, "95" would
    // sort after "105". The copies' pitch rises from the first to the last.
    EXPECT_LT(std::stof(e[0].settings.at("pitch")), std::stof(e[2].settings.at("pitch")));
    // An entry without a count keeps its bare name, with no number added.
    EXPECT_EQ(e[3].name, "S");
}

TEST_F(SoundDiscTest, EveryMatchSoundIsMadeInItsFileInTheDataOrder) {
    SoundData data;
    std::string error;
    ASSERT_TRUE(SoundDataLoad(TORVANE_DATA_DIR, &data, &error)) << error;
    SoundDiscPlan plan;
    ASSERT_TRUE(SoundDiscLoad(std::string(TORVANE_DATA_DIR) + "/sounds/disc.yaml", &plan, &error)) << error;
    // Adds to the plan already read from disc.yaml. The effects bank must still come out at index
    // 0, ahead of the banks that file lists itself.
    ASSERT_TRUE(SoundDiscAddMatchSounds(data, &plan, &error)) << error;
    // The effects bank first, under its data id, sound i the data's entry i.
    ASSERT_FALSE(plan.banks.empty());
    EXPECT_EQ(plan.banks[0].bank, data.effectsBank);
    EXPECT_EQ(plan.banks[0].dataId, uint32_t(data.effectsDataId));
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(plan.banks[0].entries.size(), data.effects.entries.size());
    for (size_t i = 0; i < data.effects.entries.size(); ++i) EXPECT_EQ(plan.banks[0].entries[i].name, data.effects.entries[i].name);
    std::map<std::string, const SoundDiscFile*> files;
    // The map points into plan.streams, so the plan must not grow or be replaced while the map is
    // in use.
    for (const SoundDiscFile& f : plan.streams) files[f.path] = &f;
    const std::pair<std::string, const std::vector<SoundMakeEntry>*> streams[] = {
        {data.crowdFile, &data.crowd.entries},          {data.crowdLoopFile, &data.crowdLoopEntries},
        {data.announcerFile, &data.announcerEntries},   {"MUSIC/INTROMX.ASF", &data.entranceTunes},
        {"MUSIC/VICMUSIC.ASF", &data.victoryTunes},
    };
    for (const auto& [path, entries] : streams) {
        SCOPED_TRACE(path);
        // Looking up an absent path with [] would insert a null pointer and the next line would
        // follow it, so the path is checked first and the test stops if it is not there.
        ASSERT_TRUE(files.count(path));
        ASSERT_EQ(files[path]->entries.size(), entries->size());
        for (size_t i = 0; i < entries->size(); ++i) EXPECT_EQ(files[path]->entries[i].name, (*entries)[i].name);
    }
    // What each is made as: the announcer speaks, tunes and the loop are music and loop, silence silent.
    EXPECT_EQ(files[data.announcerFile]->entries[0].make, "speech");
    EXPECT_EQ(files[data.crowdLoopFile]->entries[0].make, "crowd_loop");
    EXPECT_EQ(files["MUSIC/INTROMX.ASF"]->entries[0].make, "silence");
    EXPECT_EQ(files["MUSIC/INTROMX.ASF"]->entries[1].make, "music");

    // A sound of a kind nobody makes is refused by name.
    data.crowd.entries[3].make = "kazoo";
    // A fresh plan keeps the refused call away from the one that files still points into. The data
    // is changed only now, after the comparisons above have used it.
    SoundDiscPlan other;
    EXPECT_FALSE(SoundDiscAddMatchSounds(data, &other, &error));
    EXPECT_NE(error.find(data.crowd.entries[3].name + ": no sound is made for \"kazoo\""), std::string::npos) << error;
}

TEST_F(SoundDiscTest, ABuiltPlanReadsBackWholeThroughTheDiscCheck) {
    SoundDiscPlan plan;
    std::string error;
    ASSERT_TRUE(Load(kSmallPlan, &plan, &error)) << error;
    const std::string disc = Write(plan);
    EXPECT_TRUE(SoundDiscVerify(disc, plan, &error)) << error;
    // The loop and the tune stereo, the rest mono; every stream at the stream rate.
    std::ifstream in(disc + "/DATA/MUSIC/TUNES.ASF", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file opens with a little-endian count of entries, followed by one 112-byte record for
    // each. Record i therefore starts at 4 + 112 * i: TUNE's at 116 and CHEER's at 228.
    ASSERT_EQ(LeRead32(bytes.data()), 3u);
    // Eight bytes into a record is the word that tells stereo from mono: 2 for the tune, at byte
    // 124, and 0 for the cheer, at byte 236.
    EXPECT_EQ(LeRead32(bytes.data() + 4 + 112 * 1 + 8), 2u);
    EXPECT_EQ(LeRead32(bytes.data() + 4 + 112 * 2 + 8), 0u);
    // A big-endian header starts 16 bytes into the record, unlike the little-endian words before
    // it. Its rate is 8 bytes further on, at byte 140 for the tune.
    EXPECT_EQ(BeRead32(bytes.data() + 4 + 112 * 1 + 16 + 8), SOUND_DISC_STREAM_RATE);
}

TEST_F(SoundDiscTest, TheDiscCheckCatchesDamagedFiles) {
    SoundDiscPlan plan;
    std::string error;
    ASSERT_TRUE(Load(kSmallPlan, &plan, &error)) << error;
    struct Case {
        const char* what;
        std::function<void(const std::string& disc)> damage;
        const char* message;
    };
    // Reads the whole file, lets the caller change or resize the bytes, and writes them back. The
    // inner block closes the input before the same path is opened for writing, which empties the
    // file.
    auto rewrite = [](const std::string& path, const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        change(bytes);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    const Case cases[] = {
        {"a tune's data zeroed",
         [&](const std::string& disc) {
             rewrite(disc + "/DATA/MUSIC/TUNES.ASF", [](std::vector<uint8_t>& b) {
                 // TUNE's record at byte 116 starts with the offset of its data, and the length
                 // follows at 120. The last 96 bytes of that length are left as they are, and
                 // neither the record nor the file's size changes, so the entry is still found and
                 // fails only for being silent.
                 const uint32_t off = LeRead32(b.data() + 4 + 112), len = LeRead32(b.data() + 4 + 112 + 4) - 96;
                 std::fill(b.begin() + off, b.begin() + off + len, 0);
             });
         },
         "DATA/MUSIC/TUNES.ASF: TUNE is silent"},
        {"an entry dropped",
         [&](const std::string& disc) {
             // Only the count at the start changes, from 3 to 2; the records and the data stay in
             // place, so the mismatch with the plan is what gets reported.
             rewrite(disc + "/DATA/MUSIC/TUNES.ASF", [](std::vector<uint8_t>& b) { LeWrite32(b.data(), 2); });
         },
         "2 streams, not 3"},
        {"the loop file gone", [&](const std::string& disc) { fs::remove(disc + "/DATA/CRWDLOOP.ASF"); }, "DATA/CRWDLOOP.ASF: missing"},
        {"the bank file cut",
         [&](const std::string& disc) { rewrite(disc + "/DATA/IGSNDS.WAD", [](std::vector<uint8_t>& b) { b.resize(40); }); },
         "INGSFX: not where it should be"},
        {"the disc-check file short",
         [&](const std::string& disc) { rewrite(disc + "/DATA/WSEN.WAD", [](std::vector<uint8_t>& b) { b.resize(72000); }); },
         "WSEN.WAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the disc anew for each case, since an earlier case may have removed or cut a
        // file. The plan itself is loaded once and is not changed by the damage.
        fs::remove_all(m_Dir + "/disc");
        const std::string disc = Write(plan);
        c.damage(disc);
        EXPECT_FALSE(SoundDiscVerify(disc, plan, &error));
        // The same error string serves every case, so each message has to be distinct enough not
        // to match one left by the case before.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(SoundDiscTest, TheShippedPlanHoldsWhatTheGameAsksFor) {
    SoundDiscPlan plan;
    std::string error;
    // The plan is read without adding the match's sounds, so the effects bank and the streams made
    // from the match data are not expected here.
    ASSERT_TRUE(SoundDiscLoad(std::string(TORVANE_DATA_DIR) + "/sounds/disc.yaml", &plan, &error)) << error;
    std::vector<std::string> banks;
    for (const SoundDiscFile& b : plan.banks) banks.push_back(b.bank);
    // Banks are compared as a list, so their order counts.
    EXPECT_EQ(banks, (std::vector<std::string>{"CRWDSFX", "PSPCRLP"}));
    std::map<std::string, size_t> tracks;
    for (const SoundDiscFile& f : plan.streams) {
        // Counts are taken after expansion. The map sorts by path, so the order of the stream
        // files in the plan does not matter, unlike that of the banks.
        tracks[f.path] = f.entries.size();
        for (const SoundDiscEntry& e : f.entries) EXPECT_EQ(e.make, "music") << e.name;
    }
    EXPECT_EQ(tracks, (std::map<std::string, size_t>{{"MUSIC/FEMUSIC.ASF", 17}, {"MUSIC/CAPMX.ASF", 11}, {"MUSIC/AXQMUSIC.ASF", 1}}));
}

}  // namespace
