// The fuzz target's seed corpus, and cuts and flipped bytes of it, through every loader: no crash, no read
// outside the data, nothing left registered or open.
#include <gtest/gtest.h>

#include "engine/Data.h"
#include "engine/NGC/NGC_File.h"
#include "tests/engine/files/WadFuzz.h"

TEST(WadFuzzTest, SeedsAndTheirDamagedFormsLoadAndFreeCleanly) {
    WadFuzzStart();
    for (const std::vector<uint8_t>& seed : WadFuzzSeeds()) {
        WadFuzzOne(seed.data(), seed.size());
        for (size_t cut = 0; cut < seed.size(); cut += 5) WadFuzzOne(seed.data(), cut);
        std::vector<uint8_t> bent = seed;
        for (size_t at = 0; at < bent.size() && at < 200; ++at) {
            bent[at] ^= 0x5A;
            WadFuzzOne(bent.data(), bent.size());
            bent[at] ^= 0x5A;
        }
    }
    s_data_list_entry out[1];
    for (const char* type : {"TIM", "SPR", "BIN", "GAM"}) EXPECT_EQ(DataGetList(out, type, 1), 0) << type;
    for (int32_t h = 1; h <= FILE_MAX_FILES; ++h) EXPECT_EQ(NgcFileGetPtr(FileGetDVDInfo(h))->inUse, 0) << h;
}
