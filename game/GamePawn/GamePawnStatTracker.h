// The pawn's bookkeeping of combat: damage dealt and taken per body part, the short histories of the
// hits it received and the attacks it landed, its attack attempts, the landed/received counters by
// attack category, the energy and finisher meters, the three special-move cooldown slots and the match
// clock all of these run on. SuccessfulAttack credits the attacker with momentum (diminished for a
// move repeated within DiminishFadeTime), style points, energy and finisher.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;
class FGameAttackInfo;
class UZQ_AnimFSMTrigger;

// The combat type of an attack and of a pawn's current move.
enum ECombatType : uint8_t {
    ECombatType_NONE = 0,
    ECombatType_STRIKE = 1,
    ECombatType_STRONG_STRIKE = 2,
    ECombatType_GRAB = 3,
    ECombatType_AERIAL = 4,
    ECombatType_FINISHER = 5,
    ECombatType_STRONG_GRAB = 6,
    ECombatType_RUNNING_STRIKE = 7,
    ECombatType_RUNNING_GRAB = 8,
    ECombatType_RUNNING_STRONG_STRIKE = 9,
    ECombatType_RUNNING_STRONG_GRAB = 10,
    ECombatType_WEAPON_STRONG = 11,
    ECombatType_WEAPON_WIDE = 12,
    ECombatType_WEAPON_WIDE_STRONG = 13,
    ECombatType_WEAPON = 14,
    ECombatType_EXTREME_SIGNATURE = 15,
    ECombatTYPE_CHARGED_STRIKE = 16,
    ECombatTYPE_CHARGED_GRAB = 17,
    ECombatTYPE_WEAPON_BURST = 18,
    ECombatType_MAX = 19,
};

// Number of special-move cooldown slots.
constexpr int32_t UCONST_NUM_SPECIAL_MOVE_SLOTS = 3;

// One tracked attack. Copies share the trigger pointers (the triggers are not owned).
struct FUsefullAttackInfo {
    // A zeroed entry: no names, no damage, time and impact 0, combat type none, category 0.
    FUsefullAttackInfo();

    FName Attack;    // the attacker's animation state when the attack was recorded
    FName Attacker;  // the attacking character's name
    int32_t DamageBody, DamageHead, DamageArms, DamageLegs;
    float Time;    // MatchTime of the tracker that recorded it
    float Impact;  // the attacker's momentum gain after diminishing; 0 in received-hit records
    uint8_t CombatType;
    uint8_t AttackCategory;
    TArrayNoInit<UZQ_AnimFSMTrigger*> AttackTypeTriggerList;
};

// One attack attempt by move name; a placeholder has no name and time -9999.
struct FBasicAttackInfo {
    FName Attack;
    float Time;
};

class UGamePawnStatTracker {
public:
    // Tuning values are set here; Init fills the rest. Ends with ResetStatCounter.
    explicit UGamePawnStatTracker(AGamePawn* pawn = nullptr);
    ~UGamePawnStatTracker();
    UGamePawnStatTracker(const UGamePawnStatTracker&) = delete;
    UGamePawnStatTracker& operator=(const UGamePawnStatTracker&) = delete;

    // Life cycle.
    void Init();
    void ResetStatCounter();
    void ResetDamage();
    void ResetMoveStats();

    // Combat input: a hit this pawn received, an attack it landed (the attack's style points are
    // rewritten to the diminished value), an attempt at a move.
    void RecieveHit(const FGameAttackInfo& rAttack);
    void SuccessfulAttack(FGameAttackInfo& rAttack);
    void RegisterAttackAttempt(const FName& AttackName);
    // The match clock, the dirty pulse of the histories and the pruning of old landed attacks.
    void Tick(float DeltaSeconds);

    // Meters.
    void AddEnergy(float amount);
    void RemoveEnergy(float amount);
    void ResetEnergy();
    float GetEnergyLevel() const { return m_EnergyLevel; }
    void AddFinisher(float amount);
    void RemoveFinisher(float amount);
    void ResetFinisher();
    float GetFinisherLevel() const { return m_FinisherLevel; }

    // Queries.
    // 0, 1 or 2 by experience points.
    int GetPlayerLevel() const;
    void SetSpecialMoveCooldown(int index, float cooldownSeconds, float durationSeconds);
    // How far the slot's cooldown has run, 0..1; 1 means ready.
    float GetSpecialMoveCooldownPct(int index) const;
    // 1 when a received hit of that combat type is at most inTime old.
    int CombatTypeTakenDeltaTime(uint8_t inCombatType, float inTime) const;
    int GetDamageTaken() const;
    int GetDamageDealt() const;
    // The diminishing-returns curve from fMaxValue down to fMinValue.
    static float DiminishValue(float fMinValue, float fMaxValue, float fOccurrences, float fMaxOccurrence,
                               float fFactor);

    int32_t NumMovesToTrack;
    int32_t TotalDamageDoneBody, TotalDamageDoneHead, TotalDamageDoneArms, TotalDamageDoneLegs;
    int32_t TotalDamageTakenBody, TotalDamageTakenHead, TotalDamageTakenArms, TotalDamageTakenLegs;
    float MatchTime;
    TArrayNoInit<FUsefullAttackInfo> DamagesTaken;  // newest at index 0, always NumMovesToTrack entries
    TArrayNoInit<FUsefullAttackInfo> DamagesDone;   // oldest at index 0, pruned by age
    int32_t NumMovesAIIsTracking;
    TArrayNoInit<FBasicAttackInfo> LastAttackAttempts;  // newest at index 0
    int32_t LastAttackAttemptNumOccurences;
    int32_t NumUninterruptedAttacks;
    int32_t NumConsecutiveReceivedHits;
    int32_t m_nRegularHits, m_nRegularHitsTaken;
    int32_t m_nStrongHits, m_nStrongHitsTaken;
    int32_t m_nPowerMoves, m_nPowerMovesTaken;
    int32_t m_nAerialMoves, m_nAerialMovesTaken;
    int32_t m_nSubmissions, m_nSubmissionsTaken;
    int32_t m_nCounters;
    int32_t m_nReversals;
    float DiminishFadeTime;
    float DiminishFactor_Attacker;
    float DiminishFactor_Victim;
    float MaximumOccurencesFactor;
    float DiminishFactor_StylePoints;
    float StylePointMinimum;
    float MinimumMomentum_Attacker;
    float MinimumMomentum_Victim;
    uint8_t DebugDisplayMomentum;
    int32_t NumHitsTakenToTrack;
    bool m_bDamageTakenDirty, m_bDamageTakenDirtyRequest, m_bDamageDoneDirty, m_bDamageDoneDirtyRequest;
    float m_TimeOfFirstUninterruptedAttack;
    float m_TimeOfLastUninterruptedAttack;
    TArrayNoInit<uint8_t> m_UninterruptedAttackTypes;
    int32_t m_ExperiencePoints;
    float m_SpecialMoveCooldownStartTime[UCONST_NUM_SPECIAL_MOVE_SLOTS];
    float m_SpecialMoveCooldownDuration[UCONST_NUM_SPECIAL_MOVE_SLOTS];
    float m_SpecialMoveCompletionDuration[UCONST_NUM_SPECIAL_MOVE_SLOTS];
    int32_t Level_2_Points_Needed;
    int32_t Level_3_Points_Needed;
    float m_EnergyLevel;
    float RageToEnergyMultiplier;
    float MaxEnergyLevel;
    float m_FinisherLevel;
    float FinisherMultiplier;
    float MaxFinisherLevel;
    AGamePawn* Outer;
};
