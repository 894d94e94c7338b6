// The AI's condition leaves.
#include "game/AI/Src/GameAIStateCheck.h"

#include <cmath>

#include "engine/MathUtil.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAIStateLogic.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GameAIWeapons.h"
#include "game/AI/Src/GamePSDS.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {

// Valid body part indices are 0 to 3; the health leaves answer false for a higher one before
// asking the pawn.
constexpr uint8_t kBodyParts = 4;
constexpr float kRadiansPerDegree = 0.0174533f;

AGameAIController* ControllerOf(LogicScriptContext* Context) { return GameAIControllerOf(Context); }
AGamePawn* MeOf(AGameAIController* Controller) { return GameAIPawnOf(Controller); }
// No controller gives no target, so a leaf can chain the look-ups and test just the last result.
AGamePawn* TargetOf(AGameAIController* Controller) { return Controller ? Controller->CurrentTarget : nullptr; }
// Null for a null pawn, for a wrestler without a team-mate, and when the selected opponent is not
// an AGamePawn.
AGamePawn* TeammateOf(AGamePawn* Pawn) {
    return Pawn ? Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_Teammate)) : nullptr;
}

// Me with bSelf, else my teammate with bTeammate, else the target.
AGamePawn* SelfTeammateOrTarget(AGameAIController* Controller, uint8_t bSelf, uint8_t bTeammate) {
    if (bSelf) return MeOf(Controller);
    if (bTeammate) return TeammateOf(MeOf(Controller));
    return TargetOf(Controller);
}

// The plain choice between the own wrestler and the current target; either may be null, and the
// leaves that use it count that as false.
AGamePawn* SelfOrTarget(AGameAIController* Controller, uint8_t bSelf) {
    return bSelf ? MeOf(Controller) : TargetOf(Controller);
}

// Me, replaced by my teammate with bTeammate and by the target with bTarget (the later flag wins);
// nobody without a controlled pawn.
AGamePawn* MeTeammateOrTarget(AGameAIController* Controller, uint8_t bTeammate, uint8_t bTarget) {
    AGamePawn* Me = MeOf(Controller);
    if (!Me) return nullptr;
    AGamePawn* Subject = Me;
    if (bTeammate) Subject = TeammateOf(Me);
    if (bTarget) Subject = TargetOf(Controller);
    return Subject;
}

// Accepts a null pawn, so the leaves can pass on whatever their choice of subject gave and test
// the state alone.
AnimFSMState* StateOf(AGamePawn* Pawn) { return Pawn && Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr; }

// A parameter's value from its variable: an int variable converted, any other type read as a float.
float VariableValue(LogicScriptContext* Context, FZQ_FSMVariable& Var) {
    auto* Script = static_cast<UZQ_FSMScriptContext*>(Context);
    return Var.VarType == fsm_vtype_Int ? float(Script->GetIntVariable(Var)) : Script->GetFloatVariable(Var);
}

// Reads the variable as a float whatever its VarType, unlike VariableValue. The context must not
// be null.
float FloatVariable(LogicScriptContext* Context, FZQ_FSMVariable& Var) {
    return static_cast<UZQ_FSMScriptContext*>(Context)->GetFloatVariable(Var);
}

// The reactions that count as being on the X wire. IsInsideRing and IsOnXWire share this test, so
// a wrestler in one of them is on the wire and not inside the ring; keep both leaves on the same
// set.
bool IsOnXWireState(uint8_t Reaction) { return Reaction == EReact_IDLE_ON_X_CABLE || Reaction == 26 || Reaction == 30 || Reaction == 31; }

}  // namespace

int32_t UGameAITransitionLogic_PercentageChance::Process(LogicScriptContext* Context) {
    // Drawn afresh on every call, so two leaves with the same threshold can disagree, and a
    // transition tested repeatedly gets a new chance each time. With a threshold of 25 a roll of
    // 24.9 passes and 25 fails; a threshold of 0 never passes.
    const float Roll = 100.0f * appRandFraction();
    return Roll < (UseVariable ? VariableValue(Context, Var) : CompareTo);
}

int32_t UGameAITransitionLogic_CurrentMoveFinished::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    return Controller && Controller->HasCurrentMoveEnded();
}

