// Object-core helpers shared by the containers, strings and names: the one allocation every container
// block goes through, the raw byte copy, and the object core's character upper-casing rule.
#pragma once

#include <cstddef>
#include <cstdint>

// Resizes a container block (a null block is allocated) through the engine allocator, tagged
// "ReAlloc" at UnAppFuncs line 173 so a heap report attributes every container byte to one place.
void* appRealloc(void* Original, uint32_t Count);

// Copies Count bytes (blocks must not overlap).
void appMemcpy(void* Dest, const void* Src, size_t Count);

// Upper-cases one byte of the game's character set: a-z, and the accented lower-case letters of the
// upper half (0xE0-0xFE but 0xF0 and 0xF7; 0x9C and 0xFF have their capitals elsewhere). Every other
// byte is its own capital. FString::ToUpper and the name CRC both fold with this.
constexpr uint8_t appToUpper(uint8_t c) {
    if (c >= 0x61 && c <= 0x7A) return uint8_t(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF0 && c != 0xF7) return uint8_t(c - 0x20);
    if (c == 0x9C) return 0x8C;
    if (c == 0xFF) return 0x9F;
    return c;
}
