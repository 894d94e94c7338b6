// Packing a written archive's chunks where that saves space, and unpacking every chunk again: the disc
// builder's last step and its check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/ByteOrder.h"
#include "tools/lib/WadBuilder.h"

namespace {

// Bytes that LZO1X cannot shrink.
std::vector<uint8_t> NoiseBytes(uint32_t count) {
    std::vector<uint8_t> out(count);
    uint32_t x = 2463534242u;
    for (uint8_t& b : out) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x >> 24);
    }
    return out;
}

struct Chunk {
    uint32_t header;  // offset of the chunk's header
    std::string name;
    uint16_t flags;
};

// The chunk headers up to the end marker, walked as the loader walks them.
std::vector<Chunk> Walk(const std::vector<uint8_t>& bytes) {
    std::vector<Chunk> out;
    uint32_t at = 0;
    while (at + 32 <= bytes.size() && std::string(reinterpret_cast<const char*>(&bytes[at + 16])) != "WEND") {
        const uint16_t flags = BeRead16(&bytes[at + 24]);
        out.push_back({at, std::string(reinterpret_cast<const char*>(&bytes[at])), flags});
        at += 32 + ((flags & 0xA000) ? 4 + BeRead32(&bytes[at + 32]) : BeRead32(&bytes[at + 20]));
    }
    return out;
}

TEST(WadPackWhereSmaller, PacksOnlyWhatShrinksAndTheTableFollowsTheChunks) {
    const std::vector<uint8_t> pattern = PatternBytes(8192, 3), noise = NoiseBytes(300);
    WadBuilder plain;
    plain.Add("PATTERN", "BIN", pattern, 7, 5).Add("NOISE", "BIN", noise).Add("EMPTY", "BIN", {});
    plain.AddCompressed("PACKED", "BIN", PatternBytes(4096, 9)).WithToc().End();
    const std::vector<uint8_t> original = plain.Bytes();
    const std::vector<uint8_t> packed = WadPackWhereSmaller(original);
    ASSERT_LT(packed.size(), original.size());

    const std::vector<Chunk> chunks = Walk(packed);
    ASSERT_EQ(chunks.size(), 5u);
    const struct {
        const char* name;
        uint16_t flags;
    } expected[] = {{"TOC", 0}, {"PATTERN", 0x2000}, {"NOISE", 0}, {"EMPTY", 0}, {"PACKED", 0x2000}};
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].name, expected[i].name);
        EXPECT_EQ(chunks[i].flags, expected[i].flags) << expected[i].name;
    }
    // Each table entry gives its chunk's data offset and flags.
    for (size_t i = 1; i < chunks.size(); ++i) {
        const uint8_t* entry = &packed[32 + (i - 1) * 36];
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry)), chunks[i].name);
        EXPECT_EQ(BeRead32(entry + 20), chunks[i].header + 32) << chunks[i].name;
        EXPECT_EQ(BeRead32(entry + 28), chunks[i].flags) << chunks[i].name;
    }
    // The header's other fields stay: the unpacked size, the parameter and the id.
    const uint8_t* h = &packed[chunks[1].header];
    EXPECT_EQ(BeRead32(h + 20), 8192u);
    EXPECT_EQ(BeRead16(h + 26), 5u);
    EXPECT_EQ(BeRead32(h + 28), 7u);

    // Unpacked again, both give the same archive, whose chunks carry the original bytes.
    const std::vector<uint8_t> unpacked = WadUnpackAll(packed);
    EXPECT_EQ(unpacked, WadUnpackAll(original));
    const std::vector<Chunk> plainChunks = Walk(unpacked);
    ASSERT_EQ(plainChunks.size(), 5u);
    for (const Chunk& c : plainChunks) EXPECT_EQ(c.flags, 0) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(unpacked.begin() + plainChunks[1].header + 32,
                                   unpacked.begin() + plainChunks[1].header + 32 + 8192),
              pattern);
    EXPECT_EQ(WadPackWhereSmaller(unpacked), packed);

    // Chunks of a kept type stay as they are.
    const std::vector<Chunk> kept = Walk(WadPackWhereSmaller(original, {"PHA", "BIN"}));
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[1].flags, 0);
    EXPECT_EQ(kept[4].flags, 0x2000);
}

TEST(WadPackWhereSmaller, LeavesWhatIsNotAWholeArchiveAsItIs) {
    const std::vector<uint8_t> whole = WadBuilder().Add("A", "BIN", PatternBytes(4096, 1)).End().Bytes();
    std::vector<uint8_t> noEnd = WadBuilder().Add("A", "BIN", PatternBytes(4096, 1)).Bytes();
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 40);
    std::vector<uint8_t> trailing = whole;
    trailing.push_back(1);
    std::vector<uint8_t> badToc = WadBuilder().Add("A", "BIN", PatternBytes(4096, 1)).WithToc().End().Bytes();
    badToc[32] = 'X';  // the table names a chunk that is not there
    std::vector<uint8_t> damagedPacked = WadBuilder().AddCompressed("A", "BIN", PatternBytes(4096, 1)).End().Bytes();
    damagedPacked[33] = 0xFF;  // a packed length past the end of the file
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"no end marker", noEnd},         {"cut short", cut},
                 {"bytes after the end", trailing}, {"a table that lists other chunks", badToc},
                 {"a packed length past the end", damagedPacked}, {"raw bytes", std::vector<uint8_t>(100, 0x5A)}};
    for (const auto& c : cases) {
        EXPECT_EQ(WadPackWhereSmaller(c.bytes), c.bytes) << c.name;
        EXPECT_EQ(WadUnpackAll(c.bytes), c.bytes) << c.name;
    }
    EXPECT_NE(WadPackWhereSmaller(whole), whole);
}

// Whatever each chunk was stored as, the packed archive unpacks to the same chunks, again after a second
// pass; kept types and chunks that do not shrink stay plain.
TEST(WadPackWhereSmaller, EveryChunkUnpacksToWhatItWasAlsoAfterASecondPass) {
    std::vector<uint8_t> noise(2048);
    uint32_t seed = 7;
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    for (const bool toc : {false, true}) {
        WadBuilder builder;
        builder.Add("PLAIN", "BIN", PatternBytes(4096, 1))
            .AddCompressed("PACKED", "BIN", PatternBytes(4096, 2))
            .Add("NOISE", "BIN", noise)
            .Add("KEPT", "ANM", PatternBytes(4096, 3));
        if (toc) builder.WithToc();
        const std::vector<uint8_t> archive = builder.End().Bytes();
        const std::vector<uint8_t> plain = WadUnpackAll(archive);
        ASSERT_NE(plain, archive) << "the fixture holds a packed chunk";
        const std::vector<uint8_t> once = WadPackWhereSmaller(archive, {"ANM"});
        EXPECT_LT(once.size(), plain.size()) << toc;
        EXPECT_EQ(WadUnpackAll(once), plain) << toc;
        const std::vector<uint8_t> twice = WadPackWhereSmaller(once, {"ANM"});
        EXPECT_EQ(WadUnpackAll(twice), plain) << toc;
        EXPECT_EQ(WadPackWhereSmaller(plain, {"ANM"}), once) << toc;
    }
}

}  // namespace
