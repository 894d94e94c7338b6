// After a pin wins the match the two wrestlers part: the winner gets up off the loser before he
// celebrates, and the loser, who lay under him, backs off, so neither stands inside the other. Wrestlers
// that are not coupled in a paired move never stand inside each other, not even in the frames in which
// a pin's pair gets up.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/PawnTrace.h"

namespace {

// Across the mannequin's shoulders with the arms hanging at the sides, in game units (centimetres).
constexpr float kBodyWidth = 50.0f;

float StoodApart(const AGamePawn* A, const AGamePawn* B) {
    return std::hypot(A->Location.x - B->Location.x, A->Location.z - B->Location.z);
}

float HeadHeight(AGamePawn* P) { return P->Mesh->GetBoneLocation(FName("head")).y - P->Location.y; }

// Also every match frame in which neither wrestler leads or follows a paired move, from the walk-up to
// the celebration and from the first frame after the pin, their spines are at least a body's width apart.
TEST_F(PadMatchTest, AfterAPinWinTheWinnerGetsUpAndNeitherStandsInsideTheOther) {
    float StandingHead = 0.0f, HeadBeforeCelebrating = 0.0f;
    float ClosestOnceParted = 1e9f, ApartAtCelebration = -1.0f;
    int DejectedFrames = 0, CoupledFrames = 0, FramesAfterPin = 0;
    float ClosestSpines = 1e9f;
    std::string WinnerWas, ClosestSpinesAt;
    RunMatchToItsEnd(1700, [&](int Frame, ControllerHostRemote& Remote) {
        WalkKickAndPin(Frame, Remote);
        ASSERT_NE(g_Pawns[0], nullptr);
        ASSERT_NE(g_Pawns[1], nullptr);
        AGamePawn* Winner = g_Pawns[0];
        AGamePawn* Loser = g_Pawns[1];
        const std::string Now = StateOf(Winner);
        if (Winner->bIsPuppetMaster || Loser->OwningPuppetMaster != nullptr) {
            ++CoupledFrames;
        } else {
            FramesAfterPin += CoupledFrames > 0;
            const FVector A = Winner->Mesh->GetBoneLocation(FName("spine"));
            const FVector B = Loser->Mesh->GetBoneLocation(FName("spine"));
            const float Spines = std::sqrt((A - B).SizeSquared());
            if (Spines < ClosestSpines) {
                ClosestSpines = Spines;
                ClosestSpinesAt = std::to_string(Frame) + " (" + Now + ", " + StateOf(Loser) + ")";
            }
        }
        if (Frame == 30) StandingHead = HeadHeight(Winner);
        if (Now == "VictoryWait") HeadBeforeCelebrating = HeadHeight(Winner);
        if (IsCelebration(Now) && !IsCelebration(WinnerWas)) ApartAtCelebration = StoodApart(Winner, Loser);
        WinnerWas = Now;
        // The loser's first second in his dejected stance is his backing off the winner.
        if (StateOf(Loser) == "Dejected" && ++DejectedFrames > 60)
            ClosestOnceParted = std::min(ClosestOnceParted, StoodApart(Winner, Loser));
    });
    ASSERT_GT(StandingHead, 40.0f);  // the pawn's location is at his middle
    EXPECT_NEAR(HeadBeforeCelebrating, StandingHead, 10.0f) << "the winner is not up before he celebrates";
    ASSERT_GT(DejectedFrames, 60);
    EXPECT_GE(ClosestOnceParted, kBodyWidth);
    EXPECT_GE(ApartAtCelebration, kBodyWidth);
    ASSERT_GT(CoupledFrames, 60) << "the pin never coupled the two";
    ASSERT_GT(FramesAfterPin, 60) << "the match ended before the pin's pair stood up";
    EXPECT_GE(ClosestSpines, kBodyWidth) << "closest at frame " << ClosestSpinesAt;
}

}  // namespace
