// State change, entry and exit: script hand-over, walk states, the pawn's posture, the help hints a
// finisher hides and the breakout re-tick.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"
#include "game/Main.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/HelpMessageRig.h"
#include "tests/support/ReportCapture.h"

namespace {

// A machine that starts in state A and goes to T on "Go"; both states are given in flow style.
std::string GoMachine(const std::string& a, const std::string& t, const std::string& transition = "") {
    // The transition text is spliced in straight before the triggers key, so a caller that passes
    // any must end it with a comma and a space, as Into does. An empty one still leaves a valid
    // mapping.
    return "machine: {StartingState: A}\n"
           "states:\n"
           "  - " + a + "\n"
           "  - " + t + "\n"
           "transitions: [{from: A, to: T, " + transition + "triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}]\n";
}

// From A to the state given, on "Go".
std::string Into(const std::string& target) {
    return GoMachine("{name: A, scripts: [A_01]}", target, "BlendTime: 0.25, ");
}

// Fires the trigger by name, then ticks with zero time, so the transition is taken while no timer
// moves on. That lets the tests compare durations with their exact starting values.
void Go(AGamePawn* pawn) {
    pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
}

// The 0.25 BlendTime in Into belongs to the transition, so the starting state, which no transition
// leads to, must show a duration of 0. Pawn 2 is used so that the global name tables are checked
// at an index other than zero.
TEST_F(AnimFSMTest, TheStartingStateIsEnteredWithItsScriptAndNoBlend) {
    Load(Into("{name: T}"));
    AGamePawn* pawn = Pawn(2);
    EXPECT_EQ(StateOf(pawn), "A");
    EXPECT_EQ(pawn->AnimFSM->PreviousState, nullptr);
    EXPECT_EQ(Script(pawn).Name, FName("A_01"));
    EXPECT_EQ(Script(pawn).TransitionDuration, 0.0f);
    EXPECT_EQ(g_FSMStateName[2], FName("A"));
    EXPECT_EQ(g_ScriptName[2], FName("A_01"));
}

TEST_F(AnimFSMTest, EnteringAnAttackStateSpendsItsCostsAndRecordsTheAttempt) {
    // The costs are taken only on request of the state, so both bApply fields are set here. The
    // tracker then goes from 100 to 70 energy and from 50 to 30 finisher.
    Load(Into("{name: T, StateType: 2, AttackCategory: 3, bApplyEnergyCostAttempt: 1, bApplyFinisherCostAttempt: 1}"));
    AGamePawn* pawn = Pawn(1);
    pawn->StatTracker = new UGamePawnStatTracker(pawn);
    pawn->StatTracker->Init();
    pawn->StatTracker->AddEnergy(100.0f);
    pawn->StatTracker->AddFinisher(50.0f);
    UZQ_DamageSetter Costs;
    Costs.EnergyCostAttempt = 30;
    Costs.FinisherCostAttempt = 20;
    // DamageSet points at a local, so it is set just for the transition and taken back before
    // Costs goes out of scope.
    pawn->AnimFSM->DamageSet = &Costs;
    Go(pawn);
    pawn->AnimFSM->DamageSet = nullptr;
    EXPECT_EQ(StateOf(pawn), "T");
    EXPECT_EQ(pawn->AttackCategory, 3);
    EXPECT_EQ(pawn->StatTracker->GetEnergyLevel(), 70.0f);
    EXPECT_EQ(pawn->StatTracker->GetFinisherLevel(), 30.0f);
    // The attempt is recorded under the name of the state entered, and index 0 is where this
    // single attempt is found.
    EXPECT_TRUE(pawn->StatTracker->LastAttackAttempts(0).Attack == FName("T"));
}

struct WalkCase {
    const char* Rule;
    int AdHoc;
    float Speed;
};

class WalkTest : public AnimFSMTest, public testing::WithParamInterface<WalkCase> {};

// The script player is handed the name Disable and no script, although the walk state lists two.
// The walk's speed comes from the ad hoc setting instead.
TEST_P(WalkTest, AWalkStateSwitchesTheScriptPlayerOff) {
    g_GameSettings.bAdHoc = GetParam().AdHoc;
    // Nothing but its name marks the target as a walk state, and GoMachine always leads to T, so
    // the machine is spelled out here. Its two scripts would call for a random draw if it were
    // entered like an ordinary state.
    Load("machine: {StartingState: A}\n"
         "states: [{name: A, scripts: [A_01]}, {name: Walk, scripts: [W_01, W_02]}]\n"
         "transitions: [{from: A, to: Walk, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}]\n");
    AGamePawn* pawn = Pawn(0);
    const uint32_t before = GameRand.Rand();
    // Seeding right before the transition makes the generator's position a witness: if its next
    // number equals the first one of a fresh generator with the same seed, entering the state drew
    // nothing.
    GameRand.SetSeed(7);
    Go(pawn);
    // The setting is global, so it is put back before the checks and does not reach later tests.
    g_GameSettings.bAdHoc = 0;
    EXPECT_EQ(Script(pawn).Name, FName("Disable"));
    EXPECT_EQ(Script(pawn).Script, nullptr);
    EXPECT_FLOAT_EQ(WalkSpeed, GetParam().Speed);
    EXPECT_TRUE(pawn->blendPopCorrection);
    // The entry starts the correction at 0.1, and the zero-time tick in Go leaves it there.
    EXPECT_FLOAT_EQ(pawn->blendPopCorrectionTimer, 0.1f);
    // No script was drawn for the walk state.
    CQorRand same;
    same.SetSeed(7);
    EXPECT_EQ(GameRand.Rand(), same.Rand());
    (void)before;
}

INSTANTIATE_TEST_SUITE_P(StateChange, WalkTest,
                         testing::Values(WalkCase{"an ad hoc game walks faster", 1, 1.35f},
                                         WalkCase{"other games walk at speed 1", 0, 1.0f}),
                         RuleName<WalkCase>);

TEST_F(AnimFSMTest, AStateWithScriptsDrawsOneOfThem) {
    Load(Into("{name: T, scripts: [T_00, T_01, T_02]}"));
    AGamePawn* pawn = Pawn(1);
    // The seed is set after the pawn exists, so numbers drawn while it was set up cannot shift the
    // one under test.
    GameRand.SetSeed(1234);
    CQorRand same;
    same.SetSeed(1234);
    // Repeats the choice by hand: the first number after seeding, modulo the three scripts, gives
    // an index from 0 to 2.
    const uint32_t expected = same.Rand() % 3;
    Go(pawn);
    AnimFSMState* t = pawn->AnimFSM->CurrentState;
    // The index drawn is kept per player in the shared state, hence slot 1 for pawn 1.
    EXPECT_EQ(t->CurrentAnimTreeIndex[1], expected);
    EXPECT_EQ(Script(pawn).Name, t->ScriptName[expected]);
    EXPECT_FLOAT_EQ(Script(pawn).TransitionDuration, 0.25f);
}

struct KeepCase {
    const char* Rule;
    const char* Target;
};

class KeepScriptTest : public AnimFSMTest, public testing::WithParamInterface<KeepCase> {};

TEST_P(KeepScriptTest, TheOldScriptKeepsPlaying) {
    Load(Into(GetParam().Target));
    AGamePawn* pawn = Pawn(0);
    // The name alone would not reveal a restart of the same script, so the number of starts is
    // compared as well.
    const int32_t starts = static_cast<RecordingScriptPlayer*>(pawn->ScriptPlayer)->Starts;
    Go(pawn);
    EXPECT_EQ(StateOf(pawn), "T");
    EXPECT_EQ(static_cast<RecordingScriptPlayer*>(pawn->ScriptPlayer)->Starts, starts);
    EXPECT_EQ(Script(pawn).Name, FName("A_01"));
}

INSTANTIATE_TEST_SUITE_P(StateChange, KeepScriptTest,
                         testing::Values(KeepCase{"a state without scripts", "{name: T}"},
                                         KeepCase{"a state whose script is none", "{name: T, scripts: [None]}"}),
                         RuleName<KeepCase>);

// T and U both put the pawn in reaction state 10, but only T gives a collision type. The first
// entry sets the ground shape, and the second shows what is not repeated when the pawn goes from
// one such state to another.
TEST_F(AnimFSMTest, EntryAppliesCollisionReactionAndTheGroundShapeOnce) {
    Load("machine: {StartingState: A}\n"
         "states: [{name: A}, {name: T, CharacterCollisionType: 2, ReactionState: 10}, {name: U, ReactionState: 10}]\n"
         "transitions:\n"
         "  - {from: A, to: T, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
         "  - {from: T, to: U, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n");
    AGamePawn* pawn = Pawn(0);
    Go(pawn);
    // The state's 2 is not copied as it stands but reaches the pawn as 12. U gives no type, so the
    // 12 is still there after the second transition.
    EXPECT_EQ(pawn->CharCollisionType, 12);
    EXPECT_EQ(pawn->CurrentReactionState, 10);
    EXPECT_EQ(pawn->enableTwoCylinderMode, 1);
    EXPECT_FLOAT_EQ(pawn->broadPhaseWidthScale, pawn->GroundWidthScale);
    EXPECT_FLOAT_EQ(pawn->broadPhaseHeightScale, pawn->GroundLengthScale);
    // A second lying state leaves the shape alone.
    pawn->broadPhaseWidthScale = 3.0f;
    // The 3.0 above and the 5 here are markers that the ground shape would overwrite if it were
    // applied again.
    pawn->WhenBroadphaseLastGrew = 5;
    Go(pawn);
    EXPECT_EQ(StateOf(pawn), "U");
    EXPECT_FLOAT_EQ(pawn->broadPhaseWidthScale, 3.0f);
    EXPECT_EQ(pawn->WhenBroadphaseLastGrew, 5);
    EXPECT_EQ(pawn->CharCollisionType, 12);
}

TEST_F(AnimFSMTest, LeavingAFinisherMarksItUsedAndHidesTheHelpLeavingASignatureOnlyHides) {
    struct Case {
        uint8_t CombatType;
        uint32_t Used;
        bool Hidden;
    };
    // The position in the table is also the pawn's number. Each case needs its own pawn, because
    // Go leaves the pawn in T, which has no way out.
    const Case Cases[] = {{ECombatType_FINISHER, 1, true}, {ECombatType_EXTREME_SIGNATURE, 0, true},
                          {ECombatType_STRIKE, 0, false}};
    Load(Into("{name: T}"));
    for (int p = 0; p < 3; ++p) {
        const Case& c = Cases[p];
        SCOPED_TRACE(testing::Message() << "combat type " << int(c.CombatType));
        AGamePawn* pawn = Pawn(p);
        // A new manager in each round keeps the flags and the fade of one case out of the next.
        FScopedHelpManager Help;
        // The message sits in slot 3, which is none of the pawn numbers 0 to 2, so the slot that
        // gets hidden is not simply that of the pawn leaving its state.
        Help->Show(3, HelpMessageID_ComboHelp);
        for (int i = 0; i < 40; ++i) Help->Messages[3].Update(0.0f);  // on screen
        // State A sets no combat type, so the exit goes by what the pawn itself carries at that
        // moment.
        pawn->CombatType = c.CombatType;
        Go(pawn);
        EXPECT_EQ(Help.Flags(p).GetFlags(EGMNF_UsedFinisher), c.Used);
        // A timer of 0.5 means that the fade has been started, and 0 that the message was left
        // alone.
        EXPECT_EQ(Help->Messages[3].m_FadingOutTimer, c.Hidden ? 0.5f : 0.0f);
    }
}

TEST_F(AnimFSMTest, AMasterStateWithoutSlaveDataIsReported) {
    Load(Into("{name: T, StateType: 5}"));
    AGamePawn* pawn = Pawn(0);
    // The capture begins once the pawn is in A, so the expected text is what the transition alone
    // reports. The gap in the data does not stop the entry: the pawn still ends up in T.
    ReportCapture report;
    Go(pawn);
    EXPECT_EQ(StateOf(pawn), "T");
    EXPECT_EQ(report.Text(), "No SlaveTriggerName for the index 0 in the state T\n");
}

TEST_F(AnimFSMTest, AScaleOffsetTurnBackWithAZeroTotalEndsAtEight) {
    Load(Into("{name: T}"));
    AGamePawn* pawn = Pawn(0);
    pawn->ScaleOffsetInterpCurrent = 3;
    pawn->ScaleOffsetInterpTotal = 0;
    Go(pawn);
    // The 3 it started from is dropped: both counters become 8 and the step is -1, so the offset
    // counts down from 8.
    EXPECT_EQ(pawn->ScaleOffsetInterpCurrent, 8);
    EXPECT_EQ(pawn->ScaleOffsetInterpTotal, 8);
    EXPECT_EQ(pawn->ScaleOffsetInterpDelta, -1);
}

struct BreakoutCase {
    const char* Rule;
    bool Ai;
    int Resettable;
};

class BreakoutTest : public AnimFSMTest, public testing::WithParamInterface<BreakoutCase> {};

TEST_P(BreakoutTest, EnteringABreakoutStateClearsOnlyAnAIPawnsResettableFlags) {
    Load(Into("{name: T}"));
    AGamePawn* pawn = Pawn(0);
    AGameAIController controller;
    // T is a breakout state only because the controller's list names it, as nothing in the machine
    // says so. For the human case the same controller is filled in but not attached.
    controller.BreakoutStates(0) = FName("T");
    if (GetParam().Ai) pawn->Controller = &controller;
    GameCustomFlagManager* flags = GameCustomFlagManager::Singleton();
    flags->AllocateFlags(pawn->StateCustomFlags);
    // Both flags are raised after A was entered, so only the entry into T can clear them.
    // KnockOut_NoReset must survive in both cases, while NoPin tells the AI pawn from the human
    // one.
    flags->SetFlag(pawn->StateCustomFlags, FName("NoPin"), 1);
    flags->SetFlag(pawn->StateCustomFlags, FName("KnockOut_NoReset"), 1);
    Go(pawn);
    EXPECT_EQ(flags->GetFlag(pawn->StateCustomFlags, FName("NoPin")), GetParam().Resettable);
    EXPECT_EQ(flags->GetFlag(pawn->StateCustomFlags, FName("KnockOut_NoReset")), 1);
}

INSTANTIATE_TEST_SUITE_P(StateChange, BreakoutTest,
                         testing::Values(BreakoutCase{"an AI pawn", true, 0}, BreakoutCase{"a human pawn", false, 1}),
                         RuleName<BreakoutCase>);

// Entering a breakout state ticks the machine once more, which selects T's way out but does not
// take it. The pawn therefore rests in T until the next ProcessTransitions, which returns 1 and
// moves it to U.
TEST_F(AnimFSMTest, TheBreakoutReTickSelectsForTheNextFiring) {
    Load("machine: {StartingState: A}\n"
         "states: [{name: A}, {name: T}, {name: U}]\n"
         "transitions:\n"
         "  - {from: A, to: T, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
         "  - {from: T, to: U, triggers: [{class: UZQ_AnimFSMTrigger, name: Then}]}\n");
    AGamePawn* pawn = Pawn(0);
    AGameAIController controller;
    controller.BreakoutStates(1) = FName("T");
    pawn->Controller = &controller;
    // The trigger named Then is never fired, so its flag for player 0 is raised by hand, before
    // Go, to be found by the extra tick.
    TransitionNamed(Arrow("T", "U"))->Triggers(0)->bSatisfied[0] = 1;
    Go(pawn);
    EXPECT_EQ(StateOf(pawn), "T");
    EXPECT_EQ(pawn->AnimFSM->selectedTransition, TransitionNamed(Arrow("T", "U")));
    EXPECT_EQ(pawn->AnimFSM->ProcessTransitions(), 1);
    EXPECT_EQ(StateOf(pawn), "U");
}

}  // namespace

