// The fuzz target's seed corpus, and cuts and flipped bytes of it, through every loader: no crash, no read
// outside the data, nothing left registered or open (the harness stops the program otherwise).
#include <gtest/gtest.h>

#include "tests/engine/files/WadFuzz.h"

TEST(WadFuzzTest, SeedsAndTheirDamagedFormsLoadAndFreeCleanly) {
    WadFuzzStart();
    for (const std::vector<uint8_t>& seed : WadFuzzSeeds()) {
        WadFuzzOne(seed.data(), seed.size());
        // Long seeds are cut more coarsely past their first few kilobytes.
        for (size_t cut = 0; cut < seed.size(); cut += cut < 4096 ? 5 : 509) WadFuzzOne(seed.data(), cut);
        std::vector<uint8_t> bent = seed;
        for (size_t at = 0; at < bent.size() && at < 200; ++at) {
            bent[at] ^= 0x5A;
            WadFuzzOne(bent.data(), bent.size());
            bent[at] ^= 0x5A;
        }
    }
}
