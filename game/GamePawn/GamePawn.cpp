// The wrestler pawn: construction, the pawn-wide names and the match's player slots.
#include "game/GamePawn/GamePawn.h"

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Cont.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/GamePawn/GamePawnMovementTracker.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"

// Indexed by player slot; a null entry is an empty slot, which every walk over the table has to
// skip.
AGamePawn* g_Pawns[4] = {};

// These names get their text from kPawnNames when GamePawnStaticInit runs, and must not be
// compared against before that.
FName FNAME_Reference, FNAME_Hips, FName_ALL;
FName FName_ApronWalk, FName_ApronIdle, ApronWalkName, ApronIdleName;
FName FName_ApronSideStep_Left_01, FName_ApronSideStep_Right_01, FName_Breakout_ApronIdle;
FName FName_CageIdle, FName_Breakout_CageIdle;
FName FName_CageMoveUp, FName_CageMoveDown, FName_CageMoveLeft, FName_CageMoveRight;
FName PuppetTrigger, MultiPuppetInvalidTrigger, CounterTrigger, GrabCounterTrigger;
FName PlayerUnHittableTrigger, SFX_Critical, PuppetBreakupTrigger;
FName FName_IMPACT, FName_GameStunMiniGameBuff, PinTrigger;
FName Idle_Counter_Chair, Idle_Counter_2H, Idle_Counter_2HWide;
FName WeaponCounterSteal_Chair_V, WeaponCoounterSteal_2H_V, WeaponCounterSteal_2HWide_V;
FName Idle_Vs_WeaponIdle_Grab, Idle_Vs_WeaponIdle_Strong_Grab;
FName Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A, Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A;
FName Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A, Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A;
FName Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A, Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A;

// Also serves as the mark that GamePawnStaticInit has already run.
UZQ_AnimFSMTrigger* RunStopTrigger = nullptr;

