/*
 * Turns hits and landed attacks into running totals, timed histories, momentum, style points and
 * meter levels. MatchTime ties it together: Tick advances it, records are stamped with it, and
 * repeat penalties, attempt counts and cooldowns are ages measured against it. SuccessfulAttack
 * runs on the attacker's tracker and also reaches into the victim's counters and momentum, while
 * RecieveHit books damage on the tracker of the pawn that was hit. The histories run in opposite
 * directions, DamagesDone oldest first and the other two newest first, and the scans and removals
 * rely on that. Init lays down the placeholder attempts and zeroes the cooldown slots, so it has
 * to run before those are used.
 */
#include "game/GamePawn/GamePawnStatTracker.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnEvents.h"
#include "game/GameSettings.h"
#include "game/GamePawn/MatchHooks.h"

namespace {

constexpr const char* kFile = "GamePawnStatTracker";
constexpr float kPlaceholderAttemptTime = -9999.0f;
constexpr float kDefaultDecayWindow = 60.0f;
constexpr float kDefaultPostFinisherPercent = 75.0f;

// Float to int by truncation toward zero, saturating at the int range (NaN gives the lowest value).
int32_t TruncToInt(float Value) {
    // The comparison is negated so that NaN, for which it is false, also ends up here.
    if (!(Value >= -2147483648.0f)) return INT32_MIN;
    // Converting an out-of-range float to int is undefined in C++, so the limit is tested first.
    // It is 2147483648 because a float cannot hold 2147483647 exactly.
    if (Value >= 2147483648.0f) return INT32_MAX;
    return int32_t(Value);
}

// The landed and received counters of an attack category; null where the category counts nowhere.
struct FCategoryCounters {
    // Pointers to members let one table row address the attacker's tracker for Landed and the
    // victim's for Received.
    int32_t UGamePawnStatTracker::*Landed;
    int32_t UGamePawnStatTracker::*Received;
};
// Indexed directly by AttackCategory, so the row order is part of the data's meaning. Row 0 counts
// nowhere, and rows 5 and 6 have no received side.
const FCategoryCounters kCategoryCounters[8] = {
    {nullptr, nullptr},
    {&UGamePawnStatTracker::m_nRegularHits, &UGamePawnStatTracker::m_nRegularHitsTaken},
    {&UGamePawnStatTracker::m_nStrongHits, &UGamePawnStatTracker::m_nStrongHitsTaken},
    {&UGamePawnStatTracker::m_nPowerMoves, &UGamePawnStatTracker::m_nPowerMovesTaken},
    {&UGamePawnStatTracker::m_nAerialMoves, &UGamePawnStatTracker::m_nAerialMovesTaken},
    {&UGamePawnStatTracker::m_nCounters, nullptr},
    {&UGamePawnStatTracker::m_nReversals, nullptr},
    {&UGamePawnStatTracker::m_nSubmissions, &UGamePawnStatTracker::m_nSubmissionsTaken},
};

// These two must stay equal to the rows of m_nCounters and m_nReversals above; SuccessfulAttack
// exempts both categories from the repeat penalty.
constexpr uint8_t kCategoryCounter = 5;
constexpr uint8_t kCategoryReversal = 6;

AnimFSMState* CurrentStateOf(const AGamePawn* Pawn) {
    return Pawn != nullptr && Pawn->AnimFSM != nullptr ? Pawn->AnimFSM->CurrentState : nullptr;
}
UZQ_DamageSetter* MachineDamageSetterOf(const AGamePawn* Pawn) {
    return Pawn != nullptr && Pawn->AnimFSM != nullptr ? Pawn->AnimFSM->DamageSet : nullptr;
}
// Unlike the two helpers above, this one needs a non-null pawn; both callers check theirs first.
FName CharacterNameOf(const AGamePawn* Pawn) {
    return Pawn->CharacterDataAsset != nullptr ? Pawn->CharacterDataAsset->CharacterName : FName_NONE;
}

// A history record of rAttack at Time, with the attacker's move and character names.
FUsefullAttackInfo MakeRecord(const FGameAttackInfo& rAttack, FName Attack, FName Attacker, float Time) {
    // Impact keeps the constructor's 0 here; SuccessfulAttack fills it in afterwards.
    FUsefullAttackInfo Record;
    Record.Attack = Attack;
    Record.Attacker = Attacker;
    Record.DamageBody = rAttack.DamageBody;
    Record.DamageHead = rAttack.DamageHead;
    Record.DamageArms = rAttack.DamageArms;
    Record.DamageLegs = rAttack.DamageLegs;
    Record.Time = Time;
    Record.CombatType = rAttack.CombatType;
    Record.AttackCategory = rAttack.AttackCategory;
    Record.AttackTypeTriggerList = rAttack.AttackTypeTriggerList;
    return Record;
}

}  // namespace

