// The wrestler pawn and the objects that can be hit, held or broken: the class chain from BaseClass to
// AGameBreakable, every field of the chain, the records a pawn embeds, the pawn-wide names and the
// shared stop-run trigger built by GamePawnStaticInit, and the match's player slots.
//
// Each class keeps its plain fields in a record of its own (AActorFields, ...) that the constructor
// value-initialises, so every field starts at zero and two runs of a match start from the same bytes;
// the members with defaults of their own (triggers, the input handler, the volume record) live in the
// class itself.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/BuffManager/BuffTypes.h"
#include "game/GamePawn/EReactionState.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "game/UnMiniCore/BaseClass.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnFString.h"
#include "game/UnMiniCore/UnMath.h"
#include "game/ZQ_Input/input.h"

class AGameAIController;
class AGameWeapon;
class AGamePawn;
class AGameWorldPoint;
class AnimFSMMachineInstance;
class AnimFSMState;
class GameBuffBouncingBallInterface;
class UGameBouncingBarMiniGameInterface;
class UGameAnimFSMUninterruptedHitsTrigger;
class UGameAttributeTable;
class UGameCharacterData;
class UGameMomentumData;
class UGamePawnMovementTracker;
class UGamePawnStatTracker;
class UGamePlayerBuff;
class UGamePlayerRotation;
class USkeletalMeshComponent;
class USpriteComponent;
class UZQ_AIFSM;
class UZQ_AnimFSMBodypartHitTrigger;
class UZQ_AnimFSMDirectionTrigger;
class UZQ_AnimFSMReactionSetTrigger;
class UZQ_AnimNodePlayAnimation;
class UZQ_AnimNodeScriptPlayer;
class UZQ_AnimationSpline;
class UZQ_DamageSetter;
class ZQ_AnimScript;
struct s_hanim;
struct s_collision_info;
struct s_hmodel;
struct s_object;

// One object to tell when an actor goes away.
struct FDeleteListener {
    void* Listener;
};

// The pawn's named custom flags: the ones a reset clears and the ones that survive it.
struct FGamePawnCustomFlags {
    TArrayNoInit<int32_t> m_aiCustomFlags;
    TArrayNoInit<int32_t> m_aiCustomFlags_NoReset;
};

// One attack as applied to a victim.
class FGameAttackInfo {
public:
    FGameAttackInfo()
        : DamageHead(0), DamageBody(0), DamageArms(0), DamageLegs(0), PauseOnHit(0), StunDamage(0),
          MomentumAmountVictim(0), MomentumAmountAttacker(0), StylePointAmount(0), CombatType(0), ReactionState(0),
          AttackCategory(0), bWeaponSlam(0), Attacker(nullptr), AttackTrigger(nullptr), RealVictim(nullptr),
          mOpponentIndex(0) {
        // The opponent's part is the name with index 0 until an attack names one.
        mOpponentPart.debugName = nullptr;
        mOpponentPart.Index = 0;
    }

    int32_t DamageHead, DamageBody, DamageArms, DamageLegs;
    int32_t PauseOnHit;
    int32_t StunDamage;
    int32_t MomentumAmountVictim, MomentumAmountAttacker;
    int32_t StylePointAmount;
    uint8_t CombatType, ReactionState, AttackCategory, bWeaponSlam;
    AGamePawn* Attacker;
    UZQ_AnimFSMTrigger* AttackTrigger;
    AGamePawn* RealVictim;
    TArrayNoInit<UZQ_AnimFSMTrigger*> AttackTypeTriggerList;
    FString mBodyPart;
    FName mOpponentPart;
    int32_t mOpponentIndex;
};

// A contact of the attacker's hit volumes with a defender, waiting for the hit exchange.
struct FGameCollisionEvent {
    AGamePawn* mOpponent;
    FName mBodyPart;
    FName mOpponentPart;
    int32_t mIndexBodyPart;
    int32_t mIndexOpponentPart;
};

// One candidate or chosen target.
struct FGameTarget {
    uint8_t IsValid;
    int32_t Type;
    float Distance;
    float AngleDiff;
    float FacingAngle;
    FVector Position;
    FVector Normal;
    FRotator Rotation;
    AGamePawn* TargetPawn;
};

// What GetOpponentFromTargetEnum resolves: the selectors scripts, triggers, buffs, the AI and the match
// manager name the wrestlers they act on by.
enum ETargetSelector {
    ETargetSelector_LastHit = 0,           // the last pawn this pawn hit
    ETargetSelector_Target = 1,            // the current target
    ETargetSelector_NearestOpponent = 2,   // the nearest pawn of another team
    ETargetSelector_Teammate = 3,          // this pawn's team-mate
    ETargetSelector_TargetAgain = 4,       // the current target, as 1
    ETargetSelector_Attacker = 5,          // the attacker of the attack applied to this pawn
    ETargetSelector_None6 = 6,             // nobody
    ETargetSelector_None7 = 7,             // nobody
    ETargetSelector_TaggedInOpponent = 8,  // an opponent tagged in
    ETargetSelector_TaggedOutOpponent = 9, // an opponent tagged out
    ETargetSelector_Self = 10,             // this pawn
};

// The body parts that keep health.
enum EHealthPart { EHealthPart_Body = 0, EHealthPart_Head = 1, EHealthPart_Arms = 2, EHealthPart_Legs = 3 };

