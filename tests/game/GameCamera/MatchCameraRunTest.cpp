// End to end in the test process: the sample singles match seen through the match camera. Wrestler 1
// walks up by a stick through the view, kicks wrestler 2 down, waits, lands the finisher (KICK with the
// stick toward him on screen, whose shot owns the view for its second), kicks him down again and pins
// him to the win. Every other frame of the match shows both wrestlers' heads and spines; every settled frame keeps every point of interest inside the
// margins, also while wrestler 2 lies on the ground, with the centre lower than while both stood.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/LevelMgr.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

constexpr float kWalkUpTo = 76.0f;
constexpr float kToward = 0.2f;  // reads as toward, too little to walk
// The frames a still scene takes to settle: the centre averages the last 30 frames, then the pullback
// closes a sixteenth of the remaining step a frame.
constexpr int kSettledAfter = 90;

// A bone of a pawn in the camera's frame (Z up).
FVector BoneInCameraFrame(AGamePawn* Pawn, const char* Bone) {
    FMatrix M = FMatrix::Identity;
    Pawn->Mesh->GetBoneMatrix(FName(Bone), &M);
    return FVector(M.element[3], M.element[11], M.element[7]);
}

bool OnScreen(const FVector& P) {
    const s_Vector4 In = {P.x, P.y, P.z, 1.0f};
    s_Vector4 C;
    Matrix4MultVector4(&viewProjectionMatrix, &C, &In);
    return C.w > 0.0f && std::fabs(C.x / C.w) <= 1.0f && std::fabs(C.y / C.w) <= 1.0f;
}

FVector CentreOf(const AGameProgrammaticCamera& Cam) {
    FVector Sum(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < Cam.AverageSamples.Num(); ++i) Sum = Sum + Cam.AverageSamples(i);
    return (1.0f / float(Cam.AverageSamples.Num())) * Sum;
}

class MatchCameraRun : public PadMatchTest {};

