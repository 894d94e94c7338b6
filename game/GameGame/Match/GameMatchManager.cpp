// The match manager: its life (construction, the resets around a match, the clean-up at level
// teardown), the per-frame entry, the rule operations and the built-in match-type rule table.
#include "game/GameGame/Match/GameMatchManager.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorRand.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "game/Sound.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/Main.h"
#include "game/StateMgrs/LevelFlow.h"

// Runs a match from rule setup to the victory events. SetMatchType copies a row of the rule table
// into aoRuleSet, which the other operations consult through IsMatchRuleOn. PawnMatchChecks keeps
// the out-of-ring and illegal-man lists current, and TickUpdate advances their counts while no
// victory stage is active. AttemptKill judges a claimed win or loss, settles eliminations and
// passes a winner to EndMatch, at once or after a delay that TickMatch measures. Once EndMatch has
// started a victory stage, TickUpdate plays that stage's timed events instead of ticking the
// match.
UGameMatchManager* g_sGameMatchManagerSingleton = nullptr;

namespace {

const char* const FILE_NAME = "GameMatchManager";

// These strings are the keys of the rule table: ResetMatchRules stores them in the rows and the
// row lookup compares against them, so their order has to follow EMatchType. The last entry lets
// EMatchType_MAX itself be named.
const char* const EMatchTypes_Names[EMatchType_MAX + 1] = {
    "EMatchType_Standard",    "EMatchType_TagTeam",      "EMatchType_TagTeamTornado",   "EMatchType_Handicap",
    "EMatchType_TripleThreat", "EMatchType_FatalFourWay", "EMatchType_EliminationMatch", "EMatchType_Brakmor",
    "EMatchType_FirstBlood",  "EMatchType_BackstageBrawl", "EMatchType_LadderMatch",    "EMatchType_TablesMatch",
    "EMatchType_Ovrak",       "EMatchType_Quendal",      "EMatchType_SteelCage",        "EMatchType_Morvain",
    "EMatchType_Gauntlet",    "EMatchType_BattleRoyale", "EMatchType_Skarrow",          "EMatchType_MAX",
};

const char* const EMatchWinTypes_Names[EMatchWinTypes_MAX + 1] = {
    "EMatchWinTypes_NONE",          "EMatchWinTypes_Pin",           "EMatchWinTypes_Submission",
    "EMatchWinTypes_LadderPrize",   "EMatchWinTypes_Tables",        "EMatchWinTypes_SteelCage",
    "EMatchWinTypes_FirstBlood",    "EMatchWinTypes_OverTheRopes",  "EMatchWinTypes_Disqualification",
    "EMatchWinTypes_CountOut",      "EMatchWinTypes_SteelCageTop",  "EMatchWinTypes_SteelCageDoor",
    "EMatchWinTypes_Elimination",   "EMatchWinTypes_Knockout",      "EMatchWinTypes_MAX",
};

// A cell of the rule table: the rule is not listed (NA), or listed with its starting value and,
// with "Opt", changeable by the menus.
enum ERuleCell : uint8_t { NA, On, Off, OnOpt, OffOpt };

struct FRuleRow {
    ERuleCell Cells[EMatchRule_MAX];
};

// The match types' rules, one row per type in type order, one column per rule in rule order. A row's
// entries are its listed rules read from left to right.
constexpr FRuleRow RuleTable[EMatchType_MAX] = {
    //  1v1     1v2     1v3     2v2  2v2Torn 1v1v1   1v1v1v1 Pins Subs DQ   Count Falls  Rope Elim Weapons KnockOut
    {{On,     NA,     NA,     NA,  NA,     NA,     NA,     On,  On,  On,  NA,   OnOpt, NA,  NA,  OffOpt, OnOpt}},  // Standard
    {{NA,     NA,     NA,     On,  NA,     NA,     NA,     On,  On,  On,  NA,   NA,    NA,  NA,  OffOpt, NA}},     // TagTeam
    {{NA,     NA,     NA,     NA,  On,     NA,     NA,     On,  On,  On,  NA,   NA,    NA,  NA,  OffOpt, OnOpt}},  // TagTeamTornado
    {{NA,     OnOpt,  OffOpt, NA,  NA,     NA,     NA,     On,  On,  On,  NA,   OnOpt, NA,  NA,  OffOpt, OnOpt}},  // Handicap
    {{NA,     NA,     NA,     NA,  NA,     On,     NA,     On,  On,  On,  NA,   OnOpt, NA,  NA,  OffOpt, OnOpt}},  // TripleThreat
    {{NA,     NA,     NA,     NA,  NA,     NA,     On,     On,  On,  On,  NA,   OnOpt, NA,  NA,  OffOpt, OnOpt}},  // FatalFourWay
    {{NA,     OnOpt,  NA,     NA,  OffOpt, OffOpt, OffOpt, On,  On,  On,  NA,   OnOpt, NA,  On,  OffOpt, OnOpt}},  // EliminationMatch
    {{OnOpt,  OffOpt, OffOpt, NA,  OffOpt, OffOpt, OffOpt, On,  On,  NA,  NA,   On,    NA,  NA,  OffOpt, On}},     // Brakmor
    {{On,     NA,     NA,     NA,  NA,     NA,     NA,     NA,  NA,  NA,  NA,   NA,    NA,  NA,  NA,     NA}},     // FirstBlood
    {{OnOpt,  OffOpt, OffOpt, NA,  OffOpt, OffOpt, OffOpt, On,  On,  NA,  NA,   On,    NA,  NA,  NA,     NA}},     // BackstageBrawl
    {{OnOpt,  OffOpt, OffOpt, NA,  OffOpt, OffOpt, OffOpt, NA,  NA,  NA,  NA,   NA,    NA,  NA,  NA,     NA}},     // LadderMatch
    {{On,     NA,     NA,     NA,  NA,     NA,     NA,     NA,  NA,  NA,  NA,   NA,    NA,  NA,  NA,     NA}},     // TablesMatch
    {{OnOpt,  OffOpt, OffOpt, NA,  OffOpt, OffOpt, OffOpt, NA,  NA,  NA,  NA,   NA,    NA,  NA,  NA,     NA}},     // Ovrak
    {{On,     NA,     NA,     NA,  NA,     NA,     OffOpt, NA,  NA,  On,  NA,   NA,    NA,  NA,  NA,     NA}},     // Quendal
    {{OnOpt,  OffOpt, OffOpt, NA,  OffOpt, OffOpt, OffOpt, On,  On,  On,  NA,   NA,    NA,  NA,  NA,     NA}},     // SteelCage
    {{OnOpt,  OffOpt, OffOpt, NA,  OffOpt, OffOpt, OffOpt, On,  On,  On,  NA,   On,    NA,  NA,  OffOpt, NA}},     // Morvain
    {{NA,     NA,     NA,     NA,  NA,     NA,     NA,     On,  On,  On,  NA,   OnOpt, NA,  On,  OffOpt, NA}},     // Gauntlet
    {{NA,     NA,     NA,     NA,  NA,     NA,     On,     NA,  NA,  On,  NA,   NA,    NA,  NA,  NA,     NA}},     // BattleRoyale
    {{NA,     NA,     NA,     NA,  NA,     NA,     Off,    NA,  NA,  On,  NA,   NA,    NA,  NA,  NA,     NA}},     // Skarrow
};

// The number of rules a row lists.
constexpr int32_t RuleRowCount(const FRuleRow& Row) {
    int32_t Count = 0;
    // The comparison adds 1 for a listed cell, whatever its default. The Standard row gives 7:
    // 1v1, Pins, Subs, DQ, Falls, Weapons and KnockOut.
    for (ERuleCell Cell : Row.Cells) Count += Cell != NA;
    return Count;
}

constexpr int32_t RuleTableEntries() {
    int32_t Count = 0;
    for (const FRuleRow& Row : RuleTable) Count += RuleRowCount(Row);
    return Count;
}
// Trips at compile time when a cell is added to or dropped from the table, so a changed total has
// to be confirmed here.
static_assert(RuleTableEntries() == 118, "the rule table lists 118 rules");

// No victory stage and no playback position.
void ClearVictoryPlayback(UGameMatchManager& M) {
    // EVSS_NONE sends TickUpdate back to TickMatch, and the stack index of -1 stops the loop in
    // UpdateEndMatchSequence. MatchWinner is left alone, so a finished sequence does not reopen
    // the match.
    M.CurrentSequenceStage = EVSS_NONE;
    M.nCurrentStackIndex = -1;
    M.nCurrentSequencesIndex = 0;
    M.nCurrentSequenceIndex = 0;
}

void EnableWinStatusChecks(UGameMatchManager& M) {
    for (int32_t i = 0; i < MAX_NUM_PLAYERS; ++i) M.m_IsWinStatusCheckingEnabled(i) = 1;
}

void DisarmDelayedEnd(UGameMatchManager& M) {
    M.m_bEliminationDelayMatchEnd = 0;
    M.m_DelayedMatchWinner = nullptr;
    M.m_nDelayedWinType = 0;
}

}  // namespace

