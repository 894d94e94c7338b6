// The mixer stand-in: the audio address space, PCM voices, resampling, mixing and saturation, stopping
// at the end of memory, audio frames served by console time, and level changes, stops, pauses and
// restarts that move over one frame instead of cutting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"
#include "tools/lib/DspAdpcmEncoder.h"

namespace {

// Brings up the console's OS, audio interface and mixer anew for each test. Samples reach a test
// in two ways: MixFrames asks the mixer for frames directly, while m_Out collects what the audio
// interface hands to its sink as console time passes.
class AxTest : public testing::Test {
protected:
    void SetUp() override {
        OSInit();
        // The exit tests match their messages against stderr, so the console's reports have to go
        // there.
        OSHostSetReportStream(stderr);
        AIInit(nullptr);
        AXInit();
        // The sink has no captures and finds the vector through its user pointer. `frames` counts
        // left/right pairs, hence twice as many values.
        AIHostSetSink(
            [](const int16_t* s, uint32_t frames, void* user) {
                auto* out = static_cast<std::vector<int16_t>*>(user);
                out->insert(out->end(), s, s + frames * 2);
            },
            &m_Out);
        // Audio memory for the voices: a piece of the second arena.
        m_Memory = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    }
    // The sink holds a pointer to m_Out, which is destroyed with the fixture, so it is taken out
    // first.
    void TearDown() override { AIHostSetSink(nullptr, nullptr); }

    // A PCM16 voice over `samples` at unity volume on both sides.
    AXVPB* Pcm16Voice(const std::vector<int16_t>& samples, uint32_t ratio, uint8_t* at) {
        // Audio memory holds big-endian samples whatever the host's byte order.
        for (size_t i = 0; i < samples.size(); ++i) BeWrite16(at + i * 2, uint16_t(samples[i]));
        // A PCM16 voice addresses samples, not bytes. Mapped blocks start on multiples of 256, so
        // the halving is exact.
        const uint32_t base = AXAudioMap(at, uint32_t(samples.size() * 2)) / 2;  // in samples
        AXVPB* v = AXAcquireVoice(15, nullptr, 0);
        // No loop, so the loop address stays 0. The end address is the last sample played, not one
        // past it: 300 samples run from base to base + 299.
        AXPBADDR addr = {0, AX_PB_FORMAT_PCM16, 0, base + uint32_t(samples.size()) - 1, base};
        AXSetVoiceAddr(v, &addr);
        AXPBMIX mix = {};
        // Levels are fractions of 0x8000, so 0x8000 is unity and 0x4000 is half.
        mix.vL = mix.vR = 0x8000;
        AXSetVoiceMix(v, &mix);
        AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
        // The ratio is 16.16 fixed point, in source samples per output sample, split into its high
        // and low halves: 0x20000 becomes {2, 0} and skips every other sample, 0x8000 becomes {0,
        // 0x8000} and advances half a sample at a time.
        AXPBSRC src = {uint16_t(ratio >> 16), uint16_t(ratio), 0, {}};
        AXSetVoiceSrc(v, &src);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        return v;
    }
    // Mixes without moving console time. The result is interleaved: output sample i has its left
    // value at i * 2 and its right value at i * 2 + 1.
    std::vector<int16_t> MixFrames(int frames) {
        std::vector<int16_t> out;
        int16_t frame[AX_IN_SAMPLES_PER_FRAME * 2];
        for (int f = 0; f < frames; ++f) {
            AXHostMixFrame(frame);
            out.insert(out.end(), frame, frame + AX_IN_SAMPLES_PER_FRAME * 2);
        }
        return out;
    }

