// The AI event context.
#include "game/AI/Src/ZQ_AIEventContext.h"

UZQ_AIEventContext::~UZQ_AIEventContext() {}

void UZQ_AIEventContext::BeginDestroy() {
    if (Instigator) Instigator = nullptr;
}
