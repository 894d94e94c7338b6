// The resource viewer's world view on the sample disc's world archive: where it starts, the point light
// following the sphere, the Mode menu and the speed level kept from one world view to the next, the
// clean-up at its end; the object mode's driving and chase camera; and the texture projection the model
// view starts from its projector light.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/Data.h"
#include "engine/Fade.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/RViewer.h"
#include "engine/RViewerWorld.h"
#include "engine/SceneLights.h"
#include "engine/Shadow.h"
#include "engine/TrackBall.h"
#include "engine/World.h"
#include "tests/engine/ui/RViewerFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

constexpr uint32_t PAD_SPEED = 0x00200000;

// The bytes the system heaps hand out at the moment.
uint64_t Held() { return uint64_t(MainSystemHeap.mUsedMem) + MainSystemExtraHeap.mUsedMem; }

class RViewerWorldTest : public RViewerScriptTest {
protected:
    void SetUp() override {
        RViewerScriptTest::SetUp();
        EditModeMenuFunc(&EditModeMenuItems[0]);
    }
    // The world list's one row chosen once it shows.
    static Step ChooseFirst() {
        return [] {
            if (!OpenFileDialogPtr || ListDialogState != LIST_DIALOG_STATE_IDLE || OpenFileDialogFileListSize < 1)
                return false;
            ListDialogSelection = 0;
            ListDialogState = LIST_DIALOG_STATE_SELECT;
            return true;
        };
    }
    // Waits until the world view has started (its sphere is loaded).
    static Step Started() {
        return [] { return RVModelLocals.hmodel != nullptr && RViewerCancel == 0; };
    }
    // The sample world's archive loaded through File / Open, then View / World.
    static std::vector<Step> OpenWorld() {
        return {Post(RV_EVENT_OPEN_WAD), Choose("[data]"), Choose("[levels]"), Choose("arenaw.wad"),
                [] { return RViewerWadCount == 1; }, Post(RV_EVENT_VIEW_WORLD)};
    }
    static bool Near(const s_Vector3& a, const s_Vector3& b, float tolerance = 1e-3f) {
        return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
    }
};

// What the view holds while it runs and after it ends.
struct Seen {
    bool started = false, followed = false, placed = false, cleaned = false;
    std::string sphere;
    s_Vector3 pos{}, camera{};
    float farZ = 0.0f, fadeTime = 0.0f;
    e_FADE_TYPE fade = FADE_OUT;
    bool trackball = false, rendering = false, cameraTicked = false;
    float cacheMin = 0.0f, cacheMax = 0.0f;
    bool shadowOnSphere = false;
    long lightsBefore = 0, lightsAfter = 0;
    bool lightAddedAfter = false;
};