    uint8_t* m_Memory = nullptr;
    std::vector<int16_t> m_Out;
};

TEST_F(AxTest, AudioAddressesAreThirtyTwoBitAndConvertBothWays) {
    uint8_t* a = m_Memory;
    uint8_t* b = m_Memory + 4096;
    const uint32_t addrA = AXAudioMap(a, 1000);
    const uint32_t addrB = AXAudioMap(b, 300);
    EXPECT_NE(addrA, 0u);
    EXPECT_EQ(addrA % 256, 0u);
    EXPECT_EQ(addrB % 256, 0u);
    // The first block's 1,000 bytes must not be overlapped; with starts on multiples of 256 the
    // next possible one is 1,024 further on.
    EXPECT_GE(addrB, addrA + 1000);
    EXPECT_EQ(AXAudioAddr(a + 999), addrA + 999);
    EXPECT_EQ(AXAudioPtr(addrB + 17), b + 17);
    EXPECT_EQ(AXNibbleAddr(addrB), addrB * 2);
    AXAudioUnmap(a);
    // The freed range is used again.
    EXPECT_EQ(AXAudioMap(m_Memory + 8192, 512), addrA);
    // The second block and the new one; the unmapped block no longer counts.
    EXPECT_EQ(AXHostMappedBlockCount(), 2u);
}

TEST_F(AxTest, ConvertingMemoryOutsideTheAudioSpaceStopsTheConsole) {
    static uint8_t notAudio[16];
    // EXPECT_EXIT runs the call in a child process, so the console's exit with code 3 does not end
    // the test program.
    EXPECT_EXIT(AXAudioAddr(notAudio), testing::ExitedWithCode(3), "AXAudioAddr: pointer outside audio memory");
    EXPECT_EXIT(AXAudioPtr(0x7000000), testing::ExitedWithCode(3), "AXAudioPtr: address 07000000 outside");
}

TEST_F(AxTest, APcmVoiceAtRatioTwoPlaysEveryOtherSampleThenStops) {
    std::vector<int16_t> samples(300);
    // Runs from -15000 up to 14900. The subtraction wraps in size_t for the first 150 samples, and
    // the cast to 16 bits brings the negative value back.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 100 - 15000);
    AXVPB* v = Pcm16Voice(samples, 0x20000, m_Memory);
    std::vector<int16_t> out = MixFrames(3);
    // Output i is source sample 2 * i: output 1 is sample 2 (-14800) and output 149 is sample 298
    // (14800). The 300 samples are then used up, and the rest of the 288 outputs are silent, with
    // no fade at a sound's own end.
    for (size_t i = 0; i < 150; ++i) ASSERT_EQ(out[i * 2], samples[i * 2]) << i;
    for (size_t i = 150; i < 288; ++i) ASSERT_EQ(out[i * 2], 0) << i;
    EXPECT_EQ(v->state, uint32_t(AX_PB_STATE_STOP));
}

TEST_F(AxTest, HalfRatioInterpolatesBetweenNeighbouringSamples) {
    AXVPB* v = Pcm16Voice({1000, 3000, -1000, 0}, 0x8000, m_Memory);
    std::vector<int16_t> out = MixFrames(1);
    // Even outputs fall on a source sample, odd ones halfway between two: (1000 + 3000) / 2 =
    // 2000, (3000 - 1000) / 2 = 1000, (-1000 + 0) / 2 = -500. The last output lies past the final
    // sample, which is 0, and is silent too.
    const int16_t expected[] = {1000, 2000, 3000, 1000, -1000, -500, 0, 0};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(out[i * 2], expected[i]) << i;
    EXPECT_EQ(v->state, uint32_t(AX_PB_STATE_STOP));
}

TEST_F(AxTest, VoicesAddUpAndSaturateAtSixteenBits) {
    // 96 samples at ratio one last exactly one frame.
    const std::vector<int16_t> loud(96, 20000);
    Pcm16Voice(loud, 0x10000, m_Memory);
    AXVPB* quiet = Pcm16Voice(std::vector<int16_t>(96, -20000), 0x10000, m_Memory + 1024);
    AXPBMIX mix = {};
    mix.vL = 0x4000;  // half on the left, silent on the right
    // The voice has not been mixed yet, so the new level holds from the first sample instead of
    // being ramped to.
    AXSetVoiceMix(quiet, &mix);
    Pcm16Voice(loud, 0x10000, m_Memory + 2048);
    std::vector<int16_t> out = MixFrames(1);
    EXPECT_EQ(out[0], 30000);  // 20000 - 10000 + 20000
    EXPECT_EQ(out[1], 32767);  // 40000, saturated
}

// A test's route moves the voices it names to one side, at the louder of their two levels, on both
// mixers; the others keep their own levels, and without a route every voice plays as set.
TEST_F(AxTest, ARouteMovesTheVoicesItNamesToOneSide) {
    struct Case {
        const char* name;
        bool routed;
        uint16_t vL, vR;
        int side;  // the route's answer for the first voice
        int16_t left, right;  // the first voice's output (20000 at unity)
    };
    const Case cases[] = {
        {"no route", false, 0x8000, 0x4000, AX_HOST_ROUTE_LEFT, 20000, 10000},
        {"both keeps the levels", true, 0x8000, 0x4000, AX_HOST_ROUTE_BOTH, 20000, 10000},
        {"left takes the louder level", true, 0x4000, 0x8000, AX_HOST_ROUTE_LEFT, 20000, 0},
        {"right takes the louder level", true, 0x8000, 0x4000, AX_HOST_ROUTE_RIGHT, 0, 20000},
    };
    // Routing has to give the same result in both mixers, so the whole table runs once with each.
    for (bool reference : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reference ? ", reference mixer" : ""));
            // Starts the mixer afresh, so that no voice of the previous case is still playing.
            AXInit();
            AXHostUseReferenceMixer(reference);
            AXVPB* first = Pcm16Voice(std::vector<int16_t>(96, 20000), 0x10000, m_Memory);
            AXPBMIX mix = {};
            mix.vL = c.vL;
            mix.vR = c.vR;
            AXSetVoiceMix(first, &mix);
            // The second voice is not named by the route. It adds 1,000 to both sides in each
            // case, which shows that its levels are left alone.
            Pcm16Voice(std::vector<int16_t>(96, 1000), 0x10000, m_Memory + 1024);
            // The route function has no captures, so the voice to move and its side travel through
            // the user pointer.
            struct Route {
                const AXVPB* first;
                int side;
            } route{first, c.side};
            if (c.routed)
                AXHostSetRoute(
                    [](const AXVPB* v, void* user) {
                        const Route* r = static_cast<const Route*>(user);
                        return v == r->first ? r->side : int(AX_HOST_ROUTE_BOTH);
                    },
                    &route);
            const std::vector<int16_t> out = MixFrames(1);
            // The route points at a local of this loop pass, so it is removed before that goes out
            // of scope.
            AXHostSetRoute(nullptr, nullptr);
            AXHostUseReferenceMixer(false);
            AXAudioUnmap(m_Memory);
            AXAudioUnmap(m_Memory + 1024);
            // With levels 0x4000 and 0x8000 routed left, the first voice plays 20,000 on the left
            // and nothing on the right, giving 21,000 and 1,000. In the "no route" case the side
            // is filled in but never installed, so the result is 21,000 and 11,000.
            EXPECT_EQ(out[0], c.left + 1000);
            EXPECT_EQ(out[1], c.right + 1000);
        }
    }
}