// Health of one body part.
struct FGameHealthPart {
    int32_t Current;
    int32_t total;
};

// Which of the pawn's nine collision groups are active.
struct FPhysicsGroupActiveContainer {
    uint8_t Group_1, Group_2, Group_3, Group_4, Group_5, Group_6, Group_7, Group_8, Group_9;
};

// What the HUD shows for one pawn.
struct FtPawnHUDInfo {
    uint8_t bEnabled, bDirty, bStaticDirty, bMGShakeStickActive, bMGShakeStickReset, bMGBouncingBarActive,
        bMGBouncingBarReset;
    int32_t MGAmountComplete;
    int32_t nPinCountState;
};

// The sounds of a submission win.
struct FSubmissionWinSoundData {
    int32_t WinSound, WinSoundGroup, StingerSound, StingerSoundGroup, Commentary;
    FName CommentaryName;
};

struct AActorFields {
    uint8_t bHidden;
    uint8_t bDeleteMe;
    uint8_t bCanBeDamaged;
    FVector Location;
    FRotator Rotation;
    FVector Velocity;
    FRotator RotationRate;
    FRotator DesiredRotation;
    USpriteComponent* MapCheckSprite;
    TArrayNoInit<FDeleteListener> DeleteListeners;
};

struct APawnFields {
    AGameAIController* Controller;
    uint8_t PhysicsGroupActiveInitialized;
    float m_Crosswire_ZPositionAdjustment, m_Crosswire_CachedZPosition;
    int32_t ScaleOffsetInterpDelta, ScaleOffsetInterpTotal, ScaleOffsetInterpCurrent;
    FVector ScaleOffset;
    uint8_t bRemoveZScaleOffset, ScaleOffsetX, ScaleOffsetY, ScaleOffsetZ;
    uint8_t UsePositionLocator;
    FPhysicsGroupActiveContainer PhysicsGroupsActive;
    FName AnchorBoneZ, AnchorBoneXY;
    float NumberOfAnchors, NumberOfZAnchors;
    float ZScaleOffsetToRemove;
    int32_t Health;
    USkeletalMeshComponent* Mesh;
};

struct AZQ_PawnFields {
    float AnimTickCount, AnimRate;
    FString AnimName;
    FVector OldLocation;
    uint8_t bControllerEnabled;
    uint8_t BackgroundFloorCollisionDisable;
    uint8_t ZQ_ClearDesiredRotation;
    uint8_t AimGridLookingForOtherAnimComplete;
    uint8_t bAnchorRotationToRotationLocator;
    uint8_t bIgnoreTweenOut;
    FName* BackgroundFloorCollisionMesh;
    FRotator ZQ_DesiredRotation;
    FVector ZQ_Velocity;
    float ZQ_Friction;
    UZQ_AnimNodePlayAnimation* LastAnimSeq;
    UZQ_AnimNodePlayAnimation* CurrentAnimSeq;
    int32_t IgnoreNextXYAnchor;
    FVector PositionLocatorOffset;
    float SnapToRotation, DesiredRotationPercent, MaxRotationPerFrame;
};

struct AGamePawnFields {
    // Identity and body zones.
    UGamePlayerRotation* RotationInfo;
    int32_t PlayerNumber;
    int32_t TeamNumber;
    int32_t TagStatus;
    int32_t PlayerIdx;
    FVector BZD_RegistrationPoint_1, BZD_RegistrationPoint_2, BZD_RegistrationPoint_3, BZD_RegistrationPoint_4,
        BZD_RegistrationPoint_5;
    FName BZRP_1_Bone_FaceUp_Name, BZRP_2_Bone_FaceUp_Name, BZRP_3_Bone_FaceUp_Name, BZRP_4_Bone_FaceUp_Name,
        BZRP_5_Bone_FaceUp_Name;
    FName BZRP_1_Bone_FaceDown_Name, BZRP_2_Bone_FaceDown_Name, BZRP_3_Bone_FaceDown_Name,
        BZRP_4_Bone_FaceDown_Name, BZRP_5_Bone_FaceDown_Name;
    int32_t BodyZoneRotation;
    int32_t BodyZoneResetDelayCount;
    FVector BZD_OriginalPoint_1, BZD_OriginalPoint_2, BZD_OriginalPoint_3, BZD_OriginalPoint_4, BZD_OriginalPoint_5;

    // Head and body tracking.
    float LocationInterpSpeed, AlphaInterpSpeed, EaseRate, EaseTimer, LookAtAlpha;
    float MaxTargetRightAngle, MaxTargetLeftAngle;
    float PreviousReferenceAngle, CurrentSpine1Angle, CurrentSpine2Angle;
    FVector HeadTargetLocation, ValidHeadTarget;
    float Spine1MaxRightAngleForHeadTracking, Spine2MaxRightAngleForHeadTracking, Spine1MaxLeftAngleForHeadTracking,
        Spine2MaxLeftAngleForHeadTracking;
    float TargetAngleTimer, MaxTimeForTargetBehindAngle;
    uint8_t HeadTrackingDisabledOverride;
    uint8_t EnableHeadTracking, EnableBodyTracking;
    float fHeadTrackingZOffset;

