// Scene lights: adding, the local query's choice and order, and the conversion to draw lights.
#include <cmath>

#include <vector>

#include "engine/Draw.h"
#include "engine/SceneLights.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/GxTextureWriter.h"
#include "tests/support/ReportCapture.h"

namespace {

using SceneLightsTest = DrawEngineTest;

// Full white with alpha 1, so a diffuse channel read back from a draw light directly shows the
// factor that the conversion applied.
const s_Vector4 kWhite = {1, 1, 1, 1};
s_Vector3 V(float x, float y, float z) { return {x, y, z, 0.0f}; }

// C lies exactly on the query point and would win on distance, but it is third in priority order
// (10, 9, 8), so its real distance is not worked out and the first query leaves it out. A and B
// are both 1 unit away.
TEST_F(SceneLightsTest, OnlyTheFirstTwoPointLightsInPriorityOrderAreMeasured) {
    const s_Vector3 a = V(0, 0, 0), b = V(2, 0, 0), c = V(1, 0, 0), at = V(1, 0, 0);
    scene_light* A = SceneLightsAddPoint(&a, &kWhite, 5, 1, 10);
    scene_light* B = SceneLightsAddPoint(&b, &kWhite, 5, 1, 9);
    scene_light* C = SceneLightsAddPoint(&c, &kWhite, 5, 1, 8);
    scene_light* found[32];
    ASSERT_EQ(SceneLightsGetLocal(found, &at, SCENE_LIGHT_POINT), 2);
    EXPECT_EQ(found[0], A);  // equal distances keep the list order
    EXPECT_EQ(found[1], B);
    // An unmeasured point light carries a distance of 1000000, so it is found only once its radius
    // reaches that figure. It then sorts last, although it is in truth the closest.
    C->radius = 1000000.0f;
    ASSERT_EQ(SceneLightsGetLocal(found, &at, SCENE_LIGHT_POINT), 3);
    EXPECT_EQ(found[2], C);
    EXPECT_EQ(C->distance, 1000000.0f);
}

TEST_F(SceneLightsTest, APositionOnAPointLightIsLitStraightDownFromAShortDistance) {
    const s_Vector3 a = V(3, 4, 5);
    scene_light* A = SceneLightsAddPoint(&a, &kWhite, 5, 1, 10);
    // Recognisable values, none of them -1, show which components the query writes: only y is
    // replaced, while x and z keep what was there. The distance becomes 0.1 instead of 0.
    A->direction = V(0.25f, 0.5f, 0.75f);
    scene_light* found[32];
    ASSERT_EQ(SceneLightsGetLocal(found, &a, SCENE_LIGHT_POINT), 1);
    EXPECT_EQ(A->distance, 0.1f);
    EXPECT_EQ(A->direction.x, 0.25f);
    EXPECT_EQ(A->direction.y, -1.0f);
    EXPECT_EQ(A->direction.z, 0.75f);
}

// The nearest point of the bar to (15, 0, 0) is its end (10, 10, 0), so the ratio stops at 1. The
// offset from there is (5, -10, 0), with length sqrt(25 + 100), and its y is about -0.894 once
// normalised.
TEST_F(SceneLightsTest, BeyondTheEndOfABarTheLightComesFromItsEnd) {
    const s_Vector3 p = V(0, 10, 0), e = V(10, 10, 0), q = V(15, 0, 0);
    scene_light* bar = SceneLightsAddBar(&p, &e, &kWhite, 50, 1, 5);
    scene_light* found[32];
    ASSERT_EQ(SceneLightsGetLocal(found, &q, SCENE_LIGHT_BAR), 1);
    EXPECT_EQ(bar->barPosRatio, 1.0f);
    EXPECT_FLOAT_EQ(bar->distance, std::sqrt(125.0f));
    SceneLightsSetDrawLights(found, 1, 0);
    EXPECT_LE(DrawContext.lights[0].direction.y, -0.866f);  // a bar shines down at least 30 degrees
}

TEST_F(SceneLightsTest, ABarLightTakesItsColourFromItsTextureAlongTheBar) {
    // The ramp: its first two rows orange, the last two blue.
    std::vector<GxRgba> texels(16, GxRgba{0xFF, 0x80, 0x00, 0xFF});
    // Texels are listed row by row, four to a row, so index 8 starts the third row. Blue differs
    // from orange in all four channels, alpha included, so a mixed-up channel shows.
    for (size_t i = 8; i < 16; ++i) texels[i] = {0x00, 0x40, 0xFF, 0x80};
    // GX stores RGBA8 in tiles of 4 x 4 texels, so this image is exactly one tile.
    std::vector<uint8_t> image = GxTileRgba8(texels, 4, 4);
    s_texture* ramp = TextureCreate(4, 4, 32, 0, image.data(), nullptr);
    ASSERT_NE(ramp, nullptr);
    const s_Vector3 p = V(0, 10, 0), e = V(10, 10, 0);
    scene_light* bar = SceneLightsAddBar(&p, &e, &kWhite, 50, 100, 5);
    bar->texture = ramp;
    bar->specular = {0.5f, 0.5f, 0.5f, 1.0f};
    const struct {
        const char* rule;
        s_Vector3 at;
        float ratio;
        s_Vector4 lit;
    } cases[] = {
        {"before the bar's start: the first row", V(-3, 0, 0), 0.0f, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"beyond its end: the last row", V(15, 0, 0), 1.0f, {0.0f, 64 / 255.0f, 1.0f, 128 / 255.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        scene_light* found[32];
        // The query leaves barPosRatio on the light, and the conversion, which is given no
        // position, relies on that state. Each position therefore needs its own query first.
        ASSERT_EQ(SceneLightsGetLocal(found, &c.at, SCENE_LIGHT_BAR), 1);
        EXPECT_EQ(bar->barPosRatio, c.ratio);
        SceneLightsSetDrawLights(found, 1, 0);
        const s_draw_light& d = DrawContext.lights[0];
        EXPECT_FLOAT_EQ(d.diffuse.x, c.lit.x);
        EXPECT_FLOAT_EQ(d.diffuse.y, c.lit.y);
        EXPECT_FLOAT_EQ(d.diffuse.z, c.lit.z);
        EXPECT_FLOAT_EQ(d.diffuse.w, c.lit.w);
        // Specular is the light's own 0.5 multiplied by the same texel: at the blue end x is 0 and
        // z is 0.5.
        EXPECT_FLOAT_EQ(d.specular.x, 0.5f * c.lit.x);
        EXPECT_FLOAT_EQ(d.specular.z, 0.5f * c.lit.z);
    }
    // The bar still points at the texture, so it is freed only after the last conversion.
    TextureFree(ramp);
}

TEST_F(SceneLightsTest, ABarTextureWithoutTexelsLeavesTheLightsColourAndSaysSoOnce) {
    s_texture* blank = TextureCreate(4, 4, 32, 0, nullptr, nullptr);
    ASSERT_NE(blank, nullptr);
    blank->file.maps[0].imageFormat = -1;  // a format the graphics processor lacks
    const s_Vector3 p = V(0, 10, 0), e = V(10, 10, 0), at = V(5, 0, 0);
    const s_Vector4 colour = {0.25f, 0.5f, 0.75f, 1.0f};
    scene_light* bar = SceneLightsAddBar(&p, &e, &colour, 50, 100, 5);
    bar->texture = blank;
    scene_light* found[32];
    ASSERT_EQ(SceneLightsGetLocal(found, &at, SCENE_LIGHT_BAR), 1);
    ReportCapture report;
    SceneLightsSetDrawLights(found, 1, 0);
    // The second conversion meets the same unreadable texture, yet the captured text must hold a
    // single line.
    SceneLightsSetDrawLights(found, 1, 0);
    EXPECT_EQ(report.Text(), "SceneLights: bar light texture (created) has no texel to read; the light keeps its own colour\n");
    EXPECT_FLOAT_EQ(DrawContext.lights[0].diffuse.y, 0.5f);
    // Put a valid format back before the texture is freed.
    blank->file.maps[0].imageFormat = GX_TF_RGBA8;
    TextureFree(blank);
}

// Strength is 1 up to the attenuation, then falls linearly to 0 at the radius: at distance 7 it is
// (10 - 7) / (10 - 4) = 0.5.
TEST_F(SceneLightsTest, PseudoPointLightsFadeFromTheirAttenuationToTheirRadius) {
    const s_Vector3 p = V(0, 0, 0);
    scene_light* l = SceneLightsAddPseudoPoint(&p, &kWhite, 10, 4, 5);
    scene_light* found[32] = {l};
    const struct {
        float distance, strength;
    } cases[] = {{2, 1.0f}, {4, 1.0f}, {7, 0.5f}, {10, 0.0f}};
    for (const auto& c : cases) {
        // The conversion uses the distance stored on the light, so setting it by hand stands in
        // for a query.
        l->distance = c.distance;
        SceneLightsSetDrawLights(found, 1, 0);
        EXPECT_FLOAT_EQ(DrawContext.lights[0].intensity, c.strength) << c.distance;
        EXPECT_FLOAT_EQ(DrawContext.lights[0].diffuse.x, c.strength) << c.distance;
    }
}

// With radius and attenuation both 4 the fading range has no width, and at distance 4 the linear
// fade would be 0 / 0. A NaN would spread into the diffuse colour, hence the second check.
TEST_F(SceneLightsTest, ALightWhoseRadiusIsItsAttenuationStaysAtFullStrength) {
    const s_Vector3 p = V(0, 0, 0);
    scene_light* l = SceneLightsAddPseudoPoint(&p, &kWhite, 4, 4, 5);
    l->distance = 4;
    scene_light* found[1] = {l};
    SceneLightsSetDrawLights(found, 1, 0);
    EXPECT_EQ(DrawContext.lights[0].intensity, 1.0f);
    EXPECT_FALSE(std::isnan(DrawContext.lights[0].diffuse.x));
}

TEST_F(SceneLightsTest, ASecondGlobalLightReplacesTheFirstAndStaysFirst) {
    const s_Vector3 down = V(0, -2, 0), p = V(0, 0, 0);
    scene_light* first = SceneLightsAddGlobal(&down, &kWhite);
    ASSERT_NE(first, nullptr);
    const long before = SceneLightsCount();
    scene_light* second = SceneLightsAddGlobal(&down, &kWhite);
    // The count is unchanged because the new global light takes the place of the old one. Its
    // direction (0, -2, 0) is stored normalised.
    EXPECT_EQ(SceneLightsCount(), before);
    EXPECT_EQ(SceneLightsGetGlobalSceneLight(), second);
    EXPECT_EQ(second->direction.y, -1.0f);
    EXPECT_EQ(second->priority, 32797);
    // This priority is higher than the global light's 32797, yet the global light must still come
    // first in the result.
    SceneLightsAddPseudoPoint(&p, &kWhite, 10, 1, 40000);
    scene_light* found[32];
    ASSERT_EQ(SceneLightsGetLocal(found, &p, SCENE_LIGHT_DIR | SCENE_LIGHT_PSEUDO_POINT), 2);
    EXPECT_EQ(found[0], second);
}

TEST_F(SceneLightsTest, ThirtyThreeLightsInReachDropTheFarthestAndACapacityIsKept) {
    // The fixture's pool holds 24 lights, too few for this test, so it is shut down and set up
    // again with room for 40.
    SceneLightsShutdown();
    SceneLightsWarmReset(40);
    for (int i = 0; i < 33; ++i) {
        const s_Vector3 p = V(float(i + 1), 0, 0);
        SceneLightsAddPseudoPoint(&p, &kWhite, 100, 1, 100 - i);
    }
    const s_Vector3 at = V(0, 0, 0);
    // The lights stand at distances 1 to 33, all within their radius of 100. The spare 33rd slot
    // starts null and must stay so, which shows that the query writes no more than 32 entries by
    // default.
    scene_light* found[33] = {};
    ASSERT_EQ(SceneLightsGetLocal(found, &at, SCENE_LIGHT_PSEUDO_POINT), 32);
    EXPECT_EQ(found[31]->distance, 32.0f);
    EXPECT_EQ(found[32], nullptr);
    // With a capacity of 16 the nearest 16 are kept, and the spare slot again guards the end of
    // the array.
    scene_light* sixteen[17] = {};
    ASSERT_EQ(SceneLightsGetLocal(sixteen, &at, SCENE_LIGHT_PSEUDO_POINT, 16), 16);
    EXPECT_EQ(sixteen[15]->distance, 16.0f);
    EXPECT_EQ(sixteen[16], nullptr);
}

TEST_F(SceneLightsTest, AnExhaustedOrMissingPoolAddsNothing) {
    const s_Vector3 p = V(0, 0, 0);
    for (int i = 0; i < 24; ++i) EXPECT_NE(SceneLightsAddPoint(&p, &kWhite, 1, 1, 1), nullptr);  // the engine's 24
    EXPECT_EQ(SceneLightsAddPoint(&p, &kWhite, 1, 1, 1), nullptr);
    EXPECT_EQ(SceneLightsCount(), 24);
    SceneLightsShutdown();
    // With a pool of no lights, adding returns null and the queries report nothing found.
    SceneLightsWarmReset(0);
    EXPECT_EQ(SceneLightsAddPoint(&p, &kWhite, 1, 1, 1), nullptr);
    scene_light* found[4];
    EXPECT_EQ(SceneLightsGetLocal(found, &p, 0x1F), 0);
    EXPECT_EQ(SceneLightsGetFirstSpecularLight(), nullptr);
}

TEST_F(SceneLightsTest, PointLightsAsDirectionalLightsAreDimmedByDistanceTimesAttenuation) {
    const s_Vector3 p = V(0, 0, 0), at = V(0, -2, 0);
    scene_light* l = SceneLightsAddPoint(&p, &kWhite, 10, 0.5f, 1);
    scene_light* found[4];
    ASSERT_EQ(SceneLightsGetLocal(found, &at, SCENE_LIGHT_POINT), 1);
    // With 0x80 the light is converted to a directional one shining from the light towards the
    // query point, 2 units straight below.
    SceneLightsSetDrawLights(found, 1, 0x80);
    EXPECT_FLOAT_EQ(DrawContext.lights[0].diffuse.x, 1.0f);  // 1 / (2 x 0.5)
    EXPECT_EQ(DrawContext.lights[0].direction.y, -1.0f);
    // Without 0x80 the same light stays positional, and its intensity carries the attenuation
    // unchanged instead of a computed strength.
    SceneLightsSetDrawLights(found, 1, 0);
    EXPECT_TRUE(DrawContext.lights[0].flags & LF_light_positional);
    EXPECT_EQ(DrawContext.lights[0].intensity, l->attenuation);
}

}  // namespace
