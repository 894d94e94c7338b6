// The AI controller against a wrestler's animation state machine: the restart's Action press in the
// turnbuckle idle, and running as a button offered to the machine.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "tests/game/AI/AITestSupport.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Fixture that puts AI controllers on the wrestlers of an animation state machine test, so that a
// test can see which buttons the AI offers to the machine's triggers.
class AIControllerAnimTest : public AnimFSMTest {
protected:
    // Controllers go before the base class tears down. The reboot marks are global, so one left
    // set would reach the next test.
    void TearDown() override {
        for (AGamePawn* pawn : made) pawn->ReleaseController();
        for (uint8_t& mark : g_RebootAI) mark = 0;
        AnimFSMTest::TearDown();
    }
    // InitializeAI runs here once already, so a test that needs an asset on the pawn sets it
    // before calling this.
    AGameAIController* Attach(AGamePawn* pawn) {
        pawn->Controller = new AGameAIController(pawn);
        pawn->Controller->InitializeAI();
        pawn->bIsAIControlled = 1;
        made.push_back(pawn);
        return pawn->Controller;
    }
    // An AI asset of one behaviour that wishes to move at `speed` on every tick.
    UZQ_AIFSM* Mover() {
        // One state, entered by a transition that has no source state and a condition that holds
        // at once. PostLoad comes after the state and transition are added.
        auto* machine = new UZQ_AIMachine;
        machine->Name = FName("Mover");
        machine->PriorityClass = aibp_priority_Normal;
        machine->MachineVarsStorageSize = 8;
        machine->TimeDeltaVariable.VarOffset = 4;
        auto* state = new UZQ_FSMState;
        state->Name = FName("Wish");
        // The block gets the address of the fixture's speed, so a test changes the wish between
        // ticks without rebuilding the machine.
        state->LogicBlocks[1] = new Wish(&speed);
        AddState(machine, state);
        AddTransition(machine, fsm_tl_PreStepTransitions, nullptr, state, Always());
        machine->PostLoad();
        // Builds the pointer in place, converted to the base machine type. The returned asset
        // belongs to the fixture.
        new (asset.Machines) UZQ_FSMMachine*(machine);
        return &asset;
    }
    // Pawns whose controllers TearDown releases.
    std::vector<AGamePawn*> made;
    UZQ_AIFSM asset;
    float speed = 0.0f;
};

TEST_F(AIControllerAnimTest, AboveWalkingSpeedTheAIPressesRunEveryStep) {
    Load("machine: {StartingState: Idle}\n"
         "states: [{name: Idle}, {name: Run}]\n"
         "transitions:\n"
         "  - {from: Idle, to: Run, triggers: [{class: UZQ_AnimFSMButtonTrigger, name: R, nTriggerType: 1, Button: 60, StartTick: 0, EndTick: -1}]}\n");
    AGamePawn* pawn = Pawn(0);
    GiveMovementDefaults(*pawn);
    pawn->AIFSMAsset = Mover();
    pawn->SetStickEnabledSuper(1);
    AGameAIController* controller = Attach(pawn);
    // The cast holds because Idle has a single transition, whose one trigger is of this class.
    auto* run = static_cast<UZQ_AnimFSMButtonTrigger*>(pawn->AnimFSM->CurrentState->transitionsOut[0]->Triggers(0));
    struct Case {
        float speed;
        bool stick;
        bool pressed;
        bool moved;
    };
    // At exactly 1.0 he moves without the button; at 1.01 he also presses it; with the stick
    // disabled, 1.01 gives neither.
    for (const Case& c : {Case{1.0f, true, false, true}, Case{1.01f, true, true, true}, Case{1.01f, false, false, false}}) {
        speed = c.speed;
        pawn->SetStickEnabledSuper(c.stick ? 1 : 0);
        // The hit is cleared before each step, so the second step shows that the press is
        // repeated, not sent once.
        for (int step = 0; step < 2; ++step) {
            run->bButtonHit[0] = 0;
            pawn->GameCharControlVelocity = FVector(0.0f, 0.0f, 0.0f);
            EXPECT_EQ(controller->Tick(1.0f / 60.0f, 3), 1);
            EXPECT_EQ(run->bButtonHit[0], c.pressed ? 1 : 0) << c.speed << " " << c.stick;
            const FVector v = pawn->GameCharControlVelocity;
            EXPECT_EQ(v.x != 0.0f || v.z != 0.0f, c.moved) << c.speed << " " << c.stick;
        }
    }
}

TEST_F(AIControllerAnimTest, ARestartInTheTurnbuckleIdlePressesActionOnce) {
    Load("machine: {StartingState: TB}\n"
         "states: [{name: TB, ReactionState: 5}, {name: Down}, {name: Other}]\n"
         "transitions:\n"
         "  - {from: TB, to: Down, triggers: [{class: UZQ_AnimFSMButtonTrigger, name: Act, nTriggerType: 1, Button: 3, StartTick: 0, EndTick: -1}]}\n"
         "  - {from: Other, to: Down, triggers: [{class: UZQ_AnimFSMButtonTrigger, name: Act2, nTriggerType: 1, Button: 3, StartTick: 0, EndTick: -1}]}\n");
    AGamePawn* pawn = Pawn(0);
    AGameAIController* controller = Attach(pawn);
    // Set after Attach, whose own InitializeAI would otherwise meet the mark first.
    g_RebootAI[0] = 1;
    ReportCapture report;
    controller->InitializeAI();
    EXPECT_EQ(report.Text(), "0 Reboot AI: Sending Action button\n");
    // The press reached the state's Action window (the machine changes state at its next tick).
    auto* act = static_cast<UZQ_AnimFSMButtonTrigger*>(pawn->AnimFSM->CurrentState->transitionsOut[0]->Triggers(0));
    EXPECT_EQ(act->bButtonHit[0], 1);
    // Cleared so that a hit found at the end can only come from the next InitializeAI.
    act->bButtonHit[0] = 0;
    // The restart used up the mark, which is why the next call stays silent.
    EXPECT_EQ(g_RebootAI[0], 0);
    // Without the mark nothing is pressed.
    report.Clear();
    controller->InitializeAI();
    EXPECT_EQ(report.Text(), "");
    EXPECT_EQ(act->bButtonHit[0], 0);
}

}  // namespace
