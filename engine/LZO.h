// LZO1X decompression of packed WAD chunks.
#pragma once

#include <cstdint>

// Unpacks `inLength` bytes of LZO1X data at `in` into `out`, which has room for *length bytes; the
// unpacked length comes back through `length`. The input may lie inside the output block (packed chunks
// are read to the end of their own block): it is never overwritten before it is read. Any error reports
// which one and stops the program. Returns 1.
int32_t LZODecompress(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* length);

// The same unpacking with the stop left to the caller (which can then name what it was unpacking): the
// error is reported as LZODecompress reports it and its number (-1 to -8) returned; 0 when the stream
// unpacked.
int32_t LZOUnpack(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* length);

// The library's name of an error number ("LZO_E_LOOKBEHIND_OVERRUN").
const char* LZOErrorName(int32_t result);
