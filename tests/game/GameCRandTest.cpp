// The game's C-library-style generator: the classic sequence from seed 1, restartable, in 0..32767.
#include <gtest/gtest.h>

#include "game/GameCRand.h"

// Checks the generator both by exact values and by replay; the seed is shared state that outlives
// a test, so each one seeds before it draws.
TEST(GameCRand, FromSeedOneGivesTheClassicSequence) {
    GameCSrand(1);
    const int32_t Expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int32_t Value : Expected) EXPECT_EQ(GameCRand(), Value);
}

TEST(GameCRand, ReseedingRepeatsTheSequenceAndDrawsStayInRange) {
    GameCSrand(12345);
    int32_t First[64];
    for (int32_t& Value : First) {
        Value = GameCRand();
        EXPECT_GE(Value, 0);
        EXPECT_LE(Value, GameCRandMax);
    }
    // Without this the loop would compare draws 65 to 128 with the first 64.
    GameCSrand(12345);
    for (int32_t Value : First) EXPECT_EQ(GameCRand(), Value);
}
