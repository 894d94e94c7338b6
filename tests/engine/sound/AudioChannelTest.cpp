// The audio channels: the free queue, stealing by priority, the double-free message, the volume-mix
// helpers and the conversions to voice values.
#include <cmath>
#include <limits>

#include "tests/engine/sound/SoundFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

class AudioColdResetTest : public EngineKernelTest {};

TEST_F(AudioColdResetTest, ReportsTheConsoleSoundMode) {
    ReportCapture capture;
    AudioColdReset();
    EXPECT_EQ(capture.Text(), "OSGetSoundMode  = 1\n");
    EXPECT_EQ(AudioMode, AUDIO_MODE_STEREO);
    EXPECT_FLOAT_EQ(MasterVolume, 0.22f);
}

TEST_F(SoundTest, ChannelsAreHandedOutInOrderAndFreedOnesGoToTheTail) {
    for (int32_t expected = 0; expected < AUDIO_CHANNEL_COUNT; ++expected)
        ASSERT_EQ(AudioAllocChannel(1), expected);
    // Nothing is active, so nothing can be stolen.
    EXPECT_EQ(AudioAllocChannel(1), -1);
    AudioFreeChannel(7);
    AudioFreeChannel(3);
    EXPECT_EQ(AudioAllocChannel(1), 7);
    EXPECT_EQ(AudioAllocChannel(1), 3);
    EXPECT_EQ(AudioAllocChannel(1), -1);
}

