// The script player node: the root of a pawn's animation tree. It runs its script's time line and
// advances its play-animation child in sub-steps of at most one 1/60 s tick.
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "engine/HAnim.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/GamePawn/GamePawn.h"

namespace {
// The longest sub-step and also one script frame, since script frames count sixtieths of a second.
// ScriptBlendIn uses it as the blend length of a script that has no Interpolate command.
constexpr float TICK_SECONDS = 0.016666668f;
// Caps one call of TickAnim at about 120 sub-steps, so a long stall cannot replay an unbounded
// stretch of script.
constexpr float MAX_FRAME_SECONDS = 2.0f;
// Times up to this count as used up, so the float remainder of repeated subtraction does not cause
// an extra sub-step.
constexpr float ZERO_TIME = 0.00001f;

// a x b.
FQuat QuatProduct(const FQuat& a, const FQuat& b) {
    // The arguments are in x, y, z, w order. The product is not commutative: TickAnim keeps the
    // sum so far on the left and puts the newest step on the right.
    return FQuat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
}  // namespace

// Child 0 must be the play-animation node, because PlayChild and RunInterpScriptCommands look for
// it there. Its weight stays 0 until InitAnim finds the total weight to be zero and activates it.
UZQ_AnimNodeScriptPlayer::UZQ_AnimNodeScriptPlayer() {
    AddClass(TClassBit<UZQ_AnimNodeScriptPlayer>::Bit);
    mInterpScriptCommands.Empty(4);
    FAnimBlendChild* Child = new (Children) FAnimBlendChild();
    Child->Name = FName_NONE;
    Child->Anim = new UZQ_AnimNodePlayAnimation();
    // The blend list needs one target weight per child.
    new (TargetWeight) float(0.0f);
    // SetScript looks names up only while this pointer is set, although the list of sets itself is
    // static and common to all players.
    mMachine = new UZQ_AnimMachine();
}

// Only the machine is released here. The script is shared between pawns, so the player must not
// delete it.
UZQ_AnimNodeScriptPlayer::~UZQ_AnimNodeScriptPlayer() { delete mMachine; }

FAnimScriptSetView& UZQ_AnimMachine::GetAnimScriptSetList() { return AnimScriptSets; }

void UZQ_AnimNodeScriptPlayer::InitAnim(USkeletalMeshComponent* meshComp, UAnimNodeBlendBase*) {
    SkelComponent = meshComp;
    for (int32_t i = 0; i < Children.Num(); ++i) {
        UAnimNode* Child = Children(i).Anim;
        // A child that already has a parent was bound by an earlier call. Skipping it keeps a
        // repeated InitAnim from listing this player as its parent twice.
        if (Child == nullptr || Child->ParentNodes.Num() != 0) continue;
        Child->InitAnim(meshComp, this);
        new (Child->ParentNodes) UAnimNodeBlendBase*(this);
    }
    // The two arrays run in parallel and SetActiveChild asserts equal lengths, so a mismatch is
    // repaired before it is called. The rebuilt list gives the first child the full target.
    if (TargetWeight.Num() != Children.Num()) {
        TargetWeight.Empty();
        for (int32_t i = 0; i < Children.Num(); ++i) new (TargetWeight) float(0.0f);
        if (TargetWeight.Num() > 0) TargetWeight(0) = 1.0f;
    }
    // On the first call all weights are 0, and a blend time of 0 gives the active child its full
    // weight at once. Later calls leave existing weights alone.
    if (GetChildWeightTotal() <= ZERO_TIME) SetActiveChild(ActiveChildIndex, 0.0f);
    // The live queue is moved aside before it is cleared below. TransitionState reads this saved
    // copy when the pending script starts, while StartGotoScript reads the live queue.
    mPreviousPlayerOverrides.mInterpQFrame = mInterpQFrame;
    mPreviousPlayerOverrides.mInterpQDuration = mInterpQDuration;
    mPreviousPlayerOverrides.mInterpQTransitionCurveTypeID = mInterpQTransitionCurveTypeID;
    mPreviousPlayerOverrides.mScriptInterpOverrides.Empty();
    for (int32_t i = 0; i < mScriptInterpOverrides.Num(); ++i)
        new (mPreviousPlayerOverrides.mScriptInterpOverrides) FScriptInterpOverrideInfo(mScriptInterpOverrides(i));
    // -1 means no override is queued; 0 is a valid frame and a valid duration.
    mInterpQFrame = -1;
    mInterpQDuration = -1;
    mScriptInterpOverrides.Empty();
    // With the jump flag 0 the animation is only marked as pending, and ApplyPendingSetAnims
    // starts it. A null mScript is looked up by ScriptName.
    SetScript(ScriptName, 0, mScript);
    if (meshComp && meshComp->Owner)
        if (AGamePawn* Pawn = Cast<AGamePawn>(meshComp->Owner)) Pawn->OnAnimInitNative();
}

void UZQ_AnimNodeScriptPlayer::SetActiveChild(int ChildIndex, float BlendTime) {
    QOR_ASSERT(Children.Num() == TargetWeight.Num(), "Children.Num() == TargetWeight.Num()", "ZQ_AnimNodeScriptPlayer",
               __LINE__);
    // An index out of range selects the first child instead of failing.
    if (ChildIndex < 0 || ChildIndex >= Children.Num()) ChildIndex = 0;
    for (int32_t i = 0; i < Children.Num(); ++i) {
        TargetWeight(i) = i == ChildIndex ? 1.0f : 0.0f;
        // Only a blend time of exactly 0 moves the current weights here. Otherwise just the
        // targets change, and the blend list's tick moves the weights toward them.
        if (BlendTime == 0.0f) Children(i).Weight = TargetWeight(i);
    }
    BlendTimeToGo = BlendTime;
    ActiveChildIndex = ChildIndex;
    // A sequence child is restarted from time 0 with the looping flag and rate it already has.
    if (bPlayActiveChild)
        if (UAnimNodeSequence* Seq = Cast<UAnimNodeSequence>(Children(ChildIndex).Anim))
            Seq->PlayAnim(Seq->bLooping, Seq->Rate, 0.0f);
}

float UZQ_AnimNodeScriptPlayer::GetChildWeightTotal() const {
    // Sums the current weights, not the targets, so the result can be below 1 while a blend is
    // running.
    float Total = 0.0f;
    for (int32_t i = 0; i < Children.Num(); ++i) Total += Children(i).Weight;
    return Total;
}

void UZQ_AnimNodeScriptPlayer::RemoveChildAnimPlayer(int index) {
    if (index >= Children.Num()) return;
    delete Children(index).Anim;
    // The node is already destroyed, so the record must not keep its address while it is being
    // removed.
    Children(index).Anim = nullptr;
    Children.Remove(index);
    // Removes the same index from the parallel array, which keeps every later child matched with
    // its own target.
    TargetWeight.Remove(index);
}

void UZQ_AnimNodeScriptPlayer::FinishedBlendIn() {
    // Mode 1 is the blend-in of a pending script and mode 3 that of a jump. Mode 2 lasts until the
    // next pass of TickAnim, which positions the command index and returns to mode 0.
    if (mScript && (mInterpMode == 1 || mInterpMode == 3)) mInterpMode = 2;
}

int UZQ_AnimNodeScriptPlayer::IsThisCommandAnInterpCommand(void* cmd) const {
    for (int32_t i = 0; i < mInterpScriptCommands.Num(); ++i)
        if (mInterpScriptCommands(i) == cmd) return 1;
    return 0;
}

void UZQ_AnimNodeScriptPlayer::AddInterpScriptCommand(void* cmd) {
    // Commands are compared by address, so one that is registered again while still listed is held
    // once.
    if (!IsThisCommandAnInterpCommand(cmd)) new (mInterpScriptCommands) void*(cmd);
}

void UZQ_AnimNodeScriptPlayer::RunInterpScriptCommands() {
    if (Children.Num() == 0) return;
    UZQ_AnimNodePlayAnimation* Child = Cast<UZQ_AnimNodePlayAnimation>(Children(0).Anim);
    if (Child == nullptr) return;
    // Stays 0 when there is no running blend, so commands set for tick 0 still match.
    int32_t BlendTick = 0;
    // Scales the finished fraction of the blend to sixtieths of the transition's length. With a
    // transition of 0.5 s, a blend time of 0.5 and a timer at 0.25, the value is 60 * 0.5 * 0.25 /
    // 0.5 = 15.
    if (Child->HAnim && Child->HAnim->blendTime > 0.0f && mLastTransitionDuration > 0.0f)
        BlendTick = MathTableIndex(60.0f * mLastTransitionDuration * Child->HAnim->blendTimer / Child->HAnim->blendTime);
    for (int32_t i = 0; i < mInterpScriptCommands.Num(); ++i) {
        ZQ_AnimScriptCmd* Cmd = static_cast<ZQ_AnimScriptCmd*>(mInterpScriptCommands(i));
        // The match is exact: a command set for another tick is passed over and stays in the list.
        if (Cmd->GetInterpTickToStartCommand() != BlendTick) continue;
        Cmd->Run(this);
        // When the entry in the last position runs, the whole list is dropped, whatever ticks the
        // others had. The return is needed because the array being walked is now empty.
        if (i == mInterpScriptCommands.Num() - 1) {
            mInterpScriptCommands.Empty();
            return;
        }
    }
}

// Splits the frame into sub-steps so that the script's time line moves by at most one frame at a
// time. A delta of 0.04 s gives steps of about 0.0167, 0.0167 and 0.0067 s. Without a script the
// children are not ticked either.
void UZQ_AnimNodeScriptPlayer::TickAnim(float DeltaSeconds, float TotalWeight) {
    if (!mScript) return;
    float TimeLeft = DeltaSeconds > MAX_FRAME_SECONDS ? MAX_FRAME_SECONDS : DeltaSeconds;
    FVector Translation[2] = {FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 0.0f)};
    FQuat Rotation[2] = {FQuat(0.0f, 0.0f, 0.0f, 1.0f), FQuat(0.0f, 0.0f, 0.0f, 1.0f)};
    while (TimeLeft > ZERO_TIME) {
        if (BlendTimeToGo <= ZERO_TIME && mInterpMode == 3 && SkelComponent)
            if (AZQ_Pawn* Pawn = Cast<AZQ_Pawn>(SkelComponent->Owner)) Pawn->AimGridLookingForOtherAnimComplete = 0;
        // Each blend mode sets the remaining time to 0. The tree is still ticked once with a zero
        // step, and the loop then ends, so the rest of the frame is not played. The mode is read
        // again on each pass because a sub-step can change it.
        switch (mInterpMode) {
            case 3:
                TimeLeft = 0.0f;
                break;
            case 1:
                TimeLeft = 0.0f;
                RunInterpScriptCommands();
                break;
            // The blend-in is over, so normal play resumes with the next frame's time.
            case 2: {
                TimeLeft = 0.0f;
                mInterpMode = 0;
                int Index = 0, IsQueued = 0;
                if (ZQ_AnimScriptCmd_Interpolate* Interp = mScript->GetInterpolateCmd(Index, IsQueued)) {
                    mCmdIndex = mScript->FindCmdIndexAtFrame(Interp->mFrame);
                    // The time line must continue behind the Interpolate command, or it would meet
                    // that command again. If the command is at index 4 and the search gives 3, the
                    // index becomes 5.
                    if (mCmdIndex <= Index) mCmdIndex = Index + 1;
                }
                break;
            }
            default:
                break;
        }
        const float Step = TimeLeft < TICK_SECONDS ? TimeLeft : TICK_SECONDS;
        const int32_t Tag = SkelComponent ? SkelComponent->TickTag : 0;
        // A child ticks once per mesh frame, judged by its tag, but here it must tick in every
        // sub-step. Its tag is therefore set to a value that differs from the mesh's: 1 when that
        // is 0, otherwise 0.
        for (int32_t i = 0; i < Children.Num(); ++i)
            if (Children(i).Anim) Children(i).Anim->NodeTickTag = Tag == 0 ? 1 : 0;
        // Carrying the mesh's tag marks this player as a parent that has ticked in the current
        // frame, which the children wait for.
        NodeTickTag = Tag;
        UAnimNodeBlendList::TickAnim(Step, TotalWeight);
        for (int32_t Slot = 0; Slot < 2 && Slot < Children.Num(); ++Slot)
            if (UZQ_AnimNodePlayAnimation* Child = Cast<UZQ_AnimNodePlayAnimation>(Children(Slot).Anim)) {
                // The child's fields hold the motion of one sub-step, so it is added up here
                // before the next one replaces it.
                Translation[Slot] = FVector(Translation[Slot].x + Child->AccumulatedTranslation.x,
                                            Translation[Slot].y + Child->AccumulatedTranslation.y,
                                            Translation[Slot].z + Child->AccumulatedTranslation.z);
                Rotation[Slot] = QuatProduct(Rotation[Slot], Child->AccumulatedRotation);
            }
        TimeLeft -= TICK_SECONDS;
    }
    // Writes the frame's totals back for the readers of the root motion. When no sub-step ran,
    // this stores zero translation and the identity rotation, so the previous frame's motion is
    // not applied again.
    for (int32_t Slot = 0; Slot < 2 && Slot < Children.Num(); ++Slot)
        if (UZQ_AnimNodePlayAnimation* Child = Cast<UZQ_AnimNodePlayAnimation>(Children(Slot).Anim)) {
            Child->AccumulatedTranslation = Translation[Slot];
            Child->AccumulatedRotation = Rotation[Slot];
        }
}

