/*
 * Upper-cases ASCII strings in place and copies or clears memory blocks.
 */
#include "engine/Misc.h"

#include <cstring>

void str2upper(char* str) {
    for (; *str; ++str)
        if (*str >= 'a' && *str <= 'z') *str = char(*str - 'a' + 'A');
}

void MemMoveFast16(void* dst, const void* src, uint32_t len) {
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint32_t words = len / 4;
    // Copying starts at the end that keeps unread source words intact: with dst one word above
    // src, going upward would overwrite word 1 before reading it.
    if (s > d) {
        for (uint32_t i = 0; i < words; ++i) std::memmove(d + i * 4, s + i * 4, 4);
    } else {
        for (uint32_t i = words; i-- > 0;) std::memmove(d + i * 4, s + i * 4, 4);
    }
}

void MemClrFast16(void* dst, uint32_t len) { std::memset(dst, 0, len); }
