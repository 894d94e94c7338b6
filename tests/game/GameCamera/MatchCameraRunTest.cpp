// End to end in the test process and as a torvane process: the sample singles match seen through the
// match camera. In the test process wrestler 1 walks up by a stick through the view, kicks wrestler 2
// down, waits, lands the finisher (the test fills his meter; KICK with the stick toward him on screen,
// whose shot owns the view for its second), kicks him down again and pins him to the win. Every other
// frame of the match shows both wrestlers' heads and spines; every settled frame keeps every point of
// interest inside the margins, also while wrestler 2 lies on the ground, with the centre lower than while
// both stood. The finisher rouses the crowd in its shot, its blow turns the stands' flashes on and its
// swing leaves a trail; the shot's pictures show both costumes. The torvane run plays the same presses
// from an empty meter, where the finisher's press is the plain kick: its pictures before the first kick,
// while wrestler 2 lies on the ground, as he falls from the second kick and in the pin show both
// costumes, and a standing wrestler at least a quarter of the picture tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/LevelMgr.h"
#include "platform/gx/gx.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"
#include "tests/game/GameCamera/MatchCameraScript.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/RunPictures.h"
#include "tests/support/ShownPicture.h"
#include "tests/support/SelectorScript.h"

namespace {

constexpr float kWalkUpTo = 76.0f;
constexpr float kToward = kFinisherToward;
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

// Whether the pawn's head is inside the picture of the view just set (the viewport's camera and
// projection, as the drawing takes them).
bool HeadInView(AGamePawn* Pawn) {
    const s_viewport* vp = DrawContext.viewport;
    if (vp == nullptr || Pawn == nullptr || Pawn->Mesh == nullptr) return false;
    FMatrix M = FMatrix::Identity;
    Pawn->Mesh->GetBoneMatrix(FName("Head"), &M);
    const s_Vector4 Head = {0.01f * M.element[3], 0.01f * M.element[7], 0.01f * M.element[11], 1.0f};
    s_Vector4 InView, C;
    Matrix4MultVector4(&vp->cameraMatrix, &InView, &Head);
    Matrix4MultVector4(&vp->projectionMatrix, &C, &InView);
    return C.w > 0.0f && std::fabs(C.x / C.w) <= 1.0f && std::fabs(C.y / C.w) <= 1.0f;
}

FVector CentreOf(const AGameProgrammaticCamera& Cam) {
    FVector Sum(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < Cam.AverageSamples.Num(); ++i) Sum = Sum + Cam.AverageSamples(i);
    return (1.0f / float(Cam.AverageSamples.Num())) * Sum;
}

class MatchCameraRun : public PadMatchTest {
protected:
    // Wrestler 1's states as he walks up to wrestler 2 by the stick through the view, stands, then holds
    // the stick `Way` (1 toward wrestler 2 on screen, -1 away) as little as the finisher asks and presses
    // KICK (Z held, A pressed), his finisher meter full when `Full` (the test fills it, as the strikes he
    // landed would have), else as the match started it.
    std::vector<std::string> KickWithStick(float Way, bool Full = true) {
        FWalkUp Walk;
        int PressAt = -1;
        std::vector<std::string> States;
        RunMatch(Walk.From + 160, [&](int Frame, ControllerHostRemote& Remote) {
            ASSERT_NE(g_Pawns[0], nullptr);
            ASSERT_NE(g_Pawns[1], nullptr);
            Remote.buttons = 0;
            Walk.Step(Frame, Remote);
            if (Walk.StopAt >= 0 && PressAt < 0 && Frame >= Walk.StopAt + 20) {
                PressAt = Frame;
                UGamePawnStatTracker* Stats = g_Pawns[0]->StatTracker;
                ASSERT_NE(Stats, nullptr);
                if (Full) Stats->AddFinisher(Stats->MaxFinisherLevel);
            }
            if (PressAt >= 0 && Frame - PressAt < 10) {
                const FViewStick Stick = StickToward(g_Pawns[0], g_Pawns[1], Way * kToward);
                Remote.stickX = Stick.x;
                Remote.stickY = Stick.y;
                if (Frame - PressAt < 5) Remote.buttons = WPAD_BUTTON_Z | (Frame > PressAt ? WPAD_BUTTON_A : 0u);
            } else if (PressAt >= 0) {
                Remote.stickX = Remote.stickY = 0.0f;
            }
            const std::string Now = StateOf(g_Pawns[0]);
            if (States.empty() || States.back() != Now) States.push_back(Now);
        });
        EXPECT_GE(PressAt, 0) << "wrestler 1 never came near; " << testing::PrintToString(States);
        return States;
    }
};

TEST_F(MatchCameraRun, TheWholeMatchStaysFramedAndSettledFramesKeepTheMargins) {
    enum EPhase { Wait, Walk, Stand, Kick, Finisher, Grounded, Pin, Done };
    EPhase Phase = Wait;
    int PhaseAt = 0, Kicks = 0, Finishers = 0;
    int OffScreen = 0, FramesSeen = 0, ShotFrames = 0, PausedAfterShot = 0, HeadsOutOfShot = 0;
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
    // The camera's and the arena's traces, for the finisher's shot, crowd, flashes and trail.
    const bool TracedCamera = g_HostTraceCamera, TracedArena = g_HostTraceArena;
    g_HostTraceCamera = g_HostTraceArena = true;
    // The pictures shown through the finisher's shot, each with the retrace it was shown at.
    constexpr int kShotPictures = 64;
    std::vector<ShownPicture> ShotPictures(kShotPictures);
    std::vector<int> ShotPictureAt(kShotPictures, -1);
    int ShotPicturesTaken = 0;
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
        // The shot frames both wrestlers, their heads inside the picture.
        if (ShotOwnsView && (!HeadInView(Winner) || !HeadInView(Loser))) ++HeadsOutOfShot;
        if (ShotSeen && ShotPicturesTaken <= kShotPictures) {
            if (ShotPicturesTaken == 0) GXHostEnablePixels(GX_TRUE);
            if (ShotPicturesTaken < kShotPictures) {
                ShotPictureAt[size_t(ShotPicturesTaken)] = int(VIGetRetraceCount());
                VIHostSetDisplay(ShownPicture::Read, &ShotPictures[size_t(ShotPicturesTaken)]);
            } else {
                VIHostSetDisplay(nullptr, nullptr);
                GXHostEnablePixels(GX_FALSE);
            }
            ++ShotPicturesTaken;
        }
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
                    // The second approach lands the finisher (the test fills his meter, as the strikes he
                    // landed would have); the first and the third kick.
                    Phase = Kicks + Finishers == 1 ? Finisher : Kick;
                    PhaseAt = Frame;
                    if (Phase == Finisher) Winner->StatTracker->AddFinisher(Winner->StatTracker->MaxFinisherLevel);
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
    g_HostTraceCamera = TracedCamera;
    g_HostTraceArena = TracedArena;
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
    // His wait sends him into one of the celebrations.
    std::vector<std::string> Celebrated = WinnerStates;
    for (std::string& State : Celebrated)
        if (IsCelebration(State)) State = "a celebration";
    EXPECT_TRUE(Has(Celebrated, {"Walk", "Kick", "Walk", "Finisher", "Walk", "Kick", "Pin", "VictoryWait", "a celebration"}))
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
    EXPECT_EQ(HeadsOutOfShot, 0);
    EXPECT_EQ(PausedAfterShot, 0);
    EXPECT_EQ(OffScreen, 0) << "first off screen at frame " << OffScreenAt;
    EXPECT_GT(SettledStanding, 0);
    EXPECT_GT(SettledGrounded, 0);
    EXPECT_EQ(OutsideMargins, 0);
    EXPECT_LT(GroundedCentreZ, StandingCentreZ);

    // The finisher's moment in the arena, by the traces: the crowd roused to 90 in the shot and calmed to
    // 3 as it ends; the stands' flashes on at the blow, off 50 frames later, every flash placed between
    // the two; the trail with two or more live pairs in the swing, ended within its 0.3 s and the last
    // pair's life.
    size_t Cam = 0;
    const int Shot = NextRetrace(Out, "Camera at ", "shot Finisher_Cinema_Play\n", &Cam);
    const int Back = NextRetrace(Out, "Camera at ", "match\n", &Cam);
    ASSERT_GT(Shot, 0) << Out;
    ASSERT_GT(Back, Shot) << Out;
    int Roused = -1, Calmed = -1, On = -1, Off = -1, Placed = 0, PlacedOutside = 0;
    int MostPairs = 0, TrailFrom = -1, TrailEnd = -1;
    std::istringstream Lines(Out);
    for (std::string Line; std::getline(Lines, Line);) {
        unsigned At = 0;
        int Used = 0;
        const size_t Head = Line.find("Arena at ");
        if (Head == std::string::npos || std::sscanf(Line.c_str() + Head, "Arena at %u: %n", &At, &Used) != 1) continue;
        const int Retrace = int(At);
        const std::string What = Line.substr(Head + size_t(Used));
        if (What == "crowd activity 90" && Roused < 0) Roused = Retrace;
        if (What == "crowd activity 3" && Roused >= 0 && Calmed < 0) Calmed = Retrace;
        if (What == "flashes on" && On < 0) On = Retrace;
        if (What == "flashes off" && On >= 0 && Off < 0) Off = Retrace;
        if (What.rfind("flash ", 0) == 0) {
            const bool Inside = On >= 0 && Retrace >= On && (Off < 0 || Retrace <= Off);
            ++(Inside ? Placed : PlacedOutside);
        }
        int Pairs = 0;
        if (std::sscanf(What.c_str(), "trail 0 live pairs %d", &Pairs) == 1 && TrailEnd < 0) {
            if (TrailFrom < 0) TrailFrom = Retrace;
            MostPairs = std::max(MostPairs, Pairs);
        }
        if (What == "trail 0 ended" && TrailFrom >= 0 && TrailEnd < 0) TrailEnd = Retrace;
    }
    EXPECT_GE(Roused, Shot);
    EXPECT_LE(Roused, Back);
    EXPECT_GE(Calmed, Back);
    EXPECT_LE(Calmed, Back + 2);
    ASSERT_GE(On, Shot) << Out;
    EXPECT_EQ(Off - On, 50);
    EXPECT_GT(Placed, 3);
    EXPECT_EQ(PlacedOutside, 0);
    EXPECT_GE(TrailFrom, Shot);
    EXPECT_GE(MostPairs, 2);
    EXPECT_GT(TrailEnd, TrailFrom);
    EXPECT_LE(TrailEnd - TrailFrom, 18 + 15 + 2);

    // The pictures of the shot: half a second in, both costumes show well inside the picture (the two
    // reach down past its bottom edge in the close view); the picture holds no flash's white before the
    // flashes are on, and some once they are.
    ASSERT_GT(ShotPicturesTaken, kShotPictures);
    auto AsPicture = [](const ShownPicture& S) {
        Picture P;
        P.width = S.width, P.height = S.height, P.rgb = S.rgb;
        return P;
    };
    const Picture Mid = AsPicture(ShotPictures[30]);
    ASSERT_FALSE(Mid.Empty());
    for (const bool IsA : {true, false}) {
        const FCostumeSeen C = IsA ? SeeCostume(Mid, CostumeA) : SeeCostume(Mid, CostumeB);
        const std::string Seen = std::string("the finisher's shot: costume ") + (IsA ? "A " : "B ") + Describe(C);
        EXPECT_GT(C.Pixels, 1000) << Seen;
        EXPECT_GT(C.Left, 0) << Seen;
        EXPECT_LT(C.Right, int(Mid.width) - 1) << Seen;
        EXPECT_TRUE(KeepsItsColour(Mid, C)) << Seen << ", " << WashedOut(Mid, C) << " washed out";
    }
    // Past its fade the shot looks at the hall, never into the clear colour: at most 2% of a picture.
    for (int i = 20; i < kShotPictures; ++i) {
        const Picture P = AsPicture(ShotPictures[size_t(i)]);
        if (P.Empty()) continue;
        EXPECT_LE(ClearColourPixels(P) * 50, int(P.width * P.height)) << "the shot's picture " << i;
    }
    // A flash's white: a flash's light tops out below pure white on the lit surfaces, which keep their
    // colour.
    auto Core = [](const uint8_t* p) { return p[0] >= 200 && p[1] >= 200 && p[2] >= 200; };
    int MostBefore = 0, MostWhileOn = 0, WhileOn = 0;
    for (int i = 0; i < kShotPictures; ++i) {
        const Picture P = AsPicture(ShotPictures[size_t(i)]);
        if (P.Empty()) continue;
        const int Flash = P.CountIn(0, kBelowHud, int(P.width), int(P.height), Core);
        if (ShotPictureAt[size_t(i)] < On) MostBefore = std::max(MostBefore, Flash);
        if (ShotPictureAt[size_t(i)] > On + 2 && ShotPictureAt[size_t(i)] <= On + 12) {
            ++WhileOn;
            MostWhileOn = std::max(MostWhileOn, Flash);
        }
    }
    EXPECT_LT(MostBefore, 50);
    EXPECT_GT(WhileOn, 0);
    EXPECT_GT(MostWhileOn, 200);
}

// KICK with the stick pointing on screen from wrestler 1 away from wrestler 2 (as little as the finisher's
// toward) is the plain kick, not the finisher; toward him it is the finisher.
TEST_F(MatchCameraRun, KickWithTheStickAwayOnScreenIsThePlainKick) {
    const std::vector<std::string> States = KickWithStick(-1.0f);
    EXPECT_NE(std::find(States.begin(), States.end(), "Kick"), States.end()) << testing::PrintToString(States);
    EXPECT_EQ(std::find(States.begin(), States.end(), "Finisher"), States.end()) << testing::PrintToString(States);
}

TEST_F(MatchCameraRun, KickWithTheStickTowardOnScreenIsTheFinisher) {
    const std::vector<std::string> States = KickWithStick(1.0f);
    EXPECT_NE(std::find(States.begin(), States.end(), "Finisher"), States.end()) << testing::PrintToString(States);
    EXPECT_EQ(std::find(States.begin(), States.end(), "Kick"), States.end()) << testing::PrintToString(States);
}

// Below a full finisher meter the same press is the plain kick.
TEST_F(MatchCameraRun, KickWithTheStickTowardBelowAFullMeterIsThePlainKick) {
    const std::vector<std::string> States = KickWithStick(1.0f, false);
    EXPECT_NE(std::find(States.begin(), States.end(), "Kick"), States.end()) << testing::PrintToString(States);
    EXPECT_EQ(std::find(States.begin(), States.end(), "Finisher"), States.end()) << testing::PrintToString(States);
}

}  // namespace

