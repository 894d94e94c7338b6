// The unlock screen: window layout, fades and dismissal, drawing (see the header).
#include "game/GameGame/Story/UnlockScreen.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

// Runs a modal window through the states in m_Mode: fading in, waiting for the accept button,
// fading out, disabled. Init loads the shared art, wraps the message, places the window and starts
// a render thread, then waits for the screen fade. Tick has to be called once a frame to move the
// state on, while the thread calls Render, which reads the mode and the window alpha. The art
// outlives a dismissal and goes away in Deinit.
UnlockScreenClass UnlockScreen;
s_sprite_set* unlocksprites = nullptr;
s_texture* UnlockHexGrid = nullptr;
s_texture* UnlockStripe = nullptr;
s_font* unlockfont = nullptr;
s_thread* UnlockGameThread = nullptr;

namespace {

constexpr uint32_t kAccept = 0x2000;
// Added per Tick: ten ticks give 250, and the eleventh passes 255 and is clamped, so the window is
// opaque after eleven ticks.
constexpr int32_t kAlphaStep = 25;
constexpr float kFadeSeconds = 1.0f;
constexpr float kMessageHeight = 20.0f;
constexpr float kTitleHeight = 33.0f;
constexpr float kWrapWidth = 260.0f;
constexpr float kTextRight = 580.0f;

}  // namespace

void UnlockScreenRenderThread(s_thread*, void*) { UnlockScreen.Render(); }

UnlockScreenClass::~UnlockScreenClass() { Deinit(); }

void UnlockScreenClass::Init(const s_StoryEventUnlock* ev) {
    // Render returns at once in this mode, so a render thread still running from an earlier
    // opening draws nothing while the window is set up.
    m_Mode = eHUDMode_Disabled;
    // Loaded once and kept after a dismissal, so opening the window again loads nothing until
    // Deinit has cleared the pointers.
    if (!unlocksprites) unlocksprites = SpriteLoad("GENPOP1", nullptr);
    if (!UnlockHexGrid) UnlockHexGrid = TextureLoad("HEXGRID", nullptr);
    if (!UnlockStripe) UnlockStripe = TextureLoad("STRIPE", nullptr);
    if (!unlockfont) unlockfont = FontLoad("EUROSTILE18", nullptr);
    if (ev) {
        // The message is wrapped under the same font and height that Render draws it with, so the
        // line breaks fit. The caller's font is put back afterwards.
        s_font* Old = FontSet(unlockfont);
        FontSetHeight(kMessageHeight);
        int32_t Lines = 0;
        const char* Wrapped = FontWordWrapStringMetaNoAlloc(kUnlockScreenMessage, kWrapWidth, &Lines, 0);
        std::strncpy(m_UnlockMessage, Wrapped, sizeof m_UnlockMessage - 1);
        // strncpy adds no terminator when the text fills the buffer, so the last byte is set by
        // hand.
        m_UnlockMessage[sizeof m_UnlockMessage - 1] = 0;
        m_NumLines = uint32_t(Lines);
        FontSet(Old);
    }
    m_HexScrollAmount = 0.0f;
    m_WindowAlpha = 0;
    Layout();
    if (!UnlockGameThread)
        UnlockGameThread = ThreadInsertPriorityDebug("UnlockScreenRenderThread", nullptr, nullptr,
                                                     UnlockScreenRenderThread, nullptr, kUnlockScreenPriority);
    // Set once layout, alpha and thread are ready, because from here on Render draws.
    m_Mode = eHUDMode_Initialize;
    DrawFade(FADE_IN, kFadeSeconds, 0x000000FF, 0);
    DrawWaitFade();
}

void UnlockScreenClass::Layout() {
    const float cx = float(DrawContext.screenCenter.x), cy = float(DrawContext.screenCenter.y);
    const float W = m_WindowSize.x, H = m_WindowSize.y;
    // The top left corner of a window centred on the screen: a centre of 320, 240 and a size of
    // 550 by 240 give 45, 120.
    m_WindowLocation = {cx - W / 2.0f, cy - H / 2.0f, 0.0f, 0.0f};
    m_Window.Layout(m_WindowLocation.x, m_WindowLocation.y, W, H, true);
    m_WindowTitle.m_Position = {kTextRight, m_Window.m_TitleBar.m_Position.y + kTitleHeight / 2.0f, 0.0f, 0.0f};
    m_WindowTitle.m_TextSize = kTitleHeight;
}