TEST_F(AxTest, AVoiceThatRunsOutOfAudioMemoryStops) {
    std::vector<int16_t> samples(50, 1234);
    AXVPB* v = Pcm16Voice(samples, 0x10000, m_Memory);
    AXSetVoiceEndAddr(v, v->addr.currentAddress + 100000);  // far beyond its block
    std::vector<int16_t> out = MixFrames(1);
    // The block is 100 bytes long, so sample 49 is the last one heard. The mapped size sets the
    // limit, not the next multiple of 256.
    EXPECT_EQ(out[49 * 2], 1234);
    EXPECT_EQ(out[50 * 2], 0);
    EXPECT_EQ(v->state, uint32_t(AX_PB_STATE_STOP));
}

TEST_F(AxTest, AudioFramesFollowConsoleTimeAndTheCallbackRunsAfterEachMix) {
    // The callback takes no user pointer and has no captures, so it can only reach a static. That
    // outlives the test, hence the clear.
    static std::vector<uint64_t> seen;
    seen.clear();
    AXRegisterCallback([] { seen.push_back(AXHostGetCallbackCount()); });
    // One retrace is 533 1/3 samples: 5 whole frames; two are 1,066 2/3: 11.
    OSHostAdvanceTime(OS_TICKS_PER_RETRACE);
    // Advancing the time alone mixes nothing here; the due frames are served at this interrupt
    // point.
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
    EXPECT_EQ(AIHostGetFrameCount(), 5u);
    OSHostAdvanceTime(OS_TICKS_PER_RETRACE);
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
    // 1,066 2/3 / 96 is 11.1. Five frames for each retrace would give only 10, so the part of a
    // frame left over from the first retrace has to be carried on.
    EXPECT_EQ(AIHostGetFrameCount(), 11u);
    EXPECT_EQ(seen.size(), 11u);
    // The count already includes the callback that is running.
    EXPECT_EQ(seen.front(), 1u);
    EXPECT_EQ(m_Out.size(), 11u * 96 * 2);
    // Deferred while interrupts are disabled, served when they are restored.
    BOOL level = OSDisableInterrupts();
    OSHostAdvanceTime(OS_TICKS_PER_RETRACE);
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
    EXPECT_EQ(AIHostGetFrameCount(), 11u);
    OSRestoreInterrupts(level);
    // Three retraces are 1,600 samples, or 16.7 frames, so five more are served by the restore
    // itself, without another interrupt point.
    EXPECT_EQ(AIHostGetFrameCount(), 16u);
}

