// The layout of the commentary table files, as one field table that both the game's reader and the
// table compiler (tools/commc) walk, so the two cannot disagree on order or names. The names are the
// fields' own and are the keys of the compiler's sources.
//
// A file, big-endian throughout, no magic or padding: a 64-byte text; the floats and the ints of the
// top level in the order below; the fixed category slots (each a presence word, then a category record
// when it is non-zero); then counted lists of match-type records, category records and character
// records. A category record: a 64-byte text, the signed bytes below in this (file) order, a count of
// line sets (0 to 2), and per set six counted lists of 68-byte line records (a 64-byte text and a sound
// key). Texts hold their NUL inside the 64 bytes.
#pragma once

#include <cstdint>

#include "game/Sound/CommentaryData.h"

constexpr int32_t COMM_TEXT_SIZE = 64;
constexpr int32_t COMM_LINE_RECORD_SIZE = COMM_TEXT_SIZE + 4;
constexpr int32_t COMM_LINE_LIST_COUNT = 6;
constexpr int32_t COMM_TABLE_FLOAT_COUNT = 18;
constexpr int32_t COMM_TABLE_INT_COUNT = 5;
constexpr int32_t COMM_CATEGORY_BYTE_COUNT = 12;
constexpr int32_t COMM_CHARACTER_SLOT_COUNT = 4;
// Byte offset of the fixed slots in a file.
constexpr int32_t COMM_FIXED_SLOTS_OFFSET = COMM_TEXT_SIZE + 4 * (COMM_TABLE_FLOAT_COUNT + COMM_TABLE_INT_COUNT);
static_assert(COMM_FIXED_SLOTS_OFFSET == 156);

struct FCommFloatField {
    const char* Name;
    float UGameCommentaryDataTable::*Member;
};
struct FCommIntField {
    const char* Name;
    int32_t UGameCommentaryDataTable::*Member;
};
struct FCommByteField {
    const char* Name;
    int8_t UGameCommentaryCategoryData::*Member;
};
struct FCommSlotField {
    const char* Name;
    UGameCommentaryCategoryData* UGameCommentaryDataTable::*Member;
};
struct FCommLineListField {
    const char* Name;
    FCommentaryLineList FCommentaryLineSet::*Member;
};
struct FCommCharacterSlotField {
    const char* Name;
    UGameCommentaryCategoryData* UGameCommentaryCharacterInfo::*Member;
};
struct FCommCharacterNameField {
    const char* Name;
    FName UGameCommentaryCharacterInfo::*Member;
};
struct FCommByteListField {
    const char* Name;
    TArrayNoInit<uint8_t> UGameCommentaryMatchTypeInfo::*Member;
};

#define COMM_T UGameCommentaryDataTable
inline constexpr FCommFloatField COMM_TABLE_FLOATS[COMM_TABLE_FLOAT_COUNT] = {
    {"NumSecondsBetweenBackToBackComments", &COMM_T::NumSecondsBetweenBackToBackComments},
    {"HistoryPlayPercentage", &COMM_T::HistoryPlayPercentage},
    {"NumSecondsBeforeMatchSlowDown1Comment", &COMM_T::NumSecondsBeforeMatchSlowDown1Comment},
    {"NumSecondsBeforeMatchSlowDown2Comment", &COMM_T::NumSecondsBeforeMatchSlowDown2Comment},
    {"GeneralBanterDelaySeconds", &COMM_T::GeneralBanterDelaySeconds},
    {"LowHealthPercentage", &COMM_T::LowHealthPercentage},
    {"LowHealthMinRepeat", &COMM_T::LowHealthMinRepeat},
    {"GeneralBanter1Timer", &COMM_T::GeneralBanter1Timer},
    {"GeneralBanter1HVMPercentage", &COMM_T::GeneralBanter1HVMPercentage},
    {"LowHealthPercentageFollowUp", &COMM_T::LowHealthPercentageFollowUp},
    {"GeneralBanterVWinningStreakCheck", &COMM_T::GeneralBanterVWinningStreakCheck},
    {"GeneralBanter2HVMPercentage", &COMM_T::GeneralBanter2HVMPercentage},
    {"WinningStreakTime", &COMM_T::WinningStreakTime},
    {"WinningStreakMinRepeat", &COMM_T::WinningStreakMinRepeat},
    {"ABCConvVGeneralBanterPercentage", &COMM_T::ABCConvVGeneralBanterPercentage},
    {"GeneralBanter3HVMPercentage", &COMM_T::GeneralBanter3HVMPercentage},
    {"DQIllegalWeaponMinRepeat", &COMM_T::DQIllegalWeaponMinRepeat},
    {"WinningVLosingPercentage", &COMM_T::WinningVLosingPercentage},
};
inline constexpr FCommIntField COMM_TABLE_INTS[COMM_TABLE_INT_COUNT] = {
    {"NumCommentators", &COMM_T::NumCommentators},
    {"LowHealthPriority", &COMM_T::LowHealthPriority},
    {"CategoryPriority1", &COMM_T::CategoryPriority1},
    {"CategoryPriority2", &COMM_T::CategoryPriority2},
    {"WinningStreakMoveCount", &COMM_T::WinningStreakMoveCount},
};
inline constexpr FCommSlotField COMM_TABLE_SLOTS[COMMSLOT_Count] = {
    {"MatchSlow1Category", &COMM_T::MatchSlow1Category},
    {"MatchSlow2Category", &COMM_T::MatchSlow2Category},
    {"DQCountOutCategory", &COMM_T::DQCountOutCategory},
    {"DQIllegalWeaponUseCategory", &COMM_T::DQIllegalWeaponUseCategory},
    {"DQIllegalTagTeamCategory", &COMM_T::DQIllegalTagTeamCategory},
    {"DQSinglePlayerCategory", &COMM_T::DQSinglePlayerCategory},
    {"DQMultiplePlayersCategory", &COMM_T::DQMultiplePlayersCategory},
    {"LowHealthCategory", &COMM_T::LowHealthCategory},
    {"GBMatchTypeCategory", &COMM_T::GBMatchTypeCategory},
    {"Disqualified", &COMM_T::Disqualified},
    {"DisqualifiedB", &COMM_T::DisqualifiedB},
    {"Elimination", &COMM_T::Elimination},
    {"EliminationB", &COMM_T::EliminationB},
};
#undef COMM_T

