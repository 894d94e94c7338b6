// The sequence node: starts the engine animation of the script's table row on the pawn's model, keeps
// the game-side play clock, passes the animation's end up the tree and picks the size variant of a
// paired move.
#include <cmath>

#include "GameTables.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/AnimFSM/AnimFSMUpdate.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Sound.h"

// Body scales that map to 0 and 1 in SetBlendRatios. With 0.9 and 1.2, a scale of 1.05 becomes
// 0.5.
float UAnimNodeSequence::AttackerMinHigh = 0.9f;
float UAnimNodeSequence::AttackerMaxHigh = 1.2f;
float UAnimNodeSequence::VictimMinHigh = 0.9f;
float UAnimNodeSequence::VictimMaxHigh = 1.2f;

namespace {

constexpr uint32_t kMirroredFlag = 0x10000000u;

// Null when the node has no component or when its owner is not a game pawn, so callers test the
// result.
AGamePawn* OwnerPawn(const UAnimNode* Node) {
    return Node->SkelComponent ? Cast<AGamePawn>(Node->SkelComponent->Owner) : nullptr;
}

// The end of the state as if the animation had finished: the pawn's machine is told at once.
void SendAnimationFinished(AGamePawn* Pawn) {
    if (!Pawn || !Pawn->AnimFSM) return;
    UZQ_AnimFSMTrigger Trigger;
    Trigger.Init(nullptr, 35, 0);
    Trigger.InternalName = FName_AnimationFinishedTrigger;
    Pawn->AnimFSM->ProcessTrigger(&Trigger, -1.0f, Pawn);
    Trigger.CleanUp();
}

// Applied alike to the main animation and to a size variant, so both start with the same time and
// data flags.
void SetStartFlags(s_hanim* Anim) {
    Anim->flags |= HANIM_Freeze_Time;
    Anim->flags &= ~(HANIM_Data_Flags | HANIM_Blend_Static);
}

float PawnScale(const AGamePawn* Pawn) { return Pawn->CharacterDataAsset ? Pawn->CharacterDataAsset->Scale : 1.0f; }

}  // namespace

// Limits a to the range from -b to b and expects b not to be negative: 5 with limit 3 gives 3, and
// -5 gives -3.
float AbsClamp(float a, float b) {
    if (a > b) return b;
    if (a < -b) return -b;
    return a;
}

void UAnimNodeSequence::AnimSetsUpdated() {
    UAnimNode::AnimSetsUpdated();
    SetAnim(AnimSeqName);
}

void UAnimNodeSequence::SetAnim(FName) {
    QOR_ASSERT_MSG(false, "0", "AnimNodeSequence", __LINE__, "This function is obsolete!!\n");
}

// Only records the name and table row; nothing starts until SetPendingAnim. The two renamed cases
// change the name alone, and the row stays the one stored in the script.
void UAnimNodeSequence::SetAnim(ZQ_AnimScript* script) {
    AnimSeqName = script->mAnimName;
    AnimSeqIndex = script->mAnimResourceIndex;
    AnimLinkupIndex = -1;
    if (AnimSeqName == FName_NGrndRollLeftFaceup_Shared_01_copy) {
        DEBUG_PRINT("Product Review Hack - Animation Names\n");
        AnimSeqName = FName_GrndRollLeftFaceup_Shared_01;
    } else if (AnimSeqName == FName_NGrndRollRightFaceup_Shared_01_copy) {
        DEBUG_PRINT("Product Review Hack - Animation Names\n");
        AnimSeqName = FName_GrndRollRightFaceup_Shared_01;
    }
}