FUsefullAttackInfo::FUsefullAttackInfo()
    : Attack(FName_NONE), Attacker(FName_NONE), DamageBody(0), DamageHead(0), DamageArms(0), DamageLegs(0),
      Time(0.0f), Impact(0.0f), CombatType(ECombatType_NONE), AttackCategory(0) {}

UGamePawnStatTracker::UGamePawnStatTracker(AGamePawn* pawn)
    : NumMovesToTrack(20), TotalDamageDoneBody(0), TotalDamageDoneHead(0), TotalDamageDoneArms(0),
      TotalDamageDoneLegs(0), TotalDamageTakenBody(0), TotalDamageTakenHead(0), TotalDamageTakenArms(0),
      TotalDamageTakenLegs(0), MatchTime(0.0f), NumMovesAIIsTracking(15), LastAttackAttemptNumOccurences(0),
      NumUninterruptedAttacks(0), NumConsecutiveReceivedHits(0), m_nRegularHits(0), m_nRegularHitsTaken(0),
      m_nStrongHits(0), m_nStrongHitsTaken(0), m_nPowerMoves(0), m_nPowerMovesTaken(0), m_nAerialMoves(0),
      m_nAerialMovesTaken(0), m_nSubmissions(0), m_nSubmissionsTaken(0), m_nCounters(0), m_nReversals(0),
      DiminishFadeTime(20.0f), DiminishFactor_Attacker(2.0f), DiminishFactor_Victim(2.0f),
      MaximumOccurencesFactor(5.0f), DiminishFactor_StylePoints(2.0f), StylePointMinimum(5.0f),
      MinimumMomentum_Attacker(0.0f), MinimumMomentum_Victim(0.0f), DebugDisplayMomentum(0),
      NumHitsTakenToTrack(20), m_bDamageTakenDirty(false), m_bDamageTakenDirtyRequest(false),
      m_bDamageDoneDirty(false), m_bDamageDoneDirtyRequest(false), m_TimeOfFirstUninterruptedAttack(0.0f),
      m_TimeOfLastUninterruptedAttack(0.0f), m_ExperiencePoints(0), m_SpecialMoveCooldownStartTime(),
      m_SpecialMoveCooldownDuration(), m_SpecialMoveCompletionDuration(), Level_2_Points_Needed(500),
      Level_3_Points_Needed(1000), m_EnergyLevel(0.0f), RageToEnergyMultiplier(4.0f), MaxEnergyLevel(1000.0f),
      m_FinisherLevel(0.0f), FinisherMultiplier(0.9f), MaxFinisherLevel(1000.0f), Outer(pawn) {
    // The reset reads NumMovesToTrack, so that value has to be set in the initializer list before
    // this call.
    ResetStatCounter();
}

UGamePawnStatTracker::~UGamePawnStatTracker() {
    DamagesTaken.Empty();
    DamagesDone.Empty();
    LastAttackAttempts.Empty();
    m_UninterruptedAttackTypes.Empty();
}

