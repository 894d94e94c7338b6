// Frame filters, decals, the cloth background, texture projection and shadows.
#include <cmath>
#include <cstring>

#include "engine/Decal.h"
#include "engine/DrawClothBkg.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/PolyCollide.h"
#include "engine/QorFrameFilter.h"
#include "engine/SceneLights.h"
#include "engine/Shadow.h"
#include "engine/TextureProject.h"
#include "engine/Data.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using EffectsTest = DrawEngineTest;

// Runs the visual effects on live engine state and checks the fields, counters and report text
// they leave behind. Filters and decals advance with EventWait, because their work happens as
// frames pass, while the cloth, projection and shadow code is called directly. Ground, OneCache
// and Light build a one-polygon world in which a test varies one property at a time. The cache
// holds a pointer to the caller's polygon, so the polygon has to outlive each render that uses the
// cache. Triangle and shadow counters run on between calls, so checks on them have to allow for
// earlier drawing.
int CountTasks(const char* name) {
    int n = 0;
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, name, THREAD_NAME_LENGTH) == 0) ++n;
    return n;
}

// ---- Frame filters ----

TEST_F(EffectsTest, AUserDefinedFilterIsRefusedWithAMessageAndNothingStops) {
    ReportCapture report;
    QorFrameFilter.Set(QOR_FILTER_MODE_TEST);
    // The refused call hands back the mode still in force, and m_Mode below confirms that the
    // request changed nothing.
    EXPECT_EQ(QorFrameFilter.Set(QOR_FILTER_MODE_USER_DEFINED), QOR_FILTER_MODE_TEST);
    EXPECT_NE(report.Text().find("Assertion Failure: \"FALSE\"\n  File: QorFrameFilter\n"), std::string::npos);
    EXPECT_NE(report.Text().find("Attempted to set a user defined frame filter incorrectly, use SetUserDefined "
                                 "instead.\n"),
              std::string::npos);
    EXPECT_EQ(QorFrameFilter.m_Mode, QOR_FILTER_MODE_TEST);
}

TEST_F(EffectsTest, SelectingAFilterStartsItsTwoTasksOnceAndNoneStopsThem) {
    // Set returns the mode it replaces, so the results trail the requests by one: NONE, TEST,
    // TEST, then BLUR when the filter is cleared.
    EXPECT_EQ(QorFrameFilter.Set(QOR_FILTER_MODE_TEST), QOR_FILTER_MODE_NONE);
    EXPECT_EQ(QorFrameFilter.Set(QOR_FILTER_MODE_TEST), QOR_FILTER_MODE_TEST);
    EXPECT_EQ(QorFrameFilter.Set(QOR_FILTER_MODE_BLUR), QOR_FILTER_MODE_TEST);
    // Three selections have been made by now, one of them a repeat; a count of 1 shows that
    // changing the preset reuses the running task.
    EXPECT_EQ(CountTasks("CQorFrameFilter:UpdateThread"), 1);
    EXPECT_EQ(CountTasks("CQorFrameFilter:DrawThread"), 1);
    // The preset table is indexed by mode value less 2, so a mode below 2 has no entry and must
    // not be used as an index.
    EXPECT_EQ(QorFrameFilter.m_Filter, &QorFilterModes[QOR_FILTER_MODE_BLUR - 2]);
    EXPECT_EQ(QorFrameFilter.Set(QOR_FILTER_MODE_NONE), QOR_FILTER_MODE_BLUR);
    EXPECT_EQ(CountTasks("CQorFrameFilter:UpdateThread"), 0);
    EXPECT_EQ(CountTasks("CQorFrameFilter:DrawThread"), 0);
    EXPECT_EQ(QorFrameFilter.m_Filter, nullptr);
}

TEST_F(EffectsTest, EveryPresetRunsFramesWithoutStoppingTheProgram) {
    // Each preset replaces the one before it directly, without passing through NONE, so the change
    // between running filters is exercised too.
    for (int mode = QOR_FILTER_MODE_TEST; mode < QOR_FILTER_MODE_COUNT; ++mode) {
        SCOPED_TRACE(mode);
        QorFrameFilter.Set(e_QOR_FILTER_MODE(mode));
        EventWait(2);
    }
    QorFrameFilter.Set(QOR_FILTER_MODE_NONE);
    const s_QOR_FILTER_MODE_DEF& glow = QorFilterModes[QOR_FILTER_MODE_TEST_GLOW - 2];
    EXPECT_EQ(glow.cmdList[1].flags, QFF_Use_Rect);
    EXPECT_EQ(glow.cmdList[1].rect.x, 1);
}

