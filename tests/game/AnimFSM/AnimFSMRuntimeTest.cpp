// The machine instance: selection by priority, latched events, intermediate states, the state timer,
// the blend countdown and the pass counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// From A, two transitions on the event "Go": the first to B, the second to C.
std::string TwoWays(int first, int second) {
    // Both transitions wait for the same event, so one "Go" latches both and the priorities alone
    // decide between B and C.
    return "machine: {StartingState: A}\n"
           "states: [{name: A}, {name: B}, {name: C}]\n"
           "transitions:\n"
           "  - {from: A, to: B, Priority: " + std::to_string(first) + ", triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
           "  - {from: A, to: C, Priority: " + std::to_string(second) + ", triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n";
}

// First is the priority of the way to B, Second that of the way to C, and Expected is the state
// after one tick.
struct PriorityCase {
    const char* Rule;
    int First, Second;
    const char* Expected;
};

class PriorityTest : public AnimFSMTest, public testing::WithParamInterface<PriorityCase> {};

TEST_P(PriorityTest, HighestPriorityFiresFirstMetWinsTies) {
    Load(TwoWays(GetParam().First, GetParam().Second));
    AGamePawn* pawn = Pawn(0);
    // Sending the event merely latches the flags; the choice between the two ways is made in Tick.
    pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(1.0f / 60);
    EXPECT_EQ(StateOf(pawn), GetParam().Expected);
}

// A later candidate must be strictly higher to replace the one already found: 7 beats 5 and gives
// C, while 5 against 5 stays with B. Of -1 and -2 the first is the higher.
INSTANTIATE_TEST_SUITE_P(Runtime, PriorityTest,
                         testing::Values(PriorityCase{"higher met later replaces", 5, 7, "C"},
                                         PriorityCase{"equal keeps the first", 5, 5, "B"},
                                         PriorityCase{"lower is skipped", 5, 3, "B"},
                                         PriorityCase{"negative priorities compare signed", -1, -2, "B"}),
                         RuleName<PriorityCase>);

TEST_F(AnimFSMTest, ASkippedLowerPriorityIsListedAndItsTriggersAreNotTicked) {
    Load(TwoWays(5, 3));
    AGamePawn* pawn = Pawn(0);
    pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    // The switch is a global, so it is on for this one tick and off again before the comparison
    // can fail. The message names the skipped way first and then the one it lost to.
    g_ListRejectedTransitions = 1;
    ReportCapture report;
    pawn->AnimFSM->Tick(0.0f);
    g_ListRejectedTransitions = 0;
    EXPECT_EQ(report.Text(), "Transition " + Arrow("A", "C") + " lower priority than\n" + Arrow("A", "B") + " (3 > 5)\n");
}

TEST_F(AnimFSMTest, AnEventLatchesOnlyTheReceivingPlayerAndFiresAtItsNextTick) {
    Load(TwoWays(5, 3));
    AGamePawn* first = Pawn(0);
    AGamePawn* second = Pawn(1);
    // Trigger objects belong to the machine and are shared by the pawns; bSatisfied keeps one flag
    // per player in them.
    UZQ_AnimFSMTrigger* go = TransitionNamed(Arrow("A", "B"))->Triggers(0);
    EXPECT_EQ(first->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr), 1);
    EXPECT_EQ(go->bSatisfied[0], 1);
    EXPECT_EQ(go->bSatisfied[1], 0);
    // Receiving the event does not move the machine. The state changes at the tick below, and the
    // second pawn stays in A because its own flag is 0.
    EXPECT_EQ(StateOf(first), "A");
    first->AnimFSM->Tick(0.0f);
    second->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(first), "B");
    EXPECT_EQ(StateOf(second), "A");
    // The firing cleared the old state's flags for that player.
    EXPECT_EQ(go->bSatisfied[0], 0);
}

