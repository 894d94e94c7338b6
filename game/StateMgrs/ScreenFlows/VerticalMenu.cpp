// The main menu's list and its entries.
#include "game/StateMgrs/ScreenFlows/VerticalMenu.h"

#include <cstring>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

namespace {

// Builds and draws the main menu's lists from parallel tables indexed by menu mode: strings,
// counts, headers and first icons. VerticalMenu::init fills a fixed set of entries from them, and
// selection changes then switch the looks of two entries, pick the description and scroll the
// visible window. Each DynamicMenuItem works out its colours and bar width from the time since its
// last setAnim. Both classes read that time from the main menu screen's clock, and tickAnim must
// be called during a slide, because render only reads the offset and alpha it leaves. A list holds
// its entry names first and then the same number of descriptions.
const unsigned long MainMenuStrings[] = {0x80000BCC, 0x80000BCE, 0x80000BCF, 0x80000BD0, 0x80000BD1, 0x80000BD2,
                                         0x80000BD4, 0x80000BD6, 0x80000BD7, 0x80000BD8, 0x80000BD9, 0x8000405A};
const unsigned long ExhibitionStrings[] = {0x80000BDE, 0x80000BDF, 0x80000BE1, 0x80000BE2, 0x80000BE3,
                                           0x80000BE4, 0x80000BE5, 0x80000BE7, 0x80000BE8, 0x80000BE9};
const unsigned long StandardStrings[] = {0x80000BF0, 0x80000BF1, 0x80000BF2, 0x80000BF3,
                                         0x80000BF6, 0x80000BF7, 0x80000BF8, 0x80000BF9};
const unsigned long BrakmorMatchStrings[] = {0x80000BF0, 0x80000BF5, 0x80000BF1, 0x80000BF2, 0x80000BF3,
                                             0x80000BF6, 0x80000BFB, 0x80000BF7, 0x80000BF8, 0x80000BF9};
const unsigned long EliminationStrings[] = {0x80000BF5, 0x80000BF1, 0x80000BF2, 0x80000BF3,
                                            0x80000BFB, 0x80000BF7, 0x80000BF8, 0x80000BF9};
const unsigned long StoryStrings[] = {0x80002127, 0x80002128, 0x80011F09, 0x80011F0A};
const unsigned long DuelcastStrings[] = {
    0x80002102, 0x80002103, 0x80002104, 0x80002105, 0x80002106, 0x80002107, 0x80002108, 0x80002109,
    0x8000210A, 0x8000210B, 0x80006808, 0x80006809, 0x8000210E, 0x8000210F, 0x80002110, 0x80002111,
    0x80004040, 0x80004041, 0x80004042, 0x80004043, 0x80004044, 0x80004045, 0x80004046, 0x80004047,
    0x80004048, 0x80004049, 0x8000680A, 0x8000680B, 0x8000404C, 0x8000404D, 0x8000404E, 0x8000404F};
const unsigned long CAPStrings[] = {0x80002121, 0x80002122, 0x80002123, 0x80004050, 0x80004051, 0x80004052};
const unsigned long OptionsStrings[] = {0x8000212E, 0x8000212F, 0x80002130, 0x80002131, 0x80002132, 0x80002133};
const unsigned long OptionsSoundStrings[] = {0x80002135, 0x80002136, 0x80002137, 0x80002138,
                                             0x80002139, 0x8000213A, 0x8000213B, 0x8000213C};
const unsigned long OptionsGameplayStrings[] = {0x80006D87, 0x80006D88, 0x80008BAE, 0x80006D8A, 0x80000ACB,
                                                0x80006D8B, 0x80006D8C, 0x80008BAF, 0x80006D8E, 0x80000AD2};
const unsigned long ExtrasStrings[] = {0x80007705, 0x80007707, 0x80004054, 0x80007706, 0x80007708, 0x8000405A};

constexpr float kSlideSeconds = 0.15f;
constexpr float kSlideDistance = 90.0f;
constexpr float kLookSeconds = 0.15f;
constexpr float kBarWidth = 750.0f;
constexpr float kBarSeconds = 0.4f;
constexpr float kRowSpacing = 65.0f;

float Clamp01(float t) { return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t; }

// A layout-space rectangle drawn through the transform.
void DrawLayoutRect(uint32_t colour, s_texture* texture, const Transform2D& transform, float x, float y, float w,
                    float h) {
    DrawTransformedRect(colour, texture, &transform, LayoutToScreenX(x), LayoutToScreenY(y), LayoutToScreenW(w),
                        LayoutToScreenH(h), 0.0f, 0.0f, 1.0f, 1.0f, 1);
}

void DrawText(s_font* font, float height, uint32_t colour, float x, float y, const char* text) {
    if (!font || !text) return;
    s_font* old = CurrentFont;
    FontSet(font);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    FontSetHeight(height);
    DrawSetFlatColor(colour);
    // The position is converted from layout to screen here, while the height is used as given. No
    // transform is taken, so one passed to the menu's render moves the rectangles but not the
    // text.
    FontDrawString(LayoutToScreenX(x), LayoutToScreenY(y), text, 0);
    FontSet(old);
}

}  // namespace

