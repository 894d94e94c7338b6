// Banks, the key search, decoding, playback, time and events, and the pose update.
#include <cmath>

#include "engine/Data.h"
#include "engine/HAnimFormat.h"
#include "engine/SymbolTrans.h"
#include "tests/engine/anim/HAnimFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

// Drives animation banks through their life: a described bank is turned into bytes, loaded, played
// on a skeleton and updated, and the resulting pose, time or events are compared. A play builds
// the channels and decodes; HAnimUpdate then advances time by the global DeltaTime and writes the
// pose, so tests set that global first. Channels aim at bones, at texture matrices or at the event
// handler. Motion of bone 35 is taken out of the pose and exported. Cases that must stop the
// program are death tests, run in a child process, so the parent's state stays as it was.
PhaBank TwoAnims() {
    PhaBank desc;
    desc.anims.push_back({"IDLE", 0, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FPOS, 1, {0.0f}, {{1, 2, 3, 0}})}});
    desc.anims.push_back({"WALK", HANIM_Repeat, 0.0f, 2.0f, 0.0f, {KeyedVec(ANIM_FPOS, 2, {0.0f}, {{4, 5, 6, 0}})}});
    return desc;
}

TEST_F(HAnimTest, ABankLoadedTwiceIsSharedAndGoesWithItsSecondFree) {
    s_hanim_header* first = Load("BANK", TwoAnims());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Load("BANK", TwoAnims()), first);  // the second block is freed
    // Sharing goes by name: the second load only adds a user, so one free must leave the entry in
    // place.
    EXPECT_EQ(first->dataEntry->refCount, 2);
    HAnimFree(first);
    EXPECT_NE(DataFindEntry("BANK", "PHA"), nullptr);
    HAnimFree(first);
    EXPECT_EQ(DataFindEntry("BANK", "PHA"), nullptr);
}

TEST_F(HAnimTest, AnInMemoryLoadCountsEveryAnimationLoaded) {
    s_hanim_header* bank = Load("BANK", TwoAnims());
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->numAnim, 2);
    for (int i = 0; i < 2; ++i) {
        const s_hanim_data& a = bank->animList[i];
        EXPECT_EQ(a.refCount, 1);
        EXPECT_EQ(a.spoolHandle, 0u);
        EXPECT_EQ(a.orgChannelPtr, 0u);
        // The load turns the file offset into an address inside the bank's own block; the name,
        // checked next, is treated alike, so neither may be used after the bank is freed.
        EXPECT_EQ(a.channels, bank->bytes + a.channelOffset);
        EXPECT_TRUE(reinterpret_cast<const uint8_t*>(a.name) > bank->bytes &&
                    reinterpret_cast<const uint8_t*>(a.name) < bank->bytes + bank->size);
    }
    EXPECT_STREQ(bank->animList[1].name, "WALK");
    EXPECT_EQ(bank->animList[1].flags, HANIM_Repeat);
    HAnimFree(bank);
}

TEST_F(HAnimTest, AStreamedLoadKeepsTheOffsetsAndMarksTheBank) {
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> bytes = PhaBytes(TwoAnims(), &offsets);
    void* block = QorMalloc(uint32_t(bytes.size()), "Malloc", "HAnimTest", __LINE__);
    std::memcpy(block, bytes.data(), bytes.size());
    s_hanim_header* bank = HAnimLoad("STREAM", block, HANIM_LOAD_STREAM, uint32_t(bytes.size()));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->flags & HANIM_Spooled_Anim, HANIM_Spooled_Anim);
    for (int i = 0; i < 2; ++i) {
        // With streaming, the offset has to survive the load, because it is what a later request
        // reads from; there is no data and no user yet.
        EXPECT_EQ(bank->animList[i].channelOffset, offsets[i]);
        EXPECT_EQ(bank->animList[i].channels, nullptr);
        EXPECT_EQ(bank->animList[i].refCount, 0);
    }
    EXPECT_EQ(HAnimIsAnimLoaded(0), 0);
    HAnimFree(bank);
}