// ---- Decals ----

TEST_F(EffectsTest, DecalsFadeWithAgeAndStopAtTheirMaximum) {
    // Twenty decals with a maximum age of 2 seconds, beside three whose maximum of zero means that
    // they do not age or fade at all.
    s_decal_group* ageing = DecalGroupAlloc(20, 2.0f, nullptr);
    s_decal_group* still = DecalGroupAlloc(3, 0.0f, nullptr);
    ASSERT_NE(ageing, nullptr);
    EventWait(60);  // one second of frames or more
    // Frame lengths vary, so the expected alpha is worked out from the age actually reached: an
    // age of 1.0 out of 2.0 gives 1 - 0.5 = 0.5.
    const float age = ageing->elements[17].age;
    EXPECT_GE(age, 1.0f);
    EXPECT_FLOAT_EQ(DecalGroupQuad(ageing, 17)->rgba.w, 1.0f - age / 2.0f);
    EXPECT_EQ(DecalGroupQuad(still, 2)->rgba.w, 1.0f);
    while (ageing->elements[0].age < 2.0f) EventWait(1);
    // Further frames after the maximum show that the age is held at exactly 2.0, where alpha is 1
    // - 2/2 = 0, and does not run past it into negative alpha.
    EventWait(2);
    EXPECT_EQ(ageing->elements[19].age, 2.0f);
    EXPECT_EQ(DecalGroupQuad(ageing, 19)->rgba.w, 0.0f);
    EXPECT_EQ(still->elements[0].age, 0.0f);
    DecalGroupFree(ageing);
    DecalGroupFree(still);
}

// ---- Cloth background ----

TEST_F(EffectsTest, TheClothKeepsItsPinnedBorderWhileDropsRippleIt) {
    DrawScreenClothStart();
    ASSERT_NE(Cloth.draw_vert, nullptr);
    // The constraint count is compared here and again after the simulation, so a step that added
    // or lost constraints would show.
    EXPECT_EQ(LastConstraintId, Cloth.num_constraints);
    s_texture* textures[6] = {};
    float start = 0, end = 0;
    // Called by hand rather than as a task, so one call is one step. The drop's start is read
    // after this first step.
    DrawScreenClothThread(nullptr, textures);
    DrawClothBkgGetDrop(&start, &end);
    EXPECT_GE(start, 0.5f);
    EXPECT_LE(start, 2.2f);
    // Starts at 1 because one step has already run, which makes 120 steps in all.
    for (int f = 1; f < 120; ++f) DrawScreenClothThread(nullptr, textures);
    const s_Vector4& p0 = Cloth.draw_vert[0].coord;
    EXPECT_FLOAT_EQ(p0.x, -24.5f);
    EXPECT_FLOAT_EQ(p0.y, 17.0f);  // the border pins hold x and y; z is free
    // With 50 vertices to a row, 1725 = 34 * 50 + 25, which is row 34, column 25. One unit per
    // column from -24.5 gives x = 0.5.
    const s_Vector4& bottom = Cloth.draw_vert[1725].coord;
    EXPECT_FLOAT_EQ(bottom.x, 0.5f);
    EXPECT_FLOAT_EQ(bottom.y, -19.0f);
    // Row 10, last column. One unit per column would give 24.5, so the expected 25.5 means that
    // the right border is pinned one unit further out.
    const s_Vector4& right = Cloth.draw_vert[50 * 10 + 49].coord;
    EXPECT_FLOAT_EQ(right.x, 25.5f);
    float moved = 0.0f;
    for (int i = 0; i < Cloth.num_particles; ++i) moved = std::fmax(moved, std::fabs(Cloth.draw_vert[i].coord.z));
    EXPECT_GT(moved, 0.0f);  // the inside rippled
    EXPECT_EQ(Cloth.num_constraints, LastConstraintId);
    DrawScreenClothFree();
    EXPECT_EQ(Cloth.draw_vert, nullptr);
}

// ---- Texture projection and shadows ----