void UZQ_AnimNodeScriptPlayer::Tick(float& deltaSeconds, UZQ_AnimNodePlayAnimation*) {
    if (!mScript) return;
    // The script clock stands still during a jump's blend-in. The delta is a reference, so the
    // caller sees the zero as well.
    if (mInterpMode == 3) deltaSeconds = 0.0f;
    mCurrentTime += deltaSeconds;
    float time = mCurrentTime;
    if (mScript->Run(this, time, deltaSeconds)) deltaSeconds = 0.0f;
}

namespace {

UZQ_AnimNodePlayAnimation* PlayChild(UZQ_AnimNodeScriptPlayer* Player) {
    // Null when there are no children or when the first one is of another class; callers must test
    // for it.
    return Player->Children.Num() > 0 ? Cast<UZQ_AnimNodePlayAnimation>(Player->Children(0).Anim) : nullptr;
}

// The animations a play node drives on the model: the main one and its size variant.
template <typename F>
void ForEachAnim(UZQ_AnimNodePlayAnimation* Child, F Do) {
    for (s_hanim* Anim : {Child->HAnim, Child->ShortToTallAnimSeq, Child->TallToShortAnimSeq})
        if (Anim) Do(Anim);
}

// The script's blend-in: its Interpolate command's start and length, one frame from 0 without one.
// Returns whether the command is a queued one (InterpolateQ).
bool ScriptBlendIn(UZQ_AnimNodeScriptPlayer* Player, float& Start, float& Duration) {
    // The player must have a script here. Both outputs are set before the search, so they are
    // valid even without a command.
    Start = 0.0f;
    Duration = TICK_SECONDS;
    int Index = 0, IsQueued = 0;
    ZQ_AnimScriptCmd_Interpolate* Interp = Player->mScript->GetInterpolateCmd(Index, IsQueued);
    if (!Interp) return false;
    // Frames become seconds at 60 per second: frame 30 with a duration of 12 gives a start of 0.5
    // s and a length of 0.2 s.
    Start = Interp->mFrame / 60.0f;
    Duration = Interp->mDuration / 60.0f;
    // A side effect on the player: the command's curve type replaces the stored one. Without a
    // command the old value remains.
    Player->mInterpQTransitionCurveTypeID = uint8_t(Interp->mTransitionCurveTypeID);
    return IsQueued != 0;
}

// Uses up one count for each blend-in that starts, and never takes the counter below 0.
void SpendIgnoreNextXYAnchor(UZQ_AnimNodeScriptPlayer* Player) {
    if (!Player->SkelComponent) return;
    if (AZQ_Pawn* Pawn = Cast<AZQ_Pawn>(Player->SkelComponent->Owner))
        if (Pawn->IgnoreNextXYAnchor > 0) --Pawn->IgnoreNextXYAnchor;
}

// The first queued override for this script, or null.
const FScriptInterpOverrideInfo* OverrideFor(const TArray<FScriptInterpOverrideInfo>& List, const FName& Name) {
    for (int32_t i = 0; i < List.Num(); ++i)
        if (List(i).ScriptName == Name) return &List(i);
    return nullptr;
}

}  // namespace

