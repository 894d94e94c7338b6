// The AI's entries of the match hooks (see the header).
#include "game/AI/Src/AIMatchHooks.h"

#include "engine/NGC/NGC_DataFile.h"
#include "game/AI/Src/AINamedTriggersManager.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GamePSDS.h"
#include "game/AI/Src/GamePathfinding.h"
#include "game/AI/Src/ZQ_AIEventContext.h"
#include "game/AI/Src/ZQ_AIMachine.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/MatchHooks.h"

// Fills the match hook table with functions that forward to the AI, so that code holding the table
// can make, tick, tell and ask a pawn's controller. InitAI makes the controller and
// ReleaseAIController destroys it; the controller entries use the pointer they are given
// unchecked, so they may be called only between those two. The behaviour queries go through the
// controller's component to its FSM instance and cope with there being none. The asserts tie the
// table's array sizes to the AI's own, because arrays declared with one constant are passed to or
// filled by code that uses the other.
static_assert(MATCH_HOOK_AI_BEHAVIOURS == aifsm_bt_MAX, "the traced behaviours are the AI's running ones");
static_assert(MATCH_HOOK_AI_TEXT_BYTES == AI_DEBUG_TEXT_BYTES, "one AI debug text");

namespace {

void InitAI(AGamePawn* Pawn) {
    // A stop while the AI is set up from its machines is damage in the machines' file.
    const QorDataFileScope Using(Pawn->AIFSMAsset != nullptr ? Pawn->AIFSMAsset->FileName : nullptr);
    // The constructor already ends in Reset, which runs InitializeAI; the next line runs it a
    // second time, now with Pawn->Controller set. The first run has cleared the slot's reboot
    // flag, so the second presses no button.
    Pawn->Controller = new AGameAIController(Pawn);
    Pawn->Controller->InitializeAI();
}

void ReleaseAIController(AGameAIController* Controller) {
    // The controller leaves its default event context to the match's memory; on this host the pawn
    // frees it with the controller.
    UZQ_AIEventContext* Context = Controller->DefaultAIEventContext;
    // The context pointer is read out before this, as it cannot be fetched from a deleted
    // controller. The context goes last, so it still exists while the controller's destructor
    // takes down the FSM instance.
    delete Controller;
    delete Context;
}

// The special inputs trigger's kinds: toward/away (0, 10) and character left/right (1, 2) are presses
// the controller made, consumed by the read; 5 is "not blocking".
int ReadSpecialInput(AGameAIController* AI, uint8_t Kind) {
    int Result = 0;
    switch (Kind) {
        case 0:
        case 10:
            // Both kinds share one flag, so whichever asks first takes the press and the other
            // then reads 0.
            Result = AI->bPressTowardAwayButtons;
            AI->bPressTowardAwayButtons = 0;
            break;
        case 1:
        case 2:
            Result = AI->bPressCharacterLeftRightButtons;
            AI->bPressCharacterLeftRightButtons = 0;
            break;
        // This reads a held state, not a press, so nothing is cleared and it can be asked
        // repeatedly.
        case 5: Result = AI->bHoldingBlockButton == 0; break;
        default: break;
    }
    return Result;
}

UZQ_AIFSMInstance* InstanceOf(const AGameAIController* Controller) {
    UZQ_AIFSMComponent* Component = Controller->AIFSMComponent;
    return Component != nullptr ? Component->FSMInstance : nullptr;
}

// Fills one machine and state pair for each behaviour slot. On false both arrays are left
// untouched; on true an entry is still null where no machine runs or the machine has no context.
bool Behaviours(const AGameAIController* Controller, const UZQ_FSMMachine* (&Machines)[MATCH_HOOK_AI_BEHAVIOURS],
                const UZQ_FSMState* (&States)[MATCH_HOOK_AI_BEHAVIOURS]) {
    UZQ_AIFSMInstance* Instance = InstanceOf(Controller);
    if (Instance == nullptr) return false;
    for (int32_t b = 0; b < aifsm_bt_MAX; ++b) {
        Machines[b] = Instance->CurrentBehavior[b];
        const UZQ_AIFSMScriptContext* Context = Machines[b] ? Instance->ContextOf(Instance->CurrentBehavior[b]) : nullptr;
        States[b] = Context != nullptr ? Context->CurrentState : nullptr;
    }
    return true;
}

// Which selects latent (0), tactics (1) or normal (2) and Player is a slot from 0 to 3; both index
// directly, so the caller must keep to these ranges. The pointer is to the live buffer that the
// controller's Tick rewrites.
const char* DebugText(int32_t Player, int32_t Which) {
    const char(*Texts[])[AI_DEBUG_TEXT_BYTES] = {g_AILatent, g_AITatics, g_AINormal};
    return Texts[Which][Player];
}

}  // namespace

