// WAD archives loaded synchronously: chunk dispatch and binding, packed chunks, unsupported types,
// override archives, raw data blocks, random access through a table of contents, and damaged archives.
#include "engine/Wad.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Data.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "engine/SymbolTrans.h"
#include "tests/engine/files/DiscFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/WadBuilder.h"

namespace {

// Gives each test a disc folder it can fill through WriteDiscFile, and routes TIM chunks to the
// counting loader behind g_TestLoader. A test that needs the loader for a further type registers
// it itself, as the GAM test does.
class WadTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // Runs after the base SetUp, so the registration is made on the state that the base has
        // just prepared.
        RegisterTestLoader(FourCC("TIM"));
    }
};

// A packed chunk of `size` bytes.
WadChunkSpec PackedChunk(const char* name, uint32_t size, uint32_t seed) {
    // The flag 0x2000 marks the chunk as packed, while the payload is given here unpacked.
    // compressedLength is left alone, so a test that wants a false packed length has to set it
    // afterwards.
    WadChunkSpec c;
    c.name = name;
    c.type = "TIM";
    c.payload = PatternBytes(size, seed);
    c.flags = 0x2000;
    return c;
}

// Every file record is free again.
void ExpectNoOpenFiles() {
    // File handles count from 1, so the loop runs up to and including FILE_MAX_FILES. The handle
    // is printed on failure to show which record was left in use.
    for (int32_t h = 1; h <= FILE_MAX_FILES; ++h) EXPECT_EQ(NgcFileGetPtr(FileGetDVDInfo(h))->inUse, 0) << h;
}

}  // namespace

TEST_F(WadTest, OneChunkArchiveLoadsAndFrees) {
    std::vector<uint8_t> payload = PatternBytes(100, 1);
    WriteDiscFile("ONE.WAD", WadBuilder().Add("TEX", "TIM", payload, 17).End().Bytes());
    ReportCapture report;
    s_wad* list = WadLoad("ONE", 0);
    // Has to be an ASSERT: the lines below dereference the list, and a null one would crash the
    // whole test program instead of failing this test.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    EXPECT_EQ(list->override, nullptr);
    EXPECT_EQ(list->type, FourCC("TIM"));
    EXPECT_EQ(g_TestLoader.loads, 1);
    // The loader's pointer is read before WadFree, while the chunk's data entry is still
    // registered.
    EXPECT_EQ(std::memcmp(g_TestLoader.lastData, payload.data(), payload.size()), 0);
    EXPECT_EQ(DataGetAddr(17), g_TestLoader.lastData);  // bound to the header's id
    EXPECT_NE(report.Text().find("Wad Load: ONE\n-----------------------------\n"), std::string::npos);
    EXPECT_NE(report.Text().find("[TIM] TEX\t\t\t\t - 100 bytes\n"), std::string::npos);
    EXPECT_NE(report.Text().find("Total Size = "), std::string::npos);
    // Checked before WadFree on purpose: a synchronous load must have closed its file by the time
    // it returns, not when the list is freed.
    ExpectNoOpenFiles();
    WadFree(list);
    EXPECT_EQ(g_TestLoader.frees, 1);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
}

TEST_F(WadTest, NamesGetTheArchiveExtensionOnlyWhenMissing) {
    WriteDiscFile("A.WAD", WadBuilder().Add("X", "TIM", PatternBytes(8, 2)).End().Bytes());
    // This name is what "B.wad" would become if the extension were added although one is present.
    // The file exists, so such a mistake would make the load below succeed and the test fail.
    WriteDiscFile("B.wad.WAD", WadBuilder().Add("Y", "TIM", PatternBytes(8, 3)).End().Bytes());
    // Finds A.WAD, so the extension test and the disc lookup both ignore case.
    s_wad* a = WadLoad("a.wad", 0);
    EXPECT_NE(a, nullptr);
    ReportCapture report;
    EXPECT_EQ(WadLoad("B.wad", 0), nullptr);  // read unchanged: "B.WAD" is not on the disc
    EXPECT_NE(report.Text().find("Fileopen: Unable to open file \"B.WAD\"\n"), std::string::npos);
    WadFree(a);
}

