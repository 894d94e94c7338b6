// The game's AI controller: how the computer plays a wrestler. It owns the wrestler's AI instance
// (through its base), fills the instance's tuning variables from the AI variable files, runs it once per
// frame, turns its movement wishes into pawn movement, performs moves by offering its own button trigger
// to the pawn's animation state machine, tracks the end of each move, holds the AI's difficulty, and
// restarts the whole AI when the wrestler has been stuck for 360 steps.
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIEvents.h"
#include "game/AI/Src/GameAIMovesList.h"
#include "game/AI/Src/GameAISteering.h"
#include "game/AI/Src/ZQ_AIController.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class AGameWeapon;
class AnimFSMState;
class UZQ_AnimFSMButtonTriggerBase;
class UZQ_AnimFSMTrigger;
class UGameBouncingBarMiniGameInterface;
class GameBuffBouncingBallInterface;
class UGameAISubsystem;
class UZQ_FSMScriptContext;
struct s_hanim_data;

// The controller's events, in the order of their names in GGameAIEventNames.
enum EGameAIEvent : int32_t {
    EventCircleCompleted = 0,
    EventBackupCompleted,
    EventAtTurnbuckle,
    EventAtRope,
    EventAtApronOutside,
    EventShakeStickMinigameStart,
    EventShakeStickMinigameEnd,
    EventEnableHitCollision,
    EventBouncingBarMinigameStart,
    EventBouncingBarMinigameEnd,
    EventInInSituation,
    EventInOutSituation,
    EventOutInSituation,
    EventOutOutSituation,
    EventComboCompleted,
    EventAtRailingOutside,
    EventRingSituationChanged,
    EventRequestTargetChange,
    EventTeammateBeingPinned,
    EventXBeingUntied,
    EventTeammatePinningOpponent,
    EventSimonSaysMinigameStart,
    EventSimonSaysMinigameEnd,
    EventMovementBlocked,
    EventDestinationUnreachable,
    EventCannotMove,
};

enum EAIMovementTypes : int32_t {
    EMove_SeekPlayer = 0,
    EMove_SeekPoint = 1,
    EMove_SeekRope = 2,
    EMove_SeekNone = 3,
};

// Stuck detection: a circle on the ground and the AI steps spent inside it.
struct FTimedZone {
    FVector Center = FVector(0.0f, 0.0f, 0.0f);
    float Radius = 0.0f;
    int32_t Time = 0;
};

// Keeping distance from a target (GameAIMaintainDistanceFromTarget): the sub-state and its region.
enum EMaintainDistanceState : uint8_t {
    EMDState_Waiting = 0,
    EMDState_GoingTowards = 1,
    EMDState_GoingBackwards = 2,
    EMDState_GoingCircling = 3,
};
enum EMaintainDistanceRegion : uint8_t {
    EMDRegion_TooClose = 0,
    EMDRegion_TooFar = 1,
    EMDRegion_InRange = 2,
};

// What one frame of keeping distance works with; CurrentContext is set only while the logic runs.
struct FMaintainDistanceFromTargetLocals {
    FVector CurrentDestination = FVector(0.0f, 0.0f, 0.0f);
    uint8_t ActionInProgress = 0;
    float DistanceDelta = 0.0f, LastDistanceDelta = 0.0f, LastCalculatedDistance = 0.0f;
    uint8_t FlagBlockIsRunning = 0;
    FVector DesiredTarget = FVector(0.0f, 0.0f, 0.0f);
    FVector MeToTarget = FVector(0.0f, 0.0f, 0.0f);
    float DistToTargetSquared = 0.0f;
    float DistMinSquared = 0.0f, DistMaxSquared = 0.0f;
    float DistToTargetSquaredLastFrame = 0.0f;
    UZQ_FSMScriptContext* CurrentContext = nullptr;
    float CurrentFrameDeltaTime = 0.0f;
    uint8_t MyRegion = EMDRegion_TooClose;
};

// The keep-distance behaviour's state across frames: the start logic's copies, the sub-state, its
// timers and the circle around the target.
struct FMaintainDistanceFromTargetParams {
    uint8_t InProgress = 0;
    uint8_t ChoiceCircleLeft = 0;
    uint8_t CurrentState = EMDState_Waiting;
    float DistanceMin = 0.0f, DistanceMax = 0.0f, DistanceMinDesired = 0.0f;
    int32_t ReactionDelay = 0;
    int32_t CirclingAngleMultiplier = 0;
    float CirclingTimeMin = 0.0f, CirclingTimeMax = 0.0f, WaitingTimeMin = 0.0f, WaitingTimeMax = 0.0f;
    int32_t FramesRegionUnchanged = 0;
    float DistanceToTravelInProgress = 0.0f;
    FVector LastTargetPosition = FVector(0.0f, 0.0f, 0.0f);
    FVector LastOwnPosition = FVector(0.0f, 0.0f, 0.0f);
    float CirclingRadius = 0.0f;
    float CirclingTimer = 0.0f;
    float CurrentWaitingTimer = 0.0f;
    float LastDistanceToTarget = 0.0f;
    float LastDeltaDistance = 0.0f, LastTargetDeltaSize = 0.0f, LastTargetToMeDot = 0.0f;
    float DistMinSquared = 0.0f, DistMaxSquared = 0.0f;
    TArrayNoInit<FVector> grid;
    uint8_t UseWorldPoint = 0, WorldPointType = 0;

