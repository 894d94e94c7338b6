// The game's AI controller: construction, defaults, reset, moves, move end, difficulty, break-out
// timing and the per-frame AI step.
#include "game/AI/Src/GameAIController.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/HAnim.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIMaintainDistanceFromTarget.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GameAIVars.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameSettings.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "game/ZQ_Input/ZQ_Input.h"

namespace {
// Drives one computer wrestler: each Tick settles the target, lets the FSM instance run and wish
// for a direction and speed, and turns that wish into pawn movement and button triggers. The
// constructor attaches the instance, loads its variables and ends in Reset, which ends in
// InitializeAI. PerformMove opens a wait that MoveEnded closes, on a state that allows moves, on
// the animation's end or on enough of a break-out state having passed. A watchdog in Tick resets a
// wrestler who stays put too long and leaves a flag for his slot that InitializeAI reads.
constexpr const char* kFile = "GameAIController";
// Tick takes one off per call, so at 60 steps a second this is six seconds.
constexpr int32_t kWatchdogSteps = 360;
// A dead pawn with this death type keeps its AI running; any other death stops it in Tick.
constexpr uint8_t kDeathTypeEliminated = 12;

// Matched against the animation state's InternalName. Being in one of these counts as having
// finished the current move.
const char* const kStatesAllowingMove[] = {
    "Idle", "ApronIdle", "TBIdle", "TBIdle_FacingOut", "OnGroundFaceUpIdle", "OnGroundFaceDownIdle",
    "XRopeHangingIdle", "Weapon_2H_Chair_Idle", "Weapon_2H_Chair_Walk", "Walk", "Run", "HeadHoldMasterIdle",
    "StandingLockupMasterIdle", "NeutralLockupMasterIdle", "NeutralLockupSlaveIdle", "IDLE_LOSEOUT_DQ_ELIM",
};
// Only in these states does time count towards TimeInBreakoutState and the share that can end a
// move early.
const char* const kBreakoutStates[] = {
    "BreakOut_BaseIdle", "Breakout_ApronIdle", "BreakOut_TBIdle", "BreakOut_OnGroundFaceUpIdle",
    "BreakOut_OnGroundFaceDownIdle", "BreakOut_Crosswire_Idle", "BreakOut_Weapon_2H_Chair_Idle",
};

bool InList(const TArray<FName>& List, const FName& Name) {
    for (int32_t i = 0; i < List.Num(); ++i)
        if (List(i) == Name) return true;
    return false;
}

AnimFSMState* CurrentAnimState(AGamePawn* Pawn) { return Pawn && Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr; }

// Guards the global arrays below, which have four slots each.
bool ValidSlot(int32_t Player) { return Player >= 0 && Player < 4; }
}  // namespace

char g_AINormal[4][AI_DEBUG_TEXT_BYTES];
char g_AITatics[4][AI_DEBUG_TEXT_BYTES];
char g_AILatent[4][AI_DEBUG_TEXT_BYTES];
// Raised by Tick's watchdog just before it resets the controller; read and cleared in
// InitializeAI.
uint8_t g_RebootAI[4];

// Writes the machine's and the state's name, or an empty text when the slot runs no machine. A
// machine without a named state reads "NULL" after its name, and a text too long for the buffer is
// cut. Slot must be a valid behaviour index.
void GameAIBehaviourText(UZQ_AIFSMInstance* Instance, int32_t Slot, char (&Out)[AI_DEBUG_TEXT_BYTES]) {
    Out[0] = 0;
    UZQ_FSMMachine* Machine = Instance ? Instance->CurrentBehavior[Slot] : nullptr;
    if (!Machine) return;
    UZQ_AIFSMScriptContext* Context = Instance->ContextOf(Machine);
    UZQ_FSMState* State = Context ? Context->CurrentState : nullptr;
    const char* MachineName = Machine->Name.GetName() ? Machine->Name.GetName() : "";
    const char* StateName = State && State->Name.GetName() ? State->Name.GetName() : "NULL";
    std::snprintf(Out, sizeof(Out), "%s %s", MachineName, StateName);
}