// ---- the torvane program ----
//
// The same match as a torvane process, played by the script of MatchCameraScript.h.

namespace {

namespace fs = std::filesystem;

// Half a second of frames: the celebration's pictures that far apart show him otherwise.
constexpr int kHalfASecond = 30;

// Runs torvane on the script for `Frames` frames with the flows, the wrestlers and the cameras traced,
// writing the pictures of `Shots` into `Dir`.
ProgramRun RunCameraMatch(const fs::path& Dir, int Frames, const std::string& Shots) {
    return RunCommand(TorvaneCommand() + " --trace-flows --trace-pawns --trace-camera --frames " +
                      std::to_string(Frames) + " --input " + (Dir / "script.txt").string() +
                      ScreenshotArgs(Dir.string(), Shots));
}

// Whether the trace shows the line of `head` ... `rest` printed at or before `retrace`, and `head` ...
// `next` printed after it (the next state has not come yet).
bool Between(const std::string& Out, const std::string& Head, const std::string& Rest, const std::string& Next,
             int Retrace) {
    const int From = RetraceOf(Out, Head, Rest), To = RetraceOf(Out, Head, Next);
    return From >= 0 && From <= Retrace && To > Retrace;
}

// The script presses KICK with the stick toward wrestler 2 from an empty finisher meter: in the torvane run
// that is the plain kick (the finisher's shot, crowd, flashes, trail and pictures are followed by the
// in-process match above, whose meter the test fills).
TEST(MatchCameraProgramRun, TheMatchShowsBothCostumesLargeAndTheKickFromAnEmptyMeterIsPlain) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const fs::path Dir = ScriptFolder("script.txt", CameraMatchScript());
    ASSERT_FALSE(Dir.empty());
    const std::string Shots = std::to_string(kBeforeKickShown) + "," + std::to_string(kGroundedShown) + "," +
                              std::to_string(kShotShown) + "," + std::to_string(kPinShown) + "," +
                              std::to_string(kCelebrationShown) + "," + std::to_string(kCelebrationShown + kHalfASecond);
    const ProgramRun Run = RunCameraMatch(Dir, kRunFrames, Shots);
    const std::array<int, 4> Shown = {kBeforeKickShown, kGroundedShown, kShotShown, kPinShown};
    Picture Pictures[4];
    for (size_t i = 0; i < Shown.size(); ++i) Pictures[i] = ReadPicture(Dir, Shown[i]);
    const Picture Celebration = ReadPicture(Dir, kCelebrationShown);
    const Picture CelebrationLater = ReadPicture(Dir, kCelebrationShown + kHalfASecond);
    fs::remove_all(Dir);
    const std::string& Out = Run.out;
    ASSERT_EQ(Run.status, 0) << Out;