TEST_F(AnimFSMTest, AnOtherNameLeavesTheTriggerUnsatisfied) {
    Load(TwoWays(5, 3));
    AGamePawn* pawn = Pawn(0);
    pawn->AnimFSM->ProcessTriggerName(FName("Stop"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "A");
}

TEST_F(AnimFSMTest, AnInactiveMachineRefusesEventsButKeepsTicking) {
    // TwoWays starts with a machine line of its own. Cutting its text after the first newline
    // drops that line, so the one with IgnoreTransitionsWhenInactive takes its place.
    Load("machine: {StartingState: A, IgnoreTransitionsWhenInactive: 1}\n" + TwoWays(5, 3).substr(TwoWays(5, 3).find('\n') + 1));
    AGamePawn* pawn = Pawn(0);
    EXPECT_EQ(pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr), 0);
    // Even a null trigger gets a plain 0, so the refusal comes before the trigger matters.
    EXPECT_EQ(pawn->AnimFSM->ProcessTrigger(nullptr, -1.0f, pawn), 0);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "A");
    // Setting the flag directly goes round the refused event. The tick then fires the way to C,
    // the only one latched, which shows that only the events are shut out.
    TransitionNamed(Arrow("A", "C"))->Triggers(0)->bSatisfied[0] = 1;
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "C");
}

TEST_F(AnimFSMTest, ATransitionWithoutTriggersNeverFiresByTicking) {
    Load("machine: {StartingState: A}\nstates: [{name: A}, {name: B}]\ntransitions: [{from: A, to: B, Priority: 9}]\n");
    AGamePawn* pawn = Pawn(0);
    // A priority of 9 and three full seconds make no difference: with no trigger to hold, the
    // transition is not taken.
    for (int i = 0; i < 3; ++i) pawn->AnimFSM->Tick(1.0f);
    EXPECT_EQ(StateOf(pawn), "A");
}

// Which latched flags a tick believes: a plain trigger's flag is its answer, a kind with a condition of
// its own is ticked over its flag (the energy trigger answers no without the wrestler's statistics), and a
// transition holds only when every trigger of its list does.
struct LatchedCase {
    const char* Rule;
    const char* Triggers;  // the list of the transition A -> B
    // One flag for each trigger of the list, in the same order, written for player 0.
    std::vector<uint8_t> Latched;
    const char* Expected;
};

class LatchedFlagTest : public AnimFSMTest, public testing::WithParamInterface<LatchedCase> {};

TEST_P(LatchedFlagTest, ATickReadsLatchedFlagsOnlyOfTriggersWithoutAConditionOfTheirOwn) {
    const LatchedCase& c = GetParam();
    Load(std::string("machine: {StartingState: A}\nstates: [{name: A}, {name: B}]\n"
                     "transitions: [{from: A, to: B, triggers: ") +
         c.Triggers + "}]\n");
    AGamePawn* pawn = Pawn(0);
    AnimFSMTransition* T = TransitionNamed(Arrow("A", "B"));
    ASSERT_NE(T, nullptr);
    // The loop below indexes the triggers by the size of Latched, so both lengths must agree
    // first.
    ASSERT_EQ(T->Triggers.Num(), int32_t(c.Latched.size()));
    // The flags are written directly, which allows the condition trigger to be latched as well,
    // without an event that it would accept.
    for (size_t k = 0; k < c.Latched.size(); ++k) T->Triggers(int32_t(k))->bSatisfied[0] = c.Latched[k];
    pawn->AnimFSM->Tick(1.0f / 60);
    EXPECT_EQ(StateOf(pawn), c.Expected);
}

const char* kPlain = "[{class: UZQ_AnimFSMTrigger, name: Go}]";
const char* kTwoPlain = "[{class: UZQ_AnimFSMTrigger, name: Go}, {class: UZQ_AnimFSMTrigger, name: Now}]";
const char* kCondition = "[{class: UGameAnimFSMEnergyTrigger}]";
const char* kPlainAndCondition = "[{class: UZQ_AnimFSMTrigger, name: Go}, {class: UGameAnimFSMEnergyTrigger}]";

