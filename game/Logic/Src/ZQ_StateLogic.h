// State logics: the action chains an FSM state runs on entry, every tick and on exit. A node does its
// own work and then runs its children; a conditional node picks its branch by position (0 when its
// test holds, 1 when it fails, 2 in either case).
#pragma once

#include "game/Logic/Src/ZQ_Logic.h"

class UZQ_StateLogic : public UZQ_Logic {
public:
    ~UZQ_StateLogic() override;
    // Every concrete action overrides this; the base stops the program.
    virtual void Process(LogicScriptContext* Context, float DeltaTime);
    virtual void ProcessChildren(LogicScriptContext* Context, float DeltaTime);
    virtual TArray<UZQ_StateLogic*>* GetChildren() { return &Children; }

    TArrayNoInit<UZQ_StateLogic*> Children;
};

class UZQ_StateLogicCondition : public UZQ_StateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override { ProcessChildren(Context, DeltaTime); }
    void ProcessChildren(LogicScriptContext* Context, float DeltaTime) override;
    virtual int32_t LogicTest(LogicScriptContext*, float) { return 1; }
};

// Bases of the FSM framework's actions and conditional actions (and of the AI's).
class UZQ_FSMStateLogic : public UZQ_StateLogic {};
class UZQ_FSMStateLogicCondition : public UZQ_StateLogicCondition {};
