// The uninterrupted-hits trigger: a string of received hits of one combat type within a time span.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"

// Tick counts the tracker's attack entries that match CombatType and is satisfied when there are
// enough of them and the first and last attack lie less than Time apart. It never edits the
// tracker: it only notes in Pawn, ClearAll and ClearAllButOne what is to go, and ClearSatisfy
// carries that out and resets the three.
int UGameAnimFSMUninterruptedHitsTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* pGamePawn = Cast<AGamePawn>(pPawn);
    QOR_ASSERT(pGamePawn != nullptr, "\"pGamePawn\"", "AnimFSMTriggerClasses", __LINE__);
    UGamePawnStatTracker* Stats = pGamePawn->StatTracker;
    if (Stats == nullptr) return 0;
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    int32_t Count = 0;
    for (int32_t i = 0; i < Stats->m_UninterruptedAttackTypes.Num(); ++i) {
        if (Stats->m_UninterruptedAttackTypes(i) != CombatType) continue;
        ++Count;
        Pawn = pGamePawn;
    }
    bSatisfied[P] = 0;
    const float Span = Stats->m_TimeOfLastUninterruptedAttack - Stats->m_TimeOfFirstUninterruptedAttack;
    if (Span < Time && Count >= NumOfUninterruptedAttacks) bSatisfied[P] = 1;
    if (bSatisfied[P]) {
        ClearAll = 1;
        Pawn = pGamePawn;
    } else if (Span > Time) {
        // Only a span that is already too long asks for trimming. A short span with too few hits,
        // or a span equal to Time, leaves the list to grow.
        ClearAllButOne = 1;
        Pawn = pGamePawn;
    }
    return bSatisfied[P];
}

void UGameAnimFSMUninterruptedHitsTrigger::ClearSatisfy(uint8_t pawnID) {
    bSatisfied[pawnID & 3] = 0;
    AGamePawn* Owner = Cast<AGamePawn>(Pawn);
    UGamePawnStatTracker* Stats = Owner ? Owner->StatTracker : nullptr;
    if (Stats != nullptr && Stats->m_UninterruptedAttackTypes.Num() > 0) {
        TArray<uint8_t>& List = Stats->m_UninterruptedAttackTypes;
        if (ClearAllButOne) {
            Stats->m_TimeOfFirstUninterruptedAttack = Stats->m_TimeOfLastUninterruptedAttack;
            // Keeps the newest entry, whose time has just become the first time, so the span
            // restarts at 0 from that hit.
            List.Remove(0, List.Num() - 1);
        }
        if (ClearAll) {
            Stats->m_TimeOfFirstUninterruptedAttack = Stats->m_TimeOfLastUninterruptedAttack = 0.0f;
            List.Empty();
        }
    }
    ClearAll = ClearAllButOne = 0;
    Pawn = nullptr;
}
