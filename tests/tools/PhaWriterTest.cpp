// The bank writer against the game's loader and decoders: every supported channel type, keyed and
// framed, reads back as written; packed positions are realigned; event keys come back.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HAnimFormat.h"
#include "engine/QorMalloc.h"
#include "tests/support/EngineFixture.h"
#include "tools/lib/PhaWriter.h"

namespace {

class PhaWriterTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        DataWarmReset(64);
        ASSERT_EQ(HAnimWarmReset(8, 64), 1);
        m_Skeleton = HMatrixAlloc(nullptr, 4, 0, nullptr);
    }
    void TearDown() override { HMatrixFree(m_Skeleton); }

    // Writes a bank of one animation with the given channels, loads it with the game's loader and
    // starts that animation on the skeleton. Returns null when the loader refuses the bank, so
    // callers assert on the result before they read channels.
    s_hanim* PlayOne(const std::vector<PhaChannel>& channels) {
        PhaBank desc;
        desc.anims.push_back({"RT", 0, 0.0f, 4.0f, 0.0f, channels});
        const std::vector<uint8_t> bytes = PhaBytes(desc);
        // The bytes move to a block of the engine's heap because the vector ends with this call,
        // while the loaded bank and the playing animation are still used by the test.
        void* block = QorMalloc(uint32_t(bytes.size()), "Malloc", "PhaWriterTest", __LINE__);
        std::memcpy(block, bytes.data(), bytes.size());
        char name[16];
        // Each call gets a bank name of its own: the seventeen cases of the first test run from
        // RT0 to RT16. The count starts again with each test, as gtest builds a new fixture for
        // it.
        std::snprintf(name, sizeof name, "RT%d", m_Count++);
        s_hanim_header* bank = HAnimLoad(name, block, 0, uint32_t(bytes.size()));
        if (!bank) return nullptr;
        return HAnimPlayFromBankAndId(bank, 0, 1.0f, 0, 0, m_Skeleton, nullptr, nullptr, nullptr, 0);
    }

    s_hmatrix* m_Skeleton = nullptr;
    int m_Count = 0;
};

using V = std::array<float, 4>;

struct Case {
    uint32_t type;
    bool keyed;
    std::vector<V> values;
    V expected;  // element 2 as decoded (components the decoder writes)
    int components;
};

TEST_F(PhaWriterTest, EverySupportedChannelTypeReadsBackAsWritten) {
    // These are sums of powers of two, so they pass through a fixed-point format without rounding
    // and can be compared as they are. The float channels can take values such as 1.1f.
    const std::vector<V> fixed = {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, -0.25f, 0.125f, 0.75f}};
    const std::vector<V> floats = {{0, 0, 0, 0}, {1, 1, 1, 1}, {1.1f, -2.2f, 3.3f, 0.4f}};
    // A packed position stores all three components only in its first element and the named ones
    // after that. The rest stay as in the first: element 2 of an XY channel reads 1.5, -2.5 and
    // the 3 of element 0.
    const std::vector<V> packed = {{1, 2, 3, 0}, {4, 5, 6, 0}, {1.5f, -2.5f, 7.25f, 0}};
    const Case cases[] = {
        {ANIM_QUAT, true, fixed, fixed[2], 4},
        {ANIM_QUAT, false, fixed, fixed[2], 4},
        {ANIM_POS, true, fixed, fixed[2], 3},
        {ANIM_POS, false, fixed, fixed[2], 4},
        {ANIM_SCALE, true, fixed, fixed[2], 3},
        {ANIM_TRANS, false, fixed, fixed[2], 4},
        {ANIM_FPOS, true, floats, floats[2], 3},
        {ANIM_FSCALE, false, floats, floats[2], 3},
        {ANIM_FQUAT, true, floats, floats[2], 4},
        {ANIM_FQUAT, false, floats, floats[2], 4},
        {ANIM_POS_XYZ, false, packed, {1.5f, -2.5f, 7.25f, 0}, 4},
        {ANIM_POS_XY, false, packed, {1.5f, -2.5f, 3, 0}, 4},
        {ANIM_POS_XZ, false, packed, {1.5f, 2, 7.25f, 0}, 4},
        {ANIM_POS_YZ, false, packed, {1, -2.5f, 7.25f, 0}, 4},
        {ANIM_POS_X, false, packed, {1.5f, 2, 3, 0}, 4},
        {ANIM_POS_Y, false, packed, {1, -2.5f, 3, 0}, 4},
        {ANIM_POS_Z, false, packed, {1, 2, 7.25f, 0}, 4},
    };
    for (const Case& c : cases) {
        PhaChannel ch;
        ch.type = c.type;
        ch.keyed = c.keyed;
        ch.bone = 1;
        ch.rateIndex = 1;  // one frame per second
        ch.values = c.values;
        // Time 2.0 falls on element 2 either way: a keyed channel has its third key there, and a
        // framed one at one frame per second is at frame 2. No blend of two elements enters the
        // result.
        if (c.keyed) ch.times = {0.0f, 1.0f, 2.0f};
        s_hanim* a = PlayOne({ch});
        ASSERT_NE(a, nullptr) << c.type;
        ASSERT_NE(a->channels, nullptr);
        // Starting the animation may already have filled currentData, so the marker value is set
        // after it and before the decode that is tested.
        a->channels->currentData = {9, 9, 9, 9};
        a->time = 2.0f;
        HAnimExtractChannelData(a, a->channels);
        // Reads x, y, z and w as an array of four floats, which relies on their lying in that
        // order without gaps.
        const float* got = &a->channels->currentData.x;
        for (int k = 0; k < c.components; ++k) EXPECT_FLOAT_EQ(got[k], c.expected[k]) << c.type << " " << k;
        // A decoder of three components must leave the fourth alone, so the marker 9 is still
        // there.
        if (c.components == 3) {
            EXPECT_EQ(got[3], 9.0f) << c.type;
        }
        HAnimStop(a);
    }
}