TEST_F(WadTest, SymbolIdsBindThroughTheSymbolTable) {
    std::vector<int32_t> symbols(4, 0);
    // An id with the top bit set is an index into the symbol table: 0x80000003 means entry 3, and
    // entry 3 holds 99, so the chunk must be bound to id 99 and not to the number in its header.
    symbols[3] = 99;
    WriteDiscFile("SymTable.bin", SymTableBytes(symbols));
    // The table has to be loaded before the archive, since the chunk's id is translated while the
    // archive loads.
    SymbolTransLoad("SymTable.bin", 0);
    WriteDiscFile("S.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(8, 4), 0x80000003u).End().Bytes());
    s_wad* list = WadLoad("S", 0);
    EXPECT_EQ(DataGetEntry(99), DataFindEntry("TEX", "TIM"));
    WadFree(list);
}

TEST_F(WadTest, PackedChunkIsUnpackedInItsOwnBlock) {
    s_wad_header h = {};
    h.size = 1000;
    h.flags = 0x2000;
    // The block is 128 bytes larger than the unpacked size (1000 + 128 = 1128) and the packed
    // bytes are read to its very end (1128 - 600 = 528). Unpacking then writes from the front
    // while it reads from further back, and the slack keeps the output from running over input not
    // yet read.
    s_wad_chunk_layout layout = WadChunkLayout(h, 600);
    EXPECT_EQ(layout.blockSize, 1128u);
    EXPECT_EQ(layout.readOffset, 528u);
    EXPECT_EQ(layout.readLength, 600u);
    // Payloads that pack well, and a long tail that does not (its output would overtake its input).
    std::vector<uint8_t> packs = PatternBytes(200000, 5);
    std::vector<uint8_t> noise(150000);
    uint32_t x = 12345;
    // A linear congruential generator with a fixed start, so each run gets the same bytes. The top
    // byte is taken because the low bits of such a generator repeat after short periods and would
    // pack.
    for (uint8_t& b : noise) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> mixed = PatternBytes(100000, 6);
    mixed.insert(mixed.end(), noise.begin(), noise.end());
    WriteDiscFile("P.WAD", WadBuilder()
                               .AddCompressed("A", "TIM", packs)
                               .AddCompressed("B", "TIM", mixed, 0, 0x8000)
                               .End()
                               .Bytes());
    s_wad* list = WadLoad("P", 0);
    ASSERT_NE(list, nullptr);
    const TestResource* a = static_cast<const TestResource*>(list->address);
    const TestResource* b = static_cast<const TestResource*>(list->next->address);
    // The loader must be told the unpacked size; the packed length would show here as a smaller
    // number.
    EXPECT_EQ(a->size, packs.size());
    EXPECT_EQ(std::memcmp(a->dataEntry->addr, packs.data(), packs.size()), 0);
    EXPECT_EQ(b->size, mixed.size());
    EXPECT_EQ(std::memcmp(b->dataEntry->addr, mixed.data(), mixed.size()), 0);
    WadFree(list);
}

// Chunks read every way the disc layer reads them give their own bytes: what the window holds already is
// copied from it; past the window, long ones go straight into their block (whole, or up to a tail that
// comes through the window), long packed ones straight into space of their own that they are unpacked
// from, short ones through the window; the chunk after each is read from where the last read left off.
// The first two chunks start on 32-byte positions.
TEST_F(WadTest, ChunksGiveTheirBytesHoweverTheyAreRead) {
    // Where a read puts its bytes: in the shared window, in the chunk's final block, or in a
    // separate space that holds packed bytes until they are unpacked.
    enum Read { kWindow, kBlock, kApart };
    struct Case {
        const char* what;
        uint32_t size;
        bool packed;
        Read read;  // where the bytes past the window go
    };
    // The first chunk's header takes 32 bytes, so 65504 bytes of payload end at position 65536,
    // and the 131072 after them are exactly 64 disc sectors of 2048. In the second case 50003 is a
    // multiple of neither 2048 nor 32, which leaves a tail that a direct read cannot take.
    const Case cases[] = {
        {"a long chunk of whole sectors", 65504 + 131072, false, kBlock},
        {"a long chunk with a tail", 65504 + 50000 + 3, false, kBlock},
        {"a short chunk", 700, false, kWindow},
        {"a long packed chunk", 600000 + 7, true, kApart},
        {"a short packed chunk", 300, true, kWindow},
    };
    WadBuilder archive;
    std::vector<std::vector<uint8_t>> payloads;
    uint32_t x = 99;
    for (uint32_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // Seeds 20 and up for the cases and 40 and up for the small chunks keep the contents
        // apart, so bytes read from a wrong place do not match by chance.
        payloads.push_back(PatternBytes(cases[i].size, 20 + i));
        // A run of noise in every 64 bytes: packed, the long packed chunk stays longer than the window.
        for (size_t k = 0; cases[i].packed && k < payloads.back().size(); ++k)
            payloads.back()[k] = k % 64 < 40 ? uint8_t(k / 64) : uint8_t((x = x * 1103515245u + 12345u) >> 24);
        // Names differ from case to case because chunks of the same name and type share one data
        // entry, which would hide the later payloads.
        const std::string name = "C" + std::to_string(i);
        if (cases[i].packed) archive.AddCompressed(name, "TIM", payloads.back());
        else archive.Add(name, "TIM", payloads.back());
        // A small chunk after each, so every read starts where the last one ended.
        archive.Add("S" + std::to_string(i), "TIM", PatternBytes(32, 40 + i));
    }
    WriteDiscFile("R.WAD", archive.End().Bytes());
    // Cleared right before the load, so the log holds the reads of this WadLoad and entry 0 is the
    // one that brought the first header.
    DVDHostClearReadLog();
    s_wad* list = WadLoad("R", 0);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(DVDHostReadCount(), 0u);
    const void* window = DVDHostReadLog(0)->addr;  // the first header comes through the window
    // Marks the reads whose target lies in a chunk's final block. What is left over at the end
    // went either to the window or to separate space.
    std::vector<bool> placed(DVDHostReadCount(), false);
    uint32_t apartExpected = 0;
    const s_wad* r = list;
    // Steps by two records, since a small chunk follows each case. After the last pair r becomes
    // null, and the loop ends on the count before r is used again.
    for (uint32_t i = 0; i < sizeof cases / sizeof cases[0]; ++i, r = r->next->next) {
        ASSERT_NE(r, nullptr);
        const TestResource* res = static_cast<const TestResource*>(r->address);
        EXPECT_EQ(res->size, payloads[i].size()) << cases[i].what;
        EXPECT_EQ(std::memcmp(res->dataEntry->addr, payloads[i].data(), payloads[i].size()), 0) << cases[i].what;
        bool intoBlock = false;
        const uint8_t* block = static_cast<const uint8_t*>(res->dataEntry->addr);
        for (uint32_t k = 0; k < DVDHostReadCount(); ++k) {
            const uint8_t* to = static_cast<const uint8_t*>(DVDHostReadLog(k)->addr);
            // The start address of the read decides. The range is the unpacked payload, so packed
            // bytes read straight into the final block would be caught as well.
            if (to >= block && to < block + payloads[i].size()) intoBlock = true, placed[k] = true;
        }
        // Compared both ways: the long plain chunks must have a direct read, and the short and the
        // packed ones must not.
        EXPECT_EQ(intoBlock, cases[i].read == kBlock) << cases[i].what;
        apartExpected += cases[i].read == kApart;
        // Must use the same seed as the builder loop above. A wrong file position after the big
        // chunk shows up here, in the chunk that follows it.
        const std::vector<uint8_t> small = PatternBytes(32, 40 + i);
        const TestResource* next = static_cast<const TestResource*>(r->next->address);
        EXPECT_EQ(std::memcmp(next->dataEntry->addr, small.data(), small.size()), 0) << cases[i].what;
    }
    uint32_t apart = 0;
    // Counts reads that went neither to a block nor to the window. One case is kApart, so exactly
    // one such read is expected: the long packed chunk's remainder must come in a single read.
    for (uint32_t k = 0; k < DVDHostReadCount(); ++k) apart += !placed[k] && DVDHostReadLog(k)->addr != window;
    EXPECT_EQ(apart, apartExpected);
    WadFree(list);
}

// A damaged packed chunk stops the program on every way in, naming the archive, the chunk (by type, name
// and place in the file) and what is wrong: a packed length above the size, or the decoder's error.
TEST_F(WadTest, DamagedPackedChunkHaltsNamingArchiveChunkAndError) {
    enum Way { kWhole, kTable, kBackground };
    struct Case {
        const char* what;
        Way way;
        bool lengthTooLarge;  // else the packed stream is damaged
        const char* message;
    };
    // The messages are regular expressions, hence the escaped brackets and dots. The loads by
    // WadLoad and WadOpen name the file with its extension, the background load names the archive
    // as it was given, "DMG". The whole load also prints the decoder's own error line before the
    // archive's.
    const Case cases[] = {
        {"whole load, damaged stream", kWhole, false,
         "LZO Decompression Error: LZO_E_[A-Z_]+\n.*WAD: \\[TIM\\] BAD - Damaged packed chunk 2 in DMG\\.WAD "
         "\\(LZO_E_[A-Z_]+\\)!"},
        {"table of contents, damaged stream", kTable, false,
         "WAD: \\[TIM\\] BAD - Damaged packed chunk 2 in DMG\\.WAD \\(LZO_E_[A-Z_]+\\)!"},
        {"background load, damaged stream", kBackground, false,
         "WAD: \\[TIM\\] BAD - Damaged packed chunk 2 in DMG \\(LZO_E_[A-Z_]+\\)!"},
        {"whole load, packed length", kWhole, true,
         "WAD: \\[TIM\\] BAD - Damaged packed chunk 2 in DMG\\.WAD \\(a packed length of 1001 bytes for 1000 "
         "unpacked\\)!\n.*Compressed Data Size larger than Uncompressed Data Size!\n"},
        {"table of contents, packed length", kTable, true,
         "Damaged packed chunk 2 in DMG\\.WAD \\(a packed length of 1001 bytes for 1000 unpacked\\)!\n.*"
         "Compressed Data Size larger than Uncompressed Data Size!\n"},
        {"background load, packed length", kBackground, true,
         "Damaged packed chunk 2 in DMG \\(a packed length of 1001 bytes for 1000 unpacked\\)!\n.*"
         "Compressed Data Size larger than Uncompressed Data Size!\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WadChunkSpec bad = PackedChunk("BAD", 1000, 8);
        // One byte over the unpacked size of 1000, the smallest packed length that breaks the
        // rule.
        if (k.lengthTooLarge) bad.compressedLength = 1001;
        // The table of contents is chunk 0, an intact packed chunk 1, the damaged one 2, then the end marker.
        std::vector<uint8_t> bytes = WadBuilder().AddChunk(PackedChunk("GOOD", 600, 9)).AddChunk(bad).WithToc().End().Bytes();
        // The last 32 bytes are the archive's end header, and the three before them close the LZO
        // stream. Flipping the first of those leaves the header and its lengths intact, so the
        // fault is found by the decoder and not by a length check.
        if (!k.lengthTooLarge) bytes[bytes.size() - 32 - 3] ^= 0xFF;  // the damaged stream's end marker
        WriteDiscFile("DMG.WAD", bytes);
        switch (k.way) {
            case kWhole:
                // EXPECT_EXIT runs the load in a child process, so the halt does not end the test
                // program and the parent goes on with the next case.
                EXPECT_EXIT(WadLoad("DMG", 0), testing::ExitedWithCode(1), k.message);
                break;
            case kTable: {
                s_wad_toc* toc = WadOpen("DMG");
                ASSERT_NE(toc, nullptr);
                // The intact packed chunk is read first, which shows that the table and the
                // decoder work and that the halt below comes from the damaged chunk alone.
                EXPECT_NE(WadReadData(toc, "GOOD", "TIM"), nullptr);
                EXPECT_EXIT(WadReadData(toc, "BAD", "TIM"), testing::ExitedWithCode(1), k.message);
                // The halt happened in the child, so the parent still holds the table open and has
                // to close it before the next case writes DMG.WAD anew.
                WadClose(toc);
                break;
            }
            case kBackground:
                EXPECT_EXIT(WadLoadAsyncWait("DMG", 0), testing::ExitedWithCode(1), k.message);
                break;
        }
    }
}

TEST_F(WadTest, UnsupportedTypeIsReportedAndItsBlockFreed) {
    WriteDiscFile("U.WAD", WadBuilder().Add("THING", "XYZ", PatternBytes(40, 9)).Add("MODEL", "PHM", PatternBytes(8, 1))
                               .Add("P", "PHO", PatternBytes(8, 2)).End().Bytes());
    ReportCapture report;
    s_wad* list = WadLoad("U", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(report.Text().find("WAD: Unsupported type XYZ\n"), std::string::npos);
    // Shows that one unsupported chunk does not end the load: the chunks behind it are still
    // dispatched, and PHO is passed over without a message.
    EXPECT_NE(report.Text().find("WAD: Unsupported type PHM\n"), std::string::npos);  // no model loader yet
    EXPECT_EQ(report.Text().find("WAD: Unsupported type PHO\n"), std::string::npos);
    // The unsupported chunk keeps its record in the list but has no address, and WadFree has to
    // cope with such a record.
    EXPECT_EQ(list->address, nullptr);
    WadFree(list);
}

TEST_F(WadTest, UserTypesTakeTheirLoaderAndTheTableHoldsEight) {
    RegisterTestLoader(FourCC("GAM"));
    WriteDiscFile("G.WAD", WadBuilder().Add("LEVEL", "GAM", PatternBytes(16, 3)).End().Bytes());
    s_wad* list = WadLoad("G", 0);
    EXPECT_EQ(g_TestLoader.loads, 1);
    WadFree(list);
    // Builds the types US1 to US7 by putting the digit in the third character. Null loaders will
    // do, because no chunk of these types is loaded.
    for (int i = 1; i < 8; ++i) WadRegisterType(FourCC("US") | uint32_t('0' + i) << 8, nullptr, nullptr);
    // Starts after the table has been filled, so the exact comparison below covers the ZZZ
    // registration alone.
    ReportCapture report;
    WadRegisterType(FourCC("ZZZ"), nullptr, nullptr);
    EXPECT_EQ(report.Text(), "WAD: User Type Table Full\n");
}

TEST_F(WadTest, OverrideArchiveIsLoadedFirstAndWins) {
    // Different seeds, so the contents tell which archive a chunk came from.
    std::vector<uint8_t> mine = PatternBytes(32, 10), theirs = PatternBytes(32, 11);
    WriteDiscFile("LVL.WAD", WadBuilder().Add("TEX", "TIM", mine).Add("RAW", "BIN", mine).End().Bytes());
    WriteDiscFile("LVL.OWD", WadBuilder().Add("TEX", "TIM", theirs).Add("RAW", "BIN", theirs).End().Bytes());
    ReportCapture report;
    // The name is given with .WAD, and the override is looked for under the same name with .OWD in
    // its place.
    s_wad* list = WadLoad("LVL.WAD", WAD_FLAG_OVERRIDE);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->override, nullptr);
    EXPECT_NE(report.Text().find("Wad Load Override: LVL.OWD\n"), std::string::npos);
    EXPECT_LT(report.Text().find("Wad Load: LVL.OWD"), report.Text().find("Wad Load: LVL.WAD"));
    // The override wins because it is loaded first: when the main archive brings the same name and
    // type, the entry already there is kept and its data is not replaced.
    EXPECT_EQ(std::memcmp(DataFind("TEX", "TIM"), theirs.data(), 32), 0);
    EXPECT_EQ(std::memcmp(DataFind("RAW", "BIN"), theirs.data(), 32), 0);
    // One reference from each archive. WadFree must therefore release the override's list as well,
    // or the entry would outlive the call and the last two checks would fail.
    EXPECT_EQ(DataFindEntry("RAW", "BIN")->refCount, 2);
    report.Clear();
    WadFree(list);
    EXPECT_NE(report.Text().find("Wad Free Override\n"), std::string::npos);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("RAW", "BIN"), nullptr);
}

TEST_F(WadTest, ArchiveWithoutChunksGivesNothing) {
    WriteDiscFile("E.WAD", WadBuilder().End().Bytes());
    EXPECT_EQ(WadLoad("E", 0), nullptr);
    EXPECT_EQ(WadLoad("MISSING", 0), nullptr);
    ExpectNoOpenFiles();
    // Without an end marker the archive ends at its last byte (the disc's padding is no chunk).
    WriteDiscFile("N.WAD", WadBuilder().Add("T", "TIM", PatternBytes(5, 1)).Bytes());
    s_wad* list = WadLoad("N", 0);
    ASSERT_NE(list, nullptr);
    // Padding behind the last chunk taken for another header would appear here as a second record.
    EXPECT_EQ(list->next, nullptr);
    WadFree(list);
}

TEST_F(WadTest, TableOfContentsGivesSingleChunksByNameAndType) {
    std::vector<uint8_t> tex = PatternBytes(300, 12), raw = PatternBytes(5000, 13);
    WriteDiscFile("R.WAD", WadBuilder()
                               .Add("ARENA", "PHM", PatternBytes(64, 14))
                               .Add("ARENA", "TIM", tex, 33)
                               .AddCompressed("DATA", "BIN", raw)
                               .WithToc()
                               .End()
                               .Bytes());
    s_wad_toc* toc = WadOpen("R");
    ASSERT_NE(toc, nullptr);
    // Two ARENA chunks and DATA. Neither the table's own chunk nor the end marker is counted.
    EXPECT_EQ(toc->numEntries, 3u);
    EXPECT_EQ(WadFindToc("ARENA", "TIM"), toc);
    // The name alone is not enough: ARENA is in the archive twice, as PHM and as TIM, and a type
    // it lacks must find nothing.
    EXPECT_EQ(WadFindToc("ARENA", "SPR"), nullptr);
    // WadReadData runs the type's loader and binds the id, as a whole load does. The result
    // belongs to the open table, so it is not passed to WadFree; WadClose releases it.
    s_wad* t = WadReadData(toc, "ARENA", "TIM");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::memcmp(DataFind("ARENA", "TIM"), tex.data(), tex.size()), 0);
    EXPECT_EQ(DataGetEntry(33), DataFindEntry("ARENA", "TIM"));
    void* data = nullptr;
    // WadRead hands out the unpacked bytes without running a loader or registering them, and the
    // caller owns the block and must free it.
    s_wad_toc_entry* e = WadRead(toc, "DATA", "BIN", &data);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::memcmp(data, raw.data(), raw.size()), 0);
    QorMallocFree(data);
    ReportCapture report;
    EXPECT_EQ(WadReadData(toc, "NONE", "TIM"), nullptr);
    EXPECT_EQ(report.Text(), "WadRead: Wad not found (NONE.TIM)!\n");
    report.Clear();
    WadClose(toc);
    // rfind with position 0 can match at the start alone, so this asks that the report begins with
    // the line.
    EXPECT_EQ(report.Text().rfind("Wad Close\n", 0), 0u);
    EXPECT_EQ(DataFindEntry("ARENA", "TIM"), nullptr);
    ExpectNoOpenFiles();
}