// Starts the row chosen by SetAnim. The steps are ordered around the old animation: its size
// variant is stopped and its export matrix saved before HAnim is replaced. Any failure drops to
// one common exit that clears model, pawn and node, then reports the animation as finished so that
// the pawn's state doesn't wait for an end that can't come.
void UAnimNodeSequence::SetPendingAnim() {
    AGamePawn* Pawn = OwnerPawn(this);
    s_hmodel* Model = SkelComponent ? SkelComponent->HModel : nullptr;
    const int32_t resource = AnimSeqIndex;
    QOR_ASSERT_MSG(resource >= 0, "(resource >= 0)", "AnimNodeSequence", __LINE__, "Unable to load animation %s\n",
                   AnimSeqName.GetName());
    // A row beyond the table is as wrong as a negative one.
    QOR_ASSERT_MSG(resource < QOR_ANIM_COUNT, "(resource >= 0)", "AnimNodeSequence", __LINE__,
                   "Unable to load animation %s\n", AnimSeqName.GetName());
    const QorAnim& Row = QorAnims[resource];
    UZQ_AnimNodeScriptPlayer* Player = Pawn ? Pawn->ScriptPlayer : nullptr;
    bool Failed = false;
    if (!HAnimIsAnimLoaded(uint32_t(Row.animID)) || !Model) {
        DEBUG_PRINT("Animation not loaded %s\n", AnimSeqName.GetName());
        Failed = true;
    }
    if (!Failed) {
        HModelStopAnim2(Model);
        ShortToTallAnimSeq = TallToShortAnimSeq = nullptr;
        if (Player) {
            Player->m_FixPositionLocator = 0;
            // Without a previous animation there is no old locator direction to compare with, so
            // no rotation fix is requested.
            if (HAnim) {
                // Must be read before HModelPlayAnim replaces HAnim; FixPositionLocatorWalk uses
                // it as the old orientation.
                Player->mLastAnimExportMatrix = HAnim->lastExportMatrix;
                Player->m_FixPositionLocator = 1;
            }
        }
        const uint32_t SysFlags = Player && Player->mScript && Player->mScript->m_bIsMirrored ? kMirroredFlag : 0u;
        HAnim = HModelPlayAnim(Model, uint32_t(Row.animID), 1.0f, 0, SysFlags);
        // Size variants need both table entries: a row with -1 in either one plays the main
        // animation alone.
        if (Row.animSID != -1 && Row.animTID != -1 && Pawn) {
            SetBlendRatios(Pawn);
            // At most one variant is layered on top. alpha1 at 1 means none is wanted; a positive
            // alpha0 selects animSID, otherwise animTID plays with weight alpha2. If the selected
            // one isn't loaded, the other doesn't replace it.
            if (alpha1 < 1.0f) {
                if (alpha0 > 0.0f && HAnimIsAnimLoaded(uint32_t(Row.animSID))) {
                    ShortToTallAnimSeq = HModelPlayAnim2(Model, uint32_t(Row.animSID), 0, alpha0);
                    TallToShortAnimSeq = nullptr;
                    if (ShortToTallAnimSeq) SetStartFlags(ShortToTallAnimSeq);
                } else if (alpha0 <= 0.0f && HAnimIsAnimLoaded(uint32_t(Row.animTID))) {
                    TallToShortAnimSeq = HModelPlayAnim2(Model, uint32_t(Row.animTID), 0, alpha2);
                    ShortToTallAnimSeq = nullptr;
                    if (TallToShortAnimSeq) SetStartFlags(TallToShortAnimSeq);
                }
            }
        }
        if (Pawn) {
            Pawn->TicksInCurrentAnim = 0.0f;
            Pawn->bStateChangeAnimRelevant = 1;
        }
        if (!HAnim) {
            DEBUG_PRINT("UAnimNodeSequence::SetPendingAnim - Missing Animations %s\n", AnimSeqName.GetName());
            Failed = true;
        }
    }
    if (Failed) {
        AnimSeq = nullptr;
        if (Player) Player->m_FixPositionLocator = 0;
        if (Model) {
            HModelStopAnim(Model);
            HModelSetUpdateCallback(Model, nullptr, Pawn, 0);
        }
        HAnim = nullptr;
        if (Pawn) {
            Pawn->PawnHAnim = nullptr;
            Pawn->lastAnimId = 0;
        }
        // Comes last because the machine reacts inside the call and has to find the pawn and model
        // already cleared.
        SendAnimationFinished(Pawn);
        return;
    }
    SetStartFlags(HAnim);
    if (!AnimSeq) AnimSeq = &AnimSeqInstance;
    // The sequence object takes its length and rate from the engine animation, so the clock in
    // TickAnim and AdvanceBy measures against what the model really plays.
    AnimSeq->SequenceLength = HAnim->timeEnd;
    AnimSeq->RateScale = HAnim->timeScale;
    // Only the derived play node has these tween settings; they start afresh with each animation.
    if (UZQ_AnimNodePlayAnimation* Play = Cast<UZQ_AnimNodePlayAnimation>(this)) {
        Play->IsTweeningOut = 1;
        Play->AdjustPositionOnTweenIn = 0;
        Play->AdjustFacingOnTweenIn = 0;
    }
    PlayAnim(0, 1.0f, 0.0f);
    if (Pawn) {
        Pawn->PawnHAnim = HAnim;
        Pawn->lastAnimId = Row.animID;
        // Called once the pawn already carries the new animation and its id, so the handler sees
        // the new values.
        Pawn->NativeOnAnimBegin(nullptr);
    }
    HModelSetUpdateCallback(Model, nullptr, Pawn, 0);
    HAnimSetEventFunc(HAnim, PlaySoundCallback, Pawn);
}

