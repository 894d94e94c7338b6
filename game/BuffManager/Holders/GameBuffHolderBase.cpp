// The holder base: what every pool does with its slots. Every loop reads the slot count anew at each
// step, since a buff ending inside the loop hands itself back to this holder.
#include "game/BuffManager/Holders/GameBuffHolderBase.h"

#include "game/BuffManager/Buffs/GameActiveBuff.h"

// Drives one pawn's pool of buffs through slots that pair a buff with an in-use flag. Events,
// trigger names and updates reach only slots in use, while a reset or a new owner touches every
// buff present. Clearing the flag frees the slot but keeps the buff object for another start.
void GameBuffHolderBase::PassEvent(EBuffEventType Event, void* Data) {
    for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
        GameBuffSlot& Slot = m_aoBuffList(i);
        if (Slot.m_bInUse && Slot.m_pBuff) Slot.m_pBuff->RecieveEvent(static_cast<unsigned char>(Event), Data);
    }
}

void GameBuffHolderBase::PassTriggerName(FName Name) {
    for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
        GameBuffSlot& Slot = m_aoBuffList(i);
        if (Slot.m_bInUse && Slot.m_pBuff) Slot.m_pBuff->ProcessBuffTriggerName(Name);
    }
}

void GameBuffHolderBase::UpdateSlots(float fDeltaTime) {
    for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
        if (!m_aoBuffList(i).m_bInUse || m_aoBuffList(i).m_pBuff == nullptr) continue;
        GameActiveBuff* Buff = m_aoBuffList(i).m_pBuff;
        // Taken before the update, which may change it. Only the step from cooling down to
        // inactive frees the slot here.
        const BuffStatus CaptureStatus = Buff->GetStatus();
        Buff->StatusDependentUpdate(fDeltaTime);
        if (Buff->GetStatus() == BuffStatus_Inactive && CaptureStatus == BuffStatus_CoolingDown)
            m_aoBuffList(i).m_bInUse = 0;
    }
}

void GameBuffHolderBase::ResetSlots() {
    for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
        // Buffs in unused slots are forced inactive as well.
        if (m_aoBuffList(i).m_pBuff) m_aoBuffList(i).m_pBuff->ForceInactive();
        m_aoBuffList(i).m_bInUse = 0;
    }
}

void GameBuffHolderBase::SetOwner(AGamePawn* pOwner) {
    // Setting the same owner again leaves running buffs alone.
    if (pOwner == m_pOwner) return;
    m_pOwner = pOwner;
    for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
        GameActiveBuff* Buff = m_aoBuffList(i).m_pBuff;
        if (Buff == nullptr) continue;
        // Ended before m_pPawn changes, so the buff stops while it still points at the old
        // wrestler.
        Buff->ForceInactive();
        Buff->m_pPawn = pOwner;
    }
}

int GameBuffHolderBase::GetNumActiveInstances() {
    int Count = 0;
    for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
        const GameBuffSlot& Slot = m_aoBuffList(i);
        // A buff cooling down holds its slot but is not counted.
        if (Slot.m_bInUse && Slot.m_pBuff && Slot.m_pBuff->GetStatus() == BuffStatus_Active) ++Count;
    }
    return Count;
}
