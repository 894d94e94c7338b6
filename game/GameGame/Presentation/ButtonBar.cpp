/*
 * Animates and draws a nine-element footer band from one table of defaults. The constructor and
 * InitResources both reset layout, colours and key tracks through SetDefaults; InitResources also
 * loads the textures. Each Render call advances the bar's own clock by a sixtieth of a second,
 * evaluates the fade, ray and logo tracks against their start times, and draws. Set position and
 * height scale after InitResources, which puts both back to their defaults.
 */
#include "game/GameGame/Presentation/ButtonBar.h"

#include "engine/Draw.h"
#include "engine/Texture.h"

ButtonBar g_ButtonBar;

namespace {

struct ElementDefault {
    const char* texture;
    float x, y, w, h;
    uint32_t color;
    uint32_t alpha;
    float rotation;
    bool mirrored;
};

// Render picks elements by index: 4 and 5 take the sweeping x, 8 the glow alpha, and 2 to 8 have
// their own scaling rules, so reordering rows means changing Render too. Drawing follows row
// order, which puts 8 over 7 in the same rectangle.
const ElementDefault kElements[ButtonBar::kNumElements] = {
    {nullptr, 0, 18, 640, 38, 0x000000FFu, 128, 0.0f, false},
    {nullptr, 640, 18, 640, 40, 0x000000FFu, 128, 0.0f, true},
    {"FOOTER_RAY", -430, 0, 2025, 32, 0xFFFFFFFFu, 255, 0.0f, false},
    {"FOOTER_RAY", -430, 39, 2025, 32, 0xFFFFFFFFu, 255, 0.0f, false},
    {"FOOTER_RAY", 0, 0, 1282, 32, 0xFFFF00FFu, 255, 0.0f, false},
    {"FOOTER_RAY", 0, 39, 1282, 32, 0xFFFF00FFu, 255, 0.0f, false},
    {"IGSHAREDART_IDB", 925, -60, 202, 202, 0xFFFFFFFFu, 128, 0.523599f, false},
    {"ICON_320", 960, 0, 205, 51, 0xFFFFFFFFu, 255, 0.0f, false},
    {"ICON_320_WHITE", 960, 0, 205, 51, 0xFFFFFFFFu, 255, 0.0f, false},
};

}  // namespace

ButtonBar::ButtonBar()
    : m_Texture{}, m_FadeInTime(0.0f), m_FadeInValue(0.0f), m_FinalAlpha(0.0f), m_AnimValue(0.0f), m_AnimTime(0.0f),
      m_Time(0.0f), m_DeltaTime(0.0f), m_PositionOffset{0.0f, 0.0f}, m_ScaleSize{1.0f, 1.0f}, m_Offset{0.0f, 0.0f} {
    for (int i = 0; i < kNumElements; ++i) m_TextureName[i] = kElements[i].texture;
    SetDefaults();
}

// The bar lives for the whole program; its screens free its textures when they close.
ButtonBar::~ButtonBar() = default;

void ButtonBar::SetDefaults() {
    for (int i = 0; i < kNumElements; ++i) {
        const ElementDefault& d = kElements[i];
        m_Element[i].m_Position = {d.x, d.y};
        m_Element[i].m_Size = {d.w, d.h};
        m_RenderState[i] = RenderState();
        m_RenderState[i].m_Color = d.color;
        m_RenderState[i].m_Alpha = d.alpha;
        m_RenderState[i].m_Rotation = d.rotation;
        if (d.mirrored) {
            m_RenderState[i].m_UV[0] = 1.0f;
            m_RenderState[i].m_UV[2] = 0.0f;
        }
    }
    m_PositionOffset = {0.0f, 0.0f};
    m_ScaleSize = {1.0f, 1.0f};
    m_FadeIn[0].Set(0.0f, 0.0f);
    m_FadeIn[1].Set(0.6f, 255.0f);
    m_RayGlow[0].Set(0.0f, -1300.0f);
    m_RayGlow[1].Set(4.0f, 1320.0f);
    m_LogoGlow[0].Set(2.5f, 0.0f);
    m_LogoGlow[1].Set(2.9f, 142.0f);
    m_LogoGlow[2].Set(3.15f, 0.0f);
    // The fade and the glow cycle run from now.
    m_FadeInTime = m_Time;
    m_AnimTime = m_Time;
}

