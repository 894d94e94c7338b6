// The AI data compiler: every record kind written by the layout rows and read back by the game's
// readers, the refusals, and the YAML sources.
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "game/AI/Src/GameAINavigation.h"
#include "game/AI/Src/GameAIPerformMoves.h"
#include "game/AI/Src/GameAIStateCheck.h"
#include "game/AI/Src/GameAIStateLogic.h"
#include "game/AI/Src/GameAIWeapons.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/FSM/Src/ZQ_FSMFormulas.h"
#include "game/FSM/Src/ZQ_FSMLogics.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tools/lib/AifsmVerify.h"
#include "tools/lib/AifsmYaml.h"

namespace {

// A record of the row with every field given a value of its own, nested trees as small as they come.
AiNode Filled(EZQ_TreeKind kind, int32_t code) {
    const FZQ_RecordLayout* row = ZQ_FSMLayoutRow(kind, code);
    AiNode node = AiMakeNode(kind, row->Key);
    for (int i = 0; i < ZQ_FSMLayoutFieldCount(*row); ++i) {
        AiField& f = node.fields[size_t(i)];
        f.i = 10 + i;
        f.f = 0.5f + float(i);
        f.text = "N" + std::to_string(i);
        f.var = {"V" + std::to_string(i), uint8_t(i % 2), 4 * i, uint8_t(i % 2)};
        AiNode constant = AiMakeNode(ZQT_Formula, "ConstantInt");
        constant.fields[0].i = 7;
        AiNode identity = AiMakeNode(ZQT_TransitionLogic, "Identity");
        identity.fields[0].i = 1;
        // Fields the loader takes only as 0 or 1.
        const std::string name = row->Fields[i].Name;
        if (kind == ZQT_TransitionLogic && code == 77 && (name == "Units" || name == "Comparison")) f.i = 1;
        switch (row->Fields[i].Kind) {
            case ZQF_Formula:
            case ZQF_FormulaList: f.nodes = {constant}; break;
            case ZQF_LogicList: f.nodes = {identity}; break;
            default: break;
        }
    }
    return node;
}

class AifsmRoundTrip : public FSMLoaderTest {
protected:
    template <class T>
    T* Read(const AiNode& node, long* bytes) {
        const std::vector<uint8_t> written = NodeBytes(node);
        long file = Open(written);
        T* out = nullptr;
        if constexpr (std::is_same_v<T, UZQ_StateLogic>) *bytes = ReadStateLogicChain(file, &out, 0);
        if constexpr (std::is_same_v<T, UZQ_AsyncLogic>) *bytes = ReadTransitionLogicChain(file, &out, nullptr);
        if constexpr (std::is_same_v<T, UZQ_Formula>) *bytes = ReadFormula(file, &out);
        EXPECT_EQ(*bytes, long(written.size())) << "code " << node.code;
        FileClose(int32_t(file));
        return out;
    }
};

TEST_F(AifsmRoundTrip, EveryCodeWithAClassReadsExactlyWhatWasWritten) {
    int checked = 0;
    for (EZQ_TreeKind kind : {ZQT_StateLogic, ZQT_TransitionLogic, ZQT_Formula})
        for (int32_t code = 0; code < ZQ_TRANSITION_LOGIC_CODES; ++code) {
            if (!ZQ_FSMHasClass(kind, code)) continue;
            long bytes = 0;
            const AiNode node = Filled(kind, code);
            if (kind == ZQT_StateLogic) delete Read<UZQ_StateLogic>(node, &bytes);
            if (kind == ZQT_TransitionLogic) delete Read<UZQ_AsyncLogic>(node, &bytes);
            if (kind == ZQT_Formula) delete Read<UZQ_Formula>(node, &bytes);
            ++checked;
        }
    // State logics: the framework's and the moves' 20, the state actions' 11, the weapons' 2, the
    // navigation's 11 and the body zones' and keeping distance's 5; transitions: the framework's 11, the
    // condition leaves' 50, the navigation tests' 9 and the body-zone test; the 13 formulas.
    EXPECT_EQ(checked, (20 + 11 + 2 + 11 + 5) + (11 + 50 + 9 + 1) + 13);
}

TEST_F(AifsmRoundTrip, StateLogicFieldsLandInTheirMembers) {
    long bytes = 0;
    AiNode node = Filled(ZQT_StateLogic, 12);
    node.children = {Filled(ZQT_StateLogic, 3), AiNone(ZQT_StateLogic)};
    std::unique_ptr<UZQ_StateLogic> logic(Read<UZQ_StateLogic>(node, &bytes));
    auto* r = static_cast<UZQ_FSMStateLogic_RandomizeTimerFromVariables*>(logic.get());
    EXPECT_STREQ(r->Timer.VarName.GetName(), "V0");
    EXPECT_STREQ(r->MinValueName.GetName(), "N1");
    EXPECT_EQ(r->MinValueIndex, 12);
    EXPECT_EQ(r->MinValueScope, 13);
    EXPECT_EQ(r->MaxValueScope, 14);
    EXPECT_STREQ(r->MaxValueName.GetName(), "N5");
    EXPECT_EQ(r->MaxValueIndex, 16);
    EXPECT_EQ(r->MinValue.VarOffset, 28);
    EXPECT_EQ(r->MinValue.VarType, 1);
    EXPECT_EQ(r->MinValue.VarScope, 1);
    EXPECT_EQ(r->MaxValue.VarOffset, 32);
    EXPECT_EQ(r->bTickIndependently, 19);
    ASSERT_EQ(r->Children.Num(), 2);
    auto* child = static_cast<UZQ_FSMStateLogic_SetTimer*>(r->Children(0));
    EXPECT_EQ(child->SetValue, 1.5f);
    EXPECT_EQ(r->Children(1), nullptr);
}

TEST_F(AifsmRoundTrip, NavigationFieldsLandInTheirMembersInFileOrder) {
    long bytes = 0;
    std::unique_ptr<UZQ_StateLogic> seek(Read<UZQ_StateLogic>(Filled(ZQT_StateLogic, 4), &bytes));
    auto* player = static_cast<UGameAIStateLogic_SeekToPlayer*>(seek.get());
    EXPECT_EQ(player->UseVariable, 10);
    EXPECT_EQ(player->SeekToTeammate, 14);
    EXPECT_EQ(player->Speed, 5.5f);
    EXPECT_EQ(player->DestinationPointThreshold, 6.5f);
    // Not in the record: left as constructed.
    EXPECT_EQ(player->Variable.VarName, FName_NONE);

    std::unique_ptr<UZQ_StateLogic> turn(Read<UZQ_StateLogic>(Filled(ZQT_StateLogic, 2), &bytes));
    auto* buckle = static_cast<UGameAIStateLogic_SeekToTurnbuckle*>(turn.get());
    EXPECT_EQ(buckle->StopRunningDistance, 1.5f);
    EXPECT_EQ(buckle->bRun, 12);
    EXPECT_EQ(buckle->bFarthestPossible, 13);
    EXPECT_EQ(buckle->bNearTarget, 0);

    std::unique_ptr<UZQ_AsyncLogic> range(Read<UZQ_AsyncLogic>(Filled(ZQT_TransitionLogic, 11), &bytes));
    auto* target = static_cast<UGameAITransitionLogic_TargetPositionInRange*>(range.get());
    EXPECT_EQ(target->bTeammate, 15);
    EXPECT_EQ(target->CylinderMaxZRange, 7.5f);
    EXPECT_STREQ(target->DistanceVarMin.VarName.GetName(), "V8");
    EXPECT_STREQ(target->DistanceVarMax.VarName.GetName(), "V9");

    std::unique_ptr<UZQ_AsyncLogic> front(Read<UZQ_AsyncLogic>(Filled(ZQT_TransitionLogic, 14), &bytes));
    auto* inFront = static_cast<UGameAITransitionLogic_IsTargetInFront*>(front.get());
    EXPECT_EQ(inFront->Angle, 0.5f);
    EXPECT_EQ(inFront->UseVariable, 0);
}

TEST_F(AifsmRoundTrip, TransitionAndFormulaFieldsLandInTheirMembers) {
    long bytes = 0;
    std::unique_ptr<UZQ_AsyncLogic> logic(Read<UZQ_AsyncLogic>(Filled(ZQT_TransitionLogic, 9), &bytes));
    auto* c = static_cast<UZQ_FSMLogicCompareFormulaToConstant*>(logic.get());
    EXPECT_EQ(c->IntConstant, 10);
    EXPECT_EQ(c->FloatConstant, 11);
    EXPECT_EQ(c->FloatConst, 2.5f);
    EXPECT_EQ(c->ConstantType, 13);
    EXPECT_EQ(c->CompareType, 14);
    ASSERT_NE(c->Formula, nullptr);
    EXPECT_EQ(static_cast<UZQ_FormulaConstantInt*>(c->Formula->Formula)->ConstantValue, 7);

    AiNode negate = AiMakeNode(ZQT_Formula, "Negate");
    AiNode three = AiMakeNode(ZQT_Formula, "RandomInteger");
    three.Field("LowerBound").i = -3;
    three.Field("UpperBound").i = 4;
    negate.Field("Operands").nodes = {three, three, three};
    std::unique_ptr<UZQ_Formula> formula(Read<UZQ_Formula>(negate, &bytes));
    EXPECT_EQ(bytes, 8 + 3 * 12);
    ASSERT_EQ(formula->GetChildren()->Num(), 3);
    auto* random = static_cast<UZQ_FormulaRandomInteger*>((*formula->GetChildren())(2));
    EXPECT_EQ(random->LowerBound, -3);
    EXPECT_EQ(random->UpperBound, 4);

    std::unique_ptr<UZQ_Formula> withDefault(Read<UZQ_Formula>(Filled(ZQT_Formula, 10), &bytes));
    auto* d = static_cast<UZQ_FSMFormulaFloatVariableWithDefault*>(withDefault.get());
    EXPECT_EQ(d->DefaultValue, 1.5f);
    EXPECT_STREQ(d->HasBeenSetName.GetName(), "N2");
    EXPECT_EQ(d->HasBeenSetIndex, 13);
    EXPECT_STREQ(d->HasBeenSetVariable.VarName.GetName(), "V4");
}

TEST_F(AifsmRoundTrip, AILeafAndActionFieldsLandInTheirMembers) {
    long bytes = 0;
    // File order Var, CompareTo, UseVariable.
    std::unique_ptr<UZQ_AsyncLogic> random(Read<UZQ_AsyncLogic>(Filled(ZQT_TransitionLogic, 41), &bytes));
    auto* r = static_cast<UGameAITransitionLogic_FrameWideRandom*>(random.get());
    EXPECT_STREQ(r->Var.VarName.GetName(), "V0");
    EXPECT_EQ(r->CompareTo, 1.5f);
    EXPECT_EQ(r->UseVariable, 12);
    std::unique_ptr<UZQ_AsyncLogic> cone(Read<UZQ_AsyncLogic>(Filled(ZQT_TransitionLogic, 58), &bytes));
    auto* c = static_cast<UGameAITransitionLogic_DistanceAngleCheck*>(cone.get());
    EXPECT_EQ(c->ConeWidthDegrees, 0.5f);
    EXPECT_EQ(c->AngleOffset, 3.5f);
    EXPECT_EQ(c->bUseConeWidthVariable, 14);
    EXPECT_EQ(c->bUseAngleOffsetVariable, 17);
    EXPECT_STREQ(c->ConeWidthVariable.VarName.GetName(), "V8");
    EXPECT_STREQ(c->AngleOffsetVariable.VarName.GetName(), "V11");
    AiNode states = Filled(ZQT_TransitionLogic, 65);
    states.Field("States").names = {"Idle", "Walk"};
    std::unique_ptr<UZQ_AsyncLogic> anim(Read<UZQ_AsyncLogic>(states, &bytes));
    auto* a = static_cast<UGameAITransitionLogic_IsInAnimStates*>(anim.get());
    EXPECT_EQ(a->bTeammate, 10);
    EXPECT_EQ(a->bTarget, 11);
    ASSERT_EQ(a->States.Num(), 2);
    EXPECT_STREQ(a->States(1).GetName(), "Walk");
    // Four bytes of which the first is the input.
    AiNode emulate = Filled(ZQT_StateLogic, 47);
    emulate.Field("EmulatedInput").i = 2;
    std::unique_ptr<UZQ_StateLogic> input(Read<UZQ_StateLogic>(emulate, &bytes));
    EXPECT_EQ(static_cast<UGameAIStateLogic_EmulateControllerInput*>(input.get())->EmulatedInput, 2);
    std::unique_ptr<UZQ_StateLogic> trigger(Read<UZQ_StateLogic>(Filled(ZQT_StateLogic, 48), &bytes));
    auto* t = static_cast<UGameAIStateLogic_AINamedTrigger*>(trigger.get());
    EXPECT_STREQ(t->AITriggerName.GetName(), "N0");
    EXPECT_EQ(t->triggerLifetime, 1.5f);
    std::unique_ptr<UZQ_StateLogic> weapon(Read<UZQ_StateLogic>(Filled(ZQT_StateLogic, 30), &bytes));
    auto* w = static_cast<UGameAIStateLogic_SelectWeapon*>(weapon.get());
    EXPECT_EQ(w->bTable, 16);
    EXPECT_EQ(w->IgnoreMinHealthDistance, 7.5f);
    EXPECT_EQ(w->MinHealth, 18);
}

TEST_F(AifsmRoundTrip, MachineRecordsKeepEveryField) {
    AiAsset asset = OneStateAsset();
    AiMachine& m = asset.machines[0];
    m.machineVarsSize = 12;
    m.priorityClass = 3;
    m.behaviorType = 2;
    m.behaviorStat = 9;
    m.initialPriority = 0.75f;
    m.priorityVarOffset = 4;
    m.timeDeltaVarOffset = 8;
    m.priorityVar = {"P", 1, 4, 1};
    m.timeDeltaVar = {"TD", 1, 8, 1};
    m.blocks[3] = Filled(ZQT_StateLogic, 21);
    AiTransition t;
    t.name = "Go";
    t.priority = 900;
    t.aggressive = 1;
    t.disabled = 1;
    t.target = 0;
    AiNode inState = AiMakeNode(ZQT_TransitionLogic, "IsInState");
    inState.Field("StateAsset").text = "S";
    t.logic = inState;
    m.event.push_back(t);
    m.eventPairs.push_back({-1, 0});
    UZQ_AIFSM* loaded = Load(asset);
    auto* lm = static_cast<UZQ_AIMachine*>(loaded->Machines(0));
    EXPECT_STREQ(lm->Name.GetName(), "Main");
    EXPECT_EQ(lm->MachineVarsStorageSize, 12);
    EXPECT_EQ(lm->PriorityClass, 3);
    EXPECT_EQ(lm->BehaviorType, 2);
    EXPECT_EQ(lm->BehaviorStat, 9);
    EXPECT_EQ(lm->InitialPriorityLevel, 0.75f);
    EXPECT_EQ(lm->PriorityVarOffset, 4);
    EXPECT_EQ(lm->TimeDeltaVarOffset, 8);
    EXPECT_STREQ(lm->TimeDeltaVariable.VarName.GetName(), "TD");
    EXPECT_EQ(lm->TimeDeltaVariable.VarOffset, 8);
    ASSERT_NE(lm->LogicBlocks[3], nullptr);
    ASSERT_EQ(lm->EventTransitions.Num(), 1);
    UZQ_FSMTransition* lt = lm->EventTransitions(0);
    EXPECT_STREQ(*lt->Name, "Go");
    EXPECT_EQ(lt->Priority, 900);
    EXPECT_EQ(lt->bAggressivelyEvaluate, 1);
    EXPECT_EQ(lt->bDisableTransition, 1);
    EXPECT_EQ(lt->bHidden, 0);
    EXPECT_EQ(lt->TargetState, lm->States(0));
    EXPECT_EQ(static_cast<UZQ_FSMLogicIsInState*>(lt->Logic)->StateAsset, lm->States(0));
    EXPECT_EQ(lm->PossibleEventTransitions(0).Transition, lt);
    DeleteZQ_FSM(loaded);
}

struct RefusalCase {
    const char* Rule;
    void (*Break)(AiAsset&);
    const char* Reason;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Rule; }
};

