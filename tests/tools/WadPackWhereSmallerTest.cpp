// Packing a written archive's chunks where that saves space, and unpacking every chunk again: the disc
// builder's last step and its check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/WadBuilder.h"

namespace {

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
