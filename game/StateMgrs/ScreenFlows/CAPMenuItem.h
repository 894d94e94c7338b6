// One row of the create-a-player menu: a navigation entry, a slider, a choice of a list, a colour picker,
// a grid of part thumbnails or a choice with a movie preview. Each kind lays out its own elements, takes
// its own input, reports a navigation direction to the menu and draws itself. The colour picker walks a
// 32 x 16 x 26 grid of hue, darkness and brightness that maps to and from a packed RGBA colour.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/CAP/CapMenuFile.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/VerticalMenu.h"

class CAPVerticalMenu;
struct s_texture;
struct s_wad;

// Field ids of the created-player record that rows treat specially.
constexpr uint32_t kCAPFieldStyle = 0xA25E8697;
constexpr uint32_t kCAPFieldNickname = 0x102E1655;
constexpr uint32_t kCAPFieldEntrance = 0x23744F9A;
constexpr uint32_t kCAPFieldFinisher = 0x166051C6;
constexpr uint32_t kCAPFieldHeight = 0x8EB94EBB;

// The colour grid's axes: hue, darkness and brightness steps.
constexpr int kCAPHueSteps = 32;
constexpr int kCAPDarknessSteps = 16;
constexpr int kCAPBrightnessSteps = 26;

// The thumbnail archive of one part group and the thumbnails of the current choice (0), the row above (1)
// and the row below (2).
extern s_wad* CAPThumbnailWad;
extern uint32_t CAPThumbnailWadID;
extern s_texture* CAPThumbnailTextures[5];

class CAPMenuItem {
public:
    CAPMenuItem() = default;
    ~CAPMenuItem() { m_ParentMenu = nullptr; }
    CAPMenuItem(const CAPMenuItem&) = delete;
    // Takes the other row's record, kind, highlight and values (the menu shifts rows with it).
    CAPMenuItem& operator=(const CAPMenuItem& other);

    void init(unsigned long menuID, eCAPMenuItemType_t type, int unused);
    void setPosition(long x, long y);
    void setText(unsigned long id);
    void setValue(float value) { m_ItemScalar = value; }
    void setItemID(long id);
    void setColor(unsigned long color);
    void setAnim(eDynamicMenuItemAnim_t anim);
    void forceAnim(eDynamicMenuItemAnim_t anim);

    uint32_t getColor() const;
    float getScalar() const;
    long getSelection();
    int32_t getNavDirection() const { return m_ItemNavDirection; }
    void clearNavDirection() { m_ItemNavDirection = 0; }
    // The record of the grid's current row; null when the grid has no such row.
    CAPMenuData* getCurrentGridMenu() const;

    void setItemIDFromRow();
    void setRowFromItemID();
    void updateThumbnails();
    void updateColorFromGrid();
    void updateGridFromColor(unsigned long color);

    // One frame of the row's input; 1 when it acted.
    int tickInput();
    void render(const Transform2D& transform, float alpha);

    s_Vector2 m_BasePosition = {0.0f, 0.0f};
    eDynamicMenuItemAnim_t m_CurrentAnim = eDynamicMenuItemAnim_Default;
    float m_AnimStartTime = -1.0f;
    int32_t m_XColor = 0, m_YColor = 0, m_VColor = 0;
    uint32_t m_MenuID = 0;
    eCAPMenuItemType_t m_Type = eCAPMenuItemType_Nav;
    uint32_t m_ItemColor = 0xFFFFFFFF;
    uint32_t m_SaturationColor = 0xFFFFFFFF;
    uint32_t m_PreviousColor = 0xFFFFFFFF;
    float m_ItemScalar = 0.0f;
    int32_t m_ItemID = 0;
    int32_t m_ItemNavDirection = 0;
    uint32_t m_Text1ID = 0, m_Text2ID = 0, m_Text3ID = 0;
    int m_DrawMovie = 0;
    MenuElement m_Background, m_Text1, m_Text2, m_Text3, m_Arrow1, m_Arrow2, m_Image1, m_Image2, m_Image3, m_Image4,
        m_Image5;
    float m_Height = 0.0f;
    MenuElement m_ThumbnailElements[5];
    CAPVerticalMenu* m_ParentMenu = nullptr;
    int32_t m_GridRow = 0;
    float m_ScalarLeftArrowStartTime = -1.0f, m_ScalarRightArrowStartTime = -1.0f;
    float animPercent = 0.0f;

private:
    CAPMenuData* Record() const;
    // The record `steps` places after the grid's first row; null past its end.
    CAPMenuData* GridRowRecord(int32_t steps) const;
    void StoreColor(uint32_t color);
    void LoadThumbnailArchive();
    void StopMovieIfPlaying();
    void StartMovie();
    bool ChoiceLocked() const;
    void DrawLabel(const Transform2D& transform, const MenuElement& at, uint32_t textId, const char* text,
                   uint32_t rowColor) const;
};

// The wrestler's height shown on the height slider at `value` (0 to 1): feet and inches in American
// English, else metres with two decimals.
void CAPHeightText(float value, bool americanEnglish, char* out, size_t size);

// The screen's clock (0 while no create-a-player screen exists).
float CAPScreenNow();
