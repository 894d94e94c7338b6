// The active buff manager: the one owner of a match's pooled buffs. It keeps a buff node per wrestler
// and per weapon (a wrestler's node holds one holder per kind, at the index of the kind; a weapon's a
// single weapon-break holder), binds nodes to pawns, updates the wrestlers' holders every frame and is
// the entry through which buffs are started, stopped, queried and enabled by pawn and kind.
//
// Here also the two holder templates: one pooled buff per pawn (GameBuffHolder_SingleInstance) and a
// pool of several (GameBuffHolder_MultiInstance), and the thirty concrete holders built on them.
#pragma once

#include <cstdint>

#include "engine/NGC/NGC_Debug.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/Holders/GameBuffHolderBase.h"
#include "game/BuffManager/Parameters.h"

class APawn;

// ---------------------------------------------------------------------------------------------------
// One pooled buff. A start resets a running buff and starts the same object anew from the new record.
template <class BuffClass>
class GameBuffHolder_SingleInstance : public GameBuffHolderBase {
public:
    explicit GameBuffHolder_SingleInstance(AGamePawn* pOwner) : GameBuffHolderBase(pOwner) {}
    // Destroys the buff as its own kind, without any remove callback.
    ~GameBuffHolder_SingleInstance() override {
        if (m_aoBuffList.Num() == 0) return;
        CheckOneSlot();
        GameActiveBuff* pBuff = m_aoBuffList(0).m_pBuff;
        QOR_ASSERT(pBuff != nullptr, "pBuff", kFile, __LINE__);
        m_aoBuffList.Remove(0);
        delete static_cast<BuffClass*>(pBuff);
    }

    void AllocateBuffPool(unsigned int uNumBuffs) override {
        QOR_ASSERT(uNumBuffs == 1, "uNumBuffs == 1", kFile, __LINE__);
        const int32_t Index = m_aoBuffList.AddZeroed(1, sizeof(GameBuffSlot));
        BuffClass* pBuff = new BuffClass(m_pOwner);
        QOR_ASSERT(pBuff != nullptr, "pBuff", kFile, __LINE__);
        m_aoBuffList(Index).m_bInUse = 0;
        m_aoBuffList(Index).m_pBuff = pBuff;
    }
    int AttachBuff(UGameBuffParametersBase* pParams) override {
        if (m_bEnabled == 0) return 0;
        if (pParams == nullptr || pParams->BuffType != int32_t(GetBuffType())) return 0;
        CheckOneSlot();
        GameActiveBuff* pBuff = m_aoBuffList(0).m_pBuff;
        if (pBuff->GetStatus() == BuffStatus_Active) pBuff->OnReset();
        m_aoBuffList(0).m_bInUse = 1;
        if (pBuff->Init(*pParams)) pBuff->Activate(1);
        return 1;
    }
    GameActiveBuff* ReserveBuff() override {
        CheckOneSlot();
        if (m_bEnabled == 0) return nullptr;
        GameActiveBuff* pBuff = m_aoBuffList(0).m_pBuff;
        if (pBuff->GetStatus() == BuffStatus_Active) pBuff->OnReset();
        m_aoBuffList(0).m_bInUse = 1;
        return pBuff;
    }
    int ReleaseBuff(GameActiveBuff* pBuffIn) override {
        CheckOneSlot();
        if (pBuffIn != m_aoBuffList(0).m_pBuff) return 0;
        if (pBuffIn->GetTimeLeftInCooldown() < 0.0f) pBuffIn->SetTimeToCooldown(0.0f);
        if (pBuffIn->GetTimeLeftInCooldown() > 0.0f)
            m_aoBuffList(0).m_pBuff->StartCoolDown(pBuffIn->GetTimeLeftInCooldown());
        else
            m_aoBuffList(0).m_bInUse = 0;
        return 1;
    }
    int RemoveBuffByParams(UGameBuffParametersBase* pParams) override {
        CheckOneSlot();
        GameActiveBuff* pBuff = m_aoBuffList(0).m_pBuff;
        if (!pBuff->IsBasedOnParams(pParams)) return 0;
        pBuff->Deactivate(1);
        return 1;
    }
    BuffStatus GetBuffStatusFromParams(UGameBuffParametersBase* pParams) override {
        CheckOneSlot();
        GameActiveBuff* pBuff = m_aoBuffList(0).m_pBuff;
        return pBuff->IsBasedOnParams(pParams) ? pBuff->GetStatus() : BuffStatus_Inactive;
    }

private:
    static constexpr const char* kFile = "GameBuffHolder_SingleInstance";
    void CheckOneSlot() { QOR_ASSERT(m_aoBuffList.Num() == 1, "m_aoBuffList.Num() == 1", kFile, __LINE__); }
};

