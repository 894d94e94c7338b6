// The trackball: turns from drags on the virtual sphere, the object and camera forms driven by the
// pointer, and the camera task's moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Mouse.h"
#include "engine/TrackBall.h"
#include "engine/UIObject.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

// The tests cover the trackball at three levels: the calculation that turns a drag into a
// quaternion, the object and camera updates that read the pointer, and the task that moves the
// camera. Each test writes the global Mouse words itself and calls the function under test
// directly, without running the kit's pass. Orientation is kept between calls in TrackballQuat, so
// a gesture is a press call followed by held calls, and TrackballInit comes first when a test
// needs a fresh start.
constexpr float kPi = 3.14159265f;

// The angle of a unit quaternion comes from w, the cosine of half the turn: w = 0.7071 gives 90
// degrees. The absolute value treats q and -q as the one rotation they are, so the result lies
// between 0 and 180, and the cap at 1 keeps a rounding excess from making acos return NaN.
float Degrees(const s_Quaternion& q) {
    const float w = std::fmin(1.0f, std::fabs(q.w));
    return 2.0f * std::acos(w) * 180.0f / kPi;
}

class TrackBallTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Mouse.connected = 1;
        UIDisableMouse = 0;
        Idle();
    }
    // This also runs after tests that never started the camera task, so the shutdown has to cope
    // with there being none.
    void TearDown() override {
        TrackballUiShutdown();
        Mouse.connected = 0;
        Idle();
    }
    // Clears the buttons and the relative movements but leaves the pointer position in analog[0]
    // and analog[1], which Object and Camera set on each call.
    static void Idle() {
        Mouse.buttonDown = Mouse.buttonNew = 0;
        Mouse.analog[2] = Mouse.analog[4] = Mouse.analog[5] = 0;
    }
    // The pointer at (x, y) with these button words for one object-form update about `centre`.
    static s_Matrix4 Object(int32_t x, int32_t y, uint32_t down, uint32_t pressed, const s_Vector3& centre) {
        Mouse.analog[0] = x, Mouse.analog[1] = y;
        Mouse.buttonDown = down, Mouse.buttonNew = pressed;
        s_Matrix4 m;
        TrackballUpdate(&m, &centre, 0.4f);
        return m;
    }
    // The same single step as Object for the camera form, with null where Object passes a centre.
    // A test comparing the two must give Object the screen centre.
    static s_Matrix4 Camera(int32_t x, int32_t y, uint32_t down, uint32_t pressed) {
        Mouse.analog[0] = x, Mouse.analog[1] = y;
        Mouse.buttonDown = down, Mouse.buttonNew = pressed;
        s_Matrix4 m;
        TrackballUpdateCamera(&m, nullptr, 0.4f);
        return m;
    }
};

TEST_F(TrackBallTest, DragsFromTheCentreTurnByTheSphereAndClampAtAHalfTurn) {
    struct Case {
        float reach;  // in sphere sizes
        float degrees;
    };
    for (float size : {0.4f, 1.5f, 4.0f}) {
        TrackballInit(size);
        // The expected angle is twice the arcsine of half the chord between the two surface
        // points, in sphere sizes. At a reach of 1 the end point has depth 0.5, the chord is
        // sqrt(1 + 0.25) = 1.118 and the turn is 2 * asin(0.559) = 67.98 degrees. At a reach of 2
        // half the chord is 1.068, which has no arcsine, so it is clamped to 1 and gives 180.
        for (const Case& c : {Case{0.70710678f, 45.0f}, Case{1.0f, 67.98f}, Case{2.0f, 180.0f}, Case{5.0f, 180.0f}}) {
            s_Quaternion q;
            // The reach is multiplied by the size, so the same angles must come out for all three
            // sizes.
            TrackballCalcQuat(&q, 0.0f, 0.0f, c.reach * size, 0.0f, 0);
            EXPECT_NEAR(Degrees(q), c.degrees, 0.1f) << "size " << size << " reach " << c.reach;
        }
    }
}

