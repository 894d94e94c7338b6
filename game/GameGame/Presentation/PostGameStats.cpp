#include "game/GameGame/Presentation/PostGameStats.h"

#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Presentation/GameRackUpScreenData.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameGame/Presentation/PostGameStatsTrace.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/LoadSave/LoadSave.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/StoryFlow.h"
#include "GameTables.h"

PostGameStats PostGameStatsScreen;
PlayerStatsBoard_Resources* PlayerStatsBoard_Resources::m_Instance = nullptr;

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kConfirm = 0x2000;
constexpr int32_t kStringTitle = int32_t(0x80008B96u);
constexpr int32_t kStringContinue = int32_t(0x80011F47u);
constexpr int32_t kStringRestart = int32_t(0x80008B8Du);
constexpr int32_t kStringEndMatch = int32_t(0x80008B90u);
constexpr int32_t kStringQuitStory = int32_t(0x80008B91u);
constexpr int32_t kStringMedalBase = int32_t(0x8000AB6Au);

// The end-of-match menu's items, in order.
int32_t s_MenuItems[2] = {kStringEndMatch, kStringRestart};

uint8_t AlphaByte(float a) { return uint8_t(a <= 0.0f ? 0 : a >= 255.0f ? 255 : int(a)); }

// An element of the design space drawn centred on its box, shifted by a screen offset.
void DrawDesignElement(s_texture* texture, uint32_t color, float alpha, float x, float y, float w, float h,
                       float radians, s_Vector2 offset) {
    Transform2D T;
    T.xTrans = (x + w / 2.0f) * 0.5f + offset.x;
    T.yTrans = 60.0f + (y + h / 2.0f) * 0.5f + offset.y;
    T.rot = radians * 180.0f / kPi;
    const float sw = w * 0.5f, sh = h * 0.5f;
    DrawTransformedRect((color & 0xFFFFFF00u) | AlphaByte(alpha), texture, &T, -sw / 2.0f, -sh / 2.0f, sw, sh, 0.0f,
                        0.0f, 1.0f, 1.0f, 0);
}

// Draws one animated element at the owner's time; elements not started are skipped.
void DrawAnimated(PostGameStats_TextureAnimation& e, s_texture* texture, float now, s_Vector2 offset,
                  float yShift = 0.0f) {
    const float t = e.m_Anim.LocalTime(now);
    if (t < 0.0f) return;
    const PostGameStats_Animation& a = e.m_Anim;
    DrawDesignElement(texture, e.m_Color, a.m_Alpha.Value(t), a.m_Position.x.Value(t),
                      a.m_Position.y.Value(t) + yShift, a.m_Size.x.Value(t), a.m_Size.y.Value(t),
                      a.m_Rotation.Value(t), offset);
}

void SetStill(PostGameStats_TextureAnimation& e, int32_t texture, float x, float y, float w, float h) {
    e.m_TextureIndex = texture;
    e.m_Anim.m_Position.SetStatic(x, y);
    e.m_Anim.m_Size.SetStatic(w, h);
}

int32_t ControllerOf(int p) {
    const int32_t c = g_GameSettings.m_Current.controllerMap[p];
    return (c >= 0 && c < PAD_COUNT) ? c : -1;
}

// A board nobody can confirm: a computer player's (no controller), or one whose controller is not
// connected (its pad status 0), so that a lone player is never left waiting for a controller that is not
// there.
bool NobodyToConfirm(int p) {
    const int32_t c = ControllerOf(p);
    return c == -1 || Pad[c].status == 0;
}

bool StoryWithEndMenu() {
    const int32_t Type = g_StoryModeManager.m_StoryType;
    return g_StoryModeManager.m_StoryActive &&
           (Type == eStoryType_Legends || Type == eStoryType_Superstars || Type == eStoryType_TagTeam);
}

bool HumanWon() {
    for (int p = 0; p < PostGameStats::NumPresentBoards(); ++p)
        if (g_GameSettings.m_Current.controllerMap[p] != -1 && g_Pawns[p] && g_Pawns[p]->GetIsWinner()) return true;
    return false;
}

void PostGameStatsRenderThread(s_thread*, void*) {
    DrawShowFrame();
    if (!IsHardwareErrorMsgOn()) PostGameStatsScreen.Render();
}

