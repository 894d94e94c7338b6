// The front end: one frame of the main menu as it rests in its top list (five of its six entries in
// view, the first highlighted, the scroll bar, the description and the prompt row over the button bar),
// drawn by the screen's render task body; against the baseline of drawing as many textured quads and
// strings straight through the 2D calls with the same textures and fonts. Goal: the frame within 1.5
// times its baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"
#include "platform/gx/gx.h"
#include "tests/support/GameBoot.h"

namespace {

State s_State;

// The game brought up once on the sample disc with the menu archive loaded, its frames rasterised on the
// thread that draws them; the main menu made and run to its resting top list.
void OpenMainMenu() {
    static bool open = false;
    if (open) return;
    open = true;
    GXHostSetThreads(1);
    if (!BootGameOnDisc(TORVANE_DEFAULT_DISC)) std::abort();
    if (!WadLoad("SHELL/MAINMENU.WAD", 0)) std::abort();
    g_ButtonBar.InitResources();
    g_ButtonBar.SetVerticalPosition(306.0f);
    g_ButtonBar.SetHeightScale(1.4f);
    g_ButtonBar.StartFadeIn(0.0f, 0.0f);
    auto* screen = new MainMenuScreenFlow;
    screen->initResources();
    for (int i = 0; i < 20; ++i) screen->run(s_State, 3);
    if (s_State.Get(3) != eMainMenuScreen_Idle) std::abort();
    RealDeltaTime = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) {
        screen->render();
        DrawFlush();
    }
}

void BM_MainMenuFrame(benchmark::State& state) {
    OpenMainMenu();
    for (auto _ : state) {
        MainMenuScreenFlow::mScreen->render();
        DrawFlush();
    }
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

// The baseline: per visible entry its plate, highlight bar, icon holder and icon and its text (the
// highlighted one also its shadow); the two dividers; the title and the description; the scroll bar's
// four parts; the button bar's nine elements and the prompt; from the same textures, sprites, fonts and
// strings at the menu's sizes (the button bar's elements where its last frame put them).
void BM_MainMenuDirectDrawing(benchmark::State& state) {
    OpenMainMenu();
    s_texture* const* textures = MainMenuScreenFlow::g_Texture;
    const Transform2D identity;
    const VerticalMenu& menu = MainMenuScreenFlow::mScreen->m_CurrentMenu;
    auto text = [](unsigned long id) {
        const char* t = MenuStringText(long(id));
        return t ? t : "";
    };
    const char* rows[5];
    for (int row = 0; row < 5; ++row) rows[row] = text(menu.m_MenuItems[menu.m_FirstVisible + row].m_TextID);
    const char* title = text(menu.m_TitleText);
    const char* description = menu.strbuffer;
    char prompt[256];
    std::snprintf(prompt, sizeof prompt, "%c %s", char(0x9E), text(kMainMenuAcceptPromptId));
    s_font* promptFont = FontLoad("EUROSTILE14", nullptr);
    s_sprite_set* bar = g_MenuScrollBar.m_Sprites;
    const ButtonBar& buttons = g_ButtonBar;
    for (auto _ : state) {
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetCombineMode(DC_COMBINE_ALPHA);
        for (int row = 0; row < 5; ++row) {
            const float y = 125.0f + 32.5f * float(row);
            DrawTransformedRect(0x808080FF, textures[3], &identity, 74.5f, y + 16.0f, 325.0f, 32.0f, 0, 0, 1, 1, 1);
            DrawTransformedRect(0x808080FF, textures[4], &identity, 43.0f, y + 16.0f, row ? 0.0f : 375.0f, 32.0f, 0, 0, 1, 1, 1);
            DrawTransformedRect(0x808080FF, textures[0], &identity, 40.0f, y, 64.0f, 64.0f, 0, 0, 1, 1, 1);
            DrawTransformedRect(0x808080FF, textures[7 + row], &identity, 55.5f, y + 13.0f, 32.0f, 32.0f, 0, 0, 1, 1, 1);
        }
        for (int d = 0; d < 2; ++d)
            DrawTransformedRect(0xFFFFFFFF, textures[6], &identity, 24.5f, 131.5f + 174.0f * float(d), 375.0f, 8.0f, 0, 0, 1,
                                1, 1);
        FontSet(MainMenuScreenFlow::MenuSelectionFont);
        FontSetJustification(FONT_JUSTIFY_LEFT);
        FontSetHeight(20.0f);
        for (int row = 0; row < 6; ++row) {
            DrawSetFlatColor(row ? 0x999999FF : 0xFFFFFFFF);
            FontDrawString(92.0f, 170.0f + 32.5f * float(row % 5), rows[row % 5], 0);
        }
        FontSet(MainMenuScreenFlow::MenuTitleFont);
        FontSetHeight(28.0f);
        FontDrawString(58.5f, 138.0f, title, 0);
        FontSet(MainMenuScreenFlow::MenuDescriptionFont);
        FontSetHeight(16.0f);
        FontDrawString(55.5f, 335.0f, description, 0);
        for (int i = 0; bar && i < 4; ++i) {
            const s_Vector3 pos = {46.0f, 160.0f + 40.0f * float(i), 0.0f, 0.0f};
            const s_Vector2 size = {16.0f, 40.0f};
            SpriteDrawSprite2FlipRot(bar, i, &pos, &size, 0.0f, 0, 255, 0xFFFFFFFF);
        }
        for (int i = 0; i < ButtonBar::kNumElements; ++i) {
            const ButtonBar::Drawn& d = buttons.m_Drawn[i];
            const ButtonBar::RenderState& r = buttons.m_RenderState[i];
            const s_Vector3 centre = {d.x + d.w / 2.0f, d.y + d.h / 2.0f, 0.0f, 0.0f};
            const s_Vector2 size = {d.w, d.h};
            DrawFilledRectRot(buttons.m_Texture[i], (r.m_Color & 0xFFFFFF00u) | (d.alpha & 0xFFu), &centre, &size,
                              r.m_Rotation, r.m_UV[0], r.m_UV[1], r.m_UV[2], r.m_UV[3]);
        }
        if (promptFont) {
            FontSet(promptFont);
            FontSetHeight(14.0f);
            DrawSetFlatColor(0xFFFFFFFF);
            FontDrawString(50.0f, 397.5f, prompt, 0);
        }
        DrawFlush();
    }
    if (promptFont) FontFree(promptFont);
}
BENCHMARK(BM_MainMenuDirectDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