TEST_F(HAnimTest, ASymbolicIdPlaysTheAnimationItsSymbolNames) {
    ASSERT_NE(Load("BANK", TwoAnims(), 7), nullptr);
    WriteDiscFile("SymTable.bin", SymTableBytes({0, 1, 2, 3, 4, (7 << 16) | 1}));
    SymbolTransLoad("SymTable.bin", 0);
    s_hmatrix* h = Skeleton(4);
    // Bit 31 marks a symbolic id and the rest is the table index: entry 5 holds (7 << 16) | 1,
    // bank 7, animation 1, which is WALK.
    s_hanim* a = HAnimPlay(0x80000005u, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->data, &HAnimGetBank(7)->animList[1]);
    EXPECT_FLOAT_EQ(h->boneList[2].localQuatSys.trans.x, 0.0f);  // the play decodes, the update writes
    HAnimUpdate(a, h, nullptr, 0);
    EXPECT_FLOAT_EQ(h->boneList[2].localQuatSys.trans.x, 4.0f);
    HAnimStop(a);
    // A symbol beyond the table is an animation that is not loaded.
    ReportCapture report;
    EXPECT_EQ(HAnimPlay(0x80000009u, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_NE(report.Text().find("HAnimPlay: Animation 9 not loaded!\n"), std::string::npos);
    EXPECT_EQ(HAnimPlay((7u << 16) | 2, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_NE(report.Text().find("HAnimPlay: Bad animation index 2\n"), std::string::npos);
}

TEST(HAnimDecode, TheKeySearchFindsTheLastKeyNotAfterTheTime) {
    BeWriter w;
    // Each key is a 4-byte time and 8 bytes of value, which gives the stride of 12 passed to the
    // search.
    for (float t : {0.0f, 0.5f, 1.0f}) w.F32(t).Zeros(8);
    s_hchannel ch = {};
    ch.data = w.Bytes().data();
    ch.count = 3;
    const struct {
        float time;
        long key;
    } cases[] = {{0.75f, 1}, {1.0f, 2}, {2.0f, 2}, {-1.0f, 0}, {0.5f, 1}, {0.25f, 0}};
    // One channel serves all cases, so each search starts from the key the last one cached: after
    // 2.0 leaves key 2, -1.0 has to get back to key 0. A time equal to a key's belongs to that
    // key.
    for (const auto& c : cases) EXPECT_EQ(HAnimFindKey(&ch, c.time, 12), c.key) << c.time;
    HAnimFindKey(&ch, 0.75f, 12);
    EXPECT_EQ(ch.dataIndex, 1);  // the next search starts at key 1
    EXPECT_EQ(HAnimFindKey(&ch, 0.8f, 12), 1);
    ch.count = 1;
    // A cached 5 is out of range for a single key; the search has to return 0 without using it.
    ch.dataIndex = 5;
    EXPECT_EQ(HAnimFindKey(&ch, 9.0f, 12), 0);
    EXPECT_EQ(ch.dataIndex, 5);  // one key: the cache is not touched
}

TEST(HAnimDecode, ThePackedQuaternionTableAndItsDroppedComponent) {
    HAnimInitQuatTable();
    EXPECT_FLOAT_EQ(QuatTable[0], -0.7057257f);
    EXPECT_EQ(QuatTable[511], 0.0f);
    uint32_t bits;
    std::memcpy(&bits, &QuatTable[1023], 4);
    EXPECT_EQ(bits, 0x3F3504F3u);
    s_Quaternion q;
    // The last argument names the component left out. Index 511 decodes to 0, so w is rebuilt as
    // sqrt(1 - 0) = 1.
    DecompressQuat(&q, PhaQuat32(511, 511, 511, 3));
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    // Three stored components of about 0.7071 have squares adding up to 1.5, which leaves 1 - 1.5
    // = -0.5. The root of that would be NaN, so x must come out as 0.
    DecompressQuat(&q, PhaQuat32(1023, 1023, 1023, 0));  // a radicand below zero
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_FALSE(std::isnan(q.y));
}

TEST_F(HAnimTest, ArePackedQuaternionWithoutInterpolationStops) {
    PhaChannel c;
    c.type = ANIM_QUAT32;
    c.keyed = true;
    // The packed type on a keyed channel without interpolation gets through the load, but the
    // play, which decodes the first values, stops on it.
    c.noInterp = true;
    c.bone = 0;
    c.times = {0.0f};
    c.packed = {PhaQuat32(511, 511, 511, 3)};
    PhaBank desc;
    desc.anims.push_back({"Q", 0, 0.0f, 1.0f, 0.0f, {c}});
    s_hanim_header* bank = Load("Q32", desc);
    ASSERT_NE(bank, nullptr);
    s_hmatrix* h = Skeleton(2);
    EXPECT_DEATH(HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0),
                 "Need to implement anim type!!!!\n");
}

TEST_F(HAnimTest, AFramedTypeTheStreamCannotWalkStopsWithItsType) {
    PhaChannel c;
    c.type = ANIM_EULER;
    c.count = 2;
    PhaBank desc;
    desc.anims.push_back({"E", 0, 0.0f, 1.0f, 0.0f, {c}});
    s_hanim_header* bank = Load("EULER", desc);
    ASSERT_NE(bank, nullptr);  // nothing after it is read, so the bank loads
    s_hmatrix* h = Skeleton(2);
    // The pattern is a regular expression, hence the escaped parentheses around the type number.
    EXPECT_DEATH(HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0),
                 "Need to implement anim type \\(1\\)!!!!\n");
}

// ---- Time ----

class HAnimTimeTest : public HAnimTest {
protected:
    // Plays a bank without channels, so only time and notifications matter. The handler is
    // attached after the play and misses whatever the play itself sends. The bank name is fixed: a
    // second call in one test shares the first bank, and its own flags and range are then ignored.
    s_hanim* Play(uint16_t flags, float scale, float start = 0.0f, float end = 1.0f) {
        PhaBank desc;
        desc.anims.push_back({"T", flags, start, end, 0.0f, {}});
        s_hanim_header* bank = Load("TIME", desc);
        s_hanim* a = HAnimPlayFromBankAndId(bank, 0, scale, 0, 0, Skeleton(1), nullptr, nullptr, nullptr, 0);
        HAnimSetEventFunc(a, EventLog::Func, &log);
        return a;
    }
    EventLog log;
};

TEST_F(HAnimTimeTest, PlayingBackwardStartsAtTheEndAndWrapsAtTheLoopStart) {
    s_hanim* a = Play(HANIM_Repeat, -1.0f);
    EXPECT_EQ(a->time, 1.0f);
    DeltaTime = 0.25f;
    HAnimUpdateTime(a, nullptr);
    EXPECT_FLOAT_EQ(a->time, 0.75f);
    DeltaTime = 0.9f;
    HAnimUpdateTime(a, nullptr);  // 0.75 - 0.9 = -0.15, plus the loop length
    EXPECT_FLOAT_EQ(a->time, 0.85f);
    EXPECT_EQ(log.Count(HANIM_EVENT_LOOPED), 1);
    // On a repeating animation, done means that the last step wrapped; the next step without a
    // wrap clears it.
    EXPECT_EQ(HAnimDone(a), 1);
    DeltaTime = 0.1f;
    HAnimUpdateTime(a, nullptr);
    EXPECT_EQ(HAnimDone(a), 0);
}

TEST_F(HAnimTimeTest, AStepLongerThanTheLoopJumpsToItsStartOrEnd) {
    for (float scale : {1.0f, -1.0f}) {
        s_hanim* a = Play(HANIM_Repeat, scale, 0.0f, 2.0f);
        // The loop is 0.5 long and the step 0.6. Taking one loop length off would give 0.75 + 0.6
        // - 0.5 = 0.85, inside the range, yet a step longer than the loop lands on the start, or
        // on the end when playing backward.
        a->loopStart = 0.5f;
        a->loopEnd = 1.0f;
        a->time = 0.75f;
        DeltaTime = 0.6f;
        HAnimUpdateTime(a, nullptr);
        EXPECT_EQ(a->time, scale > 0 ? 0.5f : 1.0f);
        HAnimStop(a);
    }
}

TEST_F(HAnimTimeTest, ANonRepeatingAnimationEndsOnceAtItsEnd) {
    s_hanim* a = Play(0, 1.0f);
    s_hmatrix* h = m_Hmatrices.back();
    DeltaTime = 0.6f;
    HAnimUpdate(a, h, nullptr, 0);
    EXPECT_EQ(HAnimDone(a), 0);
    // 0.6 + 0.6 = 1.2 is cut to the end time and sends the done event; the third update below must
    // not send it again.
    HAnimUpdate(a, h, nullptr, 0);
    EXPECT_EQ(a->time, 1.0f);
    EXPECT_TRUE(a->sysFlags & ANIM_SYS_Done);
    HAnimUpdate(a, h, nullptr, 0);
    EXPECT_EQ(log.Count(HANIM_EVENT_DONE), 1);
    EXPECT_EQ(HAnimDone(a), 1);
    // No animation counts as done, so callers can pass null.
    EXPECT_EQ(HAnimDone(nullptr), 1);
}

TEST_F(HAnimTimeTest, ATimeScaleThatIsNotAFiniteNumberStops) {
    s_hanim* a = Play(0, 1.0f);
    HAnimSetScale(a, 2.0f);
    EXPECT_EQ(HAnimGetScale(a), 2.0f);
    EXPECT_DEATH(HAnimSetScale(a, std::nanf("")), "Invalid timeScale value!\n");
    EXPECT_DEATH(HAnimSetScale(a, -INFINITY), "Invalid timeScale value!\n");
}

TEST_F(HAnimTest, EventsFireOneFrameEarlyAndLoopMarkersMoveTheRange) {
    PhaBank desc;
    desc.anims.push_back({"EV", 0, 0.0f, 1.0f, 0.0f,
                          {Events({{0.0f, ANIM_EVENT_TYPE_KEYFRAME, 1}, {0.2f, ANIM_EVENT_TYPE_LOOP_END},
                                   {0.5f, ANIM_EVENT_TYPE_PLAY_SFX, 2, 3, 4}})}});
    s_hanim_header* bank = Load("EVENTS", desc);
    s_hmatrix* h = Skeleton(1);
    EventLog log;
    s_hmodel model = {};
    // The handler has to come in through the model, because the key at 0 fires inside the play,
    // before HAnimSetEventFunc could be called.
    model.hanimEventFunc = EventLog::Func;
    model.hanimEventRecord = &log;
    s_hanim* a = HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, h, nullptr, nullptr, &model, 0);
    ASSERT_EQ(log.events.size(), 1u);  // the key at the start fires during the play
    EXPECT_EQ(log.events[0].parm8, 1);
    a->time = 0.48f;
    HAnimUpdate(a, h, nullptr, 0);  // 0.4967 + one frame ahead passes 0.5
    EXPECT_EQ(a->loopEnd, 0.2f);
    ASSERT_EQ(log.Count(ANIM_EVENT_TYPE_PLAY_SFX), 1);
    EXPECT_EQ(log.events.back().parm32, 4);
    // The search matches type and first parameter, and finds a key that has already fired.
    const s_event_key* key = HAnimFindEvent(a, ANIM_EVENT_TYPE_PLAY_SFX, 2);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->time, 0.5f);
    EXPECT_EQ(HAnimFindEvent(a, ANIM_EVENT_TYPE_PLAY_SFX, 3), nullptr);
}