// The match's scene is not drawn under the boards. Render starts every frame with the background, a black
// opaque rectangle over the whole screen, and nothing of what the tasks before it wrote to the frame
// buffer survives it. It is drawn under the state the material system's end task (4900) sets in every
// frame (the alpha combine, back culling, the depth test less or equal with writes) and the projection,
// combine, wrap and flat colour Render sets. Under the orthographic projection its two triangles span
// 0..640 x 0..480, past every pixel of the 640 x 448 picture the scissor lets through; their depth is 0,
// the nearest, so the depth test passes and writes 0 everywhere; the alpha combine's compare passes
// every fragment; its blend (source alpha, inverse source alpha) at alpha 255 gives the source's colour
// whatever the pixel held; the frame buffer's pixel format stores no alpha. So the frame buffer after the
// background, colour and depth, is the same whatever was drawn before it. So, in every frame the screen
// is up, this task (after the controllers' and before the scene's tasks) leaves the frame's pixels
// unwritten (DrawHideFrame), and the render task shows the frame again just before the background.
// Every task still runs as before, so every clock, animation, particle, trail, random number, sound,
// draw-state setting, draw sync and callback is the same; the graphics processor leaves only the frame
// buffer and the copied textures alone. What the hidden tasks copy out of the frame buffer (the shadows'
// maps; the glow's saved picture, its scratch map and its frame-buffer map) each copies again before
// reading it in every frame that draws the scene; nothing after the background reads them, nor does a
// frame after the boards before copying them again. Nothing reads the frame buffer before the background
// (the screenshot service and the frame-buffer capture run at the frame's end). The screen's first frame
// is hidden too: Init runs between frames, so this task runs in that frame. A frame is not hidden with
// the disc-error message up or with a disc error taken up or about to be (the render task draws nothing
// while the message is up): the drive's state changes only between frames or where the controllers are
// read, in the pad task before this one, so no error can come up between this task and the background.
void PostGameStatsHideThread(s_thread*, void*) {
    if (!IsHardwareErrorMsgOn() && !HardwareErrorActive && FileDiscQuiet()) DrawHideFrame();
}

// The twinkles around the winner plate: position, t0, t1, size a, size b.
struct TwinkleKey {
    float x, y, t0, t1, a, b;
};
constexpr TwinkleKey kTwinkles[PlayerStatsBoard::kNumTwinkles] = {
    {218, 19, 0.6f, 0.66f, 30, 38},  {194, -3, 0.8f, 0.9f, 29, 35},   {218, -23, 1.0f, 1.1f, 38, 56},
    {172, -28, 0.37f, 0.47f, 43, 53}, {164, 21, 0.65f, 0.75f, 29, 36}, {136, 14, 0.45f, 0.5f, 26, 55},
    {145, -24, 0.95f, 1.0f, 40, 46}, {105, 19, 0.55f, 0.65f, 36, 43}, {105, -24, 1.3f, 1.4f, 40, 49},
    {75, -13, 0.9f, 0.95f, 43, 54},  {60, 24, 1.05f, 1.15f, 36, 41},  {59, -24, 0.35f, 0.45f, 25, 30},
    {40, 22, 0.5f, 0.55f, 37, 48},   {24, -25, 1.6f, 1.67f, 39, 46},  {4, 22, 1.45f, 1.55f, 40, 50},
    {-4, -18, 0.3f, 0.4f, 41, 47}};

// The rising smoke: x, y0, y1, width, height.
struct SmokeKey {
    float x, y0, y1, w, h;
};
constexpr SmokeKey kRisingSmoke[PostGameStats::kSmoke01] = {
    {-41, 757, -497, 497, 497}, {150, 757, -678, 678, 678}, {239, 800, -497, 497, 497}, {542, 764, -497, 497, 497},
    {666, 836, -678, 687, 678}, {893, 688, -272, 272, 272}, {1137, 879, -678, 678, 678}, {1142, 714, -497, 497, 497}};

}  // namespace

// ---- elements ----

float PostGameStats_Animation::LocalTime(float now) {
    if (m_TimeStart < 0.0f) return -1.0f;
    float t = now - m_TimeStart;
    if (m_TimeReset > 0.0f && t >= m_TimeReset) {
        m_TimeStart += m_TimeReset * std::floor(t / m_TimeReset);
        t = now - m_TimeStart;
    }
    return t;
}

// ---- board resources ----

PlayerStatsBoard_Resources::PlayerStatsBoard_Resources()
    : m_TextureName{"BLUE",       "RED",         "GREEN",       "YELLOW",     "MENU_DIVIDER",  "WINNER_ENG",
                    "LOSER_ENG",  "BROWN_STAR",  "BRONZE_STAR", "SILVER_STAR", "GOLD_STAR",    "SUPER_STAR",
                    "ICON_FINALIZE", "IGSHAREDART_ID4", "FULL_STAR", "STAR_MEDAL_WHITE"} {}

PlayerStatsBoard_Resources* PlayerStatsBoard_Resources::GetInstance() {
    if (!m_Instance) m_Instance = new PlayerStatsBoard_Resources;
    return m_Instance;
}

void PlayerStatsBoard_Resources::DestroyInstance() {
    if (!m_Instance) return;
    m_Instance->FreeResources();
    delete m_Instance;
    m_Instance = nullptr;
}

void PlayerStatsBoard_Resources::InitResources() {
    FreeResources();
    m_Wad = WadLoad("SHELL/POSTGAME.WAD", 0);
    // A texture the archive lacks is drawn untextured.
    for (int i = 0; i < kNumTextures; ++i) m_Texture[i] = TextureLoad(m_TextureName[i], nullptr);
    m_StatsFont = FontLoad("EUROSTILE14", nullptr);
}

