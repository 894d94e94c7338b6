// The movement tracker: the last ten frames' movements in a ring buffer, summed.
#include "game/GamePawn/GamePawnMovementTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One run of the tracker: the movements fed in, the sum expected and the slot the next movement
// will go to. The slot wraps at ten, so twelve frames leave it at 2.
struct TrackCase {
    const char* Rule;
    std::vector<FVector> Frames;
    FVector Sum;
    int32_t Slot;
    friend void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.Rule; }
};

class MovementTracker : public testing::TestWithParam<TrackCase> {};

TEST_P(MovementTracker, SumsTheKeptFrames) {
    const TrackCase& c = GetParam();
    UGamePawnMovementTracker Tracker;
    Tracker.Init();
    for (const FVector& Frame : c.Frames) Tracker.AddMovement(Frame);
    // Starts at 7 so that a method which added to its argument, or left it alone, would be
    // noticed.
    FVector Sum(7, 7, 7);
    // Despite its name the method gives the plain sum, not divided by the number of frames: three
    // frames of (1, 0, 2) give (3, 0, 6).
    Tracker.GetAverageDirection(Sum);
    EXPECT_EQ(Sum.x, c.Sum.x);
    EXPECT_EQ(Sum.y, c.Sum.y);
    EXPECT_EQ(Sum.z, c.Sum.z);
    EXPECT_EQ(Tracker.CurrentSlot, c.Slot);
    EXPECT_EQ(Tracker.RecentMovement.Num(), 10);
}

std::vector<FVector> Repeat(const FVector& V, int Count) { return std::vector<FVector>(size_t(Count), V); }

// The eleventh frame overwrites slot 0, the oldest, so one of the ten ones is lost and the sum is
// 9.
std::vector<FVector> TenThenStill() {
    std::vector<FVector> Frames = Repeat(FVector(1, 0, 0), 10);
    Frames.push_back(FVector(0, 0, 0));
    return Frames;
}

// The rule text becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Frames, MovementTracker,
    testing::Values(TrackCase{"RightAfterInit", {}, FVector(0, 0, 0), 0},
                    TrackCase{"ThreeFrames", Repeat(FVector(1, 0, 2), 3), FVector(3, 0, 6), 3},
                    TrackCase{"TwelveFramesKeepTen", Repeat(FVector(1, 0, 0), 12), FVector(10, 0, 0), 2},
                    TrackCase{"AStillFrameReplacesTheOldest", TenThenStill(), FVector(9, 0, 0), 1}),
    [](const testing::TestParamInfo<TrackCase>& Info) { return std::string(Info.param.Rule); });

TEST(MovementTrackerSample, KeepsAllFourComponents) {
    UGamePawnMovementTracker Tracker;
    Tracker.Init();
    FVector Sample(1, 2, 3);
    Sample.w = 5.0f;
    Tracker.AddMovement(Sample);
    EXPECT_EQ(Tracker.RecentMovement(0).w, 5.0f);
    EXPECT_EQ(Tracker.RecentMovement(1).w, 0.0f);
}

}  // namespace
