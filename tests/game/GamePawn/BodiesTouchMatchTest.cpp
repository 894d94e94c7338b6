// The pin's pair lie together without passing through each other and part on screen afterwards: in a
// running singles match wrestler 1 kicks wrestler 2 down and pins him, facing him along one of four
// headings. The mannequin's body boxes on the two wrestlers' posed bones are measured every frame of the
// pin from its first (the pinning wrestler coming down on the pinned one as that one is drawn under him
// and turned) through the hold: no box of one reaches more than 2 units into a box of the other. From the
// pin's end until the winner banner has left, the rectangles the two bodies cover in the picture overlap
// by at most a quarter of the smaller: the viewer sees two wrestlers, not one standing behind the other;
// and the loser, up from the pin, collides as a standing body again.
//
// The finisher's fist meets its victim: wrestler 1 throws his finisher at wrestler 2 standing before him,
// from as close as the two can stand to farther than his step in. From the finisher's first frame until
// it is over and wrestler 2 stands again, no box of one reaches more than 2 units into the other's, and on
// the frame the blow lands the fist is within 5 units of wrestler 2's body.
#include <cmath>
#include <functional>
#include <string>

#include "game/GameGame/Presentation/Marquee.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "tests/game/GamePawn/BodyBoxes.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

// How deep a box of one wrestler may reach into the other's.
constexpr float kMostDepth = 2.0f;
// How much of the smaller wrestler's rectangle in the picture the other's may cover after the pin, once
// the two have had a quarter of a second to get up from it (lying, one covers the other).
constexpr float kMostScreenOverlap = 0.25f;
constexpr int kStandingUp = 15;

// A match of the two wrestlers with their body boxes loaded; `P` is what the cases vary. Keeps both
// wrestlers' states as they change, for the failure messages.
template <typename P>
class BoxesMatchTest : public PadMatchTest, public testing::WithParamInterface<P> {
protected:
    void SetUp() override {
        PadMatchTest::SetUp();
        ASSERT_TRUE(m_Boxes.Load());
    }
    std::string Seen() const { return testing::PrintToString(m_Mine) + " / " + testing::PrintToString(m_His); }

    BodyBoxes m_Boxes;
    std::vector<std::string> m_Mine, m_His;
};

// The deepest one body has gone into the other so far, and at which frame of what, with the boxes.
struct DeepestSoFar {
    float depth = 0.0f;
    std::string at;
    void Note(const BodyBoxes::FDeepest& D, const char* what, int frame) {
        if (D.Depth > depth) depth = D.Depth, at = std::string(what) + " frame " + std::to_string(frame) + ": " + D.Parts;
    }
};

// The headings the pair is put down at.
const auto kFourHeadings = testing::Values(0.0f, 90.0f, 180.0f, 270.0f);

class BodiesTouchTest : public BoxesMatchTest<float> {
protected:

    // Plays the match to its end: wrestler 1 floors wrestler 2 with KICK from the heading under test and
    // pins him with ACTION a third of a second after he lies on the ground. `Each` sees every match
    // frame's result (the frame's number, wrestler 1's state). Fills the pin's first and first-after
    // frames and both wrestlers' states through the match.
    void PlayThePin(const std::function<void(int Frame, const std::string& Now)>& Each) {
        const float Heading = GetParam();
        constexpr int kPlaced = 5, kKick = 30;
        int GroundedAt = -1;
        RunMatchToItsEnd(2400, [&](int Frame, ControllerHostRemote& Remote) {
            AGamePawn* A = g_Pawns[0];
            AGamePawn* B = g_Pawns[1];
            ASSERT_NE(A, nullptr);
            ASSERT_NE(B, nullptr);
            if (Frame == kPlaced) FaceOff(70.0f, Heading);
            Note(m_Mine, A);
            Note(m_His, B);
            if (Frame == kKick) HoldClassic(Remote, WPAD_CL_BUTTON_X);
            if (Frame == kKick + 4) HoldClassic(Remote, 0);
            if (GroundedAt < 0 && StateOf(B) == "Grounded") GroundedAt = Frame;
            if (GroundedAt >= 0 && Frame == GroundedAt + 20) HoldClassic(Remote, WPAD_CL_BUTTON_A);
            if (GroundedAt >= 0 && Frame == GroundedAt + 24) HoldClassic(Remote, 0);
            // What the frame just run left.
            const std::string Now = StateOf(A);
            if (m_PinAt < 0 && Now == "Pin") m_PinAt = Frame;
            if (m_PinAt >= 0 && m_PinEnd < 0 && Now != "Pin") m_PinEnd = Frame;
            Each(Frame, Now);
        });
    }
    int m_PinAt = -1, m_PinEnd = -1;
};