    // Every field back to zero; the grid is emptied but keeps its storage.
    void Clear();
};

constexpr int32_t AI_DEBUG_TEXT_BYTES = 128;
// The AI debug texts per player slot: the running normal, tactics and latent behaviours.
extern char g_AINormal[4][AI_DEBUG_TEXT_BYTES];
extern char g_AITatics[4][AI_DEBUG_TEXT_BYTES];
extern char g_AILatent[4][AI_DEBUG_TEXT_BYTES];
// Per player slot: the stuck watchdog restarted this slot's AI; the next InitializeAI consumes it.
extern uint8_t g_RebootAI[4];
// The pawn debug overlay's options (game/GamePawn/GamePawnMenu); bit 0x800 turns the AI debug display on.
extern uint32_t g_PawnMenuOptions;
constexpr uint32_t PAWN_MENU_AI_DEBUG = 0x800;

// "%s %s": a running behaviour's machine name and its current state ("NULL" without one), or the empty
// text for an empty slot, as the tick writes the debug texts.
void GameAIBehaviourText(UZQ_AIFSMInstance* Instance, int32_t Slot, char (&Out)[AI_DEBUG_TEXT_BYTES]);

int GetCurrentGameDifficultyLevel(AGamePawn* Pawn);
int GetDifficultyValueFromDifficultyLevel(int Level);

class AGameAIController : public AZQ_AIController {
public:
    explicit AGameAIController(AGamePawn* Pawn);
    // A controller attached to no pawn and without an AI instance: its fields and state lists, for code
    // that only reads them. Nothing may tick or reset it.
    AGameAIController();
    ~AGameAIController() override;
    virtual void InitializeAI();
    // One AI step; 1 when the AI ran, 0 when it did not or was restarted.
    virtual int Tick(float DeltaSeconds, int LevelTick);

    void Reset();
    void CheckCacheDelay();

    // AI variable files.
    void LoadFSMBaseVars();
    void LoadFSMTypeVars();
    void LoadFSMCharVars();

    // Moves, move end, difficulty and break-out timing.
    void PerformMove(UZQ_AnimFSMTrigger* Trigger);
    void SetCurrentButton(int32_t Button);
    bool CanComboContinue(AnimFSMState* State);
    bool CanMove(AGamePawn* Pawn);
    bool HasCurrentMoveEnded();
    void OnAnimEndNotify();
    void UpdateWaitingForMoveEnd(float DeltaSeconds);
    void UpdateTimeInBreakoutState(float DeltaSeconds);
    float GetDifficultyBasedBreakoutPercent();
    int InBreakOutState(FName StateName);
    void SetCurrentGameDifficultyLevel(int Level);

    // Mini-game play (GameAIMiniGames.cpp): the pawn starts and stops the games, the AI's play logics
    // set them up, and the tick plays one step of each per frame.
    void StartShakeStickMinigame();
    void SetupShakeStickDelay(float Delay);
    void TickShakeStickMinigame(float DeltaSeconds);
    void ToggleShakeStickPos();
    // The stick deflection the shake-stick game reads: -Amount, +Amount, or 0.0 at rest.
    float GetShakeStickPosition(float Amount) const;
    void StopShakeStickMinigame();
    void StartBouncingBarMinigame(const UGameBouncingBarMiniGameInterface* Interface);
    void SetupBouncingBarMinigame(float InitialDelay, float DelayMin, float DelayMax, float AttemptPercentage);
    void TickBouncingBarMinigame(float DeltaSeconds);
    void StopBouncingBarMinigame();
    void StartBouncingBarMinigameLean(const GameBuffBouncingBallInterface* Interface);
    void TickBouncingBarMinigameLean(float DeltaSeconds);
    void StopBouncingBarMinigameLean();
    void SetupSimonSaysMinigame(float InitialDelay, float DelayMin, float DelayMax, float SuccessPercentage);
    void TickSimonSaysMinigame(float DeltaSeconds);
    void StopSimonSaysMinigame();

