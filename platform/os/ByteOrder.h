// Byte order: the one place that converts between the console's big-endian data and the host.
// Every loader reads file bytes through these; every writer (tools, save files, fixtures) writes through them.
#pragma once

#include <cstdint>
#include <cstring>

// Each value is moved whole and its bytes swapped, rather than built from its bytes one by one: the same
// value, and one access in the sanitizer build instead of one checked pointer step and load per byte (these
// are called for every component of every vertex), inlined into every caller in that build too. The host is
// little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the byte-order helpers swap for a little-endian host");

[[gnu::always_inline]] inline uint16_t BeRead16(const void* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return __builtin_bswap16(v);
}
[[gnu::always_inline]] inline uint32_t BeRead32(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}
[[gnu::always_inline]] inline int16_t BeReadS16(const void* p) { return static_cast<int16_t>(BeRead16(p)); }
[[gnu::always_inline]] inline int32_t BeReadS32(const void* p) { return static_cast<int32_t>(BeRead32(p)); }
[[gnu::always_inline]] inline float BeReadF32(const void* p) {
    uint32_t u = BeRead32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

[[gnu::always_inline]] inline void BeWrite16(void* p, uint16_t v) {
    v = __builtin_bswap16(v);
    std::memcpy(p, &v, 2);
}
[[gnu::always_inline]] inline void BeWrite32(void* p, uint32_t v) {
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
[[gnu::always_inline]] inline void BeWriteF32(void* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    BeWrite32(p, u);
}

// Little-endian forms, for the few formats that mix orders (stream blocks, WAV, PNG chunks use BE).
inline uint16_t LeRead16(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t LeRead32(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline void LeWrite16(void* p, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}
inline void LeWrite32(void* p, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

// The four-character codes the data uses (chunk types, system ids), as the big-endian word.
// Shorter codes are padded with zero bytes: FourCC("TIM") == 0x54494D00.
template <unsigned N>
constexpr uint32_t FourCC(const char (&s)[N]) {
    static_assert(N >= 1 && N <= 5, "a four-character code has at most four characters");
    uint32_t v = 0;
    for (unsigned i = 0; i < 4; ++i) v = (v << 8) | (i + 1 < N ? uint32_t(uint8_t(s[i])) : 0u);
    return v;
}