TEST_F(AxTest, AnAdpcmVoiceLoopingToAFrameStartRereadsTheFrameHeader) {
    std::vector<int16_t> tone(150);
    // A sawtooth between -27,000 and 27,000. The index is made signed before 18 is taken off, or
    // the low half would wrap.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((int32_t(i % 37) - 18) * 1500);
    const DspAdpcmSound sound = DspAdpcmEncode(tone);
    // The expected samples come from the reference decoder, not from `tone`, because the encoding
    // is lossy.
    const std::vector<int16_t> ref = DspAdpcmReferenceDecode(sound);
    std::memcpy(m_Memory, sound.data.data(), sound.data.size());
    // ADPCM voices address nibbles, two to a byte.
    const uint32_t base = AXNibbleAddr(AXAudioMap(m_Memory, uint32_t(sound.data.size())));
    AXVPB* v = AXAcquireVoice(15, nullptr, 0);
    // Start and loop address are both the first frame's start, where its header lies, so the loop
    // passes through the header again.
    AXPBADDR addr = {1, AX_PB_FORMAT_ADPCM, base, base + sound.endNibble, base};
    AXSetVoiceAddr(v, &addr);
    // Only the coefficients are filled in. Predictor, scale and history stay zero, so the first
    // frame's predictor and scale have to come from its header.
    AXPBADPCM adpcm = {};
    std::memcpy(adpcm.coef, sound.coef, sizeof adpcm.coef);
    AXSetVoiceAdpcm(v, &adpcm);
    AXPBMIX mix = {};
    mix.vL = mix.vR = 0x8000;
    AXSetVoiceMix(v, &mix);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
    // At a ratio of exactly one no output falls between two samples, so the decoded values can be
    // compared exactly.
    AXPBSRC src = {1, 0, 0, {}};
    AXSetVoiceSrc(v, &src);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    // 480 outputs of a 150-sample sound: three full passes and 30 samples of a fourth, so the loop
    // is taken three times.
    std::vector<int16_t> out = MixFrames(5);
    // Looping to the frame start with zero loop history plays the sound again exactly.
    for (size_t i = 0; i < 5 * 96; ++i) ASSERT_EQ(out[i * 2], ref[i % ref.size()]) << i;
    EXPECT_EQ(v->state, uint32_t(AX_PB_STATE_RUN));
}

