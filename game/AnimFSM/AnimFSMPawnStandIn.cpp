// Stand-ins for the stick switch and the per-state flag reset (see the header).
#include "game/AnimFSM/AnimFSMPawnStandIn.h"

#include "game/GamePawn/GamePawn.h"

FAnimFSMScriptRecord g_AnimFSMScriptRecord[4];
FAnimFSMMatchRecord g_AnimFSMMatchRecord[4];

void AnimFSMOnChangeState(AGamePawn* Pawn) {
    for (int32_t i = 0; i < Pawn->StateCustomFlags.m_aiCustomFlags.Num(); ++i) Pawn->StateCustomFlags.m_aiCustomFlags(i) = 0;
}

void AnimFSMSetStickEnabled(AGamePawn* Pawn, int bEnabled) {
    g_AnimFSMScriptRecord[Pawn->PlayerNumber & 3].bStickEnabled = uint8_t(bEnabled != 0);
}


void AnimFSMShowReversalIcon(uint8_t Player) { ++g_AnimFSMMatchRecord[Player & 3].ReversalIcons; }

void AnimFSMLogReversal(AGamePawn* Attacker, AGamePawn*) { ++g_AnimFSMMatchRecord[Attacker->PlayerNumber & 3].Reversals; }

float AnimFSMBodyHealthPercentage(const AGamePawn* Pawn) {
    return Pawn->m_Body.total > 0 ? float(Pawn->m_Body.Current) * 100.0f / float(Pawn->m_Body.total) : 0.0f;
}

void AnimFSMSetBodyHealth(AGamePawn* Pawn, int32_t Health) { Pawn->m_Body.Current = Health; }

void AnimFSMAddBodyHealth(AGamePawn* Pawn, int32_t Health) { Pawn->m_Body.Current += Health; }
