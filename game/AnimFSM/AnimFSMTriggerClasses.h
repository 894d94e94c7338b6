// The trigger kinds of the animation state machine file, one class per type code, with every field of
// their records. Each kind's condition is in the source file of its name (AnimFSM<Kind>Trigger.cpp, or the
// file of its group: match, meter and status triggers); the latched flag of the base class holds the result.
#pragma once

#include <cstdint>

#include "game/AnimFSM/AnimFSMTrigger.h"

class APawn;
class AGamePawn;
struct FUsefullAttackInfo;

struct FtValidEndStatus { uint8_t MatchEndStatus, EPawnType, WinTypeRelationships; };
struct FtValidWinType { uint8_t WinType, bIsNotValidWinType, WinTypeRelationships; };
struct FMatchRuleTriggerStruct { uint8_t MatchRule, bMatchRuleIsActive; };
struct FtActiveBuffType { uint8_t BuffType, nNumStacks; };
struct FtDeathTypes { uint8_t DeathType, DeathTypeRelationships, PawnTargetType; };
static_assert(sizeof(FtValidEndStatus) == 3 && sizeof(FtValidWinType) == 3 && sizeof(FtDeathTypes) == 3);
static_assert(sizeof(FMatchRuleTriggerStruct) == 2 && sizeof(FtActiveBuffType) == 2);

class UZQ_AnimFSMButtonTriggerBase : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMButtonTriggerBase();
    ~UZQ_AnimFSMButtonTriggerBase() override;
    // Samples the script player's time; never holds.
    int Tick(float dt, APawn* pPawn) override;
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    void ClearSatisfy(uint8_t pawnID) override;
    void SpecificTriggerInit() override;
    // The signal (EPlayerButtonType) listened for; an event carries the one pressed.
    uint8_t Button;
    uint8_t ButtonsNum;
    uint8_t* Buttons;
    // Per player, a press accepted and waiting to be latched.
    uint8_t bButtonHit[4];
    // The script player's time as last sampled, seconds.
    float fTime;
};

// Frames a human press waits before it counts as a hit.
constexpr uint8_t MAX_DELAY_COUNT = 3;

// Type code 55.
class UZQ_AnimFSMButtonTrigger : public UZQ_AnimFSMButtonTriggerBase {
public:
    UZQ_AnimFSMButtonTrigger();
    ~UZQ_AnimFSMButtonTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    // Matches a button event (channel 1) against Button or the Buttons list.
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    void ClearSatisfy(uint8_t pawnID) override;
    // A press of a listened-for button: accepted inside the window, counted as spam outside it.
    virtual void HandleButtonFound(AGamePawn* pPawn);
    // Whether the pawn's current animation is inside the press window (the time is not used).
    virtual int IsWithinTimeRange(float time, AGamePawn* pPawn);
    int32_t LinkFrame;
    int32_t StartTick;
    int32_t EndTick;
    int32_t StartSpamTick;
    int32_t EndSpamTick;
    int32_t NumSpamButtonPresses;
    float TickWindowFromInterpStart;
    uint8_t ButtonDelayCount[4];
    uint8_t bUseButtonList;
    uint8_t bButtonListCheckAll;
    uint8_t AllowSpamming;
    uint8_t bIsReversal;
    int32_t iButtonSpammed;
    uint8_t bReversalDisplayed;
    uint8_t bIsReversalClass;
};

// Type code 61.
class UZQ_AnimFSMDeathTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMDeathTrigger();
    ~UZQ_AnimFSMDeathTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t bIsDead;
    uint8_t DeathType;
};

// Type code 36.
class UGameAnimFSMDamageThresholdTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMDamageThresholdTrigger();
    ~UGameAnimFSMDamageThresholdTrigger() override;
    // Recounts when the damage list changed or a clear asked for it, else reports the last count.
    int Tick(float dt, APawn* pPawn) override;
    void ClearSatisfy(uint8_t pawnID) override;
    bool CheckCombatType(const FUsefullAttackInfo& Info) const;
    bool CheckAttackCategories(const FUsefullAttackInfo& Info) const;
    bool CheckAttackTriggers(const FUsefullAttackInfo& Info) const;
    // A recount is due at the next Tick; set at construction, so the first Tick counts.
    uint8_t bShouldCheck;
    uint8_t AttackTriggersCountedNum;
    UZQ_AnimFSMTrigger** AttackTriggersCounted;
    int32_t AmountOfDamage;
    float AmountOfTime;
    uint8_t FilterByCombatType;
    uint8_t FilterByAttackCategory;
    uint8_t FilterByAttackTrigger;
    uint8_t CountDamageGivenInstead;
    uint8_t bClearListAfterSuccess;
    uint8_t CombatTypesCountedNum;
    uint8_t* CombatTypesCounted;
    uint8_t AttackCategoriesCountedNum;
    uint8_t* AttackCategoriesCounted;
};

