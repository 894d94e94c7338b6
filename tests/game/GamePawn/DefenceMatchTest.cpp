// The defence in a singles match of the sample disc, on the sample state machine. Wrestler 2 holds the
// block button (C and B on his nunchuk remote) and stands in his guard ("Block"): a blow from the front or
// a side rocks him back behind it at no damage unless its kind cannot be blocked; from behind it lands.
// Wrestler 2 taps COUNTER (C with a short press of B) as wrestler 1's punch comes: the punch reaches into
// his counter volume and he answers with the counter-attack, which knocks wrestler 1 out of his punch and
// counts as a counter. Pinned, wrestler 2 presses REVERSAL (C and A) inside the reversal window, which
// his HUD's reversal icon announces: the pin is reversed, its count ends, wrestler 1 reels off him.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

// The frame of the match at which the blow of a block case arrives: wrestler 2 has held the block
// button long enough to stand in his guard (his first press is the counter, whose move is over by then).
constexpr int kBlowAt = 80;
constexpr int32_t kDamage = 30;

struct BlockCase {
    const char* Name;
    uint8_t CombatType;
    int Direction;  // where the blow comes from, seen from wrestler 2: 1 front, 0 and 3 the sides, 2 behind
    bool Lands;     // the blow takes health
    const char* Reaction;
};

class DefenceMatchTest : public PadMatchTest {
protected:
    // Wrestler 1 stands at the side of wrestler 2 the case names and delivers a blow of its combat type
    // and the punch's attack trigger, as the hit volume's collision hands it over.
    static void Blow(uint8_t CombatType, int Direction) {
        AGamePawn& Attacker = *g_Pawns[0];
        AGamePawn& Victim = *g_Pawns[1];
        for (const FVector At : {FVector(0, 0, 60), FVector(0, 0, -60), FVector(60, 0, 0), FVector(-60, 0, 0)}) {
            Attacker.Location = Victim.Location + At;
            if (Victim.GetActorRelativeDirection(&Attacker) == Direction) break;
        }
        ASSERT_EQ(Victim.GetActorRelativeDirection(&Attacker), Direction);
        Attacker.CombatType = CombatType;
        FGameAttackInfo& Attack = Attacker.RigidBodyAttackInfos;
        Attack.DamageBody = kDamage;
        Attack.StunDamage = 5;
        auto* Trigger = new UZQ_AnimFSMTrigger;
        Trigger->InternalName = FName("NORMAL_HIGH");
        delete Attack.AttackTrigger;
        Attack.AttackTrigger = Trigger;
        FGameCollisionEvent Event;
        Event.mOpponent = &Victim;
        Event.mBodyPart = FName("RightHand");
        Event.mOpponentPart = FName("Spine1");
        Event.mIndexBodyPart = 0x00800000;
        Event.mIndexOpponentPart = int32_t(0x80000000);
        new (Attacker.m_aCollisionEvents) FGameCollisionEvent(Event);
        Attacker.ProcessAttackCollisionEvents();
    }
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.Name; }

class BlockTable : public DefenceMatchTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(BlockTable, TheGuardTakesBlowsFromTheFrontAtNoDamageUnlessTheyCannotBeBlocked) {
    const BlockCase& c = GetParam();
    std::string StateAtBlow, StateAfter;
    int Before = -1, After = -1, Blocking = -1;
    RunMatchWithBothRemotes(kBlowAt + 40, [&](int Frame, ControllerHostRemote&, ControllerHostRemote& Second) {
        // C held and B held: counter mode's block.
        if (Frame == 20) Second.buttons = WPAD_BUTTON_C | WPAD_BUTTON_B;
        if (Frame == kBlowAt) {
            StateAtBlow = StateOf(g_Pawns[1]);
            Blocking = g_Pawns[1]->bIsBlocking;
            Before = g_Pawns[1]->GetHealth(0);
            Blow(c.CombatType, c.Direction);
        }
        // The recoil or the reaction is chosen and entered, its damage taken.
        if (Frame == kBlowAt + 6) {
            StateAfter = StateOf(g_Pawns[1]);
            After = g_Pawns[1]->GetHealth(0);
        }
    });
    EXPECT_EQ(StateAtBlow, "Block");
    EXPECT_EQ(Blocking, 1);
    EXPECT_EQ(StateAfter, c.Reaction);
    if (c.Lands)
        EXPECT_LT(After, Before);
    else
        EXPECT_EQ(After, Before);
}

