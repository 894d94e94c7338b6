// The run-time play record of a commentary category: per commentator, bags of the lines not spoken
// yet, drawn without putting back so that no line comes twice in a row; the choices of an opening, a C
// line, an answer that is not the line answered, and tracking lines; per-pawn move tracking; and the
// record of one queued or playing comment.
#pragma once

#include <cstdint>

#include "game/Sound/CommentaryData.h"

class AGamePawn;

enum COMMENTTYPE : uint8_t {
    COMMENTTYPE_A = 0,
    COMMENTTYPE_B = 1,
    COMMENTTYPE_C = 2,
    COMMENTTYPE_TRACKING1 = 3,  // time tracking
    COMMENTTYPE_TRACKING2 = 4,  // match tracking
    COMMENTTYPE_NONE = 5,
    COMMENTTYPE_MAX = 6,
};

// A bag: indexes into one line list, each at most once.
typedef TArrayNoInit<int32_t> FLinesBag;

// The bags of one commentator in one category.
struct FLinesToPlayData {
    FLinesBag LinesToPlayA;
    FLinesBag LinesToPlayB;
    FLinesBag LinesToPlayC;
    FLinesBag MatchTrackingLinesToPlay;
    FLinesBag TimeTrackingLinesToPlay;
};

struct FPlayerMoveInfo {
    AGamePawn* Pawn = nullptr;
    int32_t MoveCount = 0;
    TArrayNoInit<float> PlayedTrackingTimes;  // oldest first

    // Appends the time and drops the oldest when more than Max are held.
    void AddPlayTime(float Time, int Max);
    // Max plays held and the newest less than Seconds after the oldest. Max must be 2 or more.
    bool HasTriggeredTimeTracking(int Max, float Seconds) const;
    void ClearTimeTracking();
};

struct FMoveTrackingInfo {
    TArrayNoInit<FPlayerMoveInfo> MoveTrackingInfo;
    FPlayerMoveInfo& GetMoveInfo(AGamePawn& Pawn);
};

class FCommentaryCategoryPlayData {
public:
    void ResetAllEvents(int Commentators);
    // Refills a bag with every index of the list, leaving out Exclude when it is not -1 and the list
    // holds more than one line.
    static void ResetCommentaryPlayData(FLinesBag& Bag, const FCommentaryLineList& Lines, int Exclude);
    // Draws a line at random from a non-empty bag; with Refill, an emptied bag is refilled without it.
    static FGameCommentaryLine* GetRandomLine(FLinesBag& Bag, const FCommentaryLineList& Lines, int Refill);

    // Each returns the chosen line's sound id (-1 for a line without sound) or 0 when none is chosen.
    int GetInitialLine(int Last, int& Commentator, FName& Name, int Commentators);
    int GetCLine(int Last, int& Commentator, FName& Name, int Commentators);
    int GetFollowupBLine(int Last, const FName& Name, int& Commentator, int Commentators);
    int GetFollowupCLine(int Last, const FName& Name, int& Commentator, int Commentators);
    int GetMatchTrackingLine(int Commentator, int Commentators);
    int GetTimeTrackingLine(int Commentator, int Commentators);

    bool HasFollowUpBLines(int Commentators) const;
    bool HasFollowUpCLines(int Commentators) const;
    bool HasMatchTrackingLines(int Commentators) const;
    bool HasTimeTrackingLines(int Commentators) const;
    bool IsMatchTracking() const { return Category->MatchTrackingMax != -1; }
    bool IsTimeTracking() const { return Category->TimeTrackingMax != -1; }

    FPlayerMoveInfo& GetMoveInfo(AGamePawn& Pawn) { return MoveTracker.GetMoveInfo(Pawn); }

    FName GetCategoryName() const { return Category->CommentaryCategoryName; }
    UGameCommentaryCategoryData* GetCategory() const { return Category; }
    void SetCategory(UGameCommentaryCategoryData& InCategory) { Category = &InCategory; }
    float GetLastTimePlayed() const { return LastTimePlayed; }
    void SetLastTimePlayed(float Time) { LastTimePlayed = Time; }

    UGameCommentaryCategoryData* Category = nullptr;
    float LastTimePlayed = 0.0f;
    FMoveTrackingInfo MoveTracker;
    TArrayNoInit<FLinesToPlayData> CommentatorLines;

private:
    int DrawSimple(int Last, int& Commentator, FName& Name, int Commentators, FLinesBag FLinesToPlayData::*Bag,
                   FCommentaryLineList FCommentaryLineSet::*Lines);
    int DrawAnswer(int Last, const FName& Name, int& Commentator, int Commentators, FLinesBag FLinesToPlayData::*Bag,
                   FCommentaryLineList FCommentaryLineSet::*Lines, bool FreeChoice);
};

// One comment waiting in the queue or playing.
struct FCommentPlayData {
    FCommentPlayData() {}
    FCommentPlayData(int InPriority, int InCommentator, COMMENTTYPE InType, int InEvent, float InStartDelay) {
        SetData(InPriority, InCommentator, InType, InEvent, InStartDelay);
    }
    void SetData(int InPriority, int InCommentator, COMMENTTYPE InType, int InEvent, float InStartDelay);
    void SetData(const FCommentPlayData& Other);
    void ClearData();
    // The speech is streamed, so nothing is loaded ahead.
    bool IsSoundDataLoaded() const { return true; }
    void LoadSoundData() { bIsLoading = true; }

    int32_t Priority = 0;
    uint8_t Announcer = 0;
    uint8_t Type = COMMENTTYPE_NONE;
    int32_t Event = 0;
    float StartDelay = 0.0f;
    bool bIsValid = false;
    bool bIsLoading = false;
    int32_t Commentator = -1;
};

// Who speaks after Last: 0 gives 1, -1 (nobody yet) a draw of GameRand modulo 2, anything else 0.
int GetNextCommenter(int Last, int Count);

// The sentinel names passed as the line to answer when there is none.
extern FName FName_NULLALINE_00;
extern FName FName_NULLBLINE_00;