// ---- Channels and the pose ----

TEST_F(HAnimTest, ChannelsForBonesBeyondTheSkeletonOrMaskedOffAreNotMade) {
    // A material channel's number selects a texture matrix, so this 40 is kept, while the plain
    // channel for bone 40 is dropped on a 30-bone skeleton.
    PhaChannel material = KeyedVec(ANIM_FPOS, 40, {0.0f}, {{1, 2, 3, 0}});
    material.material = true;
    PhaBank desc;
    desc.anims.push_back({"B", 0, 0.0f, 1.0f, 0.0f,
                          {KeyedVec(ANIM_FPOS, 40, {0.0f}, {{1, 1, 1, 0}}), material,
                           KeyedVec(ANIM_FPOS, 3, {0.0f}, {{7, 7, 7, 0}})}});
    s_hanim_header* bank = Load("BONES", desc);
    s_hmatrix* h = Skeleton(30);
    s_hanim* a = HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(a->channels, nullptr);
    EXPECT_EQ(a->channels->boneId, 40u);
    EXPECT_TRUE(a->channels->flags & HCHANNEL_Material);
    ASSERT_NE(a->channels->next, nullptr);
    EXPECT_EQ(a->channels->next->boneId, 3u);
    HAnimStop(a);
    uint8_t mask[30] = {};
    std::memset(mask, 1, sizeof mask);
    mask[3] = 0;
    HAnimBoneMaskTable = mask;
    a = HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0);
    // The table is global and read during the play, so it is cleared right after; a later play
    // would otherwise use a local array that no longer exists.
    HAnimBoneMaskTable = nullptr;
    EXPECT_EQ(a->channels->next, nullptr);
    // The material entry beyond a three-entry set is passed over.
    s_flat_matrix* tex = FMatrixAlloc(3);
    HAnimUpdate(a, h, tex, 0);
    EXPECT_EQ(h->boneList[3].localQuatSys.trans.x, 0.0f);
    FMatrixFree(tex);
}