void UGamePawnStatTracker::Init() {
    // The clock goes to zero before the cooldown slots below copy it as their start time.
    MatchTime = 0.0f;
    LastAttackAttempts.Empty(NumMovesAIIsTracking);
    DamagesDone.Empty(NumMovesToTrack);
    DamagesTaken.Empty(NumHitsTakenToTrack);
    m_UninterruptedAttackTypes.Empty();
    // At clock 0 a placeholder is already 9999 seconds old, so the window scan in
    // RegisterAttackAttempt stops at the first one it meets.
    for (int32_t i = 0; i < NumMovesAIIsTracking; ++i) {
        new (LastAttackAttempts) FBasicAttackInfo{FName_NONE, kPlaceholderAttemptTime};
    }
    m_ExperiencePoints = 0;
    for (int32_t i = 0; i < UCONST_NUM_SPECIAL_MOVE_SLOTS; ++i) {
        // With both durations 0 an unlocked slot reads 0 while the clock stands at its start time,
        // and 1 as soon as the clock has moved on.
        m_SpecialMoveCooldownStartTime[i] = MatchTime;
        m_SpecialMoveCooldownDuration[i] = 0.0f;
        m_SpecialMoveCompletionDuration[i] = 0.0f;
    }
    ResetEnergy();
    ResetDamage();
    ResetMoveStats();
    // Comes last because it refills the two damage histories emptied above with blank entries.
    ResetStatCounter();
}

void UGamePawnStatTracker::ResetStatCounter() {
    for (const FCategoryCounters& C : kCategoryCounters) {
        if (C.Landed != nullptr) this->*C.Landed = 0;
        if (C.Received != nullptr) this->*C.Received = 0;
    }
    // The histories and the clock are reset together: a record kept across a clock reset would
    // have a negative age and trip the assertion in Tick. The damage totals are not touched here
    // but in ResetDamage.
    DamagesDone.Empty();
    // The blanks have time 0, so landed attacks push them out from the front, and Tick drops those
    // left once the clock reaches DiminishFadeTime.
    for (int32_t i = 0; i < NumMovesToTrack; ++i) new (DamagesDone) FUsefullAttackInfo();
    DamagesTaken.Empty();
    // This length must match the shift in RecieveHit, which indexes up to NumMovesToTrack - 1
    // without looking at the array's size.
    for (int32_t i = 0; i < NumMovesToTrack; ++i) new (DamagesTaken) FUsefullAttackInfo();
    MatchTime = 0.0f;
    ResetFinisher();
    ResetEnergy();
}

void UGamePawnStatTracker::ResetDamage() {
    TotalDamageDoneBody = TotalDamageDoneHead = TotalDamageDoneArms = TotalDamageDoneLegs = 0;
    TotalDamageTakenBody = TotalDamageTakenHead = TotalDamageTakenArms = TotalDamageTakenLegs = 0;
}

// Clears the counters and both runs of hits but, unlike ResetStatCounter, leaves the histories,
// the clock and the meters as they are.
void UGamePawnStatTracker::ResetMoveStats() {
    NumUninterruptedAttacks = 0;
    NumConsecutiveReceivedHits = 0;
    for (const FCategoryCounters& C : kCategoryCounters) {
        if (C.Landed != nullptr) this->*C.Landed = 0;
        if (C.Received != nullptr) this->*C.Received = 0;
    }
}

