// The send-trigger buff: its record's send triggers, each sent to the wrestler's machine as it fires.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/SendTrigger/GameSendTriggerInterface.h"
#include "game/GamePawn/GamePawn.h"

namespace {
// Holds a list of pooled send triggers and passes on the trigger name and scene event of each one
// that fires. InitSendTrigger validates the record and reserves one pool trigger per entry,
// TickSendTrigger polls them, and ProcessSendTrigger sends a fired one and hands it back. A
// reserved trigger returns to the pool through Shutdown and ReleaseSendTrigger, either on firing
// or in RemoveSendTrigger. The buff ends itself once the list is empty.
const char* const kSendTriggerBuff = "GameBuffSendTrigger";
}  // namespace

GameBuffSendTrigger::GameBuffSendTrigger(AGamePawn* _pPawn) : GameBuffKind(_pPawn) {
    // The pool is set up here, ahead of the ReserveSendTrigger calls in InitSendTrigger.
    GameSendTriggerPool::GetInstance()->AllocateSendTriggerPool(3);
}

// Returns 0 at the first entry that has nothing to send, has no reasons or holds an invalid one.
// It reads m_nNumOfTriggers, which must be set beforehand, and uses the current-name fields as
// scratch space.
int GameBuffSendTrigger::ValidateParams(UGameBuffSendTriggerParams* inParams) {
    int32_t NullEntries = 0;
    for (int32_t i = 0; i < m_nNumOfTriggers; ++i) {
        UGameSendTrigger* E = inParams->TriggerToSend(i);
        if (E == nullptr) {
            ++NullEntries;
            continue;
        }
        m_CurrentTriggerName = GameSendTriggerInterface::GetTriggerName(E);
        m_CurrentSceneEventName = E->SceneTriggerName;
        // Index 0 counts as a name that is not set; one of the two names is enough.
        if (m_CurrentTriggerName.Index == 0 && m_CurrentSceneEventName.Index == 0) {
            DEBUG_PRINT(
                "GameBuffSendTrigger: TriggerToSendName and TriggerToSendObj not set in element %i. Deactivating Send "
                "Trigger Buff",
                int(i));
            return 0;
        }
        if (E->Reason.Num() == 0) return 0;
        int32_t NullReasons = 0;
        for (int32_t r = 0; r < E->Reason.Num(); ++r) {
            UGameReasonBase* Reason = E->Reason(r);
            if (Reason == nullptr)
                ++NullReasons;
            else if (Reason->IsReasonValid() == 0)
                return 0;
        }
        // Null reasons are tolerated as long as one real reason is left: 2 nulls out of 3 pass
        // this test, 3 out of 3 do not.
        if (NullReasons == E->Reason.Num()) {
            DEBUG_PRINT("GameBuffSendTrigger: Trigger to send not set. Please Add at least one Reason");
            return 0;
        }
    }
    // An empty record fails here too, since 0 equals 0, so InitSendTrigger can rely on having an
    // element 0.
    if (NullEntries == m_nNumOfTriggers) {
        DEBUG_PRINT("GameBuffSendTrigger: Trigger to send not set. Please Add at least one TriggerToSend");
        return 0;
    }
    return 1;
}

int GameBuffSendTrigger::InitSendTrigger(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kSendTriggerBuff);
    auto& R = static_cast<UGameBuffSendTriggerParams&>(params);
    m_nNumOfTriggers = R.TriggerToSend.Num();
    if (!ValidateParams(&R)) {
        DEBUG_PRINT("GameBuffSendTrigger: Error found within setup of buff params. Deactivating Send Trigger Buff\n");
        ForceInactive();
        Deactivate(0);
        return 0;
    }
    // The new slots start at First, and the loop below fills each of them.
    const int32_t First = m_stiSendTriggers.AddZeroed(m_nNumOfTriggers, sizeof(GameSendTriggerInterface*));
    GameSendTriggerPool* Pool = GameSendTriggerPool::GetInstance();
    for (int32_t i = 0; i < m_nNumOfTriggers; ++i) {
        GameSendTriggerInterface* pSendTrigger = Pool->ReserveSendTrigger();
        QOR_ASSERT(pSendTrigger != nullptr, "pSendTrigger", kSendTriggerBuff, __LINE__);
        pSendTrigger->Init(m_pPawn->PlayerNumber, R.TriggerToSend(i));
        m_stiSendTriggers(First + i) = pSendTrigger;
    }
    SetCurrentTriggerName(0);
    m_bSequential = R.Sequential != 0 ? 1 : 0;
    return 1;
}

