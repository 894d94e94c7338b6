// Immediate drawing, world to screen, sphere and polygon clipping, and lit drawing read back from the
// embedded frame buffer.
#include "engine/NGC/Wii_Draw.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

using ImmediateTest = DrawEngineTest;

TEST_F(ImmediateTest, VertexBufferOverflowStops) {
    // The loop bound is inclusive, so it adds one vertex more than the buffer holds.
    EXPECT_DEATH(
        {
            DrawBegin(PRIM_TRIANGLE);
            for (uint32_t i = 0; i <= DRAW_VERTEX_BUFFER_SIZE; ++i) DrawVertex(&DrawContext.vertex);
        },
        "DrawVertexBuffer Overflow!\n");
}

// This is the other side of the limit: exactly DRAW_VERTEX_BUFFER_SIZE vertices are allowed.
// Points are used because any number of them makes whole primitives. DrawEnd must set the count
// and the drawing flag back to 0, or the next batch would start in a full buffer.
TEST_F(ImmediateTest, AFullVertexBufferStillDraws) {
    DrawBegin(PRIM_POINT);
    for (uint32_t i = 0; i < DRAW_VERTEX_BUFFER_SIZE; ++i) DrawVertex(&DrawContext.vertex);
    EXPECT_EQ(DrawVertexCount, DRAW_VERTEX_BUFFER_SIZE);
    DrawEnd();
    EXPECT_EQ(DrawVertexCount, 0u);
    EXPECT_EQ(Drawing, 0);
}

TEST_F(ImmediateTest, SpritePrimitivesStop) { EXPECT_DEATH(DrawBegin(PRIM_SPRITE), "PANIC in Wii_Draw"); }