    // Lock-on and targeting.
    int32_t MinLockOnDistance, MaxLockOnDistance;
    int32_t HardStopAngle, RelativeSideAngle;
    uint8_t LockedOn;
    uint8_t bLockOn;
    uint8_t bTargetable;
    uint8_t UseQueuedTarget;
    float EnemyDistance, EnemyAngle;
    AGamePawn* TargetPawn;
    FGameTarget LastTarget, CurrentTarget, BestTarget, TestTarget;
    AGamePawn* QueuedTargetPawn;
    FRotator FacingDir;
    float TicksTillLockOn;
    float m_TargetingCounter;

    // Movement.
    float MaxRotationPerFrameRun, PuppetMaxRotationPerFrame;
    float DesiredRotationPercentRun;
    uint8_t IsRunning, bAllowRun;
    FVector GameCharControlVelocity;
    FVector GameAccumulatedVelocity;
    FVector RunDir;
    float WalkSpeed, RunSpeed, PuppetMovementSpeed;
    float InjuredSpeed;
    float WalkSpeedMultipliers[11], RunSpeedMultipliers[11], InjuredSpeedMultipliers[11];
    int32_t nWalkSpeedIndex, nRunSpeedIndex, nInjuredSpeedIndex;
    float WalkDirectionMultipliers[9];
    float fBaseWalkAnimationPlayrate, fBaseWalkVelocity;
    float TicksBeforeUsingDeadZone;
    FVector DirectionForCountdown;
    uint8_t DirectionLock;
    FVector LastMoveForwardControllerDirection;
    FRotator FSM_WalkDir;
    FVector ActualVelocity;
    FVector ExtractedVelocity;
    int32_t ExtractedVelocityTimeStamp;
    float TimeToStopAddingFriction;
    uint8_t bGravity;
    uint8_t HeightHack;
    float floorHeight;
    FVector HomingTarget, HomingOffset;
    float HomingTotalTime, HomingTime, HomingRate, HomingRadius;
    float TicksToInterpVelocityXY, TicksToInterpVelocityZ;
    FVector InterpVelocityDeltaVec;
    float TicksForLeapAtAcceleration, CurrentLeapAtAccelerationTick;
    FVector AnchorDeltaVec;

    // Ring position and volumes.
    uint8_t NearTurnbuckle, NearRope, NearApron;
    uint8_t NearXUnHook, NearRailing;
    uint8_t BlockingVolumeCollision;
    FVector triggerVolumeDirection;
    uint8_t bOutOfRing, bOverrideOutOfRing, bFacingOutOfRing;
    uint8_t bOnApron;
    uint8_t bReturnToApron;
    uint8_t bOnXCable, bUntyingX;
    uint8_t OnCage;
    int32_t OnCageIndex;
    uint8_t bIsUsingTurnbuckle;
    uint8_t bStopProximityQueries;
    int32_t BlockingVolumeReset;
    int32_t BVExpandedCount, BVUsingHipsCount;
    float BVScaleOverride;
    float BVScaleCurrent;
    float broadPhaseWidthScale, broadPhaseHeightScale, broadPhaseRadius;
    int32_t WhenBroadphaseLastGrew, NumberOfExpansionFrames;
    uint8_t broadphaseCollision, enableTwoCylinderMode;
    float GroundLengthScale, GroundWidthScale;
    int32_t CharCollisionType;
    AActor* LastCollideBackgroundActor;
    AActor* InterpToGroundTarget;
    uint8_t enableRopeInterction;
    bool ropeCollisionCylinderUpperBody;
    int32_t lastRopeTriggerVolumeName;
    float RopeCapsuleRadius, RopeCapsuleTopScaler, RopeCapsuleBottomScaler;
    int32_t LockToRope1, LockToRope2;
    float LockToRopeBoneOffsetZ;
    int32_t RopeLockedBone[4];
    FVector RopeLockedBoneFacing[4];

    // Splines and world points.
    uint8_t bInterpToTriggerSpline, bUseDesiredMoveForSplineInterp, bFoundInterpPoint;
    float FramesToInterpToTriggerSpline;
    FVector SplineInterpPosition;
    int32_t TargetSplineType, TargetSplineIndex;
    uint8_t RestrictMovementToSpline, RestrictControllerInputOnSpline, bStopMovementAlongRestrictedSpline,
        AttachToSplineInZ;
    float MovementToSplineDampening, SplineMovementSpeed, SplineAngleToMovePos, SplineAngleToMoveNeg;
    FVector SplineMovementOffset;
    UZQ_AnimationSpline* ClosestMovementSpline;
    int32_t AttachToSplineBoneID, AttachToSplineBoneZID;
    uint8_t bInterpToGameWorldPoint, bAlsoAdjustFacingOnGameWorldPointInterp;
    AGameWorldPoint* ClosestGameWorldPoint;
    int32_t TicksToReachGameWorldPoint;
    float RotationOffsetForGameWorldPointInterp, RotationVel;
    FVector v3InterpVel, v3GameWorldPointOffset;
    uint8_t AttachingToTurnbuckleWorldPoint;

