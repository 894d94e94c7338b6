// The triggers that test a pawn's status: tag status, the metronome stage, a queued target, the held
// weapon, created players, class types, custom flags and the AI's named triggers; the random draw,
// the Crosswire meter event, and the kinds that always or never hold.
#include "engine/QorRand.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GameSettings.h"
#include "game/Main.h"

namespace {

// Answers yes-or-no questions about a pawn for the state machine's transitions. Many kinds work
// the answer out afresh at each Tick and store it in the flag of the pawn's player slot, some of
// them through this helper; others just return it and leave the flags alone. The random draw is
// different in that its answer stands until it is cleared, and the Crosswire kind is set by an
// event instead of a test.
int Write(uint8_t* Flags, const APawn* pPawn, bool Holds) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    Flags[P] = Holds ? 1 : 0;
    return Flags[P];
}

}  // namespace

int UZQ_AnimFSMIsValidTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Pawn) return 0;
    // TagStatus 0 goes with bIsTaggedIn set and 1 with it clear; other values of TagStatus match
    // neither.
    bool Match = (Pawn->TagStatus == 0 && bIsTaggedIn) || (Pawn->TagStatus == 1 && !bIsTaggedIn);
    UGameMatchManager* M = UGameMatchManager::Singleton();
    // The cool-down counts only in the two 2v2 rules, and there the timer must have run down to 0.
    if (Match && bUseTagTeamBuffCoolDown && (M->IsMatchRuleOn(EMatchRule_2v2) || M->IsMatchRuleOn(EMatchRule_2v2Tornado)))
        Match = Pawn->TagTeamCoolDownTimer <= 0.0f;
    return Match ? 1 : 0;
}

int UZQ_AnimFSMMetronomeTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (Pawn && Pawn->m_nCurrentMetronomeStage == CurrentMiniGameStage) bSatisfied[P] = 1;
    return bSatisfied[P];
}

int UZQ_AnimFSMPassthroughTrigger::Tick(float, APawn* pPawn) { return Write(bSatisfied, pPawn, true); }

// Clearing sets the flag instead of dropping it, so the trigger also holds between a clear and the
// next Tick.
void UZQ_AnimFSMPassthroughTrigger::ClearSatisfy(uint8_t pawnID) { bSatisfied[pawnID] = 1; }

int UZQ_AnimFSMQueuedTargetTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const bool Queued = Pawn && Pawn->QueuedTargetPawn;
    // With bIsTargetQueued clear the test is turned round and holds while no target is queued.
    return Write(bSatisfied, pPawn, bIsTargetQueued ? Queued : !Queued);
}

int UZQ_AnimFSMRandomTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    // The draw is made once and then repeated until ClearSatisfy. Drawing at every Tick would let
    // even a small Percent come true within a few frames. Draws run from 0 to 99: with Percent 30,
    // a draw of 30 holds and 31 does not.
    if (!bTicked) {
        bTicked = 1;
        bSatisfied[P] = int32_t(GameRand.Rand() % 100) <= Percent ? 1 : 0;
    }
    return bSatisfied[P];
}

void UZQ_AnimFSMRandomTrigger::ClearSatisfy(uint8_t pawnID) {
    bSatisfied[pawnID] = 0;
    bTicked = 0;
}

// Matches the event by its channel number, where the base class compares names.
void UZQ_AnimFSMCrosswireTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    if (pTrig && pTrig->nTriggerType == ANIMFSM_CHANNEL_CROSSWIRE_METER_FULL) bSatisfied[AnimFSMPlayerSlot(pPawn)] = 1;
}

// The context-sensitive triggers ignore every event, so they never hold.
void UZQ_AnimFSMContextSensitiveTrigger::TrySatisfy(UZQ_AnimFSMTrigger*, APawn*) {}
void UZQ_AnimFSMWorldContextSensitiveTrigger::TrySatisfy(UZQ_AnimFSMTrigger*, APawn*) {}

int UZQ_AnimFSMCAPGroupCategoryTrigger::Tick(float, APawn*) { return 0; }
int UZQ_AnimFSMUnlockableTrigger::Tick(float, APawn*) { return 0; }
// The created-player slot kind has no test of its own: it never holds.
int UZQ_AnimFSMCAPSlotTrigger::Tick(float, APawn*) { return 0; }

int UZQ_AnimFSMWeaponHeldTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    return Write(bSatisfied, pPawn, Pawn && Pawn->GameWeapon && Pawn->GameWeapon->WeaponType == WeaponType);
}

int UZQ_AnimFSMIsCAPTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Pawn) return 0;
    // A PlayerIdx of -1 marks a created player. bIsCAP of 1 asks for one, and other values ask for
    // a pawn that is not.
    if (bIsCAP == 1 ? Pawn->PlayerIdx == -1 : Pawn->PlayerIdx != -1) bSatisfied[P] = 1;
    return bSatisfied[P];
}

int UGameAnimFSMClassTypeTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!g_Pawns[0] || !Pawn) return 0;
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    // The pawn's own class must match first; then the opponent's class has to be one of the listed
    // ones. An empty list therefore never holds.
    if (!g_Pawns[P] || g_Pawns[P]->CTA_GetClassType() != YourClassType) return 0;
    AGamePawn* Other = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(TargetType));
    if (!Other) return 0;
    for (int32_t i = 0; i < TheirClassTypeNum; ++i)
        if (Other->CTA_GetClassType() == TheirClassType[i]) return 1;
    return 0;
}

int UGameAnimFSMCustomFlagTrigger::Tick(float, APawn* pPawn) {
    bool Occupied = false;
    // Looks at no more than 4 slots, fewer in a smaller match: with 2 players only slots 0 and 1
    // count.
    for (int32_t i = 0; i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i) Occupied |= g_Pawns[i] != nullptr;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Occupied || !Pawn) return 0;
    AGamePawn* Other = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(Target_Type));
    if (!Other) return 0;
    // The flag is read from the selected opponent, not from the ticking pawn, and compared with
    // Is_Flag_Set, so the trigger can ask for a clear flag as well as a set one.
    return GameCustomFlagManager::Singleton()->GetFlag(Other->StateCustomFlags, Flag_To_Check) == Is_Flag_Set;
}

int UGameAnimFSMAINamedTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    // The AI is asked again at each Tick, so the trigger stops holding as soon as the named
    // trigger is no longer active.
    if (Pawn && MATCH_HOOK(AINamedTriggerActive)(Pawn->PlayerNumber, AITriggerName))
        bSatisfied[P] = 1;
    return bSatisfied[P];
}
