// Line bags and line choice of a category's play record, per-pawn move tracking and the comment record.
#include "game/Sound/CommentaryPlayData.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/GameRand.h"

// Passed as Name to GetFollowupBLine, this lets a line be drawn even when Last is -1, where any
// other name gives 0.
FName FName_NULLALINE_00("NULLALINE_00");
// Passed as Name to GetFollowupCLine, this makes it return 0 before a random number is taken.
FName FName_NULLBLINE_00("NULLBLINE_00");

// Speakers alternate: after 0 comes 1, after 1 comes 0, and a Last of -1 picks either at random.
// The result can be 1 even when only one commentator has bags, so callers must check it against
// CommentatorLines.Num().
int GetNextCommenter(int Last, int) {
    if (Last == 0) return 1;
    if (Last == -1) return int(GameRand.Rand() % 2);
    return 0;
}

// A bag holds indices into Lines, not lines, and must be rebuilt if the list changes. Exclude
// leaves out one index, -1 none: with 3 lines and Exclude 1 the bag becomes 0, 2. A list of one
// line ignores Exclude, since its bag would otherwise stay empty for good.
void FCommentaryCategoryPlayData::ResetCommentaryPlayData(FLinesBag& Bag, const FCommentaryLineList& Lines, int Exclude) {
    const int32_t n = Lines.Num();
    Bag.Empty(n);
    const bool exclusion = Exclude != -1 && n > 1;
    for (int32_t i = 0; i < n; ++i) {
        if (exclusion && i == Exclude) continue;
        Bag(Bag.AddZeroed(1, sizeof(int32_t))) = i;
    }
}

// Draws without replacement, so no index comes up twice before the bag runs out. The refill leaves
// out the index just drawn, so it cannot come up twice in a row across the refill unless it is the
// list's only one. Null comes back only for an empty bag.
FGameCommentaryLine* FCommentaryCategoryPlayData::GetRandomLine(FLinesBag& Bag, const FCommentaryLineList& Lines, int Refill) {
    if (Bag.Num() == 0) return nullptr;
    // The unsigned casts keep the remainder in 0 to Num() - 1 even if the random value is
    // negative.
    const int32_t r = int32_t(uint32_t(GameRand.Rand()) % uint32_t(Bag.Num()));
    const int32_t index = Bag(r);
    Bag.Remove(r);
    FGameCommentaryLine* line = Lines(index);
    if (Refill && Bag.Num() == 0) ResetCommentaryPlayData(Bag, Lines, index);
    return line;
}

// Category must be set first. The new bags go at the end of CommentatorLines, while the draw
// methods index it by commentator from 0, so the two agree only when the array starts empty.
void FCommentaryCategoryPlayData::ResetAllEvents(int Commentators) {
    if (Commentators > COMM_MAX_COMMENTATORS) Commentators = COMM_MAX_COMMENTATORS;
    for (int c = 0; c < Commentators; ++c) new (CommentatorLines) FLinesToPlayData();
    for (int c = 0; c < Commentators; ++c) {
        FLinesToPlayData& bags = CommentatorLines(CommentatorLines.Num() - Commentators + c);
        const FCommentaryLineSet& set = Category->Commentators[c];
        ResetCommentaryPlayData(bags.LinesToPlayA, set.CommentaryLinesA, -1);
        ResetCommentaryPlayData(bags.LinesToPlayB, set.CommentaryLinesB, -1);
        ResetCommentaryPlayData(bags.LinesToPlayC, set.CommentaryLinesC, -1);
        ResetCommentaryPlayData(bags.MatchTrackingLinesToPlay, set.MatchTrackingLines, -1);
        ResetCommentaryPlayData(bags.TimeTrackingLinesToPlay, set.TimeTrackingLines, -1);
    }
}

namespace {

// The commentators that have bags: the count asked for, within those the record holds.
int BaggedCommentators(const TArrayNoInit<FLinesToPlayData>& lines, int commentators) {
    return commentators < lines.Num() ? commentators : lines.Num();
}

int SumBags(const TArrayNoInit<FLinesToPlayData>& lines, int commentators, FLinesBag FLinesToPlayData::*bag) {
    int sum = 0;
    for (int c = 0; c < BaggedCommentators(lines, commentators); ++c) sum += (lines(c).*bag).Num();
    return sum;
}

}  // namespace

