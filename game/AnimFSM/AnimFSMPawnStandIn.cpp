// Stand-ins for the pawn, its controller and the script lookup (see the header).
#include "game/AnimFSM/AnimFSMPawnStandIn.h"

int AGameAIController::InBreakOutState(FName StateName) {
    for (const FName& Name : BreakOutStates)
        if (!(Name == FName_NONE) && Name == StateName) return 1;
    return 0;
}

AGamePawn::AGamePawn() {}
AGamePawn::~AGamePawn() {}

void AGamePawn::SetAnimScript(FName Name, ZQ_AnimScript* Script) {
    LastAnimScriptName = Name;
    LastAnimScript = Script;
    ++AnimScriptCalls;
}

void AGamePawn::OnChangeState() {
    for (int32_t i = 0; i < StateCustomFlags.m_aiCustomFlags.Num(); ++i) StateCustomFlags.m_aiCustomFlags(i) = 0;
}

ZQ_AnimScript* FindAnimScript(FName) { return nullptr; }
