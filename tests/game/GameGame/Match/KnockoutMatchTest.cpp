// A knockout from the hit exchange to the end of the match: with both health limits at 0, a first
// finisher of the sample damage set empties the body and a second knocks out; the victory stages play
// to "MatchEnd" and the level flow is told the game is over. The same lines every run.
#include <gtest/gtest.h>

#include <string>

#include "engine/NGC/NGC_File.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "platform/dvd/dvd.h"
#include "tests/game/GameGame/Match/MatchWinFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

constexpr uint32_t kBrawlerStyle = 0x20;  // the sample match's first wrestler

class KnockoutMatchTest : public MatchWinTest {
protected:
    void SetUp() override {
        MatchWinTest::SetUp();
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        FileColdReset();
        FileWarmReset(0);
        FileChangeDirectory("DATA");
        m_Setter.LoadData(kBrawlerStyle);
        g_GameSettings.fCriticalHealthLimit = 0.0f;
        g_GameSettings.fDangerZoneLimit = 0.0f;
    }
    void TearDown() override {
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        MatchWinTest::TearDown();
    }

    // Wrestler 0 lands a finisher of the sample damage set on wrestler 1.
    void Finisher() {
        FGameAttackInfo Attack;
        Attack.Attacker = &Pawn(0);
        Attack.CombatType = ECombatType_FINISHER;
        Attack.DamageBody = m_Setter.Finishers;
        Pawn(1).ReactInfo.Attacker = &Pawn(0);
        Pawn(1).SuccessfulHit(Attack);
    }

    // One whole match: set-up, two finishers, the victory stages and the winner's celebration.
    std::string PlayMatch() {
        Match(EMatchType_Standard, 2);
        Pawn(1).m_Body.total = Pawn(1).m_Body.Current = 840;
        Pawn(1).StunLimit = 1000000;
        // The multipliers a wrestler's start of a match gives him.
        for (int i = 0; i < 2; ++i) {
            AGamePawn& P = Pawn(i);
            P.DamageMultiplier = P.StunMultiplier = P.MomentumDamageMultiplier = P.MomentumStunMultiplier = 1.0f;
            P.IncomingDamageMultiplier = P.IncomingStunMultiplier = 1.0f;
        }
        ReportCapture Report;
        Finisher();
        EXPECT_EQ(Pawn(1).GetHealthPercentage(0), 0);
        EXPECT_EQ(Pawn(1).bDead, 0) << "the first finisher only empties the body";
        EXPECT_EQ(M->MatchWinner, nullptr);
        Finisher();
        EXPECT_EQ(Pawn(1).bDead, 1);
        EXPECT_EQ(Pawn(1).DeathType, EMatchWinTypes_Knockout);
        EXPECT_EQ(M->MatchWinner, &Pawn(0));
        EXPECT_EQ(M->WinType, EMatchWinTypes_Knockout);
        for (int f = 0; f < 600 && M->CurrentSequenceStage != EVSS_NONE; ++f) M->TickUpdate(1.0f / 60.0f);
        EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE);
        // The winner's celebration (state type 14) plays the last two stages.
        AnimFSMState Celebrate;
        Celebrate.StateType = 14;
        Celebrate.Enter(&Pawn(0));
        M->TickUpdate(1.0f / 60.0f);
        Celebrate.Exit(&Pawn(0), nullptr);
        M->TickUpdate(1.0f / 60.0f);
        EXPECT_EQ(g_LevelFlow.m_bGameOver, 1) << "\"MatchEnd\" reached the level flow";
        return Report.Text();
    }

    UZQ_DamageSetter m_Setter;
};

TEST_F(KnockoutMatchTest, TwoFinishersKnockOutAndTheVictoryEndsTheMatchTheSameWayEachTime) {
    ASSERT_GE(m_Setter.Finishers, 840) << "the sample finisher takes a whole body";
    const std::string First = PlayMatch();
    const size_t End = First.find(Unknown("SFX_UI_MatchEnd"));
    const size_t Knockout = First.find(Unknown("Play_Knockout"));
    const size_t Cinema = First.find(Unknown("TB_Win_02_Cinema_Play"));
    ASSERT_NE(End, std::string::npos) << First;
    ASSERT_NE(Knockout, std::string::npos) << First;
    ASSERT_NE(Cinema, std::string::npos) << First;
    EXPECT_LT(End, Knockout);
    EXPECT_LT(Knockout, Cinema);
    EXPECT_EQ(First.find("Winner not found!"), std::string::npos) << First;

    // A second match from the same start prints the same lines.
    g_LevelFlow.m_bGameOver = 0;
    for (AGamePawn*& Slot : g_Pawns) Slot = nullptr;
    m_Rigs.clear();
    M->CleanupMatchManager();
    EXPECT_EQ(PlayMatch(), First);
}

}  // namespace
