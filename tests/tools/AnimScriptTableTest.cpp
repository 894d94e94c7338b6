// The script command table reader: parameter names and defaults of the generated classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/game/UnMiniCore/AssertText.h"
#include "tools/lib/AnimScriptTable.h"

namespace {

// Writes command tables of a single entry, runs the reader on them and checks either the parsed
// definition or the error text; a last test reads the game's own table. Each test gets its own
// temporary folder, created before it and removed after it. ReadLine puts the entry on the second
// line of commands.yaml, and the refusal tests depend on that when they look for the line number
// in the error.
class AnimScriptTableTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-anstable-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports a failed removal there instead of throwing, so
        // cleanup cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    // Reads a table of one command line.
    bool ReadLine(const std::string& line, std::vector<AnsCommandDef>* defs, std::string* error) {
        const std::string path = m_Dir + "/commands.yaml";
        std::ofstream(path) << "commands:\n  - " << line << "\n";
        return AnsReadCommandTable(path, defs, error);
    }
    std::string m_Dir;
};

TEST_F(AnimScriptTableTest, ParamsGiveNamesAndDefaultsInReadOrder) {
    std::vector<AnsCommandDef> defs;
    std::string error;
    ASSERT_TRUE(ReadLine("{tag: 0x0bcf8965, keyword: \"TimeScale\", class: C, factory: first, unit: game, args: \"F I S\", "
                         "params: \"mTimeScale=1.0 mTickDuration mBone=hips\", effect: none}",
                         &defs, &error))
        << error;
    ASSERT_EQ(defs.size(), 1u);
    ASSERT_EQ(defs[0].params.size(), 3u);
    EXPECT_EQ(defs[0].params[0].name, "mTimeScale");
    EXPECT_EQ(defs[0].params[0].value, "1.0");
    EXPECT_EQ(defs[0].params[1].name, "mTickDuration");
    // A name without an equals sign has no default and leaves the value empty. The form "a=" is
    // refused below, so the two cannot be confused.
    EXPECT_EQ(defs[0].params[1].value, "");
    EXPECT_EQ(defs[0].params[2].value, "hips");
    EXPECT_TRUE(defs[0].noEffect);
}

struct BadParams {
    const char* Rule;
    const char* fields;  // after the class name
    const char* message;
};
// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class AnimScriptTableRefuses : public AnimScriptTableTest, public testing::WithParamInterface<BadParams> {};
TEST_P(AnimScriptTableRefuses, WithItsLine) {
    std::vector<AnsCommandDef> defs;
    std::string error;
    // The fields are spliced in before the closing brace, so each case supplies only the end of an
    // otherwise valid entry.
    EXPECT_FALSE(ReadLine(std::string("{tag: 0x0bcf8965, keyword: \"K\", class: C, factory: first, unit: game, ") +
                              GetParam().fields + "}",
                          &defs, &error));
    EXPECT_NE(error.find("commands.yaml:2: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}
// 4294967296 is 2 to the 32nd, one more than even an unsigned 32-bit word holds. The last case has
// matching args and params and fails only for want of "effect: none"; several earlier cases lack
// it too, yet their error must still name the parameter fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimScriptTableRefuses,
    testing::Values(BadParams{"generated without names", "args: \"I\"", "names its parameters"},
                    BadParams{"fewer names than kinds", "args: \"I F\", params: \"a\"", "params names 1 parameters, args 2"},
                    BadParams{"more names than kinds", "args: \"I\", params: \"a b\"", "params names 2 parameters, args 1"},
                    BadParams{"a name twice", "args: \"I I\", params: \"a a\"", "a given twice"},
                    BadParams{"not an identifier", "args: \"I\", params: \"2a\"", "not an identifier"},
                    BadParams{"fraction for an int", "args: \"I\", params: \"a=1.5\"", "does not suit its kind I"},
                    BadParams{"int beyond 32 bits", "args: \"I\", params: \"a=4294967296\"", "does not suit its kind I"},
                    BadParams{"text for a float", "args: \"F\", params: \"a=x\"", "does not suit its kind F"},
                    BadParams{"empty default", "args: \"F\", params: \"a=\"", "empty default"},
                    BadParams{"other effect", "args: \"\", effect: some", "effect can only be none"},
                    BadParams{"generated with an effect", "args: \"I\", params: \"a\"", "does nothing when run (effect: none)"}),
    RuleName<BadParams>);

// With "hand: true" the entry passes with two kinds in args, no params and no "effect: none", and
// its parameter list stays empty.
TEST_F(AnimScriptTableTest, HandClassesMayLeaveTheirParamsOut) {
    std::vector<AnsCommandDef> defs;
    std::string error;
    EXPECT_TRUE(ReadLine("{tag: 0x0bcf8965, keyword: \"K\", class: C, factory: first, unit: game, args: \"I F\", hand: true}", &defs,
                         &error))
        << error;
    EXPECT_TRUE(defs[0].params.empty());
}

TEST_F(AnimScriptTableTest, TheGamesTableReads) {
    std::vector<AnsCommandDef> defs;
    std::string error;
    ASSERT_TRUE(AnsReadCommandTable(std::string(TORVANE_DATA_DIR) + "/ans/commands.yaml", &defs, &error)) << error;
    // Hand-written classes may omit params and entries without a class name are skipped; the rest
    // need one parameter per kind.
    for (const AnsCommandDef& d : defs)
        if (!d.hand && !d.className.empty()) {
            EXPECT_EQ(d.params.size(), d.args.size()) << d.keyword;
        }
}

}  // namespace
