// The campaign hub: layout, slides, menu input and drawing (see the header).
#include "game/GameGame/Story/StoryHUB.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameSettings.h"
#include "game/LoadSave/LoadSave.h"
#include "game/StateMgrs/LoadSaveFlow.h"
#include "game/StateMgrs/UISounds.h"

// Runs the campaign hub as a small state machine. Init loads the art and fonts, starts the render
// task and lays the elements out at their resting places; Tick then moves between sliding, menu
// input, saving, options and the quit question through m_DrawMode. Render draws from the same
// members that Tick changes: the resting places plus the two slide offsets, the stripe time and
// the selection. m_Enabled gates both Tick and Render, and Deinit or the destructor releases what
// Init loaded.
StoryHUBClass StoryHUB;

namespace {

// The bar's direction (4 degrees below the horizontal) and its normal.
constexpr float kUx = 0.99756f, kUy = 0.06976f;
// This is the direction turned by a right angle, so the two have a dot product of 0.
constexpr float kVx = -0.06976f, kVy = 0.99756f;
// Four degrees in radians. kUx and kUy are the cosine and sine of the same angle, so these
// constants have to change together or the sprites no longer line up with the bar.
constexpr float kRotation = -0.0698132f;
// Distance moved per Tick: a 640-wide screen takes 20 ticks to cross.
constexpr float kSlideStep = 32.0f;
constexpr float kStripeWrap = 48.0f;
constexpr uint32_t kTextColor = 0xE9EAE4FFu;
constexpr uint32_t kLargeTextColor = 0xE9EAE464u;
constexpr uint32_t kAccept = 0x2000;
// Either bit of a mask is enough to step the carousel.
constexpr uint32_t kLeft = 0x01 | 0x10;
constexpr uint32_t kRight = 0x02 | 0x20;

// The order matters outside the menu: the values index kOptionIcons, are added to
// kStoryHubOptionNames to find the text, and are what the story flow reads from m_Selection.
enum eHubSelection { eHub_Continue = 0, eHub_Save = 1, eHub_Options = 2, eHub_Quit = 3, eHub_Count = 4 };
// The carousel icon of each option.
constexpr uint32_t kOptionIcons[eHub_Count] = {10, 12, 11, 9};

// Moves a point u along the bar and v across it. With u = -96 and v = 0 the point shifts by about
// -95.8 in x and -6.7 in y, so pieces placed this way stay on the slope.
s_Vector3 Along(float x, float y, float u, float v = 0.0f) {
    return {x + u * kUx + v * kVx, y + u * kUy + v * kVy, 0.0f, 0.0f};
}

void Place(HUD_SpriteElement& e, const s_Vector3& at, float w, float h, uint32_t sprite) { e.Set(at.x, at.y, w, h, sprite); }

}  // namespace

void HUBRenderThread(s_thread*, void*) { StoryHUB.Render(); }

StoryHUBClass::StoryHUBClass() = default;

StoryHUBClass::~StoryHUBClass() { ReleaseResources(); }

void StoryHUBClass::Init() {
    m_Selection = 0;
    // Stays 0 until the resources and layout are in place, because Render returns at once on 0.
    m_Enabled = 0;
    m_StripeTime = 0.0f;
    m_DrawMode = eScreenMode_Initialize;
    m_Depth = 0;
    // Each resource is loaded only when its pointer is null, so a second Init without Deinit
    // reuses what is there.
    if (!m_HubSprites) {
        m_HubSprites = SpriteLoad("STORYHUB1", nullptr);
        // The hub is drawn without its art rather than stopping the game.
        if (!m_HubSprites) DEBUG_PRINT("StoryHUB: missing %s\n", "STORYHUB1");
    }
    if (!m_MainFont) {
        m_MainFont = FontLoad("EUROSTILE18", nullptr);
        QOR_ASSERT_MSG(m_MainFont, "m_MainFont", "StoryHUB", __LINE__, "Failed to load font: %s\n", "EUROSTILE18");
    }
    // The same font name is loaded through a second pointer, which ReleaseResources frees on its
    // own.
    if (!m_LargeFont) {
        m_LargeFont = FontLoad("EUROSTILE18", nullptr);
        QOR_ASSERT_MSG(m_LargeFont, "m_LargeFont", "StoryHUB", __LINE__, "Failed to load font: %s\n", "EUROSTILE18");
    }
    if (!m_HelpFont) {
        m_HelpFont = FontLoad("DUTY_BD12", nullptr);
        // The help slot carries no text, so the hub is drawn without this font.
        if (!m_HelpFont) DEBUG_PRINT("StoryHUB: missing %s\n", "DUTY_BD12");
    }
    if (!m_HubThread)
        m_HubThread = ThreadInsertPriorityDebug("HUBRenderThread", nullptr, nullptr, HUBRenderThread, nullptr,
                                                kStoryHubPriority);
    Layout();
    m_Enabled = 1;
    const float W = float(DrawContext.screenSize.x);
    // The top group starts one screen width to the right and the bottom group the same distance
    // below. Using the width on both axes makes both slides end on the same tick.
    m_TopOffset = {W, 0.0f};
    m_BottomOffset = {0.0f, W};
}

