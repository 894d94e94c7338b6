// Stand-ins for the HUD widgets of the bouncing-bar, button-sequence and submission games until the
// in-match presentation has them: each player's bouncing bar, which keeps what it was last told and
// times its closing animation, so the games and the tests can read it; nothing is drawn.
#pragma once

#include <cstdint>

class BouncingBarWidget {
public:
    // The closing animation's length in seconds.
    static constexpr float kOutroTime = 0.5f;

    // The indicator, clamped to the bar, with a trail of its five previous positions.
    void SetIndicatorPosition(float Position);
    void SetHitzonePct(float Pct) { m_fHitzonePct = Pct; }
    void SetBarFillPct(float Pct) { m_fBarFillPct = Pct; }
    // Switches the bar on and starts its opening animation.
    void PlayIntroAnimation();
    // (Re)starts the closing animation, as a success or a failure, at a position.
    void PlayOutroAnimation(int bSuccess, float Position);
    // Runs the closing animation; m_bOutroComplete is set once it has lasted kOutroTime.
    void Tick(float DeltaTime);
    // Switches the bar off.
    void Reset();

    int32_t m_bActive = 0;
    float m_fIndicatorPosition = 0.0f;
    float m_Trail[5] = {};
    float m_fHitzonePct = 0.0f;
    float m_fBarFillPct = 0.0f;
    int32_t m_bOutroPlaying = 0;
    int32_t m_bOutroComplete = 0;
    int32_t m_bOutroSuccess = 0;
    float m_fOutroPosition = 0.0f;
    float m_fOutroTime = 0.0f;
    int32_t IntroCount = 0;
    int32_t OutroCount = 0;
    int32_t TickCount = 0;
};

// The bar of a player's HUD element; a number outside 0 to 3 gets a spare bar nobody shows.
BouncingBarWidget& PlayerBouncingBar(int PlayerNumber);
// Switches every player's bar off and forgets what it was told (a new match, or a test).
void ResetBouncingBarWidgets();
