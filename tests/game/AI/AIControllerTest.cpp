// The AI FSM component and the controller base, the logic node bases, and the AI named triggers.
#include "game/AI/Src/ZQ_AIController.h"

#include <gtest/gtest.h>

#include "game/AI/Src/AINamedTriggersManager.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GamePSDS.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/LevelMgr.h"
#include "tests/game/AI/AITestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

using Log = std::vector<std::string>;

// Building a second time swaps in a new instance while A is still running in the old one. Because
// the log is cleared just before, an "exit A.S" from the old instance would show up and fail the
// test. `first` may be stale after the rebuild, so it is not read again.
TEST(AIFSMComponent, BuildingAgainDropsTheOldInstanceWithoutExitingIt) {
    AIRig rig;
    Behaviour& a = rig.Add("A", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    a.Entry = 1;
    UZQ_AIFSMInstance* first = rig.Build();
    rig.Tick();
    EXPECT_EQ(first->Owner, &rig.Controller);
    rig.Log.clear();
    rig.Controller.AIFSMComponent->InitComponent();
    EXPECT_TRUE(rig.Log.empty());
    EXPECT_EQ(rig.Running(aifsm_bt_Normal), nullptr);
    // A's entry is still 1, so the new instance, which starts with an empty slot, enters A.S again
    // instead of only ticking it.
    EXPECT_EQ(rig.Tick(), (Log{"prio A", "enter A.S", "tick A.S"}));
    // Detached, the component forwards nothing.
    rig.Log.clear();
    rig.Controller.AIFSMComponent->Detach();
    EXPECT_EQ(rig.Controller.AIFSMComponent->FSMInstance, nullptr);
    // The instance pointer is null from here on, so this call and the two after it must each cope
    // with having no instance.
    rig.Controller.AIFSMComponent->ExplicitTick(0.1f);
    rig.Controller.AIFSMComponent->Stop();
    UZQ_FSMEvent event;
    rig.Controller.AIFSMComponent->ReceiveEvent(&event, nullptr);
    EXPECT_TRUE(rig.Log.empty());
}

// Detaching hands the component over to the caller: it stays readable after the controller's scope
// has closed, and the test has to delete it itself.
TEST(AIFSMComponent, ADetachedComponentOutlivesItsController) {
    UZQ_AIFSMComponent* component = nullptr;
    {
        AZQ_AIController controller;
        EXPECT_EQ(controller.MovementMode, 1);
        component = controller.GetAIFSMComponent();
        controller.DetachAIFSMComponent();
    }
    EXPECT_EQ(component->FSMInstance, nullptr);
    delete component;
}

TEST(AIFSMComponent, BuildingWithoutAnAssetIsFatal) {
    AZQ_AIController controller;
    EXPECT_DEATH(controller.AIFSMComponent->InitComponent(), QuotedAssert("FSMAsset", "ZQ_FSMInstance"));
}

struct PlayerPawnCase {
    const char* name;
    bool ai[4];
    int human;  // the slot expected, -1 for none
};

class AIControllerPlayerPawn : public ::testing::TestWithParam<PlayerPawnCase> {};

// Every slot gets a pawn and the AI flag from the case, then one controller is asked for the
// human. The lowest slot that is not a computer player wins, and null comes back when all four
// are.
TEST_P(AIControllerPlayerPawn, IsTheFirstWrestlerNotUnderAIControl) {
    AGamePawn pawns[4];
    AZQ_AIController controllers[4];
    for (int i = 0; i < 4; ++i) {
        pawns[i].bIsAIControlled = GetParam().ai[i];
        pawns[i].Controller = reinterpret_cast<AGameAIController*>(&controllers[i]);
        g_Pawns[i] = &pawns[i];
    }
    // A flag without a controller does not make a computer player.
    pawns[0].Controller = GetParam().ai[0] ? pawns[0].Controller : nullptr;
    // The asker is the controller given to slot 1. In the case with two humans the expected answer
    // is slot 1 itself, so the search does not leave out the asker's own slot.
    const AZQ_AIController& asker = controllers[1];
    APawn* found = asker.GetPlayerPawn();
    EXPECT_EQ(found, GetParam().human < 0 ? nullptr : static_cast<APawn*>(&pawns[GetParam().human]));
    // The global slots point at pawns on this test's stack and must be emptied before those go out
    // of scope, or later tests would follow dangling pointers.
    for (AGamePawn*& slot : g_Pawns) slot = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Matches, AIControllerPlayerPawn,
                         ::testing::Values(PlayerPawnCase{"OneHumanInTheThirdSlot", {true, true, false, true}, 2},
                                           PlayerPawnCase{"FourComputerPlayers", {true, true, true, true}, -1},
                                           PlayerPawnCase{"TheFirstOfTwoHumans", {true, false, false, true}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AIStateLogic, ReachesTheInstanceAndControllerAndTheBaseProcessIsFatal) {
    AIRig rig;
    Behaviour& a = rig.Add("A", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    UZQ_AIFSMInstance* instance = rig.Build();
    UZQ_AIStateLogic node;
    UZQ_AIFSMScriptContext* context = instance->ContextOf(a.Machine);
    EXPECT_EQ(node.GetAIFSMInstance(context), instance);
    EXPECT_EQ(node.GetAIController(context), &rig.Controller);
    EXPECT_EQ(node.GetAIFSMInstance(nullptr), nullptr);
    EXPECT_EQ(node.GetAIController(nullptr), nullptr);
    EXPECT_DEATH(node.Process(context, 0.0f), "Undefined Process called\n");
}

TEST(AIStateLogic, SendToSelfQueuesOneCopyPerRunThenRunsItsChildren) {
    AIRig rig;
    Behaviour& a = rig.Add("A", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    UZQ_AIFSMInstance* instance = rig.Build();
    UZQ_StateLogic_SendEventToSelf* send = WithChildren(SendToSelf("EventAIComboFinished"),
                                                        new LoggedAction(&rig.Log, "child"));
    // The node is run directly, with no instance tick in between, so nothing drains the deferred
    // list and both copies can be counted.
    send->Process(instance->ContextOf(a.Machine), 0.0f);
    send->Process(instance->ContextOf(a.Machine), 0.0f);
    // This has to stop the test on failure, since the next lines read the record at index 1.
    ASSERT_EQ(instance->DeferredEventList.Num(), 2);
    EXPECT_EQ(instance->DeferredEventList(1).EventType, send->EventType);
    EXPECT_EQ(instance->DeferredEventList(1).EventContext, &rig.DefaultContext);
    EXPECT_EQ(rig.Log, (Log{"child", "child"}));
    // Without an event it only runs the children.
    delete send->EventType;
    // The null pointer is what selects the path without an event; the deferred count stays at 2
    // after the third run.
    send->EventType = nullptr;
    send->Process(instance->ContextOf(a.Machine), 0.0f);
    EXPECT_EQ(instance->DeferredEventList.Num(), 2);
    delete send;
}

TEST(AIEventContext, BeginDestroyClearsTheInstigator) {
    UZQ_AIEventContext context;
    AGamePawn pawn;
    context.SetInstigator(&pawn);
    EXPECT_EQ(context.Instigator, &pawn);
    context.BeginDestroy();
    EXPECT_EQ(context.Instigator, nullptr);
}

// The store is one shared instance for the whole program, so each test releases it on the way out
// to keep its triggers from leaking into the next. `Store()` fetches the instance on each call,
// which keeps it valid after a test has called `Release` itself.
class AINamedTriggers : public ::testing::Test {
protected:
    ~AINamedTriggers() override { AINamedTriggersManager::Release(); }
    AINamedTriggersManager& Store() { return *AINamedTriggersManager::GetInstance(); }
    FName Pin = FName("PinTrigger");
    FName Roll = FName("RollTrigger");
};

TEST_F(AINamedTriggers, OneNameTwiceIsOneEntryWithTheSecondLifetime) {
    Store().AddTrigger(1, Pin, 0.5f);
    Store().AddTrigger(1, Pin, 2.0f);
    ASSERT_EQ(Store().m_triggers[1].Num(), 1);
    EXPECT_EQ(*Store().m_triggers[1].Find(Pin), 2.0f);
    // Asking consumes the trigger: the first query removes the entry although its lifetime of 2.0
    // has not run down, so the second finds nothing.
    EXPECT_TRUE(Store().IsNamedTriggerActive(1, Pin));
    EXPECT_FALSE(Store().IsNamedTriggerActive(1, Pin));
}

TEST_F(AINamedTriggers, SlotsAreIndependentAndBadSlotsAnswerFalse) {
    Store().AddTrigger(0, Pin, 1.0f);
    Store().AddTrigger(2, Pin, 1.0f);
    EXPECT_FALSE(Store().IsNamedTriggerActive(1, Pin));
    EXPECT_FALSE(Store().IsNamedTriggerActive(0, Roll));
    EXPECT_TRUE(Store().IsNamedTriggerActive(0, Pin));
    EXPECT_TRUE(Store().IsNamedTriggerActive(2, Pin));
    // 4 and -1 lie just outside the slots 0 to 3. A query there answers false, whereas adding a
    // trigger there is fatal.
    for (int slot : {4, -1}) EXPECT_FALSE(Store().IsNamedTriggerActive(slot, Pin)) << slot;
}

TEST_F(AINamedTriggers, LifetimesCountDownPerFrame) {
    const float dt = 1.0f / 60.0f;
    Store().AddTrigger(0, Pin, 0.5f);
    Store().AddTrigger(3, Roll, 0.0f);
    // Lifetime 0.0 is active until the next tick.
    EXPECT_EQ(Store().m_triggers[3].Num(), 1);
    int ticks = 0;
    // The cap of 100 ends the loop even if the trigger never expires; the count of 30 then fails
    // instead of the test hanging.
    while (Store().m_triggers[0].Num() > 0 && ticks < 100) {
        // One call ages slot 0 and slot 3 alike: the 0.0 entry drops below zero on the first pass,
        // while 0.5 loses 1/60 each time.
        Store().Tick(dt, 3);
        ++ticks;
        EXPECT_EQ(Store().m_triggers[3].Num(), 0);
    }
    // Thirty frame steps of 1/60 in float bring 0.5 to zero or below.
    EXPECT_EQ(ticks, 30);
}

TEST_F(AINamedTriggers, ReleaseThenGetInstanceIsEmptyAndABadSlotIsFatal) {
    Store().AddTrigger(0, Pin, 1.0f);
    AINamedTriggersManager::Release();
    EXPECT_EQ(Store().m_triggers[0].Num(), 0);
    // The check above made a new store, which this call destroys; the second call then shows that
    // releasing with no store is harmless.
    AINamedTriggersManager::Release();
    AINamedTriggersManager::Release();
    for (int slot : {4, -1})
        EXPECT_DEATH(Store().AddTrigger(slot, Pin, 1.0f),
                     QuotedAssert("playerNum >= 0 && playerNum < MAX_NUM_PLAYERS", "AINamedTriggersManager"));
}

}  // namespace

namespace {

// The condition looks in the slot given by the pawn's `PlayerNumber`, here 2, for its own trigger
// name. It gives 0 before the trigger is added, 1 once, then 0 again because the first hit used it
// up.
TEST(AINamedTriggerCondition, TheAnimationMachinesConditionConsumesTheWrestlersTrigger) {
    AGamePawn pawn;
    pawn.PlayerNumber = 2;
    UGameAnimFSMAINamedTrigger condition;
    condition.AITriggerName = FName("ClimbNow");
    EXPECT_EQ(condition.Tick(1.0f / 60.0f, &pawn), 0);
    FName name("ClimbNow");
    AINamedTriggersManager::GetInstance()->AddTrigger(2, name, 1.0f);
    EXPECT_EQ(condition.Tick(1.0f / 60.0f, &pawn), 1);
    EXPECT_EQ(condition.Tick(1.0f / 60.0f, &pawn), 0);
    AINamedTriggersManager::Release();
}

// The AI step is called through the level loop's hook, as the loop would do it. One step of 1/60,
// about 0.0167, is longer than the lifetime of 0.01, so a single call removes the trigger.
TEST(AIFrameTick, TheLevelLoopsAIStepCountsTheTriggersDownAndMakesTheSkillTracker) {
    FName name("ClimbNow");
    AINamedTriggersManager::GetInstance()->AddTrigger(0, name, 0.01f);
    ASSERT_EQ(g_LevelMgrFrameHooks.AITick, &GameAISubsystemFrameTick);
    UGameAISubsystem::GetSubsystem()->Enable();
    g_LevelMgrFrameHooks.AITick(1.0f / 60.0f);
    EXPECT_EQ(AINamedTriggersManager::GetInstance()->m_triggers[0].Num(), 0);
    EXPECT_NE(PSDS::pInstance, nullptr);
    UGameAISubsystem::ShutdownSubsystem();
    AINamedTriggersManager::Release();
    // The tracker outlives the subsystem's shutdown, so it is deleted by hand, and the static
    // pointer is cleared so that no later test sees a freed object.
    delete PSDS::pInstance;
    PSDS::pInstance = nullptr;
}

}  // namespace