#define COMM_C UGameCommentaryCategoryData
// File order, which is not the declaration order.
inline constexpr FCommByteField COMM_CATEGORY_BYTES[COMM_CATEGORY_BYTE_COUNT] = {
    {"PlayPercentage", &COMM_C::PlayPercentage},
    {"PlayMinRepeat", &COMM_C::PlayMinRepeat},
    {"ACommentPlayPercent", &COMM_C::ACommentPlayPercent},
    {"CCommentPlayPercent", &COMM_C::CCommentPlayPercent},
    {"ResponsePercentage", &COMM_C::ResponsePercentage},
    {"ResponseMinDelay", &COMM_C::ResponseMinDelay},
    {"ResponseMaxDelay", &COMM_C::ResponseMaxDelay},
    {"TimeTrackingSeconds", &COMM_C::TimeTrackingSeconds},
    {"CCommentMTPlayPercent", &COMM_C::CCommentMTPlayPercent},
    {"Priority", &COMM_C::Priority},
    {"MatchTrackingMax", &COMM_C::MatchTrackingMax},
    {"TimeTrackingMax", &COMM_C::TimeTrackingMax},
};
#undef COMM_C

inline constexpr FCommLineListField COMM_LINE_LISTS[COMM_LINE_LIST_COUNT] = {
    {"MatchTrackingLines", &FCommentaryLineSet::MatchTrackingLines},
    {"TimeTrackingLines", &FCommentaryLineSet::TimeTrackingLines},
    {"CCommentAltLines", &FCommentaryLineSet::CCommentAltLines},
    {"CommentaryLinesA", &FCommentaryLineSet::CommentaryLinesA},
    {"CommentaryLinesB", &FCommentaryLineSet::CommentaryLinesB},
    {"CommentaryLinesC", &FCommentaryLineSet::CommentaryLinesC},
};

inline constexpr FCommByteListField COMM_MATCH_TYPE_LISTS[3] = {
    {"Modes", &UGameCommentaryMatchTypeInfo::Modes},
    {"Rules", &UGameCommentaryMatchTypeInfo::Rules},
    {"MatchTypes", &UGameCommentaryMatchTypeInfo::MatchTypes},
};

#define COMM_H UGameCommentaryCharacterInfo
inline constexpr FCommCharacterSlotField COMM_CHARACTER_SLOTS[COMM_CHARACTER_SLOT_COUNT] = {
    {"WinningCategory", &COMM_H::WinningCategory},
    {"LosingCategory", &COMM_H::LosingCategory},
    {"DQCategory", &COMM_H::DQCategory},
    {"EliminationCategory", &COMM_H::EliminationCategory},
};
inline constexpr FCommCharacterNameField COMM_CHARACTER_NAMES[4] = {
    {"CharacterName", &COMM_H::CharacterName},
    {"HistoryCategoryName", &COMM_H::HistoryCategoryName},
    {"WinningCategoryName", &COMM_H::WinningCategoryName},
    {"LosingCategoryName", &COMM_H::LosingCategoryName},
};
#undef COMM_H
