// A bounds-checked view of a chunk's bytes as the archive loaded them (big-endian, never rewritten).
// Loaders validate a chunk once through it and build their native records beside the bytes: a stored
// offset becomes an address only after the range it names has been checked against the chunk.
#pragma once

#include <cstdint>

#include "platform/os/ByteOrder.h"

struct ChunkView {
    const uint8_t* base = nullptr;
    uint32_t size = 0;

    ChunkView() = default;
    ChunkView(const void* data, uint32_t bytes) : base(static_cast<const uint8_t*>(data)), size(bytes) {}

    // True when [offset, offset + length) lies inside the chunk.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
    // True when `count` records of `stride` bytes from `offset` lie inside the chunk.
    bool HasArray(uint64_t offset, uint64_t count, uint64_t stride) const {
        return stride == 0 ? offset <= size : (count <= (uint64_t(size) + 1) / stride && Has(offset, count * stride));
    }
    // The address of a checked range, or null when it leaves the chunk.
    const uint8_t* At(uint64_t offset, uint64_t length) const {
        return Has(offset, length) ? base + offset : nullptr;
    }
    // The range [offset, offset + length) as a view of its own, or an empty view when it leaves the chunk.
    ChunkView Sub(uint64_t offset, uint64_t length) const {
        return Has(offset, length) ? ChunkView(base + offset, uint32_t(length)) : ChunkView();
    }
    // The offset of an address inside the chunk (the caller got it through At).
    uint32_t OffsetOf(const void* p) const { return uint32_t(static_cast<const uint8_t*>(p) - base); }

    // Typed reads of a field whose range the caller has checked (through Has, HasArray or a record
    // size the loader validated).
    uint8_t U8(uint32_t at) const { return base[at]; }
    uint16_t U16(uint32_t at) const { return BeRead16(base + at); }
    int16_t S16(uint32_t at) const { return BeReadS16(base + at); }
    uint32_t U32(uint32_t at) const { return BeRead32(base + at); }
    int32_t S32(uint32_t at) const { return BeReadS32(base + at); }
    float F32(uint32_t at) const { return BeReadF32(base + at); }

    // Checked reads: false (and `out` untouched) when the field leaves the chunk.
    bool ReadU16(uint64_t at, uint16_t& out) const { return Has(at, 2) && (out = U16(uint32_t(at)), true); }
    bool ReadU32(uint64_t at, uint32_t& out) const { return Has(at, 4) && (out = U32(uint32_t(at)), true); }
    bool ReadS32(uint64_t at, int32_t& out) const { return Has(at, 4) && (out = S32(uint32_t(at)), true); }
    bool ReadF32(uint64_t at, float& out) const { return Has(at, 4) && (out = F32(uint32_t(at)), true); }
};