// Each count is half the length of its list, the other half being descriptions. A count must
// change together with its list, or ChangeSelection picks the wrong description.
const unsigned char NumMenuStrings[eMenuMode_NUM] = {6, 5, 4, 5, 4, 2, 16, 3, 3, 4, 5, 0, 3, 0, 0};
const unsigned long MenuHeaders[eMenuMode_NUM] = {0x80000BCB, 0x80000BDD, 0x80000BEA, 0x80008B9E, 0x80000BEF,
                                                  0x80000BCE, 0x80000BCF, 0x80000BD0, 0x8000212D, 0x8000212E,
                                                  0x8000212F, 0,          0x80000BD2, 0x80000BD3, 0};
// The controls mode has no list: a menu initialised for it keeps the list it had.
const unsigned long* const MenuStringLists[eMenuMode_NUM] = {
    MainMenuStrings, ExhibitionStrings, StandardStrings,     BrakmorMatchStrings,
    EliminationStrings, StoryStrings,   DuelcastStrings,     CAPStrings,
    OptionsStrings,     OptionsSoundStrings, OptionsGameplayStrings, nullptr,
    ExtrasStrings,      MainMenuStrings, MainMenuStrings};
// The index in g_TextureNames of a mode's first icon; entry i uses this plus i. The sound options
// start at 26, so their four entries take 26 to 29.
const long MenuIconBase[eMenuMode_NUM] = {7, 13, 38, 42, 43, 21, 7, 18, 23, 26, 30, 0, 33, 7, 7};

// Positions matter here: MenuIconBase counts into this order, so a name inserted in the middle
// shifts the icons of the modes after it.
const char* const g_TextureNames[kMenuTextureCount] = {
    "ICON_HOLDER",     "IGSHAREDART_I29", "IGSHAREDART_I2B", "MENU_BASE",       "SELECTINHGHLGHT", "MENU_BASE_RED",
    "MENU_DIVIDER_Y",  "ICON_EXHIBITION", MAIN_MENU_ICON_ASCENTIA, MAIN_MENU_ICON_DUELCAST, "ICON_CREATEMODE",
    "ICON_OPTIONS",    "ICON_EXTRAS",     "ICONXHBTNSTNDRD", "ICNXHBTNTRNDTGT", "ICONEXHBTNSTLCG", EXHIBITION_ICON_BRAKMOR,
    "ICONEXHBTNLMNTN", "ICONCREATEMODHR", "ICONCREATEMODDT", "ICONCREATEMDDLT", "ICONEXHBTNLMNTN", "ICONONLINEOVRLL",
    "ICONPTNSSNDPTNS", "ICONOPTIONSGMPL", "ICONOPTNSCNTRLS", "ICNPTNSSNDPTNSM", "ICNPTNSSNDPTNSS", "ICNPTNSSNDPTNSC",
    "ICNPTNSSNDPTNS0", "ICNPTNSGMPLKNCK", "ICNPTNSGMPLSBTT", "ICNPTNSGMPLNTRN", "ICNP_INGAMEHELP", "ICON_EXTRAS",
    "ICONEXTRASCRDTS", "ICONEXTRSCHTCDS", "ICONXTRSNLCKBLS", "ICNXHBTNSTNDR11", "ICNXHBTNSTNDRDT", "ICNXHBTNSTNDRD4",
    "ICNXHBTNSTNDRDH", "ICNXHBTNSTNDR11", "ICNXHBTNTRNDTGT", "ICNXHBTNSTNDRDT", "ICNXHBTNSTNDRD4", "ICNXHBTNSTNDRDH"};

