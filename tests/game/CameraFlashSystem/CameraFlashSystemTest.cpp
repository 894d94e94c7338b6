// Camera flashes: start-up and shut-down, the slots' timing, placement in the visible part of a section,
// the search when nothing is in view, the order table, the fading quad and the screen offsets.
#include "game/CameraFlashSystem/CameraFlashSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "tests/game/CrowdSystem/CrowdFixture.h"

namespace {

class CameraFlashTest : public CrowdTest {
protected:
    void SetUp() override {
        CrowdTest::SetUp();
        GEngineLoop.m_ActualGameDelta = 1.0f / 60.0f;
        // The search's section carries over from one start-up to the next, as it does from match to match
        // in the game: each case starts from the first, as the program does.
        CameraFlashSetCurrentSection(0);
    }
    void TearDown() override {
        CameraFlashShutdown();
        CrowdTest::TearDown();
    }
    // Every entry of the order table names `section`.
    static void OrderOf(int32_t section) {
        int32_t order[CAMERA_FLASH_SECTIONS];
        for (int32_t& o : order) o = section;
        CameraFlashSetSectionOrder(order);
    }
    static std::vector<int32_t> Order() {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < CAMERA_FLASH_SECTIONS; ++i) out.push_back(CameraFlashSectionOrderAt(i));
        return out;
    }
    // The order table that `draws` numbers of the generator seeded with `seed` leave: the last 36, mod 36.
    static std::vector<int32_t> OrderAfter(uint32_t seed, int draws) {
        QorSRand(seed);
        std::vector<uint32_t> all;
        for (int i = 0; i < draws; ++i) all.push_back(QorRand());
        std::vector<int32_t> out;
        for (size_t i = all.size() - CAMERA_FLASH_SECTIONS; i < all.size(); ++i) out.push_back(int32_t(all[i] % 36));
        return out;
    }
    static s_thread* FindTask(const char* name) {
        for (s_thread* t = ThreadFirst(); t; t = t->Next())
            if (std::strncmp(t->name, name, THREAD_NAME_LENGTH) == 0) return t;
        return nullptr;
    }
    // A system whose three slots wait to place a flash.
    static CameraFlashSystem& Waiting() {
        CameraFlashStartup();
        for (FCameraFlash& f : CameraFlashSys->mActiveCameraFlashes) f.Lifetime = 0.0f, f.TimeTilNextFlash = -1.0f;
        return *CameraFlashSys;
    }
};

TEST_F(CameraFlashTest, StartupLoadsTheTextureStartsTheTaskAndShutdownReleasesThem) {
    s_texture* texture = RegisterTexture("FX_CAMERAFLASH_E", 32, 32);
    QorSRand(5);
    CameraFlashStartup();
    ASSERT_NE(CameraFlashSys, nullptr);
    EXPECT_EQ(G_FlashMaterialLow, texture);
    EXPECT_EQ(G_FlashMaterialHigh, nullptr);
    EXPECT_FALSE(CameraFlashSys->bIsLowOn);
    EXPECT_FALSE(CameraFlashSys->bIsHighOn);
    for (const FCameraFlash& f : CameraFlashSys->mActiveCameraFlashes) {
        EXPECT_EQ(f.Lifetime, 0.0f);
        EXPECT_GE(f.TimeTilNextFlash, 0.025f);
        EXPECT_LT(f.TimeTilNextFlash, 0.1f);
    }
    // Three waits drawn, then 36 independent draws for the order.
    EXPECT_EQ(Order(), OrderAfter(5, 3 + 36));
    const s_thread* task = FindTask("CameraFlashUpdateThread");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->priority, 5099u);
    EXPECT_EQ(task->record, CameraFlashSys);
    CameraFlashShutdown();
    EXPECT_EQ(CameraFlashSys, nullptr);
    EXPECT_EQ(G_FlashMaterialLow, nullptr);
    EXPECT_EQ(FindTask("CameraFlashUpdateThread"), nullptr);
}