void UGamePawnStatTracker::RecieveHit(const FGameAttackInfo& rAttack) {
    TotalDamageTakenBody += rAttack.DamageBody;
    TotalDamageTakenHead += rAttack.DamageHead;
    TotalDamageTakenArms += rAttack.DamageArms;
    TotalDamageTakenLegs += rAttack.DamageLegs;
    AGamePawn* Attacker = rAttack.Attacker;
    // Damage without an attacker still counts in the totals, but it leaves no history record and
    // does not break the run of uninterrupted attacks.
    if (Attacker == nullptr) return;

    // The move's name is whatever state the attacker's machine is in at this moment, so the hit
    // has to be reported while that move is still current.
    const AnimFSMState* State = CurrentStateOf(Attacker);
    FUsefullAttackInfo Record =
        MakeRecord(rAttack, State != nullptr ? State->InternalName : FName_NONE, CharacterNameOf(Attacker), MatchTime);
    // Newest first; the oldest falls off the end.
    for (int32_t i = NumMovesToTrack - 1; i >= 1; --i) DamagesTaken(i) = DamagesTaken(i - 1);
    DamagesTaken(0) = Record;

    // Only a request: the next Tick turns it into the flag that is visible to readers.
    m_bDamageTakenDirtyRequest = true;
    NumUninterruptedAttacks = 0;
    NumConsecutiveReceivedHits += 1;
}

