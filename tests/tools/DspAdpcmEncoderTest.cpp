// The encoder's quick search against its full one: on music, noise and a struck bell the quick choice
// codes nearly as closely, and both decode as the reference decoder says. The sound's own predictor pairs:
// loud sound above 5 kHz codes well, a voice as well as with the fixed pairs, stereo channels share one set,
// and silence, a sound shorter than a frame, full-scale squares and DC give stable pairs that decode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/lib/AudioSynth.h"
#include "tools/lib/DspAdpcmEncoder.h"

namespace {

// Signal-to-error ratio of a coding, in dB.
double Snr(const std::vector<int16_t>& in, const DspAdpcmSound& coded) {
    const std::vector<int16_t> out = DspAdpcmReferenceDecode(coded);
    double signal = 0, error = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        signal += double(in[i]) * in[i];
        error += double(in[i] - out[i]) * (in[i] - out[i]);
    }
    return 10 * std::log10(signal / std::max(error, 1.0));
}

TEST(DspAdpcmEncoderTest, QuickSearchCodesNearlyAsCloselyAsTheFullOne) {
    struct Case {
        const char* what;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {"music", SynthMusic(2.0f, 0.8f, 22050, 4).left},
        {"noise", SynthToPcm(SynthNoise(1.0f, 32000, 9), 0.5f)},
        {"bell", SynthBell(1.0f, 32000)},
        {"quiet", SynthToPcm(SynthTone(SynthWave::Sine, 300, 0.5f, 32000), 0.001f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DspAdpcmSound full = DspAdpcmEncode(c.samples), quick = DspAdpcmEncode(c.samples, 0, DspAdpcmSearch::Quick);
        ASSERT_EQ(quick.data.size(), full.data.size());
        EXPECT_EQ(quick.numSamples, full.numSamples);
        EXPECT_GT(Snr(c.samples, quick), Snr(c.samples, full) - 1.0);
        EXPECT_GT(Snr(c.samples, quick), 15.0);
    }
}

constexpr uint32_t kRate = 32000;

// A voice by formants: a 120 Hz glottal pulse train, gliding in pitch, through three resonances that move
// between the vowels "ah", "ee" and "oo", with pauses.
std::vector<int16_t> FormantVoice() {
    const float seconds = 1.5f;
    const SynthSignal pulses = SynthGlide(SynthWave::Saw, 110.0f, 150.0f, seconds, kRate);
    const float vowels[3][3] = {{730, 1090, 2440}, {270, 2290, 3010}, {300, 870, 2240}};
    SynthSignal voice;
    const size_t part = pulses.size() / 3;
    for (int v = 0; v < 3; ++v) {
        const SynthSignal piece(pulses.begin() + v * part, pulses.begin() + (v + 1) * part);
        SynthSignal sum;
        for (int f = 0; f < 3; ++f) sum = SynthMix(sum, SynthBandPass(piece, vowels[v][f], 8.0f, kRate), 1.0f / float(f + 1));
        sum = SynthShape(sum, {0.03f, 0.0f, 1.0f, 0.08f}, kRate);
        SynthMixAt(voice, sum, voice.size());
        voice.resize(voice.size() + kRate / 10, 0.0f);  // a pause
    }
    return SynthToPcm(voice, 0.7f);
}

double SnrOf(const std::vector<int16_t>& in, const DspAdpcmSound& coded) { return Snr(in, coded); }

TEST(DspAdpcmEncoderTest, EachSoundsOwnPairsCodeLoudSoundAboveFiveKilohertzAndKeepAVoiceAsGood) {
    struct Case {
        const char* what;
        std::vector<int16_t> samples;
        double atLeast;  // dB; a voice: no more than 1 dB below the fixed pairs
    };
    const Case cases[] = {
        {"sweep 5-15 kHz", SynthToPcm(SynthGlide(SynthWave::Sine, 5000, 15000, 1.0f, kRate), 1.0f), 20},
        {"tone 7 kHz", SynthToPcm(SynthTone(SynthWave::Sine, 7000, 0.5f, kRate), 1.0f), 20},
        {"tone 12 kHz", SynthToPcm(SynthTone(SynthWave::Sine, 12000, 0.5f, kRate), 1.0f), 20},
        {"noise 5-15 kHz", SynthToPcm(SynthBandNoise(5000, 15000, 1.0f, kRate, 3), 1.0f), 20},
        {"voice", FormantVoice(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (DspAdpcmSearch search : {DspAdpcmSearch::Full, DspAdpcmSearch::Quick}) {
            const DspAdpcmSound own = DspAdpcmEncode(c.samples, 0, search);
            const DspAdpcmSound fixed = DspAdpcmEncodeWith(c.samples, DspAdpcmFixedPairs(), 0, search);
            const double snr = SnrOf(c.samples, own), before = SnrOf(c.samples, fixed);
            RecordProperty(std::string(c.what) + (search == DspAdpcmSearch::Quick ? " quick" : " full"),
                           std::to_string(before) + " -> " + std::to_string(snr));
            if (c.atLeast >= 0)
                EXPECT_GE(snr, c.atLeast) << "fixed pairs " << before;
            else
                EXPECT_GE(snr, before - 1.0);
            EXPECT_EQ(own.coef[0], 0);
            EXPECT_EQ(own.coef[1], 0);
        }
    }
}

// A stereo stream's two channels take one set of pairs, fitted to both: each codes as well as alone
// (within 1 dB), even when the channels differ in what they hold.
TEST(DspAdpcmEncoderTest, StereoChannelsShareOnePairSetThatFitsBoth) {
    const std::vector<int16_t> high = SynthToPcm(SynthTone(SynthWave::Sine, 9000, 0.5f, kRate), 1.0f);
    const std::vector<int16_t> low = SynthToPcm(SynthTone(SynthWave::Sine, 300, 0.5f, kRate), 1.0f);
    const auto [left, right] = DspAdpcmEncodeStereo(high, low);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(left.coef[i], right.coef[i]) << i;
    EXPECT_GE(Snr(high, left), Snr(high, DspAdpcmEncode(high)) - 1.0);
    EXPECT_GE(Snr(low, right), Snr(low, DspAdpcmEncode(low)) - 1.0);
    EXPECT_GE(Snr(high, left), 20.0);
}

// Sounds that give a fit nothing to hold on to: the pairs stay zero at 0, stable (poles inside the unit
// circle: |c2| < 1 and |c1| < 1 - c2, in 11-bit fixed point) and decode what came in; the sound keeps the
// fixed pairs whenever its own would code it less closely.
TEST(DspAdpcmEncoderTest, SilenceShortSoundsSquaresAndDcGiveStablePairsThatDecode) {
    std::vector<int16_t> square(3000), dc(3000, 20000), steps(3000);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 8) % 2 ? 32767 : -32768;
    for (size_t i = 0; i < steps.size(); ++i) steps[i] = (i / 700) % 2 ? 32767 : -32768;
    const struct {
        const char* what;
        std::vector<int16_t> samples;
        double atLeast;
    } cases[] = {
        {"silence", std::vector<int16_t>(2000, 0), 0},  {"shorter than a frame", {1000, -2000, 3000, 500, 7}, 20},
        // Its edges are steeper than any nibble can follow: it codes as the slope allows, but stays bounded.
        {"full-scale square", square, 3},                {"full-scale slow square", steps, 15},
        {"dc", dc, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t fitted[16];
        DspAdpcmFitPairs({&c.samples}, fitted);
        EXPECT_EQ(fitted[0], 0);
        EXPECT_EQ(fitted[1], 0);
        for (int k = 1; k < 8; ++k) {
            const int c1 = fitted[k * 2], c2 = fitted[k * 2 + 1];
            EXPECT_LT(std::abs(c2), 2048) << k;
            EXPECT_LT(std::abs(c1), 2048 - c2) << k;
        }
        const DspAdpcmSound coded = DspAdpcmEncode(c.samples);
        const DspAdpcmSound own = DspAdpcmEncodeWith(c.samples, fitted);
        const DspAdpcmSound fixed = DspAdpcmEncodeWith(c.samples, DspAdpcmFixedPairs());
        const bool keepsFixed = own.squaredError >= fixed.squaredError;
        EXPECT_EQ(coded.squaredError, keepsFixed ? fixed.squaredError : own.squaredError);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(coded.coef[i], keepsFixed ? DspAdpcmFixedPairs()[i] : fitted[i]) << i;
        const std::vector<int16_t> out = DspAdpcmReferenceDecode(coded);
        ASSERT_EQ(out.size(), c.samples.size());
        if (c.atLeast == 0)
            EXPECT_EQ(out, c.samples);
        else
            EXPECT_GE(Snr(c.samples, coded), c.atLeast);
    }
}

}  // namespace
