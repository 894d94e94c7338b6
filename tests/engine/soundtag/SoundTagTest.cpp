// Sound tags: loading and sharing "STG" chunks, and starting their sounds with random volume and pitch.
#include "engine/Wad.h"
#include "tests/engine/soundtag/SoundTagFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// The name is the sharing key and the reference count decides lifetime. Three loads of CRASH give
// one tag with a count of 3, and the entry can be found until the third free.
TEST_F(SoundTagTest, ATagIsLoadedFromItsChunkAndASecondLoadOfItsNameSharesIt) {
    TagSpec desc;
    desc.type = SOUND_TAG_TYPE_SPATIAL_SFX;
    desc.id = m_Sound;
    desc.flags = AUDIO_PLAY_IS_LOOPED | AUDIO_PLAY_DISABLE_PITCH_OFFSET;
    desc.priority = 77;
    desc.pitch = 1.25f;
    desc.maxVol = 0.8f;
    desc.maxAudDist = 12.5f;
    s_SOUND_TAG* tag = LoadTag("CRASH", desc);
    ASSERT_NE(tag, nullptr);
    auto* t = static_cast<s_SOUND_TAG_DEFAULT*>(tag);
    EXPECT_EQ(t->type, SOUND_TAG_TYPE_SPATIAL_SFX);
    EXPECT_STREQ(t->idName, "HIT");
    EXPECT_EQ(t->id, m_Sound);
    EXPECT_EQ(t->flags.flags, AUDIO_PLAY_IS_LOOPED | AUDIO_PLAY_DISABLE_PITCH_OFFSET);
    EXPECT_EQ(t->priority, 77u);
    EXPECT_EQ(t->pitch, 1.25f);
    EXPECT_EQ(t->maxVol, 0.8f);
    EXPECT_EQ(t->maxAudDist, 12.5f);
    ASSERT_NE(t->dataEntry, nullptr);
    EXPECT_EQ(DataFindEntry("CRASH", "STG"), t->dataEntry);

    // The second chunk holds default values that differ from the first, yet the same pointer comes
    // back: a name already loaded wins over the new content. With a null block the load is a pure
    // lookup that still adds a user.
    EXPECT_EQ(LoadTag("CRASH", TagSpec{}), tag);
    EXPECT_EQ(SoundTagLoad("CRASH", nullptr), tag);
    EXPECT_EQ(t->dataEntry->refCount, 3);
    SoundTagFree(tag);
    SoundTagFree(tag);
    EXPECT_NE(DataFindEntry("CRASH", "STG"), nullptr);
    // This free drops the last of the three references. The lookup after it has neither an entry
    // to share nor a block to build from, so it must give null.
    SoundTagFree(tag);
    EXPECT_EQ(SoundTagLoad("CRASH", nullptr), nullptr) << "the last user is gone";
    SoundTagFree(nullptr);
}

// A whole chunk is 96 bytes. Cut at 60 it ends right after pitchVariance (52 bytes up to the
// priority, then two floats), so the volume fields are absent and the loader must refuse it
// without leaving an entry under the name.
TEST_F(SoundTagTest, AChunkTooShortForATagLoadsNothing) {
    std::vector<uint8_t> chunk = TagChunk(TagSpec{});
    chunk.resize(60);
    EXPECT_EQ(SoundTagLoadSized("SHORT", SoundChunkBlock(chunk), 60), nullptr);
    EXPECT_EQ(DataFindEntry("SHORT", "STG"), nullptr);
}

