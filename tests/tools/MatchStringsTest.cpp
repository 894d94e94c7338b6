// The match string table's source: what is refused, how the table is laid out and what the symbol
// table says of each symbol; and the sample disc's table read back by the game's loaders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
        {"character past U+00FF", "10: \"Pin \\u2192 A\"\n", ":1: a text may hold only the characters U+0000 to U+00FF"},
    };
    for (const Case& c : cases) {
        std::vector<MatchString> strings;
        std::string error;
        EXPECT_FALSE(LoadText(c.text, &strings, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::vector<MatchString> strings;
    std::string error;
    ASSERT_TRUE(LoadText("20: \"Twenty\"\n10: [\"r\", \"p\", \"c\"]\n30: \"\\x9E Go \\xFF\"\n", &strings, &error))
        << error;
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[1].symbol, 10);
    EXPECT_EQ(strings[1].texts, (std::vector<std::string>{"r", "p", "c"}));
    // Characters U+0080 to U+00FF become the game's bytes: the button icons among them.
    EXPECT_EQ(strings[2].texts, (std::vector<std::string>{"\x9E Go \xFF"}));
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

// The help hints 13 to 31 show their buttons as icon characters of the controller's icon font (0x80 to
// 0x9F but 0x85 and 0x99, which draw as text), never as letters: every title names its move, and all but
// the kick-out hint (a stick to waggle) one button or more.
TEST(MatchStringsTest, TheHintTitlesShowTheirButtonsAsIcons) {
    std::vector<MatchString> texts;
    std::string error;
    ASSERT_TRUE(MatchStringsLoad(std::string(TORVANE_DATA_DIR) + "/strings/en.yaml", &texts, &error)) << error;
    const auto icon = [](char c) { return uint8_t(c) >= 0x80 && uint8_t(c) <= 0x9F && c != '\x85' && c != '\x99'; };
    int titles = 0;
    for (const MatchStringNeed& need : MatchStringNeeds()) {
        if (!need.run || need.symbol == 20227) continue;  // 20227 is hint 28's message
        ++titles;
        for (const MatchString& t : texts) {
            if (t.symbol != need.symbol) continue;
            ASSERT_EQ(t.texts.size(), 3u) << t.symbol;
            for (const std::string& text : t.texts) {
                const size_t colon = text.find(": ");
                ASSERT_NE(colon, std::string::npos) << text;
                const std::string buttons = text.substr(colon + 2);
                const size_t icons = size_t(std::count_if(buttons.begin(), buttons.end(), icon));
                // A stick to waggle and the remote to shake are no buttons.
                if (buttons == "waggle stick" || buttons == "shake") continue;
                EXPECT_GE(icons, 1u) << t.symbol << ": " << text;
                // Nothing else but the icons, the "+" between two of them and the word "hold".
                for (char c : buttons)
                    EXPECT_TRUE(icon(c) || c == ' ' || c == '+' || std::string("hold").find(c) != std::string::npos)
                        << t.symbol << ": " << text;
                EXPECT_EQ(text.find_first_of("\x85\x99"), std::string::npos) << t.symbol;
            }
        }
    }
    EXPECT_EQ(titles, 19);
}

// The buttons that give a match signal on each controller (the remote with nunchuk, the pad, the classic
// controller), by the controller scheme and the remote's modes (Z held: shift; C held: counter), as the
// hint titles write them.
struct FSignalButtons {
    const char* signal;
    const char* icons[3];
};
const FSignalButtons kSignalButtons[] = {
    {"PUNCH", {"\x80", "\x80", "\x8C"}},                              // A; A; y
    {"KICK", {"\x8C + \x80", "\x82", "\x8B"}},                       // Z + A; X; x
    {"GRAB", {"\x81", "\x81", "\x81"}},                               // B; B; b
    {"ACTION", {"\x8C + \x81", "\x83", "\x80"}},                     // Z + B; Y; a
    {"COUNTER", {"\x8B + \x81", "\x8A", "\x8E"}},                    // C + B; up; R
    {"REVERSAL", {"\x8B + \x80", "\x84", "\x8D"}},                   // C + A; Z; L
    {"LEFTTRIGGER", {"shake", "\x86", "\x8F"}},                       // the remote shaken; L; ZL
    {"EBUTTON_HOLD_STRIKE", {"hold \x8B + \x80", "hold \x84", "hold \x8D"}},  // C + A held; Z held; L held
};

const FSignalButtons& ButtonsOf(const std::string& signal) {
    for (const FSignalButtons& b : kSignalButtons)
        if (signal == b.signal) return b;
    ADD_FAILURE() << "no signal " << signal;
    return kSignalButtons[0];
}

const MatchString* Find(const std::vector<MatchString>& texts, int32_t symbol) {
    for (const MatchString& t : texts)
        if (t.symbol == symbol) return &t;
    return nullptr;
}

// Every hint title that names a button names the buttons of the signal its move is on, for each
// controller; the loading tips' words say the same.
TEST(MatchStringsTest, HintsAndTipsNameTheButtonsOfTheirSignals) {
    std::vector<MatchString> texts;
    std::string error;
    ASSERT_TRUE(MatchStringsLoad(std::string(TORVANE_DATA_DIR) + "/strings/en.yaml", &texts, &error)) << error;
    const struct {
        int32_t symbol;
        const char* signal;
    } Titles[] = {
        {20156, "LEFTTRIGGER"}, {20170, "ACTION"}, {20172, "LEFTTRIGGER"}, {20178, "ACTION"}, {20184, "ACTION"},
        {20188, "ACTION"}, {20190, "ACTION"}, {20192, "PUNCH"}, {20194, "GRAB"}, {20198, "PUNCH"}, {20200, "GRAB"},
        {20202, "GRAB"}, {20218, "GRAB"}, {20226, "EBUTTON_HOLD_STRIKE"}, {20228, "COUNTER"}, {20230, "REVERSAL"},
        {20232, "COUNTER"}, {20238, "ACTION"},
    };
    for (const auto& c : Titles) {
        const MatchString* t = Find(texts, c.symbol);
        ASSERT_NE(t, nullptr) << c.symbol;
        ASSERT_EQ(t->texts.size(), 3u) << c.symbol;
        for (int kind = 0; kind < 3; ++kind) {
            const std::string& text = t->texts[size_t(kind)];
            const size_t colon = text.find(": ");
            ASSERT_NE(colon, std::string::npos) << text;
            EXPECT_EQ(text.substr(colon + 2), ButtonsOf(c.signal).icons[kind]) << c.symbol << " controller " << kind;
        }
    }
    // The charge hint's message names the same held buttons as its title.
    const MatchString* charge = Find(texts, 20227);
    ASSERT_NE(charge, nullptr);
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(charge->texts[size_t(kind)].find(std::string("H") + (ButtonsOf("EBUTTON_HOLD_STRIKE").icons[kind] + 1) +
                                                   " to charge a strike"),
                  0u)
            << charge->texts[size_t(kind)];
    // The tips with a text per controller, each with the words of its signal's buttons.
    const struct {
        int32_t symbol;  // the remote's text; the pad's and the classic controller's follow
        const char* words[3];
    } Tips[] = {
        {46697, {"Press A to punch and Z + A to kick", "Press A to punch and X to kick", "Press y to punch and x to kick"}},
        {46701, {"press Z + B to pin", "press Y to pin", "press a to pin"}},                                     // ACTION
        {46721, {"Hold C and press B just as", "Press Up on the control pad just as", "Press R just as"}},     // COUNTER
        {46725, {"Hold C and press A as", "Press Z as", "Press L as"}},                                        // REVERSAL
        {46729, {"Press B to grab", "Press B to grab", "Press b to grab"}},                                    // GRAB
        {46735, {"press Z + B to climb", "press Y to climb", "press a to climb"}},                             // ACTION
        {46749, {"press Z + A.", "press X.", "press x."}},                                                     // KICK
        {46753, {"shake the remote", "press L", "press ZL"}},                                                  // LEFTTRIGGER
    };
    for (const auto& c : Tips)
        for (int kind = 0; kind < 3; ++kind) {
            const MatchString* t = Find(texts, c.symbol + kind);
            ASSERT_NE(t, nullptr) << c.symbol + kind;
            EXPECT_NE(t->texts[0].find(c.words[kind]), std::string::npos) << c.symbol + kind << ": " << t->texts[0];
        }
}

// The front end's prompts that name their own buttons (the prompt row's third place, drawn with the
// controller's icon font) lead with those buttons' icon characters, one per button, then a space and
// the word; no button is spelled as a letter. Each symbol is the remote's text; the pad's and the
// classic controller's follow.
TEST(MatchStringsTest, TheFrontEndPromptsShowTheirButtonsAsIcons) {
    std::vector<MatchString> texts;
    std::string error;
    ASSERT_TRUE(MatchStringsLoad(std::string(TORVANE_DATA_DIR) + "/strings/en.yaml", &texts, &error)) << error;
    const struct {
        int32_t symbol;
        const char* icons[3];
        const char* word;
    } Prompts[] = {
        {47805, {"\x82", "\x82", "\x8C"}, "Outfit"},                        // player select: 1; X; y
        {45199, {"\x92\x93", "\x83\x82", "\x8D\x8E"}, "Rotate"},          // create-a-player: - +; Y X; L R
    };
    const auto icon = [](char c) { return uint8_t(c) >= 0x80 && uint8_t(c) <= 0x9F && c != '\x85' && c != '\x99'; };
    for (const auto& c : Prompts)
        for (int kind = 0; kind < 3; ++kind) {
            const MatchString* t = Find(texts, c.symbol + kind);
            ASSERT_NE(t, nullptr) << c.symbol + kind;
            ASSERT_EQ(t->texts.size(), 1u) << c.symbol + kind;
            const std::string& text = t->texts[0];
            EXPECT_EQ(text, std::string(c.icons[kind]) + " " + c.word) << c.symbol + kind;
            const size_t space = text.find(' ');
            ASSERT_NE(space, std::string::npos) << text;
            EXPECT_TRUE(std::all_of(text.begin(), text.begin() + long(space), icon)) << c.symbol + kind;
        }
    // The start screen's prompt: plus on a remote or classic controller (the menus' prompt icon 0x93 in
    // both fonts), START on a pad (0x95; its button icon 0x85 would draw as text).
    const MatchString* start = Find(texts, 44020);
    const MatchString* startPad = Find(texts, 44021);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(startPad, nullptr);
    EXPECT_EQ(start->texts, (std::vector<std::string>{"Press \x93 to start"}));
    EXPECT_EQ(startPad->texts, (std::vector<std::string>{"Press \x95 to start"}));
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
