// The game's AI controller: construction and defaults, the restart mark, moves and their end,
// difficulty shares, and the AI step (match decided, volumes, stuck detection, the watchdog).
#include "game/AI/Src/GameAIController.h"

#include <gtest/gtest.h>

#include "game/GameGame/Match/GameMatchManager.h"
#include "tests/game/AI/AITestSupport.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/FrameSeconds.h"

namespace {

// A pawn with an AI asset of one behaviour that wishes to move at the test's speed, on a disc without
// AI variable files.
class AIControllerTest : public FSMLoaderTest {
protected:
    // Builds the smallest AI that can run: one machine with one state, entered unconditionally,
    // whose logic block wishes to move at the fixture's speed. The physics data and the match
    // manager are shared between tests, so both are put back to a known start here.
    void SetUp() override {
        FSMLoaderTest::SetUp();
        GetGamePhysicsWorldSingleton();
        GamePhysicsWorld::bpcData.Reset();
        GiveMovementDefaults(pawn);
        pawn.PlayerNumber = 1;
        pawn.PlayerIdx = 0;
        auto* machine = new UZQ_AIMachine;
        machine->Name = FName("Mover");
        machine->PriorityClass = aibp_priority_Normal;
        // The storage has to cover the time delta variable: a four-byte float at offset 4 ends
        // exactly at byte 8.
        machine->MachineVarsStorageSize = 8;
        machine->TimeDeltaVariable.VarOffset = 4;
        auto* state = new UZQ_FSMState;
        state->Name = FName("Wish");
        // The logic gets the address of speed, not its value, so a test can change the wish
        // between two steps without rebuilding the machine.
        state->LogicBlocks[1] = new Wish(&speed);
        AddState(machine, state);
        AddTransition(machine, fsm_tl_PreStepTransitions, nullptr, state, Always());
        machine->PostLoad();
        // Placement new on the array appends an element, so the machine becomes Machines(0), the
        // index the tests use to look up its context.
        new (asset.Machines) UZQ_FSMMachine*(machine);
        pawn.AIFSMAsset = &asset;
        // A match left decided by an earlier test would make each Tick return 0 before the AI
        // runs.
        UGameMatchManager::Singleton()->bMatchOver = 0;
        UGameMatchManager::Singleton()->MatchWinner = nullptr;
    }
    // The controller goes first, while the pawn and the asset it works with still exist. The
    // restart marks are globals, so one left set would reach the next test's InitializeAI.
    void TearDown() override {
        pawn.ReleaseController();
        GamePhysicsWorld::bpcData.Reset();
        for (uint8_t& mark : g_RebootAI) mark = 0;
        FSMLoaderTest::TearDown();
    }
    // Hands the controller to the pawn, which gives it up in ReleaseController. A test that calls
    // this again must release the previous controller first, as the loops below do.
    AGameAIController* Make() {
        pawn.Controller = new AGameAIController(&pawn);
        pawn.Controller->InitializeAI();
        pawn.bIsAIControlled = 1;
        return pawn.Controller;
    }
    // Counts the events of one kind in the instance's list, compared by name. The list does not
    // pile up over steps, so a count taken after a Tick speaks for that step alone.
    int CountEvents(AGameAIController* c, EGameAIEvent which) {
        int n = 0;
        UZQ_AIFSMInstance* instance = c->AIFSMComponent->FSMInstance;
        for (int32_t i = 0; i < instance->EventList.Num(); ++i)
            n += instance->EventList(i).EventType->Name == c->Event(which).Name;
        return n;
    }

