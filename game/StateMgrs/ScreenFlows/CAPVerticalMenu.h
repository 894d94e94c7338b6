// The create-a-player screen's menu: the tree of menu records read from the menu file, the save category
// it adds, a window of at most five rows of one sibling list, slides between lists, the list's title and
// scroll bar, and the edits of the created-player record and the preview model that the rows report.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/CAPMenuItem.h"
#include "game/StateMgrs/ScreenFlows/VerticalMenu.h"

enum eCAPTopLevelMenu_t {
    eCAPTopLevelMenu_Basic = 0,
    eCAPTopLevelMenu_Head = 1,
    eCAPTopLevelMenu_Body = 2,
    eCAPTopLevelMenu_Costume = 3,
    eCAPTopLevelMenu_Save = 4,
    eCAPTopLevelMenu_Num = 5,
};

constexpr int kCAPMenuWindow = 5;

// The save category's labels and its two rows' icons.
constexpr uint32_t kCAPSaveLabel = 0x9FEA9AD1;
constexpr uint32_t kCAPDontSaveLabel = 0x33FA74A3;
constexpr uint8_t kCAPSaveIcon = 71;
constexpr uint8_t kCAPDontSaveIcon = 72;


class CAPVerticalMenu {
public:
    CAPVerticalMenu() = default;
    ~CAPVerticalMenu() { FreeMenu(); }
    CAPVerticalMenu(const CAPVerticalMenu&) = delete;
    CAPVerticalMenu& operator=(const CAPVerticalMenu&) = delete;

    // Loads the part table and the menu file, builds the categories and resets the menu. A file that is
    // short, long, has indices out of range, an item kind the screen does not know, chains that disagree
    // or loop, or other than four category roots stops the program with "LoadCAPMenu: bad menu file <path>".
    void LoadCAPMenu(const char* path);
    void FreeMenu();

    void setMenu(eCAPTopLevelMenu_t category);
    void setNextMenu(unsigned long index, eVerticalMenuAnim_t anim);
    unsigned long getPreviousMenuHead(unsigned long index) const;
    unsigned long getMenuLength(unsigned long index) const;
    unsigned long getMenuSubIndex(unsigned long index, unsigned long n) const;
    unsigned long getIndex(unsigned long index) const;
    void checkForCameraChange(long direction, unsigned long uiName);
    void tickInput();
    bool ShowBackButton() const;
    void render(const Transform2D& transform);
    static uint32_t GetUIName(unsigned long nameId);

    // The record of an index, null outside the records in use.
    CAPMenuData* Record(long index) const;

    CAPMenuData* m_MenuItems = nullptr;
    uint32_t m_TotalMenuItems = 0;
    int32_t m_TopLevelSelection = 0;
    int32_t m_Selection = 0;
    int32_t m_TopLevelMenus[eCAPTopLevelMenu_Num] = {-1, -1, -1, -1, -1};
    CAPMenuItem m_CurrentMenu[kCAPMenuWindow];
    int32_t m_NumCurrentItems = 0;
    int32_t m_CurrentNumVisible = 0;
    int32_t m_NextNumVisible = 0;
    float m_CurrentAlpha = 1.0f;
    float m_CurrentOffsetX = 0.0f;
    float m_NextOffsetX = 0.0f;
    float m_AnimStartTime = -1.0f;
    eVerticalMenuAnim_t m_CurrentAnim = eVerticalMenuAnim_None;
    eVerticalMenuAnim_t m_NextAnim = eVerticalMenuAnim_None;
    CAPMenuItem m_NextMenu[kCAPMenuWindow];
    int32_t m_NumNextItems = 0;
    float m_NextAlpha = 0.0f;
    int m_QuitScreen = 0;
    int m_SaveAndQuit = 0;
    int m_TextureBakeRequired = 0;
    float m_CurrentPercent = -1.0f;
    float m_NextPercent = -1.0f;
    MenuElement m_ScrollArrowTop, m_ScrollArrowBottom, m_ScrollBG, m_ScrollPill, m_Title;
    float animPercent = 0.0f;
    float m_InputStartTime = -1.0f;

private:
    // Fills `rows` from record `first` along the list, up to `window` rows, `highlight` highlighted; the
    // number of rows filled.
    int FillWindow(CAPMenuItem* rows, long first, int window, long highlight);
    void FillRow(CAPMenuItem& row, const CAPMenuData& record, bool highlighted, bool animate);
    void SetParents();
    void ApplyEdits(CAPMenuItem& row, int took);
    void Navigate(CAPMenuItem& row);
    void DrawList(const Transform2D& transform, CAPMenuItem* rows, int count, float offset, float alpha,
                  float percent);
};
