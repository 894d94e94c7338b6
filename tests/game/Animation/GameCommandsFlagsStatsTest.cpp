// The custom-flag commands and the statistics commands in a match: flags set and tested on a selected
// wrestler, the style-point override, the attack counters and category, the tables count on the HUD
// with the kill it offers, the metered-action gauge and the special-move cooldown.
#include <gtest/gtest.h>

#include "game/GamePawn/GamePawnStatTracker.h"
#include "tests/game/GameGame/Match/MatchWinFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

class FlagStatCommands : public MatchWinTest {
protected:
    void SetUp() override {
        MatchWinTest::SetUp();
        Match(EMatchType_TablesMatch, 2);
        M->nTablesToWin = 3;
        Pawn(0).TargetPawn = &Pawn(1);
        Pawn(1).TargetPawn = &Pawn(0);
        for (int i = 0; i < 2; ++i) Pawn(i).bIsAIControlled = 1;  // pawns a selector may pick
    }
    template <class T>
    T* Run(int i, BeWriter image) {
        T* cmd = MakeCmd<T>(image.Bytes());
        cmd->Run(&m_Rigs[size_t(i)]->player);
        return cmd;
    }
    void SetFlag(int i, const char* name, int32_t on) {
        BeWriter image = Image();
        Str(image, name);
        Run<ZQ_AnimScriptCmd_SetCustomFlag>(i, image.S32(on));
    }
    // IfCustomFlag of wrestler i's script.
    int Test(int i, const char* name, int32_t checkOn, int32_t selector) {
        BeWriter image = Image();
        image.S32(0).S32(1);  // the block prefix
        Str(image, name);
        image.S32(checkOn).S32(selector);
        auto* cmd = MakeCmd<ZQ_AnimScriptCmd_IfCustomFlag>(image.Bytes());
        return cmd->RunConditional(&m_Rigs[size_t(i)]->player);
    }
    int Flag(int i, const char* name) { return Pawn(i).GetCustomFlag(FName(name)); }
};

TEST_F(FlagStatCommands, SetCustomFlagSetsOnAnyNonZeroAndClearsOnZero) {
    SetFlag(0, "TestCustomFlag_NoReset", 5);
    EXPECT_EQ(Flag(0, "TestCustomFlag_NoReset"), 1);
    SetFlag(0, "TestCustomFlag_NoReset", 0);
    EXPECT_EQ(Flag(0, "TestCustomFlag_NoReset"), 0);
    // A name the manager does not list is neither set nor read as set.
    SetFlag(0, "NoSuchFlag", 1);
    EXPECT_EQ(Flag(0, "NoSuchFlag"), 0);
    // The default is to set.
    auto* fresh = static_cast<ZQ_AnimScriptCmd_SetCustomFlag*>(ZQ_AnimScriptCmd::Create(nullptr, ZQ_AnimScriptCmd_SetCustomFlag::Tag));
    EXPECT_EQ(fresh->m_TurnFlagOn, 1);
    EXPECT_EQ(fresh->m_FlagToSet.Index, 0);
}

TEST_F(FlagStatCommands, IfCustomFlagTestsTheSelectedWrestler) {
    SetFlag(1, "NoPin", 1);
    EXPECT_EQ(Test(0, "NoPin", 1, 1), 1);   // the target's flag
    EXPECT_EQ(Test(0, "NoPin", 1, 10), 0);  // his own
    EXPECT_EQ(Test(0, "NoPin", 0, 10), 1);  // clear, and the block runs for 0
    EXPECT_EQ(Test(1, "NoPin", 2, 10), 0);  // neither 0 nor 1 is never true
    EXPECT_EQ(Test(0, "NoPin", 1, 3), 0);   // no team mate: false
    EXPECT_EQ(Test(0, "NoSuchFlag", 0, 10), 1);
    // The default selector is the target.
    auto* fresh = static_cast<ZQ_AnimScriptCmd_IfCustomFlag*>(ZQ_AnimScriptCmd::Create(nullptr, ZQ_AnimScriptCmd_IfCustomFlag::Tag));
    EXPECT_EQ(fresh->m_TargetType, 1);
    EXPECT_EQ(fresh->m_CheckFlagOn, 1);
}