int32_t UGameAITransitionLogic_IsTargetInReactState::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = TargetOf(ControllerOf(Context));
    if (!Subject) return 0;
    // The team-mate meant here is the target's, not the own one. If the target has none, the test
    // falls back to the target himself.
    if (bTeammate)
        if (AGamePawn* Teammate = TeammateOf(Subject)) Subject = Teammate;
    return Subject->GetCurrentReactionSet() == DesiredState;
}

// Asks the controller the same question as CurrentMoveFinished, but also demands a pawn with an
// animation machine; without one the answer is false.
int32_t UGameAITransitionLogic_HasMyAnimationFinished::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Me = MeOf(Controller);
    return Me && Me->AnimFSM && Controller->HasCurrentMoveEnded();
}

int32_t UGameAITransitionLogic_IsMyStateType::Process(LogicScriptContext* Context) {
    AGamePawn* Me = MeOf(ControllerOf(Context));
    // There is no fallback here, unlike in AmIInReactState: with bTeammate set and no team-mate
    // the state is null and the test false.
    AnimFSMState* State = StateOf(bTeammate ? TeammateOf(Me) : Me);
    return State && State->GetStateType() == DesiredState;
}

int32_t UGameAITransitionLogic_IsOpponentOutsideRing::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfTeammateOrTarget(ControllerOf(Context), bSelf, bTeammate);
    // A wrestler standing on the apron is not counted as outside, even if the pawn reports being
    // out of the ring.
    return Subject && Subject->IsPawnOutOfRing() && Subject->GetCurrentReactionSet() != EReact_IDLE_ON_APRON;
}

int32_t UGameAITransitionLogic_GetHealth::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), OwnPawn);
    if (!Subject || Bodypart >= kBodyParts) return 0;
    // Health is a whole percentage, and the pawn's value is the left operand of the comparison
    // chosen by OpType.
    return GameAICompare<int32_t>(OpType, Subject->GetHealthPercentage(Bodypart), Health);
}

int32_t UGameAITransitionLogic_AmIInReactState::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = MeOf(ControllerOf(Context));
    if (!Subject) return 0;
    // Without a team-mate the test falls back to the own wrestler, so it can still be true in a
    // match without teams.
    if (bTeammate)
        if (AGamePawn* Teammate = TeammateOf(Subject)) Subject = Teammate;
    return Subject->GetCurrentReactionSet() == DesiredState;
}

int32_t UGameAITransitionLogic_TaggedIn::Process(LogicScriptContext* Context) {
    AGamePawn* Me = MeOf(ControllerOf(Context));
    AGamePawn* Subject = bSelf ? Me : TeammateOf(Me);
    // A TagStatus of 0 counts as tagged in. A missing team-mate is not tagged in.
    return Subject && Subject->TagStatus == 0;
}

int32_t UGameAITransitionLogic_HaveTeammate::Process(LogicScriptContext* Context) {
    return TeammateOf(MeOf(ControllerOf(Context))) != nullptr;
}

int32_t UGameAITransitionLogic_IsTargetStateType::Process(LogicScriptContext* Context) {
    AnimFSMState* State = StateOf(TargetOf(ControllerOf(Context)));
    return State && State->GetStateType() == DesiredState;
}

// Not the exact opposite of IsOpponentOutsideRing: on the apron both tests are false. A transition
// that needs "not inside" must therefore not be built from "outside".
int32_t UGameAITransitionLogic_IsInsideRing::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfTeammateOrTarget(ControllerOf(Context), bSelf, bTeammate);
    if (!Subject || Subject->IsPawnOutOfRing()) return 0;
    const uint8_t Reaction = Subject->GetCurrentReactionSet();
    return Reaction != EReact_IDLE_ON_APRON && !IsOnXWireState(Reaction);
}

int32_t UGameAITransitionLogic_IsOnApron::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), bSelf);
    return Subject && Subject->GetCurrentReactionSet() == EReact_IDLE_ON_APRON;
}

int32_t UGameAITransitionLogic_IsOnXWire::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), bSelf);
    return Subject && IsOnXWireState(Subject->GetCurrentReactionSet());
}

int32_t UGameAITransitionLogic_IsInIrishWhipRun::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), bSelf);
    return Subject && Subject->bInIrishWhipRun;
}

int32_t UGameAITransitionLogic_FrameWideRandom::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    if (!Controller) return 0;
    // Uses the number held by the controller instead of a fresh roll, so leaves tested while it
    // stands agree with each other. At 0.3 a threshold of 40 passes and one of 20 fails, which
    // lets several transitions split one draw between them.
    return 100.0f * Controller->CurrentFrameRandomNumber < (UseVariable ? VariableValue(Context, Var) : CompareTo);
}