    // Wrestler 1 walks up, kicks, kicks again (the stick toward him, an empty meter: the plain kick), kicks
    // once more and pins him to the win; the level ends by itself and the selector comes back within the
    // frame limit.
    size_t From = 0;
    const std::string Celebrating = CelebrationIn(Out, "Pawn 0 at ");
    ASSERT_FALSE(Celebrating.empty()) << "the winner never celebrates\n" << Out;
    for (const std::string& State : {std::string("state Walk,"), std::string("state Kick,"), std::string("state Kick,"),
                                     std::string("state Kick,"), std::string("state Pin,"),
                                     std::string("state VictoryWait,"), Celebrating}) {
        const int At = NextRetrace(Out, "Pawn 0 at ", State, &From);
        ASSERT_GE(At, 0) << State << " (in order)\n" << Out;
    }
    EXPECT_NE(Out.find("Flow MainFlow level 0: 15 -> 16"), std::string::npos) << Out;
    EXPECT_EQ(Out.find("Winner not found!"), std::string::npos);
    EXPECT_EQ(Out.find(": state Finisher,"), std::string::npos) << Out;

    // The intro's shot is unknown once and the match camera takes the view and keeps it: the plain kick
    // plays no shot.
    EXPECT_EQ(Count(Out, "Unknown Camera MATCHINTROCAM\n"), 1u) << Out;
    size_t Cam = 0;
    const int Match = NextRetrace(Out, "Camera at ", "match\n", &Cam);
    ASSERT_GE(Match, 0) << Out;
    EXPECT_EQ(Count(Out, ": shot "), 0u) << Out;

