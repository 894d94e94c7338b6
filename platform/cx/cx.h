// Decompression stand-in. A compressed block starts with one little-endian word: type << 4 | size << 8
// (the uncompressed size in the upper 24 bits), type 1 for LZ and 2 for Huffman.
//   LZ: groups of one flag byte (most significant bit first) and eight items; a clear bit is a literal
//       byte, a set bit a copy of two bytes: length - 3 in the high nibble of the first, and the 12-bit
//       distance - 1 in the low nibble and the second byte.
//   Huffman: 256 code lengths (one byte each, 0 = symbol unused, at most 24), then the bit stream,
//       most significant bit first, of canonical codes (shorter codes first, equal lengths by symbol).
#pragma once

#include <cstdint>

constexpr uint32_t CX_TYPE_LZ = 1;
constexpr uint32_t CX_TYPE_HUFFMAN = 2;
constexpr uint32_t CX_HEADER_SIZE = 4;

uint32_t CXGetUncompressedSize(const void* src);
uint32_t CXGetCompressionType(const void* src);
// Unbounded forms: the source is trusted to be whole and `dst` to hold the header's size.
void CXUncompressLZ(const void* src, void* dst);
void CXUncompressHuffman(const void* src, void* dst);
// Bounded forms: 0 on success, -1 when the data is damaged or does not fit either buffer.
int32_t CXUncompressLZBounded(const void* src, uint32_t srcLen, void* dst, uint32_t dstLen);
int32_t CXUncompressHuffmanBounded(const void* src, uint32_t srcLen, void* dst, uint32_t dstLen);