int32_t UGameAITransitionLogic_AmIOnTeam::Process(LogicScriptContext* Context) {
    AGamePawn* Me = MeOf(ControllerOf(Context));
    return Me && Me->TeamNumber == TeamIndex;
}

// Does not look at the context, so the answer does not depend on which wrestler asks. The array is
// just scratch space for the collecting function, whose count decides.
int32_t UGameAITransitionLogic_AvailableWeapon::Process(LogicScriptContext*) {
    TArray<AGameWeapon*> Free;
    return CollectAvailableWeapons(Free) > 0;
}

int32_t UGameAITransitionLogic_HoldingWeapon::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), bSelf);
    return Subject && Subject->GameWeapon != nullptr;
}

int32_t UGameAITransitionLogic_IsOnTheSameXWire::Process(LogicScriptContext*) { return 0; }

int32_t UGameAITransitionLogic_IsStunned::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), bSelf);
    return Subject && Subject->bStunned;
}

namespace {
// The stat tracker of me (bSelf, or when there is no target) or of the target; null without me.
UGamePawnStatTracker* TrackerForCount(LogicScriptContext* Context, uint8_t bSelf) {
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Me = MeOf(Controller);
    if (!Me) return nullptr;
    AGamePawn* Target = TargetOf(Controller);
    return (bSelf || !Target ? Me : Target)->StatTracker;
}
}  // namespace

int32_t UGameAITransitionLogic_AttackNumOccurances::Process(LogicScriptContext* Context) {
    UGamePawnStatTracker* Tracker = TrackerForCount(Context, bSelf);
    // The count is compared with "at least", so the test stays true as the count grows past
    // NumOccurances. With 3 it is false at 2 and true at 3 and 4. No tracker gives false.
    return Tracker && Tracker->LastAttackAttemptNumOccurences >= NumOccurances;
}

int32_t UGameAITransitionLogic_IsImpactReady::Process(LogicScriptContext* Context) {
    AGamePawn* Me = MeOf(ControllerOf(Context));
    UGamePawnStatTracker* Tracker = Me ? Me->StatTracker : nullptr;
    // Both the level and its maximum come from the own tracker, so the test follows a maximum that
    // differs between wrestlers.
    return Tracker && Tracker->GetFinisherLevel() >= Tracker->MaxFinisherLevel;
}

int32_t UGameAITransitionLogic_IsMyDifficultyLevel::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    return Controller && Controller->CurrentDifficultyLevel == DifficultyLevel;
}

int32_t UGameAITransitionLogic_NumberOfUninterruptedAttacks::Process(LogicScriptContext* Context) {
    UGamePawnStatTracker* Tracker = TrackerForCount(Context, bSelf);
    // The tracker is the target's unless bSelf is set; with no target it falls back to the own
    // one, so a false bSelf does not guarantee that the count is someone else's.
    return Tracker && Tracker->NumUninterruptedAttacks >= NumOccurances;
}

int32_t UGameAITransitionLogic_NumberOfUninterruptedAttacksReceived::Process(LogicScriptContext* Context) {
    UGamePawnStatTracker* Tracker = TrackerForCount(Context, bSelf);
    return Tracker && Tracker->NumConsecutiveReceivedHits >= NumOccurances;
}

int32_t UGameAITransitionLogic_WeaponInsideRing::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    // Asks about the weapon the controller has selected, not one in the hand; with none selected
    // the test is false.
    AGameWeapon* Weapon = Controller ? Controller->SelectedWeapon : nullptr;
    return Weapon && !Weapon->IsPawnOutOfRing();
}

int32_t UGameAITransitionLogic_IsReversalWindowOpen::Process(LogicScriptContext* Context) {
    AGamePawn* Me = MeOf(ControllerOf(Context));
    if (!Me || !Me->bReversalWindowOpen) return 0;
    // The test uses the flag up: the first leaf to ask gets true, and later ones get false until
    // the flag is set again. Testing this leaf twice, or ahead of a condition that then fails,
    // loses the window.
    Me->bReversalWindowOpen = 0;
    return 1;
}

