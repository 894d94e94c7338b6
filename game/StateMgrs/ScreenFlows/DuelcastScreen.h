// The Duelcast screen: the fifteen fixed dream matches of the Duelcast mode. The player browses the
// events with left and right, scrolls each event's description, and on an unlocked event seats one or two
// controllers in the two corners; on confirmation the screen writes the controller mapping of player
// slots 0 and 1, switches the story manager on with the event's story type (event + 3) and leaves the
// front end for the story flow. The event page opens with a 2.6-second title intro; the screen's own
// render task draws everything from the members `run` keeps.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_wad;
struct s_font;
struct s_texture;
struct s_thread;

enum eDuelcastScreen_t {
    eDuelcastScreen_Init = 0,
    eDuelcastScreen_TransitionIn = 1,
    eDuelcastScreen_Idle = 2,
    eDuelcastScreen_ChangeEvent = 3,
    eDuelcastScreen_PlayerSelectIn = 4,
    eDuelcastScreen_PlayerSelectOut = 5,
    eDuelcastScreen_PlayerSelect = 6,
    eDuelcastScreen_PlayerSelect_Confirm = 7,
    eDuelcastScreen_PlayerSelectBack = 8,
    eDuelcastScreen_Confirmation = 9,
    eDuelcastScreen_TransitionOut = 10,
    eDuelcastScreen_None = 11,
};

constexpr int kDuelcastTextures = 72;
// Texture indices the flow itself names.
constexpr long kDuelcastTexUnassignedSeat = 16;
constexpr long kDuelcastTexNunchuk = 60, kDuelcastTexClassic = 62, kDuelcastTexGC = 64;
constexpr long kDuelcastTexPortraitBase = 28;  // plus the roster slot 1 to 30

// The screen's texture names in index order, loaded from "SHELL/QVMENU".
extern const char* const g_DuelcastTextureNames[kDuelcastTextures];

// A controller port's widget: its icon in the centre column, moving into a seat and back.
class Duelcast_Controller {
public:
    void init(long x, long y, long id);
    // Only an active widget: moves to `target` and becomes assigned.
    void assign(s_Vector2 target);
    // Only an active widget: moves back to its base from where it is now.
    void clearAssigned();
    // Advances the move and draws the widget (only when active).
    void render(Transform2D transform);

    long m_ControllerID = 0;
    int m_IsAssigned = 0;
    int m_Active = 0;
    MenuElement m_Controller;
    s_Vector2 m_BasePosition = {0.0f, 0.0f};
    s_Vector2 m_TweenOffset = {0.0f, 0.0f};
    s_Vector2 m_TweenTarget = {0.0f, 0.0f};
    MenuElement m_ArrowLeft, m_ArrowRight, m_Number;
    long m_ControllerTex = -1;
    long m_WhiteControllerTex = -1;
    float m_ArrowAnimTime = 0.0f;
    float m_ArrowAnimXOffset = 0.0f;
    long m_Alpha = 255;
    long m_ArrowAlpha = 255;
    float m_TweenStartTime = -1.0f;
    float deltaTime = 0.0f;
};

class DuelcastScreenFlow {
public:
    static constexpr long kDescriptionLines = 16;
    static constexpr unsigned long kDescriptionBytes = 1024;

    DuelcastScreenFlow();
    ~DuelcastScreenFlow();
    DuelcastScreenFlow(const DuelcastScreenFlow&) = delete;
    DuelcastScreenFlow& operator=(const DuelcastScreenFlow&) = delete;

    void initResources();
    void freeResources();
    // One frame at `depth`; true once, on the frame the screen has finished.
    bool run(State& state, int depth);
    // Ports whose widget is active; seats (of 2) that hold a port.
    long getNumControllers() const;
    long getNumAssignedSlots() const;
    // Splits the description buffer at its newlines into at most 16 lines.
    void breakupDescriptionLines();
    void render();
    void renderIntroScreen(Transform2D transform);
    void renderScreen(Transform2D transform);
    void renderCameraFlashes();