    // Paired moves.
    uint8_t bIsPuppetMaster;
    uint8_t bMasterInterpToSlave, bSlaveInterpZ, bMasterInterpZ;
    float MasterInterpFrames, SlaveInterpFrames;
    uint8_t bAllowPuppetToPuppet, bMaintainAllowPuppetToPuppet;
    uint8_t bForcedPuppetUnlink, bNoAnchorReset;
    TArrayNoInit<AGamePawn*> PuppetSlavesList;
    AGamePawn* OwningPuppetMaster;
    AGamePawn* QueuedPuppetSlave;
    AGamePawn* LastLinkedPuppetPawn;
    TArrayNoInit<AGamePawn*> PotentialPuppetList;
    uint8_t bLastLinkedPuppetUsesEnergy;
    uint8_t LastLinkedPuppetPawnCombatType;
    uint8_t bIsWeapon;

    // Combat state and reactions.
    uint8_t bImpactActive, bPlayImpactSound, bForceZeroImpactOnBuffRemove, bImpactReady;
    uint8_t bStunned;
    uint8_t bIsBlocking;
    uint8_t bHitPlayerBlocking;
    uint8_t bCanBeHit;
    uint8_t bInIrishWhipRun;
    uint8_t bSubmissionVictim;
    uint8_t bStateChangeAnimRelevant;
    uint8_t bReversalWindowOpen, bDisplayReversalMessageFromStrike, bPressedReversal;
    uint8_t ReversalSpammed;
    float ReversalTimeStamp, CurrentReversalWindowMod, CurrentCounterWindowMod;
    int32_t ReversalSpamTime;
    uint8_t bWinner, bDead, bDisqualified;
    uint8_t bDangerState;
    float fDangerZoneCounter;
    uint8_t bPauseAnimation;
    uint8_t bHidePawnFromGameplay;
    uint8_t bDisabled;
    uint8_t bTickFSMFullFrames;
    uint8_t mUseHitVolumesForCounterVolumes;
    uint8_t bIsWeaponCollision;
    uint8_t CurrentMomentumState;
    float Momentum, MaximumMomentum, MomentumMultiplier;
    int32_t HealthTriggerMomentumBonus[5];
    uint8_t CombatType, CurrentReactionState, DeathType, AttackCategory;
    uint8_t OverrideReactionState;
    uint8_t OverrideReactionStateTimer;
    float ImpactDamageThreshold;
    int32_t m_Impact, MaximumImpact;
    FGameAttackInfo ReactInfo, RigidBodyAttackInfos;
    TArrayNoInit<AGamePawn*> DefenderAttackList;
    TArrayNoInit<FGameCollisionEvent> m_aCollisionEvents;
    AGamePawn* LastOppHit;
    AGamePawn* StateDurationLastOppHit;
    AGamePawn* pAttemptedKiller;
    float LastTimeSuccessfulAttack;
    UZQ_AnimFSMReactionSetTrigger* ReactionSetTrigger;
    UZQ_AnimFSMDirectionTrigger* DirectionTrigger;
    UZQ_AnimFSMBodypartHitTrigger* BodypartHitTrigger;
    UGameAnimFSMUninterruptedHitsTrigger* UninterruptedAttackTrigger;
    UZQ_AnimFSMButtonTrigger* BuffButtonTrigger;
    FVector CounterVolumeSize, CounterVolumeLocationOffset;
    float CounterVolumeRotationOffset;
    uint32_t ActiveCollisionVolumeMask;
    int32_t bIsCounterVolumeEnabled, bIsWeaponEnabled;
    int32_t nTableVictimsCount;
    int32_t nPinAttempsOn, nPinAttempsOnCrit;
    float LimbDamageBleedOverPercentage;

    // Health, stun and multipliers.
    FGameHealthPart m_Body, m_Head, m_Arms, m_Legs;
    int32_t RegenThreshold, RegenRate, RegenFreq;
    float SecondsToNextRegen;
    int32_t ReversalHealthRegain;
    float DamageMultiplier, StunMultiplier, MomentumDamageMultiplier, MomentumStunMultiplier,
        IncomingDamageMultiplier, IncomingStunMultiplier, ImpactMultiplier, HealthMultiplier;
    int32_t StunLimit, CurrentStunDamage;
    float StunTime;
    FtPawnHUDInfo HudData;

    // Style points, warnings and tag team.
    int32_t m_PawnStylePointAmount;
    int32_t StylePointValues[16];
    uint8_t bOverrideStylePoints;
    int32_t nOverrideStylePointsValue;
    TArrayNoInit<int32_t> aWarnings;
    int32_t nWeaponWarnings, nIllegalTagWarnings;
    uint8_t bWarningCooldown;
    float fWarningCooldownTime, fWarningCooldownDelta;
    uint8_t bCountOutOwner, bCountOutOwnerTagTeamIllegalMan;
    float TagTeamCoolDownTimer;
    float LastTimeInTaggedOutArea, LastTimeTaggedIn;
    uint8_t bSpawnedAsAI;
    uint8_t bTempAIControl;
    uint8_t bIsAIControlled;
    uint8_t ReplenishingMeteredAction, DecayMeteredAction;
    float MeteredActionReplenishPercent, MeteredActionCurrentAmount, MeteredActionDecayPercent;

    // Mini-games and match types.
    FSubmissionWinSoundData SubmissionWinSounds;
    float CrosswireCompletionPercentage;
    float MetronomeCompletionPercentage;
    int32_t m_nCurrentMetronomeStage;
    int32_t AIShakeStickMiniGame;