int32_t UGameAITransitionLogic_DistanceAngleCheck::Process(LogicScriptContext* Context) {
    // Values from variables are written over the leaf's own parameters, and this happens before
    // the pawns are checked. The variables are read again on every test, so their changes take
    // effect at once.
    if (bUseConeWidthVariable) ConeWidthDegrees = FloatVariable(Context, ConeWidthVariable);
    if (bUseMaxDistanceVariable) MaxDistance = FloatVariable(Context, MaxDistanceVariable);
    if (bUseMinDistanceVariable) MinDistance = FloatVariable(Context, MinDistanceVariable);
    if (bUseAngleOffsetVariable) AngleOffset = FloatVariable(Context, AngleOffsetVariable);
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Me = MeOf(Controller);
    AGamePawn* Target = TargetOf(Controller);
    if (!Me || !Target) return 0;
    // Height is left out, so both the distance and the angle are measured on the ground plane.
    FVector d(Target->Location.x - Me->Location.x, 0.0f, Target->Location.z - Me->Location.z);
    const float DistSquared = d.x * d.x + d.z * d.z;
    // Compares squares to spare a root, and both bounds are excluded. With 100 and 300, a distance
    // of 200 passes (10000 < 40000 < 90000) while exactly 100 fails. Two wrestlers on the same
    // spot always fail, since 0 is never above the squared minimum. Written as a negation, the
    // test also turns away a distance that is not a number.
    if (!(MinDistance * MinDistance < DistSquared && DistSquared < MaxDistance * MaxDistance)) return 0;
    // For a direction too short to normalise the dot product becomes 0, so the target passes just
    // for cones of about 180 degrees or more.
    if (!d.Normalize(1e-8f)) d = FVector(0.0f, 0.0f, 0.0f);
    const FVector f = Me->Rotation.Vector();
    // The facing turned by -AngleOffset about the vertical; the table index wraps for negative angles.
    const int32_t i = AISaturatingInt(-AngleOffset * 16384.0f / 360.0f);
    const float c = CosTable[uint32_t(i) & COS_TABLE_MASK];
    // The sine is the cosine a quarter turn earlier, so one table serves both. For an offset of 90
    // degrees c is 0 and s is -1, which turns a facing along +z into one along -x.
    const float s = CosTable[(uint32_t(i) - COS_TABLE_QUARTER) & COS_TABLE_MASK];
    const FVector Turned(f.x * c + f.z * s, f.y, f.z * c - f.x * s);
    const float Dot = Turned.x * d.x + Turned.y * d.y + Turned.z * d.z;
    // ConeWidthDegrees is the full width, so half of it lies on each side of the turned facing. A
    // width of 90 gives the cosine of 45 degrees, about 0.707, and the edge itself counts as
    // inside.
    return Dot >= std::cos(0.5f * ConeWidthDegrees * kRadiansPerDegree);
}

int32_t UGameAITransitionLogic_IsCurrentStateCombatType::Process(LogicScriptContext* Context) {
    AnimFSMState* State = StateOf(SelfOrTarget(ControllerOf(Context), bSelf));
    return State && State->CombatType == CombatTypeToCheck;
}

int32_t UGameAITransitionLogic_IsInSubmission::Process(LogicScriptContext* Context) {
    UGameAISubsystem* Subsystem = UGameAISubsystem::GetSubsystem();
    // The two participants are compared just while a submission runs, so pointers left from an
    // earlier one cannot match.
    if (!Subsystem || !Subsystem->bExecutingSubmission) return 0;
    AGamePawn* Me = MeOf(ControllerOf(Context));
    AGamePawn* Subject = bTeammate ? TeammateOf(Me) : Me;
    // The subject is tested first because a missing team-mate would otherwise equal an empty
    // attacker or victim slot.
    return Subject && Subject == (bVictim ? Subsystem->SPVictim : Subsystem->SPAttacker);
}

int32_t UGameAITransitionLogic_IsTargetTargetingMe::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Me = MeOf(Controller);
    AGamePawn* Target = TargetOf(Controller);
    // True when the target's own best target is this wrestler; whom the target is facing or
    // attacking plays no part.
    return Me && Target && Target->BestTarget.TargetPawn == Me;
}

