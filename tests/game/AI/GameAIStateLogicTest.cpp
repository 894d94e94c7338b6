// The AI's small state actions: difficulty changes and the difficulty scale, the shake delay from two
// rates, the emulated block button and the named trigger the animation state machine takes.
#include "game/AI/Src/GameAIStateLogic.h"

#include <gtest/gtest.h>

#include "game/AI/Src/AINamedTriggersManager.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/ZQ_Input/ZQ_Input.h"
#include "tests/game/AI/AILogicFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// A child that notes that it ran.
class Noted : public UZQ_FSMStateLogic {
public:
    // The vector is borrowed, not copied: entries land in the caller's own log, which has to
    // outlive this object.
    explicit Noted(std::vector<std::string>* InLog) : Log(InLog) {}
    void Process(LogicScriptContext*, float) override { Log->push_back("ran"); }
    std::vector<std::string>* Log;
};

// Fixture that gives the action under test a machine block with two variables in it. The int takes
// bytes 8 to 11 and the float bytes 12 to 15, so a write through one descriptor leaves the other's
// value alone and the block must be at least 16 bytes long.
class StateAction : public AILogicTest {
protected:
    void SetUp() override {
        AILogicTest::SetUp();
        // Room for an int variable at 8 and a float at 12 in the machine's block.
        machine->MachineVarsStorageSize = 16;
        // The size was changed after the base SetUp ran, so the instance is dropped and set up
        // again under the new size; without this the two offsets could lie outside the block.
        controller.AIFSMComponent->DestroyInstance();
        controller.AIFSMComponent->InitComponent();
        intVar.VarName = FName("Count");
        intVar.VarScope = fsm_vs_Machine;
        intVar.VarOffset = 8;
        // Copying first carries the machine scope over; only name, type and offset are then
        // replaced. A later change to intVar does not reach floatVar.
        floatVar = intVar;
        floatVar.VarName = FName("Share");
        floatVar.VarType = fsm_vtype_Float;
        floatVar.VarOffset = 12;
    }
    void Run(UZQ_StateLogic& logic) { logic.Process(Context(), 1.0f / 60.0f); }
    FZQ_FSMVariable intVar, floatVar;
};

TEST_F(StateAction, ChangeGameDifficultyStaysWithinZeroToTwo) {
    struct Case {
        int32_t level, delta, want;
    };
    // Steps past either end stop at the bound: 2 + 1 stays 2 and 0 - 1 stays 0. In the last case
    // the sum does not fit in an int32_t, and the level is expected to stay at 1 instead of
    // jumping to a bound.
    for (const Case& c : {Case{2, 1, 2}, Case{0, -1, 0}, Case{1, 1, 2}, Case{2, -2, 0}, Case{1, 0x7FFFFFFF, 1}}) {
        controller.SetCurrentGameDifficultyLevel(c.level);
        UGameAIStateLogic_ChangeGameDifficulty change;
        change.Delta = c.delta;
        Run(change);
        EXPECT_EQ(controller.CurrentDifficultyLevel, c.want) << c.level << " " << c.delta;
    }
}

TEST_F(StateAction, ScaleForDifficultyWritesMinToMaxByTheLevel) {
    UGameAIStateLogic_ScaleForDifficulty scale;
    scale.Min = 10.0f;
    scale.Max = 30.0f;
    scale.Variable = floatVar;
    controller.CurrentDifficultyLevel = 0;
    Run(scale);
    EXPECT_EQ(Context()->GetFloatVariable(floatVar), 10.0f);
    // Written straight into the field, because the top of the scale lies beyond the levels 0 to 2
    // that the difficulty action keeps to.
    controller.CurrentDifficultyLevel = controller.TotalDifficultyValues;
    Run(scale);
    EXPECT_EQ(Context()->GetFloatVariable(floatVar), 30.0f);
    controller.CurrentDifficultyLevel = 2;
    Run(scale);
    // 14 is a fifth of the way from 10 to 30, so level 2 has to be a fifth of
    // TotalDifficultyValues.
    EXPECT_FLOAT_EQ(Context()->GetFloatVariable(floatVar), 14.0f);

    // Into an int variable the value is cut toward zero.
    scale.Variable = intVar;
    controller.CurrentDifficultyLevel = 0;
    // Level 0 yields Min itself, so Max has no part here. The negative case tells cutting from
    // rounding down, which would give -3.
    for (const auto& [min, want] : {std::pair{2.9f, 2}, std::pair{-2.9f, -2}}) {
        scale.Min = min;
        Run(scale);
        EXPECT_EQ(Context()->GetIntVariable(intVar), want) << min;
    }
    // The bounds from variables of either type.
    Context()->SetFloatVariable(floatVar, 5.5f);
    Context()->SetIntVariable(intVar, 7);
    // At the top level the result is the upper bound, the int 7 turned into a float. floatVar is
    // both the lower bound and the destination, so its 5.5 is replaced by the result.
    scale.UseVariableMin = scale.UseVariableMax = 1;
    scale.DifficultyVarMin = floatVar;
    scale.DifficultyVarMax = intVar;
    scale.Variable = floatVar;
    controller.CurrentDifficultyLevel = controller.TotalDifficultyValues;
    Run(scale);
    EXPECT_EQ(Context()->GetFloatVariable(floatVar), 7.0f);
}