void PlayerStatsBoard_Resources::FreeResources() {
    for (s_texture*& t : m_Texture) {
        if (t) TextureFree(t);
        t = nullptr;
    }
    if (m_Wad) WadFree(m_Wad);
    m_Wad = nullptr;
    if (m_StatsFont) FontFree(m_StatsFont);
    m_StatsFont = nullptr;
}

// ---- one board ----

void PlayerStatsBoard::Init() {
    m_BaseTextureAnim = {};
    SetStill(m_BaseTextureAnim, 0, -4.0f, 1.0f, 280.0f, 549.0f);
    for (PostGameStats_TextureAnimation* g : {&m_GleamLeftTextureAnim, &m_GleamRightTextureAnim}) {
        *g = {};
        g->m_TextureIndex = 4;
        g->m_Anim.m_Position.x.SetStatic(g == &m_GleamLeftTextureAnim ? -4.0f : 260.0f);
        g->m_Anim.m_Position.y.Set(5.0f, 643.0f, 5.3f, -147.0f);
        g->m_Anim.m_Size.SetStatic(18.0f, 256.0f);
        g->m_Anim.m_Alpha.Set(5.0f, 0.0f, 5.0f, 255.0f);
        g->m_Anim.m_TimeReset = 5.3f;
    }
    m_WinnerTextureAnim = {};
    SetStill(m_WinnerTextureAnim, 5, 10.0f, -16.0f, 250.0f, 85.0f);
    m_LoserTextureAnim = {};
    SetStill(m_LoserTextureAnim, 6, 70.0f, -16.0f, 129.0f, 68.0f);
    for (PostGameStats_TextureAnimation* m : {&m_StarTypeTextureAnim, &m_StarTypeGlowTextureAnim}) {
        *m = {};
        m->m_Anim.m_Position.x.Set(0.4f, 136.0f, 0.8f, 72.0f);
        m->m_Anim.m_Position.y.Set(0.4f, 439.0f, 0.8f, 375.0f);
        m->m_Anim.m_Size.x.Set(0.4f, 0.0f, 0.8f, 128.0f);
        m->m_Anim.m_Size.y.Set(0.4f, 0.0f, 0.8f, 128.0f);
    }
    m_StarTypeTextureAnim.m_TextureIndex = 6 + PSB_MEDAL_RANKING_RUSTY;
    m_StarTypeTextureAnim.m_Anim.m_Alpha.Set(0.4f, 0.0f, 0.4f, 255.0f);
    m_StarTypeGlowTextureAnim.m_TextureIndex = 15;
    m_StarTypeGlowTextureAnim.m_Anim.m_Alpha.Set(1.9f, 0.0f, 2.0f, 128.0f);
    m_StarTypeGlowTextureAnim.m_Anim.m_TimeReset = 2.0f;
    m_ReadyTextureAnim = {};
    m_ReadyTextureAnim.m_TextureIndex = 12;
    m_ReadyTextureAnim.m_Anim.m_Position.x.Set(0.0f, 152.0f, 0.3f, 88.0f);
    m_ReadyTextureAnim.m_Anim.m_Position.y.Set(0.0f, 429.0f, 0.3f, 365.0f);
    m_ReadyTextureAnim.m_Anim.m_Size.x.Set(0.0f, 0.0f, 0.3f, 128.0f);
    m_ReadyTextureAnim.m_Anim.m_Size.y.Set(0.0f, 0.0f, 0.3f, 128.0f);
    m_LoserHopAnim[0] = {0.5f, 0.0f};
    m_LoserHopAnim[1] = {0.7f, -10.0f};
    m_LoserHopAnim[2] = {0.8f, 0.0f};

    for (int r = 0; r < eRatingType_NUM; ++r)
        for (int s = 0; s < kNumStars; ++s) {
            PostGameStats_TextureAnimation& e = m_StarRatingAnim[r][s] = {};
            e.m_TextureIndex = 14;
            const float t0 = 0.05f * float(s);
            e.m_Anim.m_Position.SetStatic(34.0f + 44.0f * float(s), 160.0f + 84.0f * float(r));
            e.m_Anim.m_Size.x.Set(t0, 48.0f, t0 + 0.1f, 32.0f);
            e.m_Anim.m_Size.y.Set(t0, 48.0f, t0 + 0.1f, 32.0f);
            e.m_Anim.m_Alpha.Set(t0, 0.0f, t0, 255.0f);
        }
    m_StarRatingGleamAnim[0] = {0.8f, 0.0f};
    m_StarRatingGleamAnim[1] = {1.0f, 255.0f};
    m_StarRatingGleamAnim[2] = {1.1f, 0.0f};

    for (int i = 0; i < kNumTwinkles; ++i) {
        const TwinkleKey& k = kTwinkles[i];
        PostGameStats_TextureAnimation& e = m_TwinkleAnim[i] = {};
        e.m_TextureIndex = 13;
        e.m_Anim.m_Position.SetStatic(k.x, k.y);
        e.m_Anim.m_Size.x.Set(k.t0, k.a, k.t1, k.b);
        e.m_Anim.m_Size.y.Set(k.t0, k.a, k.t1, k.b);
        e.m_Anim.m_Alpha.Set(k.t0, 0.0f, k.t0, 255.0f);
        e.m_Anim.m_TimeReset = 2.7f;
    }

    const int16_t BoxY[kNumTexts] = {53, 112, 199, 284, 487};
    const int32_t Strings[kNumTexts] = {0, int32_t(0x80008B87u), int32_t(0x80008B88u), int32_t(0x80008B89u),
                                        kStringMedalBase + PSB_MEDAL_RANKING_RUSTY};
    for (int i = 0; i < kNumTexts; ++i) {
        PostGameStats_Text& t = m_Text[i] = {};
        t.m_BB[0] = 5;
        t.m_BB[1] = BoxY[i];
        t.m_BB[2] = 260;
        t.m_BB[3] = 36;
        t.m_FontHeight = 18.0f;
        t.m_Color = i == 0 ? 0xFFCC0000u : 0xFFFFFFFFu;
        t.m_StringID = Strings[i];
    }

    PostGameStats_TextureAnimation* Slots[kNumSlots] = {&m_BaseTextureAnim,      &m_GleamLeftTextureAnim,
                                                        &m_GleamRightTextureAnim, nullptr,
                                                        &m_StarTypeTextureAnim,  &m_StarTypeGlowTextureAnim,
                                                        &m_ReadyTextureAnim};
    for (int i = 0; i < kNumSlots; ++i) m_pTextureAnim[i] = Slots[i];
    Reset();
}