// Without a main menu screen the clock reads zero, so animations started then stay at their first
// moment.
float MainMenuClock() { return MainMenuScreenFlow::mScreen ? MainMenuScreenFlow::mScreen->mTime : 0.0f; }

// ---- DynamicMenuItem ----

void DynamicMenuItem::init(long x, long y) {
    // Every entry of a menu gets the same base; the menu's render spreads them into rows through
    // the offset.
    m_BasePosition = {float(x), float(y)};
    m_CurrentAnim = eDynamicMenuItemAnim_Lowlight;
    m_BorderHorizontalAnim[0] = {0.0f, 0.0f};
    m_BorderHorizontalAnim[1] = {0.0f, 0.0f};
    m_BorderHorizontalAnimTime = 0.0f;
    m_AnimStartTime = 0.0f;
    m_MasterAlpha = 1.0f;
    m_Circle = {{-6.0f, 0.0f}, {128.0f, 128.0f}};
    m_Icon = {{25.0f, 26.0f}, {64.0f, 64.0f}};
    m_Background = {{63.0f, 32.0f}, {650.0f, 64.0f}};
    // The bar's width starts at zero and is filled in from its track on each render.
    m_Border = {{0.0f, 32.0f}, {0.0f, 64.0f}};
    m_Text = {{98.0f, 90.0f}, {0.0f, 20.0f}};
    m_Shadow = {{98.0f, 90.0f}, {0.0f, 20.0f}};
    m_AnimOffsets = {0.0f, 0.0f};
    // The lock is cleared here, so an entry has to be locked after init, and setAnim called after
    // that for the locked look to show.
    m_IsLocked = 0;
}

DynamicMenuItem& DynamicMenuItem::operator=(const DynamicMenuItem& other) {
    if (this == &other) return *this;
    // The element rectangles and the offset are not copied: init gives every entry the same
    // rectangles, and the menu's render sets the offset before drawing.
    m_BasePosition = other.m_BasePosition;
    m_CurrentAnim = other.m_CurrentAnim;
    m_TextID = other.m_TextID;
    m_IconID = other.m_IconID;
    m_IsLocked = other.m_IsLocked;
    // The highlight bar goes with the look: a copy keeping its own track would show the bar of whatever
    // entry stood in its place in the menu before.
    m_BorderHorizontalAnim[0] = other.m_BorderHorizontalAnim[0];
    m_BorderHorizontalAnim[1] = other.m_BorderHorizontalAnim[1];
    m_BorderHorizontalAnimTime = other.m_BorderHorizontalAnimTime;
    // The copy shows its look's end colours.
    m_AnimStartTime = 0.0f;
    // Full alpha is only a starting value, as render overwrites it with the menu's alpha.
    m_MasterAlpha = 1.0f;
    return *this;
}

float DynamicMenuItem::getBorderWidth() const {
    // The track's own end time is its length, so a shortened track also finishes early.
    return InterpValue(m_BorderHorizontalAnim, MainMenuClock() - m_BorderHorizontalAnimTime,
                       m_BorderHorizontalAnim[1].m_time, 2);
}