    // Targets, ring status and events.
    void SelectTarget(float DeltaSeconds);
    void SetWantedTarget(AGamePawn* Pawn);
    void BrieflyTargetClosest(float Time);
    AGamePawn* GetOpponentDuringAPin(UGameAISubsystem& Subsystem);
    const FVector& GetCurrentTargetLocation();
    void HandlePawnRingStatus(UZQ_AIFSMInstance* Instance);
    bool SendAIFSMEvent(UZQ_FSMEvent* Event);

    // Steering (GameAISteering.cpp). The obstacle circles, rebuilt at most once per frame; whether the
    // wrestler can stand at a point; whether a way or a point comes near another wrestler.
    void UpdateObstacles();
    int CheckForRoom(const FVector& InPoint);
    int IsCrossingAnObstacle(const FVector& InSourcePt, const FVector& InDestPt) const;
    int IsWithinRangeOfObstacle(const FVector& InPoint, float InRange) const;
    // The wish turned into this frame's walking direction: a horizontal unit vector, or zero.
    FVector CalcMovementDirection(const AGamePawn& tPawn);
    int AdjustMovementDirectionOnApron(FVector& OriginalDirection);
    void ResetDampening();
    // World points of a type: the nearest (squared 3D distance, 3.4e12 for none), or all of them
    // appended nearest (horizontally) first.
    float GetNearestWorldPoint(FVector& OutNodeLocation, unsigned char InNodeType, FVector InSourceLocation) const;
    float GetSortedWorldPoints(TArray<AGameWorldPoint*>& OutNodeLocations, unsigned char InNodeType,
                               int InNumberOfPointsDesired, FVector InSourceLocation) const;

    UZQ_FSMEvent& Event(EGameAIEvent Which) { return AIEvents[Which]; }

