// The create-a-player screen flow: its first frame and camera moves, category changes, the title bar,
// save and leave, leave without saving, its fatal stops, a frame of it and its opaque preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/QorScene.h"
#include "engine/SymbolTrans.h"
#include "game/CAP/CapPreview.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "platform/gx/gx.h"
#include "platform/nand/nand.h"
#include "tests/game/CAP/CapBuilderRig.h"
#include "tests/support/SaveImage.h"
#include "tests/game/StateMgrs/ScreenFlows/CAPScreenFixture.h"

namespace {

class CAPScreenFlowTest : public CAPScreenTest {
protected:
    void SetUp() override {
        CAPScreenTest::SetUp();
        if (HasFatalFailure()) return;
        // The screen reads the fixture's menu as its own.
        WriteFile(m_Disc + "/DATA/" + kCapMenuFileName, CapMenuBytes(CAPFixtureMenu()));
        // Most cases here read the screen's state, not its picture: their frames are decoded and checked
        // but not drawn. A case that reads a picture draws again first.
        GXHostEnablePixels(GX_FALSE);
    }
    void TearDown() override {
        GXHostEnablePixels(GX_TRUE);
        CAPScreenTest::TearDown();
    }
    // The screen made, set up and run to its idle state.
    CAPScreenFlow& Start() {
        CAPScreen = new CAPScreenFlow;
        CAPScreen->initResources();
        m_State = State();
        Run();
        EXPECT_EQ(Now(), eCAPScreen_TransitionIn);
        Run();
        EXPECT_EQ(Now(), eCAPScreen_Idle);
        return *CAPScreen;
    }
    // One run of the screen and one frame of the engine (the render task ends the menu's slides).
    int Run(uint32_t pressed = 0) {
        RealDeltaTime = 1.0f / 30.0f;  // as the program's frame clock keeps it
        const int done = Step(*CAPScreen, pressed);
        Frame();
        return done;
    }
    // Runs with nothing pressed until the screen's clock has moved on by `seconds`.
    void Wait(float seconds) {
        const float until = CAPScreen->m_Time + seconds;
        while (CAPScreen->m_Time < until) Run();
    }
    // The last picture shown over the next `frames` frames, drawn with the pixels on; they go off again
    // after it.
    static ShownPicture Drawn(int frames) {
        GXHostEnablePixels(GX_TRUE);
        ShownPicture shown = ShownPicture::Over(frames);
        GXHostEnablePixels(GX_FALSE);
        return shown;
    }
    // The camera where it is at the screen's time, within the cosine table's step.
    void ExpectCamera(const s_Vector3& at) {
        CAPScreen->tickCamera();
        const s_Vector3& p = CAPScreen->getCameraLocation();
        EXPECT_NEAR(p.x, at.x, 2e-3f);
        EXPECT_NEAR(p.y, at.y, 2e-3f);
        EXPECT_NEAR(p.z, at.z, 2e-3f);
    }
};

TEST_F(CAPScreenFlowTest, TheFirstFrameStandsAtTheFullViewAndTheHeadListMovesTheCameraInASecond) {
    CAPScreenFlow& screen = Start();
    ExpectCamera(CAP_CameraLocations[eCAPCamera_Full]);
    Run(PAD_SHOULDER_R);  // the head category
    ASSERT_EQ(screen.m_CategorySelection, eCAPTopLevelMenu_Head);
    Run(PAD_A);  // into the hair list
    EXPECT_EQ(screen.m_CurrentCamera, eCAPCamera_Head);
    const s_Vector3 from = CAP_CameraLocations[eCAPCamera_Full], to = CAP_CameraLocations[eCAPCamera_Head];
    screen.m_Time = screen.m_CameraStartTime + 0.5f;
    ExpectCamera({(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2, 0});
    screen.m_Time = screen.m_CameraStartTime + 0.25f;
    screen.tickCamera();
    EXPECT_LT(std::fabs(screen.getCameraLocation().x - from.x), std::fabs(to.x - from.x) / 2) << "eases in";
    screen.m_Time = screen.m_CameraStartTime + 1.0f;
    ExpectCamera(to);
    // Back out of the hair list: the full view again.
    Wait(0.2f);
    Run(PAD_B);
    EXPECT_EQ(screen.m_CurrentCamera, eCAPCamera_Full);
}

TEST_F(CAPScreenFlowTest, TheCategoryButtonsWrapAroundAndRestWhileAValueListHidesTheTitle) {
    CAPScreenFlow& screen = Start();
    Run(PAD_SHOULDER_L);
    EXPECT_EQ(screen.m_CategorySelection, eCAPTopLevelMenu_Save);
    EXPECT_EQ(screen.m_LeftArrowStartTime, screen.m_Time);
    Run(PAD_SHOULDER_R);
    EXPECT_EQ(screen.m_CategorySelection, eCAPTopLevelMenu_Basic);
    // The body category's waist slider is a value row; the boots item opens a navigation list.
    Run(PAD_SHOULDER_R);
    Run(PAD_SHOULDER_R);
    ASSERT_EQ(screen.m_CategorySelection, eCAPTopLevelMenu_Body);
    // The head's colour item opens a colour row: the title fades out and the buttons rest.
    Run(PAD_SHOULDER_L);
    Run(PAD_DOWN);
    Run(PAD_A);
    Run();
    EXPECT_GE(screen.m_TitleFadeOutAnimTime, 0.0f);
    EXPECT_EQ(screen.m_TitleFadeInAnimTime, -1.0f);
    Wait(0.2f);
    Run(PAD_SHOULDER_R);
    EXPECT_EQ(screen.m_CategorySelection, eCAPTopLevelMenu_Head);
    // Back to the navigation list (through a bake of the restored colour): the title fades in again.
    Run(PAD_B);
    Run();
    Run();
    EXPECT_GE(screen.m_TitleFadeInAnimTime, 0.0f);
    EXPECT_EQ(screen.m_TitleFadeOutAnimTime, -1.0f);
}

TEST_F(CAPScreenFlowTest, SaveAndLeaveStoresTheSlotThenLeavesThroughTheTransition) {
    // A save file to write over: the save goes through without a question.
    ASSERT_TRUE(NANDHostUseTemporaryRoot());
    ASSERT_TRUE(SaveImageWrite(SaveImageBytes(SaveImageSample())));
    CAPScreenSaveSlot = 3;
    CAPScreenFlow& screen = Start();
    std::strncpy(g_GlobalCapModelInfo.modelName, "TESTER", sizeof g_GlobalCapModelInfo.modelName);
    g_GlobalCapModelInfo.waist_width = 1.0f;
    Run(PAD_SHOULDER_L);  // the save category
    Run(PAD_A);
    EXPECT_EQ(Now(), eCAPScreen_SaveAndQuitInit);
    std::vector<int32_t> seen = {Now()};
    int done = 0;
    for (int i = 0; i < 200 && !done; ++i) {
        done = Run();
        if (seen.back() != Now()) seen.push_back(Now());
    }
    ASSERT_EQ(done, 1);
    EXPECT_EQ(seen.front(), eCAPScreen_SaveAndQuitInit);
    EXPECT_EQ(seen[1], eCAPScreen_SaveAndQuitIdle);
    EXPECT_EQ(seen[2], eCAPScreen_SaveAndQuitOut);
    EXPECT_EQ(seen[3], eCAPScreen_TransitionOut);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MainMenu);
    const CAPModelInfo* saved = g_LoadSave.GetCapModelInfo(3);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->modelName, "TESTER");
    EXPECT_EQ(saved->waist_width, 1.0f);
    // The written file holds the record.
    const std::vector<uint8_t> file = SaveImageRead();
    EXPECT_NE(std::search(file.begin(), file.end(), std::begin("TESTER"), std::end("TESTER") - 1), file.end());
    EXPECT_EQ(CAPScreenThread, nullptr) << "the render task ends with the screen";
    EXPECT_EQ(DebugCapModel, nullptr);
}

