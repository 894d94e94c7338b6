// What the commentary says once it speaks: an exchange of up to three lines (an A line, a B answer, a
// C follow-up), tracking lines for a move a wrestler repeats, and the fillers for quiet moments: banter
// about the match type or a wrestler's history, low health and a slow match.
#include <algorithm>

#include "engine/NGC/NGC_Debug.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "game/Sound/CommentaryRoll.h"
#include "game/Sound/GameCommentarySystem.h"

namespace {

// A line lookup gave a line with a sound to play (0 is no line, -1 a line without sound).
bool IsPlayable(int Sound) { return Sound != 0 && Sound != -1; }

// The name of commentator Speaker's B line whose sound is Sound; the name a C line refuses when none.
FName NameOfBLine(const UGameCommentaryCategoryData* Category, int Speaker, int Sound) {
    // A speaker of -1 (nobody chosen) or past the table skips the search and gets the fallback
    // name.
    if (Speaker >= 0 && Speaker < COMM_MAX_COMMENTATORS) {
        const FCommentaryLineList& Lines = Category->Commentators[Speaker].CommentaryLinesB;
        // Matching is by sound id, so of two lines that share a sound the first in the list gives
        // its name.
        for (int32_t i = 0; i < Lines.Num(); ++i)
            if (Lines(i) != nullptr && Lines(i)->CommentaryLineSound == Sound) return Lines(i)->CommentaryLineName;
    }
    return FName_NULLBLINE_00;
}

}  // namespace

// Only the opening line goes through the gate in ShouldCommentBeQueued; the answers are queued
// behind it in the same call without asking again. Each early return leaves out the rest of the
// exchange, but whatever was queued before it still plays.
void AGameCommentarySystem::PlayABCComment(FCommentaryCategoryPlayData* Record, float Now, int Speaker) {
    const UGameCommentaryCategoryData* Category = Record->Category;
    const UGameCommentaryDataTable* Table = CurrentTable();
    if (Table == nullptr) return;
    const int N = Table->NumCommentators;
    // Set before the first QueueComment, which stores this pointer beside each comment so that
    // Tick knows which category is playing.
    QueueingRecord = Record;

    const bool WithA = CommentaryRoll() < Category->ACommentPlayPercent;
    int Said = -1;
    FName Name = FName_NULLALINE_00;
    int Sound;
    COMMENTTYPE Type;
    if (WithA) {
        Sound = Record->GetInitialLine(Speaker, Said, Name, N);
        Type = COMMENTTYPE_A;
    } else {
        // Removing this draw would leave the shared random seed one step behind and change the
        // rolls that follow.
        CommentaryRoll();  // drawn, and not used
        if (!Record->HasFollowUpBLines(N)) return;
        Sound = Record->GetFollowupBLine(Speaker, FName_NULLALINE_00, Said, N);
        Type = COMMENTTYPE_B;
        // A C follow-up after a B opening answers that opening line.
        Name = NameOfBLine(Category, Said, Sound);
    }
    if (!IsPlayable(Sound)) return;
    // On success this has already cut the playing comment and emptied the queue, so it must come
    // after the checks on the line and directly before the queueing.
    if (!ShouldCommentBeQueued(Record, Now)) return;
    QueueComment(Category->Priority, Said, Type, Sound, 0.5f);
    // The category's repeat pause counts from the planned start of its last line, speech lengths
    // left out. An opening at 100 with answers delayed by 2 and 3 seconds gives 100.5, then 102.5,
    // then 105.5.
    Record->SetLastTimePlayed(Now + 0.5f);

    // An answer's delay lies between the two limits: with 1 and 3 seconds and a random fraction of
    // 0.25 it is 1 + 2 * 0.25 = 1.5 seconds, counted from the end of the comment before it.
    const float ResponseSpan = float(Category->ResponseMaxDelay - Category->ResponseMinDelay);
    if (WithA) {
        const float Roll = CommentaryRoll();
        // Tick sets this time when a B or C line starts to play, not when one is queued. The B
        // line queued here therefore does not block the C line below, which is tested against the
        // same old time.
        if (Now > TimeLastBackToBackCommentWasUsed + Table->NumSecondsBetweenBackToBackComments &&
            Roll < Category->ResponsePercentage && Record->HasFollowUpBLines(N)) {
            int Answerer = -1;
            Sound = Record->GetFollowupBLine(Said, Name, Answerer, N);
            if (!IsPlayable(Sound)) return;
            const float Delay = float(Category->ResponseMinDelay) + ResponseSpan * appRandFraction();
            QueueComment(Category->Priority, Answerer, COMMENTTYPE_B, Sound, Delay);
            // The C line is chosen against whoever spoke last, but Name stays that of the A line,
            // so it still follows up the opening and not the answer.
            Said = Answerer;
            Record->SetLastTimePlayed(Record->GetLastTimePlayed() + Delay);
        }
    }
    // A category with an A percentage of 0 opens with a B line and stops there. With 40, a roll of
    // 70 also opens with B, but a C line may follow.
    if (WithA || Category->ACommentPlayPercent != 0) {
        const float Roll = CommentaryRoll();
        if (!(Now > TimeLastBackToBackCommentWasUsed + Table->NumSecondsBetweenBackToBackComments &&
              Roll < Category->CCommentPlayPercent && Record->HasFollowUpCLines(N)))
            return;
        int FollowedBy = -1;
        Sound = Record->GetFollowupCLine(Said, Name, FollowedBy, N);
        if (!IsPlayable(Sound)) return;
        const float Delay = float(Category->ResponseMinDelay) + ResponseSpan * appRandFraction();
        QueueComment(Category->Priority, FollowedBy, COMMENTTYPE_C, Sound, Delay);
        Record->SetLastTimePlayed(Record->GetLastTimePlayed() + Delay);
    }
}

