// The controller select screen: before player select each human player moves a controller icon from the
// centre column into a player slot. The slots stand on a left and a right side by the match set-up, so
// moving left or right also picks the team side. It writes every slot's controller into the settings,
// default wrestlers on leaving, and hands over to player select (or back to the main menu).
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

enum eControllerSelectScreen_t {
    eControllerSelectScreen_Init = 0,
    eControllerSelectScreen_TransitionIn = 1,
    eControllerSelectScreen_Idle = 2,
    eControllerSelectScreen_ConfirmPrompt = 3,
    eControllerSelectScreen_WarningPrompt = 4,
    eControllerSelectScreen_TransitionOut = 5,
    eControllerSelectScreen_None = 6,
};

constexpr int kControllerSelectTextures = 31;
// Controller pictures: remote with nunchuk, classic controller, GameCube pad.
constexpr long kControllerTexNunchuk = 19;
constexpr long kControllerTexClassic = 21;
constexpr long kControllerTexGC = 23;

// A controller icon in the centre column.
struct ControllerSelect_Controller {
    void init(long x, long y, long controller);
    // Flies to `target` and hides there.
    void assign(const s_Vector2& target);
    // Flies back to its base.
    void clearAssigned();
    void render(const Transform2D& transform);

    long m_ControllerID = 0;
    int m_IsAssigned = 0;
    int m_Active = 0;
    MenuElement m_Controller;
    s_Vector2 m_BasePosition = {0.0f, 0.0f};
    s_Vector2 m_TweenOffset = {0.0f, 0.0f};
    s_Vector2 m_TweenTarget = {0.0f, 0.0f};
    MenuElement m_ArrowLeft;
    MenuElement m_ArrowRight;
    MenuElement m_Number;
    long m_ControllerTex = kControllerTexNunchuk;
    float m_ArrowAnimTime = 0.0f;
    float m_ArrowAnimXOffset = 0.0f;
    long m_Alpha = 255;
    long m_ArrowAlpha = 255;
    float m_TweenStartTime = -1.0f;
    float deltaTime = 0.0f;
};

// A player slot's panel.
struct ControllerSelect {
    void init(long x, long y, long player, int large);
    void setAssigned(long controller);
    void clearAssigned();
    void render(const Transform2D& transform);

    long m_ControllerID = -1;
    long m_PlayerID = 0;
    int m_IsReady = 0;
    int m_IsLarge = 0;
    int m_IsLeft = 0;
    MenuElement m_WindowTop;
    MenuElement m_WindowBottom;
    MenuElement m_IconHolder;
    MenuElement m_Icon;
    long m_HolderTex = 0;
    long m_WindowTex = 6;
    MenuElement m_ReadyText;
    MenuElement m_NameText;
    MenuElement m_Controller;
    s_Vector2 m_Target = {0.0f, 0.0f};
    long m_ControllerTex = kControllerTexNunchuk;
    float m_ReadyAnimStartTime = -1.0f;
    float m_ReadyAnimLoopColorTime = -1.0f;
    float m_ReadyAnimLoopScaleTime = -1.0f;
    float m_AssignedStartTime = -1.0f;
    float rotation = 0.0f;
    float scale = 1.0f;
    long alpha = 255;
    float deltaTime = 0.0f;
    char buffer[32] = {};
};

class ControllerSelectScreenFlow {
public:
    ControllerSelectScreenFlow();
    ~ControllerSelectScreenFlow();
    ControllerSelectScreenFlow(const ControllerSelectScreenFlow&) = delete;
    ControllerSelectScreenFlow& operator=(const ControllerSelectScreenFlow&) = delete;

    void initResources();
    void freeResources();
    int run(State& state, const int level);
    // Reads every controller's pad; returns the state asked for (Idle when none).
    int tickInput();
    void render();

    // The slot holding the controller, or -1.
    long getSlotAssignment(long controller) const;
    void assignSlot(long controller, long slot);
    void moveSlot(long controller, long slot);
    void clearSlot(long slot);
    long getNumControllers() const;
    long getNumAssignedSlots() const;

    static ControllerSelectScreenFlow* mScreen;

    float m_Time = 0.0f;
    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    long m_CurrentAssignments[4] = {-1, -1, -1, -1};
    ControllerSelect_Controller m_Controllers[4];
    ControllerSelect m_Slots[4];
    long m_ButtonController = 0;
    float m_ButtonControllerStartTime = -1.0f;
    uint32_t type = 0;
    int32_t status = 0;
    int m_bShowExtensionMessage = 0;
    float m_ExtensionMessageTime = -1.0f;
    MenuElement m_WarningBG;
    MenuElement m_WarningText;
    long mNextState = 0;

private:
    void Go(State& state, int level, int next);
    void LayOut();
    void UpdateControllers();
    long FindFreeSlot(bool left, long from, long to, int step) const;
    long NumPlayers() const;
};

// The state the render task draws (the screen's state at its last run).
extern int32_t ControllerSelectRenderState;
