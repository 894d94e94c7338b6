// The match frame: what ticks while the game is paused, the victory fade's countdown, the arena movie
// name and the segment-against-box test of the cage walls.
#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/GameCamera/GameFreeCamera.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "engine/QorBink.h"
#include "engine/QorMaterial.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/LevelMgr.h"
#include "tools/lib/MovieWriter.h"
#include "tests/game/GameGame/DiscFolderFixture.h"

namespace {

// One row of the table: the segment from L1 to L2, the expected return value and the expected
// entry point. Point is compared only when Hit is set, so the rows that miss leave it at its
// default.
struct BoxCase {
    const char* Rule;
    FVector L1, L2;
    int Hit;
    FVector Point;
};

TEST(CheckLineBox, SegmentsAgainstTheUnitBox) {
    const FVector B1(0, 0, 0), B2(1, 1, 1);
    // The expected points follow from where the segment meets the face. From x = -1 to x = 2 the
    // face x = 0 lies a third of the way along, giving (0, 0.5, 0.5). From z = 3 to z = 0.5 the
    // face z = 1 is reached after 2 of 2.5 units. Ending exactly on a face, or running along an
    // edge at y = 1, counts as a miss.
    const BoxCase Cases[] = {
        {"StartInsideIsTheHit", FVector(0.5f, 0.5f, 0.5f), FVector(5, 5, 5), 1, FVector(0.5f, 0.5f, 0.5f)},
        {"CrossingTheLowXFace", FVector(-1, 0.5f, 0.5f), FVector(2, 0.5f, 0.5f), 1, FVector(0, 0.5f, 0.5f)},
        {"CrossingTheHighZFace", FVector(0.25f, 0.75f, 3), FVector(0.25f, 0.75f, 0.5f), 1, FVector(0.25f, 0.75f, 1)},
        {"TouchingAFaceOnly", FVector(-1, 0.5f, 0.5f), FVector(0, 0.5f, 0.5f), 0, FVector()},
        {"BothBeyondOneFace", FVector(2, -1, 0), FVector(3, 2, 1), 0, FVector()},
        {"PassingBeside", FVector(-1, 2, 0.5f), FVector(2, 1.5f, 0.5f), 0, FVector()},
        {"ThroughAnEdgeOnly", FVector(-1, 1, 0.5f), FVector(2, 1, 0.5f), 0, FVector()},
    };
    for (const BoxCase& c : Cases) {
        // No row expects 9 in any coordinate, so a hit that is reported without writing the point
        // fails the comparisons below.
        FVector Hit(9, 9, 9);
        EXPECT_EQ(CheckLineBox(B1, B2, c.L1, c.L2, Hit), c.Hit) << c.Rule;
        if (c.Hit) {
            EXPECT_NEAR(Hit.x, c.Point.x, 1e-6f) << c.Rule;
            EXPECT_NEAR(Hit.y, c.Point.y, 1e-6f) << c.Rule;
            EXPECT_NEAR(Hit.z, c.Point.z, 1e-6f) << c.Rule;
        }
    }
}

TEST(ArenaMovieName, OnlyArenasWithAMovieHaveAName) {
    EXPECT_EQ(GetArenaIntroMovieName(0), nullptr);
    EXPECT_EQ(GetArenaIntroMovieName(8), nullptr);
    EXPECT_EQ(GetArenaIntroMovieName(-1), nullptr);
}

// A global because the hook's lambda captures nothing; SetUp clears it for each test.
int g_AITicks = 0;

class MatchFrameTest : public DiscFolderTest {
protected:
    void SetUp() override {
        DiscFolderTest::SetUp();
        g_AITicks = 0;
        g_LevelMgrFrameHooks = {[](float) { ++g_AITicks; }};
        HUD.m_Enabled = 1;
        HUDTime = 0.0f;
        // The level manager's teardown destroys the match's pawns.
        g_Pawns[0] = new AGamePawn();
        // Each GameLoop in these tests therefore advances time by half a second. Sums of 0.5 are
        // exact in binary floating point, which is why the times can be compared with EXPECT_EQ.
        RealDeltaTime = 0.5f;
    }
    void TearDown() override {
        // Covers a test that built no level manager. Where one did, its teardown has already
        // destroyed the pawn and cleared the slot, and deleting null does nothing.
        delete g_Pawns[0];
        g_Pawns[0] = nullptr;
        g_LevelMgrFrameHooks = {nullptr};
        HUD.m_Enabled = 0;
        // The pause is global state, so a test that stopped halfway while paused would otherwise
        // freeze the next one.
        SetGamePause(0);
        DiscFolderTest::TearDown();
    }
};

TEST_F(MatchFrameTest, WhilePausedOnlyTheHudAndTheLevelTimeMoveOn) {
    LevelMgr Mgr(nullptr);
    // Sets the fade count to 3. The paused frame leaves it there, and the running frames after it
    // take it to 2, 1 and 0.
    Mgr.VictoryFadeEnd();
    SetGamePause(1);
    Mgr.GameLoop();
    EXPECT_EQ(HUDTime, 0.5f);  // the HUD ticks
    EXPECT_EQ(g_AITicks, 0);
    EXPECT_EQ(Mgr.m_LevelTime, 0.5f);
    EXPECT_EQ(Mgr.m_VictoryFade, 3);
    SetGamePause(0);
    Mgr.GameLoop();
    EXPECT_EQ(g_AITicks, 1);
    EXPECT_EQ(Mgr.m_LevelTime, 1.0f);
    EXPECT_EQ(Mgr.m_VictoryFade, 2);
    // The count is now 1 and the HUD must still be on; only the step from 1 to 0 switches it off.
    Mgr.GameLoop();
    EXPECT_EQ(HUD.m_Enabled, 1);
    Mgr.GameLoop();
    EXPECT_EQ(Mgr.m_VictoryFade, 0);
    EXPECT_EQ(HUD.m_Enabled, 0);  // the fade's end switches the HUD off
    // One frame more, to show that a finished fade stays at 0 and does not count below it.
    Mgr.GameLoop();
    EXPECT_EQ(Mgr.m_VictoryFade, 0);
}

TEST_F(MatchFrameTest, TheCrowdRisesDuringASpecialMoveAndCalmsDownAfter) {
    LevelMgr Mgr(nullptr);
    CrowdSys = new CrowdSystem(0, 0, 20.0f);
    // 3 percent and speed 0.7 are the resting values that the crowd must come back to after the
    // special move.
    CrowdSys->m_ActivityPercentage = 3;
    CrowdSys->m_GlobalAnimSpeed = 0.7f;
    Mgr.m_SpecialMoveMode = 1;
    Mgr.GameLoop();
    EXPECT_EQ(CrowdSys->m_ActivityPercentage, 90u);
    EXPECT_EQ(CrowdSys->m_GlobalAnimSpeed, 1.1f);
    Mgr.m_SpecialMoveMode = 0;
    float Previous = CrowdSys->m_GlobalAnimSpeed;
    int Frames = 0;
    // The gap to 0.7 starts at 0.4 and loses one percent a frame, so the loop takes about 370
    // frames. The limit of 1000 only keeps a decay that never arrives from hanging the test.
    while (CrowdSys->m_GlobalAnimSpeed > 0.7f && Frames < 1000) {
        Mgr.GameLoop();
        ++Frames;
        EXPECT_EQ(CrowdSys->m_ActivityPercentage, 3u);
        // 0.7 is the fixed point of this step, since 0.007 + 0.99 * 0.7 = 0.7. From 1.1 the first
        // frame gives 0.007 + 1.089 = 1.096. Once the gap is 0.01 or less the speed is set to 0.7
        // outright, which lets the loop end and the exact comparison after it hold.
        const float Expected = Previous - 0.7f > 0.01f ? 0.007f + 0.99f * Previous : 0.7f;
        EXPECT_EQ(CrowdSys->m_GlobalAnimSpeed, Expected) << Frames;
        Previous = CrowdSys->m_GlobalAnimSpeed;
    }
    EXPECT_EQ(CrowdSys->m_GlobalAnimSpeed, 0.7f);
    EXPECT_GT(Frames, 100);  // a slow decay, not a jump
    // At rest speed the activity is left as it is (the level flow's or the debug menu's).
    CrowdSys->m_ActivityPercentage = 50;
    Mgr.GameLoop();
    EXPECT_EQ(CrowdSys->m_ActivityPercentage, 50u);
    EXPECT_EQ(CrowdSys->m_GlobalAnimSpeed, 0.7f);
    // While paused the crowd is left alone.
    Mgr.m_SpecialMoveMode = 1;
    // With the special move on, a running frame would raise the activity to 90, so a value still
    // at 50 shows that the pause held it.
    SetGamePause(1);
    Mgr.GameLoop();
    EXPECT_EQ(CrowdSys->m_ActivityPercentage, 50u);
    SetGamePause(0);
    CrowdSystemShutdown();
}

TEST_F(MatchFrameTest, StartMatchEndsTheIntroAndEnablesInput) {
    LevelMgr Mgr(nullptr);
    Mgr.m_ProgrammaticCam = new AGameProgrammaticCamera();
    Mgr.m_ProgrammaticCam->ResetCameraParameters();
    // The intro flag and the disabled input are set up as the opposite of what StartMatch must
    // leave behind, so the checks below see a real change.
    Mgr.m_LevelIntro = 1;
    AGamePawn* Pawn = g_Pawns[0];
    Pawn->InputHandler->Disable(1);
    Mgr.StartMatch();
    EXPECT_EQ(Mgr.m_LevelIntro, 0);
    EXPECT_EQ(Mgr.m_bMatchInProgress, 1);
    EXPECT_EQ(CameraSpawnReset, 1);
    EXPECT_EQ(Pawn->InputHandler->IsDisabled(), 0);
    EXPECT_EQ(Mgr.m_ProgrammaticCam->CamIsPaused, 0);
}

// The match cameras without their start-up: a camera of each kind and no shot archive.
class MatchCameraModeTest : public MatchFrameTest {
protected:
    void SetUp() override {
        MatchFrameTest::SetUp();
        // Held by pointer, not as a local of the test, so that TearDown decides when the manager
        // goes.
        m_Mgr = new LevelMgr(nullptr);
        m_Mgr->m_ProgrammaticCam = new AGameProgrammaticCamera();
        m_Mgr->m_SpecialCam = new GameSpecialCamera();
        m_Mgr->m_FreeCam = new GameFreeCamera();
    }
    void TearDown() override {
        // The manager goes before the base teardown: it destroys the pawns and clears their slots,
        // so the delete in the base finds null and not a pawn that is already gone.
        delete m_Mgr;
        MatchFrameTest::TearDown();
    }
    LevelMgr* m_Mgr = nullptr;
};

TEST_F(MatchCameraModeTest, ShotThatCannotPlayHandsTheViewBackAtTheNextCameraFrame) {
    // Beginning the move switches the mode and pauses the match camera even though no shot can be
    // found; the failure is only acted on by UpdateCamera.
    m_Mgr->BeginSpecialMove(nullptr, FName_MatchIntroCam());
    EXPECT_EQ(m_Mgr->m_SpecialMoveMode, 1);
    EXPECT_EQ(m_Mgr->m_ProgrammaticCam->CamIsPaused, 1);
    m_Mgr->UpdateCamera();
    EXPECT_EQ(m_Mgr->m_SpecialMoveMode, 0);
    EXPECT_EQ(m_Mgr->m_ProgrammaticCam->CamIsPaused, 0);
}

TEST_F(MatchCameraModeTest, FreeCameraModesPauseTheMatchCameraAndNormalResumesIt) {
    AGamePawn* Pawn = g_Pawns[0];
    m_Mgr->SetDebugCameraMode(DEBUG_CAMERA_MODE_FREE);
    EXPECT_EQ(m_Mgr->m_ProgrammaticCam->CamIsPaused, 1);
    // Both free modes pause the match camera; they differ in the pawn's input, which this one
    // takes away and the next one gives back.
    EXPECT_NE(Pawn->InputHandler->IsDisabled(), 0);
    m_Mgr->SetDebugCameraMode(DEBUG_CAMERA_MODE_FREE_WITH_INPUT);
    EXPECT_EQ(m_Mgr->m_ProgrammaticCam->CamIsPaused, 1);
    EXPECT_EQ(Pawn->InputHandler->IsDisabled(), 0);
    m_Mgr->SetDebugCameraMode(DEBUG_CAMERA_MODE_NORMAL);
    EXPECT_EQ(m_Mgr->m_ProgrammaticCam->CamIsPaused, 0);
    // Unlike the free modes, choosing the special mode leaves the match camera running.
    m_Mgr->SetDebugCameraMode(DEBUG_CAMERA_MODE_SPECIAL);
    EXPECT_EQ(m_Mgr->m_ProgrammaticCam->CamIsPaused, 0);
    EXPECT_EQ(m_Mgr->m_DebugCameraMode, DEBUG_CAMERA_MODE_SPECIAL);
}

// The arena's screens: a movie starts once and shows through the video hook; ending it stops it and lets
// two frames pass; an arena without a movie starts nothing.
TEST_F(MatchFrameTest, TheScreenMovieStartsOnceShowsThroughTheHookAndEndsTwoFramesLater) {
    TextureWarmReset(8);
    BinkWarmReset();
    Write("SCREEN.bik", MovieBytes(MovieShape()));
    Write("OTHER.bik", MovieBytes(MovieShape()));
    LevelMgr Mgr(nullptr);
    // A null name, as GetArenaIntroMovieName gives for an arena without a movie, must install
    // neither a movie nor the video hook.
    Mgr.StartBinkTextureMovie(nullptr);
    EXPECT_EQ(BinkIsPlaying(), 0);
    EXPECT_EQ(VideoTextureCallback, nullptr);
    Mgr.StartBinkTextureMovie("SCREEN");
    ASSERT_EQ(BinkIsPlaying(), 1);
    EXPECT_EQ(VideoTextureCallback, &JumbotronVideoCallback);
    EXPECT_EQ(JumbotronVideoCallback(nullptr), binkMovieObject->GetMovieTexture());
    Mgr.StartBinkTextureMovie("OTHER");  // the playing movie stays
    EXPECT_EQ(BinkIsPlayingFile("SCREEN"), 1);
    static int frames = 0;
    // The task adds one for every frame the thread system runs. It goes in just before
    // EndTextureMovie, so the count holds only the frames that call lets pass before it returns.
    ThreadInsertPriorityDebug("CountFrames", nullptr, nullptr, [](s_thread*, void*) { ++frames; }, nullptr, 100);
    Mgr.EndTextureMovie();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(VideoTextureCallback, nullptr);
    EXPECT_EQ(BinkIsPlaying(), 0);
    // The hook can still be called directly after the movie has ended, and then gives null and not
    // the old texture.
    EXPECT_EQ(JumbotronVideoCallback(nullptr), nullptr);
}

}  // namespace