const char* const EMatchRules_Names[EMatchRule_MAX + 1] = {
    "EMatchRule_1v1",          "EMatchRule_1v2",         "EMatchRule_1v3",
    "EMatchRule_2v2",          "EMatchRule_2v2Tornado",  "EMatchRule_1v1v1",
    "EMatchRule_1v1v1v1",      "EMatchRule_Pins",        "EMatchRule_Submissions",
    "EMatchRule_Disqualification", "EMatchRule_CountOut", "EMatchRule_FallsCountAnywhere",
    "EMatchRule_RopeBreak",    "EMatchRule_Elimination", "EMatchRule_DefaultWeapons",
    "EMatchRule_KnockOut",     "EMatchRule_MAX",
};

// The animation-script events the match manager sends, made when the program starts.
FName FName_MatchEnd("MatchEnd");
FName Play_Knockout("Play_Knockout");
FName Play_WinTypePin("PLAY_WINTYPEPIN");
FName Play_WinTypeSubmission("PLAY_WINTYPESUBMISSION");
FName Play_CountOut("PLAY_COUNTOUT");
FName Play_WinTypeLadderPrize("PLAY_WINTYPELADDERPRIZE");
FName Play_WinTypeTables("PLAY_WINTYPETABLES");
FName SFX_UI_MatchEnd("SFX_UI_MatchEnd");
FName FName_KnockOut_NoReset("KNOCKOUT_NORESET");
FName FName_DQ_NoReset("DQ_NORESET");

FtMatchRuleSet::~FtMatchRuleSet() { MatchRules.Empty(); }

const char* UGameMatchManager::GetMatchTypeName(int Type) {
    return Type >= 0 && Type <= EMatchType_MAX ? EMatchTypes_Names[Type] : nullptr;
}

const char* UGameMatchManager::GetWinTypeName(int Type) {
    return Type >= 0 && Type <= EMatchWinTypes_MAX ? EMatchWinTypes_Names[Type] : nullptr;
}

UGameMatchManager* UGameMatchManager::Singleton() {
    if (!g_sGameMatchManagerSingleton) g_sGameMatchManagerSingleton = new UGameMatchManager;
    return g_sGameMatchManagerSingleton;
}

// Nothing to clear here: the level teardown ends with CleanupMatchManager, which does the clearing.
void UGameMatchManager::Reset() {}

// Every field starts at zero (the member initialisers) before the steps below; the values that no
// operation sets get working ones at the end.
UGameMatchManager::UGameMatchManager() {
    MatchWinner = nullptr;
    WinningTeam = -1;
    nTenCountStatus = 0;
    fTenCountUpdate = 0.0f;
    bFalseOfflineBeltChange = 0;
    RealOwnerCharacterName = FName("NONE");
    CageDoorHealth = 15;
    CageTopHealth = 5;
    WinType = EMatchWinTypes_NONE;
    ClearVictoryPlayback(*this);
    nTagTeamIllegalManTenCountStatus = 0;
    fTagTeamIllegalManTenCountUpdate = 0.0f;

    // This form of new appends one element to the array. The four entries have to exist before
    // ResetMatchRules, which assigns them by index through EnableWinStatusChecks.
    for (int32_t i = 0; i < MAX_NUM_PLAYERS; ++i) new (m_IsWinStatusCheckingEnabled) unsigned char(1);

    MatchTypeRuleTable.Reset();
    // The next steps depend on each other: this makes the empty rows, SetupMatchRules gives each
    // row its entries, and ResetMatchRules fills in names and values, passing over rows whose
    // entry count is wrong. ResetMatchRules also leaves WinType at EMatchWinTypes_MAX, replacing
    // the NONE set above.
    MatchTypeRuleTable.AddZeroed(EMatchType_MAX, sizeof(FtMatchRuleSet));
    SetupMatchRules();
    ResetMatchRules();
    SetupMatchSeqs();

    nWarningFrequency = 50;
    nWarningThreshold = 2;
    DisarmDelayedEnd(*this);

    // Values no operation sets: the delayed end, the two ten counts and the tables win.
    m_fTimeToDelayMatchEnd = 3.0f;
    fTenCountIncrement = 1.0f;
    nTenCountNumToCountToo = 10;
    fTagTeamIllegalManTenCountIncrement = 1.0f;
    nTagTetamIllegalManCountNumToCountToo = 10;
    nTablesToWin = 1;
    MatchType = EMatchType_Standard;
    CurrentAnimScriptEvent = FName("NONE");
    fFrameCount = 0.0f;
}

void UGameMatchManager::InitializeMatchManager() {
    // Setting the length to 0 first makes a repeated call refill the array from index 0 instead of
    // appending another EMatchRule_MAX entries. Rules chosen earlier are lost, so SetMatchType has
    // to be called again to bring a type's rules back.
    aoRuleSet.ArrayNum = 0;
    aoRuleSet.AddZeroed(EMatchRule_MAX, sizeof(int));
    for (int32_t i = 0; i < EMatchRule_MAX; ++i) aoRuleSet(i) = 0;

    aoMatchModifiers.ArrayNum = 0;
    aoMatchModifiers.Add(2, sizeof(int));
    for (int32_t i = 0; i < 2; ++i) aoMatchModifiers(i) = 0;

    CageDoorHealth = 15;
    CageTopHealth = 5;
    nTablesToUnlockBriefcase = 3;
}

// Ends the playback and empties the match's lists but keeps MatchType, aoRuleSet and the rule
// table. The ten-count numbers also stay as they are; each count restarts when a wrestler is next
// added to its list.
void UGameMatchManager::CleanupMatchManager() {
    ClearVictoryPlayback(*this);
    fFrameCount = 0.0f;
    EnableWinStatusChecks(*this);
    WinType = EMatchWinTypes_NONE;
    SetMatchWinningTeam(-1);
    MatchWinner = nullptr;
    OutOfRingPawns.Empty();
    TagTeamIllegalManPawns.Empty();
    DisarmDelayedEnd(*this);
}