TEST_F(RViewerWorldTest, TheViewStartsAtItsPointTheLightFollowsTheSphereAndTheEndFreesEverything) {
    ReportCapture report;
    Seen seen;
    const s_Vector3 moved = {-790.0f, 3.0f, 612.0f, 0.0f};
    std::vector<Step> steps;
    Append(steps, OpenWorld());
    seen.lightsBefore = SceneLightsGetMax();
    Append(steps, {ChooseFirst(), Started(), Wait(2), [&] {
                       s_rvlocals& l = RVModelLocals;
                       seen.started = true;
                       seen.sphere = l.hmodel->model && l.hmodel->model->dataEntry ? l.hmodel->model->dataEntry->name : "";
                       seen.pos = l.pos;
                       DrawGetCamera(nullptr, &seen.camera);
                       seen.farZ = DrawContext.viewport->farZ;
                       seen.fade = FadeType;
                       seen.fadeTime = FadeTime;
                       seen.trackball = TrackballUiThreadPtr != nullptr && TrackBallEnabled;
                       seen.rendering = WorldRenderEnabled != 0;
                       seen.cameraTicked = (EditModeMenuItems[0].flags & MENU_ITEM_CHECKED) &&
                                           !(EditModeMenuItems[1].flags & MENU_ITEM_CHECKED);
                       if (l.cache) seen.cacheMin = l.cache->bounds[0].x, seen.cacheMax = l.cache->bounds[1].z;
                       seen.shadowOnSphere = l.textureProject && l.textureProject->position == &l.pos &&
                                             l.textureProject->radius == 1.0f && l.textureProject->cacheList[0] == l.cache &&
                                             l.textureProject->modelList[0].hmodel == l.hmodel;
                       l.pos = moved;
                       return true;
                   },
                   Wait(2), [&] {
                       const s_rvlocals& l = RVModelLocals;
                       seen.followed = l.pointLight && Near(l.pointLight->position, {-790.0f, 7.0f, 612.0f, 0.0f});
                       const float* m = l.hmodel->worldMatrix.element;
                       seen.placed = Near({m[3], m[7], m[11], 0.0f}, moved);
                       CancelMenuFunc(nullptr);
                       return true;
                   },
                   [&] {
                       if (!OpenFileDialogPtr) return false;
                       const s_rvlocals& l = RVModelLocals;
                       seen.cleaned = !l.hmodel && !l.cache && !l.textureProject && !l.pointLight && SceneLightsCount() == 0 &&
                                      !WorldRenderEnabled && !TrackballUiThreadPtr &&
                                      DrawContext.polygonMode == DC_POLY_DRAW_FILL;
                       // The engine's scene lights are there again for the next level to light its scene.
                       seen.lightsAfter = SceneLightsGetMax();
                       const s_Vector3 down = {0.0f, -1.0f, 0.0f, 0.0f};
                       const s_Vector4 grey = {0.5f, 0.5f, 0.5f, 1.0f};
                       if (scene_light* light = SceneLightsAddGlobal(&down, &grey)) {
                           seen.lightAddedAfter = true;
                           SceneLightsFree(light);
                       }
                       return true;
                   },
                   CancelList(), Wait(2), Do([] { QuitMenuFunc(nullptr); })});
    Script(std::move(steps));
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u) << report.Text();
    ASSERT_TRUE(seen.started);
    EXPECT_EQ(seen.sphere, "SPHERE");
    EXPECT_TRUE(Near(seen.pos, {-800.0f, 2.0f, 600.0f, 0.0f}));
    EXPECT_TRUE(Near(seen.camera, {-800.0f, 2.0f, 580.0f, 0.0f})) << seen.camera.x << " " << seen.camera.z;
    EXPECT_EQ(seen.farZ, 1000.0f);
    EXPECT_EQ(seen.fade, FADE_IN);
    EXPECT_FLOAT_EQ(seen.fadeTime, 0.25f);
    EXPECT_TRUE(seen.trackball) << "camera mode: the trackball camera task runs";
    EXPECT_TRUE(seen.rendering);
    EXPECT_TRUE(seen.cameraTicked);
    EXPECT_EQ(seen.cacheMin, -5.0f);
    EXPECT_EQ(seen.cacheMax, 5.0f);
    EXPECT_TRUE(seen.shadowOnSphere);
    EXPECT_TRUE(seen.followed) << "the point light 4 above the sphere";
    EXPECT_TRUE(seen.placed) << "the drawing task places the sphere at pos";
    EXPECT_TRUE(seen.cleaned) << "sphere, cache, shadow, light, world rendering and the trackball task gone";
    EXPECT_GT(seen.lightsBefore, 1);
    EXPECT_EQ(seen.lightsAfter, seen.lightsBefore);
    EXPECT_TRUE(seen.lightAddedAfter);
    EXPECT_EQ(report.Text().find("RViewer: unable to load"), std::string::npos) << report.Text();
}

