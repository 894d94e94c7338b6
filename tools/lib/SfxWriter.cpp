// The fixtures' "SFX" chunk writer.
#include "tools/lib/SfxWriter.h"

#include "tools/lib/BeWriter.h"

std::vector<uint8_t> SfxWriteChunk(const std::vector<SfxWriterSound>& sounds) {
    const uint32_t n = uint32_t(sounds.size());
    const uint32_t namesStart = 12 + 20 * n;
    uint32_t namesSize = 0;
    for (const SfxWriterSound& s : sounds) namesSize += uint32_t(s.name.size()) + 1;
    BeWriter w;
    w.U32(0).U32(n).U32(12);
    uint32_t name = namesStart;
    uint32_t header = namesStart + namesSize;
    for (const SfxWriterSound& s : sounds) {
        const uint32_t size = uint32_t(s.pcmHeader.size() + s.data.size());
        w.U32(header).U32(0).U32(s.pitch).U32(size).U32(name);
        name += uint32_t(s.name.size()) + 1;
        header += size;
    }
    for (const SfxWriterSound& s : sounds) w.Raw(s.name.c_str(), s.name.size() + 1);
    for (const SfxWriterSound& s : sounds) {
        w.Raw(s.pcmHeader.data(), s.pcmHeader.size());
        w.Raw(s.data.data(), s.data.size());
    }
    return w.Bytes();
}

std::vector<uint8_t> SfxWriteChunkHeader(const std::string& name, uint32_t payloadSize) {
    BeWriter w;
    w.Text(name, 16).U32(FourCC("SFX")).U32(payloadSize).U32(0).U32(0);
    return w.Bytes();
}
