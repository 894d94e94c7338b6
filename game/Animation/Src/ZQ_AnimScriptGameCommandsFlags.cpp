// The custom-flag commands (see the header).
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsFlags.h"

#include "game/GamePawn/GamePawn.h"

// Lets a script write a named flag on the pawn that plays it, or test such a flag on a pawn picked
// relative to it, with both commands loading their parameters after the base part and looking the
// pawn up afresh on each run.
void ZQ_AnimScriptCmd_SetCustomFlag::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, m_FlagToSet);
    AnimScriptReadInt(Ar, m_TurnFlagOn);
}

void ZQ_AnimScriptCmd_SetCustomFlag::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->SetCustomFlag(m_FlagToSet, m_TurnFlagOn);
}

void ZQ_AnimScriptCmd_IfCustomFlag::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd_If::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, m_FlagToCheck);
    AnimScriptReadInt(Ar, m_CheckFlagOn);
    AnimScriptReadInt(Ar, m_TargetType);
}

int ZQ_AnimScriptCmd_IfCustomFlag::RunConditional(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return 0;
    AGamePawn* tested = Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(m_TargetType));
    // A missing pawn gives 0 even when m_CheckFlagOn is 0, so "nobody there" does not count as
    // "flag clear".
    if (!tested) return 0;
    return tested->GetCustomFlag(m_FlagToCheck) == m_CheckFlagOn;
}
