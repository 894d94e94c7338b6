// The reasons that gate a send trigger: one condition each, watching one wrestler by player number.
// A buff reason holds at once (status 0) or sends the trigger itself when its send trigger ends
// (status 1); a damage reason counts damage or hits taken or dealt; a state-change reason watches the
// wrestler's animation state; a time reason counts down updates or seconds.
//
// The records (UGameReason...) are the data a reason is built from and are never changed by it. The
// run-time reasons come from GameReasonPool, which makes a fresh one on every reservation and keeps
// them all for the rest of the run.
//
// As elsewhere in the buff code, every virtual stays inline and hands its work to a non-virtual
// function, so callers built with or without run-time type information link.
#pragma once

#include <cstdint>

#include "game/BuffManager/Parameters.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

enum STReasonTypes : int32_t {
    STRT_INVALID = 0,
    STRT_BASE = 1,
    STRT_BUFF = 2,
    STRT_DAMAGE = 3,
    STRT_STATECHANGE = 4,
    STRT_TIME = 5,
    STRT_MAX = 6,
};

enum ReasonStatus : int32_t {
    RStatus_Inactive = 0,
    RStatus_Active = 1,
    RStatus_CoolingDown = 2,
};

// How a reason combines with the others of its send trigger.
constexpr uint8_t kReasonOr = 0;   // fires the send trigger alone
constexpr uint8_t kReasonAnd = 1;  // fires it together with every other and-reason

// The most names a state-change reason keeps in each of its lists.
constexpr int32_t kReasonStateNames = 10;

// ---------------------------------------------------------------------------------------------------
// Records.

// A record of no usable kind: the send-trigger buff refuses it.
class UGameReasonBase {
public:
    explicit UGameReasonBase(uint8_t Kind = STRT_BASE) : m_ReasonType(Kind) {}
    UGameReasonBase(const UGameReasonBase&) = delete;
    UGameReasonBase& operator=(const UGameReasonBase&) = delete;

    virtual int IsReasonValid() { return 0; }
    virtual STReasonTypes GetRecordType() { return STRT_BASE; }
    virtual ~UGameReasonBase() = default;

    uint8_t ConditionalRelationship = kReasonOr;
    uint8_t m_ReasonType;
    bool m_bIsSatisfied = false;
};

class UGameReasonBuff final : public UGameReasonBase {
public:
    UGameReasonBuff() : UGameReasonBase(STRT_BUFF) {}
    int IsReasonValid() override { return 1; }
    STReasonTypes GetRecordType() override { return STRT_BUFF; }

    uint8_t m_bsBuffStatus = 0;  // a BuffStatus value
};

class UGameReasonDamage final : public UGameReasonBase {
public:
    UGameReasonDamage() : UGameReasonBase(STRT_DAMAGE) {}
    int IsReasonValid() override { return 1; }
    STReasonTypes GetRecordType() override { return STRT_DAMAGE; }

    int32_t m_nDamageValue = 0;
    uint8_t m_ddDamageDirection = 0;  // 0 taken by the wrestler, 1 dealt by him
    uint8_t m_dtDamgeType = 0;        // 0 damage points, 1 number of hits
};

class UGameReasonStateChange final : public UGameReasonBase {
public:
    UGameReasonStateChange() : UGameReasonBase(STRT_STATECHANGE) {}
    int IsReasonValid() override { return 1; }
    STReasonTypes GetRecordType() override { return STRT_STATECHANGE; }

    TArrayNoInit<FName> m_szOnEnterStates;
    TArrayNoInit<FName> m_szOnExitStates;
    bool m_bCurrentState = false;  // any change of state satisfies
};

class UGameReasonTime final : public UGameReasonBase {
public:
    UGameReasonTime() : UGameReasonBase(STRT_TIME) {}
    int IsReasonValid() override { return 1; }
    STReasonTypes GetRecordType() override { return STRT_TIME; }

    float m_fTime = 0.0f;
    uint8_t m_ttTimeType = 0;  // 0 updates, 1 seconds
};

// ---------------------------------------------------------------------------------------------------
// Run-time reasons.

class GameBaseReason {
public:
    GameBaseReason() = default;
    GameBaseReason(const GameBaseReason&) = delete;
    GameBaseReason& operator=(const GameBaseReason&) = delete;

    virtual int ValidateReason() { return 1; }
    // Each kind adds an Init of its own record and keeps this one in scope beside it; a record of the
    // kind matches its own Init exactly, so that is the one a call with such a record runs.
    virtual void Init(int nPawnPlayerNumber, UGameReasonBase* pSourceReason) { InitBase(nPawnPlayerNumber, pSourceReason); }
    virtual void Tick(float) {}  // each kind ticks and shuts down in its own way; the base does neither
    virtual void Shutdown(FName) {}
    virtual STReasonTypes GetReasonType() { return m_ReasonType; }
    virtual int GetMySize() { return kBaseSize; }
    // The pool keeps its reasons for the whole run; only its own destructor destroys them.
    virtual ~GameBaseReason() = default;

    uint8_t GetConditionalRelationship() const { return ConditionalRelationship; }
    int IsSatisfied() const { return m_bIsSatisfied; }
    // What every kind's Init starts with: unsatisfied, inactive, the wrestler and the relationship.
    void InitBase(int nPawnPlayerNumber, UGameReasonBase* pSourceReason);
    // Marks the reason satisfied and reports it under the kind's word ("BUFF", "DAMAGE", ...).
    void Satisfy(const char* Kind);