int32_t UGameAITransitionLogic_CompareHealth::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Me = MeOf(Controller);
    if (!Me || Bodypart >= kBodyParts) return 0;
    // A is the margin by which the two percentages must differ, not a health level.
    const float A = bUseVariableForHealtValue ? FloatVariable(Context, HealthValueVar) : HealthValue;
    AGamePawn* Other = bMyTeammate ? TeammateOf(Me) : TargetOf(Controller);
    if (!Other) return 0;
    const float Mine = float(Me->GetHealthPercentage(Bodypart));
    const float Theirs = float(Other->GetHealthPercentage(Bodypart));
    // Codes 0 to 2 ask how far the own health is ahead, 3 and 4 how far it is behind. With 70
    // against 50 and a margin of 20, codes 0 and 2 are true and 1, 3 and 4 false. With 50 against
    // 70, code 4 alone is true. An unknown code is false.
    switch (ComparisonOperation) {
        case 0: return Mine - Theirs == A;
        case 1: return Mine - Theirs > A;
        case 2: return Mine - Theirs >= A;
        case 3: return Theirs - Mine > A;
        case 4: return Theirs - Mine >= A;
        default: return 0;
    }
}

int32_t UGameAITransitionLogic_IsHittable::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = MeTeammateOrTarget(ControllerOf(Context), bTeammate, bTarget);
    return Subject && Subject->bCanBeHit;
}

int32_t UGameAITransitionLogic_IsInVolume::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = MeTeammateOrTarget(ControllerOf(Context), bTeammate, bTarget);
    // The type indexes the volume array below, so the bound has to be checked before the look-up.
    if (!Subject || ZoneType >= TRIGGER_VOLUME_TYPE_COUNT) return 0;
    return Subject->FindInsideTriggerVolume(ZoneType)->InsideVolumeTypeArray[ZoneType] != 0;
}

int32_t UGameAITransitionLogic_IsInAnimStates::Process(LogicScriptContext* Context) {
    // A null subject or one without an animation machine gives no state, and the test is false.
    AnimFSMState* State = StateOf(MeTeammateOrTarget(ControllerOf(Context), bTeammate, bTarget));
    if (!State) return 0;
    // One match is enough; an empty list matches nothing. The names are compared with the state's
    // InternalName, so the data must use that spelling.
    for (int32_t i = 0; i < States.Num(); ++i)
        if (States(i) == State->InternalName) return 1;
    return 0;
}

int32_t UGameAITransitionLogic_ShouldSaveMatch::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    if (!Controller) return 0;
    // The leaf decides nothing itself: it passes on the flag that the controller keeps for the
    // chosen kind of save. Codes above 2 are false.
    switch (SaveCondition) {
        case 0: return Controller->bShouldISaveSubmission != 0;
        case 1: return Controller->bShouldISavePin != 0;
        case 2: return Controller->bShouldSaveXMatch != 0;
        default: return 0;
    }
}

int32_t UGameAITransitionLogic_IsPawnOnCage::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfTeammateOrTarget(ControllerOf(Context), bSelf, bTeammate);
    return Subject && Subject->OnCage;
}

int32_t UGameAITransitionLogic_TagCooldown::Process(LogicScriptContext* Context) {
    // Outside a tag team match the test is false before any wrestler is looked up.
    if (UGameMatchManager::Singleton()->MatchType != EMatchType_TagTeam) return 0;
    AGamePawn* Me = MeOf(ControllerOf(Context));
    if (!Me) return 0;
    // The two flags choose among four wrestlers: neither gives the own one, bTeammate the
    // team-mate, bValidOpponent the tagged-in opponent, and both together the tagged-out opponent.
    // The case with both flags has to come first, or bValidOpponent alone would catch it.
    AGamePawn* Subject = Me;
    if (bTeammate && bValidOpponent)
        Subject = Cast<AGamePawn>(Me->GetOpponentFromTargetEnum(ETargetSelector_TaggedOutOpponent));
    else if (bValidOpponent)
        Subject = Cast<AGamePawn>(Me->GetOpponentFromTargetEnum(ETargetSelector_TaggedInOpponent));
    else if (bTeammate)
        Subject = TeammateOf(Me);
    // Any timer value other than exactly 0 counts as cooling down.
    return Subject && Subject->TagTeamCoolDownTimer != 0.0f;
}

int32_t UGameAITransitionLogic_CompareCombatStats::Process(LogicScriptContext* Context) {
    AGamePawn* Me = MeOf(ControllerOf(Context));
    if (!Me) return 0;
    // A WhichStat of 0 selects counters, and every other value reversals.
    const float Rate = WhichStat == 0 ? Me->GetSuccessRate_Counters() : Me->GetSuccessRate_Reversals();
    // True for a rate below the limit, so the leaf picks out a wrestler who does poorly; a rate
    // equal to the limit fails.
    return Rate < (UseVariable ? VariableValue(Context, Var) : CompareTo);
}

