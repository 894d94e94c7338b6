// The damage-over-time logger: what stays in the sum, when an entry leaves it, and a full ring.
#include <gtest/gtest.h>

#include "game/GamePawn/GameDotLogger.h"

namespace {

constexpr float kFrame = 0.25f;  // exact in binary, so clock times are exact

struct DotLoggerTest : testing::Test {
    void SetUp() override { Logger.Init(); }
    UGameDotLogger Logger;
};

TEST_F(DotLoggerTest, InitSizesTheRingForTheLongestWindow) {
    EXPECT_EQ(Logger.Damage.Num(), 120);
    EXPECT_EQ(Logger.DoTAmount, 0.0f);
    for (int i = 0; i < 200; ++i) Logger.Tick(kFrame);
    EXPECT_EQ(Logger.DoTAmount, 0.0f);
}

TEST_F(DotLoggerTest, AnEntryLeavesOnTheFirstTickAtWhichItIsMoreThanTheWindowOld) {
    // Logged at clock 0 too: an entry logged at the very start expires like any other.
    for (float LoggedAt : {0.0f, 2.0f, 20.0f}) {
        UGameDotLogger L;
        L.Init();
        while (L.CurrentTime < LoggedAt) L.Tick(kFrame);
        L.AddDamage(10.0f);
        L.AddDamage(5.0f);  // the same frame: both leave together
        while (L.CurrentTime - 15.0f <= LoggedAt) {
            EXPECT_EQ(L.DoTAmount, 15.0f) << LoggedAt << " at " << L.CurrentTime;
            L.Tick(kFrame);
        }
        EXPECT_EQ(L.DoTAmount, 0.0f) << LoggedAt;
        EXPECT_EQ(L.ArrayHead, L.ArrayTail);
    }
}

TEST_F(DotLoggerTest, NothingExpiresInTheFirstWindow) {
    Logger.Tick(kFrame);
    Logger.AddDamage(4.0f);
    Logger.Tick(14.0f);
    EXPECT_EQ(Logger.DoTAmount, 4.0f);
    Logger.Tick(0.5f);  // 14.75 s: the window has not run once yet
    EXPECT_EQ(Logger.DoTAmount, 4.0f);
    Logger.Tick(1.0f);
    EXPECT_EQ(Logger.DoTAmount, 0.0f);
}

TEST_F(DotLoggerTest, AFullRingDropsItsOldestEntryAndStillDecays) {
    Logger.Tick(1.0f);
    for (int i = 1; i <= 130; ++i) Logger.AddDamage(float(i));
    // The ring keeps the newest 119 entries (12 .. 130).
    float Newest = 0.0f;
    for (int i = 12; i <= 130; ++i) Newest += float(i);
    EXPECT_EQ(Logger.DoTAmount, Newest);
    Logger.Tick(15.5f);
    EXPECT_EQ(Logger.DoTAmount, 0.0f);
    EXPECT_EQ(Logger.ArrayHead, Logger.ArrayTail);
}

}  // namespace
