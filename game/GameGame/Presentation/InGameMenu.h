// The shared animated framed menu: a panel with a title bar, a title text, a logo and up to 39
// selectable rows (a main text and a value text each), and its vertical scroll bar. Laid out in a
// 1280 x 720 virtual screen (drawn as x / 2, 60 + y / 2 on the 640 x 480 frame), animated by two-key
// tracks, driven entirely by its owner: the owner calls the setters from its logic and Render from its
// render task.
#pragma once

#include <cstdint>

#include "engine/Font.h"
#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/AnimTimeValuePair.h"

struct s_sprite_set;
struct s_font;

// The fields have no initialisers, so a plain local of this type holds indeterminate values until
// all four are set.
struct s_Frect32 {
    float x, y, w, h;
};

// Holds one element's four tracks, which share a single start time. Track time is the clock minus
// m_TimeStart: with the clock at 5.0 and a start of 4.5, the tracks are read at 0.5.
struct InGameMenu_Animation {
    Anim_TimeValuePair_Vector2 m_Position;
    Anim_TimeValuePair_Vector2 m_Size;
    Anim_TimeValuePair m_Rotation;
    Anim_TimeValuePair m_Alpha;
    // Test for -1 before subtracting. At clock 5.0 it would otherwise give a track time of 6.0, as
    // if the element had started long ago.
    float m_TimeStart = 0.0f;  // the owner's clock at the tracks' time 0; -1 for not shown

    // Only alpha needs a value here: 255 makes an element opaque even if no fade is ever set on
    // it.
    InGameMenu_Animation() { m_Alpha.SetStatic(255.0f); }
};

struct InGameMenu_Sprite_Animation {
    InGameMenu_Animation m_Anim;
    int32_t m_SpriteIndex = 0;
    // Mask with 0xFF before comparing; 0x0101, for instance, still means 1.
    int32_t m_FlipFlag = 0;  // low byte: 0 none, 1 mirrored left-right, 2 the engine's second flip
};

struct InGameMenu_Text_Animation {
    InGameMenu_Animation m_Anim;
    // All bits set gives opaque white whatever the channel order.
    uint32_t m_Color = 0xFFFFFFFFu;
    s_font* m_Font = nullptr;
    // Since 0 is taken as the empty mark, a string whose ID is 0 cannot be shown through this
    // field.
    int32_t m_StringID = 0;  // 0: no text
};

struct InGameMenu_LineItem_Text_Animation : InGameMenu_Text_Animation {
    e_font_justify m_Justification = FONT_JUSTIFY_CENTER;
};

// The sprites and font all rows share.
class InGameMenu_LineItem_Resources {
public:
    // The class declares no destructor, so destroying the object does not by itself release the
    // sprites or the font behind its raw pointers; FreeResources is the separate step for that.
    static InGameMenu_LineItem_Resources* GetInstance();
    static void DestroyInstance();
    void InitResources();
    void FreeResources();

    s_sprite_set* m_Sprites = nullptr;
    s_font* m_PrimaryFont = nullptr;

private:
    static InGameMenu_LineItem_Resources* m_Instance;
};

class InGameMenu_LineItem {
public:
    // eLighting_NUM is the number of states, fit for sizing a table, and is not a state to pass to
    // SetLighting.
    enum eLighting { HIGH_LIGHT = 0, LOW_LIGHT = 1, UNLIT = 2, eLighting_NUM = 3 };

    void Init();
    void Init(float x, float y, float width, float height);
    void AnimatePosition(s_Vector2 start, s_Vector2 end, float duration);
    void AnimateSize(s_Vector2 start, s_Vector2 end, float duration);
    void SetPosition(float x, float y);
    void SetSize(float width, float height);
    void SetLighting(eLighting lighting, float animDuration, float delayStart);
    void SetPrimaryText(long stringID);
    void SetPrimaryText_Color(unsigned long color);
    void SetPrimaryText_Justification(e_font_justify justification);
    void SetSecondaryText(long stringID);
    void SetSecondaryText_Justification(e_font_justify justification);
    s_Vector2 GetSecondaryText_Position() const;
    void Render(float deltaTime);

    InGameMenu_Sprite_Animation m_SpriteAnim[2];  // 0 backing, 1 highlight bar
    // Runs parallel to m_SpriteAnim, as m_TextLightingTimer does to m_TextAnim, so an index must
    // mean the same element in both arrays.
    float m_SpriteLightingTimer[2] = {0.0f, 0.0f};
    float m_TextLightingTimer[2] = {0.0f, 0.0f};
    InGameMenu_LineItem_Text_Animation m_TextAnim[2];  // 0 main text, 1 value text
    s_Vector2 m_Size = {0.0f, 0.0f};
    s_Vector2 m_Position = {0.0f, 0.0f};
    // Each row has a clock of its own, apart from the menu's m_Time. Start times stored in this
    // row's animations have to be taken from the same clock they are later compared with.
    float m_Time = 0.0f;
    float m_DeltaTime = 0.0f;
    float m_TextOffsetY[2] = {0.0f, 0.0f};
    s_Vector3 m_Vect3 = {};
    s_Vector2 m_RenderPosition = {};
    s_Vector2 m_RenderSize = {};
    float m_Rotation = 0.0f;
    float m_Alpha = 0.0f;
};

class MenuScrollBar {
public:
    MenuScrollBar();
    void Init();
    void Deinit();
    void SetPosition(float x, float y);
    void SetSize(float width, float height);
    void AnimatePosition(s_Vector2 start, s_Vector2 end, float duration);
    void AnimateAlpha(long start, long end, float duration);
    void SetAlpha(long alpha);
    void SetNumNotches(long numNotches);
    bool SetNotch(long notch);
    void CalculateDimensions();
    void Render(float deltaTime);

