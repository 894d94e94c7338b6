// The AI controller's target selection between moves, the wanted target and its adoption, the brief
// target, the pin opponents of a team match, the ring picture of itself and its target and the event it
// sends when that picture changes.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameSettings.h"
#include "tests/game/AI/AITestSupport.h"

namespace {

// Wrestler 0 is the AI; 1 to 3 the others, by default each on a team of its own.
class TargetSelectionTest : public testing::Test {
protected:
    void SetUp() override {
        UGameMatchManager::Singleton()->ResetMatchRules();
        g_GameSettings.m_Current.iNumPlayers = 4;
        for (int i = 0; i < 4; ++i) {
            g_Pawns[i] = &P[i];
            P[i].PlayerNumber = i;
            P[i].TeamNumber = i + 1;
            P[i].Location = FVector(100.0f * float(i), 100.0f, 0.0f);
            P[i].bOverrideOutOfRing = 1;
        }
        P[0].bTargetable = 1;
        State.InternalName = FName("Idle");
        Machine.CurrentState = &State;
        P[0].AnimFSM = &Machine;
        C.OwnPawn = &P[0];
        C.Pawn = &P[0];
        Rig.Add("B", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
        C.DefaultAIEventContext = &Context;
        C.AIFSMComponent->Owner = &C;
        C.AIFSMComponent->FSMAsset = &Rig.Asset;
        C.AIFSMComponent->InitComponent();
        Sub = UGameAISubsystem::GetSubsystem();
        Sub->Init();
    }
    void TearDown() override {
        Sub->pCurrentTargetingCriteriaList = nullptr;
        UGameAISubsystem::ShutdownSubsystem();
        P[0].AnimFSM = nullptr;
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
        UGameMatchManager::Singleton()->ResetMatchRules();
    }
    void AddAll(int Count = 4) {
        for (int i = 0; i < Count; ++i) Sub->AddParticipant(&P[i]);
        Sub->Enable();
        Sub->Tick(1.0f / 60.0f, LEVELTICK_SingleStep);
    }
    // A list in force that scores each peer by wrestler 0's aggro towards it.
    void ScoreByAggro() {
        auto* Rule = static_cast<UGameAITargetingRule_Aggro*>(GameAIMakeTargetingRule(GAIT_Aggro));
        Rule->AggroMultiplier = 1.0f;
        new (List.Rules) UGameAITargetingRule*(Rule);
        Sub->pCurrentTargetingCriteriaList = &List;
    }
    void Aggro(int Towards, float Amount) { Sub->Participants.Find(&P[0])->Peers.Find(&P[Towards])->Aggro = Amount; }
    int RingEvents() {
        int n = 0;
        for (int32_t i = 0; i < C.AIFSMComponent->FSMInstance->EventList.Num(); ++i)
            n += C.AIFSMComponent->FSMInstance->EventList(i).EventType->Name == FName("EventAIRingSituationChanged");
        return n;
    }

    AGamePawn P[4];
    AnimFSMState State;
    AnimFSMMachineInstance Machine;
    AIRig Rig;
    UZQ_AIEventContext Context;
    AGameAIController C;
    UGameAITargetingCriteriaList List;
    UGameAISubsystem* Sub = nullptr;
};

TEST_F(TargetSelectionTest, InSinglesEverySelectionTakesTheOneOpponent) {
    AddAll(2);
    C.WantedTarget = &P[3];
    for (int i = 0; i < 3; ++i) {
        C.SelectTarget(0.5f);
        EXPECT_EQ(C.CurrentTarget, &P[1]) << i;
        EXPECT_EQ(P[0].BestTarget.TargetPawn, &P[1]) << i;
    }
}

TEST_F(TargetSelectionTest, TheWantedTargetIsNeverATeamMateAndNullLeavesIt) {
    P[2].TeamNumber = P[0].TeamNumber;
    C.SetWantedTarget(&P[1]);
    EXPECT_EQ(C.WantedTarget, &P[1]);
    C.SetWantedTarget(&P[2]);
    EXPECT_EQ(C.WantedTarget, &P[1]);
    C.SetWantedTarget(nullptr);
    EXPECT_EQ(C.WantedTarget, &P[1]);
}

TEST_F(TargetSelectionTest, TheClosestHoldsForItsTimeThenTheBestIsWantedAndAdoptedOnceTheWrestlerCanMove) {
    AddAll(4);
    ScoreByAggro();
    Aggro(3, 5.0f);
    C.BrieflyTargetClosest(2.0f);
    EXPECT_EQ(C.CurrentTarget, &P[1]);
    EXPECT_EQ(P[0].BestTarget.TargetPawn, &P[1]);
    for (int i = 0; i < 3; ++i) {
        C.SelectTarget(0.5f);
        EXPECT_EQ(C.CurrentTarget, &P[1]) << i;
        EXPECT_EQ(C.WantedTarget, &P[1]) << i;
    }
    // Two seconds of selections have passed: the best scorer is wanted, not yet taken.
    C.SelectTarget(0.5f);
    EXPECT_EQ(C.WantedTarget, &P[3]);
    EXPECT_EQ(C.CurrentTarget, &P[1]);
    EXPECT_EQ(C.RetargetTimer, 1.0f);
    // In the middle of a move it stays wanted; free to move, it becomes the target and the behaviours
    // start afresh, with the ring picture sent again.
    State.InternalName = FName("Punch");
    C.SelectTarget(0.5f);
    EXPECT_EQ(C.CurrentTarget, &P[1]);
    State.InternalName = FName("Idle");
    C.SelectTarget(0.5f);
    EXPECT_EQ(C.CurrentTarget, &P[3]);
    EXPECT_EQ(P[0].BestTarget.TargetPawn, &P[3]);
    EXPECT_EQ(C.ForceSendPawnRingStatusEvent, 1);
}

struct TargetPinCase {
    const char* name;
    int attacker, victim;  // -1 for none
    bool attackerOutside;
    bool tornado;
    int wanted;  // -1 for none
    uint8_t savePin;
};

TEST_F(TargetSelectionTest, DuringAPinTheWrestlerGoesAfterWhoeverCanChangeIt) {
    const TargetPinCase Cases[] = {
        {"my partner is pinned in the ring", 2, 1, false, false, 2, 1},
        {"my partner pins", 1, 2, false, false, 3, 0},
        {"a pin outside the ring, tornado off", 2, 1, true, false, -1, 0},
        {"a pin outside the ring, tornado on", 2, 1, true, true, 2, 1},
        {"a pin without its attacker", -1, 1, false, false, -1, 0},
    };
    P[1].TeamNumber = P[0].TeamNumber;
    P[3].TeamNumber = P[2].TeamNumber;
    AddAll(4);
    for (const TargetPinCase& c : Cases) {
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2Tornado, c.tornado);
        C.WantedTarget = nullptr;
        C.RetargetTimer = 0.0f;
        C.bShouldISavePin = 1;
        Sub->bExecutingPin = 1;
        Sub->SPAttacker = c.attacker < 0 ? nullptr : &P[c.attacker];
        Sub->SPVictim = &P[c.victim];
        if (c.attacker >= 0) P[c.attacker].bOutOfRing = c.attackerOutside;
        C.SelectTarget(1.0f / 60.0f);
        EXPECT_EQ(C.WantedTarget, c.wanted < 0 ? nullptr : &P[c.wanted]) << c.name;
        EXPECT_EQ(C.bShouldISavePin, c.savePin) << c.name;
        EXPECT_EQ(C.RetargetTimer, c.wanted < 0 ? 0.0f : 1.0f) << c.name;
        if (c.attacker >= 0) P[c.attacker].bOutOfRing = 0;
    }
}

TEST_F(TargetSelectionTest, ABestScorerTaggedOutOnTheApronSendsTheWrestlerAfterHisPartner) {
    UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2, 1);
    P[1].TeamNumber = P[0].TeamNumber;
    P[3].TeamNumber = P[2].TeamNumber;
    AddAll(4);
    ScoreByAggro();
    Aggro(2, 5.0f);
    P[2].TagStatus = 1;
    P[2].bOnApron = 1;
    C.SelectTarget(1.0f / 60.0f);
    EXPECT_EQ(C.WantedTarget, &P[3]);
}

