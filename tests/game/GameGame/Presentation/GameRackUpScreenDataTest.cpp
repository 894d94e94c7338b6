// The post-match rating: category fractions from the histogram and the pawn, star rounding, medals,
// the offense terms at their edges, the missing pawn and the slot check.
#include "game/GameGame/Presentation/GameRackUpScreenData.h"

#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Two fixture-owned pawns stand in the global slots of a two-player match, each tied to a stat
// tracker, with a new combat histogram for each test. Tests put numbers into the pawns, the
// trackers and the match manager, add events through Score, and then ask for a ranking. Pawn i is
// on team i + 1, so a WinningTeam of 0 names neither pawn and 1 makes pawn 0 the winner. TearDown
// puts the shared globals back, since the histogram, the settings and the match manager outlive a
// test.
class RankingTest : public testing::Test {
protected:
    void SetUp() override {
        CombatHistogram::DestroyInstance();
        m_SavedPlayers = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (int i = 0; i < 2; ++i) {
            P[i].PlayerNumber = i;
            P[i].TeamNumber = i + 1;
            P[i].m_Body = FGameHealthPart{1000, 1000};
            P[i].m_PawnStylePointAmount = 0;
            P[i].StatTracker = &Stats[i];
            Stats[i].MatchTime = 0.0f;
            g_Pawns[i] = &P[i];
        }
        UGameMatchManager::Singleton()->WinningTeam = 0;
        GameTime = 10.0f;
    }
    void TearDown() override {
        // The trackers are declared after the pawns, so they are destroyed first: without this the
        // pawns would be left holding dangling tracker pointers, and g_Pawns would point into a
        // dead fixture.
        for (int i = 0; i < 2; ++i) {
            P[i].StatTracker = nullptr;
            g_Pawns[i] = nullptr;
        }
        UGameMatchManager::Singleton()->WinningTeam = 0;
        UGameMatchManager::Singleton()->MatchType = 0;
        g_GameSettings.m_Current.iNumPlayers = m_SavedPlayers;
        CombatHistogram::DestroyInstance();
        GameTime = 0.0f;
    }
    // Events of one kind by player 0 on player 1, a second apart.
    void Score(ECombatEvent Kind, int Times) {
        for (int i = 0; i < Times; ++i) {
            GameTime += 1.0f;
            CombatHistogram::GetInstance()->OnCombatEvent(&P[0], &P[1], Kind, 0, 0);
        }
    }
    // The order is offense, defense, style, so a failed comparison prints all three counts at
    // once.
    static std::vector<uint32_t> StarsOf(const PlayerRanking& r) {
        return {r.m_StarCount[PlayerRanking::kOffense], r.m_StarCount[PlayerRanking::kDefense],
                r.m_StarCount[PlayerRanking::kStyle]};
    }

    AGamePawn P[2];
    UGamePawnStatTracker Stats[2];
    int32_t m_SavedPlayers = 0;
};

// Full health earns 30 of the 50 defense points: 30 / 50 = 0.6, and 0.6 of five stars is 3.
TEST_F(RankingTest, ALossWithFullHealthAndNothingElseIsThreeDefenseStarsAndRusty) {
    const PlayerRanking& r = GameRackUpScreenData::GetPlayerRanking(0, 1);
    EXPECT_FLOAT_EQ(r.m_Percentage[PlayerRanking::kDefense], 0.6f);
    EXPECT_EQ(r.m_Percentage[PlayerRanking::kOffense], 0.0f);
    EXPECT_EQ(r.m_Percentage[PlayerRanking::kStyle], 0.0f);
    EXPECT_EQ(StarsOf(r), (std::vector<uint32_t>{0, 3, 0}));
    EXPECT_EQ(r.m_Medal, kRusty);
}

TEST_F(RankingTest, HalfAStarRoundsUpAndTheStarTotalChoosesTheMedal) {
    // Defense: 30 health points and 15 counters, 0.9; 14 counters and two blocks, 0.89.
    Score(ECombatEvent_Counter, 14);
    // 0.89 of five stars is 4.45, which rounds down to 4. The histogram keeps its counts between
    // calls, so the counter added after this check is the fifteenth.
    Score(ECombatEvent_Block, 2);
    EXPECT_EQ(GameRackUpScreenData::GetPlayerRanking(0, 1).m_StarCount[PlayerRanking::kDefense], 4u);
    Score(ECombatEvent_Counter, 1);
    // Offense: 20 damage points, 10 for a 150-second win and the 15 counters as 15 of 20 hits (9.375
    // points): 0.7875, 4 stars.
    Stats[0].TotalDamageDoneBody = 800;
    Stats[0].MatchTime = 150.0f;
    UGameMatchManager::Singleton()->WinningTeam = 1;
    // Style: 2000 style points, 20 points: 0.4, 2 stars.
    P[0].m_PawnStylePointAmount = 2000;
    // The offense terms add up to 20 + 10 + 9.375 = 39.375 of 50 points, or 3.94 stars, which
    // rounds to 4. With 5 for defense and 2 for style the total is 11, one short of gold.
    const PlayerRanking& r = GameRackUpScreenData::GetPlayerRanking(0, 1);
    EXPECT_EQ(StarsOf(r), (std::vector<uint32_t>{4, 5, 2}));
    EXPECT_EQ(r.m_Medal, kSilver);
    // Five charged attacks: style 25 points, 2.5 stars, rounded up to 3: twelve in all.
    Score(ECombatEvent_ChargedAttack, 5);
    const PlayerRanking& g = GameRackUpScreenData::GetPlayerRanking(0, 1);
    EXPECT_EQ(StarsOf(g), (std::vector<uint32_t>{4, 5, 3}));
    EXPECT_EQ(g.m_Medal, kGold);
}

