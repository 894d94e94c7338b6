// The match manager: the referee of every match. One object for the whole run holds the match type and
// mode, the sixteen rule values derived from the built-in per-type rule table, the winner and the way
// the match was won, the two ten counts, the warning settings and the victory-sequence stacks. The
// flows set a match up through it (ResetMatchRules, SetMatchType, MatchMode, optional rules); the pawn
// update task ticks it once per unpaused frame.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;

// Player slots of a match (player numbers 0 to 3).
constexpr int32_t MAX_NUM_PLAYERS = 4;

enum EMatchTypes {
    EMatchType_Standard = 0,
    EMatchType_TagTeam = 1,
    EMatchType_TagTeamTornado = 2,
    EMatchType_Handicap = 3,
    EMatchType_TripleThreat = 4,
    EMatchType_FatalFourWay = 5,
    EMatchType_EliminationMatch = 6,
    EMatchType_Brakmor = 7,
    EMatchType_FirstBlood = 8,
    EMatchType_BackstageBrawl = 9,
    EMatchType_LadderMatch = 10,
    EMatchType_TablesMatch = 11,
    EMatchType_Ovrak = 12,
    EMatchType_Quendal = 13,
    EMatchType_SteelCage = 14,
    EMatchType_Morvain = 15,
    EMatchType_Gauntlet = 16,
    EMatchType_BattleRoyale = 17,
    EMatchType_Skarrow = 18,
    EMatchType_MAX = 19,
};

enum EMatchModes {
    EMatchMode_Singles = 0,
    EMatchMode_TagTeam = 1,
    EMatchMode_FreeForAll = 2,
    EMatchMode_Handicap1v2 = 3,
    EMatchMode_Handicap1v3 = 4,
    EMatchMode_Gauntlet = 5,
    EMatchMode_MAX = 6,
};

// Values 0 to 6 are the player configurations (one exclusive choice), 7 to 15 the condition rules.
enum EMatchRules {
    EMatchRule_1v1 = 0,
    EMatchRule_1v2 = 1,
    EMatchRule_1v3 = 2,
    EMatchRule_2v2 = 3,
    EMatchRule_2v2Tornado = 4,
    EMatchRule_1v1v1 = 5,
    EMatchRule_1v1v1v1 = 6,
    EMatchRule_Pins = 7,
    EMatchRule_Submissions = 8,
    EMatchRule_Disqualification = 9,
    EMatchRule_CountOut = 10,
    EMatchRule_FallsCountAnywhere = 11,
    EMatchRule_RopeBreak = 12,
    EMatchRule_Elimination = 13,
    EMatchRule_DefaultWeapons = 14,
    EMatchRule_KnockOut = 15,
    EMatchRule_MAX = 16,
};

enum EMatchWinTypes {
    EMatchWinTypes_NONE = 0,
    EMatchWinTypes_Pin = 1,
    EMatchWinTypes_Submission = 2,
    EMatchWinTypes_LadderPrize = 3,
    EMatchWinTypes_Tables = 4,
    EMatchWinTypes_SteelCage = 5,
    EMatchWinTypes_FirstBlood = 6,
    EMatchWinTypes_OverTheRopes = 7,
    EMatchWinTypes_Disqualification = 8,
    EMatchWinTypes_CountOut = 9,
    EMatchWinTypes_SteelCageTop = 10,
    EMatchWinTypes_SteelCageDoor = 11,
    EMatchWinTypes_Elimination = 12,
    EMatchWinTypes_Knockout = 13,
    EMatchWinTypes_MAX = 14,
};

enum EVictorySequenceStage {
    EVSS_NONE = 0,
    EVSS_StartMatchEnd = 1,
    EVSS_FinishMatchEndIn = 2,
    EVSS_FinishMatchEndOut = 3,
    EVSS_MAX = 4,
};

enum EWarningType {
    EWarningType_Weapon = 0,
    EWarningType_IllegalTag = 1,
    EWarningType_RopeBreak = 2,
    EWarningType_IllegalStrikeLegal = 3,
    EWarningType_MAX = 4,
};

// The rules' enumerator texts, indexed by value, the count entry included. Rule-table entries keep
// these very pointers as their keys.
extern const char* const EMatchRules_Names[EMatchRule_MAX + 1];