// One branch runs per frame: while a victory stage is set, the ten counts and the delayed end
// stand still. The stage returns to EVSS_NONE when its last event has been sent.
int UGameMatchManager::TickUpdate(float fDeltaTime) {
    switch (CurrentSequenceStage) {
        case EVSS_NONE:
            TickMatch(fDeltaTime);
            break;
        case EVSS_StartMatchEnd:
            UpdateEndMatchSequence(StartMatchEndStack, fDeltaTime);
            break;
        case EVSS_FinishMatchEndIn:
            UpdateEndMatchSequence(FinishMatchEndInStack, fDeltaTime);
            break;
        case EVSS_FinishMatchEndOut:
            UpdateEndMatchSequence(FinishMatchEndOutStack, fDeltaTime);
            break;
        default:
            DEBUG_PRINT(
                "UGameMatchManager: Out of bounds Victory Sequence flow (CurrentSequenceStage). Please contact a "
                "programmer!");
            break;
    }
    return 1;
}

int UGameMatchManager::TickMatch(float fDeltaTime) {
    if (OutOfRingPawns.Num() > 0) TickTenCount(fDeltaTime);
    if (TagTeamIllegalManPawns.Num() > 0) TickTagTeamIllegalManTenCount(fDeltaTime);
    if (m_bEliminationDelayMatchEnd) {
        m_fDelayMatchEndTimer += fDeltaTime;
        if (m_fDelayMatchEndTimer > m_fTimeToDelayMatchEnd) {
            // EndMatch runs while m_bEliminationDelayMatchEnd is still set, and that makes it skip
            // the victory sequence and the marquee. Clearing the flag first would bring both on
            // top of the MatchEnd event sent below. The comparison above is strict, so a timer at
            // exactly 3.0 seconds waits one more tick.
            EndMatch(m_DelayedMatchWinner, EMatchWinTypes(m_nDelayedWinType));
            m_fDelayMatchEndTimer = 0.0f;
            m_bEliminationDelayMatchEnd = 0;
            ZQ_UtilitySendZQ_AnimScriptEvent(FName_MatchEnd, m_DelayedMatchWinner);
        }
    }
    return 1;
}

int UGameMatchManager::IsMatchRuleOn(unsigned char rule) {
    QOR_ASSERT(rule < aoRuleSet.Num(), "rule < aoRuleSet.Num()", FILE_NAME, __LINE__);
    return aoRuleSet(rule);
}

void UGameMatchManager::SetMatchRule(unsigned char rule, int bToggle) {
    QOR_ASSERT(rule < aoRuleSet.Num(), "rule < aoRuleSet.Num()", FILE_NAME, __LINE__);
    aoRuleSet(rule) = bToggle;
}

// Changes a rule only as far as the current match type's row allows; a refused change returns
// silently. The row is found through MatchType, so the type must be set first.
void UGameMatchManager::SetOptionalMatchRule(int rule, int bToggle) {
    QOR_ASSERT(rule >= 0, "rule >= 0", FILE_NAME, __LINE__);
    QOR_ASSERT(rule < aoRuleSet.Num(), "rule < aoRuleSet.Num()", FILE_NAME, __LINE__);
    const int nTableIndex = FindMatchTypeRuleTableIndexByMatchTypeEnum(MatchType);
    QOR_ASSERT(nTableIndex != -1, "nTableIndex != -1", FILE_NAME, __LINE__);

    FtMatchRuleSet& Row = MatchTypeRuleTable(nTableIndex);
    bool bListed = false;
    bool bOptional = false;
    for (int32_t i = 0; i < Row.MatchRules.Num(); ++i) {
        const FtMatchRuleValues& Entry = Row.MatchRules(i);
        if (Entry.MatchRule != EMatchRules_Names[rule]) continue;
        bListed = true;
        if (Entry.bOptional) bOptional = true;
    }

    if (rule <= EMatchRule_1v1v1v1) {
        // The player configuration is one choice: any one the row lists can be picked, never cleared.
        if (bToggle == 0 || !bListed) return;
        // Clearing the whole group before setting one entry keeps a single configuration active.
        // In a Handicap match, picking 1v3 turns the default 1v2 off; picking 2v2 does nothing,
        // because that row does not list it.
        for (int32_t i = EMatchRule_1v1; i <= EMatchRule_1v1v1v1; ++i) aoRuleSet(i) = 0;
        aoRuleSet(rule) = 1;
    } else if (bOptional) {
        aoRuleSet(rule) = bToggle;
    }
}

// Loads the row's default values as the active rules, discarding earlier choices. Rows sit in type
// order, so inType is used directly as the index. EMatchType_MAX passes the second assert but
// fails the third, since the table has one row per type.
void UGameMatchManager::SetMatchType(int inType) {
    QOR_ASSERT(inType >= 0, "inType >= 0", FILE_NAME, __LINE__);
    QOR_ASSERT(inType <= EMatchType_MAX, "inType <= EMatchType_MAX", FILE_NAME, __LINE__);
    QOR_ASSERT(inType < MatchTypeRuleTable.Num(), "inType < MatchTypeRuleTable.Num()", FILE_NAME, __LINE__);

    MatchType = uint8_t(inType);
    for (int32_t j = 0; j < EMatchRule_MAX; ++j) aoRuleSet(j) = 0;
    FtMatchRuleSet& Row = MatchTypeRuleTable(inType);
    for (int32_t j = 0; j < EMatchRule_MAX; ++j) {
        for (int32_t i = 0; i < Row.MatchRules.Num(); ++i) {
            const FtMatchRuleValues& Entry = Row.MatchRules(i);
            if (Entry.MatchRule == EMatchRules_Names[j]) aoRuleSet(j) = Entry.bDefaultOn;
        }
    }
    // This has to come after MatchType is assigned, because the row is looked up through it. It
    // takes effect where the rule is an optional entry, as in Standard; for TagTeam, which does
    // not list it, nothing changes.
    if (inType != EMatchType_SteelCage) SetOptionalMatchRule(EMatchRule_FallsCountAnywhere, 1);
}

int UGameMatchManager::FindMatchTypeRuleTableIndexByMatchTypeEnum(int InEnum) {
    if (InEnum < 0 || InEnum > EMatchType_MAX) return -1;
    for (int32_t i = 0; i < MatchTypeRuleTable.Num(); ++i) {
        if (MatchTypeRuleTable(i).MatchType == EMatchTypes_Names[InEnum]) return i;
    }
    return -1;
}

void UGameMatchManager::SetupMatchRules() {
    // AddZeroed appends, so this may run only once per manager: a second run would double each
    // row's entries, and the count test in ResetMatchRules would then pass over the rows.
    for (int32_t r = 0; r < EMatchType_MAX; ++r)
        MatchTypeRuleTable(r).MatchRules.AddZeroed(RuleRowCount(RuleTable[r]), sizeof(FtMatchRuleValues));
}

void UGameMatchManager::ResetMatchRules() {
    MatchMode = EMatchMode_Singles;
    WinType = EMatchWinTypes_MAX;
    MatchWinner = nullptr;
    WinningTeam = -1;
    RuleStandardFalls = 0;
    RuleHardcore = 0;
    RuleCrosswire = 0;
    RuleSubmission = 0;
    RuleFallsAnywhere = 0;
    RuleGauntlet = 0;
    bMatchOver = 0;
    NumGauntletOpponentsDefeated = 0;
    EnableWinStatusChecks(*this);

    InitializeMatchManager();

    if (MatchTypeRuleTable.Num() != EMatchType_MAX) return;
    for (int32_t r = 0; r < EMatchType_MAX; ++r) {
        FtMatchRuleSet& Row = MatchTypeRuleTable(r);
        Row.MatchType = EMatchTypes_Names[r];
        if (Row.MatchRules.Num() != RuleRowCount(RuleTable[r])) continue;
        int32_t Entry = 0;
        for (int32_t rule = 0; rule < EMatchRule_MAX; ++rule) {
            const ERuleCell Cell = RuleTable[r].Cells[rule];
            if (Cell == NA) continue;
            // Entry moves on for listed cells alone, so the entries are packed left to right and
            // the count test above keeps the index in range. An OffOpt cell yields bOptional 1 and
            // bDefaultOn 0; an On cell yields 0 and 1.
            FtMatchRuleValues& Values = Row.MatchRules(Entry++);
            Values.MatchRule = EMatchRules_Names[rule];
            Values.bOptional = Cell == OnOpt || Cell == OffOpt;
            Values.bDefaultOn = Cell == On || Cell == OnOpt;
        }
    }
}

