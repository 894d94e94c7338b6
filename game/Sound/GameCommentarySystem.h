// The commentary system: the one object through which gameplay makes the two commentators speak. It
// takes events (a category name about a pawn, a landed hit), admits them through its gate, queues the
// chosen lines and plays them one at a time on the two speech channels, and fills silences.
//
// The set-up for a match (PreBeginPlay) and the release at its teardown live in
// GameCommentarySetup.cpp; the runtime in the files beside it.
#pragma once

#include <cstdint>

#include "game/Sound/CommentaryData.h"
#include "game/Sound/CommentaryPlayData.h"
#include "game/Sound/SoundCommponet.h"
#include "game/UnMiniCore/UnTemplate.h"

class AGamePawn;

// A pawn's streak record.
struct FCollisionTrackingData {
    AGamePawn* Pawn;
    float StreakStartTime;
    float LastHitTime;
    int32_t StreakHitCount;
    FName CommentaryName;
    uint8_t bWinningStreak;
    uint8_t bStreakCommented;
    UGameCommentaryCharacterInfo* CharacterInfo;
};

class AGameCommentarySystem {
public:
    static AGameCommentarySystem* Singleton();
    // Releases the system and all commentary data of the match; harmless when nothing exists.
    static void Release();

    // Set-up for one match, after its pawns exist.
    void PreBeginPlay();
    int Tick();
    void RegisterSuccessfulHit(AGamePawn* Attacker);
    void PlayCommentary(FName& Category, AGamePawn* Pawn);
    void PlayCommentary(FCommentaryCategoryPlayData* Record, AGamePawn* Pawn);
    FCommentaryCategoryPlayData* FindCategory(const FName& Name);
    bool CheckDuplicates(UGameCommentaryCategoryData* Category);
    bool ShouldCommentBeQueued(FCommentaryCategoryPlayData* Record, float Now);
    int QueueComment(int Priority, int Commentator, COMMENTTYPE Type, int Event, float StartDelay);
    void FlushCommentQueue();

    void PlayTrackingCommentary(FCommentaryCategoryPlayData* Record, AGamePawn* Pawn, float Now, int Speaker);
    void PlayABCComment(FCommentaryCategoryPlayData* Record, float Now, int Speaker);
    void PlayCComment(FCommentaryCategoryPlayData* Record, float Now, int Speaker);
    void PlayGeneralBanterCommentary(float HVMPercentage, UGameCommentaryDataTable* Table, float Now, int Speaker,
                                     int Forced);
    void PlayHistoryCommentary(UGameCommentaryDataTable* Table, float Now, int Speaker, int Forced);
    void PlayMatchTypeCommentary(UGameCommentaryDataTable* Table, float Now, int Speaker, int Forced);
    void PlayLowHealthCommentary(UGameCommentaryDataTable* Table, float Now);
    void PlayMatchSlowCommentary(UGameCommentaryDataTable* Table, float Now);
    void PlayWinningCommentary(UGameCommentaryDataTable* Table, float Now, AGamePawn* Pawn, int Speaker);
    void PlayLosingCommentary(UGameCommentaryDataTable* Table, float Now, AGamePawn* Pawn, int Speaker);
    void SetTimeLastLowHealthCommentPlayed(int Slot, float Time);
    float GetTimeLastLowHealthCommentPlayed(int Slot);

    // The first table of the list, or null.
    UGameCommentaryDataTable* CurrentTable() const {
        return CommentaryDataTable.Num() > 0 ? CommentaryDataTable(0) : nullptr;
    }

    TMap<int32_t, FCommentaryCategoryPlayData*> CategoryPlayData;
    FCommentPlayData PlayingComment;
    USoundCommponet* PlayingCommentComponent = nullptr;
    USoundCommponet* StoppingCommentComponent = nullptr;
    TArrayNoInit<FCommentPlayData> CommentQueue;
    uint8_t SceneCommentarySwitch = 1;
    uint8_t OverRideCommentarySwitch = 1;
    uint8_t GameAnnouncerOverride = 0;
    float TimeLastBackToBackCommentWasUsed = 0.0f;
    float TimeLastCommentEnded = 0.0f;
    float TimeLastSlow1CommentEnded = 0.0f;
    float TimeLastSlow2CommentEnded = 0.0f;
    float TimeLastGenCommentEnded = 0.0f;
    TArrayNoInit<float> TimeLastLowHealthCommentPlayed;
    TArrayNoInit<float> TimeLastLowHealthCommentEnded;
    float TimeMatchStarted = 0.0f;
    uint8_t LastCommentaryGroupPlayed = 0;
    int32_t GBCommentCount = 0;
    int32_t MSCommentCount = 0;
    TArrayNoInit<FCollisionTrackingData> PlayerCollisions;
    TArrayNoInit<UGameCommentaryDataTable*> CommentaryDataTable;

    // The runtime's helpers (GameCommentaryRuntime.cpp).
    // Pawn slots the per-pawn loops visit: the match's players, at most the entries the array holds.
    int PawnSlotCount(int32_t Entries) const;
    // The commentator of the playing comment, -1 when none plays.
    int CurrentSpeaker() const;
    // The gate's conditions on a fresh roll, without its effects.
    bool PassesAdmission(int HeadPriority, int PlayPriority, float MinRepeat, float Percentage, float LastTimePlayed,
                         float Now) const;
    bool PassesAdmission(const FCommentaryCategoryPlayData* Record, float Now) const;
    // The banter and slow-match timers restart when a comment they queued ends or is cut.
    void RestartFillerTimers(float Now);
    // One slow-down remark when its time has come; false when its category is missing.
    bool TrySlowMatchComment(const UGameCommentaryCategoryData* Slot, float Reference, float Wait, float Now);
    // The trace line of a comment started or cut.
    void TraceComment(const FCommentPlayData& Comment, const FCommentaryCategoryPlayData* Record,
                      const char* What) const;

    // The play record whose lines are being queued (for the trace), the record of each queued comment
    // (kept beside CommentQueue) and that of the playing comment.
    FCommentaryCategoryPlayData* QueueingRecord = nullptr;
    TArrayNoInit<FCommentaryCategoryPlayData*> CommentQueueRecords;
    FCommentaryCategoryPlayData* PlayingRecord = nullptr;
};

// The event the match flow sends when the match begins.
extern FName FName_MATCHSTART;