void UGamePawnStatTracker::SuccessfulAttack(FGameAttackInfo& rAttack) {
    AGamePawn* pPawn = Outer;
    AGamePawn* Victim = rAttack.RealVictim;
    // A missing victim, or one without a tracker, is allowed; its share of the bookkeeping is then
    // skipped.
    UGamePawnStatTracker* VictimTracker = Victim != nullptr ? Victim->StatTracker : nullptr;

    TotalDamageDoneBody += rAttack.DamageBody;
    TotalDamageDoneHead += rAttack.DamageHead;
    TotalDamageDoneArms += rAttack.DamageArms;
    TotalDamageDoneLegs += rAttack.DamageLegs;
    // Keeps a category outside the table from indexing past its eight rows.
    if (rAttack.AttackCategory < 8) {
        const FCategoryCounters& C = kCategoryCounters[rAttack.AttackCategory];
        if (C.Landed != nullptr) this->*C.Landed += 1;
        // The victim's received counter is raised here and not in RecieveHit, so counting it there
        // as well would double it.
        if (C.Received != nullptr && VictimTracker != nullptr) VictimTracker->*C.Received += 1;
    }
    // Without an owning pawn the totals and counters above still stand, but there is no one to
    // credit with momentum, style points or meters.
    if (pPawn == nullptr) return;

    AnimFSMState* pState = CurrentStateOf(pPawn);
    // The move is identified by this state from here on, so an attack may only be reported while
    // the pawn has a current state.
    QOR_ASSERT(pState != nullptr, "\"pState\"", kFile, __LINE__);

    // Success cost.
    if (pState->bApplyEnergyCostSuccess != 0 || pPawn->bLastLinkedPuppetUsesEnergy != 0) {
        // The cost is taken before the gain further down, so energy that bottoms out at 0 here
        // still receives the full reward of this attack.
        if (const UZQ_DamageSetter* Setter = MachineDamageSetterOf(pPawn)) RemoveEnergy(float(Setter->EnergyCostSuccess));
    }
    // The refill near the end skips finishers, so the meter stays at 0 after one.
    if (pPawn->CombatType == ECombatType_FINISHER) ResetFinisher();

    // Recurrence of this move among the landed attacks still inside the fade time.
    float fReoccuranceFactor = 0.0f;
    const FName StateName = pState->InternalName;
    // For counters and reversals the factor stays 0, so they earn full value however often they
    // are repeated.
    if (pPawn->AttackCategory != kCategoryCounter && pPawn->AttackCategory != kCategoryReversal) {
        for (int32_t i = 0; i < DamagesDone.Num(); ++i) {
            const FUsefullAttackInfo& Entry = DamagesDone(i);
            if (!(Entry.Attack == StateName)) continue;
            QOR_ASSERT(DiminishFadeTime > 0.0f, "\"DiminishFadeTime > 0.0f\"", kFile, __LINE__);
            // Each earlier landing weighs in by its freshness. With a fade time of 20, one from 5
            // seconds ago adds 0.75 and one from 15 seconds ago adds 0.25, together 1. The current
            // attack is recorded only later, so a first use gives 0.
            fReoccuranceFactor += (DiminishFadeTime - (MatchTime - Entry.Time)) / DiminishFadeTime;
        }
    }

    float Impact = float(rAttack.MomentumAmountAttacker);
    float ImpactVictim = float(rAttack.MomentumAmountVictim);
    if (fReoccuranceFactor > 0.0f) {
        QOR_ASSERT(DiminishFactor_Attacker != 0.0f, "\"DiminishFactor_Attacker != 0.0\"", kFile, __LINE__);
        QOR_ASSERT(DiminishFactor_Victim != 0.0f, "\"DiminishFactor_Victim != 0.0f\"", kFile, __LINE__);
        // At a recurrence of 1, factor 2 and maximum 5, a gain of 100 with minimum 0 shrinks to
        // 60.
        Impact = DiminishValue(MinimumMomentum_Attacker, Impact, fReoccuranceFactor, MaximumOccurencesFactor,
                               DiminishFactor_Attacker);
        ImpactVictim = DiminishValue(MinimumMomentum_Victim, ImpactVictim, fReoccuranceFactor,
                                     MaximumOccurencesFactor, DiminishFactor_Victim);
    }

    pPawn->LastTimeSuccessfulAttack = MatchTime;
    // Both pawns are stamped with the attacker's clock.
    if (Victim != nullptr) Victim->LastTimeSuccessfulAttack = MatchTime;

    UGameMatchManager* Match = UGameMatchManager::Singleton();
    if (Match->IsMatchRuleOn(EMatchRule_2v2) || Match->IsMatchRuleOn(EMatchRule_2v2Tornado)) {
        // In a tag match only a pawn with TagStatus 0 moves momentum, and less of it by the
        // modifier: 0.25 turns 80 into 60. Other values move none on either side.
        if (pPawn->TagStatus == 0) {
            const float m = pPawn->GetTaggedInAttackModifier();
            Impact -= Impact * m;
            ImpactVictim -= ImpactVictim * m;
        } else {
            Impact = 0.0f;
            ImpactVictim = 0.0f;
        }
    }

    pPawn->AddMomentum(TruncToInt(Impact));
    if (Victim != nullptr) Victim->RemoveMomentum(TruncToInt(ImpactVictim));

    if (rAttack.CombatType == ECombatType_FINISHER) {
        float fPercent = kDefaultPostFinisherPercent;
        if (pPawn->CharacterDataAsset != nullptr && pPawn->CTA_GetMomentumData() != nullptr) {
            fPercent = pPawn->CTA_GetMomentumData()->PostFinisherPercent;
        }
        // Set after AddMomentum, so it replaces the gain just added: at 75 percent, a maximum of
        // 200 leaves the attacker at 150.
        pPawn->SetCurrentMomentum(TruncToInt(pPawn->MaximumMomentum * fPercent / 100.0f));
    }

    // The landed-attack history: oldest first, at most NumMovesToTrack entries.
    FUsefullAttackInfo Record = MakeRecord(rAttack, StateName, CharacterNameOf(pPawn), MatchTime);
    // This is the value after the tag-match adjustment and before truncation, so it can differ
    // from the momentum actually added by a fraction.
    Record.Impact = Impact;
    QOR_ASSERT(NumMovesToTrack > 0, "\"NumMovesToTrack > 0\"", kFile, __LINE__);
    // Making room before appending keeps the list within NumMovesToTrack, and the front entry is
    // the oldest.
    if (DamagesDone.Num() >= NumMovesToTrack) DamagesDone.Remove(0);
    new (DamagesDone) FUsefullAttackInfo(Record);
    m_bDamageDoneDirtyRequest = true;

    // Style points.
    float fStylePoints = float(rAttack.StylePointAmount);
    if (fReoccuranceFactor > 0.0f && fStylePoints > 0.0f) {
        // Amounts already below StylePointMinimum come back unchanged: with a minimum of 5, an
        // attack worth 3 stays at 3.
        fStylePoints = DiminishValue(StylePointMinimum, fStylePoints, fReoccuranceFactor, MaximumOccurencesFactor,
                                     DiminishFactor_StylePoints);
    }
    // Written back into the caller's attack, so code that reads it after this call sees the
    // diminished whole number.
    rAttack.StylePointAmount = TruncToInt(fStylePoints);
    pPawn->m_PawnStylePointAmount += rAttack.StylePointAmount;

    // Uses the points before truncation, so a repeated move also earns less energy: 14 points at a
    // multiplier of 4 give 56.
    if (pPawn->CombatType != ECombatType_EXTREME_SIGNATURE) AddEnergy(fStylePoints * RageToEnergyMultiplier);

    // Finisher meter; an extreme signature fills it twice.
    if (pPawn->CombatType != ECombatType_FINISHER) {
        if (pPawn->CombatType == ECombatType_EXTREME_SIGNATURE) {
            float signatureMultiplier = 1.0f;
            if (const UZQ_DamageSetter* Setter = MachineDamageSetterOf(rAttack.Attacker)) {
                signatureMultiplier = Setter->SignatureDamageMultiplier;
            }
            // The plain amount below is added on top. Body damage 100, signature multiplier 1.5
            // and FinisherMultiplier 0.9 give 135 here and 90 there, 225 in all.
            AddFinisher(signatureMultiplier * float(rAttack.DamageBody) * FinisherMultiplier);
        }
        AddFinisher(float(rAttack.DamageBody) * FinisherMultiplier);
    }

    // The attacker's own run of received hits ends.
    m_TimeOfFirstUninterruptedAttack = 0.0f;
    m_TimeOfLastUninterruptedAttack = 0.0f;
    m_UninterruptedAttackTypes.Empty();
    // Grows until RecieveHit sets it back to 0 on a hit with a known attacker, just as this method
    // ends the run of received hits.
    NumUninterruptedAttacks += 1;
    NumConsecutiveReceivedHits = 0;

    if (GGamePawnEvents.AttackHit) GGamePawnEvents.AttackHit(pPawn, Victim, float(rAttack.DamageBody));
}

