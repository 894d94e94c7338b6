// A growable byte buffer written in the console's big-endian order, for the data tools and the tests'
// fixtures. Uses the byte-order helpers every loader reads with.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/ByteOrder.h"

class BeWriter {
public:
    size_t Size() const { return m_Bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

    BeWriter& U8(uint8_t v) {
        m_Bytes.push_back(v);
        return *this;
    }
    BeWriter& U16(uint16_t v) {
        size_t at = Grow(2);
        BeWrite16(&m_Bytes[at], v);
        return *this;
    }
    BeWriter& U32(uint32_t v) {
        size_t at = Grow(4);
        BeWrite32(&m_Bytes[at], v);
        return *this;
    }
    BeWriter& S16(int16_t v) { return U16(uint16_t(v)); }
    BeWriter& S32(int32_t v) { return U32(uint32_t(v)); }
    BeWriter& F32(float v) {
        size_t at = Grow(4);
        BeWriteF32(&m_Bytes[at], v);
        return *this;
    }
    BeWriter& Raw(const void* data, size_t n) {
        size_t at = Grow(n);
        if (n) std::memcpy(&m_Bytes[at], data, n);
        return *this;
    }
    // A text in a fixed field: at most `width` bytes, the rest zero.
    BeWriter& Text(const std::string& s, size_t width) {
        size_t at = Grow(width);
        std::memcpy(&m_Bytes[at], s.data(), s.size() < width ? s.size() : width);
        return *this;
    }
    BeWriter& Zeros(size_t n) {
        Grow(n);
        return *this;
    }
    // Zero bytes up to the next multiple of `alignment`.
    BeWriter& Align(size_t alignment) {
        while (m_Bytes.size() % alignment) m_Bytes.push_back(0);
        return *this;
    }
    // Patches a word written earlier.
    void PatchU32(size_t at, uint32_t v) { BeWrite32(&m_Bytes[at], v); }

private:
    size_t Grow(size_t n) {
        size_t at = m_Bytes.size();
        m_Bytes.resize(at + n, 0);
        return at;
    }
    std::vector<uint8_t> m_Bytes;
};