// Settles start and length in rising priority: the script's own command, the saved general
// override, then the saved override for this script by name. The overrides count only for a queued
// command. Without a script, duration keeps its value.
void UZQ_AnimNodeScriptPlayer::TransitionState(float& duration) {
    if (mScript) {
        float Start = 0.0f;
        const bool Queued = ScriptBlendIn(this, Start, duration);
        mInterpMode = 1;
        SpendIgnoreNextXYAnchor(this);
        if (UZQ_AnimNodePlayAnimation* Child = PlayChild(this)) {
            if (Queued) {
                UZQ_AnimNodeScriptPlayerOverrides& Saved = mPreviousPlayerOverrides;
                if (Saved.mInterpQFrame >= 0) Start = float(Saved.mInterpQFrame) / 60.0f;
                if (Saved.mInterpQDuration >= 0) duration = float(Saved.mInterpQDuration) / 60.0f;
                if (Saved.mScriptInterpOverrides.Num() > 0) {
                    if (const FScriptInterpOverrideInfo* O = OverrideFor(Saved.mScriptInterpOverrides, mScript->mName)) {
                        Start = float(O->mInterpQFrame) / 60.0f;
                        duration = float(O->mInterpQDuration) / 60.0f;
                    }
                    // The named overrides serve one queued transition and are dropped even if none
                    // matched. The saved frame and duration stay until the next InitAnim.
                    Saved.mScriptInterpOverrides.Empty();
                }
            }
            Child->CurveType = mInterpQTransitionCurveTypeID;
            // The child, the script clock and the engine animations must all begin at the same
            // time, or the script's commands would fire out of step with the pose.
            Child->SetAnimationTime(Start);
            mCurrentTime = Start;
            if (Child->AnimSeq) {
                Child->StartingTime = 0.0f;
                Child->EndingTime = Child->AnimSeq->SequenceLength;
            }
            const float Blend = duration;
            ForEachAnim(Child, [&](s_hanim* Anim) {
                Anim->blendTime = Blend;
                Anim->time = Start;
            });
        }
    }
    // Cleared even without a script, so that an unused override cannot reach a later transition.
    mInterpQFrame = -1;
    mInterpQDuration = -1;
}

