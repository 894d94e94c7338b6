// The AI behaviour machine's construction defaults.
#include "game/AI/Src/ZQ_AIMachine.h"

UZQ_AIMachine::UZQ_AIMachine() {
    PriorityVariable.VarName = FName("Priority");
    PriorityVariable.VarScope = fsm_vs_Machine;
    PriorityVariable.VarType = fsm_vtype_Float;
    TimeDeltaVariable.VarName = FName("TimeDelta");
    TimeDeltaVariable.VarScope = fsm_vs_Machine;
    TimeDeltaVariable.VarType = fsm_vtype_Float;
}