s_cache_poly Ground(float nx, float ny, float nz, uint16_t flags = COLLISION_Shadow_Obs) {
    s_cache_poly p = {};
    // Counter-clockwise seen from above, as collision polygons wind.
    p.coord[0] = {-1, 0, -1, 0};
    p.coord[1] = {-1, 0, 1, 0};
    p.coord[2] = {1, 0, 1, 0};
    p.coord[3] = {1, 0, -1, 0};
    // The normal is given separately from the corners, which stay flat at y = 0. A test can thus
    // change the angle to the light without moving the polygon, and the normal need not have unit
    // length.
    p.normal = {nx, ny, nz, 0};
    p.flags = flags;
    p.vertCount = 4;
    return p;
}

s_collision_cache OneCache(s_cache_poly* poly) {
    s_collision_cache cache = {};
    cache.count = cache.maxCount = 1;
    cache.polygons = poly;
    return cache;
}

// Builds a white light shining straight down. Fields not set here stay zero, including intensity,
// which a later test relies on.
s_draw_light Light(uint32_t shadowFlags, uint32_t flags = LF_light_directional) {
    s_draw_light l = {};
    l.flags = flags;
    l.diffuse = {1, 1, 1, 1};
    l.direction = {0, -1, 0, 0};
    l.shadowFlags = shadowFlags;
    l.shadowIntensity = 0.5f;
    return l;
}