// ---------------------------------------------------------------------------------------------------
// A pool of several buffs. A start takes the lowest free slot whose buff is not active; when there is
// none, the buff with the least lifetime left is cut short and its object reused.
template <class BuffClass>
class GameBuffHolder_MultiInstance : public GameBuffHolderBase {
public:
    explicit GameBuffHolder_MultiInstance(AGamePawn* pOwner) : GameBuffHolderBase(pOwner) {}
    // Destroys the buffs as their own kind, first slot first, without any remove callback.
    ~GameBuffHolder_MultiInstance() override {
        while (m_aoBuffList.Num() > 0) {
            GameActiveBuff* pBuff = m_aoBuffList(0).m_pBuff;
            QOR_ASSERT(pBuff != nullptr, "pBuff", kFile, __LINE__);
            m_aoBuffList.Remove(0);
            delete static_cast<BuffClass*>(pBuff);
        }
    }

    void AllocateBuffPool(unsigned int uNumBuffs) override {
        const int32_t First = m_aoBuffList.AddZeroed(int32_t(uNumBuffs), sizeof(GameBuffSlot));
        for (unsigned int i = 0; i < uNumBuffs; ++i) {
            BuffClass* pBuff = new BuffClass(m_pOwner);
            QOR_ASSERT(pBuff != nullptr, "pBuff", kFile, __LINE__);
            m_aoBuffList(First + int32_t(i)).m_pBuff = pBuff;
            m_aoBuffList(First + int32_t(i)).m_bInUse = 0;
        }
    }
    virtual int FindAvailableSlot() {
        if (m_aoBuffList.Num() == 0) return -1;
        for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
            const GameBuffSlot& Slot = m_aoBuffList(i);
            if (!Slot.m_bInUse && Slot.m_pBuff && Slot.m_pBuff->GetStatus() != BuffStatus_Active) return i;
        }
        int32_t Candidate = -1;
        float Least = 0.0f;
        for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
            const GameActiveBuff* Buff = m_aoBuffList(i).m_pBuff;
            if (Buff == nullptr) continue;
            const float Left = Buff->m_fLifeTime - Buff->m_fElapsedTime;
            if (Candidate < 0 || Left < Least) {
                Candidate = i;
                Least = Left;
            }
        }
        if (Candidate < 0) return -1;
        GameActiveBuff* pBuff = m_aoBuffList(Candidate).m_pBuff;
        QOR_ASSERT(pBuff != nullptr, "pBuff", kFile, __LINE__);
        if (pBuff->GetStatus() == BuffStatus_Active) pBuff->OnReset();
        return Candidate;
    }
    int AttachBuff(UGameBuffParametersBase* pParams) override {
        if (m_bEnabled == 0) return 0;
        if (pParams == nullptr || pParams->BuffType != int32_t(GetBuffType())) return 0;
        QOR_ASSERT(m_aoBuffList.Num() > 0, "m_aoBuffList.Num() > 0", kFile, __LINE__);
        const int Slot = FindAvailableSlot();
        if (Slot == -1) return 0;
        m_aoBuffList(Slot).m_bInUse = 1;
        GameActiveBuff* pBuff = m_aoBuffList(Slot).m_pBuff;
        if (pBuff->Init(*pParams)) pBuff->Activate(1);
        return 1;
    }
    GameActiveBuff* ReserveBuff() override {
        if (m_bEnabled == 0) return nullptr;
        const int Slot = FindAvailableSlot();
        if (Slot == -1) return nullptr;
        m_aoBuffList(Slot).m_bInUse = 1;
        return m_aoBuffList(Slot).m_pBuff;
    }
    int ReleaseBuff(GameActiveBuff* pBuffIn) override {
        int Found = 0;
        for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
            if (m_aoBuffList(i).m_pBuff != pBuffIn) continue;
            m_aoBuffList(i).m_bInUse = 0;
            Found = 1;
        }
        return Found;
    }
    int RemoveBuffByParams(UGameBuffParametersBase* pParams) override {
        int Found = 0;
        for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
            GameActiveBuff* pBuff = m_aoBuffList(i).m_pBuff;
            if (pBuff == nullptr || !pBuff->IsBasedOnParams(pParams)) continue;
            pBuff->Deactivate(1);
            Found = 1;
        }
        return Found;
    }
    BuffStatus GetBuffStatusFromParams(UGameBuffParametersBase* pParams) override {
        for (int32_t i = 0; i < m_aoBuffList.Num(); ++i) {
            GameActiveBuff* pBuff = m_aoBuffList(i).m_pBuff;
            if (pBuff != nullptr && pBuff->IsBasedOnParams(pParams)) return pBuff->GetStatus();
        }
        return BuffStatus_Inactive;
    }