    // The pictures are of the moments they are taken for.
    EXPECT_TRUE(Between(Out, "Pawn 0 at ", "state Idle,", "state Kick,", kBeforeKickShown - 2)) << Out;
    EXPECT_TRUE(Between(Out, "Pawn 1 at ", "state Grounded,", "state GetUp,", kGroundedShown - 2)) << Out;
    // The second knock-down: wrestler 2 falls, not yet lying still.
    size_t Down = 0;
    ASSERT_GE(NextRetrace(Out, "Pawn 1 at ", "state KnockedDown,", &Down), 0) << Out;
    const int Fell = NextRetrace(Out, "Pawn 1 at ", "state KnockedDown,", &Down);
    const int Lay = NextRetrace(Out, "Pawn 1 at ", "state Grounded,", &Down);
    EXPECT_TRUE(Fell >= 0 && Fell <= kShotShown - 2 && Lay > kShotShown - 2) << Fell << " " << Lay << "\n" << Out;
    EXPECT_TRUE(Between(Out, "Pawn 0 at ", "state Pin,", "state VictoryWait,", kPinShown - 2)) << Out;

    // In each, both costumes show, each well inside the picture (a wrestler lying on the mat, grounded or
    // pinned at the match camera's own distance, shows less of his costume; the grounded one lies partly
    // behind the near ropes); where a wrestler stands he is at least a quarter of the picture tall.
    const char* Moment[4] = {"before the kick", "wrestler 2 grounded", "the second kick's knock-down", "the pin"};
    for (int i = 0; i < 4; ++i) {
        const Picture& P = Pictures[i];
        ASSERT_FALSE(P.Empty()) << Moment[i];
        const int W = int(P.width), H = int(P.height);
        const FCostumeSeen A = SeeCostume(P, CostumeA), B = SeeCostume(P, CostumeB);
        for (const FCostumeSeen* C : {&A, &B}) {
            const std::string Seen = std::string(Moment[i]) + ": " + (C == &A ? "costume A " : "costume B ") + Describe(*C);
            EXPECT_GT(C->Pixels, i == 1 || i == 3 ? 600 : 1000) << Seen;
            EXPECT_GT(C->Left, 0) << Seen;
            EXPECT_LT(C->Right, W - 1) << Seen;
            EXPECT_LT(C->Bottom, H - 1) << Seen;
            EXPECT_TRUE(KeepsItsColour(P, *C)) << Seen << ", " << WashedOut(P, *C) << " washed out";
        }
        if (i == 0) {
            EXPECT_GE(A.Height, H / 4) << Moment[i] << ": " << Describe(A);
            EXPECT_GE(B.Height, H / 4) << Moment[i] << ": " << Describe(B);
        }
        if (i == 1) {
            EXPECT_GE(A.Height, H / 4) << Moment[i] << ": " << Describe(A);
        }
    }

