// The condition commands and the event and trigger commands, through a pawn's script player.
#include <gtest/gtest.h>

#include "game/GameSettings.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// A conditional's image: the enabled word, an empty block and the if branch type.
inline BeWriter IfImage() {
    BeWriter w = Image();
    w.S32(0).S32(ANIMSCRIPT_BRANCH_IF);
    return w;
}

// Evaluates condition commands with RunConditional on rig.player, whose pawn is rig.pawn;
// other.pawn serves as the target or the opponent once a test links it in. Holds returns the
// command's int unconverted, so an expectation asks for exactly 1 or 0.
class ConditionCommands : public AnimScriptTest {
protected:
    template <class T>
    int Holds(const std::vector<uint8_t>& image) {
        return MakeCmd<T>(image)->RunConditional(&rig.player);
    }
    PawnRig rig;
    PawnRig other;
};

TEST_F(ConditionCommands, HealthBelowUsesTheTruncatedPercentageOfTheLowBytesPart) {
    AGamePawn& p = rig.pawn;
    p.m_Body = {999, 1000};
    p.m_Head = {50, 100};
    // The percentage is cut to an integer and then compared with a strict less-than: 999 of 1000
    // gives 99, which is below 100 but not below 99. 257 is 0x101, whose low byte 1 picks the
    // head, so 50 is below 51 and not below 50. Part 4 reads as -1, which is below 0.
    const struct {
        int32_t part, percent, holds;
    } cases[] = {
        {0, 100, 1},   // 99.9 % reads 99
        {0, 99, 0},
        {4, 0, 1},     // no such part: -1
        {257, 51, 1},  // the head
        {257, 50, 0},
        {1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfHealthBelow>(IfImage().S32(c.part).S32(c.percent).Bytes()), c.holds)
            << c.part << " " << c.percent;
}

TEST_F(ConditionCommands, MomentumRangeIsInclusiveInEitherOrder) {
    // The rows with 3 and 1 give the bounds in reverse; states 1 and 3 hit both ends, while 4 and
    // 0 lie one step outside.
    const struct {
        int32_t lo, hi;
        uint8_t state;
        int holds;
    } cases[] = {{3, 1, 1, 1}, {3, 1, 3, 1}, {1, 3, 2, 1}, {3, 1, 4, 0}, {3, 1, 0, 0}};
    for (const auto& c : cases) {
        rig.pawn.CurrentMomentumState = c.state;
        EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfMomentumRange>(IfImage().S32(c.lo).S32(c.hi).Bytes()), c.holds)
            << c.lo << " " << c.hi << " " << int(c.state);
    }
}

TEST_F(ConditionCommands, TargetTestsAndBlockingReadThePawnsTheSelectorsGive) {
    rig.pawn.TargetPawn = &other.pawn;
    other.pawn.CurrentReactionState = 0;
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfTargetReactState>(IfImage().S32(1).S32(0).Bytes()), 1);
    ZQ_AnimScriptCmd_IfTargetReactState defaults;  // the current target, idle
    EXPECT_EQ(defaults.RunConditional(&rig.player), 1);
    other.pawn.CurrentReactionState = 10;
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfTargetReactState>(IfImage().S32(1).S32(10).Bytes()), 1);
    // The first 10 selects the script's own pawn and the second is the state asked for; the own
    // pawn is not in state 10.
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfTargetReactState>(IfImage().S32(10).S32(10).Bytes()), 0);  // itself
    other.pawn.bOverrideOutOfRing = 1;  // the ring status as the ring volumes would leave it
    other.pawn.bOutOfRing = 1;
    // The own pawn gets the override as well but no out-of-ring mark, which lets selector 10
    // answer 0 below.
    rig.pawn.bOverrideOutOfRing = 1;
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfTargetOutside>(IfImage().S32(1).Bytes()), 1);
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfTargetOutside>(IfImage().S32(10).Bytes()), 0);
    // With no target the selector yields no pawn, and the condition is false.
    rig.pawn.TargetPawn = nullptr;
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfTargetOutside>(IfImage().S32(1).Bytes()), 0);
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfNotBlocked>(IfImage().Bytes()), 1);
    rig.pawn.bHitPlayerBlocking = 1;
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfNotBlocked>(IfImage().Bytes()), 0);
}

