// The controls screen: the game's 39 actions with the button of each for the controller type the player
// has (remote with nunchuk, GameCube pad or classic controller), drawn in the shared in-game menu with a
// description of the highlighted action, a shaking remote for the actions done by shaking it, and arrows
// when left and right can change the controller type shown. Its host (the main menu's options or the pause
// menu) calls Init, then Tick and Render every frame, Fade, and Deinit.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"

struct s_font;
struct s_texture;

enum eControllerType { CT_WII = 0, CT_GC = 1, CT_CLASSIC = 2, eControllerType_NUM = 3 };

constexpr int kControlsScreenRows = 39;
constexpr int kControlsShakeRows = 8;
// The rows' string ids (row i: the table's first id + i).
extern const uint32_t (&ControlsScreen_LineItem_StringID)[kControlsScreenRows];
extern const uint32_t (&ControlsScreen_LineItemDesc_StringID)[kControlsScreenRows];
extern const uint32_t (&ControlsScreen_LineItemButton_StringID)[kControlsScreenRows];
extern const uint32_t (&ControlsScreen_LineItemButton_ClassicController_StringID)[kControlsScreenRows];
extern const uint32_t (&ControlsScreen_LineItemButton_GCController_StringID)[kControlsScreenRows];
extern const int32_t ControlsScreen_LineItemButton_ShakeStick_StringIdx[kControlsShakeRows];
constexpr uint32_t kControlsScreenTitleId = 0x80008B8E;

class ControlsScreen {
public:
    ControlsScreen();
    void Init();
    void Deinit();
    // 1 when the player leaves with back, else 0.
    int Tick();
    void Render(float deltaTime);
    // Fades the description in (non-zero) or out over `seconds`.
    void Fade(int in, float seconds);
    void CheckWiiControllers();
    void SetWiiControllerDisplay(eControllerType type);
    // The number of controller types present.
    int NumTypesPresent() const;

    s_font* m_DescriptionFont = nullptr;
    char m_DescriptionTextWrapped[128] = {};
    uint32_t m_NumLines = 0;
    float m_TextHeight = 16.0f;
    TimeValuePair m_TextAlphaAnim[2] = {};
    TimeValuePair m_TextSizeAnim[2] = {};
    float m_TextAlphaAnimTime = 0.0f;
    float m_Time = 0.0f;
    float m_DeltaTime = 0.0f;
    int m_ControllerActive[4] = {};
    int m_DisplayControllerType[3] = {};
    unsigned char m_CurrentControllerDisplay = CT_WII;
    unsigned char m_CurrentNGCPad = 0;
    uint32_t m_PadType = 0;
    int32_t m_PadResult = 0;
    s_texture* m_WiiRemoteTexture = nullptr;
    s_texture* m_ArrowTexture = nullptr;
    long m_MinIdx = 0;
    long m_MaxIdx = 0;
    float m_WiiRemoteRotate = 90.0f;
    TimeValuePair m_WiiRemoteShakeAnim[3] = {};
    float m_WiiRemoteShakeDuration = 0.3f;
    float m_WiiRemoteShakeTimeStart = 0.0f;
    long m_Alpha = 0;
    float m_TextAnimHeight = 0.0f;

private:
    void WrapDescription(const char* text, float width);
};

extern ControlsScreen g_ControlsScreen;

// True for the rows done by shaking the remote.
bool ControlsScreenIsShakeRow(long row);