TEST_F(ImmediateTest, AnOrthographicQuadCoversItsPixels) {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetFlatColor(0xFF8000FF);
    // The rectangle is x, y, width, height, so it covers x 10 to 39 and y 20 to 59. The checks
    // take the first and last covered pixels and one just outside on the right and on the left.
    s_Irect16 r = {10, 20, 30, 40};
    DrawFilledIrect(&r);
    EXPECT_EQ(Peek(10, 20) & 0xFFFFFF, 0xFF8000u);
    EXPECT_EQ(Peek(39, 59) & 0xFFFFFF, 0xFF8000u);
    EXPECT_EQ(Peek(40, 59) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(Peek(9, 20) & 0xFFFFFF, 0x000000u);
}

TEST_F(ImmediateTest, WorldToScreenOfAPointAheadIsTheScreenCentre) {
    s_Vector3 screen;
    // The default camera looks along -z, so this point falls on the middle of the 640 x 448
    // picture, 320 and 224.
    const s_Vector3 ahead = {0.0f, 0.0f, -10.0f, 0.0f};
    const float k = DrawWorld2Screen(&screen, &ahead);
    EXPECT_FLOAT_EQ(screen.x, 320.0f);
    EXPECT_FLOAT_EQ(screen.y, 224.0f);
    EXPECT_GT(k, 0.0f);
    const s_Vector3 behind = {1.0f, 0.0f, 10.0f, 0.0f};
    // A point behind the camera returns 0 but still has its position written. Clearing the result
    // first makes a non-zero x proof of that, so callers must go by the return value.
    screen = {};
    EXPECT_EQ(DrawWorld2Screen(&screen, &behind), 0.0f);
    EXPECT_NE(screen.x, 0.0f);
}

struct SphereCase {
    s_Vector3 centre;
    float radius;
    uint32_t expected;
};

class SphereClipTest : public DrawEngineTest, public testing::WithParamInterface<SphereCase> {};

// The result is compared as a whole, so just one plane's bit may be set. 0 means the sphere is not
// wholly outside any plane.
TEST_P(SphereClipTest, ReportsTheFirstPlaneTheSphereLiesWhollyOutside) {
    EXPECT_EQ(DrawClipSphere(&GetParam().centre, GetParam().radius), GetParam().expected);
}

// The far plane lies 150 units ahead. The sphere at 200 with radius 10 begins at 190 and is
// outside, while the one at 160 reaches back to exactly 150 and is kept. In the near case the
// centre is 0.5 behind the eye and radius 0.3 leaves the whole sphere behind it.
INSTANTIATE_TEST_SUITE_P(
    DefaultCamera, SphereClipTest,
    testing::Values(SphereCase{{0, 0, -200, 0}, 10.0f, DC_CLIP_FAR},  //
                    SphereCase{{0, 0, -150, 0}, 0.0f, 0},              // on the far plane: not outside
                    SphereCase{{0, 0, -160, 0}, 10.0f, 0},             // crossing the far plane
                    SphereCase{{0, 0, -10, 0}, 1.0f, 0},               //
                    SphereCase{{100, 0, -10, 0}, 1.0f, DC_CLIP_RIGHT}, //
                    SphereCase{{-100, 0, -10, 0}, 1.0f, DC_CLIP_LEFT}, //
                    SphereCase{{0, 100, -10, 0}, 1.0f, DC_CLIP_TOP},   //
                    SphereCase{{0, -100, -10, 0}, 1.0f, DC_CLIP_BOTTOM},
                    SphereCase{{0, 0, 0.5f, 0}, 0.3f, DC_CLIP_NEAR}));

TEST_F(ImmediateTest, ASphereWellInsideIsCompletelyInside) {
    const s_Vector3 c = {0, 0, -20, 0};
    EXPECT_EQ(DrawClipSphereInside(&c, 1.0f), uint32_t(DC_CLIP_COMPLETELY_INSIDE));
    // With radius 100 the sphere spans z from -120 to 80 and so reaches behind the camera. It is
    // partly visible but not completely inside, which gives 0.
    EXPECT_EQ(DrawClipSphereInside(&c, 100.0f), 0u);
}

TEST_F(ImmediateTest, CameraWithoutTargetLooksTenUnitsAhead) {
    s_Matrix4 cam = IDMatrix4;
    const s_Vector3 pos = {1.0f, 2.0f, 3.0f, 0.0f};
    // Without a target, one is made 10 units along the view direction. From z = 3 looking down -z
    // that is 3 - 10 = -7, with x and y unchanged.
    DrawSetCamera(&cam, &pos, nullptr);
    s_Vector3 target;
    ASSERT_NE(DrawGetCameraTarget(&target), nullptr);
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    EXPECT_FLOAT_EQ(target.y, 2.0f);
    EXPECT_FLOAT_EQ(target.z, -7.0f);
    EXPECT_EQ(DrawGetCameraForward(nullptr), nullptr);
}

TEST_F(ImmediateTest, WideScreenWidensTheHorizontalExtentByAThird) {
    const float narrow = DrawContext.viewport->projectionMatrix.element[0];
    const float vertical = DrawContext.viewport->projectionMatrix.element[5];
    // The setter returns the mode it replaces and updates the current viewport's projection at
    // once. The horizontal scale drops to 1.33333 / 1.77778, about 0.75 of its value, so a third
    // more fits across, and the vertical scale stays.
    EXPECT_EQ(DrawSetScreenAspectMode(DC_SCREEN_ASPECT_16x9), uint32_t(DC_SCREEN_ASPECT_4x3));
    EXPECT_NEAR(DrawContext.viewport->projectionMatrix.element[0], narrow * 1.33333f / 1.77778f, 1e-6f);
    EXPECT_FLOAT_EQ(DrawContext.viewport->projectionMatrix.element[5], vertical);
}

TEST_F(ImmediateTest, ATriangleAcrossTheNearPlaneIsClippedAndOneOutsideIsRejected) {
    s_draw_vertex in[3] = {};
    in[0].coord = {0, 0, -2, 1};  // z < -w
    in[1].coord = {0.5f, 0, 0.5f, 1};
    in[2].coord = {0, 0.5f, 0.5f, 1};
    in[0].color = 0x000000FF;
    in[1].color = 0xFF0000FF;
    in[2].color = 0xFF0000FF;
    s_draw_vertex out[16];
    // The first vertex is cut off and the two edges that meet there gain a new corner each, so 2
    // kept + 2 new = 4. On the edge to the second vertex z runs from -2 to 0.5 with w = 1 and
    // meets z = -w at 0.4 of the way, where x is 0.2.
    const int n = DrawClipPoly(out, in, 3);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) EXPECT_GE(out[i].coord.z, -out[i].coord.w - 1e-6f);
    for (s_draw_vertex& v : in) v.coord.x += 5.0f;  // all right of x = w
    EXPECT_EQ(DrawClipPoly(out, in, 3), 0);
}

// A lit white quad facing the camera, with one directional light shining straight at it.
TEST_F(ImmediateTest, ADirectionalLightAddsItsColourToTheAmbient) {
    DrawEnableLight(1);
    DrawResetLights();
    s_draw_light light = {};
    light.diffuse = {0.6f, 0.6f, 0.6f, 1.0f};
    // The light travels along -z and meets the quad head on, so its diffuse colour counts in full:
    // 0.6 x 255 = 153. With the ambient 51 that makes 204, or 0xCC, below the point where a
    // channel would clamp.
    light.direction = {0.0f, 0.0f, -1.0f, 0.0f};
    light.flags = LF_light_diffuse | LF_light_directional;
    ASSERT_EQ(DrawAddLight(&light), 1);
    EXPECT_EQ(numGXLights, 1);
    DrawLightsOn();
    s_draw_material material = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 0.0f};
    NGCHardwareLighting(&material);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    const s_Vector3 a = {-1, -1, -10, 0}, b = {1, -1, -10, 0}, c = {1, 1, -10, 0}, d = {-1, 1, -10, 0};
    DrawQuad(&a, &b, &c, &d);
    EXPECT_EQ(Peek(320, 224) & 0xFFFFFF, 0xCCCCCCu);  // 51 ambient + 153 light
    DrawLightsOff();
}