void InstallAIMatchHooks(FMatchHooks& Hooks) {
    Hooks.InitAI = InitAI;
    Hooks.ReleaseAIController = ReleaseAIController;
    Hooks.AITick = [](AGameAIController* C, float DeltaSeconds, int LevelTick) { C->Tick(DeltaSeconds, LevelTick); };
    Hooks.AIAnimEnd = [](AGameAIController* C) { C->OnAnimEndNotify(); };
    Hooks.AIReset = [](AGameAIController* C) { C->Reset(); };
    Hooks.AIInBreakOutState = [](AGameAIController* C, FName State) { return C->InBreakOutState(State); };
    Hooks.AIReadSpecialInput = ReadSpecialInput;
    Hooks.AIDesiredDirectionLastFrame = [](const AGameAIController* C) { return C->GameDesiredDirectionLastFrame; };
    Hooks.AIKeepTargetOverride = [](AGameAIController* C, float Time) {
        // A request can only lengthen the override: with 3 left, asking for 1 keeps 3 and asking
        // for 5 gives 5.
        if (C->TargetOverrideTimer < Time) C->TargetOverrideTimer = Time;
    };
    Hooks.AIStartBouncingBar = [](AGameAIController* C, const UGameBouncingBarMiniGameInterface* Game) {
        C->StartBouncingBarMinigame(Game);
    };
    Hooks.AIStopBouncingBar = [](AGameAIController* C) { C->StopBouncingBarMinigame(); };
    Hooks.AIStartBouncingBarLean = [](AGameAIController* C, const GameBuffBouncingBallInterface* Game) {
        C->StartBouncingBarMinigameLean(Game);
    };
    Hooks.AIStopBouncingBarLean = [](AGameAIController* C) { C->StopBouncingBarMinigameLean(); };
    Hooks.AIStartShakeStick = [](AGameAIController* C) { C->StartShakeStickMinigame(); };
    Hooks.AIStopShakeStick = [](AGameAIController* C) { C->StopShakeStickMinigame(); };
    // The start is an event to the FSM, while the stop below calls the controller directly.
    Hooks.AIStartSimonSays = [](AGameAIController* C) { C->SendAIFSMEvent(&C->Event(EventSimonSaysMinigameStart)); };
    Hooks.AIStopSimonSays = [](AGameAIController* C) { C->StopSimonSaysMinigame(); };
    Hooks.AIBehaviours = Behaviours;
    Hooks.AIBehaviourText = [](const AGameAIController* C, int32_t Behaviour, char (&Out)[MATCH_HOOK_AI_TEXT_BYTES]) {
        // With no instance the text comes back empty, since the callee clears it before looking at
        // the instance.
        GameAIBehaviourText(InstanceOf(C), Behaviour, Out);
    };
    Hooks.AIDebugText = DebugText;
    Hooks.DrawPathfindingNodes = [] {
        if (GamePathfinder* Pathfinder = GamePathfinder::GamePathfinderSingleton()) Pathfinder->DrawPathfindingNodes();
    };
    Hooks.AINamedTriggerActive = [](int32_t Player, FName& Name) {
        // A true answer also removes the trigger, so a second ask gets false until it is raised
        // again.
        return AINamedTriggersManager::GetInstance()->IsNamedTriggerActive(Player, Name);
    };
    Hooks.PSDSFailedAttack = [](int32_t Player, int32_t Points) { PSDS::GetInstance()->OnFailedAttack(Player, Points); };
    Hooks.AddAIParticipant = [](AGamePawn* Pawn) { UGameAISubsystem::GetSubsystem()->AddParticipant(Pawn); };
}