// Turns the body scales of the two partners into weights: alpha1 for the main animation, alpha0
// and alpha2 for the variants. Both partners compute the same attacker and victim interpolants,
// each from its own side, so they choose the same direction. The defaults set first mean the main
// animation alone.
void UAnimNodeSequence::SetBlendRatios(AGamePawn* pawn) {
    alpha0 = 0.0f;
    alpha1 = 1.0f;
    alpha2 = 0.0f;
    myScale = 1.0f;
    const AnimFSMState* State = pawn->AnimFSM ? pawn->AnimFSM->CurrentState : nullptr;
    if (State) {
        if (pawn->bIsPuppetMaster) {
            AGamePawn* Victim = static_cast<AGamePawn*>(pawn->GetOpponentFromTargetEnum(int(State->SlaveTargetType)));
            if (Victim) {
                QOR_ASSERT(pawn, "AtackerPawn", "AnimNodeSequence", __LINE__);
                myScale = PawnScale(pawn);
                const float VictimScale = PawnScale(Victim);
                AttackerIntepolant = (myScale - AttackerMinHigh) / (AttackerMaxHigh - AttackerMinHigh);
                VictimIntepolant = (VictimScale - VictimMinHigh) / (VictimMaxHigh - VictimMinHigh);
                // Partners less than 0.1 apart in scale count as equal and keep the default
                // weights.
                if (std::fabs(VictimScale - myScale) < 0.1f) return;
            }
        } else if (AGamePawn* Master = State->MasterPawn ? Cast<AGamePawn>(State->MasterPawn) : nullptr) {
            // The puppet's side: the master supplies the attacker's scale and this pawn the
            // victim's.
            myScale = PawnScale(pawn);
            const float MasterScale = PawnScale(Master);
            AttackerIntepolant = (MasterScale - AttackerMinHigh) / (AttackerMaxHigh - AttackerMinHigh);
            VictimIntepolant = (myScale - VictimMinHigh) / (VictimMaxHigh - VictimMinHigh);
            if (std::fabs(myScale - MasterScale) < 0.1f) return;
        }
    }
    const float A = AttackerIntepolant, V = VictimIntepolant;
    // With the default ranges 0.05 is a scale difference of only 0.015, so for a pair the check on
    // the scales has already caught it.
    if (std::fabs(A - V) < 0.05f) {
        alpha0 = 0.0f;
        alpha1 = 1.0f;
        alpha2 = 0.0f;
        return;
    }
    const float m = (A + V) / 2.0f;
    // The distance of the point (A, V) from the diagonal, scaled so that d is practically |A - V|.
    // Scales 0.9 and 1.05 give A = 0, V = 0.5 and d = 0.5, hence alpha0 = 0.5 and alpha1 = 0.5.
    float d = std::sqrt((A - m) * (A - m) + (V - m) * (V - m)) / 0.7072f;
    // The limits keep alpha1 between 0.001 and 0.995. It is thus below 1, which is what
    // SetPendingAnim tests before it looks for a variant.
    d = d < 0.005f ? 0.005f : (d > 0.999f ? 0.999f : d);
    // A smaller attacker goes to the short-to-tall side, a larger one to the tall-to-short side.
    if (A < V) {
        alpha0 = d;
        alpha1 = 1.0f - d;
        alpha2 = 0.0f;
    } else {
        alpha0 = 0.0f;
        alpha1 = 1.0f - d;
        alpha2 = d;
    }
}

