// Positional sound: the mix for a known geometry, the voice levels it plays at, the refused plays, the
// record pool's limit, and the task that follows positions and releases ended sounds.
#include <cmath>

#include "engine/Draw.h"
#include "engine/QorThread.h"
#include "tests/engine/soundtag/SoundTagFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using SpatialSfxTest = SoundTagTest;

// g(x) of the panning: (180 - the angular distance of x) / 180.
float G(int32_t degrees) { return float(180 - SpatialSfxNearestAngle(degrees)) / 180.0f; }

// Each expected level is falloff times panning times maxVol. Falloff is 1 - distSq / maxAudDistSq,
// so 100 of 200 gives 0.5, and straight ahead both sides pan at 0.75. In the first side case the
// left level is 0.5 * 136/180 * 0.8, about 0.302, and the right one 0.5 * 46/180 * 0.8, about
// 0.102.
TEST_F(SpatialSfxTest, TheMixFollowsSquaredDistanceAndDirectionFromTheListener) {
    // Listener at the origin looking along +z; its right axis is the negated first matrix column.
    const struct {
        const char* what;
        s_Vector3 pos;
        // The distance limit is given squared, so no square root is needed: 200 is a reach of
        // about 14.1 units, and a sound at 15 (squared 225) is silent.
        float maxAudDistSq, maxVol, left, right;
    } cases[] = {
        {"ahead at half the distance squared", {0, 0, 10, 1}, 200, 1, 0.5f * 0.75f, 0.5f * 0.75f},
        {"behind reads as ahead", {0, 0, -10, 1}, 200, 1, 0.5f * 0.75f, 0.5f * 0.75f},
        {"to the side, 91 degrees", {-10, 0, 0, 1}, 200, 0.8f, 0.5f * G(91 - 135) * 0.8f, 0.5f * G(91 + 135) * 0.8f},
        {"the other side", {10, 0, 0, 1}, 200, 1, 0.5f * G(91 + 135), 0.5f * G(91 - 135)},
        {"height does not pan", {0, 30, 10, 1}, 2000, 1, 0.5f * 0.75f, 0.5f * 0.75f},
        {"out of earshot", {0, 0, 15, 1}, 200, 1, 0, 0},
        {"exactly at the audible distance", {0, 0, 10, 1}, 100, 1, 0, 0},
        {"a level too small to be valid", {0, 0, 10, 1}, 100.001f, 1, 0, 0},
    };
    // In the last case the falloff is about 0.00001, which would leave some 0.0000075 per side.
    // That is more than the tolerance below, so the check passes only if such a level is turned
    // into a true zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_VOLUME_MIX mix;
        // Height counts in the distance though not in the direction: the case at (0, 30, 10) has
        // 900 + 100 = 1000, half of its 2000.
        const float distSq = c.pos.x * c.pos.x + c.pos.y * c.pos.y + c.pos.z * c.pos.z;
        SpatialSfxCalcVolumeMix(&mix, distSq, c.maxAudDistSq, c.maxVol, &c.pos, SPATIAL_SFX_FALLOFF_TYPE_LINEAR);
        EXPECT_NEAR(mix.volL, c.left, 1e-6);
        EXPECT_NEAR(mix.volR, c.right, 1e-6);
        EXPECT_EQ(mix.volC, 0.0f);
        EXPECT_EQ(mix.volLS, 0.0f);
        EXPECT_EQ(mix.volRS, 0.0f);
        EXPECT_EQ(mix.volLFE, 0.0f);
    }
}

TEST_F(SpatialSfxTest, TheListenerIsTheCamerasPositionAndAxes) {
    // A camera at (100, 0, 0) turned to look along +x: a sound at (110, 0, 0) is straight ahead.
    s_viewport viewport = {};
    viewport.cameraPosition = {100, 0, 0, 1};
    // The third column is the look direction, here (1, 0, 0). The translation cells stay zero, as
    // the listener's place is given separately in cameraPosition.
    viewport.cameraMatrixInv = {{0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}};
    s_viewport* current = DrawContext.viewport;
    DrawContext.viewport = &viewport;
    const s_Vector3 pos = {110, 0, 0, 1};
    s_VOLUME_MIX mix;
    SpatialSfxCalcVolumeMix(&mix, 100, 200, 1, &pos, SPATIAL_SFX_FALLOFF_TYPE_LINEAR);
    // The viewport is a local, so the shared draw context gets its old pointer back before the
    // test can end. No check that returns early may be put between the switch and this line.
    DrawContext.viewport = current;
    EXPECT_NEAR(mix.volL, 0.375f, 1e-6);
    EXPECT_NEAR(mix.volR, 0.375f, 1e-6);
}

