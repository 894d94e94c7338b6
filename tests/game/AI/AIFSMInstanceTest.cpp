// The AI instance: behaviour arbitration by class and level, slot switching, and the two event lists.
#include "game/AI/Src/ZQ_AIFSMInstance.h"

#include <gtest/gtest.h>

#include "tests/game/AI/AITestSupport.h"
#include "tests/support/ReportCapture.h"

namespace {

using Log = std::vector<std::string>;

TEST(AIFSMInstance, AStrictlyHigherEntryWinsAndALowerClassIsNeverAsked) {
    AIRig rig;
    Behaviour& a = rig.Add("A", aibp_priority_Normal, aifsm_bt_Normal, 10.0f);
    Behaviour& b = rig.Add("B", aibp_priority_High, aifsm_bt_Normal, 5.0f);
    Behaviour& c = rig.Add("C", aibp_priority_Normal, aifsm_bt_Normal, 12.0f);
    rig.Add("D", aibp_priority_Low, aifsm_bt_Normal, 50.0f).Entry = 1;
    a.Entry = 1;
    rig.Build();
    // The first tick: A beats the start values and may enter; B may not; C may not yet; D is below A.
    EXPECT_EQ(rig.Tick(), (Log{"prio A", "prio B", "prio C", "enter A.S", "tick A.S"}));
    EXPECT_EQ(rig.Running(aifsm_bt_Normal), a.Machine);
    // Once C may enter it leads: A is exited, C enters the state its entry transition chose and ticks.
    c.Entry = 1;
    EXPECT_EQ(rig.Tick(), (Log{"prio A", "prio B", "prio C", "exit A.S", "enter C.S", "tick C.S"}));
    EXPECT_EQ(rig.Running(aifsm_bt_Normal), c.Machine);
    // The search starts from the empty-slot values each tick, never from the winner's.
    EXPECT_EQ(rig.Instance()->CurrentPriorityClass[aifsm_bt_Normal], aibp_priority_Idle);
    EXPECT_EQ(rig.Instance()->CurrentPriorityLevel[aifsm_bt_Normal], -100.0f);
    // B needs its entry to take the slot, and then a High class outranks any Normal level.
    b.Entry = 1;
    EXPECT_EQ(rig.Tick(), (Log{"prio A", "prio B", "exit C.S", "enter B.S", "tick B.S"}));
}

TEST(AIFSMInstance, OnEqualFootingTheEarlierMachineTakesTheSlotFromTheRunningOne) {
    AIRig rig;
    Behaviour& e = rig.Add("E", aibp_priority_Normal, aifsm_bt_Tactics, 5.0f);
    Behaviour& f = rig.Add("F", aibp_priority_Normal, aifsm_bt_Tactics, 5.0f);
    f.Entry = 1;
    rig.Build();
    rig.Tick();
    EXPECT_EQ(rig.Running(aifsm_bt_Tactics), f.Machine);
    // While E may not enter, the running F keeps the slot without an entry check.
    f.Entry = 0;
    EXPECT_EQ(rig.Tick(), (Log{"prio E", "prio F", "tick F.S"}));
    e.Entry = 1;
    EXPECT_EQ(rig.Tick(), (Log{"prio E", "prio F", "exit F.S", "enter E.S", "tick E.S"}));
    EXPECT_EQ(rig.Running(aifsm_bt_Tactics), e.Machine);
}

TEST(AIFSMInstance, ABehaviourThatGoesToNoStateLosesItsSlotWithoutASecondExit) {
    AIRig rig;
    Behaviour& g = rig.Add("G", aibp_priority_Normal, aifsm_bt_Latent, 1.0f);
    int leave = 0;
    AddTransition(g.Machine, fsm_tl_PostStepTransitions, g.State, nullptr, new Switch(&leave));
    g.Machine->LogicBlocks[2] = new LoggedAction(&rig.Log, "exit G");
    g.Machine->PostLoad();
    g.Entry = 1;
    rig.Build();
    rig.Tick();
    leave = 1;
    EXPECT_EQ(rig.Tick(), (Log{"prio G", "tick G.S", "exit G.S", "exit G"}));
    EXPECT_EQ(rig.Running(aifsm_bt_Latent), g.Machine);
    // The next tick finds it inactive, empties the slot without exiting it, and enters it afresh.
    leave = 0;
    EXPECT_EQ(rig.Tick(), (Log{"prio G", "enter G.S", "tick G.S"}));
    EXPECT_EQ(rig.Instance()->CurrentPriorityLevel[aifsm_bt_Latent], -100.0f);
    // Without its entry it stays out.
    leave = 1;
    rig.Tick();
    g.Entry = 0;
    EXPECT_EQ(rig.Tick(), (Log{"prio G"}));
    EXPECT_EQ(rig.Running(aifsm_bt_Latent), nullptr);
}

// Notes "seen X" or "unseen X" for an event-received leaf, evaluated twice.
class Probe : public UZQ_FSMStateLogic {
public:
    Probe(Log* InLog, const char* Name) : L(InLog), Leaf(Received(Name)), Name(Name) {}
    ~Probe() override { delete Leaf; }
    void Process(LogicScriptContext* Context, float) override {
        const int32_t First = Leaf->Process(Context);
        EXPECT_EQ(Leaf->Process(Context), First);
        L->push_back((First ? "seen " : "unseen ") + Name);
    }
    Log* L;
    UZQ_FSMLogic_EventReceived* Leaf;
    std::string Name;
};

TEST(AIFSMInstance, ADeferredEventMovesTheMachineAtTheNextTickAndIsSeenThroughItOnly) {
    AIRig rig;
    Behaviour& h = rig.Add("H", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    h.Entry = 1;
    int send = 0;
    // H.S sends "Ping" to itself while the test asks; "Ping" moves H.S to H.T.
    delete h.State->LogicBlocks[1];
    h.State->LogicBlocks[1] = WithChildren(new LoggedAction(&rig.Log, "tick H.S"),
                                           WithChildren(new SwitchCondition(&send), SendToSelf("Ping")));
    UZQ_FSMState* t = AddState(h.Machine, new UZQ_FSMState);
    t->Name = FName("H.T");
    t->LogicBlocks[1] = new Probe(&rig.Log, "Ping");
    AddTransition(h.Machine, fsm_tl_EventTransitions, h.State, t, Received("Ping"));
    h.Machine->PostLoad();
    rig.Build();
    rig.Tick();
    send = 1;
    rig.Tick();
    send = 0;
    // Tick N deferred it: not yet acted on, but in view after the tick.
    EXPECT_EQ(h.Machine->States(0), rig.Instance()->ContextOf(h.Machine)->CurrentState);
    UZQ_FSMEvent ping;
    ping.Name = FName("Ping");
    EXPECT_TRUE(rig.Instance()->HaveReceivedEvent(&ping));
    // It carries the controller's default context.
    EXPECT_EQ(rig.Instance()->EventList(0).EventContext, &rig.DefaultContext);
    // Tick N+1: the event transition fires first, and the leaf holds all through the tick.
    EXPECT_EQ(rig.Tick(), (Log{"exit H.S", "prio H", "seen Ping"}));
    EXPECT_EQ(rig.Instance()->ContextOf(h.Machine)->CurrentState, t);
    // Tick N+2: gone.
    EXPECT_EQ(rig.Tick(), (Log{"prio H", "unseen Ping"}));
}

TEST(AIFSMInstance, EventsMatchByNameAndAreNotMerged) {
    AIRig rig;
    rig.Add("A", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    UZQ_AIFSMInstance* instance = rig.Build();
    UZQ_FSMEvent sent, asked, other;
    sent.Name = asked.Name = FName("EventAITargetChanged");
    other.Name = FName("EventAICannotMove");
    instance->ReceiveEvent(&sent, static_cast<UZQ_AIEventContext*>(nullptr));
    instance->ReceiveEvent(&sent, static_cast<UZQ_AIEventContext*>(nullptr));
    EXPECT_EQ(instance->EventList.Num(), 2);
    EXPECT_TRUE(instance->HaveReceivedEvent(&asked));
    EXPECT_FALSE(instance->HaveReceivedEvent(&other));
    // An immediate event stays in view until the end of the next tick.
    rig.Tick();
    EXPECT_FALSE(instance->HaveReceivedEvent(&asked));
    // Without an asset nothing is queued.
    UZQ_AIFSMInstance bare;
    bare.ReceiveEvent(&sent, static_cast<UZQ_AIEventContext*>(nullptr));
    bare.ReceiveDeferredEvent(&sent, nullptr);
    bare.Tick(0.1f);
    EXPECT_EQ(bare.EventList.Num() + bare.DeferredEventList.Num(), 0);
}

TEST(AIFSMInstance, AnEventLoopEndsTheDeferredPassOnceWithItsLine) {
    AIRig rig;
    Behaviour& k = rig.Add("K", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    k.Entry = 1;
    // Entering either state sends "Loop"; "Loop" moves each to the other.
    UZQ_FSMState* t = AddState(k.Machine, new UZQ_FSMState);
    t->Name = FName("K.T");
    delete k.State->LogicBlocks[0];
    k.State->LogicBlocks[0] = SendToSelf("Loop");
    t->LogicBlocks[0] = SendToSelf("Loop");
    AddTransition(k.Machine, fsm_tl_EventTransitions, k.State, t, Received("Loop"));
    AddTransition(k.Machine, fsm_tl_EventTransitions, t, k.State, Received("Loop"));
    k.Machine->PostLoad();
    rig.Build();
    rig.Tick();
    ReportCapture report;
    rig.Tick();
    EXPECT_EQ(report.Text(), "ProcessDeferredEventTranistions: event loop\n");
    // The one record past the cap waits for the next tick and is in view meanwhile.
    EXPECT_EQ(rig.Instance()->DeferredEventList.Num(), 1);
    EXPECT_EQ(rig.Instance()->EventList.Num(), 1);
}

// States that each send two events on entering and move on either: every pass queues more than it takes,
// so the lists stop at their cap and the ticks stay short.
TEST(AIFSMInstance, EventsThatMultiplyStopAtTheQueueCap) {
    AIRig rig;
    Behaviour& k = rig.Add("K", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    k.Entry = 1;
    UZQ_FSMState* t = AddState(k.Machine, new UZQ_FSMState);
    t->Name = FName("K.T");
    delete k.State->LogicBlocks[0];
    k.State->LogicBlocks[0] = WithChildren(SendToSelf("Loop"), SendToSelf("Loop"));
    t->LogicBlocks[0] = WithChildren(SendToSelf("Loop"), SendToSelf("Loop"));
    AddTransition(k.Machine, fsm_tl_EventTransitions, k.State, t, Received("Loop"));
    AddTransition(k.Machine, fsm_tl_EventTransitions, t, k.State, Received("Loop"));
    k.Machine->PostLoad();
    rig.Build();
    ReportCapture report;
    for (int i = 0; i < 6; ++i) {
        rig.Tick();
        EXPECT_LE(rig.Instance()->DeferredEventList.Num(), AIFSM_MAX_QUEUED_EVENTS);
        EXPECT_LE(rig.Instance()->EventList.Num(), AIFSM_MAX_QUEUED_EVENTS);
    }
    EXPECT_NE(report.Text().find("UZQ_AIFSMInstance: more than 1024 events queued, dropping\n"), std::string::npos)
        << report.Text();
}

TEST(AIFSMInstance, StoppingEmptiesEverySlotAtTheNextTick) {
    AIRig rig;
    Behaviour& a = rig.Add("A", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    Behaviour& b = rig.Add("B", aibp_priority_Low, aifsm_bt_Tactics, 1.0f);
    a.Entry = b.Entry = 1;
    rig.Build();
    rig.Tick();
    rig.Controller.AIFSMComponent->Stop();
    a.Entry = 0;
    EXPECT_EQ(rig.Tick(), (Log{"prio A", "prio B", "enter B.S", "tick B.S"}));
    EXPECT_EQ(rig.Running(aifsm_bt_Normal), nullptr);
    EXPECT_EQ(rig.Running(aifsm_bt_Tactics), b.Machine);
}

TEST(AIFSMInstance, BuildingWritesTheInitialLevels) {
    AIRig rig;
    Behaviour& a = rig.Add("A", aibp_priority_Normal, aifsm_bt_Normal, 1.0f);
    a.Machine->InitialPriorityLevel = 7.5f;
    UZQ_AIFSMInstance* instance = rig.Build();
    UZQ_AIFSMScriptContext* context = instance->ContextOf(a.Machine);
    EXPECT_EQ(context->GetFloatVariable(a.Machine->PriorityVariable), 7.5f);
    EXPECT_EQ(context->EnterDefaultStateOnEnter, 0);
    EXPECT_EQ(context->IsActive, 0);
}

}  // namespace
