// The name CRC: what a name is known by in data files (animation tables, scripts, state machines). It is
// computed here without the name table, so the tools that write those files compute the same value.
#pragma once

#include <array>
#include <cstdint>

#include "game/UnMiniCore/UnAppFuncs.h"

// The most-significant-bit-first CRC-32 table of the polynomial 0x04C11DB7.
constexpr std::array<uint32_t, 256> MakeNameCRCTable() {
    std::array<uint32_t, 256> Table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int Bit = 0; Bit < 8; ++Bit) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        Table[i] = c;
    }
    return Table;
}

inline constexpr std::array<uint32_t, 256> NameCRCTable = MakeNameCRCTable();

// The table run with a right-shifting update over the upper-cased text, from 0 and without a final
// inversion (so not the standard CRC-32 of the text).
constexpr uint32_t NameCRC(const char* Text) {
    uint32_t Hash = 0;
    for (; *Text; ++Text) Hash = (Hash >> 8) ^ NameCRCTable[(Hash ^ appToUpper(uint8_t(*Text))) & 0xFF];
    return Hash;
}