int GetCurrentGameDifficultyLevel(AGamePawn* Pawn) { return g_GameSettings.GetAIDifficulty(Pawn->PlayerNumber); }

// Levels 0 to 3 give 2, 5, 7 and 9, and any other level also gives 9. All lie below
// TotalDifficultyValues (10), which keeps the shares in GetDifficultyBasedBreakoutPercent from
// going negative.
int GetDifficultyValueFromDifficultyLevel(int Level) {
    switch (Level) {
        case 0: return 2;
        case 1: return 5;
        case 2: return 7;
        default: return 9;
    }
}

void AGameAIController::Construct() {
    // Entry i takes name i, so the event table and the name table must keep the same order.
    for (int32_t i = 0; i < GAME_AI_EVENT_COUNT; ++i) AIEvents[i].Name = FName(GGameAIEventNames[i]);
    ButtonTrigger = new UZQ_AnimFSMButtonTrigger;
    ButtonTrigger->nTriggerType = ANIMFSM_CHANNEL_BUTTON;
    // A fresh button trigger is what the emulated block press wants: open at once (ticks 0 to -1), pressed
    // again as often as the AI likes.
    EmulatedButtonTrigger = new UZQ_AnimFSMButtonTrigger;
    // This form of new appends an element to the array.
    for (const char* Name : kStatesAllowingMove) new (AnimFSMStatesAllowingMove) FName(Name);
    for (const char* Name : kBreakoutStates) new (BreakoutStates) FName(Name);
}

AGameAIController::AGameAIController() { Construct(); }

AGameAIController::AGameAIController(AGamePawn* InPawn) {
    Pawn = InPawn;
    // Only this constructor makes a context, and the destructor leaves it alone, so whoever
    // deletes the controller must take the pointer first.
    DefaultAIEventContext = new UZQ_AIEventContext;
    DefaultAIEventContext->SetInstigator(InPawn);
    OwnPawn = InPawn;
    switch (InPawn->templateStyle) {
        case 16: AIType = 0; break;
        case 32: AIType = 1; break;
        case 64: AIType = 2; break;
        default: AIType = 0; break;
    }
    // Asset and owner have to be in place before InitComponent runs below.
    AIFSMComponent->FSMAsset = InPawn->AIFSMAsset;
    AIFSMComponent->Owner = this;
    // Outside a loaded level there is no AI asset: the controller then runs without an instance.
    if (AIFSMComponent->FSMAsset) AIFSMComponent->InitComponent();
    Construct();
    if (UGameCharacterData* Data = InPawn->CharacterDataAsset) {
        BreakoutDetectionDelayMin = Data->BreakoutDetectionDelayMin;
        BreakoutDetectionDelayMax = Data->BreakoutDetectionDelayMax;
    } else {
        BreakoutDetectionDelayMin = 0.0f;
        BreakoutDetectionDelayMax = 40.0f;
    }
    // The three files go into the same instance from general to particular, so where two set the
    // same variable the later one is applied last.
    LoadFSMBaseVars();
    LoadFSMTypeVars();
    LoadFSMCharVars();
    DynaObstacles = new FAICObstacleCircle[3];
    PawnCachedAnimSeq = nullptr;
    BouncingBarMinigameActiveLean = 0;
    // Must come last: Reset reads OwnPawn, and the InitializeAI it calls may press ButtonTrigger,
    // which Construct made.
    Reset();
}

AGameAIController::~AGameAIController() {
    delete ButtonTrigger;
    ButtonTrigger = nullptr;
    delete EmulatedButtonTrigger;
    EmulatedButtonTrigger = nullptr;
    // The trigger objects are already gone here, and the pointers were nulled along with them.
    if (AIFSMComponent) AIFSMComponent->DestroyInstance();
    delete[] DynaObstacles;
    DynaObstacles = nullptr;
    BreakoutStates.Empty();
    AnimFSMStatesAllowingMove.Empty();
    DampeningArray.Empty();
    MDFTParams.grid.Empty();
    // The default event context goes with the match's memory.
}

