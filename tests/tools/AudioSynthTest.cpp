// The sound synthesiser: the building blocks hold their frequencies, bands and shapes; the finished
// sounds are audible, unclipped, of sensible length, end without a click and carry their energy where
// a sound of that name should.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tools/lib/AudioSynth.h"

namespace {

constexpr uint32_t kRate = 32000;

// Power summed over a band, sampled every 25 Hz.
double BandPower(const SynthPcm& pcm, float low, float high) {
    double sum = 0;
    for (float hz = low; hz <= high; hz += 25.0f) sum += SynthPowerAt(pcm, hz, kRate);
    return sum / ((high - low) / 25.0f + 1.0f);
}

TEST(AudioSynthTest, TonesAndGlidesSitAtTheirFrequencies) {
    struct Case {
        SynthWave wave;
        float from, to;
        float expectFirst, expectLast;  // dominant frequency in the first and last tenth
    };
    const Case cases[] = {
        {SynthWave::Sine, 1000, 1000, 1000, 1000},
        {SynthWave::Triangle, 440, 440, 440, 440},
        {SynthWave::Square, 250, 250, 250, 250},
        {SynthWave::Saw, 300, 300, 300, 300},
        {SynthWave::Sine, 200, 800, 214, 747},  // the tenths span 200-230 and 700-800 Hz
    };
    for (const Case& c : cases) {
        const SynthPcm pcm = SynthToPcm(SynthGlide(c.wave, c.from, c.to, 1.0f, kRate), 0.5f);
        ASSERT_EQ(pcm.size(), kRate);
        const SynthPcm head(pcm.begin(), pcm.begin() + kRate / 10), tail(pcm.end() - kRate / 10, pcm.end());
        EXPECT_NEAR(SynthPeakFrequency(head, 100, 2000, 10, kRate), c.expectFirst, c.from == c.to ? 10 : 30) << c.from;
        EXPECT_NEAR(SynthPeakFrequency(tail, 100, 2000, 10, kRate), c.expectLast, c.from == c.to ? 10 : 30) << c.to;
        EXPECT_EQ(SynthPeak(pcm), 16384);
    }
}

TEST(AudioSynthTest, BandNoiseKeepsItsEnergyInsideTheBand) {
    struct Case {
        float low, high;
    };
    for (const Case c : {Case{200, 600}, Case{1000, 3000}, Case{4000, 9000}}) {
        const SynthPcm pcm = SynthToPcm(SynthBandNoise(c.low, c.high, 1.0f, kRate, 3), 0.8f);
        const double inside = BandPower(pcm, c.low, c.high);
        const double below = BandPower(pcm, c.low / 8, c.low / 4), above = BandPower(pcm, std::min(c.high * 2.5f, 15000.0f), 15500);
        EXPECT_GT(inside, 10 * below) << c.low;
        EXPECT_GT(inside, 10 * above) << c.high;
    }
    // The seed decides the noise; the same seed gives the same samples.
    EXPECT_EQ(SynthBandNoise(300, 900, 0.1f, kRate, 5), SynthBandNoise(300, 900, 0.1f, kRate, 5));
    EXPECT_NE(SynthBandNoise(300, 900, 0.1f, kRate, 5), SynthBandNoise(300, 900, 0.1f, kRate, 6));
}

TEST(AudioSynthTest, EnvelopesRiseHoldAndReleaseToSilence) {
    const SynthSignal ones(kRate, 1.0f);
    const SynthSignal shaped = SynthShape(ones, {0.1f, 0.1f, 0.5f, 0.2f}, kRate);
    EXPECT_FLOAT_EQ(shaped[0], 0.0f);
    EXPECT_NEAR(shaped[kRate / 20], 0.5f, 0.01f);            // half-way up the attack
    EXPECT_NEAR(shaped[kRate / 10], 1.0f, 0.01f);            // the top
    EXPECT_NEAR(shaped[kRate * 3 / 20], 0.75f, 0.01f);       // half-way down the decay
    EXPECT_NEAR(shaped[kRate / 2], 0.5f, 0.01f);             // sustain
    EXPECT_NEAR(shaped[kRate - kRate / 10], 0.25f, 0.01f);   // half-way through the release
    EXPECT_FLOAT_EQ(shaped.back(), 0.0f);

    const SynthSignal decayed = SynthDecay(ones, 0.0f, 0.1f, kRate);
    EXPECT_NEAR(decayed[kRate / 10], std::exp(-1.0f), 0.01f);
    EXPECT_NEAR(decayed[kRate / 5], std::exp(-2.0f), 0.01f);
}

TEST(AudioSynthTest, MelodiesPlayTheirNotesInTimeWithRests) {
    // 120 beats a minute: A4 for a beat, a rest for a beat, E5 for two.
    const SynthVoice voice{SynthWave::Sine, {0.005f, 0.0f, 1.0f, 0.01f}, 1.0f};
    const SynthPcm pcm = SynthToPcm(SynthMelody({{69, 1}, {-1, 1}, {76, 2}}, 120, voice, kRate), 0.5f);
    ASSERT_EQ(pcm.size(), 2 * kRate);
    const size_t beat = kRate / 2;
    const SynthPcm first(pcm.begin() + beat / 8, pcm.begin() + beat * 7 / 8), last(pcm.begin() + 2 * beat, pcm.end());
    EXPECT_NEAR(SynthPeakFrequency(first, 200, 1200, 5, kRate), 440, 5);
    EXPECT_NEAR(SynthPeakFrequency(last, 200, 1200, 5, kRate), 659, 5);
    EXPECT_LT(SynthRmsDb(pcm, beat + 100, beat - 200), -80.0f);  // the rest
}

// What every finished sound must be: audible, unclipped, within its length, ending without a click.
struct SoundCase {
    std::string name;
    std::function<SynthPcm()> make;
    float minSeconds, maxSeconds;
    float lowHz, highHz;  // the band that carries most of its energy ...
    float otherLow, otherHigh;  // ... against this one
};

TEST(AudioSynthTest, FinishedSoundsAreAudibleUnclippedAndWhereTheirNameSays) {
    const SoundCase cases[] = {
        {"bell", [] { return SynthBell(2.0f, kRate); }, 1.9f, 2.1f, 600, 900, 50, 300},
        {"light impact", [] { return SynthImpact(0.0f, kRate, 1); }, 0.1f, 0.5f, 40, 200, 6000, 9000},
        {"heavy impact", [] { return SynthImpact(1.0f, kRate, 1); }, 0.2f, 0.6f, 40, 150, 3000, 9000},
        {"step", [] { return SynthStep(0.3f, kRate, 2); }, 0.05f, 0.3f, 60, 400, 4000, 9000},
        {"whoosh", [] { return SynthWhoosh(0.5f, kRate, 3); }, 0.2f, 0.6f, 350, 2000, 6000, 12000},
        {"slam", [] { return SynthSlam(1.0f, kRate, 4); }, 0.4f, 1.0f, 30, 120, 5000, 9000},
        {"grunt", [] { return SynthGrunt(120, 0.35f, kRate, 5); }, 0.3f, 0.4f, 500, 1300, 4000, 9000},
        {"sting up", [] { return SynthSting(true, kRate); }, 0.5f, 0.7f, 300, 1300, 5000, 9000},
        {"clang", [] { return SynthClang(420, 0.8f, kRate, 3); }, 0.7f, 0.9f, 400, 2200, 5500, 9000},
        {"flash", [] { return SynthFlash(kRate, 4); }, 0.3f, 0.5f, 2500, 5500, 50, 1000},
        {"heartbeat", [] { return SynthHeartbeat(kRate); }, 0.5f, 0.7f, 30, 100, 1000, 9000},
        {"cheer", [] { return SynthCrowd(SynthCrowdKind::Cheer, 0, kRate, 6); }, 1.5f, 4.0f, 600, 1500, 50, 150},
        {"boo", [] { return SynthCrowd(SynthCrowdKind::Boo, 0, kRate, 7); }, 1.5f, 3.0f, 250, 900, 3000, 9000},
        {"chant", [] { return SynthCrowd(SynthCrowdKind::Chant, 4, kRate, 8); }, 1.5f, 3.0f, 400, 1800, 5000, 9000},
        {"claps", [] { return SynthCrowd(SynthCrowdKind::Claps, 6, kRate, 9); }, 2.5f, 4.0f, 900, 5000, 50, 300},
        {"count", [] { return SynthCrowd(SynthCrowdKind::Count, 3, kRate, 10); }, 2.9f, 3.5f, 400, 1800, 5000, 9000},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SynthPcm pcm = c.make();
        EXPECT_GE(pcm.size(), size_t(c.minSeconds * kRate));
        EXPECT_LE(pcm.size(), size_t(c.maxSeconds * kRate));
        EXPECT_GT(SynthRmsDb(pcm), -30.0f);
        EXPECT_LT(SynthPeak(pcm), 32767);
        EXPECT_GT(SynthPeak(pcm), 8000);
        EXPECT_LT(SynthRmsDb(pcm, pcm.size() - kRate / 200, kRate / 200), -40.0f);  // no click at the end
        EXPECT_GT(BandPower(pcm, c.lowHz, c.highHz), 10 * BandPower(pcm, c.otherLow, c.otherHigh));
    }
}

TEST(AudioSynthTest, BellRingsAtItsPitchAndRingsDown) {
    const SynthPcm bell = SynthBell(2.0f, kRate);
    EXPECT_NEAR(SynthPeakFrequency(bell, 300, 3000, 5, kRate), 740, 10);
    // Loud at the strike, quieter each half second.
    float last = 0;
    for (int q = 0; q < 4; ++q) {
        const float db = SynthRmsDb(bell, q * kRate / 2, kRate / 2);
        if (q > 0) {
            EXPECT_LT(db, last - 3.0f) << q;
        }
        last = db;
    }
}

TEST(AudioSynthTest, GruntBuzzesAtItsPitch) {
    for (float pitch : {100.0f, 160.0f}) {
        const SynthPcm grunt = SynthGrunt(pitch, 0.4f, kRate, 1);
        // The harmonics sit on multiples of the (gliding) pitch: the 5th harmonic's neighbourhood beats the
        // half-way point between harmonics.
        const SynthPcm head(grunt.begin() + kRate / 20, grunt.begin() + kRate / 8);
        EXPECT_GT(SynthPowerAt(head, 5 * pitch * 0.98f, kRate), 3 * SynthPowerAt(head, 5.5f * pitch * 0.98f, kRate)) << pitch;
    }
}

TEST(AudioSynthTest, CrowdLoopIsStereoSeamlessAndSoft) {
    const SynthStereo loop = SynthCrowdLoop(4.0f, kRate, 1);
    ASSERT_EQ(loop.left.size(), 4 * kRate);
    ASSERT_EQ(loop.right.size(), 4 * kRate);
    EXPECT_NE(loop.left, loop.right);
    for (const SynthPcm* ch : {&loop.left, &loop.right}) {
        EXPECT_GT(SynthRmsDb(*ch), -35.0f);
        EXPECT_LT(SynthRmsDb(*ch), -12.0f);  // a murmur under the match, not a roar
        // The jump from the last sample back to the first is no bigger than the loop's usual steps.
        double step = 0;
        for (size_t i = 1; i < ch->size(); ++i) step = std::max(step, std::fabs(double((*ch)[i]) - (*ch)[i - 1]));
        EXPECT_LE(std::fabs(double(ch->front()) - ch->back()), step);
        // Every second of it is heard.
        for (int s = 0; s < 4; ++s) EXPECT_GT(SynthRmsDb(*ch, s * kRate, kRate), -40.0f) << s;
    }
}

TEST(AudioSynthTest, MusicIsStereoTunefulAndFadesOut) {
    struct Case {
        float mood;
        uint32_t seed;
    };
    for (const Case c : {Case{0.0f, 1}, Case{0.5f, 2}, Case{1.0f, 3}}) {
        SCOPED_TRACE(c.seed);
        const SynthStereo m = SynthMusic(8.0f, c.mood, kRate, c.seed);
        ASSERT_EQ(m.left.size(), 8 * kRate);
        ASSERT_EQ(m.right.size(), 8 * kRate);
        EXPECT_NE(m.left, m.right);
        for (const SynthPcm* ch : {&m.left, &m.right}) {
            EXPECT_GT(SynthRmsDb(*ch), -30.0f);
            EXPECT_LT(SynthPeak(*ch), 32767);
            EXPECT_LT(SynthRmsDb(*ch, ch->size() - kRate / 100, kRate / 100), -30.0f);
            for (int s = 0; s < 7; ++s) EXPECT_GT(SynthRmsDb(*ch, s * kRate, kRate), -40.0f) << s;
        }
    }
    // Each seed its own tune.
    EXPECT_NE(SynthMusic(2.0f, 0.5f, kRate, 1).left, SynthMusic(2.0f, 0.5f, kRate, 2).left);
}

// Music made to loop: whole beats no longer than asked, no fade, and its end runs on into its start: no
// step there larger than between any two neighbours inside it, and no run of 64 zeros, also round the seam.
TEST(AudioSynthTest, LoopingMusicRunsOnFromItsEndIntoItsStart) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const SynthStereo m = SynthMusic(8.0f, 0.55f + 0.1f * float(seed % 4), kRate, seed, true);
        ASSERT_EQ(m.left.size(), m.right.size());
        ASSERT_LE(m.left.size(), 8 * kRate);
        ASSERT_GT(m.left.size(), 6 * kRate);
        for (const SynthPcm* ch : {&m.left, &m.right}) {
            const size_t n = ch->size();
            int steepest = 0, zeros = 0, longest = 0;
            for (size_t i = 0; i + 1 < n; ++i) steepest = std::max(steepest, std::abs((*ch)[i + 1] - (*ch)[i]));
            for (size_t i = 0; i < 2 * n; ++i) {
                zeros = (*ch)[i % n] == 0 ? zeros + 1 : 0;
                longest = std::max(longest, zeros);
            }
            EXPECT_LE(std::abs((*ch)[0] - (*ch)[n - 1]), steepest);
            EXPECT_LT(longest, 64);
            EXPECT_GT(SynthRmsDb(*ch, n - kRate / 100, kRate / 100), -60.0f);  // not faded out
        }
    }
}

TEST(AudioSynthTest, WavHeaderDescribesTheSamples) {
    const SynthPcm l = {1, -2, 3}, r = {4, 5, 6};
    const std::vector<uint8_t> stereo = SynthWav(l, r, 22050), mono = SynthWav(l, {}, 22050);
    ASSERT_EQ(stereo.size(), 44u + 12u);
    ASSERT_EQ(mono.size(), 44u + 6u);
    EXPECT_EQ(std::string(stereo.begin(), stereo.begin() + 4), "RIFF");
    EXPECT_EQ(stereo[22], 2);
    EXPECT_EQ(mono[22], 1);
    EXPECT_EQ(stereo[24] | stereo[25] << 8, 22050);
    // Interleaved left, right.
    EXPECT_EQ(int16_t(stereo[44] | stereo[45] << 8), 1);
    EXPECT_EQ(int16_t(stereo[46] | stereo[47] << 8), 4);
    EXPECT_EQ(int16_t(stereo[48] | stereo[49] << 8), -2);
}

}  // namespace
