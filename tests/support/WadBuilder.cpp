/*
 * Lays out a WAD archive in memory from chunks gathered in order. The adding calls only store what
 * they are given; Bytes packs and writes it all, so the table of contents and the end mark can be
 * asked for at any point before it. Overrides in a chunk's spec replace the lengths written, not
 * the data, which lets a test make an archive whose lengths disagree with its contents.
 */
#include "tests/support/WadBuilder.h"

#include <lzo1x.h>

#include <cstdlib>

#include "tools/lib/BeWriter.h"

namespace {

// The fields come to 16 + 4 + 4 + 2 + 2 + 4 = 32 bytes, the 32 that Bytes counts for each header.
void WriteHeader(BeWriter& w, const std::string& name, const std::string& type, uint32_t size, uint16_t flags,
                 uint16_t parm, uint32_t id) {
    w.Text(name, 16).Text(type, 4).U32(size).U16(flags).U16(parm).U32(id);
}

// Either bit is enough: 0x8000 and 0x2000 both mean packed, 0x4000 alone does not.
bool Packed(const WadChunkSpec& c) { return (c.flags & 0xA000) != 0; }

// The bytes after the chunk's header: the packed length and packed data, or the payload.
std::vector<uint8_t> Body(const WadChunkSpec& c) {
    BeWriter w;
    if (Packed(c)) {
        std::vector<uint8_t> packed = WadBuilder::Compress(c.payload);
        w.U32(c.compressedLength.value_or(uint32_t(packed.size())));
        w.Raw(packed.data(), packed.size());
    } else {
        w.Raw(c.payload.data(), c.payload.size());
    }
    return w.Bytes();
}

}  // namespace

WadBuilder& WadBuilder::Add(const std::string& name, const std::string& type, std::vector<uint8_t> payload,
                            uint32_t id, uint16_t parm) {
    return AddChunk({name, type, std::move(payload), id, parm, 0, {}, {}});
}

// Takes the payload unpacked; `flags` decides in Body whether it is packed.
WadBuilder& WadBuilder::AddCompressed(const std::string& name, const std::string& type, std::vector<uint8_t> payload,
                                      uint32_t id, uint16_t flags) {
    return AddChunk({name, type, std::move(payload), id, 0, flags, {}, {}});
}

WadBuilder& WadBuilder::AddChunk(WadChunkSpec chunk) {
    m_Chunks.push_back(std::move(chunk));
    return *this;
}

WadBuilder& WadBuilder::End() {
    m_End = true;
    return *this;
}

WadBuilder& WadBuilder::WithToc() {
    m_Toc = true;
    return *this;
}

std::vector<uint8_t> WadBuilder::Bytes() const {
    // The bodies are made first because the table's offsets need their packed lengths before any
    // chunk is written.
    std::vector<std::vector<uint8_t>> bodies;
    for (const WadChunkSpec& c : m_Chunks) bodies.push_back(Body(c));
    BeWriter w;
    if (m_Toc) {
        uint32_t tocSize = uint32_t(m_Chunks.size()) * 36;
        WriteHeader(w, "TOC", "TOC", tocSize, 0, uint16_t(m_Chunks.size()), 0);
        // Offsets point past each chunk's header, to its body. With two chunks, the first body 10
        // bytes long, the table takes 72 bytes: the bodies start at 32 + 72 + 32 = 136 and 136 +
        // 10 + 32 = 178.
        uint32_t offset = 32 + tocSize;
        for (size_t i = 0; i < m_Chunks.size(); ++i) {
            const WadChunkSpec& c = m_Chunks[i];
            offset += 32;
            // The size is that of the unpacked payload, here and in the chunk's own header, even
            // when the body is packed.
            w.Text(c.name, 16).Text(c.type, 4).U32(offset).U32(c.size.value_or(uint32_t(c.payload.size())));
            w.U32(c.flags).U32(c.id);
            offset += uint32_t(bodies[i].size());
        }
    }
    for (size_t i = 0; i < m_Chunks.size(); ++i) {
        const WadChunkSpec& c = m_Chunks[i];
        WriteHeader(w, c.name, c.type, c.size.value_or(uint32_t(c.payload.size())), c.flags, c.parm, c.id);
        w.Raw(bodies[i].data(), bodies[i].size());
    }
    if (m_End) WriteHeader(w, "", "WEND", 0, 0, 0, 0);
    return w.Bytes();
}

std::vector<uint8_t> WadBuilder::Compress(const std::vector<uint8_t>& data) {
    static bool initialised = lzo_init() == LZO_E_OK;
    if (!initialised) std::abort();
    // LZO can make data that does not pack longer, so the buffer has room for its worst case: 1600
    // bytes get 1767.
    std::vector<uint8_t> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint outLength = out.size();
    if (lzo1x_1_compress(data.data(), data.size(), out.data(), &outLength, work.data()) != LZO_E_OK) std::abort();
    out.resize(outLength);
    return out;
}

std::vector<uint8_t> SymTableBytes(const std::vector<int32_t>& values) {
    BeWriter w;
    w.U32(uint32_t(values.size())).U32(8);
    for (int32_t v : values) w.S32(v);
    return w.Bytes();
}

// The same count and seed give the same bytes, so a test can make them again to compare. With seed
// 1, byte 20 is (2 + 31) ^ 7 = 38.
std::vector<uint8_t> PatternBytes(uint32_t count, uint32_t seed) {
    std::vector<uint8_t> out(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = uint8_t((i / 7 + seed * 31) ^ (i % 13));
    return out;
}
