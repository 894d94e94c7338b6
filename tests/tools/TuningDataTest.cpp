// The tuning files of the sample disc: the sources under data/tuning compile, every file reads back
// through the game's loader into the bytes written, the five setters differ, and bad sources fail.
#include "game/GamePawn/GameAimTemplates.h"
#include "tools/lib/TuningData.h"

#include "game/BuffManager/GameBuffs.h"
#include "game/BuffManager/Parameters.h"

#include <yaml-cpp/yaml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <stdlib.h>

#include "game/UnMiniCore/UnFName.h"
#include "tests/game/GameGame/DiscFolderFixture.h"

namespace {

// Adds nothing of its own but the suite name; Write, through which the compiled files reach the
// loaders, comes from the base fixture.
class TuningDataTest : public DiscFolderTest {};

// The compiled bytes in Files are the reference throughout: each file is loaded by name with the
// game's code, written out again and compared with its entry there.
TEST_F(TuningDataTest, SampleSourcesRoundTripThroughTheGamesLoaders) {
    std::map<std::string, std::vector<uint8_t>> Files;
    std::string Error;
    ASSERT_TRUE(TuningCompileFolder(TORVANE_DATA_DIR, &Files, &Error)) << Error;
    // Goes first because the loaders below take names, not bytes, and so need the files on the
    // disc.
    for (const auto& [Path, Bytes] : Files) Write(Path, Bytes);
    // Has to come before the subscript below, which would insert an empty entry for a missing
    // path.
    ASSERT_TRUE(Files.count("ANS/AIM_TPL.BIN"));
    // The sample's one aim template, read back through the game's loader.
    ASSERT_EQ(Files["ANS/AIM_TPL.BIN"].size(), AIM_TEMPLATE_RECORD_BYTES);
    // The template table is filled here and released by AimBoneShutdown, so Punch may be read only
    // between the two calls.
    AimBoneStartup();
    ASSERT_EQ(AimTemplateCount, 1);
    const UGameStrikeAimControllerTemplateInfo* Punch = GetTemplateInfo(FName("Punch"));
    ASSERT_NE(Punch, nullptr);
    EXPECT_STREQ(Punch->BoneName.GetName(), "spine2");
    EXPECT_STREQ(Punch->EndEffectorBoneName.GetName(), "righthand");
    EXPECT_STREQ(Punch->PlaneOfMotionBoneName.GetName(), "spine1");
    EXPECT_EQ(Punch->MinAngle, -20.0f);
    EXPECT_EQ(Punch->MaxAngle, 30.0f);
    AimBoneShutdown();
    // Equal files collapse into one element of a set, so a size of five proves that no two setters
    // are alike. A missing file makes at() throw, which fails the test.
    std::set<std::vector<uint8_t>> Setters;
    for (const char* Tag : {"ACR", "BRA", "GRA", "BGM", "BSA"})
        Setters.insert(Files.at(std::string("DAMSETS/DAM") + Tag + "BE.BIN"));
    EXPECT_EQ(Setters.size(), 5u);
    const uint32_t Styles[] = {0, 0x10, 0x20, 0x40, 0x80};
    for (uint32_t Style : Styles) {
        // A fresh object for each style, so that a field LoadData left alone could not pass on the
        // value of the style before.
        UZQ_DamageSetter S;
        S.LoadData(Style);
        // Checks one value directly, because the byte comparison below cannot notice a mistake
        // that the compiler and the loader share.
        EXPECT_EQ(S.EnergyCostRun, 0.01f);
        char Name[64];
        DamageSetterFileName(Name, sizeof(Name), Style);
        EXPECT_EQ(DamageSetterBytes(S), Files.at(Name)) << Name;
    }
    // Counted so that the check after the loop can tell "all characters matched" from "there were
    // no characters".
    int Characters = 0;
    for (const auto& [Path, Bytes] : Files) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (Path.rfind("TMPLATES/DATA", 0) != 0) continue;
        ++Characters;
        // "TMPLATES/DATA" is 13 characters long, so the two that follow are the short name, such
        // as MA.
        const std::string Short = Path.substr(13, 2);
        UGameCharacterData* D = LoadCharacterDataFile(Short.c_str());
        EXPECT_EQ(CharacterDataBytes(*D), Bytes) << Path;
        ASSERT_NE(D->aHealthTable, nullptr);
        EXPECT_EQ(D->aHealthTable->Table.Num(), 20);
        EXPECT_EQ(D->aStunTable->Table.Num(), 20);
        if (Short == "MA") {
            // The sample wrestler with momentum data: five ranges and their records, read back by kind.
            ASSERT_NE(D->MomentumData, nullptr);
            // The ranges are numbered 0 to 4; the last one starts at 80.
            const UGameMomentumRange* Highest = D->MomentumData->MomentumRanges[4];
            ASSERT_NE(Highest, nullptr);
            EXPECT_EQ(Highest->fMinMomentumValue, 80.0f);
            ASSERT_NE(Highest->DamageBuff, nullptr);
            EXPECT_EQ(Highest->DamageBuff->Damage, 1.0f);
            // An ASSERT, since the next line reads index 1 and needs two entries. That the second
            // buff has its own type shows that the list keeps its order.
            ASSERT_EQ(Highest->BuffList.Num(), 2);
            EXPECT_EQ(Highest->BuffList(1)->BuffType, BT_MOMENTUM_WALK_SPEED);
            EXPECT_EQ(D->MomentumData->PostFinisherPercent, 50.0f);
        }
        // The test owns what the loader returned. The momentum data and both tables go before D,
        // because their pointers are reached through it.
        DeleteMomentumData(D->MomentumData);
        delete D->aHealthTable;
        delete D->aStunTable;
        delete D;
    }
    EXPECT_GT(Characters, 0);
}