TEST_F(CAPScreenFlowTest, LeavingWithoutSavingGoesStraightToTheTransitionAndKeepsTheSlot) {
    CAPScreenSaveSlot = 4;
    g_LoadSave.ReleaseCapModel(4);
    CAPScreenFlow& screen = Start();
    std::strncpy(g_GlobalCapModelInfo.modelName, "DROPPED", sizeof g_GlobalCapModelInfo.modelName);
    Run(PAD_SHOULDER_L);
    Run(PAD_DOWN);
    Run(PAD_A);
    EXPECT_EQ(Now(), eCAPScreen_TransitionOut);
    int done = 0;
    for (int i = 0; i < 200 && !done; ++i) done = Run();
    ASSERT_EQ(done, 1);
    EXPECT_EQ(screen.mNextScreen, eMenuScreen_MainMenu);
    EXPECT_STRNE(g_LoadSave.GetCapModelInfo(4)->modelName, "DROPPED");
}

TEST_F(CAPScreenFlowTest, TheScreenShowsItsBarsCategoriesNameAndMenu) {
    Start();
    std::strncpy(g_GlobalCapModelInfo.modelName, "TESTER", sizeof g_GlobalCapModelInfo.modelName);
    for (int i = 0; i < 20; ++i) Run();
    const ShownPicture shown = Drawn(5);
    SavePicture(shown, "cap_screen");
    ASSERT_GT(shown.width, 0u);
    // The test art is white but for the clear vignette: the highlighted first row in white, the other
    // four lowlit in grey, the title bar's band across the top; right of the list the preview's body.
    EXPECT_GT(shown.Count(0xFFFFFF, 110, 158, 370, 180, 40), 3000);
    EXPECT_GT(shown.Count(0x7F7F7F, 110, 198, 370, 340, 40), 15000);
    EXPECT_GT(shown.Count(0xFFFFFF, 0, 56, 640, 96, 80), 10000);
    EXPECT_GT(shown.Count(0xE0E0E0, 400, 150, 560, 360, 40), 5000) << "the preview";
}

