/*
 * Tests the binary form of QorOutput: byte order and colour packing per target, labels with the
 * pointers and sizes patched from them, seeking, alignment, fixed point and the fixed limits. Each
 * write goes into a buffer the caller owns, at the stream's current position. Pointer and size
 * fields are filled in only when the stream is deleted, so tests take the bytes from
 * Stream::Close() and not from the buffer during writing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/MathUtil.h"
#include "game/CAP/QorOutput.h"
#include "platform/os/ByteOrder.h"

namespace {

// A binary stream into a buffer of `capacity` bytes; Close() runs the fix-up pass and returns the image.
struct Stream {
    // The buffer starts as 0xEE, so a byte the stream skips cannot pass for a written zero.
    explicit Stream(e_QOR_TARGET target = TARGET_NGC, uint32_t capacity = 256) : buffer(capacity, 0xEE) {
        out = new QorOutput(buffer.data(), OUTPUT_TYPE_BIN, capacity);
        out->SetTarget(target);
    }
    ~Stream() { delete out; }
    // The length must be read before the delete. It is the current position, so a stream left
    // seeked back would return a shortened image. Clearing `out` keeps the destructor from
    // deleting it again.
    std::vector<uint8_t> Close() {
        const uint32_t n = out->ftell();
        delete out;
        out = nullptr;
        return std::vector<uint8_t>(buffer.begin(), buffer.begin() + n);
    }
    std::vector<uint8_t> buffer;
    QorOutput* out;
};

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(QorOutput, ValuesTakeTheTargetsByteOrderWhateverTheHost) {
    struct Case {
        e_QOR_TARGET target;
        Bytes word, half;
    };
    const Case cases[] = {
        {TARGET_NGC, {1, 2, 3, 4}, {5, 6}},     {TARGET_WII, {1, 2, 3, 4}, {5, 6}},
        {TARGET_XBOX360, {1, 2, 3, 4}, {5, 6}}, {TARGET_PS3, {1, 2, 3, 4}, {5, 6}},
        {TARGET_PS2, {4, 3, 2, 1}, {6, 5}},     {TARGET_XBOX, {4, 3, 2, 1}, {6, 5}},
        {TARGET_PSP, {4, 3, 2, 1}, {6, 5}},     {TARGET_IPHONE, {4, 3, 2, 1}, {6, 5}},
    };
    for (const Case& c : cases) {
        Stream s(c.target);
        s.out->_Uint32("w", 0x01020304u);
        s.out->_Uint16("h", 0x0506);
        Bytes expected = c.word;
        expected.insert(expected.end(), c.half.begin(), c.half.end());
        EXPECT_EQ(s.Close(), expected) << c.target;
    }
}

TEST(QorOutput, ConsoleColoursMatricesAndWideValues) {
    Stream s(TARGET_NGC);
    s.out->_Rgba("c", 0x11, 0x22, 0x33, 0x44);
    s_Matrix4 m{};
    m.element[0] = 1, m.element[1] = 2, m.element[2] = 3, m.element[3] = 4;  // row 0
    s.out->_Matrix4("m", &m);
    // All eight bytes are expected as 0xFF, the upper four as well as the lower four.
    s.out->_Uint64("u", 0xFFFFFFFFu);
    s.out->_String("s", "abc", 6, 1);
    s.out->_Vector3("v", 1.0f, 2.0f, 3.0f, 1);
    const Bytes image = s.Close();
    ASSERT_EQ(image.size(), 4u + 64 + 8 + 8 + 16);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
    // Row r of the output is column r of the source.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(BeReadF32(&image[size_t(4 + 16 * r + 4 * c)]), c == 0 ? float(r + 1) : 0.0f) << r << c;
    EXPECT_EQ(Bytes(image.begin() + 68, image.begin() + 76), Bytes(8, 0xFF));
    EXPECT_EQ(Bytes(image.begin() + 76, image.begin() + 84), (Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0}));
    // The vector starts at 84, and its last argument of 1 adds a fourth float, which is zero, at
    // 96.
    EXPECT_EQ(BeReadF32(&image[96]), 0.0f);
}

TEST(QorOutput, ColoursPackPerTarget) {
    struct Case {
        e_QOR_TARGET target;
        Bytes bytes;
    };
    // Two targets can share bytes for different reasons. PS2 packs the word 0x44332211 and stores
    // its low byte first, giving 11 22 33 44. XBOX packs 0x44112233, which stored the same way
    // gives 33 22 11 44.
    const Case cases[] = {
        {TARGET_NGC, {0x11, 0x22, 0x33, 0x44}},
        {TARGET_PS2, {0x11, 0x22, 0x33, 0x44}},      // a b g r, little-endian
        {TARGET_XBOX, {0x33, 0x22, 0x11, 0x44}},     // a r g b, little-endian
        {TARGET_XBOX360, {0x44, 0x11, 0x22, 0x33}},  // a r g b, big-endian
    };
    for (const Case& c : cases) {
        Stream s(c.target);
        s.out->_Rgba("c", 0x11, 0x22, 0x33, 0x44);
        EXPECT_EQ(s.Close(), c.bytes) << c.target;
    }
}

// The numbers beside the calls are byte offsets. "Target" is labelled at 24 and again at 28, and
// the field at 0 receives 24. A name without a label leaves 0. The size is the distance from begin
// to end, 22 - 16 = 6, without the alignment bytes that follow.
TEST(QorOutput, PointersAndSizesArePatchedFromTheFirstLabelOfTheirName) {
    Stream s(TARGET_NGC);
    QorOutput* o = s.out;
    o->_Pointer("ahead", "Target");   // 0: written before its label
    o->_Pointer("missing", "Nowhere");  // 4
    o->_Pointer("none", "null");      // 8: no entry
    o->_BlockSize("size", "Blk");     // 12
    o->_BlockSizeBegin("Blk");
    o->_Pad("p", 6);                  // 16..21
    o->_BlockSizeEnd("Blk");
    o->_Align(4);                     // 22 -> 24
    o->AddLabel("Target");            // 24
    o->_Uint32("x", 7);
    o->AddLabel("Target");  // 28: a second label of the name
    EXPECT_EQ(o->m_PointerList.count, 2);
    o->AddPointer("0");
    EXPECT_EQ(o->m_PointerList.count, 2);
    const Bytes image = s.Close();
    ASSERT_EQ(image.size(), 28u);
    EXPECT_EQ(BeRead32(&image[0]), 24u);
    EXPECT_EQ(BeRead32(&image[4]), 0u);
    EXPECT_EQ(BeRead32(&image[8]), 0u);
    EXPECT_EQ(BeRead32(&image[12]), 6u);
}

TEST(QorOutput, SeeksStayBetweenTheStartAndTheFurthestByteWritten) {
    Stream s(TARGET_NGC);
    QorOutput* o = s.out;
    o->_Pad("p", 16);
    struct Case {
        uint32_t offset, whence, expected;
    };
    // Whence 0 counts from the start and 2 back from the end, both clamped to 0..16. The end is
    // the furthest byte written and not the current position: after a seek to 0, {4, 2} still
    // gives 12.
    const Case cases[] = {{100, 0, 16}, {4, 0, 4}, {16, 0, 16}, {100, 2, 0}, {4, 2, 12}, {16, 2, 0}};
    for (const Case& c : cases) {
        o->fseek(c.offset, c.whence);
        EXPECT_EQ(o->ftell(), c.expected) << c.offset << " " << c.whence;
    }
    o->fseek(3, 0);
    o->fseek(9, 1);  // from the current position: stays
    EXPECT_EQ(o->ftell(), 3u);
    o->fseek(0, 2);
    o->_Pad("p", 16);  // at 32
    o->_Align(16);
    EXPECT_EQ(o->ftell(), 32u);
    // One byte past a multiple of 16 pads up to the next, from 33 to 48, whereas the align at 32
    // added nothing.
    o->_Uint8("b", 1);
    o->_Align(16);
    EXPECT_EQ(o->ftell(), 48u);
}

TEST(QorOutput, BitFieldsAndColourArraysConvertOnlyForReversingTargets) {
    Stream console(TARGET_NGC), other(TARGET_XBOX360);
    const uint32_t colours[2] = {0x44332211u, 0x88776655u};  // red in the lowest byte
    for (Stream* s : {&console, &other}) {
        // The second target numbers bits from the other end, so bit 0 becomes bit 31 and the word
        // is 0x80000000.
        s->out->_BitEnum("f", 1u, TYPE_UINT32);
        s->out->_Array("c", TYPE_RGBA, colours, 2);
        // The repeat would expose a conversion done inside the caller's array: the second pass
        // would convert the colours again and write different bytes.
        s->out->_Array("c", TYPE_RGBA, colours, 2);
    }
    EXPECT_EQ(colours[0], 0x44332211u);  // the caller's array is left as it was
    const Bytes a = console.Close(), b = other.Close();
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 8), (Bytes{0, 0, 0, 1, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0x80, 0, 0, 0, 0x44, 0x11, 0x22, 0x33}));
    // Written twice, the same bytes twice.
    EXPECT_EQ(Bytes(a.begin() + 4, a.begin() + 12), Bytes(a.begin() + 12, a.begin() + 20));
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 12), Bytes(b.begin() + 12, b.begin() + 20));
}

TEST(QorOutput, FixedPointFloatsTruncateTowardZero) {
    Stream s(TARGET_NGC);
    s.out->SetFixedPoint(16, 8);
    // With 8 fraction bits, -1.999 x 256 is -511.744 and is stored as -511; 2.5 x 256 is 640. Each
    // takes 2 bytes, so the later float begins at 4.
    s.out->_Float32("a", -1.999f);
    s.out->_Float32("b", 2.5f);
    s.out->SetFixedPoint(12, 0);  // no such size: floats again
    s.out->_Float32("c", 1.0f);
    const Bytes image = s.Close();
    ASSERT_EQ(image.size(), 8u);
    EXPECT_EQ(int16_t(BeRead16(&image[0])), -511);
    EXPECT_EQ(int16_t(BeRead16(&image[2])), 640);
    EXPECT_EQ(BeReadF32(&image[4]), 1.0f);
}

TEST(QorOutputDeathTest, ListsNamesAndTheBufferHaveLimits) {
    // Labels, pointer fields and size fields: 100 each.
    for (int list = 0; list < 3; ++list)
        EXPECT_DEATH(
            {
                Stream s(TARGET_NGC, 1024);
                for (int i = 0; i < 101; ++i) {
                    // The 101st entry must fail. 101 fields of 4 bytes need 404, more than the
                    // default 256, so the larger capacity makes sure that the list limit is
                    // reached before the end of the buffer.
                    if (list == 0) s.out->AddLabel("L");
                    if (list == 1) s.out->_Pointer("p", "L");
                    if (list == 2) s.out->_BlockSize("s", "B");
                }
            },
            "count < 100")
            << list;
    EXPECT_DEATH(
        {
            Stream s;
            s.out->AddLabel("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");  // 32 characters
        },
        "strlen\\(string\\) < 32");
    EXPECT_DEATH(
        {
            Stream s(TARGET_NGC, 8);
            s.out->_Uint32("a", 1);
            s.out->_Pad("p", 5);
        },
        "QorOutput: image exceeds buffer \\(9 > 8\\)");
}

TEST(QorOutput, AStreamWithoutBufferOrFileWritesNothing) {
    // A capacity of 100 does not help without a buffer: the write is dropped and the position
    // stays 0.
    QorOutput* o = new QorOutput(nullptr, OUTPUT_TYPE_BIN, 100);
    o->SetTarget(TARGET_NGC);
    o->_Uint32("a", 1);
    EXPECT_EQ(o->ftell(), 0u);
    delete o;
}
