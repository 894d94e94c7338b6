// The momentum data's rules: which range holds the momentum, the buffs a range starts and ends, the
// drift of momentum back to the middle (and for tag teams to their targets), and the attack reduction
// of a wrestler tagged in for too long.
#include "game/BuffManager/GameBuffs.h"

#include "game/Sound.h"
#include "game/Sound/GameCommentarySystem.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/Parameters.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

namespace {

// Seconds of match time as the wrestler's stat tracker counts them; 0 without a tracker.
float MatchTimeOf(const AGamePawn* pPawn) { return pPawn->StatTracker ? pPawn->StatTracker->MatchTime : 0.0f; }

}  // namespace

namespace {

// Either tag rule is enough, standard or tornado. UpdateMomentum and GetTaggedInAttackModifier
// both ask here before they look at the wrestler's TagStatus.
int TagTeamRuleOn() {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    return Match->IsMatchRuleOn(EMatchRule_2v2) || Match->IsMatchRuleOn(EMatchRule_2v2Tornado);
}

// A range's list, or null for a missing range.
TArrayNoInit<UGameBuffParametersBase*>* ListOf(UGameMomentumRange* Range,
                                               TArrayNoInit<UGameBuffParametersBase*> UGameMomentumRange::*List) {
    // Taking the list as a pointer to member lets ChangeMomenumState name a list even when the
    // range is null; the null result then makes ApplyBuffList and RemoveBuffList do nothing.
    return Range ? &(Range->*List) : nullptr;
}

}  // namespace

// Runs one ordinary update, so it can also start a range's buffs and take one step of drift.
void UGameMomentumData::Initialize(AGamePawn* pPawn) { UpdateMomentum(pPawn); }

// Walks up from the lowest range and keeps the last one whose minimum is reached, so the minimums
// must rise with the index. With minimums 0, 20, 40, 60 and 80, a momentum of 45 passes three
// tests and gives state 2.
EMomentumState UGameMomentumData::FindCurrentState(int iMomentum) {
    int State = EMom_Lowest;
    for (int i = 0; i < EMom_NumStates; ++i) {
        const UGameMomentumRange* Range = MomentumRanges[i];
        // A missing range ends the search, so ranges above a gap can't be reached. Momentum below
        // the first minimum leaves the lowest state.
        if (Range == nullptr || !(Range->fMinMomentumValue <= float(iMomentum))) break;
        State = i;
    }
    return EMomentumState(State);
}

void UGameMomentumData::ChangeMomenumState(AGamePawn* pPawn, EMomentumState eNewState) {
    const int Previous = pPawn->CurrentMomentumState;
    if (eNewState == Previous) return;
    // Stored before the buffs are stopped and started, so code reached from those calls already
    // reads the new state.
    pPawn->CurrentMomentumState = eNewState;
    UGameMomentumRange* Old = Previous < EMom_NumStates ? MomentumRanges[Previous] : nullptr;
    // All three lists are stopped because the wrestler doesn't record from which side the old
    // range was entered.
    RemoveBuffList(pPawn, ListOf(Old, &UGameMomentumRange::BuffList));
    RemoveBuffList(pPawn, ListOf(Old, &UGameMomentumRange::EnteringFromAboveBuffList));
    RemoveBuffList(pPawn, ListOf(Old, &UGameMomentumRange::EnteringFromBelowBuffList));
    UGameMomentumRange* New = eNewState < EMom_NumStates ? MomentumRanges[eNewState] : nullptr;
    ApplyBuffList(pPawn, ListOf(New, &UGameMomentumRange::BuffList));
    // A jump over several ranges starts only the lists of the range it lands in: going from 1 to 3
    // uses range 3's from-below list and nothing of range 2.
    if (eNewState > Previous)
        ApplyBuffList(pPawn, ListOf(New, &UGameMomentumRange::EnteringFromBelowBuffList));
    else
        ApplyBuffList(pPawn, ListOf(New, &UGameMomentumRange::EnteringFromAboveBuffList));
}

void UGameMomentumData::ApplyBuffList(AGamePawn* pPawn, TArrayNoInit<UGameBuffParametersBase*>* pBuffList) {
    if (pBuffList == nullptr) return;
    for (int32_t i = 0; i < pBuffList->Num(); ++i)
        if (UGameBuffParametersBase* Params = (*pBuffList)(i))
            GameActiveBuffManager::GetInstance()->StartBuffFromParams(Params, pPawn);
}

// Hands the manager the same parameter records that ApplyBuffList started from, so a range's lists
// must stay unchanged while that range is active.
void UGameMomentumData::RemoveBuffList(AGamePawn* pPawn, TArrayNoInit<UGameBuffParametersBase*>* pBuffList) {
    if (pBuffList == nullptr) return;
    for (int32_t i = 0; i < pBuffList->Num(); ++i)
        if (UGameBuffParametersBase* Params = (*pBuffList)(i))
            GameActiveBuffManager::GetInstance()->KillBuffsFromParams(Params, pPawn);
}