TEST_F(PhaWriterTest, PackedQuaternionsAndEventKeysReadBack) {
    PhaChannel q;
    q.type = ANIM_QUAT32;
    q.keyed = true;
    q.bone = 1;
    q.times = {0.0f};
    // By the values checked below, 511 in a packed field stands for 0 and the component left out
    // is w, which comes back as 1: the identity rotation.
    q.packed = {PhaQuat32(511, 511, 511, 3)};
    PhaChannel ev;
    ev.type = ANIM_EVENT;
    ev.keyed = true;
    ev.bone = 255;
    // The -1 shows that the 16-bit parameter keeps its sign, and 123456 is too large for 16 bits,
    // so it shows that the other parameter keeps its full width. The time is given both here and
    // in times.
    ev.events = {{0.5f, ANIM_EVENT_TYPE_SUB_ANIM_BEGIN, 7, -1, 123456}};
    ev.times = {0.5f};
    s_hanim* a = PlayOne({q, ev});
    ASSERT_NE(a, nullptr);
    // No extract call comes before this, so starting the animation has to decode the channel's
    // first value by itself.
    EXPECT_EQ(a->channels->currentData.w, 1.0f);
    EXPECT_EQ(a->channels->currentData.x, 0.0f);
    const s_event_key* key = HAnimFindEvent(a, ANIM_EVENT_TYPE_SUB_ANIM_BEGIN, 7);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->time, 0.5f);
    EXPECT_EQ(key->key.parm16, -1);
    EXPECT_EQ(key->key.parm32, 123456);
    // The bank holds the event channel's bone as the byte 255, and the loaded channel has it as
    // all ones in 32 bits.
    EXPECT_EQ(a->channels->next->boneId, 0xFFFFFFFFu);
}

TEST_F(PhaWriterTest, APackedPositionIsFollowedByItsPaddingToFourBytes) {
    PhaChannel xy;
    xy.type = ANIM_POS_XY;
    xy.bone = 1;
    // The first element takes three 16-bit values, 6 bytes, and each of the nine after it two, 4
    // bytes. That makes 42 bytes of data, or 46 with the 4 bytes ahead of them, which is not a
    // multiple of four.
    xy.values.assign(10, {1, 2, 3, 0});
    PhaChannel x;
    x.type = ANIM_POS_X;
    x.bone = 2;
    x.values.assign(2, {1, 2, 3, 0});  // 4 + 6 + 2 = 12: no padding needed
    PhaChannel after;
    after.type = ANIM_FPOS;
    after.keyed = true;
    after.bone = 3;
    after.times = {0.0f};
    after.values = {{4, 5, 6, 0}};
    s_hanim* a = PlayOne({xy, x, after});
    ASSERT_NE(a, nullptr);
    const s_hchannel* c0 = a->channels;
    const s_hchannel* c1 = c0->next;
    const s_hchannel* c2 = c1->next;
    EXPECT_EQ(c0->dataBytes, 6u + 9u * 4u);
    // The 4 bytes before data belong to the channel, so data - 4 is where a channel starts. The
    // next one starts 48 bytes on, and its data 4 bytes after that.
    EXPECT_EQ(c1->data - (c0->data - 4), 48 + 4);  // 46 bytes, then the next word at 48
    EXPECT_EQ(c2->data - (c1->data - 4), 12 + 4);
    // A wrong padding would shift this channel's floats, and the 5 would not be read back.
    EXPECT_EQ(c2->currentData.y, 5.0f);
}

}  // namespace