// Works like TransitionState but reads the live queue, because a jump does not pass through
// InitAnim, which saves it. The length stays local, so mLastTransitionDuration is not changed.
void UZQ_AnimNodeScriptPlayer::StartGotoScript() {
    if (mScript) {
        float Start = 0.0f, Duration = 0.0f;
        const bool Queued = ScriptBlendIn(this, Start, Duration);
        mInterpMode = 3;
        SpendIgnoreNextXYAnchor(this);
        if (UZQ_AnimNodePlayAnimation* Child = PlayChild(this)) {
            if (Queued) {
                if (mInterpQFrame >= 0) Start = float(mInterpQFrame) / 60.0f;
                if (mInterpQDuration >= 0) Duration = float(mInterpQDuration) / 60.0f;
                // An override for this script by name wins over the general one and also brings
                // its own curve type.
                if (const FScriptInterpOverrideInfo* O = OverrideFor(mScriptInterpOverrides, mScript->mName)) {
                    Start = float(O->mInterpQFrame) / 60.0f;
                    Duration = float(O->mInterpQDuration) / 60.0f;
                    mInterpQTransitionCurveTypeID = O->mInterpQTransitionCurveTypeID;
                }
            }
            if (Child->HAnim) {
                Child->HAnim->blendTime = Duration;
                Child->HAnim->time = Start;
                Child->SetAnimationTime(Start);
            }
            for (s_hanim* Anim : {Child->ShortToTallAnimSeq, Child->TallToShortAnimSeq})
                if (Anim) {
                    Anim->blendTime = Duration;
                    Anim->time = Start;
                }
        }
        // The list is emptied whether or not the script's command was a queued one.
        mScriptInterpOverrides.Empty();
        mCurrentTime = Start;
    }
    mInterpQFrame = -1;
    mInterpQDuration = -1;
}