namespace {

// The match's wrestler count, never more than the four slots.
int32_t MatchPlayerCount() {
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    // Clamping keeps the loops over g_Pawns and the winner array in EndMatch within four slots: 6
    // gives 4, and -1 gives 0.
    return n < 0 ? 0 : n > MAX_NUM_PLAYERS ? MAX_NUM_PLAYERS : n;
}

AGamePawn* Opponent(AGamePawn* Pawn, int Selector) { return Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(Selector)); }

void SetPawnCustomFlag(AGamePawn* Pawn, FName Flag) {
    GameCustomFlagManager::Singleton()->SetFlag(Pawn->StateCustomFlags, Flag, 1);
}

void SendPinSucceeded(AGamePawn* Loser) {
    for (int32_t i = 0; i < MatchPlayerCount(); ++i)
        if (g_Pawns[i] && g_Pawns[i] != Loser) g_Pawns[i]->RecieveBuffEvent(BuffEvent_PIN_SUCCEEDED, nullptr);
}

bool IsComputerControlled(const AGamePawn* Pawn) { return Pawn->bIsAIControlled && Pawn->Controller != nullptr; }

// The ten counts' lists: whether the pawn is on it, and taking every entry that holds it off.

bool Listed(TArrayNoInit<AGamePawn*>& List, AGamePawn* Pawn) {
    for (int32_t i = 0; i < List.Num(); ++i)
        if (List(i) == Pawn) return true;
    return false;
}

void RemoveAll(TArrayNoInit<AGamePawn*>& List, AGamePawn* Pawn) {
    // Walking from the end means a removal shifts only entries that were already examined, so
    // neighbouring duplicates are both found.
    for (int32_t i = List.Num() - 1; i >= 0; --i)
        if (List(i) == Pawn) List.Remove(i, 1);
}

bool OnApron(AGamePawn* Pawn) {
    return Pawn->AnimFSM && Pawn->AnimFSM->CurrentState &&
           Pawn->AnimFSM->CurrentState->ReactionState == EReact_IDLE_ON_APRON;
}

// A tagged-out partner inside the ring, the cooldown aside.
bool TaggedOutInRing(AGamePawn* Pawn) {
    return Pawn->TagStatus == 1 && !OnApron(Pawn) && !Pawn->IsPawnOutOfRing();
}

// One of the two warning messages on the pawn's HUD; a symbol the table does not hold is reported
// once and shows nothing.
void ShowWarningMessage(AGamePawn* Pawn, uint32_t Symbol, uint32_t Colour) {
    const int32_t Id = SymbolTransLookup(Symbol);
    if (Id == -1) {
        static bool bReported[2];
        bool& Reported = bReported[Symbol == MATCH_SYMBOL_WARNING];
        if (!Reported) DEBUG_PRINT("UGameMatchManager: symbol %d missing\n", int(Symbol));
        Reported = true;
        return;
    }
    HUD.DisplayStandardMessage(Pawn->PlayerNumber, StringTableGetString(uint32_t(Id)), Colour);
}

// The victory table: the events of the two win-type groups in each stage.
struct FVictoryEventDef {
    const char* Text;
    int32_t nFrameDelay;
};
struct FVictoryStageDef {
    FVictoryEventDef GroupA[4];
    int32_t CountA;
    FVictoryEventDef GroupB[4];
    int32_t CountB;
};
// Each delay is the wait before its event, in sixtieths of a second, counted from the event before
// it. At play rate 1, group A's first stage sends the music after 38 frames, the next event 192
// later, the third in the same tick as the second, and the last 78 after that, about 5.1 seconds
// in total.
const FVictoryStageDef VictoryStages[3] = {
    {{{"Trigger_End_Of_Match_Music", 38}, {"Pin_Cinema_LeftSkip", 192}, {"Trigger_Vicotry_Fade_Out", 0},
      {"TB_Win_02_Cinema_LeftPlay", 78}},
     4,
     {{"Trigger_End_Of_Match_Music", 38}},
     1},
    {{{"TB_Win_02_Cinema_Play", 0}}, 1, {{"TB_Win_02_Cinema_Play", 0}}, 1},
    {{{"TB_Win_02_CinemaSkip", 0}, {"MatchEnd", 0}}, 2, {{"MatchEnd", 0}}, 1},
};
// Group B: the cage wins, elimination and knockout.
bool VictoryGroupB(int32_t WinType) {
    return WinType == EMatchWinTypes_SteelCage || WinType == EMatchWinTypes_SteelCageTop ||
           WinType == EMatchWinTypes_SteelCageDoor || WinType == EMatchWinTypes_Elimination ||
           WinType == EMatchWinTypes_Knockout;
}

}  // namespace