    InGameMenu_Sprite_Animation m_SpriteAnim[4];  // top cap, bottom cap, track, thumb
    float m_SpriteLightingTimer[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    s_sprite_set* m_Sprites = nullptr;
    int32_t m_NumNotches = 0;
    int32_t m_CurrentNotch = 0;
    float m_SliderSizeY = 0.0f;
    float m_KnobBasePositionY = 0.0f;
    float m_KnobMovePercentage = 0.0f;
    s_Vector2 m_Size;
    s_Vector2 m_Position = {0.0f, 0.0f};
    // In virtual units: on the 640 x 480 frame this is 16 x 178 pixels. The 60 line offset applies
    // to positions only, never to sizes.
    s_Vector2 m_DefaultSize = {32.0f, 356.0f};
    // Same scale as the alpha tracks, with 255 as opaque.
    long m_MasterAlpha = 255;
    float m_Time = 0.0f;
    float m_DeltaTime = 0.0f;
    s_Vector3 m_Vect3 = {};
    s_Vector2 m_RenderPosition = {};
    s_Vector2 m_RenderSize = {};
    float m_Rotation = 0.0f;
    float m_Alpha = 0.0f;
    uint32_t m_Color = 0xFFFFFFFFu;

private:
    void PlaceThumb();
};

class InGameMenu {
public:
    // Sizes both m_LineItem and m_LineItemActive, so valid row indexes are 0 to 38 and there is no
    // storage for a 40th row.
    static constexpr int kMaxLineItems = 39;
    static constexpr int kNumFrameElements = 9;

    InGameMenu();
    // Deinit takes the same flag; pass both the same value so that the scroll bar's setup and
    // teardown stay paired.
    void Init(int skipScrollBar);
    void Deinit(int skipScrollBar);
    void Open(float x, float y, float width, float height);
    void Close(float duration);
    void AnimateMenuExpansion(float width, float height, float duration, int isClosing);
    void SetTitleText(long stringID);
    s_Vector2 GetTitleBarPosition() const;
    s_Vector2 GetTitleBarSize() const;
    // An ID of 0 for the second argument leaves the row without a value text.
    bool AddLineItem(long primaryTextStringID, long secondaryTextStringID);
    void SetLineItemActive(long idx, int active);
    void SetLineItem_SecondaryText_StringId(long idx, long stringId);
    void SetLineItem_PrimaryText_Justification(long lineNum, e_font_justify justification);
    void SetLineItem_SecondaryText_Justification(long lineNum, e_font_justify justification);
    s_Vector2 GetLineItem_Position(long index) const;
    s_Vector2 GetLineItem_SecondaryText_Position(long index) const;
    void SetLineItemHeight(float height);
    void FitLineItemHorizontal(long idx, float duration);
    void CalculateMaxLineItem();
    void SetMaxVisibleLineItems(long maxVisibleLineItems);
    s_Frect32 GetAvailableArea() const;
    bool SetSelectedLineItem(long lineIdx, float duration, float delayStart);
    bool SetSelectedLineItem(long lineIdx);
    // Both results come back through long references, so the caller must pass long variables; an
    // int32_t variable will not bind.
    void GetCurrentLineItemIndexes(long& first, long& last) const;
    bool LineItemNext();
    bool LineItemPrevious();
    void ClearLineItems();
    // The class has no lock among its members, so keeping the setters and this call from
    // overlapping is up to the owner.
    void Render(float deltaTime);

    s_Frect32 m_DefaultDimension;
    s_Frect32 m_BaseDimension;
    s_Frect32 m_DimensionDifference;
    InGameMenu_Sprite_Animation m_SpriteAnim[kNumFrameElements];
    // The flash lies over the title, so both entries need the same string and placement to
    // coincide.
    InGameMenu_Text_Animation m_TextAnim[2];  // 0 the title, 1 its white flash
    InGameMenu_LineItem m_LineItem[kMaxLineItems];
    // Indexed like m_LineItem; the flag lives here, not in the row, so code that moves or clears
    // rows must keep both arrays in step.
    int m_LineItemActive[kMaxLineItems];
    s_Vector2 m_LineItemSize;  // only the height is used
    int32_t m_SelectedLineItem;
    int32_t m_NumActiveLineItem;
    int32_t m_MaxVisibleLineItem;
    int32_t m_MinLineItem;
    int32_t m_MaxVisibleLineItemCap;
    // Kept apart from the cap's value, so no special number is needed in m_MaxVisibleLineItemCap
    // to mean that no cap applies.
    int32_t m_UseLineItemCap;
    int m_DrawKRLogo;
    s_sprite_set* m_Sprites;
    s_font* m_FontPrimary;
    float m_Time;
    float m_DeltaTime;
    int32_t m_MaxIterate;
    s_Vector3 m_Vect3;
    s_Vector2 m_RenderPosition;
    s_Vector2 m_RenderSize;
    float m_Rotation;
    float m_Alpha;
    uint32_t m_Color;
    s_Vector2 m_AnimPosition;

private:
    void LayOutRows(float duration);
    int32_t RowsThatFit() const;
};

// A global with a constructor is built during static initialisation, in no fixed order relative to
// globals of other source files. Work that depends on the engine or on other globals belongs in
// Init, not in the constructor.
extern InGameMenu g_InGameMenu;
// A separate object, not a member of InGameMenu, with its own clock, position and alpha; moving or
// fading the bar goes through its own setters.
extern MenuScrollBar g_MenuScrollBar;
