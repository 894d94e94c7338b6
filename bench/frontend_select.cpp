// The front end's player select screen: one frame as two players choose (two large panels with their
// posed models, the 32 cells, two cursors, the 25 fog elements, the trusses and the prompt row), drawn by
// the screen's render task body; against the baseline of drawing the same quads, strings and models
// straight through the draw calls with the same textures, font and models. Goal: the frame within 1.5
// times its baseline.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "engine/Wad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"
#include "platform/gx/gx.h"
#include "tests/support/GameBoot.h"

namespace {

State s_State;

// The game brought up once on the sample disc with the menu archive loaded; a singles match of wrestlers
// 1 and 2 on controllers 0 and 1; the screen made and run until both models stand in their panels.
void OpenPlayerSelect() {
    static bool open = false;
    if (open) return;
    open = true;
    GXHostSetThreads(1);
    if (!BootGameOnDisc(TORVANE_DEFAULT_DISC)) std::abort();
    if (!WadLoad("SHELL/MAINMENU.WAD", 0)) std::abort();
    g_UnlockManager.UnlockAll();
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    mm->ResetMatchRules();
    mm->MatchMode = EMatchMode_Singles;
    for (int r = EMatchRule_1v1; r <= EMatchRule_1v1v1v1; ++r) mm->SetMatchRule(uint8_t(r), r == EMatchRule_1v1);
    g_GameSettings.m_Current.iNumPlayers = 2;
    g_GameSettings.SetControllerMapping(0, 0);
    g_GameSettings.SetControllerMapping(1, 1);
    g_GameSettings.SetSelectedCharacter(0, e_player_idx(1), 0, 0, 1);
    g_GameSettings.SetSelectedCharacter(1, e_player_idx(2), 0, 0, 2);
    auto* screen = new PlayerSelectScreenFlow;
    screen->initResources();
    for (int i = 0; i < 300; ++i) {
        screen->run(s_State, 3);
        EventWait(1);
        if (screen->m_Portraits[0]->m_hModel && screen->m_Portraits[1]->m_hModel &&
            screen->m_Portraits[0]->m_LoadDelayTimer < 0 && screen->m_Portraits[1]->m_LoadDelayTimer < 0)
            break;
    }
    if (!screen->m_Portraits[0]->m_hModel || !screen->m_Portraits[1]->m_hModel) std::abort();
    for (int i = 0; i < 30; ++i) {
        screen->render();
        DrawFlush();
    }
}

void BM_PlayerSelectFrame(benchmark::State& state) {
    OpenPlayerSelect();
    for (auto _ : state) {
        PlayerSelectScreenFlow::mScreen->render();
        DrawFlush();
    }
}
BENCHMARK(BM_PlayerSelectFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the gradient, the two models in perspective, the 25 fog quads, per panel its plate with
// two end caps and its name, the two trusses and the holder, the 32 cells with their frames, per cursor
// four bars, its number and two gleam quads, and three prompt strings; from the same textures, font and
// models.
void BM_PlayerSelectDirectDrawing(benchmark::State& state) {
    OpenPlayerSelect();
    PlayerSelectScreenFlow* screen = PlayerSelectScreenFlow::mScreen;
    const Transform2D identity;
    s_hmodel* models[2] = {screen->m_Portraits[0]->m_hModel, screen->m_Portraits[1]->m_hModel};
    const char* text = "Wrestler";
    for (auto _ : state) {
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[47], &identity, 0, 240, 640, 120, 0, 0, 1, 1, 1);
        s_Matrix4 camera;
        const s_Vector3 position = {0.0f, 1.0f, -5.5f, 0.0f}, rotation = {0.0f, 3.14159265f, 0.0f, 0.0f};
        Matrix4CreateCameraMatrix(&camera, &position, &rotation);
        DrawSetCamera(&camera, &position, nullptr);
        DrawSetHorizontalFOV(30.0f);
        DrawSetProjection(DC_PROJ_3D);
        for (int m = 0; m < 2; ++m) {
            s_Matrix4 world;
            Matrix4CreateScale(&world, 1.0f, 1.0f, 1.0f, 1.0f);
            Matrix4RotateY(&world, 3.14159265f);
            world.element[3] = m ? -0.75f : 0.75f;
            world.element[7] = -0.2f;
            world.element[11] = 1.0f;
            const s_Vector3 scale = {0.01f, 0.01f, 0.01f, 0.0f};
            HModelUpdateMatrixAndScale(models[m], &world, &scale);
            HModelDraw(models[m]);
        }
        DrawSetProjection(DC_PROJ_ORTHO);
        for (int f = 0; f < 25; ++f) {
            Transform2D place;
            place.xTrans = 20.0f * float(f);
            place.yTrans = 360.0f;
            place.rot = 30.0f * float(f);
            DrawTransformedRect(0x005CE680, PlayerSelectScreenFlow::g_Texture[48], &place, -50, -50, 100, 100, 0, 0, 1, 1, 1);
        }
        FontSet(playerSelectFont);
        FontSetHeight(18.0f);
        for (int p = 0; p < 2; ++p) {
            const float x = 94.0f + 262.5f * float(p);
            DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[39 + 2 * p], &identity, x - 32, 249, 32, 32, 1, 0, 0, 1, 1);
            DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[39 + 2 * p], &identity, x + 188, 249, 32, 32, 0, 0, 1, 1, 1);
            DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[38 + 2 * p], &identity, x, 249, 188, 32, 0, 0, 1, 1, 1);
            DrawSetFlatColor(0x000000FF);
            FontDrawString(x + 95, 275, text, 0);
            DrawSetFlatColor(0xFFFFFFFF);
            FontDrawString(x + 94, 274, text, 0);
        }
        DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[46], &identity, -33, 258, 115, 115, 0, 0, 1, 1, 1);
        DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[46], &identity, 562, 258, 115, 115, 1, 0, 0, 1, 1);
        DrawTransformedRect(0x000000FF, nullptr, &identity, 49, 273, 542, 82, 0, 0, 1, 1, 1);
        for (int c = 0; c < 32; ++c) {
            const float x = 47.5f + 34.0f * float(c % 16), y = 273.0f + 42.0f * float(c / 16);
            DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[c], &identity, x, y, 32, 40, 0, 0, 1, 1, 1);
            DrawTransformedRect(0xFFFFFFFF, PlayerSelectScreenFlow::g_Texture[32], &identity, x, y, 32, 40, 0, 0, 1, 1, 1);
        }
        FontSetHeight(14.0f);
        for (int k = 0; k < 2; ++k) {
            const float x = 47.5f + 34.0f * float(k), y = 273.0f;
            DrawTransformedRect(0x0629F2FF, nullptr, &identity, x, y, 32, 2.5f, 0, 0, 1, 1, 1);
            DrawTransformedRect(0x0629F2FF, nullptr, &identity, x, y + 37.5f, 32, 2.5f, 0, 0, 1, 1, 1);
            DrawTransformedRect(0x0629F2FF, nullptr, &identity, x, y, 2.5f, 40, 0, 0, 1, 1, 1);
            DrawTransformedRect(0x0629F2FF, nullptr, &identity, x + 29.5f, y, 2.5f, 40, 0, 0, 1, 1, 1);
            FontDrawString(x + 3, y + 16, k ? "2" : "1", 0);
            DrawTransformedRect(0xFFFFFF80, nullptr, &identity, x, y, 16, 20, 0, 0, 1, 1, 1);
            DrawTransformedRect(0xFFFFFF80, nullptr, &identity, x + 16, y + 20, 16, 20, 0, 0, 1, 1, 1);
        }
        for (int p = 0; p < 3; ++p) FontDrawString(50.0f + 120.0f * float(p), 397.5f, text, 0);
        DrawFlush();
    }
}
BENCHMARK(BM_PlayerSelectDirectDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