void ButtonBar::InitResources() {
    for (int i = 0; i < kNumElements; ++i) {
        // Freeing first lets a repeated call reload without leaking the old textures.
        if (m_Texture[i]) TextureFree(m_Texture[i]);
        m_Texture[i] = m_TextureName[i] ? TextureLoad(m_TextureName[i], nullptr) : nullptr;
    }
    SetDefaults();
}

void ButtonBar::FreeResources() {
    for (s_texture*& texture : m_Texture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
}

void ButtonBar::StartFadeIn(float duration, float delay) {
    m_FadeIn[0].Set(delay, 0.0f);
    m_FadeIn[1].Set(delay + duration, 255.0f);
    m_FadeInTime = m_Time;
}

void ButtonBar::SetVerticalPosition(float y) { m_PositionOffset.y = y; }

void ButtonBar::SetHeightScale(float s) { m_ScaleSize.y = s; }

void ButtonBar::Render() {
    m_DeltaTime = 1.0f / 60.0f;
    m_Time += m_DeltaTime;
    m_FadeInValue = InterpValue(m_FadeIn, m_Time - m_FadeInTime, m_FadeIn[1].m_time, 2);

    float d = m_Time - m_AnimTime;
    // d was taken before this restart, so the frame that reaches 4 seconds still shows the end
    // keys (ray at 1320, logo at 0) and the next one begins a new sweep.
    if (d >= 4.0f) m_AnimTime = m_Time;
    m_AnimValue = InterpValue(m_RayGlow, d, 4.0f, 2);
    const float logoAlpha = float(int(InterpValue(m_LogoGlow, d, 4.0f, 3)));
    m_Element[4].m_Position.x = m_AnimValue;
    m_Element[5].m_Position.x = m_AnimValue;
    m_RenderState[8].m_Alpha = uint32_t(logoAlpha);

    const float s = m_ScaleSize.y;
    for (int i = 0; i < kNumElements; ++i) {
        const MenuElement& e = m_Element[i];
        const RenderState& r = m_RenderState[i];
        float x = e.m_Position.x / 2.0f, y = e.m_Position.y / 2.0f + 60.0f + m_PositionOffset.y;
        const float w0 = e.m_Size.x / 2.0f, h0 = e.m_Size.y / 2.0f;
        float w = w0, h = h0 * s;
        if (i >= 6) w = w0 * s;
        if (s != 1.0f) {
            const float gx = (w0 * s - w0) / 2.0f, gy = (h0 * s - h0) / 2.0f;
            // Upper rays keep their centre; lower rays move down with the half-bars, which grow
            // from a fixed top edge. At scale 1.5 a ray grows from 16 to 24 and gy is 4: the upper
            // centre stays at y + 8, the lower one moves to y + 16.
            if (i == 2 || i == 4) y -= gy;
            else if (i == 3 || i == 5) y += gy;
            else if (i >= 6) {
                x -= gx;
                y -= gy;
            }
        }
        // The fade scales the element's own alpha: a fade of 127.5 turns 128 into 64, which then
        // replaces the colour's low byte.
        const uint32_t alpha = uint32_t(int(m_FadeInValue * float(r.m_Alpha) / 255.0f));
        const uint32_t color = (r.m_Color & 0xFFFFFF00u) | (alpha & 0xFFu);
        m_Drawn[i] = {x, y, w, h, alpha};
        const s_Vector3 centre = {x + w / 2.0f, y + h / 2.0f, 0.0f, 0.0f};
        const s_Vector2 size = {w, h};
        DrawFilledRectRot(m_Texture[i], color, &centre, &size, r.m_Rotation, r.m_UV[0], r.m_UV[1], r.m_UV[2], r.m_UV[3]);
    }
}
