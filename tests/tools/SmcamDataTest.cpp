// The special-move camera's shot file: what the reader refuses, the two tables it gives the game, and
// the archive's check that every shot plays to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/UnMiniCore/UnNameCRC.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tools/lib/SmcamArchive.h"
#include "tools/lib/SmcamData.h"

namespace fs = std::filesystem;

namespace {

// A shot file with one shot whose tracks are `tracks`, and `skips` names in the file's skip list.
std::string ShotFile(const std::string& tracks, const std::string& name = "Finisher_Cinema_Play", int skips = 2) {
    // The tracks must be whole indented lines ending in a newline, because a case may append a
    // second shot straight after them. The shot also has a skip name of its own, ShotSkip, so the
    // file holds skips + 1 names in all.
    std::string s = "bank: 60\nskipNames: [";
    // The comma goes before each name but the first, so 2 gives "Skip0", "Skip1" and 0 gives an
    // empty list.
    for (int i = 0; i < skips; ++i) s += (i ? ", " : "") + std::string("\"Skip") + std::to_string(i) + "\"";
    s += "]\nshots:\n  - name: \"" + name + "\"\n    skip: \"ShotSkip\"\n    length: 1.0\n    tracks:\n" + tracks;
    return s;
}
// Each key is a time followed by three values. The last key sits at 1.0, exactly the shot's
// length, which is still accepted; the refusal case with a key at 1.5 is not.
const std::string kCameraTrack = "      - {bone: 0, keys: [[0.0, 1.0, 2.0, 3.0], [1.0, 4.0, 5.0, 6.0]]}\n";

class SmcamFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X's, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/torvane-smcamdata-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    bool Load(const std::string& text, SmcamData* data, std::string* error) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the reader opens the file.
        std::ofstream(fs::path(m_Dir) / "smcam.yaml") << text;
        return SmcamLoad((fs::path(m_Dir) / "smcam.yaml").string(), data, error);
    }
    std::string m_Dir;
};

struct RefusalCase {
    const char* Rule;
    // GoogleTest finds this through the argument's type and prints the rule's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Rule; }
    std::string Text;
    const char* Reason;
};

// Joins the temporary folder to the parameter, so each refusal case runs in a folder of its own.
class SmcamRefusal : public SmcamFile, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SmcamRefusal, FileIsRefusedWithItsReason) {
    SmcamData Data;
    std::string Error;
    EXPECT_FALSE(Load(GetParam().Text, &Data, &Error));
    EXPECT_NE(Error.find(GetParam().Reason), std::string::npos) << Error;
}

// Bone 9's first value has to lie in 0..1, while bone 4's must stay strictly between 0 and 180,
// hence a case at either end. The repeated name differs only in its letter case and is refused all
// the same. Asking for 34 skip names gives 35 with ShotSkip, one too many.
INSTANTIATE_TEST_SUITE_P(
    Smcam, SmcamRefusal,
    testing::Values(
        RefusalCase{"a bone outside the rig", ShotFile("      - {bone: 10, keys: [[0.0, 1.0, 2.0, 3.0]]}\n"),
                    "the rig has bones 0 to 9"},
        RefusalCase{"keys out of order",
                    ShotFile("      - {bone: 0, keys: [[0.5, 1.0, 2.0, 3.0], [0.25, 1.0, 2.0, 3.0]]}\n"), "keys out of order"},
        RefusalCase{"a fade above one", ShotFile(kCameraTrack + "      - {bone: 9, keys: [[0.0, 1.5, 0.0, 0.0]]}\n"),
                    "outside 0..1"},
        RefusalCase{"a focal length of 180", ShotFile(kCameraTrack + "      - {bone: 4, keys: [[0.0, 180.0, 0.0, 0.0]]}\n"),
                    "outside (0, 180)"},
        RefusalCase{"a focal length of 0", ShotFile(kCameraTrack + "      - {bone: 4, keys: [[0.0, 0.0, 0.0, 0.0]]}\n"),
                    "outside (0, 180)"},
        RefusalCase{"the placeholder's name", ShotFile(kCameraTrack, "none"), "placeholder"},
        RefusalCase{"a repeated name",
                    ShotFile(kCameraTrack) + "  - name: \"FINISHER_CINEMA_PLAY\"\n    length: 1.0\n    tracks:\n" + kCameraTrack,
                    "named twice"},
        RefusalCase{"more than 34 skip names", ShotFile(kCameraTrack, "Shot", 34), "35 skip names"},
        RefusalCase{"a key past the shot's end", ShotFile("      - {bone: 0, keys: [[0.0, 1, 2, 3], [1.5, 1, 2, 3]]}\n"),
                    "outside the shot's length"}),
    RuleName<RefusalCase>);

TEST_F(SmcamFile, TablesHoldThePlaceholderTheShotsAndTheSkipNames) {
    SmcamData Data;
    std::string Error;
    // 33 names in the list and ShotSkip make 34, the largest count the reader takes.
    ASSERT_TRUE(Load(ShotFile(kCameraTrack, "Finisher_Cinema_Play", 34 - 1), &Data, &Error)) << Error;
    const auto Shots = SmcamShotTable(Data);
    ASSERT_EQ(Shots.size(), 2u);
    // The placeholder has row 0 with a fixed hash and the value 0, so the file's first shot is in
    // row 1.
    EXPECT_EQ(Shots[0].first, 0x5CAC03F4u);
    EXPECT_EQ(Shots[0].second, 0u);
    EXPECT_EQ(Shots[1].first, NameCRC("Finisher_Cinema_Play"));
    // The file's bank number, 60, fills the high 16 bits; the low half is 0 for the first shot.
    EXPECT_EQ(Shots[1].second, 60u << 16);
    const auto Skips = SmcamSkipTable(Data);
    ASSERT_EQ(Skips.size(), 34u);
    EXPECT_EQ(Skips[0], NameCRC("Skip0"));
    // The list's names come first, Skip0 to Skip32 in rows 0 to 32, and the shot's own name
    // follows in row 33.
    EXPECT_EQ(Skips[33], NameCRC("ShotSkip"));
}

TEST_F(SmcamFile, ArchiveCheckPlaysEveryShotAndRefusesOtherBytes) {
    SmcamData Data;
    std::string Error;
    ASSERT_TRUE(Load(ShotFile(kCameraTrack + "      - {bone: 9, keys: [[0.0, 0.5, 0, 0], [1.0, 0.0, 0, 0]]}\n"), &Data,
                     &Error))
        << Error;
    std::vector<uint8_t> Bytes = SmcamArchive(Data);
    EXPECT_TRUE(SmcamVerifyArchive(Bytes, Data, &Error)) << Error;
    // Flipping all eight bits changes the byte whatever it held, so the archive surely differs
    // from the one just accepted.
    Bytes[Bytes.size() / 2] ^= 0xFF;
    EXPECT_FALSE(SmcamVerifyArchive(Bytes, Data, &Error));
}

TEST(SmcamSample, TheSampleFileHoldsTheFinishersShot) {
    SmcamData Data;
    std::string Error;
    ASSERT_TRUE(SmcamLoad(std::string(TORVANE_DATA_DIR) + "/smcam.yaml", &Data, &Error)) << Error;
    ASSERT_FALSE(Data.shots.empty());
    EXPECT_EQ(Data.shots[0].name, "Finisher_Cinema_Play");
    const auto Skips = SmcamSkipTable(Data);
    EXPECT_EQ(Skips[0], NameCRC("Pin_Cinema_LeftSkip"));
    EXPECT_EQ(Skips[1], NameCRC("TB_Win_02_CinemaSkip"));
}

}  // namespace
