// A pawn's animation node tree: the node, blend and blend-list bases, the sequence node, the
// play-animation node that plays a script's animation, and the script player node at the root, which
// runs the script's time line and steps its child in ticks of at most 1/60 s. The player owns all
// per-pawn playback state; scripts and commands are shared.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/UnMiniCore/BaseClass.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class AActor;
class AGamePawn;
struct s_hanim;
struct s_hmodel;
class ZQ_AnimScript;
struct FAnimScriptSetView;

class UAnimNodeBlendBase;
class UAnimNodeSequence;

// One bone transform.
struct FBoneAtom {
    FQuat Rotation;
    FVector Translation;
    FVector Scale;
};

// A node of a pawn's animation tree: its weight in the tree, the tag that makes it tick once a frame
// however many parents it has, and a cache of its output for nodes that several parents read.
class UAnimNode : public BaseClass {
public:
    UAnimNode() { AddClass(TClassBit<UAnimNode>::Bit); }
    // Nodes are destroyed through base pointers by the child records that own them.
    virtual ~UAnimNode() {}

    // Binds the node to the mesh it animates; the parent is not used here.
    virtual void InitAnim(USkeletalMeshComponent* meshComp, UAnimNodeBlendBase* parent) {
        (void)parent;
        SkelComponent = meshComp;
    }
    virtual void TickAnim(float DeltaSeconds, float TotalWeight) {
        (void)DeltaSeconds;
        (void)TotalWeight;
    }
    virtual void OnBecomeRelevant() {}  // notifications a plain node has no use for
    virtual void OnCeaseRelevant() {}
    virtual void OnBecomeActive() {}
    virtual void OnCeaseActive() {}
    virtual void AnimSetsUpdated() {
        if (SkelComponent) NodeTickTag = SkelComponent->TickTag;
    }

    // How many parents have ticked in the mesh's current frame.
    int CountNumParentsTicked() const;
    // Keeps a copy of the pose for the other parents (only with two or more parents).
    void SaveCachedResults(const TArray<FBoneAtom>& Atoms, const FBoneAtom& RootMotionDelta, int bHasRootMotion);
    // 1 with the cached pose when it belongs to the current pose request and has as many bones.
    int GetCachedResults(TArray<FBoneAtom>& Atoms, FBoneAtom& RootMotionDelta, int& bHasRootMotion);

    USkeletalMeshComponent* SkelComponent = nullptr;
    TArray<UAnimNodeBlendBase*> ParentNodes;
    float TotalWeightAccumulator = 0.0f;
    int32_t NodeTickTag = 0;
    int32_t NodePosX = 0, NodePosY = 0;
    float NodeTotalWeight = 0.0f;
    int32_t NodeCachedAtomsTag = 0;
    TArray<FBoneAtom> CachedBoneAtoms;
    FBoneAtom CachedRootMotionDelta = {FQuat(0.0f, 0.0f, 0.0f, 1.0f), FVector(0.0f, 0.0f, 0.0f),
                                       FVector(1.0f, 1.0f, 1.0f)};
    int32_t bCachedHasRootMotion = 0;
    uint64_t ObjectFlags = 0;
};

class UAnimNodeSequence;

// An object told when the play position passes its notify event.
class UAnimNotify {
public:
    virtual ~UAnimNotify() {}
    virtual void Notify(UAnimNodeSequence* NodeSeq) { (void)NodeSeq; }
};

struct FAnimNotifyEvent {
    float Time = 0.0f;  // seconds into the sequence
    UAnimNotify* Notify = nullptr;
};

// The description of the sequence a node plays: its length and rate from the engine animation, and its
// notify events in time order. Bone poses come from the engine model, not from here.
class UAnimSequence {
public:
    void GetBoneAtom(FBoneAtom&, int, float, int, int) const {}  // poses come from the engine model
    float SequenceLength = 0.0f;
    FName SequenceName = FName_NONE;
    float RateScale = 1.0f;
    TArray<FAnimNotifyEvent> Notifies;
    void* AnimDataSource = nullptr;
    void* AnimData = nullptr;
};

