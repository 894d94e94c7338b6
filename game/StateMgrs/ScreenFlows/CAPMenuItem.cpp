// The create-a-player menu's rows.
#include "game/StateMgrs/ScreenFlows/CAPMenuItem.h"

#include <cmath>
#include <cstdio>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/QorBink.h"
#include "engine/QorLanguage.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/CAP/CAPPartTable.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenDraw.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "game/StateMgrs/ScreenFlows/CAPVerticalMenu.h"
#include "game/StateMgrs/UISounds.h"

// Implements the rows of a tree-shaped menu that edits a created player: navigation, slider, list,
// movie, colour and part-grid rows share one class and branch on m_Type. init() lays a row out,
// the setters load its value, tickInput() changes it and leaves a direction in m_ItemNavDirection,
// and render() draws it. A row finds its menu record through m_ParentMenu; confirmed lists,
// colours and parts go to g_GlobalCapModelInfo. Grid rows share the one thumbnail archive and its
// textures held here, so the archive must match the group on show before its thumbnails are
// loaded.
s_wad* CAPThumbnailWad = nullptr;
uint32_t CAPThumbnailWadID = 0;
s_texture* CAPThumbnailTextures[5] = {};

// Maps a slider value of 0 to 1 onto 1.69 to 2.02 metres. For 0.5 that is 1.855 m, or 6.08 feet,
// shown as 6'1" in American English. Feet and inches are both rounded down, which keeps the inches
// below 12.
void CAPHeightText(float value, bool americanEnglish, char* out, size_t size) {
    const float metres = 0.7f + 1.1f * (0.9f + 0.3f * value);
    if (americanEnglish) {
        const float f = metres * 3.28f;
        const int feet = int(std::floor(f));
        const int inches = int(std::floor(12.0f * (f - float(feet))));
        std::snprintf(out, size, "%d'%d\"", feet, inches);
    } else {
        std::snprintf(out, size, "%.2fm", double(metres));
    }
}

float CAPScreenNow() { return CAPScreenFlow::mScreen ? CAPScreenFlow::mScreen->m_Time : 0.0f; }