// Adds a C line behind a tracking line just queued. It must not ask the gate: the tracking line at
// the head of the queue has the same priority, and the gate lets in only a strictly higher one.
void AGameCommentarySystem::PlayCComment(FCommentaryCategoryPlayData* Record, float Now, int Speaker) {
    const UGameCommentaryCategoryData* Category = Record->Category;
    const UGameCommentaryDataTable* Table = CurrentTable();
    if (Table == nullptr) return;
    const int N = Table->NumCommentators;
    if (!(CommentaryRoll() < Category->CCommentMTPlayPercent)) return;
    int Said = -1;
    FName Name = FName_NONE;
    const int Sound = Record->GetCLine(Speaker, Said, Name, N);
    if (!IsPlayable(Sound)) return;
    QueueingRecord = Record;
    QueueComment(Category->Priority, Said, COMMENTTYPE_C, Sound, 0.5f);
    Record->SetLastTimePlayed(Now + 0.5f);
}

// Tries match tracking, then time tracking, then the category's ordinary lines or banter. Once a
// tracking limit is reached the call ends there, even when no tracking line could be queued.
void AGameCommentarySystem::PlayTrackingCommentary(FCommentaryCategoryPlayData* Record, AGamePawn* Pawn, float Now,
                                                   int Speaker) {
    const UGameCommentaryCategoryData* Category = Record->Category;
    UGameCommentaryDataTable* Table = CurrentTable();
    const int N = Table != nullptr ? Table->NumCommentators : -1;
    if (N <= 0) return;
    QueueingRecord = Record;

    if (Pawn != nullptr && (Record->IsMatchTracking() || Record->IsTimeTracking())) {
        FPlayerMoveInfo& Move = Record->GetMoveInfo(*Pawn);
        // Chosen once, so that the tracking line and the C line behind it agree on who spoke.
        const int Next = GetNextCommenter(Speaker, N);
        if (Record->IsMatchTracking()) {
            ++Move.MoveCount;
            // With a limit of 3, the first two uses of the move fall through to the code below;
            // the third and each later one end here, since the count is not set back in this
            // method.
            if (Move.MoveCount >= Category->MatchTrackingMax) {
                if (Record->HasMatchTrackingLines(N)) {
                    const int Sound = Record->GetMatchTrackingLine(Next, N);
                    if (IsPlayable(Sound) && ShouldCommentBeQueued(Record, Now)) {
                        QueueComment(Category->Priority, Next, COMMENTTYPE_TRACKING2, Sound, 0.0f);
                        PlayCComment(Record, Now, Next);
                    }
                }
                return;
            }
        }
        if (Record->IsTimeTracking()) {
            // With a limit of 3 and 10 seconds, uses at 5, 9 and 12 trigger, because 12 - 5 = 7 is
            // less than 10. The limit must be at least 2 for the span to mean anything.
            Move.AddPlayTime(Now, Category->TimeTrackingMax);
            if (Move.HasTriggeredTimeTracking(Category->TimeTrackingMax, Category->TimeTrackingSeconds)) {
                // Cleared before a line is looked for, so a refused or missing line also uses up
                // the run and the move has to be repeated afresh.
                Move.ClearTimeTracking();
                if (Record->HasTimeTrackingLines(N)) {
                    const int Sound = Record->GetTimeTrackingLine(Next, N);
                    if (IsPlayable(Sound) && ShouldCommentBeQueued(Record, Now)) {
                        QueueComment(Category->Priority, Next, COMMENTTYPE_TRACKING1, Sound, 0.0f);
                        PlayCComment(Record, Now, Next);
                    }
                }
                return;
            }
        }
    }
    // Above this priority an event keeps its own lines. At or below it, a percentage of 70 gives
    // own lines for rolls under 70 and forced banter for the rest.
    if (Category->Priority > Table->CategoryPriority2) {
        PlayABCComment(Record, Now, Speaker);
        return;
    }
    if (Table->ABCConvVGeneralBanterPercentage > CommentaryRoll())
        PlayABCComment(Record, Now, Speaker);
    else
        PlayGeneralBanterCommentary(Table->GeneralBanter3HVMPercentage, Table, Now, Speaker, 1);
}

