// The special-move camera: unknown shots and a missing archive, a shot built in code played to its
// end, the damping, fade, turn about the performer, look-at bone and field of view, and the skip names.
#include "game/GameCamera/GameSpecialCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Draw.h"
#include "engine/HAnimFormat.h"
#include "engine/HAnim.h"
#include "engine/NGC/NGC_File.h"
#include "game/QorLib.h"
#include "platform/vi/vi.h"
#include "game/GamePawn/GamePawn.h"
#include "platform/dvd/dvd.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/PhaWriter.h"
#include "tools/lib/WadBuilder.h"

namespace fs = std::filesystem;

namespace {

using Key = std::array<float, 4>;

// One keyed float track on a rig bone.
PhaChannel Track(uint32_t Bone, std::vector<float> Times, std::vector<Key> Values) {
    PhaChannel c;
    c.type = ANIM_FPOS;
    c.keyed = true;
    c.bone = Bone;
    c.times = std::move(Times);
    c.values = std::move(Values);
    return c;
}

// A disc holding "SMCAM.WAD" with one shot (bank 0, animation 0: what the table's one entry plays),
// unless the test leaves the archive out.
class SpecialCameraTest : public testing::Test {
protected:
    void MakeDisc(bool WithArchive, std::vector<PhaChannel> Channels, float Length) {
        char pattern[] = "/tmp/torvane-smcam-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        if (WithArchive) {
            PhaBank Bank;
            Bank.anims.push_back({"SHOT", 0, 0.0f, Length, 0.0f, std::move(Channels)});
            std::vector<uint8_t> Bytes = WadBuilder().Add("SMCAM", "PHA", PhaBytes(Bank), 0).End().Bytes();
            while (Bytes.size() % 32) Bytes.push_back(0);
            std::ofstream(fs::path(m_Disc) / "SMCAM.WAD", std::ios::binary)
                .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
        }
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        QorlibColdReset(VIDEO_MODE_640x480, nullptr);
        QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
        m_Cam.Init();
    }
    void TearDown() override {
        m_Cam.Deinit();
        g_Pawns[0] = nullptr;
        if (!m_Disc.empty()) fs::remove_all(m_Disc);
    }
    // The engine eye point in game units.
    static FVector Eye() {
        const s_Vector3& P = DrawContext.viewport->cameraPosition;
        return FVector(100.0f * P.x, 100.0f * P.y, 100.0f * P.z);
    }

    std::string m_Disc;
    GameSpecialCamera m_Cam;
};

TEST_F(SpecialCameraTest, UnknownShotPrintsAndStaysIdleAndNoArchiveMakesEveryShotUnknown) {
    MakeDisc(false, {}, 1.0f);
    EXPECT_EQ(m_Cam.m_wad, nullptr);
    ReportCapture Report;
    m_Cam.Setup(nullptr, FName_MatchIntroCam());
    EXPECT_NE(Report.Text().find("Unknown Camera MATCHINTROCAM\n"), std::string::npos);
    EXPECT_EQ(m_Cam.m_animating, 0);
    EXPECT_EQ(m_Cam.GetSpecialCameraID(FName("NONE")), 0);
    Report.Clear();
    m_Cam.Setup(nullptr, FName("NONE"));
    EXPECT_EQ(Report.Text(), "Unknown Camera NONE\n");
    EXPECT_EQ(m_Cam.m_animating, 0);
}

TEST_F(SpecialCameraTest, ShotPlacesItsFirstViewThenPlaysToItsEnd) {
    MakeDisc(true,
             {Track(0, {0.0f, 1.0f}, {{100.0f, 200.0f, 300.0f, 0}, {100.0f, 200.0f, 500.0f, 0}}),
              Track(1, {0.0f}, {{50.0f, 0.0f, 0.5f, 0}}), Track(4, {0.0f}, {{30.0f, 0, 0, 0}}),
              Track(5, {0.0f}, {{0.0f, 100.0f, 0.0f, 0}}), Track(9, {0.0f, 1.0f}, {{0.25f, 0, 0, 0}, {1.5f, 0, 0, 0}})},
             1.0f);
    ASSERT_NE(m_Cam.m_wad, nullptr);
    m_Cam.Setup(nullptr, FName("NONE"));
    ASSERT_EQ(m_Cam.m_animating, 1);
    // Time 0: the camera takes its track directly, no damping.
    EXPECT_NEAR(Eye().z, 300.0f, 1e-3f);
    EXPECT_EQ(DrawContext.viewport->hfov, 30.0f);
    EXPECT_EQ(DrawContext.viewport->fadeColor, 63u);
    EXPECT_EQ(DrawContext.viewport->nearZ, 0.5f);
    int Frames = 0;
    while (m_Cam.m_animating && Frames < 100) {
        m_Cam.Update(1.0f / 60.0f);
        ++Frames;
    }
    EXPECT_EQ(Frames, 61);  // the frame at the end itself still plays; the next one is past it
    EXPECT_EQ(m_Cam.m_HAnim, nullptr);
    // The last frame played: the fade clamped to full, the camera damped behind its track.
    EXPECT_EQ(DrawContext.viewport->fadeColor, 255u);
    EXPECT_LT(Eye().z, 500.0f - 49.0f);
}