    // Links to the pawn's parts and assets.
    UGamePawnStatTracker* StatTracker;
    UGamePawnMovementTracker* MovementTracker;
    UZQ_AIFSM* AIFSMAsset;
    UZQ_DamageSetter* DamageSetter;
    s_hanim* PawnHAnim;
    s_hanim* PawnHAnim2;
    s_object* QorObject;
    s_Matrix4* PawnMatrix;
    AnimFSMMachineInstance* AnimFSM;
    AnimFSMState* mIdleState;
    UZQ_AnimNodeScriptPlayer* ScriptPlayer;
    uint32_t templateStyle, templateCharType, templateCAP;
    UGameCharacterData* CharacterDataAsset;
    int32_t playerIdx, capIdx;
    AGameWeapon* GameWeapon;
    AGameWeapon* GameDesiredPickupWeapon;
    TArrayNoInit<AGamePawn*> LastWeaponQueried;
    s_Matrix4 mXModelMatrix;
    s_hmodel* mXModelHModel;

    // Animation bookkeeping.
    int32_t lastAnimId, lastBlendId, lastWalkDir, lastBlendPercent;
    bool blendPopCorrection;
    float blendPopCorrectionTime, blendPopCorrectionTimer;
    int32_t cresult1, cresult2;
    FName LastScript, LeapAtDebugAttackBoneName;
    float TicksInCurrentAnim;
    float FadeLength, FadeTimeRemaining;
    float FadeDistance;
    uint8_t bIsDrawingLeapAtDebugSpheres;
    int32_t DebugDisplayPawn_Left, DebugDisplayPawn_Right;
    uint8_t PawnInitialized;
};

struct AGameBreakableFields {
    AZQ_TriggerVolume* TriggerVolume;
    uint8_t bIsBreakable;
    uint8_t bIsActive;
};

class AActor : public BaseClass, public AActorFields {
public:
    AActor() : AActorFields() { AddClass(TClassBit<AActor>::Bit); }

    // Gravity in units per tick per tick.
    float GetGravityZ() const { return -0.41f; }
};

class APawn : public AActor, public APawnFields {
public:
    APawn() : APawnFields() {
        Mesh = nullptr;
        AddClass(TClassBit<APawn>::Bit);
    }
    // Pawns are destroyed through their base classes.
    virtual ~APawn() {}

    virtual bool IsPlayerPawn() { return true; }
};

class AZQ_Pawn : public APawn, public AZQ_PawnFields {
public:
    AZQ_Pawn() : AZQ_PawnFields() { AddClass(TClassBit<AZQ_Pawn>::Bit); }

    // The stick flag: whether the pad (or the AI) may steer the pawn.
    int IsStickEnabled() const { return bControllerEnabled; }
    void SetStickEnabledSuper(int bEnable) { bControllerEnabled = uint8_t(bEnable & 0xFF); }
};

class UAnimNodeSequence;
class UGamePlayerBuff;

class AGamePawn : public AZQ_Pawn, public AGamePawnFields {
public:
    AGamePawn();
    // Every virtual stays inline, so callers built with or without run-time type information link.
    // The AI controller goes with the pawn's other parts at the match's end (GamePawnShutdown).
    ~AGamePawn() override {
        // The pooled buffs go first: ending one (an impact) may still hand the pawn a buff of its own,
        // which the free after them takes too.
        ReleaseBuffNode();
        FreePlayerBuffs();
        delete StatTracker;
        StatTracker = nullptr;
        delete InputHandler;
        DeleteHitTriggers();
    }
    AGamePawn(const AGamePawn&) = delete;
    AGamePawn& operator=(const AGamePawn&) = delete;

    // Hooks the hit exchange, the counters and the mini-games call: each passes on to the pawn's own
    // handler below; switching the counter volume on and off does nothing in the pawn itself.
    virtual float GetTaggedInAttackModifier() { return TaggedInAttackModifier(); }
    virtual float GetSuccessRate_Counters() { return SuccessRateCounters(); }
    virtual float GetSuccessRate_Reversals() { return SuccessRateReversals(); }
    virtual void ReversalKeyPress() { RecordReversalKeyPress(); }
    virtual void ClearReversalSpamFlag() { ClearReversalSpam(); }
    virtual void EnableCounterVolume() {}  // the counter volume goes by bIsCounterVolumeEnabled, which its commands set
    virtual void DisableCounterVolume() {}
    virtual void BuffBouncingBarMinigameStartedLean(const GameBuffBouncingBallInterface* BuffObject) {
        BouncingBarStartedLean(BuffObject);
    }
    virtual void BuffBouncingBarMinigameEndedLean() { BouncingBarEndedLean(); }
    virtual void BuffSimonSaysMinigameStarted() { SimonSaysStarted(); }
    virtual void BuffSimonSaysMinigameEnded() { SimonSaysEnded(); }

    // Puts every gameplay field into its start-of-match state and makes what the pawn owns.
    void Init();
    // 1 when the pawn's team won the match.
    int GetIsWinner() const;
    // 0 for an eliminated pawn, else 1.
    int GetIsOnCamera();
    // A wider broad-phase cylinder restarts its growth.
    void SetBroadPhase(float width, float length);
    // The counter volume's defaults.
    void InitCounterVolume();