TEST_F(ConditionCommands, NumActivePawnsCountsTheLivingOfTheMatchsSlots) {
    // The player count and g_Pawns are globals, so both are put back at the end; the slots would
    // otherwise point at pawns of a finished test.
    const int32_t players = g_GameSettings.m_Current.iNumPlayers;
    g_GameSettings.m_Current.iNumPlayers = 2;
    g_Pawns[0] = &rig.pawn;
    g_Pawns[1] = &other.pawn;
    other.pawn.TeamNumber = 1;
    // Two pawns live, on different teams. With opponents at 0 both count, so op 2, an equality,
    // holds for 2; with opponents at 1 only the other team counts, so it holds for 1.
    const struct {
        int32_t opponents, op, num, holds;
    } cases[] = {{0, 2, 2, 1}, {1, 2, 1, 1}, {0, 3, 2, 1}, {0, 6, 2, 0}, {0, 0, 3, 1}, {0, 5, 1, 1}, {1, 4, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfNumActivePawns>(IfImage().S32(c.opponents).S32(c.op).S32(c.num).Bytes()),
                  c.holds)
            << c.opponents << " " << c.op << " " << c.num;
    other.pawn.bDead = 1;
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfNumActivePawns>(IfImage().S32(0).S32(2).S32(1).Bytes()), 1);
    // An empty slot below a present one: only the first (present count) slots are visited.
    g_Pawns[0] = nullptr;
    // One pawn is present, so just slot 0 is visited, and that slot is empty: the count is 0
    // although the living pawn sits in slot 1.
    other.pawn.bDead = 0;
    EXPECT_EQ(Holds<ZQ_AnimScriptCmd_IfNumActivePawns>(IfImage().S32(0).S32(2).S32(0).Bytes()), 1);
    g_Pawns[1] = nullptr;
    g_GameSettings.m_Current.iNumPlayers = players;
}

TEST_F(ConditionCommands, DistanceAngleReadsItsEighteenValuesAndIsFalseWithoutAPawn) {
    BeWriter w = IfImage();
    w.S32(10).S32(20).F32(30.0f).F32(200.0f).S32(5).F32(2.0f);
    // The last twelve words hold their own position, 1 to 12, so a field read one word early or
    // late shows a neighbour's number: TargetType is the first, TickCounter the twelfth.
    for (int32_t v = 0; v < 12; ++v) w.S32(v + 1);
    auto* cmd = MakeCmd<ZQ_AnimScriptCmd_IfDistanceAngle>(w.Bytes());
    EXPECT_EQ(cmd->MaxDistanceToTarget, 200.0f);
    EXPECT_EQ(cmd->TicksToLookAhead, 2.0f);
    EXPECT_EQ(cmd->TargetType, 1);
    EXPECT_EQ(cmd->bUseYAxisForAngleCheck, 9);
    EXPECT_EQ(cmd->ZDistanceTolerance, 10);
    EXPECT_EQ(cmd->TickCounter, 12);
    UZQ_AnimNodeScriptPlayer alone;
    EXPECT_EQ(cmd->RunConditional(&alone), 0);
}

// ---- Events and triggers

class EventCommands : public ConditionCommands {};

TEST_F(EventCommands, ConsoleEventsIgnoreCaseAndAnyOtherTextIsFatal) {
    for (const char* text : {"CE PAWNINRING", "ce FinishedPawnInRing", "ce pawnoutofring", "Ce FinishedPawnOutOfRing"}) {
        BeWriter w = Image();
        auto* accepted = MakeCmd<ZQ_AnimScriptCmd_SendConsoleEvent>(Str(w, text).Bytes());
        accepted->Run(&rig.player);
        accepted->ReleaseOwned();
    }
    // The trailing space makes this text differ from an accepted one: the whole text must match,
    // apart from case.
    BeWriter bad = Image();
    auto* cmd = MakeCmd<ZQ_AnimScriptCmd_SendConsoleEvent>(Str(bad, "ce PawnInRing ").Bytes());
    UZQ_AnimNodeScriptPlayer alone;
    cmd->Run(&alone);  // no skeletal component: not even looked at
    EXPECT_DEATH(cmd->Run(&rig.player), BareAssert("false", "ZQ_AnimScriptCommands", "Unknown Script Command\n"));
    cmd->ReleaseOwned();
}