// Type code 37.
class UGameAnimFSMDistanceAngleTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMDistanceAngleTrigger();
    ~UGameAnimFSMDistanceAngleTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t MinAngleToTarget;
    int32_t MaxAngleToTarget;
    float MinDistanceToTarget;
    float MaxDistanceToTarget;
    int32_t RotationAngleOffset;
    float TicksToLookAhead;
    int32_t ZDistanceTolerance;
    int32_t TimeTicks;
    uint8_t TargetType;
    uint8_t PlayerTargetType;
    uint8_t PointTargetType;
    uint8_t SplineTargetType;
    uint8_t bOnTurnbuckle;
    uint8_t bCheckIfAnythingIsNotInArea;
    uint8_t bUseLeapAtVelocityForSplineCheck;
    uint8_t bUseYAxisForAngleCheck;
    uint8_t bUsePitchForAngleCheck;
    uint8_t bCheckForTurnbuckle;
    int32_t TickCounter;
    // The spline list and index that held in the last tick; the list is -1 when none did.
    int32_t TargetSplineType = -1;
    int32_t TargetSplineIndex = 0;
};

// Type code 38.
class UGameAnimFSMHealthMomentumTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMHealthMomentumTrigger();
    ~UGameAnimFSMHealthMomentumTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t HealthPercent;
    uint8_t CheckTarget;
    uint8_t Bodypart;
};

// Type code 39.
class UGameAnimFSMImpactReadyTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMImpactReadyTrigger();
    ~UGameAnimFSMImpactReadyTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
};

// Type code 40.
class UGameAnimFSMMatchEndStatusTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMMatchEndStatusTrigger();
    ~UGameAnimFSMMatchEndStatusTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t ListOfMatchEndStatusNum;
    FtValidEndStatus* ListOfMatchEndStatus;
};

// Type code 41.
class UGameAnimFSMMatchTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMMatchTrigger();
    ~UGameAnimFSMMatchTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t bNotTheseTypes;
    uint8_t bNotTheseRules;
    uint8_t RulesRelationship;
    uint8_t MatchTypesNum;
    uint8_t* MatchTypes;
    uint8_t MatchRulesNum;
    uint8_t* MatchRules;
};

// Type code 42.
class UGameAnimFSMMomentumTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMMomentumTrigger();
    ~UGameAnimFSMMomentumTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t MomentumState;
    uint8_t EvaluationType;
};

// Type code 43.
class UGameAnimFSMMoveForwardTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMMoveForwardTrigger();
    ~UGameAnimFSMMoveForwardTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t MoveForwardType;
};

// Type code 44.
class UGameAnimFSMPlayerHeightTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMPlayerHeightTrigger();
    ~UGameAnimFSMPlayerHeightTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    float GreaterThanHeight;
    float LessThanHeight;
    uint8_t CheckLessThanHeight;
    uint8_t CheckGreaterThanHeight;
    uint8_t WorldPoint;
    FName BoneName;
};

// Type code 45.
class UGameAnimFSMReversalButtonTrigger : public UZQ_AnimFSMButtonTrigger {
public:
    UGameAnimFSMReversalButtonTrigger();
    ~UGameAnimFSMReversalButtonTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    void ClearSatisfy(uint8_t pawnID) override;
    void HandleButtonFound(AGamePawn* pPawn) override;
    int IsWithinTimeRange(float time, AGamePawn* pPawn) override;
    // The widening of the window by mod seconds, half each side, the part past the link time moved
    // to the front.
    void CalculateWindowModification(float& before, float& after, float mod);
    int IsTimeInReversalWindow(float time, float mod);
    int32_t ReversalEndFrame;
    int32_t ReversalWindowDurationTicks;
    uint8_t ButtonDelayCount[4];
    uint8_t ReversalInstantLink;
    float ReversalWindowDuration;
    float fTime;
    uint8_t StartTimeInitialized;
    uint8_t bSetCurrentTimeStamp;
    float StartTime, fEndTime, fLinkTime;
    int32_t m_nTimesReversalPressed, m_nTimesOppPressedReversal;
    float m_fWindowReductionPercent;
};

