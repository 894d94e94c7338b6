// The create-a-player menu's compiled-in label table: the ids the screen itself knows carry their
// texts' symbols, and every name id is there once.
#include "game/CAP/CapMenuFile.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Scans the table from the front and returns the string id of the first match. An id that is not
// there gives 0, which cannot pass for an expected value below, since those have their top bit
// set.
uint32_t StringOf(uint32_t nameId) {
    for (int i = 0; i < g_CapMenuLabelCount; ++i)
        if (g_CapMenuLabels[i].nameId == nameId) return g_CapMenuLabels[i].stringId;
    return 0;
}

TEST(CapMenuLabels, TheScreensOwnIdsNameTheirSymbolsAndEveryIdIsThereOnce) {
    EXPECT_EQ(g_CapMenuLabelCount, 263);
    struct Case {
        uint32_t nameId, symbol;
    };
    for (const Case& c : {Case{0x9FEA9AD1, 44083}, Case{0x33FA74A3, 44084}, Case{0xE18C96CA, 35784},
                          Case{0xBB835EA7, 35782}, Case{0xA427C990, 35779}, Case{0xD2AC146E, 35800},
                          Case{0x44452497, 35776}, Case{0x33F0580A, 35830}, Case{0x7F4EEC12, 35805},
                          Case{0x9391E7EA, 14407}})
        EXPECT_EQ(StringOf(c.nameId), 0x80000000u | c.symbol) << std::hex << c.nameId;
    std::set<uint32_t> ids;
    for (int i = 0; i < g_CapMenuLabelCount; ++i) {
        // insert reports false for an id already seen, so the printed i is the later of the two
        // duplicates.
        EXPECT_TRUE(ids.insert(g_CapMenuLabels[i].nameId).second) << i;
        const uint32_t symbol = g_CapMenuLabels[i].stringId & 0x7FFFFFFFu;
        // The top bit must be set and the lower 31 bits in range: 0x80000000 | 44083 passes, plain
        // 44083 fails.
        EXPECT_TRUE((g_CapMenuLabels[i].stringId & 0x80000000u) && symbol >= 14291 && symbol <= 74885) << i;
    }
}

}  // namespace