// The second half of SetScript without the jump flag: it starts the animation that was marked as
// pending, then the blend-in.
void UZQ_AnimNodeScriptPlayer::ApplyPendingSetAnims() {
    if (!mPendingSetAnim) return;
    if (UZQ_AnimNodePlayAnimation* Child = PlayChild(this)) {
        Child->SetPendingAnim();
        if (Child->AnimSeq) {
            Child->InitAnim(SkelComponent, this);
            Child->StartingTime = 0.0f;
            Child->EndingTime = Child->AnimSeq->SequenceLength;
        }
        // Restart rewinds the child, so it must come before TransitionState, which sets the real
        // start time. In the other order that start would be lost.
        Child->Restart();
        mPendingSetAnim = 0;
    }
    TransitionState(mLastTransitionDuration);
    if (mScript) FixPositionLocatorRotation();
}

// Frame 90 becomes 1.5 s. Moving the command index along with the time makes the script continue
// from the new place.
void UZQ_AnimNodeScriptPlayer::SetFrame(float frame) {
    mCurrentTime = frame / 60.0f;
    if (mScript) mCmdIndex = mScript->FindCmdIndexAtFrame(frame);
    UZQ_AnimNodePlayAnimation* Child = PlayChild(this);
    if (!Child) return;
    const float Time = frame / 60.0f;
    Child->SetAnimationTime(Time);
    ForEachAnim(Child, [&](s_hanim* Anim) {
        // A zero blend time and timer end any blend, so the pose of the frame shows at once.
        Anim->blendTime = 0.0f;
        Anim->blendTimer = 0.0f;
        Anim->time = Time;
        // Going back to the start also rewinds the animation's event channel, so its events are
        // read from the first one again. The search stops at the first such channel.
        if (Time <= 0.0f)
            for (s_hchannel* Channel = Anim->channels; Channel; Channel = Channel->next)
                if (Channel->type == ANIM_EVENT) {
                    Channel->dataIndex = 0;
                    break;
                }
    });
}

