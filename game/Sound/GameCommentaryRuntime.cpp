// The commentary runtime: the event entries (a category about a pawn, a landed hit), the gate that
// decides whether an event may speak now, the comment queue and the per-frame tick that plays the
// queue on the two speech channels and tries the fillers while nothing is said. Reads the first
// loaded table's tuning, the game clock and the match's pawns.
#include <algorithm>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/SymbolTrans.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnEvents.h"
#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"
#include "game/Sound/CommentaryRoll.h"
#include "game/Sound/GameCommentarySystem.h"
#include "game/SoundTrace.h"

// Events come in through PlayCommentary, which picks a kind of comment; the chosen lines pass
// ShouldCommentBeQueued and land in CommentQueue. Tick later moves the head of the queue to a free
// channel, and when it ends restarts the timers from which the fillers are tried. CommentQueue and
// CommentQueueRecords run side by side, one record per comment, and must change together.
// PlayingCommentComponent is null when nothing is being said, and PlayingComment and PlayingRecord
// count only while it is set. Landed hits arrive separately and drive the winning streaks and the
// filler timers.
FName FName_MATCHSTART("MATCHSTART");

// Callers test whether the roll is below a percentage, so 0 never passes and 100 always does.
float CommentaryRoll() { return 100.0f * appRandFraction(); }

namespace {

// The list a comment of that type was chosen from.
const FCommentaryLineList* LinesOfType(const FCommentaryLineSet& Set, uint8_t Type) {
    // Must name the same lists the line lookups draw from, or the trace reports the wrong line. A
    // cleared comment has no list and gives null.
    switch (Type) {
        case COMMENTTYPE_A: return &Set.CommentaryLinesA;
        case COMMENTTYPE_B: return &Set.CommentaryLinesB;
        case COMMENTTYPE_C: return &Set.CommentaryLinesC;
        case COMMENTTYPE_TRACKING1: return &Set.TimeTrackingLines;
        case COMMENTTYPE_TRACKING2: return &Set.MatchTrackingLines;
        default: return nullptr;
    }
}

const char* NameText(const FName& Name) {
    const char* Text = Name.GetName();
    return Text != nullptr ? Text : "?";
}

}  // namespace

// A queued comment keeps only its sound id, so the line's name is found again by searching the
// speaker's list; a sound used twice reports the first line that has it.
void AGameCommentarySystem::TraceComment(const FCommentPlayData& Comment, const FCommentaryCategoryPlayData* Record,
                                         const char* What) const {
    if (!SoundTraceOn()) return;
    const char* Category = "NONE";
    const char* Line = "NONE";
    if (Record != nullptr && Record->Category != nullptr) {
        Category = NameText(Record->Category->CommentaryCategoryName);
        if (Comment.Commentator >= 0 && Comment.Commentator < COMM_MAX_COMMENTATORS) {
            if (const FCommentaryLineList* Lines = LinesOfType(Record->Category->Commentators[Comment.Commentator], Comment.Type))
                for (int32_t i = 0; i < Lines->Num(); ++i)
                    if ((*Lines)(i) != nullptr && (*Lines)(i)->CommentaryLineSound == Comment.Event) {
                        Line = NameText((*Lines)(i)->CommentaryLineName);
                        break;
                    }
        }
    }
    SoundTrace("comment %d type %d category %s line %s entry %d %s", int(Comment.Commentator), int(Comment.Type),
               Category, Line, int(SymbolTransDataId(uint32_t(Comment.Event))), What);
}

// The smallest of the player count, the array's entries and 4, never below 0: 6 players and 5
// entries give 4.
int AGameCommentarySystem::PawnSlotCount(int32_t Entries) const {
    return std::max(0, std::min({g_GameSettings.m_Current.iNumPlayers, Entries, 4}));
}

// Gives -1 when nobody is speaking, which GetNextCommenter takes as a free choice of the first
// speaker.
int AGameCommentarySystem::CurrentSpeaker() const {
    return PlayingCommentComponent != nullptr ? PlayingComment.Commentator : -1;
}

// The head of the queue and the playing comment must each be strictly lower in priority, so equals
// never interrupt each other. With a last play at 100.5 and a pause of 20, the category is refused
// up to and including 120.5.
bool AGameCommentarySystem::PassesAdmission(int HeadPriority, int PlayPriority, float MinRepeat, float Percentage,
                                            float LastTimePlayed, float Now) const {
    // A finished channel counts as free even before Tick has cleared it.
    const bool Free = PlayingCommentComponent == nullptr || PlayingCommentComponent->IsFinished();
    const bool HeadOK = CommentQueue.Num() == 0 || CommentQueue(0).Priority < HeadPriority;
    // Drawn before the tests are combined, so each call takes exactly one random number whatever
    // the outcome.
    const float Roll = CommentaryRoll();
    const float Earliest = LastTimePlayed + MinRepeat;
    return HeadOK && (Free || PlayingComment.Priority < PlayPriority) && Now > Earliest && Roll < Percentage;
}

