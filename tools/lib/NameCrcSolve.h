// Names made to a given name CRC. Some events are known to the game only by the CRC of their name, so a
// script that raises one needs some text with that CRC: a prefix followed by seven characters from '@'
// to '_' (0x40-0x5F, which upper-casing leaves alone), solved for over GF(2) since the name CRC is linear
// in the text's bits for a fixed length.
#pragma once

#include <cstdint>
#include <string>

// Writes `prefix` plus seven solved characters whose name CRC is `crc`; false (and nothing written) when
// no such suffix exists for this prefix.
bool NameWithCrc(const std::string& prefix, uint32_t crc, std::string* name);

// The text a script gives for a name known by its CRC: "crc:" and eight hex digits. True and the CRC for
// such a text; false for any other text.
bool NameCrcReference(const std::string& text, uint32_t* crc);

// The prefix the script compiler gives names it makes from a CRC.
constexpr const char* NAME_CRC_PREFIX = "EVT_";
