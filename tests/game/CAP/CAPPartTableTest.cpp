// The parts table: the sample table's look-ups, the empty and damaged files, and what the loader does
// with names and string indices it cannot trust.
#include "game/CAP/CAPPartTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/CAP/CapPartsFile.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/CapData.h"

namespace {

// The id of the eCSMT_HAIR group: the tests expect look-ups by this id and by that type to reach
// the same entries.
constexpr uint32_t kTableHairId = 0x35D8FC99;

// A parts file from strings and entries, with header counts that may lie.
std::vector<uint8_t> PartsFile(const std::vector<std::string>& strings, const std::vector<CAPPartDBEntry>& entries,
                               int32_t numStrings, int32_t numEntries) {
    BeWriter w;
    // Two 4-byte counts and 8 zero bytes make a 16-byte header. It has to match
    // kCapPartsHeaderSize, which a later test uses to find a string slot.
    w.S32(numStrings).S32(numEntries).Zeros(8);
    for (const std::string& s : strings) w.Text(s, kCapPartsStringSize);
    for (const CAPPartDBEntry& e : entries) {
        uint8_t raw[kCapPartsEntrySize];
        EncodeCapPartEntry(e, raw);
        w.Raw(raw, sizeof raw);
    }
    return w.Bytes();
}
// The honest form: both counts are taken from the vectors themselves.
std::vector<uint8_t> PartsFile(const std::vector<std::string>& strings, const std::vector<CAPPartDBEntry>& entries) {
    return PartsFile(strings, entries, int32_t(strings.size()), int32_t(entries.size()));
}

CAPPartDBEntry Entry(uint32_t id, uint16_t wad, uint16_t model = 0) {
    // Fields not set here stay zero, and string index 0 names nothing.
    CAPPartDBEntry e{};
    e.ID = id;
    e.wadname = wad;
    e.modelname = model;
    e.texturelayer = 3;
    return e;
}

class CAPPartTableTest : public DiscFolderTest {
protected:
    void TearDown() override {
        // The table is global and LoadCapDatabase keeps one that is already loaded, so without
        // this the next test would see this test's table instead of its own file.
        FreeCapDatabase();
        DiscFolderTest::TearDown();
    }
    void WriteParts(const std::vector<uint8_t>& bytes) { Write(kCapPartsFileName, bytes); }
    void ExpectEmpty(const char* what) {
        // A failed load still leaves a table object, only an empty one. The ASSERT leaves just
        // this helper, not the calling test, but it does so before the pointer is used.
        ASSERT_NE(CapPartsTable, nullptr) << what;
        EXPECT_EQ(CapPartsTable->NumStrings(), 0) << what;
        EXPECT_EQ(CapPartsTable->NumEntries(), 0) << what;
        for (int t = 0; t < eCSMT_MAX; ++t) EXPECT_EQ(CapPartsTable->GetEntry(CAP_SELECTED_MESH_TYPE(t), 0), nullptr) << what;
        EXPECT_EQ(CapPartsTable->FindFirstEntry(kTableHairId), nullptr) << what;
        EXPECT_EQ(CapPartsTable->GetString(1), nullptr) << what;
    }
};

TEST_F(CAPPartTableTest, TheSampleTableAnswersByGroupTypeAndById) {
    CapPartsSource source;
    std::string error;
    ASSERT_TRUE(CapPartsLoad(std::string(TORVANE_DATA_DIR) + "/cap/parts.yaml", &source, &error)) << error;
    // The sample source is encoded to file bytes and written to the disc folder, so the entries
    // checked below have passed through the real loader.
    WriteParts(CapPartsBytes(source));
    LoadCapDatabase();
    CAPPartTable* table = CapPartsTable;
    ASSERT_NE(table, nullptr);
    const long hairs = table->GetNumEntries(kTableHairId);
    EXPECT_EQ(hairs, 2);
    const CAPPartDBEntry* first = table->GetEntry(eCSMT_HAIR, 0);
    ASSERT_NE(first, nullptr);
    // Pointers are compared, not contents: type, id and first-entry search must all arrive at the
    // same entry in the table.
    EXPECT_EQ(first, table->FindFirstEntry(kTableHairId));
    EXPECT_EQ(first, table->GetEntry(kTableHairId, 0));
    EXPECT_STREQ(table->GetString(first->modelname), "HAIR01");
    EXPECT_STREQ(table->GetString(table->GetEntry(eCSMT_HAIR, 1)->modelname), "HAIR02");
    EXPECT_STREQ(table->GetString(first->thumbnailwadname), "CAP/THUMBHD.WAD");
    EXPECT_EQ(table->GetString(first->texturename), nullptr);
    struct Case {
        const char* what;
        const CAPPartDBEntry* entry;
    };
    // Valid hair indices are 0 and 1, so the count itself, 2, is the first index past the end. The
    // remaining cases fail on the sign of the index or for want of a group.
    for (const Case& c : {Case{"hair at its count", table->GetEntry(eCSMT_HAIR, hairs)},
                          Case{"negative index", table->GetEntry(eCSMT_HAIR, -1)},
                          Case{"an id no group carries", table->GetEntry(0x12345678ul, 0)},
                          Case{"the boots' alternative", table->GetEntry(eCSMT_BOOTS_X, 0)},
                          Case{"the head", table->GetEntry(eCSMT_HEAD, 0)}})
        EXPECT_EQ(c.entry, nullptr) << c.what;
    EXPECT_EQ(table->GetNumEntries(0), 0);
    EXPECT_STREQ(table->GetString(table->GetEntry(eCSMT_TOPS, 1)->modelname), "TOP_029");
    EXPECT_EQ(table->GetEntry(eCSMT_SKIN_TYPE, 0)->defaults, 0xFFFFFFu);
    EXPECT_EQ(table->GetEntry(eCSMT_MASK_DESIGNS, 0), table->FindFirstEntry(kCapMaskDesignsId));

    // Loading again keeps the table: the file is read once.
    WriteParts({});
    // The file on disc is now empty. Had it been read again, the hair count below would have
    // dropped from 2 to 0.
    LoadCapDatabase();
    EXPECT_EQ(CapPartsTable, table);
    EXPECT_EQ(CapPartsTable->GetNumEntries(kTableHairId), hairs);
    FreeCapDatabase();
    EXPECT_EQ(CapPartsTable, nullptr);
    // A second free, with the pointer already null, must be harmless; TearDown relies on this too
    // when a test has freed the table itself.
    FreeCapDatabase();
}

TEST_F(CAPPartTableTest, OneStringAndNoEntriesLoadsWithEveryGroupEmpty) {
    WriteParts(PartsFile({""}, {}));
    LoadCapDatabase();
    ASSERT_NE(CapPartsTable, nullptr);
    EXPECT_EQ(CapPartsTable->NumStrings(), 1);
    // Index 0 gives null even though the table holds one string, so callers can treat it as "no
    // name".
    EXPECT_EQ(CapPartsTable->GetString(0), nullptr);
    for (int t = 0; t < eCSMT_MAX; ++t) EXPECT_EQ(CapPartsTable->GetEntry(CAP_SELECTED_MESH_TYPE(t), 0), nullptr) << t;
    EXPECT_EQ(CapPartsTable->GetNumEntries(kTableHairId), 0);
}

TEST_F(CAPPartTableTest, AMissingShortOrOverCountedFileLeavesTheTableEmpty) {
    // The well-formed file that the cut-short case below is made from by dropping its last byte.
    const std::vector<uint8_t> good = PartsFile({"", "CAP/HAIR.WAD"}, {Entry(kTableHairId, 1)});
    struct Case {
        const char* what;
        bool write;
        std::vector<uint8_t> bytes;
    };
    // Each file lies in one way. Claiming 3 strings where 2 exist moves the entries one slot
    // further on and past the end. 0x7FFFFFFF entries times the entry size does not fit in 32
    // bits, so a size check done in that width could wrap and accept the file.
    const Case cases[] = {
        {"missing", false, {}},
        {"shorter than the header", true, {0, 0, 0, 1, 0, 0}},
        {"one entry cut short", true, {good.begin(), good.end() - 1}},
        {"more strings than the file holds", true, PartsFile({"", "A"}, {Entry(kTableHairId, 1)}, 3, 1)},
        {"a huge entry count", true, PartsFile({""}, {}, 1, 0x7FFFFFFF)},
        {"a negative string count", true, PartsFile({""}, {}, -1, 0)},
        {"a negative entry count", true, PartsFile({""}, {}, 1, -5)},
    };
    for (const Case& c : cases) {
        // Without freeing first, the load would keep the previous case's table and never look at
        // the file.
        FreeCapDatabase();
        // Clears what the previous case wrote, so that a case with write unset finds no file.
        // Removing a file that is not there is no error.
        std::filesystem::remove(std::filesystem::path(m_Disc) / kCapPartsFileName);
        if (c.write) WriteParts(c.bytes);
        LoadCapDatabase();
        ExpectEmpty(c.what);
    }
}

TEST_F(CAPPartTableTest, NamesEndInsideTheirSlotAndIndicesPastTheTableNameNothing) {
    // Strings have indices 0 to 2. The second entry asks for 7 and for 3, the first index past the
    // end, and the third entry carries id 0.
    std::vector<uint8_t> bytes = PartsFile({"", "CAP/HAIR.WAD", "HAIR01"},
                                           {Entry(kTableHairId, 1, 2), Entry(kTableHairId, 7, 3), Entry(0, 1)});
    // The second name fills all 32 bytes of its slot.
    std::memset(&bytes[kCapPartsHeaderSize + 2 * kCapPartsStringSize], 'N', kCapPartsStringSize);
    WriteParts(bytes);
    LoadCapDatabase();
    ASSERT_NE(CapPartsTable, nullptr);
    // The entry with id 0 still counts towards the table's total, though no group will list it.
    ASSERT_EQ(CapPartsTable->NumEntries(), 3);
    const CAPPartDBEntry* second = CapPartsTable->GetEntry(eCSMT_HAIR, 1);
    ASSERT_NE(second, nullptr);
    // The loader replaces both bad indices with 0 in the entry itself, so later look-ups get the
    // "no name" index.
    EXPECT_EQ(second->wadname, 0);
    EXPECT_EQ(second->modelname, 0);
    EXPECT_EQ(CapPartsTable->GetString(second->wadname), nullptr);
    const char* name = CapPartsTable->GetString(CapPartsTable->GetEntry(eCSMT_HAIR, 0)->modelname);
    ASSERT_NE(name, nullptr);
    // Of the 32 filled bytes 31 remain: the last one gives way to the terminator, so the name
    // cannot run on into the entries behind it.
    EXPECT_EQ(std::string(name), std::string(31, 'N'));
    // An entry of id 0 is counted by no group.
    EXPECT_EQ(CapPartsTable->GetNumEntries(0), 0);
    // The head has no group id, which reads as 0. It must not pick up the entry whose own id is 0.
    EXPECT_EQ(CapPartsTable->GetEntry(eCSMT_HEAD, 0), nullptr);
}

}  // namespace
