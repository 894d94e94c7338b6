// Rising fog puffs: from each of up to 15 sources three textured puffs rise, grow, spin and fade, each in
// its own part of a 12.95-second cycle. The Ascentia path screen draws them behind its collage.
#pragma once

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/Fog1Bounce.h"

struct s_texture;

class Fog2Bounce {
public:
    static constexpr long kMaxFog = 15;
    static constexpr float kCycleSeconds = 12.95f;

    // Start time and colour (RGBA); the colour's alpha byte becomes 0x80.
    void init(unsigned long color, float startTime);
    // Adds a source at (x, y) in layout units with its scale; past 15 the source is ignored.
    void addFog(long x, long y, float scale);
    // Draws the puffs at `time` with `texture`; nothing before the start time. A cycle past 12.95 s
    // restarts.
    void render(Transform2D transform, float time, s_texture* texture);

    // Puff `puff` (0 to 2)'s progress at an age within the cycle; negative while it is hidden.
    static float PuffProgressAt(int puff, float age);
    // A puff's alpha at progress p: it fades in over the first tenth and out over the last.
    static float PuffAlphaAt(float p);

    float m_StartTime = 0.0f;
    unsigned long m_Color = 0;
    float m_Rotation = 0.0f;
    long m_NumFog2 = 0;
    FogElement m_Fog[kMaxFog];
    s_Vector3 m_StartPosition[3] = {};
    s_Vector3 m_EndPosition = {};
    s_Vector3 m_RenderPosition = {};
    s_Vector2 m_RenderSize = {0.0f, 0.0f};
    float deltaTime = 0.0f;
    float progress = 0.0f;
    float alpha = 0.0f;
};