TEST_F(HAnimTest, AStaticBlendSlerpsAQuarterWayExceptTheRootMotionBone) {
    const float angle = 1.2f;
    const std::array<float, 4> turned = {0, 0, std::sin(angle / 2), std::cos(angle / 2)};
    PhaChannel rot = KeyedVec(ANIM_FQUAT, 2, {0.0f}, {turned});
    PhaChannel root = KeyedVec(ANIM_FQUAT, 35, {0.0f}, {turned});
    PhaBank desc;
    desc.anims.push_back({"S", 0, 0.0f, 2.0f, 1.0f, {rot, root}});
    s_hanim_header* bank = Load("BLEND", desc);
    s_hmatrix* h = Skeleton(36);
    s_hanim* a = HAnimPlayFromBankAndId(bank, 0, 1.0f, HANIM_Blend_Static, 0, h, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(a->blendTime, 1.0f);
    EXPECT_EQ(h->flags, HMATRIX_Reset | HMATRIX_Blend);
    DeltaTime = 0.25f;
    HAnimUpdate(a, h, nullptr, 0);
    EXPECT_FLOAT_EQ(h->blendPercent, 0.25f);
    const s_Quaternion& q = h->boneList[2].localQuatSys.quat;
    // 0.25 s of the 1.0 s blend is a quarter of the way from identity to the 1.2 radian turn, so
    // 0.3 radians, read back from the half angle.
    EXPECT_NEAR(2.0f * std::atan2(q.z, q.w), angle * 0.25f, 1e-5f);
    // Bone 35 took the animation's rotation whole (then handed it to the export).
    s_Matrix4 whole = IDMatrix4;
    const s_Quaternion tq = {turned[0], turned[1], turned[2], turned[3]};
    QuatToMatrix4(&whole, &tq);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a->lastExportMatrix.element[i], whole.element[i], 1e-5f) << i;
}

