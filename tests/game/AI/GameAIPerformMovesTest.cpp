// Move lists and combos: the weighted draw, the search for a step's button window, and the combo
// condition's events when no combo runs or the last press was not taken.
#include "game/AI/Src/GameAIPerformMoves.h"

#include <gtest/gtest.h>

#include "engine/HAnim.h"
#include "tests/game/AI/AILogicFixture.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"

namespace {

UGameAIMovesList* ListOf(std::initializer_list<float> weights) {
    auto* list = new UGameAIMovesList;
    for (float w : weights) (new (list->Moves) FGameAIMoveParams())->Probability = w;
    return list;
}

int Index(UGameAIMovesList* list, FGameAIMoveParams* move) { return move ? int(move - &list->Moves(0)) : -1; }

TEST(AIMovesList, WeightsAreNotNormalised) {
    UGameAIMovesList* thirds = ListOf({30, 30, 30});
    EXPECT_EQ(Index(thirds, thirds->MoveForRoll(0.0f)), 0);
    EXPECT_EQ(Index(thirds, thirds->MoveForRoll(30.0f)), 1);
    EXPECT_EQ(Index(thirds, thirds->MoveForRoll(89.9f)), 2);
    EXPECT_EQ(Index(thirds, thirds->MoveForRoll(95.0f)), -1);
    UGameAIMovesList* halves = ListOf({60, 60, 0});
    EXPECT_EQ(Index(halves, halves->MoveForRoll(59.9f)), 0);
    EXPECT_EQ(Index(halves, halves->MoveForRoll(60.0f)), 1);
    EXPECT_EQ(Index(halves, halves->MoveForRoll(99.9f)), 1);
    delete thirds;
    delete halves;
}

class ComboDelay : public AnimFSMTest {};

TEST_F(ComboDelay, TheMiddleOfTheFirstButtonWindowWithinFiveLevels) {
    Load("machine: {StartingState: A}\n"
         "states: [{name: A}, {name: B}, {name: C}, {name: D}]\n"
         "transitions:\n"
         "  - {from: A, to: B, triggers: [{class: UZQ_AnimFSMTrigger, name: Other},"
         " {class: UZQ_AnimFSMButtonTrigger, name: P1, Button: 1, StartTick: 10, EndTick: 25}]}\n"
         "  - {from: A, to: C, triggers: [{class: UZQ_AnimFSMButtonTrigger, name: P2, Button: 2, StartTick: 10, EndTick: 11}]}\n"
         "  - {from: A, to: D, Disable: 1, triggers: [{class: UZQ_AnimFSMButtonTrigger, name: P4, Button: 4, StartTick: 1, EndTick: 3}]}\n"
         "  - {from: B, to: D, triggers: [{class: UZQ_AnimFSMButtonTrigger, name: P3, Button: 3, StartTick: 10, EndTick: 0}]}\n");
    AGamePawn* pawn = Pawn(0);
    s_hanim anim{};
    anim.timeEnd = 1.0f;
    pawn->PawnHAnim = &anim;
    AnimFSMState* a = pawn->AnimFSM->CurrentState;
    ASSERT_EQ(StateOf(pawn), "A");
    struct Case {
        int button, delay;
        const char* state;
    };
    // A window running to the animation's end (one second, 60 ticks) is aimed at its middle in ticks.
    for (const Case& c : {Case{1, 17, "A"}, Case{2, 10, "A"}, Case{3, 35, "B"}, Case{4, -1, "A"}, Case{9, -1, "A"}}) {
        const FComboMoveDelay found = GetComboMoveDelay(pawn, a, c.button, 5);
        EXPECT_EQ(found.Delay, c.delay) << c.button;
        ASSERT_NE(found.State, nullptr);
        if (found.Delay >= 0) {
            EXPECT_STREQ(found.State->InternalName.GetName(), c.state) << c.button;
        }
    }
    // Without levels to search, only the state itself.
    EXPECT_EQ(GetComboMoveDelay(pawn, a, 3, 0).Delay, -1);
    EXPECT_EQ(GetComboMoveDelay(pawn, nullptr, 1, 5).Delay, -1);
    pawn->PawnHAnim = nullptr;
}

class IsComboDoneTest : public AILogicTest {
protected:
    void SetUp() override {
        AILogicTest::SetUp();
        me.PawnHAnim = &anim;
    }
    s_hanim anim{};
};

TEST_F(IsComboDoneTest, WithoutAComboTheEventGoesWithTheNodesOwnContext) {
    UGameAIStateLogicCondition_IsComboDone node;
    node.Process(Context(), 0.0f);
    ASSERT_EQ(Instance()->DeferredEventList.Num(), 1);
    EXPECT_STREQ(Instance()->DeferredEventList(0).EventType->Name.GetName(), "EventAIComboFinished");
    EXPECT_EQ(static_cast<void*>(Instance()->DeferredEventList(0).EventContext), static_cast<void*>(Context()));
    EXPECT_EQ(node.LogicTest(Context(), 0.0f), 1);
}

TEST_F(IsComboDoneTest, AnUntakenPressSendsTheEventEveryTickAndKeepsTheCombo) {
    TArray<FGameAIComboParams> steps;
    new (steps) FGameAIComboParams();
    new (steps) FGameAIComboParams();
    controller.CurrentCombo = &steps;
    controller.NextComboMove = 1;
    controller.PawnCachedAnimSeq = anim.data;
    UGameAIStateLogicCondition_IsComboDone node;
    for (int tick = 0; tick < 2; ++tick) node.Process(Context(), 0.0f);
    ASSERT_EQ(Instance()->DeferredEventList.Num(), 2);
    EXPECT_EQ(Instance()->DeferredEventList(1).EventContext, &defaultContext);
    EXPECT_EQ(controller.CurrentCombo, &steps);
    EXPECT_EQ(node.LogicTest(Context(), 0.0f), 0);
    controller.CurrentCombo = nullptr;
}

TEST_F(IsComboDoneTest, AOneStepComboEndsAtTheFirstTickWithANewAnimation) {
    UGameAIMovesList* list = ListOf({100});
    new (list->Moves(0).Move) FGameAIComboParams{4, -1, 0};
    UGameAIStateLogic_BeginCombo begin;
    begin.MovesList = list;
    begin.Process(Context(), 0.0f);
    EXPECT_EQ(controller.CurrentCombo, &list->Moves(0).Move);
    EXPECT_EQ(controller.NextComboMove, 1);
    EXPECT_EQ(controller.ButtonTrigger->Button, 4);
    EXPECT_EQ(controller.WaitingForMoveEnd, 1);
    UGameAIStateLogicCondition_IsComboDone node;
    // The press started a new animation.
    s_hanim_data next{};
    anim.data = &next;
    node.Process(Context(), 0.0f);
    EXPECT_EQ(controller.CurrentCombo, nullptr);
    EXPECT_EQ(controller.NextComboMove, -1);
    ASSERT_EQ(Instance()->DeferredEventList.Num(), 1);
    EXPECT_EQ(Instance()->DeferredEventList(0).EventContext, &defaultContext);
    anim.data = nullptr;
    delete list;
}

TEST_F(IsComboDoneTest, APerformedMoveCancelsACombo) {
    UGameAIMovesList* list = ListOf({100});
    new (list->Moves(0).Move) FGameAIComboParams{2, -1, 1};
    new (list->Moves(0).Move) FGameAIComboParams{3, -1, 0};
    UGameAIStateLogic_BeginCombo begin;
    begin.MovesList = list;
    begin.Process(Context(), 0.0f);
    UGameAIStateLogic_PerformMove perform;
    perform.MovesList = list;
    perform.Process(Context(), 0.0f);
    EXPECT_EQ(controller.CurrentCombo, nullptr);
    EXPECT_EQ(controller.NextComboMove, -1);
    EXPECT_EQ(controller.CurrentButtonDelay, -1);
    EXPECT_EQ(controller.EmulateJoystick, 1);
    delete list;
}

}  // namespace
