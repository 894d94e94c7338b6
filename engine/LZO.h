// LZO1X decompression of packed WAD chunks.
#pragma once

#include <cstdint>

// Unpacks `inLength` bytes of LZO1X data at `in` into `out`, which has room for *length bytes; the
// unpacked length comes back through `length`. The input may lie inside the output block (packed chunks
// are read to the end of their own block): it is never overwritten before it is read. Any error reports
// which one and stops the program. Returns 1.
int32_t LZODecompress(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* length);