// Here the tag is made through the archive path: WadLoadData picks the loader by the header's
// extension, and the record's address is the tag itself, not the raw chunk. Freeing goes through
// the record for the same reason.
TEST_F(SoundTagTest, TheArchiveLoaderHandsTagChunksToTheTagLoader) {
    WadColdReset();
    WadWarmReset(16);
    // The fixture's SetUp ran SpatialSfxWarmReset before the two archive resets above, so the
    // loader is registered again after them.
    SoundTagRegisterLoader();  // as the positional sound's warm reset does
    std::vector<uint8_t> chunk = TagChunk(TagSpec{});
    s_wad_header header = {};
    // Only the six letters are copied. The terminator comes from the zeroed header, while the
    // extension's copy of 4 bytes brings its own.
    std::memcpy(header.name, "WADTAG", 6);
    std::memcpy(header.ext, "STG", 4);
    header.size = uint32_t(chunk.size());
    s_wad* record = WadLoadData(&header, SoundChunkBlock(chunk), 0);
    ASSERT_NE(record, nullptr);
    s_SOUND_TAG* tag = static_cast<s_SOUND_TAG*>(record->address);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->dataEntry, DataFindEntry("WADTAG", "STG"));
    WadFreeData(record);
}

TEST_F(SoundTagTest, APlainTagShiftsEveryValidLevelByOneRandomOffsetAndKeepsThemInRange) {
    TagSpec desc;
    desc.id = m_Sound;
    desc.volumeVariance = 0.1f;
    // Valid levels near both ends, a silent level and one that is not a level.
    desc.volumeMix = {0.05f, 0.98f, 0.5f, 0.0f, 1.5f, 0.0f};
    s_SOUND_TAG* tag = LoadTag("PLAIN", desc);
    ASSERT_NE(tag, nullptr);
    bool sawLow = false, sawHigh = false;
    // The low clamp needs an offset below -0.05 and the high one an offset above 0.02. These are a
    // quarter and two fifths of the range from -0.1 to 0.1, so 200 draws are ample to meet both.
    for (int i = 0; i < 200; ++i) {
        const int32_t channel = SoundTagStart(tag, -1, nullptr);
        ASSERT_GE(channel, 0);
        const s_VOLUME_MIX& m = ChannelStatus[channel].header.volumeMix;
        // The centre level starts at 0.5 and can only reach 0.4 to 0.6, so it is never clamped and
        // shows the offset that was drawn. With an offset of 0.06, the left level becomes 0.11 and
        // the right one 1.04, held at 1.
        const float offset = m.volC - 0.5f;
        EXPECT_GE(offset, -0.1f);
        EXPECT_LT(offset, 0.1f);
        EXPECT_NEAR(m.volL, std::max(0.0f, 0.05f + offset), 1e-6);
        EXPECT_NEAR(m.volR, std::min(1.0f, 0.98f + offset), 1e-6);
        // Silence is kept: a level of 0 takes no offset, even a positive one, so a tag cannot leak
        // into a speaker it does not use.
        EXPECT_EQ(m.volLS, 0.0f);
        EXPECT_EQ(m.volRS, 1.5f) << "a level that was not valid is left as it was";
        sawLow |= 0.05f + offset < 0.0f;
        sawHigh |= 0.98f + offset > 1.0f;
        SfxStopAll();
        RunAudioFrames(1);
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

// A positional tag varies the record's maxVol instead of a mix. Draws run from 0.75 to 1.15 and
// those over 1 are held at exactly 1, which is why the equality test below can be met.
TEST_F(SoundTagTest, APositionalTagNeverPlaysLouderThanFull) {
    TagSpec desc;
    desc.type = SOUND_TAG_TYPE_SPATIAL_SFX;
    desc.id = m_Sound;
    desc.maxVol = 0.95f;
    desc.volumeVariance = 0.2f;
    s_SOUND_TAG* tag = LoadTag("NEAR", desc);
    ASSERT_NE(tag, nullptr);
    // The position must lie within the tag's default audible distance of 20, because a sound out
    // of earshot never starts and would return -1.
    const s_Vector3 pos = {0, 0, 5, 1};
    bool sawFull = false;
    for (int i = 0; i < 300; ++i) {
        const int32_t channel = SoundTagStart(tag, -1, &pos);
        ASSERT_GE(channel, 0);
        const s_spatial_sfx* r = SpatialSfxGet(channel);
        ASSERT_NE(r, nullptr);
        EXPECT_LE(r->maxVol, 1.0f);
        EXPECT_GE(r->maxVol, 0.75f);
        sawFull |= r->maxVol == 1.0f;
        // This stop also releases the positional record at once. Stopping only the channel would
        // leave a record taken in each round, as the task that collects them is not run here.
        SpatialSfxStopChannel(channel);
        RunAudioFrames(1);
    }
    EXPECT_TRUE(sawFull);
}

// A draw outside 0 to 2 is not clamped but replaced by 1. For a pitch of 1.9 with variance 0.5 the
// draws span 1.4 to 2.4, so a draw of 2.2 plays at 1 and one of 1.7 stays as it is.
TEST_F(SoundTagTest, PitchIsDrawnOnlyWithAVarianceAndOutOfRangeDrawsPlayAtOne) {
    const struct {
        float pitch, variance, lo, hi;
    } cases[] = {
        {1.5f, 0.0f, 1.0f, 1.0f},   // the tag's pitch alone is not applied
        {1.9f, 0.5f, 1.4f, 2.0f},   // draws above 2 play at 1
        {0.2f, 0.5f, 0.0f, 0.7f},   // draws below 0 play at 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        TagSpec desc;
        desc.id = m_Sound;
        desc.pitch = c.pitch;
        desc.pitchVariance = c.variance;
        desc.flags = AUDIO_PLAY_DISABLE_PITCH_OFFSET;
        // Each case needs a name of its own, such as PITCH15. Reusing one would share the earlier
        // tag and keep its pitch and variance.
        s_SOUND_TAG* tag = LoadTag("PITCH" + std::to_string(int(c.pitch * 10)), desc);
        ASSERT_NE(tag, nullptr);
        bool sawOne = false;
        for (int i = 0; i < 100; ++i) {
            const int32_t channel = SoundTagStart(tag, -1, nullptr);
            ASSERT_GE(channel, 0);
            const float p = SfxGetPitch(uint32_t(channel));
            EXPECT_TRUE(p == 1.0f || (p >= c.lo && p <= c.hi)) << p;
            // In the two cases with a variance, 1 appears through replaced draws, which make up
            // about 40 and 30 percent of the range. Without a variance every play is at 1.
            sawOne |= p == 1.0f;
            EXPECT_EQ(ChannelStatus[channel].header.playFlags.flags, AUDIO_PLAY_DISABLE_PITCH_OFFSET);
            EXPECT_EQ(SoundTagIsPlaying(tag, channel), 1);
            SfxStopAll();
            RunAudioFrames(1);
        }
        EXPECT_TRUE(sawOne);
    }
}

TEST_F(SoundTagTest, AGivenIdReplacesTheTagsOwnAndOtherTypesPlayNothing) {
    TagSpec desc;
    desc.id = -1;
    s_SOUND_TAG* tag = LoadTag("ANY", desc);
    ASSERT_NE(tag, nullptr);
    // Passing -1 means "use the tag's id", and that is -1 too, so there is nothing to play.
    EXPECT_EQ(SoundTagStart(tag, -1, nullptr), -1);
    const int32_t channel = SoundTagStart(tag, m_Sound, nullptr);
    EXPECT_GE(channel, 0);
    EXPECT_EQ(SfxIsIdPlaying(m_Sound, uint32_t(channel)), 1);
    desc.type = SOUND_TAG_TYPE_STREAM;
    // The id is valid this time, so the refusal can only come from the stream type.
    desc.id = m_Sound;
    EXPECT_EQ(SoundTagStart(LoadTag("STREAMTAG", desc), -1, nullptr), -1);
    EXPECT_EQ(SoundTagStart(nullptr, m_Sound, nullptr), -1);
    EXPECT_EQ(SoundTagIsPlaying(nullptr, channel), 0);
}

}  // namespace