void PlayerStatsBoard::Reset() {
    for (PostGameStats_TextureAnimation* e :
         {&m_BaseTextureAnim, &m_GleamLeftTextureAnim, &m_GleamRightTextureAnim, &m_WinnerTextureAnim,
          &m_StarTypeTextureAnim, &m_StarTypeGlowTextureAnim, &m_ReadyTextureAnim})
        e->m_Anim.m_TimeStart = -1.0f;
    for (PostGameStats_TextureAnimation& e : m_TwinkleAnim) e.m_Anim.m_TimeStart = -1.0f;
    m_LoserHopAnimTimeStart = -1.0f;
    for (PostGameStats_Text& t : m_Text) t.m_Active = 0;
    ResetStarRatings();
    SetIsWinner(0);
}

void PlayerStatsBoard::Start() {
    for (int i = 0; i < kNumSlots - 1; ++i)
        if (m_pTextureAnim[i]) m_pTextureAnim[i]->m_Anim.m_TimeStart = m_Time;
    m_LoserHopAnimTimeStart = m_Time;
    for (PostGameStats_TextureAnimation& e : m_TwinkleAnim) e.m_Anim.m_TimeStart = m_Time;
    for (PostGameStats_Text& t : m_Text) t.m_Active = 1;
}

void PlayerStatsBoard::SetOffset(float x, float y) { m_Offset = {x, y}; }

void PlayerStatsBoard::SetPlayerName(long player) {
    std::memset(m_Name, 0, sizeof m_Name);
    if (player < 0 || player >= GAME_SETTINGS_SLOTS) return;
    const int32_t Character = g_GameSettings.GetSelectedCharacter(int(player));
    if (Character >= 1 && Character < PLAYER_DATA_SET_COUNT) {
        if (const char* Text = MenuStringText(long(PlayerNameShortStringId[Character])))
            std::strncpy(m_Name, Text, sizeof m_Name - 1);
    }
    // A created player shows the name of his record.
    if (Character == -1)
        if (const CAPModelInfo* Info = g_LoadSave.GetCapModelInfo(g_GameSettings.GetSelectedCAPIndex(int(player))))
            std::memcpy(m_Name, Info->modelName, strnlen(Info->modelName, 15));
}

void PlayerStatsBoard::SetTeamColor(eTeamColor color) {
    static const uint32_t kGleamTint[eTeamColor_NUM] = {0xFFFFFFFFu, 0x80000100u, 0x26A10100u, 0xEEAF0100u};
    const bool Known = color >= PSB_TEAMCOLOR_BLUE && color < eTeamColor_NUM;
    m_BaseTextureAnim.m_TextureIndex = Known ? int32_t(color) : 0;
    const uint32_t Tint = Known ? kGleamTint[color] : 0xFFFFFFFFu;
    m_GleamLeftTextureAnim.m_Color = m_GleamRightTextureAnim.m_Color = Tint;
}