bool AGameCommentarySystem::PassesAdmission(const FCommentaryCategoryPlayData* Record, float Now) const {
    const UGameCommentaryCategoryData* Category = Record->Category;
    return PassesAdmission(Category->Priority, Category->Priority, Category->PlayMinRepeat, Category->PlayPercentage,
                           Record->LastTimePlayed, Now);
}

// The filler timers that run from the end of a comment, when it ends or is cut.
void AGameCommentarySystem::RestartFillerTimers(float Now) {
    if (GBCommentCount > 0) {
        TimeLastGenCommentEnded = Now;
        // Despite its name this is also the start of the banter timer in Tick, which compares it
        // with the current time.
        TimeMatchStarted = Now;
        GBCommentCount = 0;
    }
    if (MSCommentCount > 0) {
        // If a hit has set the first slow-down time again meanwhile, the second stage is no longer
        // due and its time stays untouched.
        if (TimeLastSlow1CommentEnded < 0.0f) TimeLastSlow2CommentEnded = Now;
        MSCommentCount = 0;
    }
}

// This is more than a question: when it returns true the playing comment is already dropped and
// the queue empty. Call it once, right before queueing the new line.
bool AGameCommentarySystem::ShouldCommentBeQueued(FCommentaryCategoryPlayData* Record, float Now) {
    if (!PassesAdmission(Record, Now)) return false;
    if (PlayingCommentComponent != nullptr) {
        // Traced before the record and the comment are cleared, or nothing would be left to name.
        TraceComment(PlayingComment, PlayingRecord, "cut");
        PlayingRecord = nullptr;
        // Only handed over here; Tick stops the sound at its end. The channel stays busy until
        // then, so a new line that starts in that tick takes the other one.
        StoppingCommentComponent = PlayingCommentComponent;
        PlayingCommentComponent = nullptr;
        // The new line's start delay counts from this moment.
        TimeLastCommentEnded = Now;
        RestartFillerTimers(Now);
        // A cut restarts the low-health pause for all pawns, whatever kind of comment was cut.
        for (int32_t i = 0; i < TimeLastLowHealthCommentEnded.Num(); ++i) TimeLastLowHealthCommentEnded(i) = Now;
        PlayingComment.ClearData();
    }
    if (CommentQueue.Num() > 0) FlushCommentQueue();
    return true;
}

// Appends to both arrays so that their indexes keep matching. QueueingRecord must already point to
// the comment's category.
int AGameCommentarySystem::QueueComment(int Priority, int Commentator, COMMENTTYPE Type, int Event, float StartDelay) {
    new (CommentQueue) FCommentPlayData(Priority, Commentator, Type, Event, StartDelay);
    new (CommentQueueRecords) FCommentaryCategoryPlayData*(QueueingRecord);
    return CommentQueue.Num() - 1;
}

void AGameCommentarySystem::FlushCommentQueue() {
    CommentQueue.Reset();
    CommentQueueRecords.Reset();
}

