// A rotating fog layer: up to 100 textured puffs that turn together and swell and settle over a
// 15.75-second cycle, drawn behind the player select screen's panels.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/MenuDraw.h"

struct s_texture;

struct FogElement {
    s_Vector3 m_Position = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_Rotation = 0.0f;
    float m_Scale = 1.0f;
};

class Fog1Bounce {
public:
    static constexpr long kMaxFog = 100;
    static constexpr float kCycleSeconds = 15.75f;

    // Start time, colour (RGBA) and texture; the element size is 30 x 30.
    void init(unsigned long color, float startTime, s_texture* texture);
    // Adds an element at (x, y) in layout units with its rotation (degrees) and scale; past 100 the
    // element is ignored.
    void addFog(long x, long y, float rotation, float scale);
    // Draws the layer at `time`; nothing before the start time. A cycle past 15.75 s restarts. The
    // transform is not applied.
    void render(const Transform2D& transform, float time);

    // The layer's scale and rotation (degrees) at an age within the cycle.
    static float LayerScaleAt(float age);
    static float LayerRotationAt(float age);

    float m_StartTime = 0.0f;
    unsigned long m_Color = 0;
    float m_Rotation = 0.0f;
    float m_Scale = 1.0f;
    long m_NumFog1 = 0;
    FogElement m_Fog[kMaxFog];
    s_Vector2 m_FogSize = {30.0f, 30.0f};
    s_Vector2 m_RenderSize = {0.0f, 0.0f};
    float deltaTime = 0.0f;
    s_texture* m_FogTexture = nullptr;
};
