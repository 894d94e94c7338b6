// The match manager: its first state, the match types' rules, the guarded rule changes, the resets and
// the clean-up, the per-frame entry and the fatal checks.
#include "game/GameGame/Match/GameMatchManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/GameGame/Match/GameCageShake.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// The sixteen rule values as a string of digits in rule order ("1000000111010001").
std::string Rules(UGameMatchManager& M) {
    std::string Text;
    // The stored value itself is written, so a rule set to 5 shows as 5, which the KnockOut case
    // below relies on. A value above 9 would take two digits and shift the rest.
    for (int r = 0; r < EMatchRule_MAX; ++r) Text += std::to_string(M.IsMatchRuleOn(uint8_t(r)));
    return Text;
}

std::unique_ptr<UGameMatchManager> Manager() { return std::make_unique<UGameMatchManager>(); }

// The order matters: ResetMatchRules turns every rule off and SetMatchType then switches on the
// type's defaults. The other way round no rule would be left on.
std::unique_ptr<UGameMatchManager> ManagerOfType(int Type) {
    auto M = Manager();
    M->ResetMatchRules();
    M->SetMatchType(Type);
    return M;
}

// Builds the escaped pattern for a failed check in the manager, from the expression text and the
// source name.
std::string MatchManagerAssert(const std::string& Expression) {
    return EscapeRegex("Assertion Failure: \"" + Expression + "\"\n  File: GameMatchManager\n");
}

// The rule table's bytes: each row's key and its entries' storage.
std::vector<uint8_t> TableBytes(UGameMatchManager& M) {
    std::vector<uint8_t> Bytes;
    for (int r = 0; r < M.MatchTypeRuleTable.Num(); ++r) {
        const FtMatchRuleSet& Row = M.MatchTypeRuleTable(r);
        // The bytes of the key pointer are copied, not the characters it points to, so a key
        // replaced by an equal string at another address would also show up as a change.
        const auto* Key = reinterpret_cast<const uint8_t*>(&Row.MatchType);
        Bytes.insert(Bytes.end(), Key, Key + sizeof(Row.MatchType));
        const auto* Entries = static_cast<const uint8_t*>(Row.MatchRules.Data);
        Bytes.insert(Bytes.end(), Entries, Entries + Row.MatchRules.Num() * sizeof(FtMatchRuleValues));
    }
    return Bytes;
}

// The number of rule entries in each match type's row, indexed by type. They add up to 118
// entries, from 1 in the shortest rows to 11 in the longest; a change to the rule table has to be
// repeated here.
const int RowCounts[EMatchType_MAX] = {7, 5, 6, 8, 7, 7, 11, 11, 1, 9, 6, 1, 6, 3, 9, 11, 6, 2, 2};