// Returns the sound of the drawn line, or 0 with Commentator and Name left untouched.
int FCommentaryCategoryPlayData::DrawSimple(int Last, int& Commentator, FName& Name, int Commentators,
                                            FLinesBag FLinesToPlayData::*Bag, FCommentaryLineList FCommentaryLineSet::*Lines) {
    if (SumBags(CommentatorLines, Commentators, Bag) == 0) return 0;
    const int next = GetNextCommenter(Last, Commentators);
    // The sum above covers all the commentators, so the one whose turn it is may still have
    // nothing. With one commentator and Last 0, next is 1, which has no bags, and the result is 0.
    // This check also guarantees that GetRandomLine does not return null below.
    if (next >= CommentatorLines.Num() || (CommentatorLines(next).*Bag).Num() == 0) return 0;
    FGameCommentaryLine* line = GetRandomLine(CommentatorLines(next).*Bag, Category->Commentators[next].*Lines, 1);
    Commentator = next;
    Name = line->CommentaryLineName;
    return line->CommentaryLineSound;
}

int FCommentaryCategoryPlayData::GetInitialLine(int Last, int& Commentator, FName& Name, int Commentators) {
    return DrawSimple(Last, Commentator, Name, Commentators, &FLinesToPlayData::LinesToPlayA,
                      &FCommentaryLineSet::CommentaryLinesA);
}

int FCommentaryCategoryPlayData::GetCLine(int Last, int& Commentator, FName& Name, int Commentators) {
    return DrawSimple(Last, Commentator, Name, Commentators, &FLinesToPlayData::LinesToPlayC,
                      &FCommentaryLineSet::CommentaryLinesC);
}

// An answer to the line called Name: never that line itself. With FreeChoice, the sentinel
// FName_NULLALINE_00 asks for any line.
int FCommentaryCategoryPlayData::DrawAnswer(int Last, const FName& Name, int& Commentator, int Commentators,
                                            FLinesBag FLinesToPlayData::*Bag, FCommentaryLineList FCommentaryLineSet::*Lines,
                                            bool FreeChoice) {
    if (SumBags(CommentatorLines, Commentators, Bag) == 0) return 0;
    if (FreeChoice) {
        if (!(Name == FName_NULLALINE_00) && Last == -1) return 0;
    } else if (Name == FName_NULLBLINE_00 || Last == -1) {
        return 0;
    }
    const int next = GetNextCommenter(Last, Commentators);
    if (next >= CommentatorLines.Num() || (CommentatorLines(next).*Bag).Num() == 0) return 0;
    Commentator = next;
    FLinesBag& bag = CommentatorLines(next).*Bag;
    const FCommentaryLineList& lines = Category->Commentators[next].*Lines;
    if (FreeChoice && Name == FName_NULLALINE_00) return GetRandomLine(bag, lines, 1)->CommentaryLineSound;

    if (bag.Num() == 1 && lines(bag(0))->CommentaryLineName == Name) ResetCommentaryPlayData(bag, lines, bag(0));
    const int32_t m = bag.Num();
    const int32_t start = int32_t(uint32_t(GameRand.Rand()) % uint32_t(m));
    // Probes every position once from a random start, wrapping round: with m 3 and start 2 the
    // order is 2, 0, 1. The first line with another name is taken.
    for (int32_t k = 0; k < m; ++k) {
        const int32_t pos = (start + k) % m;
        const int32_t index = bag(pos);
        FGameCommentaryLine* line = lines(index);
        if (line->CommentaryLineName == Name) continue;
        bag.Remove(pos);
        if (bag.Num() == 0) ResetCommentaryPlayData(bag, lines, index);
        return line->CommentaryLineSound;
    }
    return 0;
}

int FCommentaryCategoryPlayData::GetFollowupBLine(int Last, const FName& Name, int& Commentator, int Commentators) {
    return DrawAnswer(Last, Name, Commentator, Commentators, &FLinesToPlayData::LinesToPlayB,
                      &FCommentaryLineSet::CommentaryLinesB, true);
}

int FCommentaryCategoryPlayData::GetFollowupCLine(int Last, const FName& Name, int& Commentator, int Commentators) {
    return DrawAnswer(Last, Name, Commentator, Commentators, &FLinesToPlayData::LinesToPlayC,
                      &FCommentaryLineSet::CommentaryLinesC, false);
}

// A commentator without tracking lines in this category gets no line rather than a draw from an empty bag.
int FCommentaryCategoryPlayData::GetMatchTrackingLine(int Commentator, int) {
    if (Commentator < 0 || Commentator >= CommentatorLines.Num()) return 0;
    FGameCommentaryLine* line = GetRandomLine(CommentatorLines(Commentator).MatchTrackingLinesToPlay,
                                              Category->Commentators[Commentator].MatchTrackingLines, 1);
    return line ? line->CommentaryLineSound : 0;
}

