// The script compiler's check of typed buff starts against the buff parameter records.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "tools/lib/AnimScriptCompiler.h"

namespace {

// Wraps one command line in the smallest script source, compiles it and checks whether the buff
// name it carries is accepted. Typed starts are compared with a list of record names that the
// caller may pass, while the older commands are compared with the known compositions without any
// list. The last test takes the record names from the sample's buff data and compiles the sample
// scripts.
std::string OneLine(const std::string& line) {
    return "sets:\n  - set: Movement\n    scripts:\n      - script: S\n        anim: S\n        commands:\n          - " +
           line + "\n";
}

TEST(AnscBuffRecords, ATypedStartMustNameARecord) {
    // The records are in capitals while a passing case writes taunt_std, so the comparison must
    // ignore case. An empty name counts as an unknown record, not as a request for no buff.
    const std::vector<std::string> records = {"OD_PUNCH", "TAUNT_STD"};
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"[0, ApplyGameBuffOutgoingDamage, OD_PUNCH, 0, 1]", true},
        {"[0, ApplyGameBuffTaunt, taunt_std, 1]", true},  // names ignore case
        {"[0, ApplyGameBuffTaunt, TAUNT_BIG, 1]", false},
        {"[0, ApplyGameBuffToTagPartner, \"\", 1, 0, 0, 0, 0]", false},
        {"[0, ApplyGameBuff, 1, 0, Game_Buffs.GameBuff_Taunt]", true},  // a composition, not a record
    };
    for (const auto& c : cases) {
        AnsFileData file;
        std::string error;
        EXPECT_EQ(AnsCompileSources({{"t.yaml", OneLine(c.line)}}, &file, &error, &records), c.ok) << c.line;
        if (!c.ok) {
            EXPECT_NE(error.find("names no buff parameter record"), std::string::npos) << error;
        }
    }
    // Without a record list nothing is checked.
    AnsFileData file;
    // The same TAUNT_BIG line is refused above; here the record argument is left out and it
    // compiles.
    std::string error;
    EXPECT_TRUE(AnsCompileSources({{"t.yaml", OneLine("[0, ApplyGameBuffTaunt, TAUNT_BIG, 1]")}}, &file, &error));
}

TEST(AnscBuffRecords, AnOlderBuffCommandMustNameAComposition) {
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"[0, ApplyGameBuff, 1, 0, Game_Buffs.GameBuff_Ground_Count_Damage]", true},
        {"[0, ApplyGameBuffNEW, 0, 0, game_buffs.gamebuff_pinminigame]", true},  // names ignore case
        {"[0, ApplyGameBuffNEW, 2, 0, Game_Buffs.Game_Weapon_Buff]", true},     // builds nothing, by design
        {"[0, ApplyGameBuff, 1, 0, GameBuff_PinMiniGame]", false},              // without its prefix
        {"[0, ApplyGameBuffNEW, 0, 0, Game_Buffs.Anything]", false},
        {"[0, ApplyGameBuff, 1, 0, \"\"]", false},
    };
    // The whole dotted name has to match: game_buffs.gamebuff_pinminigame passes in lower case,
    // but GameBuff_PinMiniGame without its prefix does not.
    for (const auto& c : cases) {
        AnsFileData file;
        std::string error;
        EXPECT_EQ(AnsCompileSources({{"t.yaml", OneLine(c.line)}}, &file, &error), c.ok) << c.line;
        if (!c.ok) {
            EXPECT_NE(error.find("names no player-buff composition"), std::string::npos) << error;
        }
    }
}

TEST(AnscBuffRecords, TheSampleScriptsNameOnlySampleRecords) {
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(AnsReadBuffRecordNames(std::string(TORVANE_SOURCE_ROOT) + "/data/buffs", &names, &error)) << error;
    // Looking for one known record shows that the reader returned real names and not just success
    // with an empty list.
    EXPECT_NE(std::find(names.begin(), names.end(), "OD_PUNCH"), names.end());
    AnsFileData file;
    EXPECT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
}

}  // namespace