// Forced skips the banter timer here and the first gate test in the two methods called, but
// PlayABCComment still applies the gate. Unforced banter thus rolls the category's play percentage
// twice: 50 percent lets through about one try in four.
void AGameCommentarySystem::PlayGeneralBanterCommentary(float HVMPercentage, UGameCommentaryDataTable* Table, float Now,
                                                        int Speaker, int Forced) {
    if (!Forced && Now <= TimeLastGenCommentEnded + Table->GeneralBanter1Timer) return;
    // HVMPercentage is the share of match type banter: at 30, a roll of 12 takes the match type
    // and a roll of 45 a wrestler's history.
    if (CommentaryRoll() < HVMPercentage)
        PlayMatchTypeCommentary(Table, Now, Speaker, Forced);
    else
        PlayHistoryCommentary(Table, Now, Speaker, Forced);
}

// Picks one player slot at random and makes a single try; an empty slot, or a pawn without
// character info, means no banter this time.
void AGameCommentarySystem::PlayHistoryCommentary(UGameCommentaryDataTable*, float Now, int Speaker, int Forced) {
    const int32_t Players = g_GameSettings.m_Current.iNumPlayers;
    const int32_t Slot = Players > 0 ? int32_t(GameRand.Rand() % uint32_t(Players)) : 0;
    // The draw runs over all players, but only slots 0 to 3 are looked up, so a higher draw says
    // nothing.
    AGamePawn* Pawn = Slot < 4 ? g_Pawns[Slot] : nullptr;
    if (Pawn == nullptr || Pawn->PlayerIdx == -1) return;
    const UGameCommentaryCharacterInfo* Info = nullptr;
    for (int32_t i = 0; i < PawnSlotCount(PlayerCollisions.Num()); ++i)
        if (PlayerCollisions(i).Pawn == Pawn) {
            Info = PlayerCollisions(i).CharacterInfo;
            break;
        }
    if (Info == nullptr) return;
    LastCommentaryGroupPlayed = 0;
    FCommentaryCategoryPlayData* Record = FindCategory(Info->HistoryCategoryName);
    if (Record == nullptr) return;
    if (!Forced && !PassesAdmission(Record, Now)) return;
    PlayABCComment(Record, Now, Speaker);
    // Counted after PlayABCComment, because its gate may cut a playing comment and
    // RestartFillerTimers then sets this count to 0. A count above 0 makes the banter timers start
    // again when the comment ends.
    ++GBCommentCount;
    // A provisional time, moved on to the real end of the comment by RestartFillerTimers.
    TimeLastGenCommentEnded = Now;
}

