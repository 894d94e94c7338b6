// A particle attribute set the viewer tests show: 64 red line particles thrown upwards from a small box
// for as long as the system lives, written with the tools' attribute writer.
#pragma once

#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "tools/lib/PatWriter.h"

inline PatSpec RisingSparks() {
    PatSpec s;
    s.spriteType = SPRITE_TYPE_LINE;
    s.numElement = 64;
    s.maxAge = 100.0f;
    s.elemMaxAge = 1.0f;
    s.flags = PARTSYS_Always_On;
    s.area = {0.2f, 0.2f, 0.2f};
    s.elemMinVel = {-0.5f, 1.0f, -0.5f};
    s.elemMaxVel = {0.5f, 2.0f, 0.5f};
    s.colorStart = s.colorMid = s.colorEnd = {1.0f, 0.1f, 0.1f, 1.0f};
    return s;
}
