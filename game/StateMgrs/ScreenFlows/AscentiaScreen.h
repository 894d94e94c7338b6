// The Ascentia path screen, where a new Ascentia campaign starts: after a 1.3-second title intro it shows
// one of the three campaign paths (Legends, Superstars, Tag Team) at a time as an animated collage with
// its name plate, logo, fog and a scrollable description. Left and right switch paths (wrapping), up and
// down scroll the description two lines at a time, confirm starts the campaign on the shown path and goes
// on to player select, back returns to the main menu.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/AnimTimeValuePair.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/Fog2Bounce.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_wad;
struct s_font;
struct s_texture;
struct s_thread;

enum eAscentiaScreen_t {
    eAscentiaScreen_Init = 0,
    eAscentiaScreen_PathTransitionIn = 1,
    eAscentiaScreen_Idle = 2,
    eAscentiaScreen_PathTransitionOut = 3,
    eAscentiaScreen_TransitionOut = 4,
    eAscentiaScreen_None = 5,
};

constexpr int kAscentiaTextures = 47;
constexpr long kAscentiaTexFog = 11;
// The screen's texture names in index order, loaded from "SHELL/AXQ".
extern const char* const g_AscentiaTextureNames[kAscentiaTextures];

// One animated image of a path's collage: two-key tracks from the path's build-up, a sway that repeats
// every 4.7 s, and its texture.
struct AXQ_Animation {
    AXQ_Animation();

    Anim_TimeValuePair_Vector2 m_Position;  // top-left corner relative to the screen centre
    Anim_TimeValuePair_Vector2 m_Size;
    Anim_TimeValuePair m_Rotation;  // radians
    Anim_TimeValuePair m_Alpha;
    TimeValuePair m_IdleSway[3];
    float m_IdleSwayStartTime = 0.0f;
    long m_TextureIdx = 0;
};

class AscentiaScreenFlow {
public:
    static constexpr long kDescriptionLines = 16;
    static constexpr unsigned long kDescriptionBytes = 1024;
    static constexpr int kLegendsImages = 10, kFlames = 19, kSuperstarsImages = 9, kTagTeamImages = 8;

    AscentiaScreenFlow();
    ~AscentiaScreenFlow();
    AscentiaScreenFlow(const AscentiaScreenFlow&) = delete;
    AscentiaScreenFlow& operator=(const AscentiaScreenFlow&) = delete;

    void initResources();
    void freeResources();
    // Loads the shown path's settings, description and fog.
    void setupImages();
    // Splits the description buffer at its newlines into at most 16 lines.
    void breakupDescriptionLines();
    // One frame at `level`: 1 once, on the frame the screen has finished.
    int run(State& state, int level);
    void render();
    void renderIntroScreen(Transform2D transform);
    void renderScreen(Transform2D transform);
    void renderAnimation(AXQ_Animation* anim, float time);

    static AscentiaScreenFlow* mScreen;

    s_wad* m_Wad = nullptr;
    AXQ_Animation AXQLegendsAnim[kLegendsImages];
    AXQ_Animation AXQLegendsCandleFlameAnim[kFlames];
    AXQ_Animation AXQSuperStarsAnim[kSuperstarsImages];
    AXQ_Animation AXQTagTeamAnim[kTagTeamImages];
    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    long m_Type = 0;
    long m_NextType = 0;
    float m_Time = 0.0f;
    float m_IntroAnimTimeStart = 0.0f;
    float m_MaxIntroAnimTime = 1.3f;
    s_Vector2 m_IntroAnimPositionOffset = {640.0f, 360.0f};
    float m_TypeIntroAnimTimeStart = 0.0f;
    TimeValuePair m_CandleFlameAnim[3] = {};
    float m_MaxCandleFlameTime = 1.0f;
    float m_CandleFlameTimeStart = 0.0f;
    TimeValuePair m_LitFlashAnim[3] = {};
    float m_MaxLitFlashTime = 0.6f;
    float m_LitFlashTimeStart = 0.0f;
    MenuElement m_LeftArrow, m_RightArrow;
    long m_ArrowTextureId = 13;
    MenuElement m_UpArrow, m_DownArrow;
    MenuElement m_NameBG;
    long m_FrameTexture = 23;
    MenuElement m_LeftDim, m_RightDim;
    MenuElement m_DividerTop, m_DividerBottom;
    MenuElement m_StreakTop, m_StreakBottom;
    MenuElement m_DescriptionText;
    char m_DescriptionBuffer[kDescriptionBytes] = {};
    char* m_DescriptionLines[kDescriptionLines] = {};
    float m_StreakAnimStartTime = 0.0f;
    float m_LeftArrowStartTime = -1.0f, m_RightArrowStartTime = -1.0f, m_UpArrowStartTime = -1.0f,
          m_DownArrowStartTime = -1.0f;
    float m_FadeInAnimTime = 0.0f;
    Fog2Bounce m_Fog2;
    s_font* pathFont = nullptr;
    s_font* descFont = nullptr;
    unsigned long m_NumLines = 0;
    long m_TopLine = 0;
    s_Vector3 position = {};
    float deltaTime = 0.0f, alpha = 0.0f, scale = 1.0f, offset = 0.0f;
    uint32_t color = 0xFFFFFFFFu;
    s_Vector2 m_RenderPosition = {0.0f, 0.0f}, m_RenderSize = {0.0f, 0.0f};
    float m_Rotation = 0.0f;
    s_Vector3 m_Vect3 = {};

private:
    void Go(State& state, int level, int next);
    // Restarts the sway of a path's images (for path 0 also its flames, flicker and flash) at m_Time.
    void RestartPath(long path);
    void DrawImages(AXQ_Animation* images, int from, int to, float t);
};

// The path's description string id and its fog colour (0xRRGGBBAA).
uint32_t AscentiaPathDescription(long path);
uint32_t AscentiaPathFogColor(long path);

// The Ascentia screen's render task, null when not running; the state its render task draws.
extern s_thread* AscentiaScreenThread;
extern int32_t AscentiaRenderState;
extern s_texture* g_AscentiaTexture[kAscentiaTextures];