void UAnimNodeSequence::PlayAnim(int bLoop, float rate, float startTime) {
    CurrentTime = PreviousTime = startTime;
    Rate = rate;
    bLooping = bLoop;
    bPlaying = 1;
}

void UAnimNodeSequence::TickAnim(float dt, float) {
    // A node in a synch group is not advanced here.
    if (!(SynchGroupName == FName_NONE)) return;
    PreviousTime = CurrentTime;
    if (bPlaying && AnimSeq) AdvanceBy(dt * Rate * AnimSeq->RateScale, dt, 1);
}

// Moves the clock by moveDelta sequence seconds during dt real seconds. Notifies go out before the
// move because IssueNotifies measures from the old CurrentTime.
void UAnimNodeSequence::AdvanceBy(float moveDelta, float dt, int bFireNotifies) {
    if (!AnimSeq || moveDelta == 0.0f || dt == 0.0f) return;
    if (bFireNotifies && !bNoNotifies && NodeTotalWeight >= NotifyWeightThreshold && moveDelta > 0.0f) {
        IssueNotifies(moveDelta);
        // A notify handler can reach this node and clear its sequence, so the pointer is tested
        // again.
        if (!AnimSeq) return;
    }
    CurrentTime += moveDelta;
    const float Length = AnimSeq->SequenceLength;
    // A looping sequence without length has nowhere to wrap to: it ends like a non-looping one.
    const bool Loops = bLooping && Length > 0.0f;
    // Strictly greater: landing exactly on the length doesn't end the animation until the next
    // advance.
    if (CurrentTime > Length) {
        if (Loops) {
            CurrentTime = std::fmod(CurrentTime, Length);
        } else {
            // Converts the overshoot back to real time. With length 1, position 0.95, rate 2 and
            // dt 0.05 the clock reaches 1.05; the excess is 0.05 / 2 = 0.025 s, leaving 0.025 s as
            // played.
            const float rate = moveDelta / dt;
            const float excess = (CurrentTime - Length) / rate;
            CurrentTime = Length;
            // Position and playing flag are settled before OnAnimEnd, so a parent that restarts
            // the node from the callback isn't overwritten.
            bPlaying = 0;
            OnAnimEnd(dt - excess, excess);
        }
    } else if (CurrentTime < 0.0f) {
        if (Loops) {
            CurrentTime = std::fmod(CurrentTime, Length);
            // fmod keeps the sign of its first argument: -0.25 in a sequence of length 1 stays
            // -0.25 and becomes 0.75 here.
            if (CurrentTime < 0.0f) CurrentTime += Length;
        } else {
            // Playing backwards past the start makes the excess negative, so adding it to dt gives
            // the part really played.
            const float excess = CurrentTime / std::fabs(moveDelta / dt);
            CurrentTime = 0.0f;
            bPlaying = 0;
            OnAnimEnd(dt + excess, excess);
        }
    }
}

// Clamps to the sequence, allowing 0.0001 beyond its end. Only a forward move fires notifies. A
// silent move also shifts PreviousTime, so the jump doesn't look like played time.
void UAnimNodeSequence::SetPosition(float newTime, int bFireNotifies) {
    const float Length = AnimSeq ? AnimSeq->SequenceLength : 0.0f;
    if (newTime < 0.0f) newTime = 0.0f;
    if (newTime > Length + 0.0001f) newTime = Length + 0.0001f;
    const float delta = newTime - CurrentTime;
    if (bFireNotifies && delta > 0.0f && !bNoNotifies && NodeTotalWeight >= NotifyWeightThreshold)
        IssueNotifies(delta);
    CurrentTime = newTime;
    if (!bFireNotifies) PreviousTime = CurrentTime;
}

