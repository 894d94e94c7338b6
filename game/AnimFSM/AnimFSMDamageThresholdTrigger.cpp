// The damage-threshold trigger: the damage the pawn took (or gave) within a time window reaches an
// amount, counting only the entries that pass its filters.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"

// Adds up the damage entries of the pawn's stat tracker that fall in a time window and holds when
// the sum reaches AmountOfDamage. Tick passes each recent entry through the three Check methods,
// and an entry must pass them all; a filter that is switched off passes everything. The sum is
// redone only when bShouldCheck is set or the tracker marks its list as changed, and otherwise the
// slot's stored answer is returned.
bool UGameAnimFSMDamageThresholdTrigger::CheckCombatType(const FUsefullAttackInfo& Info) const {
    if (!FilterByCombatType) return true;
    for (int32_t i = 0; i < CombatTypesCountedNum; ++i)
        if (CombatTypesCounted && CombatTypesCounted[i] == Info.CombatType) return true;
    return false;
}

bool UGameAnimFSMDamageThresholdTrigger::CheckAttackCategories(const FUsefullAttackInfo& Info) const {
    // With the filter on and no categories listed, no entry passes.
    if (!FilterByAttackCategory) return true;
    for (int32_t i = 0; i < AttackCategoriesCountedNum; ++i)
        if (AttackCategoriesCounted && AttackCategoriesCounted[i] == Info.AttackCategory) return true;
    return false;
}

// An entry's attack carried a counted trigger when one of its triggers has a counted trigger's name.
bool UGameAnimFSMDamageThresholdTrigger::CheckAttackTriggers(const FUsefullAttackInfo& Info) const {
    if (!FilterByAttackTrigger) return true;
    for (int32_t j = 0; j < Info.AttackTypeTriggerList.Num(); ++j) {
        const UZQ_AnimFSMTrigger* Carried = Info.AttackTypeTriggerList(j);
        if (Carried == nullptr) continue;
        for (int32_t i = 0; i < AttackTriggersCountedNum; ++i)
            if (AttackTriggersCounted && AttackTriggersCounted[i] &&
                AttackTriggersCounted[i]->InternalName == Carried->InternalName)
                return true;
    }
    return false;
}

int UGameAnimFSMDamageThresholdTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    if (Pawn == nullptr || Pawn->StatTracker == nullptr) return 0;
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    UGamePawnStatTracker& Stats = *Pawn->StatTracker;
    TArray<FUsefullAttackInfo>& List = CountDamageGivenInstead ? Stats.DamagesDone : Stats.DamagesTaken;
    const bool Changed = CountDamageGivenInstead ? (Stats.m_bDamageDoneDirty || Stats.m_bDamageDoneDirtyRequest)
                                                 : (Stats.m_bDamageTakenDirty || Stats.m_bDamageTakenDirtyRequest);
    // Entries growing too old don't cause a new sum by themselves, so an earlier answer stands
    // until a change or ClearSatisfy. The tracker's flags are only read here, and the sum is
    // repeated while one stays set.
    if (bShouldCheck || Changed) {
        bShouldCheck = 0;
        int64_t Sum = 0;
        for (int32_t i = 0; i < List.Num(); ++i) {
            const FUsefullAttackInfo& Entry = List(i);
            // The limit itself is outside: with a window of 5 at match time 20, an entry from 16
            // counts and one from 15 doesn't.
            if (!(Stats.MatchTime - Entry.Time < AmountOfTime)) continue;
            if (!CheckCombatType(Entry) || !CheckAttackCategories(Entry) || !CheckAttackTriggers(Entry)) continue;
            Sum += int64_t(Entry.DamageArms) + Entry.DamageBody + Entry.DamageHead + Entry.DamageLegs;
        }
        bSatisfied[P] = Sum >= AmountOfDamage ? 1 : 0;
        // The whole list is zeroed, including entries the filters or the window left out. The
        // entries stay in the tracker, so other readers of it see zero damage as well.
        if (bSatisfied[P] && bClearListAfterSuccess)
            for (int32_t i = 0; i < List.Num(); ++i)
                List(i).DamageArms = List(i).DamageBody = List(i).DamageHead = List(i).DamageLegs = 0;
    }
    return bSatisfied[P];
}

void UGameAnimFSMDamageThresholdTrigger::ClearSatisfy(uint8_t pawnID) {
    bSatisfied[pawnID & 3] = 0;
    // Forces a fresh sum on the next Tick; otherwise the cleared slot would stay 0 until the
    // tracker reported a change.
    bShouldCheck = 1;
}