// The Mode menu ticks one of its two items; the mode and the speed level stay for the next world view,
// which starts at its point again. Locals cleared meanwhile (as the model view clears them) start it in
// camera mode with the menu saying so. Every view gives back all it took from the heaps.
TEST_F(RViewerWorldTest, TheModeAndSpeedLevelStayForTheNextWorldViewAndTheMenuShowsTheMode) {
    ReportCapture report;
    struct View {
        long mode = -1, speed = -1;
        bool objectTicked = false, cameraTicked = false, trackballOn = true;
        s_Vector3 pos{};
        uint64_t heldAfter = 0;  // once its list is back
    } views[3];
    int view = 0;
    auto look = [&] {
        return [&] {
            View& v = views[view];
            v.mode = RVModelLocals.editMode;
            v.speed = RVModelLocals.cursorSpeed;
            v.objectTicked = EditModeMenuItems[1].flags & MENU_ITEM_CHECKED;
            v.cameraTicked = EditModeMenuItems[0].flags & MENU_ITEM_CHECKED;
            v.trackballOn = TrackBallEnabled != 0;
            v.pos = RVModelLocals.pos;
            return true;
        };
    };
    auto leave = [&](std::function<void()> between) {
        return std::vector<Step>{Do([] { CancelMenuFunc(nullptr); }), [&views, &view, between] {
                                     if (!OpenFileDialogPtr || ListDialogState != LIST_DIALOG_STATE_IDLE) return false;
                                     views[view].heldAfter = Held();
                                     ++view;
                                     between();
                                     return true;
                                 }};
    };
    std::vector<Step> steps;
    Append(steps, OpenWorld());
    Append(steps, {ChooseFirst(), Started(), Do([] { EditModeMenuFunc(&EditModeMenuItems[1]); }), Wait(1),
                   Do([] { Pad[0].bnew = PAD_SPEED; }), Do([] { Pad[0].bnew = 0; }), Wait(1),
                   Do([] { RVModelLocals.pos.z += 30.0f; }), look()});
    Append(steps, leave([] {}));
    Append(steps, {ChooseFirst(), Started(), Wait(2), look()});
    Append(steps, leave([] { std::memset(&RVModelLocals, 0, sizeof RVModelLocals); }));
    Append(steps, {ChooseFirst(), Started(), Wait(2), look()});
    Append(steps, leave([] {}));
    Append(steps, {CancelList(), Wait(2), Do([] { QuitMenuFunc(nullptr); })});
    Script(std::move(steps));
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u) << report.Text();
    struct Expect {
        long mode, speed;
        bool objectTicked;
        bool trackballOn;
    };
    const Expect expected[3] = {{1, 1, true, false}, {1, 1, true, false}, {0, 0, false, true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(views[i].mode, expected[i].mode) << "view " << i;
        EXPECT_EQ(views[i].speed, expected[i].speed) << "view " << i;
        EXPECT_EQ(views[i].objectTicked, expected[i].objectTicked) << "view " << i;
        EXPECT_EQ(views[i].cameraTicked, !expected[i].objectTicked) << "view " << i;
        EXPECT_EQ(views[i].trackballOn, expected[i].trackballOn) << "view " << i;
    }
    EXPECT_TRUE(Near(views[1].pos, {-800.0f, 2.0f, 600.0f, 0.0f})) << "each view starts at its point";
    // The first view also let go of the scene lights the engine had before; from then on each view
    // leaves the heaps as it found them.
    EXPECT_EQ(views[1].heldAfter, views[0].heldAfter);
    EXPECT_EQ(views[2].heldAfter, views[0].heldAfter);
}

// Object mode: left and right turn the sphere, A and B drive it along its heading at the speed of the
// level the speed button steps through (20, 10, 5 units and 2, 1, 0.5 radians a second); the camera
// stands 15 behind the sphere looking at it.
TEST_F(RViewerWorldTest, ObjectModeDrivesAlongTheHeadingAtTheSpeedLevelWithTheCameraBehind) {
    struct Case {
        int speedPresses;
        float heading;
        uint32_t held;
        float forward;  // distance along the heading
        float turn;     // change of heading
    };
    const Case cases[] = {
        {0, 0.0f, 0x2000, 10.0f, 0.0f},       {1, 0.0f, 0x2000, 5.0f, 0.0f},
        {2, 0.0f, 0x2000, 2.5f, 0.0f},        {3, 0.0f, 0x2000, 10.0f, 0.0f},
        {0, 0.0f, 0x800, -10.0f, 0.0f},       {0, 1.0f, 0x2000, 10.0f, 0.0f},
        {0, 0.0f, 0x1, 0.0f, 1.0f},           {1, 0.0f, 0x2, 0.0f, -0.5f},
        {2, -2.0f, 0x2000 | 0x800, 2.5f, 0.0f},
    };
    const float oldDelta = RealDeltaTime;
    RealDeltaTime = 0.5f;
    for (const Case& c : cases) {
        s_rvlocals l{};
        l.pos = {10.0f, 2.0f, -4.0f, 0.0f};
        l.rot.y = c.heading;
        for (int i = 0; i < c.speedPresses; ++i) {
            Pad[0].bnew = PAD_SPEED;
            RViewerObjectUI(&l);
        }
        EXPECT_EQ(l.cursorSpeed, c.speedPresses % 3);
        // The presses stood still: no button held.
        EXPECT_TRUE(Near(l.pos, {10.0f, 2.0f, -4.0f, 0.0f}));
        Pad[0].bnew = 0;
        Pad[0].bdown = c.held;
        RViewerObjectUI(&l);
        Pad[0].bdown = 0;
        const float a = c.heading + c.turn;
        const s_Vector3 ahead = {std::sin(a), 0.0f, std::cos(a), 0.0f};
        EXPECT_NEAR(l.rot.y, a, 1e-4f) << c.speedPresses << " " << c.held;
        const s_Vector3 expected = {10.0f + ahead.x * c.forward, 2.0f, -4.0f + ahead.z * c.forward, 0.0f};
        EXPECT_TRUE(Near(l.pos, expected, 2e-3f)) << c.speedPresses << " " << c.held << ": " << l.pos.x << " " << l.pos.z;
        s_Vector3 camera{};
        DrawGetCamera(nullptr, &camera);
        const s_Vector3 behind = {l.pos.x - 15.0f * ahead.x, l.pos.y, l.pos.z - 15.0f * ahead.z, 0.0f};
        EXPECT_TRUE(Near(camera, behind, 5e-3f)) << c.speedPresses << " " << c.held;
        // The camera looks at the sphere: it lies in the middle of the screen.
        s_Vector3 screen{};
        DrawWorld2Screen(&screen, &l.pos);
        EXPECT_NEAR(screen.x, float(DrawContext.screenCenter.x), 0.5f);
        EXPECT_NEAR(screen.y, float(DrawContext.screenCenter.y), 0.5f);
    }
    RealDeltaTime = oldDelta;
}

