// Writes "SFX" sound-bank chunks (big-endian) for the data tools and the tests: the 12-byte header, 20-byte sound entries,
// the names, then each sound's 96-byte sample header followed by its sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SfxWriterSound {
    std::string name;
    std::vector<uint8_t> pcmHeader;  // 96 bytes
    std::vector<uint8_t> data;       // the sample data
    uint32_t pitch = 0;
};

std::vector<uint8_t> SfxWriteChunk(const std::vector<SfxWriterSound>& sounds);
// The 32-byte archive chunk header the archive loader hands to a chunk's loader: name (16 bytes), type
// "SFX", payload size, then zeros.
std::vector<uint8_t> SfxWriteChunkHeader(const std::string& name, uint32_t payloadSize);