void DynamicMenuItem::setAnim(eDynamicMenuItemAnim_t anim) {
    // The locked looks lie four places after their plain ones. The range check leaves Default
    // alone and keeps a look that is already locked from being shifted again.
    if (m_IsLocked && anim >= eDynamicMenuItemAnim_Highlight && anim <= eDynamicMenuItemAnim_Light)
        anim = eDynamicMenuItemAnim_t(anim + 4);
    // The width is read before the track is overwritten, so a bar caught in mid-move carries on
    // from where it is.
    const float width = getBorderWidth();
    const bool lit = anim == eDynamicMenuItemAnim_Highlight || anim == eDynamicMenuItemAnim_Highlight_Locked;
    const float ratio = width / kBarWidth;
    // The time follows the present width in both directions: a bar 375 wide takes 0.4 * 375 / 750
    // = 0.2 s. An empty bar would get no time at all, so it takes the full 0.4 s.
    const float duration = ratio > 0.0f ? kBarSeconds * ratio : kBarSeconds;
    m_BorderHorizontalAnim[0] = {0.0f, width};
    m_BorderHorizontalAnim[1] = {duration, lit ? kBarWidth : 0.0f};
    // The look and the bar start together but run on separate times: 0.15 s for the colours, up to
    // 0.4 s for the bar.
    const float now = MainMenuClock();
    m_BorderHorizontalAnimTime = now;
    m_AnimStartTime = now;
    m_CurrentAnim = anim;
}

// Progress from 0 to 1 over the look's 0.15 s. The colour getters refresh it themselves, and
// render reuses the value for the shadow's drop.
void DynamicMenuItem::Tick() { deltaTime = Clamp01((MainMenuClock() - m_AnimStartTime) / kLookSeconds); }

uint32_t DynamicMenuItem::Colour(float grey, float a) {
    // Each call overwrites these two members, so they hold only the last colour worked out. The
    // fade cuts down to whole numbers: grey 153 at alpha 255 and master alpha 0.5 packs to
    // 0x9999997F.
    color = long(grey);
    alpha = long(a * m_MasterAlpha);
    const uint32_t g = uint32_t(color < 0 ? 0 : color > 255 ? 255 : color);
    const uint32_t al = uint32_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    return g << 24 | g << 16 | g << 8 | al;
}