// Sets resting places only; Render adds the slide offsets, so nothing here has to change while the
// hub moves.
void StoryHUBClass::Layout() {
    const float W = float(DrawContext.screenSize.x), H = float(DrawContext.screenSize.y);
    const float cx = float(DrawContext.screenCenter.x);
    Place(m_ConstructionStripesBottom, Along(cx, H - 24.0f, -240.0f), 240.0f, 32.0f, 6);
    // On a 640 by 480 screen this is about (384.6, 398). The side pieces, selection box, arrows
    // and icons are all placed from it.
    const s_Vector3 Centre = {W - 256.0f * kUx, H - 82.0f, 0.0f, 0.0f};
    Place(m_MenuCenter, Centre, 128.0f, 128.0f, 1);
    // 96 is half the centre's width of 128 plus half this piece's 64, so the pieces meet edge to
    // edge about their centres. The name plate's 112 comes the same way from 192 and 32.
    Place(m_MenuLeft, Along(Centre.x, Centre.y, -96.0f), 64.0f, 128.0f, 0);
    Place(m_MenuRight, Along(Centre.x, Centre.y, 96.0f), 64.0f, 128.0f, 2);
    const s_Vector3 Plate = {W - 128.0f * kUx, 56.0f, 0.0f, 0.0f};
    Place(m_NamePlateCenter, Plate, 192.0f, 64.0f, 4);
    Place(m_NamePlateLeft, Along(Plate.x, Plate.y, -112.0f), 32.0f, 64.0f, 3);
    Place(m_NamePlateRight, Along(Plate.x, Plate.y, 112.0f), 32.0f, 64.0f, 3);
    Place(m_TrussTop, Along(cx, 0.0f, -320.0f), 64.0f, 64.0f, 5);
    Place(m_TrussBottom, Along(cx, H, -320.0f), 64.0f, 64.0f, 5);
    const s_Vector3 Box = Along(Centre.x, Centre.y, -192.0f, 10.0f);
    Place(m_SelectionBox, Box, 128.0f, 96.0f, 7);
    Place(m_LeftArrow, Along(Box.x, Box.y, -40.0f, 20.0f), 128.0f, 32.0f, 8);
    Place(m_RightArrow, Along(Box.x, Box.y, 40.0f, 20.0f), 128.0f, 32.0f, 8);
    // The three icons sit at -128, 0 and 128 along the bar from the box. The sprite given here is
    // a placeholder that Render replaces each time it draws.
    for (int i = 0; i < 3; ++i)
        Place(m_Icons[i], Along(Box.x, Box.y, 128.0f * float(i - 1)), 128.0f, 96.0f, kOptionIcons[0]);
    m_SmallText.m_Position = {400.0f, 348.0f, 0.0f, 0.0f};
    m_SmallText.m_TextSize = 36.0f;
    m_HelpText.m_Position = {395.535f, 395.883f, 0.0f, 0.0f};
    m_HelpText.m_TextSize = 22.0f;
    m_LargeText.m_Position = {210.0f, 300.0f, 0.0f, 0.0f};
    m_LargeText.m_TextSize = 50.0f;
    m_NameText.m_Position = {Plate.x, Plate.y + 14.0f, 0.0f, 0.0f};
    m_NameText.m_TextSize = 30.0f;
    m_HelpText.m_Text[0] = 0;
    m_NameText.m_Text[0] = 0;
}

