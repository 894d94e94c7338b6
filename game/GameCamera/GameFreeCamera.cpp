// The fly camera: pitch and yaw from the pad's analog channels at 1/84 radian per unit per second,
// flight at 5 units a second along the camera's own axes.
#include "game/GameCamera/GameFreeCamera.h"

#include "engine/Draw.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "game/StateMgrs/LevelFlow.h"

namespace {

// Turns and flies a free camera from pad 0 and hands it to the drawing layer on every Update. The
// turn comes first and the matrix is built from the new rotation, so flight along its rows follows
// this frame's heading. While frozen, input is ignored but the camera is still set from the
// position and rotation it holds.
const s_Vector3 DEFAULT_POSITION = {0.0f, 3.0f, -6.0f, 0.0f};
const s_Vector3 DEFAULT_ROTATION = {0.0f, 3.14159265f, 0.0f, 0.0f};
constexpr float kTurnRate = 0.0119047621f;  // radians per analog unit per second
constexpr float kFlySpeed = 5.0f;
constexpr uint32_t kInvertButton = 0x400;

bool Pushed(const s_pad& P, int Channel) { return P.analog[Channel] > 1; }
// Takes off the 1 that Pushed treats as rest, so motion starts from zero. A reading of 85 gives
// 84, which at kTurnRate is 1 radian a second.
float Strength(const s_pad& P, int Channel) { return float(P.analog[Channel] - 1); }

// Row r of the matrix, normalised.
s_Vector3 UnitRow(const s_Matrix4& M, int r) {
    s_Vector3 Row = {M.element[4 * r], M.element[4 * r + 1], M.element[4 * r + 2], 0.0f};
    s_Vector3 Unit = Row;
    Vect3Normal(&Unit, &Row);
    return Unit;
}

void Move(s_Vector3& Position, const s_Vector3& Axis, float Amount) {
    Position.x += Axis.x * Amount;
    Position.y += Axis.y * Amount;
    Position.z += Axis.z * Amount;
}

}  // namespace

GameFreeCamera::GameFreeCamera() : position(DEFAULT_POSITION), rotation(DEFAULT_ROTATION), invVertical(1) {}

void GameFreeCamera::Update(float DeltaTime) {
    const s_pad& P = Pad[0];
    // Covers the invert button as well, so it cannot be toggled while time stands still.
    const bool Frozen = g_ApprovalBuildRun || g_ApprovalBuildRunArena || DeltaTime == 0.0f;
    if (!Frozen) {
        if (P.bnew & kInvertButton) invVertical = invVertical ? 0 : 1;
        // The constructor sets invVertical to 1, so by default the PitchUp channel lowers
        // rotation.x.
        const float Sign = invVertical == 1 ? -1.0f : 1.0f;
        const bool Virtual = ContGetType(0) == 2;  // CONT_TYPE_VIRTUAL
        const int PitchUp = Virtual ? 16 : 2, PitchDown = Virtual ? 17 : 3;
        const int YawUp = Virtual ? 14 : 0, YawDown = Virtual ? 15 : 1;
        // The first channel of a pair wins when both are pushed; they do not cancel out.
        if (Pushed(P, PitchUp)) {
            rotation.x += Strength(P, PitchUp) * kTurnRate * DeltaTime * Sign;
        } else if (Pushed(P, PitchDown)) {
            rotation.x -= Strength(P, PitchDown) * kTurnRate * DeltaTime * Sign;
        }
        if (Pushed(P, YawUp)) {
            rotation.y += Strength(P, YawUp) * kTurnRate * DeltaTime;
        } else if (Pushed(P, YawDown)) {
            rotation.y -= Strength(P, YawDown) * kTurnRate * DeltaTime;
        }
    }

    s_Matrix4 Matrix;
    Matrix4CreateCameraMatrix(&Matrix, &position, &rotation);

    if (!Frozen) {
        // Flight ignores how far a channel is pushed: past the threshold it covers the full step,
        // about 0.083 units at 60 frames a second.
        const float Step = kFlySpeed * DeltaTime;
        if (Pushed(P, 6)) {
            Move(position, UnitRow(Matrix, 2), -Step);
        } else if (Pushed(P, 7)) {
            Move(position, UnitRow(Matrix, 2), Step);
        }
        // Separate from the pair above, so both can act in one frame; the steps add up to about
        // 7.07 units a second diagonally.
        if (Pushed(P, 4)) {
            Move(position, UnitRow(Matrix, 0), -Step);
        } else if (Pushed(P, 5)) {
            Move(position, UnitRow(Matrix, 0), Step);
        }
    }

    DrawSetCamera(&Matrix, &position, nullptr);
    // The depth range is written only when a viewport exists; the field of view is set either way.
    if (DrawContext.viewport) {
        DrawContext.viewport->nearZ = 0.2f;
        DrawContext.viewport->farZ = 150.0f;
    }
    DrawSetFOV(60.0f);
}
