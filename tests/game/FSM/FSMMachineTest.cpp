// Machines: entry and exit order, transition passes and their bound, self-targeting pairs, queries.
#include "game/FSM/Src/ZQ_FSMMachine.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/FSM/FSMTestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// Drives hand-built machines through OnEnter, OnTick, CanTransition and ChangeState, then reads
// the outcome from the context's CurrentState, PendingState and IsActive or from a log of action
// names. A test adds states, picks a StartingState, adds transitions and enters the machine before
// ticking it; some set the context's fields directly to reach a situation that entry would not
// give. The log is declared ahead of the machine, so it is destroyed after it and the actions'
// pointers to it stay valid that long.
struct MachineRun {
    std::vector<std::string> log;
    UZQ_FSMMachine Machine;
    UZQ_FSMScriptContext Context;
};

// Blocks 0, 1 and 2 run on entry, tick and exit. Entry with nowhere to go runs the machine's exit
// at once and leaves the context inactive, so the later tick adds nothing and the log stays at two
// entries.
TEST(FSMMachine, WithoutAStartingStateItEntersExitsAndStaysInactive) {
    MachineRun r;
    r.Machine.LogicBlocks[0] = new LoggedAction(&r.log, "enter M");
    r.Machine.LogicBlocks[1] = new LoggedAction(&r.log, "tick M");
    r.Machine.LogicBlocks[2] = new LoggedAction(&r.log, "exit M");
    r.Machine.OnEnter(&r.Context);
    EXPECT_EQ(r.log, (std::vector<std::string>{"enter M", "exit M"}));
    EXPECT_EQ(r.Context.IsActive, 0);
    r.Machine.OnTick(&r.Context, 0.1f);
    EXPECT_EQ(r.log.size(), 2u);
}

TEST(FSMMachine, TickRunsPreStepOwnTickChildThenPostStep) {
    MachineRun r;
    r.Machine.LogicBlocks[1] = new LoggedAction(&r.log, "tick M");
    UZQ_FSMState* A = AddState(&r.Machine, LoggedState("A", &r.log));
    UZQ_FSMState* B = AddState(&r.Machine, LoggedState("B", &r.log));
    r.Machine.StartingState = A;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, A, B, Always());
    r.Machine.OnEnter(&r.Context);
    r.Machine.OnTick(&r.Context, 0.1f);
    // There is no "tick B": a post-step pair fires after the child has ticked, so the state it
    // enters waits for the next OnTick to be ticked itself.
    EXPECT_EQ(r.log, (std::vector<std::string>{"enter A", "tick M", "tick A", "exit A", "enter B"}));
    EXPECT_EQ(r.Context.CurrentState, B);
}

// Both transitions hold, and the pair added first wins with priority 1 against 900. OnTick takes
// the list in the order it stands; sorting by priority belongs to PostLoad, which is not called
// here.
TEST(FSMMachine, TheEarlierPairFiresWhateverThePriorities) {
    MachineRun r;
    UZQ_FSMState* A = AddState(&r.Machine, LoggedState("A", &r.log));
    UZQ_FSMState* B = AddState(&r.Machine, LoggedState("B", &r.log));
    UZQ_FSMState* C = AddState(&r.Machine, LoggedState("C", &r.log));
    r.Machine.StartingState = A;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, A, B, Always())->Priority = 1;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, A, C, Always())->Priority = 900;
    r.Machine.OnEnter(&r.Context);
    r.Machine.OnTick(&r.Context, 0.1f);
    EXPECT_EQ(r.Context.CurrentState, B);
}

// The first pass may take the plain A to B. The pass after it takes B to C because that one is
// aggressive, and the next finds just the plain C to D, so the tick ends in C.
TEST(FSMMachine, RepeatPassesTakeOnlyAggressiveTransitions) {
    MachineRun r;
    UZQ_FSMState* A = AddState(&r.Machine, LoggedState("A", &r.log));
    UZQ_FSMState* B = AddState(&r.Machine, LoggedState("B", &r.log));
    UZQ_FSMState* C = AddState(&r.Machine, LoggedState("C", &r.log));
    UZQ_FSMState* D = AddState(&r.Machine, LoggedState("D", &r.log));
    r.Machine.StartingState = A;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, A, B, Always());
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, B, C, Always())->bAggressivelyEvaluate = 1;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, C, D, Always());
    r.Machine.OnEnter(&r.Context);
    r.Machine.OnTick(&r.Context, 0.1f);
    EXPECT_EQ(r.Context.CurrentState, C);
}

