// The polled input triggers (move forward, special inputs, special move) and the direction trigger,
// and the machine's reading of plain triggers' flags in place of their tick.
#include <gtest/gtest.h>

#include <memory>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/AnimFSM/AnimFSMTriggerLayout.h"
#include "game/GamePawn/GamePawn.h"
#include "game/ZQ_Input/input.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"

namespace {

// Wires a pawn, a machine instance and a single state together by hand, with no machine definition
// loaded, so that a test can tick one trigger directly. The pawn is player 0, which is why the
// tests read bSatisfied at index 0.
class StickTriggerTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        GamePawnStaticInit();  // the apron state names
        m_Pawn.PlayerNumber = 0;
        m_Input = m_Pawn.InputHandler;
        m_Input->Disabled = 0;
        m_Input->padID = 0;
        m_Instance.Pawn = &m_Pawn;
        m_Pawn.AnimFSM = &m_Instance;
        m_Instance.CurrentState = &m_State;
        // The walk rule needs the pawn's own stick switch on as well as a pushed stick, so it is
        // on by default and a test that wants it off turns it off.
        m_Pawn.SetStickEnabled(1);
    }
    // Members are destroyed in reverse order, the state first and the pawn last, so these two
    // links would point at dead objects by the time their holders are destroyed.
    void TearDown() override {
        m_Pawn.AnimFSM = nullptr;
        m_Instance.CurrentState = nullptr;
    }
    // Slots 4 and 5 of the signals hold the stick's two axes as whole numbers. The cases below use
    // values from -128 to 100.
    void Stick(int x, int y) {
        m_Input->SignalArray[4] = x;
        m_Input->SignalArray[5] = y;
    }
    AGamePawn m_Pawn;
    UZQ_InputHandler* m_Input = nullptr;  // the pawn's own
    AnimFSMMachineInstance m_Instance;
    AnimFSMState m_State;
};

struct MoveCase {
    const char* Rule;
    uint8_t Type;
    const char* State;
    int StickX;
    uint8_t AllowRun, StopOnSpline, RestrictToSpline;
    bool Holds;
};

class MoveForwardTest : public StickTriggerTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveForwardTest, TheRulesOfTheStickByType) {
    const MoveCase& c = GetParam();
    m_State.InternalName = FName(c.State);
    Stick(c.StickX, 0);
    m_Pawn.bAllowRun = c.AllowRun;
    m_Pawn.bStopMovementAlongRestrictedSpline = c.StopOnSpline;
    m_Pawn.RestrictMovementToSpline = c.RestrictToSpline;
    UGameAnimFSMMoveForwardTrigger Trigger;
    Trigger.MoveForwardType = c.Type;
    // The answer returned and the stored flag must agree, since a trigger can be read either way.
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), c.Holds ? 1 : 0);
    EXPECT_EQ(Trigger.bSatisfied[0], c.Holds ? 1 : 0);
}

// Several rows differ in one point only. A stick at 100 in Idle holds for type 0 until AllowRun is
// 1, and in ApronIdle it holds for type 1 but not for type 0. Type 8 has the same released stick
// in Walk that satisfies type 5, so the type alone makes it fail.
INSTANTIATE_TEST_SUITE_P(
    MoveForward, MoveForwardTest,
    testing::Values(MoveCase{"a pushed stick walks in the ring", 0, "Idle", 100, 0, 0, 0, true},
                    MoveCase{"just under half a deflection is released", 0, "Idle", 63, 0, 0, 0, false},
                    MoveCase{"running leaves walking to others", 0, "Idle", 100, 1, 0, 0, false},
                    MoveCase{"the ring rule does not hold on the apron", 0, "ApronIdle", 100, 0, 0, 0, false},
                    MoveCase{"the apron rule does", 1, "ApronIdle", 100, 0, 0, 0, true},
                    MoveCase{"and on its break-out state", 1, "Breakout_ApronIdle", 100, 0, 0, 0, true},
                    MoveCase{"a stopped spline holds the apron still", 2, "ApronWalk", 100, 0, 1, 1, true},
                    MoveCase{"a released stick stops", 5, "Walk", 0, 0, 0, 0, true},
                    MoveCase{"a pushed one does not", 5, "Walk", -128, 0, 0, 0, false},
                    MoveCase{"an empty meter", 7, "Walk", 0, 0, 0, 0, true},
                    MoveCase{"types beyond seven never hold", 8, "Walk", 0, 0, 0, 0, false}),
    RuleName<MoveCase>);

TEST_F(StickTriggerTest, ADisabledStickDoesNotWalk) {
    m_State.InternalName = FName("Idle");
    Stick(100, 0);
    m_Pawn.SetStickEnabled(0);  // the pawn's own switch, as scripts and the level flow turn it
    UGameAnimFSMMoveForwardTrigger Trigger;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
}

TEST_F(StickTriggerTest, SpecialInputsTakeTheFirstEntryThatHolds) {
    UGameAnimFSMSpecialInputsTrigger Trigger;
    // Kind 5 asks that block is not held and kind 0 that toward is pressed. One of them is enough:
    // with block held the first fails, and the answer then follows toward. The pointer is kept so
    // that an entry can be changed later.
    uint8_t* Kinds = new uint8_t[2]{5, 0};
    Trigger.InputTypes = Kinds;
    Trigger.InputTypesNum = 2;
    m_Input->SignalArray[EButton_TOWARD] = 0;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);  // not blocking, toward never looked at
    m_Input->SignalArray[EButton_HOLD_BLOCK] = 1;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    m_Input->SignalArray[EButton_TOWARD] = 1;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);

    // On the cage's second side character left reads the right signal.
    Kinds[0] = 1;
    // Toward is still pressed from the step before, so the second entry must be cut off or it
    // would satisfy the trigger by itself.
    Trigger.InputTypesNum = 1;
    m_Input->SignalArray[EButton_CHARACTER_RIGHT] = 1;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    m_Pawn.OnCage = 1;
    m_Pawn.OnCageIndex = 2;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);
}