    static constexpr int kBaseSize = 17;

    STReasonTypes m_ReasonType = STRT_BASE;
    ReasonStatus m_eStatus = RStatus_Inactive;
    uint8_t ConditionalRelationship = kReasonOr;
    int32_t m_bIsSatisfied = 0;
    int32_t m_nPawnPlayerNumber = 0;
};

class GameBuffReason final : public GameBaseReason {
public:
    GameBuffReason() { m_ReasonType = STRT_BUFF; }
    void Shutdown(FName CurrentTriggerName) override { SendAtShutdown(CurrentTriggerName); }
    int GetMySize() override { return kBaseSize + 4; }

    using GameBaseReason::Init;
    void Init(int nPawnPlayerNumber, UGameReasonBuff* pSourceReason);
    void SendAtShutdown(FName CurrentTriggerName);

    uint8_t m_bsBuffStatus = 0;
};

class GameDamageReason final : public GameBaseReason {
public:
    GameDamageReason() { m_ReasonType = STRT_DAMAGE; }
    void Tick(float) override { TickDamage(); }
    int GetMySize() override { return kBaseSize + 20; }

    using GameBaseReason::Init;
    void Init(int nPawnPlayerNumber, UGameReasonDamage* pSourceReason);
    void TickDamage();
    void UpdateCount(int nNew, int nOld);
    int GetDamageTaken();
    int GetDamageDelt();
    int GetNumHitsTaken();
    int GetNumHitsDelt();
    // The counter the direction and type choose; 0 for a pair outside 0 and 1, which watches nothing.
    int HasWatchedCounter() const;
    int ReadWatchedCounter();

    int32_t m_nDamageValue = 0;
    int32_t m_nDamage = 0;
    uint8_t m_ddDamageDirection = 0;
    uint8_t m_dtDamgeType = 0;
};

class GameStateChangeReason final : public GameBaseReason {
public:
    GameStateChangeReason() { m_ReasonType = STRT_STATECHANGE; }
    int ValidateReason() override { return ValidateStates(); }
    void Tick(float) override { TickStates(); }
    int GetMySize() override { return kBaseSize + 8 * (m_szOnEnterStates.Num() + m_szOnExitStates.Num()) + 20; }

    using GameBaseReason::Init;
    void Init(int nPawnPlayerNumber, UGameReasonStateChange* pSourceReason);
    int ValidateStates();
    void TickStates();
    // The name of the wrestler's current animation state; the none name without a machine or state.
    FName CurrentStateName() const;
    // Whether the list names the state; the none name (an unused entry) names none.
    static int ListNames(const TArrayNoInit<FName>& List, FName State);

    TArrayNoInit<FName> m_szOnEnterStates;
    TArrayNoInit<FName> m_szOnExitStates;
    FName m_CurrentTickStateName = BuffNameNone();
    FName m_PreviousTickStateName = BuffNameNone();
    int32_t m_bCurrentState = 0;
};

class GameTimeReason final : public GameBaseReason {
public:
    GameTimeReason() { m_ReasonType = STRT_TIME; }
    void Tick(float fDeltaTime) override { TickTime(fDeltaTime); }
    int GetMySize() override { return kBaseSize + 5; }

    using GameBaseReason::Init;
    void Init(int nPawnPlayerNumber, UGameReasonTime* pSourceReason);
    void TickTime(float fDeltaTime);

    float m_fTime = 0.0f;
    uint8_t m_ttTimeType = 0;
};

// ---------------------------------------------------------------------------------------------------
struct GameReasonSlot {
    GameBaseReason* m_pReason;
    int32_t m_bInUse;
};

class GameReasonPool {
public:
    // The pool, made on the first call. A match leaves it to its heaps; the level's end forgets it.
    static GameReasonPool* GetInstance();
    GameReasonPool() = default;
    // Destroys every reason the pool made. A match does not run it (see GetInstance).
    ~GameReasonPool();
    GameReasonPool(const GameReasonPool&) = delete;
    GameReasonPool& operator=(const GameReasonPool&) = delete;

    // The pool grows on demand; there is nothing to set aside.
    void AllocateReasonPool(unsigned int) {}
    GameBuffReason* ReserveBuffReason() { return Reserve<GameBuffReason>(m_aoBuffReasonList); }
    GameTimeReason* ReserveTimeReason() { return Reserve<GameTimeReason>(m_aoTimeReasonList); }
    GameDamageReason* ReserveDamageReason() { return Reserve<GameDamageReason>(m_aoDamageReasonList); }
    GameStateChangeReason* ReserveStateChangeReason() { return Reserve<GameStateChangeReason>(m_aoStateChangeReasonList); }
    // 1 when the reason was found in its kind's list (the slot is then free), else 0.
    int ReleaseReason(GameBaseReason* pInReason);

    TArrayNoInit<GameReasonSlot> m_aoBuffReasonList;
    TArrayNoInit<GameReasonSlot> m_aoTimeReasonList;
    TArrayNoInit<GameReasonSlot> m_aoDamageReasonList;
    TArrayNoInit<GameReasonSlot> m_aoStateChangeReasonList;

    static GameReasonPool* m_pInstance;

private:
    template <class R>
    R* Reserve(TArrayNoInit<GameReasonSlot>& List) {
        const int32_t Index = List.AddZeroed(1, sizeof(GameReasonSlot));
        R* Reason = new R();
        List(Index).m_pReason = Reason;
        List(Index).m_bInUse = 0;
        return Reason;
    }
};