INSTANTIATE_TEST_SUITE_P(
    Blows, BlockTable,
    testing::Values(BlockCase{"StrikeFromTheFront", ECombatType_STRIKE, 1, false, "BlockHit"},
                    BlockCase{"StrikeFromTheLeft", ECombatType_STRIKE, 0, false, "BlockHit"},
                    BlockCase{"StrikeFromTheRight", ECombatType_STRIKE, 3, false, "BlockHit"},
                    BlockCase{"StrikeFromBehind", ECombatType_STRIKE, 2, true, "HitReact"},
                    BlockCase{"StrongStrikeFromTheFront", ECombatType_STRONG_STRIKE, 1, false, "BlockHit"},
                    BlockCase{"FinisherFromTheFront", ECombatType_FINISHER, 1, false, "BlockHit"},
                    BlockCase{"ChairFromTheFront", ECombatType_WEAPON, 1, false, "BlockHit"},
                    BlockCase{"StrongGrabFromTheFront", ECombatType_STRONG_GRAB, 1, false, "BlockHit"},
                    BlockCase{"GrabFromTheFront", ECombatType_GRAB, 1, true, "BlockHit"},
                    BlockCase{"AerialFromTheFront", ECombatType_AERIAL, 1, true, "BlockHit"},
                    BlockCase{"ExtremeFromTheFront", ECombatType_EXTREME_SIGNATURE, 1, true, "BlockHit"},
                    BlockCase{"ChargedStrikeFromTheFront", ECombatTYPE_CHARGED_STRIKE, 1, true, "BlockHit"},
                    BlockCase{"ChargedGrabFromTheFront", ECombatTYPE_CHARGED_GRAB, 1, true, "BlockHit"},
                    BlockCase{"ChairFromBehind", ECombatType_WEAPON, 2, true, "HitReact"}),
    [](const testing::TestParamInfo<BlockCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DefenceMatchTest, LettingGoOfTheBlockButtonDropsTheGuard) {
    std::vector<std::string> States;
    RunMatchWithBothRemotes(120, [&](int Frame, ControllerHostRemote&, ControllerHostRemote& Second) {
        if (Frame == 20) Second.buttons = WPAD_BUTTON_C | WPAD_BUTTON_B;
        if (Frame == 80) Second.buttons = 0;
        const std::string Now = StateOf(g_Pawns[1]);
        if (States.empty() || States.back() != Now) States.push_back(Now);
        if (Frame == 90) {
            EXPECT_EQ(g_Pawns[1]->bIsBlocking, 0);
        }
    });
    // The first press is the counter; the held button raises the guard; letting go drops it.
    EXPECT_EQ(States, (std::vector<std::string>{"Idle", "Counter", "Idle", "Block", "Idle"}));
}

TEST_F(DefenceMatchTest, APunchIntoTheCounterVolumeIsAnsweredByTheCounterAttack) {
    FWalkUp Walk;
    std::vector<std::string> Attacker, Defender;
    int PunchAt = -1, HealthBefore = -1, HealthAfter = -1, Counters = -1;
    RunMatchWithBothRemotes(200, [&](int Frame, ControllerHostRemote& First, ControllerHostRemote& Second) {
        Walk.Step(Frame, First);
        First.buttons = 0;
        Second.buttons = 0;
        if (Walk.StopAt >= 0 && PunchAt < 0 && Frame >= Walk.StopAt + 20) PunchAt = Frame;
        if (PunchAt >= 0 && Frame < PunchAt + 3) First.buttons = WPAD_BUTTON_A;
        // COUNTER: C held, B pressed for a moment (too short for the block), as the punch starts.
        if (PunchAt >= 0 && Frame >= PunchAt && Frame < PunchAt + 4) Second.buttons = WPAD_BUTTON_C;
        if (PunchAt >= 0 && Frame >= PunchAt + 1 && Frame < PunchAt + 3) Second.buttons |= WPAD_BUTTON_B;
        if (Frame == PunchAt) HealthBefore = g_Pawns[0]->GetHealth(0);
        for (auto [Pawn, List] : {std::pair{g_Pawns[0], &Attacker}, std::pair{g_Pawns[1], &Defender}}) {
            const std::string Now = StateOf(Pawn);
            if (List->empty() || List->back() != Now) List->push_back(Now);
        }
        HealthAfter = g_Pawns[0]->GetHealth(0);
        Counters = g_Pawns[1]->StatTracker ? g_Pawns[1]->StatTracker->m_nCounters : -1;
    });
    ASSERT_GE(PunchAt, 0) << "wrestler 1 never came near";
    auto Has = [](const std::vector<std::string>& L, const char* S) {
        return std::find(L.begin(), L.end(), S) != L.end();
    };
    EXPECT_TRUE(Has(Defender, "Counter")) << testing::PrintToString(Defender);
    EXPECT_TRUE(Has(Defender, "CounterAttack")) << testing::PrintToString(Defender);
    EXPECT_FALSE(Has(Defender, "HitReact")) << testing::PrintToString(Defender);
    EXPECT_TRUE(Has(Attacker, "Punch")) << testing::PrintToString(Attacker);
    EXPECT_TRUE(Has(Attacker, "HitReact")) << testing::PrintToString(Attacker);
    EXPECT_LT(HealthAfter, HealthBefore);
    EXPECT_EQ(Counters, 1) << "the counter-attack counts as a counter";
}

// The pin of WalkKickAndPin reversed: wrestler 2 presses REVERSAL `PressAfter` frames into the pin.
struct FReversal {
    std::vector<std::string> Pinner, Pinned;
    int IconAt = -1, PinnedAt = -1, Reversals = -1, BodyAtPress = -1, BodyAfter = -1;
    bool Decided = false;
};

class ReversalTest : public DefenceMatchTest {
protected:
    FReversal Play(int PressAfter) {
        FReversal Seen;
        RunMatchWithBothRemotes(600, [&](int Frame, ControllerHostRemote& First, ControllerHostRemote& Second) {
            WalkKickAndPin(Frame, First);
            Second.buttons = 0;
            for (auto [Pawn, List] : {std::pair{g_Pawns[0], &Seen.Pinner}, std::pair{g_Pawns[1], &Seen.Pinned}}) {
                const std::string Now = StateOf(Pawn);
                if (List->empty() || List->back() != Now) List->push_back(Now);
            }
            if (Seen.PinnedAt < 0 && StateOf(g_Pawns[1]) == "Pinned") Seen.PinnedAt = Frame;
            if (Seen.IconAt < 0 && Seen.PinnedAt >= 0 && HUD.Panel(g_Pawns[1]->PlayerNumber).m_ReversalStartTime >= 0.0f)
                Seen.IconAt = Frame;
            if (Seen.PinnedAt >= 0 && Frame >= Seen.PinnedAt + PressAfter && Frame < Seen.PinnedAt + PressAfter + 3) {
                // Counter mode (C held) and A: REVERSAL.
                Second.buttons = WPAD_BUTTON_C | (Frame > Seen.PinnedAt + PressAfter ? WPAD_BUTTON_A : 0u);
                if (Seen.BodyAtPress < 0) {
                    // The health a reversal gives back (a momentum buff's in a match; none by default).
                    g_Pawns[1]->ReversalHealthRegain = 30;
                    Seen.BodyAtPress = g_Pawns[1]->GetHealth(0);
                }
            }
            if (UGameMatchManager::Singleton()->MatchWinner) Seen.Decided = true;
            Seen.Reversals = g_Pawns[1]->StatTracker ? g_Pawns[1]->StatTracker->m_nReversals : -1;
            Seen.BodyAfter = g_Pawns[1]->GetHealth(0);
        });
        return Seen;
    }
};

TEST_F(ReversalTest, APressInsideTheWindowReversesThePinAndItsCountEnds) {
    const FReversal Seen = Play(60);
    auto Has = [](const std::vector<std::string>& L, const char* S) {
        return std::find(L.begin(), L.end(), S) != L.end();
    };
    ASSERT_GE(Seen.PinnedAt, 0) << testing::PrintToString(Seen.Pinned);
    // The icon shows before the window opens (45 frames in, less the five frames of warning).
    EXPECT_GE(Seen.IconAt, Seen.PinnedAt);
    EXPECT_LT(Seen.IconAt, Seen.PinnedAt + 60);
    EXPECT_TRUE(Has(Seen.Pinned, "PinReversal")) << testing::PrintToString(Seen.Pinned);
    EXPECT_TRUE(Has(Seen.Pinner, "HitReact")) << testing::PrintToString(Seen.Pinner);
    EXPECT_FALSE(Has(Seen.Pinner, "VictoryWait")) << testing::PrintToString(Seen.Pinner);
    EXPECT_FALSE(Seen.Decided) << "the reversed pin's count went on";
    EXPECT_EQ(Seen.Reversals, 1);
    // The reversal's reward: the body health it gives back, once.
    EXPECT_EQ(Seen.BodyAfter, Seen.BodyAtPress + 30);
}

TEST_F(ReversalTest, APressBeforeTheWindowDoesNothingAndTheCountWins) {
    const FReversal Seen = Play(10);
    EXPECT_EQ(std::find(Seen.Pinned.begin(), Seen.Pinned.end(), "PinReversal"), Seen.Pinned.end())
        << testing::PrintToString(Seen.Pinned);
    EXPECT_TRUE(Seen.Decided);
}

}  // namespace