// Fires the events from CurrentTime up to, but not including, CurrentTime + deltaTime; one exactly
// at the far edge is left for the next step. Events must be sorted by time, because the walk takes
// the gap between neighbours.
void UAnimNodeSequence::IssueNotifies(float deltaTime) {
    if (!AnimSeq) return;
    const TArray<FAnimNotifyEvent>& Events = AnimSeq->Notifies;
    const int32_t N = Events.Num();
    if (N == 0) return;
    const float Length = AnimSeq->SequenceLength;
    int32_t Next = -1;
    float Best = 0.0f;
    for (int32_t i = 0; i < N; ++i) {
        float dist = Events(i).Time - CurrentTime;
        if (dist < 0.0f) {
            if (!bLooping) continue;
            // In a loop an event behind the clock comes round again after the wrap.
            dist += Length;
        }
        if (Next < 0 || dist < Best) {
            Next = i;
            Best = dist;
        }
    }
    if (Next < 0) return;
    bIsIssuingNotifies = 1;
    float timeToGo = deltaTime - Best;
    int32_t i = Next;
    // Worked case: looping, length 1, events at 0.2 and 0.9, clock 0.85, step 0.4. Best is 0.05
    // and 0.35 remains, so 0.9 fires; the gap across the wrap is 0.3, leaving 0.05, so 0.2 fires;
    // the next gap of 0.7 ends the walk.
    while (timeToGo > 0.0f) {
        if (Events(i).Notify) Events(i).Notify->Notify(this);
        const int32_t next = (i + 1) % N;
        float gap = Events(next).Time - Events(i).Time;
        if (next == 0) {
            if (!bLooping) {
                bIsIssuingNotifies = 0;
                return;
            }
            gap += Length;
        }
        timeToGo -= gap;
        i = next;
    }
    bIsIssuingNotifies = 0;
}

void UAnimNodeSequence::OnAnimEnd(float, float) {
    for (int32_t i = 0; i < ParentNodes.Num(); ++i) ParentNodes(i)->OnChildAnimEnd(this);
}

float UAnimNodeSequence::GetNormalizedPosition() {
    if (!AnimSeq || AnimSeq->SequenceLength <= 0.0f) return 0.0f;
    const float p = CurrentTime / AnimSeq->SequenceLength;
    return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}

float UAnimNodeSequence::GetGlobalPlayRate() { return AnimSeq ? Rate * AnimSeq->RateScale : Rate; }

// Real seconds for one pass: 3 s of animation at a global rate of 1.5 last 2 s. A zero rate gives
// 0 instead of a division by zero.
float UAnimNodeSequence::GetAnimPlaybackLength() {
    if (!AnimSeq) return 0.0f;
    const float rate = GetGlobalPlayRate();
    return rate == 0.0f ? 0.0f : AnimSeq->SequenceLength / rate;
}

float UAnimNodeSequence::GetTimeLeft() {
    if (!AnimSeq) return 0.0f;
    const float rate = GetGlobalPlayRate();
    // A stopped or reversed sequence reports no time left. Written as a negation so that a NaN
    // rate is caught too.
    if (!(rate > 0.0f)) return 0.0f;
    const float left = AnimSeq->SequenceLength - CurrentTime;
    return (left > 0.0f ? left : 0.0f) / rate;
}

float UAnimNodeSequence::GetRawAnimPlaybackLength() { return AnimSeq ? AnimSeq->SequenceLength : 0.0f; }

void UAnimNodeSequence::GetBoneAtoms(TArray<FBoneAtom>& Atoms, const TArray<uint8_t>&, FBoneAtom& RootMotionDelta,
                                     int& bHasRootMotion) {
    if (GetCachedResults(Atoms, RootMotionDelta, bHasRootMotion)) return;
    GetAnimationPose(AnimSeq, AnimLinkupIndex, Atoms, RootMotionDelta, bHasRootMotion);
    SaveCachedResults(Atoms, RootMotionDelta, bHasRootMotion);
}

// Writes only the root motion, as an identity transform; Atoms stays as the caller passed it.
void UAnimNodeSequence::GetAnimationPose(UAnimSequence*, int, TArray<FBoneAtom>&, FBoneAtom& RootMotionDelta,
                                         int& bHasRootMotion) {
    QOR_ASSERT(SkelComponent, "SkelComponent", "AnimNodeSequence", __LINE__);
    QOR_ASSERT(SkelComponent->SkeletalMesh, "SkelComponent->SkeletalMesh", "AnimNodeSequence", __LINE__);
    RootMotionDelta = FBoneAtom{FQuat(0.0f, 0.0f, 0.0f, 1.0f), FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, 1.0f, 1.0f)};
    bHasRootMotion = 0;
}