std::string HeadingName(const testing::TestParamInfo<float>& Info) {
    return "heading_" + std::to_string(int(Info.param));
}

TEST_P(BodiesTouchTest, ThePinsPairLiesTogetherWithoutPassingThroughEachOther) {
    int Held = 0;
    DeepestSoFar Deepest;
    PlayThePin([&](int Frame, const std::string& Now) {
        if (Now != "Pin") return;
        ++Held;
        Deepest.Note(m_Boxes.Deepest(m_Boxes.Of(g_Pawns[0]), m_Boxes.Of(g_Pawns[1])), "pin", Frame - m_PinAt);
    });
    ASSERT_GE(m_PinAt, 0) << Seen();
    ASSERT_GT(m_PinEnd, m_PinAt + 120) << "the pin ended before its count: " << Seen();
    EXPECT_TRUE(Has(m_Mine, "VictoryWait") && Has(m_His, "Dejected")) << Seen();
    EXPECT_GT(Held, 150);
    EXPECT_LE(Deepest.depth, kMostDepth) << Deepest.at;
}

TEST_P(BodiesTouchTest, AfterThePinTheTwoPartOnScreenUntilTheBannerHasLeft) {
    int Measured = 0, Worst = -1, LyingAfter = 0;
    float WorstOverlap = 0.0f;
    bool BannerShown = false, BannerLeft = false;
    PlayThePin([&](int Frame, const std::string&) {
        if (m_PinEnd < 0 || Frame < m_PinEnd + kStandingUp || BannerLeft) return;
        // Up from the pin, the loser collides as a standing body again.
        LyingAfter += g_Pawns[1]->enableTwoCylinderMode != 0;
        if (g_Marquee.m_State != MARQUEE_NOT_PLAYING) BannerShown = true;
        else if (BannerShown) BannerLeft = true;
        const BodyBoxes::FScreenBox A = BodyBoxes::OnScreen(m_Boxes.Of(g_Pawns[0]));
        const BodyBoxes::FScreenBox B = BodyBoxes::OnScreen(m_Boxes.Of(g_Pawns[1]));
        // Both wrestlers stay in the picture while the match's end plays.
        EXPECT_FALSE(A.Empty() || B.Empty()) << "frame " << Frame - m_PinEnd << " after the pin";
        ++Measured;
        const float Overlap = BodyBoxes::OverlapOfSmaller(A, B);
        if (Overlap > WorstOverlap) WorstOverlap = Overlap, Worst = Frame - m_PinEnd;
    });
    ASSERT_GE(m_PinEnd, 0) << Seen();
    EXPECT_TRUE(BannerLeft) << "the winner banner never left; " << Seen();
    // The banner shows 3 s after the match is decided and plays for well over 3 s.
    EXPECT_GT(Measured, 300);
    EXPECT_LE(WorstOverlap, kMostScreenOverlap) << Worst << " frames after the pin";
    EXPECT_EQ(LyingAfter, 0);
}

INSTANTIATE_TEST_SUITE_P(FourHeadings, BodiesTouchTest, kFourHeadings, HeadingName);

// The kicked wrestler's way down and up again: wrestler 1 kicks wrestler 2 down from the heading under
// test, and wrestler 2 lies on the ground until his timer stands him up. From the frame he goes down he
// collides as a lying body (two capsules, hips to head and hips to feet); the get-up switches that off
// again, so that once he stands he collides as a standing body.
class KnockDownTouchTest : public BoxesMatchTest<float> {
protected:

