// Stand-ins for the controller, the script hand-over and the script lookup (see the header).
#include "game/AnimFSM/AnimFSMPawnStandIn.h"

FAnimFSMScriptRecord g_AnimFSMScriptRecord[4];

int AGameAIController::InBreakOutState(FName StateName) {
    for (const FName& Name : BreakOutStates)
        if (!(Name == FName_NONE) && Name == StateName) return 1;
    return 0;
}

void AnimFSMSetAnimScript(AGamePawn* Pawn, FName Name, ZQ_AnimScript* Script, float TransitionDuration) {
    FAnimFSMScriptRecord& Record = g_AnimFSMScriptRecord[Pawn->PlayerNumber & 3];
    Record.Name = Name;
    Record.Script = Script;
    Record.TransitionDuration = TransitionDuration;
    ++Record.Calls;
}

void AnimFSMOnChangeState(AGamePawn* Pawn) {
    for (int32_t i = 0; i < Pawn->StateCustomFlags.m_aiCustomFlags.Num(); ++i) Pawn->StateCustomFlags.m_aiCustomFlags(i) = 0;
}

void AnimFSMSetStickEnabled(AGamePawn* Pawn, int bEnabled) {
    g_AnimFSMScriptRecord[Pawn->PlayerNumber & 3].bStickEnabled = uint8_t(bEnabled != 0);
}

