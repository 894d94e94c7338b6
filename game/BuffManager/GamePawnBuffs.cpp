// The wrestler's side of its buffs: its player buffs (admission, tick, the frame's pass, events,
// freeing at its end), its event entry, and the end of its pooled binding when it is destroyed.
#include "engine/NGC/NGC_Debug.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnTrace.h"

UGamePlayerBuff* AGamePawn::AddBuff(UGamePlayerBuff* pBuff) {
    QOR_ASSERT(pBuff != nullptr, "pBuff", "GamePawnBuffs", __LINE__);
    if (!pBuff->bStackable) {
        for (int32_t i = 0; i < CurrentBuffs.Num(); ++i) {
            UGamePlayerBuff* Held = CurrentBuffs(i);
            if (Held->InitializedFromName == pBuff->InitializedFromName) {
                delete pBuff;
                return Held;
            }
        }
    }
    pBuff->pPawn = this;
    PlayerBuffOnAdd(pBuff);
    new (CurrentBuffs) UGamePlayerBuff*(pBuff);
    GamePawnTracePlayerBuff(PlayerNumber, pBuff->InitializedFromName.GetName(), 1);
    return pBuff;
}

void AGamePawn::TickBuff(UGamePlayerBuff* pBuff, float DeltaSeconds) { PlayerBuffTick(pBuff, DeltaSeconds); }

void AGamePawn::TickPlayerBuffs(float DeltaSeconds) {
    // The buffs listed now, each visited once; buffs added meanwhile (always at the end) wait for the
    // next frame. Only this pass takes entries out: the listed ones not yet visited stay below End.
    int32_t End = CurrentBuffs.Num();
    for (int32_t i = 0; i < End;) {
        // Read through the block each time: a tick that adds a buff may move it.
        UGamePlayerBuff* Buff = static_cast<UGamePlayerBuff**>(CurrentBuffs.Data)[i];
        if (!Buff->bDeleteMe) {
            TickBuff(Buff, DeltaSeconds);
            ++i;
            continue;
        }
        PlayerBuffOnRemove(Buff);
        // A buff listed twice goes once, with every entry of it.
        for (int32_t j = CurrentBuffs.Num() - 1; j >= 0; --j) {
            if (CurrentBuffs(j) != Buff) continue;
            CurrentBuffs.Remove(j);
            if (j < End) --End;
            if (j < i) --i;
        }
        GamePawnTracePlayerBuff(PlayerNumber, Buff->InitializedFromName.GetName(), 0);
        delete Buff;
    }
}

void AGamePawn::FreePlayerBuffs() {
    // Buffs still listed at the wrestler's end are deleted unstopped; one listed twice is deleted once.
    while (CurrentBuffs.Num() > 0) {
        UGamePlayerBuff* Buff = CurrentBuffs(CurrentBuffs.Num() - 1);
        for (int32_t i = CurrentBuffs.Num() - 1; i >= 0; --i)
            if (CurrentBuffs(i) == Buff) CurrentBuffs.Remove(i);
        delete Buff;
    }
    CurrentBuffs.Empty();
}

void AGamePawn::RecieveBuffEvent(EBuffEventType Event, void* Data) {
    for (int32_t b = 0; b < CurrentBuffs.Num(); ++b) {
        UGamePlayerBuff* Buff = CurrentBuffs(b);
        if (!Buff->bDeleteMe) PlayerBuffRecieveEvent(Buff, Event, Data);
    }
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