TEST_F(TrackBallTest, TheSurfaceIsContinuousAndFiniteBeyondTheSphere) {
    const float r = 1.5f;
    const float edge = r * 0.70710678f;
    EXPECT_NEAR(TrackballProject2Sphere(r, 0.0f, 0.0f), r, 1e-6f);
    // The sphere meets the outer surface at this edge, where both have depth 1.0607 for r = 1.5.
    // Both slope by about -1 there, so points 2e-4 apart may differ by about 2e-4 in depth, well
    // inside the tolerance; a jump between the surfaces would not be.
    EXPECT_NEAR(TrackballProject2Sphere(r, edge - 1e-4f, 0.0f), TrackballProject2Sphere(r, edge + 1e-4f, 0.0f), 1e-3f);
    for (float d : {2.0f, 50.0f, 1e6f}) {
        const float z = TrackballProject2Sphere(r, d, d);
        EXPECT_TRUE(std::isfinite(z) && z > 0.0f) << d;
    }
    // A size of zero leaves no sphere: the turn is finite (the largest one) rather than a division by zero.
    TrackballInit(0.0f);
    s_Quaternion q;
    TrackballCalcQuat(&q, 0.0f, 0.0f, 0.5f, 0.0f, 0);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
}

TEST_F(TrackBallTest, TheCameraFormNegatesTheAxisInXAndYAndKeepsZ) {
    TrackballInit(1.5f);
    // Each row is from x, from y, to x, to y. No drag starts at the centre, because the turn's
    // axis would then have no z part and the check on z would only compare zeros.
    const float drags[][4] = {{0.1f, 0.2f, 0.6f, -0.3f}, {-0.5f, 0.4f, 0.9f, 0.7f}};
    for (const auto& p : drags) {
        s_Quaternion object, camera;
        TrackballCalcQuat(&object, p[0], p[1], p[2], p[3], 0);
        TrackballCalcQuat(&camera, p[0], p[1], p[2], p[3], 1);
        EXPECT_NEAR(camera.x, -object.x, 1e-5f);
        EXPECT_NEAR(camera.y, -object.y, 1e-5f);
        EXPECT_NEAR(camera.z, object.z, 1e-5f);
        EXPECT_NEAR(camera.w, object.w, 1e-5f);
    }
}

TEST_F(TrackBallTest, AClickLeavesTheOrientationAndADragTurnsAboutTheGivenPoint) {
    TrackballInit(0.4f);
    const s_Vector3 centre = {200.0f, 100.0f, 0.0f, 0.0f};
    // Press, hold and release at one spot: tracking starts with the press and ends with the
    // release, and the matrix must still be the identity.
    s_Matrix4 m = Object(200, 100, 1, 1, centre);
    EXPECT_EQ(TrackballTracking, 1);
    m = Object(200, 100, 1, 0, centre);
    m = Object(200, 100, 0, 0, centre);
    EXPECT_EQ(TrackballTracking, 0);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.element[i], IDMatrix4.element[i]) << i;

    // A drag to the right turns the model's front (+z) to the right, by the turn of the normalised points.
    Object(200, 100, 1, 1, centre);
    m = Object(264, 100, 1, 0, centre);
    s_Quaternion expected;
    // The pointer's offset from the centre is divided by screenCenter.x to reach the sphere's
    // coordinates, so 64 pixels become 64 / screenCenter.x here.
    TrackballCalcQuat(&expected, 0.0f, 0.0f, 64.0f / float(DrawContext.screenCenter.x), 0.0f, 0);
    EXPECT_NEAR(Degrees(TrackballQuat), Degrees(expected), 0.05f);
    const s_Vector3 front = {0.0f, 0.0f, 1.0f, 0.0f};
    s_Vector3 turned;
    Matrix4MultPoints(&m, &turned, &front, 1);
    EXPECT_GT(turned.x, 0.3f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m.element[3], 0.0f);

    // The orientation stays after the release; a move without the button does nothing.
    const s_Quaternion kept = TrackballQuat;
    Object(264, 100, 0, 0, centre);
    Object(300, 300, 0, 0, centre);
    EXPECT_FLOAT_EQ(TrackballQuat.y, kept.y);
    EXPECT_FLOAT_EQ(TrackballQuat.w, kept.w);
    // Screen y grows downwards: a drag down turns the front downwards.
    TrackballInit(0.4f);
    // The orientation was reset just before this press; otherwise the earlier drag to the right
    // would still be part of the result.
    Object(200, 100, 1, 1, centre);
    m = Object(200, 160, 1, 0, centre);
    Matrix4MultPoints(&m, &turned, &front, 1);
    EXPECT_LT(turned.y, -0.3f);
}

