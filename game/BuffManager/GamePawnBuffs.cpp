// The wrestler's side of the pooled buffs: its event entry and the end of its binding when it is
// destroyed.
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GamePawn/GamePawn.h"

void AGamePawn::RecieveBuffEvent(EBuffEventType Event, void* Data) {
    GameActiveBuffManager* Manager = GameActiveBuffManager::m_pInstance;
    if (Manager == nullptr) return;
    for (int32_t n = 0; n < Manager->m_PawnBuffs.Num(); ++n) {
        PawnBuffNode& Node = Manager->m_PawnBuffs(n);
        if (Node.m_pPawn != this) continue;
        for (int32_t h = 0; h < Node.m_BuffHolders.Num(); ++h)
            if (Node.m_BuffHolders(h)) Node.m_BuffHolders(h)->RecieveBuffEvent(Event, Data);
    }
}

void AGamePawn::BindBuffNode() { GameActiveBuffManager::GetInstance()->AddPlayerBuffs(this); }

void AGamePawn::ReleaseBuffNode() { GameActiveBuffManager::PawnDestroyed(this); }