// Type code 46.
class UGameAnimFSMSpecialInputsTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMSpecialInputsTrigger();
    ~UGameAnimFSMSpecialInputsTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    void ClearSatisfy(uint8_t pawnID) override;
    uint8_t InputTypesNum;
    uint8_t* InputTypes;
};

// Type code 47.
class UGameAnimFSMSpecialMoveTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMSpecialMoveTrigger();
    ~UGameAnimFSMSpecialMoveTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t SpecialMove;
    uint8_t IgnoreCooldown;
};

// Type code 48.
class UGameAnimFSMUninterruptedHitsTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMUninterruptedHitsTrigger();
    ~UGameAnimFSMUninterruptedHitsTrigger() override;
    // Counts the pawn's string of uninterrupted hits of CombatType within Time.
    int Tick(float dt, APawn* pPawn) override;
    void TrySatisfy(UZQ_AnimFSMTrigger*, APawn*) override {}  // the hit event is ignored: Tick counts the string
    // Erases what the last Tick marked from the pawn's record.
    void ClearSatisfy(uint8_t pawnID) override;
    int32_t NumOfUninterruptedAttacks;
    float Time;
    uint8_t CombatType;
    uint8_t ClearAll;
    uint8_t ClearAllButOne;
    APawn* Pawn;
};

// Type code 49.
class UGameAnimFSMValidWinTypeTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMValidWinTypeTrigger();
    ~UGameAnimFSMValidWinTypeTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t WinTypesNum;
    FtValidWinType* WinTypes;
};

// Type code 50.
class UGameJoystickObjectRelativeTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameJoystickObjectRelativeTrigger();
    ~UGameJoystickObjectRelativeTrigger() override;
    // Holds while the stick points at a target of TargetType within reach.
    int Tick(float dt, APawn* pPawn) override;
    float MaxDistanceToTarget;
    float MaxAngleToTarget;
    float TicksToLookAhead;
    uint8_t TargetType;
    uint8_t PointTargetType;
    uint8_t SplineTargetType;
    uint8_t PlayerTargetType;
};

// Type code 51.
class UZQ_AnimFSMAttackSuccessTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMAttackSuccessTrigger();
    ~UZQ_AnimFSMAttackSuccessTrigger() override;
    // Whether the pawn's attack hit someone in this state (or, checking blocks, was not blocked).
    int Tick(float dt, APawn* pPawn) override;
    uint8_t bCheckBlockSuccess;
    APawn* AttackTarget;
};

// Type code 52.
class UZQ_AnimFSMAttackTypeTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMAttackTypeTrigger();
    ~UZQ_AnimFSMAttackTypeTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    // Whether the last hit the pawn received carried (or, for a "not" entry, lacked) a listed trigger.
    bool CheckAttackTriggerList(APawn* pPawn) const;
    uint8_t AttackTriggersNum;
    UZQ_AnimFSMTrigger** AttackTriggers;
    uint8_t AttackTriggersNotListNum;
    uint8_t* AttackTriggersNotList;
};

// Type code 53.
class UZQ_AnimFSMBodypartHitTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMBodypartHitTrigger();
    ~UZQ_AnimFSMBodypartHitTrigger() override;
    // Matches a body-part event (channel 6) against Bodypart or the Bodyparts list.
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    uint8_t BodypartsNum;
    FName Bodypart;
    FName* Bodyparts;
};

// Type code 54.
class UZQ_AnimFSMBodyZoneDetectionTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMBodyZoneDetectionTrigger();
    ~UZQ_AnimFSMBodyZoneDetectionTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t ClosestRegistrationPoint;
    uint8_t ShowDebugZones;
    uint8_t bUseTarget;
    int32_t MaxRegistrationPoints;
    int32_t DebugSphereRadius;
    uint8_t RotateAroundUpAxis;
    float RotationAmount;
};

