// Framed windows and the one popup dialog of the game. `GenericWindow` lays out and draws a window of
// sprite pieces from "GENPOP_POF_V4" with a title bar; `GenPop` (a `GenericPopupWindow`) shows a message
// with a button layout over a darkened screen from its own render task. A caller runs the dialog once a
// frame with the same arguments until `Run` returns non-zero, then reads `m_ReturnValue`.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/HUDElements.h"

struct s_font;
struct s_sprite_set;
struct s_thread;
struct s_wad;

enum eDialogStyle {
    eDialogStyle_OK = 0,
    eDialogStyle_Cancel = 1,
    eDialogStyle_Continue = 2,
    eDialogStyle_TimeOut = 3,
    eDialogStyle_AdhocPause = 4,
    eDialogStyle_CodeControlled = 5,
    eDialogStyle_ControllerCodeControlled = 6,
    eDialogStyle_RetryContinue = 7,
    eDialogStyle_YesNo = 8,
    eDialogStyle_ContinueLoadOrDelete = 9,
    eDialogStyle_ContinueSaveOrDelete = 10,
    eDialogStyle_ContinueSaveOrWiiMenu = 11,
    eDialogStyle_Total = 12,
};

enum eDialogType {
    eDialogType_Normal = 0,
    eDialogType_Warning = 1,
    eDialogType_Error = 2,
    eDialogType_Total = 3,
};

enum eDialogResult {
    eDialogResult_None = 0,
    eDialogResult_OK = 1,
    eDialogResult_Yes = 2,
    eDialogResult_No = 3,
    eDialogResult_Retry = 4,
    eDialogResult_Continue = 5,
    eDialogResult_Delete = 6,
    eDialogResult_ReturnToWiiMenu = 7,
    eDialodResult_Total = 8,
};

enum eDialogMode {
    eDialogMode_Disabled = 0,
    eDialogMode_DrawingIn = 1,
    eDialogMode_Running = 2,
    eDialogMode_DrawingOut = 3,
    eDialogMode_Total = 4,
};

// The window's frame pieces in m_Frame.
enum eGenericWindowFrame {
    eFrame_TopLeft = 0,
    eFrame_TopRight,
    eFrame_BottomLeft,
    eFrame_BottomRight,
    eFrame_Top,
    eFrame_Bottom,
    eFrame_Left,
    eFrame_Right,
    eFrame_Count,
};

class GenericWindow {
public:
    GenericWindow();

    // Lays the window out around a centre point: the size is (width, height + 60), at least 100 x 86,
    // each rounded down to an even number. Loads the window sprites and the body font when not loaded.
    void Init(long centreX, long centreY, long width, long height);
    // Init around the centre of the screen.
    void InitSize(long width, long height);
    void SetTitle(const char* title);
    void SetIcon(const char* icon);
    void SetColor(unsigned long tint);
    void SetAlpha(float alpha);
    void Render();

    HUD_SpriteElement m_Frame[eFrame_Count];  // a piece of size 0 is not laid out
    HUD_SpriteElement m_TopBar, m_BottomBar, m_TitleBar;  // top-left positions
    HUD_TextElement m_TitleText, m_ConfirmationText;
    HUD_SpriteElement m_BlackPoly;
    s_Vector3 m_WindowLocation{};  // top-left
    s_Vector2 m_WindowSize{};
    float m_WindowAlpha = 1.0f;
    uint32_t m_WindowTint = 0xFFFFFFFF;
    char m_TitleBuffer[64] = {};
    char m_ConfirmationBuffer[16] = {};
    s_Vector3 m_RenderPosition{};
    s_Vector2 m_RenderSize{};
};

// Shared by every window: the sprite set "GENPOP_POF_V4" and the font "EUROSTILE18", loaded once.
extern s_sprite_set* windowsprites;
extern s_font* bodyfont;

constexpr int GENPOP_BODY_LENGTH = 320;
constexpr int GENPOP_LINE_LENGTH = 64;

class GenericPopupWindow {
public:
    GenericPopupWindow();
    ~GenericPopupWindow();

    // Loads the popup archive, the window sprites' source, and the body font when not loaded (either
    // missing is fatal) and resets the dialog.
    void Init();
    // One frame of the dialog: 0 while it shows; on the frame it closes, its result (0 for a
    // code-controlled dialog closed without one).
    int Run(eDialogStyle style, eDialogType type, const char* title, const char* body, eDialogResult defaultResult);
    void Render();

    int32_t m_Enabled = 1;
    int32_t m_bForceClose = 0;
    eDialogResult m_ReturnValue = eDialogResult_None;
    eDialogStyle m_Style = eDialogStyle_OK;
    eDialogMode m_Mode = eDialogMode_Disabled;
    eDialogType m_Type = eDialogType_Normal;
    int32_t m_Selection = 0;
    int32_t m_MaxButtons = 0;
    char m_BodyText[GENPOP_BODY_LENGTH] = {};
    char m_SubStringText[GENPOP_LINE_LENGTH] = {};
    HUD_TextElement m_Buttons[2];
    s_Vector3 m_RenderPosition{};
    s_Vector2 m_RenderSize{};
    s_Vector3 m_WindowLocation{};
    s_Vector2 m_WindowSize{};
    int32_t m_WindowAlpha = 0;
    GenericWindow m_Window;
    const char* m_it = nullptr;
    const char* m_SubString = nullptr;
    int32_t m_NumLines = 0;
    int32_t m_MaxStringLength = 0;
    int32_t m_TileCountX = 0, m_TileCountY = 0, x = 0, y = 0, spriteIndex = 0;
    float m_TimeOutCounter = 0.0f;
    int32_t m_CloseWindow = 0;
    uint32_t oldProjMode = 0, oldCombMode = 0, oldWrapMode = 0, oldColor = 0;
    s_font* oldFont = nullptr;

private:
    void SetUp(eDialogStyle style, eDialogType type, const char* title, const char* body,
               eDialogResult defaultResult);
    void Input();
    void StartDrawingOut();
};

extern GenericPopupWindow GenPop;
extern s_wad* g_WAD_GenPop;
extern s_thread* GenPopThread;

// The popup's render task: draws GenPop unless a disc or hardware error message has the screen.
void GenPopRenderThread(s_thread* thread, void* record);
