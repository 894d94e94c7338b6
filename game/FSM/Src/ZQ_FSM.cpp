// The FSM asset's teardown: its machines in list order, then the entity-variable map.
#include "game/FSM/Src/ZQ_FSM.h"

#include "game/FSM/Src/ZQ_FSMMachine.h"

UZQ_FSM::~UZQ_FSM() {
    for (int32_t i = 0; i < Machines.Num(); ++i) delete Machines(i);
    EntityVariables.Empty();
    Machines.Empty();
}
