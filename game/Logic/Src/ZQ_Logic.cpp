// Logic gates: short-circuit evaluation in array order and the three-valued state test. An empty child
// slot (a child record stored as "none") is passed over, never evaluated.
#include "game/Logic/Src/ZQ_Logic.h"

#include "engine/NGC/NGC_Debug.h"

UZQ_LogicGate::~UZQ_LogicGate() {
    for (int32_t i = 0; i < Children.Num(); ++i) delete Children(i);
    Children.Empty();
}

namespace {

// A child's answer, checked to be one of the three results.
ELogicTestResult ChildAnswer(UZQ_AsyncLogic* Child, void* Context) {
    const ELogicTestResult Result = Child->TestState(Context);
    if (Result != LTR_False && Result != LTR_True && Result != LTR_Unknown)
        QorAssertFail("\"false\"", "ZQ_Logic", __LINE__, nullptr);
    return Result;
}

// The walk shared by And, Or and Nor: Decisive ends it with Answer; otherwise Unknown wins over Otherwise.
ELogicTestResult WalkTestState(TArray<UZQ_AsyncLogic*>& Children, void* Context, ELogicTestResult Decisive,
                               ELogicTestResult Answer, ELogicTestResult Otherwise) {
    bool SawUnknown = false;
    for (int32_t i = 0; i < Children.Num(); ++i) {
        UZQ_AsyncLogic* Child = Children(i);
        if (!Child) continue;
        const ELogicTestResult Result = ChildAnswer(Child, Context);
        if (Result == Decisive) return Answer;
        if (Result == LTR_Unknown) SawUnknown = true;
    }
    return SawUnknown ? LTR_Unknown : Otherwise;
}

}  // namespace

int32_t UZQ_LogicGateAnd::Process(LogicScriptContext* Context) {
    for (int32_t i = 0; i < Children.Num(); ++i)
        if (Children(i) && !Children(i)->Process(Context)) return 0;
    return 1;
}

ELogicTestResult UZQ_LogicGateAnd::TestState(void* Context) {
    return WalkTestState(Children, Context, LTR_False, LTR_False, LTR_True);
}

int32_t UZQ_LogicGateOr::Process(LogicScriptContext* Context) {
    for (int32_t i = 0; i < Children.Num(); ++i)
        if (Children(i) && Children(i)->Process(Context)) return 1;
    return 0;
}

ELogicTestResult UZQ_LogicGateOr::TestState(void* Context) {
    return WalkTestState(Children, Context, LTR_True, LTR_True, LTR_False);
}

int32_t UZQ_LogicGateNor::Process(LogicScriptContext* Context) {
    for (int32_t i = 0; i < Children.Num(); ++i)
        if (Children(i) && Children(i)->Process(Context)) return 0;
    return 1;
}

ELogicTestResult UZQ_LogicGateNor::TestState(void* Context) {
    return WalkTestState(Children, Context, LTR_True, LTR_False, LTR_True);
}

int32_t UZQ_LogicGateNot::Process(LogicScriptContext* Context) {
    if (Children.Num() < 1 || !Children(0)) return 0;
    return Children(0)->Process(Context) ? 0 : 1;
}

ELogicTestResult UZQ_LogicGateNot::TestState(void* Context) {
    if (Children.Num() < 1 || !Children(0)) return LTR_True;
    switch (ChildAnswer(Children(0), Context)) {
        case LTR_True: return LTR_False;
        case LTR_False: return LTR_True;
        default: return LTR_Unknown;
    }
}