// Moves both offsets one step and reports whether both are exactly 0. A width of 640 arrives on
// tick 20; a width of 650 goes 10, then -22, and is set to 0 on tick 22.
bool StoryHUBClass::SlideIn() {
    // The flag plays the sound once per slide: it is cleared here, and Tick sets it again when a
    // slide has finished.
    if (m_PlayWipeSound) {
        PlayUISound(EUISound_HubWipe);
        m_PlayWipeSound = 0;
    }
    for (float* Value : {&m_TopOffset.x, &m_BottomOffset.y}) {
        if (*Value > 0.0f)
            *Value -= kSlideStep;
        else
            *Value = 0.0f;
    }
    return m_TopOffset.x == 0.0f && m_BottomOffset.y == 0.0f;
}

// The reverse of SlideIn: an offset that steps past the width is set back to it on the next tick,
// so the exact comparison below does come true.
bool StoryHUBClass::SlideOut() {
    if (m_PlayWipeSound) {
        PlayUISound(EUISound_HubWipe);
        m_PlayWipeSound = 0;
    }
    const float W = float(DrawContext.screenSize.x);
    for (float* Value : {&m_TopOffset.x, &m_BottomOffset.y}) {
        if (*Value < W)
            *Value += kSlideStep;
        else
            *Value = W;
    }
    return m_TopOffset.x == W && m_BottomOffset.y == W;
}

// Render adds this value to the stripes' place along the bar. At half a unit per call the cycle
// takes 96 calls; 48 itself is kept and the next call gives 0.5.
void StoryHUBClass::ScrollStripes() {
    m_StripeTime += 0.5f;
    if (m_StripeTime > kStripeWrap) m_StripeTime -= kStripeWrap;
}

void StoryHUBClass::MenuInput() {
    // Left and right also react to button repeat, while accept below needs a new press, so holding
    // accept does not choose again.
    const uint32_t Pressed = PadAny.bnew | PadAny.brepeat;
    // Holding accept blocks left and right. When both arrive in one frame, the tests fall through
    // to the accept branch.
    const bool AcceptHeld = (PadAny.bdown & kAccept) != 0;
    if ((Pressed & kLeft) && !AcceptHeld) {
        PlayUISound(EUISound_Previous);
        // Wraps from the first option to the last; the right branch wraps the other way.
        m_Selection = m_Selection <= 0 ? eHub_Quit : m_Selection - 1;
    } else if ((Pressed & kRight) && !AcceptHeld) {
        PlayUISound(EUISound_Next);
        m_Selection = m_Selection >= eHub_Quit ? eHub_Continue : m_Selection + 1;
    } else if (PadAny.bnew & kAccept) {
        PlayUISound(EUISound_Accept);
        // PadAny merges the pads, so the ports are searched for the one that pressed. The number
        // is stored from 1, the lowest port wins, and 0 means that none was found.
        int32_t Last = 0;
        for (int Port = 0; Port < 4; ++Port) {
            if (Pad[Port].bnew & kAccept) {
                Last = Port + 1;
                break;
            }
        }
        g_StoryModeManager.m_LastActiveController = Last;
        switch (m_Selection) {
            case eHub_Continue: m_DrawMode = eScreenMode_Deinitialize; break;
            case eHub_Save: m_DrawMode = eScreenMode_SaveIdle; break;
            case eHub_Options: m_DrawMode = eScreenMode_OptionsSubScreenInit; break;
            // Quit skips the question when m_Saved is set.
            default: m_DrawMode = m_Saved ? eScreenMode_Deinitialize : eScreenMode_ConfirmExit; break;
        }
    }
}