TEST_F(CameraFlashTest, SectionsOnTheFarSideMirrorTheNearOnesInX) {
    for (int32_t k = 0; k < CAMERA_FLASH_SECTIONS / 2; ++k) {
        s_Vector3 a0, a1, b0, b1;
        CameraFlashSectionCorners(k, &a0, &a1);
        CameraFlashSectionCorners(k + 18, &b0, &b1);
        EXPECT_EQ(b0.x, -a0.x) << k;
        EXPECT_EQ(b1.x, -a1.x) << k;
        EXPECT_EQ(b0.y, a0.y) << k;
        EXPECT_EQ(b1.z, a1.z) << k;
    }
    s_Vector3 c0, c1;
    CameraFlashSectionCorners(16, &c0, &c1);
    EXPECT_EQ(c0.x, 41.6f);
    EXPECT_EQ(c1.z, -54.0f);
}

TEST_F(CameraFlashTest, NothingMovesWhileTheLowModeIsOffOrTheGameIsPaused) {
    RegisterTexture("FX_CAMERAFLASH_E", 32, 32);
    LookAt({38, 16, 0, 0}, {38, 16, 30, 0});
    const struct {
        const char* Rule;
        bool low, paused, texture;
    } Cases[] = {{"low mode off", false, false, true},
                 {"paused", true, true, true},
                 {"no flash texture", true, false, false}};
    for (const auto& c : Cases) {
        CameraFlashSystem& flashes = Waiting();
        if (!c.texture) G_FlashMaterialLow = nullptr;
        flashes.mActiveCameraFlashes[0].Lifetime = 0.05f;
        flashes.SetLowFlashes(c.low);
        SetGamePause(c.paused ? 1 : 0);
        const int32_t section = CameraFlashCurrentSection();
        flashes.Update();
        EXPECT_EQ(flashes.mActiveCameraFlashes[0].Lifetime, 0.05f) << c.Rule;
        EXPECT_EQ(flashes.mActiveCameraFlashes[1].TimeTilNextFlash, -1.0f) << c.Rule;
        EXPECT_EQ(CameraFlashCurrentSection(), section) << c.Rule;
        SetGamePause(0);
        CameraFlashShutdown();
    }
}

TEST_F(CameraFlashTest, AFlashIsAnUprightQuadAcrossTheViewSizedByItsTexture) {
    RegisterTexture("FX_CAMERAFLASH_E", 32, 16);
    LookAt({38, 16, 0, 0}, {38, 16, 30, 0});  // along +z, section 11 ahead
    CameraFlashSystem& flashes = Waiting();
    OrderOf(11);
    FCameraFlash& flash = flashes.mActiveCameraFlashes[0];
    flashes.CreateFlashLow(flash);
    EXPECT_EQ(flash.Lifetime, 0.1f);
    EXPECT_EQ(flash.Alpha, 1.0f);
    EXPECT_EQ(flash.Color, 0xFFFFFFFFu);
    EXPECT_GE(flash.TimeTilNextFlash, 0.025f);
    EXPECT_LT(flash.TimeTilNextFlash, 0.1f);
    EXPECT_EQ(CameraFlashCurrentSection(), 1);
    s_Vector3 c0, c1;
    CameraFlashSectionCorners(11, &c0, &c1);
    EXPECT_GE(flash.Position.x, c0.x);
    EXPECT_LE(flash.Position.x, c1.x);
    EXPECT_GE(flash.Position.y, c0.y);
    EXPECT_LE(flash.Position.y, c1.y);
    EXPECT_LE(flash.Position.z, c0.z);
    EXPECT_GE(flash.Position.z, c1.z);
    // 32 x 16 texels at 0.03 a texel: 0.96 wide across x, 0.48 tall.
    EXPECT_NEAR(flash.coords[0].x - flash.coords[1].x, 0.96f, 1e-5f);
    EXPECT_NEAR(flash.coords[2].y - flash.coords[1].y, 0.48f, 1e-5f);
    EXPECT_NEAR(flash.coords[0].z, flash.coords[1].z, 1e-5f);
    EXPECT_NEAR(flash.coords[3].x, flash.coords[0].x, 1e-5f);
    EXPECT_NEAR((flash.coords[0].x + flash.coords[2].x) * 0.5f, flash.Position.x, 1e-5f);
    const s_uv uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(flash.uvs[k].u, uvs[k].u) << k;
        EXPECT_EQ(flash.uvs[k].v, uvs[k].v) << k;
    }
}

