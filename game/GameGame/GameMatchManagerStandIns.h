// stand-ins for the presentation services the match manager and the scene events call: the crowd
// camera flashes and the AI's named triggers. Each keeps what it was last told, so tests can read it; none of them
// draws or plays anything.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;



class CameraFlashSystem {
public:
    void SetLowFlashes(bool on) { bIsLowOn = on; }
    bool bIsLowOn = false;
    bool bIsHighOn = false;
};
// Null: the match has no crowd flashes.
extern CameraFlashSystem* CameraFlashSys;