private:
    static constexpr const char* kFile = "GameBuffHolder_MultiInstance";
};

// A concrete holder: the template over its kind's buff class, answering with its kind.
template <class Template, BuffTypes Kind>
class GameBuffKindHolder : public Template {
public:
    explicit GameBuffKindHolder(AGamePawn* pOwner) : Template(pOwner) {}
    BuffTypes GetBuffType() override { return Kind; }
};

template <class BuffClass, BuffTypes Kind>
using SingleHolder = GameBuffKindHolder<GameBuffHolder_SingleInstance<BuffClass>, Kind>;
template <class BuffClass, BuffTypes Kind>
using MultiHolder = GameBuffKindHolder<GameBuffHolder_MultiInstance<BuffClass>, Kind>;

// clang-format off
class GameBuffOutgoingDamageHolder : public MultiHolder<GameBuffOutgoingDamage, BT_OUTGOING_DAMAGE> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffIncomingDamageHolder : public MultiHolder<GameBuffIncomingDamage, BT_INCOMING_DAMAGE> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffInstantStunHolder : public SingleHolder<GameBuffInstantStun, BT_INSTANT_STUN> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffDamageOverTimeHolder : public MultiHolder<GameBuffDamageOverTime, BT_DOT> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffImpactHolder : public SingleHolder<GameBuffImpact, BT_IMPACT> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffImpactReadyHolder : public SingleHolder<GameBuffImpactReady, BT_IMPACT_READY> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffIrishWhipTimerHolder : public SingleHolder<GameBuffIrishWhipTimer, BT_IRISH> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffMomentumDamageHolder : public SingleHolder<GameBuffMomentumDamage, BT_MOMENTUM_DAMAGE> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffMomentumReversalHolder : public SingleHolder<GameBuffMomentumReversal, BT_MOMENTUM_REVERSAL> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffMomentumWalkSpeedHolder : public SingleHolder<GameBuffMomentumWalkSpeed, BT_MOMENTUM_WALK_SPEED> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffPinMiniGameHolder : public SingleHolder<GameBuffPinMiniGame, BT_PIN_GAME> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffReactionCounterHolder : public SingleHolder<GameBuffReactionCounter, BT_REACTION_COUNTER> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffStunMiniGameHolder : public SingleHolder<GameBuffStunMiniGame, BT_STUN_GAME> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffSubmissionMiniGameHolder : public SingleHolder<GameBuffSubmissionMiniGame, BT_SUBMISSION_GAME> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffTagTeamInRingHolder : public SingleHolder<GameBuffTagTeamInRing, BT_TAG_TEAM> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffCrosswireMiniGameHolder : public SingleHolder<GameBuffCrosswireMiniGame, BT_CROSSWIRE> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffWeaponHolder : public SingleHolder<GameBuffWeapon, BT_WEAPON> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffWeaponBreakHolder : public SingleHolder<GameBuffWeaponBreak, BT_WEAPON_BREAK> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffCageShakeHolder : public SingleHolder<GameBuffCageShake, BT_CAGE_SHAKE> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffStunNativeHolder : public SingleHolder<GameBuffStunNative, BT_STUN_NATIVE> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffMetronomeMiniGameHolder : public SingleHolder<GameBuffMetronomeMiniGame, BT_METRONOME_GAME> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffTagPartnerHolder : public MultiHolder<GameBuffTagPartner, BT_TAG_PARTNER> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffBuildupBuffHolder : public MultiHolder<GameBuffBuildupBuff, BT_BUILD_UP> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffButtonMashMiniGameHolder : public SingleHolder<GameBuffButtonMashMiniGame, BT_BUTTONMASH_GAME> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffCockyPinHolder : public SingleHolder<GameBuffCockyPin, BT_PIN_COCKY> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffModifyAttributesHolder : public MultiHolder<GameBuffModifyAttributes, BT_MOD_ATTR> { public: using GameBuffKindHolder::GameBuffKindHolder; };
class GameBuffGrabMiniGameHolder : public SingleHolder<GameBuffGrabMiniGame, BT_GRAB_GAME> { public: using GameBuffKindHolder::GameBuffKindHolder; };
// clang-format on