// A steady voice (16,000 on both sides) changed after its first frame: the output moves to where it is
// going over the next frame (96 samples), never by a step, and the voice is in the state the change asks
// for at once. Fading out from unity over a frame: 16000 * AXHostRampLevel(0x8000, 0, i) >> 15.
TEST_F(AxTest, StopsPausesRestartsAndLevelChangesMoveOverOneFrame) {
    // Scales a sample by the ramp's level at output i of the frame; the shift by 15 takes out the
    // unity of 0x8000. At a level of 0x4000, 16,000 becomes 8,000.
    auto ramp = [](int32_t sample, int32_t from, int32_t to, uint32_t i) {
        return int32_t((int64_t(sample) * AXHostRampLevel(from, to, i)) >> 15);
    };
    struct Case {
        const char* name;
        void (*change)(AXVPB* v, uint8_t* memory);
        // The state changes at once although the sound is heard for one more frame. The dropped
        // voice still reads as running while it fades out.
        uint32_t state;  // right after the change
        // The left output of frames 1 to 3 (frame 0 plays 16,000 throughout).
        int32_t (*expected)(uint32_t frame, uint32_t i);
    };
    // The table's functions are plain pointers and so cannot capture `ramp`; a static can be named
    // without a capture.
    static auto rampOf = ramp;
    const Case cases[] = {
        {"stopped", [](AXVPB* v, uint8_t*) { AXSetVoiceState(v, AX_PB_STATE_STOP); }, AX_PB_STATE_STOP,
         [](uint32_t f, uint32_t i) { return f == 1 ? rampOf(16000, 0x8000, 0, i) : 0; }},
        {"freed", [](AXVPB* v, uint8_t*) { AXFreeVoice(v); }, AX_PB_STATE_STOP,
         [](uint32_t f, uint32_t i) { return f == 1 ? rampOf(16000, 0x8000, 0, i) : 0; }},
        {"dropped", [](AXVPB* v, uint8_t*) { AXTestDropVoice(v); }, AX_PB_STATE_RUN,
         [](uint32_t f, uint32_t i) { return f == 1 ? rampOf(16000, 0x8000, 0, i) : 0; }},
        {"level halved", [](AXVPB* v, uint8_t*) {
             AXPBMIX mix = {};
             mix.vL = mix.vR = 0x4000;
             AXSetVoiceMix(v, &mix);
         }, AX_PB_STATE_RUN, [](uint32_t f, uint32_t i) { return f == 1 ? rampOf(16000, 0x8000, 0x4000, i) : 8000; }},
        {"paused and resumed a frame later", [](AXVPB* v, uint8_t*) { AXSetVoiceState(v, AX_PB_STATE_STOP); },
         AX_PB_STATE_STOP, [](uint32_t f, uint32_t i) {
             // The table only pauses the voice; the loop below starts it again after the silent
             // frame 2, so frame 3 rises from zero.
             return f == 1 ? rampOf(16000, 0x8000, 0, i) : f == 2 ? 0 : rampOf(16000, 0, 0x8000, i);
         }},
        {"paused and resumed ten times in one frame", [](AXVPB* v, uint8_t*) {
             // Ten pairs must sound like one: a single fade of what was being heard and a single
             // rise. A fade for each stop would add up to many times the level.
             for (int k = 0; k < 10; ++k) {
                 AXSetVoiceState(v, AX_PB_STATE_STOP);
                 AXSetVoiceState(v, AX_PB_STATE_RUN);
             }
         }, AX_PB_STATE_RUN, [](uint32_t f, uint32_t i) {
             return f == 1 ? rampOf(16000, 0x8000, 0, i) + rampOf(16000, 0, 0x8000, i) : 16000;
         }},
        // A stolen channel: the voice is given a new sound (-8,000) while the old one is heard.
        {"restarted with a new sound", [](AXVPB* v, uint8_t* memory) {
             // The new sound gets its own block. The old one fills 2,000 bytes from `memory`, so
             // it stays intact while it fades out.
             for (int i = 0; i < 1000; ++i) BeWrite16(memory + 4096 + i * 2, uint16_t(int16_t(-8000)));
             const uint32_t base = AXAudioMap(memory + 4096, 2000) / 2;
             AXPBADDR addr = {0, AX_PB_FORMAT_PCM16, 0, base + 999, base};
             AXSetVoiceAddr(v, &addr);
             AXSetVoiceState(v, AX_PB_STATE_RUN);
         }, AX_PB_STATE_RUN, [](uint32_t f, uint32_t i) {
             // Both sounds are heard during frame 1, the old one falling from 16,000 and the new
             // one moving to -8,000.
             return f == 1 ? rampOf(16000, 0x8000, 0, i) + rampOf(-8000, 0, 0x8000, i) : -8000;
         }},
        {"stopped, then restarted within the fade", [](AXVPB* v, uint8_t* memory) {
             AXSetVoiceState(v, AX_PB_STATE_STOP);
             // AXAudioAddr gives a byte address; halving it gives the sample address a PCM16 voice
             // takes.
             AXSetVoiceCurrentAddr(v, AXAudioAddr(memory) / 2);
             AXSetVoiceState(v, AX_PB_STATE_RUN);
         }, AX_PB_STATE_RUN, [](uint32_t f, uint32_t i) {
             return f == 1 ? rampOf(16000, 0x8000, 0, i) + rampOf(16000, 0, 0x8000, i) : 16000;
         }},
    };
    for (bool reference : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reference ? ", reference mixer" : ""));
            AXInit();
            AXHostUseReferenceMixer(reference);
            // 1,000 samples outlast the four frames compared (384), so no voice reaches its own
            // end and falls silent for that reason.
            AXVPB* v = Pcm16Voice(std::vector<int16_t>(1000, 16000), 0x10000, m_Memory);
            std::vector<int16_t> out = MixFrames(1);
            c.change(v, m_Memory);
            EXPECT_EQ(v->state, c.state);
            std::vector<int16_t> more = MixFrames(1);
            // This case is picked out by its name, so renaming it in the table would leave the
            // voice paused. Frame 1 is stored here, frame 2 is mixed while the voice is stopped,
            // and the restart then shapes frame 3.
            if (std::string(c.name).starts_with("paused and resumed a frame")) {
                out.insert(out.end(), more.begin(), more.end());
                more = MixFrames(1);
                AXSetVoiceState(v, AX_PB_STATE_RUN);
            }
            out.insert(out.end(), more.begin(), more.end());
            // Fills up to four frames; 192 values make one. The usual case has two and mixes two
            // more, the resumed one has three and mixes one.
            more = MixFrames(4 - int(out.size() / 192));
            out.insert(out.end(), more.begin(), more.end());
            // Restored before the assertions, since a failing ASSERT leaves the test at once.
            AXHostUseReferenceMixer(false);
            AXAudioUnmap(m_Memory);
            AXAudioUnmap(m_Memory + 4096);
            ASSERT_EQ(out.size(), 4u * 192);
            // A newly acquired voice plays at its full level from its very first sample; only
            // later changes are ramped.
            for (uint32_t i = 0; i < 96; ++i) ASSERT_EQ(out[i * 2], 16000) << i;
            for (uint32_t f = 1; f < 4; ++f)
                for (uint32_t i = 0; i < 96; ++i) {
                    ASSERT_EQ(out[(f * 96 + i) * 2], c.expected(f, i)) << "frame " << f << ", sample " << i;
                    // Both sides have equal levels throughout, so the right output must follow the
                    // left one exactly.
                    ASSERT_EQ(out[(f * 96 + i) * 2 + 1], out[(f * 96 + i) * 2]);
                }
            // No step between neighbouring samples near the 16,000 (or 24,000) a cut would make.
            for (size_t i = 1; i < out.size() / 2; ++i) ASSERT_LE(std::abs(out[i * 2] - out[i * 2 - 2]), 600) << i;
        }
    }
}

}  // namespace
