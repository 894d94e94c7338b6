// The triggers that test the match: its type and rules, the win types it allows, the end of the
// match and who won it, the death of pawns and how they lost, and the tables a pawn has put opponents
// through.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

namespace {

// Condition triggers that test the match manager and the pawns when a transition ticks them. Each
// finds the player's slot, makes its test and reports through bSatisfied, the flag the machine
// also reads. Some work the flag out anew on every tick, while others, such as
// UGameAnimFSMMatchTrigger, only raise it, so it then stays up until it is cleared from outside.
const char* const FILE_NAME = "AnimFSMMatchTriggers";

// Whether the pawn is of the kind EPawnType names, judged against the match winner.
bool PawnOfType(UGameMatchManager* M, AGamePawn* Pawn, uint8_t Type) {
    AGamePawn* Winner = M->MatchWinner;
    switch (Type) {
        case 0: return Pawn == Winner;
        case 1: return Pawn != Winner && Pawn->TeamNumber == Winner->TeamNumber;
        case 2:
            // With three or four sides there is no single loser, so everyone but the winner
            // qualifies. Otherwise it is just the pawn the winner is targeting.
            if (M->IsMatchRuleOn(EMatchRule_1v1v1) || M->IsMatchRuleOn(EMatchRule_1v1v1v1)) return Pawn != Winner;
            return Pawn == Winner->TargetPawn;
        case 3: return Winner->TargetPawn && Pawn != Winner->TargetPawn && Pawn->TeamNumber == Winner->TargetPawn->TeamNumber;
        default: return false;
    }
}

// A match-type code passes when the type is the named one exactly as the flag says.
bool TypeIs(UGameMatchManager* M, int Type, uint8_t bActive) { return (M->MatchType == Type) == (bActive != 0); }
// Compares the state of the rule with the flag, so bActive 0 passes while the rule is off.
bool RuleIs(UGameMatchManager* M, int Rule, uint8_t bActive) { return (M->IsMatchRuleOn(uint8_t(Rule)) != 0) == (bActive != 0); }

enum class ERuleCode { Pass, Fail, Unsupported };

// A code without a case gives Unsupported instead of Fail, and CheckMatchRules treats the two
// differently within a list.
ERuleCode TestRuleCode(uint8_t Code, uint8_t bActive) {
    UGameMatchManager* M = UGameMatchManager::Singleton();
    bool Pass;
    switch (Code) {
        case 0:
        case 10: Pass = TypeIs(M, EMatchType_Standard, bActive); break;
        case 1: Pass = TypeIs(M, EMatchType_Brakmor, bActive); break;
        case 3: Pass = RuleIs(M, EMatchRule_Submissions, bActive); break;
        case 4: Pass = RuleIs(M, EMatchRule_FallsCountAnywhere, bActive); break;
        case 5: Pass = RuleIs(M, EMatchRule_Elimination, bActive); break;
        case 6: Pass = false; break;
        case 7: Pass = TypeIs(M, EMatchType_SteelCage, bActive); break;
        case 8: Pass = RuleIs(M, EMatchRule_DefaultWeapons, bActive); break;
        case 9: Pass = RuleIs(M, EMatchRule_RopeBreak, bActive); break;
        case 13: Pass = RuleIs(M, EMatchRule_CountOut, bActive); break;
        default: return ERuleCode::Unsupported;
    }
    return Pass ? ERuleCode::Pass : ERuleCode::Fail;
}

}  // namespace

int UGameAnimFSMMatchEndStatusTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    UGameMatchManager* M = UGameMatchManager::Singleton();
    // Without a winner, or with win checking disabled for this player, the flag is withdrawn, so a
    // result from an earlier match end does not linger.
    if (!M->MatchWinner || !M->GetIsWinStatusCheckingEnabled(P)) {
        bSatisfied[P] = 0;
        return 0;
    }
    // Entries with relationship 0 must all pass together, while one with relationship 1 is enough
    // by itself. With two of the first kind and one of the second, a single pass among the first
    // two gives 1 of 2, yet the third can still satisfy the trigger alone.
    int32_t Ands = 0, AndsPassed = 0;
    for (int32_t i = 0; i < ListOfMatchEndStatusNum; ++i)
        if (ListOfMatchEndStatus[i].WinTypeRelationships == 0) ++Ands;
    for (int32_t i = 0; i < ListOfMatchEndStatusNum; ++i) {
        const FtValidEndStatus& Entry = ListOfMatchEndStatus[i];
        // A status of 0 accepts any win type.
        if (Entry.MatchEndStatus != 0 && Entry.MatchEndStatus != M->WinType) continue;
        if (!PawnOfType(M, Pawn, Entry.EPawnType)) continue;
        if (Entry.WinTypeRelationships == 1) {
            bSatisfied[P] = 1;
            return 1;
        }
        if (Entry.WinTypeRelationships == 0) ++AndsPassed;
    }
    if (Ands > 0 && AndsPassed == Ands) bSatisfied[P] = 1;
    return bSatisfied[P];
}

int UGameAnimFSMMatchTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    UGameMatchManager* M = UGameMatchManager::Singleton();
    for (int32_t i = 0; i < MatchTypesNum; ++i)
        if ((MatchTypes[i] == M->MatchType) != (bNotTheseTypes != 0)) bSatisfied[P] = 1;
    int32_t Counted = 0;
    for (int32_t i = 0; i < MatchRulesNum; ++i) {
        const bool On = M->IsMatchRuleOn(MatchRules[i]) != 0;
        if (On == (bNotTheseRules != 0)) continue;
        // Here 1 means that all rules must pass, the reverse of the per-entry relationships in the
        // other triggers, where 1 marks an entry that suffices alone. With three rules and two
        // passing, Counted is 2 and the flag is not raised.
        if (RulesRelationship == 1)
            ++Counted;
        else
            bSatisfied[P] = 1;
    }
    if (MatchRulesNum > 0 && Counted == MatchRulesNum) bSatisfied[P] = 1;
    // With nothing listed there is no condition to fail, so the trigger holds.
    if (MatchTypesNum == 0 && MatchRulesNum == 0) bSatisfied[P] = 1;
    return bSatisfied[P];
}

int UGameAnimFSMValidWinTypeTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    UGameMatchManager* M = UGameMatchManager::Singleton();
    int32_t Ands = 0, Valid = 0;
    for (int32_t i = 0; i < WinTypesNum; ++i)
        if (WinTypes[i].WinTypeRelationships == 0) ++Ands;
    for (int32_t i = 0; i < WinTypesNum; ++i) {
        const FtValidWinType& Entry = WinTypes[i];
        if (!M->GetIsValidWinType(Entry.WinType)) continue;
        if (Entry.WinTypeRelationships == 1) {
            bSatisfied[P] = 1;
            return 1;
        }
        // Returns as soon as the last required entry has passed. The required entries must be
        // counted beforehand, or the first pass would already look like the full number.
        if (Entry.WinTypeRelationships == 0 && ++Valid == Ands) {
            bSatisfied[P] = 1;
            return 1;
        }
    }
    return bSatisfied[P];
}

int UZQ_AnimFSMMatchActiveTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    const uint8_t Active = UGameMatchManager::Singleton()->bMatchOver == 0;
    // Holds when the wish and the fact agree: with bMatchIsActive 0 and the match over, both sides
    // are false and the result is 1.
    bSatisfied[P] = (bMatchIsActive == 1) == (Active != 0) ? 1 : 0;
    return bSatisfied[P];
}

bool UZQ_AnimFSMMatchRuleTrigger::CheckMatchRules() {
    if (!bUseMatchRuleList) return TestRuleCode(MatchRule, bMatchRuleIsActive) == ERuleCode::Pass;
    bool Result = false;
    // The order of the list matters. A pass followed by an unsupported code ends as false, the
    // reverse order ends as true, and a plain fail leaves the result unchanged.
    for (int32_t i = 0; i < MatchRulesNum; ++i) {
        const ERuleCode Code = TestRuleCode(MatchRules[i].MatchRule, MatchRules[i].bMatchRuleIsActive);
        if (Code == ERuleCode::Pass) Result = true;
        if (Code == ERuleCode::Unsupported) Result = false;
    }
    return Result;
}

int UZQ_AnimFSMMatchRuleTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = CheckMatchRules() ? 1 : 0;
    return bSatisfied[P];
}

int UZQ_AnimFSMDeathTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    bSatisfied[P] = Pawn && Pawn->bDead == bIsDead ? 1 : 0;
    return bSatisfied[P];
}

int UGameAnimFSMDeathTypeTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    // A mismatch returns 0 but leaves the stored flag as it was.
    if (!Pawn || Pawn->bDead != bIsDead) return 0;
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    int32_t Ands = 0, AndsPassed = 0;
    for (int32_t i = 0; i < ListOfDeathTypesNum; ++i) {
        const FtDeathTypes& Entry = ListOfDeathTypes[i];
        // Counted before the opponent is looked up, so a required entry whose opponent does not
        // exist counts as failed rather than being ignored.
        if (Entry.DeathTypeRelationships == 0) ++Ands;
        // The death type is read from the opponent the entry points to, not from the pawn that
        // owns the machine; that pawn contributes only its bDead state.
        AGamePawn* Other = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(Entry.PawnTargetType));
        if (!Other || Other->DeathType != Entry.DeathType) continue;
        if (Entry.DeathTypeRelationships == 1) bSatisfied[P] = 1;
        if (Entry.DeathTypeRelationships == 0) ++AndsPassed;
    }
    if (Ands > 0 && AndsPassed == Ands) bSatisfied[P] = 1;
    return bSatisfied[P];
}

int UGameAnimFSMTableCounterTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* pGamePawn = Cast<AGamePawn>(pPawn);
    QOR_ASSERT(pGamePawn, "pGamePawn", FILE_NAME, __LINE__);
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    // A threshold, not an exact count: with TablesToDestroy 2 the trigger holds at two victims and
    // at any number above.
    bSatisfied[P] = pGamePawn->nTableVictimsCount >= TablesToDestroy ? 1 : 0;
    return bSatisfied[P];
}