TEST_F(StateAction, ScaleForDifficultyNeedsANamedVariable) {
    // Variable keeps its default name, which is what the check refuses.
    UGameAIStateLogic_ScaleForDifficulty scale;
    EXPECT_DEATH(Run(scale), QuotedAssert("Variable.VarName != NAME_None", "GameAIStateCheck"));
}

TEST_F(StateAction, ShakeDelayFromTheRates) {
    struct Case {
        int32_t slowest, fastest;
        float low, high;
    };
    // Rates of zero or less stand for the start delay of 0.4 s.
    for (const Case& c : {Case{5, 5, 0.2f, 0.2f}, Case{1, 2, 0.5f, 1.0f}, Case{0, 0, 0.4f, 0.4f}, Case{-3, 4, 0.25f, 0.4f}})
        for (int draw = 0; draw < 20; ++draw) {
            // The delay may fall anywhere between the bounds, hence 20 tries, each with a fresh
            // action. A delay is one over a rate, so the slowest rate gives the longest: 1 to 2
            // shakes per second mean 0.5 to 1 s.
            UGameAIStateLogic_PlayShakeStickMinigame play;
            play.NumShakesPerSecMin = c.slowest;
            play.NumShakesPerSecMax = c.fastest;
            Run(play);
            EXPECT_GE(controller.ShakeStickDelayTime, c.low) << c.slowest << " " << c.fastest;
            EXPECT_LE(controller.ShakeStickDelayTime, c.high) << c.slowest << " " << c.fastest;
        }
}

TEST_F(StateAction, EmulatedBlockIsOfferedReleaseOnlyClearsTheFlag) {
    UGameAIStateLogic_EmulateControllerInput input;
    input.EmulatedInput = 1;
    // Set beforehand so that the release has something to clear. The release also has to come
    // before the press, since the press raises WaitingForMoveEnd, which the release must leave at
    // 0.
    controller.bHoldingBlockButton = 1;
    Run(input);
    EXPECT_EQ(controller.bHoldingBlockButton, 0);
    EXPECT_EQ(controller.WaitingForMoveEnd, 0);
    input.EmulatedInput = 0;
    Run(input);
    EXPECT_EQ(controller.bHoldingBlockButton, 1);
    EXPECT_EQ(controller.WaitingForMoveEnd, 1);
    EXPECT_EQ(controller.EmulatedButtonTrigger->Button, EButton_HOLD_BLOCK);
    EXPECT_NE(controller.EmulatedButtonTrigger, controller.ButtonTrigger);
    // Both flags are checked after both runs, so the second input must not undo what the first one
    // set.
    for (uint8_t which : {2, 3}) {
        input.EmulatedInput = which;
        Run(input);
    }
    EXPECT_EQ(controller.bPressTowardAwayButtons, 1);
    EXPECT_EQ(controller.bPressCharacterLeftRightButtons, 1);
}

TEST_F(StateAction, ANamedTriggerIsTakenOnceByTheAnimationTrigger) {
    me.PlayerNumber = 1;
    UGameAIStateLogic_AINamedTrigger raise;
    raise.AITriggerName = FName("PINNOW");
    // Half a second is 30 frames, so when the second Tick finds nothing one frame later, the
    // trigger was used up by the first and had not run out.
    raise.triggerLifetime = 0.5f;
    // Its children are not run.
    new (raise.Children) UZQ_StateLogic*(new Noted(&log));
    Run(raise);
    EXPECT_TRUE(log.empty());
    UGameAnimFSMAINamedTrigger taken;
    taken.AITriggerName = FName("PINNOW");
    EXPECT_EQ(taken.Tick(1.0f / 60.0f, &me), 1);
    EXPECT_EQ(taken.Tick(1.0f / 60.0f, &me), 0);
    // The manager is shared by the whole program; releasing it keeps triggers from reaching the
    // next test.
    AINamedTriggersManager::Release();
}

}  // namespace
