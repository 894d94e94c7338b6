// The commentary tables: the data model the table files describe, the four per-match record pools the
// loader fills, the line registry, and the sound-id lookup that turns a line's sound key into an entry
// of the speech stream "COMM/COMMSTRM.ASF".
//
// Every object here is built by the loader at the start of a match and is read-only afterwards. The
// table files are big-endian sequences of nested records; their layout is pinned by the field table in
// CommentaryFileFormat.h, which the table compiler (tools/commc) writes from as well.
#pragma once

#include <cstdint>

#include "engine/Record.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

struct s_stream_file;

// Capacities of the per-match record pools and of the line registry.
constexpr int32_t COMM_MAX_LINES = 4593;
constexpr int32_t COMM_MAX_CATEGORIES = 433;
constexpr int32_t COMM_MAX_MATCH_TYPES = 10;
constexpr int32_t COMM_MAX_CHARACTERS = 84;
// Commentators a category holds lines for.
constexpr int32_t COMM_MAX_COMMENTATORS = 2;
// Rows of the compiled-in sound-id table.
constexpr int32_t COMM_MAX_SOUND_FILES = 5377;

// One spoken line. There is one object per distinct name in a match.
struct FGameCommentaryLine {
    FName CommentaryLineName;
    int32_t CommentaryLineSound;  // speech sound id (bit 31 set), or -1 when the key has no row
};

// A fixed-size list of line references; sized once when read and never grown.
typedef TArrayNoInit<FGameCommentaryLine*> FCommentaryLineList;

// The lines of one commentator in one category.
struct FCommentaryLineSet {
    FCommentaryLineSet() {}
    // Empties and frees the six lists, last list first; the lines belong to the line pool.
    ~FCommentaryLineSet();
    FCommentaryLineSet(const FCommentaryLineSet&) = delete;
    FCommentaryLineSet& operator=(const FCommentaryLineSet&) = delete;

    FCommentaryLineList MatchTrackingLines;
    FCommentaryLineList TimeTrackingLines;
    FCommentaryLineList CCommentAltLines;
    FCommentaryLineList CommentaryLinesA;
    FCommentaryLineList CommentaryLinesB;
    FCommentaryLineList CommentaryLinesC;
};

// One group of lines with its tuning.
struct UGameCommentaryCategoryData {
    FName CommentaryCategoryName;
    int8_t PlayPercentage;
    int8_t PlayMinRepeat;
    int8_t ACommentPlayPercent;
    int8_t CCommentPlayPercent;
    int8_t ResponsePercentage;
    int8_t ResponseMinDelay;
    int8_t ResponseMaxDelay;
    int8_t Priority;
    int8_t MatchTrackingMax;     // -1: no match tracking
    int8_t TimeTrackingSeconds;
    int8_t TimeTrackingMax;      // -1: no time tracking
    FCommentaryLineSet Commentators[COMM_MAX_COMMENTATORS];
    int8_t CCommentMTPlayPercent;
};

// A category tied to kinds of match.
struct UGameCommentaryMatchTypeInfo {
    UGameCommentaryCategoryData* Category;
    TArrayNoInit<uint8_t> Modes;
    TArrayNoInit<uint8_t> Rules;
    TArrayNoInit<uint8_t> MatchTypes;
};

// Commentary facts about one wrestler.
struct UGameCommentaryCharacterInfo {
    UGameCommentaryCategoryData* WinningCategory;
    UGameCommentaryCategoryData* LosingCategory;
    UGameCommentaryCategoryData* DQCategory;
    UGameCommentaryCategoryData* EliminationCategory;
    FName CharacterName;
    FName HistoryCategoryName;
    FName WinningCategoryName;
    FName LosingCategoryName;
};

// The fixed-purpose category slots of a table, in file order.
enum ECommentaryFixedSlot {
    COMMSLOT_MatchSlow1Category,
    COMMSLOT_MatchSlow2Category,
    COMMSLOT_DQCountOutCategory,
    COMMSLOT_DQIllegalWeaponUseCategory,
    COMMSLOT_DQIllegalTagTeamCategory,
    COMMSLOT_DQSinglePlayerCategory,
    COMMSLOT_DQMultiplePlayersCategory,
    COMMSLOT_LowHealthCategory,
    COMMSLOT_GBMatchTypeCategory,
    COMMSLOT_Disqualified,
    COMMSLOT_DisqualifiedB,
    COMMSLOT_Elimination,
    COMMSLOT_EliminationB,
    COMMSLOT_Count
};

