// State change, entry and exit: the change exits the old state, enters the new one, starts its timer
// and hands the pawn the state's animation script (or, for the walk states, switches the script player
// off); entry and exit apply and undo the state's record on the pawn.
#include <cmath>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/HModel.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMUpdate.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/BuffManager/BuffTypes.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/Main.h"

// Carries a pawn's state machine from one state to the next. ChangeState runs Exit on the old
// state, which puts the pawn's per-state settings back to their defaults, and then Enter on the
// new one, which writes its own over them, so the two must stay in that order. Entering a paired
// move goes further: it picks a second pawn and drives that pawn's machine into its own state in
// the same call. The two pawns find each other through TargetPawn, ReactInfo.Attacker and the
// puppet links, which leaving the move takes apart again. State objects are written to as well,
// not just read.
FName g_FSMStateName[4];
// The last script started in each player slot. Walk states and states without a script leave the
// earlier name in place.
FName g_ScriptName[4];
float WalkSpeed = 1.0f;
// When nonzero, each change into a state that is not a walk state prints the state's name.
int g_ListAnimFSMStateChanges = 0;

namespace {

const char* const kWalkStates[] = {"Walk",           "Weapon_2HWide_Walk", "Weapon_2HLadder_Walk",
                                   "Weapon_2H_Chair_Walk", "Weapon_1H_Walk", "Weapon_2H_Walk"};

// Compares whole names against the list, so a new walk state must be added there; otherwise
// ChangeState treats it as a scripted state and never installs the walk update.
bool IsWalkState(const FName& Name) {
    for (const char* Walk : kWalkStates)
        if (Name == FName(Walk)) return true;
    return false;
}

// Gives an empty string for a missing name, because the result goes to a %s in the debug prints.
const char* Text(const FName& Name) {
    const char* t = Name.GetName();
    return t ? t : "";
}

}  // namespace

// inState is resolved through GetActualState for this pawn first, so the state entered can differ
// from the one passed in. A null result still exits the old state and leaves the machine with no
// current state; the timer keeps its old value in that case.
void AnimFSMMachineInstance::ChangeState(AnimFSMState* inState, float transitionDuration, int, ETransitionCurve) {
    const uint8_t P = Pawn->PlayerNumber;
    AnimFSMState* newState = inState ? inState->GetActualState(Pawn) : nullptr;
    if (CurrentState) {
        CurrentState->Exit(Pawn, newState);
        MarkStateDirty(CurrentState, true);
    }
    // Set before Enter runs, so code reached from Enter already finds the new state as the current
    // one.
    PreviousState = CurrentState;
    CurrentState = newState;
    if (!newState) return;
    MarkStateDirty(newState, true);
    newState->Enter(Pawn);
    TimeRemaining = newState->TimerLength;
    TimerExpired = 0;

    if (IsWalkState(newState->InternalName)) {
        Pawn->SetAnimScript(FName("Disable"), nullptr);
        Pawn->blendPopCorrectionTime = 0.0f;
        // A short window of 0.1, restarted from zero, is opened for the blend correction as the
        // model passes from script to walk update.
        Pawn->blendPopCorrectionTimer = 0.1f;
        Pawn->blendPopCorrection = true;
        WalkSpeed = g_GameSettings.bAdHoc ? 1.35f : 1.0f;
        // The walk update drives the model from now on, starting with this frame.
        if (s_hmodel* Model = Pawn->Mesh ? Pawn->Mesh->HModel : nullptr) {
            AnimationWalkUpdateCallback(Model, Pawn);
            HModelSetUpdateCallback(Model, AnimationWalkUpdateCallback, Pawn, 0);
        }
    } else {
        if (g_ListAnimFSMStateChanges) DEBUG_PRINT("%s\n", Text(newState->InternalName));
        if (newState->NumAnimTrees != 0) {
            // One of the state's scripts is drawn at random: with NumAnimTrees 3 the index is 0, 1
            // or 2. The choice is kept per player slot, so pawns in the same state can play
            // different scripts.
            newState->CurrentAnimTreeIndex[P] = uint8_t(GameRand.Rand() % uint32_t(newState->NumAnimTrees));
            const int32_t Tree = newState->CurrentAnimTreeIndex[P];
            // An entry without a name starts nothing, and the script already set on the pawn
            // stays.
            if (!(newState->ScriptName[Tree] == FName_NONE)) {
                g_ScriptName[P] = newState->ScriptName[Tree];
                Pawn->SetAnimScript(newState->ScriptName[Tree], newState->ScriptId[Tree]);
                if (Pawn->ScriptPlayer) Pawn->ScriptPlayer->mLastTransitionDuration = transitionDuration;
            }
        }
    }

    // When the AI reports a break-out state, the transitions out of it are looked at at once, with
    // no time elapsed, instead of waiting for the next update. Re-entering the same state does not
    // do this.
    if (Pawn->Controller && MATCH_HOOK(AIInBreakOutState)(Pawn->Controller, newState->InternalName) &&
        PreviousState != CurrentState) {
        // A null list is passed when there are no free transitions, since element 0 of an empty
        // array must not be addressed.
        TickTransitions(0.0f, FreeTransitions.Num() ? &FreeTransitions(0) : nullptr, FreeTransitions.Num(), Pawn,
                        nullptr);
        TickTransitions(0.0f, CurrentState->transitionsOut, CurrentState->NumOutTransitions, Pawn, nullptr);
        if (CurrentState->inheritedState) {
            // The inherited state is resolved for this pawn too, as the parent may stand for
            // another state.
            AnimFSMState* Inherited = CurrentState->inheritedState->GetActualState(Pawn);
            TickTransitions(0.0f, Inherited->transitionsOut, Inherited->NumOutTransitions, Pawn, CurrentState);
        }
        Pawn->OnChangeState();
    }
}

