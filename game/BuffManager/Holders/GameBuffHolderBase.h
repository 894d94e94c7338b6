// GameBuffHolderBase: the pool of one buff kind for one pawn. It holds the slots, the owner and the
// enabled flag, declares the holder interface and does what every holder shares: events and trigger
// names passed to the buffs in use, the per-frame update, the reset, the change of owner and the count
// of active buffs. The pool policies are the holder templates of GameActiveBuffManager.h.
#pragma once

#include <cstdint>

#include "game/BuffManager/BuffTypes.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;
class GameActiveBuff;
class UGameBuffParametersBase;

struct GameBuffSlot {
    GameActiveBuff* m_pBuff;
    int m_bInUse;
};

class GameBuffHolderBase {
public:
    explicit GameBuffHolderBase(AGamePawn* pOwner) : m_pOwner(pOwner), m_bEnabled(1) {}
    GameBuffHolderBase(const GameBuffHolderBase&) = delete;
    GameBuffHolderBase& operator=(const GameBuffHolderBase&) = delete;
    virtual ~GameBuffHolderBase() { m_aoBuffList.Empty(); }

    virtual void AllocateBuffPool(unsigned int uNumBuffs) = 0;
    virtual int AttachBuff(UGameBuffParametersBase* pParams) = 0;
    virtual int RemoveBuffByParams(UGameBuffParametersBase* pParams) = 0;
    virtual BuffStatus GetBuffStatusFromParams(UGameBuffParametersBase* pParams) = 0;
    virtual GameActiveBuff* ReserveBuff() = 0;
    virtual int ReleaseBuff(GameActiveBuff* pBuffIn) = 0;
    // Every virtual stays inline (the work is in the non-virtual functions below), so callers built
    // with or without run-time type information link.
    virtual void RecieveBuffEvent(EBuffEventType Event, void* Data) { PassEvent(Event, Data); }
    virtual void ProcessBuffTriggerName(FName Name) { PassTriggerName(Name); }
    virtual void UpdateHolder(float fDeltaTime) { UpdateSlots(fDeltaTime); }
    virtual void ResetHolder() { ResetSlots(); }
    virtual BuffTypes GetBuffType() { return BT_INVALID; }

    void PassEvent(EBuffEventType Event, void* Data);
    void PassTriggerName(FName Name);
    void UpdateSlots(float fDeltaTime);
    void ResetSlots();

    void SetOwner(AGamePawn* pOwner);
    int GetNumActiveInstances();
    int IsBuffTypeEnabled() const { return m_bEnabled; }

    TArrayNoInit<GameBuffSlot> m_aoBuffList;
    AGamePawn* m_pOwner;
    int m_bEnabled;
};
