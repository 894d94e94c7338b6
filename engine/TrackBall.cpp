// The trackball: drags with mouse button 1 on a virtual sphere, accumulated in TrackballQuat; the
// object and camera forms and the camera task. Reads the mouse record the pointer task wrote earlier in
// the same frame and the tool kit's UIDisableMouse.
#include "engine/TrackBall.h"

#include <cmath>

#include "engine/Draw.h"
#include "engine/Mouse.h"
#include "engine/QorThread.h"
#include "engine/UIObject.h"

s_Quaternion TrackballQuat = {0.0f, 0.0f, 0.0f, 1.0f};
float TrackballSize = 0.4f;
int TrackballTracking = 0;
float TrackballMousePos[2] = {0.0f, 0.0f};
s_thread* TrackballUiThreadPtr = nullptr;
s_Vector3 TrackballCameraPos = {0.0f, 0.0f, 0.0f, 0.0f};
float TrackBallSpeed = 1.0f;
int TrackBallEnabled = 0;

namespace {

// The screen centre in pixels; never zero, so the pointer maps to finite sphere points.
s_Vector2 ScreenCentre() {
    s_Vector2 c = {float(DrawContext.screenCenter.x), float(DrawContext.screenCenter.y)};
    if (c.x < 1.0f) c.x = 1.0f;
    if (c.y < 1.0f) c.y = 1.0f;
    return c;
}

void Update(s_Matrix4* matrix, float cx, float cy, int invert) {
    const float x = float(Mouse.analog[0]) - cx;
    const float y = float(Mouse.analog[1]) - cy;
    if (Mouse.buttonNew & MOUSE_BUTTON_LEFT) {
        TrackballMousePos[0] = x;
        TrackballMousePos[1] = y;
        TrackballTracking = 1;
    } else if (TrackballTracking && (Mouse.buttonDown & MOUSE_BUTTON_LEFT)) {
        // Screen y grows downwards, the sphere's y upwards.
        const s_Vector2 c = ScreenCentre();
        s_Quaternion q;
        TrackballCalcQuat(&q, TrackballMousePos[0] / c.x, -TrackballMousePos[1] / c.y, x / c.x, -y / c.y, invert);
        QuatAdd(&TrackballQuat, &TrackballQuat, &q);
        TrackballMousePos[0] = x;
        TrackballMousePos[1] = y;
    } else {
        TrackballTracking = 0;
    }
    *matrix = IDMatrix4;
    QuatToMatrix4(matrix, &TrackballQuat);
}

}  // namespace

void TrackballInit(float size) {
    const s_Quaternion identity = {0.0f, 0.0f, 0.0f, 1.0f};
    TrackballInitQuat(&identity, size);
}

void TrackballInitQuat(const s_Quaternion* quat, float size) {
    TrackballSize = size;
    TrackballQuat = *quat;
    TrackballTracking = 0;
}

float TrackballProject2Sphere(float r, float x, float y) {
    const float d = std::sqrt(x * x + y * y);
    if (d < r * 0.70710678f) return std::sqrt(r * r - d * d);
    const float t = r / 1.41421356f;
    return d > 0.0f ? t * t / d : 0.0f;
}

void TrackballCalcQuat(s_Quaternion* dst, float p1x, float p1y, float p2x, float p2y, int invert) {
    if (p1x == p2x && p1y == p2y) {
        *dst = {0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    const float sign = invert ? -1.0f : 1.0f;
    const s_Vector3 p1 = {p1x, p1y, sign * TrackballProject2Sphere(TrackballSize, p1x, p1y), 0.0f};
    const s_Vector3 p2 = {p2x, p2y, sign * TrackballProject2Sphere(TrackballSize, p2x, p2y), 0.0f};
    s_Vector3 axis;
    Vect3Cross(&axis, &p2, &p1);
    const s_Vector3 d = {p1.x - p2.x, p1.y - p2.y, p1.z - p2.z, 0.0f};
    // A size of zero gives no sphere to turn on: the clamp then takes the largest turn.
    float t = TrackballSize > 0.0f ? std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / (2.0f * TrackballSize) : 1.0f;
    if (t > 1.0f) t = 1.0f;
    if (t < -1.0f) t = -1.0f;
    AxisAndAngle2Quat(dst, &axis, 2.0f * std::asin(t));
}

void TrackballUpdate(s_Matrix4* matrix, const s_Vector3* center, float) {
    Update(matrix, center ? center->x : 0.0f, center ? center->y : 0.0f, 0);
}

void TrackballUpdateCamera(s_Matrix4* matrix, const s_Vector3*, float) {
    const s_Vector2 c = ScreenCentre();
    Update(matrix, c.x, c.y, 1);
}

// ---- Camera task ----

void TrackballUiThread(s_thread*, void*) {
    if (!TrackBallEnabled || !Mouse.connected || UIDisableMouse) return;
    s_Matrix4 m;
    TrackballUpdateCamera(&m);
    s_Vector3 in = {0.0f, 0.0f, float(Mouse.analog[2]) * TrackBallSpeed, 0.0f};
    if (Mouse.buttonDown & MOUSE_BUTTON_RIGHT) {
        in.x = -0.1f * float(Mouse.analog[4]) * TrackBallSpeed;
        in.y = 0.1f * float(Mouse.analog[5]) * TrackBallSpeed;
    }
    // The move is in the camera's own axes: the transpose of its rotation takes it to the world.
    const float* e = m.element;
    TrackballCameraPos.x += e[0] * in.x + e[4] * in.y + e[8] * in.z;
    TrackballCameraPos.y += e[1] * in.x + e[5] * in.y + e[9] * in.z;
    TrackballCameraPos.z += e[2] * in.x + e[6] * in.y + e[10] * in.z;
    const s_Vector3& p = TrackballCameraPos;
    for (int r = 0; r < 3; ++r) m.element[4 * r + 3] = -(e[4 * r] * p.x + e[4 * r + 1] * p.y + e[4 * r + 2] * p.z);
    DrawSetCamera(&m, &TrackballCameraPos, nullptr);
}

void TrackballUiStartup(const s_Vector3* pos, const s_Vector3* target, float speed) {
    TrackBallSpeed = speed;
    TrackBallEnabled = 1;
    s_Matrix4 look;
    Matrix4LookAt(&look, pos, target);
    DrawSetCamera(&look, pos, target);
    s_Quaternion q;
    Matrix4ToQuat(&q, &look);
    TrackballInitQuat(&q, 1.5f);
    TrackballCameraPos = *pos;
    TrackballUiThreadPtr = ThreadInsertPriorityDebug("TrackballUiThread", nullptr, nullptr, TrackballUiThread, nullptr,
                                                     TRACKBALL_UI_TASK_PRIORITY);
}

void TrackballUiShutdown() {
    if (TrackballUiThreadPtr) ThreadKill(TrackballUiThreadPtr);
    TrackballUiThreadPtr = nullptr;
}

int TrackballUiEnable(int onOff) {
    const int previous = TrackBallEnabled;
    TrackBallEnabled = onOff;
    return previous;
}