// One rule of a rule-table row: its key, whether menus may change it in this type, its starting value.
struct FtMatchRuleValues {
    const char* MatchRule;
    uint8_t bOptional;
    uint8_t bDefaultOn;
};

// One row of the rule table: the match type's name-table entry and the rules the type lists.
struct FtMatchRuleSet {
    ~FtMatchRuleSet();

    const char* MatchType;
    TArrayNoInit<FtMatchRuleValues> MatchRules;
};

// One timed victory event: the name to send and the frames to wait before it.
struct FtVictoryEvent {
    FName* AnimScriptEvent;
    int32_t nFrameDelay;
};

// The events of one win type; MatchWinType is the win type's name-table entry.
struct FtVictoryEventSequence {
    const char* MatchWinType;
    TArrayNoInit<FtVictoryEvent> Sequence;
};

// One entry of a victory stack; only element 0 is played.
struct FtVictoryEventSequenceArray {
    TArrayNoInit<FtVictoryEventSequence> Sequences;
};

class UGameMatchManager {
public:
    // The one instance, made on the first call and never destroyed.
    static UGameMatchManager* Singleton();
    // Does nothing.
    static void Reset();

    UGameMatchManager();

    void InitializeMatchManager();
    void CleanupMatchManager();
    int TickUpdate(float fDeltaTime);
    int TickMatch(float fDeltaTime);

    // Rules and match type.
    int IsMatchRuleOn(unsigned char rule);
    void SetMatchRule(unsigned char rule, int bToggle);
    void SetOptionalMatchRule(int rule, int bToggle);
    void SetMatchType(int inType);
    int FindMatchTypeRuleTableIndexByMatchTypeEnum(int InEnum);

    // The rule table.
    void ResetMatchRules();
    void SetupMatchRules();

    // Win conditions and match end.
    int AttemptKill(AGamePawn* pPawn, EMatchWinTypes InDeathType);
    AGamePawn* FindMatchWinner(AGamePawn* pLoser);
    int KillElimination(AGamePawn* pPawn);
    void EndMatch(AGamePawn* pWinner, EMatchWinTypes inWinType);
    void SetMatchWinningTeam(int team);
    int AttemptMatchEnd();
    void ProcessDQAttemptMatchEnd(AGamePawn* pMatchWinner);
    void KillOtherPawnsBuffs(AGamePawn* pPawn);
    int GetIsValidWinType(int inWinType);
    int GetIsWinStatusCheckingEnabled(int nPlayerID);
    void SetIsWinStatusCheckingEnabled(unsigned char PlayerID, int bInEnable);

    // The count-out ten count.
    bool CheckOutOfRingStatus(AGamePawn* pPawn);
    bool UpdateTenCount(AGamePawn* pPawn);
    int TickTenCount(float fDeltaTime);
    // The tag-team illegal-man count.
    bool CheckIllegalManInRingStatus(AGamePawn* pPawn);
    int TickTagTeamIllegalManTenCount(float fDeltaTime);

    // Warnings and disqualification.
    void UpdatePawnWeaponWarning(AGamePawn* pPawn);
    void CheckForDisqualification(AGamePawn* pPawn, EWarningType eType);
    void IssueRopeBreakWarning(AGamePawn* pPawn);
    void UpdatePawnIllegalManStrikeWarning(AGamePawn* pPawn);
    void UpdatePawnTagTeamInRingWarning(AGamePawn* pPawn);

    // Victory sequences.
    void StartMatchEndSequence(EVictorySequenceStage SequenceStage, int PlayerNumber);
    int FindAndSetPositionStack(TArray<FtVictoryEventSequenceArray>& InStack);
    void UpdateEndMatchSequence(TArray<FtVictoryEventSequenceArray>& InStack, float fDeltaTime);
    float GetAnimPlayRate();
    void SetupMatchSeqs();

    // The match types' enumerator texts, indexed by value (0 to EMatchType_MAX); null outside.
    static const char* GetMatchTypeName(int Type);
    // The win types' enumerator texts, indexed by value (0 to EMatchWinTypes_MAX); null outside.
    static const char* GetWinTypeName(int WinType);

