// The AI logic nodes: the base of every AI action node (which reaches its AI instance and controller
// through the script context it runs in), the event-received condition leaf and the send-to-self action.
#pragma once

#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "game/Logic/Src/ZQ_StateLogic.h"

class AZQ_AIController;

class UZQ_AIStateLogic : public UZQ_FSMStateLogic {
public:
    ~UZQ_AIStateLogic() override {}

    UZQ_AIFSMScriptContext* GetScriptContext(UZQ_FSMScriptContext* Context) {
        return static_cast<UZQ_AIFSMScriptContext*>(Context);
    }
    UZQ_AIFSMInstance* GetAIFSMInstance(UZQ_FSMScriptContext* Context);
    AZQ_AIController* GetAIController(UZQ_FSMScriptContext* Context);
};

// True while the instance of the context it is evaluated in has an event of the leaf's name in view.
// The event is not consumed.
class UZQ_FSMLogic_EventReceived : public UZQ_FSMLogicLeaf {
public:
    ~UZQ_FSMLogic_EventReceived() override;
    int32_t Process(LogicScriptContext* Context) override;

    UZQ_FSMEvent* EventToCheckFor = nullptr;
};

// Sends its event to its own instance as a deferred event, with the controller's default event context,
// then runs its children.
class UZQ_StateLogic_SendEventToSelf : public UZQ_AIStateLogic {
public:
    ~UZQ_StateLogic_SendEventToSelf() override;
    void Process(LogicScriptContext* Context, float DeltaTime) override;

    UZQ_FSMEvent* EventType = nullptr;
};

// The loader's builders of the AI's own logic classes, by type code.
class FZQ_RecordReader;
UZQ_StateLogic* ZQ_AIBuildSendEventToSelf(FZQ_RecordReader& Reader);
UZQ_AsyncLogic* ZQ_AIBuildEventReceived(FZQ_RecordReader& Reader);