namespace {

// Of another team than the pawn: a team of 0 counts as nobody's team-mate.
bool OtherTeam(const AGamePawn* Pawn, const AGamePawn* Other) {
    // A null pawn is not of another team, so callers can pass lookup results straight in. Two
    // pawns with team 0 are opponents, two with team 2 are not.
    return Other != nullptr && (Other->TeamNumber == 0 || Other->TeamNumber != Pawn->TeamNumber);
}
// The null test is needed here: OtherTeam is false for null, which would otherwise count a missing
// target as a team-mate.
bool TargetsTeamMate(const AGamePawn* Pawn) {
    return Pawn->TargetPawn != nullptr && !OtherTeam(Pawn, Pawn->TargetPawn);
}

// A paired-move leader leaving its move: away from a team-mate, then its slaves go.
void LeaveAsPuppetMaster(AGamePawn* Pawn) {
    // A target on another team is kept. Otherwise the replacement is sought in order: the opponent
    // last hit, the first slave of another team, then the tagged-in opponent.
    if (TargetsTeamMate(Pawn)) {
        AGamePawn* New = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_LastHit));
        if (!OtherTeam(Pawn, New)) {
            New = nullptr;
            // Has to come before the slaves are unlinked below, while the list still names the
            // partners of this move.
            for (int32_t i = 0; i < Pawn->PuppetSlavesList.Num() && New == nullptr; ++i)
                if (OtherTeam(Pawn, Pawn->PuppetSlavesList(i))) New = Pawn->PuppetSlavesList(i);
        }
        if (New == nullptr) New = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_TaggedInOpponent));
        if (New != nullptr) Pawn->AddTarget(New);
    }
    if (Pawn->bIsPuppetMaster) Pawn->UnlinkAllPuppetSlaves();
    Pawn->QueuedPuppetSlave = nullptr;
    // Gives back the stick that entering the move took away; a dead pawn does not get it back.
    if (!Pawn->bDead) Pawn->SetStickEnabled(1);
}

// A paired move's follower leaving it: away from a team-mate, and off a dead target while the match runs.
void LeaveAsPuppetSlave(AGamePawn* Pawn) {
    // The replacement is the master if he is of another team, else the master's own target, else
    // the tagged-in opponent. With none of them the team-mate stays targeted.
    if (TargetsTeamMate(Pawn)) {
        AGamePawn* Master = Pawn->OwningPuppetMaster;
        AGamePawn* New = OtherTeam(Pawn, Master) ? Master : nullptr;
        if (New == nullptr && Master != nullptr && OtherTeam(Pawn, Master->TargetPawn)) New = Master->TargetPawn;
        if (New == nullptr) New = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_TaggedInOpponent));
        if (New != nullptr) Pawn->AddTarget(New);
    }
    Pawn->QueuedPuppetSlave = nullptr;
    if (Pawn->bDead) return;
    Pawn->SetStickEnabled(1);
    // Once there is a match winner, a dead target is kept.
    if (Pawn->TargetPawn != nullptr && Pawn->TargetPawn->bDead && !UGameMatchManager::Singleton()->MatchWinner)
        Pawn->TargetClosestPawn();
}

