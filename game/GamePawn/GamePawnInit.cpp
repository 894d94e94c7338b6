// The pawn's start of a match: its start values, the objects it owns, and the small operations that
// go with them.
#include <cstring>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawnCollision.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"

namespace {


// Walk and run share this table. Index 5 holds 1.0, and Init starts both speed indices there, so a
// new pawn moves at its plain speed. The steps are uneven: one step up from the middle gives 1.02,
// but three steps up give 1.2.
const float kSpeedMultipliers[11] = {0.6f, 0.7f, 0.8f, 0.9f, 0.98f, 1.0f, 1.02f, 1.04f, 1.2f, 1.3f, 1.4f};
const float kInjuredSpeedMultipliers[11] = {0.9f, 0.92f, 0.94f, 0.96f, 0.98f, 1.0f, 1.02f, 1.04f, 1.06f, 1.08f, 1.1f};
// Init copies as many bytes as the pawn's own array holds, so this table must never be shorter
// than StylePointValues. The same rule binds the two speed tables above.
const int32_t kStylePointValues[16] = {0, 5, 15, 25, 75, 150, 175, 200, 225, 250, 275, 300, 325, 375, 400, 500};

// The start values of one body zone: its point, and the bone it is tied to when the pawn lies face
// up or face down.
struct FBodyZone {
    FVector Point;
    const char* FaceUp;
    const char* FaceDown;
};

// Row order matters: row 0 fills the members numbered 1, and row 4 those numbered 5.
const FBodyZone kBodyZones[5] = {
    {FVector(0.0f, 0.0f, -110.0f), "head", "rightleg"},   {FVector(-70.0f, 0.0f, 0.0f), "spine1", "rightleg"},
    {FVector(70.0f, 0.0f, 0.0f), "spine1", "spine1"},     {FVector(0.0f, 0.0f, 120.0f), "rightleg", "head"},
    {FVector(0.0f, 0.0f, 120.0f), "rightleg", "head"},
};

// Placement new on the engine array appends an element, so the loop leaves four zeros. Emptying
// first keeps the count at four however often this runs; without it, the second call in Init would
// leave eight.
void RefillWarnings(TArrayNoInit<int32_t>& Warnings) {
    Warnings.Empty();
    for (int i = 0; i < 4; ++i) new (Warnings) int32_t(0);
}

}  // namespace

// Folds the two shifted ranges back onto the base type: 13 and 23 both give 3. The values 0 to 10,
// and 20 itself, belong to neither range and come back unchanged.
int GetUnadornedCharCollisionType(AGamePawn* Pawn) {
    const int Type = Pawn->CharCollisionType;
    if (Type > 20) return Type - 20;
    if (Type >= 11 && Type <= 19) return Type - 10;
    return Type;
}

// The answer is worked out from the match manager's current winning team on each call; the pawn's
// own bWinner field plays no part in it.
int AGamePawn::GetIsWinner() const { return UGameMatchManager::Singleton()->WinningTeam == TeamNumber ? 1 : 0; }

// Decided by DeathType alone: a pawn counts as on camera unless it went out by elimination. No
// camera is asked.
int AGamePawn::GetIsOnCamera() { return DeathType == EMatchWinTypes_Elimination ? 0 : 1; }

// The width must be compared before it is overwritten. Only a larger width restarts the growth
// counter: going from 1.0 to 1.5 sets it to 0, while an equal or smaller width, or a change of
// length alone, leaves it running.
void AGamePawn::SetBroadPhase(float width, float length) {
    if (width > broadPhaseWidthScale) WhenBroadphaseLastGrew = 0;
    broadPhaseWidthScale = width;
    broadPhaseHeightScale = length;
}

// The collision update comes last because it is handed the whole pawn, and the size and offsets
// have to be in place by then.
void AGamePawn::InitCounterVolume() {
    bIsCounterVolumeEnabled = 0;
    CounterVolumeSize = FVector(0.125f, 0.25f, 0.75f);
    CounterVolumeRotationOffset = 0.0f;
    CounterVolumeLocationOffset = FVector(50.0f, 0.0f, 25.0f);
    PawnCollisionUpdateCounterVolume(this);
}

