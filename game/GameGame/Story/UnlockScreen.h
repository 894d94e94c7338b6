// The unlock screen: the modal window the story flow opens when a story event has unlocked a new wrestler
// or arena. The screen dims, a framed window fades in over a drifting hex grid with its message, and the
// player dismisses it by releasing the accept button.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/FramedWindow.h"
#include "game/GameGame/Presentation/HUDElements.h"
#include "game/GameGame/Presentation/HUDWidgets.h"
#include "game/GameGame/Story/StoryModeManager.h"

struct s_font;
struct s_sprite_set;
struct s_texture;
struct s_thread;

constexpr uint32_t kUnlockScreenPriority = 4299;
// The message the window shows, whatever was unlocked.
constexpr const char* kUnlockScreenMessage =
    "Unlock message have been removed until we know what they are supposed to be.";

// The story's unlock event (types 9 and 10): the generic event read as a name and unlock ids.
typedef s_StoryEventGeneric s_StoryEventUnlock;

class UnlockScreenClass {
public:
    UnlockScreenClass() = default;
    ~UnlockScreenClass();
    UnlockScreenClass(const UnlockScreenClass&) = delete;
    UnlockScreenClass& operator=(const UnlockScreenClass&) = delete;

    // Opens the window (the message only with an event) and waits for its fade-in from black.
    void Init(const s_StoryEventUnlock* ev);
    // One frame; true once, when the window has been dismissed and the screen has faded out.
    int Tick();
    void Deinit();
    void Render();

    eHUDMode m_Mode = eHUDMode_Disabled;
    s_Vector3 m_WindowLocation{};
    s_Vector2 m_WindowSize = {550.0f, 240.0f};
    int32_t m_WindowAlpha = 0;
    s_Vector3 m_RenderPosition{};
    s_Vector2 m_RenderSize{};
    FramedWindow m_Window;
    HUD_TextElement m_WindowTitle;
    char m_UnlockMessage[256] = {};
    uint32_t m_NumLines = 0;
    float m_HexScrollAmount = 0.0f;
    s_texture* m_IconTexture = nullptr;
    uint32_t oldProjMode = 0, oldCombMode = 0, oldWrapMode = 0, oldColor = 0;
    s_font* oldFont = nullptr;

private:
    void Layout();
};

extern UnlockScreenClass UnlockScreen;
extern s_sprite_set* unlocksprites;  // "GENPOP1"
extern s_texture* UnlockHexGrid;     // "HEXGRID"
extern s_texture* UnlockStripe;      // "STRIPE"
extern s_font* unlockfont;           // "EUROSTILE18"
extern s_thread* UnlockGameThread;

void UnlockScreenRenderThread(s_thread* thread, void* record);
