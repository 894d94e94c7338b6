// The in-match pause and the compact options menu. `PauseMenu` watches the start button of every
// player, stops and resumes the match and its sounds and owns the render task "ScreenRenderThread"
// (4499); `g_PauseMenuScreen` is the pause menu's state machine, drawn with the shared in-game menu.
// `OptionsMenu` is the campaign hub's volume and toggle menu; it changes the settings at once and keeps a
// mirror to restore. The two share the render task.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/FramedWindow.h"
#include "game/GameGame/Presentation/HUDElements.h"
#include "game/StateMgrs/State.h"

struct s_texture;
struct s_font;
struct s_sprite_set;
struct s_thread;
class SoundOptionsScreenFlow;
class GameplayOptionsScreenFlow;

enum eScreenMode {
    eScreenMode_Disabled = 0,
    eScreenMode_Initialize = 1,
    eScreenMode_Normal = 2,
    eScreenMode_OptionsSubScreenInit = 3,
    eScreenMode_OptionsSubScreenIdle = 4,
    eScreenMode_OptionsSubScreenExit = 5,
    eScreenMode_SaveIdle = 15,
    eScreenMode_ConfirmExit = 16,
    eScreenMode_Deinitialize = 18,
};

// The pause menu's states.
enum ePauseMenuState {
    ePauseMenu_Open = 0,
    ePauseMenu_BackToMain = 1,
    ePauseMenu_Main = 2,
    ePauseMenu_ControlsOpen = 3,
    ePauseMenu_Controls = 4,
    ePauseMenu_SoundOptionsOpen = 5,
    ePauseMenu_SoundOptions = 6,
    ePauseMenu_GameplayOptionsOpen = 8,
    ePauseMenu_GameplayOptions = 9,
    ePauseMenu_ExitQuestion = 10,
    ePauseMenu_RestartQuestion = 11,
    ePauseMenu_Close = 12,
};

// The symbols of the pause menu's texts.
extern const uint32_t PauseMenuMainSymbols[6];
extern const uint32_t PauseMenuSoundOptionSymbols[4];
extern const uint32_t PauseMenuGameplayOptionSymbols[1];
constexpr uint32_t kPauseMenuTitleSymbol = 2744;
constexpr uint32_t kPauseMenuSoundTitleSymbol = 35727;
constexpr uint32_t kPauseMenuGameplayTitleSymbol = 74922;
constexpr uint32_t kPauseMenuExitCampaignSymbol = 2783;
constexpr uint32_t kPauseMenuExitSymbol = 2786;
constexpr uint32_t kPauseMenuRestartSymbol = 58159;
constexpr uint32_t kPromptAcceptSymbol = 2739;
constexpr uint32_t kPromptBackSymbol = 2740;

// A group of seven twinkling stars; only its clocks are kept.
struct PauseStarGroupClass {
    float m_Time[7] = {};
    float m_Scale = 1.0f;
    float m_Alpha = 0.0f;
    // Every star's clock to 0, -1/3, -2/3 ... -2 s.
    void ResetTime();
};

class PauseMenuScreen {
public:
    PauseMenuScreen();
    void Init();
    void Deinit();
    // One frame of the menu; 1 on the frame it has closed.
    int Tick();
    void Render();

    int32_t m_MenuMainStringId[6];
    int32_t m_MenuSoundOptionsStringId[4];
    int32_t m_MenuGamePlayOptionsStringId[1];
    SoundOptionsScreenFlow* m_SoundOptions = nullptr;
    GameplayOptionsScreenFlow* m_GamePlayOptions = nullptr;
    int32_t m_ExitMatch = 0;
    int32_t m_RestartMatch = 0;
    int32_t m_State = 0;
    int32_t m_DrawAccept = 1;
    State m_SaveFlowState;
    const char* m_ConfirmExitString = nullptr;
    s_texture* m_BackgroundTexture = nullptr;
    s_Vector2 controls = {1180.0f, 512.0f};
    // The shared menu is held from Init to Deinit.
    int32_t m_Initialised = 0;

private:
    void OpenMain(bool first);
    // One frame of the yes/no question; a yes asks to end the match (and to play it again).
    void Question(bool restart);
    void DestroySubScreens();
};

class PauseMenuClass {
public:
    PauseMenuClass();
    ~PauseMenuClass();
    void Init();
    void Deinit();
    void Tick();
    void Pause(int enabled);
    void Pause() { Pause(!m_Enabled); }
    void Render();