// ---------------------------------------------------------------------------------------------------
// One pooled buff and the time since it last started (or was reserved), which its starts read.
template <class BuffClass>
class GameBuffHolder_Timed : public GameBuffHolder_SingleInstance<BuffClass> {
public:
    using Base = GameBuffHolder_SingleInstance<BuffClass>;
    explicit GameBuffHolder_Timed(AGamePawn* pOwner) : Base(pOwner) {}

    void UpdateHolder(float fDeltaTime) override {
        m_fTimeSinceLastActivation += fDeltaTime;
        GameBuffHolderBase::UpdateHolder(fDeltaTime);
    }
    void ResetHolder() override {
        m_fTimeSinceLastActivation = 0.0f;
        GameBuffHolderBase::ResetHolder();
    }

    float m_fTimeSinceLastActivation = 10000.0f;

protected:
    // The holder's one buff; `file` names the holder in the fatal reports.
    BuffClass* OnlyBuff(const char* file) {
        QOR_ASSERT(this->m_aoBuffList.Num() == 1, "m_aoBuffList.Num() == 1", file, __LINE__);
        auto* pBuff = static_cast<BuffClass*>(this->m_aoBuffList(0).m_pBuff);
        QOR_ASSERT(pBuff != nullptr, "pBuff", file, __LINE__);
        return pBuff;
    }
};

// One pooled buff whose strength falls when it starts again soon after its last start: each start
// hands the buff a multiplier from 1 - (maximum percent / 100), at once after the previous start, up
// to 1 once the record's seconds to diminish have passed. The percentage is not limited.
template <class BuffClass, BuffTypes Kind>
class GameBuffHolder_Diminishing : public GameBuffHolder_Timed<BuffClass> {
public:
    using Timed = GameBuffHolder_Timed<BuffClass>;
    using Timed::m_fTimeSinceLastActivation;
    explicit GameBuffHolder_Diminishing(AGamePawn* pOwner) : Timed(pOwner) {}

    // The multiplier and the timer are set before the enabled test, so a refused start still counts.
    int AttachBuff(UGameBuffParametersBase* pParams) override {
        QOR_ASSERT(pParams != nullptr, "pParams", kFile, __LINE__);
        QOR_ASSERT(pParams->BuffType == int32_t(GetBuffType()), "pParams->BuffType == GetBuffType()", kFile, __LINE__);
        auto* pSpecificParams = static_cast<UGameBuffDiminishingParams*>(pParams);
        QOR_ASSERT(pSpecificParams != nullptr, "pSpecificParams", kFile, __LINE__);
        float Percent = 0.0f;
        if (pSpecificParams->fSecondsToDiminish > 0.0f) {
            float Fraction = (pSpecificParams->fSecondsToDiminish - m_fTimeSinceLastActivation) /
                             pSpecificParams->fSecondsToDiminish;
            if (Fraction < 0.0f) Fraction = 0.0f;
            if (Fraction > 1.0f) Fraction = 1.0f;
            Percent = Fraction * pSpecificParams->fMaxPercent_DiminishingReturn;
        }
        this->OnlyBuff(kFile)->SetDiminish((100.0f - Percent) / 100.0f);
        m_fTimeSinceLastActivation = 0.0f;
        return Timed::AttachBuff(pParams);
    }
    // A reserved buff runs at full strength; the reservation counts as a start.
    GameActiveBuff* ReserveBuff() override {
        this->OnlyBuff(kFile)->SetDiminish(1.0f);
        m_fTimeSinceLastActivation = 0.0f;
        return Timed::ReserveBuff();
    }
    BuffTypes GetBuffType() override { return Kind; }

private:
    static constexpr const char* kFile = "GameBuffHolder_Diminishing";
};

