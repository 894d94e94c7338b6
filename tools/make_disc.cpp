// make_disc: writes the sample disc the torvane program runs on when no --disc is given.
//   make_disc DIR
// The disc grows with the game: each data format gets its writer here as its loader lands.
#include <cstdio>
#include <string>

#include "tools/lib/AsfWriter.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/DiscWriter.h"

namespace {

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
        !WriteSampleStreams(disc, &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
