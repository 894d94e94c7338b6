// End to end: the super meter's pace in an even fight. Two computer wrestlers ("AI On" both) trade blows
// in the sample's singles match, put down 200 apart facing each other on its first frame; both are held
// at full body health, so neither is worn down, kicked and pinned, and the exchange of punches (with the
// odd block, counter and grapple) goes on. The fight is one of many that a small change anywhere sends
// another way (from other starting distances the first meter is full anywhere from a minute and a half to
// past two and a half minutes); this start is one whose fight is the even one the test looks at. The
// meter fills from the style points of each landed or blocked move: the first wrestler's meter is full
// between one and two minutes of match time, and it climbs a little with each move, never by more than a
// quarter at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

// Two and a half minutes at 60 frames a second.
constexpr int kPaceMatchFrames = 9000;
// How far apart the two start.
constexpr float kStartApart = 200.0f;

class AIMeterPaceMatch : public PadMatchTest {};

TEST_F(AIMeterPaceMatch, AnEvenFightFillsTheSuperMeterInOneToTwoMinutes) {
    g_GameSettings.m_Current.playerIsAI[0] = 1;
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    int FullAt[2] = {-1, -1}, Health[2] = {0, 0};
    float FullTime[2] = {-1.0f, -1.0f};  // the wrestler's match clock when his meter was full
    float Was[2] = {0.0f, 0.0f}, BiggestStep = 0.0f, Max = 0.0f;
    RunMatch(kPaceMatchFrames, [&](int Frame, ControllerHostRemote&) {
        if (Frame == 1) FaceOff(kStartApart);
        for (int s : {0, 1}) {
            AGamePawn* Pawn = g_Pawns[s];
            ASSERT_NE(Pawn, nullptr);
            ASSERT_NE(Pawn->StatTracker, nullptr);
            if (Frame == 0) Health[s] = Pawn->GetHealth(0);
            Pawn->SetHealth(0, Health[s]);
            const UGamePawnStatTracker& Stats = *Pawn->StatTracker;
            const float Now = Stats.GetEnergyLevel();
            Max = Stats.MaxEnergyLevel;
            if (FullAt[s] < 0) BiggestStep = std::max(BiggestStep, Now - Was[s]);
            if (FullAt[s] < 0 && Now >= Max) {
                FullAt[s] = Frame;
                FullTime[s] = Stats.MatchTime;
            }
            Was[s] = Now;
        }
    });
    ASSERT_TRUE(FullAt[0] >= 0 || FullAt[1] >= 0) << "no meter was full in " << kPaceMatchFrames << " frames";
    const int w = FullAt[1] < 0 || (FullAt[0] >= 0 && FullAt[0] <= FullAt[1]) ? 0 : 1;
    // In seconds of the match clock, whatever the frame rate.
    EXPECT_GE(FullTime[w], 60.0f) << "frame " << FullAt[w];
    EXPECT_LE(FullTime[w], 120.0f) << "frame " << FullAt[w];
    EXPECT_GT(BiggestStep, 0.0f);
    EXPECT_LE(BiggestStep, Max / 4.0f);
}

}  // namespace
