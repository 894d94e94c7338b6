// The debug shapes drawn into the frame with the default camera (at the origin, looking down -z).
#include "engine/Debug.h"
#include "engine/MathUtil.h"
#include "engine/Model.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

constexpr uint32_t RED = 0xFF0000FF, BLUE = 0x0000FFFF;

class DebugShapeTest : public DrawEngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
        DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    }
    void TearDown() override { DrawResetMatrixStack(); }

    // The colour of the frame where the world point `p` (seen through `model`) lands.
    static uint32_t At(const s_Matrix4& model, float x, float y, float z) {
        const float* m = model.element;
        const s_Vector3 world = {m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
                                 m[8] * x + m[9] * y + m[10] * z + m[11], 0.0f};
        s_Vector3 screen;
        DrawWorld2Screen(&screen, &world);
        return Peek(uint16_t(screen.x), uint16_t(screen.y)) & 0xFFFFFF;
    }
    // The OR of the colours around where `p` lands: a one-pixel line lights the pixels next to its
    // exact position.
    static uint32_t Near(float x, float y, float z) {
        const s_Vector3 world = {x, y, z, 0.0f};
        s_Vector3 screen;
        DrawWorld2Screen(&screen, &world);
        uint32_t c = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) c |= Peek(uint16_t(int(screen.x) + dx), uint16_t(int(screen.y) + dy));
        return c & 0xFFFFFF;
    }
    static int LitPixels() {
        int n = 0;
        for (uint16_t y = 0; y < 448; ++y)
            for (uint16_t x = 0; x < 640; ++x)
                if (Peek(x, y) & 0xFFFFFF) ++n;
        return n;
    }
    // Turns the ground plane to face the camera five units ahead: (x, 0, z) lands at (x, -z, -5).
    static s_Matrix4 GroundFacingCamera() {
        s_Matrix4 m;
        Matrix4CreateXYZ(&m, 1.5707964f, 0.0f, 0.0f);
        m.element[11] = -5.0f;
        return m;
    }
};

TEST_F(DebugShapeTest, AGridOfFourDivisionsSizeOneIsSixteenCheckeredSquaresFromXMinusOneAndZMinusAHalf) {
    const s_Matrix4 ground = GroundFacingCamera();
    DrawPushMatrix(&ground);
    DebugDrawFilledGrid(4, 1.0f, RED, BLUE);
    DrawPopMatrix();
    EXPECT_EQ(DrawContext.projectionMode, uint32_t(DC_PROJ_3D));
    // Square centres: x from -0.75 to 0.75, z from -0.25 to 1.25, step 0.5; x + z odd (in steps) is red.
    int seen = 0;
    for (int zi = -1; zi <= 2; ++zi)
        for (int xi = -1; xi <= 2; ++xi) {
            const float cx = (float(xi) - 0.5f) * 0.5f, cz = (float(zi) + 0.5f) * 0.5f;
            const uint32_t want = ((xi + zi) & 1) ? 0xFF0000u : 0x0000FFu;
            EXPECT_EQ(At(ground, cx, 0.0f, cz), want) << "square " << xi << ", " << zi;
            ++seen;
        }
    EXPECT_EQ(seen, 16);
    // Nothing beyond the edges.
    EXPECT_EQ(At(ground, -1.1f, 0.0f, 0.5f), 0u);
    EXPECT_EQ(At(ground, 1.1f, 0.0f, 0.5f), 0u);
    EXPECT_EQ(At(ground, 0.0f, 0.0f, -0.6f), 0u);
    EXPECT_EQ(At(ground, 0.0f, 0.0f, 1.6f), 0u);
}

TEST_F(DebugShapeTest, AGridOfFewerThanTwoDivisionsDrawsNothing) {
    const s_Matrix4 ground = GroundFacingCamera();
    DrawPushMatrix(&ground);
    DebugDrawFilledGrid(1, 1.0f, RED, BLUE);
    DebugDrawFilledGrid(0, 1.0f, RED, BLUE);
    DrawPopMatrix();
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(DebugShapeTest, TheCoordinateFrameIsDrawnOnlyUpToTwentyUnitsAhead) {
    s_CoordSys3 frame = {};
    frame.right = {1, 0, 0, 0};
    frame.up = {0, 1, 0, 0};
    frame.forward = {0, 0, -1, 0};
    const s_Vector3 behind = {0, 0, 5, 0}, far = {0, 0, -25, 0}, near = {0, 0, -10, 0};
    DebugDrawCoord(&behind, &frame, 1.0f);
    DebugDrawCoord(&far, &frame, 1.0f);
    EXPECT_EQ(LitPixels(), 0);
    DebugDrawCoord(&near, &frame, 2.0f);
    // The right axis runs in green to the right of the centre, the up axis in blue above it.
    EXPECT_EQ(Near(1.0f, 0.0f, -10.0f), 0x00FF00u);
    EXPECT_EQ(Near(0.0f, 1.0f, -10.0f), 0x0000FFu);
}

TEST_F(DebugShapeTest, AVectorCubeAndRingDrawLinesWhereAsked) {
    const s_Vector3 from = {-1, 0, -10, 0}, along = {1, 0, 0, 0};
    DebugDrawVector(&from, &along, 2.0f, RED);
    EXPECT_EQ(Near(0.0f, 0.0f, -10.0f), 0xFF0000u);
    EXPECT_EQ(Near(0.0f, 0.5f, -10.0f), 0u);

    const s_Vector3 centre = {0, 2, -10, 0};
    DebugDrawCube(&centre, 2.0f, BLUE);
    // The front face's top edge crosses x = 0 at y = 3, z = -9.
    EXPECT_EQ(Near(0.0f, 3.0f, -9.0f), 0x0000FFu);

    // An upright ring (turned a quarter about x) of radius 1 around (0, -2, -10).
    const s_Vector3 ringCentre = {0, -2, -10, 0}, upright = {1.5707964f, 0, 0, 0};
    DebugDrawCircle(&ringCentre, 1.0f, &upright, 0x00FF00FF, 32);
    EXPECT_EQ(Near(1.0f, -2.0f, -10.0f), 0x00FF00u);
    EXPECT_EQ(Near(0.0f, -2.0f, -10.0f), 0u) << "a ring, not a disc";
}

TEST_F(DebugShapeTest, NoSegmentsOrNoSphereModelDrawNothing) {
    s_model* const sphere = DebugSphere;
    DebugSphere = nullptr;  // as on a disc whose debug archive has no sphere model
    const s_Vector3 centre = {0, 0, -10, 0};
    DebugDrawCircle(&centre, 1.0f, nullptr, RED, 0);
    DebugDrawSphere(&centre, 1.0f, RED, 3, 0);
    DebugDrawFillSphere(&centre, 1.0f, RED);
    DebugSphere = sphere;
    EXPECT_EQ(LitPixels(), 0);
    DebugDrawSphere(&centre, 1.0f, RED, 2, 16);
    EXPECT_GT(LitPixels(), 0);
}

TEST_F(DebugShapeTest, AFilledSphereDrawsTheDiscsSphereModelInItsColour) {
    ASSERT_NE(DebugSphere, nullptr);
    const s_Vector3 centre = {0, 0, -10, 0};
    DebugDrawFillSphere(&centre, 1.0f, RED);
    ModelDrawEnd();
    EXPECT_EQ(Near(0, 0, -10), 0xFF0000u);
    EXPECT_EQ(Near(0, 3, -10), 0u);
}

}  // namespace
