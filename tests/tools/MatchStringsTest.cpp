// The match string table's source: what is refused, how the table is laid out and what the symbol
// table says of each symbol; and the sample disc's table read back by the game's loaders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lib/MatchStrings.h"

namespace {

// The source text written to a scratch file and read back.
bool LoadText(const std::string& text, std::vector<MatchString>* out, std::string* error) {
    char path[] = "/tmp/torvane-strings-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << text;
    const bool ok = MatchStringsLoad(path, out, error);
    std::remove(path);
    return ok;
}

TEST(MatchStringsTest, TheSourceRefusesRepeatsRunsNotOfThreeAndBrokenTexts) {
    struct Case {
        const char* what;
        const char* text;
        const char* reason;  // part of the refusal; the line follows the file's name
    } cases[] = {
        {"repeated symbol", "10: \"a\"\n11: \"b\"\n10: \"c\"\n", ":3: duplicated key \"10\" (first on line 1)"},
        {"run of two", "10: [\"a\", \"b\"]\n", ":1: symbol 10: a run has three texts (remote, pad, classic), not 2"},
        {"run of four", "10: [\"a\", \"b\", \"c\", \"d\"]\n", "not 4"},
        {"empty text", "10: \"\"\n", ":1: text"},
        {"symbol not a number", "ten: \"a\"\n", ":1: symbol must be a number"},
        {"not a map", "- \"a\"\n", ":1: the file must map symbols to texts"},
    };
    for (const Case& c : cases) {
        std::vector<MatchString> strings;
        std::string error;
        EXPECT_FALSE(LoadText(c.text, &strings, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::vector<MatchString> strings;
    std::string error;
    ASSERT_TRUE(LoadText("20: \"Twenty\"\n10: [\"r\", \"p\", \"c\"]\n", &strings, &error)) << error;
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[1].symbol, 10);
    EXPECT_EQ(strings[1].texts, (std::vector<std::string>{"r", "p", "c"}));
}

TEST(MatchStringsTest, TheLayoutRefusesClashesAndWhatTheGameNeedsButLacks) {
    const std::vector<MatchString> texts = {{10, {"ten"}}, {11, {"r", "p", "c"}}};
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, std::string>> names;
        std::vector<MatchStringNeed> needs;
        const char* reason;
    } cases[] = {
        {"name on a text's symbol", {{11, "Ann"}}, {}, "the roster name \"Ann\" takes symbol 11, which already has a text"},
        {"two names on one symbol", {{30, "Ann"}, {30, "Bo"}}, {}, "the roster name \"Bo\" takes symbol 30"},
        {"needed symbol missing", {}, {{12, false}}, "symbol 12 has no text, and the game needs it"},
        {"needed run given single", {}, {{10, true}}, "symbol 10 must be a run of three texts"},
    };
    for (const Case& c : cases) {
        MatchStringTable table;
        std::string error;
        EXPECT_FALSE(MatchStringsLayout(texts, c.names, c.needs, &table, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(MatchStringsTest, TextsStandByAscendingSymbolWithRunsTogetherAndTheSymbolTableNamesTheirPlaces) {
    const std::vector<MatchString> texts = {{500, {"five hundred"}}, {20, {"r", "p", "c"}}, {7, {"seven"}}};
    MatchStringTable table;
    std::string error;
    ASSERT_TRUE(MatchStringsLayout(texts, {{300, "Ann"}}, {{20, true}, {7, false}}, &table, &error)) << error;
    EXPECT_EQ(table.strings, (std::vector<std::string>{"seven", "r", "p", "c", "Ann", "five hundred"}));
    EXPECT_EQ(table.symbols,
              (std::vector<std::pair<int32_t, int32_t>>{{7, 0}, {20, 1}, {300, 4}, {500, 5}}));

    std::vector<int32_t> values(10, -1);
    values[3] = 0x10002;  // a sound
    ASSERT_TRUE(MatchStringsAddSymbols(table, &values, &error)) << error;
    ASSERT_EQ(values.size(), 501u);
    EXPECT_EQ(values[3], 0x10002);
    EXPECT_EQ(values[7], 41 << 16 | 0);
    EXPECT_EQ(values[20], 41 << 16 | 1);
    EXPECT_EQ(values[21], -1);
    EXPECT_EQ(values[300], 41 << 16 | 4);
    EXPECT_EQ(values[500], 41 << 16 | 5);

    std::vector<int32_t> taken(8, -1);
    taken[7] = 0x640001;
    EXPECT_FALSE(MatchStringsAddSymbols(table, &taken, &error));
    EXPECT_NE(error.find("symbol 7 has a text but already stands for a sound or an animation"), std::string::npos);
}

// Every hint title from 13 on, the message 20227 and nothing else the game reads is a run; the tips
// are 106 single symbols.
TEST(MatchStringsTest, TheNeededSymbolsMarkTheRunsTheGameReads) {
    int runs = 0, tips = 0;
    for (const MatchStringNeed& n : MatchStringNeeds()) {
        runs += n.run;
        tips += n.symbol >= 46660 && n.symbol <= 46765;
    }
    EXPECT_EQ(runs, 19 + 1);
    EXPECT_EQ(tips, 106);
    auto need = [](int32_t symbol) {
        for (const MatchStringNeed& n : MatchStringNeeds())
            if (n.symbol == symbol) return int(n.run);
        return -1;
    };
    EXPECT_EQ(need(20156), 1);  // hint 13's title
    EXPECT_EQ(need(20157), 0);
    EXPECT_EQ(need(20174), 0);  // hint 0's title
    EXPECT_EQ(need(20227), 1);
    EXPECT_EQ(need(20238), 1);
    EXPECT_EQ(need(2811), 0);
    EXPECT_EQ(need(74927), 0);
    EXPECT_EQ(need(20204), -1);
}

// The sample's source passes its own checks.
TEST(MatchStringsTest, TheSampleSourceLaysOut) {
    std::vector<MatchString> texts;
    std::string error;
    ASSERT_TRUE(MatchStringsLoad(std::string(TORVANE_DATA_DIR) + "/strings/en.yaml", &texts, &error)) << error;
    MatchStringTable table;
    ASSERT_TRUE(MatchStringsLayout(texts, {}, MatchStringNeeds(), &table, &error)) << error;
    for (const std::string& s : table.strings) EXPECT_LE(s.size(), 127u) << s;
}

}  // namespace