void PlayerStatsBoard::ResetStarRatings() {
    for (int32_t& n : m_StarRating) n = 0;
    for (auto& Row : m_StarRatingAnim)
        for (PostGameStats_TextureAnimation& e : Row) e.m_Anim.m_TimeStart = -1.0f;
    m_StarRatingGleamTimeStart = -1.0f;
}

void PlayerStatsBoard::ShowStarRatings(int show, float delay) {
    const float Start = show ? m_Time + delay : -1.0f;
    for (int r = 0; r < eRatingType_NUM; ++r)
        for (int s = 0; s < kNumStars; ++s)
            m_StarRatingAnim[r][s].m_Anim.m_TimeStart = s < m_StarRating[r] ? Start : -1.0f;
    m_StarRatingGleamTimeStart = show ? m_Time : -1.0f;
}

void PlayerStatsBoard::SetStarRating(eRatingType type, long count) {
    int t = int(type);
    if (t >= eRatingType_NUM) t = PSB_RATING_TECHNIQUE;
    if (t < 0) return;
    m_StarRating[t] = count < 0 ? 0 : (count > kNumStars ? kNumStars : int32_t(count));
}

void PlayerStatsBoard::SetMedalRanking(eMedalRanking rank) {
    m_StarTypeTextureAnim.m_TextureIndex = 6 + int32_t(rank);
    m_Text[4].m_StringID = kStringMedalBase + int32_t(rank);
}

void PlayerStatsBoard::SetIsWinner(int winner) {
    m_IsWinner = winner;
    m_pTextureAnim[3] = winner ? &m_WinnerTextureAnim : nullptr;
}

void PlayerStatsBoard::SetReady(int ready) {
    m_IsReady = ready;
    m_ReadyTextureAnim.m_Anim.m_TimeStart = ready ? m_Time : -1.0f;
}

void PlayerStatsBoard::DrawElement(PostGameStats_TextureAnimation& e, float yShift) {
    PlayerStatsBoard_Resources* R = PlayerStatsBoard_Resources::GetInstance();
    s_texture* Tex = (e.m_TextureIndex >= 0 && e.m_TextureIndex < PlayerStatsBoard_Resources::kNumTextures)
                         ? R->m_Texture[e.m_TextureIndex]
                         : nullptr;
    DrawAnimated(e, Tex, m_Time, m_Offset, yShift);
}

void PlayerStatsBoard::Render(float frameTime) {
    m_DeltaTime = frameTime;
    m_Time += frameTime;
    for (PostGameStats_TextureAnimation* e : m_pTextureAnim)
        if (e) DrawElement(*e);
    if (m_IsWinner) {
        for (PostGameStats_TextureAnimation& e : m_TwinkleAnim) {
            const float t = e.m_Anim.LocalTime(m_Time);
            // Each sparkle shows only until its growth ends.
            if (t >= 0.0f && t <= e.m_Anim.m_Size.x.end.m_time) DrawElement(e);
        }
    } else if (m_LoserHopAnimTimeStart >= 0.0f) {
        float t = m_Time - m_LoserHopAnimTimeStart;
        if (t >= 2.5f) {
            m_LoserHopAnimTimeStart += 2.5f * std::floor(t / 2.5f);
            t = m_Time - m_LoserHopAnimTimeStart;
        }
        m_LoserTextureAnim.m_Anim.m_TimeStart = m_LoserHopAnimTimeStart;
        DrawElement(m_LoserTextureAnim, InterpValue(m_LoserHopAnim, t, m_LoserHopAnim[2].m_time, 3));
    }
    if (m_StarRatingGleamTimeStart >= 0.0f) {
        float t = m_Time - m_StarRatingGleamTimeStart;
        if (t >= 2.0f) {
            m_StarRatingGleamTimeStart += 2.0f * std::floor(t / 2.0f);
            t = m_Time - m_StarRatingGleamTimeStart;
        }
        m_StarRatingGleamAlpha = InterpValue(m_StarRatingGleamAnim, t, m_StarRatingGleamAnim[2].m_time, 3);
    }
    for (auto& Row : m_StarRatingAnim)
        for (PostGameStats_TextureAnimation& Star : Row) {
            if (Star.m_Anim.LocalTime(m_Time) < 0.0f) continue;
            DrawElement(Star);
            PostGameStats_TextureAnimation Gleam = Star;
            Gleam.m_TextureIndex = 15;
            Gleam.m_Anim.m_Alpha.SetStatic(m_StarRatingGleamAlpha);
            DrawElement(Gleam);
        }
    s_font* Font = PlayerStatsBoard_Resources::GetInstance()->m_StatsFont;
    if (!Font) return;
    FontSet(Font);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    for (int i = 0; i < kNumTexts; ++i) {
        const PostGameStats_Text& t = m_Text[i];
        if (!t.m_Active) continue;
        const char* Str = i == 0 ? m_Name : MenuStringText(t.m_StringID);
        if (!Str || !*Str) continue;
        const float x = (float(t.m_BB[0]) + float(t.m_BB[2]) / 2.0f) * 0.5f + m_Offset.x;
        const float y = 60.0f + (float(t.m_BB[1]) + float(t.m_BB[3])) * 0.5f + m_TextOffsetY + m_Offset.y;
        FontSetHeight(float(t.m_BB[3]) * 0.5f);
        DrawSetFlatColor(0x000000FFu);
        FontDrawString(x, y + 1.0f, Str, 0);
        DrawSetFlatColor(t.m_Color | 0xFFu);
        FontDrawString(x, y, Str, 0);
    }
}

