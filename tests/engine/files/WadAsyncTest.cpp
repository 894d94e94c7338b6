// WAD archives loaded in the background by "WadLoadThread": order, collecting, waiting, errors and
// aborts, the status records, override archives, the minimum data set and forced frees.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Data.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Wad.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/files/DiscFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/WadBuilder.h"
#include "tools/lib/BeWriter.h"

namespace {

// Drives the background archive loader one frame at a time. Each test writes small archives to the
// disc folder, requests them, and runs frames with EventWait so that the loading thread can move
// the status record on from its start state. A finished record is exchanged for the chunk list
// through WadLoadStatus and the list goes back through WadFree, while a record in the error state
// is given up with WadLoadAbort. Checks read the record, the captured reports, the data registry
// and the counters of g_TestLoader, which handles the TIM and PHA chunks.
class WadAsyncTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        RegisterTestLoader(FourCC("TIM"));
        RegisterTestLoader(FourCC("PHA"));
    }
    // Runs frames until the load leaves the given state or the frames run out.
    static void RunFramesWhile(const s_wad_status* status, e_wad_state state, int frames = 50) {
        while (frames-- > 0 && status->state == state) EventWait(1);
    }
};

// The seed is part of each chunk name, so archives made with different seeds share no resource.
// ManyChunks(3, 2) holds C2_0, C2_1 and C2_2, each of 40 bytes.
std::vector<uint8_t> ManyChunks(int count, uint32_t seed) {
    WadBuilder b;
    for (int i = 0; i < count; ++i) b.Add("C" + std::to_string(seed) + "_" + std::to_string(i), "TIM", PatternBytes(40, seed + i));
    return b.End().Bytes();
}

}  // namespace