TEST_F(CameraFlashTest, WithEverySectionBehindTheCameraEachWaitingSlotTriesAFullRoundEveryFrame) {
    RegisterTexture("FX_CAMERAFLASH_E", 32, 32);
    LookAt({0, 5, 70, 0}, {0, 5, 100, 0});  // every section lies behind
    CameraFlashSystem& flashes = Waiting();
    flashes.SetLowFlashes(true);
    CameraFlashSetCurrentSection(7);
    QorSRand(9);
    flashes.Update();
    // Each of the three slots wrapped round the table once and refilled it: 3 x 36 draws.
    EXPECT_EQ(Order(), OrderAfter(9, 3 * 36));
    EXPECT_EQ(CameraFlashCurrentSection(), 7);
    for (const FCameraFlash& f : flashes.mActiveCameraFlashes) {
        EXPECT_LE(f.Lifetime, 0.0f);
        EXPECT_LE(f.TimeTilNextFlash, 0.0f);  // tried again next frame
    }
}

TEST_F(CameraFlashTest, ASectionPartlyOffScreenGetsFlashesOnlyInItsVisibleFraction) {
    RegisterTexture("FX_CAMERAFLASH_E", 32, 32);
    s_Vector3 c0, c1;
    CameraFlashSectionCorners(11, &c0, &c1);
    LookAt({30, 15, 20, 0}, c0);  // the first corner in the middle, the second far beyond a side
    CameraFlashSystem& flashes = Waiting();
    OrderOf(11);
    s_Vector3 s0, s1;
    ASSERT_GT(DrawWorld2Screen(&s0, &c0), 0.0f);
    ASSERT_GT(DrawWorld2Screen(&s1, &c1), 0.0f);
    const float width = float(DrawContext.screenSize.x);
    ASSERT_TRUE(s1.x < 0.0f || s1.x > width) << s1.x;
    ASSERT_TRUE(s0.x > 0.0f && s0.x < width) << s0.x;
    const float visible = (s1.x < 0.0f ? s0.x : width - s0.x) / std::fabs(s1.x - s0.x);
    float least = 1.0f, most = 0.0f;
    for (int i = 0; i < 200; ++i) {
        OrderOf(11);  // a wrap refills the table
        FCameraFlash& flash = flashes.mActiveCameraFlashes[0];
        flashes.CreateFlashLow(flash);
        ASSERT_EQ(flash.Lifetime, 0.1f);
        const float along = (flash.Position.x - c0.x) / (c1.x - c0.x);
        // Depth takes the same visible fraction, from a draw of its own.
        const float deep = (flash.Position.z - c0.z) / (c1.z - c0.z);
        EXPECT_GE(deep, 0.0f) << i;
        EXPECT_LE(deep, visible + 1e-4f) << i;
        least = std::fmin(least, along);
        most = std::fmax(most, along);
    }
    EXPECT_LE(most, visible + 1e-4f);
    EXPECT_GT(most, visible * 0.9f);
    EXPECT_LT(least, visible * 0.1f);
}

TEST_F(CameraFlashTest, WrappingTheOrderTableRefillsItEvenWhenAFlashIsPlaced) {
    RegisterTexture("FX_CAMERAFLASH_E", 32, 32);
    LookAt({38, 16, 0, 0}, {38, 16, 30, 0});
    CameraFlashSystem& flashes = Waiting();
    OrderOf(11);
    CameraFlashSetCurrentSection(35);
    QorSRand(3);
    flashes.CreateFlashLow(flashes.mActiveCameraFlashes[0]);
    EXPECT_EQ(flashes.mActiveCameraFlashes[0].Lifetime, 0.1f);
    EXPECT_EQ(CameraFlashCurrentSection(), 0);
    // Three draws place the flash, one sets the wait, then the 36 of the new order.
    EXPECT_EQ(Order(), OrderAfter(3, 4 + 36));
    // Without a wrap the order stays.
    OrderOf(11);
    flashes.CreateFlashLow(flashes.mActiveCameraFlashes[1]);
    EXPECT_EQ(Order(), std::vector<int32_t>(36, 11));
}