int FCommentaryCategoryPlayData::GetTimeTrackingLine(int Commentator, int) {
    if (Commentator < 0 || Commentator >= CommentatorLines.Num()) return 0;
    FGameCommentaryLine* line = GetRandomLine(CommentatorLines(Commentator).TimeTrackingLinesToPlay,
                                              Category->Commentators[Commentator].TimeTrackingLines, 1);
    return line ? line->CommentaryLineSound : 0;
}

// Counts the category's own lists, not the bags, so the answer does not depend on ResetAllEvents
// or on what has been drawn.
bool FCommentaryCategoryPlayData::HasFollowUpBLines(int Commentators) const {
    int sum = 0;
    for (int c = 0; c < Commentators && c < COMM_MAX_COMMENTATORS; ++c) sum += Category->Commentators[c].CommentaryLinesB.Num();
    return sum > 0;
}

bool FCommentaryCategoryPlayData::HasFollowUpCLines(int Commentators) const {
    int sum = 0;
    for (int c = 0; c < Commentators && c < COMM_MAX_COMMENTATORS; ++c) sum += Category->Commentators[c].CommentaryLinesC.Num();
    return sum > 0;
}

// Counts bags, so this is false until ResetAllEvents has filled them.
bool FCommentaryCategoryPlayData::HasMatchTrackingLines(int Commentators) const {
    return SumBags(CommentatorLines, Commentators, &FLinesToPlayData::MatchTrackingLinesToPlay) > 0;
}

bool FCommentaryCategoryPlayData::HasTimeTrackingLines(int Commentators) const {
    return SumBags(CommentatorLines, Commentators, &FLinesToPlayData::TimeTrackingLinesToPlay) > 0;
}

// Finds the pawn's entry by address or appends one, so it never fails to give a record. Adding an
// entry may move the array, so do not keep the reference across a call for another pawn.
FPlayerMoveInfo& FMoveTrackingInfo::GetMoveInfo(AGamePawn& Pawn) {
    for (int32_t i = 0; i < MoveTrackingInfo.Num(); ++i)
        if (MoveTrackingInfo(i).Pawn == &Pawn) return MoveTrackingInfo(i);
    FPlayerMoveInfo* info = new (MoveTrackingInfo) FPlayerMoveInfo();
    info->Pawn = &Pawn;
    return *info;
}

// Keeps the latest Max times, oldest first: with Max 3, adding 40 to 10, 20, 30 leaves 20, 30, 40.
// Only one time is dropped per call, so Max should stay the same between calls.
void FPlayerMoveInfo::AddPlayTime(float Time, int Max) {
    PlayedTrackingTimes(PlayedTrackingTimes.AddZeroed(1, sizeof(float))) = Time;
    if (PlayedTrackingTimes.Num() > Max) PlayedTrackingTimes.Remove(0);
}

// True when the kept times span less than Seconds: 20, 30, 40 span 20, which passes for 25 but not
// for 20. Max must match the one given to AddPlayTime, and be at least 2 because a single time
// always spans 0.
bool FPlayerMoveInfo::HasTriggeredTimeTracking(int Max, float Seconds) const {
    QOR_ASSERT(Max >= 2, "Max >= 2", "GameCommentaryCategoryData", 0);
    if (PlayedTrackingTimes.Num() < Max) return false;
    return PlayedTrackingTimes(PlayedTrackingTimes.Num() - 1) - PlayedTrackingTimes(0) < Seconds;
}

void FPlayerMoveInfo::ClearTimeTracking() { PlayedTrackingTimes.Reset(); }

void FCommentPlayData::SetData(int InPriority, int InCommentator, COMMENTTYPE InType, int InEvent, float InStartDelay) {
    Priority = InPriority;
    Commentator = InCommentator;
    Type = InType;
    Event = InEvent;
    StartDelay = InStartDelay;
    bIsValid = true;
    bIsLoading = false;
}

// Announcer is not copied, and the result is marked valid and not loading whatever Other's flags
// are.
void FCommentPlayData::SetData(const FCommentPlayData& Other) {
    SetData(Other.Priority, Other.Commentator, COMMENTTYPE(Other.Type), Other.Event, Other.StartDelay);
}

// Unlike SetData, this also resets Announcer. Commentator becomes -1 because 0 is a real
// commentator.
void FCommentPlayData::ClearData() {
    Priority = 0;
    Announcer = 0;
    Commentator = -1;
    Type = COMMENTTYPE_NONE;
    Event = 0;
    StartDelay = 0.0f;
    bIsValid = false;
    bIsLoading = false;
}