// One loaded table file.
struct UGameCommentaryDataTable {
    float NumSecondsBetweenBackToBackComments = 0.0f;
    float HistoryPlayPercentage = 0.0f;
    float NumSecondsBeforeMatchSlowDown1Comment = 0.0f;
    float NumSecondsBeforeMatchSlowDown2Comment = 0.0f;
    float GeneralBanterDelaySeconds = 0.0f;
    float LowHealthPercentage = 0.0f;
    float LowHealthMinRepeat = 0.0f;
    int32_t NumCommentators = 0;
    float GeneralBanter1Timer = 0.0f;
    float GeneralBanter1HVMPercentage = 0.0f;
    float LowHealthPercentageFollowUp = 0.0f;
    int32_t LowHealthPriority = 0;
    int32_t CategoryPriority1 = 0;
    int32_t CategoryPriority2 = 0;
    float GeneralBanterVWinningStreakCheck = 0.0f;
    float GeneralBanter2HVMPercentage = 0.0f;
    int32_t WinningStreakMoveCount = 0;
    float WinningStreakTime = 0.0f;
    float WinningStreakMinRepeat = 0.0f;
    float ABCConvVGeneralBanterPercentage = 0.0f;
    float GeneralBanter3HVMPercentage = 0.0f;
    float DQIllegalWeaponMinRepeat = 0.0f;
    float WinningVLosingPercentage = 0.0f;
    TArrayNoInit<UGameCommentaryMatchTypeInfo*> MatchSettingsArray;
    // The 13 fixed slots, each may be null.
    UGameCommentaryCategoryData* MatchSlow1Category = nullptr;
    UGameCommentaryCategoryData* MatchSlow2Category = nullptr;
    UGameCommentaryCategoryData* DQCountOutCategory = nullptr;
    UGameCommentaryCategoryData* DQIllegalWeaponUseCategory = nullptr;
    UGameCommentaryCategoryData* DQIllegalTagTeamCategory = nullptr;
    UGameCommentaryCategoryData* DQSinglePlayerCategory = nullptr;
    UGameCommentaryCategoryData* DQMultiplePlayersCategory = nullptr;
    UGameCommentaryCategoryData* LowHealthCategory = nullptr;
    UGameCommentaryCategoryData* GBMatchTypeCategory = nullptr;
    UGameCommentaryCategoryData* Disqualified = nullptr;
    UGameCommentaryCategoryData* DisqualifiedB = nullptr;
    UGameCommentaryCategoryData* Elimination = nullptr;
    UGameCommentaryCategoryData* EliminationB = nullptr;
    FName EventPackageName = FName_NONE;
    TArrayNoInit<UGameCommentaryCategoryData*> CommentaryCategories;
    TArrayNoInit<UGameCommentaryCharacterInfo*> CharacterSettingsArray;

    // The fixed slot of that number (COMMSLOT_*).
    UGameCommentaryCategoryData*& FixedSlot(int32_t Slot);
};

// One row of the compiled-in sound-id table: a line's sound key and its sound id (bit 31 set; the low
// 31 bits a symbol that the symbol table maps to an entry of the speech stream).
struct FSrcSoundFile {
    int32_t Key;
    uint32_t SoundId;
};
extern const FSrcSoundFile SrcSoundFiles[];
extern const int32_t SrcSoundFilesCount;

// The per-match pools and the line registry.
extern s_stdrec* FGameCommentaryLineRecPtr;
extern s_stdrec* GameCommentaryCategoryDataRecPtr;
extern s_stdrec* GameCommentaryMatchTypeInfoRecPtr;
extern s_stdrec* GameCommentaryCharacterInfoRecPtr;
extern FGameCommentaryLine* FCommentaryLines[COMM_MAX_LINES];
extern int32_t NumFCommentaryLine;

// Creates the four record pools.
void CreateCommentaryPools();
// Creates the pools, loads the match's general and character tables and opens the speech stream.
void LoadCommentary();
// Loads one table file and appends its table to the commentary system's list. A table that breaks a
// limit of the format is dropped with "LoadCommFile: bad table %s\n"; a file that does not open is
// skipped silently. One engine frame runs afterwards either way.
void LoadCommFile(const char* path);
// The sound id of a sound key, -1 when no row has it.
int FindSoundID(int key);
// Frees the pools that exist and empties the line registry.
void FreeCommentaryPools();