void AGameAIController::LoadFSMBaseVars() {
    if (AIFSMComponent && AIFSMComponent->FSMInstance) GameAILoadVarsFile(AIFSMComponent->FSMInstance, "AIFSM/AIVBASE.BIN");
}

void AGameAIController::LoadFSMTypeVars() {
    // A class type without a code has no variables file, and the base values then stand.
    const char* Code = GameAITypeFileCode(OwnPawn->CTA_GetClassType());
    if (!Code || !AIFSMComponent || !AIFSMComponent->FSMInstance) return;
    char Name[AIVARS_FILE_NAME_BYTES];
    GameAIVarsFileName(Name, Code);
    GameAILoadVarsFile(AIFSMComponent->FSMInstance, Name);
}

void AGameAIController::LoadFSMCharVars() {
    // Looked up by character and player slot; without a code the wrestler plays with the base and
    // type variables.
    const char* Code = GameAICharFileCode(OwnPawn->PlayerIdx, OwnPawn->PlayerNumber);
    if (!Code || !AIFSMComponent || !AIFSMComponent->FSMInstance) return;
    char Name[AIVARS_FILE_NAME_BYTES];
    GameAIVarsFileName(Name, Code);
    GameAILoadVarsFile(AIFSMComponent->FSMInstance, Name);
}