    uint8_t MatchMode = 0;
    uint8_t WinType = 0;
    uint8_t MatchType = EMatchType_Standard;
    uint8_t RuleStandardFalls = 0;
    uint8_t RuleHardcore = 0;
    uint8_t RuleCrosswire = 0;
    uint8_t RuleSubmission = 0;
    uint8_t RuleFallsAnywhere = 0;
    uint8_t RuleElimination = 0;
    uint8_t RuleIronvigil = 0;
    uint8_t RulePanelwall = 0;
    uint8_t RuleSpawnWeapons = 0;
    uint8_t bMatchOver = 0;
    uint8_t RuleGauntlet = 0;
    uint8_t RuleRopeBreaks = 0;
    uint8_t bFalseOfflineBeltChange = 0;
    TArrayNoInit<int> aoMatchModifiers;
    TArrayNoInit<int> aoRuleSet;
    AGamePawn* MatchWinner = nullptr;
    int32_t WinningTeam = 0;
    int32_t NumGauntletOpponentsDefeated = 0;
    float fTenCountIncrement = 0.0f;
    int32_t nTenCountStatus = 0;
    float fTenCountUpdate = 0.0f;
    int32_t nWarningFrequency = 0;
    TArrayNoInit<AGamePawn*> OutOfRingPawns;
    FName RealOwnerCharacterName;
    int32_t CageDoorHealth = 0;
    int32_t CageTopHealth = 0;
    TArrayNoInit<FtMatchRuleSet> MatchTypeRuleTable;
    TArrayNoInit<FtVictoryEventSequenceArray> StartMatchEndStack;
    TArrayNoInit<FtVictoryEventSequenceArray> FinishMatchEndInStack;
    TArrayNoInit<FtVictoryEventSequenceArray> FinishMatchEndOutStack;
    int32_t MatchVictoryConditions = 0;
    int32_t nCurrentStackIndex = 0;
    FName CurrentAnimScriptEvent;
    float fFrameCount = 0.0f;
    uint8_t CurrentSequenceStage = 0;
    uint8_t m_nDelayedWinType = 0;
    TArrayNoInit<unsigned char> m_IsWinStatusCheckingEnabled;
    int32_t nCurrentSequencesIndex = 0;
    int32_t nCurrentSequenceIndex = 0;
    float fTagTeamIllegalManTenCountIncrement = 0.0f;
    int32_t nTagTeamIllegalManTenCountStatus = 0;
    float fTagTeamIllegalManTenCountUpdate = 0.0f;
    TArrayNoInit<AGamePawn*> TagTeamIllegalManPawns;
    int32_t nTagTetamIllegalManCountNumToCountToo = 0;
    int32_t nTenCountNumToCountToo = 0;
    int32_t nWarningThreshold = 0;
    int32_t nTablesToWin = 0;
    int32_t nAFKCheck = 0;
    float fTimeSpentAFK = 0.0f;
    int32_t m_OfflineTitleBeltIndex = 0;
    int32_t nTablesToUnlockBriefcase = 0;
    uint8_t m_bEliminationDelayMatchEnd = 0;
    AGamePawn* m_DelayedMatchWinner = nullptr;
    float m_fDelayMatchEndTimer = 0.0f;
    float m_fTimeToDelayMatchEnd = 0.0f;
};

// The instance Singleton() hands out; null until the first call.
extern UGameMatchManager* g_sGameMatchManagerSingleton;

// The symbol entries of the two warning messages and their colours (red in the top byte).
constexpr uint32_t MATCH_SYMBOL_DISQUALIFIED = 53208;
constexpr uint32_t MATCH_SYMBOL_WARNING = 53210;
constexpr uint32_t MATCH_COLOUR_WARNING = 0xFFFF00FF;
constexpr uint32_t MATCH_COLOUR_DISQUALIFIED = 0xFF0000FF;

// The match's part of a wrestler's frame: the warning cooldown timer, then, for a living wrestler, the
// count-out test and update and the illegal-man test.
void PawnMatchChecks(AGamePawn* Pawn, float DeltaSeconds);
// The wrestler's warning cooldown: ends in the first update whose time passes fWarningCooldownTime.
void UpdateWarningCooldownTimer(AGamePawn* Pawn, float DeltaSeconds);
