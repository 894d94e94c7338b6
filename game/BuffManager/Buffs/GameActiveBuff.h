// GameActiveBuff: the base of the pooled buff kinds. A buff object is made once by its holder and
// reused: a start is Init from a parameter record and Activate, an end is Deactivate, whose OnRemove
// hands the buff back to its holder. It carries the status (inactive, active, cooling down), the
// lifetime of time-based buffs, the cooldown, the end after enough hit damage or on listed animation
// states, and the identity of the record of its last start.
//
// The destructor is not virtual: a holder destroys its buffs as their own kind.
#pragma once

#include <cstdint>

#include "game/BuffManager/BuffTypes.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;
class UGameBuffParametersBase;

class GameActiveBuff {
public:
    explicit GameActiveBuff(AGamePawn* _pPawn);
    ~GameActiveBuff();
    GameActiveBuff(const GameActiveBuff&) = delete;
    GameActiveBuff& operator=(const GameActiveBuff&) = delete;

    // Every virtual stays inline (the work is in the non-virtual functions below), so callers built
    // with or without run-time type information link.
    virtual int Init(UGameBuffParametersBase& params) { return InitFromParams(params); }
    virtual BuffTypes GetBuffType() { return BT_INVALID; }
    virtual void OnAdd() { m_bIsInReset = 0; }
    virtual void OnRemove() { HandBack(); }
    virtual void OnReset() {
        m_bIsInReset = 1;
        OnRemove();
    }
    virtual void Tick(float fDeltaTime) { TickLifetime(fDeltaTime); }
    virtual void RecieveEvent(unsigned char Event, void* Data) { CountHit(Event, Data); }
    virtual void ProcessBuffTriggerName(FName) {}  // only the build-up buff acts on trigger names
    virtual void ScaleBuff(float) {}               // only the damage kinds scale
    virtual void KillOnStateChange() { KillOnListedState(); }

    // The base behaviours: Init's fill from the record, OnRemove's hand-back to the holder, Tick's
    // lifetime and state tests, RecieveEvent's count of hit damage and the kill-on-state test.
    int InitFromParams(UGameBuffParametersBase& params);
    void HandBack();
    void TickLifetime(float fDeltaTime);
    void CountHit(unsigned char Event, void* Data);
    void KillOnListedState();

    void StatusDependentUpdate(float fDeltaTime);
    BuffStatus GetStatus() const { return m_eStatus; }
    void Activate(int bCallOnAdd);
    void Deactivate(int bCallOnRemove);
    void ForceInactive();
    int IsInCoolDown() const { return m_eStatus == BuffStatus_CoolingDown ? 1 : 0; }
    void StartCoolDown(float fCoolDownTime);
    float GetTimeLeftInCooldown() const { return m_fCooldownLeft; }
    void SetTimeToCooldown(float fTimeToCooldown) { m_fTimeToCooldown = fTimeToCooldown; }
    int IsBasedOnParams(const UGameBuffParametersBase* pParams) const;

    AGamePawn* m_pPawn;
    BuffStatus m_eStatus;
    bool m_bTimeBased;
    float m_fLifeTime;
    float m_fElapsedTime;
    TArrayNoInit<FName> m_KillOnStateNames;
    int m_bKillOnHit;
    float m_fKillOnHitDamage;
    float m_fDamageTaken;
    float m_fTimeToCooldown;
    float m_fCooldownLeft;
    int m_bIsInReset;
    uintptr_t m_uParamsId;
};
