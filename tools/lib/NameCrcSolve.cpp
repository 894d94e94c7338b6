/*
 * Turns a wanted name CRC into a text that has it, by treating the suffix's free bits as unknowns
 * of a linear system. The CRCs of a base text and of its one-bit flips give the coefficients,
 * elimination picks the flips to apply, and a last CRC confirms the text before it is handed out.
 * A separate parser reads the written form of such a CRC.
 */
#include "tools/lib/NameCrcSolve.h"

#include <array>
#include <cctype>

#include "game/UnMiniCore/UnNameCRC.h"

namespace {

constexpr int SUFFIX_LENGTH = 7;
constexpr int BITS_PER_CHARACTER = 5;  // the low five bits; the top three stay 010
// 35 unknowns against 32 equations; six characters would give 30, too few to reach every CRC.
constexpr int UNKNOWNS = SUFFIX_LENGTH * BITS_PER_CHARACTER;

}  // namespace

bool NameWithCrc(const std::string& prefix, uint32_t crc, std::string* name) {
    std::string text = prefix + std::string(SUFFIX_LENGTH, char(0x40));
    const uint32_t base = NameCRC(text.c_str());
    // Column j: how flipping unknown bit j changes the CRC (the CRC is linear for texts of one length).
    std::array<uint32_t, UNKNOWNS> column{};
    for (int j = 0; j < UNKNOWNS; ++j) {
        std::string flipped = text;
        flipped[prefix.size() + size_t(j / BITS_PER_CHARACTER)] ^= char(1 << (j % BITS_PER_CHARACTER));
        column[size_t(j)] = NameCRC(flipped.c_str()) ^ base;
    }
    // Gaussian elimination on the 32 rows: each row is the 35 unknowns' coefficients and the wanted bit.
    std::array<uint64_t, 32> rows{};
    // The flips must add up to this difference, since the base text already contributes its own
    // CRC.
    const uint32_t want = crc ^ base;
    for (int r = 0; r < 32; ++r) {
        uint64_t row = 0;
        for (int j = 0; j < UNKNOWNS; ++j)
            if ((column[size_t(j)] >> r) & 1u) row |= uint64_t(1) << j;
        if ((want >> r) & 1u) row |= uint64_t(1) << UNKNOWNS;
        rows[size_t(r)] = row;
    }
    std::array<int, 32> pivotOf{};
    int rank = 0;
    for (int j = 0; j < UNKNOWNS && rank < 32; ++j) {
        int found = -1;
        for (int r = rank; r < 32 && found < 0; ++r)
            if ((rows[size_t(r)] >> j) & 1u) found = r;
        // A column without a pivot is a free unknown. It stays zero, so its bit keeps the value it
        // has in '@'.
        if (found < 0) continue;
        std::swap(rows[size_t(rank)], rows[size_t(found)]);
        // Clearing the column above the pivot as well as below it lets each pivot row's last bit
        // be read directly as its unknown, with no back substitution.
        for (int r = 0; r < 32; ++r)
            if (r != rank && ((rows[size_t(r)] >> j) & 1u)) rows[size_t(r)] ^= rows[size_t(rank)];
        pivotOf[size_t(rank++)] = j;
    }
    for (int r = rank; r < 32; ++r)
        if ((rows[size_t(r)] >> UNKNOWNS) & 1u) return false;  // inconsistent
    for (int r = 0; r < rank; ++r) {
        if (!((rows[size_t(r)] >> UNKNOWNS) & 1u)) continue;
        const int j = pivotOf[size_t(r)];
        text[prefix.size() + size_t(j / BITS_PER_CHARACTER)] ^= char(1 << (j % BITS_PER_CHARACTER));
    }
    if (NameCRC(text.c_str()) != crc) return false;
    *name = text;
    return true;
}

bool NameCrcReference(const std::string& text, uint32_t* crc) {
    // Four characters of tag and eight digits, so the value fills exactly 32 bits.
    if (text.size() != 12 || text.compare(0, 4, "crc:") != 0) return false;
    uint32_t value = 0;
    for (size_t i = 4; i < text.size(); ++i) {
        const int c = std::toupper(static_cast<unsigned char>(text[i]));
        if (!std::isxdigit(c)) return false;
        value = (value << 4) | uint32_t(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    *crc = value;
    return true;
}