void GameBuffSendTrigger::SetCurrentTriggerName(int inIndex) {
    GameSendTriggerInterface* SendTrigger = m_stiSendTriggers(inIndex);
    m_CurrentTriggerName = SendTrigger->GetTriggerToSendName();
    m_CurrentSceneEventName = SendTrigger->m_SceneEventName;
}

void GameBuffSendTrigger::TickSendTrigger(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    // TickLifetime may have ended the buff, and an ended buff must not fire.
    if (m_eStatus != BuffStatus_Active) return;
    if (m_bSequential) {
        // In sequence only the head of the list is ticked; once it fires and is removed, the next
        // trigger takes index 0 and starts ticking on the following update.
        if (m_stiSendTriggers.Num() > 0) ProcessSendTrigger(fDeltaTime, 0);
    } else {
        for (int32_t i = 0; i < m_stiSendTriggers.Num(); ++i) ProcessSendTrigger(fDeltaTime, i);
    }
    if (m_stiSendTriggers.Num() == 0) Deactivate(1);
}

void GameBuffSendTrigger::ProcessSendTrigger(float fDeltaTime, int inIndex) {
    GameSendTriggerInterface* SendTrigger = m_stiSendTriggers(inIndex);
    if (!SendTrigger->Tick(fDeltaTime)) return;
    // The names are copied out before the trigger goes back to the pool below.
    SetCurrentTriggerName(inIndex);
    if (m_CurrentTriggerName.Index != 0) {
        // A pawn without an AnimFSM counts as not sent. The trigger is released either way, so a
        // failed send is not tried again.
        const int Sent =
            m_pPawn->AnimFSM != nullptr ? m_pPawn->AnimFSM->ProcessTriggerName(m_CurrentTriggerName, -1.0f, nullptr) : 0;
        if (Sent)
            DEBUG_PRINT("GameBuffSendTrigger: Trigger Sent:");
        else
            DEBUG_PRINT("GameBuffSendTrigger: ERROR: Trigger WAS NOT PROCESSED!");
    }
    if (m_CurrentSceneEventName.Index != 0) {
        ZQ_UtilitySendZQ_AnimScriptEvent(m_CurrentSceneEventName, m_pPawn);
        DEBUG_PRINT("GameBuffSendTrigger: Scene Event Sent:");
    }
    SendTrigger->Shutdown();
    GameSendTriggerPool::GetInstance()->ReleaseSendTrigger(SendTrigger);
    // Removing the entry shortens the list, which is how TickSendTrigger comes to find it empty
    // and end the buff.
    m_stiSendTriggers.Remove(inIndex);
}

void GameBuffSendTrigger::AddSendTrigger() {
    DEBUG_PRINT("GameBuffSendTrigger: Buff Added");
    GameActiveBuff::OnAdd();
}

void GameBuffSendTrigger::RemoveSendTrigger() {
    GameSendTriggerPool* Pool = GameSendTriggerPool::GetInstance();
    // What is still listed here never fired, for instance because the buff was ended first, and it
    // must still go back to the pool.
    for (int32_t i = 0; i < m_stiSendTriggers.Num(); ++i) {
        GameSendTriggerInterface* SendTrigger = m_stiSendTriggers(i);
        SendTrigger->Shutdown();
        Pool->ReleaseSendTrigger(SendTrigger);
        m_stiSendTriggers(i) = nullptr;
    }
    m_stiSendTriggers.Reset();
    DEBUG_PRINT("GameBuffSendTrigger: Buff Removed");
    GameActiveBuff::OnRemove();
}