// Puts the per-match state back to its starting values but keeps what the constructor made: the
// triggers, the name lists, the FSM instance and its loaded variables. It runs at the end of each
// Reset and again from the pawn's AI set-up, so it has to stay repeatable.
void AGameAIController::InitializeAI() {
    QOR_ASSERT_MSG(OwnPawn, "OwnPawn", kFile, __LINE__, "Attempt to Init AI with no pawn!\n");
    ForceSendPawnRingStatusEvent = 1;
    FramesStickMustBeLocked = 10;
    NumFramesSinceLastStickDirectionChange = TickCounter = ShakeStickPosition = DAIndex = DASizeAccumulated = 0;
    CurrentButtonDelay = NextComboMove = BouncingBarDirectionToggle = BouncingBarPreviousDirection = 0;
    SimonSaysButtonPressed = 0;
    ComboInterrupted = WaitingForMoveEnd = bShakeStickMinigameActive = BouncingBarButtonPressed = 0;
    BouncingBarMinigameActive = 0;
    MyPawnInsideTheRing = MyPawnInsideTheRingLastTick = OppPawnInsideTheRing = OppPawnInsideTheRingLastTick = 0;
    MyPawnOnApron = MyPawnOnApronLastFrame = OppPawnOnApron = OppPawnOnApronLastFrame = 0;
    MyPawnOnXWire = MyPawnOnXWireLastTick = OppPawnOnXWire = OppPawnOnXWireLastTick = 0;
    WaitMoveEndAnimTimerOn = bWantWeapon = bShouldISavePin = bShouldISaveSubmission = bShouldSaveXMatch = 0;
    bHoldingBlockButton = BouncingBarDesirePress = bObstaclesUpdated = SimonSaysMinigameActive = 0;
    bDelayProcess = false;
    LastReactionState = 0;
    // Reset has just cleared this, but setting it here makes the first Tick see no move in
    // progress, so it selects a target at once.
    AnimEndFlag = 1;
    BouncingBarInitialDelay = SimonSaysInitialDelay = 1.0f;
    BouncingBarInitialDelayCounter = TimeInBreakoutState = MoveEndTime = ShakeStickDelayTime = ShakeStickTimer = 0.0f;
    AnimEndDelayTimer = GameDesiredSpeed = GameDesiredSpeedLastFrame = BouncingBarPressTime = 0.0f;
    BouncingBarButtonPressAttemptPercentage = BouncingBarButtonPressDelayMin = BouncingBarButtonPressDelayMax = 0.0f;
    SimonSaysButtonPressDelayMin = SimonSaysButtonPressDelayMax = SimonSaysSuccessPercentage = SimonSaysCounter = 0.0f;
    CurrentFrameRandomNumber = RetargetTimer = ObstacleIntersectionTolerance = 0.0f;
    GameDesiredDirection = GameDesiredDirectionLastFrame = FVector(0.0f, 0.0f, 0.0f);
    // The keep-distance state field by field; its grid keeps its storage.
    MDFTParams.Clear();
    CurrentTarget = WantedTarget = nullptr;
    CurrentCombo = nullptr;
    PawnCurrentAnimState = nullptr;
    BouncingBarMinigameBuffInterface = nullptr;
    SelectedWeapon = nullptr;
    AICollisionRadius = 20.0f;
    PercentBreakoutStateComplete = 100.0f;
    // Read from the settings again on each run, so a level set through
    // SetCurrentGameDifficultyLevel does not outlast a reset.
    CurrentDifficultyLevel = GetCurrentGameDifficultyLevel(OwnPawn);
    CurrentDifficultyValue = GetDifficultyValueFromDifficultyLevel(CurrentDifficultyLevel);
    TotalDifficultyValues = 10;
    CurrenGamevigationMode = 1;
    AvoidanceRadiusScale = 1.0f;
    AvoidanceUnsafeDistance = 90.0f;
    GroundObstacleAdjustment = 1.27f;
    GroundObstacleCenterOffset = 16.0f;
    StandingObstacleAdjustment = 1.0f;
    TangentAdjustment = 1.08f;
    DistanceNeededToBeOutOfCircle = 10.0f;
    IgnoreObstacleThreshold = 200.0f;
    BouncingBarMiddleAdjustment = 0.02f;
    IAmStuckZone.Center = FVector(0.0f, 0.0f, 0.0f);
    IAmStuckZone.Radius = 12.0f;
    IAmStuckZone.Time = 0;
    // The zone counts steps, and the event needs more than this many: the fifth step counted
    // inside the zone raises it.
    IAmStuckTime = 4;
    // Starts as if he had already been standing for two steps, so a first step without a wish
    // restarts the zone.
    StepsWithoutWish = 2;
    LastFrameHere = -1;
    DelayedMoveTriggerTimer = kWatchdogSteps;
    const int32_t Player = OwnPawn->PlayerNumber;
    // Set only when the watchdog forced this reset. A wrestler idling on the turnbuckle then gets
    // an action press through his animation FSM; in other states only the debug line is printed.
    if (ValidSlot(Player) && g_RebootAI[Player]) {
        DEBUG_PRINT("%d Reboot AI: ", Player);
        AnimFSMState* State = CurrentAnimState(OwnPawn);
        if (State && State->ReactionState == EReact_IDLE_TURNBUCKLE) {
            DEBUG_PRINT("Sending Action button");
            ButtonTrigger->Button = uint8_t(EButton_ACTION);
            OwnPawn->AnimFSM->ProcessTrigger(ButtonTrigger, -1.0f, OwnPawn);
        }
        DEBUG_PRINT("\n");
    }
    // Cleared after use, so that the next ordinary reset does not repeat the press.
    if (ValidSlot(Player)) g_RebootAI[Player] = 0;
}

// Stops the FSM first, then clears the wish, target and move state, and hands the rest to
// InitializeAI. OwnPawn must be set; a missing FSM instance is fine.
void AGameAIController::Reset() {
    if (AIFSMComponent && AIFSMComponent->FSMInstance) {
        ForceSendPawnRingStatusEvent = 1;
        AIFSMComponent->FSMInstance->Stop();
    }
    // Gives the pawn one nominal step with an empty direction.
    OwnPawn->GameMovePlayer(1.0f / 60.0f, FVector(0.0f, 0.0f, 0.0f), 0, 0);
    GameDesiredDirection = FVector(0.0f, 0.0f, 0.0f);
    GameDesiredSpeed = 0.0f;
    GameDestinationPosition = OwnPawn->Location;
    MovementType = EMove_SeekNone;
    CurrentTarget = nullptr;
    OwnPawn->BestTarget.TargetPawn = nullptr;
    SelectedWeapon = nullptr;
    TickCounter = 0;
    WaitingForMoveEnd = 0;
    AnimEndDelayTimer = 0.0f;
    WaitMoveEndAnimTimerOn = 0;
    AnimEndFlag = 0;
    // Both games are ended through their own methods before InitializeAI zeroes their flags.
    StopShakeStickMinigame();
    StopBouncingBarMinigame();
    bWantWeapon = bHoldingBlockButton = bPressTowardAwayButtons = bPressCharacterLeftRightButtons = 0;
    CacheDelay = 0;
    InitializeAI();
}