    static DuelcastScreenFlow* mScreen;

    float m_IntroAnimTimeStart = 0.0f;
    float m_MaxIntroAnimTime = 2.6f;
    s_Vector2 m_IntroAnimPositionOffset = {640.0f, 360.0f};
    s_Vector2 m_IntroAnimPlatformOffset = {0.0f, 0.0f};
    float m_Time = 0.0f;
    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    s_wad* m_PortraitWad = nullptr;
    long m_CurrentEvent = 0;
    float m_FadeInAnimTime = 0.0f;
    int m_bIsLocked = 0;
    MenuElement m_LeftArrow, m_RightArrow;
    float m_LeftArrowStartTime = 0.0f, m_RightArrowStartTime = 0.0f;
    MenuElement m_EventNameText;
    MenuElement m_EventDescText;
    char m_DescriptionBuffer[kDescriptionBytes] = {};
    char* m_DescriptionLines[kDescriptionLines] = {};
    unsigned long m_NumLines = 0;
    long m_TopLine = 0;
    unsigned long m_HeaderTextID = 0;
    MenuElement m_LeftNameplateBar, m_LeftNameplateCap, m_RightNameplateCap;
    MenuElement m_Versus;
    MenuElement m_LeftNameGlow, m_RightNameGlow;
    MenuElement m_EdgeGleamStart[2], m_EdgeGleamEnd[2], m_EdgeGleamDelta[2];
    float m_EdgeGleamTime = 0.0f, m_EdgeGleamTimeDelta = 0.0f, m_EdgeGleamStartTime = 0.0f,
          m_EdgeGleamStartTimeDelta = 0.0f;
    MenuElement m_TextBackground;
    MenuElement m_LeftWrestlerImage, m_LeftWrestlerText;
    long m_LeftWrestlerID = 0;
    MenuElement m_RightWrestlerImage, m_RightWrestlerText;
    long m_RightWrestlerID = 0;
    char m_NameBuffer[64] = {};
    float m_UpArrowStartTime = -1.0f, m_DownArrowStartTime = -1.0f;
    s_Vector3 position = {};
    MenuElement m_UpArrow, m_DownArrow;
    MenuElement m_SpotlightsFrom[3], m_SpotlightsTo[3];
    MenuElement m_BigStar;
    MenuElement m_CameraFlashes[12];
    float m_CameraFlashStartTimes[12] = {};
    Duelcast_Controller m_Controllers[4];
    float m_ControllerSelectStartTime = -1.0f;
    float m_WarningPulseStartTime = -1.0f;
    int m_bShowExtensionMessage = 0;
    float m_ExtensionMessageTime = -1.0f;
    MenuElement m_WarningBG, m_WarningText;
    MenuElement m_ControllerTarget[2];
    long m_SeatsTaken[2] = {-1, -1};
    long m_ControllerUnassignedTextureID = kDuelcastTexUnassignedSeat;
    float m_AssignedStartTime[2] = {};
    float m_ControllerAngle[2] = {0.383972f, -0.383972f};
    s_font* warHeaderFont = nullptr;
    s_font* warNameFont = nullptr;
    s_font* warDescFont = nullptr;
    s_Vector2 m_RenderPosition = {0.0f, 0.0f}, m_RenderSize = {0.0f, 0.0f};
    s_Vector3 m_Vect3 = {};
    float m_Rotation = 0.0f, deltaTime = 0.0f, alpha = 0.0f, scale = 1.0f, offset = 0.0f;
    uint32_t color = 0xFFFFFFFFu;

private:
    void Go(State& state, int depth, int next);
    void ShowEvent();
    void Idle(State& state, int depth);
    void AssignControllers(State& state, int depth);
    void StartMatch(State& state, int depth);
    void FreeSeatOf(long port);
};

// The Duelcast screen's render task, null when not running; the state its render task draws.
extern s_thread* DuelcastScreenThread;
extern int32_t DuelcastRenderState;
// The screen's loaded textures, by index (null when missing).
extern s_texture* g_DuelcastTexture[kDuelcastTextures];