// Coming back to the full view from the head view the preview plays its return from the head, from the
// feet view its return from the feet; each, once through, hands back to the idle by the animation's
// callback, and the idle plays on.
TEST_F(CAPScreenFlowTest, LeavingTheHeadOrFeetViewPlaysItsReturnAndThenTheIdleAgain) {
    // The bank index each symbol names.
    const auto index = [](uint32_t symbol) { return uint32_t(SymbolTransLookup(symbol) & 0xFFFF); };
    const struct {
        const char* view;
        int categoryPresses, downs;  // from the basic category to the item that turns the camera
        eCAPCamera_t camera;
        uint32_t back;
    } cases[] = {{"head", 1, 0, eCAPCamera_Head, kCAPAnimFromHead}, {"feet", 2, 2, eCAPCamera_Feet, kCAPAnimFromFeet}};
    for (const auto& c : cases) {
        CAPScreenFlow& screen = Start();
        DeltaTimeScale = 8.0f;  // the animations run eight times as fast, the screen's clock as ever
        ASSERT_NE(DebugCapModel, nullptr);
        s_hmodel* torso = DebugCapModel->m_MeshList[eCMT_TORSO].m_hmodel;
        ASSERT_NE(torso, nullptr);
        const auto playing = [&] { return torso->layer[ANIM_LAYER_PRIMARY].hanim; };
        for (int i = 0; i < c.categoryPresses; ++i) Run(PAD_SHOULDER_R);
        for (int i = 0; i < c.downs; ++i) Run(PAD_DOWN);
        Run(PAD_A);
        ASSERT_EQ(screen.m_CurrentCamera, c.camera) << c.view;
        Wait(0.2f);
        Run(PAD_B);
        ASSERT_EQ(screen.m_CurrentCamera, eCAPCamera_Full) << c.view;
        ASSERT_NE(playing(), nullptr) << c.view;
        EXPECT_EQ(playing(), DebugCapModel->m_currentAnim) << c.view;
        EXPECT_EQ(uint32_t(playing()->index), index(c.back)) << c.view;
        // It plays once through; then the idle takes over from its start.
        const float end = playing()->timeEnd;
        float last = playing()->time;
        for (int frame = 0; frame < 600 && uint32_t(playing()->index) == index(c.back); ++frame) {
            last = playing()->time;
            Run();
            ASSERT_NE(playing(), nullptr) << c.view;
        }
        EXPECT_GT(last, end - 0.2f) << c.view;
        EXPECT_EQ(playing(), DebugCapModel->m_currentAnim) << c.view;
        EXPECT_EQ(uint32_t(playing()->index), index(kCAPAnimToFull)) << c.view;
        EXPECT_LT(playing()->time - playing()->timeStart, 0.2f) << c.view;
        // The idle loops on without handing over again.
        bool looped = false;
        for (int frame = 0; frame < 300 && !looped; ++frame) {
            const float before = playing()->time;
            Run();
            looped = playing()->time < before;
        }
        EXPECT_TRUE(looped) << c.view;
        EXPECT_EQ(uint32_t(playing()->index), index(kCAPAnimToFull)) << c.view;
        ScreenRelease(CAPScreen);
        DeltaTimeScale = 1.0f;
    }
}

