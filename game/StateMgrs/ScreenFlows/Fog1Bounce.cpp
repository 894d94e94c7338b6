// The rotating fog layer.
#include "game/StateMgrs/ScreenFlows/Fog1Bounce.h"

#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

namespace {

const TimeValuePair kLayerScale[4] = {{0.0f, 1.0f}, {7.15f, 1.0f}, {13.8f, 1.5f}, {15.75f, 1.0f}};
// 1440 degrees is four whole turns, so the angle at the end of the cycle looks the same as the 0
// it restarts from.
const TimeValuePair kLayerRotation[2] = {{0.0f, 0.0f}, {15.75f, 1440.0f}};

}  // namespace

float Fog1Bounce::LayerScaleAt(float age) { return InterpValue(kLayerScale, age, kCycleSeconds, 4); }
float Fog1Bounce::LayerRotationAt(float age) { return InterpValue(kLayerRotation, age, kCycleSeconds, 2); }

void Fog1Bounce::init(unsigned long color, float startTime, s_texture* texture) {
    m_StartTime = startTime;
    m_Color = color;
    m_FogTexture = texture;
    m_FogSize = {30.0f, 30.0f};
}

void Fog1Bounce::addFog(long x, long y, float rotation, float scale) {
    if (m_NumFog1 < 0) m_NumFog1 = 0;
    if (m_NumFog1 >= kMaxFog) return;
    FogElement& e = m_Fog[m_NumFog1++];
    // Converted to screen units once, here, so render uses the position as it stands.
    e.m_Position = {LayoutToScreenX(float(x)), LayoutToScreenY(float(y)), 0.0f, 0.0f};
    e.m_Rotation = rotation;
    e.m_Scale = scale;
}

void Fog1Bounce::render(const Transform2D&, float time) {
    deltaTime = time - m_StartTime;
    if (deltaTime > kCycleSeconds) {
        m_StartTime = time;
        deltaTime = 0.0f;
    }
    if (deltaTime < 0.0f) return;
    m_Scale = LayerScaleAt(deltaTime);
    m_Rotation = LayerRotationAt(deltaTime);
    const long count = m_NumFog1 < kMaxFog ? m_NumFog1 : kMaxFog;
    for (long i = 0; i < count; ++i) {
        const FogElement& e = m_Fog[i];
        // At age 13.8 s an element of scale 2 measures 30 * 1.5 * 2 = 90 on each side.
        m_RenderSize = {m_FogSize.x * m_Scale * e.m_Scale, m_FogSize.y * m_Scale * e.m_Scale};
        Transform2D place;
        place.xTrans = e.m_Position.x;
        place.yTrans = e.m_Position.y;
        place.rot = m_Rotation + e.m_Rotation;
        // The rectangle starts half its size left of and above the element's origin, so it turns
        // about its centre.
        DrawTransformedRect(uint32_t(m_Color), m_FogTexture, &place, -0.5f * m_RenderSize.x, -0.5f * m_RenderSize.y,
                            m_RenderSize.x, m_RenderSize.y, 0.0f, 0.0f, 1.0f, 1.0f, 1);
    }
}