TEST_F(HAnimTest, TheDefaultBlendTimeAndTheResetFlagsOfAPlay) {
    PhaBank desc;
    desc.anims.push_back({"LONG", 0, 0.0f, 1.0f, 0.0f, {}});
    desc.anims.push_back({"SHORT", 0, 0.0f, 0.1f, 0.0f, {}});
    s_hanim_header* bank = Load("RESET", desc);
    s_hmatrix* h = Skeleton(1);
    s_hanim* a = HAnimPlayFromBankAndId(bank, 0, 1.0f, HANIM_Blend_Static, 0, h, nullptr, nullptr, nullptr, 0);
    // The bank gives no blend time, so the default of 0.15 applies; SHORT, only 0.1 long, gets
    // none.
    EXPECT_FLOAT_EQ(a->blendTime, 0.15f);
    EXPECT_EQ(h->flags, 0x60000000u);
    s_hanim* b = HAnimPlayFromBankAndId(bank, 1, 1.0f, HANIM_Blend_Static, 0, h, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(b->blendTime, 0.0f);
    EXPECT_EQ(h->flags, 0x40000000u);
    HAnimPlayFromBankAndId(bank, 0, 1.0f, HANIM_Blend_Static | HANIM_No_Reset, 0, h, nullptr, nullptr, nullptr, 0);
    // A play sets these flags anew: without a reset both bits are clear, though a blend was asked
    // for.
    EXPECT_EQ(h->flags, 0u);
}

TEST_F(HAnimTest, RootMotionLeavesAsAnExportAndStartsAgainAfterAWrap) {
    PhaBank desc;
    desc.anims.push_back(
        {"RUN", HANIM_Repeat, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FPOS, 35, {0.0f, 1.0f}, {{0, 0, 0, 0}, {0, 0, 0.5f, 0}})}});
    s_hanim_header* bank = Load("ROOT", desc);
    s_hmatrix* h = Skeleton(36);
    s_hanim* a = HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0);
    DeltaTime = 1.0f;
    HAnimUpdate(a, h, nullptr, 0);
    EXPECT_FLOAT_EQ(a->exportTrans.z, 0.5f);
    EXPECT_EQ(h->boneList[35].localQuatSys.trans.z, 0.0f);
    HAnimUpdate(a, h, nullptr, 0);  // wraps to 1.0 again: measured from (0, 0, 0)
    EXPECT_TRUE(a->sysFlags & ANIM_SYS_Looped);
    // Measured from the last position, 0.5, the step would be zero; the wrap makes the first key
    // the starting point again, hence 0.5 - 0.
    EXPECT_FLOAT_EQ(a->exportTrans.z, 0.5f);
    HAnimStop(a);

    // With 35 bones the last index is 34, so there is no bone 35: motion on another bone must
    // leave the export at zero and identity.
    s_hmatrix* small = Skeleton(36 - 1);
    PhaBank low;
    low.anims.push_back({"LOW", 0, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FPOS, 3, {0.0f, 1.0f}, {{0, 0, 0, 0}, {0, 0, 1, 0}})}});
    a = HAnimPlayFromBankAndId(Load("LOW", low), 0, 1.0f, 0, 0, small, nullptr, nullptr, nullptr, 0);
    HAnimUpdate(a, small, nullptr, 0);
    EXPECT_EQ(a->exportTrans.z, 0.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a->exportMatrix.element[i], IDMatrix4.element[i]);
}