// The energy cases stay in A although every flag is 1, because that trigger is asked afresh and
// its no overrules the flag. The pair of plain triggers needs both flags: {1, 0} is not enough.
INSTANTIATE_TEST_SUITE_P(Runtime, LatchedFlagTest,
                         testing::Values(LatchedCase{"a plain trigger's flag holds", kPlain, {1}, "B"},
                                         LatchedCase{"a plain trigger without its flag does not", kPlain, {0}, "A"},
                                         LatchedCase{"a condition is ticked over its flag", kCondition, {1}, "A"},
                                         LatchedCase{"two plain triggers both latched hold", kTwoPlain, {1, 1}, "B"},
                                         LatchedCase{"two plain triggers with one latched do not", kTwoPlain, {1, 0}, "A"},
                                         LatchedCase{"a latched plain trigger beside a failing condition does not",
                                                     kPlainAndCondition, {1, 1}, "A"}),
                         RuleName<LatchedCase>);

// A -> I ("Go"), I -> B ("Now"), I intermediate.
const char* kThroughIntermediate =
    "machine: {StartingState: A}\n"
    "states: [{name: A}, {name: I, StateType: 7}, {name: B}]\n"
    "transitions:\n"
    "  - {from: A, to: I, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
    "  - {from: I, to: B, triggers: [{class: UZQ_AnimFSMTrigger, name: Now}]}\n";

TEST_F(AnimFSMTest, AnIntermediateStateIsPassedThroughInOneTick) {
    Load(kThroughIntermediate);
    AGamePawn* pawn = Pawn(0);
    pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    // "Go" is latched, but the intermediate state has no open way on, so the pawn is not left
    // standing in I. The latch stays for the next tick.
    EXPECT_EQ(StateOf(pawn), "A");
    pawn->AnimFSM->ProcessTriggerName(FName("Now"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "B");
    // Both latches were cleared by the firing.
    EXPECT_EQ(TransitionNamed(Arrow("A", "I"))->Triggers(0)->bSatisfied[0], 0);
    EXPECT_EQ(TransitionNamed(Arrow("I", "B"))->Triggers(0)->bSatisfied[0], 0);
}

// I1 and I2 lead to each other, so a walk that followed them without a stop would not return. Both
// the event and the tick must come back.
TEST_F(AnimFSMTest, ACycleOfTriggerlessIntermediateStatesEnds) {
    Load("machine: {StartingState: A}\n"
         "states: [{name: A}, {name: I1, StateType: 7}, {name: I2, StateType: 7}, {name: B}]\n"
         "transitions:\n"
         "  - {from: A, to: I1, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
         "  - {from: I1, to: I2}\n"
         "  - {from: I2, to: I1}\n"
         "  - {from: I2, to: B, triggers: [{class: UZQ_AnimFSMTrigger, name: Now}]}\n");
    AGamePawn* pawn = Pawn(0);
    EXPECT_EQ(pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr), 1);
    EXPECT_EQ(pawn->AnimFSM->ProcessTriggerName(FName("Now"), -1.0f, nullptr), 1);
    // "Now" reached a trigger two intermediate states away, so the walk for events does pass the
    // transition without triggers.
    EXPECT_EQ(TransitionNamed(Arrow("I2", "B"))->Triggers(0)->bSatisfied[0], 1);
    pawn->AnimFSM->Tick(0.0f);
    // The tick does not get that far: I1 -> I2 has no trigger that could hold, so no path leads to
    // B and the pawn stays in A.
    EXPECT_EQ(StateOf(pawn), "A");
}

// Timer is the length in seconds, kept as text because it is pasted into the machine's
// description. Each tick lasts a quarter of a second.
struct TimerCase {
    const char* Rule;
    const char* Timer;
    int Ticks;
    const char* Expected;
};

