// Commentary tables made in memory for tests: one general table with two commentators and neutral
// tuning, categories with as many lines of each kind as a case asks for, installed in the commentary
// system as the match set-up would (a play record per category, one streak and low-health entry per
// pawn, the pawns in g_Pawns), without any file. The system receives a copy of the table and play
// records of its own, which its release gives back; the categories and lines stay with the tables. Lines are named "<category>_<kind><commentator>_<n>"
// (kinds A, B, C, M for match tracking, T for time tracking) and each has a sound id of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Stream.h"
#include "game/Sound/GameCommentarySystem.h"

// A category's tuning, with the values most cases want.
struct FCommentaryTestSettings {
    int8_t PlayPercentage = 100;
    int8_t PlayMinRepeat = 0;
    int8_t ACommentPlayPercent = 100;
    int8_t CCommentPlayPercent = 0;
    int8_t ResponsePercentage = 0;
    int8_t ResponseMinDelay = 1;
    int8_t ResponseMaxDelay = 2;
    int8_t Priority = 5;
    int8_t MatchTrackingMax = -1;
    int8_t TimeTrackingSeconds = 0;
    int8_t TimeTrackingMax = -1;
    int8_t CCommentMTPlayPercent = 0;
};

// Lines of each kind, per commentator.
struct FCommentaryTestLines {
    int A[2] = {2, 2};
    int B[2] = {0, 0};
    int C[2] = {0, 0};
    int MatchTracking[2] = {0, 0};
    int TimeTracking[2] = {0, 0};
};

class CommentaryTestTables {
public:
    CommentaryTestTables();
    ~CommentaryTestTables();
    CommentaryTestTables(const CommentaryTestTables&) = delete;
    CommentaryTestTables& operator=(const CommentaryTestTables&) = delete;

    // A category of the table; it also enters the map when the tables are installed.
    UGameCommentaryCategoryData* AddCategory(const char* Name, const FCommentaryTestSettings& Settings = {},
                                             const FCommentaryTestLines& Lines = {});
    // A character record binding the commentary name to a history category.
    void AddCharacter(const char* CharacterName, const char* HistoryCategoryName);
    // A match-type record speaking Category for the listed match types.
    void AddMatchType(UGameCommentaryCategoryData* Category, std::initializer_list<uint8_t> MatchTypes);

    // Puts a copy of the table into the (fresh) commentary system with the pawns of the match in slot
    // order; the character records are bound by the commentary names given per slot.
    AGameCommentarySystem* Install(std::initializer_list<AGamePawn*> Pawns,
                                   std::initializer_list<const char*> CommentaryNames = {});

    // The line a sound id belongs to, or null.
    const FGameCommentaryLine* LineOfSound(int32_t Sound) const;
    // "<category>_<kind><commentator>_<n>" of a sound id, "none" for 0 and "no sound" for -1.
    std::string NameOfSound(int32_t Sound) const;

    UGameCommentaryDataTable Table;

private:
    void AddLines(FCommentaryLineList& List, const std::string& Prefix, int Count);

    // The names' texts: a name made while the name table keeps its creators' texts points into these.
    std::deque<std::string> m_Texts;
    std::vector<std::unique_ptr<UGameCommentaryCategoryData>> m_Categories;
    std::vector<std::unique_ptr<FGameCommentaryLine>> m_Lines;
    std::vector<std::unique_ptr<UGameCommentaryCharacterInfo>> m_Characters;
    std::vector<std::unique_ptr<UGameCommentaryMatchTypeInfo>> m_MatchTypes;
};

// A stream record that reads as still sounding, or as finished, for a speech channel to hold.
struct FCommentaryTestStream {
    FCommentaryTestStream() { Sounding(); }
    void Sounding() { Stream.status = STREAM_STATUS_PLAYING | STREAM_STATUS_PRIMING; }
    void Finished() { Stream.status = STREAM_STATUS_ENDED; }
    s_stream Stream{};
};
