// The developer fly camera: pad 0 turns and flies it through the arena while the level manager's
// debug camera mode is 1 (mode 2 holds it still); it then owns the view. Engine axes (Y up) and
// units, angles in radians.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

class GameFreeCamera {
public:
    GameFreeCamera();

    // One frame: turn and move from the pad (not in a capture run, not with DeltaTime 0), then set the
    // view.
    void Update(float DeltaTime);

    s_Vector3 position;
    s_Vector3 rotation;  // x pitch, y yaw, z roll
    int32_t invVertical;
};
