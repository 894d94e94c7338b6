// The unlock screen: window layout, fades and dismissal, drawing (see the header).
#include "game/GameGame/UnlockScreen.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

// Runs a modal window that fades in, waits for the accept button and fades out, and draws its
// frame piece by piece. Init loads the art, calls Layout and starts a render thread; Tick then
// moves m_Mode on once a frame and answers 1 when the window is gone. Layout turns the window's
// size into positioned sprite elements, and Render, called by the thread, draws them from back to
// front with the alpha that Tick raises. Layout therefore has to run before the mode leaves
// disabled, and again after a change of size.
UnlockScreenClass UnlockScreen;
s_sprite_set* unlocksprites = nullptr;
s_texture* UnlockHexGrid = nullptr;
s_texture* UnlockStripe = nullptr;
s_font* unlockfont = nullptr;
s_thread* UnlockGameThread = nullptr;

namespace {

constexpr uint32_t kAccept = 0x2000;
constexpr int32_t kAlphaStep = 25;
constexpr float kFadeSeconds = 1.0f;
constexpr float kMessageHeight = 20.0f;
constexpr float kTitleHeight = 33.0f;
constexpr float kWrapWidth = 260.0f;
constexpr float kHexTile = 64.0f;
constexpr float kTextRight = 580.0f;

// Two bits, one per axis, so eFlip_Both is the mirror bit and the vertical bit together.
enum eFlip : uint32_t { eFlip_None = 0, eFlip_Mirror = 1, eFlip_Vertical = 2, eFlip_Both = 3 };

}  // namespace

// The thread's arguments go unused: it draws the one global screen.
void UnlockScreenRenderThread(s_thread*, void*) { UnlockScreen.Render(); }

UnlockScreenClass::~UnlockScreenClass() { Deinit(); }

