// The match manager: its life (construction, the resets around a match, the clean-up at level
// teardown), the per-frame entry, the rule operations and the built-in match-type rule table.
#include "game/GameGame/GameMatchManager.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GamePawn.h"

namespace {

const char* const FILE_NAME = "GameMatchManager";

UGameMatchManager* g_sGameMatchManagerSingleton = nullptr;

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
    for (ERuleCell Cell : Row.Cells) Count += Cell != NA;
    return Count;
}

constexpr int32_t RuleTableEntries() {
    int32_t Count = 0;
    for (const FRuleRow& Row : RuleTable) Count += RuleRowCount(Row);
    return Count;
}
static_assert(RuleTableEntries() == 118, "the rule table lists 118 rules");

// The animation-script event sender; events reach the wrestlers' script players once those exist.
void SendAnimScriptEvent(FName& EventName, AGamePawn* Instigator) {
    (void)EventName;
    (void)Instigator;
}

// No victory stage and no playback position.
void ClearVictoryPlayback(UGameMatchManager& M) {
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

    for (int32_t i = 0; i < MAX_NUM_PLAYERS; ++i) new (m_IsWinStatusCheckingEnabled) unsigned char(1);

    MatchTypeRuleTable.Reset();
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
            EndMatch(m_DelayedMatchWinner, EMatchWinTypes(m_nDelayedWinType));
            m_fDelayMatchEndTimer = 0.0f;
            m_bEliminationDelayMatchEnd = 0;
            SendAnimScriptEvent(FName_MatchEnd, m_DelayedMatchWinner);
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
        for (int32_t i = EMatchRule_1v1; i <= EMatchRule_1v1v1v1; ++i) aoRuleSet(i) = 0;
        aoRuleSet(rule) = 1;
    } else if (bOptional) {
        aoRuleSet(rule) = bToggle;
    }
}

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
            FtMatchRuleValues& Values = Row.MatchRules(Entry++);
            Values.MatchRule = EMatchRules_Names[rule];
            Values.bOptional = Cell == OnOpt || Cell == OffOpt;
            Values.bDefaultOn = Cell == On || Cell == OnOpt;
        }
    }
}

// Deciding a match comes with the win conditions; until then nothing is recorded here.
void UGameMatchManager::EndMatch(AGamePawn* pWinner, EMatchWinTypes inWinType) {
    (void)pWinner;
    (void)inWinType;
}

// The winner marks of the wrestlers come with the pawn; the team is recorded here.
void UGameMatchManager::SetMatchWinningTeam(int team) { WinningTeam = team; }

// The count-out count comes with its wrestler checks; until then the list stays empty.
int UGameMatchManager::TickTenCount(float fDeltaTime) {
    (void)fDeltaTime;
    return 1;
}

// The illegal-man count comes with its wrestler checks; until then the list stays empty.
int UGameMatchManager::TickTagTeamIllegalManTenCount(float fDeltaTime) {
    (void)fDeltaTime;
    return 1;
}

// Victory playback comes with the victory table; the stacks are empty until then.
void UGameMatchManager::UpdateEndMatchSequence(TArray<FtVictoryEventSequenceArray>& InStack, float fDeltaTime) {
    (void)InStack;
    (void)fDeltaTime;
}

// The victory table is not built yet: the three stacks stay empty.
void UGameMatchManager::SetupMatchSeqs() {}