// ---- the screen ----

int PostGameStats::NumPresentBoards() {
    int n = 0;
    for (int i = 0; i < kMaxBoards && i < g_GameSettings.m_Current.iNumPlayers; ++i)
        if (g_Pawns[i]) ++n;
    return n;
}

void PostGameStats::Init() {
    m_State = 0;
    m_NumReady = 0;
    if (!m_RenderTask)
        m_RenderTask = ThreadInsertPriorityDebug("PostGameStatsRenderThread", nullptr, nullptr,
                                                 PostGameStatsRenderThread, nullptr, 4499);
    if (!m_HideTask)
        m_HideTask = ThreadInsertPriorityDebug("PostGameStatsHideThread", nullptr, nullptr, PostGameStatsHideThread,
                                               nullptr, 7000);
    PlayerStatsBoard_Resources::GetInstance()->InitResources();
    // The end-of-match menu is the shared in-game menu; it is loaded here when the match has not.
    m_OwnsMenu = g_InGameMenu.m_Sprites == nullptr ? 1 : 0;
    if (m_OwnsMenu) g_InGameMenu.Init(1);
    for (int i = 0; i < 3; ++i) {
        if (m_Texture[i]) TextureFree(m_Texture[i]);
        m_Texture[i] = TextureLoad(m_TextureName[i], nullptr);
    }
    for (PlayerStatsBoard& b : m_PlayerStatsBoard) b.Init();

    for (int i = 0; i < kMaxBoards; ++i)
        m_IntroAnim[i].Set(0.25f + m_IntroAnimTimeOffset * float(i), -361.0f, IntroEndTime(i),
                           39.0f);
    m_IntroAnimTimeStart = -1.0f;
    m_BackgroundBottom = {};
    SetStill(m_BackgroundBottom, 0, -640.0f, 360.0f, 2560.0f, 360.0f);
    m_BackgroundBottom.m_Anim.m_Alpha.SetStatic(60.0f);
    m_BackgroundBottom.m_Anim.m_TimeStart = -1.0f;
    for (int i = 0; i < kSmoke00; ++i) {
        const int j = i / 12, k = i % 12;
        PostGameStats_TextureAnimation& e = m_SmokeLayer00[i] = {};
        SetStill(e, 1, 106.667f * float(k), 360.0f + 120.0f * float(j), 360.0f, 360.0f);
        e.m_Anim.m_Rotation.Set(0.0f, 0.0f, 10.0f, (i % 2) ? 2.0f * kPi : -2.0f * kPi);
        e.m_Anim.m_TimeReset = 10.0f;
        e.m_Anim.m_TimeStart = -1.0f;
        e.m_Color = 0x005CE600u;
    }
    for (int i = 0; i < kSmoke01; ++i) {
        const SmokeKey& k = kRisingSmoke[i];
        PostGameStats_TextureAnimation& e = m_SmokeLayer01[i] = {};
        e.m_TextureIndex = 2;
        e.m_Anim.m_Position.x.SetStatic(k.x);
        e.m_Anim.m_Position.y.Set(0.0f, k.y0, 4.0f, k.y1);
        e.m_Anim.m_Size.SetStatic(k.w, k.h);
        e.m_Anim.m_Rotation.Set(0.0f, 0.0f, 4.0f, kPi);
        e.m_Anim.m_TimeReset = 4.0f;
        e.m_Anim.m_TimeStart = -1.0f;
        e.m_Color = 0x005CE600u;
    }
    m_SmokeOffset = {-40.0f, 0.0f};
    m_SmokeAlpha00 = 128;
    m_SmokeAlpha01 = 255;
}

void PostGameStats::PopulateAllStats() {
    const int n = NumPresentBoards();
    for (int p = 0; p < n; ++p) PopulatePlayerStats(p);
    static const float kTwo[] = {180.0f, 335.0f};
    static const float kThree[] = {106.0f, 249.0f, 391.0f};
    static const float kFour[] = {35.0f, 179.0f, 323.0f, 467.0f};
    const float* X = n == 2 ? kTwo : n == 3 ? kThree : n == 4 ? kFour : nullptr;
    if (!X) return;
    for (int p = 0; p < n; ++p) m_PlayerStatsBoard[p].SetOffset(X[p], 39.0f);
}

