// Send triggers and their pool.
#include "game/BuffManager/SendTrigger/GameSendTriggerInterface.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSMTrigger.h"

// Turns a UGameSendTrigger record into live reasons and polls them to decide when its trigger name
// is due. An object goes from ReserveSendTrigger through one Init, repeated Ticks and a Shutdown
// to ReleaseSendTrigger. Tick only reports 1 and sends nothing itself, while Shutdown hands the
// name to each reason, which is when a buff reason may send it. The reasons belong to
// GameReasonPool and the send triggers to GameSendTriggerPool; a release marks a slot and deletes
// nothing, so pointers outlive it.
GameSendTriggerPool* GameSendTriggerPool::m_pInstance = nullptr;

namespace {
const char* const kSendTrigger = "GameSendTriggerInterface";

// Reserves a reason of the record's kind and builds it from the record.
template <class Reason, class Record>
GameBaseReason* MakeReason(Reason* pReason, const char* Expression, int Line, int nPawnNumber, UGameReasonBase* pRecord) {
    QOR_ASSERT(pReason != nullptr, Expression, kSendTrigger, Line);
    // The cast is unchecked, so GetRecordType must tell the truth about the record. It also
    // selects the kind's own Init: with a plain UGameReasonBase pointer the base Init would run
    // and copy none of the kind's data.
    pReason->Init(nPawnNumber, static_cast<Record*>(pRecord));
    return pReason;
}
}  // namespace

// Only GetInstance has an effect here; AllocateReasonPool ignores the 3.
GameSendTriggerInterface::GameSendTriggerInterface() { GameReasonPool::GetInstance()->AllocateReasonPool(3); }

FName GameSendTriggerInterface::GetTriggerName(UGameSendTrigger* inGST) {
    return inGST->TriggerToSendObj != nullptr ? inGST->TriggerToSendObj->InternalName : inGST->TriggerToSendName;
}

void GameSendTriggerInterface::Init(int nPawnNumber, UGameSendTrigger* inTrigger) {
    if (inTrigger == nullptr) return;
    m_nPawnNumber = nPawnNumber;
    m_TriggerToSendName = GetTriggerName(inTrigger);
    m_SceneEventName = inTrigger->SceneTriggerName;
    GameReasonPool* Pool = GameReasonPool::GetInstance();
    for (int32_t i = 0; i < inTrigger->Reason.Num(); ++i) {
        UGameReasonBase* Record = inTrigger->Reason(i);
        if (Record == nullptr) continue;
        GameBaseReason* pReason = nullptr;
        switch (Record->GetRecordType()) {
            case STRT_BUFF:
                pReason = MakeReason<GameBuffReason, UGameReasonBuff>(Pool->ReserveBuffReason(), "pBuffReason", __LINE__,
                                                                      m_nPawnNumber, Record);
                break;
            case STRT_DAMAGE:
                pReason = MakeReason<GameDamageReason, UGameReasonDamage>(Pool->ReserveDamageReason(), "pDamageReason",
                                                                          __LINE__, m_nPawnNumber, Record);
                break;
            case STRT_STATECHANGE:
                pReason = MakeReason<GameStateChangeReason, UGameReasonStateChange>(
                    Pool->ReserveStateChangeReason(), "pStateChangeReason", __LINE__, m_nPawnNumber, Record);
                break;
            case STRT_TIME:
                pReason = MakeReason<GameTimeReason, UGameReasonTime>(Pool->ReserveTimeReason(), "pTimeReason", __LINE__,
                                                                      m_nPawnNumber, Record);
                break;
            default:
                DEBUG_PRINT("Invalid Reason Type.");
                QOR_ASSERT(0, "0", kSendTrigger, __LINE__);
        }
        // Placement new on the array appends one element. The array holds plain pointers, and the
        // reason itself stays the pool's.
        new (m_Reasons) GameBaseReason*(pReason);
        // Counts the reasons really built, so a null record does not hold back the others: of
        // three and-records with one null, two satisfied reasons are enough.
        if (pReason->GetConditionalRelationship() == kReasonAnd) ++m_nNumANDReasons;
    }
    m_nNumReasonsToBeProcessed = m_Reasons.Num();
}

int GameSendTriggerInterface::Tick(float fDeltaTime) {
    int32_t SatisfiedAnd = 0;
    for (int32_t i = 0; i < m_nNumReasonsToBeProcessed; ++i) {
        GameBaseReason* Reason = m_Reasons(i);
        // A satisfied reason keeps its flag and is not ticked again, so and-reasons may come true
        // on different updates.
        if (!Reason->IsSatisfied()) Reason->Tick(fDeltaTime);
        if (Reason->GetConditionalRelationship() == kReasonOr && Reason->IsSatisfied()) return 1;
        if (Reason->GetConditionalRelationship() == kReasonAnd && Reason->IsSatisfied()) {
            ++SatisfiedAnd;
            // With two and-reasons, the first satisfied one brings the count to 1 and the loop
            // goes on; the second brings it to 2 and fires. Reasons after the firing one miss this
            // update.
            if (SatisfiedAnd == m_nNumANDReasons) return 1;
        }
    }
    return 0;
}

void GameSendTriggerInterface::Shutdown() {
    m_eStatus = STStatus_Inactive;
    GameReasonPool* Pool = GameReasonPool::GetInstance();
    for (int32_t i = 0; i < m_Reasons.Num(); ++i) {
        // The reason must hear the name before it is released and its pointer cleared. Emptying
        // the list afterwards means a second Shutdown cannot send the name again.
        m_Reasons(i)->Shutdown(m_TriggerToSendName);
        Pool->ReleaseReason(m_Reasons(i));
        m_Reasons(i) = nullptr;
    }
    m_Reasons.Reset();
    m_nNumReasonsToBeProcessed = 0;
}

// ---------------------------------------------------------------------------------------------------
GameSendTriggerPool* GameSendTriggerPool::GetInstance() {
    if (m_pInstance == nullptr) m_pInstance = new GameSendTriggerPool();
    return m_pInstance;
}

GameSendTriggerPool::~GameSendTriggerPool() {
    // Deleting a send trigger neither shuts it down nor touches its reasons, which GameReasonPool
    // deletes itself.
    for (int32_t i = 0; i < m_aoSendTriggerList.Num(); ++i) delete m_aoSendTriggerList(i).m_pSendTrigger;
    m_aoSendTriggerList.Empty();
}

GameSendTriggerInterface* GameSendTriggerPool::ReserveSendTrigger() {
    const int32_t Index = m_aoSendTriggerList.AddZeroed(1, sizeof(GameSendTriggerSlot));
    auto* SendTrigger = new GameSendTriggerInterface();
    m_aoSendTriggerList(Index).m_pSendTrigger = SendTrigger;
    m_aoSendTriggerList(Index).m_bInUse = 0;
    return SendTrigger;
}

// Finds the slot by pointer and leaves the object allocated and listed. It does not call Shutdown,
// so the reasons must be given back separately. A pointer the pool did not make returns 0.
int GameSendTriggerPool::ReleaseSendTrigger(GameSendTriggerInterface* pSendTriggerIn) {
    for (int32_t i = 0; i < m_aoSendTriggerList.Num(); ++i) {
        if (m_aoSendTriggerList(i).m_pSendTrigger != pSendTriggerIn) continue;
        m_aoSendTriggerList(i).m_bInUse = 0;
        return 1;
    }
    return 0;
}
