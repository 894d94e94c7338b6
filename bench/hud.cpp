// The in-match HUD: one frame's Tick and Render in a four-wrestler match on the sample disc, with every
// panel showing all it can (a hit flash, the reversal icon or a message, the pin count, the shake meter,
// the timing bar) and each player's help window on screen, the help rule book running for four human
// wrestlers; against the baseline of drawing about as many sprites, triangles and strings straight
// through the 2D calls. Goal: the HUD frame within 1.5 times the baseline.
#include <benchmark/benchmark.h>

#include "bench/FourWrestlerMatch.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/HelpSystem/IngameMessageManager.h"

namespace {

LevelFlow s_Flow;
State s_FlowState;

void StartMatch() {
    static bool started = false;
    if (started) return;
    started = true;
    StartFourWrestlerMatch(s_Flow, s_FlowState, false, 2000, [] { return HUD.m_Enabled != 0; },
                           "bench_hud: the match did not start");
    for (int i = 0; i < 60; ++i) HUD.Tick();  // panels on screen
    for (int p = 0; p < 4; ++p) {
        PlayerHUDElement& Panel = HUD.m_PlayerHUD[p];
        Panel.m_PinCounter.Activate();
        Panel.m_ShakeStickMeter.Activate(p == 0 ? SSMR_FullHUD : SSMR_StickOnly);
        Panel.m_ShakeStickMeter.m_MeterPercentage = 0.5f;
        Panel.m_ShakeStickMeter.m_OpponentMeterPercentage = 0.5f;
        Panel.m_BouncingBar.PlayIntroAnimation();
        Panel.m_BouncingBar.SetHitzonePct(0.3f);
        Panel.m_BouncingBar.SetBarFillPct(0.6f);
    }
}

// What a frame of the four panels keeps on screen: flashes, icons, messages, help windows.
void KeepEverythingShowing() {
    for (int p = 0; p < 4; ++p) {
        PlayerHUDElement& Panel = HUD.m_PlayerHUD[p];
        if (Panel.m_HitFlashAlpha == 0) Panel.PlayerHit(8);
        if (p % 2) {
            if (Panel.m_ReversalStartTime < 0.0f) HUD.ShowReversalIcon(p);
        } else if (Panel.m_Messaging.m_fTime == 0.0f) {
            HUD.DisplayStandardMessage(p, "Rope Break: 3", 0xFFFFFFFF);
        }
        if (HUDTime - Panel.m_PinCounter.m_PinCountStartTime > 2.5f) Panel.m_PinCounter.Activate();
        Panel.m_BouncingBar.SetIndicatorPosition(0.5f);
        if (GMessageManager && !GMessageManager->Messages[p].m_Enabled)
            GMessageManager->Show(p, HelpMessageID_PinKickOutHelp);
    }
}

void BM_HudFrame(benchmark::State& state) {
    StartMatch();
    for (auto _ : state) {
        KeepEverythingShowing();
        HUD.Tick();
        HUD.Render();
        DrawFlush();
    }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The baseline: what one panel draws in such a frame, sprite by sprite at the HUD's sizes (plates,
// meters, flash, star, lightning, portrait, pin count, small shake meter, timing bar), the finisher
// arc's 85 triangles and the name's and message's 8 strings; and per help window its nine frame pieces
// and two strings. Drawn with the HUD's own sprite set and font, but straight through the 2D calls.
struct DirectSprite {
    float dx, dy, w, h;
};
const DirectSprite kPanelSprites[] = {
    {38, 0, 160, 80},  {38, 0, 160, 80},  {60, -3, 91, 16},  {106, -3, 16, 16}, {20, -3, 40, 16},
    {40, -3, 16, 16},  {30, 13, 30, 10},  {50, 13, 16, 10},  {29, 13, 28, 12},  {51, 13, 28, 12},
    {73, 13, 28, 12},  {0, 0, 80, 80},    {-22, -26, 45, 45}, {-22, -26, 45, 45}, {-22, -26, 45, 45},
    {-25, -10, 40, 80}, {38, 10, 64, 48}, {0, -4, 64, 64},  {190, 5, 128, 80},  {190, 5, 96, 12},
    {190, 5, 24, 12},  {190, 0, 128, 32}, {190, 22, 80, 8},  {170, 5, 16, 16},  {190, -7, 16, 16},
    {154, 22, 16, 16}, {172, 22, 16, 16}, {190, 22, 16, 16}, {208, 22, 16, 16}, {226, 22, 16, 16},
    {190, -12, 24, 24}, {190, 0, 32, 32}, {190, -24, 32, 16}, {190, -36, 32, 8}, {175, 25, 24, 24},
};
const DirectSprite kPinSprites[] = {{430, 137, 80, 40}, {430, 167, 80, 40}, {450, 172, 80, 80}, {450, 172, 80, 80}};
const DirectSprite kWindowSprites[] = {{90, 28, 172, 48}, {90, 8, 148, 16},  {90, 48, 148, 16},
                                       {8, 28, 16, 24},   {172, 28, 16, 24}, {8, 8, 16, 16},
                                       {172, 8, 16, 16},  {8, 48, 16, 16},   {172, 48, 16, 16}};

void Draw(const DirectSprite& d, float x, float y, int32_t sprite, uint8_t alpha) {
    s_Vector3 pos = {x + d.dx, y + d.dy, 0.0f, 0.0f};
    const s_Vector2 size = {d.w, d.h};
    SpriteDrawSprite2Flip(hudsprites, sprite % 95, &pos, &size, 0, alpha);
}

void BM_HudDirectDrawing(benchmark::State& state) {
    StartMatch();
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    FontSet(hudfont);
    const float W = float(DrawContext.screenSize.x), H = float(DrawContext.screenSize.y);
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            const float x = p % 2 ? W - 48.0f : 48.0f, y = p < 2 ? 44.0f : H - 54.0f;
            DrawSetFlatColor(0xFFFFFFFF);
            int32_t sprite = 0;
            for (const DirectSprite& d : kPanelSprites) Draw(d, x, y, sprite++, 200);
            for (const DirectSprite& d : kPinSprites) Draw(d, 0.0f, 0.0f, 86 + sprite++ % 7, 200);
            DrawSetTexture(nullptr, 0);
            for (int i = 0; i < 85; ++i) {
                DrawSetFlatColor(0x0629F2FF);
                const s_Vector3 a = {x - 14.0f - float(i % 35), y + 27.0f - float(i) * 0.7f, 0.0f, 0.0f},
                                b = {x, y, 0.0f, 0.0f}, c = {x - 15.0f - float(i % 35), y + 26.0f - float(i) * 0.7f, 0.0f, 0.0f};
                DrawTriangle(&a, &b, &c);
            }
            DrawSetFlatColor(0xFFFFFFFF);
            FontSetHeight(14.0f);
            for (int i = 0; i < 5; ++i) FontDrawString(x + 28.0f + float(i % 2), y - 8.0f, "MANNEQUIN", 1);
            for (int i = 0; i < 3; ++i) {
                FontSetHeight(i ? 11.2f : 16.8f);
                FontDrawString(x + 38.0f, y + 30.0f, "Rope Break: 3", 1);
            }
            const float wx = p % 2 ? W - 200.0f : 20.0f, wy = p < 2 ? 83.0f : H - 139.0f;
            for (const DirectSprite& d : kWindowSprites) Draw(d, wx, wy, 84 + sprite++ % 11, 128);
            FontSetHeight(12.0f);
            FontDrawString(wx + 90.0f, wy + 24.0f, "Kick out", 1);
            FontDrawString(wx + 90.0f, wy + 45.0f, "Shake to kick out of the pin", 1);
        }
        DrawFlush();
    }
}
BENCHMARK(BM_HudDirectDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