int32_t UGameAITransitionLogic_IsCounterVolumeOpen::Process(LogicScriptContext* Context) {
    AGamePawn* Me = MeOf(ControllerOf(Context));
    return Me && Me->bIsCounterVolumeEnabled != 0;
}

int32_t UGameAITransitionLogic_GetPlayerSkillLevel::Process(LogicScriptContext* Context) {
    AGamePawn* Target = TargetOf(ControllerOf(Context));
    if (!Target) return 0;
    // The skill tier is looked up by the target's player number and stands on the left of the
    // comparison.
    return GameAICompare<int32_t>(OpType, PSDS::GetInstance()->GetPlayerSkillTier(Target->PlayerNumber), SkillLevel);
}

int32_t UGameAITransitionLogic_GetPlayerClass::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), bSelf);
    // The class is cut to its low byte to match the single byte that the data holds.
    return Subject && uint8_t(Subject->CTA_GetClassType() & 0xFF) == PlayerClassType;
}

int32_t UGameAITransitionLogic_GetEnergy::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), OwnPawn);
    if (!Subject || !Subject->StatTracker) return 0;
    // Compared as floats so that the fraction of the energy counts: 50.5 is above an Energy of 50,
    // and not equal to it.
    return GameAICompare<float>(OpType, Subject->StatTracker->GetEnergyLevel(), float(Energy));
}

int32_t UGameAITransitionLogic_GetMatchType::Process(LogicScriptContext*) {
    return UGameMatchManager::Singleton()->MatchType == MatchType;
}

int32_t UGameAITransitionLogic_GetMatchRule::Process(LogicScriptContext*) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    // A rule the match does not keep is off.
    if (MatchRule >= EMatchRule_MAX || int32_t(MatchRule) >= Match->aoRuleSet.Num()) return 0;
    return Match->IsMatchRuleOn(MatchRule) != 0;
}

int32_t UGameAITransitionLogic_GetCustomFlag::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), OwnPawn);
    return Subject && Subject->GetCustomFlag(CustomFlagName) != 0;
}

int32_t UGameAITransitionLogic_WasLastAttackSuccessful::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), bSelf);
    // The success record is kept by player number, so the subject is needed just to supply it.
    return Subject && PSDS::GetInstance()->WasLastAttackSuccesful(Subject->PlayerNumber);
}

// ---- fields, in file order ----

void UGameAITransitionLogic_PercentageChance::ReadFields(FZQ_RecordReader& R) {
    // In this and the following readers the calls must stay in the order of the record. Each one
    // takes the next value, so a swapped, dropped or added line would shift every field after it.
    R.F32(CompareTo);
    R.U8(UseVariable);
    R.Var(Var);
}

void UGameAITransitionLogic_CurrentMoveFinished::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_IsTargetInReactState::ReadFields(FZQ_RecordReader& R) {
    R.U8(DesiredState);
    R.U8(bTeammate);
}

void UGameAITransitionLogic_HasMyAnimationFinished::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_IsMyStateType::ReadFields(FZQ_RecordReader& R) {
    R.U8(DesiredState);
    R.U8(bTeammate);
}

void UGameAITransitionLogic_IsOpponentOutsideRing::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
    R.U8(bTeammate);
}

void UGameAITransitionLogic_GetHealth::ReadFields(FZQ_RecordReader& R) {
    R.U8(Bodypart);
    R.U8(OpType);
    // The compared value is a 32-bit integer between single bytes; its width matters as much as
    // its place, since the next read starts where it ends.
    R.I32(Health);
    R.U8(OwnPawn);
}

void UGameAITransitionLogic_AmIInReactState::ReadFields(FZQ_RecordReader& R) {
    R.U8(DesiredState);
    R.U8(bTeammate);
}

void UGameAITransitionLogic_TaggedIn::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
}

void UGameAITransitionLogic_HaveTeammate::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_IsTargetStateType::ReadFields(FZQ_RecordReader& R) {
    R.U8(DesiredState);
}

void UGameAITransitionLogic_IsInsideRing::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
    R.U8(bTeammate);
}