float UGamePawnStatTracker::DiminishValue(float fMinValue, float fMaxValue, float fOccurrences, float fMaxOccurrence,
                                          float fFactor) {
    // A value under the minimum is returned as it is; the curve would otherwise raise it.
    if (fMaxValue < fMinValue) return fMaxValue;
    if (fOccurrences <= 0.0f || fFactor <= 0.0f) return fMaxValue;
    float fAlteredOccurrence = fOccurrences * fFactor;
    // The cap keeps the fraction below from going negative, so the result stops at fMinValue.
    // fMaxOccurrence has to be above 0 because it is the divisor.
    if (fAlteredOccurrence > fMaxOccurrence) fAlteredOccurrence = fMaxOccurrence;
    // Linear between the two ends. From 20 down to 5 with one occurrence, factor 2 and maximum 5,
    // the share left is 3/5 and the result is 14; from 2.5 occurrences on it is 5.
    return fMinValue + (fMaxOccurrence - fAlteredOccurrence) / fMaxOccurrence * (fMaxValue - fMinValue);
}

void UGamePawnStatTracker::Tick(float DeltaSeconds) {
    // Once the match is over the clock stands still, and with it the cooldowns, ages and fading,
    // while the dirty flags below keep being passed on.
    if (!UGameMatchManager::Singleton()->bMatchOver) MatchTime += DeltaSeconds;

    // A request raised between two Ticks shows as dirty from the next Tick until the one after it,
    // however many attacks raised it.
    m_bDamageTakenDirty = m_bDamageTakenDirtyRequest;
    m_bDamageDoneDirty = m_bDamageDoneDirtyRequest;
    m_bDamageTakenDirtyRequest = false;
    m_bDamageDoneDirtyRequest = false;

    if (DamagesDone.Num() == 0) return;
    // Starts at the full length so that the whole list is removed when no entry is young enough.
    int32_t FirstYoung = DamagesDone.Num();
    for (int32_t i = 0; i < DamagesDone.Num(); ++i) {
        const float fLife = MatchTime - DamagesDone(i).Time;
        QOR_ASSERT(fLife >= 0.0f, "\"fLife >= 0.0f\"", kFile, __LINE__);
        // Entries are in time order, so everything from the first young one on is young too. An
        // attack exactly DiminishFadeTime old is already dropped, which keeps the weights in
        // SuccessfulAttack above 0.
        if (fLife < DiminishFadeTime) {
            FirstYoung = i;
            break;
        }
    }
    if (FirstYoung > 0) DamagesDone.Remove(0, FirstYoung);
}

