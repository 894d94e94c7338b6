// The chunk view: ranges that leave the chunk (including those whose end wraps a 32-bit offset) are refused.
#include "engine/ChunkView.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/lib/BeWriter.h"

TEST(ChunkViewTest, RangesInsideAreGrantedAndRangesLeavingTheChunkAreRefused) {
    BeWriter w;
    // 4 + 2 + 4 = 10 bytes, so an empty range is still granted at offset 10, the end, but refused
    // at 11.
    w.U32(0x11223344).U16(0x5566).F32(1.5f);
    const ChunkView view(w.Bytes().data(), uint32_t(w.Size()));
    struct Case {
        uint64_t offset, length;
        bool inside;
    } cases[] = {
        {0, 10, true},  {10, 0, true},           {11, 0, false},        {6, 4, true},
        {7, 4, false},  {0xFFFFFFFF, 2, false},  {4, 0xFFFFFFFE, false}, {0, 0x100000000ull, false},
    };
    // With 32-bit sums, 0xFFFFFFFF + 2 would wrap to 1 and 4 + 0xFFFFFFFE to 2, both inside the
    // chunk, and the length 0x100000000 would be cut to 0.
    for (const Case& c : cases) {
        EXPECT_EQ(view.Has(c.offset, c.length), c.inside) << c.offset << "+" << c.length;
        EXPECT_EQ(view.At(c.offset, c.length) != nullptr, c.inside) << c.offset << "+" << c.length;
    }
}

TEST(ChunkViewTest, ArraysWhoseByteCountOverflowsAreRefused) {
    std::vector<uint8_t> bytes(64);
    const ChunkView view(bytes.data(), 64);
    EXPECT_TRUE(view.HasArray(0, 8, 8));
    EXPECT_FALSE(view.HasArray(8, 8, 8));
    // 0x20000001 x 8 = 0x100000008, which 32 bits would cut to 8, a size that fits the 64 bytes.
    EXPECT_FALSE(view.HasArray(0, 0x20000001u, 8));  // 8 x count wraps 32 bits
    EXPECT_FALSE(view.HasArray(0, ~0ull / 4, 8));     // and 64 bits
    EXPECT_TRUE(view.HasArray(64, 0, 8));
}

TEST(ChunkViewTest, TypedReadsConvertTheStoredBigEndianFields) {
    BeWriter w;
    w.U32(0x11223344).U16(0xFFFE).F32(1.5f);
    const ChunkView view(w.Bytes().data(), uint32_t(w.Size()));
    EXPECT_EQ(view.U32(0), 0x11223344u);
    EXPECT_EQ(view.S16(4), -2);
    EXPECT_EQ(view.F32(6), 1.5f);
    uint32_t out = 7;
    // 8 + 4 = 12 passes the end at 10, so the read fails and must leave the caller's value alone.
    EXPECT_FALSE(view.ReadU32(8, out));
    EXPECT_EQ(out, 7u);
    float f = 0;
    EXPECT_TRUE(view.ReadF32(6, f));
    EXPECT_EQ(f, 1.5f);
    // Offsets in the sub-view count from its own start: its 0 is byte 4 of the parent.
    const ChunkView sub = view.Sub(4, 6);
    EXPECT_EQ(sub.size, 6u);
    EXPECT_EQ(sub.U16(0), 0xFFFEu);
    // 8 + 6 = 14 leaves the chunk: the result is an empty view, not one shortened to the 2 bytes
    // left.
    EXPECT_EQ(view.Sub(8, 6).size, 0u);
}