// Counts down to 0, then rests at -1: from 2 it goes 1, 0, -1, -1. The value 0 therefore lasts for
// a single tick.
void AGameAIController::CheckCacheDelay() { CacheDelay = CacheDelay <= 0 ? -1 : CacheDelay - 1; }

// The one place that closes a wait; it clears the timer and its switch together, so a late
// animation end cannot close the next move's wait.
void AGameAIController::MoveEnded() {
    AnimEndFlag = 1;
    WaitingForMoveEnd = 0;
    AnimEndDelayTimer = 0.0f;
    WaitMoveEndAnimTimerOn = 0;
}

// Trigger must be a button trigger, as it is cast unchecked. The wait is opened after the trigger
// is processed, so an animation end reported during processing does not count as the end of the
// new move.
void AGameAIController::PerformMove(UZQ_AnimFSMTrigger* Trigger) {
    AGamePawn* Target = static_cast<AGamePawn*>(Pawn);
    if (!Target) return;
    auto* Button = static_cast<UZQ_AnimFSMButtonTrigger*>(Trigger);
    Button->EndTick = -1;
    Button->StartTick = 0;
    if (Target->AnimFSM) Target->AnimFSM->ProcessTrigger(Trigger, -1.0f, Target);
    AnimEndFlag = 0;
    WaitingForMoveEnd = 1;
    TimeInBreakoutState = 0.0f;
}

void AGameAIController::SetCurrentButton(int32_t Button) { ButtonTrigger->Button = uint8_t(Button & 0xFF); }

bool AGameAIController::CanComboContinue(AnimFSMState* State) { return State->StateType == 2 || State->StateType == 5; }

// A missing pawn, animation FSM or current state counts as not being able to move.
bool AGameAIController::CanMove(AGamePawn* Who) {
    AnimFSMState* State = CurrentAnimState(Who);
    return State && InList(AnimFSMStatesAllowingMove, State->InternalName);
}

// Not a plain query: in a state that allows moves it closes the pending wait itself.
bool AGameAIController::HasCurrentMoveEnded() {
    if (CanMove(OwnPawn)) MoveEnded();
    return AnimEndFlag != 0;
}

void AGameAIController::OnAnimEndNotify() {
    if (WaitingForMoveEnd) WaitMoveEndAnimTimerOn = 1;
    // Slightly more than one step at 60 a second (0.0167), so at that rate the first Tick leaves
    // about 0.0003 and the second ends the move.
    AnimEndDelayTimer = 0.017f;
}

// Picks a random share within a tenth that depends on the difficulty value. Value 2 gives 0.7 to
// 0.8 and value 9 gives 0 to 0.1, so harder wrestlers act earlier in a break-out state.
float AGameAIController::GetDifficultyBasedBreakoutPercent() {
    const float Step = 1.0f / float(TotalDifficultyValues);
    const float Low = Step * float(TotalDifficultyValues - 1 - CurrentDifficultyValue);
    const float High = Step * float(TotalDifficultyValues - CurrentDifficultyValue);
    return Low + CurrentFrameRandomNumber * (High - Low);
}

void AGameAIController::UpdateWaitingForMoveEnd(float) {
    if (!WaitingForMoveEnd) return;
    const float Share = GetDifficultyBasedBreakoutPercent();
    // The share is 0 outside break-out states; without the first test, a random share of 0 at
    // value 9 would end the move there. The percentage is the one measured at the end of the
    // previous Tick.
    if (PercentBreakoutStateComplete > 0.0001f && Share <= PercentBreakoutStateComplete) MoveEnded();
}

