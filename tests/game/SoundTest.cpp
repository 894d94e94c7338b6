// The sound groups: the event a group plays by surface and crowd size, its volume and pitch, the
// volume switches, the crowd sounds' single stream, the name lookup, the animation hook, slow motion
// and the nesting pause.
#include <gtest/gtest.h>

#include <string>

#include "engine/HAnim.h"
#include "engine/NGC/Wii_Audio.h"
#include "tests/game/SoundFixture.h"

namespace {

// Plays sound groups by number and kind and reads the effect channels or the crowd stream to see
// what came of it. Effects are checked through Play, which silences earlier ones first, so its
// result belongs to one call. Crowd sounds share the single global streamCrowdSnds, so a test has
// to clear it or wait for its end before the next can start. With the volume mixes at 1, the
// expected volumes follow from the group's own numbers and from the switches, slow motion and
// limits under test.
constexpr int kWalk = 29, kPunch = 17, kTimeScaleIn = 48, kTimeScaleOut = 49;

class SoundGroupTest : public GameSoundTest {
protected:
    void SetUp() override {
        GameSoundTest::SetUp();
        SfxSetSfxVolume(1.0f);
        g_GameSettings.m_sfxVolumeMix = {1, 1, 1, 1, 1, 1};
        g_GameSettings.m_crowdVolumeMix = {1, 1, 1, 1, 1, 1};
        // With the override set, a test chooses the mat or the floor by writing bOutOfRing on the
        // pawn.
        m_Pawn.bOverrideOutOfRing = 1;
    }
    // Plays a group and returns the volumes (left) and pitches of the effect layers it started.
    std::vector<std::pair<float, float>> Play(int group, int kind, AGamePawn* pawn) {
        // The stop and two audio frames clear the channels of earlier effects, so the channels
        // listed after the call belong to this group.
        SfxStopAll();
        RunAudioFrames(2);
        PlaySoundGroup(group, kind, pawn);
        std::vector<std::pair<float, float>> out;
        for (uint32_t c : EffectChannels()) {
            // Left, right and LFE volumes must be equal, so the left one can stand for the whole
            // layer. An empty result means that nothing started.
            const s_channel_status_header& h = ChannelStatus[c].header;
            EXPECT_EQ(h.volumeMix.volR, h.volumeMix.volL);
            EXPECT_EQ(h.volumeMix.volLFE, h.volumeMix.volL);
            out.push_back({h.volumeMix.volL, h.pitch});
        }
        return out;
    }
    AGamePawn m_Pawn;
};

TEST_F(SoundGroupTest, TheWalkPlaysTheMatEventInTheRingAndTheFloorsEventOutsideOnlyWhereTheGroupHasOne) {
    struct Case {
        bool outside;
        int32_t surface;
        bool pawn;
        float volume;  // < 0: nothing plays
    };
    // Each step of a negative event volume takes off 0.02. Event -36 leaves 0.28, and 0.28 * 0.99
    // * 1.5 = 0.4158; event -48 leaves 0.04, and 0.04 * 1.5 = 0.06.
    const Case cases[] = {
        {false, 0, true, 0.99f * (1.0f - 0.02f * 36.0f) * 1.5f},  // the mat: 0.4158
        {true, 6, true, (1.0f - 0.02f * 48.0f) * 1.5f},           // leather floor: event -48
        {true, 5, true, -1.0f},                                    // a floor the group does not list
        {true, 3, true, -1.0f},                                    // listed, but its bank has no sounds
        {false, 0, false, -1.0f},                                  // no pawn: material 0 matches nothing
    };
    for (const Case& c : cases) {
        m_Pawn.bOutOfRing = c.outside;
        m_Pawn.cresult1 = c.surface;
        const auto played = Play(kWalk, SOUND_KIND_GAME, c.pawn ? &m_Pawn : nullptr);
        if (c.volume < 0) {
            EXPECT_TRUE(played.empty()) << c.surface;
            continue;
        }
        ASSERT_EQ(played.size(), 1u) << c.surface;
        EXPECT_NEAR(played[0].first, c.volume, 1e-5f);
        // The pitch is checked as a range, 0.75 to 1 on the mat and 0.8 to 1 on the leather floor,
        // not as one exact value.
        EXPECT_LE(played[0].second, 1.0f);
        EXPECT_GE(played[0].second, c.outside ? 0.8f : 0.75f);
    }
    EXPECT_NEAR(0.99f * (1.0f - 0.02f * 36.0f) * 1.5f, 0.4158f, 1e-5f);
}

TEST_F(SoundGroupTest, AGroupForEverySurfacePlaysWithoutAPawnAndAZeroVolumeStillSoundsAtTheFloor) {
    // The same null pawn silences the walk in the test above, because that group is tied to
    // surfaces and this one is not.
    ASSERT_EQ(Play(kPunch, SOUND_KIND_GAME, nullptr).size(), 1u);
    g_GameSettings.m_sfxVolumeMix = {0, 0, 0, 0, 0, 0};
    const auto played = Play(kPunch, SOUND_KIND_GAME, nullptr);
    ASSERT_EQ(played.size(), 1u);
    // A mix of 0 would make the product 0, but the volume is raised to the lower limit of 0.1, so
    // the layer still starts.
    EXPECT_FLOAT_EQ(played[0].first, 0.1f);
}

TEST_F(SoundGroupTest, SlowMotionPlaysEverythingLowAndSlowButTheTwoStingsAtFullVolumeAndPitch) {
    SoundAdjustTimescaleIn();
    for (int group : {kPunch, kTimeScaleIn, kTimeScaleOut}) {
        const auto played = Play(group, SOUND_KIND_GAME, nullptr);
        ASSERT_EQ(played.size(), 1u) << group;
        // The punch drops to volume 0.1 and pitch 0.5 in slow motion, while the two groups that go
        // with entering and leaving it keep 1.0 for both.
        const bool sting = group != kPunch;
        EXPECT_FLOAT_EQ(played[0].first, sting ? 1.0f : 0.1f) << group;
        EXPECT_FLOAT_EQ(played[0].second, sting ? 1.0f : 0.5f) << group;
    }
    SoundAdjustTimescaleOut();
    const auto played = Play(kPunch, SOUND_KIND_GAME, nullptr);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FLOAT_EQ(played[0].first, 1.0f);  // 1 - 0.28, times 1.5, capped
}

TEST_F(SoundGroupTest, EffectsVolumeSilencesEveryKindAndTheCrowdSwitchesOnlyTheCrowd) {
    LoadGameStreams();
    struct Case {
        uint32_t effects, crowd;
        int crowdOn;
        bool effect, crowdSound;
    };
    // In the second row the crowd has its volume and its switch but is still silent, because the
    // effects volume rules over both kinds. The last two rows show that the crowd settings leave
    // effects alone.
    const Case cases[] = {
        {20, 20, 1, true, true},
        {0, 20, 1, false, false},
        {20, 0, 1, true, false},
        {20, 20, 0, true, false},
    };
    for (const Case& c : cases) {
        g_GameSettings.m_Current.effectsVolume = c.effects;
        g_GameSettings.m_Current.crowdVolume = c.crowd;
        g_GameSettings.m_Current.bCrowdOn = c.crowdOn;
        EXPECT_EQ(!Play(kPunch, SOUND_KIND_GAME, nullptr).empty(), c.effect);
        // A crowd sound left over from the previous case would make the next one be dropped, and a
        // pointer left set would look like a new sound.
        if (streamCrowdSnds) StreamStop(streamCrowdSnds);
        streamCrowdSnds = nullptr;
        PlaySoundGroup(2, SOUND_KIND_CROWD, nullptr);
        EXPECT_EQ(streamCrowdSnds != nullptr, c.crowdSound) << c.effects << " " << c.crowd << " " << c.crowdOn;
    }
}

TEST_F(SoundGroupTest, CrowdSoundsNeedCrowdSizeThreeAndNeverOverlap) {
    LoadGameStreams();
    m_Mgr->nCrowdStreamSize = 2;
    PlaySoundGroup(2, SOUND_KIND_CROWD, nullptr);
    EXPECT_EQ(streamCrowdSnds, nullptr);
    m_Mgr->nCrowdStreamSize = 3;
    PlaySoundGroup(2, SOUND_KIND_CROWD, nullptr);
    s_stream* First = streamCrowdSnds;
    ASSERT_NE(First, nullptr);
    // The group's event is at -16: 1 - 0.32 = 0.68, and 0.68 * 0.55 = 0.374.
    EXPECT_NEAR(StreamVolume(First), (1.0f - 0.02f * 16.0f) * 0.55f, 1e-5f);
    // A second crowd sound while the first sounds is dropped; once it has ended the next one starts.
    PlaySoundGroup(40, SOUND_KIND_CROWD, nullptr);
    EXPECT_EQ(streamCrowdSnds, First);
    int Streams = 0;
    // Counting the records in use shows that the dropped sound did not open a second stream beside
    // the first.
    for (const s_stream& s : SpuStream) Streams += s.status != 0;
    EXPECT_EQ(Streams, 1);
    for (int i = 0; i < 2000 && !StreamIsFinished(First); ++i) RunAudioFrames(1);
    ASSERT_TRUE(StreamIsFinished(First));
    PlaySoundGroup(40, SOUND_KIND_CROWD, nullptr);
    EXPECT_NE(streamCrowdSnds, nullptr);
    // Before this call the pointer still held the ended stream, so not being null proves little.
    // That the stream is unfinished shows a new sound has started, even if it took the same
    // record.
    EXPECT_FALSE(StreamIsFinished(streamCrowdSnds));
    // A random one-shot picks its own left and right volumes between 0.1 and 0.6.
    StreamStop(streamCrowdSnds);
    streamCrowdSnds = nullptr;
    PlaySoundGroup(1, SOUND_KIND_RANDOM_CROWD, nullptr);
    ASSERT_NE(streamCrowdSnds, nullptr);
    EXPECT_GE(StreamVolume(streamCrowdSnds), 0.1f);
    EXPECT_LE(StreamVolume(streamCrowdSnds), 0.6f);
}

TEST_F(SoundGroupTest, GroupsOutsideTheirTablesAndKindsWithoutOnePlayNothing) {
    struct Case {
        int group, kind;
    };
    // Each pair is group, then kind. A pawn is passed so that the silence cannot be put down to a
    // missing one.
    for (const Case& c : {Case{78, 0}, Case{-1, 0}, Case{0, 0}, Case{12, 13}, Case{14, 12}, Case{5, 3}, Case{2, 4}, Case{1, 7}})
        EXPECT_TRUE(Play(c.group, c.kind, &m_Pawn).empty()) << c.group << " kind " << c.kind;
    // The ground and grunt tables reach the same groups as the game table.
    m_Pawn.bOutOfRing = 0;
    // Number 0 of the ground kind is the walk, while number 0 of kind 0 played nothing above: a
    // group number has a meaning only together with its kind.
    EXPECT_EQ(Play(0, SOUND_KIND_GROUND, &m_Pawn).size(), 1u);  // the walk on the mat
    EXPECT_EQ(Play(5, SOUND_KIND_GRUNT, &m_Pawn).size(), 1u);
    // The punch plays when the game is not paused, so the silence here comes from the pause alone.
    // It is lifted again because it is not part of the pawn or the group.
    SetGamePause(1);
    EXPECT_TRUE(Play(kPunch, SOUND_KIND_GAME, &m_Pawn).empty());
    SetGamePause(0);
}

TEST_F(SoundGroupTest, TheAnimationHookPlaysOnlySoundEventsOfAPawnWithAGroupInRange) {
    struct Case {
        int32_t type, kind, group;
        bool pawn, plays;
    };
    // The punch without a pawn is silent here although PlaySoundGroup plays it with a null pawn,
    // so it is the hook itself that insists on one. The last row changes only the event type.
    const Case cases[] = {
        {ANIM_EVENT_TYPE_PLAY_SFX, 0, kPunch, true, true},
        {ANIM_EVENT_TYPE_PLAY_SFX, 13, 5, true, true},
        {ANIM_EVENT_TYPE_PLAY_SFX, 0, kPunch, false, false},
        {ANIM_EVENT_TYPE_PLAY_SFX, 0, 78, true, false},
        {7, 0, kPunch, true, false},
    };
    for (const Case& c : cases) {
        SfxStopAll();
        // Clears the channels as Play does; the hook is called directly, so that helper cannot be
        // used.
        RunAudioFrames(2);
        s_hanim_event_parms parms = {c.type, 0, c.kind, c.group};
        PlaySoundCallback(c.pawn ? &m_Pawn : nullptr, &parms);
        EXPECT_EQ(!EffectChannels().empty(), c.plays) << c.type << " " << c.group;
    }
}

TEST(SoundGroupNames, TableNamesInsideTheNameOrEqualIgnoringCaseWinInTableOrder) {
    struct Case {
        const char* name;
        int group, kind;
    };
    // The bell is found in the middle of a longer name. A result of 0 alone does not mean not
    // found, since the finisher music is group 0 of kind 3; an unknown name gives 0 for both group
    // and kind.
    const Case cases[] = {
        {"SFX_Grunt_Impact_Heavy_AlwaysPlay", 73, 0},
        {"CHEER_HEAVY", 40, 1},
        {"CHEER_LIGHT", 40, 1},
        {"SFX_COM_PUNCH_IMP_REG_01", 17, 0},
        {"Stinger.SFX_BELL_TRIPLE_03.Cue", 2, 0},
        {"SFX_CROWD_ONESHOTS_SOLO", 46, 1},
        {"Audio_MX_Finishers.Master.MX.MX_Finishers", 0, 3},
        {"something else", 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no row expects, so the lookup has to write the kind even for a name
        // it does not know.
        int kind = -1;
        EXPECT_EQ(FindSoundGroup(c.name, &kind), c.group) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

TEST_F(SoundGroupTest, PausesNestAndSoundComesBackWithTheLastResumeOrAReset) {
    LoadGameStreams();
    StartCrowdLoop();
    ASSERT_NE(streamCrowd, nullptr);
    for (int i = 0; i < 200 && !StreamIsPlaying(streamCrowd); ++i) RunAudioFrames(1);
    ASSERT_TRUE(StreamIsPlaying(streamCrowd));
    PauseSounds();
    PauseSounds();
    EXPECT_EQ(g_SoundsPaused, 2);
    EXPECT_TRUE(StreamIsPaused(streamCrowd));
    ResumeSounds();
    EXPECT_EQ(g_SoundsPaused, 1);
    // Gives the stream two frames in which a resume that came too early would show.
    RunAudioFrames(2);
    EXPECT_TRUE(StreamIsPaused(streamCrowd));
    ResumeSounds();
    EXPECT_EQ(g_SoundsPaused, 0);
    RunAudioFrames(2);
    EXPECT_FALSE(StreamIsPaused(streamCrowd));
    // An extra resume leaves the count at 0; a reset after any number of pauses resumes at once.
    ResumeSounds();
    EXPECT_EQ(g_SoundsPaused, 0);
    for (int i = 0; i < 3; ++i) PauseSounds();
    // One reset undoes three pauses, where ResumeSounds would have to be called three times.
    ResetSound();
    EXPECT_EQ(g_SoundsPaused, 0);
    RunAudioFrames(2);
    EXPECT_FALSE(StreamIsPaused(streamCrowd));
}

}  // namespace