// This test reads the process-wide singleton, so it holds only while nothing has changed that
// object earlier in the run. The other tests in this suite build managers of their own and leave
// it alone.
TEST(MatchManager, TheFirstSingletonCallBuildsTheStartingState) {
    UGameMatchManager* M = UGameMatchManager::Singleton();
    EXPECT_EQ(UGameMatchManager::Singleton(), M);

    ASSERT_EQ(M->aoRuleSet.Num(), 16);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(M->aoRuleSet(r), 0) << r;
    ASSERT_EQ(M->aoMatchModifiers.Num(), 2);
    EXPECT_EQ(M->aoMatchModifiers(0), 0);
    EXPECT_EQ(M->aoMatchModifiers(1), 0);
    ASSERT_EQ(M->m_IsWinStatusCheckingEnabled.Num(), 4);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(M->m_IsWinStatusCheckingEnabled(p), 1) << p;

    ASSERT_EQ(M->MatchTypeRuleTable.Num(), 19);
    // The capacity equals the count, so the table was sized exactly; the rows are checked for the
    // same below.
    EXPECT_EQ(M->MatchTypeRuleTable.ArrayMax, 19);
    int Optional = 0, DefaultOn = 0;
    for (int r = 0; r < 19; ++r) {
        const FtMatchRuleSet& Row = M->MatchTypeRuleTable(r);
        EXPECT_EQ(Row.MatchType, UGameMatchManager::GetMatchTypeName(r)) << r;
        EXPECT_EQ(Row.MatchRules.Num(), RowCounts[r]) << r;
        EXPECT_EQ(Row.MatchRules.ArrayMax, RowCounts[r]) << r;
        int LastRule = -1;
        for (int i = 0; i < Row.MatchRules.Num(); ++i) {
            const FtMatchRuleValues& Entry = Row.MatchRules(i);
            // The rule number is found by comparing addresses with the name table. An entry
            // pointing elsewhere keeps -1 and fails the order check, because LastRule is at least
            // -1. The strict order also excludes a rule listed twice in a row.
            int Rule = -1;
            for (int k = 0; k < EMatchRule_MAX; ++k)
                if (Entry.MatchRule == EMatchRules_Names[k]) Rule = k;
            EXPECT_GT(Rule, LastRule) << "row " << r << " entry " << i << " is a rule-name entry in rule order";
            // Count out and rope break are in no row, so no type switches them on by default and
            // SetOptionalMatchRule cannot change them. SetMatchRule is the way to set them.
            EXPECT_NE(Rule, EMatchRule_CountOut);
            EXPECT_NE(Rule, EMatchRule_RopeBreak);
            LastRule = Rule;
            Optional += Entry.bOptional;
            DefaultOn += Entry.bDefaultOn;
        }
    }
    // Totals over all 118 entries. The two marks are independent, which is why 65 and 72 together
    // exceed the number of entries.
    EXPECT_EQ(Optional, 65);
    EXPECT_EQ(DefaultOn, 72);

    // The starting win type is EMatchWinTypes_MAX, as after ResetMatchRules; CleanupMatchManager
    // leaves EMatchWinTypes_NONE instead.
    EXPECT_EQ(M->WinType, EMatchWinTypes_MAX);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE);
    EXPECT_EQ(M->nCurrentStackIndex, -1);
    EXPECT_EQ(M->WinningTeam, -1);
    EXPECT_EQ(M->MatchWinner, nullptr);
    EXPECT_EQ(M->nWarningFrequency, 50);
    EXPECT_EQ(M->nWarningThreshold, 2);
    EXPECT_EQ(M->CageDoorHealth, 15);
    EXPECT_EQ(M->CageTopHealth, 5);
    EXPECT_EQ(M->nTablesToUnlockBriefcase, 3);
    EXPECT_EQ(M->RealOwnerCharacterName.Index, 0);
    EXPECT_EQ(M->StartMatchEndStack.Num(), 13);
    EXPECT_EQ(M->FinishMatchEndInStack.Num(), 13);
    EXPECT_EQ(M->FinishMatchEndOutStack.Num(), 13);

    // Working values for what no operation sets.
    EXPECT_EQ(M->m_fTimeToDelayMatchEnd, 3.0f);
    EXPECT_EQ(M->fTenCountIncrement, 1.0f);
    EXPECT_EQ(M->nTenCountNumToCountToo, 10);
    EXPECT_EQ(M->fTagTeamIllegalManTenCountIncrement, 1.0f);
    EXPECT_EQ(M->nTagTetamIllegalManCountNumToCountToo, 10);
    EXPECT_EQ(M->nTablesToWin, 1);
    EXPECT_EQ(M->MatchType, EMatchType_Standard);
    EXPECT_EQ(M->CurrentAnimScriptEvent.Index, 0);
    EXPECT_EQ(M->fFrameCount, 0.0f);
}

// Expected is the digit string that Rules gives after the type is selected, one digit for each
// rule in rule order.
struct TypeCase {
    const char* Rule;
    int Type;
    const char* Expected;
};

class MatchTypeRules : public testing::TestWithParam<TypeCase> {};

