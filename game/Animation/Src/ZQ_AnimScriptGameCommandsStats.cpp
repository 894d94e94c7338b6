// The statistics commands (see the header).
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsStats.h"

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"

namespace {

// The attacker of the reaction the pawn is in, when it is a wrestler pawn.
AGamePawn* AttackerOf(AGamePawn* pawn) {
    // Cast gives null when the opponent is not an AGamePawn, and the callers below test for that.
    return Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(ETargetSelector_Attacker));
}

// Credits counted with one more table victim (when there is one to credit) and offers the tables
// win over victim to the match.
void CountTable(AGamePawn* victim, AGamePawn* counted) {
    if (counted) {
        // Raised before the hook is called, so the match receives the new total: a count of 2 is
        // reported as 3.
        ++counted->nTableVictimsCount;
        MATCH_HOOK(SetTableCount)(counted->PlayerNumber, counted->nTableVictimsCount);
    }
    // Runs whether or not someone was credited, so a table break without a known attacker can
    // still be offered as a win.
    UGameMatchManager::Singleton()->AttemptKill(victim, EMatchWinTypes_Tables);
}

}  // namespace

void ZQ_AnimScriptCmd_OverrideStylePoints::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mOverrideValue);
}

void ZQ_AnimScriptCmd_OverrideStylePoints::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // A pawn under AI control that has a controller keeps its own style points. The AI flag
    // without a controller does not stop the command.
    if (!pawn || (pawn->bIsAIControlled && pawn->Controller)) return;
    pawn->nOverrideStylePointsValue = mOverrideValue;
    // The flag goes with the value, so an override of 0 can be told apart from no override.
    pawn->bOverrideStylePoints = 1;
}

void ZQ_AnimScriptCmd_IncrementTableCounterFromTable::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* table = AnimScriptFindPawn(player);
    if (!table) return;
    // The script plays on the table here, so two steps are needed: the table's attacker is the
    // victim, and the victim's attacker gets the credit. Without a victim nothing is counted or
    // offered.
    AGamePawn* victim = AttackerOf(table);
    if (!victim) return;
    CountTable(victim, AttackerOf(victim));
}

void ZQ_AnimScriptCmd_IncrementTableCounterFromVictim::Run(UZQ_AnimNodeScriptPlayer* player) {
    // The script plays on the victim, so one step finds the pawn to credit. That pawn may be null,
    // which CountTable accepts.
    if (AGamePawn* victim = AnimScriptFindPawn(player)) CountTable(victim, AttackerOf(victim));
}

void ZQ_AnimScriptCmd_IncrementTableVictims::Run(UZQ_AnimNodeScriptPlayer* player) {
    // The acting pawn fills both roles: its own counter goes up and it is also the one offered to
    // the match.
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) CountTable(pawn, pawn);
}

void ZQ_AnimScriptCmd_IncrementAttackStatCount::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, m_nAttackStatToIncrement);
}

void ZQ_AnimScriptCmd_IncrementAttackStatCount::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Stored before the kind is checked, so a kind outside 1 to 7 still changes the category
    // though it counts nothing.
    pawn->AttackCategory = uint8_t(m_nAttackStatToIncrement);
    // The acting pawn's counter and the victim's, per kind (null: none).
    int32_t UGamePawnStatTracker::*own = nullptr;
    // Pointers to members pick the counter once, so the same two increments below serve all kinds
    // and work on two different trackers.
    int32_t UGamePawnStatTracker::*taken = nullptr;
    switch (m_nAttackStatToIncrement) {
        case 1: own = &UGamePawnStatTracker::m_nRegularHits, taken = &UGamePawnStatTracker::m_nRegularHitsTaken; break;
        case 2: own = &UGamePawnStatTracker::m_nStrongHits, taken = &UGamePawnStatTracker::m_nStrongHitsTaken; break;
        case 3: own = &UGamePawnStatTracker::m_nPowerMoves, taken = &UGamePawnStatTracker::m_nPowerMovesTaken; break;
        case 4: own = &UGamePawnStatTracker::m_nAerialMoves, taken = &UGamePawnStatTracker::m_nAerialMovesTaken; break;
        // Counters and reversals have no matching count on the other side, so taken stays null and
        // the victim is not touched.
        case 5: own = &UGamePawnStatTracker::m_nCounters; break;
        case 6: own = &UGamePawnStatTracker::m_nReversals; break;
        case 7: own = &UGamePawnStatTracker::m_nSubmissions, taken = &UGamePawnStatTracker::m_nSubmissionsTaken; break;
        default: return;
    }
    // own is set by this point, because an unknown kind has already returned. Kind 3 adds one to
    // m_nPowerMoves here and one to m_nPowerMovesTaken on the victim below.
    if (pawn->StatTracker) ++(pawn->StatTracker->*own);
    // The victim is the last opponent the pawn hit, so that field must be up to date before this
    // command runs. The two sides are counted independently: a missing tracker on one does not
    // stop the other.
    AGamePawn* victim = pawn->LastOppHit;
    if (taken && victim && victim->StatTracker) ++(victim->StatTracker->*taken);
}

void ZQ_AnimScriptCmd_SetAttackCategoryOverride::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, m_nAttackCategory);
}

void ZQ_AnimScriptCmd_SetAttackCategoryOverride::Run(UZQ_AnimNodeScriptPlayer* player) {
    // Changes the category without touching the counters, unlike the increment command above,
    // which does both.
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->AttackCategory = uint8_t(m_nAttackCategory);
}

void ZQ_AnimScriptCmd_TurnOnMeteredActionDecay::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, m_OverrideDecayAmount);
}

void ZQ_AnimScriptCmd_TurnOnMeteredActionDecay::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // A positive amount is taken off once, at the moment the command runs: 50 with an amount of 20
    // leaves 30. Zero or less skips this step, and the decay is still turned on below.
    if (m_OverrideDecayAmount > 0.0f) pawn->MeteredActionCurrentAmount -= m_OverrideDecayAmount;
    pawn->DecayMeteredAction = 1;
}

void ZQ_AnimScriptCmd_SetSpecialMoveCooldown::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // The index comes before the two floats, cooldown first and then duration; swapping the floats
    // would go unnoticed, since both have the same type.
    AnimScriptReadInt(Ar, m_Index);
    AnimScriptReadFloat(Ar, m_Cooldown);
    AnimScriptReadFloat(Ar, m_Duration);
}

void ZQ_AnimScriptCmd_SetSpecialMoveCooldown::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // Scripts count special moves from 1 and the tracker from 0, so index 1 reaches entry 0.
    if (pawn && pawn->StatTracker) pawn->StatTracker->SetSpecialMoveCooldown(m_Index - 1, m_Cooldown, m_Duration);
}