void UZQ_AnimNodeScriptPlayer::SetScript(FName& Name, int gotoScript, ZQ_AnimScript* newScript) {
    mScript = newScript;
    mCurrentTime = 0.0f;
    mCmdIndex = 0;
    // Drops any blend-in of the previous script; StartGotoScript or TransitionState sets the mode
    // for the new one.
    mInterpMode = 0;
    if (gotoScript) ++mGotoScriptCount;
    // The name Disable means to run no script, so it is neither looked up nor reported as not
    // found.
    if (mMachine && !mScript && !(Name == FName_Disable)) {
        FAnimScriptSetView& Sets = UZQ_AnimMachine::GetAnimScriptSetList();
        // The first set that knows the name wins, so the order of the sets matters when two hold
        // the same name.
        for (int32_t i = 0; i < Sets.Num() && !mScript; ++i) {
            UZQ_AnimScript* Holder = Sets(i);
            if (Holder && Holder->GetSet()) mScript = Holder->GetSet()->Find(Name);
        }
    }
    mScriptNameCurrent = Name;
    UZQ_AnimNodePlayAnimation* Child = PlayChild(this);
    // A script without a valid animation name still becomes current and runs its commands, but it
    // starts no new animation.
    if (mScript && mScript->mAnimName.Index >= 0 && mScript->mAnimName.Index < FNAME_MAX && Child) {
        Child->SetAnim(mScript);
        // A jump does at once what ApplyPendingSetAnims otherwise does later. Restart again comes
        // before the blend-in is set up, because it rewinds the child.
        if (gotoScript) {
            Child->SetPendingAnim();
            // If the animation could not be started, the script is given up. The early return also
            // skips the idle handling and the assertion below.
            if (!Child->AnimSeq) {
                mScript = nullptr;
                return;
            }
            Child->InitAnim(SkelComponent, this);
            Child->StartingTime = 0.0f;
            Child->EndingTime = Child->AnimSeq->SequenceLength;
            Child->Restart();
            StartGotoScript();
            FixPositionLocatorRotation();
        } else {
            mPendingSetAnim = 1;
        }
    }
    if (mScript || Name == FName_Disable) return;
    // An idle stance that cannot be found is tolerated. The pawn's state machine is told that the
    // animation has finished, so it does not wait for an end that would never come. Other names
    // reach the assertion.
    const FName* IdleStances[] = {&FName_IdleStance_01_Acrobat, &FName_IdleStance_01_Brawler,
                                  &FName_IdleStance_01_Grappler, &FName_IdleStance_01_Striker, &FName_IdleStance_01};
    for (const FName* Idle : IdleStances)
        if (Name == *Idle) {
            AGamePawn* Pawn = SkelComponent ? Cast<AGamePawn>(SkelComponent->Owner) : nullptr;
            if (Pawn && Pawn->AnimFSM) {
                UZQ_AnimFSMTrigger Trigger;
                Trigger.InternalName = FName_AnimationFinishedTrigger;
                Pawn->AnimFSM->ProcessTrigger(&Trigger, -1.0f, Pawn);
                Trigger.CleanUp();
            }
            return;
        }
    QOR_ASSERT_MSG(false, "mScript != NULL", "ZQ_AnimNodeScriptPlayer", __LINE__, "Unable to find AnimScript %s\n",
                   Name.GetName());
}