// Positions move to view space once per reset of the lights; a light's kind, intensity and angle are
// taken at every DrawLightsOn.
TEST_F(ImmediateTest, ALightsIntensityChangedAfterTheFirstLightsOnStillCounts) {
    DrawEnableLight(1);
    DrawResetLights();
    s_draw_light spot = {};
    spot.diffuse = {1, 1, 1, 1};
    spot.position = {0, 0, -5, 1};
    spot.direction = {0, 0, -1, 0};
    spot.flags = LF_light_diffuse | LF_light_positional | LF_light_directional;
    spot.intensity = 0.5f;
    spot.angle = 30.0f;
    ASSERT_EQ(DrawAddLight(&spot), 1);
    DrawLightsOn();
    DrawLightsOff();
    const float position[3] = {GXLights[0].lightObj.pos[0], GXLights[0].lightObj.pos[1], GXLights[0].lightObj.pos[2]};
    // The change goes to the draw context's own light, found through the hardware light's index.
    // The next DrawLightsOn must pass the new value on as k[1], the linear distance factor,
    // without moving the position again.
    DrawContext.lights[GXLights[0].index].intensity = 0.25f;
    DrawLightsOn();
    EXPECT_EQ(GXLights[0].lightObj.k[1], 0.25f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GXLights[0].lightObj.pos[i], position[i]);
    DrawLightsOff();
}

TEST_F(ImmediateTest, APointLightTakesTwoSlotsAndTheNextLightGoesAfterThem) {
    DrawEnableLight(1);
    DrawResetLights();
    s_draw_light point = {};
    point.diffuse = {1, 0, 0, 1};
    point.flags = LF_light_diffuse | LF_light_positional;
    point.intensity = 0.5f;
    s_draw_light sun = {};
    sun.diffuse = {0, 1, 0, 1};
    sun.direction = {0, -1, 0, 0};
    sun.flags = LF_light_diffuse | LF_light_directional;
    // A return of 1 means the light was accepted, not how many slots it took. The point light
    // fills entries 0 and 1, facing +x and -x, so the next light must land in entry 2.
    ASSERT_EQ(DrawAddLight(&point), 1);
    EXPECT_EQ(DrawContext.numLights, 2);
    EXPECT_EQ(numGXLights, 2);
    ASSERT_EQ(DrawAddLight(&sun), 1);
    EXPECT_EQ(DrawContext.numLights, 3);
    // The mirrored half keeps its light: red, facing -x, used by the second hardware light.
    const s_draw_light& mirror = DrawContext.lights[1];
    EXPECT_FLOAT_EQ(mirror.diffuse.x, 1.0f);
    EXPECT_FLOAT_EQ(mirror.direction.x, -1.0f);
    EXPECT_NE(mirror.flags & LF_light_spotlight, 0u);
    EXPECT_FLOAT_EQ(DrawContext.lights[0].direction.x, 1.0f);
    EXPECT_EQ(GXLights[1].index, 1);
    EXPECT_FLOAT_EQ(DrawContext.lights[2].diffuse.y, 1.0f);
    // A directional light has no position of its own, so it gets one 1000000 units against its
    // direction: shining along -y puts it at y = +1000000.
    EXPECT_FLOAT_EQ(DrawContext.lights[2].position.y, 1000000.0f);
}

TEST_F(ImmediateTest, ASpecularDirectionalLightUsesTwoHardwareLightsWithWhiteForBlack) {
    DrawResetLights();
    s_draw_light l = {};
    l.diffuse = {0.5f, 0.5f, 0.5f, 1};
    l.direction = {1, -2, -1, 0};
    l.flags = LF_light_diffuse | LF_light_specular | LF_light_directional;
    // One engine light in slot 0 feeds two hardware lights, the second for the specular part
    // alone. The specular colour was left black, and the stored light must hold white instead.
    EXPECT_EQ(DrawSetLight(&l, 0), 0);
    EXPECT_EQ(numGXLights, 2);
    EXPECT_EQ(GXLights[1].flags, LF_light_specular);
    EXPECT_FLOAT_EQ(DrawContext.lights[0].specular.x, 1.0f);
}

TEST_F(ImmediateTest, LightsOnWithLightingDisabledChangesNothing) {
    // With lighting disabled DrawLightsOn returns 0 and must leave DF_LightOn clear.
    DrawEnableLight(0);
    EXPECT_EQ(DrawLightsOn(), 0);
    EXPECT_EQ(DrawContext.flags & DF_LightOn, 0u);
}

TEST_F(ImmediateTest, TheNinthHardwareLightIsRefused) {
    DrawResetLights();
    s_draw_light l = {};
    l.flags = LF_light_diffuse | LF_light_directional;
    l.direction = {0, -1, 0, 0};
    // A diffuse directional light needs one hardware light, so eight of them use up the supply.
    // The refused ninth returns 0 and leaves the count at 8.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(DrawAddLight(&l), 1);
    EXPECT_EQ(DrawAddLight(&l), 0);
    EXPECT_EQ(DrawContext.numLights, 8);
}

}  // namespace