// Type code 57.
class UZQ_AnimFSMCAPGroupCategoryTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMCAPGroupCategoryTrigger();
    ~UZQ_AnimFSMCAPGroupCategoryTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t Unused0;
    uint8_t Unused1;
};

// Type code 58.
class UZQ_AnimFSMCombatTypeTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMCombatTypeTrigger();
    ~UZQ_AnimFSMCombatTypeTrigger() override;
    // Whether a selected pawn's current state has CombatType.
    int Tick(float dt, APawn* pPawn) override;
    // A combat-type event (channel 7) sets or clears the flag.
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    uint8_t CombatType;
    uint8_t TargetType;
};

// Type code 59.
class UZQ_AnimFSMContextSensitiveTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMContextSensitiveTrigger();
    ~UZQ_AnimFSMContextSensitiveTrigger() override;
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    uint8_t Unused0;
};

// Type code 60.
class UZQ_AnimFSMCounterTypeTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMCounterTypeTrigger();
    ~UZQ_AnimFSMCounterTypeTrigger() override;
    // Any event on channel 18 satisfies it.
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    int32_t AttackType;
};

// Type code 62.
class UZQ_AnimFSMDirectionTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMDirectionTrigger();
    ~UZQ_AnimFSMDirectionTrigger() override;
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    uint8_t Direction;
};

// Type code 63.
class UZQ_AnimFSMDistanceAngleTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMDistanceAngleTrigger();
    ~UZQ_AnimFSMDistanceAngleTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t MinEnemyAngle;
    int32_t MaxEnemyAngle;
    float EnemyDistance;
    int32_t RotationAngleOffset;
    float TicksToSampleTargetPos;
    int32_t MinEnemyDistance;
    uint8_t TargetType;
};

// Type code 64.
class UZQ_AnimFSMFaceInOutTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMFaceInOutTrigger();
    ~UZQ_AnimFSMFaceInOutTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t eFacing;
    uint8_t bUsePlayerTarget;
};

// Type code 65.
class UZQ_AnimFSMHealthTypeTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMHealthTypeTrigger();
    ~UZQ_AnimFSMHealthTypeTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t HealthPercent;
    uint8_t CheckTarget;
    uint8_t Bodypart;
};

// Type code 66.
class UZQ_AnimFSMImpactActiveTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMImpactActiveTrigger();
    ~UZQ_AnimFSMImpactActiveTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
};

// Type code 67.
class UZQ_AnimFSMIsValidTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMIsValidTrigger();
    ~UZQ_AnimFSMIsValidTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t bIsTaggedIn;
    uint8_t bUseTagTeamBuffCoolDown;
};

// Type code 68.
class UZQ_AnimFSMMatchActiveTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMMatchActiveTrigger();
    ~UZQ_AnimFSMMatchActiveTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t bMatchIsActive;
};

// Type code 69.
class UZQ_AnimFSMMatchRuleTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMMatchRuleTrigger();
    ~UZQ_AnimFSMMatchRuleTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    bool CheckMatchRules();
    uint8_t MatchRule;
    uint8_t bMatchRuleIsActive;
    uint8_t bUseMatchRuleList;
    uint8_t MatchRulesNum;
    FMatchRuleTriggerStruct* MatchRules;
};

// Type code 70.
class UZQ_AnimFSMMetronomeTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMMetronomeTrigger();
    ~UZQ_AnimFSMMetronomeTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t CurrentMiniGameStage;
};

// Type code 71.
class UZQ_AnimFSMNearObjectTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMNearObjectTrigger();
    ~UZQ_AnimFSMNearObjectTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t DistanceToTrigger;
    int32_t RotationAngleOffset;
    int32_t AngleToTrigger;
    uint8_t WorldEvent;
    uint8_t bIsNearObject;
    uint8_t PlayerTargetType;
    uint8_t WorldEventsNum;
    uint8_t* WorldEvents;
};

// Type code 72.
class UZQ_AnimFSMOpponentAngleTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMOpponentAngleTrigger();
    ~UZQ_AnimFSMOpponentAngleTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t MinEnemyAngle;
    int32_t MaxEnemyAngle;
    float EnemyDistance;
    int32_t RotationAngleOffset;
};

// Type code 73.
class UZQ_AnimFSMOpponentReactStateTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMOpponentReactStateTrigger();
    ~UZQ_AnimFSMOpponentReactStateTrigger() override;
    // Whether the pawn's target is in ReactionState.
    int Tick(float dt, APawn* pPawn) override;
    uint8_t ReactionState;
};