class GameBuffMomentumChangeHolder : public GameBuffHolder_Diminishing<GameBuffMomentumChange, BT_MOMENTUM_CHANGE> {
public:
    using GameBuffHolder_Diminishing::GameBuffHolder_Diminishing;
    BuffTypes GetBuffType() override { return BT_MOMENTUM_CHANGE; }
};

// ---------------------------------------------------------------------------------------------------
struct PawnBuffNode {
    AGamePawn* m_pPawn = nullptr;
    TArray<GameBuffHolderBase*> m_BuffHolders;
    int m_bIsWeapon = 0;
};

class GameActiveBuffManager {
public:
    // The one manager, made on the first call of a match.
    static GameActiveBuffManager* GetInstance();
    GameActiveBuffManager();
    // Destroys the nodes' holders (and so their buffs). A match does not run it: the manager's memory
    // goes with the match's heaps and ResetSingltons drops the pointer.
    ~GameActiveBuffManager();
    GameActiveBuffManager(const GameActiveBuffManager&) = delete;
    GameActiveBuffManager& operator=(const GameActiveBuffManager&) = delete;

    void InitializeActiveBuffManager();
    void AddNewPlayerBuff(AGamePawn* _pPawn);
    void AddNewWeaponBuff(AGamePawn* _pPawn);
    void AddPlayerBuffs(AGamePawn* _pPawn);
    void AddWeaponBuffs(AGamePawn* _pPawn);
    // Updates the holders of every bound wrestler node, last node first; nothing while paused.
    void Tick(float DeltaTime);
    GameBuffHolderBase* GetBuffHolderByType(AGamePawn* _pPawn, BuffTypes eType);
    int StartBuffFromParams(UGameBuffParametersBase* pParams, AGamePawn* _pPawn);
    int KillBuffsFromParams(UGameBuffParametersBase* pParams, AGamePawn* _pPawn);
    BuffStatus GetBuffStatusFromParams(UGameBuffParametersBase* pParams, AGamePawn* _pPawn);
    void ReleaseBuff(GameActiveBuff* pBuff);
    void ProcessBuffTriggerName(APawn* pPawn, FName triggerName);
    static unsigned int GetPoolSize(BuffTypes type);
    void EnableBuffType(BuffTypes type, int bEnable, AGamePawn* pPawn);
    int IsBuffTypeEnabled(BuffTypes type, AGamePawn* pPawn);
    int GetNumActiveInstances(BuffTypes type, AGamePawn* pPawn);

    // The match's end: forgets the manager and the kinds' default records, whose memory went with the
    // match's heaps, so that the next match builds them anew.
    static void ResetStatics();
    // A pawn being destroyed while a wrestler node is bound to it gives that node up: its buffs are
    // forced inactive (still seeing the pawn) and the node becomes free, so no update reaches the
    // destroyed pawn.
    static void PawnDestroyed(AGamePawn* pPawn);

    TArray<PawnBuffNode> m_PawnBuffs;
    static GameActiveBuffManager* m_pInstance;
    static const unsigned int kaiBuffPoolSizes[BT_MAX];
    static constexpr unsigned int kuWeaponBuffPoolSize = 10;
};

// The taunt holder builds on the single-instance template above, the send-trigger holder on the
// multi-instance one.
#include "game/BuffManager/Holders/GameBuffSendTriggerHolder.h"
#include "game/BuffManager/Holders/GameBuffTauntHolder.h"
