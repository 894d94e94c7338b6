// Streamed banks: requests, the spool task, shared data, frees and cancelling.
#include "engine/Wad.h"
#include "tests/engine/anim/HAnimFixture.h"
#include "tools/lib/WadBuilder.h"

namespace {

// Follows streamed animations from request to release. The fixture writes a three-animation bank
// into an archive, loads it so that the channel data stays on disc, and opens the same archive as
// the spool file. A request enters a ring, the spool task issues its read and finishes it in a
// later pass, and each user's free brings the count down until the data goes. The ring and the
// file handle are global, and the tests drive the task by calling it themselves.
constexpr uint32_t BANK = 9;
// Bank number in the upper 16 bits, index in the lower: Id(2) is 0x90002.
constexpr uint32_t Id(uint32_t index) { return BANK << 16 | index; }

class HAnimSpoolTest : public HAnimTest {
protected:
    void SetUp() override {
        HAnimTest::SetUp();
        PhaBank desc;
        // Animation i puts bone 1 at x = i + 1, so a decoded value tells whose data was read.
        for (int i = 0; i < 3; ++i)
            desc.anims.push_back({"A" + std::to_string(i), 0, 0.0f, 1.0f, 0.0f,
                                  {KeyedVec(ANIM_FPOS, 1, {0.0f}, {{float(i + 1), 0, 0, 0}})}});
        WriteDiscFile("SPOOLED.WAD", WadBuilder().Add("SPOOLED", "PHA", PhaBytes(desc), BANK).End().Bytes());
        m_Wad = WadLoad("SPOOLED", WAD_FLAG_MIN_DATA_SET);
        ASSERT_NE(m_Wad, nullptr);
        m_Bank = HAnimGetBank(BANK);
        ASSERT_NE(m_Bank, nullptr);
        ASSERT_TRUE(m_Bank->flags & HANIM_Spooled_Anim);
        HAnimOpenSpoolFile("SPOOLED.WAD");
        ASSERT_NE(HAnimSpoolFileHandle(), -1);
    }
    // Runs the spool task frame by frame until the request is finished.
    void Serve(const s_hanim_spool_queue* q) {
        // The limit of 20 passes turns a request that never finishes into a failed assertion
        // instead of a hang.
        for (int frame = 0; frame < 20 && !HAnimLoadSpoolFinished(q); ++frame) HAnimSpoolUpdateThread(nullptr, nullptr);
        ASSERT_TRUE(HAnimLoadSpoolFinished(q));
    }
    float Decoded(uint32_t index) {
        s_hmatrix* h = Skeleton(2);
        s_hanim* a = HAnimPlay(Id(index), 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0);
        // -1 stands for a refused play and cannot be mistaken for a key, since those are 1 to 3.
        if (!a) return -1.0f;
        HAnimUpdate(a, h, nullptr, 0);
        HAnimStop(a);
        return h->boneList[1].localQuatSys.trans.x;
    }
    s_wad* m_Wad = nullptr;
    s_hanim_header* m_Bank = nullptr;
};

TEST_F(HAnimSpoolTest, ARequestedAnimationArrivesAndPlays) {
    EXPECT_EQ(Decoded(2), -1.0f);  // not in memory yet
    s_hanim_spool_queue* q = HAnimLoadSpooledAnim(Id(2));
    ASSERT_NE(q, nullptr);
    HAnimSpoolUpdateThread(nullptr, nullptr);
    EXPECT_EQ(HAnimIsAnimLoaded(Id(2)), 0);  // the read is issued, the entry not finished
    Serve(q);
    EXPECT_EQ(HAnimIsAnimLoaded(Id(2)), 1);
    EXPECT_EQ(Decoded(2), 3.0f);  // the last animation reads to the end of the file
    EXPECT_EQ(m_Bank->animList[2].orgChannelPtr, m_Bank->animList[2].channelOffset);
    HAnimFreeSpooledAnim(Id(2));
    EXPECT_EQ(m_Bank->animList[2].channels, nullptr);
    EXPECT_EQ(HAnimIsAnimLoaded(Id(2)), 0);
    WadFree(m_Wad);
}

TEST_F(HAnimSpoolTest, AnAnimationAlreadyInMemoryOnlyGainsAUser) {
    s_hanim_spool_queue* q = HAnimLoadSpooledAnim(Id(0));
    Serve(q);
    // Null here means there is nothing to wait for; the caller is still counted as a user and owes
    // a free.
    EXPECT_EQ(HAnimLoadSpooledAnim(Id(0)), nullptr);
    EXPECT_EQ(m_Bank->animList[0].refCount, 2);
    EXPECT_EQ(HAnimSpoolQueueLength(), 0);
}

TEST_F(HAnimSpoolTest, TheSameAnimationInTwoRequestsIsReadOnceAndNeedsTwoFrees) {
    s_hanim_spool_queue* a = HAnimLoadSpooledAnim(Id(1));
    const uint32_t list[] = {Id(1), Id(0)};
    s_hanim_spool_queue* b = HAnimLoadSpooledAnimList(list, 2);
    Serve(a);
    Serve(b);
    EXPECT_EQ(m_Bank->animList[1].refCount, 2);
    EXPECT_EQ(Decoded(1), 2.0f);
    EXPECT_EQ(Decoded(0), 1.0f);
    HAnimFreeSpooledAnim(Id(1));
    EXPECT_NE(m_Bank->animList[1].channels, nullptr);
    HAnimFreeSpooledAnim(Id(1));
    EXPECT_EQ(m_Bank->animList[1].channels, nullptr);
    EXPECT_EQ(m_Bank->animList[1].refCount, 0);
}

TEST_F(HAnimSpoolTest, TheThirtiethRequestFindsTheRingFull) {
    // The task does not run in this loop, so nothing drains. Repeating one id still takes an entry
    // each time, as its data has not arrived.
    for (int i = 0; i < 29; ++i) ASSERT_NE(HAnimLoadSpooledAnim(Id(0)), nullptr);
    EXPECT_DEATH(HAnimLoadSpooledAnim(Id(0)), "HAnimLoadSpooledAnim: Queue Full!\n");
}

TEST_F(HAnimSpoolTest, FreeingAllWaitsForTheReadClosesTheFileAndEmptiesTheRing) {
    HAnimLoadSpooledAnim(Id(0));
    HAnimLoadSpooledAnim(Id(1));
    HAnimSpoolUpdateThread(nullptr, nullptr);  // the first read is on its way
    EXPECT_EQ(m_Bank->animList[0].bLoadInProgress, 1);
    // Only the first read was issued; its data still lands in the bank, as the decode below shows.
    HAnimFreeAllSpooledAnims();
    EXPECT_EQ(HAnimSpoolFileHandle(), -1);
    EXPECT_EQ(HAnimSpoolQueueLength(), 0);
    EXPECT_EQ(m_Bank->animList[0].bLoadInProgress, 0);
    EXPECT_EQ(Decoded(0), 1.0f);
    HAnimCloseSpoolFile();
    EXPECT_EQ(HAnimSpoolFileHandle(), -1);
    HAnimSpoolUpdateThread(nullptr, nullptr);  // nothing left to serve
}

TEST_F(HAnimSpoolTest, OffsetsBeyondTheFileLeaveTheAnimationWithoutData) {
    m_Bank->animList[0].channelOffset = 0x7FFFFF00u;
    s_hanim_spool_queue* q = HAnimLoadSpooledAnim(Id(0));
    // The request has to finish even without data, or a caller waiting on it would never get on.
    Serve(q);
    EXPECT_EQ(HAnimIsAnimLoaded(Id(0)), 0);
    EXPECT_EQ(Decoded(0), -1.0f);
}

}  // namespace