// Runs in a fixed order: clear a finished comment, start the head of the queue or try the fillers,
// then stop a cut sound. Fillers get a turn only when the queue is empty, nothing plays and the
// match is in progress.
int AGameCommentarySystem::Tick() {
    UGameCommentaryDataTable* Table = CurrentTable();
    if (!SceneCommentarySwitch || !OverRideCommentarySwitch || Table == nullptr || GamePaused()) return 1;
    const float Now = GameTime;
    const bool InProgress = GameLevelMgr != nullptr && GameLevelMgr->m_bMatchInProgress == 1;

    // The first tick of the match in progress starts the slow-match timer and schedules the banter.
    if (InProgress && TimeMatchStarted == 0.0f) {
        TimeLastSlow1CommentEnded = Now;
        // Set in the future to hold back the first banter: at 10 with a delay of 15 this is 25,
        // and with a timer of 20 the first try comes after 45.
        TimeMatchStarted = Now + Table->GeneralBanterDelaySeconds;
    }

    if (PlayingCommentComponent != nullptr && PlayingCommentComponent->IsFinished()) {
        PlayingCommentComponent = nullptr;
        PlayingComment.ClearData();
        PlayingRecord = nullptr;
        TimeLastCommentEnded = Now;
        if (LastCommentaryGroupPlayed == 2)
            for (int32_t i = 0; i < TimeLastLowHealthCommentEnded.Num(); ++i) TimeLastLowHealthCommentEnded(i) = Now;
        RestartFillerTimers(Now);
    }

    if (CommentQueue.Num() > 0) {
        FCommentPlayData& Head = CommentQueue(0);
        if (!Head.IsSoundDataLoaded()) {
            Head.LoadSoundData();
        } else if (PlayingCommentComponent == nullptr && Now > TimeLastCommentEnded + Head.StartDelay) {
            // If neither channel has finished, the comment stays in the queue and is tried again
            // on the next tick.
            USoundCommponet* Channel = gPlayingCommentComponent[0].IsFinished()   ? &gPlayingCommentComponent[0]
                                       : gPlayingCommentComponent[1].IsFinished() ? &gPlayingCommentComponent[1]
                                                                                  : nullptr;
            if (Channel != nullptr) {
                PlayingCommentComponent = Channel;
                // Copied before the removal below, since Head refers to the queue's own first
                // element and is not to be used after it.
                PlayingComment.SetData(Head);
                PlayingRecord = CommentQueueRecords.Num() > 0 ? CommentQueueRecords(0) : nullptr;
                CommentQueue.Remove(0);
                if (CommentQueueRecords.Num() > 0) CommentQueueRecords.Remove(0);
                // Starts the pause between exchanges, which PlayABCComment checks before it adds
                // an answer.
                if (PlayingComment.Type == COMMENTTYPE_B || PlayingComment.Type == COMMENTTYPE_C)
                    TimeLastBackToBackCommentWasUsed = Now;
                TraceComment(PlayingComment, PlayingRecord, "started");
                Channel->Play(static_cast<unsigned int>(PlayingComment.Event));
            }
        }
    } else if (PlayingCommentComponent == nullptr && InProgress) {
        // Low health comes first, then the slow match, then banter. A later filler gets past a
        // line queued by an earlier one only with a higher priority, and then replaces it.
        PlayLowHealthCommentary(Table, Now);
        if (TimeLastSlow1CommentEnded > 0.0f || TimeLastSlow2CommentEnded > 0.0f) PlayMatchSlowCommentary(Table, Now);
        if (TimeMatchStarted > 0.0f && Now - TimeMatchStarted > Table->GeneralBanter1Timer) {
            // Restarted before the attempt, so banter that is refused waits a whole timer again
            // instead of rolling on every tick.
            TimeMatchStarted = Now;
            PlayGeneralBanterCommentary(Table->GeneralBanter1HVMPercentage, Table, Now, -1, 0);
        }
    }

    // Done after the new line has had its chance to start, so the cut voice falls silent in the
    // same tick.
    if (StoppingCommentComponent != nullptr) {
        StoppingCommentComponent->Stop();
        StoppingCommentComponent = nullptr;
    }
    return 1;
}

void AGameCommentarySystem::PlayCommentary(FName& Category, AGamePawn* Pawn) {
    if (CommentaryDataTable.Num() == 0 || Category == FName_NONE) return;
    if (FCommentaryCategoryPlayData* Record = FindCategory(Category)) PlayCommentary(Record, Pawn);
}