TEST_F(HAnimTest, AnAdditiveAnimationAddsItsChangeAndIsUndone) {
    PhaBank desc;
    desc.anims.push_back({"ADD", 0, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FPOS, 1, {0.0f, 1.0f}, {{0, 0, 0, 0}, {1, 0, 0, 0}})}});
    s_hanim_header* bank = Load("ADD", desc);
    s_hmatrix* h = Skeleton(2);
    h->boneList[1].localQuatSys.trans = {5, 0, 0, 0};
    s_hanim* a = HAnimPlayFromBankAndId(bank, 0, 1.0f, HANIM_Add, 0, h, nullptr, nullptr, nullptr, 0);
    DeltaTime = 1.0f;
    HAnimUpdate(a, h, nullptr, 0);
    // 5 from the pose plus the key's change of 1; a plain play would have written 1.
    EXPECT_FLOAT_EQ(h->boneList[1].localQuatSys.trans.x, 6.0f);
    HAnimResetAdd(a, h->boneList);
    EXPECT_FLOAT_EQ(h->boneList[1].localQuatSys.trans.x, 5.0f);
}

TEST_F(HAnimTest, ATextureEntryGetsAMatrixOnlyWhenAllThreeKindsAreWritten) {
    auto mat = [](uint32_t type, std::array<float, 4> v) {
        PhaChannel c = KeyedVec(type, 1, {0.0f}, {v});
        c.material = true;
        return c;
    };
    PhaBank desc;
    desc.anims.push_back({"TEX", 0, 0.0f, 1.0f, 0.0f,
                          {mat(ANIM_FQUAT, {0, 0, 0, 1}), mat(ANIM_FPOS, {0.25f, 0.5f, 0, 0}),
                           mat(ANIM_FSCALE, {2, 3, 1, 0})}});
    desc.anims.push_back({"MOVE", 0, 0.0f, 1.0f, 0.0f, {mat(ANIM_FPOS, {1, 1, 0, 0})}});
    s_hanim_header* bank = Load("TEXANIM", desc);
    s_hmatrix* h = Skeleton(1);
    s_flat_matrix* tex = FMatrixAlloc(2);
    s_hanim* a = HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, h, nullptr, tex, nullptr, 0);
    HAnimUpdate(a, h, tex, 0);
    const s_flat_bone& e = tex->boneList[1];
    EXPECT_EQ(e.flags, FBONE_Valid);
    // The scale sits on the diagonal, undisturbed by the identity rotation, and the translation at
    // the end of the first two rows, elements 3 and 7.
    EXPECT_EQ(e.matrix.element[0], 2.0f);
    EXPECT_EQ(e.matrix.element[5], 3.0f);
    EXPECT_EQ(e.matrix.element[3], 0.25f);
    EXPECT_EQ(e.matrix.element[7], 0.5f);
    // A fresh set, so no flags from the first play can stand in for the missing rotation and
    // scale.
    s_flat_matrix* other = FMatrixAlloc(2);
    s_hanim* b = HAnimPlayFromBankAndId(bank, 1, 1.0f, 0, 0, h, nullptr, other, nullptr, 0);
    HAnimUpdate(b, h, other, 0);
    EXPECT_EQ(other->boneList[1].flags & FBONE_Valid, 0u);
    FMatrixFree(tex);
    FMatrixFree(other);
}