TEST_F(EffectsTest, OnlyReceiversFacingTheLightAreDrawn) {
    // With the light along -y, the dot product with the normal is -ny: -1 and -0.1 are drawn, 0 is
    // not. The last row faces the light fully, so the missing flag alone keeps it out.
    const struct {
        const char* rule;
        float ny;
        uint16_t flags;
        bool drawn;
    } cases[] = {{"facing the light", 1.0f, COLLISION_Shadow_Obs, true},
                 {"at dot -0.1", 0.1f, COLLISION_Shadow_Obs, true},
                 {"perpendicular", 0.0f, COLLISION_Shadow_Obs, false},
                 {"without the receiving flag", 1.0f, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // When ny is zero the normal becomes (0, 0, 1), so that case tests a perpendicular surface
        // and not a zero-length normal.
        s_cache_poly poly = Ground(0, c.ny, c.ny == 0.0f ? 1.0f : 0.0f, c.flags);
        s_collision_cache cache = OneCache(&poly);
        s_textproj_parms* parms = TextureProjectStart(0);
        const s_draw_light light = Light(0);
        const s_Vector3 target = {0, 0, 0, 0};
        TextureProjectInitDirectLightForDevice(parms, nullptr, &light, &target, 2.0f, -2.0f);
        // The count is taken just before rendering, so triangles from earlier cases do not affect
        // the result.
        const uint32_t before = TextureProjectTrianglesDrawn();
        TextureProjectRenderCache(parms, &cache, parms->texture);
        EXPECT_EQ(TextureProjectTrianglesDrawn() > before, c.drawn);
    }
}

TEST_F(EffectsTest, ARecordingProjectionDrawsAtOnceAndClearsItsFlag) {
    s_cache_poly poly = Ground(0, 1, 0);
    s_collision_cache cache = OneCache(&poly);
    // The argument 1 asks for a recording projection, where the test above passes 0 for a plain
    // one.
    s_textproj_parms* parms = TextureProjectStart(1);
    EXPECT_EQ(parms->flags, TEXTPROJ_FLAG_DISPLAY_LIST);
    const s_draw_light light = Light(0);
    const s_Vector3 target = {0, 0, 0, 0};
    TextureProjectInitDirectLightForDevice(parms, nullptr, &light, &target, 2.0f, -2.0f);
    // Straight down: the light camera takes the world z axis as up and looks along -y.
    EXPECT_NEAR(parms->position.y, 30.0f, 1e-4f);
    TextureProjectRenderCache(parms, &cache, parms->texture);
    // Rendering takes the flag off and leaves the list handle at zero, yet triangles are counted,
    // so the drawing went out directly.
    EXPECT_EQ(parms->flags & TEXTPROJ_FLAG_DISPLAY_LIST, 0u);
    EXPECT_EQ(parms->displayList, 0u);
    EXPECT_GT(TextureProjectTrianglesDrawn(), 0u);
}

TEST_F(EffectsTest, TheShadowPoolRefusesTheHundredAndFirst) {
    ReportCapture report;
    s_Vector3 pos = {0, 0, 0, 0};
    // ASSERT ends the test at the first failed allocation, so the call after the loop is reached
    // with exactly 100 records taken. The pool has to be empty when the test begins.
    for (int i = 0; i < 100; ++i) ASSERT_NE(ShadowAlloc(&pos, 1.0f, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(ShadowAlloc(&pos, 1.0f, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(report.Text().find("ShadowAlloc: Out of projection records!\n"), std::string::npos);
}

TEST_F(EffectsTest, AtMostTwoLightsCastShadowsAndOthersNone) {
    s_cache_poly poly = Ground(0, 1, 0);
    s_collision_cache cache = OneCache(&poly);
    s_Vector3 pos = {0, 0, 0, 0};
    s_shadow* shadow = ShadowAlloc(&pos, 1.0f, nullptr, nullptr, &cache);
    s_draw_light three[3] = {Light(DSF_projected_shadow), Light(DSF_projected_shadow), Light(DSF_projected_shadow)};
    ShadowRenderMulti(shadow, three, 3);
    EXPECT_EQ(ShadowProjectedCount(), 2u);
    s_draw_light plain[2] = {Light(0), Light(DSF_no_shadow)};
    ShadowRenderMulti(shadow, plain, 2);
    // The count carries over from the first call: 2 from the three flagged lights plus 0 from
    // these two.
    EXPECT_EQ(ShadowProjectedCount(), 2u);
    EXPECT_EQ(ShadowBlobQuadCount(), 0u);
}

TEST_F(EffectsTest, ASmoothedShadowWithOnlyPositionalLightsUsesTheDefaultLight) {
    s_cache_poly poly = Ground(0, 1, 0);
    s_collision_cache cache = OneCache(&poly);
    s_Vector3 pos = {0, 0, 0, 0};
    s_shadow* shadow = ShadowAlloc(&pos, 1.0f, nullptr, nullptr, &cache);
    s_draw_light positional = Light(DSF_projected_shadow, LF_light_positional);
    // A sideways direction makes the light traceable: had it been used, lightDirection.x would no
    // longer be zero.
    positional.direction = {1, 0, 0, 0};
    ShadowRender(shadow, &positional, 1);
    EXPECT_EQ(shadow->lightDirection.x, 0.0f);
    EXPECT_FLOAT_EQ(shadow->lightDirection.y, -0.3f);  // 0.3 of the way from zero to straight down
    s_draw_light level = Light(0);
    level.direction = {1, 0, 0, 0};
    // The light is adjusted in place: its direction and its intensity, zero until now, are both
    // overwritten. A caller that needs the original values must keep a copy.
    ShadowRender(shadow, &level, 1);
    EXPECT_EQ(level.direction.y, -0.866f);  // at least 30 degrees down, in the caller's light
    EXPECT_EQ(level.intensity, 1.0f);
}

TEST_F(EffectsTest, ABlobBoneOverAGapGetsNoQuad) {
    s_cache_poly poly = Ground(0, 1, 0);
    s_collision_cache cache = OneCache(&poly);
    s_model model = {};
    model.numBones = 2;
    model.dataEntry = DataAdd("CASTER", "PHM", nullptr, -1);
    // HModelLoad finds the model by name through this entry, so the record has to be set before
    // the load, and the model must live as long as the hmodel.
    model.dataEntry->record = &model;
    s_hmodel* hmodel = HModelLoad("CASTER", 0);
    ASSERT_NE(hmodel, nullptr);
    hmodel->hmatrix->boneList[0].worldMatrix.element[7] = 1.0f;   // one unit over the ground
    // Elements 3 and 7 hold the x and y translation. The ground spans -1 to 1, so x = 10 puts this
    // bone well outside it.
    hmodel->hmatrix->boneList[1].worldMatrix.element[3] = 10.0f;  // beside it, over nothing
    s_Vector3 pos = {0, 0, 0, 0};
    s_shadow* shadow = ShadowAlloc(&pos, 1.0f, hmodel, &model, &cache);
    shadow->blobBonesCount = 2;
    shadow->blobBoneIds[0] = 0;
    shadow->blobBoneIds[1] = 1;
    s_draw_light blob = Light(DSF_blob_shadow);
    ShadowRenderMulti(shadow, &blob, 1);
    EXPECT_EQ(ShadowBlobQuadCount(), 1u);
    HModelFree(hmodel);
}

}  // namespace