TEST_F(CameraFlashTest, SlotsShowATenthOfASecondFadingThenWait) {
    RegisterTexture("FX_CAMERAFLASH_E", 32, 32);
    LookAt({38, 16, 0, 0}, {38, 16, 30, 0});
    CameraFlashSystem& flashes = Waiting();
    OrderOf(11);
    flashes.SetLowFlashes(true);
    FCameraFlash& slot = flashes.mActiveCameraFlashes[0];
    flashes.Update();  // placed now, first drawn next frame
    EXPECT_EQ(slot.Alpha, 1.0f);
    EXPECT_EQ(slot.Lifetime, 0.1f);
    std::vector<float> alphas;
    for (int f = 0; f < 7; ++f) {
        slot.TimeTilNextFlash = 1.0f;  // keep the slot from placing again
        flashes.Update();
        alphas.push_back(slot.Alpha);
    }
    // Each shown frame recomputes the opacity; once it was 0.2 or less the flash is not drawn again.
    const float frame = 1.0f / 60.0f;
    ASSERT_EQ(alphas.size(), 7u);
    for (int f = 0; f < 5; ++f) EXPECT_NEAR(alphas[size_t(f)], (0.1f - frame * float(f + 1)) / 0.1f, 1e-4f) << f;
    EXPECT_EQ(alphas[5], alphas[4]);
    EXPECT_LE(slot.Lifetime, 0.0f);
    EXPECT_NEAR(slot.TimeTilNextFlash, 1.0f - frame, 1e-6f);
}

TEST_F(CameraFlashTest, AFlashJustAboveTheLimitIsDrawnOnceMoreAndTheDrawStateComesBack) {
    RegisterTexture("FX_CAMERAFLASH_E", 32, 32);
    CameraFlashSystem& flashes = Waiting();
    FCameraFlash flash = {};
    flash.Alpha = 0.21f;
    flash.Lifetime = 0.015f;
    flash.Color = 0xFFFFFFFF;
    const uint32_t combine = DrawContext.combineMode, cull = DrawContext.cullMode, zmode = DrawContext.zBufferMode,
                   projection = DrawContext.projectionMode;
    flashes.RenderFlash(flash);
    EXPECT_NEAR(flash.Alpha, 0.15f, 1e-6f);
    flash.Lifetime = 0.01f;
    flashes.RenderFlash(flash);
    EXPECT_NEAR(flash.Alpha, 0.15f, 1e-6f);  // not drawn: the opacity stays
    EXPECT_EQ(DrawContext.combineMode, combine);
    EXPECT_EQ(DrawContext.cullMode, cull);
    EXPECT_EQ(DrawContext.zBufferMode, zmode);
    EXPECT_EQ(DrawContext.projectionMode, projection);
}

TEST(CameraFlashScreen, OffsetsCountHowFarAPointLiesBeyondTheScreen) {
    DrawContext.screenSize = {640, 480};
    const struct {
        const char* Rule;
        float x, y, outX, outY;
    } Cases[] = {
        {"inside", 320, 240, 0, 0},           {"the top left corner is on screen", 0, 0, 0, 0},
        {"the far corner is on screen", 640, 480, 0, 0}, {"left and below", -5, 490, 5, 10},
        {"right and above", 645, -1, 5, 1},
    };
    for (const auto& c : Cases) {
        float x = -1, y = -1;
        GetScreenPositionOffsets({c.x, c.y, 1, 0}, x, y);
        EXPECT_EQ(x, c.outX) << c.Rule;
        EXPECT_EQ(y, c.outY) << c.Rule;
    }
}

TEST(CameraFlashOrder, EachEntryIsAnIndependentDraw) {
    QorSRand(1);
    GetRandomSelectionOrder();
    QorSRand(1);
    for (int32_t i = 0; i < CAMERA_FLASH_SECTIONS; ++i) EXPECT_EQ(CameraFlashSectionOrderAt(i), int32_t(QorRand() % 36)) << i;
}

}  // namespace