class AifsmRefusals : public testing::TestWithParam<RefusalCase> {};

// One behaviour with its entry.
AiAsset EnteredAsset() {
    AiAsset asset = OneStateAsset();
    AiTransition begin;
    begin.name = "Begin";
    begin.target = 0;
    asset.machines[0].pre.push_back(begin);
    asset.machines[0].prePairs.push_back({-1, 0});
    return asset;
}

TEST_P(AifsmRefusals, RefuseDataTheGameWouldStopOn) {
    FName::bExternalMemory = 0;
    AiAsset asset = EnteredAsset();
    std::string error;
    ASSERT_TRUE(AiCheckAsset(asset, &error)) << error;
    GetParam().Break(asset);
    EXPECT_FALSE(AiCheckAsset(asset, &error));
    EXPECT_NE(error.find(GetParam().Reason), std::string::npos) << error;
}

// The entry's condition made a leaf of the key with one field set.
void EntryLeaf(AiAsset& asset, const char* key, const char* field, int32_t value) {
    AiNode& logic = asset.machines[0].pre[0].logic;
    logic = AiMakeNode(ZQT_TransitionLogic, key);
    logic.Field(field).i = value;
}

AiNode TimerOn(AiVar var) {
    AiNode n = AiMakeNode(ZQT_StateLogic, "SetTimer");
    n.Field("Timer").var = var;
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AifsmRefusals,
    testing::Values(
        RefusalCase{"no machines", [](AiAsset& a) { a.machines.clear(); }, "no machines"},
        RefusalCase{"start out of range", [](AiAsset& a) { a.machines[0].start = 1; }, "starting state out of range"},
        RefusalCase{"pair into an empty list", [](AiAsset& a) { a.machines[0].postPairs.push_back({0, 0}); },
                    "transition index 0 out of range"},
        RefusalCase{"state variable past its block",
                    [](AiAsset& a) { a.machines[0].states[0].blocks[0] = TimerOn({"t", 1, 0, 0}); },
                    "past its state block"},
        RefusalCase{"negative machine offset",
                    [](AiAsset& a) {
                        a.machines[0].machineVarsSize = 8;
                        a.machines[0].blocks[0] = TimerOn({"t", 1, -4, 1});
                    },
                    "past its machine block"},
        RefusalCase{"undeclared entity variable",
                    [](AiAsset& a) { a.machines[0].blocks[0] = TimerOn({"t", 1, 0, 2}); }, "not an entity variable"},
        RefusalCase{"a pair targeting its own state",
                    [](AiAsset& a) {
                        AiTransition t;
                        t.name = "Loop";
                        t.target = 0;
                        a.machines[0].post.push_back(t);
                        a.machines[0].postPairs.push_back({0, 0});
                    },
                    "targets its own state"},
        RefusalCase{"no entry",
                    [](AiAsset& a) {
                        a.machines[0].pre.clear();
                        a.machines[0].prePairs.clear();
                    },
                    "no entry (a pre-step transition from no state)"},
        RefusalCase{"only a disabled entry", [](AiAsset& a) { a.machines[0].pre[0].disabled = 1; }, "no entry"},
        RefusalCase{"binary formula with one operand",
                    [](AiAsset& a) {
                        AiNode set = AiMakeNode(ZQT_StateLogic, "SetViaFormula");
                        set.Field("Variable").var = {"v", 0, 0, 3};
                        AiNode add = AiMakeNode(ZQT_Formula, "Add");
                        add.Field("Left").nodes = {AiMakeNode(ZQT_Formula, "ConstantInt")};
                        set.Field("Formula").nodes = {add};
                        a.machines[0].blocks[1] = set;
                    },
                    "needs exactly one formula"},
        RefusalCase{"over-long state name", [](AiAsset& a) { a.machines[0].states[0].name = std::string(32, 'S'); },
                    "name longer than 31"},
        RefusalCase{"a code the game has no record for",
                    [](AiAsset& a) {
                        AiNode node = AiMakeNode(ZQT_TransitionLogic, "IsTargetOnGround");
                        node.code = 31;
                        a.machines[0].pre[0].logic = node;
                    },
                    "invalid type code 31"},
        RefusalCase{"a match rule the match does not keep", [](AiAsset& a) { EntryLeaf(a, "GetMatchRule", "MatchRule", 16); },
                    "GetMatchRule.MatchRule: 16 above 15"},
        RefusalCase{"combat history counted in neither events nor seconds",
                    [](AiAsset& a) { EntryLeaf(a, "CombatHistogram", "Units", 2); }, "CombatHistogram.Units: 2 above 1"},
        RefusalCase{"combat history compared neither way",
                    [](AiAsset& a) { EntryLeaf(a, "CombatHistogram", "Comparison", 7); },
                    "CombatHistogram.Comparison: 7 above 1"},
        RefusalCase{"a fifth body part", [](AiAsset& a) { EntryLeaf(a, "GetHealth", "Bodypart", 4); },
                    "GetHealth.Bodypart: 4 above 3"},
        RefusalCase{"a fifth body part to compare",
                    [](AiAsset& a) {
                        EntryLeaf(a, "CompareHealth", "Bodypart", 4);
                        a.machines[0].pre[0].logic.Field("HealthValueVar").var = {"h", 1, 0, 3};
                    },
                    "CompareHealth.Bodypart: 4 above 3"},
        RefusalCase{"a volume type the ring does not have", [](AiAsset& a) { EntryLeaf(a, "IsInVolume", "ZoneType", 54); },
                    "IsInVolume.ZoneType: 54 above 53"},
        RefusalCase{"world-point seek of a type above 35",
                    [](AiAsset& a) {
                        AiNode seek = AiMakeNode(ZQT_StateLogic, "SeekToWorldPoint");
                        seek.Field("WorldPointType").i = 36;
                        a.machines[0].blocks[0] = seek;
                    },
                    "SeekToWorldPoint.WorldPointType: 36 above 35"},
        RefusalCase{"world-point range test of a type above 35",
                    [](AiAsset& a) {
                        AiTransition t;
                        t.name = "Near";
                        t.target = 0;
                        t.logic = AiMakeNode(ZQT_TransitionLogic, "WorldPointInRange");
                        t.logic.Field("WorldPointType").i = 255;
                        a.machines[0].pre.push_back(t);
                        a.machines[0].prePairs.push_back({-1, 1});
                    },
                    "WorldPointInRange.WorldPointType: 255 above 35"},
        RefusalCase{"priority class above 8", [](AiAsset& a) { a.machines[0].priorityClass = 9; },
                    "priority class 9 above 8"},
        RefusalCase{"behaviour type above 2", [](AiAsset& a) { a.machines[0].behaviorType = 3; },
                    "behaviour type 3 above 2"},
        RefusalCase{"no room for the priority", [](AiAsset& a) { a.machines[0].machineVarsSize = 4; },
                    "TimeDelta: offset 4 past the machine block of 4 bytes"},
        RefusalCase{"priority in a state block", [](AiAsset& a) { a.machines[0].priorityVar.scope = 0; },
                    "Priority: not a machine-scope float"},
        RefusalCase{"priority and time delta overlapping",
                    [](AiAsset& a) {
                        a.machines[0].machineVarsSize = 12;
                        a.machines[0].timeDeltaVar.offset = 2;
                    },
                    "overlap"},
        RefusalCase{"an event nobody sends",
                    [](AiAsset& a) {
                        AiTransition t;
                        t.name = "OnPing";
                        t.logic = AiMakeNode(ZQT_TransitionLogic, "EventReceived");
                        t.logic.Field("EventToCheckFor").text = "Ping";
                        a.machines[0].pre.push_back(t);
                        a.machines[0].prePairs.push_back({-1, 1});
                    },
                    "event Ping is neither an AI event nor sent by a SendEventToSelf"}),
    [](const testing::TestParamInfo<RefusalCase>& info) {
        std::string name;
        for (const char* c = info.param.Rule; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST(AifsmEvents, AnEventConditionMayWaitForAControllerEventOrOneTheDataSends) {
    FName::bExternalMemory = 0;
    AiAsset asset = EnteredAsset();
    AiTransition t;
    t.name = "OnEvent";
    t.logic = AiMakeNode(ZQT_TransitionLogic, "Or");
    AiNode cannotMove = AiMakeNode(ZQT_TransitionLogic, "EventReceived");
    cannotMove.Field("EventToCheckFor").text = "EventAICannotMove";
    AiNode ping = AiMakeNode(ZQT_TransitionLogic, "EventReceived");
    ping.Field("EventToCheckFor").text = "Ping";
    t.logic.Field("Children").nodes = {cannotMove, ping};
    asset.machines[0].pre.push_back(t);
    asset.machines[0].prePairs.push_back({-1, 1});
    std::string error;
    EXPECT_FALSE(AiCheckAsset(asset, &error));
    // A send-to-self node anywhere in the asset, here a child in a state's exit block, makes "Ping" known.
    AiNode send = AiMakeNode(ZQT_StateLogic, "SendEventToSelf");
    send.Field("EventType").text = "Ping";
    AiNode outer = AiMakeNode(ZQT_StateLogic, "SetFlag");
    outer.Field("Flag").var = {"f", 0, 0, 3};
    outer.children = {send};
    asset.machines[0].states[0].blocks[2] = outer;
    EXPECT_TRUE(AiCheckAsset(asset, &error)) << error;
}

TEST(AifsmEvents, AMoveListKeyMustNameAList) {
    FName::bExternalMemory = 0;
    AiAsset asset = EnteredAsset();
    AiNode send = AiMakeNode(ZQT_StateLogic, "SendEventToSelf");
    AiNode perform = AiMakeNode(ZQT_StateLogic, "PerformMove");
    perform.Field("MovesList").text = "STRIKE";
    send.children = {perform};
    asset.machines[0].blocks[0] = send;
    std::string error;
    EXPECT_FALSE(AiCheckListKeys(asset, {}, &error));
    EXPECT_EQ(error, "move list STRIKE is not in moves.yaml");
    AiMoveList strike;
    strike.name = "STRIKE";
    EXPECT_TRUE(AiCheckListKeys(asset, {strike}, &error)) << error;
}

TEST(AifsmYaml, CountsUnlikeTheirListsAreRefused) {
    char path[] = "/tmp/torvane-aifsm-yaml-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "lists:\n  - name: STRIKE\n    moves_count: 2\n    moves:\n      - probability: 1\n";
    std::vector<AiMoveList> lists;
    std::string error;
    EXPECT_FALSE(AiReadMovesYaml(path, &lists, &error));
    EXPECT_NE(error.find("moves_count 2 unlike its list of 1"), std::string::npos) << error;
    std::ofstream(path) << "lists:\n  - name: STRIKE\n    moves:\n      - probability: 100\n        steps:\n"
                           "          - {button: PUNCH, delay: 0}\n          - {button: shift_kick, delay: 3}\n";
    lists.clear();
    ASSERT_TRUE(AiReadMovesYaml(path, &lists, &error)) << error;
    ASSERT_EQ(lists[0].moves[0].steps.size(), 2u);
    EXPECT_EQ(lists[0].moves[0].steps[1].button, 5);
    EXPECT_EQ(lists[0].moves[0].steps[1].delay, 3);
    std::remove(path);
}

// The sources under data/ai compile, pass the checks, and load with the game's loader.
TEST_F(FSMLoaderTest, TheSampleSourcesCompileAndLoad) {
    std::vector<uint8_t> moves, asset;
    std::string error;
    ASSERT_TRUE(AiCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ai", &moves, &asset, &error)) << error;
    Write("AIFSM/AIMOVES.BIN", moves);
    Write("AIFSM/MWFSM.BIN", asset);
    UZQ_AIFSM* loaded = Create("AIFSM/MWFSM.BIN");
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(gMoveLists, nullptr);
    UGameAIMovesList** pin = gMoveLists->Find(long(FName("PIN").GetCRC()));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ((*pin)->Moves(0).Probability, 100.0f);
    EXPECT_EQ((*pin)->Moves(0).Move(0).Button, 3);  // ACTION
    // The fight behaviour's moves refer to their lists.
    ASSERT_EQ(loaded->Machines.Num(), 8);
    auto* strike = static_cast<UZQ_AIMachine*>(loaded->Machines(0));
    EXPECT_EQ(strike->PriorityClass, 4);
    EXPECT_EQ(strike->InitialPriorityLevel, 10.0f);
    EXPECT_EQ(static_cast<UZQ_AIMachine*>(loaded->Machines(1))->BehaviorType, 1);
    EXPECT_NE(loaded->Machines(1)->LogicBlocks[3], nullptr);
    EXPECT_EQ(static_cast<UZQ_AIMachine*>(loaded->Machines(2))->BehaviorType, 2);
    auto* perform = static_cast<UGameAIStateLogic_PerformMove*>(strike->FindState(FName("Strike"))->LogicBlocks[0]);
    ASSERT_NE(perform->MovesList, nullptr);
    EXPECT_EQ(perform->MovesList->Moves(0).Move(0).Button, 0);  // PUNCH
    auto* kick = static_cast<UGameAIStateLogic_PerformMove*>(strike->FindState(FName("Kick"))->LogicBlocks[0]);
    ASSERT_NE(kick->MovesList, nullptr);
    EXPECT_EQ(kick->MovesList->Moves(0).Move(0).Button, 1);  // KICK
    // The mini-game behaviour holds the latent slot above every other.
    auto* games = static_cast<UZQ_AIMachine*>(loaded->Machines(4));
    EXPECT_EQ(games->BehaviorType, 2);
    EXPECT_EQ(games->PriorityClass, 8);
    // The defence outranks the fight for its slot; its enter block scales the block chance for the
    // difficulty, and its counter presses COUNTER.
    auto* defend = static_cast<UZQ_AIMachine*>(loaded->Machines(5));
    EXPECT_EQ(defend->BehaviorType, 0);
    EXPECT_EQ(defend->PriorityClass, 5);
    auto* scale = static_cast<UGameAIStateLogic_ScaleForDifficulty*>(defend->LogicBlocks[0]);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->Min, 15.0f);
    EXPECT_EQ(scale->Max, 315.0f);
    EXPECT_EQ(scale->Variable.VarName, FName("BlockChance"));
    auto* counter = static_cast<UGameAIStateLogic_PerformMove*>(defend->FindState(FName("Counter"))->LogicBlocks[0]);
    ASSERT_NE(counter->MovesList, nullptr);
    EXPECT_EQ(counter->MovesList->Moves(0).Move(0).Button, 58);  // COUNTER
    auto* reverse = static_cast<UGameAIStateLogic_PerformMove*>(defend->FindState(FName("Reverse"))->LogicBlocks[0]);
    ASSERT_NE(reverse->MovesList, nullptr);
    EXPECT_EQ(reverse->MovesList->Moves(0).Move(0).Button, 71);  // REVERSAL
    // The targeting behaviour's enter block puts aggro and nearness in force; the list reads back as
    // its source says.
    auto* set = static_cast<UGameAIStateLogic_SetTargetingCriteriaList*>(loaded->Machines(3)->LogicBlocks[0]);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->AITargetingCriteriaList->Rules.Num(), 2);
    EXPECT_EQ(static_cast<UGameAITargetingRule_Aggro*>(set->AITargetingCriteriaList->Rules(0))->AggroMultiplier, 1.0f);
    auto* near = static_cast<UGameAITargetingRule_DistanceToOpponent*>(set->AITargetingCriteriaList->Rules(1));
    EXPECT_EQ(near->Distance, 300.0f);
    EXPECT_EQ(near->ScoreOnTrue, 5);
    AiAsset model;
    ASSERT_TRUE(AiReadAssetYaml(std::string(TORVANE_SOURCE_ROOT) + "/data/ai/mwfsm.yaml", &model, &error)) << error;
    EXPECT_TRUE(AiVerifyTargetingLists(model, loaded, &error)) << error;
    // A source that differs in one score is found.
    model.machines[3].blocks[0].Field("AITargetingCriteriaList").rules[1].scoreOnTrue = 6;
    EXPECT_FALSE(AiVerifyTargetingLists(model, loaded, &error));
    EXPECT_NE(error.find("machine Targeting block 0: targeting rule 1 reads back otherwise"), std::string::npos) << error;
    DeleteZQ_FSM(loaded);
}

// Targeting rules in the YAML form: by key or id, with their own fields and scores; ids outside 0-9,
// unknown kinds and fields that are not the kind's are refused.
TEST(AifsmYaml, TargetingRulesAreReadByTheirLayoutRows) {
    char path[] = "/tmp/torvane-aifsm-yaml-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string head =
        "machines:\n  - name: M\n    machine_storage: 8\n    states: [{name: S}]\n"
        "    pre_step: [{name: B, from: none, target: S}]\n    enter:\n      type: SetTargetingCriteriaList\n"
        "      AITargetingCriteriaList:\n        rules:\n";
    std::ofstream(path) << head
                        << "          - {type: Aggro, AggroMultiplier: 2.5, ScoreOnFalse: 0, ScoreOnTrue: 0}\n"
                           "          - {type: 8, ReactionState: 27, ScoreOnTrue: 4}\n";
    AiAsset asset;
    std::string error;
    ASSERT_TRUE(AiReadAssetYaml(path, &asset, &error)) << error;
    const std::vector<AiRule>& rules = asset.machines[0].blocks[0].Field("AITargetingCriteriaList").rules;
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].fields[0].f, 2.5f);
    EXPECT_EQ(rules[1].type, GAIT_OpponentStatus);
    EXPECT_EQ(rules[1].fields[0].i, 27);
    EXPECT_EQ(rules[1].scoreOnTrue, 4);
    EXPECT_TRUE(AiCheckAsset(asset, &error)) << error;
    const std::pair<const char*, const char*> Refused[] = {
        {"          - {type: 10}\n", "targeting rule type 10 outside 0-9"},
        {"          - {type: -1}\n", "targeting rule type -1 outside 0-9"},
        {"          - {type: Luck}\n", "unknown targeting rule Luck"},
        {"          - {type: Aggro, Distance: 3}\n", "unknown key Distance"},
    };
    for (const auto& [line, reason] : Refused) {
        std::ofstream(path) << head << line;
        AiAsset bad;
        EXPECT_FALSE(AiReadAssetYaml(path, &bad, &error)) << line;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    // A reaction state that is no byte is refused by the checks.
    std::ofstream(path) << head << "          - {type: OpponentStatus, ReactionState: 300}\n";
    AiAsset wide;
    ASSERT_TRUE(AiReadAssetYaml(path, &wide, &error)) << error;
    EXPECT_FALSE(AiCheckAsset(wide, &error));
    EXPECT_NE(error.find("ReactionState: not a byte"), std::string::npos) << error;
    std::remove(path);
}

}  // namespace