// Tries to end the match and returns 1 when a winner was found, whether the end comes now or is
// delayed. For a ladder prize or steel cage pPawn is the one who won; in the other handled types
// he is the one who lost. A 0 covers a refused attempt as well as an elimination that leaves the
// match running.
int UGameMatchManager::AttemptKill(AGamePawn* pPawn, EMatchWinTypes InDeathType) {
    // The first win stands: later attempts are dropped until CleanupMatchManager or
    // ResetMatchRules clears MatchWinner.
    if (MatchWinner) return 0;
    ZQ_UtilitySendZQ_AnimScriptEvent(SFX_UI_MatchEnd, nullptr);
    if (!pPawn) return 0;

    AGamePawn* Winner = nullptr;
    bool bLoses = false;
    switch (uint32_t(InDeathType)) {
        case EMatchWinTypes_Pin:
            DEBUG_PRINT("_+_+_+_ UGameMatchManager::AttemptKillPin\n");
            if (!IsMatchRuleOn(EMatchRule_Pins)) return 0;
            if (!IsMatchRuleOn(EMatchRule_FallsCountAnywhere) && pPawn->IsPawnOutOfRing()) return 0;
            Winner = Opponent(pPawn, 5);
            ZQ_UtilitySendZQ_AnimScriptEvent(Play_WinTypePin, Winner);
            SendPinSucceeded(pPawn);
            bLoses = true;
            break;
        case EMatchWinTypes_Submission: {
            DEBUG_PRINT("_+_+_+_ UGameMatchManager::AttemptKillSubmission");
            if (!IsMatchRuleOn(EMatchRule_Submissions)) return 0;
            bool bAnyPart = false;
            for (int Part = 0; Part < 4; ++Part) {
                if (pPawn->GetBodyPartDamageStatus(*pPawn->GetBodyPart(uint8_t(Part))) != 4) continue;
                bAnyPart = true;
                Winner = Opponent(pPawn, 5);
                ZQ_UtilitySendZQ_AnimScriptEvent(Play_WinTypeSubmission, Winner);
                SendPinSucceeded(pPawn);
            }
            if (!bAnyPart) return 0;
            bLoses = true;
            break;
        }
        case EMatchWinTypes_LadderPrize:
        case EMatchWinTypes_SteelCage:
            // The winner carries the win type in DeathType because the EndMatch call below reads
            // it from pPawn. bLoses stays false, so this pawn is not marked dead and the
            // elimination step is skipped.
            pPawn->DeathType = uint8_t(InDeathType);
            ZQ_UtilitySendZQ_AnimScriptEvent(Play_WinTypeLadderPrize, pPawn);
            Winner = pPawn;
            break;
        case EMatchWinTypes_Tables: {
            AGamePawn* Attacker = Opponent(pPawn, 5);
            if (Attacker) {
                if (Attacker->nTableVictimsCount < nTablesToWin) return 0;
                ZQ_UtilitySendZQ_AnimScriptEvent(Play_WinTypeTables, Attacker);
            }
            bLoses = true;
            break;
        }
        case EMatchWinTypes_Disqualification:
            DEBUG_PRINT("_+_+_+_ UGameMatchManager::AttemptKillDisqualification");
            if (!IsMatchRuleOn(EMatchRule_Disqualification)) return 0;
            // Set before the winner search, since FindMatchWinner uses a different target selector
            // for a disqualified pawn.
            pPawn->bDisqualified = 1;
            bLoses = true;
            break;
        case EMatchWinTypes_CountOut:
            DEBUG_PRINT("_+_+_+_ UGameMatchManager::AttemptKillCountOut");
            if (!IsMatchRuleOn(EMatchRule_CountOut)) return 0;
            pPawn->bDisqualified = 1;
            ZQ_UtilitySendZQ_AnimScriptEvent(Play_CountOut, pPawn);
            bLoses = true;
            break;
        case EMatchWinTypes_Knockout:
            Winner = Opponent(pPawn, 5);
            ZQ_UtilitySendZQ_AnimScriptEvent(Play_Knockout, Winner);
            if (!IsMatchRuleOn(EMatchRule_Elimination)) HUD.SetPlayerKOed(pPawn->PlayerNumber);
            bLoses = true;
            break;
        default:
            return 0;
    }

    if (bLoses) {
        // bDead has to be set before KillElimination counts the living, or the loser would be
        // counted among them. DeathType is likewise tested below before KillElimination overwrites
        // it with EMatchWinTypes_Elimination.
        pPawn->bDead = 1;
        pPawn->DeathType = uint8_t(InDeathType);
        if (pPawn->DeathType == EMatchWinTypes_Knockout)
            SetPawnCustomFlag(pPawn, FName_KnockOut_NoReset);
        else if (pPawn->DeathType == EMatchWinTypes_Disqualification)
            SetPawnCustomFlag(pPawn, FName_DQ_NoReset);
        if (IsMatchRuleOn(EMatchRule_Elimination)) {
            // The opponent of this one loser need not be the match's winner, so the candidate is
            // dropped and looked up again once KillElimination says the match is decided.
            Winner = nullptr;
            HUD.SetPlayerEliminated(pPawn->PlayerNumber);
            if (!KillElimination(pPawn)) {
                for (int32_t i = 0; i < MatchPlayerCount(); ++i) {
                    // The match goes on, so living wrestlers that still target the eliminated one
                    // pick a new target; those in a puppet link are left as they are.
                    AGamePawn* Other = g_Pawns[i];
                    if (Other && Other->TargetPawn == pPawn && !Other->bDead && !Other->IsPuppetLinked())
                        Other->TargetClosestPawn();
                }
                return 0;
            }
        }
    }

    if (!Winner) Winner = FindMatchWinner(pPawn);
    if (!Winner) return 0;
    if (bLoses) pPawn->pAttemptedKiller = Winner;
    // KillElimination may have armed the delay a moment ago. TickMatch then ends the match with
    // the values stored here, and the timer starts from 0. DeathType is passed rather than
    // InDeathType, so a match decided by elimination ends as EMatchWinTypes_Elimination.
    if (!m_bEliminationDelayMatchEnd) {
        EndMatch(Winner, EMatchWinTypes(pPawn->DeathType));
    } else {
        m_DelayedMatchWinner = Winner;
        m_nDelayedWinType = pPawn->DeathType;
        m_fDelayMatchEndTimer = 0.0f;
    }
    return 1;
}

AGamePawn* UGameMatchManager::FindMatchWinner(AGamePawn* pLoser) {
    AGamePawn* Winner = Opponent(pLoser, pLoser->bDisqualified ? 1 : 5);
    if (!Winner) DEBUG_PRINT("UGameMatchManager::FindMatchWinner(): Winner not found!");
    return Winner;
}

// Returns 1 when this elimination decides the match and 0 when it goes on. The caller must have
// set bDead already. Besides answering, it may arm the delayed end or swap control with a partner.
int UGameMatchManager::KillElimination(AGamePawn* pPawn) {
    pPawn->DeathType = EMatchWinTypes_Elimination;
    pPawn->bTargetable = 0;
    int32_t Alive = 0, AliveAI = 0;
    for (int32_t i = 0; i < MatchPlayerCount(); ++i) {
        AGamePawn* P = g_Pawns[i];
        if (!P || P->bDead) continue;
        ++Alive;
        if (IsComputerControlled(P)) ++AliveAI;
    }
    if (Alive == 1) return 1;
    if (IsMatchRuleOn(EMatchRule_1v1v1) || IsMatchRuleOn(EMatchRule_1v1v1v1)) {
        // With only computer-controlled survivors, the end is armed for TickMatch instead of the
        // rest being played out. Two survivors of whom one is computer-controlled give Alive 2 and
        // AliveAI 1, so the match continues; if both are, 2 equals 2 and it ends.
        if (Alive != AliveAI) return 0;
        m_bEliminationDelayMatchEnd = 1;
        return 1;
    }
    if (IsMatchRuleOn(EMatchRule_1v2) || IsMatchRuleOn(EMatchRule_2v2Tornado)) {
        bool bMates = false;
        for (int32_t i = 0; i < MatchPlayerCount(); ++i) {
            AGamePawn* Mate = g_Pawns[i];
            if (!Mate || Mate == pPawn || Mate->bDead || Mate->TeamNumber != pPawn->TeamNumber) continue;
            bMates = true;
            // The first living computer-controlled partner swaps control with the fallen pawn, and
            // the match goes on. Without one, a living partner still keeps the team in; a team
            // with nobody left returns 1.
            if (IsComputerControlled(Mate)) {
                Mate->SwapControlWithPawn(pPawn);
                return 0;
            }
        }
        return bMates ? 0 : 1;
    }
    return 0;
}

// Records the result and starts the presentation. pWinner is dereferenced and must not be null.
// WinType and MatchWinner are assigned first because StartMatchEndSequence returns early without a
// winner and picks its events by WinType. With a delayed end in force, the sequence and the
// marquee are left out.
void UGameMatchManager::EndMatch(AGamePawn* pWinner, EMatchWinTypes inWinType) {
    WinType = uint8_t(inWinType);
    MatchWinner = pWinner;
    SetMatchWinningTeam(pWinner->TeamNumber);
    if (!m_bEliminationDelayMatchEnd) StartMatchEndSequence(EVSS_StartMatchEnd, pWinner->PlayerNumber);

    // The winners for the announcer's call, in slot order; the array lives for the call only.
    AGamePawn* Winners[MAX_NUM_PLAYERS] = {};
    int32_t n = 0;
    for (int32_t i = 0; i < MatchPlayerCount(); ++i)
        if (g_Pawns[i] && g_Pawns[i]->TeamNumber == WinningTeam) Winners[n++] = g_Pawns[i];
    PlayAnnouncerStream(6, Winners);

    if (GMessageManager && GMessageManager->m_bEnabled) GMessageManager->HideAll();
    if (!m_bEliminationDelayMatchEnd) {
        PauseMenu.m_PauseEnabled = 0;
        g_Marquee.Init();
        g_Marquee.ShowWinnerLogo(1);
        g_Marquee.SetPlayerName_PrimaryText(MatchWinner->PlayerIdx);
        g_Marquee.SetWinType_SecondayText(EMatchWinTypes(WinType));
        g_Marquee.m_TextElement[0].m_Color = 0xFFCC0000;
        g_Marquee.m_TextElement[1].m_Color = 0xFFCC0000;
        g_Marquee.Start(3.0f, 2.5f);
    }
}