// Each row leaves the other terms at zero, so only the named rule can give points. The rows
// without hits or misses also require the accuracy term to be 0 when nothing was thrown.
TEST_F(RankingTest, OffenseTermsAtTheirEdges) {
    const OffenseTuneValues& O = GameRackUpScreenData::sm_TuneValues.m_OffenseTuneValues;
    struct Case {
        const char* Rule;
        float Dealt, Taken;
        unsigned Missed, Hits;
        int Winner;
        float Duration;
        int Type;
        float Points;
    };
    for (const Case& c : {
             Case{"ten hits, no miss: accuracy over twenty", 0, 0, 0, 10, 0, 0, 0, 6.25f},
             Case{"a win in 150 seconds", 0, 0, 0, 0, 1, 150, 0, 10.0f},
             Case{"a win in 151 seconds", 0, 0, 0, 0, 1, 151, 0, 8.0f},
             Case{"a four-way win in 300 seconds", 0, 0, 0, 0, 1, 300, EMatchType_FatalFourWay, 10.0f},
             Case{"a win beyond the slowest band", 0, 0, 0, 0, 1, 271, 0, 0.0f},
             Case{"a loss", 0, 0, 0, 0, 0, 100, 0, 0.0f},
             Case{"taken more than dealt", 100, 200, 0, 0, 0, 0, 0, 0.0f},
             Case{"net damage capped", 2000, 0, 0, 0, 0, 0, 0, 20.0f},
         }) {
        // The match type is read from the manager and is no argument of ComputePoints, so it is
        // set for each row. The result is a fraction, and times 50 it gives points.
        UGameMatchManager::Singleton()->MatchType = uint8_t(c.Type);
        EXPECT_FLOAT_EQ(O.ComputePoints(c.Dealt, c.Taken, 0, 0, 0, 0, c.Missed, c.Hits, c.Winner, c.Duration) * 50.0f,
                        c.Points)
            << c.Rule;
    }
}

TEST_F(RankingTest, WeightsScaleUpOnlyWhenTheirMaximaFallShort) {
    DefenseTuneValues D;
    EXPECT_EQ(D.m_MaxPointsPerRemainingHealth, 30.0f);  // 60 against 50: unchanged
    D.m_MaxPointsPerRemainingHealth = 10.0f;
    D.m_MaxPointsPerCounter = 10.0f;
    D.m_MaxPointsPerBlock = 5.0f;
    // 10 + 10 + 5 is 25, half of 50, so each weight doubles and the block weight goes from 5 to
    // 10.
    D.NormalizeWeights();
    EXPECT_FLOAT_EQ(D.m_MaxPointsPerRemainingHealth + D.m_MaxPointsPerCounter + D.m_MaxPointsPerBlock, 50.0f);
    EXPECT_FLOAT_EQ(D.m_MaxPointsPerBlock, 10.0f);
}

TEST_F(RankingTest, ASlotWithoutAPawnHasNoStars) {
    // With full health this pawn would earn defense stars if it were read, so zeros show that the
    // empty slot decides.
    P[1].m_Body = FGameHealthPart{1000, 1000};
    g_Pawns[1] = nullptr;
    const PlayerRanking& r = GameRackUpScreenData::GetPlayerRanking(1, 1);
    EXPECT_EQ(StarsOf(r), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(r.m_Medal, kRusty);
    // Beyond the match's player count as well.
    g_Pawns[1] = &P[1];
    g_GameSettings.m_Current.iNumPlayers = 1;
    EXPECT_EQ(GameRackUpScreenData::GetPlayerRanking(1, 1).m_StarCount[PlayerRanking::kDefense], 0u);
}

using RankingDeathTest = RankingTest;

// Slot 4 is the first index past the end. The call dies in a child process, so the fixture here is
// untouched.
TEST_F(RankingDeathTest, ASlotBeyondTheFourStops) {
    EXPECT_DEATH(GameRackUpScreenData::GetPlayerRanking(4, 1),
                 EscapeRegex("Assertion Failure: \"index < kMaxPlayers\"\n  File: GameRackUpScreenData\n"));
}

}  // namespace