// Type code 74.
class UZQ_AnimFSMOutOfRingTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMOutOfRingTrigger();
    ~UZQ_AnimFSMOutOfRingTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t eRingState;
    uint8_t bUsePlayerTarget;
    uint8_t bAmISameAsTarget;
};

// Type code 75.
class UZQ_AnimFSMPassthroughTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMPassthroughTrigger();
    ~UZQ_AnimFSMPassthroughTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    void ClearSatisfy(uint8_t pawnID) override;
};

// Type code 76.
class UZQ_AnimFSMPlayerHeightTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMPlayerHeightTrigger();
    ~UZQ_AnimFSMPlayerHeightTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    float GreaterThanDistance;
};

// Type code 77.
class UZQ_AnimFSMPlayerOrientationTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMPlayerOrientationTrigger();
    ~UZQ_AnimFSMPlayerOrientationTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    float OrientationEqualsTolerance;
    uint8_t Orientation;
    uint8_t Facing;
    uint8_t bUseTarget;
};

// Type code 78.
class UZQ_AnimFSMPlayerReactStateTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMPlayerReactStateTrigger();
    ~UZQ_AnimFSMPlayerReactStateTrigger() override;
    // Runs the test over the selected pawns and reports a pass once.
    int Tick(float dt, APawn* pPawn) override;
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    bool CheckReactionStates(APawn* pPawn) const;
    // Tests the pawns TargetType selects among the first Slots slots; passing pawns join the puppet list.
    void TestSelected(AGamePawn* Self, int32_t Slots);
    uint8_t TargetType;
    uint8_t ReactionState;
    uint8_t bReactionStateIsActive;
    uint8_t bUseReactionStateList;
    uint8_t ReactionStatesNum;
    uint8_t* ReactionStates;
    uint8_t ReactionStatesNotListNum;
    uint8_t* ReactionStatesNotList;
};

// Type code 79.
class UZQ_AnimFSMQueuedTargetTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMQueuedTargetTrigger();
    ~UZQ_AnimFSMQueuedTargetTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    // Not in the record: a queued target is looked for.
    uint8_t bIsTargetQueued = 1;
};

// Type code 80.
class UZQ_AnimFSMRandomTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMRandomTrigger();
    ~UZQ_AnimFSMRandomTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    void ClearSatisfy(uint8_t pawnID) override;
    // Whether this activation has drawn.
    uint8_t bTicked = 0;
    int32_t Percent;
};

// Type code 81.
class UZQ_AnimFSMReactionSetTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMReactionSetTrigger();
    ~UZQ_AnimFSMReactionSetTrigger() override;
    // The pawn's reaction state against ReactionState or the list, every tick.
    int Tick(float dt, APawn* pPawn) override;
    // A reaction-set event (channel 3) against ReactionState or the list.
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    bool Matches(uint8_t State) const;
    uint8_t ReactionState;
    uint8_t ReactionStatesNum;
    uint8_t* ReactionStates;
};

// Type code 82.
class UZQ_AnimFSMStunTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMStunTrigger();
    ~UZQ_AnimFSMStunTrigger() override;
    // Whether the pawn (or its target) has bStunned equal to Stunned.
    int Tick(float dt, APawn* pPawn) override;
    uint8_t Stunned;
    uint8_t CheckTarget;
};

// Type code 83.
class UZQ_AnimFSMTimerTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMTimerTrigger();
    ~UZQ_AnimFSMTimerTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    // Starts a player slot's timing afresh; the factory runs it for the four slots once read.
    virtual void Reset(uint8_t pawnID);
    virtual void PostLoad(uint8_t pawnID);
    void ClearSatisfy(uint8_t pawnID) override;
    float TriggerTime;
    float MaxTime;
    float AccumulatedTime[4];
    float TargetTime;
};

// Type code 84.
class UZQ_AnimFSMTurnbuckleTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMTurnbuckleTrigger();
    ~UZQ_AnimFSMTurnbuckleTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t Distance;
};

// Type code 85.
class UZQ_AnimFSMCrosswireTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMCrosswireTrigger();
    ~UZQ_AnimFSMCrosswireTrigger() override;
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
};