    UZQ_AIFSM asset;
    AGamePawn pawn;
    // Zero means no wish to move, so tests that leave it alone have a wrestler that stands still.
    float speed = 0.0f;
};

TEST_F(AIControllerTest, ConstructionGivesTheDefaultsAndTheFightingStyleItsType) {
    for (uint32_t style : {8u, 16u, 32u, 64u}) {
        // Set before Make, because the type is taken from the style while the controller is being
        // set up: 32 gives 1, 64 gives 2, and 8 and 16 give 0.
        pawn.templateStyle = style;
        AGameAIController* c = Make();
        EXPECT_EQ(c->AIType, style == 32 ? 1 : style == 64 ? 2 : 0) << style;
        EXPECT_EQ(c->MovementType, EMove_SeekNone);
        EXPECT_EQ(c->CacheDelay, 0);
        EXPECT_EQ(c->DelayedMoveTriggerTimer, 360);
        EXPECT_EQ(c->AnimEndFlag, 1);
        EXPECT_EQ(c->TotalDifficultyValues, 10);
        EXPECT_EQ(c->DefaultAIEventContext->Instigator, &pawn);
        EXPECT_EQ(c->AIFSMComponent->FSMInstance->Owner, c);
        EXPECT_EQ(c->AnimFSMStatesAllowingMove.Num(), 16);
        EXPECT_EQ(c->BreakoutStates.Num(), 7);
        EXPECT_STREQ(c->Event(EventComboCompleted).Name.GetName(), "EventAIComboFinished");
        EXPECT_EQ(c->BreakoutDetectionDelayMax, 40.0f);
        pawn.ReleaseController();
    }
}

TEST_F(AIControllerTest, InitializeAIAloneLeavesTheMovementTypeAndCacheDelay) {
    AGameAIController* c = Make();
    c->MovementType = EMove_SeekPoint;
    c->CacheDelay = 7;
    c->InitializeAI();
    EXPECT_EQ(c->MovementType, EMove_SeekPoint);
    EXPECT_EQ(c->CacheDelay, 7);
    c->Reset();
    EXPECT_EQ(c->MovementType, EMove_SeekNone);
    EXPECT_EQ(c->CacheDelay, 0);
}

TEST_F(AIControllerTest, ARestartMarkOutsideTheTurnbuckleIsOnlyReportedAndCleared) {
    AGameAIController* c = Make();
    // Marked only after Make, whose own InitializeAI would already have used it up. The index is
    // the pawn's PlayerNumber (1), not its PlayerIdx (0).
    g_RebootAI[1] = 1;
    ReportCapture report;
    c->InitializeAI();
    EXPECT_EQ(report.Text(), "1 Reboot AI: \n");
    EXPECT_EQ(g_RebootAI[1], 0);
}

TEST_F(AIControllerTest, DifficultySharesAndLevels) {
    AGameAIController* c = Make();
    struct Case {
        int level;
        float low, high;
    };
    // The frame's random number picks a place in a band 0.1 wide: at level 2, 0 gives 0.2 and 1
    // gives 0.3. The bands fall as the level rises.
    for (const Case& k : {Case{0, 0.7f, 0.8f}, Case{1, 0.4f, 0.5f}, Case{2, 0.2f, 0.3f}, Case{3, 0.0f, 0.1f}}) {
        c->SetCurrentGameDifficultyLevel(k.level);
        c->CurrentFrameRandomNumber = 0.0f;
        EXPECT_NEAR(c->GetDifficultyBasedBreakoutPercent(), k.low, 1e-6f) << k.level;
        c->CurrentFrameRandomNumber = 1.0f;
        EXPECT_NEAR(c->GetDifficultyBasedBreakoutPercent(), k.high, 1e-6f) << k.level;
    }
    // Levels outside 0 to 3 change nothing, so level 3 and its value 9 remain from the last round
    // of the loop above. Reordering those cases would break these expectations.
    for (int ignored : {4, -1}) {
        c->SetCurrentGameDifficultyLevel(ignored);
        EXPECT_EQ(c->CurrentDifficultyLevel, 3);
        EXPECT_EQ(c->CurrentDifficultyValue, 9);
    }
    EXPECT_EQ(GetDifficultyValueFromDifficultyLevel(-1), 9);
}

TEST_F(AIControllerTest, AnAnimationEndOutsideTheMovementStatesEndsTheMoveOnTheSecondStep) {
    AGameAIController* c = Make();
    // Out of any break-out state, as a step with an animation machine leaves it.
    c->PercentBreakoutStateComplete = 0.0f;
    c->PerformMove(c->ButtonTrigger);
    EXPECT_EQ(c->WaitingForMoveEnd, 1);
    EXPECT_FALSE(c->HasCurrentMoveEnded());
    c->OnAnimEndNotify();
    // The notice starts a delay of 0.017 seconds, slightly more than one frame of about 1/60
    // second. The first step therefore leaves a remainder and the second ends the move.
    EXPECT_EQ(c->Tick(kFrameSeconds, 3), 1);
    EXPECT_EQ(c->WaitingForMoveEnd, 1);
    EXPECT_EQ(c->Tick(kFrameSeconds, 3), 1);
    EXPECT_EQ(c->WaitingForMoveEnd, 0);
    // Without a pending move the notice only sets the delay.
    c->OnAnimEndNotify();
    EXPECT_EQ(c->WaitMoveEndAnimTimerOn, 0);
    EXPECT_EQ(c->AnimEndDelayTimer, 0.017f);
}

TEST_F(AIControllerTest, ADecidedMatchStopsTheAIEveryFrameAndAnEliminatedWrestlerKeepsIt) {
    AGameAIController* c = Make();
    EXPECT_EQ(c->Tick(kFrameSeconds, 3), 1);
    EXPECT_NE(c->AIFSMComponent->FSMInstance->CurrentBehavior[0], nullptr);
    UGameMatchManager::Singleton()->bMatchOver = 1;
    // The second round shows that the stop holds on later frames and not only on the one where the
    // match was decided.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(c->Tick(kFrameSeconds, 3), 0);
        EXPECT_EQ(c->AIFSMComponent->FSMInstance->ContextOf(asset.Machines(0))->IsActive, 0);
    }
    // The match is open again, so from here the death type alone decides: a dead wrestler with
    // type 12 still gets his step, with type 0 he does not.
    UGameMatchManager::Singleton()->bMatchOver = 0;
    pawn.bDead = 1;
    pawn.DeathType = 12;
    EXPECT_EQ(c->Tick(kFrameSeconds, 3), 1);
    pawn.DeathType = 0;
    EXPECT_EQ(c->Tick(kFrameSeconds, 3), 0);
}

