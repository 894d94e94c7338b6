// The resource viewer's particle view: the emitter's flight and return, the play dialog's Play and Stop,
// the floor grid and the particles in the frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/ParticleSystem.h"
#include "engine/ParticleSystemEditor.h"
#include "engine/QorMalloc.h"
#include "engine/RViewer.h"
#include "engine/RViewerViews.h"
#include "platform/vi/vi.h"
#include "tests/engine/ui/RViewerFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/RisingSparks.h"
#include "tools/lib/PatWriter.h"

namespace {

// Checks the particle view from two sides. Two tests set a camera and a fixed time step and call
// the emitter's move directly; the other two run the whole view, with scripted steps acting from
// inside its frames. The emitter's parameters, position and velocity are globals, so a test that
// moves it first fills in the parameters and applies them through the edit callback, which is how
// the velocity takes effect. The view finds its system by name, so the sparks have to be
// registered before it opens.
class RViewerParSysTest : public RViewerScriptTest {
protected:
    // Registers "FX": red line particles thrown upwards from a small box.
    static void RegisterFx() {
        // The vector ends with this helper, so the bytes are copied into an engine allocation for
        // the loader. A failed ASSERT here leaves only the helper; the calling test goes on.
        const std::vector<uint8_t> b = PatBytes(RisingSparks());
        void* block = QorMalloc(uint32_t(b.size()), "Test", "RViewerParSysTest", __LINE__);
        std::memcpy(block, b.data(), b.size());
        ASSERT_NE(ParticleSystemAttrLoad("FX", block, 0, uint32_t(b.size())), nullptr);
    }
    static void LookFromTheViewsStart() {
        // The eye stands at z = 5 and looks towards -z: an emitter with negative z velocity flies
        // away from it, and one at z = 50 is behind it.
        const s_Vector3 eye = {0.0f, 1.0f, 5.0f, 0.0f}, target = {0.0f, 0.0f, 0.0f, 0.0f};
        s_Matrix4 camera;
        Matrix4LookAt(&camera, &eye, &target);
        DrawSetCamera(&camera, &eye, &target);
    }
};

TEST_F(RViewerParSysTest, AnEmitterFlyingAwayLeavesTheViewAndStartsAgainAtTheOrigin) {
    LookFromTheViewsStart();
    ParSysParms = {};
    ParSysParms.velocity = {0.0f, 0.0f, -1.0f, 0.0f};
    ParSysPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    EditParSysParmsCallback(STRUCT_EDIT_APPLY);
    DeltaTime = 1.0f / 60.0f;
    float farthest = 0.0f;
    bool restarted = false;
    // The bound keeps a missing restart from hanging the test: 200000 steps of 1/60 s at speed 1
    // are about 3333 units.
    for (int step = 0; step < 200000 && !restarted; ++step) {
        const float before = ParSysPosition.z;
        RViewerParSysMoveEmitter(0);
        // The exact comparison works because a restart puts the emitter at 0 itself, while the
        // first step of the flight already takes it to -1/60.
        if (ParSysPosition.z == 0.0f) {
            restarted = true;
        } else {
            ASSERT_LT(ParSysPosition.z, before);
            farthest = ParSysPosition.z;
        }
    }
    EXPECT_TRUE(restarted);
    EXPECT_LT(farthest, -5.0f);  // well past the grid before it went out of view
    EXPECT_EQ(ParSysPosition.x, 0.0f);
    EXPECT_EQ(ParSysVelocity.z, -1.0f);  // flies again with the edited velocity
}

TEST_F(RViewerParSysTest, EditingMovesTheEditorsLayersAndBringsThemBack) {
    LookFromTheViewsStart();
    ParSysEditorStartup(0);
    ParSysParms = {};
    ParSysParms.velocity = {0.0f, 0.0f, -1.0f, 0.0f};
    EditParSysParmsCallback(STRUCT_EDIT_APPLY);
    // The editing path is timed by the real frame time, where the flight test above sets
    // DeltaTime.
    RealDeltaTime = 1.0f / 60.0f;
    const s_Vector3 out = {0.0f, 0.0f, 50.0f, 0.0f};  // behind the camera
    ParSysEditorSetPosition(&out);
    RViewerParSysMoveEmitter(1);
    s_Vector3 pos;
    ParSysEditorGetPosition(&pos);
    // One call both brings the layers back to the origin and moves them on: 0 + (-1 x 1/60).
    EXPECT_FLOAT_EQ(pos.z, -1.0f / 60.0f);
    ParSysEditorShutdown();
}

TEST_F(RViewerParSysTest, TheViewPlaysStopsAndReplaysOverItsGrid) {
    RegisterFx();
    Picture shown;
    VIHostSetDisplay(Picture::Read, &shown);
    Picture playing;
    bool stoppedEmpty = false, replayed = false;
    Script({Wait(40), Do([&] {
                // Copied, because the display callback goes on writing later frames into the same
                // picture.
                playing = shown;
                EXPECT_NE(RViewerParticleSystem, nullptr);
                // Stands in for a click on Stop. The view answers the state in its own loop, so
                // the result is read after a wait.
                PlayDialogState = PLAY_DIALOG_STOP;
            }),
            Wait(2), Do([&] {
                stoppedEmpty = RViewerParticleSystem == nullptr;
                PlayDialogState = PLAY_DIALOG_PLAY;
            }),
            Wait(2), Do([&] {
                replayed = RViewerParticleSystem != nullptr;
                CancelMenuFunc(nullptr);
            })});
    // The view takes a writable name and reduces it to the registered one, "fx.pat" to "FX".
    char name[] = "fx.pat";
    RViewerViewParSys(name, 0);
    EXPECT_EQ(Remaining(), 0u);
    EXPECT_TRUE(stoppedEmpty);
    EXPECT_TRUE(replayed);
    EXPECT_EQ(RViewerParticleSystem, nullptr);
    EXPECT_EQ(ParticleSystemList.next, nullptr);
    ASSERT_GT(playing.width, 0u);
    playing.SaveForLooking("particle_view.ppm");
    const uint32_t w = playing.width, h = playing.height;
    // The grid lies below the middle of the frame, the particles rise from its centre.
    EXPECT_GT(playing.Count(0, h / 2, w, h, false), 200);
    // The middle third across and the middle half down: in a 640 x 480 frame, x from 213 to 426
    // and y from 120 to 360.
    EXPECT_GT(playing.Count(w / 3, h / 4, 2 * w / 3, 3 * h / 4, true), 10);
}

TEST_F(RViewerParSysTest, AMissingSystemIsReportedAndTheViewReturns) {
    ReportCapture report;
    char name[] = "nothing.pat";
    // Far longer than the view should last. Steps still remaining afterwards show that it returned
    // by itself, not at the script's request.
    Script({Wait(1000)});
    RViewerViewParSys(name, 0);
    EXPECT_NE(report.Text().find("RViewer: unable to load NOTHING\n"), std::string::npos) << report.Text();
    EXPECT_GT(Remaining(), 0u);
}

}  // namespace