    FVector GameDesiredDirection = FVector(0.0f, 0.0f, 0.0f);
    FVector LastFrameSeekDirection = FVector(0.0f, 0.0f, 0.0f);
    float GameDesiredSpeed = 0.0f;
    FVector GameDestinationPosition = FVector(0.0f, 0.0f, 0.0f);
    FVector LastSetDestination = FVector(0.0f, 0.0f, 0.0f);
    uint8_t ExcludeTargetFromObstacleAutojoining = 0;
    FVector GameDesiredDirectionLastFrame = FVector(0.0f, 0.0f, 0.0f);
    float GameDesiredSpeedLastFrame = 0.0f;
    int32_t FramesStickMustBeLocked = 0;
    int32_t NumFramesSinceLastStickDirectionChange = 0;
    AGamePawn* OwnPawn = nullptr;
    AGamePawn* CurrentTarget = nullptr;
    AGamePawn* WantedTarget = nullptr;
    uint8_t EmulateJoystick = 0;
    uint8_t bShouldISavePin = 0;
    uint8_t bShouldISaveSubmission = 0;
    uint8_t bShouldSaveXMatch = 0;
    uint8_t ComboInterrupted = 0;
    uint8_t WaitingForMoveEnd = 0;
    uint8_t AnimEndFlag = 0;
    uint8_t bShakeStickMinigameActive = 0;
    uint8_t BouncingBarButtonPressed = 0;
    uint8_t BouncingBarMinigameActive = 0;
    uint8_t BouncingBarMinigameActiveLean = 0;
    uint8_t MyPawnInsideTheRing = 0, MyPawnInsideTheRingLastTick = 0;
    uint8_t OppPawnInsideTheRing = 0, OppPawnInsideTheRingLastTick = 0;
    uint8_t MyPawnOnApron = 0, MyPawnOnApronLastFrame = 0;
    uint8_t OppPawnOnApron = 0, OppPawnOnApronLastFrame = 0;
    uint8_t MyPawnOnXWire = 0, MyPawnOnXWireLastTick = 0;
    uint8_t OppPawnOnXWire = 0, OppPawnOnXWireLastTick = 0;
    uint8_t ForceSendPawnRingStatusEvent = 0;
    uint8_t bWantWeapon = 0;
    uint8_t WaitMoveEndAnimTimerOn = 0;
    uint8_t bHoldingBlockButton = 0;
    uint8_t bPressTowardAwayButtons = 0;
    uint8_t bPressCharacterLeftRightButtons = 0;
    uint8_t SimonSaysMinigameActive = 0;
    uint8_t BouncingBarDesirePress = 0;
    uint8_t bObstaclesUpdated = 0;
    FVector TempDestinationPoint = FVector(0.0f, 0.0f, 0.0f);
    UZQ_AnimFSMButtonTriggerBase* ButtonTrigger = nullptr;
    // The trigger the AI's emulated block press hands to PerformMove (a button trigger open at once, that
    // may be pressed again); the controller's own, made and freed with it like ButtonTrigger.
    UZQ_AnimFSMButtonTriggerBase* EmulatedButtonTrigger = nullptr;
    TArray<FGameAIComboParams>* CurrentCombo = nullptr;
    int32_t CurrentButtonDelay = 0;
    int32_t NextComboMove = 0;
    AnimFSMState* PawnCurrentAnimState = nullptr;
    float BreakoutDetectionDelayMin = 0.0f, BreakoutDetectionDelayMax = 0.0f;
    float TimeInBreakoutState = 0.0f;
    float MoveEndTime = 0.0f;
    float AnimEndDelayTimer = 0.0f;
    int32_t TickCounter = 0;
    FMaintainDistanceFromTargetLocals MDFTLocals;
    FMaintainDistanceFromTargetParams MDFTParams;
    float PercentBreakoutStateComplete = 0.0f;
    UZQ_FSMEvent AIEvents[GAME_AI_EVENT_COUNT];
    int32_t CurrentDifficultyValue = 0;
    int32_t TotalDifficultyValues = 0;
    int32_t CurrentDifficultyLevel = 0;
    int32_t ShakeStickPosition = 0;
    float ShakeStickDelayTime = 0.0f, ShakeStickTimer = 0.0f;
    const UGameBouncingBarMiniGameInterface* BouncingBarMinigameBuffInterface = nullptr;
    const GameBuffBouncingBallInterface* BouncingBarMinigameBuffInterfaceLean = nullptr;
    float BouncingBarButtonPressDelayMin = 0.0f, BouncingBarButtonPressDelayMax = 0.0f;
    float BouncingBarButtonPressAttemptPercentage = 0.0f, BouncingBarMiddleAdjustment = 0.0f;
    int32_t BouncingBarDirectionToggle = 0, BouncingBarPreviousDirection = 0;
    float BouncingBarPressTime = 0.0f;
    int32_t SimonSaysButtonPressed = 0;
    float SimonSaysButtonPressDelayMin = 0.0f, SimonSaysButtonPressDelayMax = 0.0f;
    float SimonSaysSuccessPercentage = 0.0f, SimonSaysCounter = 0.0f;
    TArrayNoInit<float> DampeningArray;
    int32_t DAIndex = 0, DASizeAccumulated = 0;
    FVector DesiredDirectionCached = FVector(0.0f, 0.0f, 0.0f);
    TArrayNoInit<FName> AnimFSMStatesAllowingMove;
    TArrayNoInit<FName> BreakoutStates;
    int32_t DelayedMoveTriggerTimer = 0;
    float CurrentFrameRandomNumber = 0.0f;
    AGameWeapon* SelectedWeapon = nullptr;
    int32_t AIType = 0;
    uint8_t LastReactionState = 0;
    float RetargetTimer = 0.0f;
    float TargetOverrideTimer = 0.0f;
    s_hanim_data* PawnCachedAnimSeq = nullptr;
    float AvoidanceRadiusScale = 0.0f, AvoidanceUnsafeDistance = 0.0f, ObstacleIntersectionTolerance = 0.0f;
    float TangentAdjustment = 0.0f;
    uint8_t CurrenGamevigationMode = 0;
    float DistanceNeededToBeOutOfCircle = 0.0f;
    FAICObstacleCircle* DynaObstacles = nullptr;
    float AICollisionRadius = 0.0f, GroundObstacleAdjustment = 0.0f, GroundObstacleCenterOffset = 0.0f;
    float StandingObstacleAdjustment = 0.0f, IgnoreObstacleThreshold = 0.0f;
    EAIMovementTypes MovementType = EMove_SeekPlayer;
    int32_t MiniGameCountdown = 0;
    float BouncingBarInitialDelay = 0.0f, BouncingBarInitialDelayCounter = 0.0f;
    float SimonSaysInitialDelay = 0.0f;
    FTimedZone IAmStuckZone;
    int32_t IAmStuckTime = 0;
    uint8_t StepsWithoutWish = 2;  // steps in a row without a wish to move (up to 2), for the stuck zone
    bool bDelayProcess = false;
    int32_t LastFrameHere = 0;
    uint8_t bLeftSide = 0;
    FVector DestinationPoint = FVector(0.0f, 0.0f, 0.0f), FinalDestinationPoint = FVector(0.0f, 0.0f, 0.0f);
    float YawCached = 0.0f;
    AnimFSMState* ComboState = nullptr;
    int CacheDelay = 0;

private:
    // The construction steps that need no pawn.
    void Construct();
    // The move has ended: the four assignments every end makes.
    void MoveEnded();
};