// Runs one step of the current mode and returns 1 only when the closing slide has finished. The
// modes that wait on something stay in place until it reports that it is done.
int StoryHUBClass::Tick() {
    if (!m_Enabled) return 0;
    switch (m_DrawMode) {
        case eScreenMode_Initialize:
            if (SlideIn()) {
                m_PlayWipeSound = 1;
                // Cleared after every slide in, so quitting asks again unless the save option has
                // been used since then.
                m_Saved = 0;
                m_DrawMode = eScreenMode_Normal;
            }
            break;
        case eScreenMode_Normal:
            MenuInput();
            ScrollStripes();
            break;
        case eScreenMode_OptionsSubScreenInit:
            if (SlideOut()) {
                m_PlayWipeSound = 1;
                // No port seen accepting (a merged press) falls back to the first controller.
                const int32_t Last = g_StoryModeManager.m_LastActiveController;
                OptionsMenu.Init(Last >= 1 && Last <= 4 ? Last - 1 : 0);
                OptionsMenu.m_Enabled = 1;
                m_DrawMode = eScreenMode_OptionsSubScreenIdle;
            }
            break;
        case eScreenMode_OptionsSubScreenIdle:
            if (OptionsMenu.Tick()) {
                // Settings are written only if they changed; otherwise the hub slides straight
                // back in.
                m_DrawMode = g_GameSettings.Changed() ? eScreenMode_OptionsSubScreenExit : eScreenMode_Initialize;
                OptionsMenu.m_Enabled = 0;
            }
            break;
        case eScreenMode_OptionsSubScreenExit:
            // Called again each tick with the same m_State until it returns nonzero.
            if (g_LoadSaveFlow.run(m_State, m_Depth + 1, SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_GameSettings)) {
                m_Saved = 1;
                m_DrawMode = eScreenMode_Initialize;
            }
            break;
        case eScreenMode_SaveIdle:
            if (g_LoadSaveFlow.run(m_State, m_Depth + 1, SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_All)) {
                m_Saved = 1;
                // The hub never slid out for this save, so it returns directly to the menu. Going
                // through Initialize would also clear m_Saved.
                m_DrawMode = eScreenMode_Normal;
            }
            ScrollStripes();
            break;
        case eScreenMode_ConfirmExit:
            // An answer of 0 keeps this mode, so the question runs again next tick. Any other
            // answer except yes goes back to the menu.
            if (const int Answer = GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, "",
                                              MenuStringText(long(kStoryHubQuitQuestion)), eDialogResult_None))
                m_DrawMode = Answer == eDialogResult_Yes ? eScreenMode_Deinitialize : eScreenMode_Normal;
            break;
        case eScreenMode_Deinitialize:
            if (SlideOut()) {
                m_PlayWipeSound = 1;
                m_DrawMode = eScreenMode_Initialize;
                // With the hub disabled, later ticks return 0 until Init is called again, so the
                // caller sees the 1 once.
                m_Enabled = 0;
                return 1;
            }
            break;
        default:
            break;
    }
    return 0;
}

// Every pointer is set to null after its release, so the destructor can follow Deinit without
// freeing twice and a later Init loads again.
void StoryHUBClass::ReleaseResources() {
    if (m_HubSprites) SpriteFree(m_HubSprites);
    m_HubSprites = nullptr;
    if (m_HubThread) ThreadKill(m_HubThread);
    m_HubThread = nullptr;
    // The loop takes the members' addresses so that clearing reaches the members and not copies.
    for (s_font** Font : {&m_MainFont, &m_LargeFont, &m_HelpFont}) {
        if (*Font) FontFree(*Font);
        *Font = nullptr;
    }
}

void StoryHUBClass::Deinit() { ReleaseResources(); }

void StoryHUBClass::SetOptionName() {
    // A selection out of range falls back to the first option, so the string id stays within the
    // four names: selection 2 gives 0x80000ADD.
    const int32_t Selection = m_Selection >= 0 && m_Selection < eHub_Count ? m_Selection : 0;
    const char* Name = MenuStringText(long(kStoryHubOptionNames + uint32_t(Selection)));
    // A longer name is cut to the slot.
    std::strncpy(m_SmallText.m_Text, Name ? Name : "", sizeof m_SmallText.m_Text - 1);
    // strncpy writes no terminator when the name fills the slot, so one is set here.
    m_SmallText.m_Text[sizeof m_SmallText.m_Text - 1] = 0;
    std::memcpy(m_LargeText.m_Text, m_SmallText.m_Text, sizeof m_LargeText.m_Text);
}