    // Ring volumes and world points.
    // The pawn's volume record, its Rotation refreshed from the nearest volume of the type.
    AZQ_TriggerVolume* FindInsideTriggerVolume(unsigned char volumeToFind);
    // The desired rotation faces against triggerVolumeDirection, turned by mOffset degrees.
    void RotatePawnToTriggerVolumeDirection(float mOffset);
    // One frame of the slide onto ClosestGameWorldPoint.
    void InterpPawnToGameWorldPoint(float DeltaSeconds);
    // The desired rotation becomes ClosestGameWorldPoint's facing, turned by RotationOffset.
    void AlignPawnToGameWorldPointFacing(int, float RotationOffset);
    // Movement, turning, opponents and weapons the facing controller and the slide call on.
    int Move(FVector Delta);
    int SetRotation(FRotator NewRotation);
    APawn* GetOpponentFromTargetEnum(int targetType);
    AGameWeapon* GetClosestWeapon();
    AGameWeapon* GetClosestWeaponOfType(int weaponType);
    // Weapon handling (GamePawnWeapons.cpp): take a weapon into the hands, let it go (unless the
    // attacker's state is a weapon counter, steal or struggle), and whether the attack reacted to
    // came from an armed attacker.
    void HoldWeapon(AGameWeapon* pWeapon);
    void ReleaseWeapon();
    void ConditionalReleaseWeapon(AnimFSMState* pAttackerState);
    int IsReactingToWeaponAttack();
    // A weapon a script asked to attach at the next animation start (it names the pawn as its
    // LastOwner and waits, free) is taken now; the request is used up.
    void TakeWeaponAttachedOnTransition();

    // The character data of the pawn; the defaults when it has none.
    uint8_t CTA_GetClassType() const;
    UGameAttributeTable* CTA_GetGrapplingTable() const;
    UGameAttributeTable* CTA_GetPowerTable() const;
    int CTA_GetGrapplingAttr() const;
    int CTA_GetPowerAttr() const;
    UGameMomentumData* CTA_GetMomentumData() const;
    float CTA_GetCounterDecayTimer_Easy() const;
    float CTA_GetCounterDecayTimer_Norm() const;
    float CTA_GetCounterDecayTimer_Hard() const;
    int CTA_GetNumMBAbilities() const;
    int CTA_GetMBAbility(int inIndex) const;

    // The reaction state others see: the held one while a hold runs, else the current one.
    uint8_t GetCurrentReactionSet() const {
        return OverrideReactionStateTimer != 0 ? OverrideReactionState : CurrentReactionState;
    }
    // Holds the reported reaction state for uNumFrames frame ticks.
    void HoldCurrentReactionSet(unsigned char uNumFrames) {
        OverrideReactionState = GetCurrentReactionSet();
        OverrideReactionStateTimer = uNumFrames;
    }

    // The buffs (game/BuffManager/GamePawnBuffs.cpp): every buff event for the wrestler enters here and
    // reaches its live player buffs, then every holder of its pooled buff node; Init binds a node,
    // destruction gives it up.
    void RecieveBuffEvent(EBuffEventType Event, void* Data);
    void BindBuffNode();
    void ReleaseBuffNode();
    // Admits a player buff: a non-stackable one named like a held buff is deleted and the held one
    // returned; otherwise it is started (OnAdd) and appended. Returns the buff in effect.
    UGamePlayerBuff* AddBuff(UGamePlayerBuff* pBuff);
    void TickBuff(UGamePlayerBuff* pBuff, float DeltaSeconds);
    // The frame's pass over the player buffs: each buff listed at its start is visited once; a finished
    // one is stopped (OnRemove), unlisted and deleted, the others tick.
    void TickPlayerBuffs(float DeltaSeconds);
    // Deletes the player buffs still listed, without stopping them.
    void FreePlayerBuffs();

    // The frame step: model placement, human or AI control, lock-on, the pawn's own timers and buffs.
    void TickSpecial(float DeltaSeconds);
    // The weapon fade countdown: 1 on the call after the one that used up the time.
    int TickFade(float DeltaSeconds);
    // Handlers the animation system calls.
    void OnChangeState();
    void OnAnimInitNative();
    void NativeOnAnimBegin(UAnimNodeSequence* sequence);
    void NativeOnAnimEnd(UAnimNodeSequence* sequence);
    // Stick switch; switching off also stops the control velocity and running.
    void SetStickEnabled(int bEnable);
    // Control: the AI controller every match pawn owns, and the hand-over between pad and AI.
    void InitAI();
    void SwitchToAIControl();
    void SwitchToPlayerControl();
    void SwapControlWithPawn(AGamePawn* pPawnToSwap);
    // 1 while the pawn is coupled in a paired move.
    int IsPuppetLinked() const { return OwningPuppetMaster != nullptr || PuppetSlavesList.Num() > 0; }

    // The physics step and its parts.
    void performPhysics(float DeltaSeconds);
    FVector GetExtractedVelocity(float DeltaTime);
    void SetGravity(int bEnable) { bGravity = uint8_t(bEnable & 0xFF); }
    void KeepAboveGround() {}  // the ground test earlier in the step holds the wrestler up
    int IsAboveGround();
    int IsLyingOnGround() const;
    void UpdatePhysics_Movement_Rotation(float deltaTime, FVector VelocityVec);