// Whole turns and the sign are dropped and the shorter way round is taken, so results lie from 0
// to 180. For example, 405 - 360 = 45, and 190 is 360 - 190 = 170 the other way. The panning
// relies on this, since it passes in negative sums and sums above 180.
TEST_F(SpatialSfxTest, NearestAngleIsTheWholeDegreeDistanceFromAhead) {
    const struct {
        int32_t in, out;
    } cases[] = {{315, 45}, {-45, 45}, {405, 45}, {180, 180}, {0, 0}, {190, 170}, {-190, 170}, {720, 0}};
    for (const auto& c : cases) EXPECT_EQ(SpatialSfxNearestAngle(c.in), c.out) << c.in;
}

// The geometry is that of the first mix case, 0.375 on both sides, so the two voice levels must be
// equal. They are set by the play call itself: no audio frame is run before they are read.
TEST_F(SpatialSfxTest, APositionalSoundPlaysAtTheVoiceLevelsOfItsMix) {
    const s_Vector3 pos = {0, 0, 10, 1};
    const int32_t channel = SpatialSfxPlay(&pos, m_Sound, 1.0f, 200.0f, 5);
    ASSERT_GE(channel, 0);
    const AXVPB* voice = ChannelStatus[channel].voiceData;
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->mix.vL, 2703);
    EXPECT_EQ(voice->mix.vR, 2703);
    const s_spatial_sfx* r = SpatialSfxGet(channel);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, m_Sound);
    EXPECT_EQ(r->maxAudDistSq, 200.0f);
    EXPECT_EQ(r->type, SPATIAL_SFX_TYPE_SFX);
    EXPECT_EQ(SpatialSfxIsPlaying(r), 1);
    // Channel numbers that hold no positional sound, including the -1 of a failed play, give null,
    // so callers can pass a play's result straight on.
    EXPECT_EQ(SpatialSfxGet(32), nullptr);
    EXPECT_EQ(SpatialSfxGet(-1), nullptr);
}

// All these plays return -1, but only bad arguments are reported, under the name of the plain or
// looped call. A looped sound at squared distance 10000 with a limit of 200 is a normal case and
// stays quiet.
TEST_F(SpatialSfxTest, PlaysWithoutADistanceOrAPositionAreRefusedAndOutOfEarshotNeverStarts) {
    const s_Vector3 pos = {0, 0, 10, 1};
    const s_Vector3 far = {0, 0, 100, 1};
    const struct {
        bool looped;
        const s_Vector3* pos;
        float maxAudDistSq;
        const char* message;
    } cases[] = {
        {false, &pos, 0.0f, "SfxPlaySpatialFromPos: Invalid maxAudDistSq 0.000000!\n"},
        {true, &pos, -1.0f, "SfxPlaySpatialLoopedFromPos: Invalid maxAudDistSq -1.000000!\n"},
        {false, nullptr, 10.0f, "SfxPlaySpatialFromPos: Invalid position!\n"},
        {true, nullptr, 10.0f, "SfxPlaySpatialLoopedFromPos: Invalid position!\n"},
        {true, &far, 200.0f, ""},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the text of earlier ones out of the comparison.
        ReportCapture report;
        const int32_t channel = c.looped ? SpatialSfxPlayLooped(c.pos, m_Sound, 1, c.maxAudDistSq, 5)
                                         : SpatialSfxPlay(c.pos, m_Sound, 1, c.maxAudDistSq, 5);
        EXPECT_EQ(channel, -1) << c.message;
        EXPECT_EQ(report.Text(), c.message);
    }
    // The count is of free records, so a full pool shows that no refused play kept one.
    EXPECT_EQ(SpatialSfxRecords->count, SPATIAL_SFX_RECORDS);
}

// Records and channels run out separately. The test uses up every record while leaving channels
// free, so the next play gets a channel but no record: it is heard, with a report, and its mix
// stays as first computed.
TEST_F(SpatialSfxTest, TheFortyNinthSoundPlaysOnWithItsFirstMix) {
    const s_Vector3 pos = {0, 0, 10, 1};
    // Sounds of the highest priority so that the channels the first ones hold are not taken.
    for (uint32_t i = 0; i < SPATIAL_SFX_RECORDS; ++i) {
        const int32_t channel = SpatialSfxPlay(&pos, m_Sound, 1, 200, 0xFFFE);
        ASSERT_GE(channel, 0);
        // Stopping the first 31 sounds frees their channels for later plays. Their records stay
        // taken, because SfxStopChannel does not release them and the task is not run in this
        // loop.
        if (i < 31) {
            SfxStopChannel(uint32_t(channel));
            RunAudioFrames(2);
        }
    }
    // The capture starts only now, so it holds the reports of the one play beyond the pool.
    ReportCapture report;
    const int32_t channel = SpatialSfxPlay(&pos, m_Sound, 1, 200, 0xFFFE);
    EXPECT_GE(channel, 0);
    EXPECT_EQ(report.Text(),
              "SpatialSfxAllocate: Out of available SpatialSfx records\n"
              "SpatialSfxListAddSfx: Last Spatial Sfx won't update spatially.\n");
}

