// The main menu's list: a title, two dividers, up to five visible entries with a description of the
// highlighted one, and the shared scroll bar when the list is longer. Each entry (DynamicMenuItem) is an
// icon in a round holder on a plate, a highlight bar sweeping across the plate and a text with a drop
// shadow; entries fade between looks, whole menus slide sideways when the menu mode changes. Both read
// the live main menu screen's clock.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Presentation/MenuDraw.h"

enum eMenuMode_t {
    eMenuMode_MainMenu = 0,
    eMenuMode_Exhibition = 1,
    eMenuMode_Standard = 2,
    eMenuMode_BrakmorMatch = 3,
    eMenuMode_Elimination = 4,
    eMenuMode_Story = 5,
    eMenuMode_Duelcast = 6,
    eMenuMode_CAP = 7,
    eMenuMode_Options = 8,
    eMenuMode_Options_Sound = 9,
    eMenuMode_Options_Gameplay = 10,
    eMenuMode_Options_Controls = 11,
    eMenuMode_Extras = 12,
    eMenuMode_Debug = 13,
    eMenuMode_NONE = 14,
    eMenuMode_NUM = 15,
};

enum eVerticalMenuAnim_t {
    eVerticalMenuAnim_None = 0,
    eVerticalMenuAnim_OffLeft = 1,
    eVerticalMenuAnim_OnLeft = 2,
    eVerticalMenuAnim_OffRight = 3,
    eVerticalMenuAnim_OnRight = 4,
    eVerticalMenuAnim_ScrollUp = 5,
    eVerticalMenuAnim_ScrollDown = 6,
};

enum eDynamicMenuItemAnim_t {
    eDynamicMenuItemAnim_Default = 0,
    eDynamicMenuItemAnim_Highlight = 1,
    eDynamicMenuItemAnim_Lowlight = 2,
    eDynamicMenuItemAnim_Unlight = 3,
    eDynamicMenuItemAnim_Light = 4,
    eDynamicMenuItemAnim_Highlight_Locked = 5,
    eDynamicMenuItemAnim_Lowlight_Locked = 6,
    eDynamicMenuItemAnim_Unlight_Locked = 7,
    eDynamicMenuItemAnim_Light_Locked = 8,
};

constexpr int kMenuTextureCount = 47;
constexpr int kMenuMaxItems = 16;
constexpr int kMenuMaxVisible = 5;

// Per mode: the entry count, the title, the entry texts followed by their descriptions, the first icon.
extern const unsigned char NumMenuStrings[eMenuMode_NUM];
extern const unsigned long MenuHeaders[eMenuMode_NUM];
extern const unsigned long* const MenuStringLists[eMenuMode_NUM];
extern const long MenuIconBase[eMenuMode_NUM];
extern const char* const g_TextureNames[kMenuTextureCount];

class DynamicMenuItem {
public:
    void init(long x, long y);
    DynamicMenuItem& operator=(const DynamicMenuItem& other);
    void setOffset(long x, long y) { m_AnimOffsets = {float(x), float(y)}; }
    void setString(unsigned long id) { m_TextID = id; }
    void setAnim(eDynamicMenuItemAnim_t anim);
    void render(const Transform2D& transform, float alpha);

    // The look's colours at the current time: 0xRRGGBBAA.
    uint32_t getMainTextColor();
    uint32_t getShadowTextColor();
    uint32_t getIconColor();
    uint32_t getBackgroundColor();
    // The highlight bar's width at the current time (layout units).
    float getBorderWidth() const;

    s_Vector2 m_BasePosition = {0.0f, 0.0f};
    MenuElement m_Circle, m_Icon, m_Background, m_Border, m_Text, m_Shadow;
    s_Vector2 m_AnimOffsets = {0.0f, 0.0f};
    float m_MasterAlpha = 1.0f;
    TimeValuePair m_BorderHorizontalAnim[2] = {};
    float m_BorderHorizontalAnimTime = 0.0f;
    int m_IsLocked = 0;
    unsigned long m_TextID = 0;
    unsigned long m_IconID = 0;
    eDynamicMenuItemAnim_t m_CurrentAnim = eDynamicMenuItemAnim_Default;
    float m_AnimStartTime = 0.0f;
    float deltaTime = 0.0f;
    long color = 0;
    long alpha = 0;

private:
    // Grey level and alpha of a look's colour at the normalised time, as a colour word.
    uint32_t Colour(float grey, float a);
    void Tick();
};

class VerticalMenu {
public:
    void init(eMenuMode_t mode, long selection);
    void setTitle(unsigned long id) { m_TitleText = id; }
    void setDescription(unsigned long id) { m_DescriptionText = id; }
    void setSelection(long index);
    void selectionUp();
    void selectionDown();
    void setAnim(eVerticalMenuAnim_t anim);
    // 1 once the slide has finished.
    int tickAnim();
    void render(const Transform2D& transform);
    VerticalMenu& operator=(const VerticalMenu& other);

    s_Vector2 m_BasePosition = {0.0f, 0.0f};
    s_Vector2 m_AnimOffsets = {0.0f, 0.0f};
    s_Vector2 m_MenuBasePosition = {86.0f, 130.0f};
    MenuElement m_Title;
    MenuElement m_Divider1, m_Divider2;
    MenuElement m_Description;
    eVerticalMenuAnim_t m_CurrentAnim = eVerticalMenuAnim_None;
    float m_WipeAnimStartTime = 0.0f;
    long m_Selection = 0;
    long m_FirstVisible = 0;
    long m_NumVisible = 0;
    long m_NumItems = 0;
    eMenuMode_t m_CurrentMenu = eMenuMode_MainMenu;
    const unsigned long* m_MenuStrings = nullptr;
    unsigned long m_TitleText = 0;
    unsigned long m_DescriptionText = 0;
    float m_Alpha = 1.0f;
    float deltaTime = 0.0f;
    MenuElement scrollBarBase;
    MenuElement scrollBarAnim;
    DynamicMenuItem m_MenuItems[kMenuMaxItems];
    char strbuffer[256] = {};

private:
    void ChangeSelection(long index);
};

// The main menu screen's clock, 0 when no main menu screen lives.
float MainMenuClock();