int UnlockScreenClass::Tick() {
    switch (m_Mode) {
        case eHUDMode_Initialize:
            m_WindowAlpha += kAlphaStep;
            if (m_WindowAlpha >= 255) {
                m_WindowAlpha = 255;
                m_Mode = eHUDMode_Normal;
            }
            break;
        case eHUDMode_Normal:
            // Changes the state and nothing else; the fade-out runs in the next Tick.
            if (PadAny.breleased & kAccept) m_Mode = eHUDMode_Deinitialize;
            break;
        case eHUDMode_Deinitialize:
            DrawFade(FADE_OUT, kFadeSeconds, 0x000000FF, 0);
            // Tick blocks here. The window alpha is cleared and the thread killed after the wait,
            // so the window stays drawn until the screen is black.
            DrawWaitFade();
            m_WindowAlpha = 0;
            m_Mode = eHUDMode_Disabled;
            if (UnlockGameThread) ThreadKill(UnlockGameThread);
            UnlockGameThread = nullptr;
            return 1;
        default:
            break;
    }
    return 0;
}

// Each pointer is cleared after its release, so a second call, such as the destructor's, does
// nothing and a later Init loads afresh.
void UnlockScreenClass::Deinit() {
    if (unlocksprites) SpriteFree(unlocksprites);
    unlocksprites = nullptr;
    if (unlockfont) FontFree(unlockfont);
    unlockfont = nullptr;
    if (UnlockHexGrid) TextureFree(UnlockHexGrid);
    UnlockHexGrid = nullptr;
    if (UnlockStripe) TextureFree(UnlockStripe);
    UnlockStripe = nullptr;
    if (UnlockGameThread) ThreadKill(UnlockGameThread);
    UnlockGameThread = nullptr;
    if (m_IconTexture) TextureFree(m_IconTexture);
    m_IconTexture = nullptr;
}

void UnlockScreenClass::Render() {
    if (m_Mode == eHUDMode_Disabled) return;
    m_HexScrollAmount += 0.001f;
    // The tiled texture repeats every 1.0, so taking off a whole 1.0 does not show as a jump.
    if (m_HexScrollAmount > 1.0f) m_HexScrollAmount -= 1.0f;
    oldProjMode = DrawSetProjection(DC_PROJ_ORTHO);
    oldCombMode = DrawSetCombineMode(DC_COMBINE_ALPHA);
    oldWrapMode = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_TILE);
    // Tick can hold the alpha at 275 for a moment before it clamps it, and a larger value would
    // spill into the colour bits.
    const uint32_t Alpha = uint32_t(m_WindowAlpha < 0 ? 0 : m_WindowAlpha > 255 ? 255 : m_WindowAlpha);

    oldColor = DrawSetFlatColor(0);
    m_Window.Draw(unlocksprites, UnlockHexGrid, Alpha, m_HexScrollAmount);

    if (m_IconTexture) {
        m_RenderPosition = {float(DrawContext.screenCenter.x) - 180.0f, float(DrawContext.screenCenter.y), 0.0f, 0.0f};
        m_RenderSize = {96.0f, 96.0f};
        DrawFilledRectRot(m_IconTexture, 0xFFFFFF00u | Alpha, &m_RenderPosition, &m_RenderSize, 0.0f, 0.0f, 0.0f, 1.0f,
                          1.0f);
    }

    oldFont = FontSet(unlockfont);
    if (unlockfont) {
        const int32_t OldJustify = FontSetJustification(FONT_JUSTIFY_RIGHT);
        FontSetHeight(kMessageHeight);
        DrawSetFlatColor(0xFFFFFF00u | Alpha);
        FontDrawString(kTextRight, float(DrawContext.screenCenter.y), m_UnlockMessage, 0);
        FontSetHeight(kTitleHeight);
        // Colour bits of zero make the title black, while the message above is white.
        DrawSetFlatColor(Alpha);
        FontDrawString(m_WindowTitle.m_Position.x, m_WindowTitle.m_Position.y, m_WindowTitle.m_Text, 0);
        FontSetJustification(OldJustify);
    }
    // The drawing states are shared, so what was saved on the way in is put back, also when no
    // font was loaded and no text drawn.
    FontSet(oldFont);
    DrawSetTextureWrapMode(oldWrapMode);
    DrawSetCombineMode(oldCombMode);
    DrawSetProjection(oldProjMode);
    DrawSetFlatColor(oldColor);
}
