// Hand-built AI assets for the AI runtime's tests: behaviour machines whose priority level and entry
// condition the test sets between ticks, and whose states log what they do.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/ZQ_AIController.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "game/AI/Src/ZQ_AIStateLogic.h"
#include "tests/game/FSM/FSMTestSupport.h"

// Priority block: notes "prio <name>" and writes the level the test holds into the priority variable.
class SetLevel : public UZQ_FSMStateLogic {
public:
    SetLevel(std::vector<std::string>* InLog, std::string InName, const float* InLevel, FZQ_FSMVariable InVar)
        : Log(InLog), Name(std::move(InName)), Level(InLevel), Var(InVar) {}
    void Process(LogicScriptContext* Context, float) override {
        Log->push_back("prio " + Name);
        static_cast<UZQ_FSMScriptContext*>(Context)->SetFloatVariable(Var, *Level);
    }
    std::vector<std::string>* Log;
    std::string Name;
    const float* Level;
    FZQ_FSMVariable Var;
};

// A condition leaf that answers what the test holds.
class Switch : public UZQ_FSMLogicLeaf {
public:
    explicit Switch(const int* InAnswer) : Answer(InAnswer) {}
    int32_t Process(LogicScriptContext*) override { return *Answer; }
    const int* Answer;
};

// Names keep pointing at the text they were made from, so texts built at run time are kept for good.
inline const char* Kept(const std::string& Text) {
    static std::set<std::string> Texts;
    return Texts.insert(Text).first->c_str();
}

// A conditional action that runs its first child while the test holds a nonzero answer.
class SwitchCondition : public UZQ_FSMStateLogicCondition {
public:
    explicit SwitchCondition(const int* InAnswer) : Answer(InAnswer) {}
    int32_t LogicTest(LogicScriptContext*, float) override { return *Answer; }
    const int* Answer;
};

inline UZQ_FSMEvent* MakeEvent(const char* Name) {
    auto* Event = new UZQ_FSMEvent;
    Event->Name = FName(Name);
    return Event;
}

inline UZQ_StateLogic_SendEventToSelf* SendToSelf(const char* Name) {
    auto* L = new UZQ_StateLogic_SendEventToSelf;
    L->EventType = MakeEvent(Name);
    return L;
}

inline UZQ_FSMLogic_EventReceived* Received(const char* Name) {
    auto* L = new UZQ_FSMLogic_EventReceived;
    L->EventToCheckFor = MakeEvent(Name);
    return L;
}

// One behaviour: machine "<name>" with state "<name>.S" (logged), a priority block and an entry
// transition from no state to "<name>.S" on Entry. Priority at 0 and TimeDelta at 4 of its machine block.
struct Behaviour {
    Behaviour(std::vector<std::string>* Log, const std::string& Name, uint8_t Class, uint8_t Type, float InLevel) {
        Level = InLevel;
        Machine = new UZQ_AIMachine;
        Machine->Name = FName(Kept(Name));
        Machine->PriorityClass = Class;
        Machine->BehaviorType = Type;
        Machine->MachineVarsStorageSize = 8;
        Machine->PriorityVariable.VarOffset = 0;
        Machine->TimeDeltaVariable.VarOffset = 4;
        Machine->LogicBlocks[3] = new SetLevel(Log, Name, &Level, Machine->PriorityVariable);
        State = AddState(Machine, LoggedState(Kept(Name + ".S"), Log));
        Machine->StartingState = State;
        AddTransition(Machine, fsm_tl_PreStepTransitions, nullptr, State, new Switch(&Entry));
        Machine->PostLoad();
    }
    UZQ_AIMachine* Machine;
    UZQ_FSMState* State;
    float Level = 0.0f;
    int Entry = 0;
};

// An asset of behaviours (added in asset order) run by a controller's component, so that logic nodes
// reach the controller. The asset owns its machines.
struct AIRig {
    Behaviour& Add(const std::string& Name, uint8_t Class, uint8_t Type, float Level) {
        Behaviours.push_back(std::make_unique<Behaviour>(&Log, Name, Class, Type, Level));
        new (Asset.Machines) UZQ_FSMMachine*(Behaviours.back()->Machine);
        return *Behaviours.back();
    }
    UZQ_AIFSMInstance* Build() {
        Controller.DefaultAIEventContext = &DefaultContext;
        Controller.AIFSMComponent->Owner = &Controller;
        Controller.AIFSMComponent->FSMAsset = &Asset;
        Controller.AIFSMComponent->InitComponent();
        return Instance();
    }
    UZQ_AIFSMInstance* Instance() { return Controller.AIFSMComponent->FSMInstance; }
    UZQ_FSMMachine* Running(int Type) { return Instance()->CurrentBehavior[Type]; }
    // The log of one tick.
    std::vector<std::string> Tick(float dt = 1.0f / 60.0f) {
        Log.clear();
        Instance()->Tick(dt);
        return Log;
    }

    std::vector<std::string> Log;
    std::vector<std::unique_ptr<Behaviour>> Behaviours;
    UZQ_AIEventContext DefaultContext;
    // The controller (and its instance) goes before the asset.
    UZQ_AIFSM Asset;
    AZQ_AIController Controller;
};

// Writes the test's movement wish into the controller on every tick of its state.
class Wish : public UZQ_AIStateLogic {
public:
    explicit Wish(const float* InSpeed) : Speed(InSpeed) {}
    void Process(LogicScriptContext* Context, float) override {
        auto* Controller = static_cast<AGameAIController*>(GetAIController(static_cast<UZQ_FSMScriptContext*>(Context)));
        Controller->GameDesiredSpeed = *Speed;
        Controller->GameDesiredDirection = FVector(1.0f, 0.0f, 0.0f);
    }
    const float* Speed;
};