TEST_F(EventCommands, TheOnGroundTriggersWidenTheBroadPhaseOnAPawnWithoutAMachine) {
    AGamePawn& p = rig.pawn;
    p.GroundWidthScale = 2.0f;
    p.GroundLengthScale = 3.0f;
    p.broadPhaseWidthScale = 1.0f;
    p.WhenBroadphaseLastGrew = 9;
    BeWriter other = Image();
    MakeCmd<ZQ_AnimScriptCmd_SendTrigger>(Str(other, "PunchTrigger").Bytes())->Run(&rig.player);
    EXPECT_EQ(p.enableTwoCylinderMode, 0);
    BeWriter ground = Image();
    auto* cmd = MakeCmd<ZQ_AnimScriptCmd_SendTrigger>(Str(ground, "OnGroundTrigger").Bytes());
    // The width goes from 1.0 to the ground scale of 2.0, which is a growth, so the count
    // restarts; the ground length goes to the height scale.
    cmd->Run(&rig.player);
    EXPECT_EQ(p.broadPhaseWidthScale, 2.0f);
    EXPECT_EQ(p.broadPhaseHeightScale, 3.0f);
    EXPECT_EQ(p.enableTwoCylinderMode, 1);
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 0);
    p.WhenBroadphaseLastGrew = 4;
    BeWriter faceDown = Image();
    MakeCmd<ZQ_AnimScriptCmd_SendTrigger>(Str(faceDown, "OnGroundFaceDownTrigger").Bytes())->Run(&rig.player);
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 4);  // the width did not grow
}

TEST_F(EventCommands, TriggerToOtherNeedsReceiverKindZeroAndReportsAMissingPawn) {
    ReportCapture capture;
    BeWriter kind1 = Image();
    kind1.S32(1).S32(1);
    // The target is null here, yet nothing is reported: with kind 1 the command leaves before a
    // missing target matters.
    MakeCmd<ZQ_AnimScriptCmd_SendTriggerToOther>(Str(kind1, "PunchTrigger").Bytes())->Run(&rig.player);
    EXPECT_EQ(capture.Text(), "");
    BeWriter kind0 = Image();
    kind0.S32(0).S32(1);
    MakeCmd<ZQ_AnimScriptCmd_SendTriggerToOther>(Str(kind0, "PunchTrigger").Bytes())->Run(&rig.player);
    EXPECT_EQ(capture.Text(), "no target pawn found in SendTriggerToOther!");
    capture.Clear();
    rig.pawn.TargetPawn = &other.pawn;  // a pawn without a machine takes no trigger
    // kind0 still holds the whole image from the previous run, name included, because Str appended
    // to it.
    MakeCmd<ZQ_AnimScriptCmd_SendTriggerToOther>(kind0.Bytes())->Run(&rig.player);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(EventCommands, ValuesReadWithoutRunTimeEffect) {
    BeWriter particle = Image();
    Str(particle, "FX_SLAM.PARTICLES.SLAM_DISTORT");
    Str(particle, "head");
    // Seven floats, 0 to 6, follow the two strings; mTicksToAttach is read from the last of them.
    for (int i = 0; i < 7; ++i) particle.F32(float(i));
    auto* p = MakeCmd<ZQ_AnimScriptCmd_Particle>(particle.Bytes());
    EXPECT_TRUE(p->mBoneName == FName("head"));
    EXPECT_EQ(p->mTicksToAttach, 6.0f);
    p->Run(&rig.player);
    BeWriter sound = Image();
    auto* s = MakeCmd<ZQ_AnimScriptCmd_Sound>(Str(sound, "SFX_PUNCH").Bytes());
    EXPECT_EQ(s->mSoundGroupIndex, -1);  // plays nothing
    s->Run(&rig.player);
    auto* h = MakeCmd<ZQ_AnimScriptCmd_Highlight>(Image().S32(0).F32(2.5f).Bytes());
    EXPECT_EQ(h->mFadeDuration, 2.5f);
    // Built without an image: by default the reset goes to the pawn and not to its target.
    ZQ_AnimScriptCmd_ResetMiniGame reset;
    EXPECT_EQ(reset.bSendToPawn, 1);
    EXPECT_EQ(reset.bSendToTarget, 0);
    reset.Run(&rig.player);  // a pawn without buffs: nothing to reset
}

}  // namespace