void PostGameStats::PopulatePlayerStats(long player) {
    if (player < 0 || player >= kMaxBoards) return;
    PlayerStatsBoard& Board = m_PlayerStatsBoard[player];
    Board.SetPlayerName(player);
    // Teams are 1 to 4; a player without one (the default -1) takes his slot's colour.
    const int32_t Team = g_GameSettings.GetCharacterTeamNumber(int(player));
    int32_t Color = (Team >= 1 && Team <= 4) ? Team - 1 : int32_t(player);
    Color = Color < 0 ? 0 : (Color > 3 ? 3 : Color);
    Board.SetTeamColor(PlayerStatsBoard::eTeamColor(Color));
    const PlayerRanking& Ranking = GameRackUpScreenData::GetPlayerRanking(unsigned(player), 1);
    Board.SetStarRating(PlayerStatsBoard::PSB_RATING_DEFENSE, long(Ranking.m_StarCount[PlayerRanking::kDefense]));
    Board.SetStarRating(PlayerStatsBoard::PSB_RATING_OFFENSE, long(Ranking.m_StarCount[PlayerRanking::kOffense]));
    Board.SetStarRating(PlayerStatsBoard::PSB_RATING_TECHNIQUE, long(Ranking.m_StarCount[PlayerRanking::kStyle]));
    Board.SetMedalRanking(PlayerStatsBoard::eMedalRanking(Ranking.m_Medal));
    Board.SetIsWinner(g_Pawns[player] ? g_Pawns[player]->GetIsWinner() : 0);
}

void PostGameStats::UpdateUnlockablesProgress() {
    for (int p = 0; p < NumPresentBoards(); ++p) {
        if (g_GameSettings.GetCharacterIsAI(p)) continue;
        const int32_t Character = g_GameSettings.GetSelectedCharacter(p);
        // A created player's counters live in entry 0, which no roster wrestler uses.
        const int Entry = Character == -1 ? 0 : Character;
        const int Finishers =
            g_UnlockManager.GetNumFinishersPerformed(Entry) +
            CombatHistogram::GetInstance()->GetCombatEventCount(unsigned(p), ECombatEvent_Finisher);
        const int Finishers8 = Finishers & 0xFF;
        g_UnlockManager.SetNumFinishersPerformed(Entry, Finishers8 > 10 ? 10 : Finishers8);
        int Wins = g_UnlockManager.GetNumMatchesWon(Entry);
        if (g_Pawns[p]->GetIsWinner()) {
            ++Wins;
            if (Wins >= 10) {
                if (Character >= 1 && Character <= 30) g_UnlockManager.UnlockCAPEntranceByIndex(Character);
                Wins = 10;
                if (Character == -1) g_UnlockManager.UnlockArenaByIndex(5);
            }
        }
        g_UnlockManager.SetNumMatchesWon(Entry, Wins);
    }
}

void PostGameStats::Start() {
    DrawFade(FADE_IN, 0.0f, 0x000000FF, 0);
    for (int p = 0; p < NumPresentBoards(); ++p) {
        PlayerStatsBoard& Board = m_PlayerStatsBoard[p];
        Board.Start();
        Board.ShowStarRatings(1, IntroEndTime(p));
        Board.SetReady(NobodyToConfirm(p) ? 1 : 0);
    }
    m_BackgroundBottom.m_Anim.m_TimeStart = m_Time;
    for (PostGameStats_TextureAnimation& e : m_SmokeLayer00) e.m_Anim.m_TimeStart = m_Time;
    for (PostGameStats_TextureAnimation& e : m_SmokeLayer01) e.m_Anim.m_TimeStart = m_Time;
    m_IntroAnimTimeStart = m_Time;
    PostGameStatsTraceShown(NumPresentBoards());
}

float PostGameStats::IntroEndTime(int p) const { return 0.55f + m_IntroAnimTimeOffset * float(p); }

bool PostGameStats::IntroEnded(int p) const {
    // The screen clock moves by whole frames: a thousandth of a second's slack for the float sums.
    return m_IntroAnimTimeStart >= 0.0f && m_Time - m_IntroAnimTimeStart >= IntroEndTime(p) - 0.001f;
}

