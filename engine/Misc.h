// Small string and memory utilities.
#pragma once

#include <cstdint>

void str2upper(char* str);
// Copies `len` bytes (a multiple of 4) as 32-bit words; overlapping blocks are safe.
void MemMoveFast16(void* dst, const void* src, uint32_t len);
void MemClrFast16(void* dst, uint32_t len);
