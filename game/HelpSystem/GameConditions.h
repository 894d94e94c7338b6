// The per-player condition samplers of the in-match help: thirteen small objects per player that sample
// the player's pawn, stat tracker, the match manager, the buff manager or the world points once their
// second of ticks has passed, and answer the rule book's questions through one set of Check overloads.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;

// Number of reaction states a pawn can be in (the reaction-state counts).
constexpr int32_t HELP_NUM_REACTION_STATES = 71;

class GameBaseCondition {
public:
    virtual ~GameBaseCondition() = default;

    // A full interval of ticks has been seen. The elapsed time is never set back, so once this holds it
    // holds on every later tick.
    virtual bool CheckNeedToUpdate() { return m_fTimeSinceLastUpdate >= m_fUpdateInterval; }
    virtual void Tick(float dt) { m_fTimeSinceLastUpdate += dt; }
    virtual void Update(int /*playerID*/, float /*dt*/) {}  // only conditions that keep a running value update

    virtual bool Check(int) { return false; }
    virtual bool Check(int, float) { return false; }
    virtual bool Check(int, int) { return false; }
    virtual bool Check(int, FName) { return false; }
    virtual bool Check(int, bool) { return false; }
    virtual bool Check(AGamePawn*, float) { return false; }
    virtual bool Check(AGamePawn*, int) { return false; }
    virtual bool Check(AGamePawn*, int, float) { return false; }
    virtual bool Check(AGamePawn*, int, int) { return false; }
    virtual bool Check(AGamePawn*, AGamePawn*, float) { return false; }
    virtual void SetCurValue(int, int) {}  // only conditions that keep a value store one

    float m_fTimeSinceLastUpdate = 0.0f;
    float m_fUpdateInterval = 1.0f;
};

// The energy (super) meter as a fraction of its maximum.
class GameConditionEnergyLevel : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    void Update(int playerID, float dt) override;
    bool Check(int, float v) override { return curValue >= v; }
    float curValue = 0.0f;
};

// The finisher meter as a fraction of its maximum.
class GameConditionFinisherLevel : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    void Update(int playerID, float dt) override;
    bool Check(int, float v) override { return curValue >= v; }
    float curValue = 0.0f;
};

// Body health at or below a whole percentage.
class GameConditionHealth : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    bool Check(AGamePawn* p, float pct) override;
};

class GameConditionMatchType : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    bool Check(int t) override;
};

class GameConditionMatchRule : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    bool Check(int r) override;
};

class GameConditionBuffActive : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    bool Check(AGamePawn* p, int b) override;
};

// Nothing feeds nCurrValue, so the check holds for every n >= 0.
class GameConditionShakestickInput : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    bool Check(int, int n) override { return nCurrValue <= n; }
    int32_t nCurrValue = 0;
};

// The pawn's animation state by name; the lock-up state marks its hint as no longer needed.
class GameConditionPawnState : public GameBaseCondition {
public:
    GameConditionPawnState() {
        curStateName.debugName = nullptr;
        curStateName.Index = 0;
    }
    using GameBaseCondition::Check;
    void Update(int playerID, float dt) override;
    bool Check(int, FName n) override { return curStateName.Index == n.Index; }
    FName curStateName;
};

class GameConditionRangeToActor : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    bool Check(AGamePawn* a, AGamePawn* b, float r) override;
};

// The nearest world point of a type within a range; with no point of the type the check holds.
class GameConditionRangeToWorldPoint : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    bool Check(AGamePawn* p, int type, float r) override;
};

// Latches: the pawn has been out of the ring, and has come back in after that.
class GameConditionPawnRingStatus : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    void Update(int playerID, float dt) override;
    bool Check(int, bool out) override { return out ? PawnOutRing : PawnInRing; }
    bool PawnInRing = false;
    bool PawnOutRing = false;
};

// How many times the pawn has entered each reaction state.
class GameConditionReactionState : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    void Update(int playerID, float dt) override;
    bool Check(AGamePawn* p, int s, int n) override;
    int32_t nPreviousReactionState = 0;
    int32_t nNumTimesUsedReactionState[HELP_NUM_REACTION_STATES] = {};
};

// How many times the pawn has started a move of each combat type.
class GameConditionCombatType : public GameBaseCondition {
public:
    using GameBaseCondition::Check;
    void Update(int playerID, float dt) override;
    bool Check(AGamePawn* p, int c, int n) override;
    int32_t nPreviousCombatType = 0;
    int32_t nNumTimesUsedCombatType[ECombatType_MAX] = {};
};

// Indices of the listener's Conditions array.
enum EGameConditionIndex : int32_t {
    GCI_EnergyLevel = 0,
    GCI_FinisherLevel,
    GCI_Health,
    GCI_MatchType,
    GCI_MatchRule,
    GCI_BuffActive,
    GCI_ShakestickInput,
    GCI_PawnState,
    GCI_RangeToActor,
    GCI_RangeToWorldPoint,
    GCI_PawnRingStatus,
    GCI_ReactionState,
    GCI_CombatType,
    GCI_MAX,
};

class GameConditionsListener {
public:
    GameConditionsListener() = default;
    ~GameConditionsListener();
    GameConditionsListener(const GameConditionsListener&) = delete;
    GameConditionsListener& operator=(const GameConditionsListener&) = delete;

    // Makes the thirteen conditions afresh.
    void Init();
    // Ticks each condition and updates those whose interval has passed.
    void Tick(float dt);

    GameBaseCondition* Conditions[GCI_MAX] = {};
    int32_t assignedPawnID = 0;
};