// An eliminated wrestler lies out of the way whatever state he is in.
void KeepEliminated(AGamePawn* Pawn, AnimFSMState* State) {
    // Needs both bDead and a DeathType of 12. Exit and Enter both call this after their own
    // collision and reaction settings, so that these values win; the collision type is written to
    // the state object as well as to the pawn.
    if (!Pawn->bDead || Pawn->DeathType != 12) return;
    Pawn->CurrentReactionState = 64;
    State->CharacterCollisionType = 1;
    Pawn->CharCollisionType = 1;
}

}  // namespace

// The common settings are reset first and the work for the state type comes last, because leaving
// a paired move may change the pawn's target. A null pawn makes this do nothing.
void AnimFSMState::Exit(APawn* pPawn, AnimFSMState*) {
    if (!pPawn) return;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    Pawn->UsePositionLocator = 1;
    pOverrideAnimTree = nullptr;
    // A time scale this pawn started from this state ends with it.
    if (GEngineLoop.m_pPawnIntiatingTimeScale == Pawn && GEngineLoop.m_pStateTimeScaleInitiatedFrom == this) {
        // Current and target scale are both set to 1, so the game returns to normal speed at once
        // rather than easing back.
        GEngineLoop.m_GameTimeScaleCurrent = GEngineLoop.m_GameTimeScaleTarget = 1.0f;
        GEngineLoop.m_GameTimeScaleStep = 0.0f;
        GEngineLoop.m_GameTimeScaleTickCount = 0;
        ZQ_UtilitySendZQ_AnimScriptEvent(FName("TimeScale_Cancel"), Pawn);
    }
    // The per-state settings go back to their defaults.
    if (Pawn->RotationInfo) Pawn->RotationInfo->bActive = 0;
    Pawn->DecayMeteredAction = 0;
    Pawn->UseQueuedTarget = 0;
    // Undoes the collision switch-off made when a paired move was entered. It must run while
    // TargetPawn is still the partner, before the paired cases below choose a new target.
    if (Pawn->TargetPawn) GetGamePhysicsWorldSingleton().SetCollision(Pawn, Pawn->TargetPawn, true);
    Pawn->bIsCounterVolumeEnabled = 0;
    Pawn->BackgroundFloorCollisionDisable = 0;
    Pawn->BackgroundFloorCollisionMesh = GetGroundNames(2);
    Pawn->EnableBodyTracking = 0;
    KeepEliminated(Pawn, this);
    Pawn->SetGravity(1);
    Pawn->lastRopeTriggerVolumeName = -1;
    Pawn->bReversalWindowOpen = 0;
    Pawn->bIsUsingTurnbuckle = 0;
    Pawn->bAllowRun = 0;
    Pawn->HomingTime = 0.0f;
    Pawn->BVScaleOverride = 0.0f;
    // A running scale-offset interpolation turns back over 8 steps; a total of 0 counts as finished.
    if (Pawn->ScaleOffsetInterpCurrent > 0) {
        if (Pawn->ScaleOffsetInterpCurrent == Pawn->ScaleOffsetInterpTotal || Pawn->ScaleOffsetInterpTotal <= 0)
            Pawn->ScaleOffsetInterpCurrent = 8;
        else
            Pawn->ScaleOffsetInterpCurrent = int32_t(
                std::floor(8.0f * float(Pawn->ScaleOffsetInterpCurrent) / float(Pawn->ScaleOffsetInterpTotal) + 0.5f));
        // With the step of -1 the current count now runs down from its place on the 8-step scale.
        // For example, 6 of 12 becomes floor(4 + 0.5) = 4 of 8, and a finished 12 of 12 becomes 8
        // of 8.
        Pawn->ScaleOffsetInterpTotal = 8;
        Pawn->ScaleOffsetInterpDelta = -1;
    }
    Pawn->RecieveBuffEvent(BuffEvent_STATE_END, nullptr);
    Pawn->mUseHitVolumesForCounterVolumes = 0;
    switch (StateType) {
        case EStateType_ATTACK:
            Pawn->SetStickEnabled(1);
            Pawn->SetHitVolumes(false);
            // Set by the victim's Enter when a hit lands him in a reaction state; it lasts only as
            // long as this attack state.
            Pawn->StateDurationLastOppHit = nullptr;
            Pawn->bHitPlayerBlocking = 0;
            break;
        case EStateType_REACTION: Pawn->SetStickEnabled(1); break;
        case EStateType_PAIRED_MASTER:
        case EStateType_PAIRED_MASTER_SCRIPT: LeaveAsPuppetMaster(Pawn); break;
        case EStateType_PAIRED_SLAVE: LeaveAsPuppetSlave(Pawn); break;
        case EStateType_BLOCKING: Pawn->bIsBlocking = 0; break;
        case EStateType_VICTORY:
            if (Pawn == UGameMatchManager::Singleton()->MatchWinner)
                UGameMatchManager::Singleton()->StartMatchEndSequence(EVSS_FinishMatchEndOut, Pawn->PlayerNumber);
            break;
        default: break;
    }
}