// The projector light's texture projection: the material system points at the module's matrix and
// direction; the light's axis lands in the middle of the projected texture, a point beside it off the
// middle. The model view sets it up from its projector light when it starts.
TEST_F(RViewerWorldTest, TheProjectionFollowsTheLightAndTheModelViewStartsFromItsProjector) {
    s_draw_light down = TestLight;
    down.position = {2.0f, 10.0f, 0.0f, 0.0f};
    down.direction = {0.0f, -1.0f, 0.0f, 0.0f};
    for (const s_draw_light* light : {&TestLight, &down}) {
        QorMaterial.m_ProjectionMatrix = nullptr;
        QorMaterial.m_ProjectionDir = nullptr;
        DrawProjectBegin(light);
        EXPECT_EQ(QorMaterial.m_ProjectionMatrix, &ProjectionMatrix);
        EXPECT_EQ(QorMaterial.m_ProjectionDir, &ProjectionDir);
        EXPECT_TRUE(Near(ProjectionDir, {light->direction.x, light->direction.y, light->direction.z, 0.0f}));
        const s_Vector3 p = {light->position.x, light->position.y, light->position.z, 0.0f};
        const s_Vector3 d = {light->direction.x, light->direction.y, light->direction.z, 0.0f};
        const s_Vector3 onAxis = {p.x + 8.0f * d.x, p.y + 8.0f * d.y, p.z + 8.0f * d.z, 0.0f};
        s_Vector4 h{};
        Matrix4MultPointH(&ProjectionMatrix, &h, &onAxis);
        ASSERT_NE(h.w, 0.0f);
        EXPECT_NEAR(h.x / h.w, 0.0f, 1e-3f);
        EXPECT_NEAR(h.y / h.w, 0.0f, 1e-3f);
        const s_Vector3 beside = {onAxis.x + 0.2f, onAxis.y, onAxis.z + (d.z != 0.0f ? 0.0f : 0.2f), 0.0f};
        Matrix4MultPointH(&ProjectionMatrix, &h, &beside);
        EXPECT_GT(std::fabs(h.x / h.w) + std::fabs(h.y / h.w), 0.1f);
    }
    EXPECT_TRUE(Near(ProjectionDir, {0.0f, -1.0f, 0.0f, 0.0f}));

    ReportCapture report;
    bool projected = false;
    Script({Post(RV_EVENT_OPEN_WAD), Choose("[data]"), Choose("[chars]"), Choose("mana1.wad"),
            [] { return RViewerWadCount == 1; }, Post(RV_EVENT_VIEW_MODEL), ChooseFirst(),
            [] { return RVModelLocals.hmodel != nullptr; },
            [&] {
                projected = QorMaterial.m_ProjectionMatrix == &ProjectionMatrix &&
                            QorMaterial.m_ProjectionDir == &ProjectionDir && Near(ProjectionDir, {0.0f, 0.0f, 1.0f, 0.0f});
                CancelMenuFunc(nullptr);
                return true;
            },
            CancelList(), Wait(2), Do([] { QuitMenuFunc(nullptr); })});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u) << report.Text();
    EXPECT_TRUE(projected) << "the model view projects from the projector light, along +z";
}

}  // namespace
