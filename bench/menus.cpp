// The menus: one frame of the framed in-game menu as a pause menu shows it (six rows, the third
// selected, the scroll bar, the prompt row over the button bar), drawn by the menu toolkit; against the
// baseline of drawing as many sprites and strings straight through the 2D calls. Goal: the menu frame
// within 1.5 times the baseline.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/GameGame/ButtonBar.h"
#include "game/GameGame/InGameMenu.h"
#include "game/GameGame/MenuDraw.h"
#include "tests/support/GameBoot.h"

namespace {

constexpr int kRows = 6;
constexpr long kText = long(0x80000000u | 0xAB3);

void OpenMenu() {
    static bool open = false;
    if (open) return;
    open = true;
    if (!BootGameOnDisc(TORVANE_DEFAULT_DISC)) std::abort();
    g_ButtonBar.InitResources();
    g_ButtonBar.StartFadeIn(0.6f, 0.0f);
    g_InGameMenu.Init(0);
    g_InGameMenu.SetTitleText(kText);
    for (int i = 0; i < kRows; ++i) g_InGameMenu.AddLineItem(kText, i % 2 ? kText : 0);
    g_InGameMenu.Open(320, 74, 640, 512);
    g_InGameMenu.LineItemNext();
    g_InGameMenu.LineItemNext();
    for (int i = 0; i < 60; ++i) g_InGameMenu.Render(1.0f / 60.0f);  // opened and settled
    DrawFlush();
}

void BM_InGameMenuFrame(benchmark::State& state) {
    OpenMenu();
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    for (auto _ : state) {
        g_InGameMenu.Render(1.0f / 60.0f);
        DrawButtonPrompts(1, 1, 0, kText, kText, 0, 1);
        DrawFlush();
    }
}
BENCHMARK(BM_InGameMenuFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the frame's nine pieces, five rows of two sprites, the four scroll-bar parts and the
// nine button-bar rectangles, with the title, the five rows' texts and shadows and two prompts, at the
// menu's sizes, from the same sprite set and fonts.
void BM_MenuDirectDrawing(benchmark::State& state) {
    OpenMenu();
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    s_sprite_set* sprites = g_InGameMenu.m_Sprites;
    s_font* title = g_InGameMenu.m_FontPrimary;
    s_font* rows = InGameMenu_LineItem_Resources::GetInstance()->m_PrimaryFont;
    const char* text = MenuStringText(kText);
    if (!text) text = "CONFIRM";
    for (auto _ : state) {
        DrawSetFlatColor(0xFFFFFFFF);
        for (int i = 0; i < 9; ++i) {
            const s_Vector3 pos = {160.0f + float(i) * 10.0f, 200.0f, 0.0f, 0.0f};
            const s_Vector2 size = {200.0f, 200.0f};
            SpriteDrawSprite2FlipRot(sprites, i % 5, &pos, &size, 0.1f, i % 2, 255, 0xFFFFFFFF);
        }
        for (int i = 0; i < 2 * 5 + 4; ++i) {
            const s_Vector3 pos = {320.0f, 160.0f + float(i) * 16.0f, 0.0f, 0.0f};
            const s_Vector2 size = {320.0f, 39.0f};
            SpriteDrawSprite2FlipRot(sprites, 2 + i % 4, &pos, &size, 0.0f, 0, 128, 0xFFFFFFFF);
        }
        for (int i = 0; i < 9; ++i) {
            const s_Vector3 centre = {320.0f, 420.0f, 0.0f, 0.0f};
            const s_Vector2 size = {640.0f, 20.0f};
            DrawFilledRectRot(nullptr, 0xFFFFFF80, &centre, &size, 0.0f, 0, 0, 1, 1);
        }
        FontSet(title);
        FontSetJustification(FONT_JUSTIFY_CENTER);
        FontSetHeight(27.0f);
        for (int i = 0; i < 4; ++i) FontDrawString(320.0f + float(i % 2), 130.0f, text, 0);
        FontSet(rows);
        FontSetHeight(19.0f);
        for (int i = 0; i < 5 * 3; ++i) FontDrawString(300.0f, 180.0f + float(i) * 11.0f, text, 0);
        FontSetJustification(FONT_JUSTIFY_LEFT);
        FontSetHeight(14.0f);
        for (int i = 0; i < 2; ++i) FontDrawString(50.0f + 110.0f * float(i), 397.5f, text, 0);
        DrawFlush();
    }
}
BENCHMARK(BM_MenuDirectDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