int32_t ScriptPlayerGetSkipOffset(const UZQ_AnimNodeScriptPlayer* player, const void* cmd) {
    for (int32_t i = 0; i < player->mSkipOffsets.Num(); ++i)
        if (player->mSkipOffsets(i).Cmd == cmd) return player->mSkipOffsets(i).Offset;
    return -1;
}

void ScriptPlayerSetSkipOffset(UZQ_AnimNodeScriptPlayer* player, const void* cmd, int32_t offset) {
    // Updates an existing entry in place, so each command has at most one offset and the search
    // above cannot meet an outdated one.
    for (int32_t i = 0; i < player->mSkipOffsets.Num(); ++i)
        if (player->mSkipOffsets(i).Cmd == cmd) {
            player->mSkipOffsets(i).Offset = offset;
            return;
        }
    new (player->mSkipOffsets) FScriptSkipOffset{cmd, offset};
}

FName FName_IdleStance_01_Acrobat, FName_IdleStance_01_Brawler, FName_IdleStance_01_Grappler, FName_IdleStance_01_Striker,
    FName_IdleStance_01, FName_Disable, FName_AnimationFinishedTrigger, FName_GrabHipTossA2, FName_GrabHipTossA1, FName_PowerGrabNeckbreakerA, FName_RopeBounce, FName_IrishWhipRun,
    FName_TB_CLIMB_1, FName_TB_CLIMB_2, FName_ArmDrag, FName_ClimbToApron, FName_IrishRev,
    FName_NGrndRollLeftFaceup_Shared_01_copy, FName_GrndRollLeftFaceup_Shared_01,
    FName_NGrndRollRightFaceup_Shared_01_copy, FName_GrndRollRightFaceup_Shared_01;

// Must run before SetScript compares names, since the globals receive their texts only here.
void ZQ_AnimNodeScriptPlayerStaticInit() {
    // The variable's name and its text can differ: FName_IrishWhipRun, for example, holds
    // RunFwd_Shared_01. Search by the text when matching a script.
    const struct {
        FName* name;
        const char* text;
    } names[] = {
        {&FName_IdleStance_01_Acrobat, "IdleStance_01_Acrobat"},
        {&FName_IdleStance_01_Brawler, "IdleStance_01_Brawler"},
        {&FName_IdleStance_01_Grappler, "IdleStance_01_Grappler"},
        {&FName_IdleStance_01_Striker, "IdleStance_01_Striker"},
        {&FName_IdleStance_01, "IdleStance_01"},
        {&FName_Disable, "Disable"},
        {&FName_AnimationFinishedTrigger, "AnimationFinishedTrigger"},
        {&FName_ApronWalk, "ApronWalk"},
        {&FName_ApronIdle, "ApronIdle"},
        {&FName_GrabHipTossA2, "GrabHipToss_A_Shared_02"},
        {&FName_GrabHipTossA1, "GrabHipToss_A_Shared_01"},
        {&FName_PowerGrabNeckbreakerA, "PowerGrabNeckBreaker_A_Shared_01"},
        {&FName_RopeBounce, "RopeBounce_Shared_02"},
        {&FName_IrishWhipRun, "RunFwd_Shared_01"},
        {&FName_TB_CLIMB_1, "TBCLIMB_CLIMBING_SHARED_02"},
        {&FName_TB_CLIMB_2, "TBClimb_In_SHARED_02"},
        {&FName_ArmDrag, "GrabArmDrag_A_Shared_01"},
        {&FName_ClimbToApron, "RingClimbThruRopes_Shared_01"},
        {&FName_IrishRev, "GrabIrishWhip_Reversal_A_01"},
        {&FName_NGrndRollLeftFaceup_Shared_01_copy, "!GrndRollLeftFaceup_Shared_01_copy"},
        {&FName_GrndRollLeftFaceup_Shared_01, "GrndRollLeftFaceup_Shared_01"},
        {&FName_NGrndRollRightFaceup_Shared_01_copy, "!GrndRollRightFaceup_Shared_01_copy"},
        {&FName_GrndRollRightFaceup_Shared_01, "GrndRollRightFaceup_Shared_01"},
    };
    // Assigns in table order, which fixes the order in which new names are interned; moving a row
    // can change name indices.
    for (const auto& n : names) *n.name = FName(n.text);
}
