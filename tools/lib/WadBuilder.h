// Writes WAD archives for the data tools and the tests: chunks of any type, LZO1X-packed with liblzo2's compressor,
// a table of contents as the first chunk, the end marker; and "SymTable.bin" symbol tables. Everything
// big-endian, as the game reads it. Damaged archives are made by overriding a header's fields or by
// cutting the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WadChunkSpec {
    std::string name;
    std::string type;
    std::vector<uint8_t> payload;
    uint32_t id = 0;
    uint16_t parm = 0;
    uint16_t flags = 0;     // 0x2000 or 0x8000 packs the payload
    std::optional<uint32_t> size;              // written in place of the payload's (unpacked) size
    std::optional<uint32_t> compressedLength;  // written in place of the packed length
};

class WadBuilder {
public:
    WadBuilder& Add(const std::string& name, const std::string& type, std::vector<uint8_t> payload, uint32_t id = 0,
                    uint16_t parm = 0);
    WadBuilder& AddCompressed(const std::string& name, const std::string& type, std::vector<uint8_t> payload,
                              uint32_t id = 0, uint16_t flags = 0x2000);
    WadBuilder& AddChunk(WadChunkSpec chunk);
    // The end marker "WEND" after the chunks.
    WadBuilder& End();
    // A table of contents listing every chunk, as the archive's first chunk.
    WadBuilder& WithToc();
    std::vector<uint8_t> Bytes() const;

    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);

private:
    std::vector<WadChunkSpec> m_Chunks;
    bool m_End = false;
    bool m_Toc = false;
};

// A symbol table whose symbol n stands for values[n].
std::vector<uint8_t> SymTableBytes(const std::vector<int32_t>& values);
// `count` bytes of a pattern that packs well and differs per seed.
std::vector<uint8_t> PatternBytes(uint32_t count, uint32_t seed);

// An archive of chunks ending with "WEND" (a table of contents first or not) rewritten with every unpacked
// chunk but the table and those of the types `keep` LZO1X-packed (flags 0x2000) wherever the packed
// length and data take less room than the chunk (a chunk of a kept type stays packed or plain as it came);
// the table follows the chunks' new places and flags. Anything else is returned as it is.
std::vector<uint8_t> WadPackWhereSmaller(const std::vector<uint8_t>& archive, const std::vector<std::string>& keep = {});
// The same archive with every packed chunk written unpacked (flags 0); anything that is not such an archive,
// or whose packed data does not unpack to its chunk's size, is returned as it is.
std::vector<uint8_t> WadUnpackAll(const std::vector<uint8_t>& archive);