TEST_F(AIControllerTest, VolumeEventsRepeatEveryStepAndTheRailingWaitsForNoWeapon) {
    AGameAIController* c = Make();
    pawn.InsideVolumes.InsideVolumeTypeArray[8] = 1;
    c->Tick(kFrameSeconds, 3);
    EXPECT_EQ(CountEvents(c, EventAtRailingOutside), 1);
    c->bWantWeapon = 1;
    c->Tick(kFrameSeconds, 3);
    // Zero also shows that the event of the step before has left the list, though the wrestler is
    // still inside the volume.
    EXPECT_EQ(CountEvents(c, EventAtRailingOutside), 0);
    pawn.InsideVolumes.InsideVolumeTypeArray[8] = 0;
}

TEST_F(AIControllerTest, EachStepPlaysTheMiniGamesButAStoppedAIDoesNot) {
    AGameAIController* c = Make();
    c->StartShakeStickMinigame();
    c->SetupSimonSaysMinigame(5.0f, 0.1f, 0.2f, 1.0f);
    for (int i = 0; i < 20; ++i) c->Tick(kFrameSeconds, 3);
    EXPECT_EQ(c->ShakeStickPosition, 2);
    EXPECT_EQ(c->MiniGameCountdown, 0);
    for (int i = 0; i < 10; ++i) c->Tick(kFrameSeconds, 3);
    EXPECT_EQ(c->ShakeStickPosition, 1);
    UGameMatchManager::Singleton()->bMatchOver = 1;
    // Read after the match is decided. The comparison below can be exact, since a stopped step
    // must not touch the timer at all.
    const float Timer = c->ShakeStickTimer;
    for (int i = 0; i < 60; ++i) EXPECT_EQ(c->Tick(kFrameSeconds, 3), 0);
    EXPECT_EQ(c->ShakeStickTimer, Timer);
    UGameMatchManager::Singleton()->bMatchOver = 0;
}