TEST_F(MatchCameraRun, TheWholeMatchStaysFramedAndSettledFramesKeepTheMargins) {
    enum EPhase { Wait, Walk, Stand, Kick, Finisher, Grounded, Pin, Done };
    EPhase Phase = Wait;
    int PhaseAt = 0, Kicks = 0, Finishers = 0;
    int OffScreen = 0, FramesSeen = 0, ShotFrames = 0, PausedAfterShot = 0;
    bool ShotSeen = false;
    std::string OffScreenAt;
    // Settled frames: the leashed spines unchanged and no scripted zoom for kSettledAfter frames.
    FVector LastBound[2];
    int StillFor = 0;
    int SettledStanding = 0, SettledGrounded = 0, OutsideMargins = 0;
    float StandingCentreZ = 1e9f, GroundedCentreZ = 1e9f;
    std::vector<std::string> WinnerStates, LoserStates;
    // How the match was won, as its last frame knew it: the level's teardown clears it.
    int WinType = -1;
    ReportCapture Report;
    const bool Ended = RunMatchToItsEnd(3000, [&](int Frame, ControllerHostRemote& Remote) {
        WinType = UGameMatchManager::Singleton()->WinType;
        AGamePawn* Winner = g_Pawns[0];
        AGamePawn* Loser = g_Pawns[1];
        ASSERT_NE(Winner, nullptr);
        ASSERT_NE(Loser, nullptr);
        const std::string Now = StateOf(Winner), Other = StateOf(Loser);
        if (WinnerStates.empty() || WinnerStates.back() != Now) WinnerStates.push_back(Now);
        if (LoserStates.empty() || LoserStates.back() != Other) LoserStates.push_back(Other);
        const float Apart = ApartOnFloor(Winner, Loser);
        const bool Decided = UGameMatchManager::Singleton()->MatchWinner != nullptr;

        // ---- what the camera shows, as the view of the frame just drawn ----
        AGameProgrammaticCamera& Cam = *GameLevelMgr->m_ProgrammaticCam;
        const bool ShotOwnsView = GameLevelMgr->m_SpecialMoveMode && GameLevelMgr->m_SpecialCam->m_animating;
        ShotFrames += ShotOwnsView;
        ShotSeen |= ShotOwnsView;
        // Once the shot is over the match camera runs again from where it stood.
        if (ShotSeen && !ShotOwnsView && !GameLevelMgr->m_SpecialMoveMode && Cam.CamIsPaused) ++PausedAfterShot;
        if (Frame > 0 && !Decided && !ShotOwnsView) {
            ProgrammaticCameraComputeViewProjection();
            ++FramesSeen;
            for (AGamePawn* Pawn : {Winner, Loser})
                for (const char* Bone : {"Head", "Spine"})
                    if (!OnScreen(BoneInCameraFrame(Pawn, Bone))) {
                        if (OffScreen++ == 0) OffScreenAt = std::to_string(Frame) + " " + Bone;
                    }
            const bool Same = Frame > 1 && Cam.CameraBoundingLocation[0].x == LastBound[0].x &&
                              Cam.CameraBoundingLocation[0].y == LastBound[0].y &&
                              Cam.CameraBoundingLocation[0].z == LastBound[0].z &&
                              Cam.CameraBoundingLocation[1].x == LastBound[1].x &&
                              Cam.CameraBoundingLocation[1].y == LastBound[1].y &&
                              Cam.CameraBoundingLocation[1].z == LastBound[1].z;
            const bool NoZoom = Cam.mZoomInterpDestination == 0.0f && Cam.m_LastZoomVector.SizeSquared() < 0.01f;
            StillFor = Same && NoZoom ? StillFor + 1 : 0;
            if (StillFor >= kSettledAfter) {
                const float Step = Cam.CalculateZoomStep(viewProjectionMatrix, 50.0f, 5.0f, 10.0f);
                const bool Inside = Step <= 1.0f;
                const bool AtRest = std::fabs(Step) <= 1.0f || Cam.m_PullbackDistance == 225.0f;
                if (!Inside || !AtRest) ++OutsideMargins;
                const float CentreZ = CentreOf(Cam).z;
                const bool Down = Other == "Grounded" || Other == "Pinned";
                if (Down) {
                    ++SettledGrounded;
                    GroundedCentreZ = std::fmin(GroundedCentreZ, CentreZ);
                } else if (Now == "Idle" && Other == "Idle") {
                    ++SettledStanding;
                    StandingCentreZ = std::fmin(StandingCentreZ, CentreZ);
                }
            }
            LastBound[0] = Cam.CameraBoundingLocation[0];
            LastBound[1] = Cam.CameraBoundingLocation[1];
        }

        // ---- wrestler 1's pad ----
        Remote.stickX = Remote.stickY = 0.0f;
        Remote.buttons = 0;
        switch (Phase) {
            case Wait:
                if (Frame >= 20 && Now == "Idle" && Other == "Idle" && Frame >= PhaseAt + 90) {
                    Phase = Walk;
                    PlugIn(Remote, WPAD_DEV_NUNCHUK);
                }
                break;
            case Walk: {
                const FViewStick Stick = StickToward(Winner, Loser, kWalkStick);
                Remote.stickX = Stick.x;
                Remote.stickY = Stick.y;
                if (Apart < kWalkUpTo) {
                    Remote.stickX = Remote.stickY = 0.0f;
                    Phase = Stand;
                    PhaseAt = Frame;
                }
                break;
            }
            case Stand:
                if (Frame == PhaseAt + 20) {
                    // The second approach lands the finisher; the first and the third kick.
                    Phase = Kicks + Finishers == 1 ? Finisher : Kick;
                    PhaseAt = Frame;
                    if (Phase == Kick) HoldClassic(Remote, 0);
                }
                break;
            case Kick:
                if (Frame - PhaseAt >= 10 && Frame - PhaseAt < 14) HoldClassic(Remote, WPAD_CL_BUTTON_X);
                else if (Remote.devType == WPAD_DEV_CLASSIC) HoldClassic(Remote, 0);
                if (Frame - PhaseAt == 14) ++Kicks;
                if (Frame - PhaseAt > 14 && Other == "Grounded") {
                    Phase = Kicks == 2 ? Pin : Grounded;
                    PhaseAt = Frame;
                }
                break;
            case Finisher: {
                const int Into = Frame - PhaseAt;
                if (Into < 10) {
                    const FViewStick Stick = StickToward(Winner, Loser, kToward);
                    Remote.stickX = Stick.x;
                    Remote.stickY = Stick.y;
                }
                if (Into < 5) Remote.buttons = WPAD_BUTTON_Z | (Into >= 1 ? WPAD_BUTTON_A : 0u);
                if (Into == 5) ++Finishers;
                if (Into >= 10 && Now == "Idle") {
                    Phase = Wait;
                    PhaseAt = Frame;
                }
                break;
            }
            case Grounded:
                // He lies there and gets up; both stand again before the next approach.
                if (Frame - PhaseAt > 30 && Now == "Idle" && Other == "Idle") {
                    Phase = Wait;
                    PhaseAt = Frame - 60;
                }
                break;
            case Pin:
                if (Frame - PhaseAt == 10) HoldClassic(Remote, WPAD_CL_BUTTON_A);
                else if (Frame - PhaseAt == 14) HoldClassic(Remote, 0);
                if (Frame - PhaseAt > 14) Phase = Done;
                break;
            case Done: break;
        }
    });
    const std::string Out = Report.Text();
    ASSERT_TRUE(Ended) << "the match did not end by itself; " << m_MatchFrames << " frames\n"
                       << testing::PrintToString(WinnerStates) << "\n" << testing::PrintToString(LoserStates);
    EXPECT_EQ(Kicks, 2);
    EXPECT_EQ(Finishers, 1);
    auto Has = [](const std::vector<std::string>& States, const std::vector<std::string>& Order) {
        size_t At = 0;
        for (const std::string& State : States)
            if (At < Order.size() && State == Order[At]) ++At;
        return At == Order.size();
    };
    EXPECT_TRUE(Has(WinnerStates, {"Walk", "Kick", "Walk", "Finisher", "Walk", "Kick", "Pin", "Celebrate"}))
        << testing::PrintToString(WinnerStates);
    EXPECT_EQ(WinType, EMatchWinTypes_Pin);
    // The match camera owned the view from the intro's failed shot on.
    size_t Intro = Out.find("Unknown Camera MATCHINTROCAM\n");
    EXPECT_NE(Intro, std::string::npos);
    EXPECT_EQ(Out.find("Unknown Camera MATCHINTROCAM\n", Intro + 1), std::string::npos);
    EXPECT_GT(FramesSeen, 600);
    // The finisher's shot owned the view for its second, then the match camera took it back.
    EXPECT_GE(ShotFrames, 59);
    EXPECT_LE(ShotFrames, 62);
    EXPECT_EQ(PausedAfterShot, 0);
    EXPECT_EQ(OffScreen, 0) << "first off screen at frame " << OffScreenAt;
    EXPECT_GT(SettledStanding, 0);
    EXPECT_GT(SettledGrounded, 0);
    EXPECT_EQ(OutsideMargins, 0);
    EXPECT_LT(GroundedCentreZ, StandingCentreZ);
}

}  // namespace
