// State logics: the action chains an FSM state runs on entry, every tick and on exit. A node does its
// own work and then runs its children; a conditional node picks its branch by position (0 when its
// test holds, 1 when it fails, 2 in either case).
#pragma once

#include "engine/NGC/NGC_Debug.h"
#include "game/Logic/Src/ZQ_Logic.h"

class UZQ_StateLogic : public UZQ_Logic {
public:
    ~UZQ_StateLogic() override {
        for (int32_t i = 0; i < Children.Num(); ++i) delete Children(i);
        Children.Empty();
    }
    // Every concrete action overrides this; the base stops the program.
    virtual void Process(LogicScriptContext*, float) {
        QorAssertFail("0", "ZQ_StateLogic", __LINE__, "Undefined Process called\n");
    }
    // Runs every child in order, passing over empty slots.
    virtual void ProcessChildren(LogicScriptContext* Context, float DeltaTime) {
        TArray<UZQ_StateLogic*>& List = *GetChildren();
        for (int32_t i = 0; i < List.Num(); ++i)
            if (List(i)) List(i)->Process(Context, DeltaTime);
    }
    virtual TArray<UZQ_StateLogic*>* GetChildren() { return &Children; }

    TArrayNoInit<UZQ_StateLogic*> Children;
};

class UZQ_StateLogicCondition : public UZQ_StateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override { ProcessChildren(Context, DeltaTime); }
    // Child 0 when the test holds, else child 1; then child 2. The test runs once, and not at all
    // without children.
    void ProcessChildren(LogicScriptContext* Context, float DeltaTime) override {
        TArray<UZQ_StateLogic*>& List = *GetChildren();
        const int32_t n = List.Num();
        if (n >= 1 && LogicTest(Context, DeltaTime)) {
            if (List(0)) List(0)->Process(Context, DeltaTime);
        } else if (n >= 2) {
            if (List(1)) List(1)->Process(Context, DeltaTime);
        }
        if (n >= 3 && List(2)) List(2)->Process(Context, DeltaTime);
    }
    virtual int32_t LogicTest(LogicScriptContext*, float) { return 1; }
};

// Bases of the FSM framework's actions and conditional actions (and of the AI's).
class UZQ_FSMStateLogic : public UZQ_StateLogic {};
class UZQ_FSMStateLogicCondition : public UZQ_StateLogicCondition {};