TEST_F(TargetSelectionTest, InAPairedMoveTheSelectionOnlyFollowsThePawnsAim) {
    AddAll(4);
    ScoreByAggro();
    Aggro(3, 5.0f);
    State.StateType = EStateType_PAIRED_SLAVE;
    P[0].BestTarget.TargetPawn = &P[2];
    C.RetargetTimer = 0.5f;
    C.SelectTarget(0.25f);
    EXPECT_EQ(C.CurrentTarget, &P[2]);
    EXPECT_EQ(C.WantedTarget, nullptr);
    EXPECT_EQ(C.RetargetTimer, 0.5f);
}

TEST_F(TargetSelectionTest, TheRingPictureIsSentWhenItChangesOrIsForced) {
    UZQ_AIFSMInstance* Own = C.AIFSMComponent->FSMInstance;
    // Without a target there is nothing to compare.
    C.ForceSendPawnRingStatusEvent = 1;
    C.HandlePawnRingStatus(Own);
    EXPECT_EQ(RingEvents(), 0);
    C.CurrentTarget = &P[1];
    // The first check after a reset sends even without a change.
    C.HandlePawnRingStatus(Own);
    EXPECT_EQ(RingEvents(), 1);
    EXPECT_EQ(C.MyPawnInsideTheRing, 1);
    EXPECT_EQ(C.ForceSendPawnRingStatusEvent, 0);
    C.HandlePawnRingStatus(Own);
    EXPECT_EQ(RingEvents(), 1);
    P[1].bOnApron = 1;
    C.HandlePawnRingStatus(Own);
    EXPECT_EQ(RingEvents(), 2);
    EXPECT_EQ(C.OppPawnOnApron, 1);
    EXPECT_EQ(C.OppPawnOnApronLastFrame, 0);
    // A null instance: the flags move on, nothing is sent.
    P[1].bOnApron = 0;
    C.HandlePawnRingStatus(nullptr);
    EXPECT_EQ(RingEvents(), 2);
    EXPECT_EQ(C.OppPawnOnApron, 0);
}

}  // namespace