// Each draw setting is saved before it is changed and put back at the end, so that other drawing
// finds the state as it was.
void StoryHUBClass::Render() {
    if (!m_Enabled) return;
    const uint32_t OldProj = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t OldComb = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const uint32_t OldWrap = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    const uint32_t OldColor = DrawSetFlatColor(0xFFFFFFFFu);
    s_font* OldFont = CurrentFont;

    auto Draw = [&](const HUD_SpriteElement& e, const s_Vector2& offset, float along, uint32_t flags = 0,
                    uint8_t alpha = 255) {
        // The slide offset is added on the screen axes and the step then follows the slope, so a
        // whole row slides as one piece.
        m_RenderPosition = Along(e.m_Position.x + offset.x, e.m_Position.y + offset.y, along);
        SpriteDrawSprite2FlipRot(m_HubSprites, int32_t(e.m_SpriteIndex), &m_RenderPosition, &e.m_Size, kRotation,
                                 flags, alpha, 0xFFFFFFFFu);
    };
    const s_Vector2 Bottom = m_BottomOffset, Top = m_TopOffset;

    // The construction stripes, the menu bar, the name plate and the trusses.
    for (int i = 0; i < 3; ++i) Draw(m_ConstructionStripesBottom, Bottom, m_StripeTime + 240.0f * float(i));
    // The copies are 64 apart, the piece's own width, so six of them carry the bar 384 units left
    // of the centre piece without gaps.
    for (int i = 0; i < 6; ++i) Draw(m_MenuLeft, Bottom, -64.0f * float(i));
    for (int i = 0; i < 5; ++i) Draw(m_MenuRight, Bottom, 64.0f * float(i));
    Draw(m_MenuCenter, Bottom, 0.0f);
    Draw(m_NamePlateLeft, Top, 0.0f, 1);
    Draw(m_NamePlateRight, Top, 0.0f);
    Draw(m_NamePlateCenter, Top, 0.0f);
    // Eleven copies run from 320 left of the screen centre to 320 right of it, measured along the
    // slope.
    for (int i = 0; i < 11; ++i) Draw(m_TrussTop, Top, 64.0f * float(i));
    for (int i = 0; i < 11; ++i) Draw(m_TrussBottom, Bottom, 64.0f * float(i));

    // The carousel: the previous, the selected and the next option.
    const int32_t Selection = m_Selection >= 0 && m_Selection < eHub_Count ? m_Selection : 0;
    // Adding eHub_Count keeps the remainder from going negative: for selection 0, (0 + 4 - 1) % 4
    // is 3, the quit icon.
    m_Icons[0].m_SpriteIndex = kOptionIcons[(Selection + eHub_Count - 1) % eHub_Count];
    m_Icons[1].m_SpriteIndex = kOptionIcons[Selection];
    m_Icons[2].m_SpriteIndex = kOptionIcons[(Selection + 1) % eHub_Count];
    Draw(m_Icons[0], Bottom, 0.0f);
    Draw(m_Icons[2], Bottom, 0.0f);
    Draw(m_LeftArrow, Bottom, 0.0f, 1, 160);
    Draw(m_RightArrow, Bottom, 0.0f, 0, 160);
    // The selected icon and its box are drawn after the neighbours and arrows they overlap.
    Draw(m_Icons[1], Bottom, 0.0f);
    Draw(m_SelectionBox, Bottom, 0.0f);

    // The texts, turned with the bar about their start points.
    SetOptionName();
    auto Text = [&](s_font* font, const HUD_TextElement& e, const s_Vector2& offset, int32_t justify, uint32_t color) {
        // The hub can run without its help font, so a null font skips the text.
        if (!font) return;
        FontSet(font);
        FontSetJustification(justify);
        FontSetHeight(e.m_TextSize);
        DrawSetFlatColor(color);
        FontDrawRotString(e.m_Position.x + offset.x, e.m_Position.y + offset.y, e.m_Text, kRotation);
    };
    Text(m_MainFont, m_SmallText, Bottom, FONT_JUSTIFY_LEFT, kTextColor);
    Text(m_HelpFont, m_HelpText, Bottom, FONT_JUSTIFY_LEFT, kTextColor);
    Text(m_LargeFont, m_LargeText, Bottom, FONT_JUSTIFY_CENTER, kLargeTextColor);
    Text(m_MainFont, m_NameText, Top, FONT_JUSTIFY_LEFT, kTextColor);

    FontSet(OldFont);
    DrawSetFlatColor(OldColor);
    DrawSetTextureWrapMode(OldWrap);
    DrawSetCombineMode(OldComb);
    DrawSetProjection(OldProj);
}
