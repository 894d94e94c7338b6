// The campaign hub between chapters: a menu bar tilted by four degrees with a carousel of four options
// (0 continue, 1 save, 2 options, 3 quit). The story flow fades in, calls Init, calls Tick every frame
// until it answers true, fades out, calls Deinit and reads m_Selection (0 continue, 3 leave). Saving and
// the options sub-screen run inside the hub, which comes back to its menu afterwards.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/HUDElements.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/StateMgrs/State.h"

struct s_font;
struct s_sprite_set;
struct s_thread;

constexpr uint32_t kStoryHubPriority = 4499;
// The quit question and the first option name (the others follow), as string ids.
constexpr uint32_t kStoryHubQuitQuestion = 0x80000000u | 2783;
constexpr uint32_t kStoryHubOptionNames = 0x80000ADBu;

class StoryHUBClass {
public:
    StoryHUBClass();
    ~StoryHUBClass();
    StoryHUBClass(const StoryHUBClass&) = delete;
    StoryHUBClass& operator=(const StoryHUBClass&) = delete;

    void Init();
    // One frame; true once, when the hub has slid out after continue or quit.
    int Tick();
    void Deinit();
    void Render();

    int32_t m_Selection = 0;
    s_Vector2 m_TopOffset{};
    s_Vector2 m_BottomOffset{};
    s_Vector3 m_RenderPosition{};
    HUD_SpriteElement m_ConstructionStripesBottom, m_MenuLeft, m_MenuCenter, m_MenuRight, m_NamePlateLeft,
        m_NamePlateCenter, m_NamePlateRight, m_TrussTop, m_TrussBottom, m_LeftArrow, m_RightArrow, m_SelectionBox;
    HUD_SpriteElement m_Icons[4];
    float m_StripeTime = 0.0f;
    HUD_TextElement m_HelpText, m_SmallText, m_LargeText, m_NameText;
    State m_State;
    int32_t m_Depth = 0;
    int32_t m_Saved = 0;
    s_font* m_MainFont = nullptr;
    s_font* m_LargeFont = nullptr;
    s_font* m_HelpFont = nullptr;
    s_sprite_set* m_HubSprites = nullptr;
    s_thread* m_HubThread = nullptr;
    eScreenMode m_DrawMode = eScreenMode_Initialize;
    int32_t m_Enabled = 0;
    int32_t m_PlayWipeSound = 1;

private:
    void Layout();
    // The slides of both groups: in toward 0 or out toward the screen width; true on the frame both
    // have arrived.
    bool SlideIn();
    bool SlideOut();
    void MenuInput();
    void ScrollStripes();
    void ReleaseResources();
    // The option name of the current selection, cut to the text slots.
    void SetOptionName();
};

extern StoryHUBClass StoryHUB;

// The render task's body.
void HUBRenderThread(s_thread* thread, void* record);
