// Decompression stand-in: LZ and canonical Huffman, each with bounds on both buffers.
#include "platform/cx/cx.h"

#include "platform/os/ByteOrder.h"

// Decodes LZ and Huffman blocks into a buffer the caller owns. Each bounded decoder checks the
// header's type and size against both buffers, then decodes until the header's size is reached. It
// returns -1 at the first item that does not fit, leaving the bytes already written in place. The
// unbounded forms call the same decoders with the largest source length and the header's own size
// as the limit, and drop the result.
uint32_t CXGetUncompressedSize(const void* src) { return LeRead32(src) >> 8; }
uint32_t CXGetCompressionType(const void* src) { return (LeRead32(src) >> 4) & 0xF; }

int32_t CXUncompressLZBounded(const void* src, uint32_t srcLen, void* dst, uint32_t dstLen) {
    if (!src || !dst || srcLen < CX_HEADER_SIZE || CXGetCompressionType(src) != CX_TYPE_LZ) return -1;
    const uint32_t size = CXGetUncompressedSize(src);
    if (size > dstLen) return -1;
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint32_t ip = CX_HEADER_SIZE, op = 0;
    while (op < size) {
        if (ip >= srcLen) return -1;
        const uint8_t flags = in[ip++];
        for (int bit = 7; bit >= 0 && op < size; --bit) {
            if (!(flags & (1u << bit))) {
                if (ip >= srcLen) return -1;
                out[op++] = in[ip++];
                continue;
            }
            if (ip + 2 > srcLen) return -1;
            const uint32_t length = (in[ip] >> 4) + 3u;
            // Bytes 0x10 0x00 give length 1 + 3 = 4 and distance 0 + 1 = 1.
            const uint32_t distance = (uint32_t(in[ip] & 0xF) << 8 | in[ip + 1]) + 1u;
            ip += 2;
            if (distance > op || length > size - op) return -1;
            // Must go byte by byte: the source may overlap the output, so distance 1 with length 4
            // repeats the last byte four times.
            for (uint32_t i = 0; i < length; ++i, ++op) out[op] = out[op - distance];
        }
    }
    return 0;
}

int32_t CXUncompressHuffmanBounded(const void* src, uint32_t srcLen, void* dst, uint32_t dstLen) {
    if (!src || !dst || srcLen < CX_HEADER_SIZE + 256 || CXGetCompressionType(src) != CX_TYPE_HUFFMAN) return -1;
    const uint32_t size = CXGetUncompressedSize(src);
    if (size > dstLen) return -1;
    const uint8_t* in = static_cast<const uint8_t*>(src);
    const uint8_t* lengths = in + CX_HEADER_SIZE;
    // Canonical codes: per length, the first code and where its symbols start in the sorted list.
    constexpr uint32_t kMaxLength = 24;
    uint32_t count[kMaxLength + 1] = {};
    for (uint32_t s = 0; s < 256; ++s) {
        if (lengths[s] > kMaxLength) return -1;
        ++count[lengths[s]];
    }
    // Unused symbols were counted under length 0; left in, they would shift the first code of
    // length 1.
    count[0] = 0;
    uint32_t firstCode[kMaxLength + 2] = {}, firstIndex[kMaxLength + 2] = {};
    uint8_t sorted[256];
    uint32_t code = 0, index = 0;
    for (uint32_t len = 1; len <= kMaxLength; ++len) {
        // With lengths 1, 2, 2 the first codes are 0 and (0 + 1) << 1 = 2, giving the codes 0, 10
        // and 11.
        code = (code + count[len - 1]) << 1;
        firstCode[len] = code;
        firstIndex[len] = index;
        for (uint32_t s = 0; s < 256; ++s)
            if (lengths[s] == len) sorted[index++] = uint8_t(s);
    }
    uint8_t* out = static_cast<uint8_t*>(dst);
    // Bit positions need 64 bits: the unbounded form's source length times 8 overflows 32.
    uint64_t bitPos = uint64_t(CX_HEADER_SIZE + 256) * 8;
    const uint64_t bitEnd = uint64_t(srcLen) * 8;
    for (uint32_t op = 0; op < size; ++op) {
        uint32_t value = 0;
        uint32_t len = 0;
        for (;;) {
            if (bitPos >= bitEnd || ++len > kMaxLength) return -1;
            value = value << 1 | ((in[bitPos >> 3] >> (7 - (bitPos & 7))) & 1u);
            ++bitPos;
            if (count[len] && value >= firstCode[len] && value - firstCode[len] < count[len]) break;
        }
        out[op] = sorted[firstIndex[len] + (value - firstCode[len])];
    }
    return 0;
}

void CXUncompressLZ(const void* src, void* dst) {
    CXUncompressLZBounded(src, 0xFFFFFFFFu, dst, CXGetUncompressedSize(src));
}

void CXUncompressHuffman(const void* src, void* dst) {
    CXUncompressHuffmanBounded(src, 0xFFFFFFFFu, dst, CXGetUncompressedSize(src));
}
