// The reversal trigger: a button trigger whose window is worked out from the script the current state
// plays, widened by the pawn's reversal window modification. A reversal that latches is logged and
// heals the pawn.
#include "engine/HAnim.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/GameSettings.h"
#include "game/GamePawn/GamePawn.h"

namespace {

// Judges reversal presses against a window measured in seconds of the pawn's animation time. The
// first Tick after ClearSatisfy works the window out; TrySatisfy hands a matching button to
// HandleButtonFound, which latches bButtonHit when the press falls inside. Tick turns that latch
// into bSatisfied once the link time allows, then logs the reversal and restores health. The latch
// and the result are kept per player slot, while the times, press counters and setup flag are
// single values of the trigger.
AGamePawn* GamePawnOf(APawn* pPawn) {
    AGamePawn* pGamePawn = Cast<AGamePawn>(pPawn);
    QOR_ASSERT(pGamePawn != nullptr, "\"pGamePawn\"", "AnimFSM", __LINE__);
    return pGamePawn;
}

float AnimTime(const AGamePawn* Pawn) { return Pawn->PawnHAnim ? Pawn->PawnHAnim->time : 0.0f; }

// Seconds to whole ticks, toward zero, saturated.
int32_t Ticks(float Seconds) { return MathTableIndex(60.0f * Seconds); }

// The script the pawn's current state plays for it, or null.
ZQ_AnimScript* CurrentScript(const AGamePawn* Pawn) {
    const AnimFSMState* State = Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr;
    if (!State || !State->ScriptId) return nullptr;
    const int32_t Tree = State->CurrentAnimTreeIndex[Pawn->PlayerNumber];
    // An index at or past NumAnimTrees gives null instead of a read beyond the script list.
    return Tree < State->NumAnimTrees ? State->ScriptId[Tree] : nullptr;
}

bool HasFirstChild(const AGamePawn* Pawn) {
    const UZQ_AnimNodeScriptPlayer* Player = Pawn->ScriptPlayer;
    return Player && Player->Children.Num() > 0 && Player->Children(0).Anim;
}

}  // namespace

// Splits mod evenly around the window, then moves whatever would pass the link time to the front,
// so before and after still add up to mod. With fEndTime 1.0, fLinkTime 1.1 and mod 0.4, both
// start at 0.2; 0.1 is moved, leaving before at 0.3 and after at 0.1.
void UGameAnimFSMReversalButtonTrigger::CalculateWindowModification(float& before, float& after, float mod) {
    after = mod * 0.5f;
    before = after;
    // Without a link frame the press latches at once: there is no link time to keep the window from.
    if (LinkFrame >= 1 && fEndTime + after > fLinkTime) {
        before += (fEndTime + after) - fLinkTime;
        after = fLinkTime - fEndTime;
    }
}

// Both edges are inclusive. With fEndTime 1.0, a duration of 0.25, mod 0.1 and no link frame, the
// window runs from 0.70 to 1.05. A ReversalEndFrame of 0 or less removes the closing edge, so only
// the opening is tested.
int UGameAnimFSMReversalButtonTrigger::IsTimeInReversalWindow(float time, float mod) {
    float Before = 0.0f, After = 0.0f;
    CalculateWindowModification(Before, After, mod);
    return time >= fEndTime - ReversalWindowDuration - Before && (time <= fEndTime + After || ReversalEndFrame <= 0);
}

int UGameAnimFSMReversalButtonTrigger::IsWithinTimeRange(float time, AGamePawn* pPawn) {
    return pPawn ? IsTimeInReversalWindow(time, pPawn->CurrentReversalWindowMod) : 0;
}

void UGameAnimFSMReversalButtonTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    AGamePawn* Pawn = GamePawnOf(pPawn);
    if (!pTrig) return;
    const uint8_t Pressed = static_cast<UZQ_AnimFSMButtonTriggerBase*>(pTrig)->Button;
    if (bUseButtonList) {
        for (uint8_t i = 0; i < ButtonsNum; ++i)
            if (Buttons[i] == Pressed) HandleButtonFound(Pawn);
        return;
    }
    if (Pressed == Button) HandleButtonFound(Pawn);
}

void UGameAnimFSMReversalButtonTrigger::HandleButtonFound(AGamePawn* pPawn) {
    const uint8_t P = pPawn->PlayerNumber;
    if (bButtonHit[P]) {
        if (!AllowSpamming && pPawn->TicksInCurrentAnim >= 0.0f && pPawn->TicksInCurrentAnim <= float(ReversalEndFrame))
            ++iButtonSpammed;
        return;
    }
    // Only presses made before the latch are counted. With NumSpamButtonPresses at 3, presses 1
    // and 2 ask for the message unless the pawn is stunned, the third sets neither flag, and the
    // fourth marks the pawn as spamming unless that is allowed.
    ++m_nTimesReversalPressed;
    if (m_nTimesReversalPressed < NumSpamButtonPresses && !pPawn->bStunned) pPawn->bDisplayReversalMessageFromStrike = 1;
    if (m_nTimesReversalPressed > NumSpamButtonPresses && !AllowSpamming) pPawn->ReversalSpammed = 1;
    fTime = AnimTime(pPawn);
    if (IsTimeInReversalWindow(fTime, pPawn->CurrentReversalWindowMod)) bButtonHit[P] = 1;
}

int UGameAnimFSMReversalButtonTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = GamePawnOf(pPawn);
    const uint8_t P = Pawn->PlayerNumber;
    const float Mod = Pawn->CurrentReversalWindowMod;
    AGamePawn* Target = Pawn->TargetPawn;
    if (!StartTimeInitialized) {
        Pawn->ReversalSpammed = 0;
        if (Target) Target->bPressedReversal = 0;
        m_nTimesReversalPressed = 0;
        m_nTimesOppPressedReversal = 0;
        m_fWindowReductionPercent = 0.5f;
        fTime = AnimTime(Pawn);
        StartTimeInitialized = 1;
        ZQ_AnimScript* Script = CurrentScript(Pawn);
        if (!Pawn->PawnHAnim || !Pawn->AnimFSM || !Pawn->AnimFSM->CurrentState || !HasFirstChild(Pawn) || !Script)
            return 0;
        int32_t Index = 0, Queued = 0;
        const ZQ_AnimScriptCmd_PlayRate* Rate = Script->GetPlayRateCmd(Index, Queued);
        // The play rate turns ticks into animation time: 30 ticks at rate 2 span 1.0 second of
        // animation. Without a rate command the rate is 1.
        ReversalWindowDuration = float(ReversalWindowDurationTicks) / 60.0f * (Rate ? Rate->mRate : 1.0f);
        fEndTime = float(ReversalEndFrame) / 60.0f;
        fLinkTime = float(LinkFrame) / 60.0f;
        float Before = 0.0f, After = 0.0f;
        CalculateWindowModification(Before, After, Mod);
        DEBUG_PRINT("The reversal window is %d ticks long\n", Ticks(ReversalWindowDuration + After + Before));
        if (ReversalEndFrame > 0) {
            EndTick = Ticks(fEndTime + After);
            StartTick = Ticks(fEndTime - ReversalWindowDuration - Before);
        }
    }
    // The target's reversal presses shrink the window; a pawn without a target has none to count.
    if (Target) {
        // The target's flag is cleared below, so one press counts once; after NumSpamButtonPresses
        // of them, further presses no longer shrink the window.
        if (Target->bPressedReversal && m_nTimesOppPressedReversal < NumSpamButtonPresses) {
            ++m_nTimesOppPressedReversal;
            // fTime is refreshed only after this block, so it still holds the time of the last
            // tick or press, or of the setup above.
            if (IsTimeInReversalWindow(fTime, Mod)) {
                float Before = 0.0f, After = 0.0f;
                CalculateWindowModification(Before, After, Mod);
                fEndTime = m_fWindowReductionPercent * (fEndTime - StartTime);
                // At the factor of 0.5 each counted press halves the duration: 0.5 becomes 0.25,
                // then 0.125.
                ReversalWindowDuration *= m_fWindowReductionPercent;
                EndTick = Ticks(fEndTime + After);
            }
        }
        Target->bPressedReversal = 0;
    }
    fTime = AnimTime(Pawn);
    Pawn->bReversalWindowOpen = uint8_t(IsTimeInReversalWindow(fTime, Mod));
    // Looking 0.0833 seconds ahead, about five frames at 60 per second, brings the icon up shortly
    // before the window opens. bReversalDisplayed then holds it to one showing until ClearSatisfy.
    if (IsTimeInReversalWindow(fTime + 0.0833f, Mod) && !bReversalDisplayed && Pawn->bStateChangeAnimRelevant &&
        !Pawn->bStunned) {
        MATCH_HOOK(ShowReversalIcon)(P);
        bReversalDisplayed = 1;
    }
    // This must precede the link test, so that spamming discards even a press that has already
    // latched.
    if (!AllowSpamming && Pawn->ReversalSpammed) {
        bButtonHit[P] = 0;
        return 0;
    }
    // A latched press waits for the link time, unless there is no link frame or
    // ReversalInstantLink lets it through at once.
    if (fLinkTime <= fTime || LinkFrame < 1 || (ReversalInstantLink && bButtonHit[P])) {
        bSatisfied[P] = bButtonHit[P];
        if (bSatisfied[P]) {
            CombatHistogram::GetInstance()->OnCombatEvent(Pawn, Target, ECombatEvent_Reversal, 0, 0);
            // At or below the danger limit, body health is set to a share of its total rather than
            // added to: a critical limit of 25 and a total of 200 give 50.
            if (float(Pawn->GetHealthPercentage(EHealthPart_Body)) <= g_GameSettings.fDangerZoneLimit)
                Pawn->SetHealth(EHealthPart_Body, MathTableIndex(g_GameSettings.fCriticalHealthLimit / 100.0f *
                                                  float(Pawn->GetHealthTotal(EHealthPart_Body))));
            else
                Pawn->AddHealth(0, Pawn->ReversalHealthRegain);
        }
    }
    if (fTime < fEndTime - ReversalWindowDuration) bButtonHit[P] = 0;
    return bSatisfied[P];
}

// Clearing StartTimeInitialized makes the next Tick run the setup again, which rebuilds the window
// from the frame numbers and so undoes any halving.
void UGameAnimFSMReversalButtonTrigger::ClearSatisfy(uint8_t pawnID) {
    bButtonHit[pawnID] = 0;
    bSatisfied[pawnID] = 0;
    fTime = 0.0f;
    bReversalDisplayed = 0;
    StartTimeInitialized = 0;
    bSetCurrentTimeStamp = 0;
    m_nTimesReversalPressed = 0;
    m_nTimesOppPressedReversal = 0;
    m_fWindowReductionPercent = 0.5f;
}
