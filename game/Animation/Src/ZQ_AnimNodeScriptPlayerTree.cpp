// The animation node tree's base classes: nodes, blend nodes, the blend list and the machine
// component's named variables.
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"

#include <cstring>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"

namespace {
constexpr float ZERO_WEIGHT = 0.00001f;
}

void UAnimNode::InitAnim(USkeletalMeshComponent* meshComp, UAnimNodeBlendBase*) { SkelComponent = meshComp; }

void UAnimNode::TickAnim(float, float) {}

void UAnimNode::AnimSetsUpdated() {
    if (SkelComponent) NodeTickTag = SkelComponent->TickTag;
}

// Needs SkelComponent as soon as the node has a parent; a node without parents returns 0 without
// touching it.
int UAnimNode::CountNumParentsTicked() const {
    int Count = 0;
    for (int32_t i = 0; i < ParentNodes.Num(); ++i)
        if (ParentNodes(i)->NodeTickTag == SkelComponent->TickTag) ++Count;
    return Count;
}

void UAnimNode::SaveCachedResults(const TArray<FBoneAtom>& Atoms, const FBoneAtom& RootMotionDelta,
                                  int bHasRootMotion) {
    QOR_ASSERT(SkelComponent, "SkelComponent", "AnimNode", __LINE__);
    // With fewer than two parents nobody asks for the pose a second time in a tick, so no copy is
    // kept. The tag is still stamped, but the emptied list makes GetCachedResults miss on size for
    // any request that has bones.
    if (ParentNodes.Num() < 2) {
        CachedBoneAtoms.Empty();
    } else {
        CachedBoneAtoms = Atoms;
        CachedRootMotionDelta = RootMotionDelta;
        bCachedHasRootMotion = bHasRootMotion;
    }
    NodeCachedAtomsTag = SkelComponent->CachedAtomsTag;
}

// The caller must size Atoms before the call, since a differing count is treated as a miss. On a
// miss the outputs stay untouched.
int UAnimNode::GetCachedResults(TArray<FBoneAtom>& Atoms, FBoneAtom& RootMotionDelta, int& bHasRootMotion) {
    QOR_ASSERT(SkelComponent, "SkelComponent", "AnimNode", __LINE__);
    if (NodeCachedAtomsTag != SkelComponent->CachedAtomsTag || CachedBoneAtoms.Num() != Atoms.Num()) return 0;
    Atoms = CachedBoneAtoms;
    RootMotionDelta = CachedRootMotionDelta;
    bHasRootMotion = bCachedHasRootMotion;
    return 1;
}

// A blend node owns its child nodes.
UAnimNodeBlendBase::~UAnimNodeBlendBase() {
    for (int32_t i = 0; i < Children.Num(); ++i) {
        delete Children(i).Anim;
        Children(i).Anim = nullptr;
    }
}

// Adds instead of assigning because several parents may feed one child: a node total of 0.5 and an
// entry weight of 0.4 contribute 0.2. The entry must hold a node; TickAnim checks that first.
void UAnimNodeBlendBase::SetChildrenTotalWeightAccumulator(int Index, float NodeTotal) {
    FAnimBlendChild& Child = Children(Index);
    Child.TotalWeight = NodeTotal * Child.Weight;
    Child.Anim->TotalWeightAccumulator += Child.TotalWeight;
}

void UAnimNodeBlendBase::OnChildAnimEnd(UAnimNodeSequence* seq) {
    for (int32_t i = 0; i < ParentNodes.Num(); ++i) ParentNodes(i)->OnChildAnimEnd(seq);
}

