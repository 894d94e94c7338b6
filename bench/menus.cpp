// The menus: one frame of the framed in-game menu as a pause menu shows it (six rows, the third
// selected, the scroll bar, the prompt row over the button bar), drawn by the menu toolkit; and one frame
// of the post-match screen of a four-wrestler match (the smoke, four boards with their stars, medals,
// plates and texts, the prompt row over the button bar), drawn by its render task's body. Each against
// the baseline of drawing as many sprites and strings straight through the 2D calls with the same
// textures and fonts. Goal: each frame within 1.5 times its baseline.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/FourWrestlerMatch.h"
#include "game/GameGame/Presentation/PostGameStats.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "platform/gx/gx.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "tests/support/GameBoot.h"

namespace {

constexpr int kRows = 6;
constexpr long kText = long(0x80000000u | 0xAB3);

// The game brought up once for the program, its frames rasterised on the thread that draws them, so
// that each line's CPU time holds all of its frame's work.
void Boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    GXHostSetThreads(1);
    if (!BootGameOnDisc(TORVANE_DEFAULT_DISC)) std::abort();
}

void OpenMenu() {
    static bool open = false;
    if (open) return;
    open = true;
    Boot();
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

// ---- The post-match screen

LevelFlow s_Flow;
State s_FlowState;

// A four-wrestler match given to wrestler 1 and run to its post-match screen; the boards rated 3, 4 and
// 5 stars with gold medals so that every row shows, and left to settle for two seconds.
void OpenPostMatch() {
    static bool open = false;
    if (open) return;
    open = true;
    Boot();
    StartFourWrestlerMatch(s_Flow, s_FlowState, false, 2000, [] { return true; },
                           "bench_menus: the match did not start", false);
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    Match->MatchWinner = g_Pawns[0];
    Match->SetMatchWinningTeam(g_Pawns[0]->TeamNumber);
    s_Flow.SetGameOver(0);
    for (int i = 0; i < 10 && s_FlowState.Get(1) != eLevelFlow_Stats; ++i) {
        s_Flow.run(s_FlowState, 1);
        EventWait(1);
    }
    if (s_FlowState.Get(1) != eLevelFlow_Stats || PostGameStats::NumPresentBoards() != 4) std::abort();
    for (PlayerStatsBoard& Board : PostGameStatsScreen.m_PlayerStatsBoard) {
        for (int r = 0; r < PlayerStatsBoard::eRatingType_NUM; ++r)
            Board.SetStarRating(PlayerStatsBoard::eRatingType(r), 3 + r);
        Board.SetMedalRanking(PlayerStatsBoard::PSB_MEDAL_RANKING_GOLD);
        Board.ShowStarRatings(1, 0.0f);
    }
    RealDeltaTime = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) {
        PostGameStatsScreen.Render();
        DrawFlush();
    }
}

void BM_PostMatchFrame(benchmark::State& state) {
    OpenPostMatch();
    for (auto _ : state) {
        PostGameStatsScreen.Render();
        DrawFlush();
    }
}
BENCHMARK(BM_PostMatchFrame)->Unit(benchmark::kMicrosecond);

// One textured quad of the baseline: a texture, a colour and a box on screen.
struct DirectQuad {
    s_texture* texture;
    uint32_t color;
    float x, y, w, h, angle;
};

// The baseline: the backdrop, its bottom and the smoke's 44 blobs; per board its six pieces (board, two
// gleams, plate, medal, medal glow; no player has confirmed, so no ready mark), 16 sparkles on the
// winner's, its 12 stars each with its gleam, and its five texts each with a shadow; the button bar's
// nine rectangles and the prompt; from the same textures and font at the screen's sizes.
void BM_PostMatchDirectDrawing(benchmark::State& state) {
    OpenPostMatch();
    PlayerStatsBoard_Resources* R = PlayerStatsBoard_Resources::GetInstance();
    std::vector<DirectQuad> quads;
    quads.push_back({nullptr, 0x000000FF, 320, 240, 640, 480, 0});
    quads.push_back({PostGameStatsScreen.m_Texture[0], 0xFFFFFF3C, 320, 330, 1280, 180, 0});
    for (int i = 0; i < PostGameStats::kSmoke00 + PostGameStats::kSmoke01; ++i)
        quads.push_back({PostGameStatsScreen.m_Texture[1 + i % 2], 0x005CE680, 30.0f + 16.0f * float(i % 40),
                         260.0f + 20.0f * float(i / 12), 180, 180, 0.3f * float(i)});
    const float boards[4] = {35, 179, 323, 467};
    for (int b = 0; b < 4; ++b) {
        const float x = boards[b];
        quads.push_back({R->m_Texture[b], 0xFFFFFFFF, x + 68, 196, 140, 275, 0});
        quads.push_back({R->m_Texture[4], 0xFFFFFF80, x + 2, 150, 9, 128, 0});
        quads.push_back({R->m_Texture[4], 0xFFFFFF80, x + 134, 150, 9, 128, 0});
        quads.push_back({R->m_Texture[b == 0 ? 5 : 6], 0xFFFFFFFF, x + 68, 111, 125, 42, 0});
        quads.push_back({R->m_Texture[10], 0xFFFFFFFF, x + 68, 286, 64, 64, 0});
        quads.push_back({R->m_Texture[15], 0xFFFFFF80, x + 68, 286, 64, 64, 0});
        for (int t = 0; b == 0 && t < PlayerStatsBoard::kNumTwinkles; ++t)
            quads.push_back({R->m_Texture[13], 0xFFFFFFFF, x + 8.0f * float(t), 100.0f + 12.0f * float(t % 4), 12, 12, 0});
        for (int s = 0; s < 3 + 4 + 5; ++s)
            for (int g = 0; g < 2; ++g)
                quads.push_back({R->m_Texture[g ? 15 : 14], 0xFFFFFFFF, x + 25.0f + 22.0f * float(s % 5),
                                 179.0f + 42.0f * float(s / 5), 16, 16, 0});
    }
    s_font* Font = R->m_StatsFont;
    const char* Text = "TECHNIQUE";
    for (auto _ : state) {
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetCombineMode(DC_COMBINE_ALPHA);
        for (const DirectQuad& q : quads) {
            const s_Vector3 centre = {q.x, q.y, 0.0f, 0.0f};
            const s_Vector2 size = {q.w, q.h};
            DrawFilledRectRot(q.texture, q.color, &centre, &size, q.angle, 0, 0, 1, 1);
        }
        if (Font) {
            FontSet(Font);
            FontSetJustification(FONT_JUSTIFY_CENTER);
            FontSetHeight(18.0f);
            for (int b = 0; b < 4; ++b)
                for (int t = 0; t < PlayerStatsBoard::kNumTexts; ++t)
                    for (int shadow = 0; shadow < 2; ++shadow) {
                        DrawSetFlatColor(shadow ? 0x000000FF : 0xFFFFFFFF);
                        FontDrawString(boards[b] + 68.0f, 150.0f + 42.0f * float(t) + float(shadow), Text, 0);
                    }
        }
        for (int i = 0; i < 9; ++i) {
            const s_Vector3 centre = {320.0f, 420.0f, 0.0f, 0.0f};
            const s_Vector2 size = {640.0f, 20.0f};
            DrawFilledRectRot(nullptr, 0xFFFFFF80, &centre, &size, 0.0f, 0, 0, 1, 1);
        }
        FontSetJustification(FONT_JUSTIFY_LEFT);
        FontSetHeight(14.0f);
        FontDrawString(50.0f, 397.5f, Text, 0);
        DrawFlush();
    }
}
BENCHMARK(BM_PostMatchDirectDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
