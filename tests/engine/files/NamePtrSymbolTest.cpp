// Name pointer tables and the symbol translation table.
#include <gtest/gtest.h>

#include "engine/QorNamePtrTable.h"
#include "engine/SymbolTrans.h"
#include "tests/engine/files/DiscFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/WadBuilder.h"
#include "tools/lib/BeWriter.h"

namespace {
class NamePtrTest : public DiscTest {};
class SymbolTransTest : public DiscTest {};
}  // namespace

// Adding the same name with the same value only raises the count and returns 0. Another value
// returns 2 and the stored 5 stays; a lookup with the wrong case finds nothing.
TEST_F(NamePtrTest, SameNameCountsAndAnotherValueIsRefused) {
    CNamePtrTable table(3);
    const char name[16] = "ROPE";
    EXPECT_EQ(table.Add(name, 5), 0);
    EXPECT_EQ(table.Add(name, 5), 0);
    EXPECT_EQ(table.Find("ROPE")->m_RefCount, 2u);
    EXPECT_EQ(table.Add(name, 6), 2);
    EXPECT_EQ(table.GetValue("ROPE"), 5);
    EXPECT_EQ(table.GetValue("rope"), NAME_PTR_NOT_FOUND);
}

TEST_F(NamePtrTest, NamesSharingTheirFirst16CharactersAreOne) {
    CNamePtrTable table(3);
    // Sixteen letters fill the array and leave no terminator, so the table must stop at 16
    // characters on its own.
    const char name[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
    table.Add(name, 9);
    EXPECT_EQ(table.GetValue("ABCDEFGHIJKLMNOPQRS"), 9);
}

TEST_F(NamePtrTest, FullPoolRefusesTheNextName) {
    CNamePtrTable table(3);
    static const char names[4][16] = {"A", "B", "C", "D"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.Add(names[i], i), 0);
    ReportCapture report;
    // A full pool returns 2, the same code as a conflicting value; the report is what names the
    // cause.
    EXPECT_EQ(table.Add(names[3], 3), 2);
    EXPECT_EQ(report.Text(), "CNamePtr: Out of records!\n");
    EXPECT_EQ(table.Find("D"), nullptr);
}

TEST_F(NamePtrTest, HashFoldsSignedCharacters) {
    EXPECT_EQ(CNamePtrTable::Hash(""), 0u);
    EXPECT_EQ(CNamePtrTable::Hash("A"), uint32_t('A'));
    // h = ((0x41 << 4) + 0x42) = 0x452.
    EXPECT_EQ(CNamePtrTable::Hash("AB"), 0x452u & 127);
    // A negative byte: h = 0xFFFFFFFF, its top nibble folded down and cleared: 0x0FFFFF0F.
    EXPECT_EQ(CNamePtrTable::Hash("\xFF"), 0x0Fu);
}

TEST_F(SymbolTransTest, SymbolNumbersTranslateToDataIds) {
    EXPECT_EQ(SymbolTransLookup(0), -1);  // no table yet
    std::vector<int32_t> symbols(8, 0);
    symbols[7] = 1234;
    WriteDiscFile("SymTable.bin", SymTableBytes(symbols));
    SymbolTransLoad("SymTable.bin", 0);
    EXPECT_EQ(SymbolTransLookup(7), 1234);
    // The top bit marks a symbol number and is removed before the lookup. An id without it, as on
    // the next line, passes through unchanged.
    EXPECT_EQ(SymbolTransDataId(0x80000007u), 1234);
    EXPECT_EQ(SymbolTransDataId(1234), 1234);
    // Eight symbols are numbered 0 to 7, so 8 is the first without an entry.
    EXPECT_EQ(SymbolTransLookup(8), -1);
}

TEST_F(SymbolTransTest, DamagedTableLeavesNoTable) {
    struct {
        const char* rule;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than its header", {0, 0, 0}},
        {"count beyond the file", BeWriter().U32(100).U32(8).U32(1).Bytes()},
        {"list offset beyond the file", BeWriter().U32(1).U32(0x7FFFFFF0).U32(1).Bytes()},
        {"count that wraps", BeWriter().U32(0x40000001).U32(8).U32(1).Bytes()},
    };
    // Each table starts with a count and a list offset, 8 bytes in all. 100 entries of 4 bytes
    // need 400, but only 4 follow. 0x40000001 x 4 wraps to 4 in 32 bits, which would seem to fit
    // exactly.
    for (auto& c : cases) {
        SymbolTransColdReset();
        // Unpadded, since zeros added up to 32 bytes would give the three-byte file a whole
        // header.
        WriteDiscFile("SymTable.bin", c.bytes, false);
        ReportCapture report;
        SymbolTransLoad("SymTable.bin", 0);
        EXPECT_EQ(SymbolTransLookup(0), -1) << c.rule;
        EXPECT_NE(report.Text().find("SymbolTransLoad: Bad symbol table \"SymTable.bin\"\n"), std::string::npos)
            << c.rule;
    }
    SymbolTransColdReset();
    // A missing file ends the same way as a damaged one: lookups give -1.
    SymbolTransLoad("Missing.bin", 0);
    EXPECT_EQ(SymbolTransLookup(0), -1);
}
