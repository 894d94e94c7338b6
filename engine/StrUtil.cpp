/*
 * Splits text into lines held in a caller's fixed buffer, dropping characters that don't fit but
 * still consuming them.
 */
#include "engine/StrUtil.h"

int StrIsEOL(const char* str) { return str[0] == '\r' && str[1] == '\n' ? 1 : 0; }

const char* StrGetLine(char* dst, const char* src, unsigned dstSize) {
    unsigned n = 0;
    while (*src && !StrIsEOL(src)) {
        if (n + 1 < dstSize) dst[n++] = *src;
        ++src;
    }
    if (dstSize) dst[n] = 0;
    return *src ? src + 2 : src;
}
