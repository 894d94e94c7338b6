// make_disc: writes the sample disc the torvane program runs on when no --disc is given.
//   make_disc DIR
// The disc grows with the game: each data format gets its writer here as its loader lands.
#include <cstdio>
#include <string>

#include <cmath>
#include <vector>

#include "tools/lib/AsfWriter.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/DspAdpcmEncoder.h"
#include "tools/lib/SfxWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

constexpr uint32_t SAMPLE_RATE = 32000;
constexpr uint32_t SOUND_BANK_ID = 100;

// A short tone with a linear fade-out.
std::vector<int16_t> Tone(float hz, float seconds, float level) {
    const uint32_t n = uint32_t(seconds * SAMPLE_RATE);
    std::vector<int16_t> samples(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float fade = 1.0f - float(i) / float(n);
        samples[i] = int16_t(std::lround(level * fade * 32767.0f * std::sin(6.2831853 * hz * i / SAMPLE_RATE)));
    }
    return samples;
}

SfxWriterSound Sound(const char* name, const std::vector<int16_t>& samples) {
    DspAdpcmSound encoded = DspAdpcmEncode(samples);
    return {name, DspAdpcmHeader(encoded, SAMPLE_RATE, false), encoded.data, 0};
}

// The sample sound bank: interface sounds, data id 100.
std::vector<uint8_t> SoundBank() {
    std::vector<uint8_t> chunk = SfxWriteChunk({Sound("SELECT", Tone(880.0f, 0.12f, 0.5f)),
                                                Sound("BACK", Tone(440.0f, 0.12f, 0.5f)),
                                                Sound("BELL", Tone(1320.0f, 0.6f, 0.4f))});
    return WadBuilder().Add("UISOUNDS", "SFX", chunk, SOUND_BANK_ID).End().Bytes();
}

// "MUSIC/SAMPLE.ASF": a mono tone of 5,000 ADPCM frames (about 2.2 s) and a stereo one of 3,000 frames
// per channel, at 32 kHz.
bool WriteSampleStreams(const std::string& disc, std::string* error) {
    AsfWriterStream mono;
    mono.pcmHeader = AsfToneHeader(5000, 32000);
    mono.left = AsfToneData(5000, 146);
    AsfWriterStream stereo;
    stereo.pcmHeader = AsfToneHeader(3000, 32000);
    stereo.left = AsfToneData(3000, 110);
    stereo.right = AsfToneData(3000, 220);
    return DiscMakeFolder(disc, "MUSIC", error) &&
           DiscWriteFile(disc, "MUSIC/SAMPLE.ASF", AsfWrite({mono, stereo}), error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_disc DIR\n");
        return 2;
    }
    const std::string disc = argv[1];
    std::string error;

    // The symbol translation table, read from the disc's root at start-up: no symbols yet.
    BeWriter symbols;
    symbols.U32(0).U32(8);

    if (!DiscWriteFile(disc, "SymTable.bin", symbols.Bytes(), &error) || !DiscMakeFolder(disc, "DATA", &error) ||
        !DiscWriteFile(disc, "DATA/UISOUNDS.WAD", SoundBank(), &error) || !WriteSampleStreams(disc, &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
