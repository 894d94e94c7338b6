// A send trigger: one pending message to a wrestler's animation state machine (a trigger name and an
// optional game event) and the reasons that decide when it goes out. It fires on an update where one
// or-reason holds or where all its and-reasons hold; sending is its owner's work (the send-trigger
// buff). GameSendTriggerPool makes a fresh send trigger on every reservation and keeps them all for
// the rest of the run.
#pragma once

#include <cstdint>

#include "game/BuffManager/SendTrigger/GameSendTriggerReasons.h"

class UZQ_AnimFSMTrigger;

enum SendTriggerStatus : int32_t {
    STStatus_Inactive = 0,
    STStatus_Active = 1,
    STStatus_CoolingDown = 2,
};

// The data of one send trigger. Its reason records belong to whoever built it.
class UGameSendTrigger {
public:
    UGameSendTrigger() = default;
    UGameSendTrigger(const UGameSendTrigger&) = delete;
    UGameSendTrigger& operator=(const UGameSendTrigger&) = delete;

    FName TriggerToSendName = BuffNameNone();
    UZQ_AnimFSMTrigger* TriggerToSendObj = nullptr;
    TArrayNoInit<UGameReasonBase*> Reason;
    FName SceneTriggerName = BuffNameNone();
    int32_t m_nNumANDReasons = 0;
};

class GameSendTriggerInterface {
public:
    // Empty: no reasons, the none name; makes sure the reason pool exists.
    GameSendTriggerInterface();
    GameSendTriggerInterface(const GameSendTriggerInterface&) = delete;
    GameSendTriggerInterface& operator=(const GameSendTriggerInterface&) = delete;

    // Builds the send trigger from its record for one wrestler; a null record leaves one that never
    // fires. A null reason record is left out.
    void Init(int nPawnNumber, UGameSendTrigger* inTrigger);
    // 1 when the send trigger fires on this update. Reasons are updated in order until one fires it.
    int Tick(float fDeltaTime);
    // Ends the send trigger: every reason hears the trigger name and goes back to the pool.
    void Shutdown();
    // The name a record sends: its trigger object's name when it has one, else its trigger name.
    static FName GetTriggerName(UGameSendTrigger* inGST);
    FName GetTriggerToSendName() const { return m_TriggerToSendName; }

    SendTriggerStatus m_eStatus = STStatus_Inactive;
    int32_t m_nPawnNumber = 0;
    FName m_TriggerToSendName = BuffNameNone();
    TArray<GameBaseReason*> m_Reasons;
    int32_t m_nNumANDReasons = 0;
    int32_t m_nNumReasonsToBeProcessed = 0;
    FName m_SceneEventName = BuffNameNone();
};

struct GameSendTriggerSlot {
    GameSendTriggerInterface* m_pSendTrigger;
    int32_t m_bInUse;
};

class GameSendTriggerPool {
public:
    // The pool, made on the first call. A match leaves it to its heaps; the level's end forgets it.
    static GameSendTriggerPool* GetInstance();
    GameSendTriggerPool() = default;
    // Destroys every send trigger the pool made. A match does not run it (see GetInstance).
    ~GameSendTriggerPool();
    GameSendTriggerPool(const GameSendTriggerPool&) = delete;
    GameSendTriggerPool& operator=(const GameSendTriggerPool&) = delete;

    // The pool grows on demand; there is nothing to set aside.
    void AllocateSendTriggerPool(unsigned int) {}
    GameSendTriggerInterface* ReserveSendTrigger();
    // 1 when the send trigger was found in the list (its slot is then free), else 0.
    int ReleaseSendTrigger(GameSendTriggerInterface* pSendTriggerIn);

    TArrayNoInit<GameSendTriggerSlot> m_aoSendTriggerList;

    static GameSendTriggerPool* m_pInstance;
};