class TimerTest : public AnimFSMTest, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, TheStateTimerSendsItsEventOnce) {
    Load(std::string("machine: {StartingState: A}\n"
                     "states: [{name: A, UseTimerExpiredTrigger: 1, TimerLength: ") +
         GetParam().Timer +
         "}, {name: B}]\n"
         "transitions: [{from: A, to: B, triggers: [{class: UZQ_AnimFSMTrigger, nTriggerType: 8}]}]\n");
    // The transition waits for trigger type 8 and has no event name; no event is sent by hand, so
    // reaching B proves that the timer sent it.
    AGamePawn* pawn = Pawn(0);
    for (int i = 0; i < GetParam().Ticks; ++i) pawn->AnimFSM->Tick(0.25f);
    EXPECT_EQ(StateOf(pawn), GetParam().Expected);
}

// 0.5 - 0.25 leaves time after one tick, and the second brings it to 0 and fires in that same
// tick. A length of 0 means no timer: six ticks, 1.5 s in all, change nothing.
INSTANTIATE_TEST_SUITE_P(Runtime, TimerTest,
                         testing::Values(TimerCase{"half a second is not over after one quarter", "0.5", 1, "A"},
                                         TimerCase{"half a second fires on the second quarter", "0.5", 2, "B"},
                                         TimerCase{"a zero timer never fires", "0", 6, "A"}),
                         RuleName<TimerCase>);

TEST_F(AnimFSMTest, TheBlendCountdownStopsAtOrBelowMinusThree) {
    Load(TwoWays(1, 1));
    AGamePawn* pawn = Pawn(0);
    for (int i = 0; i < 5; ++i) pawn->AnimFSM->Tick(1.0f);
    // Five steps of one second would go further, but the countdown stands still once it has
    // reached -3.
    EXPECT_FLOAT_EQ(pawn->AnimFSM->TransitionTimeRemaining, -3.0f);
    AGamePawn* other = Pawn(1);
    for (int i = 0; i < 5; ++i) other->AnimFSM->Tick(2.0f);
    // The limit is tested before a step and the result is not clamped: at -2 another step of 2 is
    // still allowed and lands on -4.
    EXPECT_FLOAT_EQ(other->AnimFSM->TransitionTimeRemaining, -4.0f);
}

TEST_F(AnimFSMTest, ThePassCountWrapsAndEveryBuildResetsIt) {
    Load(TwoWays(1, 1));
    AGamePawn* pawn = Pawn(0);
    // With a single pawn each tick adds one pass, so 255 ticks fill the counter and the next one
    // brings it back to 0.
    for (int i = 0; i < 255; ++i) pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(FSMPassCount, 255);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(FSMPassCount, 0);
    // This tick makes the count nonzero, so that the reset by building another machine instance
    // can be seen.
    pawn->AnimFSM->Tick(0.0f);
    Pawn(1);
    EXPECT_EQ(FSMPassCount, 0);
}

// Both ways have priority 2 and the first one met keeps a tie, so reaching G shows that
// transitions from None are tried before the state's own, although this one is listed last.
TEST_F(AnimFSMTest, AGlobalTransitionWinsATieWithTheStatesOwn) {
    Load("machine: {StartingState: A}\n"
         "states: [{name: A}, {name: B}, {name: G}]\n"
         "transitions:\n"
         "  - {from: A, to: B, Priority: 2, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
         "  - {from: None, to: G, Priority: 2, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n");
    AGamePawn* pawn = Pawn(0);
    pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "G");
}

// A takes over both transitions of P. The one leading to A itself has priority 9 and would win if
// it were tried, leaving the pawn in A; it is passed over, and the way to B fires with priority 1.
TEST_F(AnimFSMTest, AnInheritedTransitionBackToTheInheritingStateIsNeverTried) {
    Load("machine: {StartingState: A}\n"
         "states: [{name: A, inherits: P}, {name: P}, {name: B}]\n"
         "transitions:\n"
         "  - {from: P, to: A, Priority: 9, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
         "  - {from: P, to: B, Priority: 1, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n");
    AGamePawn* pawn = Pawn(0);
    pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "B");
}

}  // namespace
