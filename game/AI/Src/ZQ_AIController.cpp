// The AI FSM component and the AI controller base.
#include "game/AI/Src/ZQ_AIController.h"

// Builds and tears down the component's AI instance, which gets its owner and asset before it
// builds itself, and gives the controller a component that is deleted with it unless detached
// first.
void UZQ_AIFSMComponent::BuildInstance() {
    DestroyInstance();
    FSMInstance = new UZQ_AIFSMInstance;
    FSMInstance->Owner = Owner;
    FSMInstance->FSMAsset = FSMAsset;
    FSMInstance->BuildInstance();
}

void UZQ_AIFSMComponent::DestroyInstance() {
    if (!FSMInstance) return;
    FSMInstance->DestroyInstance();
    delete FSMInstance;
    FSMInstance = nullptr;
}

AZQ_AIController::AZQ_AIController() {
    AIFSMComponent = new UZQ_AIFSMComponent;
    MovementMode = 1;
}

AZQ_AIController::~AZQ_AIController() {
    delete AIFSMComponent;
    AIFSMComponent = nullptr;
}

APawn* AZQ_AIController::GetPlayerPawn() const {
    for (AGamePawn* Candidate : g_Pawns) {
        if (!Candidate) continue;
        // A pawn counts as AI-driven only with both the flag and a controller, so a flagged pawn
        // without a controller is returned.
        if (!(Candidate->bIsAIControlled && Candidate->Controller)) return Candidate;
    }
    return nullptr;
}