    float m_Time = 0.0f;
    float m_ExitScreenStartTime = -1.0f;
    int32_t m_Selection = 0;
    int32_t m_ControllingPlayer = 0;
    PauseStarGroupClass m_Stars[8];
    eScreenMode m_DrawMode = eScreenMode_Initialize;
    int32_t m_Enabled = 0;
    int32_t m_PauseEnabled = 1;
};

extern PauseMenuClass PauseMenu;
extern PauseMenuScreen g_PauseMenuScreen;
// The render task the pause menu and the options menu share.
extern s_thread* screenthread;
// The body of "ScreenRenderThread".
void ScreenRenderThread(s_thread* thread, void* record);

// ---- the options menu ----

class OptionsSliderClass {
public:
    void Init(const char* name, float value, long x, long y);
    // The slider moves in whole steps 0..20; the value is step / 20.
    void SetValue(float value);
    float IncrementValue();
    float DecrementValue();
    uint32_t GetScaledValue(unsigned long scale) const;
    void SetName(const char* name);
    void Deinit() {}  // the options menu frees the shared sprites and fonts

    float m_Value = 0.0f;
    int32_t m_Step = 0;
    s_Vector2 m_Offset = {0.0f, 0.0f};
    HUD_SpriteElement m_Bar;
    HUD_SpriteElement m_Highlight;
    HUD_TextElement m_Caption;
};

class OptionsToggleClass {
public:
    void Init(const char* name, long value, long max, long x, long y);
    void SetValue(long value);
    void SetValueName(long value, const char* name);
    long IncrementValue();
    long DecrementValue();
    void SetName(const char* name);
    void Deinit() {}  // the options menu frees the shared fonts

    int32_t m_Value = 0;
    int32_t m_Max = 0;
    char m_Names[3][16] = {};
    s_Vector2 m_Offset = {0.0f, 0.0f};
    HUD_SpriteElement m_Highlight;
    HUD_TextElement m_Caption;
    HUD_TextElement m_ValueText;

private:
    void RefreshValueText();
};

class ButtonCalloutClass {
public:
    void Render();
    HUD_TextElement m_Caption;
    float m_AnimStartTime = 0.0f;
    float m_Distance = 0.0f;
    eScreenMode m_Mode = eScreenMode_Disabled;
};

// The option rows' symbols: captions, help texts and the toggles' value names.
extern const uint32_t OptionsCaptionSymbols[6];
extern const uint32_t OptionsHelpSymbols[6];
constexpr uint32_t kOptionsOffSymbol = 2774;
constexpr uint32_t kOptionsOnSymbol = 2773;

class OptionsMenuClass {
public:
    OptionsMenuClass();
    ~OptionsMenuClass();
    void Init(long controllerNum);
    // One frame; 1 on the frame the menu has finished closing.
    int Tick();
    void Deinit();
    // The window with its rows and help line, while enabled; faded by the window alpha.
    void Render();

    int32_t m_Selection = 0;
    int32_t m_SubSelection = 0;
    int32_t m_NumSubSelections = 6;
    int32_t m_ControllingPlayer = 0;
    OptionsSliderClass m_Sliders[4];
    OptionsToggleClass m_Toggles[2];
    int32_t m_SliderNum = 4;
    ButtonCalloutClass m_Buttons[3];
    s_Vector2 m_WindowLocation = {64.0f, 90.0f};
    s_Vector2 m_WindowSize = {320.0f, 240.0f};
    int32_t m_WindowAlpha = 0;
    float m_HexScrollAmount = 0.0f;
    float m_StripeScrollAmount = 0.0f;
    char m_HelpTextBuffer[64] = {};
    eScreenMode m_DrawMode = eScreenMode_Initialize;
    int32_t m_Enabled = 0;
    int32_t m_PlayWipeSound = 1;
    FramedWindow m_Window;

private:
    void SetHelpText();
    void ReloadSliders();
    void ChangeValue(bool up);
};

extern OptionsMenuClass OptionsMenu;
extern s_sprite_set* optionssprites;
extern s_sprite_set* optionswindow;
extern s_font* mainscreenfont;
extern s_font* subscreenfont;
extern s_texture* OptionsHexGrid;
extern s_texture* OptionsStripe;
