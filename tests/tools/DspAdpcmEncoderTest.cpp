// The encoder's quick search against its full one: on music, noise and a struck bell the quick choice
// codes nearly as closely, and both decode as the reference decoder says.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