// Toward is pressed and would hold, but the entry after it fails because block is held, and that
// last result is the answer. With a handler the same list would have stopped at the first entry.
TEST_F(StickTriggerTest, WithoutAHandlerTheControllersPressesAreTakenAndTheLastEntryDecides) {
    m_Pawn.InputHandler = nullptr;
    // The pawn has just let go of its handler, so the test has to delete it.
    delete m_Input;
    m_Input = nullptr;
    AGameAIController AI;
    m_Pawn.Controller = &AI;
    UGameAnimFSMSpecialInputsTrigger Trigger;
    Trigger.InputTypes = new uint8_t[2]{0, 5};
    Trigger.InputTypesNum = 2;
    AI.bPressTowardAwayButtons = 1;
    AI.bHoldingBlockButton = 1;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    // The press is used up by being read, even though the trigger as a whole did not hold.
    EXPECT_EQ(AI.bPressTowardAwayButtons, 0);
    // The controller is a local that dies before the fixture's pawn, so the pawn must let go of it
    // first.
    m_Pawn.Controller = nullptr;
}

// A computer-controlled wrestler keeps its handler, but its controller's held block button decides, so
// its guard stays up while the controller holds the button.
TEST_F(StickTriggerTest, AComputerControlledWrestlersInputsAreItsControllers) {
    AGameAIController AI;
    m_Pawn.Controller = &AI;
    m_Pawn.bIsAIControlled = 1;
    // The handler alone would say that block is free and satisfy the trigger, so the 0 below can
    // only come from the controller.
    m_Input->SignalArray[EButton_HOLD_BLOCK] = 0;
    UGameAnimFSMSpecialInputsTrigger Trigger;
    Trigger.InputTypes = new uint8_t[1]{5};
    Trigger.InputTypesNum = 1;
    AI.bHoldingBlockButton = 1;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    AI.bHoldingBlockButton = 0;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    // Under a player's control the handler's signal decides again.
    m_Pawn.bIsAIControlled = 0;
    AI.bHoldingBlockButton = 1;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    m_Pawn.Controller = nullptr;
}

TEST_F(StickTriggerTest, ASpecialMoveIsReadyAtAFullCooldownOrByLevel) {
    UGameAnimFSMSpecialMoveTrigger Trigger;
    // SpecialMove counts from 1 and the tracker's slots from 0, so 2 means slot 1, whose cooldown
    // is set below.
    Trigger.SpecialMove = 2;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);  // no tracker
    m_Pawn.StatTracker = new UGamePawnStatTracker(&m_Pawn);
    m_Pawn.StatTracker->Init();
    m_Pawn.StatTracker->m_ExperiencePoints = 500;  // level 1 opens slot 1
    m_Pawn.StatTracker->SetSpecialMoveCooldown(1, 10.0f, 0.0f);
    // 9.5 of the 10 seconds are not enough. The next tick brings the sum to 10.5 and the move is
    // ready.
    m_Pawn.StatTracker->Tick(9.5f);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    m_Pawn.StatTracker->Tick(1.0f);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    // With the cooldown ignored the level alone decides: no experience closes the slot again, and
    // 500 points open it.
    Trigger.IgnoreCooldown = 1;
    m_Pawn.StatTracker->m_ExperiencePoints = 0;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    m_Pawn.StatTracker->m_ExperiencePoints = 500;
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);
}

TEST_F(StickTriggerTest, TheDirectionTriggerTakesOnlyAHitFromItsDirection) {
    UZQ_AnimFSMDirectionTrigger Trigger;
    Trigger.Direction = 3;
    UZQ_AnimFSMDirectionTrigger Hit;
    // The incoming trigger has the same class and type in both tries, so the direction is the only
    // thing that can turn it away.
    Hit.nTriggerType = 5;
    Hit.Direction = 2;
    Trigger.TrySatisfy(&Hit, &m_Pawn);
    EXPECT_EQ(Trigger.bSatisfied[0], 0);
    Hit.Direction = 3;
    Trigger.TrySatisfy(&Hit, &m_Pawn);
    EXPECT_EQ(Trigger.bSatisfied[0], 1);
}

// A kind that leaves its tick to the base class must keep the machine's in-place flag read; a kind
// with a condition of its own must turn it off.
TEST_F(StickTriggerTest, EveryKindThatReadsItsFlagInPlaceTicksToThatFlag) {
    for (int32_t r = 0; r < GAnimFSMTriggerLayoutCount; ++r) {
        const FAnimFSMTriggerLayout& Row = GAnimFSMTriggerLayouts[r];
        SCOPED_TRACE(Row.ClassName);
        // A row may have no Create function, in which case there is nothing to test and the loop
        // moves on.
        std::unique_ptr<UZQ_AnimFSMTrigger> Trigger(Row.Create ? Row.Create() : nullptr);
        if (!Trigger || !Trigger->bTickReadsFlag) continue;
        // Both values are tried, since a tick that returned a constant would agree with one of
        // them.
        for (uint8_t Flag : {1, 0}) {
            Trigger->bSatisfied[0] = Flag;
            EXPECT_EQ(Trigger->Tick(1.0f / 60, &m_Pawn), Flag);
        }
    }
}

}  // namespace