uint32_t DynamicMenuItem::getMainTextColor() {
    // A look starts from the resting colour of its opposite, not from the colour on screen:
    // Highlight goes from 153 to 255 and Lowlight back, passing 204 halfway. Unlight and Light
    // keep the grey and fade the alpha out and in. Locked text stays at grey 102 whether or not it
    // is selected.
    Tick();
    const float t = deltaTime;
    switch (m_CurrentAnim) {
        case eDynamicMenuItemAnim_Highlight: return Colour(float(long(153.0f + 102.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Lowlight: return Colour(float(long(255.0f - 102.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Unlight: return Colour(153.0f, float(long(255.0f - 255.0f * t)));
        case eDynamicMenuItemAnim_Light: return Colour(153.0f, float(long(255.0f * t)));
        case eDynamicMenuItemAnim_Highlight_Locked:
        case eDynamicMenuItemAnim_Lowlight_Locked: return Colour(102.0f, 255.0f);
        case eDynamicMenuItemAnim_Unlight_Locked: return Colour(102.0f, float(long(255.0f - 255.0f * t)));
        case eDynamicMenuItemAnim_Light_Locked: return Colour(102.0f, float(long(255.0f * t)));
        default: return Colour(255.0f, 0.0f);
    }
}

uint32_t DynamicMenuItem::getShadowTextColor() {
    Tick();
    const float t = deltaTime;
    switch (m_CurrentAnim) {
        case eDynamicMenuItemAnim_Highlight: return Colour(0.0f, float(long(255.0f * t)));
        case eDynamicMenuItemAnim_Lowlight: return Colour(0.0f, float(long(255.0f - 255.0f * t)));
        // A locked entry's shadow changes its grey instead of its alpha. At rest it is 102, the
        // same as the text and in the same place, so it cannot be told apart; when selected it
        // darkens to black.
        case eDynamicMenuItemAnim_Highlight_Locked: return Colour(float(long(102.0f - 102.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Lowlight_Locked: return Colour(float(long(102.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Unlight_Locked:
        case eDynamicMenuItemAnim_Light_Locked: return Colour(102.0f, 0.0f);
        default: return Colour(0.0f, 0.0f);
    }
}

uint32_t DynamicMenuItem::getIconColor() {
    Tick();
    const float t = deltaTime;
    switch (m_CurrentAnim) {
        case eDynamicMenuItemAnim_Highlight:
        // A locked entry's icon lights up like any other; only its text, shadow and background
        // show the lock.
        case eDynamicMenuItemAnim_Highlight_Locked: return Colour(float(long(128.0f + 127.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Lowlight:
        case eDynamicMenuItemAnim_Lowlight_Locked: return Colour(float(long(255.0f - 127.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Unlight:
        case eDynamicMenuItemAnim_Unlight_Locked: return Colour(128.0f, float(long(255.0f - 255.0f * t)));
        case eDynamicMenuItemAnim_Light:
        case eDynamicMenuItemAnim_Light_Locked: return Colour(128.0f, float(long(255.0f * t)));
        default: return Colour(255.0f, 0.0f);
    }
}

uint32_t DynamicMenuItem::getBackgroundColor() {
    Tick();
    const float t = deltaTime;
    switch (m_CurrentAnim) {
        case eDynamicMenuItemAnim_Highlight: return Colour(float(long(128.0f + 127.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Lowlight: return Colour(float(long(255.0f - 127.0f * t)), 255.0f);
        // A locked background stops at 128 + 76 = 204 instead of 255, so a selected locked entry
        // stays dimmer. The highlight bar is drawn in this colour too.
        case eDynamicMenuItemAnim_Highlight_Locked: return Colour(float(long(128.0f + 76.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Lowlight_Locked: return Colour(float(long(204.0f - 76.0f * t)), 255.0f);
        case eDynamicMenuItemAnim_Unlight:
        case eDynamicMenuItemAnim_Unlight_Locked: return Colour(128.0f, float(long(255.0f - 255.0f * t)));
        case eDynamicMenuItemAnim_Light:
        case eDynamicMenuItemAnim_Light_Locked: return Colour(128.0f, float(long(255.0f * t)));
        default: return Colour(255.0f, 0.0f);
    }
}

void DynamicMenuItem::render(const Transform2D& transform, float menuAlpha) {
    // Slots past the end of the list carry the Default look and are skipped.
    if (m_CurrentAnim == eDynamicMenuItemAnim_Default) return;
    // This has to be set before the colour getters run, because Colour multiplies it into the
    // alpha.
    m_MasterAlpha = menuAlpha;
    s_texture* const* textures = MainMenuScreenFlow::g_Texture;
    const float ox = m_BasePosition.x + m_AnimOffsets.x, oy = m_BasePosition.y + m_AnimOffsets.y;
    auto at = [&](const MenuElement& e, float w, s_texture* texture, uint32_t colour) {
        DrawLayoutRect(colour, texture, transform, ox + e.m_Position.x, oy + e.m_Position.y, w, e.m_Size.y);
    };

    const uint32_t background = getBackgroundColor();
    // Drawn from back to front: background, bar, circle, shadow, text and then icon.
    at(m_Background, m_Background.m_Size.x, textures[3], background);
    m_Border.m_Size.x = getBorderWidth();
    at(m_Border, m_Border.m_Size.x, textures[4], background);
    const uint32_t icon = getIconColor();
    at(m_Circle, m_Circle.m_Size.x, textures[0], icon);

    const char* text = MenuStringText(long(m_TextID));
    const uint32_t shadow = getShadowTextColor();
    // The low byte is the alpha, so a fully faded shadow costs no text drawing.
    if ((shadow & 0xFF) != 0) {
        // The shadow slides out from under the text as the entry lights up and back in as it dims.
        // Halfway, a drop of 1 moves it 2 layout units down; fully lit, it sits 4 below.
        float drop = 0.0f;
        if (m_CurrentAnim == eDynamicMenuItemAnim_Highlight || m_CurrentAnim == eDynamicMenuItemAnim_Highlight_Locked)
            drop = 2.0f * deltaTime;
        else if (m_CurrentAnim == eDynamicMenuItemAnim_Lowlight || m_CurrentAnim == eDynamicMenuItemAnim_Lowlight_Locked)
            drop = 2.0f - 2.0f * deltaTime;
        // The drop is in drawing units: twice that in the layout space.
        DrawText(MainMenuScreenFlow::MenuSelectionFont, 20.0f, shadow, ox + m_Shadow.m_Position.x,
                 oy + m_Shadow.m_Position.y + 2.0f * drop, text);
    }
    DrawText(MainMenuScreenFlow::MenuSelectionFont, 20.0f, getMainTextColor(), ox + m_Text.m_Position.x,
             oy + m_Text.m_Position.y, text);
    // The index is unsigned, so this one comparison also rejects an ID that started out negative.
    if (m_IconID < static_cast<unsigned long>(kMenuTextureCount))
        at(m_Icon, m_Icon.m_Size.x, textures[m_IconID], icon);
}

// ---- VerticalMenu ----

void VerticalMenu::init(eMenuMode_t mode, long selection) {
    m_BasePosition = {0.0f, 0.0f};
    m_MenuBasePosition = {86.0f, 130.0f};
    m_Title = {{117.0f, 156.0f}, {0.0f, 28.0f}};
    m_Divider1 = {{49.0f, 143.0f}, {750.0f, 16.0f}};
    m_Divider2 = {{49.0f, 491.0f}, {750.0f, 16.0f}};
    m_Description = {{111.0f, 550.0f}, {400.0f, 16.0f}};
    scrollBarBase = {{60.0f, 150.0f}, {32.0f, 350.0f}};
    scrollBarAnim = scrollBarBase;
    m_AnimOffsets = {0.0f, 0.0f};
    m_Alpha = 1.0f;
    m_Selection = selection;
    m_CurrentMenu = mode;
    // This also clears the bars, the locks and the looks left by the previous mode, so it must
    // come before the setAnim calls below.
    for (DynamicMenuItem& item : m_MenuItems) item.init(long(m_MenuBasePosition.x), long(m_MenuBasePosition.y));

    // A mode outside the tables falls back to the NONE row.
    const int modeIndex = mode >= 0 && mode < eMenuMode_NUM ? int(mode) : int(eMenuMode_NONE);
    if (MenuStringLists[modeIndex]) m_MenuStrings = MenuStringLists[modeIndex];
    const long count = m_MenuStrings ? NumMenuStrings[modeIndex] : 0;
    m_TitleText = MenuHeaders[modeIndex];
    // The loop covers the whole array, not just the list, so entries left over from a longer menu
    // are switched off.
    for (long i = 0; i < kMenuMaxItems; ++i) {
        DynamicMenuItem& item = m_MenuItems[i];
        if (i < count) {
            item.setAnim(i == selection ? eDynamicMenuItemAnim_Highlight : eDynamicMenuItemAnim_Lowlight);
            item.setString(m_MenuStrings[i]);
            item.m_IconID = static_cast<unsigned long>(MenuIconBase[modeIndex] + i);
        } else {
            item.setAnim(eDynamicMenuItemAnim_Default);
        }
    }
    // No description shows after init, even for the selected entry; setSelection with the same
    // index fills it in.
    m_DescriptionText = 0;
    m_NumItems = count;
    m_FirstVisible = 0;
    m_NumVisible = count < kMenuMaxVisible ? count : kMenuMaxVisible;
    // Scrolls just far enough to show the selection as the last row: with 5 visible rows and
    // selection 6 the window starts at 6 - 5 + 1 = 2.
    if (selection >= m_NumVisible) m_FirstVisible = selection - m_NumVisible + 1;

    g_MenuScrollBar.SetPosition(scrollBarBase.m_Position.x, scrollBarBase.m_Position.y);
    g_MenuScrollBar.SetSize(scrollBarBase.m_Size.x, scrollBarBase.m_Size.y);
    g_MenuScrollBar.SetNumNotches(count);
    g_MenuScrollBar.SetNotch(selection);
    // The scroll bar is shared, so it is set up for each menu and made fully transparent when the
    // whole list fits.
    g_MenuScrollBar.SetAlpha(count > m_NumVisible ? 255 : 0);
}

void VerticalMenu::ChangeSelection(long index) {
    // The old entry is dimmed before the new one is lit, so choosing the same index again leaves
    // it highlighted. Neither index is checked here; the callers keep both within the array.
    m_MenuItems[m_Selection].setAnim(eDynamicMenuItemAnim_Lowlight);
    m_Selection = index;
    m_MenuItems[m_Selection].setAnim(eDynamicMenuItemAnim_Highlight);
    // Past the list there is no description to show.
    m_DescriptionText = m_MenuStrings && index < m_NumItems ? m_MenuStrings[index + m_NumItems] : 0;
    // The window moves only when the selection leaves it, and then by the least that brings it
    // back into view.
    if (index < m_FirstVisible) m_FirstVisible = index;
    if (index >= m_FirstVisible + m_NumVisible) m_FirstVisible = index - m_NumVisible + 1;
    if (m_FirstVisible < 0) m_FirstVisible = 0;
    g_MenuScrollBar.SetNotch(index);
}

void VerticalMenu::setSelection(long index) {
    // The limit is the size of the array, not of the list, so a slot past the list can be
    // selected.
    if (index < 0 || index >= kMenuMaxItems) return;
    // ChangeSelection uses the old selection as an index, so one outside the array is replaced
    // first.
    if (m_Selection < 0 || m_Selection >= kMenuMaxItems) m_Selection = index;
    ChangeSelection(index);
}

void VerticalMenu::selectionUp() {
    if (m_Selection > 0) ChangeSelection(m_Selection - 1);
}

void VerticalMenu::selectionDown() {
    // The selection stops at the last entry. In an empty list the limit is -1, so nothing happens.
    if (m_Selection < m_NumItems - 1) ChangeSelection(m_Selection + 1);
}

void VerticalMenu::setAnim(eVerticalMenuAnim_t anim) {
    m_CurrentAnim = anim;
    m_WipeAnimStartTime = MainMenuClock();
    // Ticking at once puts the offset and alpha at the slide's start, so a render before the next
    // tick does not show the previous slide's values.
    tickAnim();
    // When the whole list fits, the scroll bar stays hidden; animating its alpha to 255 would
    // bring it up.
    if (m_NumItems <= m_NumVisible) return;
    const s_Vector2 rest = scrollBarBase.m_Position;
    const s_Vector2 left = {rest.x - kSlideDistance, rest.y}, right = {rest.x + kSlideDistance, rest.y};
    switch (anim) {
        case eVerticalMenuAnim_OffLeft:
            g_MenuScrollBar.AnimatePosition(rest, left, kSlideSeconds);
            g_MenuScrollBar.AnimateAlpha(255, 0, kSlideSeconds);
            break;
        case eVerticalMenuAnim_OnLeft:
            g_MenuScrollBar.AnimatePosition(left, rest, kSlideSeconds);
            g_MenuScrollBar.AnimateAlpha(0, 255, kSlideSeconds);
            break;
        case eVerticalMenuAnim_OffRight:
            g_MenuScrollBar.AnimatePosition(rest, right, kSlideSeconds);
            g_MenuScrollBar.AnimateAlpha(255, 0, kSlideSeconds);
            break;
        case eVerticalMenuAnim_OnRight:
            g_MenuScrollBar.AnimatePosition(right, rest, kSlideSeconds);
            g_MenuScrollBar.AnimateAlpha(0, 255, kSlideSeconds);
            break;
        default: break;
    }
}

int VerticalMenu::tickAnim() {
    const float t = Clamp01((MainMenuClock() - m_WipeAnimStartTime) / kSlideSeconds);
    deltaTime = t;
    switch (m_CurrentAnim) {
        // The off slides move from rest to 90 units away while fading out, and the on slides cover
        // the distance back to rest while fading in. After 0.075 s of OffLeft, t is 0.5, the
        // offset -45 and the alpha 0.5.
        case eVerticalMenuAnim_OffLeft: m_AnimOffsets.x = -kSlideDistance * t; m_Alpha = 1.0f - t; break;
        case eVerticalMenuAnim_OnLeft: m_AnimOffsets.x = kSlideDistance - kSlideDistance * t; m_Alpha = t; break;
        case eVerticalMenuAnim_OffRight: m_AnimOffsets.x = kSlideDistance * t; m_Alpha = 1.0f - t; break;
        case eVerticalMenuAnim_OnRight: m_AnimOffsets.x = -kSlideDistance + kSlideDistance * t; m_Alpha = t; break;
        default: break;
    }
    // Returns 1 once the 0.15 s have passed and goes on doing so until another setAnim restarts
    // the time.
    return t >= 1.0f ? 1 : 0;
}

void VerticalMenu::render(const Transform2D& transform) {
    const long slideX = long(m_AnimOffsets.x);
    for (long r = 0; r < m_NumVisible; ++r) {
        const long index = m_FirstVisible + r;
        if (index < 0 || index >= kMenuMaxItems) break;
        // Rows are counted from the top of the window, not of the list: the fourth visible row
        // lies 195 units down, whichever entry it shows.
        m_MenuItems[index].setOffset(slideX, long(kRowSpacing * float(r)));
        m_MenuItems[index].render(transform, m_Alpha);
    }

    // The title, the description and the dividers share the menu's alpha, so they fade together
    // with the entries during a slide.
    const uint32_t white = 0xFFFFFF00u | (uint32_t(long(255.0f * m_Alpha)) & 0xFF);
    if (m_TitleText)
        DrawText(MainMenuScreenFlow::MenuTitleFont, 28.0f, white, m_Title.m_Position.x + float(slideX),
                 m_Title.m_Position.y, MenuStringText(long(m_TitleText)));

    if (m_DescriptionText && MainMenuScreenFlow::MenuDescriptionFont) {
        s_font* old = CurrentFont;
        // The description's font and height are set before the wrap, so the lines are broken with
        // them in force. DrawText sets the font again, which is why the old one is restored first.
        FontSet(MainMenuScreenFlow::MenuDescriptionFont);
        FontSetHeight(16.0f);
        // strncpy adds no terminator when it cuts a long text; the cleared buffer keeps its last
        // byte zero.
        std::memset(strbuffer, 0, sizeof strbuffer);
        if (const char* text = MenuStringText(long(m_DescriptionText))) {
            int32_t lines = 0;
            const char* wrapped = FontWordWrapStringMetaNoAlloc(text, m_Description.m_Size.x, &lines, 0);
            // A description longer than the buffer is cut.
            std::strncpy(strbuffer, wrapped ? wrapped : "", sizeof strbuffer - 1);
        }
        FontSet(old);
        DrawText(MainMenuScreenFlow::MenuDescriptionFont, 16.0f, white, m_Description.m_Position.x + float(slideX),
                 m_Description.m_Position.y, strbuffer);
    }

    const uint32_t divider = 0xFFFFFF00u | (uint32_t(long(255.0f * m_Alpha)) & 0xFF);
    for (const MenuElement* d : {&m_Divider1, &m_Divider2})
        DrawLayoutRect(divider, MainMenuScreenFlow::g_Texture[6], transform,
                       m_BasePosition.x + float(slideX) + d->m_Position.x, m_BasePosition.y + d->m_Position.y,
                       d->m_Size.x, d->m_Size.y);
}

VerticalMenu& VerticalMenu::operator=(const VerticalMenu& other) {
    if (this == &other) return *this;
    // The layout rectangles, the menu mode and the running slide are not copied, so the target
    // must have been through init itself. The shared scroll bar is not touched either.
    m_BasePosition = other.m_BasePosition;
    m_TitleText = other.m_TitleText;
    m_DescriptionText = other.m_DescriptionText;
    m_Alpha = other.m_Alpha;
    m_FirstVisible = other.m_FirstVisible;
    m_Selection = other.m_Selection;
    m_NumVisible = other.m_NumVisible;
    m_NumItems = other.m_NumItems;
    m_MenuStrings = other.m_MenuStrings;
    // The entries go through their own assignment, so each one keeps its bar track but drops the
    // fade of its look.
    for (int i = 0; i < kMenuMaxItems; ++i) m_MenuItems[i] = other.m_MenuItems[i];
    // The copy stands at its resting place even if the source was sliding, but it keeps the
    // source's alpha until its own next tick.
    m_AnimOffsets.x = 0.0f;
    return *this;
}