TEST_F(SpecialCameraTest, ShotTurnsAroundThePawnAndAddsTheLookAtBone) {
    MakeDisc(true,
             {Track(0, {0.0f}, {{0.0f, 0.0f, 100.0f, 0}}), Track(5, {0.0f}, {{0.0f, 0.0f, 0.0f, 0}}),
              Track(6, {0.0f}, {{70.0f, 0, 0, 0}})},
             1.0f);
    AGamePawn Pawn;
    GiveMovementDefaults(Pawn);
    Pawn.Location = FVector(10.0f, 20.0f, 30.0f);
    Pawn.Rotation = FRotator(0.0f, -90.0f, 0.0f);
    g_Pawns[0] = &Pawn;
    m_Cam.Setup(nullptr, FName("NONE"));
    ASSERT_EQ(m_Cam.m_animating, 1);
    EXPECT_NEAR(Eye().x, 110.0f, 1e-2f);
    EXPECT_NEAR(Eye().y, 20.0f, 1e-2f);
    EXPECT_NEAR(Eye().z, 30.0f, 1e-2f);
    // Bone 70 is not on the pawn (it has no model): the look-at stays on the pawn.
    const s_Vector3& T = DrawContext.viewport->cameraTarget;
    EXPECT_NEAR(100.0f * T.x, 10.0f, 1e-2f);
    EXPECT_EQ(DrawContext.viewport->hfov, 16.03125f);
}

struct DampCase {
    float Distance, Expected;
};

class Dampening : public testing::TestWithParam<DampCase> {};

TEST_P(Dampening, DampedPointFollowsOnlyOutsideItsRadius) {
    FVector Centre(0.0f, 0.0f, 0.0f);
    GameSpecialCamera::UpdateDampening(Centre, FVector(GetParam().Distance, 0.0f, 0.0f), 20.0f, 0.5f);
    EXPECT_NEAR(Centre.x, GetParam().Expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(SpecialCamera, Dampening,
                         testing::Values(DampCase{20.4f, 0.0f}, DampCase{21.2f, 0.6f}, DampCase{19.0f, 0.0f}));

// The sample disc's shot archive: the finisher's shot plays its second and ends.
TEST(SampleDiscSpecialCamera, TheFinishersShotPlaysItsSecondAroundThePerformer) {
    ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    QorlibColdReset(VIDEO_MODE_640x480, nullptr);
    QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
    FileChangeDirectory("DATA");
    GameSpecialCamera Cam;
    Cam.Init();
    ASSERT_NE(Cam.m_wad, nullptr);
    EXPECT_EQ(Cam.GetSpecialCameraID(FName("Finisher_Cinema_Play")), 1);
    EXPECT_EQ(Cam.IsSpecialCameraSkip(FName("Finisher_Cinema_Skip")), 1);
    AGamePawn Pawn;
    GiveMovementDefaults(Pawn);
    Cam.Setup(&Pawn, FName("Finisher_Cinema_Play"));
    ASSERT_EQ(Cam.m_animating, 1);
    EXPECT_EQ(DrawContext.viewport->hfov, 52.0f);  // the shot's field of view
    int Frames = 0;
    while (Cam.m_animating && Frames < 200) {
        Cam.Update(1.0f / 60.0f);
        ++Frames;
    }
    EXPECT_EQ(Frames, 61);
    Cam.Deinit();
    EXPECT_EQ(Cam.m_wad, nullptr);
}

TEST(SpecialCameraNames, SkipNamesEndShotsAndOtherNamesDoNothing) {
    GameSpecialCamera Cam;
    EXPECT_EQ(Cam.IsSpecialCameraSkip(FName("Pin_Cinema_LeftSkip")), 1);
    EXPECT_EQ(Cam.IsSpecialCameraSkip(FName("TB_Win_02_CinemaSkip")), 1);
    EXPECT_EQ(Cam.IsSpecialCameraSkip(FName("SomethingElse")), 0);
    EXPECT_EQ(Cam.GetSpecialCameraID(FName("SomethingElse")), -1);
    EXPECT_EQ(Cam.IsSpecialCameraSkip(FName("NONE")), 0);
}

}  // namespace