// The first entry that has a category and lists the current match type wins; entries without a
// category are passed over even when they list it.
void AGameCommentarySystem::PlayMatchTypeCommentary(UGameCommentaryDataTable* Table, float Now, int Speaker, int Forced) {
    const uint8_t Type = UGameMatchManager::Singleton()->MatchType;
    if (Type > 18) return;
    const UGameCommentaryMatchTypeInfo* Found = nullptr;
    for (int32_t i = 0; i < Table->MatchSettingsArray.Num() && Found == nullptr; ++i) {
        const UGameCommentaryMatchTypeInfo* Info = Table->MatchSettingsArray(i);
        if (Info == nullptr || Info->Category == nullptr) continue;
        for (int32_t j = 0; j < Info->MatchTypes.Num(); ++j)
            if (Info->MatchTypes(j) == Type) {
                Found = Info;
                break;
            }
    }
    if (Found == nullptr) return;
    LastCommentaryGroupPlayed = 0;
    // The table holds only the category's data; the record with its bags and last play time is
    // looked up by name.
    FCommentaryCategoryPlayData* Record = FindCategory(Found->Category->CommentaryCategoryName);
    if (Record == nullptr) return;
    if (!Forced && !PassesAdmission(Record, Now)) return;
    PlayABCComment(Record, Now, Speaker);
    ++GBCommentCount;
    TimeLastGenCommentEnded = Now;
}

// Makes at most one attempt per call. The start time kept for each pawn works as a flag: 0 means
// the pawn may be remarked on, anything else that its present spell of low health has had its
// attempt.
void AGameCommentarySystem::PlayLowHealthCommentary(UGameCommentaryDataTable* Table, float Now) {
    // Taking the shorter of the two arrays keeps every index below valid in both.
    const int32_t Slots =
        PawnSlotCount(std::min(TimeLastLowHealthCommentPlayed.Num(), TimeLastLowHealthCommentEnded.Num()));
    for (int32_t i = 0; i < Slots; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn == nullptr) return;
        bool Low = false;
        // One of the four parts under the threshold is enough.
        for (unsigned char Part = 0; Part < 4; ++Part)
            if (float(Pawn->GetHealthPercentage(Part)) < Table->LowHealthPercentage) Low = true;
        if (!Low) {
            // Recovery arms the pawn again, so a later drop below the threshold counts as a new
            // spell.
            SetTimeLastLowHealthCommentPlayed(i, 0.0f);
            continue;
        }
        // One attempt per spell below the threshold.
        if (GetTimeLastLowHealthCommentPlayed(i) != 0.0f) continue;
        // With a pause of 30 seconds, a comment that ended at 200 holds off the next attempt until
        // after 230.
        if (Now - TimeLastLowHealthCommentEnded(i) <= Table->LowHealthMinRepeat) continue;
        const UGameCommentaryCategoryData* Slot = Table->LowHealthCategory;
        if (Slot == nullptr) continue;
        FCommentaryCategoryPlayData* Record = FindCategory(Slot->CommentaryCategoryName);
        if (Record == nullptr) continue;
        const int Speaker = CurrentSpeaker();
        // Stamped before the gate is asked, so a refused attempt also uses up this spell and is
        // not rolled again on the next tick.
        SetTimeLastLowHealthCommentPlayed(i, Now);
        if (!PassesAdmission(Slot->Priority, Record->Category->Priority, Slot->PlayMinRepeat,
                             Record->Category->PlayPercentage, Record->LastTimePlayed, Now))
            return;
        // Group 2 tells Tick to restart the low-health pause for all pawns when this comment ends.
        LastCommentaryGroupPlayed = 2;
        PlayABCComment(Record, Now, Speaker);
        return;
    }
}