TEST_F(SoundTest, FreeingAChannelTwicePrintsTheMessageAndLeavesTheQueueAlone) {
    for (int i = 0; i < 4; ++i) AudioAllocChannel(1);
    AudioFreeChannel(3);
    ReportCapture capture;
    AudioFreeChannel(3);
    EXPECT_NE(capture.Text().find("Assertion Failure: \"!channelOnQueue\"\n"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Text().find("AudioFreeChannel: Channel 3 already exists on the queue.\n"), std::string::npos);
    // Channel 3 is queued once: after the 28 never-taken channels, only 3 comes, then the queue is empty.
    for (int i = 4; i < AUDIO_CHANNEL_COUNT; ++i) ASSERT_EQ(AudioAllocChannel(1), i);
    EXPECT_EQ(AudioAllocChannel(1), 3);
    EXPECT_EQ(AudioAllocChannel(1), -1);
    // Numbers beyond the channels are ignored.
    capture.Clear();
    AudioFreeChannel(32);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(SoundTest, FreeingAChannelRunsItsFreeCallbackOnce) {
    int32_t channel = AudioAllocChannel(1);
    static int calls;
    static void* seen;
    calls = 0;
    ChannelStatus[channel].header.freeCallback = [](void* parm) {
        ++calls;
        seen = parm;
    };
    ChannelStatus[channel].header.freeCallbackParm = &calls;
    AudioFreeChannel(uint32_t(channel));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &calls);
    EXPECT_EQ(ChannelStatus[channel].header.freeCallback, nullptr);
}

struct StealCase {
    const char* rule;
    uint16_t rest;          // the priority of every channel ...
    int lowA, lowB;         // ... but these two (-1: none)
    uint16_t low;
    int32_t expected;
};

TEST_F(SoundTest, FullChannelsAreStolenByLowestPriorityThenLowestNumber) {
    const StealCase cases[] = {
        {"the lowest priority wins, the lower number among equals", 100, 9, 4, 10, 4},
        {"equal priorities everywhere take channel 0", 7, -1, -1, 0, 0},
        {"every channel at 0xFFFF gives none", 0xFFFF, -1, -1, 0, -1},
    };
    for (int i = 0; i < AUDIO_CHANNEL_COUNT; ++i) AudioAllocChannel(1);
    for (const StealCase& c : cases) {
        for (int i = 0; i < AUDIO_CHANNEL_COUNT; ++i) {
            ChannelStatus[i].header.flags = CHANNEL_FLAG_ACTIVE;
            ChannelStatus[i].header.priority = i == c.lowA || i == c.lowB ? c.low : c.rest;
        }
        // The request's own priority does not matter.
        EXPECT_EQ(AudioAllocChannel(0xFFFF), c.expected) << c.rule;
        EXPECT_EQ(AudioAllocChannel(0), c.expected) << c.rule;
    }
}

TEST_F(SoundTest, LockedChannelsAreNeverStolen) {
    for (int i = 0; i < AUDIO_CHANNEL_COUNT; ++i) {
        AudioAllocChannel(1);
        ChannelStatus[i].header.flags = CHANNEL_FLAG_ACTIVE | (i < 31 ? CHANNEL_FLAG_LOCKED : 0);
        ChannelStatus[i].header.priority = i < 31 ? 1 : 500;
    }
    EXPECT_EQ(AudioAllocChannel(1), 31);
}

struct LevelCase {
    float level;
    bool valid;
};

TEST(AudioVolumeMix, ValidLevelsLieWithinOneTenThousandthAndOne) {
    const LevelCase cases[] = {{0.0001f, true}, {1.0f, true}, {0.5f, true}, {0.0f, false}, {1.01f, false},
                               {-0.2f, false},  {0.00009f, false}};
    for (const LevelCase& c : cases) {
        s_VOLUME_MIX mix = Mix(c.level, 0, 0, 0, 0, 0);
        EXPECT_EQ(AudioCheckVolumeMix(&mix), c.valid ? 1 : 0) << c.level;
        AudioSetValidVolumeMix(&mix);
        EXPECT_EQ(mix.volL, c.valid ? c.level : 0.0f) << c.level;
    }
}

TEST(AudioVolumeMix, OffsetMovesOnlyValidLevelsAndDoesNotClamp) {
    s_VOLUME_MIX mix = Mix(0.05f, 0.0f, 1.0f, 2.0f, 0.5f, 0.0f);
    AudioSetVolumeMixOffset(&mix, -0.1f);
    EXPECT_FLOAT_EQ(mix.volL, -0.05f);
    EXPECT_EQ(mix.volR, 0.0f);
    EXPECT_FLOAT_EQ(mix.volC, 0.9f);
    EXPECT_EQ(mix.volLS, 2.0f);
    EXPECT_FLOAT_EQ(mix.volRS, 0.4f);
}

TEST(AudioVolumeMix, ScaleAppliesOnlyFactorsFromZeroToOne) {
    for (float scale : {1.5f, -0.1f, 1.0f, 0.5f, 0.0f}) {
        s_VOLUME_MIX mix = Mix(0.8f, 0.4f, 0.2f, 0.1f, 0.1f, 0.1f);
        AudioSetVolumeMixScale(&mix, scale);
        const float applied = scale >= 0.0f && scale <= 1.0f ? scale : 1.0f;
        EXPECT_FLOAT_EQ(mix.volL, 0.8f * applied) << scale;
        EXPECT_FLOAT_EQ(mix.volLFE, 0.1f * applied) << scale;
    }
}

TEST(AudioVoiceValues, LevelsBecomeVoiceVolumesClampedToTheVoiceRange) {
    MasterVolume = 0.22f;
    EXPECT_EQ(AudioLevelToVoice(1.0f), 7208);
    EXPECT_EQ(AudioLevelToVoice(0.5f), 3604);
    // A level pushed below zero by a random offset is silent, not a wrapped loud volume.
    EXPECT_EQ(AudioLevelToVoice(-0.05f), 0);
    EXPECT_EQ(AudioLevelToVoice(std::numeric_limits<float>::quiet_NaN()), 0);
    // A level far above one (a master volume rescaled from almost zero) stops at the voice's maximum.
    EXPECT_EQ(AudioLevelToVoice(10000.0f), 0xFFFF);
}

TEST(AudioVoiceValues, RatiosAreComputedInSixtyFourBitsAndLimited) {
    EXPECT_EQ(AudioPitchToRatio(48000, 1.0f), 98304u);
    EXPECT_EQ(AudioPitchToRatio(32000, 1.0f), 0x10000u);
    EXPECT_EQ(AudioPitchToRatio(32000, 0.5f), 0x8000u);
    // 48 kHz at pitch 2 is 6.29e9 before the division, beyond 32 bits: still exactly 3.0.
    EXPECT_EQ(AudioPitchToRatio(48000, 2.0f), 0x30000u);
    // Above the mixer's highest ratio (4.0) it is limited.
    EXPECT_EQ(AudioPitchToRatio(48000, 3.0f), AX_SRC_RATIO_MAX);
    EXPECT_EQ(AudioPitchToRatio(44100, 1.6f), 144506u);
    EXPECT_EQ(AudioPitchToRatio(32000, -1.0f), 0u);
}

}  // namespace