int PostGameStats::Tick() {
    if (m_State == 0) {
        const int n = NumPresentBoards();
        m_NumReady = 0;
        for (int p = 0; p < n; ++p) {
            PlayerStatsBoard& Board = m_PlayerStatsBoard[p];
            const int32_t Pad_ = ControllerOf(p);
            // A confirm counts once the board has slid into place (our choice: a board that takes the
            // confirm while it is still sliding in is gone before anyone has seen it). A controller that
            // goes while its board waits frees the board.
            if (!Board.m_IsReady &&
                (NobodyToConfirm(p) || (IntroEnded(p) && (Pad[Pad_].bnew & kConfirm)))) {
                Board.SetReady(1);
                PostGameStatsTraceReady(p);
            }
            if (Board.m_IsReady) ++m_NumReady;
        }
        if (m_NumReady == n) {
            m_State = 1;
            if (StoryWithEndMenu()) {
                s_MenuItems[0] = HumanWon() ? kStringContinue : kStringRestart;
                s_MenuItems[1] = kStringQuitStory;
            } else {
                s_MenuItems[0] = kStringEndMatch;
                s_MenuItems[1] = kStringRestart;
            }
            g_InGameMenu.ClearLineItems();
            g_InGameMenu.SetTitleText(kStringTitle);
            for (int i = 0; i < 2; ++i) {
                g_InGameMenu.AddLineItem(s_MenuItems[i], 0);
                g_InGameMenu.SetLineItem_PrimaryText_Justification(i, FONT_JUSTIFY_CENTER);
            }
            g_InGameMenu.SetSelectedLineItem(0);
            g_InGameMenu.Open(320.0f, 74.0f, 640.0f, 512.0f);
            PostGameStatsTraceMenu();
        }
        return 0;
    }
    if (GetDirectionInputKey(0, 4)) g_InGameMenu.LineItemPrevious();
    if (GetDirectionInputKey(0, 8)) g_InGameMenu.LineItemNext();
    if (!(Pad[0].bnew & kConfirm)) return 0;
    const int Selected = g_InGameMenu.m_SelectedLineItem;
    const int32_t Item = s_MenuItems[(Selected >= 0 && Selected < 2) ? Selected : 0];
    if (Item == kStringRestart) {
        g_LevelFlow.SetRestart(1);
    } else if (Item == kStringEndMatch || Item == kStringQuitStory) {
        // Leaving a campaign match asks the story flow to save and quit.
        if (StoryWithEndMenu()) g_StoryFlow.m_SaveAndQuit = 1;
        g_LevelFlow.SetGameOver(0);
    }
    PostGameStatsTraceChoice(Item);
    g_InGameMenu.Close(0.2f);
    return 1;
}

void PostGameStats::RenderSmoke() {
    s_texture* Bottom = m_Texture[0];
    DrawAnimated(m_BackgroundBottom, Bottom, m_Time, {0.0f, 0.0f});
    for (PostGameStats_TextureAnimation& e : m_SmokeLayer00) {
        e.m_Color = 0x005CE600u | uint32_t(m_SmokeAlpha00 & 0xFF);
        e.m_Anim.m_Alpha.SetStatic(float(m_SmokeAlpha00));
        DrawAnimated(e, m_Texture[1], m_Time, m_SmokeOffset);
    }
    for (PostGameStats_TextureAnimation& e : m_SmokeLayer01) {
        e.m_Anim.m_Alpha.SetStatic(float(m_SmokeAlpha01));
        DrawAnimated(e, m_Texture[2], m_Time, m_SmokeOffset);
    }
}

void PostGameStats::Render() {
    const uint32_t Projection = DrawSetProjection(0);
    const uint32_t Combine = DrawSetCombineMode(1);
    const uint32_t Wrap = DrawSetTextureWrapMode(2);
    const uint32_t Flat = DrawSetFlatColor(0xFFFFFFFFu);
    m_DeltaTime = RealDeltaTime;
    m_Time += RealDeltaTime;
    Transform2D Identity;
    DrawTransformedRect(0x000000FFu, nullptr, &Identity, float(m_Background[0]), float(m_Background[1]),
                        float(m_Background[2]), float(m_Background[3]), 0.0f, 0.0f, 1.0f, 1.0f, 0);
    RenderSmoke();
    if (m_State == 0) {
        for (int p = 0; p < NumPresentBoards(); ++p) {
            PlayerStatsBoard& Board = m_PlayerStatsBoard[p];
            if (m_IntroAnimTimeStart >= 0.0f) Board.m_Offset.y = m_IntroAnim[p].Value(m_Time - m_IntroAnimTimeStart);
            Board.Render(RealDeltaTime);
        }
    } else {
        g_InGameMenu.Render(RealDeltaTime);
    }
    FontSetCurrentIconController(0);
    DrawButtonPrompts(1, 0, 0, long(0x80000AB3u), long(0x80000AB4u), 0, 1);
    DrawSetFlatColor(Flat);
    DrawSetTextureWrapMode(Wrap);
    DrawSetCombineMode(Combine);
    DrawSetProjection(Projection);
}

void PostGameStats::Deinit() {
    if (m_RenderTask) ThreadKill(m_RenderTask);
    m_RenderTask = nullptr;
    if (m_HideTask) ThreadKill(m_HideTask);
    m_HideTask = nullptr;
    DrawShowFrame();
    for (s_texture*& t : m_Texture) {
        if (t) TextureFree(t);
        t = nullptr;
    }
    for (PlayerStatsBoard& b : m_PlayerStatsBoard) b.Deinit();
    PlayerStatsBoard_Resources::DestroyInstance();
    if (m_OwnsMenu) g_InGameMenu.Deinit(1);
    m_OwnsMenu = 0;
}