TEST_F(FlagStatCommands, StylePointOverrideIsRefusedToAComputerWrestlerWithAController) {
    Pawn(0).bIsAIControlled = 0;
    Run<ZQ_AnimScriptCmd_OverrideStylePoints>(0, Image().S32(25));
    EXPECT_EQ(Pawn(0).bOverrideStylePoints, 1);
    EXPECT_EQ(Pawn(0).nOverrideStylePointsValue, 25);
    AI(1);
    Run<ZQ_AnimScriptCmd_OverrideStylePoints>(1, Image().S32(25));
    EXPECT_EQ(Pawn(1).bOverrideStylePoints, 0);
    // A script on an actor that is no wrestler writes nothing.
    AActor prop;
    m_Rigs[0]->mesh.Owner = &prop;
    Pawn(0).bOverrideStylePoints = 0;
    Run<ZQ_AnimScriptCmd_OverrideStylePoints>(0, Image().S32(5));
    EXPECT_EQ(Pawn(0).bOverrideStylePoints, 0);
    m_Rigs[0]->mesh.Owner = &Pawn(0);
}

TEST_F(FlagStatCommands, AttackCountsRaiseTheWrestlersCounterAndTheVictimsTakenOne) {
    UGamePawnStatTracker& own = m_Rigs[0]->stats;
    UGamePawnStatTracker& victim = m_Rigs[1]->stats;
    Pawn(0).LastOppHit = &Pawn(1);
    Run<ZQ_AnimScriptCmd_IncrementAttackStatCount>(0, Image().S32(5));
    EXPECT_EQ(own.m_nCounters, 1);
    EXPECT_EQ(Pawn(0).AttackCategory, 5);
    Run<ZQ_AnimScriptCmd_IncrementAttackStatCount>(0, Image().S32(7));
    EXPECT_EQ(own.m_nSubmissions, 1);
    EXPECT_EQ(victim.m_nSubmissionsTaken, 1);
    Pawn(0).LastOppHit = nullptr;
    Run<ZQ_AnimScriptCmd_IncrementAttackStatCount>(0, Image().S32(1));
    EXPECT_EQ(own.m_nRegularHits, 1);
    EXPECT_EQ(victim.m_nRegularHitsTaken, 0);
    Run<ZQ_AnimScriptCmd_IncrementAttackStatCount>(0, Image().S32(0));
    EXPECT_EQ(Pawn(0).AttackCategory, 0);
    EXPECT_EQ(own.m_nRegularHits + own.m_nCounters + own.m_nSubmissions, 3);
    Run<ZQ_AnimScriptCmd_SetAttackCategoryOverride>(0, Image().S32(300));
    EXPECT_EQ(Pawn(0).AttackCategory, 44);
}

TEST_F(FlagStatCommands, TableVictimsShowOnTheHudAndOfferATablesKillEachTime) {
    Hit(1, 0);  // wrestler 1 put wrestler 0 through the table
    ReportCapture report;
    Run<ZQ_AnimScriptCmd_IncrementTableVictims>(0, Image());
    Run<ZQ_AnimScriptCmd_IncrementTableVictims>(0, Image());
    EXPECT_EQ(Pawn(0).nTableVictimsCount, 2);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_nTableCount, 2);
    EXPECT_EQ(report.Text(), Unknown("SFX_UI_MatchEnd") + Unknown("SFX_UI_MatchEnd"));
    EXPECT_EQ(M->MatchWinner, nullptr);
    // From the victim's script his attacker is credited.
    Run<ZQ_AnimScriptCmd_IncrementTableCounterFromVictim>(0, Image());
    EXPECT_EQ(Pawn(1).nTableVictimsCount, 1);
    EXPECT_EQ(HUD.m_PlayerHUD[1].m_nTableCount, 1);
}