TEST_F(HAnimTest, DamagedBanksAreRefusedWithAMessage) {
    PhaBank desc = TwoAnims();
    // This channel goes last, so that some of the cuts below fall inside its ten values.
    desc.anims[1].channels.push_back(FramedVec(ANIM_POS_XY, 1, 11, std::vector<std::array<float, 4>>(10)));
    const std::vector<uint8_t> good = PhaBytes(desc);
    ASSERT_NE(Load("GOOD", good), nullptr);
    ReportCapture report;
    // Cut anywhere before the last channel's padding: refused.
    for (size_t n = 0; n + 2 < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        EXPECT_EQ(Load("CUT", cut), nullptr) << n;
    }
    std::vector<uint8_t> bad = good;
    BeWrite16(&bad[pha::H_NUM_ANIM], 0x7FFF);
    EXPECT_EQ(Load("COUNT", bad), nullptr);
    bad = good;
    // The second animation's offset. This close to the top of 32 bits, adding a length can wrap to
    // a small number, which a plain end check would let through.
    BeWrite32(&bad[pha::HEADER_SIZE + pha::ANIM_SIZE + pha::A_CHANNELS], 0xFFFFFFF0u);
    EXPECT_EQ(Load("OFFSET", bad), nullptr);
    bad = good;
    // The second animation has two channels; claiming 50 makes the walk run off the data.
    BeWrite16(&bad[pha::HEADER_SIZE + pha::ANIM_SIZE + pha::A_COUNT], 50);
    EXPECT_EQ(Load("CHANNELS", bad), nullptr);
    // A framed channel at rate index 0 or 13.
    for (uint32_t rate : {0u, 13u}) {
        PhaBank r = TwoAnims();
        // Added after the animation's own channel, so it is channel 1 in the message.
        r.anims[0].channels.push_back(FramedVec(ANIM_FPOS, 1, rate, {{1, 2, 3, 0}}));
        EXPECT_EQ(Load("RATE", PhaBytes(r)), nullptr) << rate;
    }
    EXPECT_NE(report.Text().find("HAnimLoad: RATE - channel 1 has frame rate index 0!\n"), std::string::npos);
    EXPECT_EQ(DataFindEntry("CUT", "PHA"), nullptr);
}

}  // namespace