    // Stick and AI movement.
    void GameMovePlayer(float DeltaTime, FVector controllerDirection, int, int);
    FVector GetResultantVectorForDirection(FVector playerDirection, FVector inputDirection);

    // Movement bound to a spline on the apron or the cage.
    FVector HandleRestrictedSplineMovement(float DeltaSeconds, FVector CurrentVelocity);
    FVector HandleCageSplineMovement(float DeltaSeconds, FVector CurrentVelocity);
    void GetRingAdjustedPosition(FVector& vResult) const;

    // Destroys the AI controller, if any.
    void ReleaseController();

    AZQ_TriggerVolume InsideVolumes;
    UZQ_InputHandler* InputHandler;
    UZQ_AnimFSMButtonTrigger ButtonTrigger;
    FGamePawnCustomFlags StateCustomFlags;
    TArrayNoInit<UGamePlayerBuff*> CurrentBuffs;

    // Paired moves and rope locks
    // One frame of the coupling: the master's slide onto its first slave, then each slave placed so
    // that its position locator lies on its reference's.
    void TickPuppetMaster(float DeltaSeconds);
    void UnlinkAllPuppetSlaves();
    void UnlinkFromPuppetMaster();
    // The world point of the position locator with the pawn turned as Facing.
    FVector GetPuppetAnchor(const FRotator& Facing) const;
    void SetRopeLockBone(int Bone, FVector Facing);
    void SetRopeUnlockBone(int Bone);
    int GetRopeLockBone(int Id, int& RefBone, FVector& RefFacing) const;
    void ResetLockedBones();
    void LockBoneToRope(int bone, float offsetZ);
    void UnlockBoneFromRope(int bone);

    // Lock-on, opponent selection, ring and tag status, counters and finisher checks
    // (GameLockOn.cpp, GamePawnRing.cpp, GamePawnCounters.cpp).
    void FindBestLockonTarget();
    void AddTarget(AGamePawn* pTargetPawn);
    bool WithinMaxDistance();
    bool IsFirstTest();
    bool WithinMinDistance();
    void SetTargetDir();
    void CopyTarget(FGameTarget* To, FGameTarget* From);
    void TargetClosestPawn();
    void ChangeTarget(FVector controllerDirection);
    void DisplayTargetInfo() {}  // a debug display the game does not show
    int GetActorRelativeDirection(AActor* pActor);
    int IsPawnOutOfRing();
    int IsPawnInTaggedOutArea();
    AGamePawn* GetTagTeamTeammate();
    int BreakupInvalidPin();
    void SetTagTeamBuffTimerDone();
    void SetCharID(int player, int cap) {
        playerIdx = player;
        capIdx = cap;
    }
    int GetCharID() const { return playerIdx == -1 ? capIdx : -1; }
    float SuccessRateCounters() const;
    float SuccessRateReversals() const;
    void RecordReversalKeyPress();
    void ClearReversalSpam();
    void EnableTimeBasedCounter(int StartTick, int CounterDuration);
    int AmIFinisherVictim();
    void CheckResetBodyZones();
    void PlaySubmissionWinSounds() {}  // the submission win sounds are never played

    // The reduction of a long-tagged-in wrestler's attacks from its momentum data; 0.0 without data.
    float TaggedInAttackModifier();
    // Runs the character's momentum data once (its state, range buffs and drift), then starts the
    // momentum state at 0 again; nothing without momentum data.
    void InitMomentumData();

    // Hit volumes, health, stun, momentum, reactions and the hit exchange.
    // The hit-volume groups: a named group on (with its sphere scales), off, or every group at once;
    // "Chair_Bone" and "hips" switch weapon mode, where the held weapon's box is the hit volume.
    void EnableHitVolume(FName hitVolumeName, float width, float length);
    void DisableHitVolume(FName hitVolumeName);
    void SetHitVolumes(bool bEnabled);
    // Weapon mode's contact test of the held weapon's box against a defender's spheres; 1 on contact.
    int CollisionCheckWeapon(s_collision_info* CollisionInfo);
    // The face-up or face-down bone of the target's body zone nearest to this pawn.
    FName GetClosestZoneBoneName(int bFaceUp);
    void OnEnableHitVolumeNotify() const {}  // nothing listens for a hit volume switching on
    void SetCounterCollisionVolume(int) {}  // the counter volume goes by bIsCounterVolumeEnabled
    // Health per body part (0 body, 1 head, 2 arms, 3 legs); the getters give -1 past part 3.
    int GetHealth(unsigned char Bodypart);
    int GetHealthTotal(unsigned char Bodypart);
    int GetHealthPercentage(unsigned char Bodypart);
    FGameHealthPart* GetBodyPart(unsigned char ePart);
    void ValidateHealth(FGameHealthPart* pPart);
    int SetHealth(unsigned char Bodypart, int Value);
    int RemoveHealth(unsigned char Bodypart, int Value);
    int AddHealth(unsigned char Bodypart, int Value);
    uint8_t GetBodyPartDamageStatus(FGameHealthPart part);
    void StunPlayer(int nStunAmount);
    int AttemptToKillMe(unsigned char lossType);
    void IncrementBruise(int) {}  // bruises are not drawn, so none are counted
    // Momentum, between 0 and MaximumMomentum; reaching the maximum starts the impact.
    int GetCurrentMomentum();
    void SetCurrentMomentum(int value);
    int AddMomentum(int value);
    int RemoveMomentum(int value);
    int isMomentumFull();
    void CheckAndInitiateImpactBuff();
    // Applies the attack in ReactInfo when the pawn's machine enters a reaction state.
    void EnterReactionState();
    void UpdateWarningCooldownTimer(float fDeltaSeconds);
    // The hit exchange: the attacker's contacts of this frame, one contact, and the victim's side.
    void ProcessAttackCollisionEvents();
    void PerformHit(FGameCollisionEvent& Event);
    int BeHit(AGamePawn* pAttacker, FGameAttackInfo* pAttack);
    // Damage, stun and the combat record of a landed attack.
    void SuccessfulHit(FGameAttackInfo& rAttack);
    // Forgets the current attack's contacts.
    void ClearDefenderAttackList();
    // Frees the three triggers the hit exchange refills on every hit (the pawn's own).
    void DeleteHitTriggers();