void UnlockScreenClass::Init(const s_StoryEventUnlock* ev) {
    // Keeps a render thread that is already running from drawing while the art, message and layout
    // below change.
    m_Mode = eHUDMode_Disabled;
    if (!unlocksprites) unlocksprites = SpriteLoad("GENPOP1", nullptr);
    if (!UnlockHexGrid) UnlockHexGrid = TextureLoad("HEXGRID", nullptr);
    if (!UnlockStripe) UnlockStripe = TextureLoad("STRIPE", nullptr);
    if (!unlockfont) unlockfont = FontLoad("EUROSTILE18", nullptr);
    // Without an event the message buffer keeps the text it had.
    if (ev) {
        s_font* Old = FontSet(unlockfont);
        FontSetHeight(kMessageHeight);
        int32_t Lines = 0;
        const char* Wrapped = FontWordWrapStringMetaNoAlloc(kUnlockScreenMessage, kWrapWidth, &Lines, 0);
        std::strncpy(m_UnlockMessage, Wrapped, sizeof m_UnlockMessage - 1);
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
    // Render starts to draw from here. The alpha is still 0, and it stays there until the fade is
    // over and the caller goes on to Tick.
    m_Mode = eHUDMode_Initialize;
    DrawFade(FADE_IN, kFadeSeconds, 0x000000FF, 0);
    DrawWaitFade();
}

void UnlockScreenClass::Layout() {
    const float cx = float(DrawContext.screenCenter.x), cy = float(DrawContext.screenCenter.y);
    const float W = m_WindowSize.x, H = m_WindowSize.y;
    m_WindowLocation = {cx - W / 2.0f, cy - H / 2.0f, 0.0f, 0.0f};
    const float wx = m_WindowLocation.x, wy = m_WindowLocation.y;
    // The inside of the frame begins 8 from the left edge. The 534 used below is 550 less 8 on
    // both sides, so these fixed sizes belong to a window 550 wide.
    const float InnerX = wx + 8.0f, InnerY = wy + 11.0f;
    // Placed by its top left corner, unlike the other elements, which are placed by their centres;
    // Render works out the grid's centre itself.
    m_HexGrid.Set(InnerX, InnerY, 534.0f, 240.0f, 0);
    m_BlueGradient.Set(InnerX + 267.0f, InnerY + 120.0f, 534.0f, 240.0f, 4);
    // Each side gradient covers 0.4 of the inner width, 213.6, so its centre lies 106.8 in from
    // its side.
    const float Side = 0.4f * 534.0f;
    m_LeftGradient.Set(InnerX + Side / 2.0f, InnerY + 120.0f, Side, 240.0f, 7);
    m_RightGradient.Set(wx + W - 8.0f - Side / 2.0f, InnerY + 120.0f, Side, 240.0f, 7);
    // The bar's top is 21 below the window's top, and half its height of 48 is added to reach the
    // centre.
    m_TitleBar.Set(cx, wy + 21.0f + 24.0f, 534.0f, 48.0f, 5);
    m_WindowTitle.m_Position = {kTextRight, m_TitleBar.m_Position.y + kTitleHeight / 2.0f, 0.0f, 0.0f};
    m_WindowTitle.m_TextSize = kTitleHeight;
    // Corners are 128 square and centred 32 inside the left and right edges, so they reach 32
    // outside the window and 96 into it. The bottom pair is centred on the bottom edge.
    m_Frame[0].Set(wx + 32.0f, wy + 32.0f, 128.0f, 128.0f, 1);
    m_Frame[1].Set(wx + W - 32.0f, wy + 32.0f, 128.0f, 128.0f, 1);
    m_Frame[2].Set(wx + 32.0f, wy + H, 128.0f, 128.0f, 1);
    m_Frame[3].Set(wx + W - 32.0f, wy + H, 128.0f, 128.0f, 1);
    // The corners take 96 from each side, so the edge between them fills the rest: 550 - 192 =
    // 358. A window too narrow for that gets an edge of width 0.
    const float EdgeW = W > 192.0f ? W - 192.0f : 0.0f;
    m_Frame[4].Set(cx, wy + 32.0f, EdgeW, 128.0f, 3);
    m_Frame[5].Set(cx, wy + H, EdgeW, 128.0f, 3);
    // The top corners end 96 below the top and the bottom ones begin 64 above the bottom, which
    // leaves H - 160. A height of 240 gives an edge of 80, centred 40 below the top corners' end.
    const float EdgeH = H > 160.0f ? H - 160.0f : 0.0f;
    m_Frame[6].Set(wx + 32.0f, wy + 96.0f + EdgeH / 2.0f, 128.0f, EdgeH, 6);
    m_Frame[7].Set(wx + W - 32.0f, wy + 96.0f + EdgeH / 2.0f, 128.0f, EdgeH, 6);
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
            // Reacts to the release of the button, not to the press; the fade itself waits for the
            // next Tick.
            if (PadAny.breleased & kAccept) m_Mode = eHUDMode_Deinitialize;
            break;
        case eHUDMode_Deinitialize:
            DrawFade(FADE_OUT, kFadeSeconds, 0x000000FF, 0);
            // Waits for the black before the window is switched off, so the player does not see it
            // vanish.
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

// Safe to call twice, since released pointers are null. The icon texture is released here too, so
// this object owns it once it is set.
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
    // One whole texture repeat is taken off, which leaves the tiled picture unchanged.
    if (m_HexScrollAmount > 1.0f) m_HexScrollAmount -= 1.0f;
    oldProjMode = DrawSetProjection(DC_PROJ_ORTHO);
    oldCombMode = DrawSetCombineMode(DC_COMBINE_ALPHA);
    oldWrapMode = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_TILE);
    const uint32_t Alpha = uint32_t(m_WindowAlpha < 0 ? 0 : m_WindowAlpha > 255 ? 255 : m_WindowAlpha);

    // The screen dims as the window fades in.
    oldColor = DrawSetFlatColor(uint32_t(0.78f * float(Alpha)));
    // No texture, so the flat colour set above fills the screen: black, with an alpha of up to 198
    // when the window's is 255.
    DrawSetTexture(nullptr, 0);
    const s_Vector3 A = {0.0f, 0.0f, 0.0f, 0.0f};
    const s_Vector3 B = {float(DrawContext.screenSize.x), float(DrawContext.screenSize.y), 0.0f, 0.0f};
    DrawFilledRect(&A, &B);

    // The hex grid, one tile per 64 pixels, drifting down.
    const s_Vector2 GridSize = m_HexGrid.m_Size;
    // The corners run clockwise from the top left; the texture coordinates below use the same
    // order.
    coords[0] = m_HexGrid.m_Position;
    coords[1] = {coords[0].x + GridSize.x, coords[0].y, 0.0f, 0.0f};
    coords[2] = {coords[1].x, coords[0].y + GridSize.y, 0.0f, 0.0f};
    coords[3] = {coords[0].x, coords[2].y, 0.0f, 0.0f};
    uvs[0] = {0.0f, m_HexScrollAmount};
    // A grid of 534 by 240 spans 534 / 64 = 8.34 tiles across and 3.75 down. The scroll is added
    // to both ends, so the picture slides without stretching.
    uvs[2] = {GridSize.x / kHexTile, m_HexScrollAmount + GridSize.y / kHexTile};
    uvs[1] = {uvs[2].x, uvs[0].y};
    uvs[3] = {uvs[0].x, uvs[2].y};
    m_RenderPosition = {coords[0].x + GridSize.x / 2.0f, coords[0].y + GridSize.y / 2.0f, 0.0f, 0.0f};
    m_RenderSize = GridSize;
    DrawFilledRectRot(UnlockHexGrid, 0xFFFFFF00u | Alpha, &m_RenderPosition, &m_RenderSize, 0.0f, uvs[0].x, uvs[0].y,
                      uvs[2].x, uvs[2].y);

    // The window's pieces: opaque sprites under a flat colour whose alpha the sprite alpha replaces.
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    auto Piece = [&](const HUD_SpriteElement& e, uint32_t flags) {
        // Layout gives an edge that has no room a size of 0, and such a piece is skipped.
        if (e.m_Size.x <= 0.0f || e.m_Size.y <= 0.0f) return;
        m_RenderPosition = e.m_Position;
        SpriteDrawSprite2FlipRot(unlocksprites, int32_t(e.m_SpriteIndex), &m_RenderPosition, &e.m_Size, 0.0f, flags,
                                 255, 0xFFFFFFFFu);
    };
    // Cut down to a whole number: a window alpha of 255 gives 216.
    DrawSetFlatColor(0xFFFFFF00u | uint32_t(0.85f * float(Alpha)));
    Piece(m_BlueGradient, eFlip_None);
    DrawSetFlatColor(0xFFFFFF00u | Alpha);
    // Both sides use the same gradient sprite; the left one is its mirror image.
    Piece(m_LeftGradient, eFlip_Mirror);
    Piece(m_RightGradient, eFlip_None);
    Piece(m_TitleBar, eFlip_None);
    // The same limits as in Layout. The edges come before the corners, so the corners lie on top
    // where they meet.
    if (m_WindowSize.x > 192.0f) {
        Piece(m_Frame[4], eFlip_Vertical);
        Piece(m_Frame[5], eFlip_None);
    }
    if (m_WindowSize.y > 160.0f) {
        Piece(m_Frame[6], eFlip_None);
        Piece(m_Frame[7], eFlip_Mirror);
    }
    // One corner sprite serves all four places. Unflipped it is the bottom left one, and the flips
    // turn it into the others.
    Piece(m_Frame[0], eFlip_Vertical);
    Piece(m_Frame[1], eFlip_Both);
    Piece(m_Frame[2], eFlip_None);
    Piece(m_Frame[3], eFlip_Mirror);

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
        DrawSetFlatColor(Alpha);
        FontDrawString(m_WindowTitle.m_Position.x, m_WindowTitle.m_Position.y, m_WindowTitle.m_Text, 0);
        FontSetJustification(OldJustify);
    }
    FontSet(oldFont);
    DrawSetTextureWrapMode(oldWrapMode);
    DrawSetCombineMode(oldCombMode);
    DrawSetProjection(oldProjMode);
    DrawSetFlatColor(oldColor);
}