TEST_F(FlagStatCommands, ATableNobodyTouchedCreditsNobody) {
    // The table's script: its attacker is the wrestler who went through it, credited to his attacker.
    PawnRig table;
    table.pawn.PlayerNumber = 3;
    ReportCapture report;
    MakeCmd<ZQ_AnimScriptCmd_IncrementTableCounterFromTable>(Image().Bytes())->Run(&table.player);
    EXPECT_EQ(report.Text(), "");
    table.pawn.ReactInfo.Attacker = &Pawn(0);
    Hit(1, 0);
    MakeCmd<ZQ_AnimScriptCmd_IncrementTableCounterFromTable>(Image().Bytes())->Run(&table.player);
    EXPECT_EQ(Pawn(1).nTableVictimsCount, 1);
    EXPECT_EQ(Pawn(0).nTableVictimsCount, 0);
    EXPECT_EQ(report.Text(), Unknown("SFX_UI_MatchEnd"));
}

TEST_F(FlagStatCommands, MeteredDecayTakesAPositiveAmountOffFirst) {
    Pawn(0).MeteredActionCurrentAmount = 60.0f;
    Pawn(0).DecayMeteredAction = 0;
    Run<ZQ_AnimScriptCmd_TurnOnMeteredActionDecay>(0, Image().F32(0.0f));
    EXPECT_EQ(Pawn(0).MeteredActionCurrentAmount, 60.0f);
    EXPECT_EQ(Pawn(0).DecayMeteredAction, 1);
    Run<ZQ_AnimScriptCmd_TurnOnMeteredActionDecay>(0, Image().F32(25.0f));
    EXPECT_EQ(Pawn(0).MeteredActionCurrentAmount, 35.0f);
    Run<ZQ_AnimScriptCmd_TurnOnMeteredActionDecay>(0, Image().F32(-5.0f));
    EXPECT_EQ(Pawn(0).MeteredActionCurrentAmount, 35.0f);
}

// No factory builds the cooldown command, so the test builds it and reads its image itself.
TEST_F(FlagStatCommands, TheSpecialMoveCooldownStartsTheSlotBeforeItsIndexOnTheTracker) {
    ZQ_AnimScriptCmd_SetSpecialMoveCooldown Cmd;
    BeWriter Record = Image();
    Record.S32(2).F32(10.0f).F32(1.5f);
    TArray<uint8_t> Bytes;
    for (uint8_t b : Record.Bytes()) new (Bytes) uint8_t(b);
    FMemoryReader Reader(Bytes);
    Cmd.Serialize(Reader, nullptr);
    EXPECT_EQ(Cmd.m_Index, 2);
    EXPECT_EQ(Cmd.m_Cooldown, 10.0f);
    EXPECT_EQ(Cmd.m_Duration, 1.5f);

    UGamePawnStatTracker& Stats = m_Rigs[0]->stats;
    Stats.MatchTime = 7.0f;
    Cmd.Run(&m_Rigs[0]->player);
    EXPECT_EQ(Stats.m_SpecialMoveCooldownStartTime[1], 7.0f);
    EXPECT_EQ(Stats.m_SpecialMoveCooldownDuration[1], 10.0f);
    EXPECT_EQ(Stats.m_SpecialMoveCompletionDuration[1], 1.5f);
    EXPECT_EQ(Stats.m_SpecialMoveCooldownStartTime[0], 0.0f);
    EXPECT_EQ(Stats.m_SpecialMoveCooldownDuration[2], 0.0f);
    EXPECT_EQ(m_Rigs[1]->stats.m_SpecialMoveCooldownDuration[1], 0.0f);

    // A wrestler without a tracker is left alone.
    Pawn(1).StatTracker = nullptr;
    Cmd.Run(&m_Rigs[1]->player);
    Pawn(1).StatTracker = &m_Rigs[1]->stats;
    EXPECT_EQ(m_Rigs[1]->stats.m_SpecialMoveCooldownDuration[1], 0.0f);
}

}  // namespace