// The leaf that plays one animation: starts the engine animation the script names, keeps the play
// clock, passes the end up the tree and, in paired moves, blends in a variant for the two sizes.
class UAnimNodeSequence : public UAnimNode {
public:
    UAnimNodeSequence() { AddClass(TClassBit<UAnimNodeSequence>::Bit); }

    void TickAnim(float dt, float totalWeight) override;
    void AnimSetsUpdated() override;
    // Not supported: fatal.
    virtual void SetAnim(FName Name);
    // Takes the script's animation name and table row.
    virtual void SetAnim(ZQ_AnimScript* script);
    // Starts the engine animation of AnimSeqIndex; a missing one ends the pawn's state.
    virtual void SetPendingAnim();
    virtual void PlayAnim(int bLoop, float rate, float startTime);
    virtual void StopAnim() { bPlaying = 0; }
    virtual void SetPosition(float newTime, int bFireNotifies);
    virtual float GetNormalizedPosition();
    virtual float GetGlobalPlayRate();
    virtual float GetAnimPlaybackLength();
    virtual float GetTimeLeft();
    virtual float GetRawAnimPlaybackLength();
    virtual void GetBoneAtoms(TArray<FBoneAtom>& Atoms, const TArray<uint8_t>& DesiredBones, FBoneAtom& RootMotionDelta,
                              int& bHasRootMotion);
    virtual float GetWeightedAverageAnimLength() { return GetRawAnimPlaybackLength(); }
    virtual void OnAnimEnd(float playedTime, float excessTime);

    // The weights of the plain animation and its two size variants for this pawn and its partner.
    void SetBlendRatios(AGamePawn* pawn);
    void AdvanceBy(float moveDelta, float dt, int bFireNotifies);
    // Sends the notify events from the play position over deltaTime, in time order.
    void IssueNotifies(float deltaTime);
    void GetAnimationPose(UAnimSequence* Seq, int LinkupIndex, TArray<FBoneAtom>& Atoms, FBoneAtom& RootMotionDelta,
                          int& bHasRootMotion);

    FName AnimSeqName = FName_NONE;
    int16_t AnimSeqIndex = -1;
    float Rate = 1.0f;
    int32_t bPlaying = 0, bLooping = 0, bNoNotifies = 0;
    int32_t bCauseActorAnimEnd = 0, bCauseActorAnimPlay = 0, bZeroRootRotation = 0, bForceAlwaysSlave = 0,
            bShowTimeLineSlider = 0;
    int32_t bIsIssuingNotifies = 0;
    float CurrentTime = 0.0f;
    float NotifyWeightThreshold = 0.0f;
    UAnimSequence* AnimSeq = nullptr;
    UAnimSequence AnimSeqInstance;
    s_hanim* HAnim = nullptr;  // the playing engine animation
    int32_t AnimLinkupIndex = -1;
    FName SynchGroupName = FName_NONE;
    float SynchPosOffset = 0.0f;
    uint8_t RootBoneOption[3] = {0, 0, 0};
    uint8_t RootRotationOption[3] = {0, 0, 0};
    float PreviousTime = 0.0f;
    float AttackerIntepolant = 0.0f, VictimIntepolant = 0.0f;
    s_hanim* ShortToTallAnimSeq = nullptr;  // the size variant in the model's second layer (at most one set)
    s_hanim* TallToShortAnimSeq = nullptr;
    float myScale = 1.0f;
    float alpha0 = 0.0f, alpha1 = 1.0f, alpha2 = 0.0f;
    static float AttackerMinHigh, AttackerMaxHigh, VictimMinHigh, VictimMaxHigh;
};

// b when a > b, -b when a < -b, else a.
float AbsClamp(float a, float b);

class UZQ_AnimNodeScriptPlayer;
class UZQ_AnimationFSMComponent;

// A sub-range of internal time played at its own scale.
struct FZQ_AnimationTimeSubscale {
    float TimeScale = 1.0f;
    float StartTime = 0.0f;
    float EndTime = 0.0f;
};