void UGameAITransitionLogic_IsOnApron::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
}

void UGameAITransitionLogic_IsOnXWire::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
}

void UGameAITransitionLogic_IsInIrishWhipRun::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
}

void UGameAITransitionLogic_FrameWideRandom::ReadFields(FZQ_RecordReader& R) {
    // The variable comes first here, while PercentageChance has it last, so the two readers cannot
    // be shared although their fields are alike.
    R.Var(Var);
    R.F32(CompareTo);
    R.U8(UseVariable);
}

void UGameAITransitionLogic_AmIOnTeam::ReadFields(FZQ_RecordReader& R) {
    R.I32(TeamIndex);
}

void UGameAITransitionLogic_AvailableWeapon::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_HoldingWeapon::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
}

void UGameAITransitionLogic_IsOnTheSameXWire::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_IsStunned::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
}

void UGameAITransitionLogic_AttackNumOccurances::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
    R.I32(NumOccurances);
}

void UGameAITransitionLogic_IsImpactReady::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_IsMyDifficultyLevel::ReadFields(FZQ_RecordReader& R) {
    R.U8(DifficultyLevel);
}

void UGameAITransitionLogic_NumberOfUninterruptedAttacks::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
    R.I32(NumOccurances);
}

void UGameAITransitionLogic_NumberOfUninterruptedAttacksReceived::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
    R.I32(NumOccurances);
}

void UGameAITransitionLogic_WeaponInsideRing::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_IsReversalWindowOpen::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_DistanceAngleCheck::ReadFields(FZQ_RecordReader& R) {
    R.F32(ConeWidthDegrees);
    R.F32(MaxDistance);
    R.F32(MinDistance);
    R.F32(AngleOffset);
    R.U8(bUseConeWidthVariable);
    R.U8(bUseMaxDistanceVariable);
    R.U8(bUseMinDistanceVariable);
    R.U8(bUseAngleOffsetVariable);
    // All four variables are read whether or not their flags are set; skipping an unused one would
    // leave the reader in the wrong place.
    R.Var(ConeWidthVariable);
    R.Var(MaxDistanceVariable);
    R.Var(MinDistanceVariable);
    R.Var(AngleOffsetVariable);
}

void UGameAITransitionLogic_IsCurrentStateCombatType::ReadFields(FZQ_RecordReader& R) {
    R.U8(CombatTypeToCheck);
    R.U8(bSelf);
}

void UGameAITransitionLogic_IsInSubmission::ReadFields(FZQ_RecordReader& R) {
    R.U8(bTeammate);
    R.U8(bVictim);
}

void UGameAITransitionLogic_IsTargetTargetingMe::ReadFields(FZQ_RecordReader&) {}

void UGameAITransitionLogic_CompareHealth::ReadFields(FZQ_RecordReader& R) {
    R.U8(bMyTarget);
    R.U8(bMyTeammate);
    R.U8(bUseVariableForHealtValue);
    R.F32(HealthValue);
    // The body part is not checked on loading; Process answers false for an index above 3.
    R.U8(Bodypart);
    R.U8(ComparisonOperation);
    R.Var(HealthValueVar);
}

void UGameAITransitionLogic_IsHittable::ReadFields(FZQ_RecordReader& R) {
    R.U8(bTeammate);
    R.U8(bTarget);
}

void UGameAITransitionLogic_IsInVolume::ReadFields(FZQ_RecordReader& R) {
    R.U8(bTeammate);
    R.U8(bTarget);
    R.U8(ZoneType);
}

void UGameAITransitionLogic_IsInAnimStates::ReadFields(FZQ_RecordReader& R) {
    R.U8(bTeammate);
    R.U8(bTarget);
    // Takes a whole list of names, unlike the single-value reads before it, and fills the array
    // that Process searches.
    R.Names(States);
}

void UGameAITransitionLogic_ShouldSaveMatch::ReadFields(FZQ_RecordReader& R) {
    R.U8(Flag);
    R.U8(SaveCondition);
}

void UGameAITransitionLogic_IsPawnOnCage::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
    R.U8(bTeammate);
}

void UGameAITransitionLogic_TagCooldown::ReadFields(FZQ_RecordReader& R) {
    R.U8(bTeammate);
    R.U8(bValidOpponent);
}