// Recomputes bWinner for each pawn in the match, so partners of the winner are marked too and
// marks from an earlier call are replaced.
void UGameMatchManager::SetMatchWinningTeam(int team) {
    WinningTeam = team;
    for (int32_t i = 0; i < MatchPlayerCount(); ++i)
        if (g_Pawns[i]) g_Pawns[i]->bWinner = g_Pawns[i]->TeamNumber == WinningTeam ? 1 : 0;
}

// Looks through the slots in order for a beaten wrestler whose defeat decides the match; the first
// one found settles it. Returns 1 when a result was recorded and 0 when the match goes on.
int UGameMatchManager::AttemptMatchEnd() {
    for (int32_t i = 0; i < MAX_NUM_PLAYERS; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (!Pawn || i >= g_GameSettings.m_Current.iNumPlayers) continue;
        if (!Pawn->bDisqualified && !Pawn->bDead) continue;
        // A wrestler a script marked beaten has no killer of record: the winner search stands in.
        AGamePawn* Killer = Pawn->pAttemptedKiller ? Pawn->pAttemptedKiller : FindMatchWinner(Pawn);
        if (!Killer) {
            DEBUG_PRINT("UGameMatchManager::AttemptMatchEnd(): no killer\n");
            continue;
        }
        if (Pawn->bDisqualified) {
            ProcessDQAttemptMatchEnd(Killer);
            return 1;
        }
        // One defeat is enough in singles, in tag team and wherever the 1v1v1 rule is off.
        // Otherwise everyone still alive must be on the killer's team: with one wrestler dead and
        // a third still up, bDecided turns false and the scan moves on.
        bool bDecided = MatchMode == EMatchMode_Singles || MatchMode == EMatchMode_TagTeam ||
                        !IsMatchRuleOn(EMatchRule_1v1v1);
        if (!bDecided) {
            bDecided = true;
            for (int32_t k = 0; k < MatchPlayerCount(); ++k) {
                AGamePawn* Other = g_Pawns[k];
                if (Other && Other != Killer && Other->TeamNumber != Killer->TeamNumber && !Other->bDead) bDecided = false;
            }
        }
        if (!bDecided) continue;
        WinType = Pawn->DeathType;
        MatchWinner = Killer;
        SetMatchWinningTeam(Killer->TeamNumber);
        bMatchOver = 1;
        KillOtherPawnsBuffs(Killer);
        g_LevelFlow.SetGameOver(0);
        return 1;
    }
    return 0;
}

void UGameMatchManager::ProcessDQAttemptMatchEnd(AGamePawn* pMatchWinner) {
    WinType = EMatchWinTypes_Disqualification;
    SetMatchWinningTeam(pMatchWinner->TeamNumber);
    bMatchOver = 1;
    KillOtherPawnsBuffs(pMatchWinner);
}

void UGameMatchManager::KillOtherPawnsBuffs(AGamePawn* pPawn) {
    const int32_t n = MatchPlayerCount();
    for (int32_t i = 0; i < n; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (!Pawn || Pawn == pPawn) continue;
        // The buffs are marked and stay listed, so the wrestler's own buff tick removes and deletes each
        // of them (dropping them from the list here would leave them to no one); a buff that is ticking
        // while this runs is not freed under it.
        for (int32_t b = 0; b < Pawn->CurrentBuffs.Num(); ++b) {
            UGamePlayerBuff* Buff = Pawn->CurrentBuffs(b);
            if (Buff) Buff->bDeleteMe = 1;
        }
    }
}

// Answers whether a win type can occur under the current setup, from the active rules or from the
// match type. Types without a case, such as EMatchWinTypes_FirstBlood, give 0.
int UGameMatchManager::GetIsValidWinType(int inWinType) {
    switch (inWinType) {
        case EMatchWinTypes_Pin: return IsMatchRuleOn(EMatchRule_Pins) ? 1 : 0;
        case EMatchWinTypes_Submission: return IsMatchRuleOn(EMatchRule_Submissions) ? 1 : 0;
        case EMatchWinTypes_LadderPrize: return MatchType == EMatchType_Ovrak;
        case EMatchWinTypes_Tables: return MatchType == EMatchType_TablesMatch;
        case EMatchWinTypes_SteelCage:
        case EMatchWinTypes_SteelCageTop:
        case EMatchWinTypes_SteelCageDoor: return MatchType == EMatchType_SteelCage;
        case EMatchWinTypes_Disqualification: return IsMatchRuleOn(EMatchRule_Disqualification) ? 1 : 0;
        case EMatchWinTypes_CountOut: return IsMatchRuleOn(EMatchRule_CountOut) ? 1 : 0;
        case EMatchWinTypes_Elimination: return IsMatchRuleOn(EMatchRule_Elimination) ? 1 : 0;
        case EMatchWinTypes_Knockout: return IsMatchRuleOn(EMatchRule_KnockOut) ? 1 : 0;
        default: return 0;
    }
}

int UGameMatchManager::GetIsWinStatusCheckingEnabled(int nPlayerID) {
    QOR_ASSERT(nPlayerID < 4, "nPlayerID < 4", FILE_NAME, __LINE__);
    QOR_ASSERT(nPlayerID >= 0, "nPlayerID >= 0", FILE_NAME, __LINE__);
    return m_IsWinStatusCheckingEnabled(nPlayerID);
}

void UGameMatchManager::SetIsWinStatusCheckingEnabled(unsigned char PlayerID, int bInEnable) {
    QOR_ASSERT(PlayerID < MAX_NUM_PLAYERS, "PlayerID < MAX_NUM_PLAYERS", FILE_NAME, __LINE__);
    m_IsWinStatusCheckingEnabled(PlayerID) = uint8_t(bInEnable);
}

// True means the pawn's place on the list no longer matches bOutOfRing, in either direction, and
// UpdateTenCount should flip it. After a wrestler leaves the ring and is listed, the two agree and
// the answer is false until he returns. Pawns with a nonzero TagStatus and disqualified pawns are
// not reported.
bool UGameMatchManager::CheckOutOfRingStatus(AGamePawn* pPawn) {
    if (!IsMatchRuleOn(EMatchRule_CountOut)) return false;
    if (!pPawn || pPawn->TagStatus != 0) return false;
    const bool bListed = Listed(OutOfRingPawns, pPawn);
    if (bListed != (pPawn->bOutOfRing != 0)) return !pPawn->bDisqualified;
    return false;
}