TEST_F(WadTest, OpeningNeedsATableOfContentsAndAFreeRecord) {
    WriteDiscFile("NOTOC.WAD", WadBuilder().Add("T", "TIM", PatternBytes(8, 1)).End().Bytes());
    ReportCapture report;
    EXPECT_EQ(WadOpen("NOTOC"), nullptr);
    EXPECT_NE(report.Text().find("WadOpen: No TOC chunk in file NOTOC!\n"), std::string::npos);
    WriteDiscFile("T.WAD", WadBuilder().Add("T", "TIM", PatternBytes(8, 1)).WithToc().End().Bytes());
    // One archive opened again and again shares its file record: the tables run out first.
    std::vector<s_wad_toc*> open;
    // Eight is the number of table records. All stay open until the ninth attempt has failed for
    // want of one.
    for (int i = 0; i < 8; ++i) {
        open.push_back(WadOpen("T"));
        ASSERT_NE(open.back(), nullptr);
    }
    report.Clear();
    EXPECT_EQ(WadOpen("T"), nullptr);
    EXPECT_NE(report.Text().find("WadOpen: Out of WAD_TOC records!\n"), std::string::npos);
    // Each successful open needs its own close, even though the file record behind them is shared.
    for (s_wad_toc* toc : open) WadClose(toc);
    ExpectNoOpenFiles();
}