TEST_F(AIControllerTest, AWrestlerThatCannotGetAwayTellsItsMachineEveryFifthStep) {
    AGameAIController* c = Make();
    // Held in place: the pawn's location does not follow the wish here.
    speed = 1.0f;
    std::vector<int> steps;
    // Twelve steps hold two full rounds of five and end before a third could finish at step 15.
    for (int step = 1; step <= 12; ++step) {
        c->Tick(kFrameSeconds, 3);
        if (CountEvents(c, EventCannotMove)) steps.push_back(step);
    }
    // The zone starts at the origin, under the wrestler: the fifth step inside it sends the event and
    // restarts it.
    EXPECT_EQ(steps, (std::vector<int>{5, 10}));
}

// Held in place, the wrestler is found stuck by the steps that wish to move: a single step without a
// wish between them (walked into his target, pushed back out of his arrival distance) keeps the count,
// two in a row restart it.
TEST_F(AIControllerTest, AWrestlerHeldInPlaceIsFoundStuckThoughHisWishComesAndGoes) {
    struct Case {
        const char* wishes;  // one step each: '1' wishes to move, '0' does not
        std::vector<int> events;
    };
    // Only steps with a wish count, and the fifth sends the event and restarts the count. In the
    // first row these are steps 1, 3, 5, 7 and 9, then 11 to 19. In the second they are 1, 2, 4, 5
    // and 7, then 8, 10, 11, 13 and 14. The third never gets past two before a double pause, and
    // the fourth loses its four and counts anew from step 7 to 11.
    const Case cases[] = {
        {"10101010101010101010", {9, 19}},
        {"11011011011011011011", {7, 14}},
        {"11001100110011001100", {}},
        {"11110011111", {11}},
    };
    for (const Case& k : cases) {
        // A new controller for each row, so that no count is carried over from the row before.
        AGameAIController* c = Make();
        std::vector<int> steps;
        for (int step = 1; k.wishes[step - 1] != '\0'; ++step) {
            speed = k.wishes[step - 1] == '1' ? 1.0f : 0.0f;
            c->Tick(kFrameSeconds, 3);
            if (CountEvents(c, EventCannotMove)) steps.push_back(step);
        }
        EXPECT_EQ(steps, k.events) << k.wishes;
        pawn.ReleaseController();
    }
}

TEST_F(AIControllerTest, TheWatchdogRestartsAStillAIAfter360Steps) {
    AGameAIController* c = Make();
    ReportCapture report;
    // Counts only the steps that returned 1. The 360th restarts the AI and returns 0, which leaves
    // 359; the limit of 400 keeps a watchdog that never fires from hanging the test.
    int step = 0;
    while (step < 400 && c->Tick(kFrameSeconds, 3) == 1) ++step;
    // The stand-in reaction state is idle, so the wrestler counts down although it cannot move.
    EXPECT_EQ(step, 359);
    // The same report as for a mark set by hand: the restart passes through the mark, which is
    // cleared again, and the timer is back at its full 360.
    EXPECT_EQ(report.Text(), "1 Reboot AI: \n");
    EXPECT_EQ(c->DelayedMoveTriggerTimer, 360);
    EXPECT_EQ(g_RebootAI[1], 0);
}

TEST(AIControllerCacheDelay, CountsDownToMinusOne) {
    AGameAIController c;
    c.CacheDelay = 3;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        c.CheckCacheDelay();
        seen.push_back(c.CacheDelay);
    }
    // The count passes through 0 and rests at -1, so 0 is seen for one call only.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, -1, -1}));
}

// Each death check runs its statement in a child process, so the first fatal call neither ends the
// test nor changes the controller the second one uses.
TEST(AIControllerWithoutPawn, InitialisingOrTickingIsFatal) {
    AGameAIController c;
    EXPECT_DEATH(c.InitializeAI(), BareAssert("OwnPawn", "GameAIController", "Attempt to Init AI with no pawn!\n"));
    EXPECT_DEATH(c.Tick(kFrameSeconds, 3), BareAssert("OwnPawn", "GameAIController", "AI Controller has no assigned pawn\n"));
}

}  // namespace