// Toggles the pawn's place on the list: absent gets added, present gets removed, so it must be
// called only when CheckOutOfRingStatus reports a mismatch. During the warning cooldown nothing
// changes, and the mismatch is found again on a later check.
bool UGameMatchManager::UpdateTenCount(AGamePawn* pPawn) {
    if (!pPawn || pPawn->bWarningCooldown) return false;
    if (!Listed(OutOfRingPawns, pPawn)) {
        // The last entry owns the count, so the flag passes to the newcomer. The count is shared
        // and restarts: if one wrestler has reached 7 and another leaves the ring, both start from
        // 0.
        if (OutOfRingPawns.Num() > 0) OutOfRingPawns(OutOfRingPawns.Num() - 1)->bCountOutOwner = 0;
        new (OutOfRingPawns) AGamePawn*(pPawn);
        nTenCountStatus = 0;
        fTenCountUpdate = 0.0f;
        pPawn->bCountOutOwner = 1;
        return true;
    }
    RemoveAll(OutOfRingPawns, pPawn);
    pPawn->bCountOutOwner = 0;
    if (OutOfRingPawns.Num() > 0) OutOfRingPawns(OutOfRingPawns.Num() - 1)->bCountOutOwner = 1;
    return true;
}

int UGameMatchManager::TickTenCount(float fDeltaTime) {
    if (!IsMatchRuleOn(EMatchRule_CountOut)) return 0;
    fTenCountUpdate += fDeltaTime;
    if (fTenCountUpdate >= fTenCountIncrement) {
        ++nTenCountStatus;
        // Dropping the remainder means at most one count per tick, however long the frame was.
        fTenCountUpdate = 0.0f;
    }
    if (nTenCountStatus >= nTenCountNumToCountToo) {
        nTenCountStatus = 0;
        while (OutOfRingPawns.Num() > 0) {
            // The pawn is taken off the list before AttemptKill, so the loop ends whatever that
            // returns. The newest goes first; once one attempt ends the match, the later ones are
            // refused by the MatchWinner test.
            AGamePawn* Pawn = OutOfRingPawns(OutOfRingPawns.Num() - 1);
            RemoveAll(OutOfRingPawns, Pawn);
            AttemptKill(Pawn, EMatchWinTypes_CountOut);
        }
    }
    return 1;
}

// Keeps the illegal-man list in step with where tagged-out partners stand, and returns true while
// the pawn is being counted. Unlike the out-of-ring pair, it does both the check and the list
// change itself. Pawns with a TagStatus other than 1 are ignored.
bool UGameMatchManager::CheckIllegalManInRingStatus(AGamePawn* pPawn) {
    if (MatchType != EMatchType_TagTeam || !IsMatchRuleOn(EMatchRule_2v2)) return false;
    if (pPawn->TagStatus != 1) return false;
    if (TaggedOutInRing(pPawn) && !pPawn->bWarningCooldown) {
        if (pPawn->bDisqualified) return false;
        if (Listed(TagTeamIllegalManPawns, pPawn)) return true;
        if (TagTeamIllegalManPawns.Num() > 0)
            TagTeamIllegalManPawns(TagTeamIllegalManPawns.Num() - 1)->bCountOutOwnerTagTeamIllegalMan = 0;
        new (TagTeamIllegalManPawns) AGamePawn*(pPawn);
        nTagTeamIllegalManTenCountStatus = 0;
        fTagTeamIllegalManTenCountUpdate = 0.0f;
        pPawn->bCountOutOwnerTagTeamIllegalMan = 1;
        return true;
    }
    if (Listed(TagTeamIllegalManPawns, pPawn)) {
        RemoveAll(TagTeamIllegalManPawns, pPawn);
        pPawn->bCountOutOwnerTagTeamIllegalMan = 0;
        if (TagTeamIllegalManPawns.Num() > 0)
            TagTeamIllegalManPawns(TagTeamIllegalManPawns.Num() - 1)->bCountOutOwnerTagTeamIllegalMan = 1;
    }
    return false;
}

int UGameMatchManager::TickTagTeamIllegalManTenCount(float fDeltaTime) {
    if (MatchType != EMatchType_TagTeam && !IsMatchRuleOn(EMatchRule_2v2)) return 0;
    fTagTeamIllegalManTenCountUpdate += fDeltaTime;
    if (fTagTeamIllegalManTenCountUpdate >= fTagTeamIllegalManTenCountIncrement) {
        ++nTagTeamIllegalManTenCountStatus;
        fTagTeamIllegalManTenCountUpdate = 0.0f;
        // A warned partner in the ring holds the count at 0; empty slots and machines are skipped.
        for (int32_t i = 0; i < MatchPlayerCount(); ++i) {
            AGamePawn* Pawn = g_Pawns[i];
            if (!Pawn || !Pawn->AnimFSM || !Pawn->AnimFSM->CurrentState) continue;
            if (TaggedOutInRing(Pawn) && Pawn->bWarningCooldown) nTagTeamIllegalManTenCountStatus = 0;
        }
    }
    if (nTagTeamIllegalManTenCountStatus == nTagTetamIllegalManCountNumToCountToo) {
        nTagTeamIllegalManTenCountStatus = 0;
        if (TagTeamIllegalManPawns.Num() > 0) {
            // Only the newest entry is taken, and the entry before it becomes the count's owner. A
            // partner who stays in the ring without a cooldown is listed again by his next
            // CheckIllegalManInRingStatus, which starts a new count.
            AGamePawn* Pawn = TagTeamIllegalManPawns(TagTeamIllegalManPawns.Num() - 1);
            RemoveAll(TagTeamIllegalManPawns, Pawn);
            if (TagTeamIllegalManPawns.Num() > 0)
                TagTeamIllegalManPawns(TagTeamIllegalManPawns.Num() - 1)->bCountOutOwnerTagTeamIllegalMan = 1;
            UpdatePawnTagTeamInRingWarning(Pawn);
        }
    }
    return 1;
}

void UGameMatchManager::UpdatePawnWeaponWarning(AGamePawn* pPawn) {
    if (!pPawn || pPawn->bWarningCooldown) return;
    CheckForDisqualification(pPawn, EWarningType_Weapon);
}

void UGameMatchManager::CheckForDisqualification(AGamePawn* pPawn, EWarningType eType) {
    if (!IsMatchRuleOn(EMatchRule_Disqualification) || !pPawn) return;
    QOR_ASSERT(pPawn->aWarnings.Num() == EWarningType_MAX, "pPawn->aWarnings.Num() == EWarningType_MAX", FILE_NAME,
               __LINE__);
    int32_t Total = 0;
    for (int32_t i = 0; i < EWarningType_MAX; ++i) Total += pPawn->aWarnings(i);
    // With nWarningThreshold at 2 and no warnings yet, the first two offences of whatever kind
    // draw a warning, and no random number is taken for them. After that, remainders 50 to 100
    // disqualify, 51 of the 101 possible, roughly an even chance for each offence.
    const bool bDisqualify = Total >= nWarningThreshold && int32_t(GameRand.Rand() % 101) >= nWarningFrequency;
    if (!bDisqualify) {
        ++pPawn->aWarnings(eType);
        ShowWarningMessage(pPawn, MATCH_SYMBOL_WARNING, MATCH_COLOUR_WARNING);
        pPawn->bWarningCooldown = 1;
        return;
    }
    AttemptKill(pPawn, EMatchWinTypes_Disqualification);
    ShowWarningMessage(pPawn, MATCH_SYMBOL_DISQUALIFIED, MATCH_COLOUR_DISQUALIFIED);
}

void UGameMatchManager::IssueRopeBreakWarning(AGamePawn* pPawn) {
    if (IsMatchRuleOn(EMatchRule_RopeBreak) && pPawn) ShowWarningMessage(pPawn, MATCH_SYMBOL_WARNING, MATCH_COLOUR_WARNING);
}