namespace {

struct FPawnName {
    FName* Name;
    const char* Text;
};

// The text counts, not the variable's name: PinTrigger holds "PinMiniGameWon". FName_ApronWalk and
// ApronWalkName share one text and so compare equal, as do the two ApronIdle names.
const FPawnName kPawnNames[] = {
    {&FNAME_Reference, "reference"},
    {&FNAME_Hips, "hips"},
    {&FName_ALL, "ALL"},
    {&FName_ApronWalk, "ApronWalk"},
    {&FName_ApronIdle, "ApronIdle"},
    {&ApronWalkName, "ApronWalk"},
    {&ApronIdleName, "ApronIdle"},
    {&FName_ApronSideStep_Left_01, "ApronSideStep_Left_01"},
    {&FName_ApronSideStep_Right_01, "ApronSideStep_Right_01"},
    {&FName_Breakout_ApronIdle, "Breakout_ApronIdle"},
    {&FName_CageIdle, "CageIdle"},
    {&FName_Breakout_CageIdle, "Breakout_CageIdle"},
    {&FName_CageMoveUp, "CageMoveUp"},
    {&FName_CageMoveDown, "CageMoveDown"},
    {&FName_CageMoveLeft, "CageMoveLeft"},
    {&FName_CageMoveRight, "CageMoveRight"},
    {&PuppetTrigger, "PuppetTrigger"},
    {&MultiPuppetInvalidTrigger, "MultiPuppetInvalidTrigger"},
    {&CounterTrigger, "CounterTrigger"},
    {&GrabCounterTrigger, "GrabCounterTrigger"},
    {&PlayerUnHittableTrigger, "PLAYERUNHITTABLETRIGGER"},
    {&SFX_Critical, "SFX_UI_HUD_CRITICAL_01"},
    {&PuppetBreakupTrigger, "PuppetBreakupTrigger"},
    {&FName_IMPACT, "IMPACT"},
    {&FName_GameStunMiniGameBuff, "GameStunMiniGameBuff"},
    {&PinTrigger, "PinMiniGameWon"},
    {&Idle_Counter_Chair, "Idle_Counter_Chair"},
    {&Idle_Counter_2H, "Idle_Counter_2H"},
    {&Idle_Counter_2HWide, "Idle_Counter_2HWide"},
    {&WeaponCounterSteal_Chair_V, "WeaponCounterSteal_Chair_V"},
    {&WeaponCoounterSteal_2H_V, "WeaponCounterSteal_2H_V"},
    {&WeaponCounterSteal_2HWide_V, "WeaponCounterSteal_2HWide_V"},
    {&Idle_Vs_WeaponIdle_Grab, "Idle_Vs_WeaponIdle_Grab"},
    {&Idle_Vs_WeaponIdle_Strong_Grab, "Idle_Vs_WeaponIdle_Strong_Grab"},
    {&Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A, "Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A, "Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A"},
    {&WeaponHitFloorTrigger, "WEAPONHITFLOORTRIGGER"},
};

}  // namespace

// Later calls return at once because RunStopTrigger is set, so the names are filled and the
// trigger allocated a single time.
void GamePawnStaticInit() {
    if (RunStopTrigger != nullptr) return;
    for (const FPawnName& Entry : kPawnNames) *Entry.Name = FName(Entry.Text);
    PlayerBuffsStaticInit();
    RunStopTrigger = new UZQ_AnimFSMTrigger();
    RunStopTrigger->InternalName = FName("STOPRUNTRIGGER");
    RunStopTrigger->nTriggerType = ANIMFSM_CHANNEL_NAMED_EVENT;
    RunStopTrigger->qorTriggerType = 35;
    RunStopTrigger->bPuppetOnHit = 0;
    for (uint8_t& Satisfied : RunStopTrigger->bSatisfied) Satisfied = 0;
}

// The handler is created here because HumanControl and FireButtonTriggers use it without a null
// check.
AGamePawn::AGamePawn() : AGamePawnFields(), InputHandler(nullptr) {
    AddClass(TClassBit<AGamePawn>::Bit);
    InputHandler = new UZQ_InputHandler();
}

namespace {

// Signal slots of the input handler: 4 and 5 carry the movement stick, 6 and 7 the targeting
// input. For controller type 1, slot 6 is read as a button instead of an axis.
constexpr int32_t kStickXSlot = 4, kStickYSlot = 5, kTargetXSlot = 6, kTargetYSlot = 7;
constexpr int32_t kDebugStepSlot = 74;
constexpr uint32_t kBoneReference = 0, kBoneHips = 1;

// The yaw of a bone's model-space matrix; 0 without the bone.
float BoneYaw(USkeletalMeshComponent* Mesh, uint32_t Bone) {
    if (Mesh == nullptr || Mesh->HModel == nullptr) return 0.0f;
    const s_Matrix4* M = HModelGetBoneMatrix(Mesh->HModel, Bone);
    if (M == nullptr) return 0.0f;
    FMatrix Matrix;
    // Copied into an FMatrix to get at its Rotator conversion; the model's own matrix is not
    // changed.
    static_cast<s_Matrix4&>(Matrix) = *M;
    return Matrix.Rotator().Yaw;
}

// Adds the angles component by component, which is not the same as applying one rotation after the
// other.
FRotator AddRotators(const FRotator& a, const FRotator& b) {
    FRotator R;
    R.Pitch = FRotator::AddAngles(a.Pitch, b.Pitch);
    R.Yaw = FRotator::AddAngles(a.Yaw, b.Yaw);
    R.Roll = FRotator::AddAngles(a.Roll, b.Roll);
    return R;
}

// The model placement: the mesh's matrices from the pawn's rotation and location.
void PlaceModel(AGamePawn* Pawn) {
    USkeletalMeshComponent* Mesh = Pawn->Mesh;
    // The yaw by which the reference bone is ahead of the hips: 90 against 30 gives 60. Reading it
    // before the null check is harmless, as BoneYaw gives 0 without a mesh.
    const float Yaw = FRotator::AddAngles(BoneYaw(Mesh, kBoneReference), -BoneYaw(Mesh, kBoneHips));
    if (Mesh == nullptr) return;
    Mesh->AnimationYaw = Yaw;
    FRotator RotOrigin(0.0f, 0.0f, 0.0f);
    FVector Origin(0.0f, 0.0f, 0.0f);
    if (Mesh->SkeletalMesh != nullptr) {
        RotOrigin = FRotator(Mesh->SkeletalMesh->RotOrigin.x, Mesh->SkeletalMesh->RotOrigin.y,
                             Mesh->SkeletalMesh->RotOrigin.z);
        Origin = Mesh->SkeletalMesh->Origin;
    }
    // The sum is built up in turn from the pawn's rotation, the mesh's own RotOrigin, the
    // animation yaw and a fixed pitch of -90 degrees.
    FRotator R = AddRotators(Pawn->Rotation, RotOrigin);
    R = AddRotators(R, FRotator(0.0f, Yaw, 0.0f));
    R = AddRotators(R, FRotator(-90.0f, 0.0f, 0.0f));
    FMatrix World = FRotationMatrix(R);
    // Elements 12 to 14 are the translation. Origin is subtracted along the world axes, without
    // being turned by the pawn's rotation.
    World.element[12] = Pawn->Location.x - Origin.x;
    World.element[13] = Pawn->Location.y - Origin.y;
    World.element[14] = Pawn->Location.z - Origin.z;
    Mesh->LocalToWorld = World;
    // The inverse is derived from LocalToWorld, so it has to be rebuilt whenever that matrix is
    // set.
    Matrix4AffineInverse(&Mesh->WorldToLocal, &Mesh->LocalToWorld);
}

// The signals become button triggers, in table order, each against the state the one before left.
// The pawn's buffs hear each press first, with the trigger as its data, so that one waiting for a
// button (the reaction counter) sees it in the state it was started for.
void FireButtonTriggers(AGamePawn* Pawn) {
    // One trigger object per pawn is reused for every signal and every tick, so anything left from
    // its last use has to be cleared first.
    UZQ_AnimFSMButtonTrigger& T = Pawn->ButtonTrigger;
    // Field by field: the trigger is a live object with a virtual table and a button list of its own.
    for (uint8_t& Flag : T.bSatisfied) Flag = 0;
    T.qorTriggerType = T.bFacialTrigger = T.bPuppetOnHit = 0;
    T.InternalName = FName_NONE;
    T.LinkFrame = T.StartTick = T.EndTick = T.StartSpamTick = T.EndSpamTick = T.NumSpamButtonPresses = 0;
    T.TickWindowFromInterpStart = 0.0f;
    for (uint8_t& Count : T.ButtonDelayCount) Count = 0;
    T.Button = T.bUseButtonList = T.bButtonListCheckAll = T.AllowSpamming = T.bIsReversal = 0;
    T.iButtonSpammed = 0;
    T.bReversalDisplayed = T.bIsReversalClass = 0;
    T.nTriggerType = ANIMFSM_CHANNEL_BUTTON;
    for (const int32_t Signal : UsedInputSignalNames) {
        T.Button = uint8_t(Signal);
        if (Pawn->InputHandler->Signal(Signal) == 0) continue;
        Pawn->RecieveBuffEvent(BuffEvent_BUTTON_PRESS, static_cast<UZQ_AnimFSMButtonTriggerBase*>(&T));
        if (Pawn->AnimFSM != nullptr) Pawn->AnimFSM->ProcessTrigger(&T, -1.0f, Pawn);
    }
}

// The target change by the remote's button: the first pawn after the best target's slot that is
// neither this pawn nor that target and is on another team. Without a best target the walk starts
// after this pawn's own slot; empty slots are passed over.
void QueueNextTarget(AGamePawn* Pawn, int32_t NumPlayers) {
    // With four players, this pawn in slot 0 and the best target in slot 2, the walk visits 3, 0,
    // 1 and 2. It takes slot 3 if an opponent stands there, otherwise slot 1.
    AGamePawn* Best = Pawn->BestTarget.TargetPawn;
    int32_t Slot = (Best != nullptr ? Best->PlayerNumber : Pawn->PlayerNumber) + 1;
    for (int32_t Step = 0; Step < NumPlayers; ++Step, ++Slot) {
        if (Slot >= NumPlayers) Slot = 0;
        // NumPlayers arrives unclamped from the settings, so the slot is checked against the size
        // of g_Pawns here.
        AGamePawn* Candidate = Slot < 4 ? g_Pawns[Slot] : nullptr;
        if (Candidate == nullptr || Candidate == Pawn || Candidate == Best) continue;
        if (Candidate->TeamNumber == Pawn->TeamNumber) continue;
        // Only queued: HumanControl moves it into BestTarget on its next call.
        Pawn->QueuedTargetPawn = Candidate;
        break;
    }
    // The wait restarts even when no other opponent was found.
    Pawn->m_TargetingCounter = 0.0f;
}

}  // namespace

// The stick as the pawn moves by it: the camera-relative world movement of the main stick.
FVector GetPawnStickMovement(AGamePawn* Pawn) {
    // HumanControl calls this after ticking the handler, so that the movement uses this tick's
    // signals.
    const UZQ_InputHandler* Input = Pawn->InputHandler;
    return Input->GetDesiredMovement(float(Input->Signal(kStickXSlot)), float(Input->Signal(kStickYSlot)));
}

namespace {

// The order matters: the facing is set before the handler ticks, the signals are read after it,
// and the target is settled before the pawn moves.
void HumanControl(AGamePawn* Pawn, float DeltaSeconds) {
    UZQ_InputHandler* Input = Pawn->InputHandler;
    // The facing is the reference of the toward/away signals.
    const FVector Facing = Pawn->Rotation.Vector();
    Input->SetVectorX(Facing.x);
    // The handler's vector is two-dimensional, so world Z goes in as its Y.
    Input->SetVectorY(Facing.z);
    Input->Tick();
    FireButtonTriggers(Pawn);
    int isRunning = 0, debugStep = 0;
    const FVector DesiredSpeedVec = GetPawnStickMovement(Pawn);
    // While the run signal is off and running is allowed, the stop trigger is sent on every tick,
    // not just on release.
    if (Input->Signal(EButton_RUN) != 0)
        isRunning = 1;
    else if (Pawn->bAllowRun && Pawn->AnimFSM != nullptr && RunStopTrigger != nullptr)
        Pawn->AnimFSM->ProcessTrigger(RunStopTrigger, -1.0f, Pawn);
    if (Input->Signal(kDebugStepSlot) != 0) debugStep = 1;

    // Takes up the target that QueueNextTarget chose in an earlier call.
    if (Pawn->QueuedTargetPawn != nullptr) {
        // The HUD names the new target once the HUD exists.
        Pawn->BestTarget.TargetPawn = Pawn->QueuedTargetPawn;
        Pawn->QueuedTargetPawn = nullptr;
    }
    // Half a second must pass between target changes. The counter stops growing once it reaches
    // 0.5, so it does not climb without end.
    if (Pawn->m_TargetingCounter < 0.5f) Pawn->m_TargetingCounter += DeltaSeconds;
    const int32_t NumPlayers = g_GameSettings.m_Current.iNumPlayers;
    // With two players or fewer this target switching is off.
    if (NumPlayers > 2 && Pawn->m_TargetingCounter >= 0.5f) {
        // The mask keeps the index within 0..3.
        const int32_t Pad = g_GameSettings.m_Current.controllerMap[Pawn->PlayerNumber & 3];
        if (ContGetType(Pad) == 1) {
            if (Input->Signal(kTargetXSlot) != 0) QueueNextTarget(Pawn, NumPlayers);
        } else {
            FVector v(-float(Input->Signal(kTargetXSlot)) / 128.0f, 0.0f, -float(Input->Signal(kTargetYSlot)) / 128.0f);
            // The length is taken before Normalize discards it, since it decides below whether the
            // stick was pushed far enough.
            const float m = v.Size();
            v.Normalize(KINDA_SMALL_NUMBER);
            // The stick turned into the world through the camera's view (its rotation only).
            FVector w = v;
            if (DrawContext.viewport != nullptr) {
                const float* e = DrawContext.viewport->cameraMatrix.element;
                w = FVector(e[0] * v.x + e[1] * v.y + e[2] * v.z, 0.0f, e[8] * v.x + e[9] * v.y + e[10] * v.z);
            }
            w.y = 0.0f;
            w.Normalize(KINDA_SMALL_NUMBER);
            // The push must exceed half of the 128 scale: a signal of 64 on one axis gives exactly
            // 0.5 and does nothing, 65 is enough. ChangeTarget uses only the direction of what it
            // is given.
            if (m > 0.5f) {
                Pawn->ChangeTarget(m * w);
                // The wait restarts whether or not ChangeTarget found a new pawn.
                Pawn->m_TargetingCounter = 0.0f;
            }
        }
    }
    // Copies the chosen target into CurrentTarget and TargetPawn before the movement step. For a
    // pawn just switched to, the distance and angles are still the old ones until
    // FindBestLockonTarget measures it.
    Pawn->SetTargetDir();
    // The movement is stepped by RealDeltaTime, while the targeting wait above runs on
    // DeltaSeconds.
    Pawn->GameMovePlayer(RealDeltaTime, DesiredSpeedVec, isRunning, debugStep);
}

}  // namespace

// The pawn's step for one tick. A paused or hidden pawn skips all of it, so its cooldowns and
// counters stand still too.
void AGamePawn::TickSpecial(float DeltaSeconds) {
    if (bPauseAnimation || bHidePawnFromGameplay) return;
    // The model is placed before control runs, so its matrices show the position and rotation the
    // pawn had at the start of the tick.
    PlaceModel(this);
    // The AI flag alone is not enough: a pawn without a controller goes through HumanControl.
    if (bIsAIControlled && Controller != nullptr)
        MATCH_HOOK(AITick)(Controller, DeltaSeconds, 3);
    else
        HumanControl(this, DeltaSeconds);
    // The lock-on is left as it is while the pawn has a puppet master or puppets of its own.
    if (OwningPuppetMaster == nullptr && PuppetSlavesList.Num() == 0) FindBestLockonTarget();
    // Counts ticks, not seconds: a value of 3 turns the three collision groups back on during the
    // third tick. At 0 nothing happens, so the groups are not forced on every tick.
    if (BlockingVolumeReset > 0 && --BlockingVolumeReset == 0)
        PhysicsGroupsActive.Group_1 = PhysicsGroupsActive.Group_2 = PhysicsGroupsActive.Group_9 = 1;
    ProcessAttackCollisionEvents();
    if (bInterpToGameWorldPoint) InterpPawnToGameWorldPoint(DeltaSeconds);
    if (bIsPuppetMaster) TickPuppetMaster(DeltaSeconds);
    TickPlayerBuffs(DeltaSeconds);
    if (RotationInfo != nullptr && RotationInfo->bActive) RotationInfo->Tick(DeltaSeconds);
    if (StatTracker != nullptr) StatTracker->Tick(DeltaSeconds);
    if (MovementTracker != nullptr) MovementTracker->AddMovement(GameCharControlVelocity);
    if (bWarningCooldown) UpdateWarningCooldownTimer(DeltaSeconds);
    TagTeamCoolDownTimer -= DeltaSeconds;
    if (TagTeamCoolDownTimer <= 0.0f) TagTeamCoolDownTimer = 0.0f;
    PawnMatchChecks(this, DeltaSeconds);
    // The danger-zone timer: its settings stay 0, so with a timeout of 0 it never fires.
    if (!bDead) {
        const int32_t Percentage = GetHealthPercentage(EHealthPart_Body);
        // Time above the limit does not clear the counter here, so separate stays below it add up.
        if (float(Percentage) <= g_GameSettings.fDangerZoneLimit) {
            fDangerZoneCounter += DeltaSeconds;
            if (fDangerZoneCounter >= g_GameSettings.fDangerZoneTimeout && g_GameSettings.fDangerZoneTimeout > 0.0f) {
                fDangerZoneCounter = 0.0f;
                // The limit is a percentage of the body total: a total of 200 with a limit of 25
                // gives 50.
                m_Body.Current = MathTableIndex(float(m_Body.total) * g_GameSettings.fCriticalHealthLimit / 100.0f);
            }
        }
    }
    CheckResetBodyZones();
    if (GameWeapon != nullptr && GameWeapon->bMarkForRelease) {
        // The mark is cleared before ReleaseWeapon, while GameWeapon still points to the weapon.
        GameWeapon->bMarkForRelease = 0;
        ReleaseWeapon();
    }
    // Counted in ticks, whatever their length.
    if (OverrideReactionStateTimer != 0) --OverrideReactionStateTimer;
}

int AGamePawn::TickFade(float DeltaSeconds) {
    if (FadeLength <= 0.0f) return 0;
    if (FadeTimeRemaining > 0.0f) {
        FadeTimeRemaining -= DeltaSeconds;
        return 0;
    }
    FadeTimeRemaining = FadeLength = 0.0f;
    return 1;
}

// Clears the values but keeps the array's size, so indices into the custom flags stay valid across
// states.
void AGamePawn::OnChangeState() {
    for (int32_t i = 0; i < StateCustomFlags.m_aiCustomFlags.Num(); ++i) StateCustomFlags.m_aiCustomFlags(i) = 0;
}

void AGamePawn::OnAnimInitNative() {
    bCanBeHit = 1;
    bInterpToGameWorldPoint = bUntyingX = bAllowPuppetToPuppet = 0;
    PotentialPuppetList.Reset();
}

// Drops what belonged to the previous animation, such as the rope capsule's shape, the locked
// bones and the reversal message, and starts the body zone delay again at 2.
void AGamePawn::NativeOnAnimBegin(UAnimNodeSequence*) {
    RopeCapsuleRadius = RopeCapsuleTopScaler = RopeCapsuleBottomScaler = 0.0f;
    if (GameWeapon != nullptr) GameWeapon->bTookDamageDuringAttack = 0;
    TakeWeaponAttachedOnTransition();
    ResetLockedBones();
    bDisplayReversalMessageFromStrike = 0;
    BodyZoneResetDelayCount = 2;
}

void AGamePawn::NativeOnAnimEnd(UAnimNodeSequence*) {
    // The AI controller hears of the end before the buffs do, and only while it is the one in
    // control.
    if (bIsAIControlled && Controller != nullptr) MATCH_HOOK(AIAnimEnd)(Controller);
    // The pawn's buffs hear of every animation end (a taunt that plays to its end completes on it).
    RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    bOverrideOutOfRing = 0;
    AttachingToTurnbuckleWorldPoint = 0;
}

// Disabling also clears the velocity and the run flag, so the pawn does not carry on with its last
// movement. Enabling restores neither.
void AGamePawn::SetStickEnabled(int bEnable) {
    SetStickEnabledSuper(bEnable);
    if (bEnable == 0) {
        GameCharControlVelocity = FVector(0.0f, 0.0f, 0.0f);
        IsRunning = 0;
    }
}

void AGamePawn::ReleaseController() {
    if (Controller == nullptr) return;
    MATCH_HOOK(ReleaseAIController)(Controller);
    // Cleared after the release, so a second call does nothing and no stale pointer remains.
    Controller = nullptr;
}

// The state machine asset is set and the old controller released before the hook runs. Without a
// level manager the asset is null.
void AGamePawn::InitAI() {
    AIFSMAsset = GameLevelMgr != nullptr ? GameLevelMgr->m_fsmAIMachine : nullptr;
    ReleaseController();
    MATCH_HOOK(InitAI)(this);
}

// The input handler is disabled so that the pad does not act alongside the AI. An existing
// controller is reset, but none is created here.
void AGamePawn::SwitchToAIControl() {
    bIsAIControlled = 1;
    if (Controller != nullptr) MATCH_HOOK(AIReset)(Controller);
    if (InputHandler != nullptr) InputHandler->Disable(1);
    DEBUG_PRINT("Switched to AI Control\n");
}

// The controller is kept, so a later switch to AI control can reset and reuse it.
void AGamePawn::SwitchToPlayerControl() {
    bIsAIControlled = 0;
    if (InputHandler != nullptr) InputHandler->Disable(0);
    DEBUG_PRINT("Switched to User Control\n");
}

// Exchanges pads and, when exactly one pawn is run by the AI, control too. If this pawn is played
// on pad 0 and the other is run by the AI, the other ends up played on pad 0 and this one goes to
// its AI. With two human pawns only the pads change places.
void AGamePawn::SwapControlWithPawn(AGamePawn* pPawnToSwap) {
    // Both pad numbers are read before anything is set, since the first SetController would
    // overwrite one of them. A pawn without a handler counts as -1.
    const int32_t FirstPadID = InputHandler != nullptr ? InputHandler->padID : -1;
    const int32_t SecondPadID = pPawnToSwap->InputHandler != nullptr ? pPawnToSwap->InputHandler->padID : -1;
    TargetPawn = nullptr;
    pPawnToSwap->TargetPawn = nullptr;
    const bool FirstPawnAI = bIsAIControlled && Controller != nullptr;
    const bool SecondPawnAI = pPawnToSwap->bIsAIControlled && pPawnToSwap->Controller != nullptr;
    // Two AI pawns have nothing to exchange, but their targets have already been cleared by now.
    if (FirstPawnAI && SecondPawnAI) return;
    if (FirstPawnAI) {
        SwitchToPlayerControl();
        pPawnToSwap->SwitchToAIControl();
    } else if (SecondPawnAI) {
        pPawnToSwap->SwitchToPlayerControl();
        SwitchToAIControl();
    }
    if (InputHandler != nullptr) InputHandler->SetController(SecondPadID);
    if (pPawnToSwap->InputHandler != nullptr) pPawnToSwap->InputHandler->SetController(FirstPadID);
    // The settings must follow the handlers, because HumanControl looks up the controller type
    // through controllerMap by player number.
    g_GameSettings.SetControllerMapping(PlayerNumber, SecondPadID);
    g_GameSettings.SetControllerMapping(pPawnToSwap->PlayerNumber, FirstPadID);
}