TEST_F(WadTest, TableOfContentsCountIsHeldToItsChunk) {
    std::vector<uint8_t> bytes = WadBuilder().Add("T", "TIM", PatternBytes(8, 1)).WithToc().End().Bytes();
    // The table is the archive's first chunk, so byte 26 lies in its header, where the count is
    // kept as a big-endian 16-bit number. The chunk's size is left as it was, and it bounds the
    // count: room for 1 entry gives 1, not 500.
    BeWrite16(&bytes[26], 500);  // 500 entries claimed, 1 held
    WriteDiscFile("C.WAD", bytes);
    s_wad_toc* toc = WadOpen("C");
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->numEntries, 1u);
    EXPECT_NE(WadReadData(toc, "T", "TIM"), nullptr);
    WadClose(toc);
}

// Every damaged archive takes the failure path: no crash, no read outside the data, no file left open,
// nothing left registered.
TEST_F(WadTest, DamagedArchivesFailCleanly) {
    std::vector<uint8_t> good = SampleArchive();
    // Takes each length from 0 to one byte short of the whole, so the cuts fall in headers, in
    // payloads and between chunks.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        WriteDiscFile("CUT.WAD", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), false);
        s_wad* list = WadLoad("CUT", 0);
        // The list is not checked first: a cut may fail and give null, or still give a list, and
        // WadFree has to take both.
        WadFree(list);
        // Checked after each cut, since an entry left behind would be shared by the next load and
        // hide which cut leaked it.
        EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr) << cut;
        EXPECT_EQ(DataFindEntry("RAW", "BIN"), nullptr) << cut;
    }
    ExpectNoOpenFiles();
    // Each is damage in the named archive, never a want of memory.
    struct {
        const char* rule;
        // The size written in the header, while the payload stays at 64 bytes. In 32 bits
        // 0xFFFFFFF0 plus 128 of slack wraps to 112, which would look like a small valid block, so
        // the size must be judged before anything is added to it.
        uint32_t size;
        const char* line;
    } sizes[] = {{"a size beyond the file", 5000, "WAD: [TIM] BAD - Chunk runs past the end of the file in S.WAD ("},
                 {"a size that wraps with the slack", 0xFFFFFFF0u,
                  "WAD: [TIM] BAD - Damaged chunk in S.WAD (a size of 4294967280 bytes, beyond any chunk)!\n"},
                 {"a size no heap holds", 0x7FFFFFFFu,
                  "WAD: [TIM] BAD - Damaged chunk in S.WAD (a size of 2147483647 bytes, beyond any chunk)!\n"}};
    for (const auto& c : sizes) {
        WadChunkSpec desc;
        desc.name = "BAD";
        desc.type = "TIM";
        desc.payload = PatternBytes(64, 4);
        desc.size = c.size;
        // The good chunk comes first, so it has been loaded by the time the bad one fails. The
        // whole load must then be undone, which the check for OK below confirms.
        WriteDiscFile("S.WAD", WadBuilder().Add("OK", "TIM", PatternBytes(8, 5)).AddChunk(desc).End().Bytes());
        ReportCapture report;
        EXPECT_EQ(WadLoad("S", 0), nullptr) << c.rule;
        EXPECT_NE(report.Text().find(c.line), std::string::npos) << c.rule << "\n" << report.Text();
        EXPECT_EQ(report.Text().find("Out of RAM"), std::string::npos) << c.rule;
        EXPECT_EQ(DataFindEntry("OK", "TIM"), nullptr) << c.rule;
    }
    ExpectNoOpenFiles();
}

