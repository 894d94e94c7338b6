// The animated footer band of the menu screens: two dark half-bars, four light rays (two sweeping), a
// rotated emblem and a logo with a periodic glow. Screens load and free its textures, place it, scale
// its height and start its fade-in; the shared prompt row draws it each frame.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Presentation/MenuDraw.h"

struct s_texture;

class ButtonBar {
public:
    static constexpr int kNumElements = 9;

    struct RenderState {
        float m_UV[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // min u, min v, max u, max v
        float m_Rotation = 0.0f;                    // radians
        uint32_t m_Color = 0xFFFFFFFFu;             // 0xRRGGBBAA; the alpha byte is not used
        uint32_t m_Alpha = 255;
    };

    ButtonBar();
    ~ButtonBar();
    ButtonBar(const ButtonBar&) = delete;
    ButtonBar& operator=(const ButtonBar&) = delete;

    void InitResources();
    void FreeResources();
    void StartFadeIn(float duration, float delay);
    void SetVerticalPosition(float y);
    void SetHeightScale(float s);
    void Render();

    MenuElement m_Element[kNumElements];
    RenderState m_RenderState[kNumElements];
    const char* m_TextureName[kNumElements];
    s_texture* m_Texture[kNumElements];
    TimeValuePair m_FadeIn[2];
    TimeValuePair m_RayGlow[2];
    TimeValuePair m_LogoGlow[3];
    float m_FadeInTime;    // bar time at which the fade started
    float m_FadeInValue;   // this frame's fade value
    float m_FinalAlpha;
    float m_AnimValue;     // this frame's ray x
    float m_AnimTime;      // bar time at which the glow cycle started
    float m_Time;
    float m_DeltaTime;
    s_Vector2 m_PositionOffset;
    s_Vector2 m_ScaleSize;
    s_Vector2 m_Offset;
    // Render scratch: each element's screen rectangle and alpha of the last frame.
    struct Drawn {
        float x, y, w, h;
        uint32_t alpha;
    } m_Drawn[kNumElements] = {};
    MenuElementDebugEdit debug;

private:
    void SetDefaults();
};

extern ButtonBar g_ButtonBar;