void UGamePawnStatTracker::RegisterAttackAttempt(const FName& AttackName) {
    // Without an owner the window stays 0, and only attempts made at the same clock value are
    // counted.
    float Window = 0.0f;
    if (const AGamePawn* Pawn = Outer) {
        switch (g_GameSettings.GetAIDifficulty(Pawn->PlayerNumber)) {
            case eCAID_Easy: Window = Pawn->CTA_GetCounterDecayTimer_Easy(); break;
            case eCAID_Medium: Window = Pawn->CTA_GetCounterDecayTimer_Norm(); break;
            case eCAID_Hard: Window = Pawn->CTA_GetCounterDecayTimer_Hard(); break;
            default: Window = kDefaultDecayWindow; break;
        }
    }

    int32_t Count = 0;
    for (int32_t i = 0; i < LastAttackAttempts.Num(); ++i) {
        const FBasicAttackInfo& Entry = LastAttackAttempts(i);
        // The list is newest first, so the first attempt outside the window ends the count. With a
        // window of 10 and earlier tries of the same move 2, 6 and 12 seconds ago, the count is 2.
        if (MatchTime - Entry.Time > Window) break;
        if (Entry.Attack == AttackName) ++Count;
    }
    // Inserted after counting, so LastAttackAttemptNumOccurences covers the earlier attempts and
    // not this one.
    new (LastAttackAttempts, 0) FBasicAttackInfo{AttackName, MatchTime};
    LastAttackAttemptNumOccurences = Count;

    // The first attempt older than the longest window of any difficulty ends every later scan, so
    // everything behind it can go.
    float Longest = kDefaultDecayWindow;
    if (const AGamePawn* Pawn = Outer) {
        Longest = std::fmax(Longest, Pawn->CTA_GetCounterDecayTimer_Easy());
        Longest = std::fmax(Longest, Pawn->CTA_GetCounterDecayTimer_Norm());
        Longest = std::fmax(Longest, Pawn->CTA_GetCounterDecayTimer_Hard());
    }
    for (int32_t i = 0; i < LastAttackAttempts.Num(); ++i) {
        if (MatchTime - LastAttackAttempts(i).Time > Longest) {
            // The first overage entry itself is kept as the end mark. With a longest window of 60
            // and ages 0, 30, 70 and 90, the 70 stays and the 90 goes.
            if (i + 1 < LastAttackAttempts.Num()) LastAttackAttempts.Remove(i + 1, LastAttackAttempts.Num() - (i + 1));
            break;
        }
    }
}

void UGamePawnStatTracker::AddEnergy(float amount) {
    m_EnergyLevel += amount;
    // Only the upper end is checked here; RemoveEnergy guards the lower one, so both expect
    // amounts that are not negative.
    if (m_EnergyLevel > MaxEnergyLevel) m_EnergyLevel = MaxEnergyLevel;
}

void UGamePawnStatTracker::RemoveEnergy(float amount) {
    m_EnergyLevel -= amount;
    if (m_EnergyLevel < 0.0f) m_EnergyLevel = 0.0f;
}

void UGamePawnStatTracker::ResetEnergy() { m_EnergyLevel = 0.0f; }