    // Plays the kick and wrestler 2's fall, lying and get-up until he has stood a third of a second.
    // `Each` sees every frame from the kick's (the frame's number, wrestler 2's state).
    void PlayTheKnockDown(const std::function<void(int Frame, const std::string& His)>& Each) {
        constexpr int kPlaced = 5, kKick = 30, kStood = 20;
        int StoodAt = -1;
        RunMatchUntil(900, [&](int Frame, ControllerHostRemote& Remote) {
            AGamePawn* A = g_Pawns[0];
            AGamePawn* B = g_Pawns[1];
            EXPECT_NE(A, nullptr);
            EXPECT_NE(B, nullptr);
            if (A == nullptr || B == nullptr) return true;
            if (Frame == kPlaced) FaceOff(70.0f, GetParam());
            if (Frame == kKick) HoldClassic(Remote, WPAD_CL_BUTTON_X);
            if (Frame == kKick + 4) HoldClassic(Remote, 0);
            Note(m_Mine, A);
            Note(m_His, B);
            const std::string His = StateOf(B);
            if (Frame >= kKick) Each(Frame, His);
            if (StoodAt < 0 && Has(m_His, "GetUp") && His != "GetUp") StoodAt = Frame;
            return StoodAt >= 0 && Frame >= StoodAt + kStood;
        });
    }
};

TEST_P(KnockDownTouchTest, TheFallenWrestlerCollidesLyingUntilTheGetUpStandsHim) {
    std::vector<std::pair<std::string, int>> Modes;  // wrestler 2's state and collision mode as they change
    PlayTheKnockDown([&](int, const std::string& His) {
        const std::pair<std::string, int> Now = {His, g_Pawns[1]->enableTwoCylinderMode};
        if (Modes.empty() || Modes.back() != Now) Modes.push_back(Now);
    });
    ASSERT_TRUE(Has(m_His, "KnockedDown") && Has(m_His, "Idle")) << Seen();
    const std::vector<std::pair<std::string, int>> Want = {{"Idle", 0},     {"KnockedDown", 1}, {"Grounded", 1},
                                                          {"GetUp", 1},    {"GetUp", 0},       {"Idle", 0}};
    EXPECT_EQ(Modes, Want) << Seen();
}

// Through the knock-down, from the kick's landing until he lies on the ground, no box of either wrestler
// reaches more than 2 units into the other's.
TEST_P(KnockDownTouchTest, TheFallPassesIntoNeitherBody) {
    DeepestSoFar Deepest;
    int Measured = 0, DownAt = -1;
    PlayTheKnockDown([&](int Frame, const std::string& His) {
        if (DownAt < 0 && His == "KnockedDown") DownAt = Frame;
        if (His != "KnockedDown") return;
        ++Measured;
        Deepest.Note(m_Boxes.Deepest(m_Boxes.Of(g_Pawns[0]), m_Boxes.Of(g_Pawns[1])), "knock-down", Frame - DownAt);
    });
    ASSERT_GT(Measured, 60) << Seen();
    EXPECT_LE(Deepest.depth, kMostDepth) << Deepest.at;
}

INSTANTIATE_TEST_SUITE_P(FourHeadings, KnockDownTouchTest, kFourHeadings, HeadingName);

// How far the fist may stand off the victim's body on the frame the blow lands.
constexpr float kMostFistGap = 5.0f;

struct FFinisherCase {
    const char* Name;
    float Apart;  // where the two are put down, centre to centre; 0: wrestler 1 walks up to wrestler 2
    float Heading;
};

using FinisherTouchTest = BoxesMatchTest<FFinisherCase>;