// The script player's one child: maps the script's public time onto the sequence, hands the scaled step
// to the script clock, runs the blend-in timer, reports the animation's end, and extracts the position
// locator's root motion.
class UZQ_AnimNodePlayAnimation : public UAnimNodeSequence {
public:
    UZQ_AnimNodePlayAnimation() {
        AddClass(TClassBit<UZQ_AnimNodePlayAnimation>::Bit);
        Rate = 1.0f;
    }
    void InitAnim(USkeletalMeshComponent* meshComp, UAnimNodeBlendBase* parent) override;
    void TickAnim(float DeltaSeconds, float TotalWeight) override;

    float GetAnimationTime() const { return PublicCurrentTime; }
    float GetAnimationRate() const { return Rate; }
    void SetAnimationRate(float inRate) { Rate = inRate; }
    void SetAnimationTime(float inTime);
    float ConvertPublicTimeToInternalTime(float inputTime);
    float GetAnimationLength();
    // Rewinds for a new script: start time, rate 1, the desired-length rate, playing.
    void Restart();

    void* OwningMachine = nullptr;
    uint8_t CurveType = 0;
    float StartingTime = 0.0f;
    float EndingTime = 0.0f;
    float TimeScale = 1.0f;
    // The root motion of the last frame, summed over its sub-steps by the script player.
    FVector AccumulatedTranslation = FVector(0.0f, 0.0f, 0.0f);
    FQuat AccumulatedRotation = FQuat(0.0f, 0.0f, 0.0f, 0.0f);
    uint8_t RestartAnimationOnActivation = 0;
    uint8_t AnimationFinishedTriggerSent = 0;
    uint8_t ReverseAnimation = 0;
    uint8_t UsePositionLocator = 1;
    uint8_t IsTweeningOut = 0;
    uint8_t AdjustPositionOnTweenIn = 0;
    uint8_t AdjustFacingOnTweenIn = 0;
    float PublicCurrentTime = 0.0f;
    float ScrubPosition = 0.0f;
    float VariableRateModification = 0.0f;
    float PercentAffectedByTimeDilation = 1.0f;
    float SpeedRateModification = 1.0f;
    TArray<FZQ_AnimationTimeSubscale> TimeSubscales;
    UZQ_AnimationFSMComponent* AnimFSM = nullptr;
    FName AnimationTimeOutputVariableName = FName_NONE;
    FName StartingSkipTimeVariableName = FName_NONE;
    FName AnimationLengthVariableName = FName_NONE;
    FName RateVariableName = FName_NONE;
    int32_t PositionLocatorTrackIndex = 0;

private:
    void ClearRootMotion();
    // The locator's motion over the step for one animation of the node.
    void ExtractRootMotion(s_hanim* Anim, float Step, bool Variant);
};

// Replaces pos, a position of the position locator, by its left-right mirrored position.
void MirrorPositionLocator(s_Vector3* pos, s_hmodel* hmodel);

// One child of a blend node. The record owns its node.
struct FAnimBlendChild {
    FName Name;
    UAnimNode* Anim = nullptr;
    float Weight = 0.0f;
    float TotalWeight = 0.0f;
    int32_t bActive = 0;
    int32_t bRelevant = 0;
    int32_t bHasRootMotion = 0;
    FBoneAtom RootMotion = {FQuat(0.0f, 0.0f, 0.0f, 1.0f), FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, 1.0f, 1.0f)};
    uint8_t bMirrorSkeleton = 0;
    int32_t DrawY = 0;
};

// A node with weighted children: passes weights down, ticks each child once all its parents have
// ticked, and tells children when they become or cease to be relevant and active.
class UAnimNodeBlendBase : public UAnimNode {
public:
    UAnimNodeBlendBase() { AddClass(TClassBit<UAnimNodeBlendBase>::Bit); }
    ~UAnimNodeBlendBase() override;
    UAnimNodeBlendBase(const UAnimNodeBlendBase&) = delete;
    UAnimNodeBlendBase& operator=(const UAnimNodeBlendBase&) = delete;