// An ability's value comes first and its padding after: 7 becomes 7, 0, 0, 0 and not the
// big-endian integer 0, 0, 0, 7. The count in front of the list is big-endian.
TEST_F(TuningDataTest, AbilitiesAreWrittenAsAByteAndThreeZeros) {
    UGameCharacterData D;
    std::string Error;
    ASSERT_TRUE(CharacterDataFromYaml(YAML::Load("{abilities: [7, 255]}"), YAML::Node(), D, &Error)) << Error;
    const std::vector<uint8_t> Bytes = CharacterDataBytes(D);
    // Each empty table takes just the four bytes of its own count, hence the two fours after the
    // fixed part.
    const size_t At = CHARACTER_FIXED_BYTES + 4 + 4;  // the count, after two empty tables
    // Twelve bytes: four for the count of 2, then four for each ability. 255 is the largest value
    // a byte holds.
    const std::vector<uint8_t> Expected = {0, 0, 0, 2, 7, 0, 0, 0, 255, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(Bytes.begin() + long(At), Bytes.begin() + long(At) + 12), Expected);
}

// Rule labels a failing case; Error is the whole expected message, compared for equality.
struct BadSource {
    const char* Rule;
    const char* Yaml;
    const char* Error;
};

// The sources are parsed from memory, so these messages carry no file or line; the TuningFolder
// tests below check that prefix.
TEST(TuningSources, BadCharacterSourcesAreRefused) {
    // The limits are tried just past their edge: a name of 64 characters where 63 fit, and an
    // ability of 256 where 255 is the highest. The range record names a real buff type, but one
    // that does not belong under DamageBuff.
    const BadSource Cases[] = {
        {"UnknownKey", "{helth: 5}", "unknown character field helth"},
        {"LongName", "{name: \"0123456789012345678901234567890123456789012345678901234567890123\"}",
         "character field name: longer than 63 characters"},
        {"AbilityNotAByte", "{abilities: [256]}", "character field abilities: an ability is not a byte"},
        {"MomentumData", "{momentum: 1}", "character field momentum: neither 0 nor a map"},
        {"MomentumRanges", "{momentum: {ranges: [{}]}}", "character field momentum: ranges must list five ranges"},
        {"MomentumRangeRecord", "{momentum: {ranges: [{DamageBuff: {type: BT_MOMENTUM_REVERSAL}}, {}, {}, {}, {}]}}",
         "character field DamageBuff: a record of another kind"},
    };
    for (const BadSource& c : Cases) {
        UGameCharacterData D;
        std::string Error;
        EXPECT_FALSE(CharacterDataFromYaml(YAML::Load(c.Yaml), YAML::Node(), D, &Error)) << c.Rule;
        EXPECT_EQ(Error, c.Error) << c.Rule;
        // A refused source may already have put momentum data into D, so it is released here as
        // after a successful load.
        DeleteMomentumData(D.MomentumData);
    }
    UZQ_DamageSetter S;
    std::string Error;
    // A misspelt key has to be an error; if it were skipped, the field would quietly keep another
    // value.
    EXPECT_FALSE(DamageSetterFromYaml(YAML::Load("{Strik: 1}"), YAML::Node(), S, &Error));
    EXPECT_EQ(Error, "unknown damage setter field Strik");
    // Cut down to a byte, 300 would become 44, so it has to be refused instead of stored.
    EXPECT_FALSE(DamageSetterFromYaml(YAML::Load("{Strike_StylePoints: 300}"), YAML::Node(), S, &Error));
}