// Standard has its first digit on, one against one, while handicap has the second, one against
// two. The gauntlet row lists no configuration, so its first seven digits stay 0.
TEST_P(MatchTypeRules, SelectingATypeLoadsItsDefaults) {
    auto M = ManagerOfType(GetParam().Type);
    EXPECT_EQ(M->MatchType, GetParam().Type);
    EXPECT_EQ(Rules(*M), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    MatchManager, MatchTypeRules,
    testing::Values(TypeCase{"standard singles", EMatchType_Standard, "1000000111010001"},
                    TypeCase{"handicap starts one against two", EMatchType_Handicap, "0100000111010001"},
                    TypeCase{"elimination", EMatchType_EliminationMatch, "0100000111010101"},
                    TypeCase{"brakmor has no disqualification", EMatchType_Brakmor, "1000000110010001"},
                    TypeCase{"first blood lists only one against one", EMatchType_FirstBlood, "1000000000000000"},
                    TypeCase{"steel cage keeps falls off", EMatchType_SteelCage, "1000000111000000"},
                    TypeCase{"gauntlet lists no player configuration", EMatchType_Gauntlet, "0000000111010100"},
                    TypeCase{"skarrow lists four way fixed off", EMatchType_Skarrow, "0000000001000000"},
                    TypeCase{"battle royale lists four way fixed on", EMatchType_BattleRoyale, "0000001001000000"}),
    RuleName<TypeCase>);

// Toggle is the value handed to SetOptionalMatchRule, and Expected the whole rule string
// afterwards, so a side effect on another rule fails the case too.
struct OptionalCase {
    const char* Rule;
    int Type;
    int MatchRule;
    int Toggle;
    const char* Expected;
};

class OptionalRules : public testing::TestWithParam<OptionalCase> {};

// Player configurations exclude each other: choosing one the row lists clears the one in force,
// even if the entry is not optional, and a toggle of 0 is ignored. For handicap, one against three
// turns 0100000 into 0010000 at the front. Other rules change only when the row marks them
// optional, and then store the value as given.
TEST_P(OptionalRules, TheRowDecidesWhatMayChange) {
    const OptionalCase& C = GetParam();
    auto M = ManagerOfType(C.Type);
    M->SetOptionalMatchRule(C.MatchRule, C.Toggle);
    EXPECT_EQ(Rules(*M), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    MatchManager, OptionalRules,
    testing::Values(
        OptionalCase{"handicap one against three replaces one against two", EMatchType_Handicap, EMatchRule_1v3, 1,
                     "0010000111010001"},
        OptionalCase{"a configuration the row does not list changes nothing", EMatchType_Standard, EMatchRule_1v3, 1,
                     "1000000111010001"},
        OptionalCase{"a configuration is never switched off", EMatchType_Handicap, EMatchRule_1v2, 0,
                     "0100000111010001"},
        OptionalCase{"a listed configuration is chosen even when fixed", EMatchType_Skarrow, EMatchRule_1v1v1v1, 1,
                     "0000001001000000"},
        OptionalCase{"gauntlet takes no configuration", EMatchType_Gauntlet, EMatchRule_1v1, 1, "0000000111010100"},
        OptionalCase{"standard weapons are optional", EMatchType_Standard, EMatchRule_DefaultWeapons, 1,
                     "1000000111010011"},
        OptionalCase{"pins are never optional", EMatchType_Standard, EMatchRule_Pins, 0, "1000000111010001"},
        OptionalCase{"count out is in no row", EMatchType_Standard, EMatchRule_CountOut, 1, "1000000111010001"},
        OptionalCase{"an optional rule keeps the value given", EMatchType_Standard, EMatchRule_KnockOut, 5,
                     "1000000111010005"}),
    RuleName<OptionalCase>);

// Unlike SetOptionalMatchRule, this setter asks no row. Count out is stored for every type, and
// one against two is added beside one against one, giving two configurations at once. Callers have
// to keep configurations exclusive themselves.
TEST(MatchManager, SetMatchRuleStoresAnyRuleInAnyType) {
    for (int Type = 0; Type < EMatchType_MAX; ++Type) {
        auto M = ManagerOfType(Type);
        M->SetMatchRule(EMatchRule_CountOut, 1);
        EXPECT_EQ(M->IsMatchRuleOn(EMatchRule_CountOut), 1) << Type;
    }
    auto M = ManagerOfType(EMatchType_Standard);
    M->SetMatchRule(EMatchRule_1v2, 1);
    EXPECT_EQ(Rules(*M), "1100000111010001");
}

// The type stays but its defaults do not come back by themselves; SetMatchType has to be called
// again to load them. The result fields, the match mode and the win checks return to their
// starting values.
TEST(MatchManager, ResetMatchRulesTurnsEveryRuleOffAndKeepsTheType) {
    auto M = ManagerOfType(EMatchType_TripleThreat);
    M->WinType = EMatchWinTypes_Pin;
    M->WinningTeam = 2;
    M->bMatchOver = 1;
    M->MatchMode = EMatchMode_FreeForAll;
    // One slot is switched off beforehand, so that the reset has something to restore.
    M->m_IsWinStatusCheckingEnabled(2) = 0;
    M->ResetMatchRules();
    EXPECT_EQ(Rules(*M), "0000000000000000");
    EXPECT_EQ(M->MatchType, EMatchType_TripleThreat);
    EXPECT_EQ(M->WinType, EMatchWinTypes_MAX);
    EXPECT_EQ(M->WinningTeam, -1);
    EXPECT_EQ(M->bMatchOver, 0);
    EXPECT_EQ(M->MatchMode, EMatchMode_Singles);
    EXPECT_EQ(M->m_IsWinStatusCheckingEnabled(2), 1);
}

// A reset writes over the existing entries instead of appending or allocating. Row 6 is one of the
// longest, with 11 entries, and its storage must keep its address through two resets.
TEST(MatchManager, ResetMatchRulesRewritesTheSameTableInPlace) {
    auto M = Manager();
    const std::vector<uint8_t> First = TableBytes(*M);
    const void* Storage = M->MatchTypeRuleTable(6).MatchRules.Data;
    M->ResetMatchRules();
    M->ResetMatchRules();
    EXPECT_EQ(TableBytes(*M), First);
    EXPECT_EQ(M->MatchTypeRuleTable(6).MatchRules.Data, Storage);
}

// A second SetupMatchRules adds as many entries to each row as it already had, so row 0 goes from
// 7 to 14. The reset after it fills the first 7 with the usual rules and leaves the added 7 null
// and zero. Setup is therefore meant to run once for a manager.
TEST(MatchManager, ASecondSetupLeavesRowsThatOnlyGetTheirKeys) {
    auto M = Manager();
    // The entries are copied out first, because the calls below work on the same table.
    std::vector<std::vector<FtMatchRuleValues>> Before(EMatchType_MAX);
    for (int r = 0; r < EMatchType_MAX; ++r)
        for (int i = 0; i < RowCounts[r]; ++i) Before[r].push_back(M->MatchTypeRuleTable(r).MatchRules(i));

    M->SetupMatchRules();
    // With the keys cleared, finding them again below proves that the reset wrote them.
    for (int r = 0; r < EMatchType_MAX; ++r) M->MatchTypeRuleTable(r).MatchType = nullptr;
    M->ResetMatchRules();
    for (int r = 0; r < EMatchType_MAX; ++r) {
        const FtMatchRuleSet& Row = M->MatchTypeRuleTable(r);
        EXPECT_EQ(Row.MatchType, UGameMatchManager::GetMatchTypeName(r));
        ASSERT_EQ(Row.MatchRules.Num(), 2 * RowCounts[r]);
        for (int i = 0; i < RowCounts[r]; ++i) {
            EXPECT_EQ(Row.MatchRules(i).MatchRule, Before[r][i].MatchRule);
            EXPECT_EQ(Row.MatchRules(i).bOptional, Before[r][i].bOptional);
            EXPECT_EQ(Row.MatchRules(i).bDefaultOn, Before[r][i].bDefaultOn);
            const FtMatchRuleValues& Added = Row.MatchRules(RowCounts[r] + i);
            EXPECT_EQ(Added.MatchRule, nullptr);
            EXPECT_EQ(Added.bOptional, 0);
            EXPECT_EQ(Added.bDefaultOn, 0);
        }
    }
}

// The reset fills the table only at its full size of 19 rows. With 18, the cleared key of row 0
// stays null, yet the winning team and the rules are still reset.
TEST(MatchManager, ATableOfAnotherSizeIsNotWrittenButTheStateIsReset) {
    auto M = ManagerOfType(EMatchType_Standard);
    M->MatchTypeRuleTable.Remove(18);
    M->MatchTypeRuleTable(0).MatchType = nullptr;
    M->WinningTeam = 1;
    M->ResetMatchRules();
    EXPECT_EQ(M->MatchTypeRuleTable(0).MatchType, nullptr);
    EXPECT_EQ(M->WinningTeam, -1);
    EXPECT_EQ(Rules(*M), "0000000000000000");
}

// Valid types run from 0 to 18. EMatchType_MAX is 19 and gives -1 like any other value outside, so
// here a bad type is an answer for the caller to check, not a fatal error.
TEST(MatchManager, TheFinderAnswersMinusOneOutsideTheNameTable) {
    auto M = Manager();
    EXPECT_EQ(M->FindMatchTypeRuleTableIndexByMatchTypeEnum(EMatchType_Skarrow), 18);
    EXPECT_EQ(M->FindMatchTypeRuleTableIndexByMatchTypeEnum(EMatchType_MAX), -1);
    EXPECT_EQ(M->FindMatchTypeRuleTableIndexByMatchTypeEnum(20), -1);
    EXPECT_EQ(M->FindMatchTypeRuleTableIndexByMatchTypeEnum(-1), -1);
    EXPECT_EQ(M->FindMatchTypeRuleTableIndexByMatchTypeEnum(255), -1);
}

// The upper limit of a type is checked twice: 20 fails against EMatchType_MAX, whereas 19 passes
// that check and is stopped by the size of the table. Rules run from 0 to 15, so 16 is the first
// one outside.
TEST(MatchManagerDeath, OutOfRangeTypesAndRulesAreFatal) {
    auto M = Manager();
    EXPECT_DEATH(M->SetMatchType(19), MatchManagerAssert("inType < MatchTypeRuleTable.Num()"));
    EXPECT_DEATH(M->SetMatchType(20), MatchManagerAssert("inType <= EMatchType_MAX"));
    EXPECT_DEATH(M->SetMatchType(-1), MatchManagerAssert("inType >= 0"));
    EXPECT_DEATH(M->IsMatchRuleOn(16), MatchManagerAssert("rule < aoRuleSet.Num()"));
    EXPECT_DEATH(M->SetMatchRule(16, 1), MatchManagerAssert("rule < aoRuleSet.Num()"));
    EXPECT_DEATH(M->SetOptionalMatchRule(16, 1), MatchManagerAssert("rule < aoRuleSet.Num()"));
    EXPECT_DEATH(M->SetOptionalMatchRule(-1, 1), MatchManagerAssert("rule >= 0"));
}

// A new manager is of the standard type, whose row is number 0. Once that row's key is cleared,
// the finder returns -1 and the setter stops instead of indexing with it.
TEST(MatchManagerDeath, AnOptionalRuleNeedsTheTypesRow) {
    auto M = Manager();
    M->MatchTypeRuleTable(0).MatchType = nullptr;
    EXPECT_DEATH(M->SetOptionalMatchRule(EMatchRule_KnockOut, 1), MatchManagerAssert("nTableIndex != -1"));
}

// Stage 4 is past the known victory stages. Every update prints the message again, changes nothing
// and still returns 1. The delayed end is armed only to show that its timer stands still, so this
// branch also takes the place of the match tick.
TEST(MatchManager, AnUnknownVictoryStageOnlyPrints) {
    auto M = ManagerOfType(EMatchType_Standard);
    M->CurrentSequenceStage = 4;
    M->m_bEliminationDelayMatchEnd = 1;
    ReportCapture Report;
    EXPECT_EQ(M->TickUpdate(1.0f / 60.0f), 1);
    const std::string Message =
        "UGameMatchManager: Out of bounds Victory Sequence flow (CurrentSequenceStage). Please contact a programmer!";
    EXPECT_EQ(Report.Text(), Message);
    EXPECT_EQ(M->TickUpdate(1.0f / 60.0f), 1);
    // The message has no line break, so two updates give the same text twice in a row.
    EXPECT_EQ(Report.Text(), Message + Message);
    EXPECT_EQ(M->CurrentSequenceStage, 4);
    EXPECT_EQ(M->m_fDelayMatchEndTimer, 0.0f);
}

// While a victory stage is set, the update plays that stage and skips the match tick, so a pending
// delayed end does not advance. A full second passes here and the timer still reads 0.
TEST(MatchManager, AVictoryStageReplacesTheMatchTick) {
    for (uint8_t Stage : {EVSS_StartMatchEnd, EVSS_FinishMatchEndIn, EVSS_FinishMatchEndOut}) {
        auto M = ManagerOfType(EMatchType_Standard);
        M->CurrentSequenceStage = Stage;
        M->m_bEliminationDelayMatchEnd = 1;
        EXPECT_EQ(M->TickUpdate(1.0f), 1);
        EXPECT_EQ(M->m_fDelayMatchEndTimer, 0.0f) << int(Stage);
    }
}

// Steps of 0.25 are exact in binary, so two of them make exactly 0.5 and test the equal case
// without rounding. The third makes 0.75, which fires, clearing the flag and the timer but leaving
// the stored win type.
TEST(MatchManager, TheDelayedEndFiresOnTheFirstFrameStrictlyPastTheDelay) {
    auto M = ManagerOfType(EMatchType_Standard);
    M->m_fTimeToDelayMatchEnd = 0.5f;
    M->m_bEliminationDelayMatchEnd = 1;
    M->m_nDelayedWinType = EMatchWinTypes_Elimination;
    AGamePawn Winner;
    M->m_DelayedMatchWinner = &Winner;
    M->TickUpdate(0.25f);
    M->TickUpdate(0.25f);
    EXPECT_EQ(M->m_bEliminationDelayMatchEnd, 1) << "a time equal to the delay does not fire";
    EXPECT_EQ(M->m_fDelayMatchEndTimer, 0.5f);
    M->TickUpdate(0.25f);
    EXPECT_EQ(M->m_bEliminationDelayMatchEnd, 0);
    EXPECT_EQ(M->m_fDelayMatchEndTimer, 0.0f);
    EXPECT_EQ(M->m_nDelayedWinType, EMatchWinTypes_Elimination);
}

// 1/60 is not exact in binary, so the frame on which the sum passes 3.0 depends on rounding. The
// expected number comes from the same float additions instead of a fixed 180 or 181.
TEST(MatchManager, TheDefaultDelayIsThreeSecondsOfFrames) {
    auto M = ManagerOfType(EMatchType_Standard);
    M->m_bEliminationDelayMatchEnd = 1;
    AGamePawn Winner;
    M->m_DelayedMatchWinner = &Winner;
    const float Step = 1.0f / 60.0f;
    int Expected = 0;
    for (float Sum = 0.0f; !(Sum > 3.0f); Sum += Step) ++Expected;
    int Frames = 0;
    // The limit of 1000 frames ends the loop if the delayed end does not fire.
    while (M->m_bEliminationDelayMatchEnd && Frames < 1000) {
        M->TickUpdate(Step);
        ++Frames;
    }
    EXPECT_EQ(Frames, Expected);
    EXPECT_GE(Frames, 180);
}

// The clean-up differs from ResetMatchRules: it clears the result, the lists, the playback and the
// delayed end, but keeps the type, the mode and the rules, even one set by hand such as count out.
TEST(MatchManager, CleanupClearsTheEndOfMatchStateAndKeepsTypeAndRules) {
    auto M = ManagerOfType(EMatchType_FatalFourWay);
    M->SetMatchRule(EMatchRule_CountOut, 1);
    M->MatchMode = EMatchMode_FreeForAll;
    const std::string RulesBefore = Rules(*M);
    // The manager's own address serves as a non-null pawn pointer. No pawn is behind it, so this
    // works only as long as the clean-up drops such pointers without reading through them.
    AGamePawn* Someone = reinterpret_cast<AGamePawn*>(M.get());
    // Placement new on the array adds one element at its end and constructs the pointer in it.
    new (M->OutOfRingPawns) AGamePawn*(Someone);
    new (M->TagTeamIllegalManPawns) AGamePawn*(Someone);
    M->WinType = EMatchWinTypes_Pin;
    M->WinningTeam = 2;
    M->MatchWinner = Someone;
    M->CurrentSequenceStage = EVSS_FinishMatchEndIn;
    M->nCurrentStackIndex = 3;
    M->fFrameCount = 7.0f;
    M->m_IsWinStatusCheckingEnabled(1) = 0;
    M->m_bEliminationDelayMatchEnd = 1;
    M->m_DelayedMatchWinner = Someone;
    M->m_nDelayedWinType = EMatchWinTypes_Elimination;

    M->CleanupMatchManager();
    EXPECT_EQ(M->WinType, EMatchWinTypes_NONE);
    EXPECT_EQ(M->WinningTeam, -1);
    EXPECT_EQ(M->MatchWinner, nullptr);
    EXPECT_EQ(M->CurrentSequenceStage, EVSS_NONE);
    EXPECT_EQ(M->nCurrentStackIndex, -1);
    EXPECT_EQ(M->fFrameCount, 0.0f);
    EXPECT_EQ(M->m_IsWinStatusCheckingEnabled(1), 1);
    EXPECT_EQ(M->OutOfRingPawns.Num(), 0);
    // The storage has to go as well, not just the count; an array that was merely emptied in place
    // would keep its Data.
    EXPECT_EQ(M->OutOfRingPawns.Data, nullptr);
    EXPECT_EQ(M->TagTeamIllegalManPawns.Num(), 0);
    EXPECT_EQ(M->TagTeamIllegalManPawns.Data, nullptr);
    EXPECT_EQ(M->m_bEliminationDelayMatchEnd, 0);
    EXPECT_EQ(M->m_DelayedMatchWinner, nullptr);
    EXPECT_EQ(M->m_nDelayedWinType, 0);
    EXPECT_EQ(M->MatchType, EMatchType_FatalFourWay);
    EXPECT_EQ(M->MatchMode, EMatchMode_FreeForAll);
    EXPECT_EQ(Rules(*M), RulesBefore);
}

// The components are 0.707106 cut to six decimals, not the float nearest to the square root of one
// half, which is 0x3F3504F3, 13 steps higher. Comparing bits catches a recomputed value that a
// tolerance would let through. The bits of z also rule out a negative zero.
TEST(MatchManager, TheCageDirectionKeepsItsSixDecimalValues) {
    const FVector V = GetForwardVectorForCageArenaSetup();
    EXPECT_EQ(std::bit_cast<uint32_t>(V.x), 0xBF3504E6u);
    EXPECT_EQ(std::bit_cast<uint32_t>(V.y), 0x3F3504E6u);
    EXPECT_EQ(std::bit_cast<uint32_t>(V.z), 0u);
}

}  // namespace