// A paired-move state: the pawn takes its slave (a queued one, else its target), drives the slave's
// machine into the slave state and, when neither already leads a move, links the two.
void AnimFSMState::EnterAsPuppetMaster(AGamePawn* Pawn, UZQ_AnimFSMTrigger* Overwrite) {
    // Nothing happens, and no energy is spent, unless the state's target selector finds an
    // opponent.
    const int SlaveType = int(SlaveTargetType);
    if (!Pawn->GetOpponentFromTargetEnum(SlaveType)) return;
    if (bApplyEnergyCostSuccess != 0 && Pawn->StatTracker && Pawn->AnimFSM && Pawn->AnimFSM->DamageSet)
        Pawn->StatTracker->RemoveEnergy(float(Pawn->AnimFSM->DamageSet->EnergyCostSuccess));
    AGamePawn* Slave = nullptr;
    // A SlaveTargetType of 3 passes over the queued slave and the current target and goes straight
    // to the selector; a queued slave then stays queued.
    if (SlaveType != 3) {
        if (Pawn->QueuedPuppetSlave) {
            Slave = Pawn->QueuedPuppetSlave;
            Pawn->QueuedPuppetSlave = nullptr;
        } else {
            Slave = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_Target));
        }
    }
    if (!Slave) Slave = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(SlaveType));
    if (!Slave) return;
    // Read before the slave's target is replaced below; afterwards the lookup could give this pawn
    // and the old partner would not be released.
    AGamePawn* OldPartner = Cast<AGamePawn>(Slave->GetOpponentFromTargetEnum(ETargetSelector_Target));
    // The two pawns are aimed at each other, except when the slave is a team-mate who cannot be
    // targeted. ReactInfo.Attacker must be set before the slave's machine is driven, as the slave
    // state's Enter takes its MasterPawn from there.
    if (!(Pawn->TeamNumber != 0 && Pawn->TeamNumber == Slave->TeamNumber && !Slave->bTargetable)) {
        Pawn->BestTarget.TargetPawn = Pawn->TargetPawn = Slave;
        Slave->BestTarget.TargetPawn = Slave->TargetPawn = Pawn;
        Slave->ReactInfo.Attacker = Pawn;
    }
    Pawn->bMasterInterpToSlave = 0;
    Pawn->MasterInterpFrames = 0.0f;
    Slave->SlaveInterpFrames = 0.0f;
    Slave->bSlaveInterpZ = 1;
    AnimFSMMachineInstance* SlaveMachine = Slave->AnimFSM;
    const AnimFSMState* SlaveState = SlaveMachine ? SlaveMachine->CurrentState : nullptr;
    // A slave taken out of another paired move first has that move broken up: the old partner gets
    // the breakup trigger and both get the buff event. bForcedPuppetUnlink on the slave skips
    // this.
    if (OldPartner && OldPartner != Pawn && SlaveState && (SlaveState->StateType == EStateType_PAIRED_MASTER || SlaveState->StateType == EStateType_PAIRED_SLAVE) &&
        !Slave->bForcedPuppetUnlink) {
        if (OldPartner->AnimFSM) OldPartner->AnimFSM->ProcessTriggerName(PuppetBreakupTrigger, -1.0f, OldPartner);
        OldPartner->ReactInfo.Attacker = nullptr;
        Slave->UnlinkFromPuppetMaster();
        Slave->UnlinkAllPuppetSlaves();
        Slave->RecieveBuffEvent(BuffEvent_PUPPET_BREAKUP, nullptr);
        OldPartner->RecieveBuffEvent(BuffEvent_PUPPET_BREAKUP, nullptr);
    }
    if (SlaveMachine) {
        // Three ways to move the slave, in order: a trigger object, a fixed transition, or the
        // trigger named by the state. The trigger ways end in a tick of zero length, so the
        // slave's machine responds now and not a frame later.
        if (Overwrite) {
            SlaveMachine->ProcessTriggerName(FName("PuppetReactTrigger"), -1.0f, Slave);
            SlaveMachine->ProcessTrigger(Overwrite, -1.0f, Slave);
            SlaveMachine->Tick(0.0f);
        } else if (PuppetSlaveTransition) {
            SlaveMachine->selectedTransition = PuppetSlaveTransition;
            SlaveMachine->ProcessTransitions();
        } else {
            SlaveMachine->ProcessTriggerName(FName("PuppetReactTrigger"), -1.0f, Slave);
            SlaveMachine->ProcessTriggerName(SlaveTriggerName[0], -1.0f, Slave);
            SlaveMachine->Tick(0.0f);
        }
        // Written after the slave's machine has moved, so that it lands on the state the slave
        // ended up in, also when the attacker was not set above.
        if (SlaveMachine->CurrentState) SlaveMachine->CurrentState->MasterPawn = Pawn;
    }
    if (!Pawn->bIsPuppetMaster && !Slave->bIsPuppetMaster) {
        Pawn->bIsPuppetMaster = 1;
        // Add returns the index of the new entry, which is then filled with the slave.
        Pawn->PuppetSlavesList(Pawn->PuppetSlavesList.Add(1, sizeof(AGamePawn*))) = Slave;
        Slave->OwningPuppetMaster = Pawn;
        Slave->LastLinkedPuppetPawnCombatType = CombatType;
        Pawn->bLastLinkedPuppetUsesEnergy = uint8_t(bApplyEnergyCostSuccess & 0xFF);
    }
    Pawn->LastOppHit = Slave;
    // Must follow the slave's state change: the Exit of a state he leaves turns collision with his
    // target on again.
    GetGamePhysicsWorldSingleton().SetCollision(Pawn, Slave, false);
    if (Pawn->bDisplayReversalMessageFromStrike) {
        MATCH_HOOK(DisplayReversal)(Pawn->PlayerNumber);
        MATCH_HOOK(HideReversalIcon)(Pawn->PlayerNumber);
    }
}