    // No picture looks into the void: at most 2% of each is the clear colour.
    for (int i = 0; i < 4; ++i) EXPECT_LE(ClearColourPixels(Pictures[i]) * 50, int(Pictures[i].width * Pictures[i].height)) << Moment[i];
    EXPECT_LE(ClearColourPixels(Celebration) * 50, int(Celebration.width * Celebration.height)) << "the celebration";

    // The celebration: the winner celebrates, both costumes show above the banner (whose badge is blue
    // and white) in their colours.
    size_t CelebratingAt = 0;
    const int Celebrates = NextRetrace(Out, "Pawn 0 at ", Celebrating, &CelebratingAt);
    const int Ends = NextRetrace(Out, "Pawn 0 at ", "state Idle,", &CelebratingAt);
    EXPECT_TRUE(Celebrates >= 0 && Celebrates <= kCelebrationShown - 2 && Ends > kCelebrationShown + kHalfASecond - 2)
        << Out;
    ASSERT_FALSE(Celebration.Empty());
    ASSERT_FALSE(CelebrationLater.Empty());
    constexpr uint32_t kAboveBanner = 255;
    Picture Above = Celebration;
    Above.height = kAboveBanner;
    Above.rgb.resize(size_t(Above.width) * kAboveBanner * 3);
    for (const bool IsA : {true, false}) {
        const FCostumeSeen C = IsA ? SeeCostume(Above, CostumeA) : SeeCostume(Above, CostumeB);
        const std::string Seen = std::string("the celebration: costume ") + (IsA ? "A " : "B ") + Describe(C);
        EXPECT_GT(C.Pixels, 500) << Seen;
        EXPECT_TRUE(KeepsItsColour(Above, C)) << Seen << ", " << WashedOut(Above, C) << " washed out";
    }
    // He moves as he celebrates: half a second on, at least 5% of the box round him (his costume's seen
    // box, grown by half its height above and half its width to either side, where the arms reach)
    // looks otherwise.
    const FCostumeSeen Winner = SeeCostume(Above, CostumeA);
    const int Grow = (Winner.Right - Winner.Left) / 2;
    const int X0 = std::max(0, Winner.Left - Grow), X1 = std::min(int(Above.width), Winner.Right + Grow + 1);
    const int Y0 = std::max(0, Winner.Top - Winner.Height / 2), Y1 = std::min(int(kAboveBanner), Winner.Bottom + 1);
    int Differ = 0;
    for (int y = Y0; y < Y1; ++y)
        for (int x = X0; x < X1; ++x) {
            const uint8_t *A = Celebration.At(x, y), *B = CelebrationLater.At(x, y);
            if (std::abs(A[0] - B[0]) + std::abs(A[1] - B[1]) + std::abs(A[2] - B[2]) > 48) ++Differ;
        }
    EXPECT_GE(Differ * 20, (X1 - X0) * (Y1 - Y0)) << Differ << " of " << (X1 - X0) * (Y1 - Y0) << " pixels differ, "
                                                  << Describe(Winner);
}