// The task is called by hand, so each step can change the position, matrix or volume and see its
// effect after exactly one pass.
TEST_F(SpatialSfxTest, TheTaskFollowsAPositionAndReleasesSoundsThatEnded) {
    s_Vector3 moving = {0, 0, 10, 1};
    const int32_t channel = SpatialSfxPlayLooped(&moving, m_Sound, 1, 200, 5);
    ASSERT_GE(channel, 0);
    s_spatial_sfx* r = SpatialSfxGet(channel);
    ASSERT_NE(r, nullptr);
    // The record keeps the address, not a copy, which is how later changes to the local reach the
    // task. The local must outlive the record, which is released before this test ends.
    SpatialSfxSetUpdatePosition(r, &moving);
    SpatialSfxSetUpdatePosition(nullptr, &moving);
    // The task applies the new volume to the sound already playing: the left level becomes 0.5 *
    // 136/180 * 0.5, about 0.189.
    SfxSetSfxVolume(0.5f);
    moving.z = 0.0f;
    moving.x = -10.0f;  // to the side, at the same distance
    SpatialSfxThread(SpatialSfxThreadPtr, nullptr);
    EXPECT_EQ(r->pos.x, -10.0f);
    const s_VOLUME_MIX& m = ChannelStatus[channel].header.volumeMix;
    EXPECT_NEAR(m.volL, 0.5f * G(91 - 135) * 0.5f, 1e-6);
    EXPECT_NEAR(m.volR, 0.5f * G(91 + 135) * 0.5f, 1e-6);

    // A matrix to follow wins over the position.
    const s_Matrix4 at = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 12, 0, 0, 0, 1}};
    // The position is read from the matrix's fourth column, (0, 0, 12). Its squared distance of
    // 144 is still inside 200, so the sound remains audible.
    r->updateMatrix = &at;
    SpatialSfxThread(SpatialSfxThreadPtr, nullptr);
    EXPECT_EQ(r->pos.z, 12.0f);
    EXPECT_EQ(r->pos.x, 0.0f);

    SfxStopChannel(uint32_t(channel));
    RunAudioFrames(2);  // the start is carried out first, then the stop
    // A sound that has ended keeps its record until the task's next pass finds it no longer
    // playing and returns the record to the pool.
    SpatialSfxThread(SpatialSfxThreadPtr, nullptr);
    EXPECT_EQ(SpatialSfxGet(channel), nullptr);
    EXPECT_EQ(SpatialSfxRecords->count, SPATIAL_SFX_RECORDS);
}

// Unlike SfxStopChannel, this call gives the record back immediately, before any audio frame or
// task pass. The sound itself ends only once the audio frames have carried out its start and its
// stop.
TEST_F(SpatialSfxTest, StoppingAChannelStopsItsSoundAndReleasesItsRecord) {
    const s_Vector3 pos = {0, 0, 10, 1};
    const int32_t channel = SpatialSfxPlay(&pos, m_Sound, 1, 200, 5);
    ASSERT_GE(channel, 0);
    SpatialSfxStopChannel(channel);
    EXPECT_EQ(SpatialSfxGet(channel), nullptr);
    RunAudioFrames(2);
    EXPECT_EQ(SfxIsIdPlaying(m_Sound, uint32_t(channel)), 0);
}

// Nothing is reset here, because the fixture's SetUp has already run SpatialSfxWarmReset. The test
// only looks at the task and the pool that it left.
TEST_F(SpatialSfxTest, TheWarmResetAddsTheTaskAtItsPriority) {
    ASSERT_NE(SpatialSfxThreadPtr, nullptr);
    EXPECT_EQ(SpatialSfxThreadPtr->priority, SPATIAL_SFX_THREAD_PRIORITY);
    EXPECT_EQ(SpatialSfxRecords->capacity, SPATIAL_SFX_RECORDS);
}

}  // namespace
