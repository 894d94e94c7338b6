// State-logic chains: depth-first pre-order actions and the positional branches of conditional nodes.
#include "game/Logic/Src/ZQ_StateLogic.h"

#include "engine/NGC/NGC_Debug.h"

// Runs a tree of state actions: a node walks its children in array order, and a conditional node
// tests once and picks by position. A node owns its children, so deleting the root deletes the
// whole tree.
UZQ_StateLogic::~UZQ_StateLogic() {
    for (int32_t i = 0; i < Children.Num(); ++i) delete Children(i);
    Children.Empty();
}

void UZQ_StateLogic::Process(LogicScriptContext*, float) {
    QorAssertFail("0", "ZQ_StateLogic", __LINE__, "Undefined Process called\n");
}

void UZQ_StateLogic::ProcessChildren(LogicScriptContext* Context, float DeltaTime) {
    TArray<UZQ_StateLogic*>& List = *GetChildren();
    for (int32_t i = 0; i < List.Num(); ++i)
        if (List(i)) List(i)->Process(Context, DeltaTime);
}

void UZQ_StateLogicCondition::ProcessChildren(LogicScriptContext* Context, float DeltaTime) {
    TArray<UZQ_StateLogic*>& List = *GetChildren();
    const int32_t n = List.Num();
    // With one child and a failing test nothing runs; with three children a failing test runs
    // child 1 and then child 2.
    if (n >= 1 && LogicTest(Context, DeltaTime)) {
        if (List(0)) List(0)->Process(Context, DeltaTime);
    } else if (n >= 2) {
        if (List(1)) List(1)->Process(Context, DeltaTime);
    }
    if (n >= 3 && List(2)) List(2)->Process(Context, DeltaTime);
}
