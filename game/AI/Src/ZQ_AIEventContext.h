// The context that travels with an AI event: the actor on whose behalf it was sent.
#pragma once

#include "game/FSM/Src/ZQ_FSMScriptContext.h"

class AActor;

class UZQ_AIEventContext : public UZQ_FSMScriptContext {
public:
    ~UZQ_AIEventContext() override;
    virtual void BeginDestroy();
    void SetInstigator(AActor* Actor) { Instigator = Actor; }

    AActor* Instigator = nullptr;
};
