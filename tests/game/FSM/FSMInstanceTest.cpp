// Instances: building, starting, stopping, ticking and the independent timers.
#include "game/FSM/Src/ZQ_FSMInstance.h"

#include <gtest/gtest.h>

#include "tests/game/FSM/FSMTestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// An asset of one machine with one state and an entity float "Timer" at 4 of an 8-byte block.
struct OneMachineAsset {
    OneMachineAsset() {
        // The block is 8 bytes and Timer sits at offset 4, so a four-byte float ends exactly at
        // its end (4 + 4 = 8). A smaller block would leave the timer outside it.
        Asset.EntityVarsStorageSize = 8;
        Asset.EntityVariables.Add(FName("Timer"), 4);
        Machine = new UZQ_FSMMachine;
        Machine->MachineVarsStorageSize = 4;
        Machine->StartingState = AddState(Machine, new UZQ_FSMState);
        new (Asset.Machines) UZQ_FSMMachine*(Machine);
    }
    UZQ_FSM Asset;
    UZQ_FSMMachine* Machine;
};

FZQ_FSMVariable EntityTimer() { return MakeVar("Timer", fsm_vs_Entity, fsm_vtype_Float, 0); }

TEST(FSMInstance, BuildingTwiceZeroesTheEntityBlockAndKeepsTheTimers) {
    OneMachineAsset a;
    UZQ_FSMInstance Instance;
    Instance.FSMAsset = &a.Asset;
    Instance.BuildInstance();
    Instance.AddIndependentTimer(FName("Timer"));
    // The name goes in twice on purpose: the final count of 1 shows that a repeat adds nothing and
    // that the timer list survives the second build.
    Instance.AddIndependentTimer(FName("Timer"));
    FZQ_FSMVariable Timer = EntityTimer();
    UZQ_FSMScriptContext* Context = Instance.ScriptExecutionContexts.Pairs(0).Value;
    Context->SetFloatVariable(Timer, 3.0f);
    Instance.BuildInstance();
    EXPECT_EQ(Instance.ScriptExecutionContexts.Num(), 1);
    // The context is looked up again because a rebuild may replace the one Context points to. The
    // 3.0 written before the rebuild must now read as 0.
    EXPECT_EQ(Instance.ScriptExecutionContexts.Pairs(0).Value->GetFloatVariable(Timer), 0.0f);
    EXPECT_EQ(Instance.IndependentlyTickableTimers.Num(), 1);
}

TEST(FSMInstance, TimersCountDownToZeroAndRest) {
    OneMachineAsset a;
    UZQ_FSMInstance Instance;
    Instance.FSMAsset = &a.Asset;
    Instance.BuildInstance();
    Instance.AddIndependentTimer(FName("Timer"));
    // This name is not among the asset's entity variables, so ticking must pass over it without
    // disturbing Timer.
    Instance.AddIndependentTimer(FName("NotAnEntityVariable"));
    FZQ_FSMVariable Timer = EntityTimer();
    UZQ_FSMScriptContext* Context = Instance.ScriptExecutionContexts.Pairs(0).Value;
    Context->SetFloatVariable(Timer, 0.05f);
    // 0.05 less a step of 0.1 would be -0.05. The timer must stop at exactly 0, and the second
    // tick must leave it there.
    Instance.TickIndependentTimers(0.1f);
    EXPECT_EQ(Context->GetFloatVariable(Timer), 0.0f);
    Instance.TickIndependentTimers(0.1f);
    EXPECT_EQ(Context->GetFloatVariable(Timer), 0.0f);
}

TEST(FSMInstance, TimersOfAnInstanceWithoutContextsDoNothing) {
    OneMachineAsset a;
    UZQ_FSMInstance Instance;
    Instance.FSMAsset = &a.Asset;
    // Without BuildInstance the timer has a name but no context to hold its value; the tick must
    // neither fail nor create a context.
    Instance.AddIndependentTimer(FName("Timer"));
    Instance.TickIndependentTimers(0.1f);
    EXPECT_EQ(Instance.ScriptExecutionContexts.Num(), 0);
}

TEST(FSMInstance, StartStopAndActivity) {
    OneMachineAsset a;
    UZQ_FSMInstance Instance;
    Instance.FSMAsset = &a.Asset;
    // With one machine and no contexts, 0 >= 1 fails. Death checks run in a child process, so this
    // Instance is still unbuilt and usable for the steps below.
    EXPECT_DEATH(Instance.Start(), QuotedAssert("ScriptExecutionContexts.Num() >= Machines.Num()", "ZQ_FSMInstance"));
    EXPECT_DEATH(Instance.Stop(), QuotedAssert("ScriptExecutionContexts.Num()", "ZQ_FSMInstance"));
    Instance.Tick(0.1f);  // unbuilt: nothing
    Instance.Initialize();
    EXPECT_EQ(Instance.IsActive(), 0);
    Instance.Start();
    EXPECT_EQ(Instance.IsActive(), 1);
    Instance.Tick(0.1f);
    Instance.Stop();
    EXPECT_EQ(Instance.IsActive(), 0);
}

TEST(FSMInstance, ReceiveEventOfTheBaseIsFatalWithAnAsset) {
    OneMachineAsset a;
    UZQ_FSMInstance Instance;
    // With no asset set the call simply returns; the same call after the assignment reaches the
    // assertion.
    Instance.ReceiveEvent(nullptr, nullptr);
    Instance.FSMAsset = &a.Asset;
    EXPECT_DEATH(Instance.ReceiveEvent(nullptr, nullptr),
                 BareAssert("0", "ZQ_FSMInstance", "Please tell me you did not see this.\n"));
}

TEST(FSMInstance, AnAssetWithoutEntityVariablesGivesNoBlock) {
    UZQ_FSM Asset;
    new (Asset.Machines) UZQ_FSMMachine*(new UZQ_FSMMachine);
    UZQ_FSMInstance Instance;
    Instance.FSMAsset = &Asset;
    Instance.BuildInstance();
    EXPECT_EQ(Instance.EntityContextData, nullptr);
    EXPECT_EQ(Instance.ScriptExecutionContexts.Pairs(0).Value->EntityContextDataSize, 0);
}

}  // namespace
