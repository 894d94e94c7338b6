// The button triggers: a press of a listened-for button (a channel-1 event from the pawn's input or
// its AI) counts inside a window of the current animation, waits a few frames when it is a human's,
// and is latched once the animation reaches the link frame.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/ZQ_Input/ZQ_Input.h"

// ---- the base ----

int UZQ_AnimFSMButtonTriggerBase::Tick(float, APawn* pPawn) {
    const AGamePawn* Pawn = static_cast<const AGamePawn*>(pPawn);
    // Without a script player the time stays 0, so a link frame of 1 or more is not reached.
    fTime = Pawn->ScriptPlayer ? Pawn->ScriptPlayer->mCurrentTime : 0.0f;
    return 0;
}

// The base button trigger takes no events; UZQ_AnimFSMButtonTrigger matches the presses.
void UZQ_AnimFSMButtonTriggerBase::TrySatisfy(UZQ_AnimFSMTrigger*, APawn*) {}

void UZQ_AnimFSMButtonTriggerBase::ClearSatisfy(uint8_t pawnID) {
    bButtonHit[pawnID] = 0;
    fTime = 0.0f;
}

void UZQ_AnimFSMButtonTriggerBase::SpecificTriggerInit() {
    for (uint8_t& Hit : bButtonHit) Hit = 0;
}

// ---- the button trigger ----

void UZQ_AnimFSMButtonTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    // The type is checked before the cast below, which is unchecked.
    if (!pTrig || pTrig->nTriggerType != ANIMFSM_CHANNEL_BUTTON) return;
    const uint8_t Pressed = static_cast<UZQ_AnimFSMButtonTriggerBase*>(pTrig)->Button;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    // On that side of the cage left and right swap.
    if (Pawn && Pawn->OnCage == 1 && Pawn->OnCageIndex == 2 &&
        (Pressed == EButton_CHARACTER_LEFT || Pressed == EButton_CHARACTER_RIGHT)) {
        // On this side a left press counts only for a trigger whose Button is right, and the other
        // way round. The return keeps the button list out of it.
        const uint8_t Other = Pressed == EButton_CHARACTER_LEFT ? EButton_CHARACTER_RIGHT : EButton_CHARACTER_LEFT;
        if (Button == Other) HandleButtonFound(Pawn);
        return;
    }
    if (bUseButtonList) {
        if (!Pawn) return;
        for (uint8_t i = 0; i < ButtonsNum; ++i)
            if (Buttons[i] == Pressed) HandleButtonFound(Pawn);
        return;
    }
    if (Pressed == Button) HandleButtonFound(Pawn);
}

// Inside the window the first press is either latched at once, for an AI with a controller or a
// reversal-class trigger, or starts the delay count that Tick carries on. A further press during
// the count changes nothing. A press outside the window, or after the latch, can only add to the
// spam count.
void UZQ_AnimFSMButtonTrigger::HandleButtonFound(AGamePawn* pPawn) {
    const uint8_t P = pPawn->PlayerNumber;
    if (IsWithinTimeRange(fTime, pPawn) && !bButtonHit[P]) {
        if (bIsReversal && iButtonSpammed < NumSpamButtonPresses && !pPawn->bStunned)
            pPawn->bDisplayReversalMessageFromStrike = 1;
        if ((pPawn->bIsAIControlled && pPawn->Controller) || bIsReversalClass)
            bButtonHit[P] = 1;
        else if (ButtonDelayCount[P] == 0)
            ButtonDelayCount[P] = 1;
        return;
    }
    // Once this count reaches NumSpamButtonPresses, Tick returns 0 until ClearSatisfy resets it.
    if (!AllowSpamming && float(StartSpamTick) <= pPawn->TicksInCurrentAnim &&
        pPawn->TicksInCurrentAnim <= float(EndSpamTick))
        ++iButtonSpammed;
}

int UZQ_AnimFSMButtonTrigger::IsWithinTimeRange(float, AGamePawn* pPawn) {
    const float Ticks = pPawn->TicksInCurrentAnim;
    // A nonzero interpolation window replaces StartTick and EndTick altogether. Otherwise an
    // EndTick of 0 or less leaves the window open: with StartTick 10 and EndTick 0, tick 200 still
    // counts.
    if (TickWindowFromInterpStart != 0.0f) return Ticks <= TickWindowFromInterpStart;
    return Ticks >= float(StartTick) && (Ticks <= float(EndTick) || EndTick <= 0);
}

int UZQ_AnimFSMButtonTrigger::Tick(float dt, APawn* pPawn) {
    AZQ_Pawn* pZQ_Pawn = Cast<AZQ_Pawn>(pPawn);
    QOR_ASSERT(pZQ_Pawn != nullptr, "\"pZQ_Pawn\"", "AnimFSM", __LINE__);
    AGamePawn* Pawn = static_cast<AGamePawn*>(pZQ_Pawn);
    const uint8_t P = Pawn->PlayerNumber;
    // A press sets the count to 1 and each Tick adds one until the maximum latches it. Were the
    // maximum 4, three Ticks would bring it to 4 and the fourth would set bButtonHit. This runs
    // before the disqualification check, so that check doesn't stop the count.
    if (ButtonDelayCount[P] == MAX_DELAY_COUNT) {
        ButtonDelayCount[P] = 0;
        bButtonHit[P] = 1;
    } else if (ButtonDelayCount[P] != 0) {
        ++ButtonDelayCount[P];
    }
    if (Pawn->bDisqualified == 1) return 0;
    UZQ_AnimFSMButtonTriggerBase::Tick(dt, pPawn);
    const float Ticks = Pawn->TicksInCurrentAnim;
    if (!AllowSpamming)
        Pawn->bReversalWindowOpen = Ticks >= float(StartTick) && (Ticks <= float(EndTick) || EndTick <= 0);
    // bReversalDisplayed limits the icon to one showing until ClearSatisfy.
    if (bIsReversal && !bReversalDisplayed && Ticks >= float(StartTick) && Pawn->bStateChangeAnimRelevant &&
        !Pawn->bStunned) {
        MATCH_HOOK(ShowReversalIcon)(P);
        bReversalDisplayed = 1;
    }
    if (iButtonSpammed >= NumSpamButtonPresses) return 0;
    // Link frames count at 60 to the second, so frame 30 is reached at 0.5 seconds; below 1 there
    // is no wait.
    if (float(LinkFrame) / 60.0f <= fTime || LinkFrame < 1) {
        // The press moves from bButtonHit to bSatisfied and is used up, so the next Tick past the
        // link frame writes 0 unless another press was latched meanwhile.
        bSatisfied[P] = bButtonHit[P];
        bButtonHit[P] = 0;
    }
    return bSatisfied[P];
}

// The delay count must go too, or a press still waiting would latch after the clear. The spam
// count, the icon flag and fTime have no slot, so clearing one pawn resets them for the whole
// trigger.
void UZQ_AnimFSMButtonTrigger::ClearSatisfy(uint8_t pawnID) {
    bButtonHit[pawnID] = 0;
    fTime = 0.0f;
    ButtonDelayCount[pawnID] = 0;
    bSatisfied[pawnID] = 0;
    iButtonSpammed = 0;
    bReversalDisplayed = 0;
}