// Works in two passes: all children first receive their share of this node's weight, then those
// that are ready are ticked.
void UAnimNodeBlendBase::TickAnim(float DeltaSeconds, float TotalWeight) {
    if (SkelComponent)
        for (int32_t i = 0; i < Children.Num(); ++i)
            if (Children(i).Anim) SetChildrenTotalWeightAccumulator(i, TotalWeight);
    for (int32_t i = 0; i < Children.Num(); ++i) {
        FAnimBlendChild& Entry = Children(i);
        UAnimNode* Child = Entry.Anim;
        if (Child == nullptr) continue;
        // A child with several parents waits for the last of them, when its accumulator holds
        // every share.
        if (Child->ParentNodes.Num() != Child->CountNumParentsTicked()) continue;
        if (Child->NodeTickTag == Child->SkelComponent->TickTag) continue;
        // Shares of 0.7 and 0.6 add up to 1.3 and are capped at 1. The accumulator is then zeroed
        // for the next tick.
        Child->NodeTotalWeight = Child->TotalWeightAccumulator > 1.0f ? 1.0f : Child->TotalWeightAccumulator;
        Child->TotalWeightAccumulator = 0.0f;
        // Relevance follows the child's total weight over all parents and changes before its tick;
        // activity, further down, follows this entry's own weight and changes after it.
        if (!Entry.bRelevant && Child->NodeTotalWeight > ZERO_WEIGHT) {
            Child->OnBecomeRelevant();
            Entry.bRelevant = 1;
        } else if (Entry.bRelevant && Child->NodeTotalWeight <= ZERO_WEIGHT) {
            Child->OnCeaseRelevant();
            Entry.bRelevant = 0;
        }
        // Stamped before the child's TickAnim, because its own children count it as a ticked
        // parent by this tag.
        Child->NodeTickTag = Child->SkelComponent->TickTag;
        Child->TickAnim(DeltaSeconds, Child->NodeTotalWeight);
        if (!Entry.bActive && Entry.Weight > ZERO_WEIGHT) {
            Child->OnBecomeActive();
            Entry.bActive = 1;
        } else if (Entry.bActive && Entry.Weight <= ZERO_WEIGHT) {
            Child->OnCeaseActive();
            Entry.bActive = 0;
        }
    }
}

void UAnimNodeBlendList::TickAnim(float DeltaSeconds, float TotalWeight) {
    QOR_ASSERT(Children.Num() == TargetWeight.Num(), "Children.Num() == TargetWeight.Num()", "AnimNodeBlendList",
               __LINE__);
    if (BlendTimeToGo > 0.0f) {
        // The last step snaps to the targets, so the weights can't overshoot.
        if (BlendTimeToGo <= DeltaSeconds) {
            BlendTimeToGo = 0.0f;
            for (int32_t i = 0; i < Children.Num(); ++i) Children(i).Weight = TargetWeight(i);
        } else {
            // Dividing by the time still left keeps the blend linear: from 0 to 1 with 0.2 s to
            // go, steps of 0.05 s give 0.25, then 0.5. The time is therefore reduced only after
            // the weights are updated.
            for (int32_t i = 0; i < Children.Num(); ++i)
                Children(i).Weight += DeltaSeconds * (TargetWeight(i) - Children(i).Weight) / BlendTimeToGo;
            BlendTimeToGo -= DeltaSeconds;
        }
    }
    UAnimNodeBlendBase::TickAnim(DeltaSeconds, TotalWeight);
}

// Returns a pointer into the array, so a later call that creates a variable can move the storage
// and leave it dangling. Without bCreate an unknown name gives null.
FZQ_AnimFSMVariable* UZQ_AnimationFSMComponent::FindVariable(FName Name, int bCreate) {
    for (int32_t i = 0; i < Variables.Num(); ++i)
        if (Variables(i).VariableName == Name) return &Variables(i);
    if (!bCreate) return nullptr;
    FZQ_AnimFSMVariable* Variable = new (Variables) FZQ_AnimFSMVariable();
    // The name is set after the wipe, which would otherwise erase it.
    std::memset(static_cast<void*>(Variable), 0, sizeof *Variable);
    Variable->VariableName = Name;
    return Variable;
}

void UZQ_AnimationFSMComponent::SetVariableFloat(FName Name, float Value) {
    // Thousandths toward zero; values beyond the integer range saturate instead of wrapping.
    FindVariable(Name, 1)->FloatStorage[0] = float(MathTableIndex(1000.0f * Value)) / 1000.0f;
}