// The rates are amounts per call; momentum is written directly.
void UGameMomentumData::UpdateMomentum(AGamePawn* pPawn) {
    // The range is chosen from the momentum before this call's drift, so a boundary crossed by the
    // drift below changes buffs on the next call.
    const EMomentumState State = FindCurrentState(BuffTruncate(pPawn->Momentum));
    if (State != pPawn->CurrentMomentumState) ChangeMomenumState(pPawn, State);
    // Comes after the state change: while bImpactReady is set the drift stops, but range buffs
    // still follow the momentum.
    if (pPawn->bImpactReady) return;

    int32_t Target = 0;
    float Rate = 0.0f;
    const float Now = MatchTimeOf(pPawn);
    const float Max = pPawn->MaximumMomentum;
    if (Now - pPawn->LastTimeSuccessfulAttack > MomentumReturnDelay) {
        Target = BuffTruncate(Max * 0.5f);
        Rate = MomentumReturnRate;
    }
    // Runs after the drift to the middle, so a tag team target replaces that target and rate when
    // both apply. A wrestler inside the area is handled at once; outside it, the drain delay must
    // pass first.
    if (TagTeamRuleOn() && pPawn->TagStatus == 1) {
        if (pPawn->IsPawnInTaggedOutArea()) {
            Target = BuffTruncate(TaggedOutReplenishTargetPct * Max / 100.0f);
            Rate = TaggedOutReplenishRate;
        } else if (Now - pPawn->LastTimeInTaggedOutArea > TaggedOutDrainDelay) {
            Target = BuffTruncate(TaggedOutDrainTargetPct * Max / 100.0f);
            Rate = TaggedOutDrainRate;
        }
    }
    // With no drift chosen the rate is still 0, and the target of 0 must not be used.
    if (!(Rate > 0.0f)) return;
    const float T = float(Target);
    // The direction depends on which side of the target the momentum lies, not on which rate was
    // chosen. The last step lands exactly on the target: 103 with target 100 and rate 5 becomes
    // 100, not 98.
    if (pPawn->Momentum > T)
        pPawn->Momentum = pPawn->Momentum - T > Rate ? pPawn->Momentum - Rate : T;
    else
        pPawn->Momentum = T - pPawn->Momentum > Rate ? pPawn->Momentum + Rate : T;
}

// Ramps from 0 at the start time to the maximum percentage at the maximum time; a ramp without length
// gives the full reduction at once.
float UGameMomentumData::GetTaggedInAttackModifier(AGamePawn* pPawn) {
    if (!TagTeamRuleOn() || pPawn->TagStatus != 0) return 0.0f;
    float Tagged = MatchTimeOf(pPawn) - pPawn->LastTimeTaggedIn;
    if (!(Tagged > TaggedInReductionStartTime)) return 0.0f;
    // Holds the ramp at its end, so the reduction never grows past the maximum percentage however
    // long the wrestler stays in.
    if (Tagged > TaggedInReductionMaxTime) Tagged = TaggedInReductionMaxTime;
    const float Span = TaggedInReductionMaxTime - TaggedInReductionStartTime;
    // Guards the division below when both times are equal or reversed.
    if (!(Span > 0.0f)) return TaggedInReductionMaxPct / 100.0f;
    // The result is a fraction, not a percentage. With start 30, end 90 and maximum 50, a wrestler
    // tagged in for 60 seconds gets 50 * 30 / 60 / 100 = 0.25.
    return TaggedInReductionMaxPct * (Tagged - TaggedInReductionStartTime) / Span / 100.0f;
}

float AGamePawn::TaggedInAttackModifier() {
    UGameMomentumData* Data = CTA_GetMomentumData();
    return Data ? Data->GetTaggedInAttackModifier(this) : 0.0f;
}

void AGamePawn::InitMomentumData() {
    UGameMomentumData* Data = CTA_GetMomentumData();
    if (Data == nullptr) return;
    Data->Initialize(this);
    CurrentMomentumState = 0;
}

void DeleteMomentumData(UGameMomentumData* Data) {
    if (Data == nullptr) return;
    // Iterates by reference so that setting Range to null clears the slot in the array itself.
    for (UGameMomentumRange*& Range : Data->MomentumRanges) {
        if (Range == nullptr) continue;
        // The records are reached through the range, so they have to be freed before it.
        DeleteBuffParams(Range->DamageBuff);
        DeleteBuffParams(Range->ReversalBuff);
        DeleteBuffParams(Range->WalkSpeedBuff);
        for (TArrayNoInit<UGameBuffParametersBase*>* List :
             {&Range->BuffList, &Range->EnteringFromAboveBuffList, &Range->EnteringFromBelowBuffList})
            for (int32_t i = 0; i < List->Num(); ++i) DeleteBuffParams((*List)(i));
        delete Range;
        Range = nullptr;
    }
    delete Data;
}

// UI sounds from the mini-games are never played.
void PlayBuffUISound(FString*) {}

void PlayBuffSoundEvent(AGamePawn* pPawn, FGameBuffSoundEvent SoundEvent) {
    AGameCommentarySystem::Singleton()->PlayCommentary(SoundEvent.CommentaryName, pPawn);
}

int HasWinnerBeenDeclared() { return UGameMatchManager::Singleton()->MatchWinner != nullptr ? 1 : 0; }