void UGameAITransitionLogic_CompareCombatStats::ReadFields(FZQ_RecordReader& R) {
    R.U8(WhichStat);
    R.F32(CompareTo);
    R.U8(EnableLogging);
    R.U8(UseVariable);
    R.Var(Var);
}

void UGameAITransitionLogic_IsCounterVolumeOpen::ReadFields(FZQ_RecordReader& R) {
    R.U8(bTeammate);
    R.U8(bTarget);
}

void UGameAITransitionLogic_GetPlayerSkillLevel::ReadFields(FZQ_RecordReader& R) {
    R.U8(SkillLevel);
    R.U8(OpType);
}

void UGameAITransitionLogic_GetPlayerClass::ReadFields(FZQ_RecordReader& R) {
    R.U8(PlayerClassType);
    R.U8(bSelf);
}

void UGameAITransitionLogic_GetEnergy::ReadFields(FZQ_RecordReader& R) {
    // Here the value precedes the operator and the owner flag, whereas GetHealth reads its
    // operator before its value.
    R.I32(Energy);
    R.U8(OpType);
    R.U8(OwnPawn);
}

void UGameAITransitionLogic_GetMatchType::ReadFields(FZQ_RecordReader& R) {
    R.U8(MatchType);
}

void UGameAITransitionLogic_GetMatchRule::ReadFields(FZQ_RecordReader& R) {
    R.U8(MatchRule);
}

void UGameAITransitionLogic_GetCustomFlag::ReadFields(FZQ_RecordReader& R) {
    R.Name64(CustomFlagName);
    R.U8(OwnPawn);
}

void UGameAITransitionLogic_WasLastAttackSuccessful::ReadFields(FZQ_RecordReader& R) {
    R.U8(bSelf);
}

int32_t UGameAITransitionLogic_CombatHistogram::Process(LogicScriptContext* Context) {
    AGamePawn* Subject = SelfOrTarget(ControllerOf(Context), OwnPawn);
    // Units and Comparison are checked here too, although ReadFields refuses bad values, so a leaf
    // whose fields were set some other way answers false instead of counting wrongly.
    if (!Subject || Units > 1 || Comparison > 1) return 0;
    const CombatHistogram* Histogram = CombatHistogram::GetInstance();
    const ECombatEvent Kind = ECombatEvent(CombatEvent);
    const unsigned int Player = unsigned(Subject->PlayerNumber);
    // Period changes its meaning with Units: for 0 it is handed to the count over the event queue,
    // for 1 to the count over a time interval. Both counts cover just the subject's player number.
    const int32_t Count = int32_t(Units == 0 ? Histogram->CountEventsInQueue(Kind, unsigned(Period), Player)
                                             : Histogram->CountEventsInTimeInterval(Kind, float(Period), Player));
    // Comparison 0 means at least Value and 1 at most Value, so a count equal to Value passes
    // either way.
    return Comparison == 0 ? Count >= Value : Count <= Value;
}

void UGameAITransitionLogic_CombatHistogram::ReadFields(FZQ_RecordReader& R) {
    R.U8(OwnPawn);
    R.U8(CombatEvent);
    R.U8(Units);
    R.U8(Comparison);
    R.I32(Period);
    R.I32(Value);
    // Refused after all six fields have been read, so the record has been consumed to its end by
    // then. Accepted values are 0 and 1 for both fields.
    if (Units > 1) R.Refuse("CombatHistogram Units", Units);
    if (Comparison > 1) R.Refuse("CombatHistogram Comparison", Comparison);
}

int32_t UGameAITransitionLogic_IsMyTargetOverwhelmed::Process(LogicScriptContext* Context) {
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Target = TargetOf(Controller);
    // The pawn is called Self because Me is a field of this leaf, a byte read from the data.
    // Renaming the local to match the other leaves would hide that field and pass the wrong thing
    // below.
    AGamePawn* Self = MeOf(Controller);
    if (!Target || !Self) return 0;
    // The target comes first and the own wrestler second; the histogram weighs the leaf's limits
    // itself, so no comparison is made here.
    return CombatHistogram::GetInstance()->IsPlayerOverwhelmed(Target, Self, Me, LastSeconds, DamageTaken, HitsTaken);
}

void UGameAITransitionLogic_IsMyTargetOverwhelmed::ReadFields(FZQ_RecordReader& R) {
    R.U8(Me);
    R.F32(LastSeconds);
    R.I32(DamageTaken);
    R.I32(HitsTaken);
}