TEST_F(WadTest, DamagedChunkNamesArePrintedEscaped) {
    WadChunkSpec desc;
    // Holds an escape byte, a backslash and a byte above ASCII. Printed raw, the first would begin
    // a terminal control sequence.
    desc.name = std::string("B\x1b[2J\\") + char(0xC3);
    desc.type = "T\nM";
    desc.payload = PatternBytes(64, 4);
    desc.size = 5000;  // beyond the file
    WriteDiscFile("E.WAD", WadBuilder().AddChunk(desc).End().Bytes());
    ReportCapture report;
    EXPECT_EQ(WadLoad("E", 0), nullptr);
    // Unprintable bytes come out as \x and two hex digits, while "[2J" stays as it is. The
    // backslash is escaped too, as \x5C, so a name that contains the text of an escape cannot be
    // mistaken for an escaped byte.
    EXPECT_NE(report.Text().find("WAD: [T\\x0AM] B\\x1B[2J\\x5C\\xC3 - Chunk runs past the end of the file"),
              std::string::npos)
        << report.Text();
}

TEST_F(WadTest, DamagedTableOfContentsFailsCleanly) {
    std::vector<uint8_t> good = WadBuilder()
                                    .Add("A", "TIM", PatternBytes(100, 1))
                                    .AddCompressed("B", "TIM", PatternBytes(3000, 2))
                                    .WithToc()
                                    .Bytes();
    // An entry pointing outside the file.
    std::vector<uint8_t> bad = good;
    // The table's header fills the first 32 bytes, so this is the field 20 bytes into the first
    // entry, the one that places the chunk in the file.
    BeWrite32(&bad[32 + 20], 0x10000000);
    WriteDiscFile("O.WAD", bad, false);
    s_wad_toc* toc = WadOpen("O");
    // Opening succeeds all the same: an entry's position is checked when the entry is read, not
    // when the table is opened.
    ASSERT_NE(toc, nullptr);
    ReportCapture report;
    EXPECT_EQ(WadReadData(toc, "A", "TIM"), nullptr);
    EXPECT_EQ(report.Text(), "WadRead: Bad entry (A.TIM)!\n");
    WadClose(toc);
    // Steps of 7 share no factor with the 32-byte headers, so the cuts drift through different
    // places in headers and entries.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        WriteDiscFile("CUT.WAD", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), false);
        if (s_wad_toc* t = WadOpen("CUT")) {
            // The results are ignored, because a cut may leave one chunk whole and the other not.
            // What counts is that both reads return and that the close leaves no file open.
            WadReadData(t, "A", "TIM");
            WadReadData(t, "B", "TIM");
            WadClose(t);
        }
    }
    ExpectNoOpenFiles();
}
