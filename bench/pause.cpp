// The pause over a match: one frame of the pause menu (vignette, framed menu with its six rows and scroll
// bar, footer bar and prompts) drawn by its render task's body, in a four-wrestler match on the sample
// disc; against the baseline of drawing the same sprites, rectangles and strings straight through the 2D
// calls with the menu's own art. Goal: the menu frame within 1.5 times the baseline.
#include <benchmark/benchmark.h>

#include "bench/FourWrestlerMatch.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/PauseMenu.h"

namespace {

LevelFlow s_Flow;
State s_FlowState;

// The match running and paused, its menu fully open on the main rows.
void StartPausedMatch() {
    static bool started = false;
    if (started) return;
    started = true;
    StartFourWrestlerMatch(s_Flow, s_FlowState, false, 2000, [] { return true; },
                           "bench_pause: the match did not start");
    PauseMenu.Pause(1);
    PauseMenu.Tick();
    RealDeltaTime = 1.0f / 60.0f;
    for (int i = 0; i < 60; ++i) {
        PauseMenu.Render();
        DrawFlush();
    }
}

void BM_PauseMenuFrame(benchmark::State& state) {
    StartPausedMatch();
    for (auto _ : state) {
        PauseMenu.Tick();
        PauseMenu.Render();
        DrawFlush();
    }
}
BENCHMARK(BM_PauseMenuFrame)->Unit(benchmark::kMicrosecond);

struct DirectSprite {
    int32_t sprite;
    float x, y, w, h;
};
// The frame's nine pieces, as the open menu leaves them on screen.
const DirectSprite kFrameSprites[] = {
    {0, 540, 210, 200, 200}, {0, 200, 210, 200, 200}, {0, 450, 75, 220, 225}, {1, 240, 313, 160, 256},
    {1, 400, 313, 160, 256}, {2, 320, 144, 307, 36},  {3, 320, 111, 305, 8},  {3, 320, 151, 305, 8},
    {4, 180, 130, 100, 100},
};

void BM_PauseMenuDirectDrawing(benchmark::State& state) {
    StartPausedMatch();
    s_sprite_set* Frame = g_InGameMenu.m_Sprites;
    s_sprite_set* Rows = InGameMenu_LineItem_Resources::GetInstance()->m_Sprites;
    s_sprite_set* Bar = g_MenuScrollBar.m_Sprites;
    const s_Vector3 Centre = {320.0f, 240.0f, 0.0f, 0.0f};
    const s_Vector2 Screen = {640.0f, 480.0f};
    for (auto _ : state) {
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetCombineMode(DC_COMBINE_ALPHA);
        DrawSetFlatColor(0xFFFFFFFF);
        DrawFilledRectRot(g_PauseMenuScreen.m_BackgroundTexture, 0xFFFFFFFF, &Centre, &Screen, 0.0f, 0.0f, 0.0f, 1.0f,
                          1.0f);
        for (const DirectSprite& d : kFrameSprites) {
            s_Vector3 At = {d.x, d.y, 0.0f, 0.0f};
            const s_Vector2 Size = {d.w, d.h};
            SpriteDrawSprite2Flip(Frame, d.sprite, &At, &Size, 0, 255);
        }
        FontSet(g_InGameMenu.m_FontPrimary);
        FontSetHeight(27.0f);
        for (int i = 0; i < 2; ++i) {
            DrawSetFlatColor(0x000000FF);
            FontDrawString(321.0f, 150.0f, "PAUSED", 0);
            DrawSetFlatColor(0xFFCC00FF);
            FontDrawString(320.0f, 148.0f, "PAUSED", 0);
        }
        FontSet(InGameMenu_LineItem_Resources::GetInstance()->m_PrimaryFont);
        FontSetHeight(19.0f);
        for (int row = 0; row < 5; ++row) {
            const float y = 178.0f + 33.15f * float(row);
            for (int piece = 0; piece < 2; ++piece) {
                s_Vector3 At = {320.0f, y, 0.0f, 0.0f};
                const s_Vector2 Size = {piece ? 320.0f : 316.0f, piece ? 39.0f : 27.0f};
                SpriteDrawSprite2Flip(Rows, piece ? 5 : 2, &At, &Size, 0, piece ? 128 : 255);
            }
            DrawSetFlatColor(0x000000FF);
            FontDrawString(321.0f, y + 2.0f, "Gameplay Options", 0);
            DrawSetFlatColor(0xFFFFFFFF);
            FontDrawString(320.0f, y, "Gameplay Options", 0);
        }
        for (int part = 0; part < 4; ++part) {
            s_Vector3 At = {168.0f, 178.0f + 40.0f * float(part), 0.0f, 0.0f};
            const s_Vector2 Size = {16.0f, part == 2 ? 136.0f : 20.0f};
            SpriteDrawSprite2Flip(Bar, part == 3 ? 2 : part == 2 ? 1 : 0, &At, &Size, 0, 255);
        }
        for (int e = 0; e < ButtonBar::kNumElements; ++e) {
            const s_Vector3 At = {320.0f, 400.0f + float(e % 3), 0.0f, 0.0f};
            const s_Vector2 Size = {e < 2 ? 320.0f : 200.0f, 20.0f};
            DrawFilledRectRot(g_ButtonBar.m_Texture[e], 0xFFFFFFFF, &At, &Size, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        FontSetHeight(14.0f);
        DrawSetFlatColor(0xFFFFFFFF);
        FontDrawString(50.0f, 397.5f, "\x9E Select", 0);
        FontDrawString(160.0f, 397.5f, "\x9F Back ", 0);
        DrawSetTexture(nullptr, 0);
        DrawFlush();
    }
}
BENCHMARK(BM_PauseMenuDirectDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
