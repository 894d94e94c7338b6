/*
 * Builds chunked archives and rewrites finished ones. WadBuilder gathers chunk specs in order and
 * lays them out only when Bytes is called. The rewriting functions parse an archive into unpacked
 * chunks, let a callback choose each chunk's body and flags, and write the chain again with its
 * table of contents brought up to date. In both paths the bodies are made before the table,
 * because its offsets depend on their final lengths.
 */
#include "tools/lib/WadBuilder.h"

#include <lzo1x.h>

#include <cstdlib>
#include <cstring>

#include "tools/lib/BeWriter.h"

namespace {

// The fields add up to 32 bytes: name at 0, type at 16, size at 20, flags at 24, parm at 26 and id
// at 28. ParseArchive and WriteArchive use these offsets directly, so a change here must be made
// there too.
void WriteHeader(BeWriter& w, const std::string& name, const std::string& type, uint32_t size, uint16_t flags,
                 uint16_t parm, uint32_t id) {
    w.Text(name, 16).Text(type, 4).U32(size).U16(flags).U16(parm).U32(id);
}

// 0xA000 is 0x8000 | 0x2000, so either bit alone marks a chunk as packed.
bool Packed(const WadChunkSpec& c) { return (c.flags & 0xA000) != 0; }

// The bytes after the chunk's header: the packed length and packed data, or the payload.
std::vector<uint8_t> Body(const WadChunkSpec& c) {
    BeWriter w;
    if (Packed(c)) {
        std::vector<uint8_t> packed = WadBuilder::Compress(c.payload);
        // An override changes only the stored number. The packed data keeps its real length, and
        // the table's offsets follow the real length.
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

// Takes the payload unpacked; Body packs it when Bytes runs, and only if `flags` holds one of the
// packing bits.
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

// Changes nothing in the builder, so it can be called again after more chunks are added. End and
// WithToc only set flags, so it does not matter when they are called relative to the chunks.
std::vector<uint8_t> WadBuilder::Bytes() const {
    std::vector<std::vector<uint8_t>> bodies;
    for (const WadChunkSpec& c : m_Chunks) bodies.push_back(Body(c));
    BeWriter w;
    if (m_Toc) {
        // A table entry is 36 bytes: name 16, type 4, then offset, size, flags and id of 4 each.
        uint32_t tocSize = uint32_t(m_Chunks.size()) * 36;
        WriteHeader(w, "TOC", "TOC", tocSize, 0, uint16_t(m_Chunks.size()), 0);
        uint32_t offset = 32 + tocSize;
        for (size_t i = 0; i < m_Chunks.size(); ++i) {
            const WadChunkSpec& c = m_Chunks[i];
            // Offsets point at a chunk's body, past its header. With two chunks the table ends at
            // 32 + 72 = 104, so the first body is at 136; if that body is 10 bytes long, the
            // second is at 136 + 10 + 32 = 178.
            offset += 32;
            // The size listed is the unpacked one even for a packed chunk, as in the chunk's own
            // header.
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
    // The static runs lzo_init once, on the first call. There is no error result to return, so a
    // failure ends the program.
    static bool initialised = lzo_init() == LZO_E_OK;
    if (!initialised) std::abort();
    // LZO1X can make data that does not pack longer than it was, and this is its worst case: 1600
    // bytes need 1600 + 100 + 67 = 1767. A smaller buffer could be overrun, since the compressor
    // does not check the room.
    std::vector<uint8_t> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint outLength = out.size();
    if (lzo1x_1_compress(data.data(), data.size(), out.data(), &outLength, work.data()) != LZO_E_OK) std::abort();
    out.resize(outLength);
    return out;
}

namespace {

// `flags` is a working copy that the callbacks change; the header bytes hold the old value until
// WriteArchive stores the new one. The size in the header is the unpacked size, so it stays right
// whichever way the body is written.
struct ParsedChunk {
    std::vector<uint8_t> header;   // the 32 header bytes as written
    std::vector<uint8_t> payload;  // unpacked
    uint16_t flags;
};

struct ParsedArchive {
    std::vector<ParsedChunk> chunks;  // the table of contents (if any) first, then the chunks
    bool toc = false;
};

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// Reads the chunk chain up to "WEND" (only zero bytes may follow it); false for anything else.
bool ParseArchive(const std::vector<uint8_t>& bytes, ParsedArchive* out) {
    static const bool initialised = lzo_init() == LZO_E_OK;
    if (!initialised) return false;
    size_t at = 0;
    for (;;) {
        // `at` never passes the end, because each step forward is checked first, so the
        // subtraction cannot wrap. A chain that runs out without "WEND" fails here.
        if (bytes.size() - at < 32) return false;
        const uint8_t* h = bytes.data() + at;
        if (std::memcmp(h + 16, "WEND", 4) == 0) {
            for (size_t i = at + 32; i < bytes.size(); ++i)
                if (bytes[i] != 0) return false;
            break;
        }
        ParsedChunk c;
        c.header.assign(h, h + 32);
        const uint32_t size = Be32(h + 20);
        c.flags = uint16_t(h[24] << 8 | h[25]);
        at += 32;
        if (c.flags & 0xA000) {
            if (bytes.size() - at < 4) return false;
            const uint32_t length = Be32(bytes.data() + at);
            at += 4;
            if (bytes.size() - at < length) return false;
            c.payload.resize(size);
            // Goes in as the room available and comes back as the bytes produced. Data that
            // unpacks to more or less than the header's size is refused.
            lzo_uint outLength = size;
            if (lzo1x_decompress_safe(bytes.data() + at, length, c.payload.data(), &outLength, nullptr) != LZO_E_OK ||
                outLength != size)
                return false;
            at += length;
        } else {
            if (bytes.size() - at < size) return false;
            c.payload.assign(bytes.begin() + long(at), bytes.begin() + long(at + size));
            at += size;
        }
        out->chunks.push_back(std::move(c));
    }
    // An archive holding just the end marker is accepted and has no table.
    if (out->chunks.empty()) return true;
    const ParsedChunk& first = out->chunks[0];
    out->toc = std::memcmp(first.header.data() + 16, "TOC\0", 4) == 0;
    if (!out->toc) return true;
    // The table must list the chunks after it, in order, by name and type.
    const uint32_t entries = uint32_t(first.header[26] << 8 | first.header[27]);
    // The table's parm is its entry count. With three chunks after it, parm must be 3, the payload
    // 108 bytes, and the list four chunks long.
    if (first.flags != 0 || entries != out->chunks.size() - 1 || first.payload.size() != size_t(entries) * 36)
        return false;
    // An entry and a header both start with the 16-byte name and 4-byte type, so 20 bytes can be
    // compared at once. WriteArchive relies on this match when it updates entry i - 1 from chunk
    // i.
    for (uint32_t i = 0; i < entries; ++i)
        if (std::memcmp(first.payload.data() + i * 36, out->chunks[i + 1].header.data(), 20) != 0) return false;
    return true;
}

// Writes the chunks with `pack` choosing each chunk's body; the table of contents follows.
template <typename Pack>
std::vector<uint8_t> WriteArchive(ParsedArchive& a, Pack pack) {
    std::vector<std::vector<uint8_t>> bodies;
    for (size_t i = 0; i < a.chunks.size(); ++i) {
        ParsedChunk& c = a.chunks[i];
        // The table is never given to `pack`. An empty body holds its place so that `bodies` and
        // `chunks` share indices, and it is filled in once the offsets are known.
        if (i == 0 && a.toc) {
            bodies.push_back({});
            continue;
        }
        // `pack` may change the chunk's flags, so it must run before they are copied into the
        // header.
        bodies.push_back(pack(c));
        c.header[24] = uint8_t(c.flags >> 8), c.header[25] = uint8_t(c.flags);
    }
    if (a.toc) {
        // Same reckoning as in WadBuilder::Bytes. Only the offset at 20 and the flags at 28 are
        // rewritten; the entry's size and id stay as they were read.
        uint32_t offset = 32 + uint32_t(a.chunks[0].payload.size());
        for (size_t i = 1; i < a.chunks.size(); ++i) {
            uint8_t* e = a.chunks[0].payload.data() + (i - 1) * 36;
            offset += 32;
            PutBe32(e + 20, offset);
            PutBe32(e + 28, a.chunks[i].flags);
            offset += uint32_t(bodies[i].size());
        }
        bodies[0] = a.chunks[0].payload;
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < a.chunks.size(); ++i) {
        out.insert(out.end(), a.chunks[i].header.begin(), a.chunks[i].header.end());
        out.insert(out.end(), bodies[i].begin(), bodies[i].end());
    }
    // The end marker is written anew, so zero bytes that followed the old one are dropped.
    BeWriter w;
    WriteHeader(w, "", "WEND", 0, 0, 0, 0);
    out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
    return out;
}

}  // namespace

std::vector<uint8_t> WadPackWhereSmaller(const std::vector<uint8_t>& archive, const std::vector<std::string>& keep) {
    ParsedArchive a;
    if (!ParseArchive(archive, &a)) return archive;
    return WriteArchive(a, [&keep](ParsedChunk& c) {
        // A four-letter type fills its field with no terminating zero, so the length is capped at
        // 4.
        const std::string type(reinterpret_cast<const char*>(c.header.data() + 16), strnlen(reinterpret_cast<const char*>(c.header.data() + 16), 4));
        bool kept = false;
        for (const std::string& k : keep) kept = kept || k == type;
        // A chunk read packed is held unpacked: it is packed again below or written plain. A chunk of a
        // kept type is written as it came, packed or not.
        const bool wasPacked = (c.flags & 0xA000) != 0;
        c.flags = uint16_t(c.flags & ~0xA000);
        // With the packing bits cleared, only a chunk that has data and no other flag is
        // considered for packing.
        if (c.flags == 0 && !c.payload.empty() && (!kept || wasPacked)) {
            std::vector<uint8_t> packed = WadBuilder::Compress(c.payload);
            // The 4 is the length word in front of the packed data. A payload of 100 bytes that
            // packs to 96 stays plain, as 100 is not less than 100; at 95 it is packed. A kept
            // chunk that came packed skips this test.
            if (kept || packed.size() + 4 < c.payload.size()) {
                c.flags = 0x2000;
                std::vector<uint8_t> body(4);
                PutBe32(body.data(), uint32_t(packed.size()));
                body.insert(body.end(), packed.begin(), packed.end());
                return body;
            }
        }
        return c.payload;
    });
}

// ParseArchive has already unpacked the data, so the callback only hands it on and clears the
// whole flags word.
std::vector<uint8_t> WadUnpackAll(const std::vector<uint8_t>& archive) {
    ParsedArchive a;
    if (!ParseArchive(archive, &a)) return archive;
    return WriteArchive(a, [](ParsedChunk& c) {
        c.flags = 0;
        return c.payload;
    });
}

// Two header words come before the values, so three values make 8 + 12 = 20 bytes.
std::vector<uint8_t> SymTableBytes(const std::vector<int32_t>& values) {
    BeWriter w;
    w.U32(uint32_t(values.size())).U32(8);
    for (int32_t v : values) w.S32(v);
    return w.Bytes();
}

// The result depends only on the arguments. For seed 1, byte 15 is (2 + 31) ^ 2 = 35. Only the low
// 8 bits are kept, so seeds 256 apart give the same bytes.
std::vector<uint8_t> PatternBytes(uint32_t count, uint32_t seed) {
    std::vector<uint8_t> out(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = uint8_t((i / 7 + seed * 31) ^ (i % 13));
    return out;
}
