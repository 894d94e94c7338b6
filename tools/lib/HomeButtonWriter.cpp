// Writers for the home-button menu's data.
#include "tools/lib/HomeButtonWriter.h"

#include <algorithm>

#include "platform/cx/cx.h"
#include "platform/hbm/hbm.h"
#include "platform/os/ByteOrder.h"
#include "platform/tpl/tpl.h"
#include "tools/lib/BeWriter.h"

namespace {

// The size is stored above the type's byte, and the word is little-endian: size 0x1234 gives type
// << 4, 0x34, 0x12, 0x00. Only 24 bits are left for the size.
std::vector<uint8_t> Header(uint32_t type, size_t size) {
    std::vector<uint8_t> out(4);
    LeWrite32(out.data(), uint32_t(size) << 8 | type << 4);
    return out;
}

std::vector<uint8_t> Magic(uint32_t magic, const std::string& text) {
    BeWriter w;
    w.U32(magic);
    w.Raw(text.data(), text.size());
    return w.Bytes();
}

}  // namespace

std::vector<uint8_t> CxCompressLZ(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = Header(CX_TYPE_LZ, data.size());
    size_t pos = 0;
    while (pos < data.size()) {
        // The flag byte is remembered by index, not by pointer, because the push_backs below may
        // move the buffer. Its bits run from the top down, one for each of up to eight items, and
        // a set bit means a back-reference.
        const size_t flagAt = out.size();
        out.push_back(0);
        for (int bit = 7; bit >= 0 && pos < data.size(); --bit) {
            size_t bestLen = 0, bestDist = 0;
            // A match may run into the bytes it is itself producing: in a run of one value,
            // distance 1 still gives up to 18 bytes after the first literal.
            for (size_t dist = 1; dist <= 4096 && dist <= pos; ++dist) {
                size_t len = 0;
                while (len < 18 && pos + len < data.size() && data[pos + len] == data[pos + len - dist]) ++len;
                // The strict comparison keeps the nearest of equally long matches.
                if (len > bestLen) bestLen = len, bestDist = dist;
            }
            // A reference takes two bytes, so a match of one or two would save nothing. Length is
            // stored less 3 in four bits and distance less 1 in twelve: length 5 at distance 300
            // gives 0x21, 0x2B.
            if (bestLen >= 3) {
                out[flagAt] |= uint8_t(1u << bit);
                out.push_back(uint8_t((bestLen - 3) << 4 | (bestDist - 1) >> 8));
                out.push_back(uint8_t(bestDist - 1));
                pos += bestLen;
            } else {
                out.push_back(data[pos++]);
            }
        }
    }
    return out;
}

std::vector<uint8_t> CxCompressHuffman(const std::vector<uint8_t>& data) {
    // Every byte value that occurs gets an 8-bit code: a uniform code is a valid canonical code.
    uint8_t lengths[256] = {};
    for (uint8_t b : data) lengths[b] = 8;
    std::vector<uint8_t> out = Header(CX_TYPE_HUFFMAN, data.size());
    out.insert(out.end(), lengths, lengths + 256);
    // Canonical codes for the used symbols in symbol order.
    uint32_t codes[256] = {};
    // Codes count up from 0 over the used values, so at most 256 are handed out and eight bits
    // suffice. For the data "bab", a gets 0 and b gets 1, and the code bytes are 1, 0, 1.
    uint32_t next = 0;
    for (int s = 0; s < 256; ++s)
        if (lengths[s]) codes[s] = next++;
    uint32_t acc = 0, bits = 0;
    for (uint8_t b : data) {
        acc = acc << 8 | codes[b];
        bits += 8;
        while (bits >= 8) {
            out.push_back(uint8_t(acc >> (bits - 8)));
            bits -= 8;
        }
    }
    return out;
}

std::vector<uint8_t> TplBytes(uint16_t width, uint16_t height, uint32_t format, const std::vector<uint8_t>& image) {
    BeWriter w;
    w.U32(TPL_MAGIC).U32(1).U32(TPL_HEADER_SIZE);
    // The 32 is the image's offset; the Align(32) that follows must put the pixels there.
    w.U16(width).U16(height).U32(format).U32(32).U32(0);
    w.Align(32);
    w.Raw(image.data(), image.size());
    return w.Bytes();
}

std::map<std::string, std::vector<uint8_t>> HomeButtonFiles() {
    std::map<std::string, std::vector<uint8_t>> files;
    const char* const layouts[] = {"LZ77_homeBtn.arc",     "LZ77_homeBtn_ENG.arc", "LZ77_homeBtn_GER.arc",
                                   "LZ77_homeBtn_FRA.arc", "LZ77_homeBtn_SPA.arc", "LZ77_homeBtn_ITA.arc",
                                   "LZ77_homeBtn_NED.arc"};
    for (const char* name : layouts)
        files[name] = CxCompressLZ(Magic(HBM_LAYOUT_MAGIC, std::string("layout ") + name + " system menu reset close"));
    files["Huf8_SpeakerSe.arc"] = CxCompressHuffman(Magic(HBM_SPEAKER_MAGIC, "speaker sounds"));
    files["Huf8_HomeButtonSe.arc"] = CxCompressHuffman(Magic(HBM_SOUND_MAGIC, "menu sounds"));
    const std::string csv = "id,text\nhome,HOME Menu\nmenu,Wii Menu\nreset,Reset\nclose,Close\n";
    files["home.csv"] = std::vector<uint8_t>(csv.begin(), csv.end());
    const std::string config = "cursor=1\nback=1\n";
    files["config.txt"] = std::vector<uint8_t>(config.begin(), config.end());
    // The icon: a 32 x 32 RGB5A3 disc, white on a clear background, in 4 x 4 tiles.
    std::vector<uint8_t> image;
    for (int ty = 0; ty < 32; ty += 4)
        for (int tx = 0; tx < 32; tx += 4)
            for (int y = ty; y < ty + 4; ++y)
                for (int x = tx; x < tx + 4; ++x) {
                    // Doubled coordinates put the centre between texels 15 and 16 without
                    // fractions: x = 15 gives -1 and x = 16 gives 1. The two limits leave a ring
                    // from radius 9 to radius 15 texels.
                    const int dx = 2 * x - 31, dy = 2 * y - 31;
                    const bool inside = dx * dx + dy * dy <= 30 * 30 && !(dx * dx + dy * dy <= 18 * 18);
                    const uint16_t texel = inside ? 0xFFFF : 0x0000;  // opaque white / fully clear
                    image.push_back(uint8_t(texel >> 8));
                    image.push_back(uint8_t(texel));
                }
    files["homeBtnIcon.tpl"] = TplBytes(32, 32, 5, image);
    return files;
}
