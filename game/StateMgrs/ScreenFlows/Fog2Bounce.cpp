// The rising fog puffs.
#include "game/StateMgrs/ScreenFlows/Fog2Bounce.h"

#include "engine/Draw.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

namespace {

// Progress keys, seconds then progress; render skips a puff while its progress is negative. This
// one rises over the first 10 s, then drops to -1 and stays hidden for the rest of the cycle.
const TimeValuePair kPuff1[4] = {{0.0f, 0.0f}, {10.0f, 1.0f}, {10.0167f, -1.0f}, {12.95f, -1.0f}};
// The climb from -1 to 0 is hidden, so this puff appears 2.5 s into the cycle.
const TimeValuePair kPuff2[5] = {{0.0f, -1.0f}, {2.5f, 0.0f}, {11.7f, 1.0f}, {11.7167f, -1.0f}, {12.95f, -1.0f}};
// Appears at 6.4 s and reaches 1 just as the cycle ends. Its alpha is 0 there, so the restart cuts
// nothing off.
const TimeValuePair kPuff3[3] = {{0.0f, -1.0f}, {6.4f, 0.0f}, {12.95f, 1.0f}};
constexpr float kPi = 3.14159265f;

}  // namespace

float Fog2Bounce::PuffProgressAt(int puff, float age) {
    switch (puff) {
        case 0: return InterpValue(kPuff1, age, kCycleSeconds, 4);
        case 1: return InterpValue(kPuff2, age, kCycleSeconds, 5);
        default: return InterpValue(kPuff3, age, kCycleSeconds, 3);
    }
}

// Both ramps meet the plateau of 160: p = 0.05 gives 80, and so does 0.95. Outside 0 to 1 the
// result is negative, which render clamps.
float Fog2Bounce::PuffAlphaAt(float p) {
    if (p < 0.1f) return 160.0f * p / 0.1f;
    if (p > 0.9f) return 160.0f * (1.0f - p) / 0.1f;
    return 160.0f;
}

void Fog2Bounce::init(unsigned long color, float startTime) {
    m_StartTime = startTime;
    // render keeps the upper three bytes and puts each puff's own alpha in the low one.
    m_Color = (color & 0xFFFFFF00ul) | 0x80ul;
}

void Fog2Bounce::addFog(long x, long y, float scale) {
    if (m_NumFog2 < 0) m_NumFog2 = 0;
    if (m_NumFog2 >= kMaxFog) return;
    FogElement& e = m_Fog[m_NumFog2++];
    // Kept in layout units, because render adds the puff's drift in those units before it
    // converts.
    e.m_Position = {float(x), float(y), 0.0f, 0.0f};
    e.m_Rotation = 0.0f;
    e.m_Scale = scale;
}

void Fog2Bounce::render(Transform2D, float time, s_texture* texture) {
    deltaTime = time - m_StartTime;
    if (deltaTime > kCycleSeconds) {
        m_StartTime = time;
        deltaTime = 0.0f;
    }
    if (deltaTime < 0.0f) return;
    const long count = m_NumFog2 < kMaxFog ? m_NumFog2 : kMaxFog;
    for (long i = 0; i < count; ++i) {
        const FogElement& e = m_Fog[i];
        const float x = e.m_Position.x, y = e.m_Position.y, k = e.m_Scale;
        for (int puff = 0; puff < 3; ++puff) {
            progress = PuffProgressAt(puff, deltaTime);
            if (progress < 0.0f) continue;
            const float p = progress;
            float side = 0.0f;
            switch (puff) {
                case 0:
                    // The three puffs start at different sizes but all end at a side of 91 times
                    // the source's scale: 55 + 36, 71 + 20 and 78 + 13.
                    side = (55.0f + 36.0f * p) * k;
                    m_EndPosition = {x, y - 327.0f * p * k, 0.0f, 0.0f};
                    break;
                case 1:
                    side = (71.0f + 20.0f * p) * k;
                    m_EndPosition = {x - (31.0f + 31.0f * p) * k, y + (20.0f - 347.0f * p) * k, 0.0f, 0.0f};
                    break;
                default:
                    side = (78.0f + 13.0f * p) * k;
                    m_EndPosition = {x + (20.0f + 20.0f * p) * k, y + (28.0f - 299.0f * p) * k, 0.0f, 0.0f};
                    break;
            }
            alpha = PuffAlphaAt(p);
            m_Rotation = 360.0f * p;
            m_RenderPosition = {LayoutToScreenX(m_EndPosition.x), LayoutToScreenY(m_EndPosition.y), 0.0f, 0.0f};
            m_RenderSize = {side, side};
            // Clamped while still a float, because converting a negative float to an unsigned type
            // is undefined.
            const uint32_t a = alpha <= 0.0f ? 0u : alpha >= 255.0f ? 255u : uint32_t(alpha);
            DrawFilledRectRot(texture, uint32_t((m_Color & 0xFFFFFF00ul) | a), &m_RenderPosition, &m_RenderSize,
                              m_Rotation * kPi / 180.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        }
    }
}