void AGameAIController::UpdateTimeInBreakoutState(float DeltaSeconds) {
    if (!OwnPawn->AnimFSM) return;
    AnimFSMState* State = OwnPawn->AnimFSM->CurrentState;
    if (State && InList(BreakoutStates, State->InternalName)) {
        TimeInBreakoutState += DeltaSeconds;
        // Without a playing child the animation counts at its own rate.
        float Rate = 1.0f;
        UZQ_AnimNodeScriptPlayer* Player = OwnPawn->ScriptPlayer;
        if (Player && Player->Children.Num() > 0)
            if (UAnimNodeSequence* Sequence = Cast<UAnimNodeSequence>(Player->Children(0).Anim)) Rate = Sequence->Rate;
        float Length = 1.0f;
        // Time less TimeInBreakoutState is where the animation stood when the state began, so this
        // is the length from there to its end. With timeEnd 2, time 0.5, 0.5 spent and rate 1, the
        // length is 2 and the share 0.25.
        if (const s_hanim* Anim = OwnPawn->PawnHAnim) Length = Rate * (Anim->timeEnd - (Anim->time - TimeInBreakoutState));
        // Keeps the division below from dividing by zero.
        if (Length == 0.0f) Length = 1.0f;
        PercentBreakoutStateComplete = TimeInBreakoutState / Length;
    } else {
        // Leaving the break-out states starts the measure afresh for the next one.
        TimeInBreakoutState = 0.0f;
        PercentBreakoutStateComplete = 0.0f;
    }
}

int AGameAIController::InBreakOutState(FName StateName) { return InList(BreakoutStates, StateName) ? 1 : 0; }

void AGameAIController::SetCurrentGameDifficultyLevel(int Level) {
    // Levels outside 0 to 3 are ignored; level and value are set together so that they always
    // agree.
    if (Level < 0 || Level > 3) return;
    CurrentDifficultyLevel = Level;
    CurrentDifficultyValue = GetDifficultyValueFromDifficultyLevel(Level);
}