    void TickAnim(float DeltaSeconds, float TotalWeight) override;
    virtual void SetChildrenTotalWeightAccumulator(int Index, float NodeTotalWeight);
    // Passes the end of a sequence up to every parent, so that it reaches the root.
    virtual void OnChildAnimEnd(UAnimNodeSequence* seq);

    TArray<FAnimBlendChild> Children;
};

// A blend node whose children's weights move linearly toward their targets over a blend time.
class UAnimNodeBlendList : public UAnimNodeBlendBase {
public:
    UAnimNodeBlendList() { AddClass(TClassBit<UAnimNodeBlendList>::Bit); }
    void TickAnim(float DeltaSeconds, float TotalWeight) override;

    TArray<float> TargetWeight;
    float BlendTimeToGo = 0.0f;
    int32_t ActiveChildIndex = 0;
    uint8_t bPlayActiveChild = 0;
};

// A named variable of the animation machine component.
struct FZQ_AnimFSMVariable {
    FName VariableName;
    float FloatStorage[4];
    const char* StringStorage;
    void* ObjectStorage;
};

// The named variables through which the play-animation node publishes its times.
class UZQ_AnimationFSMComponent {
public:
    // The variable of that name; created zero-filled when missing and bCreate is set, else null.
    FZQ_AnimFSMVariable* FindVariable(FName Name, int bCreate);
    // Stores the value rounded to thousandths toward zero.
    void SetVariableFloat(FName Name, float Value);

    TArray<FZQ_AnimFSMVariable> Variables;
    void* AnimFSMComponentNetData[2] = {nullptr, nullptr};
};

// The arming of else-if blocks is kept per player, so that two pawns passing one shared chain at
// different times do not disarm each other's branch.
struct FScriptSkipOffset {
    const void* Cmd;
    int32_t Offset;
};

// One queued blend override for one script.
struct FScriptInterpOverrideInfo {
    FName ScriptName;
    int32_t mInterpQFrame;
    int32_t mInterpQDuration;
    uint8_t mInterpQTransitionCurveTypeID;
};

// A saved queue of blend overrides.
struct UZQ_AnimNodeScriptPlayerOverrides {
    int32_t mInterpQFrame = -1;
    int32_t mInterpQDuration = -1;
    uint8_t mInterpQTransitionCurveTypeID = 0;
    TArray<FScriptInterpOverrideInfo> mScriptInterpOverrides;
};

// The directory of the loaded script sets.
class UZQ_AnimMachine {
public:
    static FAnimScriptSetView& GetAnimScriptSetList();
};

class UZQ_AnimNodeScriptPlayer : public UAnimNodeBlendList {
public:
    // One play-animation child, weight 0.
    UZQ_AnimNodeScriptPlayer();
    ~UZQ_AnimNodeScriptPlayer() override;

    // Binds the tree to the mesh, saves the queued blend overrides and sets ScriptName (mScript) as the
    // pending script.
    void InitAnim(USkeletalMeshComponent* meshComp, UAnimNodeBlendBase* parent) override;
    void TickAnim(float DeltaSeconds, float TotalWeight) override;
    void OnBecomeActive() override {}  // activation starts nothing: the script runs from TickAnim
    // Selects the child that blends to full weight over BlendTime (at once for 0).
    void SetActiveChild(int ChildIndex, float BlendTime);
    float GetChildWeightTotal() const;
    float GetTotalTreeTime() const { return 0.0f; }
    // Removes a child record (and its node) with its target weight; beyond the count nothing.
    void RemoveChildAnimPlayer(int index);
    // The child's blend-in has ended: modes 1 and 3 become 2.
    void FinishedBlendIn();
    // The commands deferred to a tick of the blend-in.
    int IsThisCommandAnInterpCommand(void* cmd) const;
    void AddInterpScriptCommand(void* cmd);
    // After a new animation has replaced a playing one: turns the pawn by the yaw between the old and
    // the new position locator and counter-rotates the hips' blend-from pose, so that the pose blended
    // from keeps its facing; the hips' blend-from position takes their current x and y.
    void FixPositionLocatorRotation();