    // Mini-game hooks and custom flags
    // The mini-games tell the pawn when they start and end on it; a computer-controlled pawn (flagged
    // and with a controller) passes them on to its AI controller, which plays the game for it. Only the
    // shake-stick games are counted, so the controller stops shaking when the last one ends.
    void BuffBouncingBarMinigameStarted(const UGameBouncingBarMiniGameInterface* BuffObject);
    void BuffBouncingBarMinigameEnded();
    void BuffShakeStickMinigameStarted();
    void BuffShakeStickMinigameEnded(int bGameWon);
    // The bodies of the four virtual hooks.
    void BouncingBarStartedLean(const GameBuffBouncingBallInterface* BuffObject);
    void BouncingBarEndedLean();
    void SimonSaysStarted();
    void SimonSaysEnded();
    bool IsMiniGameAIControlled() const;
    // A named flag of the custom-flag manager in the pawn's own flags: any non-zero setting sets it;
    // a name the manager does not know changes nothing and reads 0.
    void SetCustomFlag(FName oFlag, int bSetting);
    int GetCustomFlag(FName oFlag);

    // Script hand-over
    // The script player plays the named script (the none script object: found by name; "Disable"
    // stops it); without a script player nothing happens.
    void SetAnimScript(FName name, ZQ_AnimScript* script);
};

class AGameBreakable : public AGamePawn, public AGameBreakableFields {
public:
    AGameBreakable() : AGameBreakableFields() {
        AddClass(TClassBit<AGameBreakable>::Bit);
        bIsBreakable = 0;
        bIsActive = 1;
    }

    bool IsPlayerPawn() override { return false; }
    virtual void TickSpecial(float DeltaSeconds) { (void)DeltaSeconds; }
    virtual void SetSwitchedLOD(int Lod) { (void)Lod; }
    virtual int GetSwitchedLOD() { return 0; }
};

// The share of a push that a pawn of the row's class takes from a pawn of the column's class; both
// indexed by the class (1 to 4) less one.
extern const float CharCollisionLookup[4][4];
// The push that Pawn1 takes away from Pawn2 along the unit normal N (pointing away from Pawn2).
FVector DoCharCollision(AGamePawn* Pawn1, AGamePawn* Pawn2, FVector N, float penetrationDepth);

// The match's wrestlers by player slot 0 to 3; null where a slot has no pawn.
extern AGamePawn* g_Pawns[4];

// The pawn-wide names the pawn code compares state, trigger, bone and buff names with.
extern FName FNAME_Reference, FNAME_Hips, FName_ALL;
extern FName FName_ApronWalk, FName_ApronIdle, ApronWalkName, ApronIdleName;
extern FName FName_ApronSideStep_Left_01, FName_ApronSideStep_Right_01, FName_Breakout_ApronIdle;
extern FName FName_CageIdle, FName_Breakout_CageIdle;
extern FName FName_CageMoveUp, FName_CageMoveDown, FName_CageMoveLeft, FName_CageMoveRight;
extern FName PuppetTrigger, MultiPuppetInvalidTrigger, CounterTrigger, GrabCounterTrigger;
extern FName PlayerUnHittableTrigger, SFX_Critical, PuppetBreakupTrigger;
extern FName FName_IMPACT, FName_GameStunMiniGameBuff, PinTrigger;
extern FName Idle_Counter_Chair, Idle_Counter_2H, Idle_Counter_2HWide;
extern FName WeaponCounterSteal_Chair_V, WeaponCoounterSteal_2H_V, WeaponCounterSteal_2HWide_V;
extern FName Idle_Vs_WeaponIdle_Grab, Idle_Vs_WeaponIdle_Strong_Grab;
extern FName Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A, Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A;
extern FName Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A, Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A;
extern FName Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A, Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A;

// The shared trigger handed to a pawn's machine when the run signal is released; null until
// GamePawnStaticInit has run. It lives to the end of the program.
extern UZQ_AnimFSMTrigger* RunStopTrigger;

// The pawn's character collision type without its variant offset.
int GetUnadornedCharCollisionType(AGamePawn* Pawn);

// Builds the pawn-wide names and RunStopTrigger once, after the name table and the heaps exist; later
// calls do nothing.
void GamePawnStaticInit();