TEST_F(WadAsyncTest, QueuedLoadsFinishInOrder) {
    WriteDiscFile("A.WAD", ManyChunks(300, 1));  // more than one frame's steps
    WriteDiscFile("B.WAD", ManyChunks(3, 2));
    ReportCapture report;
    s_wad_status* a = WadLoadAsync("A", 0);
    s_wad_status* b = WadLoadAsync("B", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(report.Text().find("Wad Load (ASYNC): A\n"), std::string::npos);
    int frames = 0;
    // The state is tested before the counter moves, so after a finished load the counter equals
    // the number of EventWait calls. If B never finishes, the loop gives up after 100 frames and
    // the list checks below fail.
    while (b->state != WAD_STATE_DONE && frames++ < 100) {
        EventWait(1);
        // B may leave its start state only once A is done. This is checked after every frame, so a
        // single frame of overlap would show.
        if (b->state != WAD_STATE_START) {
            EXPECT_EQ(a->state, WAD_STATE_DONE) << "frame " << frames;
        }
    }
    // A value of 1 would mean that all 303 chunks were loaded within one frame, without giving the
    // other threads a turn.
    EXPECT_GT(frames, 1);
    EXPECT_LT(report.Text().find("Open WAD Aysnc A\n"), report.Text().find("Open WAD Aysnc B\n"));
    s_wad* listA = WadLoadStatus(a);
    s_wad* listB = WadLoadStatus(b);
    ASSERT_NE(listA, nullptr);
    ASSERT_NE(listB, nullptr);
    // The list has one record per chunk and none for the end marker, hence exactly 300.
    int count = 0;
    for (s_wad* r = listA; r; r = r->next) ++count;
    EXPECT_EQ(count, 300);
    WadFree(listA);
    WadFree(listB);
    // With nothing left to load the task ends itself.
    EventWait(1);
    for (s_thread* t = ThreadFirst(); t; t = t->Next()) EXPECT_STRNE(t->name, "WadLoadThread");
}

TEST_F(WadAsyncTest, StatusGivesTheListOnceWhenDone) {
    std::vector<uint8_t> payload = PatternBytes(5000, 3);
    WriteDiscFile("S.WAD", WadBuilder().AddCompressed("TEX", "TIM", payload, 7).End().Bytes());
    s_wad_status* s = WadLoadAsync("S.WAD", 0);
    // No frame has run since the request, so there is nothing to collect yet. Asking early gives
    // null and does not disturb the load.
    EXPECT_EQ(WadLoadStatus(s), nullptr);
    RunFramesWhile(s, WAD_STATE_START);
    RunFramesWhile(s, WAD_STATE_READ_HEADER);
    s_wad* list = nullptr;
    // Here the collecting call itself is the poll: null means try again after another frame, and
    // the first list ends the loop, as a list is handed over only once.
    for (int i = 0; i < 10 && !list; ++i) {
        list = WadLoadStatus(s);
        if (!list) EventWait(1);
    }
    ASSERT_NE(list, nullptr);
    // The 7 given to AddCompressed is the data id. Looking it up must lead to the 5000 unpacked
    // bytes, not to the packed ones.
    EXPECT_EQ(std::memcmp(DataGetAddr(7), payload.data(), payload.size()), 0);
    WadFree(list);
}

TEST_F(WadAsyncTest, ArchiveOfOnlyTheEndMarkerCollectsAsNothing) {
    WriteDiscFile("E.WAD", WadBuilder().End().Bytes());
    s_wad_status* s = WadLoadAsync("E", 0);
    RunFramesWhile(s, WAD_STATE_START, 1);
    EXPECT_EQ(s->state, WAD_STATE_DONE);
    // Null is also the answer while a load is still running, so only the state, checked just
    // before, tells an empty archive from an unfinished one.
    EXPECT_EQ(WadLoadStatus(s), nullptr);
}

TEST_F(WadAsyncTest, WaitingGivesTheListOrNothing) {
    WriteDiscFile("W.WAD", ManyChunks(4, 4));
    s_wad* list = WadLoadAsyncWait("W", 0);
    ASSERT_NE(list, nullptr);
    WadFree(list);
    // The waiting call returns null on a missing file without any abort by the caller, unlike a
    // plain request, which stays in the error state until it is aborted.
    EXPECT_EQ(WadLoadAsyncWait("MISSING", 0), nullptr);
}

TEST_F(WadAsyncTest, MissingArchiveHoldsTheQueueUntilAborted) {
    WriteDiscFile("B.WAD", ManyChunks(2, 5));
    s_wad_status* a = WadLoadAsync("MISSING", 0);
    s_wad_status* b = WadLoadAsync("B", 0);
    for (int i = 0; i < 5; ++i) EventWait(1);
    EXPECT_EQ(a->state, WAD_STATE_ERROR);
    // The second request is valid, yet it has not started after five frames: a failed load keeps
    // its place at the head of the queue.
    EXPECT_EQ(b->state, WAD_STATE_START);
    WadLoadAbort(a);
    RunFramesWhile(b, WAD_STATE_START);
    RunFramesWhile(b, WAD_STATE_READ_HEADER);
    for (int i = 0; i < 5 && b->state != WAD_STATE_DONE; ++i) EventWait(1);
    s_wad* list = WadLoadStatus(b);
    ASSERT_NE(list, nullptr);
    WadFree(list);
}

TEST_F(WadAsyncTest, SeventeenthRequestFindsNoStatusRecord) {
    WriteDiscFile("Q.WAD", ManyChunks(1, 6));
    s_wad_status* queued[16];
    for (s_wad_status*& s : queued) {
        s = WadLoadAsync("Q", 0);
        ASSERT_NE(s, nullptr);
    }
    ReportCapture report;
    EXPECT_EQ(WadLoadAsync("Q", 0), nullptr);
    // The capture began after the sixteen requests, so it holds this one alone. The request is
    // reported before the search for a record fails.
    EXPECT_EQ(report.Text(), "Wad Load (ASYNC): Q\nWAD: Out of async status records!\n");
    // With no record to wait on, the waiting call must return at once instead of running frames.
    EXPECT_EQ(WadLoadAsyncWait("Q", 0), nullptr);
    for (s_wad_status* s : queued) {
        while (s->state != WAD_STATE_DONE) EventWait(1);
        WadFree(WadLoadStatus(s));
    }
}

TEST_F(WadAsyncTest, OverrideIsLoadedBeforeTheRequestReturns) {
    WriteDiscFile("L.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 7)).End().Bytes());
    WriteDiscFile("L.OWD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 8)).End().Bytes());
    s_wad_status* s = WadLoadAsync("L", 0);
    // No frame has run yet, so this one load can only be the chunk of L.OWD.
    EXPECT_EQ(g_TestLoader.loads, 1);
    EXPECT_NE(s->pendingOverride, nullptr);
    EXPECT_EQ(s->flags & WAD_FLAG_OVERRIDE, WAD_FLAG_OVERRIDE);
    while (s->state != WAD_STATE_DONE) EventWait(1);
    s_wad* list = WadLoadStatus(s);
    ASSERT_NE(list, nullptr);
    // The override hung on the status record during the load. Collecting passes it on to the list,
    // whose WadFree then releases both archives.
    EXPECT_NE(list->override, nullptr);
    // Both archives name TEX. The pattern made with seed 8 is the override's, so it wins over seed
    // 7 even though L.WAD was loaded later.
    EXPECT_EQ(std::memcmp(DataFind("TEX", "TIM"), PatternBytes(16, 8).data(), 16), 0);
    WadFree(list);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
}

TEST_F(WadAsyncTest, FailedLoadReleasesItsOverrideAndItsChunksOnce) {
    std::vector<uint8_t> bytes = WadBuilder().Add("TEX", "TIM", PatternBytes(16, 7)).Add("MORE", "TIM", PatternBytes(64, 1)).End().Bytes();
    // The first chunk takes 32 + 16 = 48 bytes. The 40 left are the second header and only 8 of
    // its 64 payload bytes.
    bytes.resize(32 + 16 + 40);  // cut inside the second chunk
    WriteDiscFile("L.WAD", bytes, false);
    WriteDiscFile("L.OWD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 8)).End().Bytes());
    EXPECT_EQ(WadLoadAsyncWait("L", 0), nullptr);
    // One free is for the override's TEX and one for the archive's own. The chunk that was cut
    // never reached the loader.
    EXPECT_EQ(g_TestLoader.frees, 2);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
}

TEST_F(WadAsyncTest, MinimumDataSetKeepsOnlyTheAnimationTable) {
    // A bank: header (count 2 at byte 8, table offset 64 at byte 12), filler, a table of two 36-byte
    // records whose channel offsets are 200 and 300, then the animation data.
    BeWriter bank;
    // The fields fill 16 bytes and the filler runs up to 64, where the table begins. Two 36-byte
    // records and 1000 bytes of data then give 64 + 72 + 1000 = 1136.
    bank.Zeros(8).U16(2).U16(0).U32(64).Zeros(64 - 16);
    for (uint32_t channels : {200u, 300u}) bank.Zeros(32).U32(channels);
    bank.Zeros(1000);
    WriteDiscFile("ANIM.WAD", WadBuilder().Add("PAD", "BIN", PatternBytes(12, 1)).Add("BANK", "PHA", bank.Bytes()).End().Bytes());
    s_wad* list = WadLoadAsyncWait("ANIM", WAD_FLAG_MIN_DATA_SET | WAD_FLAG_LOW);  // a normal load
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_TestLoader.lastFlags & WAD_CHUNK_PARTIAL, WAD_CHUNK_PARTIAL);
    WadFree(list);
    WriteDiscFile("MIN.WAD", WadBuilder().Add("FIRST", "PHA", bank.Bytes()).Add("BANK", "PHA", bank.Bytes()).End().Bytes());
    list = WadLoadAsyncWait("MIN", WAD_FLAG_MIN_DATA_SET);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_TestLoader.lastFlags & WAD_CHUNK_PARTIAL, WAD_CHUNK_PARTIAL);
    // The loader saw two banks, and this is the data of the last one, BANK.
    const uint8_t* part = g_TestLoader.lastData;
    EXPECT_EQ(BeRead16(part + 8), 2u);
    // The second bank's header is at file offset 32 + 1136: its channels become file offsets from there.
    ASSERT_EQ(bank.Size(), 1136u);
    // The channel offset is the last word of a record, at 64 + 32 = 96 for the first and 64 + 36 +
    // 32 = 132 for the second. The values become 1368 and 1468.
    EXPECT_EQ(BeRead32(part + 64 + 32), 200u + 1168u);
    EXPECT_EQ(BeRead32(part + 64 + 36 + 32), 300u + 1168u);
    WadFree(list);
}

TEST_F(WadAsyncTest, MinimumDataSetStopsOnAnythingButPlainAnimationBanks) {
    WriteDiscFile("T.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 1)).End().Bytes());
    // EXPECT_EXIT runs the load in a child process, so the stop ends only the child and this test
    // goes on.
    EXPECT_EXIT(WadLoadAsyncWait("T", WAD_FLAG_MIN_DATA_SET), testing::ExitedWithCode(1), "MIN_DATA_SET");
    WriteDiscFile("C.WAD", WadBuilder().AddCompressed("BANK", "PHA", PatternBytes(200, 1)).End().Bytes());
    EXPECT_EXIT(WadLoadAsyncWait("C", WAD_FLAG_MIN_DATA_SET), testing::ExitedWithCode(1),
                "Cannot Compressed MIN_DATA_SET Animation WADs!\n");
    BeWriter bad;
    // A table of 1000 records needs 36000 bytes from offset 64, but the bank is only 116 bytes
    // long.
    bad.Zeros(8).U16(1000).U16(0).U32(64).Zeros(100);  // a table longer than the bank
    WriteDiscFile("B.WAD", WadBuilder().Add("BANK", "PHA", bad.Bytes()).End().Bytes());
    ReportCapture report;
    // A damaged bank only fails its load, with a report and a null list. The two cases above stop
    // the program.
    EXPECT_EQ(WadLoadAsyncWait("B", WAD_FLAG_MIN_DATA_SET), nullptr);
    EXPECT_NE(report.Text().find("WAD: [PHA] BANK - Bad animation bank!\n"), std::string::npos);
}

TEST_F(WadAsyncTest, ForcedFreeReleasesWhateverUsersRemain) {
    WriteDiscFile("F.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 1)).Add("RAW", "BIN", PatternBytes(16, 2)).End().Bytes());
    s_wad* list = WadLoadAsyncWait("F", 0);
    ASSERT_NE(list, nullptr);
    // DataLoad on a resource that is already there adds a user, so releasing the archive's own
    // user alone would leave the entry behind.
    DataLoad("TEX", "TIM", nullptr, -1);  // another user of each
    DataLoad("RAW", "BIN", nullptr, -1);
    WadForceFree(list);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("RAW", "BIN"), nullptr);
    // An archive that names one resource twice releases it once.
    WriteDiscFile("T.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 1)).Add("RAW", "BIN", PatternBytes(8, 2))
                               .Add("TEX", "TIM", PatternBytes(16, 3)).Add("RAW", "BIN", PatternBytes(8, 4)).End().Bytes());
    list = WadLoadAsyncWait("T", 0);
    ASSERT_NE(list, nullptr);
    // TEX now has three users: one for each of its two chunks and this one.
    DataLoad("TEX", "TIM", nullptr, -1);
    WadForceFree(list);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("RAW", "BIN"), nullptr);
}

namespace {

// A group that, as a model group does with its models, takes a user of the archive's texture while it loads.
s_DATA_ENTRY* g_GroupTexture = nullptr;
// A chunk shorter than 8 bytes is refused, as a damaged one is.
void* GroupLoad(const s_wad_header* header, void* data, uint32_t) {
    // The loader owns the payload and frees it before the size check, so a refused chunk leaves no
    // block behind. The header is read afterwards and must not lie inside that block.
    QorMallocFree(data);
    if (header->size < 8) return nullptr;
    g_GroupTexture = DataLoad("TEX", "TIM", nullptr, -1);
    return DataAdd(header->name, "GRP", nullptr, -1);
}
void GroupFree(void* record) {
    // The texture's entry must still exist here, so a forced free has to reach the group before
    // the texture is gone for good.
    DataRemove(g_GroupTexture);
    DataRemove(static_cast<s_DATA_ENTRY*>(record));
}

}  // namespace

TEST_F(WadAsyncTest, ForcedFreeLetsLaterChunksReleaseWhatTheyHoldOfEarlierOnes) {
    WadRegisterType(FourCC("GRP"), GroupLoad, GroupFree);
    WriteDiscFile("G.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 1)).Add("GROUP", "GRP", PatternBytes(8, 2))
                               .End().Bytes());
    s_wad* list = WadLoadAsyncWait("G", 0);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(g_GroupTexture, nullptr);
    // One user is the TEX chunk and the other was taken by GroupLoad.
    EXPECT_EQ(g_GroupTexture->refCount, 2);
    WadForceFree(list);  // the tracking list halts if the texture's entry is released after it went
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("GROUP", "GRP"), nullptr);
    EXPECT_EQ(g_TestLoader.frees, 1);
    // The texture named again after the group: the second chunk drops only its own user, and the texture goes
    // when its first chunk does, after the group let go of it.
    WriteDiscFile("D.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 1)).Add("GROUP", "GRP", PatternBytes(8, 2))
                               .Add("TEX", "TIM", PatternBytes(16, 3)).End().Bytes());
    list = WadLoadAsyncWait("D", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_GroupTexture->refCount, 3);
    DataLoad("TEX", "TIM", nullptr, -1);  // another user, outside the archive
    WadForceFree(list);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("GROUP", "GRP"), nullptr);
    // A refused chunk of the same name holds nothing: the loaded one still goes for good.
    WriteDiscFile("R.WAD", WadBuilder().Add("TEX", "TIM", PatternBytes(16, 1)).Add("GROUP", "GRP", PatternBytes(4, 2))
                               .Add("GROUP", "GRP", PatternBytes(8, 3)).End().Bytes());
    list = WadLoadAsyncWait("R", 0);
    // A chunk refused by its loader does not fail the archive: the list still comes back with the
    // others.
    ASSERT_NE(list, nullptr);
    WadForceFree(list);
    EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr);
    EXPECT_EQ(DataFindEntry("GROUP", "GRP"), nullptr);
}

