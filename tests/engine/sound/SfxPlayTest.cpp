// Playing effects: the values a voice is programmed with, plays under full channels, the master effect
// volume, the output against a reference decoder, pause and resume, pitch and volume on all channels,
// and dropped voices.
#include <cmath>

#include "platform/os/ByteOrder.h"
#include "tests/engine/sound/SoundFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Plays effects and checks either the fields programmed into the voice right after the call or the
// mixed output sample by sample. A play only marks its channel with START; the callback of the
// next audio frame switches the voice on, so sound is heard from the second frame. Stops and
// pauses wait for a callback too, which is why tests run frames between a request and its check. A
// frame is 96 left and right pairs, so left sample i is out[i * 2]. Expected samples come from a
// reference decoder and are scaled with 0x8000 as full volume: 10000 at 7208 gives 2199.
int16_t Scaled(int16_t sample, int32_t volume) { return int16_t((int32_t(sample) * volume) >> 15); }

class SfxPlayTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The effect volume scales the levels of new plays, and the voice volumes expected below,
        // such as 7208 for level 1, hold for full volume.
        SfxSetSfxVolume(1.0f);
    }
};

// Runs the same set-up with mono output, chosen through the base fixture's virtual function.
class SfxPlayMonoTest : public SfxPlayTest {
protected:
    bool StereoOutput() const override { return false; }
};