// Ends in one of three ways: banter, the answer to a winning streak, or the event's own lines and
// tracking. Moves answered in the first two ways never reach PlayTrackingCommentary and so are not
// counted there.
void AGameCommentarySystem::PlayCommentary(FCommentaryCategoryPlayData* Record, AGamePawn* Pawn) {
    UGameCommentaryDataTable* Table = CurrentTable();
    if (!SceneCommentarySwitch || !OverRideCommentarySwitch || GameAnnouncerOverride || Table == nullptr ||
        GamePaused() || Table->NumCommentators < 2)
        return;
    const UGameCommentaryCategoryData* Category = Record->Category;
    const float Now = GameTime;
    const int Speaker = CurrentSpeaker();

    // Important events skip both the banter roll and the streak check.
    if (Category->Priority > Table->CategoryPriority1) {
        PlayTrackingCommentary(Record, Pawn, Now, Speaker);
        return;
    }
    // Now and then an event is answered with banter instead of its own lines.
    if (Table->GeneralBanterVWinningStreakCheck > CommentaryRoll()) {
        PlayGeneralBanterCommentary(Table->GeneralBanter2HVMPercentage, Table, Now, Speaker, 1);
        return;
    }
    // Without a pawn there is no opponent whose streak could be looked up.
    if (Pawn == nullptr) {
        PlayTrackingCommentary(Record, nullptr, Now, Speaker);
        return;
    }
    // An opponent on a winning streak against this pawn: the first event about it answers the streak.
    FCollisionTrackingData* Streak = nullptr;
    for (int32_t i = 0; i < PawnSlotCount(PlayerCollisions.Num()); ++i) {
        FCollisionTrackingData& E = PlayerCollisions(i);
        if (E.Pawn != nullptr && E.Pawn != Pawn && E.Pawn->TargetPawn == Pawn && E.bWinningStreak) {
            Streak = &E;
            break;
        }
    }
    if (Streak != nullptr && !Streak->bStreakCommented) {
        const float Roll = CommentaryRoll();
        // Marked whichever side is chosen below, so the streak takes up one event only. The mark
        // is cleared when the pawn on the streak is itself hit by an attacker that targets it.
        Streak->bStreakCommented = 1;
        if (Table->WinningVLosingPercentage > Roll)
            PlayWinningCommentary(Table, Now, Streak->Pawn, Speaker);
        else
            PlayLosingCommentary(Table, Now, Pawn, Speaker);
        return;
    }
    PlayTrackingCommentary(Record, Pawn, Now, Speaker);
}

// Keeps the run of hits of each pawn and restarts the filler timers, since a landed hit means the
// match is neither quiet nor slow.
void AGameCommentarySystem::RegisterSuccessfulHit(AGamePawn* Attacker) {
    // A hit without an attacker (a fall against the ring, say) is no hit of anybody's.
    if (Attacker == nullptr) {
        DEBUG_PRINT("AGameCommentarySystem::RegisterSuccessfulHit: no attacker\n");
        return;
    }
    const UGameCommentaryDataTable* Table = CurrentTable();
    if (Table == nullptr) return;
    const int32_t Slots = PawnSlotCount(PlayerCollisions.Num());
    for (int32_t i = 0; i < Slots; ++i) {
        FCollisionTrackingData& E = PlayerCollisions(i);
        if (E.Pawn != Attacker) continue;
        const float Now = GameTime;
        TimeLastGenCommentEnded = Now;
        TimeMatchStarted = Now;
        GBCommentCount = 0;
        // Arms the first slow-down remark again and turns off the second stage, so the match has
        // to go slow afresh.
        TimeLastSlow1CommentEnded = Now;
        TimeLastSlow2CommentEnded = 0.0f;
        MSCommentCount = 0;

        // A start time of 0 means no run is open. With 4 hits needed within 10 seconds, hits at
        // 50, 52, 55 and 58 set the streak, because 58 - 50 = 8.
        if (E.StreakStartTime == 0.0f) {
            E.StreakStartTime = Now;
            E.StreakHitCount = 1;
        } else if (E.LastHitTime < Now) {
            // Further hits at the same clock time as the last one recorded here are not counted
            // again.
            E.LastHitTime = Now;
            ++E.StreakHitCount;
            if (E.StreakHitCount >= Table->WinningStreakMoveCount) {
                if (Now - E.StreakStartTime <= Table->WinningStreakTime) E.bWinningStreak = 1;
                // The run closes whether or not it was fast enough, and the next hit opens a new
                // one at 1. A streak already won stays set.
                E.StreakStartTime = 0.0f;
            }
        }

        // The attacker's target loses its own run.
        if (AGamePawn* Target = Attacker->TargetPawn) {
            for (int32_t j = 0; j < Slots; ++j) {
                FCollisionTrackingData& Other = PlayerCollisions(j);
                if (j == i || Other.Pawn != Target) continue;
                // Clearing the comment mark along with the streak lets a later streak of this pawn
                // be answered again.
                Other.StreakStartTime = 0.0f;
                Other.StreakHitCount = 0;
                Other.bWinningStreak = 0;
                Other.bStreakCommented = 0;
                break;
            }
        }
        return;
    }
}

// The commentary hears of the pawns' landed attacks from the start.
namespace {
// The comma expression stores the handler and yields true, so initialising this constant does the
// registration without a call from elsewhere. The system is looked up at each hit and not here, so
// it need not exist yet during start-up.
const bool GHearsLandedAttacks = (GGamePawnEvents.SuccessfulHit =
                                      [](AGamePawn* Attacker) {
                                          AGameCommentarySystem::Singleton()->RegisterSuccessfulHit(Attacker);
                                      },
                                  true);
}  // namespace
