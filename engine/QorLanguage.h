// The game's language, chosen from the console's setting at power-on. u_LANGUAGE is a word of one-bit
// flags from the most significant bit down; string tables carry the same word.
#pragma once

#include <cstdint>

#include "engine/QorTypes.h"

typedef uint32_t u_LANGUAGE;
constexpr u_LANGUAGE LANGUAGE_American = 0x80000000;
constexpr u_LANGUAGE LANGUAGE_Canadian = 0x40000000;
constexpr u_LANGUAGE LANGUAGE_English = 0x20000000;
constexpr u_LANGUAGE LANGUAGE_Spanish = 0x10000000;
constexpr u_LANGUAGE LANGUAGE_Italian = 0x08000000;
constexpr u_LANGUAGE LANGUAGE_German = 0x04000000;
constexpr u_LANGUAGE LANGUAGE_French = 0x02000000;
constexpr u_LANGUAGE LANGUAGE_Japanese = 0x01000000;
constexpr u_LANGUAGE LANGUAGE_Dutch = 0x00800000;

class CQorLanguage {
public:
    e_error_code ColdReset();
    u_LANGUAGE Get() const { return m_Language; }

    u_LANGUAGE m_Language = LANGUAGE_American;
};

extern CQorLanguage QorLanguage;