TEST_F(SfxPlayTest, AOneShotVoiceStartsPastTheFrameHeaderAndEndsInTheZeroBuffer) {
    LoadBank("TESTBANK", {{"HIT", TestTone(1000), 48000}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    // SfxPlay takes a symbol and not a sound id. This one stands for sound 0 of the bank with data
    // id 5.
    const int32_t channel = SfxPlay(Symbol(7, 5 << 16), &mix, 1);
    ASSERT_EQ(channel, 0);
    const s_channel_status& cs = ChannelStatus[channel];
    EXPECT_EQ(cs.header.flags, CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_START);
    const AXVPB* v = cs.voiceData;
    ASSERT_NE(v, nullptr);
    // Voice addresses count nibbles, as ADPCM stores one sample in each.
    const uint32_t base = AXNibbleAddr(AXAudioAddr(cs.address));
    // The ratio is the sound's rate over the mixer's 32,000: 48,000 gives 1.5, which is 0x18000 in
    // 16.16 fixed point, split into 1 and 0x8000.
    EXPECT_EQ(v->src.ratioHi, 1);
    EXPECT_EQ(v->src.ratioLo, 0x8000);
    EXPECT_EQ(v->srcType, uint32_t(AX_SRC_TYPE_LINEAR));
    // Level 1 times the master volume 0.22 times 0x8000 is 7208.96, cut to 7208.
    EXPECT_EQ(v->mix.vL, 7208);
    EXPECT_EQ(v->mix.vR, 7208);
    EXPECT_EQ(v->addr.loopFlag, 0);
    EXPECT_EQ(v->addr.format, AX_PB_FORMAT_ADPCM);
    // Each 8-byte ADPCM frame opens with one byte of predictor and scale. That is two nibbles, so
    // the first sample lies at base + 2.
    EXPECT_EQ(v->addr.currentAddress, base + 2);
    EXPECT_EQ(v->addr.endAddress, base + PcmHeaderRead32(cs.adpcmHdr, PCM_EA));
    // With the loop flag off, the loop address leads into a buffer of zeros, so that whatever is
    // read past the end is silence.
    EXPECT_EQ(v->addr.loopAddress, AXNibbleAddr(AXAudioAddr(ARamZeroBuffer)) + 2);
    EXPECT_EQ(v->adpcm.pred_scale, PcmHeaderRead16(cs.adpcmHdr, PCM_PS));
    // Coefficients are 16 bits wide and big-endian in the header, so number 4 lies 8 bytes into
    // the table.
    EXPECT_EQ(v->adpcm.coef[4], BeReadS16(cs.adpcmHdr->bytes + PCM_COEF + 8));
    EXPECT_EQ(v->ve.currentVolume, 0x8000);
    EXPECT_EQ(v->state, uint32_t(AX_PB_STATE_STOP));  // the callback switches it on
    EXPECT_EQ(v->priority, 15u);
    EXPECT_EQ(v->userContext, uint32_t(channel));
    RunAudioFrames(1);
    EXPECT_EQ(v->state, uint32_t(AX_PB_STATE_RUN));
    EXPECT_EQ(cs.header.flags, CHANNEL_FLAG_ACTIVE);
}

TEST_F(SfxPlayTest, ALoopingVoiceStartsAtTheFrameHeaderAndLoopsToTheLoopStart) {
    // HUM carries a loop in its own header, while HIT has none and is looped by the call. Both
    // have to end up with the same kind of voice.
    LoadBank("TESTBANK", {{"HUM", TestTone(700), 32000, true, 140}, {"HIT", TestTone(700)}}, 5);
    s_VOLUME_MIX mix = Mix(0.5f, 0.25f);
    for (int32_t sound : {0, 1}) {
        const int32_t channel = sound == 0 ? SfxPlay(Symbol(1, 5 << 16), &mix, 1)
                                           : SfxPlayLooped(Symbol(2, (5 << 16) | 1), &mix, 1);
        ASSERT_GE(channel, 0);
        const s_channel_status& cs = ChannelStatus[channel];
        const AXVPB* v = cs.voiceData;
        const uint32_t base = AXNibbleAddr(AXAudioAddr(cs.address));
        EXPECT_EQ(v->addr.loopFlag, 1) << sound;
        // Unlike a one-shot, which starts at base + 2, a looping voice starts on the frame header
        // itself.
        EXPECT_EQ(v->addr.currentAddress, base) << sound;
        EXPECT_EQ(v->addr.loopAddress, base + PcmHeaderRead32(cs.adpcmHdr, PCM_SA)) << sound;
        EXPECT_EQ(v->adpcmLoop.loop_pred_scale, PcmHeaderRead16(cs.adpcmHdr, PCM_LPS)) << sound;
        // 0.5 and 0.25 of 7208.96 are cut to 3604 and 1802.
        EXPECT_EQ(v->mix.vL, 3604) << sound;
        EXPECT_EQ(v->mix.vR, 1802) << sound;
        EXPECT_EQ(v->src.ratioHi, 1) << sound;
        EXPECT_EQ(v->src.ratioLo, 0) << sound;
    }
    // Channel 1 plays HIT, the sound that SfxPlayLooped made loop.
    EXPECT_EQ(ChannelStatus[1].header.flags, CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_START | CHANNEL_FLAG_LOOPED);
}

TEST_F(SfxPlayMonoTest, MonoOutputGivesBothSidesTheAverageLevel) {
    LoadBank("TESTBANK", {{"HIT", TestTone(200)}}, 5);
    // Left 1 and right 0 average to 0.5, hence 3604 on both sides.
    s_VOLUME_MIX mix = Mix(1, 0);
    const int32_t channel = SfxPlay(Symbol(1, 5 << 16), &mix, 1);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(ChannelStatus[channel].voiceData->mix.vL, 3604);
    EXPECT_EQ(ChannelStatus[channel].voiceData->mix.vR, 3604);
}

TEST_F(SfxPlayTest, PlaysBySymbolOnlyAndReportAFullHouseUnlessThePriorityIsZero) {
    LoadBank("TESTBANK", {{"HIT", TestTone(200)}}, 5);
    const int32_t sym = Symbol(3, 5 << 16);
    s_VOLUME_MIX mix = Mix(1, 1);
    {
        ReportCapture capture;
        // A raw sound id is no symbol and is refused without a message, as are -1 and a symbol
        // bound to -1. SfxPlayPitch refuses it as well, but reports the number: 5 << 16 is 327680.
        EXPECT_EQ(SfxPlay(5 << 16, &mix, 5), -1);
        EXPECT_EQ(SfxPlayLooped(-1, &mix, 5), -1);
        EXPECT_EQ(SfxPlay(Symbol(4, -1), &mix, 5), -1);
        EXPECT_EQ(capture.Text(), "");
        EXPECT_EQ(SfxPlayPitch(5 << 16, &mix, 5, 1.0f), -1);
        EXPECT_EQ(capture.Text(), "SfxPlayPitch: Invalid Sfx Id 327680!\n");
    }
    // Channels at priority 0xFFFF cannot be stolen, so once every channel is taken each further
    // play must fail.
    for (int i = 0; i < AUDIO_CHANNEL_COUNT; ++i) ASSERT_EQ(SfxPlay(sym, &mix, 0xFFFF), i);
    ReportCapture capture;
    EXPECT_EQ(SfxPlay(sym, &mix, 0), -1);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(SfxPlay(sym, &mix, 5), -1);
    EXPECT_EQ(SfxPlayLooped(sym, &mix, 5), -1);
    EXPECT_EQ(SfxPlayPitch(sym, &mix, 5, 1.5f), -1);
    EXPECT_EQ(capture.Text(),
              "SfxPlay: Unable to allocate sfx channel for sfx number 327680.\n"
              "SfxPlayLooped: Unable to allocate sfx channel for sfx number 327680.\n"
              "SfxPlayPitch: Unable to allocate sfx channel for sfx number 327680.\n");
}

TEST_F(SfxPlayTest, AFailedPlayOnAStolenChannelLeavesItsSoundPlaying) {
    LoadBank("TESTBANK", {{"LONG", TestTone(20000)}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    for (int i = 0; i < AUDIO_CHANNEL_COUNT; ++i) ASSERT_EQ(SfxPlay(Symbol(1, 5 << 16), &mix, 10), i);
    RunAudioFrames(1);
    ReportCapture capture;
    // With equal priorities the steal picks channel 0, but index 9 does not exist in a bank of one
    // sound. The play therefore fails after its channel was chosen.
    EXPECT_EQ(SfxPlay(Symbol(2, (5 << 16) | 9), &mix, 50), -1);
    EXPECT_NE(capture.Text().find("SfxPlayChannel: Invalid id!\n"), std::string::npos);
    // A failed play would normally hand its channel back. Here that would put a channel on the
    // free queue while its old sound is still using it.
    EXPECT_EQ(AudioQueueChannelExists(0), 0);
    EXPECT_EQ(ChannelStatus[0].header.flags, CHANNEL_FLAG_ACTIVE);
    capture.Clear();
    RunAudioFrames(3);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(ChannelStatus[0].voiceData->state, uint32_t(AX_PB_STATE_RUN));
}

TEST_F(SfxPlayTest, AStolenChannelDropsItsPreviousOwnersFreeCallback) {
    LoadBank("TESTBANK", {{"LONG", TestTone(20000)}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    for (int i = 0; i < AUDIO_CHANNEL_COUNT; ++i) ASSERT_EQ(SfxPlay(Symbol(1, 5 << 16), &mix, 10), i);
    static int calls = 0;
    // Set by hand on the sound that is about to lose the channel. Had it survived the steal, it
    // would run when the new sound ends and report to the wrong owner.
    ChannelStatus[0].header.freeCallback = [](void*) { ++calls; };
    ASSERT_EQ(SfxPlay(Symbol(1, 5 << 16), &mix, 10), 0);
    SfxStopChannel(0);
    RunAudioFrames(2);  // the start is carried out first, then the stop
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioQueueChannelExists(0), 1);
}

// A channel stolen while its sound is heard: the old sound fades out as the new one fades in, without a
// step in the output, and once every sound has ended every channel and voice is free again.
TEST_F(SfxPlayTest, AStolenChannelsSoundFadesIntoTheNewOneAndNoVoiceIsLeft) {
    auto sine = [](int period) {  // whole periods: it ends where it started
        // 150 periods of 64 samples are 9,600 samples, or 100 frames, so OLD is still sounding
        // after the 10 frames run before the steal. NEW has 6,000 samples, or 62.5 frames.
        std::vector<int16_t> out(size_t(period) * 150);
        for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(std::lround(20000 * std::sin(6.2831853 * double(i) / period)));
        return out;
    };
    LoadBank("TESTBANK", {{"OLD", sine(64)}, {"NEW", sine(40)}, {"QUIET", std::vector<int16_t>(4000, 0)}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    ASSERT_EQ(SfxPlay(Symbol(1, 5 << 16), &mix, 10), 0);
    // Silent sounds fill the other channels, so a step in the output can come from channel 0
    // alone.
    for (int i = 1; i < AUDIO_CHANNEL_COUNT; ++i) ASSERT_EQ(SfxPlay(Symbol(3, (5 << 16) | 2), &mix, 10), i);
    RunAudioFrames(10);
    // The output holds left and right in turn, so half its size is the number of samples per side.
    const size_t stolenAt = Output().size() / 2;
    ASSERT_EQ(SfxPlay(Symbol(2, (5 << 16) | 1), &mix, 50), 0);  // the lowest-numbered of the lowest priority
    // Long enough for the longest sound left to finish, which the checks on free channels and
    // voices need.
    RunAudioFrames(120);
    // From the frame before the steal to a few after it: the voice's new sound starts in the frame after
    // the steal, the old one fades out in it.
    const std::vector<int16_t>& out = Output();
    int steepest = 0;
    // Compares neighbouring left samples, starting one frame before the steal, so the steady old
    // sound is measured along with the change-over.
    for (size_t i = stolenAt - 96; i < stolenAt + 4 * 96; ++i)
        steepest = std::max(steepest, std::abs(out[i * 2] - out[i * 2 - 2]));
    // A sine of 4,400 at a period of 40 moves at most 690 a sample; a cut would step by up to 8,800.
    EXPECT_LE(steepest, 750);
    for (int c = 0; c < AUDIO_CHANNEL_COUNT; ++c) EXPECT_EQ(AudioQueueChannelExists(uint32_t(c)), 1) << c;
    // A voice's priority of 0 means that the mixer has it back.
    for (uint32_t v = 0; v < AX_MAX_VOICES; ++v) EXPECT_EQ(AXHostGetVoice(v)->priority, 0u) << v;
}

TEST_F(SfxPlayTest, TheOutputIsTheDecodedSoundAtTheVoiceVolumeFromTheFrameAfterItsStart) {
    const std::vector<int16_t> tone = TestTone(1400);
    LoadBank("TESTBANK", {{"HIT", tone}}, 5);
    const std::vector<int16_t> ref = DspAdpcmReferenceDecode(DspAdpcmEncode(tone));
    s_VOLUME_MIX mix = Mix(1, 1);
    const int32_t channel = SfxPlay(Symbol(1, 5 << 16), &mix, 1);
    ASSERT_GE(channel, 0);
    RunAudioFrames(1);  // its callback switches the voice on
    // 18 frames are 1,728 samples, more than the 1,400 of the tone, so the silence after the end
    // is compared too.
    RunAudioFrames(18);
    const std::vector<int16_t>& out = Output();
    ASSERT_EQ(out.size(), 19u * 96 * 2);
    for (size_t i = 0; i < 96; ++i) ASSERT_EQ(out[i * 2], 0) << i;
    for (size_t i = 0; i < 18 * 96; ++i) {
        const int16_t expected = i < ref.size() ? Scaled(ref[i], 7208) : 0;
        ASSERT_EQ(out[(96 + i) * 2], expected) << "sample " << i;
        ASSERT_EQ(out[(96 + i) * 2 + 1], expected) << "sample " << i;
    }
    // The sound ended and its channel went back to the tail of the queue.
    EXPECT_EQ(SfxIsPlaying(uint32_t(channel)), 0);
    // Taking the other channels first proves the place in the queue: the freed channel must come
    // after all of them.
    for (int i = 1; i < AUDIO_CHANNEL_COUNT; ++i) ASSERT_EQ(AudioAllocChannel(1), i);
    EXPECT_EQ(AudioAllocChannel(1), channel);
}

TEST_F(SfxPlayTest, ALoopedSoundRepeatsFromItsLoopStart) {
    const std::vector<int16_t> tone = TestTone(700, 70);
    // 280 samples are 20 whole ADPCM frames of 14, so the loop starts on a frame boundary.
    const uint32_t loopStart = 280;
    LoadBank("TESTBANK", {{"HUM", tone, 32000, true, loopStart}}, 5);
    const std::vector<int16_t> ref = DspAdpcmReferenceDecode(DspAdpcmEncode(tone, loopStart));
    s_VOLUME_MIX mix = Mix(1, 0.5f);
    ASSERT_GE(SfxPlay(Symbol(1, 5 << 16), &mix, 1), 0);
    RunAudioFrames(1);
    RunAudioFrames(20);
    const std::vector<int16_t>& out = Output();
    for (size_t i = 0; i < 20 * 96; ++i) {
        // Past the end the index runs through the 420 samples from 280 to 699 again and again: i =
        // 700 gives 280, i = 1119 gives 699, and i = 1120 gives 280 once more.
        const size_t k = i < ref.size() ? i : loopStart + (i - ref.size()) % (ref.size() - loopStart);
        ASSERT_EQ(out[(96 + i) * 2], Scaled(ref[k], 7208)) << "sample " << i;
        ASSERT_EQ(out[(96 + i) * 2 + 1], Scaled(ref[k], 3604)) << "sample " << i;
    }
}

TEST_F(SfxPlayTest, APausedEffectGoesSilentAndResumesWhereItStopped) {
    // About 11,400 bytes when encoded, well above the 4,096 remaining bytes at which a pause turns
    // into an end.
    const std::vector<int16_t> tone = TestTone(20000);
    LoadBank("TESTBANK", {{"LONG", tone}}, 5);
    const std::vector<int16_t> ref = DspAdpcmReferenceDecode(DspAdpcmEncode(tone));
    s_VOLUME_MIX mix = Mix(1, 1);
    const int32_t channel = SfxPlay(Symbol(1, 5 << 16), &mix, 1);
    RunAudioFrames(3);  // started, then two frames heard
    // The pause sets a request flag, PAUSE. The callback of the next frame carries it out and
    // changes the flag to PAUSED; the resume goes through RESUME in the same way.
    SfxPause();
    EXPECT_EQ(ChannelStatus[channel].header.flags, CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_PAUSE);
    RunAudioFrames(1);  // the third frame is still heard; its callback stops the voice
    EXPECT_EQ(ChannelStatus[channel].header.flags, CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_PAUSED);
    EXPECT_EQ(ChannelStatus[channel].voiceData->state, uint32_t(AX_PB_STATE_STOP));
    RunAudioFrames(4);
    EXPECT_EQ(SfxIsPlaying(uint32_t(channel)), 1);  // paused, not ended
    SfxResume();
    EXPECT_EQ(ChannelStatus[channel].header.flags, CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_RESUME);
    RunAudioFrames(1);  // silent still; its callback switches the voice back on
    EXPECT_EQ(ChannelStatus[channel].voiceData->state, uint32_t(AX_PB_STATE_RUN));
    RunAudioFrames(2);
    const std::vector<int16_t>& out = Output();
    // The runs above add up to 3 + 1 + 4 + 1 + 2 = 11 frames, numbered from 0 in the checks below.
    ASSERT_EQ(out.size(), 11u * 96 * 2);
    // Frames 1 to 3 heard; frame 4 fades out what would have come next, 5 to 8 are silent, and frame 9
    // fades the same samples in again; then the sound goes on.
    auto ramped = [](int16_t sample, int32_t from, int32_t to, size_t i) {
        // Applies the mixer's ramp level for sample i of the frame in place of a fixed volume.
        return int16_t((int64_t(sample) * AXHostRampLevel(from, to, uint32_t(i))) >> 15);
    };
    for (size_t i = 0; i < 3 * 96; ++i) ASSERT_EQ(out[(96 + i) * 2], Scaled(ref[i], 7208)) << "sample " << i;
    for (size_t i = 0; i < 96; ++i) {
        // Three heard frames used samples 0 to 287, so the fade-out starts at 288. The fade-in
        // reads the same 96 samples, since fading out does not move the voice's position, and
        // normal play goes on at 384.
        ASSERT_EQ(out[(4 * 96 + i) * 2], ramped(ref[288 + i], 7208, 0, i)) << "fading out, sample " << i;
        ASSERT_EQ(out[(9 * 96 + i) * 2], ramped(ref[288 + i], 0, 7208, i)) << "fading in, sample " << i;
        ASSERT_EQ(out[(10 * 96 + i) * 2], Scaled(ref[384 + i], 7208)) << "after the resume, sample " << i;
    }
    for (size_t i = 5 * 96; i < 9 * 96; ++i) ASSERT_EQ(out[i * 2], 0) << "paused, sample " << i;
}

TEST_F(SfxPlayTest, AnEffectCloseToItsEndEndsInsteadOfPausing) {
    // 7,000 samples are 4,000 bytes: never more than 4,096 left.
    LoadBank("TESTBANK", {{"SHORT", TestTone(7000)}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    const int32_t channel = SfxPlay(Symbol(1, 5 << 16), &mix, 1);
    RunAudioFrames(2);
    // With so little left the pause acts as a stop: the next callback ends the sound and frees the
    // channel, so a later resume has nothing to restart.
    SfxPause();
    RunAudioFrames(1);
    EXPECT_EQ(SfxIsPlaying(uint32_t(channel)), 0);
    EXPECT_EQ(AudioQueueChannelExists(uint32_t(channel)), 1);
}

TEST_F(SfxPlayTest, TheMasterEffectVolumeRescalesSoundingEffectsWithoutRunaway) {
    LoadBank("TESTBANK", {{"LONG", TestTone(20000)}}, 5);
    s_VOLUME_MIX mix = Mix(0.8f, 0.8f);
    const int32_t channel = SfxPlay(Symbol(1, 5 << 16), &mix, 1);
    SfxSetSfxVolume(0.5f);
    // The stored level follows the volume: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(ChannelStatus[channel].header.volumeMix.volL, 0.4f);
    SfxSetSfxVolume(0.0f);
    // Volume 0 is kept as 0.0001 and the stored level stays at 0.4, the value that belongs to
    // volume 0.5. Full volume can then be worked out as 0.4 / 0.5 = 0.8; dividing by 0.0001 would
    // give 4,000.
    EXPECT_FLOAT_EQ(ChannelStatus[channel].header.volumeMix.volL, 0.4f);
    EXPECT_FLOAT_EQ(SfxGetSfxVolume(), 0.0001f);
    // Back to full volume: the effect goes back to its full level, not ten thousand times louder.
    SfxSetSfxVolume(1.0f);
    EXPECT_FLOAT_EQ(ChannelStatus[channel].header.volumeMix.volL, 0.8f);
    EXPECT_EQ(ChannelStatus[channel].voiceData->mix.vL, AudioLevelToVoice(0.8f));
}

TEST_F(SfxPlayTest, PitchAndVolumeOnAllChannelsRestoreWhatTheyReplaced) {
    LoadBank("TESTBANK", {{"LONG", TestTone(20000)}}, 5);
    s_VOLUME_MIX mix = Mix(0.6f, 0.3f);
    const int32_t a = SfxPlay(Symbol(1, 5 << 16), &mix, 1);
    const int32_t b = SfxPlayPitch(Symbol(1, 5 << 16), &mix, 1, 1.25f);
    EXPECT_FLOAT_EQ(SfxGetPitch(uint32_t(b)), 1.25f);
    // 1.25 is 0x14000 in 16.16 fixed point, so the low half is 0x4000.
    EXPECT_EQ(ChannelStatus[b].voiceData->src.ratioLo, 0x4000);
    // Marked as a stream by hand and given no voice, so the calls on all channels have to pass
    // over it.
    ChannelStatus[5].header.flags = CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_STREAM;  // never touched
    SfxSetPitchOnAllChannels(0.5f);
    // The second call must not save 0.5 as the pitch to go back to; otherwise the restore below
    // would leave both effects at half speed.
    SfxSetPitchOnAllChannels(0.5f);
    EXPECT_EQ(ChannelStatus[a].voiceData->src.ratioLo, 0x8000);
    SfxRestorePitchOnAllChannels();
    EXPECT_FLOAT_EQ(SfxGetPitch(uint32_t(a)), 1.0f);
    // Each channel returns to its own earlier pitch and not to a common value.
    EXPECT_FLOAT_EQ(SfxGetPitch(uint32_t(b)), 1.25f);
    s_VOLUME_MIX quiet = Mix(0.1f, 0.1f);
    SfxSetVolumeMixOnAllChannels(&quiet);
    EXPECT_EQ(ChannelStatus[a].voiceData->mix.vL, AudioLevelToVoice(0.1f));
    SfxRestoreVolumeOnAllChannels();
    float left = 0, right = 0;
    SfxGetVolume(uint32_t(b), &left, &right);
    EXPECT_FLOAT_EQ(left, 0.6f);
    EXPECT_FLOAT_EQ(right, 0.3f);
    // 40 is beyond the last channel: the volume reads as 0 and the pitch as 1.
    SfxGetVolume(40, &left, &right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(SfxGetPitch(40), 1.0f);
    // Takes the made-up stream away again before the fixture is torn down.
    ChannelStatus[5].header.flags = 0;
}

TEST_F(SfxPlayTest, QueriesNameTheSoundAndBankAChannelPlays) {
    LoadBank("TESTBANK", {{"A", TestTone(20000)}, {"B", TestTone(20000)}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    const int32_t sym = Symbol(9, (5 << 16) | 1);
    const int32_t channel = SfxPlay(sym, &mix, 1);
    // Gives the index within the bank, without the data id.
    EXPECT_EQ(SfxGetId(uint32_t(channel)), 1);
    EXPECT_EQ(SfxIsIdPlaying(sym, uint32_t(channel)), 1);
    // The query accepts a sound id as well as a symbol. Bank and index must both match, as the
    // next two checks show.
    EXPECT_EQ(SfxIsIdPlaying((5 << 16) | 1, uint32_t(channel)), 1);
    EXPECT_EQ(SfxIsIdPlaying((5 << 16) | 0, uint32_t(channel)), 0);
    EXPECT_EQ(SfxIsIdPlaying((6 << 16) | 1, uint32_t(channel)), 0);
    EXPECT_EQ(SfxIsIdPlaying(-1, uint32_t(channel)), 0);
    SfxStopAll();
    // Stopping is a request too, so frames have to run before the channel counts as silent.
    RunAudioFrames(2);
    EXPECT_EQ(SfxIsIdPlaying(sym, uint32_t(channel)), 0);
    EXPECT_EQ(SfxGetId(99), 0);
}

TEST_F(SfxPlayTest, ADroppedVoiceReportsAndReturnsItsChannel) {
    LoadBank("TESTBANK", {{"LONG", TestTone(20000)}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    const int32_t channel = SfxPlay(Symbol(1, 5 << 16), &mix, 1);
    RunAudioFrames(1);
    ReportCapture capture;
    // Makes the mixer take the voice away, as it may when voices run short. The context in the
    // message is the number stored in the voice at the play, here channel 0.
    AXTestDropVoice(ChannelStatus[channel].voiceData);
    RunAudioFrames(1);
    EXPECT_EQ(capture.Text(), "PVPB 00000000 is being dropped context 0\n");
    // The channel must forget the voice, since the mixer can give it to another sound.
    EXPECT_EQ(ChannelStatus[channel].voiceData, nullptr);
    EXPECT_EQ(ChannelStatus[channel].header.flags, 0);
    EXPECT_EQ(AudioQueueChannelExists(uint32_t(channel)), 1);
}

}  // namespace