void AnimFSMState::Enter(APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t P = Pawn->PlayerNumber;
    g_FSMStateName[P] = InternalName;
    Pawn->BlockingVolumeReset = 2;
    // CombatType still holds the value from before this state and is reset to 0 further down, so
    // this test has to come first.
    if (Pawn->CombatType == ECombatType_FINISHER) {
        MATCH_HOOK(HelpSetFlag)(P, EGMNF_UsedFinisher, 1);
        MATCH_HOOK(HideAllMessages)();
    } else if (Pawn->CombatType == ECombatType_EXTREME_SIGNATURE) {
        MATCH_HOOK(HideAllMessages)();
    }
    MATCH_HOOK(RemoveLetterbox)(0.75f, Pawn);
    Pawn->bOverrideStylePoints = 0;
    Pawn->bForcedPuppetUnlink = 0;
    Pawn->ZQ_DesiredRotation = Pawn->Rotation;
    Pawn->UsePositionLocator = 1;
    Pawn->CombatType = 0;
    Pawn->EnableHeadTracking = 0;
    Pawn->EaseTimer = 1.0f;
    Pawn->PreviousReferenceAngle = 0.0f;
    Pawn->TargetAngleTimer = Pawn->MaxTimeForTargetBehindAngle;
    // The pawn's value is the state's plus 10, so 3 becomes 13; 0 means the state has no say and
    // the pawn keeps what it had.
    if (CharacterCollisionType != 0) Pawn->CharCollisionType = uint8_t(CharacterCollisionType + 10);
    Pawn->CurrentReactionState = ReactionState;
    if (ReactionState == EReact_FACE_UP_ON_GROUND || ReactionState == EReact_FACE_DOWN_ON_GROUND) {
        // Only the first of several ground states in a row sets the scales, so moving between them
        // does not restart the growth.
        if (!Pawn->enableTwoCylinderMode) {
            Pawn->WhenBroadphaseLastGrew = 0;
            Pawn->broadPhaseWidthScale = Pawn->GroundWidthScale;
            Pawn->broadPhaseHeightScale = Pawn->GroundLengthScale;
            Pawn->enableTwoCylinderMode = 1;
        }
    } else {
        // The growth restarts only if the width was below full size; a pawn already at 1 is left
        // alone.
        if (Pawn->broadPhaseWidthScale < 1.0f) Pawn->WhenBroadphaseLastGrew = 0;
        Pawn->broadPhaseWidthScale = 1.0f;
        Pawn->broadPhaseHeightScale = 1.0f;
    }
    Pawn->ropeCollisionCylinderUpperBody =
        InternalName == FName("ClimbThroughRopesToApron") || InternalName == FName("ClimbIntoRing");
    // The attack triggers the last hit left on the pawn go with the state it was in.
    TArray<UZQ_AnimFSMTrigger*>& Received = Pawn->ReactInfo.AttackTypeTriggerList;
    for (int32_t i = 0; i < Received.Num(); ++i) {
        if (Received(i) == nullptr) continue;
        // The pawn owns these trigger objects. They are freed here, and the Reset after the loop
        // drops the stale pointers.
        Received(i)->CleanUp();
        delete Received(i);
    }
    Received.Reset();
    KeepEliminated(Pawn, this);

    // The attempt costs of the state.
    const UZQ_DamageSetter* Costs = Pawn->AnimFSM != nullptr ? Pawn->AnimFSM->DamageSet : nullptr;
    // Costs are taken on entry, whether or not the move succeeds; the energy cost of success is
    // taken in EnterAsPuppetMaster.
    if (UGamePawnStatTracker* Stats = Pawn->StatTracker; Stats != nullptr && Costs != nullptr) {
        if (bApplyEnergyCostAttempt != 0 && Costs->EnergyCostAttempt > 0)
            Stats->RemoveEnergy(float(Costs->EnergyCostAttempt));
        if (bApplyFinisherCostAttempt != 0 && Costs->FinisherCostAttempt > 0)
            Stats->RemoveFinisher(float(Costs->FinisherCostAttempt));
    }

    switch (StateType) {
        case EStateType_ATTACK:
            Pawn->SetStickEnabled(0);
            Pawn->AttackCategory = AttackCategory;
            if (Pawn->StatTracker != nullptr) Pawn->StatTracker->RegisterAttackAttempt(InternalName);
            break;
        case EStateType_REACTION:
            Pawn->SetStickEnabled(0);
            Pawn->EnterReactionState();
            Pawn->SetHitVolumes(false);
            // Tells the attacker whom he hit. StateDurationLastOppHit is cleared when he leaves
            // his attack state, LastOppHit is not.
            if (AGamePawn* Attacker = Pawn->ReactInfo.Attacker) Attacker->LastOppHit = Attacker->StateDurationLastOppHit = Pawn;
            break;
        case EStateType_PAIRED_MASTER: {
            Pawn->SetStickEnabled(0);
            // A fixed transition takes precedence over trigger objects, so none is passed on when
            // the state has one.
            UZQ_AnimFSMTrigger* Overwrite =
                NumSlaveTriggers != 0 && !PuppetSlaveTransition && SlaveTriggers.Num() ? SlaveTriggers(0) : nullptr;
            if (!Overwrite && SlaveTriggerName[0] == FName_NONE && !PuppetSlaveTransition) {
                DEBUG_PRINT("No SlaveTriggerName for the index %d in the state %s\n", 0, Text(InternalName));
                return;
            }
            EnterAsPuppetMaster(Pawn, Overwrite);
            break;
        }
        case EStateType_PAIRED_SLAVE:
            Pawn->SetStickEnabled(0);
            // Relies on the master having set himself as attacker before driving this pawn's
            // machine.
            MasterPawn = Pawn->ReactInfo.Attacker;
            break;
        case EStateType_BLOCKING: Pawn->bIsBlocking = 1; break;
        case EStateType_VICTORY: {
            UGameMatchManager* M = UGameMatchManager::Singleton();
            // Only the winner's own victory state starts the end sequence; win checking is
            // switched off for his slot first.
            if (Pawn != M->MatchWinner) break;
            M->SetIsWinStatusCheckingEnabled(uint8_t(Pawn->PlayerNumber), 0);
            M->StartMatchEndSequence(EVSS_FinishMatchEndIn, Pawn->PlayerNumber);
            break;
        }
        case EStateType_PAIRED_MASTER_SCRIPT: {
            // Stays 0 if the current script is not among the possible ones; if it is the third
            // entry, the index becomes 2.
            nActiveSlaveTriggerID = 0;
            for (int32_t i = 0; i < PossibleAnimScriptNames.Num() && uint32_t(i) < PossibleAnimScriptNamesNum; ++i) {
                if (PossibleAnimScriptNames(i) == mCurrentAnimScriptName) {
                    nActiveSlaveTriggerID = i;
                    break;
                }
            }
            break;
        }
        default: break;
    }
}