// Returns 1 when the step ran to its end and 0 when the AI was stopped or reset. The order
// matters: target and move end are settled before the FSM runs, movement uses what the FSM wished,
// and the wish is cleared last.
int AGameAIController::Tick(float DeltaSeconds, int) {
    QOR_ASSERT_MSG(OwnPawn, "OwnPawn", kFile, __LINE__, "AI Controller has no assigned pawn\n");
    CheckCacheDelay();
    UZQ_AIFSMInstance* Instance = AIFSMComponent ? AIFSMComponent->FSMInstance : nullptr;
    const int32_t Player = OwnPawn->PlayerNumber;
    const bool Debug = (g_PawnMenuOptions & PAWN_MENU_AI_DEBUG) != 0 && ValidSlot(Player);
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    const bool AIControlled = OwnPawn->bIsAIControlled && OwnPawn->Controller;
    // With the match decided, AI control off or the wrestler dead, the FSM is stopped on each call
    // and no movement is issued.
    if (Match->bMatchOver || Match->MatchWinner || !AIControlled ||
        (OwnPawn->bDead && OwnPawn->DeathType != kDeathTypeEliminated)) {
        if (Instance) Instance->Stop();
        if (Debug) {
            std::snprintf(g_AINormal[Player], AI_DEBUG_TEXT_BYTES, "%s", "STOPPED");
            std::snprintf(g_AITatics[Player], AI_DEBUG_TEXT_BYTES, "%s",
                          Match->bMatchOver ? "MATCH OVER" : !AIControlled ? "AI OFF" : "DEAD");
            g_AILatent[Player][0] = 0;
        }
        return 0;
    }
    TickShakeStickMinigame(DeltaSeconds);
    TickSimonSaysMinigame(DeltaSeconds);
    TickBouncingBarMinigame(DeltaSeconds);
    TickBouncingBarMinigameLean(DeltaSeconds);
    ++TickCounter;
    // Targets are re-selected only between moves, so a move in progress keeps its opponent.
    if (HasCurrentMoveEnded()) SelectTarget(DeltaSeconds);
    // An eliminated wrestler is no target: whoever was after him (his pinner too, who was holding him when
    // he went out) looks for another.
    if (WantedTarget && WantedTarget->bDead) WantedTarget = nullptr;
    if (CurrentTarget && CurrentTarget->bDead) CurrentTarget = nullptr;
    if (!CurrentTarget) {
        UGameAISubsystem* Subsystem = UGameAISubsystem::GetSubsystem();
        // A wanted target goes before a random one. If the random pick turns out to be dead, the
        // closest peer replaces it; the result can still be null, which the state logics check
        // for.
        CurrentTarget = WantedTarget ? WantedTarget : Subsystem->GetRandomTarget(OwnPawn);
        if (CurrentTarget && CurrentTarget->bDead) CurrentTarget = Subsystem->GetClosestPeer(OwnPawn);
        OwnPawn->BestTarget.TargetPawn = CurrentTarget;
    }
    // Drawn once per step, before UpdateWaitingForMoveEnd, which turns it into this step's share.
    CurrentFrameRandomNumber = appRandFraction();
    UpdateWaitingForMoveEnd(DeltaSeconds);
    if (AnimEndDelayTimer > 0.0f) AnimEndDelayTimer -= DeltaSeconds;
    // Needs an animation end reported since the move began and its delay used up; the timer may be
    // below zero here and is clamped on the next line.
    if (WaitingForMoveEnd && WaitMoveEndAnimTimerOn && AnimEndDelayTimer <= 0.0f) MoveEnded();
    if (AnimEndDelayTimer < 0.0f) AnimEndDelayTimer = 0.0f;
    // Cleared before the FSM runs, so a seek that sets it in this step still has it set for
    // UpdateObstacles.
    ExcludeTargetFromObstacleAutojoining = 0;
    bObstaclesUpdated = 0;
    if (AIFSMComponent) AIFSMComponent->ExplicitTick(DeltaSeconds);
    UpdateObstacles();
    UpdateTimeInBreakoutState(DeltaSeconds);
    if (Instance) {
        const uint8_t* Inside = OwnPawn->InsideVolumes.InsideVolumeTypeArray;
        if (Inside[0]) Instance->ReceiveEvent(&Event(EventAtTurnbuckle), static_cast<UZQ_AIEventContext*>(nullptr));
        if (Inside[1]) Instance->ReceiveEvent(&Event(EventAtRope), static_cast<UZQ_AIEventContext*>(nullptr));
        if (Inside[3]) Instance->ReceiveEvent(&Event(EventAtApronOutside), static_cast<UZQ_AIEventContext*>(nullptr));
        // While the wrestler wants a weapon, the railing event is held back.
        if (Inside[8] && !bWantWeapon)
            Instance->ReceiveEvent(&Event(EventAtRailingOutside), static_cast<UZQ_AIEventContext*>(nullptr));
    }
    HandlePawnRingStatus(Instance);

    const FVector Zero(0.0f, 0.0f, 0.0f);
    if (OwnPawn->IsStickEnabled()) {
        FVector Direction = CalcMovementDirection(*OwnPawn);
        // Movement is on the ground plane, so any vertical part of the steering is dropped.
        Direction.y = 0.0f;
        GameDesiredDirectionLastFrame = Direction;
        GameDesiredSpeedLastFrame = GameDesiredSpeed;
        DesiredDirectionCached = GameDesiredDirectionLastFrame;
        if (GameDesiredSpeed != 0.0f) {
            // A speed of exactly 1, as the body-zone seeks set, is a walk; only more than that
            // runs.
            const int Run = GameDesiredSpeedLastFrame > 1.0f ? 1 : 0;
            if (Run) {
                // ButtonTrigger is shared with SetCurrentButton, so its button must be set again
                // before any later use.
                ButtonTrigger->Button = uint8_t(EButton_RUN);
                if (OwnPawn->AnimFSM) OwnPawn->AnimFSM->ProcessTrigger(ButtonTrigger, -1.0f, OwnPawn);
            }
            OwnPawn->GameMovePlayer(DeltaSeconds, GameDesiredDirectionLastFrame, Run, 0);
        } else {
            // The pawn is still given a movement step when there is no wish, just with no
            // direction.
            OwnPawn->GameMovePlayer(DeltaSeconds, Zero, 0, 0);
        }
    } else {
        OwnPawn->GameMovePlayer(DeltaSeconds, Zero, 0, 0);
    }

    const FVector& Here = OwnPawn->Location;
    bool Restart = true;
    // A single step without a wish between steps with one leaves the zone as it is: a wrestler whose
    // wish comes and goes every other step (he walks into his target's body and is pushed back out of
    // his arrival distance on the next step) stays on one spot as surely as one who wishes all along.
    if (GameDesiredSpeed <= 0.0f) {
        if (StepsWithoutWish < 2) ++StepsWithoutWish;
        // A wish, a gap and a wish count 0, 1, 0 and keep the zone; two gaps in a row reach 2 and
        // restart it.
        Restart = StepsWithoutWish > 1;
    } else {
        StepsWithoutWish = 0;
        const float dx = Here.x - IAmStuckZone.Center.x;
        const float dz = Here.z - IAmStuckZone.Center.z;
        // Squared distances again: with a radius of 12, anything under 144 is still the same spot.
        // Leaving it keeps Restart true, which moves the zone along with him.
        if (dx * dx + dz * dz < IAmStuckZone.Radius * IAmStuckZone.Radius) {
            Restart = false;
            if (++IAmStuckZone.Time > IAmStuckTime) {
                SendAIFSMEvent(&Event(EventCannotMove));
                // Restarting after the event means it takes another full count on the spot before
                // it is sent again.
                Restart = true;
            }
        }
    }
    if (Restart) {
        IAmStuckZone.Center = Here;
        IAmStuckZone.Time = 0;
    }

    if (Debug && Instance) {
        // Written after the FSM has run, so the texts show the states this step ended in.
        GameAIBehaviourText(Instance, aifsm_bt_Normal, g_AINormal[Player]);
        GameAIBehaviourText(Instance, aifsm_bt_Tactics, g_AITatics[Player]);
        GameAIBehaviourText(Instance, aifsm_bt_Latent, g_AILatent[Player]);
    }

    const float mx = Here.x - OwnPawn->OldLocation.x;
    const float mz = Here.z - OwnPawn->OldLocation.z;
    const uint8_t Reaction = OwnPawn->GetCurrentReactionSet();
    // A changed reaction or a step longer than a quarter of WalkSpeed refills the watchdog.
    if (Reaction != LastReactionState || std::sqrt(mx * mx + mz * mz) > 0.25f * OwnPawn->WalkSpeed) {
        DelayedMoveTriggerTimer = kWatchdogSteps;
    } else {
        // In a state where he cannot act, other than plain idle, or in a tag match with a non-zero
        // tag status, the count pauses but is not refilled.
        const bool Held = !CanMove(OwnPawn) && Reaction != EReact_IDLE;
        const bool TaggedOut = Match->MatchMode == EMatchMode_TagTeam && OwnPawn->TagStatus != 0;
        if (!Held && !TaggedOut) --DelayedMoveTriggerTimer;
    }
    if (DelayedMoveTriggerTimer <= 0 && AIControlled) {
        // Set before Reset, because the InitializeAI at its end looks for it. That call also
        // refills the watchdog, so this does not fire again on the next step.
        if (ValidSlot(Player)) g_RebootAI[Player] = 1;
        if (Instance) Instance->Stop();
        Reset();
        return 0;
    }

    LastReactionState = uint8_t(Reaction & 0xFF);
    // The wish lasts for one step: unless the FSM sets it again, the next Tick does not move him.
    GameDesiredDirection = Zero;
    GameDesiredSpeed = 0.0f;
    GameDestinationPosition = Here;
    // Kept for the keep-distance logic, which can compare them with the positions of the next
    // step.
    MDFTParams.LastOwnPosition = Here;
    MDFTParams.LastTargetPosition = UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(*this);
    // A move end is thus visible to the FSM in the step that found it and then dropped; the flag
    // stays up longer only while the animation-end delay runs.
    if (AnimEndDelayTimer <= 0.0f) AnimEndFlag = 0;
    return 1;
}