    // One tick: runs the script's time line with the tick's delta, which is zeroed when the time line
    // holds the animation.
    void Tick(float& deltaSeconds, UZQ_AnimNodePlayAnimation* caller = nullptr);
    // Jumps to a frame: the time, the command index and the played child follow at once.
    void SetFrame(float frame);
    // Plays newScript from its start; a null script is looked up by name.
    void SetScript(FName& ScriptName, int gotoScript, ZQ_AnimScript* newScript);
    // Starts a pending script's animation and its blend-in.
    void ApplyPendingSetAnims();
    // Sets up the blend-in of a new script; duration receives its length in seconds.
    void TransitionState(float& duration);
    // The blend-in of a script entered by a jump.
    void StartGotoScript();

    FName ScriptName = FName_NONE;
    FName mScriptNameCurrent = FName_NONE;
    UZQ_AnimMachine* mMachine = nullptr;

    ZQ_AnimScript* mScript = nullptr;
    float mCurrentTime = 0.0f;
    int32_t mCmdIndex = 0;
    int32_t mInterpMode = 0;
    int32_t mInterpQFrame = 0;
    int32_t mInterpQDuration = 0;
    uint8_t mInterpQTransitionCurveTypeID = 0;
    // Calls of SetScript with the jump flag set.
    int32_t mGotoScriptCount = 0;
    TArray<FScriptSkipOffset> mSkipOffsets;
    TArray<FScriptInterpOverrideInfo> mScriptInterpOverrides;
    // Set by a script: whether a break-out clears the blend overrides.
    int32_t mOnBreakOutClearOverrides = 0;
    UZQ_AnimNodeScriptPlayerOverrides mPreviousPlayerOverrides;
    int32_t mPendingSetAnim = 0;
    float mLastTransitionDuration = 0.016666668f;
    // The position locator's last exported matrix of the animation a new one replaced, and whether
    // the locator fix is due for the new one.
    s_Matrix4 mLastAnimExportMatrix = IDMatrix4;
    int32_t m_FixPositionLocator = 0;
    TArray<void*> mInterpScriptCommands;

private:
    // Runs the deferred commands whose tick of the blend-in has come.
    void RunInterpScriptCommands();
    // One animation's walk of the locator fix; returns with *Hip the hip rotation channel met so far.
    void FixPositionLocatorWalk(s_hanim* Anim, int AnchoredXY, struct s_hchannel** Hip);
};

// The offset this player holds for a command, -1 when it holds none.
int32_t ScriptPlayerGetSkipOffset(const UZQ_AnimNodeScriptPlayer* player, const void* cmd);
void ScriptPlayerSetSkipOffset(UZQ_AnimNodeScriptPlayer* player, const void* cmd, int32_t offset);

// The script player's names, interned at start-up in this order (FName_ApronWalk and FName_ApronIdle
// are the pawn's).
extern FName FName_IdleStance_01_Acrobat, FName_IdleStance_01_Brawler, FName_IdleStance_01_Grappler,
    FName_IdleStance_01_Striker, FName_IdleStance_01, FName_Disable, FName_AnimationFinishedTrigger,
    FName_GrabHipTossA2, FName_GrabHipTossA1, FName_PowerGrabNeckbreakerA, FName_RopeBounce,
    FName_IrishWhipRun, FName_TB_CLIMB_1, FName_TB_CLIMB_2, FName_ArmDrag, FName_ClimbToApron, FName_IrishRev,
    FName_NGrndRollLeftFaceup_Shared_01_copy, FName_GrndRollLeftFaceup_Shared_01,
    FName_NGrndRollRightFaceup_Shared_01_copy, FName_GrndRollRightFaceup_Shared_01;
void ZQ_AnimNodeScriptPlayerStaticInit();
