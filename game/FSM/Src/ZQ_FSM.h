// The FSM asset: the loaded, shared form of one state-machine file. It owns its top-level machines and
// knows the layout of the per-entity variable block (name to byte offset).
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnTemplate.h"

class UZQ_FSMMachine;

class UZQ_FSM {
public:
    UZQ_FSM() {}
    UZQ_FSM(const UZQ_FSM&) = delete;
    UZQ_FSM& operator=(const UZQ_FSM&) = delete;
    virtual ~UZQ_FSM();

    // The stored byte offset of the entity variable, or null when the asset has none of that name.
    int32_t* GetByteOffsetForEntityVariable(const FName& varName) { return EntityVariables.Find(varName); }

    TArrayNoInit<UZQ_FSMMachine*> Machines;
    int32_t EntityVarsStorageSize = 0;
    TMap<FName, int32_t, 8> EntityVariables;
};