// The set draws in the scene's tasks before the screen's own render task: each frame's view is already
// the camera's of that frame when the tasks start, so the preview never slides on its set while the
// camera moves.
TEST_F(CAPScreenFlowTest, TheSetIsSeenFromTheFramesCameraWhileTheCameraMoves) {
    CAPScreenFlow& screen = Start();
    Run(PAD_SHOULDER_R);
    Run(PAD_A);  // into the hair list: the camera moves to the head view
    ASSERT_EQ(screen.m_CurrentCamera, eCAPCamera_Head);
    for (int frame = 0; frame < 12; ++frame) {
        Step(screen);
        s_Vector3 seen;
        DrawGetCamera(nullptr, &seen);
        screen.tickCamera();  // where the camera is at this frame's time
        const s_Vector3 at = screen.getCameraLocation();
        EXPECT_EQ(seen.x, at.x) << frame;
        EXPECT_EQ(seen.y, at.y) << frame;
        EXPECT_EQ(seen.z, at.z) << frame;
        EXPECT_NE(at.z, CAP_CameraLocations[eCAPCamera_Head].z) << "still moving at " << frame;
        Frame();
    }
}

// The set the preview stands in fills the view of each camera: no pixel is left at the clear colour,
// none cut away by the cameras' near or far plane.
TEST_F(CAPScreenFlowTest, TheSetFillsTheViewOfEveryCamera) {
    CAPScreenFlow& screen = Start();
    const struct {
        eCAPCamera_t camera;
        const char* picture;
    } cases[] = {{eCAPCamera_Head, "cap_set_head"}, {eCAPCamera_Feet, "cap_set_feet"}, {eCAPCamera_Full, "cap_set_full"}};
    for (const auto& c : cases) {
        screen.setCamera(c.camera);
        Wait(1.05f);  // the move's second
        const ShownPicture shown = Drawn(2);
        SavePicture(shown, c.picture);
        ASSERT_GT(shown.width, 0u);
        EXPECT_EQ(shown.Count(0x000000, 0, 0, int(shown.width), int(shown.height), 3), 0) << c.picture;
    }
}

// The preview hides what stands behind it. The screen's flat drawing leaves blending on and the body's
// texture carries the specular in its alpha, yet with the set off the preview's body shows no black from
// behind it. (Its faces in shade are dark, but keep their colour: the ambient alone lights them.)
TEST_F(CAPScreenFlowTest, ThePreviewIsDrawnOpaque) {
    PrepareCapSlots();  // as the front end has them: the bake has its slot's texture
    Start();
    Wait(0.2f);
    QorScene.SetEnable(0);
    const ShownPicture shown = Drawn(2);
    QorScene.SetEnable(1);
    SavePicture(shown, "cap_preview_alone");
    ASSERT_GT(shown.width, 0u);
    // The torso, between the arms and above the legs.
    constexpr int x0 = 412, x1 = 448, y0 = 200, y1 = 330;
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &shown.rgb[(size_t(y) * shown.width + size_t(x)) * 3];
            dark += std::max({p[0], p[1], p[2]}) < 20;
        }
    EXPECT_LT(dark, (x1 - x0) * (y1 - y0) / 20);
}

using CAPScreenFlowDeathTest = CAPScreenFlowTest;

TEST_F(CAPScreenFlowDeathTest, ASecondScreenSavingWithoutASlotOrLeavingWithoutTheTransitionStops) {
    CAPScreen = new CAPScreenFlow;
    EXPECT_DEATH(CAPScreenFlow second, "CAPScreenFlow re-initialized before being released.");
    delete CAPScreen;
    CAPScreen = nullptr;

    Start();
    CAPScreenSaveSlot = -1;
    Run(PAD_SHOULDER_L);
    Run(PAD_A);
    EXPECT_DEATH(Run(), "CAPScreenSaveSlot");
    ScreenRelease(CAPScreen);

    Start();
    Run(PAD_SHOULDER_L);
    // Leaving without saving needs the transition screen.
    Run(PAD_DOWN);
    Run(PAD_A);
    ASSERT_EQ(Now(), eCAPScreen_TransitionOut);
    TransitionScreen->freeResources();
    delete TransitionScreen;
    TransitionScreen = nullptr;
    EXPECT_DEATH(Run(), "Transition Screen not initialized!");
}

}  // namespace
