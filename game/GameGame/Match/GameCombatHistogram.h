// The match's combat log: for each of the four player slots a bounded, time-ordered queue of the
// combat events the player scored (kind, time, damage, victim), a count per kind and the state of the
// player's current combo. The post-match rating and the AI's conditions read it; the wrestler pawn's hit
// code and the reversal trigger report to it, and the AI subsystem ticks it once per frame.
// One histogram lives per match: created on first use, destroyed by the level manager's teardown.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class AGamePawn;

enum ECombatEvent : int32_t {
    ECombatEvent_Block = 0,
    ECombatEvent_Reversal = 1,
    ECombatEvent_Counter = 2,
    ECombatEvent_Missed = 3,
    ECombatEvent_Strike = 4,
    ECombatEvent_Grab = 5,
    ECombatEvent_AttackFromGrab = 6,
    ECombatEvent_WeaponAttack = 7,
    ECombatEvent_RunningAttack = 8,
    ECombatEvent_ChargedAttack = 9,
    ECombatEvent_SignatureAttack = 10,
    ECombatEvent_Aeiral = 11,
    ECombatEvent_Finisher = 12,
    ECombatEvent_MAX = 13,
};

struct SCombatEvent {
    ECombatEvent m_EventType;
    float m_Timestamp;      // GameTime when recorded
    int32_t m_DamageDealt;
    AGamePawn* m_Victim;    // not owned; may be null
};

enum eComboType : int32_t { kNoCombo = 0, kShortCombo = 1, kMediumCombo = 2, kLongCombo = 3 };

// Counted events from which an ended combo is medium or long (the scoring's combo lengths).
constexpr uint32_t kMediumComboEvents = 3;
constexpr uint32_t kLongComboEvents = 5;
// A combo ends once its latest event is more than this many seconds old.
constexpr float kComboTimeOut = 5.0f;

struct SComboStatus {
    uint32_t m_ComboCounter = 0;
    float m_FirstComboAttackTime = -1.0f;
    float m_LastComboAttackTime = -1.0f;
    int32_t m_StartedWithGrapple = 0;

    // Ends the combo; comboType (when given) receives the type of the combo that ended.
    void Reset(eComboType* comboType);
    void HandleCombatEvent(ECombatEvent event, eComboType* comboType);
    // Ends a combo whose latest event is older than the time-out; comboType is left alone otherwise.
    void EvaluateLastTimeStamp(eComboType* comboType);
};

struct SPlayerCombatInfo {
    std::vector<SCombatEvent> CombatEventQueue;  // oldest first, at most maxQueueLen
    SComboStatus m_ComboStatus;
    uint32_t m_EventOccuranceCount[ECombatEvent_MAX] = {};
    uint32_t m_MediumLengthComboCount = 0;
    uint32_t m_LongLengthComboCount = 0;

    void Reset();
};

class CombatHistogram {
public:
    static constexpr int32_t maxQueueLen = 100;
    static constexpr int32_t kNumPlayers = 4;

    static CombatHistogram* GetInstance();
    static void DestroyInstance();
    // The live histogram or null; never creates one.
    static CombatHistogram* Existing() { return pInstance; }

    void Reset();
    void Reset(int player);
    void Init() {}  // the constructor and Reset set everything

    void OnCombatEvent(AGamePawn* attacker, AGamePawn* victim, ECombatEvent eventType, int damageDealt,
                       int haveToRegister);
    void RegisterCombatEvent(AGamePawn* attacker, AGamePawn* victim);
    void UnregisterCombatEvent(AGamePawn* attacker);
    int CombatEventIsRegistered(AGamePawn* attacker, AGamePawn* victim) const;

    void Tick(float DeltaSeconds, int LevelTick);

    unsigned int CountEventsInQueue(ECombatEvent eventType, unsigned int queueLength, unsigned int player) const;
    unsigned int CountEventsInTimeInterval(ECombatEvent eventType, float timeInterval, unsigned int player) const;
    int IsPlayerOverwhelmed(AGamePawn* victim, AGamePawn* attacker, int byTheAttacker, float lastSeconds,
                            int damageTaken, int hitsTaken) const;

    int GetCombatEventCount(unsigned int player, ECombatEvent event) const;
    int GetCombatSuccessCount(unsigned int player) const;
    int GetCombatMissCount(unsigned int player) const;
    int GetMediumComboCount(unsigned int player) const;
    int GetLongComboCount(unsigned int player) const;

    const SPlayerCombatInfo& Player(unsigned int player) const;

private:
    CombatHistogram();

    // The registered attacker -> victim pairs, duplicates allowed, in the order they were added.
    std::vector<std::pair<AGamePawn*, AGamePawn*>> m_RegisteredEvents;
    SPlayerCombatInfo m_combatHistogram[kNumPlayers];

    static CombatHistogram* pInstance;
};
