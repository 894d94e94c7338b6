// The HUD widget stand-ins of the bouncing-bar game.
#include "game/BuffManager/Interfaces/BouncingBarStandIns.h"

namespace {
// Keeps one bar's state per player plus a spare at index 4. The games set positions and start
// animations, and Tick times the closing one.
BouncingBarWidget g_Bars[5];
}  // namespace

void BouncingBarWidget::SetIndicatorPosition(float Position) {
    // Shifts from the oldest end, so no position is overwritten before it is copied.
    for (int i = 4; i > 0; --i) m_Trail[i] = m_Trail[i - 1];
    m_Trail[0] = m_fIndicatorPosition;
    m_fIndicatorPosition = Position < 0.0f ? 0.0f : (Position > 1.0f ? 1.0f : Position);
}

void BouncingBarWidget::PlayIntroAnimation() {
    m_bActive = 1;
    m_bOutroPlaying = 0;
    m_bOutroComplete = 0;
    ++IntroCount;
}

void BouncingBarWidget::PlayOutroAnimation(int bSuccess, float Position) {
    m_bOutroPlaying = 1;
    m_bOutroComplete = 0;
    m_bOutroSuccess = bSuccess;
    m_fOutroPosition = Position;
    m_fOutroTime = 0.0f;
    ++OutroCount;
}

void BouncingBarWidget::Tick(float DeltaTime) {
    ++TickCount;
    if (!m_bOutroPlaying) return;
    m_fOutroTime += DeltaTime;
    // Ticks of 0.2 seconds finish on the third, at 0.6. The bar stays active until Reset.
    if (m_fOutroTime >= kOutroTime) {
        m_bOutroPlaying = 0;
        m_bOutroComplete = 1;
    }
}

void BouncingBarWidget::Reset() {
    m_bActive = 0;
    m_bOutroPlaying = 0;
    m_bOutroComplete = 0;
}

BouncingBarWidget& PlayerBouncingBar(int PlayerNumber) {
    return g_Bars[PlayerNumber >= 0 && PlayerNumber < 4 ? PlayerNumber : 4];
}

void ResetBouncingBarWidgets() {
    // Unlike Reset, this also clears the trail, the percentages and the counters.
    for (BouncingBarWidget& Bar : g_Bars) Bar = BouncingBarWidget();
}
