// The data registry: sharing and release, names and types, data ids and their checks, symbol ids, the
// one retrace per frame pass, listing, and the tracking list.
#include "engine/Data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Draw.h"
#include "engine/QorMalloc.h"
#include "engine/SymbolTrans.h"
#include "tests/engine/files/DiscFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/WadBuilder.h"

namespace {

class DataTest : public DiscTest {
protected:
    // The block passes to the registry only when a load makes a new entry. A load that is shared
    // or refused leaves it with the test, which must free it.
    static uint8_t* Block() { return static_cast<uint8_t*>(QorMalloc(64, "Malloc", "Test", 1)); }
};

}  // namespace

// DataRemoveCheck foretells what DataRemove will return without giving up a reference: 0 while two
// holders remain, 1 when the next release is the last.
TEST_F(DataTest, SecondLoadSharesAndTheLastReleaseFrees) {
    uint8_t* block = Block();
    s_DATA_ENTRY* a = DataLoad("ARENA", "TIM", block, -1);
    ASSERT_NE(a, nullptr);
    uint8_t* other = Block();
    EXPECT_EQ(DataLoad("ARENA", "TIM", other, -1), a);  // the caller keeps its own block
    QorMallocFree(other);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(DataFind("ARENA", "TIM"), block);
    EXPECT_EQ(DataRemoveCheck(a), 0);
    EXPECT_EQ(DataRemove(a), 0);
    EXPECT_EQ(DataRemoveCheck(a), 1);
    EXPECT_EQ(DataRemove(a), 1);
    EXPECT_EQ(DataFindEntry("ARENA", "TIM"), nullptr);
}