// Type code 86.
class UZQ_AnimFSMUnlockableTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMUnlockableTrigger();
    ~UZQ_AnimFSMUnlockableTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t Unused0;
    uint8_t Unused1;
};

// Type code 87.
class UZQ_AnimFSMWeaponDistanceAngleTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMWeaponDistanceAngleTrigger();
    ~UZQ_AnimFSMWeaponDistanceAngleTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t MinAngle;
    int32_t MaxAngle;
    float Distance;
    int32_t RotationAngleOffset;
    uint8_t WeaponType;
    uint8_t ReactionState;
};

// Type code 88.
class UZQ_AnimFSMWeaponHeldTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMWeaponHeldTrigger();
    ~UZQ_AnimFSMWeaponHeldTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t WeaponType;
};

// Type code 89.
class UZQ_AnimFSMWeaponInformationTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMWeaponInformationTrigger();
    ~UZQ_AnimFSMWeaponInformationTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t WeaponType;
    uint8_t WeaponInfo;
};

// Type code 90.
class UZQ_AnimFSMWorldContextSensitiveTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMWorldContextSensitiveTrigger();
    ~UZQ_AnimFSMWorldContextSensitiveTrigger() override;
    void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) override;
    uint8_t Unused0;
};

// Type code 92.
class UGameAnimFSMActiveBuffTypeTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMActiveBuffTypeTrigger();
    ~UGameAnimFSMActiveBuffTypeTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t bCheckTarget;
    uint8_t ORCount;
    FtActiveBuffType* ListOfBuffParamsOR;
    uint8_t ANDCount;
    FtActiveBuffType* ListOfBuffParamsAND;
};

// Type code 93.
class UGameAnimFSMDeathTypeTrigger : public UZQ_AnimFSMDeathTrigger {
public:
    UGameAnimFSMDeathTypeTrigger();
    ~UGameAnimFSMDeathTypeTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t ListOfDeathTypesNum;
    FtDeathTypes* ListOfDeathTypes;
};

// Type code 94.
class UZQ_AnimFSMCAPSlotTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMCAPSlotTrigger();
    ~UZQ_AnimFSMCAPSlotTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t m_iValue;
    uint8_t m_eComparison;
};

// Type code 95.
class UZQ_AnimFSMIsCAPTrigger : public UZQ_AnimFSMTrigger {
public:
    UZQ_AnimFSMIsCAPTrigger();
    ~UZQ_AnimFSMIsCAPTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t bIsCAP;
};

// Type code 96.
class UGameAnimFSMEnergyTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMEnergyTrigger();
    ~UGameAnimFSMEnergyTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
};

// Type code 97.
class UGameAnimFSMTableCounterTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMTableCounterTrigger();
    ~UGameAnimFSMTableCounterTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    int32_t TablesToDestroy;
};

// Type code 98.
class UGameAnimFSMClassTypeTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMClassTypeTrigger();
    ~UGameAnimFSMClassTypeTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t YourClassType;
    uint8_t TargetType;
    uint8_t TheirClassTypeNum;
    uint8_t* TheirClassType;
};

// Type code 99.
class UGameAnimFSMLadderSideTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMLadderSideTrigger();
    ~UGameAnimFSMLadderSideTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t m_bSideA;
};

// The ladder side of the current target; no machine file builds these two.
class UGameAnimFSMLadderSideTrigger_OpponentSideA : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMLadderSideTrigger_OpponentSideA() { bTickReadsFlag = 0; }
    int Tick(float dt, APawn* pPawn) override;
};
class UGameAnimFSMLadderSideTrigger_OpponentSideB : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMLadderSideTrigger_OpponentSideB() { bTickReadsFlag = 0; }
    int Tick(float dt, APawn* pPawn) override;
};

// Type code 102.
class UGameAnimFSMCustomFlagTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMCustomFlagTrigger();
    ~UGameAnimFSMCustomFlagTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    uint8_t Is_Flag_Set;
    uint8_t Target_Type;
    FName Flag_To_Check;
};

// Type code 103.
class UGameAnimFSMAINamedTrigger : public UZQ_AnimFSMTrigger {
public:
    UGameAnimFSMAINamedTrigger();
    ~UGameAnimFSMAINamedTrigger() override;
    int Tick(float dt, APawn* pPawn) override;
    FName AITriggerName;
};