TEST_P(FinisherTouchTest, TheFistMeetsTheVictimWithoutPassingIntoHim) {
    const FFinisherCase& Case = GetParam();
    constexpr int kPlaced = 5;
    FWalkUp Walk;
    Walk.From = kPlaced + 1;
    int PressAt = -1, FinisherAt = -1, HitAt = -1, Measured = 0;
    DeepestSoFar Deepest;
    float FistGap = 1e9f, ApartAtPress = 0.0f;
    std::string FistNearest;
    std::vector<std::string> Mine, His;
    RunMatchUntil(600, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* A = g_Pawns[0];
        AGamePawn* B = g_Pawns[1];
        EXPECT_NE(A, nullptr);
        EXPECT_NE(B, nullptr);
        if (A == nullptr || B == nullptr) return true;
        if (Frame == kPlaced) FaceOff(Case.Apart > 0.0f ? Case.Apart : 150.0f, Case.Heading);
        if (Case.Apart <= 0.0f) Walk.Step(Frame, Remote);
        Note(Mine, A);
        Note(His, B);
        // Standing still a third of a second after he is placed or has walked up, he presses the finisher
        // with a full meter: Z, then Z and A, four frames, the stick toward wrestler 2.
        const int Ready = Case.Apart > 0.0f ? kPlaced : Walk.StopAt;
        if (PressAt < 0 && Ready >= 0 && Frame == Ready + 20) {
            PressAt = Frame;
            ApartAtPress = ApartOnFloor(A, B);
            A->StatTracker->AddFinisher(A->StatTracker->MaxFinisherLevel);
        }
        Remote.buttons = 0;
        if (PressAt >= 0 && Frame - PressAt < 10) {
            const FViewStick Stick = StickToward(A, B, 0.2f);
            Remote.stickX = Stick.x, Remote.stickY = Stick.y;
            if (Frame - PressAt < 5) Remote.buttons = WPAD_BUTTON_Z | (Frame > PressAt ? WPAD_BUTTON_A : 0u);
        } else if (PressAt >= 0 && Frame - PressAt == 10) {
            Remote.stickX = Remote.stickY = 0.0f;
        }
        // What the frame before this one left: from the finisher's first frame until it is over and
        // wrestler 2 stands again after the blow.
        if (FinisherAt < 0 && StateOf(A) == "Finisher") FinisherAt = Frame;
        if (FinisherAt < 0) return false;
        const std::vector<FBodyBox> MyBoxes = m_Boxes.Of(A), HisBoxes = m_Boxes.Of(B);
        ++Measured;
        Deepest.Note(m_Boxes.Deepest(MyBoxes, HisBoxes), "finisher", Frame - FinisherAt);
        if (HitAt < 0 && A->StateDurationLastOppHit == B) {
            HitAt = Frame;
            const BodyBoxes::FNearest N = m_Boxes.Nearest(m_Boxes.Fist(MyBoxes), HisBoxes);
            FistGap = N.Gap;
            FistNearest = N.Part;
        }
        return (StateOf(A) != "Finisher" && StateOf(B) == "Idle") || Frame > FinisherAt + 150;
    });
    const std::string Seen = testing::PrintToString(Mine) + " / " + testing::PrintToString(His);
    ASSERT_GE(FinisherAt, 0) << "no finisher from " << ApartAtPress << " apart: " << Seen;
    ASSERT_GE(HitAt, 0) << "the finisher from " << ApartAtPress << " apart missed: " << Seen;
    EXPECT_GT(Measured, 60);
    EXPECT_LE(Deepest.depth, kMostDepth) << Deepest.at << " (" << ApartAtPress << " apart)";
    EXPECT_LE(FistGap, kMostFistGap) << "finisher frame " << HitAt - FinisherAt << ", nearest " << FistNearest << " ("
                                     << ApartAtPress << " apart)";
}

INSTANTIATE_TEST_SUITE_P(Distances, FinisherTouchTest,
                         testing::Values(FFinisherCase{"walked_up", 0.0f, 0.0f}, FFinisherCase{"closest", 75.5f, 90.0f},
                                         FFinisherCase{"a_step_away", 80.0f, 180.0f},
                                         FFinisherCase{"at_the_step", 86.0f, 270.0f}),
                         [](const testing::TestParamInfo<FFinisherCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