// Both the stored name and the name looked up are cut to 16 characters, so two longer names that
// differ only after the P meet in one entry. Case still counts.
TEST_F(DataTest, NamesCountTo16CharactersAndTypesKeepEntriesApart) {
    s_DATA_ENTRY* e = DataLoad("ABCDEFGHIJKLMNOPQRST", "TIM", Block(), -1);
    EXPECT_EQ(DataFindEntry("ABCDEFGHIJKLMNOPxyz", "TIM"), e);
    EXPECT_STREQ(e->name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(DataFindEntry("abcdefghijklmnop", "TIM"), nullptr);
    s_DATA_ENTRY* f = DataLoad("ABCDEFGHIJKLMNOP", "SPR", Block(), -1);
    EXPECT_NE(f, e);
    EXPECT_EQ(DataLoad("NOBLOCK", "TIM", nullptr, -1), nullptr);
    EXPECT_EQ(DataFindEntry("NOBLOCK", "TIM"), nullptr);
    uint8_t* block = Block();
    EXPECT_EQ(DataLoad(nullptr, "TIM", block, -1), nullptr);
    QorMallocFree(block);
}

TEST_F(DataTest, DataIdsAreBoundAndChecked) {
    s_DATA_ENTRY* e = DataLoad("FONT", "FNT", Block(), 12);
    EXPECT_EQ(DataGetEntry(12), e);
    ReportCapture report;
    // A bad id is reported but is not fatal, and the entry keeps its earlier binding: id 12 still
    // gives FONT further down.
    DataRegister("FONT", "FNT", 5764);
    EXPECT_EQ(report.Text(), "DataRegister: Invalid id (5764)\n");
    report.Clear();
    EXPECT_EQ(DataGetAddr(5764), nullptr);
    // A find from the back limited to position 0 is a "starts with" test; it stops before the line
    // number, which may change.
    EXPECT_EQ(report.Text().rfind("Assertion Failure: \"newId < DEBUG_DATAFILE_COUNT\"\n  File: Data\n  Line: ", 0), 0u);
    EXPECT_NE(report.Text().find("id out of range\n"), std::string::npos);
    report.Clear();
    EXPECT_EQ(DataGetNameById(13), nullptr);
    EXPECT_EQ(report.Text(), "DataGetNameById: Data file not loaded (13)!\n");
    EXPECT_STREQ(DataGetNameById(12), "FONT");
    // An id out of range given at creation binds nothing.
    report.Clear();
    // Only the binding fails: the entry itself is still made and returned.
    EXPECT_NE(DataAdd("BAD", "FNT", Block(), 9000), nullptr);
    EXPECT_EQ(report.Text(), "DataRegister: Invalid id (9000)\n");
}

TEST_F(DataTest, ReleasingLeavesASlotReboundToAnotherEntry) {
    s_DATA_ENTRY* a = DataLoad("A", "BIN", Block(), 5);
    DataRegister("A", "BIN", 6);  // moves: slot 5 no longer names it
    EXPECT_EQ(DataGetEntry(5), nullptr);
    s_DATA_ENTRY* b = DataLoad("B", "BIN", Block(), -1);
    DataRegister("B", "BIN", 6);
    // The last id bound to A was 6, which now names B. The release must clear a slot only if it
    // still holds the entry being released, or B would lose its id.
    DataRemove(a);
    EXPECT_EQ(DataGetEntry(6), b);
}

// An id with its top bit set is a symbol number: 0x80000007 is symbol 7, which the table turns
// into data id 1234. The table has to be loaded before such an id is looked up.
TEST_F(DataTest, SymbolIdsGoThroughTheSymbolTable) {
    std::vector<int32_t> symbols(8, 0);
    symbols[7] = 1234;
    WriteDiscFile("SymTable.bin", SymTableBytes(symbols));
    SymbolTransLoad("SymTable.bin", 0);
    uint8_t* block = Block();
    DataLoad("SYM", "TIM", block, 1234);
    EXPECT_EQ(DataGetAddr(int32_t(0x80000007u)), block);
    ReportCapture report;
    // Symbol 8 is one past the eight in the table, so it has no data id and the range check
    // reports it.
    EXPECT_EQ(DataGetAddr(int32_t(0x80000008u)), nullptr);
    EXPECT_NE(report.Text().find("id out of range\n"), std::string::npos);
}

TEST_F(DataTest, ReleasesWithinOneFrameWaitForOneRetrace) {
    s_DATA_ENTRY* entries[50];
    for (int i = 0; i < 50; ++i) entries[i] = DataLoad(("E" + std::to_string(i)).c_str(), "BIN", Block(), -1);
    // Taken after the loads, so that only the releases are measured. Each entry has a single
    // holder, so all 50 removals are real ones, yet together they may wait for just one retrace.
    uint32_t before = VBlankCount;
    for (s_DATA_ENTRY* e : entries) EXPECT_EQ(DataRemove(e), 1);
    EXPECT_EQ(VBlankCount - before, 1u);
}

TEST_F(DataTest, ListingStopsAtTheMaximum) {
    for (int i = 0; i < 5; ++i) DataLoad(("T" + std::to_string(i)).c_str(), "TIM", Block(), -1);
    DataLoad("S", "SPR", Block(), -1);
    // Room for the five TIM entries loaded above. The call with a maximum of 10 relies on there
    // being no more of them, so adding entries means enlarging this array.
    s_data_list_entry out[5];
    EXPECT_EQ(DataGetList(out, "TIM", 3), 3);
    EXPECT_EQ(DataGetList(out, "TIM", 10), 5);
    // Four bytes, so the terminator is compared too.
    EXPECT_EQ(std::memcmp(out[0].type, "TIM", 4), 0);
}

TEST_F(DataTest, ReleasingAnEntryTwiceHalts) {
    s_DATA_ENTRY* e = DataLoad("TWICE", "BIN", Block(), -1);
    DataRemove(e);
    // The death test runs the second release in a child process, so the halt does not end this
    // one.
    EXPECT_DEATH(DataRemove(e), "Removed a pointer more than once! Previously freed by Data");
}

class DataSmallPoolTest : public DataTest {
protected:
    // Set in the constructor because SetUp hands the value to DataWarmReset; in the test body it
    // would come too late.
    DataSmallPoolTest() { m_MaxData = 4; }
};

TEST_F(DataSmallPoolTest, FullPoolGivesNoEntry) {
    // The names must differ: a repeated one would share an entry and leave a record free.
    for (int i = 0; i < 4; ++i) ASSERT_NE(DataLoad(("P" + std::to_string(i)).c_str(), "BIN", Block(), -1), nullptr);
    ReportCapture report;
    uint8_t* block = Block();
    EXPECT_EQ(DataLoad("P4", "BIN", block, -1), nullptr);
    QorMallocFree(block);
    EXPECT_EQ(report.Text(), "DATA: Out of data records!\n");
}