void UGamePawnStatTracker::AddFinisher(float amount) {
    m_FinisherLevel += amount;
    if (m_FinisherLevel > MaxFinisherLevel) m_FinisherLevel = MaxFinisherLevel;
    // Runs on each addition that leaves the meter full, not just on the one that fills it.
    if (m_FinisherLevel >= MaxFinisherLevel && Outer != nullptr) MATCH_HOOK(HelpStartTimer)(Outer->PlayerNumber, EGTT_FinisherTimer);
}

void UGamePawnStatTracker::RemoveFinisher(float amount) {
    m_FinisherLevel -= amount;
    if (m_FinisherLevel < 0.0f) m_FinisherLevel = 0.0f;
}

void UGamePawnStatTracker::ResetFinisher() { m_FinisherLevel = 0.0f; }

int UGamePawnStatTracker::GetPlayerLevel() const {
    // The second threshold counts on top of the first: with 500 and 1000, level 1 starts at 500
    // points and level 2 at 1500. The higher level is tested first because its points also pass
    // the lower test.
    if (m_ExperiencePoints >= Level_2_Points_Needed + Level_3_Points_Needed) return 2;
    if (m_ExperiencePoints >= Level_2_Points_Needed) return 1;
    return 0;
}

void UGamePawnStatTracker::SetSpecialMoveCooldown(int index, float cooldownSeconds, float durationSeconds) {
    QOR_ASSERT(index >= 0 && index < UCONST_NUM_SPECIAL_MOVE_SLOTS,
               "\"(index >=0) && (index < UCONST_NUM_SPECIAL_MOVE_SLOTS)\"", kFile, __LINE__);
    m_SpecialMoveCooldownStartTime[index] = MatchTime;
    m_SpecialMoveCooldownDuration[index] = cooldownSeconds;
    // The move's own running time, which has to pass before the cooldown begins to count.
    m_SpecialMoveCompletionDuration[index] = durationSeconds;
}

float UGamePawnStatTracker::GetSpecialMoveCooldownPct(int index) const {
    QOR_ASSERT(index >= 0 && index < UCONST_NUM_SPECIAL_MOVE_SLOTS,
               "\"(index >=0) && (index < UCONST_NUM_SPECIAL_MOVE_SLOTS)\"", kFile, __LINE__);
    // Slot 0 is open from the start, slot 1 from level 1 and slot 2 from level 2; a locked slot
    // reads 0 like one whose cooldown has not begun.
    if (index > GetPlayerLevel()) return 0.0f;
    float elapsed = MatchTime - m_SpecialMoveCooldownStartTime[index];
    if (elapsed <= m_SpecialMoveCompletionDuration[index]) return 0.0f;
    // For a move started at 10 with duration 2 and cooldown 8, clock 11 gives 0, clock 16 gives
    // 4/8 or 0.5, and clock 20 gives 1.
    elapsed -= m_SpecialMoveCompletionDuration[index];
    const float cooldown = m_SpecialMoveCooldownDuration[index];
    // A cooldown of 0 fails the comparison and yields 1, so it is never used as a divisor.
    return elapsed < cooldown ? elapsed / cooldown : 1.0f;
}

int UGamePawnStatTracker::CombatTypeTakenDeltaTime(uint8_t inCombatType, float inTime) const {
    for (int32_t i = DamagesTaken.Num() - 1; i >= 0; --i) {
        const FUsefullAttackInfo& Entry = DamagesTaken(i);
        // The limit is inclusive. Blank entries carry type none and time 0, so a query for
        // ECombatType_NONE can match them early in a match.
        if (Entry.CombatType == inCombatType && MatchTime - Entry.Time <= inTime) return 1;
    }
    return 0;
}

int UGamePawnStatTracker::GetDamageTaken() const {
    return TotalDamageTakenBody + TotalDamageTakenHead + TotalDamageTakenArms + TotalDamageTakenLegs;
}

int UGamePawnStatTracker::GetDamageDealt() const {
    return TotalDamageDoneBody + TotalDamageDoneHead + TotalDamageDoneArms + TotalDamageDoneLegs;
}