namespace {

constexpr float kHighlightSeconds = 0.15f;
constexpr float kArrowKickSeconds = 0.15f;
constexpr float kMovieRestSeconds = 0.25f;
constexpr float kSliderStep = 0.1f;
constexpr unsigned long kPreviewMovieFlags = 0x38;
constexpr uint32_t kBrightnessUp = 0x40000;
constexpr uint32_t kBrightnessDown = 0x100;
// The colour row's value labels: brightness, hue and darkness.
constexpr uint32_t kColorTexts[3] = {0x80000000u | 59618u, 0x80000000u | 59619u, 0x80000000u | 59620u};
constexpr const char* kLockedLabel = "?????";

// The arrows' kick: 0 at rest, 5 layout units at a fifteenth of a second, back by 0.15 s.
const TimeValuePair ScalarAnimOffset[] = {{0.0f, 0.0f}, {0.0667f, 5.0f}, {0.15f, 0.0f}};

// A record that is a row of a part grid (a grid's rows end where its list holds something else).
const CAPMenuData* GridRow(const CAPMenuData* record) {
    return record && record->m_Type == eCAPMenuItemType_GridSelection ? record : nullptr;
}

// An index out of range gives null, which the drawing code uses on purpose: it passes -1 to get a
// plain coloured rectangle.
s_texture* Tex(int index) {
    return index >= 0 && index < kCAPScreenTextures ? CAPScreenFlow::g_Texture[index] : nullptr;
}
// The texture of a menu icon; null for none (255) or a number past the table.
s_texture* IconTex(uint8_t icon) {
    if (icon == 255) return nullptr;
    return Tex(kCAPFirstIconTexture + icon);
}

void Set(MenuElement& e, float x, float y, float w, float h) {
    e.m_Position = {x, y};
    e.m_Size = {w, h};
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Clamps before the conversion, since a negative or too large float would not fit a colour byte;
// the fraction is dropped.
uint32_t Channel(float c) { return uint32_t(Clamp(c, 0.0f, 255.0f)); }

int32_t StoredInt(uint32_t field) {
    // Starts at 0 so that the result is defined even if the lookup leaves it untouched.
    long value = 0;
    g_GlobalCapModelInfo.GetIntData(field, &value);
    return int32_t(value);
}
uint32_t StoredColor(uint32_t field) {
    unsigned long value = 0;
    g_GlobalCapModelInfo.GetRGBData(field, &value);
    return uint32_t(value);
}

// Puts a part of a group on the preview model and asks the menu for a bake.
void PreviewPart(CAPVerticalMenu* menu, uint32_t field, int32_t choice, int ownColors) {
    if (DebugCapModel) DebugCapModel->AddSelectedMesh(field, choice, &g_GlobalCapModelInfo, ownColors);
    if (menu) menu->m_TextureBakeRequired = 1;
}

const char* ShortName(int32_t wrestler) {
    // Wrestler numbers start at 1 while the table starts at 0; a number outside the roster gives
    // null, and callers then build no movie name.
    if (wrestler < 1 || wrestler > ROSTER_WRESTLER_COUNT) return nullptr;
    return PlayerDataSet[wrestler - 1].shortName;
}

// The icons of the two brightness buttons (or the two category buttons) by the first controller:
// texture, size and the two UV rectangles.
struct ButtonIcons {
    int texture;
    float w, h;
    float uv[2][4];
};
// Picks by the controller on port 0, so the icons follow a change of controller from one frame to
// the next. In each rectangle the order is u0, v0, u1, v1; the first is drawn beside the left
// arrow, the second beside the right.
ButtonIcons BrightnessIcons() {
    if (ContGetGCAvailable(0))
        return {kTexIconsPad, 48, 32, {{0.0f, 0.5f, 0.25f, 0.75f}, {0.25f, 0.5f, 0.5f, 0.75f}}};
    if (ContGetType(0) == 2)
        return {kTexIconsClassic, 64, 32, {{0.0f, 0.5f, 0.25f, 0.75f}, {0.25f, 0.5f, 0.5f, 0.75f}}};
    return {kTexIconsBase, 32, 32, {{0.5f, 0.0f, 0.625f, 0.5f}, {0.625f, 0.0f, 0.75f, 0.5f}}};
}

}  // namespace

CAPMenuData* CAPMenuItem::Record() const { return m_ParentMenu ? m_ParentMenu->Record(long(m_MenuID)) : nullptr; }

// Follows the next-sibling links the given number of steps from this item's own record, which is
// row 0. Only the record it ends on is checked, so it returns null both when the chain runs out
// and when it leads past the grid's last row.
CAPMenuData* CAPMenuItem::GridRowRecord(int32_t steps) const {
    CAPMenuData* row = Record();
    for (int32_t i = 0; row && i < steps; ++i) row = m_ParentMenu->Record(row->m_NextSibling);
    return row && row->m_Type == eCAPMenuItemType_GridSelection ? row : nullptr;
}

CAPMenuItem& CAPMenuItem::operator=(const CAPMenuItem& other) {
    if (this == &other) return *this;
    // An item that already belongs to a menu keeps it. The parent has to be set before init(),
    // because a grid row looks up its record there to load the thumbnail archive.
    if (!m_ParentMenu) m_ParentMenu = other.m_ParentMenu;
    // init() resets the value, animation and label fields, so it must run before they are copied.
    // It also zeroes the base position, which is not copied: the caller has to place the row
    // again.
    init(other.m_MenuID, other.m_Type, 0);
    m_CurrentAnim = other.m_CurrentAnim;
    m_AnimStartTime = other.m_AnimStartTime;
    m_ItemColor = other.m_ItemColor;
    m_PreviousColor = other.m_PreviousColor;
    m_ItemScalar = other.m_ItemScalar;
    m_ItemID = other.m_ItemID;
    m_GridRow = other.m_GridRow;
    m_ItemNavDirection = other.m_ItemNavDirection;
    m_Text1ID = other.m_Text1ID;
    m_Text2ID = other.m_Text2ID;
    // The grid cursor is not copied but worked out again from the colour.
    updateGridFromColor(m_ItemColor);
    return *this;
}

void CAPMenuItem::init(unsigned long menuID, eCAPMenuItemType_t type, int) {
    m_MenuID = uint32_t(menuID);
    m_AnimStartTime = -1.0f;
    m_BasePosition = {0.0f, 0.0f};
    m_CurrentAnim = eDynamicMenuItemAnim_Default;
    m_Type = type;
    // These two types have no layout of their own, so the elements, value and labels keep whatever
    // they held before.
    if (type == eCAPMenuItemType_Preset || type == eCAPMenuItemType_State) return;
    if (type == eCAPMenuItemType_Color) {
        m_ItemColor = 0xFF0000FF;
        m_ItemScalar = 0.0f;
        m_ItemID = 0;
        m_ItemNavDirection = 0;
        m_Text1ID = kColorTexts[0];
        m_Text2ID = kColorTexts[1];
        m_Text3ID = kColorTexts[2];
        Set(m_Background, -81, -40, 658, 477);
        Set(m_Image1, 24, 15, 448, 171);
        Set(m_Image2, 24, 15, 64, 64);
        Set(m_Image3, 118, 216, 260, 26);
        Set(m_Image4, 248, 229, 305, 62);
        Set(m_Image5, 45, 229, 64, 32);
        Set(m_Arrow1, 30, 229, 32, 64);
        Set(m_Arrow2, 460, 229, 32, 64);
        Set(m_Text1, 80, 312, 409, 16);
        Set(m_Text2, 80, 347, 409, 16);
        Set(m_Text3, 80, 382, 409, 16);
        m_Height = 450.0f;
        // Cell 0, 0 with no brightness is pure red, which agrees with the start colour set above.
        m_XColor = m_YColor = m_VColor = 0;
        updateColorFromGrid();
        return;
    }
    m_ItemColor = 0xFFFFFFFF;
    m_ItemScalar = 0.0f;
    m_ItemID = 0;
    m_ItemNavDirection = 0;
    m_Text1ID = m_Text2ID = 0;
    switch (type) {
        case eCAPMenuItemType_GridSelection:
            Set(m_Background, -60, -2, 170, 400);
            Set(m_Text1, 180, 288, 0, 14);
            Set(m_Arrow1, 60, 198, 26, 30);
            Set(m_Arrow2, 300, 198, 26, 30);
            Set(m_Image1, 110, -2, 140, 80);
            Set(m_Image2, 110, 318, 140, 80);
            Set(m_Image3, 110, -2, 10, 400);
            Set(m_Image4, 240, -2, 10, 400);
            Set(m_Image5, 180, 198, 180, 180);
            // Slot 0 is the current choice in the middle; slots 1 and 2 are the rows above and
            // below, 130 units away. updateThumbnails() fills the textures in the same order.
            Set(m_ThumbnailElements[0], 180, 198, 120, 120);
            Set(m_ThumbnailElements[1], 180, 68, 120, 120);
            Set(m_ThumbnailElements[2], 180, 328, 120, 120);
            m_Height = 400.0f;
            // Needs m_MenuID and the parent, since the archive is chosen by the record's group.
            LoadThumbnailArchive();
            return;
        case eCAPMenuItemType_StateMovie: m_DrawMovie = 0; break;
        default: break;
    }
    // Navigation, slider, list and movie rows share the plate, the label and the icon.
    Set(m_Background, 0, 15, 600, 50);
    Set(m_Text1, 48, 60, 0, 14);
    Set(m_Image1, 6, 42, 64, 64);
    Set(m_Image3, 8, 40, 128, 128);
    m_Height = 80.0f;
    if (type == eCAPMenuItemType_Scalar) {
        Set(m_Text2, 438, 55, 0, 12);
        Set(m_Text3, 231, 137, 0, 16);
        Set(m_Arrow1, 312, 40, 24, 48);
        Set(m_Arrow2, 482, 40, 24, 48);
        Set(m_Image1, 331, 32, 128, 16);
        Set(m_Image2, 397, 42, 64, 64);
        Set(m_Image4, -25, 77, 512, 64);
        Set(m_Image5, 6, 42, 64, 64);
        m_ScalarLeftArrowStartTime = m_ScalarRightArrowStartTime = -1.0f;
    } else if (type == eCAPMenuItemType_StateMovie) {
        Set(m_Image2, 765, 391, 128, 128);
        Set(m_Image4, 565, 191, 400, 400);
        Set(m_Image5, 604, 238, 310, 310);
    }
}

// Swaps the shared thumbnail archive for the one of this row's group. The archive's name is taken
// from the first entry of the group in the parts table.
void CAPMenuItem::LoadThumbnailArchive() {
    const CAPMenuData* record = Record();
    // Rows of the same group share the archive, so moving between them costs no reload.
    if (!record || CAPThumbnailWadID == record->m_NodeName) return;
    // The thumbnails come from the archive: they go before it does.
    for (int i = 0; i < 3; ++i) {
        if (CAPThumbnailTextures[i]) TextureFree(CAPThumbnailTextures[i]);
        CAPThumbnailTextures[i] = nullptr;
    }
    if (CAPThumbnailWad) WadFree(CAPThumbnailWad);
    CAPThumbnailWad = nullptr;
    CAPThumbnailWadID = 0;
    const CAPPartDBEntry* first = CapPartsTable ? CapPartsTable->FindFirstEntry(record->m_NodeName) : nullptr;
    const char* name = first ? CapPartsTable->GetString(first->thumbnailwadname) : nullptr;
    // With no archive name the id stays 0, so no group counts as loaded and the next call looks
    // again.
    if (!name) return;
    CAPThumbnailWad = WadLoadAsyncWait(name, 0);
    CAPThumbnailWadID = record->m_NodeName;
}

void CAPMenuItem::setPosition(long x, long y) { m_BasePosition = {float(x), float(y)}; }

void CAPMenuItem::setText(unsigned long id) {
    // A colour row keeps the three value labels given by init().
    if (m_Type != eCAPMenuItemType_Color) m_Text1ID = uint32_t(id);
}

void CAPMenuItem::setItemID(long id) {
    m_ItemID = int32_t(id);
    if (m_Type != eCAPMenuItemType_GridSelection) return;
    // For a grid the flat id has to be turned into a row and column first, because
    // updateThumbnails() reads the id back from them.
    setRowFromItemID();
    updateThumbnails();
}

void CAPMenuItem::setColor(unsigned long color) {
    // Remembers the colour that backing out will restore. The grid below only gets the closest
    // cell; m_ItemColor keeps the exact colour until the cursor is moved, so confirming without a
    // move changes nothing.
    m_ItemColor = m_PreviousColor = uint32_t(color);
    updateGridFromColor(color);
}

void CAPMenuItem::setAnim(eDynamicMenuItemAnim_t anim) {
    // Tests the old animation, so it must come before the assignment below. Clearing the flag does
    // not stop the movie itself: the next movie row that ticks finds one playing without its own
    // flag set and stops it.
    if (m_Type == eCAPMenuItemType_StateMovie && m_CurrentAnim == eDynamicMenuItemAnim_Highlight &&
        anim != eDynamicMenuItemAnim_Highlight)
        m_DrawMovie = 0;
    m_CurrentAnim = anim;
    m_AnimStartTime = CAPScreenNow();
}

void CAPMenuItem::forceAnim(eDynamicMenuItemAnim_t anim) {
    m_CurrentAnim = anim;
    // A start time of 0 lies far enough back, once the screen clock has passed 0.15 s, for the row
    // to appear in its final shade without a blend; setAnim() starts the blend now.
    m_AnimStartTime = 0.0f;
}

uint32_t CAPMenuItem::getColor() const { return m_Type == eCAPMenuItemType_Color ? m_ItemColor : 0xFFFFFFFF; }

float CAPMenuItem::getScalar() const { return m_Type == eCAPMenuItemType_Scalar ? m_ItemScalar : 1.0f; }

long CAPMenuItem::getSelection() {
    switch (m_Type) {
        case eCAPMenuItemType_Selection:
        case eCAPMenuItemType_StateMovie: return m_ItemID;
        // A grid's truth is its row and that row's column, so the id is refreshed from them before
        // it is returned. This is why the method is not const.
        case eCAPMenuItemType_GridSelection: setItemIDFromRow(); return m_ItemID;
        default: return 0;
    }
}

CAPMenuData* CAPMenuItem::getCurrentGridMenu() const { return GridRowRecord(m_GridRow); }

// Turns the row and column into a flat id by adding the counts of the rows above to the current
// column. With rows of 4, 4 and 3 choices, row 2 and column 1 give 4 + 4 + 1 = 9.
void CAPMenuItem::setItemIDFromRow() {
    int32_t id = 0;
    const CAPMenuData* row = Record();
    for (int32_t r = 0; row && r < m_GridRow; ++r) {
        id += row->m_GridCount;
        row = m_ParentMenu->Record(row->m_NextSibling);
    }
    if (row && row->m_Type == eCAPMenuItemType_GridSelection) id += row->m_GridCurrentSelection;
    m_ItemID = id;
}

// The reverse of setItemIDFromRow(): it subtracts row counts until the rest fits. With rows of 4,
// 4 and 3, id 9 leaves 5, then 1, and ends on row 2, column 1. A negative id counts as 0; an id
// past the last row leaves m_GridRow one past the end, where getCurrentGridMenu() returns null.
void CAPMenuItem::setRowFromItemID() {
    m_GridRow = 0;
    int32_t r = m_ItemID < 0 ? 0 : m_ItemID;
    // The choice lands on the row that holds it and becomes that row's column, also at a row's start
    // (column 0), whatever column the row remembered.
    for (CAPMenuData* row = Record(); row && row->m_Type == eCAPMenuItemType_GridSelection;
         row = m_ParentMenu->Record(row->m_NextSibling), ++m_GridRow) {
        if (row->m_GridCount > r) {
            row->m_GridCurrentSelection = uint8_t(r);
            return;
        }
        r -= row->m_GridCount;
    }
}

// Reloads the three shared thumbnails for the current choice and its neighbours above and below.
// If the current choice has no table entry it returns early and the old pictures stay.
void CAPMenuItem::updateThumbnails() {
    if (m_Type != eCAPMenuItemType_GridSelection || !CAPThumbnailWad || !CapPartsTable) return;
    const CAPMenuData* record = Record();
    if (!record) return;
    const uint32_t group = record->m_NodeName;
    const CAPPartDBEntry* entry = CapPartsTable->GetEntry(group, getSelection());
    if (!entry) return;
    // Saved because the neighbours' ids are found by moving m_GridRow for a moment and calling
    // setItemIDFromRow(), which overwrites m_ItemID. getSelection() above has already brought the
    // id up to date.
    const int32_t row = m_GridRow, choice = m_ItemID;
    // Frees the slot before filling it; a null entry therefore leaves it empty, which is how a
    // missing neighbour loses its old picture.
    auto load = [&](int slot, const CAPPartDBEntry* e) {
        if (CAPThumbnailTextures[slot]) TextureFree(CAPThumbnailTextures[slot]);
        CAPThumbnailTextures[slot] = nullptr;
        const char* name = e ? CapPartsTable->GetString(e->thumbnailname) : nullptr;
        if (name) CAPThumbnailTextures[slot] = TextureLoad(name, nullptr);
    };
    load(0, entry);
    // The rows above and below show their remembered columns.
    const CAPMenuData* current = getCurrentGridMenu();
    const CAPPartDBEntry* above = nullptr;
    if (row > 0) {
        m_GridRow = row - 1;
        setItemIDFromRow();
        above = CapPartsTable->GetEntry(group, m_ItemID);
    }
    load(1, above);
    const CAPPartDBEntry* below = nullptr;
    // The record after the last row may be of another type, so the next sibling must be a grid row
    // before its choice is looked up.
    if (current && GridRow(m_ParentMenu->Record(current->m_NextSibling))) {
        m_GridRow = row + 1;
        setItemIDFromRow();
        below = CapPartsTable->GetEntry(group, m_ItemID);
    }
    load(2, below);
    // Without putting both back, looking up the neighbours would move the player's choice.
    m_GridRow = row;
    m_ItemID = choice;
}

// Turns hue column, darkness row and brightness into a colour. The hue circle is cut into six
// stretches, and in each one channel is full, one is zero and t moves the third. Column 8 gives h
// = 0.25 and t = 0.51, so red is 124.95, green 255 and blue 0.
void CAPMenuItem::updateColorFromGrid() {
    const float h = float(m_XColor) / 32.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f, t = 0.0f;
    if (m_XColor <= 5) {
        t = 6.0f * h;
        r = 255.0f, g = 255.0f * t, b = 0.0f;
    } else if (m_XColor <= 10) {
        t = 6.0f * (h - 0.165f);
        r = 255.0f * (1.0f - t), g = 255.0f, b = 0.0f;
    } else if (m_XColor <= 15) {
        t = 6.0f * (h - 0.33f);
        r = 0.0f, g = 255.0f, b = 255.0f * t;
    } else if (m_XColor <= 21) {
        t = 6.0f * (h - 0.495f);
        r = 0.0f, g = 255.0f * (1.0f - t), b = 255.0f;
    } else if (m_XColor <= 26) {
        t = 6.0f * (h - 0.66f);
        r = 255.0f * t, g = 0.0f, b = 255.0f;
    } else {
        t = 6.0f * (h - 0.825f);
        r = 255.0f, g = 0.0f, b = 255.0f * (1.0f - t);
    }
    // Row 0 is full strength and each row down takes off a sixteenth. Column 8 in row 8 is halved
    // to 62, 127, 0. This colour, before brightness, is kept apart to tint the brightness bar and
    // fill the grid cursor.
    const float dark = 1.0f - float(m_YColor) / 16.0f;
    uint32_t c[3] = {Channel(r * dark), Channel(g * dark), Channel(b * dark)};
    m_SaturationColor = c[0] << 24 | c[1] << 16 | c[2] << 8 | 0xFF;
    // Brightness lifts every channel below it towards white.
    const float v = 255.0f * float(m_VColor) / 25.0f;
    for (uint32_t& channel : c)
        if (float(channel) < v) channel = Channel(v);
    m_ItemColor = c[0] << 24 | c[1] << 16 | c[2] << 8 | 0xFF;
}

// Finds the cursor cells for a colour: the smallest channel gives the brightness, the largest of
// what remains the darkness, and the ratio of the rest the hue. The alpha byte is ignored and
// m_ItemColor is not touched. Steps are rounded down, so the cells are an approximation of the
// colour.
void CAPMenuItem::updateGridFromColor(unsigned long color) {
    const uint32_t R = uint32_t(color) >> 24 & 0xFF, G = uint32_t(color) >> 16 & 0xFF, B = uint32_t(color) >> 8 & 0xFF;
    uint32_t m = R < G ? R : G;
    if (B < m) m = B;
    m_VColor = ClampInt(int32_t(25.0f * float(m) / 255.0f), 0, kCAPBrightnessSteps - 1);
    const uint32_t r = R - m, g = G - m, b = B - m;
    m_SaturationColor = r << 24 | g << 16 | b << 8 | 0xFF;
    uint32_t M = r > g ? r : g;
    if (b > M) M = b;
    // Greys have nothing left once the smallest channel is taken off, so they have no hue. They go
    // to column 0 of the darkest row, and this return also avoids a division by zero below.
    if (M == 0) {
        m_XColor = 0;
        m_YColor = kCAPDarknessSteps - 1;
        return;
    }
    const float s = float(M) / 255.0f;
    m_YColor = ClampInt(int32_t(16.0f * (1.0f - s)), 0, kCAPDarknessSteps - 1);
    // Scales the largest channel up to 1, so darkness no longer affects the hue.
    const float rs = float(r) / s / 255.0f, gs = float(g) / s / 255.0f, bs = float(b) / s / 255.0f;
    float x = 0.0f;
    // The largest channel picks a third of the hue strip, and the channel that is zero picks the
    // half of it. For 0x007F00FF green leads and blue is zero, so x = 32 * (0.165 + 1/6) = 10.6,
    // column 10; its strength of 127/255 gives darkness row 8.
    if (r >= g && r >= b) {
        x = g == 0 ? 32.0f * (0.825f + (1.0f - bs) / 6.0f) : 32.0f * gs / 6.0f;
    } else if (g >= b) {
        x = b == 0 ? 32.0f * (0.165f + (1.0f - rs) / 6.0f) : 32.0f * (0.33f + bs / 6.0f);
    } else {
        x = r == 0 ? 32.0f * (0.495f + (1.0f - gs) / 6.0f) : 32.0f * (0.66f + rs / 6.0f);
    }
    m_XColor = ClampInt(int32_t(Clamp(x, 0.0f, 31.0f)), 0, kCAPHueSteps - 1);
}

void CAPMenuItem::StoreColor(uint32_t color) {
    const CAPMenuData* record = Record();
    if (!record) return;
    // The colour is stored first because the model update below is handed the stored data, and the
    // bake request follows so that the textures pick it up.
    g_GlobalCapModelInfo.SetRGBData(record->m_NodeName, color);
    if (DebugCapModel) DebugCapModel->UpdateMeshColor(record->m_NodeName, &g_GlobalCapModelInfo);
    if (m_ParentMenu) m_ParentMenu->m_TextureBakeRequired = 1;
}

// Tells whether the shown choice is still to be unlocked, which hides its name, shows the lock
// and, for a movie row, refuses a confirm. Fields not named here are never locked.
bool CAPMenuItem::ChoiceLocked() const {
    const CAPMenuData* record = Record();
    if (!record) return false;
    const int32_t p = m_ItemID;
    switch (record->m_NodeName) {
        case kCAPFieldStyle:
            return m_Type == eCAPMenuItemType_Selection &&
                   !g_UnlockManager.IsCAPEntranceUnlocked(int(CAPModelInfo::GetBasicPlayer(p)));
        case kCAPFieldEntrance: {
            if (m_Type != eCAPMenuItemType_StateMovie) return false;
            const long e = CAPModelInfo::GetEntranceRemap(p);
            // A negative remap is not looked up in the unlock manager and counts as open.
            return e >= 0 && !g_UnlockManager.IsCAPEntranceUnlocked(int(e));
        }
        case kCAPFieldFinisher:
            return m_Type == eCAPMenuItemType_StateMovie &&
                   !g_UnlockManager.IsCAPFinisherUnlocked(int(CAPModelInfo::GetFinisherPlayer(p)));
        default: return false;
    }
}

void CAPMenuItem::StopMovieIfPlaying() {
    if (BinkIsPlaying()) BinkStopMovie();
}

// Builds the preview's name from the field and the current choice, then plays it and sets
// m_DrawMovie. The name stays empty for a locked choice, an unknown wrestler or another field.
void CAPMenuItem::StartMovie() {
    const CAPMenuData* record = Record();
    if (!record) return;
    char name[64] = {};
    const int32_t p = m_ItemID;
    if (record->m_NodeName == kCAPFieldEntrance) {
        const long e = CAPModelInfo::GetEntranceRemap(p);
        if (e < 0) {
            // Negative remaps become numbers above 500: -1 plays ENT_501.
            std::snprintf(name, sizeof name, "MOVIES/CPENT/ENT_%d", int(500 - e));
        } else if (g_UnlockManager.IsCAPEntranceUnlocked(int(e))) {
            if (const char* shortName = ShortName(int32_t(e)))
                std::snprintf(name, sizeof name, "MOVIES/CPENT/ENT_%s", shortName);
        }
    } else if (record->m_NodeName == kCAPFieldFinisher) {
        const long w = CAPModelInfo::GetFinisherPlayer(p);
        if (g_UnlockManager.IsCAPFinisherUnlocked(int(w)))
            if (const char* shortName = ShortName(int32_t(w)))
                std::snprintf(name, sizeof name, "MOVIES/CPFIN/FIN_%s", shortName);
    }
    // With no name m_DrawMovie stays as it was, so a row that has not started a movie goes on
    // showing the lock.
    if (!name[0]) return;
    BinkPlayMovie(name, kPreviewMovieFlags, false);
    m_DrawMovie = 1;
}

// Handles one tick of input for the active row. It returns 1 when the row took the input;
// m_ItemNavDirection then tells the menu where to go: 1 into the entry, -1 back, and unchanged
// when the row only altered its value. A grid move blocked at an edge still plays its sound but
// returns 0.
int CAPMenuItem::tickInput() {
    const uint32_t pressed = Pad[0].bnew;
    const bool left = GetDirectionInputKey(0, kPadLeft), right = GetDirectionInputKey(0, kPadRight);
    const bool up = GetDirectionInputKey(0, kPadUp), down = GetDirectionInputKey(0, kPadDown);
    const bool accept = (pressed & kPadAccept) != 0, back = (pressed & kPadBack) != 0;
    const CAPMenuData* record = Record();
    const uint32_t field = record ? record->m_NodeName : 0;
    const float now = CAPScreenNow();
    // A confirm or back that hands the menu a direction.
    const auto Go = [this](EUISound sound, int32_t direction) {
        PlayUISound(sound);
        m_ItemNavDirection = direction;
        return 1;
    };
    // A confirmed choice of a list: the stored one goes back; another is stored and goes back when it
    // may be chosen, else the list stays.
    const auto Choose = [&](bool allowed) {
        PlayUISound(EUISound_Accept);
        // Confirming the choice that is already stored leaves the list even if that choice would
        // not be allowed now.
        if (StoredInt(field) == m_ItemID) {
            m_ItemNavDirection = -1;
        } else if (allowed) {
            g_GlobalCapModelInfo.SetIntData(field, m_ItemID);
            m_ItemNavDirection = -1;
        }
        return 1;
    };

    switch (m_Type) {
        case eCAPMenuItemType_Nav:
            if (accept) return Go(EUISound_Accept, 1);
            if (back) return Go(EUISound_Back, -1);
            return 0;

        case eCAPMenuItemType_Scalar:
            if (left || right) {
                PlayUISound(left ? EUISound_Previous : EUISound_Next);
                // Only the row's own value moves, in tenths and held between 0 and 1; the row does
                // not store it here, and getScalar() hands it out.
                m_ItemScalar = Clamp(m_ItemScalar + (left ? -kSliderStep : kSliderStep), 0.0f, 1.0f);
                (left ? m_ScalarLeftArrowStartTime : m_ScalarRightArrowStartTime) = now;
                return 1;
            }
            if (back) return Go(EUISound_Back, -1);
            return 0;

        case eCAPMenuItemType_Selection:
            if (accept)
                return Choose((field == kCAPFieldStyle &&
                               g_UnlockManager.IsWrestlerUnlocked(int(CAPModelInfo::GetBasicPlayer(m_ItemID)))) ||
                              field == kCAPFieldNickname);
            if (back) return Go(EUISound_Back, -1);
            return 0;

        case eCAPMenuItemType_StateMovie: {
            // A movie playing without this row's flag was started by another row, so it is stopped
            // first; a new one can start on a later tick.
            if (BinkIsPlaying() && !m_DrawMovie) {
                BinkStopMovie();
            } else if (!BinkIsPlaying() && m_ParentMenu && now - m_ParentMenu->m_InputStartTime > kMovieRestSeconds) {
                StartMovie();
            }
            if (accept) return Choose(!ChoiceLocked());
            if (back) {
                PlayUISound(EUISound_Back);
                m_ItemNavDirection = -1;
                StopMovieIfPlaying();
                m_DrawMovie = 0;
                return 1;
            }
            return 0;
        }

        case eCAPMenuItemType_Color: {
            // Brightness uses the repeating button state, so holding the button keeps changing it.
            // The chain below lets one control act per tick, with the directions ahead of
            // brightness.
            const uint32_t held = Pad[0].brepeat;
            bool moved = true;
            if (left) {
                PlayUISound(EUISound_Previous);
                m_XColor = ClampInt(m_XColor - 1, 0, kCAPHueSteps - 1);
            } else if (right) {
                PlayUISound(EUISound_Next);
                m_XColor = ClampInt(m_XColor + 1, 0, kCAPHueSteps - 1);
            } else if (up) {
                PlayUISound(EUISound_Previous);
                m_YColor = ClampInt(m_YColor - 1, 0, kCAPDarknessSteps - 1);
            } else if (down) {
                PlayUISound(EUISound_Next);
                m_YColor = ClampInt(m_YColor + 1, 0, kCAPDarknessSteps - 1);
            } else if (held & kBrightnessUp) {
                PlayUISound(EUISound_Previous);
                m_VColor = ClampInt(m_VColor + 1, 0, kCAPBrightnessSteps - 1);
            } else if (held & kBrightnessDown) {
                PlayUISound(EUISound_Next);
                m_VColor = ClampInt(m_VColor - 1, 0, kCAPBrightnessSteps - 1);
            } else {
                moved = false;
            }
            // Returns before confirm and back are looked at, so a press of either in the same tick
            // as a move is not acted on.
            if (moved) {
                updateColorFromGrid();
                return 1;
            }
            if (accept) {
                PlayUISound(EUISound_Accept);
                m_ItemNavDirection = -1;
                // Skips the store, and with it the texture bake, when the colour has not changed.
                if (m_ItemColor != StoredColor(field)) StoreColor(m_ItemColor);
                return 1;
            }
            if (back) {
                PlayUISound(EUISound_Back);
                // Writes back the colour remembered by setColor(), whatever has been stored for
                // the field since.
                StoreColor(m_PreviousColor);
                m_ItemNavDirection = -1;
                return 1;
            }
            return 0;
        }

        case eCAPMenuItemType_GridSelection: {
            CAPMenuData* row = getCurrentGridMenu();
            // The id has to be refreshed from the new row and column before the thumbnails are
            // reloaded. Each row keeps its own column, so moving up or down returns to the column
            // last used there.
            auto follow = [&] {
                setItemIDFromRow();
                updateThumbnails();
                return 1;
            };
            if (left) {
                PlayUISound(EUISound_Previous);
                if (!row || row->m_GridCurrentSelection == 0) return 0;
                --row->m_GridCurrentSelection;
                return follow();
            }
            if (right) {
                PlayUISound(EUISound_Next);
                // A row with a count of 0 has the limit -1, so the column cannot move in it.
                if (!row || int(row->m_GridCurrentSelection) >= int(row->m_GridCount) - 1) return 0;
                ++row->m_GridCurrentSelection;
                return follow();
            }
            if (up) {
                PlayUISound(EUISound_Previous);
                // Both tests are needed: the previous record may not be a grid row, and m_GridRow
                // must not go below 0 even when it is one.
                if (!row || !GridRow(m_ParentMenu->Record(row->m_PrevSibling)) || m_GridRow == 0) return 0;
                --m_GridRow;
                return follow();
            }
            if (down) {
                PlayUISound(EUISound_Next);
                if (!row || !GridRow(m_ParentMenu->Record(row->m_NextSibling))) return 0;
                ++m_GridRow;
                return follow();
            }
            if (accept) {
                PlayUISound(EUISound_Accept);
                m_ItemNavDirection = -1;
                const int32_t choice = int32_t(getSelection());
                if (choice != StoredInt(field)) {
                    g_GlobalCapModelInfo.SetIntData(field, choice);
                    if (const CAPPartDBEntry* entry = CapPartsTable ? CapPartsTable->GetEntry(field, choice) : nullptr) {
                        // A new part brings its default colours; zero means that the part has none
                        // and the stored colour stays. They are stored before the preview call,
                        // which is given the same data.
                        if (entry->colorA) g_GlobalCapModelInfo.SetRGBData1(field, entry->colorA);
                        if (entry->colorB) g_GlobalCapModelInfo.SetRGBData2(field, entry->colorB);
                    }
                    PreviewPart(m_ParentMenu, field, choice, 0);
                }
                return 1;
            }
            if (back) {
                PlayUISound(EUISound_Back);
                m_ItemNavDirection = -1;
                // Puts the part that is still stored back on the preview model; the row and column
                // on show are not saved.
                PreviewPart(m_ParentMenu, field, StoredInt(field), 0);
                return 1;
            }
            return 0;
        }

        default: return 0;
    }
}

void CAPMenuItem::DrawLabel(const Transform2D& transform, const MenuElement& at, uint32_t textId, const char* text,
                            uint32_t rowColor) const {
    // A text passed in wins over the string id, which is how a locked choice shows its question
    // marks.
    if (!text) text = MenuStringText(long(textId));
    CAPDrawShadowText(capFont, at.m_Size.y, FONT_JUSTIFY_LEFT, rowColor, transform, m_BasePosition.x + at.m_Position.x,
                      m_BasePosition.y + at.m_Position.y, text);
}

// Draws the row at its base position, shaded by the current animation and faded by alpha. Shade,
// colours and the two drawing helpers are set up once, then each type draws its own elements in
// back-to-front order.
void CAPMenuItem::render(const Transform2D& transform, float alpha) {
    if (m_CurrentAnim == eDynamicMenuItemAnim_Default) return;
    const float now = CAPScreenNow();
    // Reaches 1 after 0.15 s and stays there, so a finished animation holds its end shade.
    animPercent = Clamp((now - m_AnimStartTime) / kHighlightSeconds, 0.0f, 1.0f);
    uint32_t shade = 0;
    switch (m_CurrentAnim) {
        // Highlighting goes from grey 127 to white, the other two go the opposite way. Halfway
        // through, a highlighted row has 127 + 64 = 191 in each channel.
        case eDynamicMenuItemAnim_Highlight: shade = uint32_t(127.0f + 128.0f * animPercent); break;
        case eDynamicMenuItemAnim_Lowlight:
        case eDynamicMenuItemAnim_Light: shade = uint32_t(255.0f - 128.0f * animPercent); break;
        default: shade = 0; break;
    }
    if (shade > 255) shade = 255;
    const uint32_t rowColor = CAPWithAlpha(shade << 24 | shade << 16 | shade << 8, alpha);
    const uint32_t white = CAPWithAlpha(0xFFFFFF00, alpha);
    const float bx = m_BasePosition.x, by = m_BasePosition.y;
    auto corner = [&](int tex, const MenuElement& e, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1,
                      float v1 = 1) {
        CAPDrawCorner(Tex(tex), color, transform, bx + e.m_Position.x, by + e.m_Position.y, e.m_Size.x, e.m_Size.y, u0,
                      v0, u1, v1);
    };
    auto centred = [&](s_texture* tex, const MenuElement& e, uint32_t color, float dx = 0, float u0 = 0, float v0 = 0,
                       float u1 = 1, float v1 = 1) {
        CAPDrawCentred(tex, color, transform, bx + e.m_Position.x + dx, by + e.m_Position.y, e.m_Size.x, e.m_Size.y, u0,
                       v0, u1, v1);
    };
    const CAPMenuData* record = Record();
    // In rows that are not part grids this field holds the number of the row's icon, with 255 for
    // none; in a grid row it is the column.
    const uint8_t icon = record ? record->m_GridCurrentSelection : 255;
    const uint32_t field = record ? record->m_NodeName : 0;

    switch (m_Type) {
        case eCAPMenuItemType_Nav:
            corner(kTexMenuBase, m_Background, rowColor);
            centred(Tex(kTexIconHolder), m_Image3, rowColor);
            if (IconTex(icon)) centred(IconTex(icon), m_Image1, rowColor);
            DrawLabel(transform, m_Text1, m_Text1ID, nullptr, rowColor);
            break;

        case eCAPMenuItemType_Scalar: {
            corner(kTexMenuBase, m_Background, rowColor);
            const bool height = field == kCAPFieldHeight;
            if (height) corner(kTexScaleBG, m_Image4, rowColor);
            corner(kTexSliderBG, m_Image1, rowColor);
            auto kick = [&](float start) {
                // A negative start means that the arrow has not been pressed since init(), and
                // after 0.15 s the kick is over; both leave the arrow at rest.
                if (start < 0.0f || now - start >= kArrowKickSeconds) return 0.0f;
                return InterpValue(ScalarAnimOffset, now - start, kArrowKickSeconds, 3);
            };
            // Swapping u0 and u1 mirrors the one arrow texture to point left, and the negative
            // kick pushes it outwards.
            centred(Tex(kTexArrow), m_Arrow1, rowColor, -kick(m_ScalarLeftArrowStartTime), 1, 0, 0, 1);
            centred(Tex(kTexArrow), m_Arrow2, rowColor, kick(m_ScalarRightArrowStartTime));
            // The knob's centre stays half a knob inside both ends of the bar. With a bar 128 wide
            // at 331 and a knob 64 wide it runs from 363 to 427, so a value of 0.5 puts it at 395.
            const float knobX = m_Image1.m_Position.x + m_Image2.m_Size.x / 2.0f +
                                m_ItemScalar * (m_Image1.m_Size.x - m_Image2.m_Size.x);
            CAPDrawCentred(Tex(kTexHolderSelected), rowColor, transform, bx + knobX, by + m_Image2.m_Position.y,
                           m_Image2.m_Size.x, m_Image2.m_Size.y);
            centred(Tex(kTexIconHolder), m_Image3, rowColor);
            if (IconTex(icon)) centred(IconTex(icon), m_Image5, rowColor);
            DrawLabel(transform, m_Text1, m_Text1ID, nullptr, rowColor);
            char text[32];
            if (height) {
                const uint32_t gold = CAPWithAlpha(0xFFD13400, alpha);
                CAPDrawText(capFont, m_Text2.m_Size.y, FONT_JUSTIFY_CENTER, gold, transform, bx + knobX,
                            by + m_Text2.m_Position.y, "-/+");
                CAPHeightText(m_ItemScalar, QorLanguage.Get() == LANGUAGE_American, text, sizeof text);
                CAPDrawText(capFont, 16.0f, FONT_JUSTIFY_CENTER, gold, transform, bx + m_Text3.m_Position.x,
                            by + m_Text3.m_Position.y, text);
            } else {
                std::snprintf(text, sizeof text, "%.1f", double(m_ItemScalar));
                CAPDrawText(capFont, m_Text2.m_Size.y, FONT_JUSTIFY_CENTER, rowColor, transform, bx + knobX,
                            by + m_Text2.m_Position.y, text);
            }
            break;
        }

        case eCAPMenuItemType_Selection:
        case eCAPMenuItemType_StateMovie: {
            corner(kTexMenuBase, m_Background, rowColor);
            centred(Tex(kTexIconHolder), m_Image3, rowColor);
            const bool locked = ChoiceLocked();
            if (locked)
                centred(Tex(kTexMovieLock), m_Image1, rowColor);
            else if (IconTex(icon))
                centred(IconTex(icon), m_Image1, rowColor);
            DrawLabel(transform, m_Text1, m_Text1ID, locked ? kLockedLabel : nullptr, rowColor);
            // The preview belongs to the highlighted row alone, so the other movie rows draw just
            // their plate and label.
            if (m_Type == eCAPMenuItemType_StateMovie && m_CurrentAnim == eDynamicMenuItemAnim_Highlight) {
                // The preview area: x follows the row, y is absolute.
                auto area = [&](const MenuElement& e) { return MenuElement{{bx + e.m_Position.x, e.m_Position.y}, e.m_Size}; };
                const MenuElement movie = area(m_Image5), frame = area(m_Image4), lock = area(m_Image2);
                if (m_DrawMovie)
                    CAPDrawCorner(BinkGetOffscreenTexture(), rowColor, transform, movie.m_Position.x,
                                  movie.m_Position.y, movie.m_Size.x, movie.m_Size.y);
                else
                    CAPDrawCorner(nullptr, CAPWithAlpha(0, alpha), transform, movie.m_Position.x, movie.m_Position.y,
                                  movie.m_Size.x, movie.m_Size.y);
                CAPDrawCorner(Tex(kTexMovieWindow), rowColor, transform, frame.m_Position.x, frame.m_Position.y,
                              frame.m_Size.x, frame.m_Size.y);
                // The lock stands for "no movie on show": it also appears over the black area
                // during the short wait before an open choice's movie starts.
                if (!m_DrawMovie)
                    CAPDrawCentred(Tex(kTexMovieLock), rowColor, transform, lock.m_Position.x, lock.m_Position.y,
                                   lock.m_Size.x, lock.m_Size.y);
            }
            break;
        }

        case eCAPMenuItemType_Color: {
            corner(kTexColorBackground, m_Background, rowColor);
            corner(kTexColorSwatch, m_Image1, rowColor);
            const MenuElement* lines[3] = {&m_Text1, &m_Text2, &m_Text3};
            const uint32_t ids[3] = {m_Text1ID, m_Text2ID, m_Text3ID};
            // Must stay in the order of the labels above: brightness, hue column, darkness row.
            // The numbers shown are the raw steps.
            const int32_t values[3] = {m_VColor, m_XColor, m_YColor};
            const uint32_t gold = CAPWithAlpha(0xFFD43800, alpha);
            for (int i = 0; i < 3; ++i) {
                CAPDrawText(capFont, lines[i]->m_Size.y, FONT_JUSTIFY_LEFT, rowColor, transform,
                            bx + lines[i]->m_Position.x, by + lines[i]->m_Position.y, MenuStringText(long(ids[i])));
                char text[16];
                std::snprintf(text, sizeof text, "%d", int(values[i]));
                // The element's width serves here as the x of the right edge, so the numbers line
                // up on the right at 409 from the row's base.
                CAPDrawText(capFont, lines[i]->m_Size.y, FONT_JUSTIFY_RIGHT, gold, transform, bx + lines[i]->m_Size.x,
                            by + lines[i]->m_Position.y, text);
            }
            centred(Tex(kTexArrow), m_Arrow1, rowColor, 0, 1, 0, 0, 1);
            centred(Tex(kTexArrow), m_Arrow2, rowColor);
            const ButtonIcons icons = BrightnessIcons();
            const float iconX[2] = {m_Arrow1.m_Position.x + m_Image5.m_Position.x,
                                    m_Arrow2.m_Position.x + m_Image5.m_Position.x};
            for (int i = 0; i < 2; ++i)
                CAPDrawCentred(Tex(icons.texture), white, transform, bx + iconX[i], by + m_Image5.m_Position.y, icons.w,
                               icons.h, icons.uv[i][0], icons.uv[i][1], icons.uv[i][2], icons.uv[i][3]);
            // The bar is first filled with the hue before brightness and then covered by its
            // texture, so the order of these two matters.
            corner(-1, m_Image3, CAPWithAlpha(m_SaturationColor & 0xFFFFFF00, alpha));
            corner(kTexEditColor, m_Image3, white);
            centred(Tex(kTexBrightnessShield), m_Image4, 0xFFFFFFFF);
            // The half step centres the cursor in its cell. Column 8 lies at 24 + 448 * 8.5 / 32 =
            // 143 from the row's base.
            const float cursorX = m_Image1.m_Position.x + m_Image1.m_Size.x * (float(m_XColor) + 0.5f) / 32.0f;
            const float cursorY = m_Image1.m_Position.y + m_Image1.m_Size.y * (float(m_YColor) + 0.5f) / 16.0f;
            const float w = m_Image2.m_Size.x, h = m_Image2.m_Size.y;
            CAPDrawCentred(Tex(kTexColorFill), m_SaturationColor, transform, bx + cursorX, by + cursorY, w, h);
            CAPDrawCentred(Tex(kTexColorReticle), rowColor, transform, bx + cursorX, by + cursorY, w, h);
            // Brightness has no half step: 0 sits on the bar's left edge and 10 at 118 + 260 * 10
            // / 25 = 222.
            const float barX = m_Image3.m_Position.x + m_Image3.m_Size.x * float(m_VColor) / 25.0f;
            CAPDrawCentred(Tex(kTexColorFill), m_ItemColor, transform, bx + barX, by + m_Image4.m_Position.y, w, h);
            CAPDrawCentred(Tex(kTexColorReticle), rowColor, transform, bx + barX, by + m_Image4.m_Position.y, w, h);
            break;
        }

        case eCAPMenuItemType_GridSelection: {
            // The backdrop's alpha is the integer part of the fade: it does not show.
            corner(-1, m_Background, uint32_t(int(alpha)) & 0xFF);
            // The neighbours are drawn first so that the gradients below cover them at the top and
            // bottom. An empty neighbour is left out, while an empty middle slot gets the
            // placeholder.
            if (CAPThumbnailTextures[1]) centred(CAPThumbnailTextures[1], m_ThumbnailElements[1], rowColor);
            if (CAPThumbnailTextures[2]) centred(CAPThumbnailTextures[2], m_ThumbnailElements[2], rowColor);
            centred(CAPThumbnailTextures[0] ? CAPThumbnailTextures[0] : Tex(kTexPlaceholder), m_ThumbnailElements[0],
                    rowColor);
            corner(kTexThumbnailGradient, m_Image1, rowColor, 0, 1, 1, 0);
            corner(kTexThumbnailGradient, m_Image2, rowColor);
            corner(kTexThumbnailExtents, m_Image3, rowColor);
            corner(kTexThumbnailExtents, m_Image4, rowColor, 1, 0, 0, 1);
            centred(Tex(kTexThumbnailGlow), m_Image5, rowColor);
            const CAPMenuData* row = getCurrentGridMenu();
            const int column = row ? row->m_GridCurrentSelection : 0, count = row ? row->m_GridCount : 0;
            // An arrow is shown only if there is a column on that side; without a current row both
            // counts are 0 and neither appears.
            if (column > 0) centred(Tex(kTexArrow), m_Arrow1, rowColor, 0, 1, 0, 0, 1);
            if (column < count - 1) centred(Tex(kTexArrow), m_Arrow2, rowColor);
            char text[16];
            // Rows count from 0 and columns from A, so row 2, column 1 reads "2-B"; a row with a
            // single choice shows its number alone.
            if (count > 1)
                std::snprintf(text, sizeof text, "%d-%c", int(m_GridRow), char('A' + column));
            else
                std::snprintf(text, sizeof text, "%d", int(m_GridRow));
            CAPDrawText(capFont, 14.0f, FONT_JUSTIFY_CENTER, rowColor, transform, bx + m_Text1.m_Position.x,
                        by + m_Text1.m_Position.y, text);
            break;
        }

        default: break;
    }
}