namespace {

TEST_F(HAnimTest, AMirroredAnimationWritesTheMirroredPoseBackIntoTheLocalPose) {
    std::vector<s_hmatrix_bone_def> defs(2);
    for (int i = 0; i < 2; ++i) {
        defs[i] = {};
        defs[i].localMatrix = defs[i].model2BoneMatrix = IDMatrix4;
        defs[i].parentId = int16_t(i - 1);
        defs[i].siblingId = -1;
        defs[i].childId = int16_t(i == 0 ? 1 : -1);
        defs[i].boneId = int16_t(i);
    }
    s_hmatrix* h = HMatrixAlloc(defs.data(), 2, 0, nullptr);
    m_Hmatrices.push_back(h);
    // Each bone is its own partner with no axis to flip, so only the mirroring of the pose as a
    // whole shows.
    const s_hmodel_mirror_info table[2] = {{0, M_AXIS_None}, {1, M_AXIS_None}};
    h->skelMirrorTable = table;
    PhaBank desc;
    desc.anims.push_back({"M", 0, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FPOS, 1, {0.0f}, {{1, 2, 3, 0}})}});
    s_hanim* a = HAnimPlayFromBankAndId(Load("MIRROR", desc), 0, 1.0f, HANIM_No_Reset, ANIM_SYS_Mirrored, h, nullptr,
                                        nullptr, nullptr, 0);
    ASSERT_TRUE(a->sysFlags & ANIM_SYS_Mirrored);
    HAnimUpdate(a, h, nullptr, 0);
    EXPECT_FLOAT_EQ(h->boneList[1].localQuatSysMirrored.trans.x, 1.0f);
    const s_Vector3& t = h->boneList[1].localQuatSys.trans;
    EXPECT_FLOAT_EQ(t.x, 1.0f);
    // Mirroring negates y: (1, 2, 3) becomes (1, -2, 3).
    EXPECT_FLOAT_EQ(t.y, -2.0f);
    EXPECT_FLOAT_EQ(t.z, 3.0f);
}

}  // namespace

namespace {

TEST_F(HAnimTest, AJumpInTimeConsumesEventsWithoutPausingOrCallingBack) {
    PhaBank desc;
    desc.anims.push_back({"J", 0, 0.0f, 2.0f, 0.0f,
                          {Events({{0.5f, ANIM_EVENT_TYPE_PAUSE}, {0.6f, ANIM_EVENT_TYPE_LOOP_END},
                                   {0.7f, ANIM_EVENT_TYPE_KEYFRAME}})}});
    s_hmatrix* h = Skeleton(1);
    s_hanim* a = HAnimPlayFromBankAndId(Load("JUMP", desc), 0, 1.0f, 0, 0, h, nullptr, nullptr, nullptr, 0);
    EventLog log;
    HAnimSetEventFunc(a, EventLog::Func, &log);
    // The jump from 0 to 1.0 passes all three keys. The loop end still moves to 0.6, but the pause
    // must not take hold and the handler stays silent.
    EXPECT_EQ(HAnimSetTime(a, h, 1.0f, nullptr), 0.0f);
    EXPECT_EQ(a->time, 1.0f);
    EXPECT_EQ(a->flags & HANIM_Pause, 0u);
    EXPECT_EQ(a->loopEnd, 0.6f);
    EXPECT_TRUE(log.events.empty());
    // Back at 0 after the call; left set, this global would carry over into later updates.
    EXPECT_EQ(HAnimFastForward, 0);
}

}  // namespace
