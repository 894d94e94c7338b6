// State change, entry and exit: the change exits the old state, enters the new one, starts its timer
// and hands the pawn the state's animation script (or, for the walk states, switches the script player
// off); entry and exit apply and undo the state's record on the pawn.
#include <cmath>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/HModel.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnStandIn.h"
#include "game/AnimFSM/AnimFSMUpdate.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/Main.h"

FName g_FSMStateName[4];
FName g_ScriptName[4];
float WalkSpeed = 1.0f;
int g_ListAnimFSMStateChanges = 0;

namespace {

const char* const kWalkStates[] = {"Walk",           "Weapon_2HWide_Walk", "Weapon_2HLadder_Walk",
                                   "Weapon_2H_Chair_Walk", "Weapon_1H_Walk", "Weapon_2H_Walk"};

bool IsWalkState(const FName& Name) {
    for (const char* Walk : kWalkStates)
        if (Name == FName(Walk)) return true;
    return false;
}

const char* Text(const FName& Name) {
    const char* t = Name.GetName();
    return t ? t : "";
}

}  // namespace

void AnimFSMMachineInstance::ChangeState(AnimFSMState* inState, float transitionDuration, int, ETransitionCurve) {
    const uint8_t P = Pawn->PlayerNumber;
    AnimFSMState* newState = inState ? inState->GetActualState(Pawn) : nullptr;
    if (CurrentState) {
        CurrentState->Exit(Pawn, newState);
        MarkStateDirty(CurrentState, true);
    }
    PreviousState = CurrentState;
    CurrentState = newState;
    if (!newState) return;
    MarkStateDirty(newState, true);
    newState->Enter(Pawn);
    TimeRemaining = newState->TimerLength;
    TimerExpired = 0;

    if (IsWalkState(newState->InternalName)) {
        AnimFSMSetAnimScript(Pawn, FName("Disable"), nullptr, g_AnimFSMScriptRecord[P].TransitionDuration);
        Pawn->blendPopCorrectionTime = 0.0f;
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
            newState->CurrentAnimTreeIndex[P] = uint8_t(GameRand.Rand() % uint32_t(newState->NumAnimTrees));
            const int32_t Tree = newState->CurrentAnimTreeIndex[P];
            if (!(newState->ScriptName[Tree] == FName_NONE)) {
                g_ScriptName[P] = newState->ScriptName[Tree];
                AnimFSMSetAnimScript(Pawn, newState->ScriptName[Tree], newState->ScriptId[Tree], transitionDuration);
            }
        }
    }

    if (Pawn->Controller && Pawn->Controller->InBreakOutState(newState->InternalName) && PreviousState != CurrentState) {
        TickTransitions(0.0f, FreeTransitions.Num() ? &FreeTransitions(0) : nullptr, FreeTransitions.Num(), Pawn,
                        nullptr);
        TickTransitions(0.0f, CurrentState->transitionsOut, CurrentState->NumOutTransitions, Pawn, nullptr);
        if (CurrentState->inheritedState) {
            AnimFSMState* Inherited = CurrentState->inheritedState->GetActualState(Pawn);
            TickTransitions(0.0f, Inherited->transitionsOut, Inherited->NumOutTransitions, Pawn, CurrentState);
        }
        AnimFSMOnChangeState(Pawn);
    }
}

void AnimFSMState::Exit(APawn* pPawn, AnimFSMState*) {
    if (!pPawn) return;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    Pawn->UsePositionLocator = 1;
    pOverrideAnimTree = nullptr;
    // A running scale-offset interpolation turns back over 8 steps; a total of 0 counts as finished.
    if (Pawn->ScaleOffsetInterpCurrent > 0) {
        if (Pawn->ScaleOffsetInterpCurrent == Pawn->ScaleOffsetInterpTotal || Pawn->ScaleOffsetInterpTotal <= 0)
            Pawn->ScaleOffsetInterpCurrent = 8;
        else
            Pawn->ScaleOffsetInterpCurrent = int32_t(
                std::floor(8.0f * float(Pawn->ScaleOffsetInterpCurrent) / float(Pawn->ScaleOffsetInterpTotal) + 0.5f));
        Pawn->ScaleOffsetInterpTotal = 8;
        Pawn->ScaleOffsetInterpDelta = -1;
    }
    switch (StateType) {
        case 2:
        case 3: AnimFSMSetStickEnabled(Pawn, 1); break;
        case 5:
        case 6:
        case 13:
            Pawn->QueuedPuppetSlave = nullptr;
            AnimFSMSetStickEnabled(Pawn, 1);
            break;
        case 10: Pawn->bIsBlocking = 0; break;
        case 14:
            if (Pawn == UGameMatchManager::Singleton()->MatchWinner)
                UGameMatchManager::Singleton()->StartMatchEndSequence(EVSS_FinishMatchEndOut, Pawn->PlayerNumber);
            break;
        default: break;
    }
}

void AnimFSMState::Enter(APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t P = Pawn->PlayerNumber;
    g_FSMStateName[P] = InternalName;
    Pawn->BlockingVolumeReset = 2;
    Pawn->UsePositionLocator = 1;
    Pawn->CombatType = 0;
    if (CharacterCollisionType != 0) Pawn->CharCollisionType = uint8_t(CharacterCollisionType + 10);
    Pawn->CurrentReactionState = ReactionState;
    if (ReactionState == 10 || ReactionState == 11) {
        if (!Pawn->enableTwoCylinderMode) {
            Pawn->WhenBroadphaseLastGrew = 0;
            Pawn->broadPhaseWidthScale = Pawn->GroundWidthScale;
            Pawn->broadPhaseHeightScale = Pawn->GroundLengthScale;
            Pawn->enableTwoCylinderMode = 1;
        }
    } else {
        if (Pawn->broadPhaseWidthScale < 1.0f) Pawn->WhenBroadphaseLastGrew = 0;
        Pawn->broadPhaseWidthScale = 1.0f;
        Pawn->broadPhaseHeightScale = 1.0f;
    }
    Pawn->ropeCollisionCylinderUpperBody =
        InternalName == FName("ClimbThroughRopesToApron") || InternalName == FName("ClimbIntoRing");

    switch (StateType) {
        case 2:
            AnimFSMSetStickEnabled(Pawn, 0);
            Pawn->AttackCategory = AttackCategory;
            break;
        case 3: AnimFSMSetStickEnabled(Pawn, 0); break;
        case 5: {
            AnimFSMSetStickEnabled(Pawn, 0);
            UZQ_AnimFSMTrigger* Overwrite =
                NumSlaveTriggers != 0 && !PuppetSlaveTransition && SlaveTriggers.Num() ? SlaveTriggers(0) : nullptr;
            if (!Overwrite && SlaveTriggerName[0] == FName_NONE && !PuppetSlaveTransition) {
                DEBUG_PRINT("No SlaveTriggerName for the index %d in the state %s\n", 0, Text(InternalName));
                return;
            }
            // Finding and driving the slave needs the pawn's targets, which this build does not have yet.
            break;
        }
        case 6: AnimFSMSetStickEnabled(Pawn, 0); break;
        case 10: Pawn->bIsBlocking = 1; break;
        case 14: {
            UGameMatchManager* M = UGameMatchManager::Singleton();
            if (Pawn != M->MatchWinner) break;
            M->SetIsWinStatusCheckingEnabled(uint8_t(Pawn->PlayerNumber), 0);
            M->StartMatchEndSequence(EVSS_FinishMatchEndIn, Pawn->PlayerNumber);
            break;
        }
        case 13: {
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