TEST(FSMMachine, AnEndlessAggressiveCycleStopsWithAMessage) {
    MachineRun r;
    UZQ_FSMState* A = AddState(&r.Machine, new UZQ_FSMState);
    UZQ_FSMState* B = AddState(&r.Machine, new UZQ_FSMState);
    r.Machine.StartingState = A;
    // Both directions need the flag. If either were plain, a repeat pass would find nothing to
    // take and the loop would end by itself.
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, A, B, Always())->bAggressivelyEvaluate = 1;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, B, A, Always())->bAggressivelyEvaluate = 1;
    r.Machine.OnEnter(&r.Context);
    // Capture starts after entry, so the text compared is what the tick alone reports.
    ReportCapture report;
    r.Machine.OnTick(&r.Context, 0.1f);
    EXPECT_EQ(report.Text(), "FSM: aggressive transition loop\n");
    // 256 passes, each of which changed state: an even count ends where it started.
    EXPECT_EQ(r.Context.CurrentState, A);
}

// The target is asserted before the disable flag can rule the transition out, so disabling a
// self-targeting pair doesn't make it acceptable. Entry gets through; the first tick that looks at
// the pair aborts.
TEST(FSMMachine, ASelfTargetingPairIsFatalEvenWhenDisabled) {
    MachineRun r;
    UZQ_FSMState* A = AddState(&r.Machine, new UZQ_FSMState);
    r.Machine.StartingState = A;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, A, A, Always())->bDisableTransition = 1;
    r.Machine.OnEnter(&r.Context);
    EXPECT_DEATH(r.Machine.OnTick(&r.Context, 0.1f),
                 QuotedAssert("transition.GetTargetState() != CurrentState", "ZQ_FSMMachine"));
}

// Leaving runs from the inside out: the child state exits first, then the machine. No state is
// entered, and the context ends inactive with a null CurrentState.
TEST(FSMMachine, ANullTargetLeavesTheMachine) {
    MachineRun r;
    r.Machine.LogicBlocks[2] = new LoggedAction(&r.log, "exit M");
    UZQ_FSMState* A = AddState(&r.Machine, LoggedState("A", &r.log));
    r.Machine.StartingState = A;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, A, nullptr, Always());
    r.Machine.OnEnter(&r.Context);
    r.Machine.OnTick(&r.Context, 0.1f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"enter A", "tick A", "exit A", "exit M"}));
    EXPECT_EQ(r.Context.IsActive, 0);
    EXPECT_EQ(r.Context.CurrentState, nullptr);
}

TEST(FSMMachine, AnActiveMachineWithoutAStateAfterPreStepIsFatal) {
    MachineRun r;
    // Set by hand because OnEnter without a StartingState would leave the context inactive, and
    // OnTick would then do nothing instead of reaching the assert.
    r.Context.IsActive = 1;
    EXPECT_DEATH(r.Machine.OnTick(&r.Context, 0.1f), QuotedAssert("Context->GetCurrentState()", "ZQ_FSMMachine"));
}

// The null source matches a context that has no current state yet. Because the choice comes before
// the child's tick, A is entered and ticked within the same OnTick, unlike a state reached by a
// post-step pair.
TEST(FSMMachine, PreStepPairsChooseTheFirstState) {
    MachineRun r;
    UZQ_FSMState* A = AddState(&r.Machine, LoggedState("A", &r.log));
    AddTransition(&r.Machine, fsm_tl_PreStepTransitions, nullptr, A, Always());
    r.Context.IsActive = 1;
    r.Machine.OnTick(&r.Context, 0.1f);
    EXPECT_EQ(r.Context.CurrentState, A);
    EXPECT_EQ(r.log, (std::vector<std::string>{"enter A", "tick A"}));
}