// Plain fields come first, then the steps that call into other objects, so those steps meet a pawn
// with known values. InputHandler, StatTracker and the three trigger pointers are not cleared
// before they are tested or deleted, so each must be null or point to a live object when Init is
// entered.
void AGamePawn::Init() {
    const FVector Zero(0.0f, 0.0f, 0.0f);
    FGameHealthPart* const Parts[4] = {&m_Body, &m_Head, &m_Arms, &m_Legs};
    // Current and total start equal, so all four parts begin at full health.
    for (FGameHealthPart* Part : Parts) Part->Current = Part->total = 1000;
    RegenThreshold = RegenRate = 0;
    RegenFreq = 60;
    Health = 100;
    ReversalHealthRegain = 0;
    Momentum = 0.0f;
    MaximumMomentum = 1000.0f;
    m_Impact = 0;
    MaximumImpact = 1000;
    // These are factors, so 1.0 is their neutral start; clearing them to 0 with the other numbers
    // would wipe out whatever they multiply.
    DamageMultiplier = StunMultiplier = ImpactMultiplier = HealthMultiplier = MomentumMultiplier =
        MomentumDamageMultiplier = MomentumStunMultiplier = IncomingDamageMultiplier = IncomingStunMultiplier = 1.0f;
    HudData.bEnabled = HudData.bDirty = 1;
    // Must run before the loops near the end that zero the custom flags, since those loops go by
    // the arrays' element counts.
    GameCustomFlagManager::Singleton()->AllocateFlags(StateCustomFlags);
    HudData.bMGShakeStickActive = HudData.bMGShakeStickReset = HudData.bMGBouncingBarActive =
        HudData.bMGBouncingBarReset = 0;
    HudData.MGAmountComplete = 0;
    broadPhaseRadius = 37.5f;
    GroundLengthScale = 0.85f;
    GroundWidthScale = 0.5f;
    enableRopeInterction = 1;
    EnemyDistance = 1000.0f;
    bLockOn = bTargetable = 1;
    MinLockOnDistance = 10;
    MaxLockOnDistance = 5000;
    MaxTimeForTargetBehindAngle = 4.0f;
    DesiredRotationPercentRun = 7.0f;
    MaxRotationPerFrameRun = 25.0f;
    RelativeSideAngle = 15;
    HardStopAngle = 40;
    SnapToRotation = 2.0f;
    DesiredRotationPercent = 15.0f;
    MaxRotationPerFrame = 30.0f;
    Rotation = FRotator(1.0f, 1.0f, 1.0f);
    WalkSpeed = 4.2f;
    RunSpeed = 9.2f;
    TimeToStopAddingFriction = 0.7f;
    HeightHack = bGravity = UsePositionLocator = 1;
    floorHeight = 140.0f;
    FramesToInterpToTriggerSpline = -1.0f;
    AttachToSplineBoneZID = -1;
    // Index 5 is the middle of the eleven entries and holds 1.0 in both speed tables, so the start
    // speeds are unscaled.
    nWalkSpeedIndex = nRunSpeedIndex = nInjuredSpeedIndex = 5;
    // The byte counts come from the pawn's arrays and not from the tables, so changing the length
    // of a member means changing its table too.
    std::memcpy(WalkSpeedMultipliers, kSpeedMultipliers, sizeof(WalkSpeedMultipliers));
    std::memcpy(RunSpeedMultipliers, kSpeedMultipliers, sizeof(RunSpeedMultipliers));
    std::memcpy(InjuredSpeedMultipliers, kInjuredSpeedMultipliers, sizeof(InjuredSpeedMultipliers));
    std::memcpy(StylePointValues, kStylePointValues, sizeof(StylePointValues));
    lastAnimId = lastBlendId = lastWalkDir = -1;
    bCanBeHit = 1;
    ReversalSpamTime = 60;
    MeteredActionReplenishPercent = 2.0f;
    MeteredActionDecayPercent = 1.0f;
    MeteredActionCurrentAmount = 5.0f;
    fWarningCooldownTime = 2.0f;

    // The zone members are separate numbered fields, so these pointer arrays let one loop fill
    // them. The position in each array must match the row in kBodyZones.
    FVector* const Points[5] = {&BZD_RegistrationPoint_1, &BZD_RegistrationPoint_2, &BZD_RegistrationPoint_3,
                                &BZD_RegistrationPoint_4, &BZD_RegistrationPoint_5};
    FVector* const Originals[5] = {&BZD_OriginalPoint_1, &BZD_OriginalPoint_2, &BZD_OriginalPoint_3,
                                   &BZD_OriginalPoint_4, &BZD_OriginalPoint_5};
    FName* const FaceUp[5] = {&BZRP_1_Bone_FaceUp_Name, &BZRP_2_Bone_FaceUp_Name, &BZRP_3_Bone_FaceUp_Name,
                              &BZRP_4_Bone_FaceUp_Name, &BZRP_5_Bone_FaceUp_Name};
    FName* const FaceDown[5] = {&BZRP_1_Bone_FaceDown_Name, &BZRP_2_Bone_FaceDown_Name, &BZRP_3_Bone_FaceDown_Name,
                                &BZRP_4_Bone_FaceDown_Name, &BZRP_5_Bone_FaceDown_Name};
    // The working point and its original start out equal.
    for (int z = 0; z < 5; ++z) {
        *Points[z] = kBodyZones[z].Point;
        *Originals[z] = kBodyZones[z].Point;
        *FaceUp[z] = FName(kBodyZones[z].FaceUp);
        *FaceDown[z] = FName(kBodyZones[z].FaceDown);
    }

    // Cleared flags, numbers, vectors, pointers and names.
    bDisabled = enableTwoCylinderMode = broadphaseCollision = NearXUnHook = NearTurnbuckle = NearRope = NearApron =
        NearRailing = LockedOn = PawnInitialized = EnableBodyTracking = bOutOfRing = bOverrideOutOfRing =
            bFacingOutOfRing = bUseDesiredMoveForSplineInterp = bInterpToTriggerSpline = bFoundInterpPoint = 0;
    bDeleteMe = bControllerEnabled = ZQ_ClearDesiredRotation = AimGridLookingForOtherAnimComplete = IsRunning =
        bOnXCable = bOnApron = bWinner = BackgroundFloorCollisionDisable = bMasterInterpToSlave = 0;
    blendPopCorrection = false;
    RestrictMovementToSpline = bAllowRun = bStunned = bIsPuppetMaster = bDead = RestrictControllerInputOnSpline =
        bImpactActive = bIsBlocking = bSubmissionVictim = bSlaveInterpZ = bReversalWindowOpen = bUntyingX =
            bIsUsingTurnbuckle = bInterpToGameWorldPoint = bInIrishWhipRun = bSpawnedAsAI = 0;
    BlockingVolumeCollision = bTempAIControl = bDisplayReversalMessageFromStrike = bTickFSMFullFrames =
        bPauseAnimation = bDisqualified = bHidePawnFromGameplay = bRemoveZScaleOffset = OnCage = bIsWeapon =
            ReplenishingMeteredAction = DecayMeteredAction = bHitPlayerBlocking = bMasterInterpZ = 0;
    mUseHitVolumesForCounterVolumes = bMaintainAllowPuppetToPuppet = bIsAIControlled =
        AttachingToTurnbuckleWorldPoint = bWarningCooldown = 0;
    bIsWeaponEnabled = 0;
    LockToRope1 = LockToRope2 = 0;
    CurrentReversalWindowMod = 0.0f;
    CurrentMomentumState = 0;
    ZQ_Friction = 0.0f;
    IgnoreNextXYAnchor = 0;
    NumberOfAnchors = NumberOfZAnchors = ZScaleOffsetToRemove = 0.0f;
    WhenBroadphaseLastGrew = NumberOfExpansionFrames = 0;
    ActiveCollisionVolumeMask = 0;
    CharCollisionType = 0;
    blendPopCorrectionTime = 0.0f;
    m_PawnStylePointAmount = StunLimit = CurrentStunDamage = 0;
    DeathType = CurrentReactionState = 0;
    TicksToReachGameWorldPoint = 0;
    RotationOffsetForGameWorldPointInterp = RotationVel = 0.0f;
    cresult1 = cresult2 = 0;
    MovementToSplineDampening = 0.0f;
    BVExpandedCount = BVUsingHipsCount = 0;
    AIShakeStickMiniGame = m_nCurrentMetronomeStage = nTableVictimsCount = nPinAttempsOn = nPinAttempsOnCrit = 0;
    fDangerZoneCounter = fWarningCooldownDelta = 0.0f;
    GameCharControlVelocity = GameAccumulatedVelocity = ZQ_Velocity = OldLocation = DirectionForCountdown = Zero;
    ZQ_DesiredRotation = FRotator(0.0f, 0.0f, 0.0f);
    ReactInfo.DamageHead = ReactInfo.DamageBody = ReactInfo.DamageArms = ReactInfo.DamageLegs = 0;
    ReactInfo.PauseOnHit = 0;
    ReactInfo.Attacker = nullptr;
    ReactInfo.MomentumAmountVictim = ReactInfo.MomentumAmountAttacker = 0;
    ReactInfo.ReactionState = EReact_NONE;
    // These pointers are only forgotten here; nothing they pointed to is deleted. The steps
    // further down therefore run with no controller, target or animation machine set.
    TargetPawn = nullptr;
    ScriptPlayer = nullptr;
    AnimFSM = nullptr;
    PawnHAnim = PawnHAnim2 = nullptr;
    CurrentAnimSeq = nullptr;
    mXModelHModel = nullptr;
    Controller = nullptr;
    OwningPuppetMaster = QueuedPuppetSlave = LastLinkedPuppetPawn = LastOppHit = pAttemptedKiller = nullptr;
    QueuedTargetPawn = nullptr;
    GameWeapon = nullptr;
    ClosestGameWorldPoint = nullptr;
    ClosestMovementSpline = nullptr;
    LastCollideBackgroundActor = nullptr;
    CharacterDataAsset = nullptr;
    AnchorBoneXY = AnchorBoneZ = LastScript = FName_NONE;

    // The steps that reach beyond the pawn's own fields.
    BackgroundFloorCollisionMesh = nullptr;
    InsideVolumes.Init(this);
    // The factor is the one the debug overlay applies to pawn locations before drawing: a length
    // of 50 becomes 0.5.
    PawnScaleCollisionVolumes(PawnCollisionInfo(this), 0.01f);
    if (InputHandler != nullptr) InputHandler->Disable(0);
    // Deleting a null pointer does nothing, so the first Init needs no test, and a later one frees
    // the old tracker before replacing it.
    delete StatTracker;
    StatTracker = new UGamePawnStatTracker(this);
    StatTracker->Init();
    InitCounterVolume();
    CurrentBuffs.Reset();
    ResetLockedBones();
    // Raw zeroing runs no constructors or destructors, so anything these records owned would not
    // be released by it. The casts to void* keep the compiler from warning about clearing class
    // types this way.
    std::memset(static_cast<void*>(&LastTarget), 0, sizeof(LastTarget));
    std::memset(static_cast<void*>(&CurrentTarget), 0, sizeof(CurrentTarget));
    std::memset(static_cast<void*>(&BestTarget), 0, sizeof(BestTarget));
    std::memset(static_cast<void*>(&TestTarget), 0, sizeof(TestTarget));
    std::memset(static_cast<void*>(&SubmissionWinSounds), 0, sizeof(SubmissionWinSounds));
    DamageSetter = new UZQ_DamageSetter();
    // templateStyle is not set anywhere in Init, so it has to hold its value before Init is
    // called.
    DamageSetter->LoadData(templateStyle);
    // The persistent triggers the hit exchange refills on every hit.
    delete ReactionSetTrigger;
    delete DirectionTrigger;
    delete BodypartHitTrigger;
    // Each trigger is given its channel right after creation, because the channel is what tells
    // the three apart by nTriggerType.
    ReactionSetTrigger = new UZQ_AnimFSMReactionSetTrigger();
    ReactionSetTrigger->nTriggerType = ANIMFSM_CHANNEL_REACTION_SET;
    DirectionTrigger = new UZQ_AnimFSMDirectionTrigger();
    DirectionTrigger->nTriggerType = ANIMFSM_CHANNEL_HIT_DIRECTION;
    DirectionTrigger->Direction = 1;
    BodypartHitTrigger = new UZQ_AnimFSMBodypartHitTrigger();
    BodypartHitTrigger->nTriggerType = ANIMFSM_CHANNEL_BODY_PART_HIT;
    RefillWarnings(aWarnings);
    // Both arrays are cleared at the start of a match, including the one named NoReset.
    for (int32_t i = 0; i < StateCustomFlags.m_aiCustomFlags.Num(); ++i) StateCustomFlags.m_aiCustomFlags(i) = 0;
    for (int32_t i = 0; i < StateCustomFlags.m_aiCustomFlags_NoReset.Num(); ++i)
        StateCustomFlags.m_aiCustomFlags_NoReset(i) = 0;
    // Appends seven null entries, so there are slots to index before a weapon has been queried.
    for (int i = 0; i < 7; ++i) new (LastWeaponQueried) AGamePawn*(nullptr);
    RefillWarnings(aWarnings);
    BVScaleCurrent = 1.0f;
    BVScaleOverride = 0.0f;
    // These two run last, when the fields above already hold their start values.
    BindBuffNode();
    InitMomentumData();
}