TEST_F(WadAsyncTest, DamagedArchivesAndFailedReadsEndInTheErrorState) {
    std::vector<uint8_t> good = SampleArchive();
    for (size_t cut = 0; cut < good.size(); cut += 3) {
        WriteDiscFile("CUT.WAD", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), false);
        // A cut archive gives null or a list of what was whole. Both are passed to WadFree, and
        // neither may leave the texture registered.
        WadFree(WadLoadAsyncWait("CUT", 0));
        EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr) << cut;
    }
    WriteDiscFile("G.WAD", good);
    // The counter is the number of frames allowed to pass after the start before the failure is
    // set, so each round hits a later part of the load.
    for (uint32_t read = 0; read < 6; ++read) {
        s_wad_status* s = WadLoadAsync("G", 0);
        RunFramesWhile(s, WAD_STATE_START);
        // Fail one transfer of the load, part way through.
        for (uint32_t i = 0; i < read && s->state != WAD_STATE_DONE; ++i) EventWait(1);
        DVDHostFailNextReads(1, DVD_RESULT_FATAL_ERROR);
        for (int i = 0; i < 20 && s->state != WAD_STATE_DONE && s->state != WAD_STATE_ERROR; ++i) EventWait(1);
        // Takes back a failure that no read used up, which would otherwise strike the next round.
        DVDHostFailNextReads(0, 0);
        // An errored load must be aborted, or it would block the request of the next round.
        if (s->state == WAD_STATE_ERROR) WadLoadAbort(s);
        else WadFree(WadLoadStatus(s));
        EXPECT_EQ(DataFindEntry("TEX", "TIM"), nullptr) << read;
        EXPECT_EQ(DataFindEntry("RAW", "BIN"), nullptr) << read;
    }
    for (int32_t h = 1; h <= FILE_MAX_FILES; ++h) EXPECT_EQ(NgcFileGetPtr(FileGetDVDInfo(h))->inUse, 0) << h;
}