TEST_F(TrackBallTest, TheCameraFormTurnsAboutTheScreenCentreTheOtherWay) {
    const int32_t cx = DrawContext.screenCenter.x, cy = DrawContext.screenCenter.y;
    TrackballInit(1.5f);
    Camera(cx, cy, 1, 1);
    Camera(cx + 64, cy, 1, 0);
    // Copied now because both forms write the same global TrackballQuat, and the next
    // TrackballInit resets it.
    const s_Quaternion camera = TrackballQuat;
    TrackballInit(1.5f);
    const s_Vector3 centre = {float(cx), float(cy), 0.0f, 0.0f};
    Object(cx, cy, 1, 1, centre);
    Object(cx + 64, cy, 1, 0, centre);
    EXPECT_NEAR(camera.y, -TrackballQuat.y, 1e-5f);
    EXPECT_NEAR(camera.w, TrackballQuat.w, 1e-5f);
}

TEST_F(TrackBallTest, TheCameraTaskMovesInTheCamerasOwnAxes) {
    const s_Vector3 pos = {-800.0f, 2.0f, 580.0f, 0.0f}, target = {-800.0f, 2.0f, 600.0f, 0.0f};
    TrackballUiStartup(&pos, &target, 4.0f);
    ASSERT_NE(TrackballUiThreadPtr, nullptr);
    EXPECT_FLOAT_EQ(TrackballSize, 1.5f);
    // Looking down +z: the camera's depth axis points back along -z, its right along -x.
    struct Case {
        int32_t wheel, dx, dy;
        uint32_t buttons;
        s_Vector3 move;
    };
    for (const Case& c : {Case{1, 0, 0, 0, {0.0f, 0.0f, -4.0f, 0.0f}}, Case{0, 10, 0, 2, {4.0f, 0.0f, 0.0f, 0.0f}},
                          Case{0, 0, 10, 2, {0.0f, 4.0f, 0.0f, 0.0f}}, Case{0, 10, 10, 0, {0.0f, 0.0f, 0.0f, 0.0f}}}) {
        // Taken afresh for each case because the moves add up: after the wheel case z is already
        // 576, not 580.
        const s_Vector3 before = TrackballCameraPos;
        Mouse.analog[0] = DrawContext.screenCenter.x, Mouse.analog[1] = DrawContext.screenCenter.y;
        Mouse.analog[2] = c.wheel, Mouse.analog[4] = c.dx, Mouse.analog[5] = c.dy;
        Mouse.buttonDown = c.buttons, Mouse.buttonNew = 0;
        TrackballUiThread(nullptr, nullptr);
        // One wheel step and ten counts of movement both move the camera by 4, the step given at
        // startup. With button word 2 the camera goes against the pointer: right is -x here, yet
        // dx = 10 gives +4 in x. Without a button, movement alone does nothing.
        EXPECT_NEAR(TrackballCameraPos.x - before.x, c.move.x, 1e-3f) << c.wheel << c.dx << c.dy;
        EXPECT_NEAR(TrackballCameraPos.y - before.y, c.move.y, 1e-3f) << c.wheel << c.dx << c.dy;
        EXPECT_NEAR(TrackballCameraPos.z - before.z, c.move.z, 1e-3f) << c.wheel << c.dx << c.dy;
        s_Vector3 camPos;
        DrawGetCamera(nullptr, &camPos);
        EXPECT_FLOAT_EQ(camPos.z, TrackballCameraPos.z);
    }
    // Disabled, or with the kit owning the pointer, the task leaves the camera alone.
    for (int disabledBy : {0, 1}) {
        if (disabledBy == 0) {
            EXPECT_EQ(TrackballUiEnable(0), 1);
        } else {
            // The task is enabled again first, so that UIDisableMouse is the only thing left to
            // stop it in this round.
            TrackballUiEnable(1);
            UIDisableMouse = 1;
        }
        const s_Vector3 before = TrackballCameraPos;
        Mouse.analog[2] = 3;
        TrackballUiThread(nullptr, nullptr);
        EXPECT_FLOAT_EQ(TrackballCameraPos.z, before.z) << disabledBy;
    }
    UIDisableMouse = 0;
}

}  // namespace