// A data folder of the test's own holding the sample tuning sources, with one file replaced.
class TuningFolder : public testing::Test {
protected:
    void SetUp() override {
        // As in tuningc: names read from a source are copied into the name pool, not pointed at.
        FName::bExternalMemory = 0;
        // mkdtemp writes the final name over the six X characters, so the pattern must be a
        // writable array and not a literal.
        char Pattern[] = "/tmp/torvane-tuning-XXXXXX";
        ASSERT_NE(mkdtemp(Pattern), nullptr);
        m_Dir = Pattern;
        std::filesystem::create_directories(m_Dir / "tuning");
        // All three sources are copied, so a compile that fails does so over the one file a test
        // replaces.
        for (const char* File : {"characters.yaml", "damagesetters.yaml", "aimtemplates.yaml"})
            std::filesystem::copy_file(std::filesystem::path(TORVANE_DATA_DIR) / "tuning" / File,
                                       m_Dir / "tuning" / File);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    // Overwrites one source and returns its path as the error messages spell it. The temporary
    // stream closes at the end of its statement, so the text is on disk before the compile reads
    // it.
    std::string Replace(const char* File, const std::string& Text) {
        std::ofstream(m_Dir / "tuning" / File) << Text;
        return (m_Dir / "tuning" / File).string();
    }
    std::filesystem::path m_Dir;
};

TEST_F(TuningFolder, AimTemplatesNameBonesOfTheGamesTable) {
    struct Case {
        const char* Rule;
        const char* Bones;  // bone, end effector, plane of motion
        const char* Error;  // empty: accepted
    };
    const Case Cases[] = {
        {"known bones, any case", "bone: Spine2, endEffector: RightHand, planeOfMotion: spine1", ""},
        {"unknown end effector", "bone: spine2, endEffector: righthnd, planeOfMotion: spine1",
         "aim template T: righthnd is not a bone of the game's bone table"},
        {"the table's empty row", "bone: \"(NULL)\", endEffector: righthand, planeOfMotion: spine1",
         "aim template T: (NULL) is not a bone of the game's bone table"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Rule);
        // The entry stands on the second line of the text, which is why the expected messages
        // below begin with ":2: ".
        const std::string Path = Replace("aimtemplates.yaml", std::string("templates:\n  - {name: T, ") + C.Bones +
                                                                  ", minAngle: 0, maxAngle: 10}\n");
        std::map<std::string, std::vector<uint8_t>> Files;
        std::string Error;
        // An empty expected error means the compile must succeed, and then Error must have stayed
        // empty too.
        EXPECT_EQ(TuningCompileFolder(m_Dir.string(), &Files, &Error), C.Error[0] == 0);
        EXPECT_EQ(Error, C.Error[0] == 0 ? std::string() : Path + ":2: " + C.Error);
    }
}

// Each bad source is refused with its file and the line of the entry.
TEST_F(TuningFolder, BadSourcesAreRefusedWithTheirFileAndLine) {
    struct Case {
        const char* Rule;
        const char* File;
        const char* Text;
        const char* Error;  // after "<path>"
    };
    const Case Cases[] = {
        {"an empty character file", "characters.yaml", "", ":1: the file's top level must be a mapping"},
        {"a character file that is a list", "characters.yaml", "- AA\n", ":1: the file's top level must be a mapping"},
        {"a duplicated character", "characters.yaml", "characters:\n  AA: {name: A}\n  AA: {name: B}\n",
         ":3: duplicated key \"AA\""},
        {"an empty damage setter file", "damagesetters.yaml", "defaults: {}\n", ": no styles (a mapping)"},
        {"no aim templates", "aimtemplates.yaml", "templates: []\n", ": no templates (a list)"},
        {"an unknown character field, on its own line", "characters.yaml",
         "characters:\n  AA: {name: A}\n  BB:\n    name: B\n    helth: 5\n", ":5: BB: unknown character field helth"},
        {"an unknown damage setter field", "damagesetters.yaml", "styles:\n  0: {Strike: 1}\n  16: {Strik: 1}\n",
         ":3: unknown damage setter field Strik"},
        {"a damage setter byte past 255, on its own line", "damagesetters.yaml",
         "styles:\n  0:\n    Strike: 1\n    Strike_StylePoints: 300\n",
         ":4: damage setter field Strike_StylePoints: not a byte"},
        {"a character text too long, on its own line", "characters.yaml",
         "characters:\n  AA:\n    scale: 1.0\n    name: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
         ":4: AA: character field name: longer than 63 characters"},
        {"a multiplier that is not a number", "damagesetters.yaml",
         "styles:\n  0: {Strike_Momentum_Multiplier_Attack: .nan}\n",
         ":2: \".nan\" is not a finite number"},
        {"an aim template without its bone", "aimtemplates.yaml",
         "templates:\n  - {name: T, endEffector: RightHand, planeOfMotion: Spine1, minAngle: 0, maxAngle: 1}\n",
         ":2: aim template without bone"},
        {"an angle that is no number", "aimtemplates.yaml",
         "templates:\n  - {name: T, bone: Spine2, endEffector: RightHand, planeOfMotion: Spine1, minAngle: wide, "
         "maxAngle: 1}\n",
         ":2: "},
    };
    for (const Case& C : Cases) {
        // The framework has already run SetUp once before the body, so that folder is removed
        // before a new one is made. The last folder is left to the framework's own TearDown.
        TearDown();  // a fresh copy of the sample sources for each case
        SetUp();
        SCOPED_TRACE(C.Rule);
        // Replace comes after SetUp because m_Dir, and with it the path in the message, changes
        // with each case.
        const std::string Path = Replace(C.File, C.Text);
        std::map<std::string, std::vector<uint8_t>> Files;
        std::string Error;
        EXPECT_FALSE(TuningCompileFolder(m_Dir.string(), &Files, &Error));
        // Matches the start of the message only, so further text may follow.
        EXPECT_EQ(Error.rfind(Path + C.Error, 0), 0u) << Error;
    }
}

}  // namespace