// A tagged-out wrestler striking from inside the ring, and a wrestler's time in the ring as a tag-team
// buff starts or the illegal-man count completes: the match takes note of neither; no counter moves and
// nothing is shown.
void UGameMatchManager::UpdatePawnIllegalManStrikeWarning(AGamePawn*) {}
void UGameMatchManager::UpdatePawnTagTeamInRingWarning(AGamePawn*) {}

void UGameMatchManager::StartMatchEndSequence(EVictorySequenceStage SequenceStage, int) {
    if (!MatchWinner) return;
    CurrentSequenceStage = uint8_t(SequenceStage);
    nCurrentStackIndex = -1;
    switch (CurrentSequenceStage) {
        case EVSS_StartMatchEnd: FindAndSetPositionStack(StartMatchEndStack); break;
        case EVSS_FinishMatchEndIn: FindAndSetPositionStack(FinishMatchEndInStack); break;
        case EVSS_FinishMatchEndOut: FindAndSetPositionStack(FinishMatchEndOutStack); break;
        default: break;
    }
}

// Points the playback at the entry for the current WinType and loads its first event without
// sending it; the wait is that event's nFrameDelay. For a knockout this is entry 12, with 38
// frames in the first stage.
int UGameMatchManager::FindAndSetPositionStack(TArray<FtVictoryEventSequenceArray>& InStack) {
    const char* Key = GetWinTypeName(WinType);
    for (int32_t i = 0; i < InStack.Num(); ++i) {
        nCurrentStackIndex = i;
        FtVictoryEventSequence& Sequence = InStack(i).Sequences(0);
        if (Key && Sequence.MatchWinType == Key) {
            nCurrentSequencesIndex = 0;
            nCurrentSequenceIndex = 0;
            CurrentAnimScriptEvent = *Sequence.Sequence(0).AnimScriptEvent;
            fFrameCount = float(Sequence.Sequence(0).nFrameDelay);
            return 1;
        }
    }
    // The scan moved the index along, so a miss has to put it back to -1, or
    // UpdateEndMatchSequence would play the last entry looked at.
    nCurrentStackIndex = -1;
    fFrameCount = 0.0f;
    return 0;
}

void UGameMatchManager::UpdateEndMatchSequence(TArray<FtVictoryEventSequenceArray>& InStack, float fDeltaTime) {
    const float Rate = GetAnimPlayRate();
    // Delays count in frames of a sixtieth of a second, scaled by the winner's animation rate. A
    // 0.1 second tick takes off 6 frames at rate 1 and 12 at rate 2, so the events keep pace with
    // the animation.
    fFrameCount = fFrameCount - (60.0f * fDeltaTime) * Rate;
    // A loop rather than a single test, so an event with delay 0 goes out in the same tick as the
    // one before it. The overshoot is not carried over: the next delay starts in full.
    while (fFrameCount <= 0.0f && nCurrentStackIndex != -1) {
        ZQ_UtilitySendZQ_AnimScriptEvent(CurrentAnimScriptEvent, MatchWinner);
        ++nCurrentSequenceIndex;
        TArray<FtVictoryEvent>& S = InStack(nCurrentStackIndex).Sequences(nCurrentSequencesIndex).Sequence;
        if (nCurrentSequenceIndex >= S.Num()) {
            // After the last event the stage falls back to EVSS_NONE; a following stage needs its
            // own StartMatchEndSequence call.
            ClearVictoryPlayback(*this);
            break;
        }
        CurrentAnimScriptEvent = *S(nCurrentSequenceIndex).AnimScriptEvent;
        fFrameCount = float(S(nCurrentSequenceIndex).nFrameDelay);
    }
}

// Takes the rate from the script player's first child. A missing winner, player, child or
// animation gives 1, so the events still run at normal speed.
float UGameMatchManager::GetAnimPlayRate() {
    if (!MatchWinner || !MatchWinner->ScriptPlayer) return 1.0f;
    UZQ_AnimNodeScriptPlayer* Player = MatchWinner->ScriptPlayer;
    if (Player->Children.Num() == 0 || !Player->Children(0).Anim) return 1.0f;
    return static_cast<UAnimNodeSequence*>(Player->Children(0).Anim)->Rate;
}

namespace {

// The victory stages' event names: one object per event of each stack entry, in storage of their own that
// every manager's stacks use, so that no manager owns (or has to free) them.
constexpr int32_t kMaxVictoryEvents = 8;
FName s_VictoryEventNames[3][EMatchWinTypes_Knockout][kMaxVictoryEvents];

}  // namespace

void UGameMatchManager::SetupMatchSeqs() {
    TArrayNoInit<FtVictoryEventSequenceArray>* Stacks[3] = {&StartMatchEndStack, &FinishMatchEndInStack,
                                                            &FinishMatchEndOutStack};
    for (int32_t s = 0; s < 3; ++s) {
        TArrayNoInit<FtVictoryEventSequenceArray>& Stack = *Stacks[s];
        Stack.AddZeroed(EMatchWinTypes_Knockout, sizeof(FtVictoryEventSequenceArray));
        for (int32_t i = 0; i < EMatchWinTypes_Knockout; ++i) {
            // Entry 0 stands for type 1, the pin, because EMatchWinTypes_NONE has no events; the
            // last entry, 12, is the knockout.
            const int32_t Type = i + 1;
            FtVictoryEventSequenceArray& Entry = Stack(i);
            Entry.Sequences.AddZeroed(1, sizeof(FtVictoryEventSequence));
            FtVictoryEventSequence& Sequence = Entry.Sequences(0);
            Sequence.MatchWinType = EMatchWinTypes_Names[Type];
            const bool B = VictoryGroupB(Type);
            const FVictoryEventDef* Events = B ? VictoryStages[s].GroupB : VictoryStages[s].GroupA;
            const int32_t Count = B ? VictoryStages[s].CountB : VictoryStages[s].CountA;
            Sequence.Sequence.AddZeroed(Count, sizeof(FtVictoryEvent));
            for (int32_t k = 0; k < Count; ++k) {
                FtVictoryEvent& Event = Sequence.Sequence(k);
                QOR_ASSERT(k < kMaxVictoryEvents, "k < kMaxVictoryEvents", "GameMatchManager", __LINE__);
                s_VictoryEventNames[s][i][k] = FName(Events[k].Text);
                Event.AnimScriptEvent = &s_VictoryEventNames[s][i][k];
                Event.nFrameDelay = Events[k].nFrameDelay;
            }
        }
    }
}

// Counts up only while a cooldown is running. The elapsed time goes back to 0 with the flag, so
// the next warning gets a full cooldown.
void UpdateWarningCooldownTimer(AGamePawn* Pawn, float DeltaSeconds) {
    if (!Pawn->bWarningCooldown) return;
    Pawn->fWarningCooldownDelta += DeltaSeconds;
    if (Pawn->fWarningCooldownDelta > Pawn->fWarningCooldownTime) {
        Pawn->fWarningCooldownDelta = 0.0f;
        Pawn->bWarningCooldown = 0;
    }
}

// Advances the cooldown first, so one that ends now no longer holds back the checks below; it also
// runs for dead wrestlers, who are otherwise skipped. CheckOutOfRingStatus has to guard
// UpdateTenCount, which would otherwise flip the wrestler on and off the list with each call.
void PawnMatchChecks(AGamePawn* Pawn, float DeltaSeconds) {
    UpdateWarningCooldownTimer(Pawn, DeltaSeconds);
    if (Pawn->bDead) return;
    UGameMatchManager* M = UGameMatchManager::Singleton();
    if (M->CheckOutOfRingStatus(Pawn)) M->UpdateTenCount(Pawn);
    M->CheckIllegalManInRingStatus(Pawn);
}
