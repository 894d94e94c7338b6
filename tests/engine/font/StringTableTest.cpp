// String tables: lookups by string id, array reads and their bound, invalid ids, the language filter,
// sharing and damaged chunks.
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/QorMalloc.h"
#include "engine/StringTable.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/ChunkWriters.h"

namespace {

using StringTableTest = DrawEngineTest;

// Each call copies the bytes into a fresh QorMalloc block, so a test can load one vector
// repeatedly. The result of StringTableLoad, null included, is passed on for the caller to check.
s_string_table* LoadTable(const char* name, const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "StringTableTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return StringTableLoad(name, p, uint32_t(bytes.size()));
}

const std::vector<std::string> kStrings = {"one", "two", "three"};

// A table of the current language bound to data id 12.
void LoadAt12() {
    // Built with the current Language, so the language filter lets the table in. A failing ASSERT
    // returns only from this helper, and the calling test runs on.
    ASSERT_NE(LoadTable("MENU", TxtBytes(Language, 7, kStrings)), nullptr);
    DataRegister("MENU", "TXT", 12);
}

TEST_F(StringTableTest, IdZeroIsTheInvalidStringWithoutAnyTable) {
    EXPECT_STREQ(StringTableGetString(0), "<INVALID STRING ID>");
}

TEST_F(StringTableTest, AnIdNamesTheTableByDataIdAndTheStringByIndex) {
    LoadAt12();
    // The high 16 bits hold the data id and the low 16 the index: 0xC0002 is table 12, string 2.
    EXPECT_STREQ(StringTableGetString((12u << 16) | 2), "three");
    EXPECT_STREQ(StringTableGetString((12u << 16) | 0), "one");
    // The array begins at the id's own index, so list[0] is string 1 of the table.
    const char** list = StringTableGetStringAsArray((12u << 16) | 1);
    EXPECT_STREQ(list[0], "two");
    EXPECT_STREQ(list[1], "three");
}

TEST_F(StringTableTest, AnArrayReadMayTakeTheStringsToTheTablesEnd) {
    LoadAt12();
    // The count is what remains from the index on: 3 - 0 = 3, 3 - 2 = 1. Index 3, one past the
    // last string, gives 0 here, whereas the string lookup stops on it.
    EXPECT_EQ(StringTableStringsFrom((12u << 16) | 0), 3);
    EXPECT_EQ(StringTableStringsFrom((12u << 16) | 2), 1);
    EXPECT_EQ(StringTableStringsFrom((12u << 16) | 3), 0);
    EXPECT_EQ(StringTableStringsFrom((13u << 16) | 0), 0);  // no table
    EXPECT_EQ(StringTableStringsFrom(0), 0);
}

TEST_F(StringTableTest, AnIndexBeyondTheTableStops) {
    LoadAt12();
    EXPECT_DEATH(StringTableGetString((12u << 16) | 3), "StringTableGetString: Invalid id!");
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(StringTableGetStringAsArray((12u << 16) | 3), "id < \\(Uint32\\)table->numStrings");
}

TEST_F(StringTableTest, ATableNotLoadedStops) {
    EXPECT_DEATH(StringTableGetString((13u << 16) | 0), "StringTableGetString: String table not loaded!");
}

TEST_F(StringTableTest, ATableOfAnotherLanguageIsDropped) {
    Language = LANGUAGE_German;
    EXPECT_EQ(LoadTable("ENGLISH", TxtBytes(LANGUAGE_English | LANGUAGE_American, 0, kStrings)), nullptr);
    EXPECT_EQ(DataFindEntry("ENGLISH", "TXT"), nullptr);
    // Registering a dropped table's name must still leave id 20 without an entry.
    DataRegister("ENGLISH", "TXT", 20);
    EXPECT_EQ(DataGetEntry(20), nullptr);
    // The language value is a set of bits; one bit in common with Language is enough to keep the
    // table.
    s_string_table* german = LoadTable("GERMAN", TxtBytes(LANGUAGE_German | LANGUAGE_French, 0, kStrings));
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->numStrings, 3);
}

TEST_F(StringTableTest, TheWarmResetTakesTheEngineLanguage) { EXPECT_EQ(Language, QorLanguage.Get()); }

TEST_F(StringTableTest, ASecondLoadSharesAndTwoFreesRelease) {
    s_string_table* a = LoadTable("MENU", TxtBytes(Language, 0, kStrings));
    // The name decides, not the contents: the new strings are ignored and the first table comes
    // back. Two loads then need two frees before the entry goes.
    EXPECT_EQ(LoadTable("MENU", TxtBytes(Language, 0, {"other"})), a);
    StringTableFree(a);
    EXPECT_NE(DataFindEntry("MENU", "TXT"), nullptr);
    StringTableFree(a);
    EXPECT_EQ(DataFindEntry("MENU", "TXT"), nullptr);
    StringTableFree(nullptr);
}

TEST_F(StringTableTest, DamagedTablesFailWithAMessage) {
    const std::vector<uint8_t> good = TxtBytes(Language, 0, kStrings);
    // Patches a copy, so each case carries a single fault.
    auto patched = [&](uint32_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        BeWrite32(&b[at], value);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"negative count", patched(TXT_NUM_STRINGS, 0xFFFFFFFF)},
        {"count past the end", patched(TXT_NUM_STRINGS, 1000)},
        {"offset past the end", patched(TXT_STRING_LIST + 4, uint32_t(good.size()))},
        {"string not terminated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const auto& c : cases) {
        // A fresh capture per case keeps an earlier message from satisfying this check.
        ReportCapture capture;
        EXPECT_EQ(LoadTable("BAD", c.bytes), nullptr) << c.what;
        EXPECT_NE(capture.Text().find("StringTableLoad: Damaged string table BAD"), std::string::npos) << c.what;
        // A leftover entry would also be shared by the next case, which loads under the same name.
        EXPECT_EQ(DataFindEntry("BAD", "TXT"), nullptr) << c.what;
    }
}

}  // namespace