// Two runs of the script to the pin print the same and show the same second knock-down.
TEST(MatchCameraProgramRun, TwoRunsToThePinPrintAndShowTheSame) {
    SKIP_UNLESS_RUNS_REPEAT();
    const fs::path Dir = ScriptFolder("script.txt", CameraMatchScript());
    ASSERT_FALSE(Dir.empty());
    ProgramRun Runs[2];
    std::string Shot[2];
    for (int r = 0; r < 2; ++r) {
        const fs::path RunDir = Dir / std::to_string(r);
        fs::create_directories(RunDir);
        fs::copy_file(Dir / "script.txt", RunDir / "script.txt");
        Runs[r] = RunCameraMatch(RunDir, kPinShown, std::to_string(kShotShown));
        Shot[r] = PngFrame(RunDir, kShotShown);
    }
    fs::remove_all(Dir);
    ASSERT_EQ(Runs[0].status, 0) << Runs[0].out;
    EXPECT_NE(Runs[0].out.find(": state KnockedDown,"), std::string::npos) << Runs[0].out;
    EXPECT_NE(Runs[0].out.find(": state Pin,"), std::string::npos) << Runs[0].out;
    EXPECT_EQ(Runs[1].out, Runs[0].out);
    ASSERT_FALSE(Shot[0].empty());
    EXPECT_TRUE(Shot[1] == Shot[0]) << "the knock-down's picture differs between the runs";
}

}  // namespace