// The query evaluates the pairs without exiting or entering anything: B becomes pending while A
// stays current. A null source also matches when a state is current, and the disable flag doesn't
// change the answer. The event list is not accepted here and asserts.
TEST(FSMMachine, CanTransitionSetsOnlyThePendingState) {
    MachineRun r;
    UZQ_FSMState* A = AddState(&r.Machine, new UZQ_FSMState);
    UZQ_FSMState* B = AddState(&r.Machine, new UZQ_FSMState);
    r.Context.CurrentState = A;
    AddTransition(&r.Machine, fsm_tl_PostStepTransitions, nullptr, B, Always())->bDisableTransition = 1;
    EXPECT_EQ(r.Machine.CanTransition(fsm_tl_PostStepTransitions, &r.Context), 1);
    EXPECT_EQ(r.Context.PendingState, B);
    EXPECT_EQ(r.Context.CurrentState, A);
    EXPECT_DEATH(r.Machine.CanTransition(fsm_tl_EventTransitions, &r.Context), QuotedAssert("false", "ZQ_FSMMachine"));
}

// Names need not be unique. The search returns the earliest added match, and null when no state
// has the name.
TEST(FSMMachine, FindStateTakesTheFirstOfDuplicateNames) {
    UZQ_FSMMachine M;
    UZQ_FSMState* First = AddState(&M, new UZQ_FSMState);
    UZQ_FSMState* Second = AddState(&M, new UZQ_FSMState);
    First->Name = Second->Name = FName("Twin");
    EXPECT_EQ(M.FindState(FName("Twin")), First);
    EXPECT_EQ(M.FindState(FName("Nobody")), nullptr);
}

TEST(FSMMachine, StateEntryZeroesStateVariablesAndKeepsMachineVariables) {
    MachineRun r;
    // The sizes have to be set before InitContext, which prepares the context's blocks from them.
    // DestroyContext is its counterpart at the end.
    r.Machine.StateVarsStorageSize = 4;
    r.Machine.MachineVarsStorageSize = 4;
    UZQ_FSMState* A = AddState(&r.Machine, new UZQ_FSMState);
    UZQ_FSMState* B = AddState(&r.Machine, new UZQ_FSMState);
    r.Machine.StartingState = A;
    r.Machine.InitContext(&r.Context);
    r.Machine.OnEnter(&r.Context);
    // Both variables use offset 0 without clashing, since each scope has a block of its own.
    FZQ_FSMVariable S = MakeVar("s", fsm_vs_State, fsm_vtype_Int, 0);
    FZQ_FSMVariable M = MakeVar("m", fsm_vs_Machine, fsm_vtype_Int, 0);
    r.Context.SetIntVariable(S, 3);
    r.Context.SetIntVariable(M, 4);
    // Entering B wipes the 3 in the state block, while the 4 in the machine block lasts across the
    // change.
    r.Machine.ChangeState(B, &r.Context);
    EXPECT_EQ(r.Context.GetIntVariable(S), 0);
    EXPECT_EQ(r.Context.GetIntVariable(M), 4);
    r.Machine.DestroyContext(&r.Context);
}

// Low is added first, yet High leads after PostLoad, so higher priorities come first. Raising High
// from 700 to 1001 goes over the limit and trips the assert.
TEST(FSMState, PostLoadOrdersByPriorityAndRefusesAboveAThousand) {
    UZQ_FSMState S;
    UZQ_FSMTransition Low, High;
    Low.Priority = 5;
    High.Priority = 700;
    new (S.PossiblePostStepTransitions) FStateTransitionPair{nullptr, &Low};
    new (S.PossiblePostStepTransitions) FStateTransitionPair{nullptr, &High};
    S.PostLoad();
    EXPECT_EQ(S.PossiblePostStepTransitions(0).Transition, &High);
    High.Priority = 1001;
    EXPECT_DEATH(S.PostLoad(), QuotedAssert("pr >= pair.Transition->GetPriority()", "ZQ_FSMState"));
}

}  // namespace
