// Sticks for match tests, from a direction on the floor: the nunchuk stick whose movement, turned into
// the world through a view as the wrestler's stick is, walks him along that direction.
#pragma once

#include <cmath>

#include "engine/Draw.h"
#include "engine/MathUtil.h"

struct FViewStick {
    float x = 0.0f, y = 0.0f;
};

// The stick of length `Length` that walks along the floor direction (dx, dz) through the engine camera
// matrix `Camera`. The stick's x reads as minus the movement signal's x, its y as the signal's y.
inline FViewStick StickThroughView(const s_Matrix4& Camera, float dx, float dz, float Length) {
    const float* e = Camera.element;
    // The floor movement of the signals (X, Y) is (-e0 X - e2 Y, -e8 X - e10 Y).
    const float a = -e[0], b = -e[2], c = -e[8], d = -e[10];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-6f) return {};
    const float X = (d * dx - b * dz) / det, Y = (-c * dx + a * dz) / det;
    const float n = std::hypot(X, Y);
    if (n == 0.0f) return {};
    return {-X / n * Length, Y / n * Length};
}

// The stick through the view the engine holds now.
inline FViewStick StickThroughCurrentView(float dx, float dz, float Length) {
    return StickThroughView(DrawContext.viewport->cameraMatrix, dx, dz, Length);
}

// The match camera's view as far as a stick reads it: its heading is fixed and it looks down about 15
// degrees, wherever it stands. For input scripts written before a run.
inline s_Matrix4 MatchCameraView() {
    const float c = 0.9659258f, s = 0.2588190f;
    s_Matrix4 m = IDMatrix4;
    m.element[0] = -1.0f;
    m.element[5] = c;
    m.element[6] = s;
    m.element[9] = s;
    m.element[10] = -c;
    return m;
}

// The stick through the match camera's view.
inline FViewStick StickThroughMatchView(float dx, float dz, float Length) {
    return StickThroughView(MatchCameraView(), dx, dz, Length);
}
