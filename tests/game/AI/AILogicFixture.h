// A computer wrestler and its target for the tests of the AI's condition leaves and state actions: a
// controller that plays "me", whose AI instance runs one behaviour, so that a logic node given the
// behaviour's script context reaches the controller, its pawn and its target.
#pragma once

#include <gtest/gtest.h>

#include "tests/game/AI/AITestSupport.h"

class AILogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        Behaviour* b = new Behaviour(&log, "B", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
        machine = b->Machine;
        delete b;
        new (asset.Machines) UZQ_FSMMachine*(machine);
        controller.Pawn = &me;
        controller.OwnPawn = &me;
        controller.CurrentTarget = &target;
        controller.TotalDifficultyValues = 10;
        controller.DefaultAIEventContext = &defaultContext;
        controller.AIFSMComponent->Owner = &controller;
        controller.AIFSMComponent->FSMAsset = &asset;
        controller.AIFSMComponent->InitComponent();
        for (AGamePawn* p : {&me, &target}) {
            p->m_Body = p->m_Head = p->m_Arms = p->m_Legs = FGameHealthPart{100, 100};
            p->Location = FVector(0.0f, 0.0f, 0.0f);
            p->Rotation = FRotator(0.0f, 0.0f, 0.0f);
        }
        target.Location = FVector(100.0f, 0.0f, 0.0f);
    }
    UZQ_AIFSMInstance* Instance() { return controller.AIFSMComponent->FSMInstance; }
    UZQ_AIFSMScriptContext* Context() { return Instance()->ContextOf(machine); }
    template <class Leaf>
    int32_t Test(Leaf& leaf) {
        return leaf.Process(Context());
    }

    std::vector<std::string> log;
    UZQ_AIEventContext defaultContext;
    AGamePawn me, target;
    UZQ_AIFSM asset;
    UZQ_FSMMachine* machine = nullptr;
    AGameAIController controller;
};