// One slow-down remark of the category in that slot, when its time has come after Reference. False
// when the category cannot be found (the filler then stops); true otherwise, remark made or not.
bool AGameCommentarySystem::TrySlowMatchComment(const UGameCommentaryCategoryData* Slot, float Reference, float Wait,
                                                float Now) {
    if (!(Now > Reference + Wait)) return true;
    FCommentaryCategoryPlayData* Record = FindCategory(Slot->CommentaryCategoryName);
    if (Record == nullptr) return false;
    const int Speaker = CurrentSpeaker();
    if (PassesAdmission(Record, Now)) {
        LastCommentaryGroupPlayed = 1;
        PlayABCComment(Record, Now, Speaker);
        // Raised after PlayABCComment for the same reason as the banter count: a cut inside it
        // sets the count to 0.
        ++MSCommentCount;
    }
    return true;
}

// Two stages share the two times: a first time above 0 means the first remark is due, -1 that it
// has been tried, and a second time above 0 that the second stage runs. The second is tested
// first, so a switch of stage below cannot bring both remarks in one call.
void AGameCommentarySystem::PlayMatchSlowCommentary(UGameCommentaryDataTable* Table, float Now) {
    if (TimeLastSlow2CommentEnded > 0.0f) {
        // The second stage repeats. A refused remark leaves the time as it was and is tried again
        // on the next idle tick; one that plays moves the time to its own end.
        if (Table->MatchSlow2Category == nullptr ||
            !TrySlowMatchComment(Table->MatchSlow2Category, TimeLastSlow2CommentEnded,
                                 Table->NumSecondsBeforeMatchSlowDown2Comment, Now))
            return;
    }
    if (TimeLastSlow1CommentEnded > 0.0f) {
        if (Table->MatchSlow1Category == nullptr) return;
        const float Reference = TimeLastSlow1CommentEnded;
        if (Now > Reference + Table->NumSecondsBeforeMatchSlowDown1Comment) {
            if (!TrySlowMatchComment(Table->MatchSlow1Category, Reference, Table->NumSecondsBeforeMatchSlowDown1Comment, Now))
                return;
            // The first slow-down is tried once; the second takes over from the same reference.
            TimeLastSlow2CommentEnded = Reference;
            // It has to be negative and not 0, because RestartFillerTimers moves the second time
            // only when this one is below 0. With a reference of 100 and waits of 20 and 30, the
            // first remark is tried after 120; if it ends at 125 the second waits until after 155.
            TimeLastSlow1CommentEnded = -1.0f;
        }
    }
}

// An answered winning streak gets no commentary, winning or losing.
void AGameCommentarySystem::PlayWinningCommentary(UGameCommentaryDataTable*, float, AGamePawn*, int) {}
void AGameCommentarySystem::PlayLosingCommentary(UGameCommentaryDataTable*, float, AGamePawn*, int) {}

// A time of 0 marks the slot as ready for a remark. The slot must lie inside the array, which the
// callers ensure through PawnSlotCount.
void AGameCommentarySystem::SetTimeLastLowHealthCommentPlayed(int Slot, float Time) {
    QOR_ASSERT(Slot >= 0 && Slot < TimeLastLowHealthCommentPlayed.Num(),
               "\"Slot >= 0 && Slot < TimeLastLowHealthCommentPlayed.Num()\"", "GameCommentaryKinds", __LINE__);
    TimeLastLowHealthCommentPlayed(Slot) = Time;
}

float AGameCommentarySystem::GetTimeLastLowHealthCommentPlayed(int Slot) {
    QOR_ASSERT(Slot >= 0 && Slot < TimeLastLowHealthCommentPlayed.Num(),
               "\"Slot >= 0 && Slot < TimeLastLowHealthCommentPlayed.Num()\"", "GameCommentaryKinds", __LINE__);
    return TimeLastLowHealthCommentPlayed(Slot);
}
