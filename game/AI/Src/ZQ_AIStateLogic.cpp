// The AI logic nodes and their builders.
#include "game/AI/Src/ZQ_AIStateLogic.h"

#include "game/AI/Src/ZQ_AIController.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"

UZQ_AIFSMInstance* UZQ_AIStateLogic::GetAIFSMInstance(UZQ_FSMScriptContext* Context) {
    // The cast is unchecked, so the context must belong to an AI instance; a null context or an
    // unbound one gives null.
    return Context ? static_cast<UZQ_AIFSMInstance*>(Context->FSMInstance) : nullptr;
}

AZQ_AIController* UZQ_AIStateLogic::GetAIController(UZQ_FSMScriptContext* Context) {
    UZQ_AIFSMInstance* Instance = GetAIFSMInstance(Context);
    // A null owner also gives null, which callers must test for; any other owner has to be an AI
    // controller.
    return Instance ? static_cast<AZQ_AIController*>(Instance->Owner) : nullptr;
}

UZQ_FSMLogic_EventReceived::~UZQ_FSMLogic_EventReceived() {
    // The node owns the event its builder read into it, so the event must not be shared with
    // another node.
    delete EventToCheckFor;
    EventToCheckFor = nullptr;
}

int32_t UZQ_FSMLogic_EventReceived::Process(LogicScriptContext* Context) {
    // Needs a non-null context bound to an instance, since the lookup below dereferences it
    // without a test.
    auto* Instance = static_cast<UZQ_AIFSMInstance*>(static_cast<UZQ_FSMScriptContext*>(Context)->FSMInstance);
    return Instance->FindFirstOccurrenceOfEvent(EventToCheckFor) != nullptr;
}

UZQ_StateLogic_SendEventToSelf::~UZQ_StateLogic_SendEventToSelf() {
    delete EventType;
    EventType = nullptr;
}

void UZQ_StateLogic_SendEventToSelf::Process(LogicScriptContext* Context, float DeltaTime) {
    if (EventType) {
        // Outside a controller's instance there is nobody to send to.
        AZQ_AIController* Controller = GetAIController(static_cast<UZQ_FSMScriptContext*>(Context));
        UZQ_AIFSMComponent* Component = Controller ? Controller->GetAIFSMComponent() : nullptr;
        // The event goes to the instance held by the controller's component, reached through the
        // context's owner.
        if (Component && Component->FSMInstance)
            Component->FSMInstance->ReceiveDeferredEvent(EventType, Controller->GetDefaultAIEventContext());
    }
    // Outside the test, so the children run even when there was no event or nobody to send it to.
    ProcessChildren(Context, DeltaTime);
}

UZQ_StateLogic* ZQ_AIBuildSendEventToSelf(FZQ_RecordReader& R) {
    auto* L = new UZQ_StateLogic_SendEventToSelf;
    // Fills the node's own pointer, which its destructor later deletes.
    R.Event(L->EventType);
    return L;
}

UZQ_AsyncLogic* ZQ_AIBuildEventReceived(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMLogic_EventReceived;
    R.Event(L->EventToCheckFor);
    return L;
}