namespace {

// From A, of the state type given, to a plain T on "Go".
std::string From(int stateType) {
    return GoMachine("{name: A, StateType: " + std::to_string(stateType) + "}", "{name: T}");
}

// Each setting is given a value other than the one the exit restores, so that none passes by
// accident. Most go back to 0, but gravity returns to 1 and the rope volume to -1.
TEST_F(AnimFSMTest, LeavingAStateUndoesItsPerStateSettings) {
    Load(From(0));
    AGamePawn* pawn = Pawn(0);
    pawn->SetGravity(0);
    pawn->bAllowRun = 1;
    pawn->HomingTime = 2.0f;
    pawn->BVScaleOverride = 1.5f;
    pawn->lastRopeTriggerVolumeName = 3;
    pawn->DecayMeteredAction = 1;
    pawn->UseQueuedTarget = 1;
    pawn->EnableBodyTracking = 1;
    pawn->BackgroundFloorCollisionDisable = 1;
    pawn->bReversalWindowOpen = 1;
    pawn->bIsUsingTurnbuckle = 1;
    // A time scale this pawn started from the state it leaves.
    GEngineLoop.m_GameTimeScaleCurrent = GEngineLoop.m_GameTimeScaleTarget = 0.25f;
    GEngineLoop.m_GameTimeScaleTickCount = 12;
    GEngineLoop.m_pPawnIntiatingTimeScale = pawn;
    // The pawn and the state recorded here both match the exit about to happen. This has to be
    // written before Go, since CurrentState is T afterwards.
    GEngineLoop.m_pStateTimeScaleInitiatedFrom = pawn->AnimFSM->CurrentState;
    Go(pawn);
    // The values are copied out before Reset, which would otherwise supply the very numbers to be
    // checked. Reset comes ahead of the checks so that the changed time scale does not leak into
    // other tests.
    const float Current = GEngineLoop.m_GameTimeScaleCurrent;
    const int32_t Ticks = GEngineLoop.m_GameTimeScaleTickCount;
    GEngineLoop.Reset();
    EXPECT_EQ(StateOf(pawn), "T");
    EXPECT_EQ(pawn->bGravity, 1);
    EXPECT_EQ(pawn->bAllowRun, 0);
    EXPECT_EQ(pawn->HomingTime, 0.0f);
    EXPECT_EQ(pawn->BVScaleOverride, 0.0f);
    EXPECT_EQ(pawn->lastRopeTriggerVolumeName, -1);
    EXPECT_EQ(pawn->DecayMeteredAction, 0);
    EXPECT_EQ(pawn->UseQueuedTarget, 0);
    EXPECT_EQ(pawn->EnableBodyTracking, 0);
    EXPECT_EQ(pawn->BackgroundFloorCollisionDisable, 0);
    EXPECT_EQ(pawn->bReversalWindowOpen, 0);
    EXPECT_EQ(pawn->bIsUsingTurnbuckle, 0);
    EXPECT_EQ(Current, 1.0f);
    EXPECT_EQ(Ticks, 0);
}

TEST_F(AnimFSMTest, AnEliminatedWrestlerStaysOutOfTheWayWhateverStateHeEnters) {
    Load(From(0));
    AGamePawn* pawn = Pawn(0);
    pawn->bDead = 1;
    pawn->DeathType = 12;
    Go(pawn);
    // T gives neither a reaction state nor a collision type, so the 64 and the 1 come from the
    // pawn being dead with this death type.
    EXPECT_EQ(pawn->CurrentReactionState, 64);
    EXPECT_EQ(pawn->CharCollisionType, 1);
}

// The paired-move leader's state ends: the slaves it held go free, and a dead leader's stick stays off.
TEST_F(AnimFSMTest, LeavingAPairedMoveLetsItsSlavesGo) {
    ReportCapture report;  // the leader's state has no slave data of its own
    Load(From(5));
    AGamePawn* master = Pawn(0);
    AGamePawn* slave = Pawn(1);
    master->bIsPuppetMaster = 1;
    // Add makes room for one pointer and returns the index of the new slot, which is then filled.
    // The element size has to be passed by hand and must match the pointer type.
    master->PuppetSlavesList(master->PuppetSlavesList.Add(1, sizeof(AGamePawn*))) = slave;
    // The pair is linked in both directions, and the exit has to cut both: the leader's list and
    // queued slave as well as the slave's pointer back to its leader.
    slave->OwningPuppetMaster = master;
    master->QueuedPuppetSlave = slave;
    Go(master);
    EXPECT_EQ(StateOf(master), "T");
    EXPECT_EQ(master->bIsPuppetMaster, 0);
    EXPECT_EQ(master->PuppetSlavesList.Num(), 0);
    EXPECT_EQ(master->QueuedPuppetSlave, nullptr);
    EXPECT_EQ(slave->OwningPuppetMaster, nullptr);
}

}  // namespace
