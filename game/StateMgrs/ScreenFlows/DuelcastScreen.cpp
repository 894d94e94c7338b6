// The Duelcast screen: its flow (event browsing, controller seats, confirmation) and its drawing.
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"

#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/SymbolTrans.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Story/DuelcastManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/wpad/wpad.h"

// Runs and draws a menu where the player browses match events, seats controllers on two sides and
// starts the chosen match through story mode. run steps a state machine; ShowEvent fills the page
// for the current event, and AssignControllers lets four ports claim the seats. Drawing happens in
// its own render task, which reads DuelcastRenderState and the members run has set. The two halves
// meet in timestamps: the flow stores m_Time when something begins, and the drawing code looks up
// key tracks at the time elapsed since. initResources supplies the textures, fonts and layout that
// drawing reads.
DuelcastScreenFlow* DuelcastScreenFlow::mScreen = nullptr;
s_thread* DuelcastScreenThread = nullptr;
// The state the render task draws. run copies it in before acting on it, so a change made by Go
// during a step reaches the drawing one step later.
int32_t DuelcastRenderState = eDuelcastScreen_Init;
// Filled by initResources in the order of g_DuelcastTextureNames and cleared by freeResources.
// Entries are reached through Tex, which checks the index.
s_texture* g_DuelcastTexture[kDuelcastTextures] = {};

// The order matters, because drawing code uses positions as plain numbers: 12 is CAP_ARROW, 22 and
// 23 are the versus emblem and its white copy, 66 is ARROW_IMG, 67 to 70 belong to ports 0 to 3.
// Each controller picture is followed directly by its white copy, since AssignControllers finds
// that by adding 1. A name inserted in the middle shifts the numbers after it.
const char* const g_DuelcastTextureNames[kDuelcastTextures] = {
    "BG", "STAR_STREAKS", "STRIPES", "STAR", "KRX_OLD_3D", "KRX_NEW_3D", "STAR_WHITE", "KRX_OLD_3D_WHITE",
    "KRX_NEW_3D_WHITE", "IGSHAREDART_I6F", "QV_WINDOW_BKGD", "QV_LOCKED_BKGD", "CAP_ARROW", "QV_STAR_SMALL",
    "QV_STAR_MEDIUM", "QV_BIG_STAR", "QV_BIG_STAR_LOCK", "CHARSELBLUBRFLL", "CHARSELBLUEBRCP", "NAMEBARLOCKDFLL",
    "NAMEBARLOCKEDCP", "CHARSELTMCLRFLL", "QV_VS", "QV_VS_WHITE", "CAMERA_FLASH", "MOVIE_LOCK", "MOVIE_LOCK_WHITE",
    "RADIAL_GRAD", "NAME_SHADOW",
    // The portraits of roster slots 1 to 30.
    "QV_PORTRAIT_01", "QV_PORTRAIT_02", "QV_PORTRAIT_03", "QV_PORTRAIT_04", "QV_PORTRAIT_05", "QV_PORTRAIT_06",
    "QV_PORTRAIT_07", "QV_PORTRAIT_08", "QV_PORTRAIT_09", "QV_PORTRAIT_10", "QV_PORTRAIT_11", "QV_PORTRAIT_12",
    "QV_PORTRAIT_13", "QV_PORTRAIT_14", "QV_PORTRAIT_15", "QV_PORTRAIT_16", "QV_PORTRAIT_17", "QV_PORTRAIT_18",
    "QV_PORTRAIT_19", "QV_PORTRAIT_20", "QV_PORTRAIT_21", "QV_PORTRAIT_22", "QV_PORTRAIT_23", "QV_PORTRAIT_24",
    "QV_PORTRAIT_25", "QV_PORTRAIT_26", "QV_PORTRAIT_27", "QV_PORTRAIT_28", "QV_PORTRAIT_29", "QV_PORTRAIT_30",
    "PS2UNASSIGNEDSM", "RN_CONTROLLER", "RN_WHITE", "CL_CONTROLLER", "CL_WHITE", "GC_CONTROLLER", "GC_WHITE",
    "ARROW_IMG", "SHARED_ART_ICF", "SHARED_ART_ID1", "SHARED_ART_ID3", "SHARED_ART_ID5", "SPOT_LIGHT"};

namespace {

constexpr const char* kWadName = "SHELL/QVMENU";
constexpr const char* kBackgroundMovie = "MOVIES/QV/QV_BACK";
constexpr uint32_t kConfirmTitleSymbol = 35744, kConfirmBodySymbol = 35745, kExtensionSymbol = 74925;
constexpr uint32_t kAcceptPrompt = 0x80000AB3, kBackPrompt = 0x80000AB4;
constexpr float kPi = 3.14159265f;
// Equal to the last key time of the intro tracks, so the intro state ends as their fade-out does.
constexpr float kIntroSeconds = 2.6f;
// Length of the dimming and spotlight ramps, and also how long the PlayerSelectOut state lasts
// before it returns to browsing.
constexpr float kSelectSeconds = 0.55f;
constexpr float kTweenSeconds = 0.25f;
// Portraits and names are looked up only for ids 1 to 30; an id of 0 stands for no wrestler.
constexpr int kRosterSlots = 30;

// ---- Animation tracks (seconds, value) ----
#define TRACK(name, ...) const TimeValuePair name[] = {__VA_ARGS__}
// The intro tracks hold top-left corners relative to the layout centre (640, 360) unless noted.
// The background starts at x -640 + 640 = 0 with width 1280 and ends at -624 with width 2528, so
// it grows about the middle.
TRACK(QVIntroBGAnimPositionX, {2.2f, -640.0f}, {2.6f, -1264.0f});
TRACK(QVIntroBGAnimPositionY, {2.2f, -392.0f}, {2.6f, -743.0f});
TRACK(QVIntroBGAnimSizeX, {2.2f, 1280.0f}, {2.6f, 2528.0f});
TRACK(QVIntroBGAnimSizeY, {2.2f, 720.0f}, {2.6f, 1422.0f});
TRACK(QVIntroBGAnimAlpha, {1.0f, 0.0f}, {1.3f, 255.0f}, {2.2f, 255.0f}, {2.6f, 0.0f});
// This x is used without the centre offset. Position plus width is 640 at each key (-380 + 1020,
// -20 + 660, -290 + 930), so the left stripe keeps its inner edge on the middle, where the
// mirrored right one begins.
TRACK(QVStripesLeftAnimPositionX, {0.0f, -380.0f}, {0.5f, -20.0f}, {2.2f, -20.0f}, {2.6f, -290.0f});
TRACK(QVStripesAnimPositionY, {0.0f, -74.5f}, {0.5f, -204.5f}, {2.2f, -204.5f}, {2.6f, -280.0f});
TRACK(QVStripesAnimSizeX, {0.0f, 1020.0f}, {0.5f, 660.0f}, {2.2f, 660.0f}, {2.6f, 930.0f});
TRACK(QVStripesAnimSizeY, {0.0f, 109.0f}, {0.5f, 369.0f}, {2.2f, 369.0f}, {2.6f, 520.0f});
TRACK(QVStripesAnimAlpha, {0.0f, 0.0f}, {0.5f, 255.0f}, {2.2f, 255.0f}, {2.6f, 0.0f});
TRACK(QVStarStreaksAnimPositionX, {0.6f, -640.0f}, {1.0f, -656.0f});
TRACK(QVStarStreaksAnimPositionY, {0.6f, -436.0f}, {1.0f, -574.5f});
TRACK(QVStarStreaksAnimSizeX, {0.6f, 1280.0f}, {1.0f, 1312.0f});
TRACK(QVStarStreaksAnimSizeY, {0.6f, 752.0f}, {1.0f, 1149.0f});
TRACK(QVStarStreaksAnimAlpha, {0.6f, 0.0f}, {0.8f, 255.0f}, {2.2f, 0.0f});
// Each value is minus half the size in the next track (-256 for 512), which keeps the star centred
// while it grows and shrinks. Change the two together.
TRACK(QVStarAnimPosition, {0.37f, -32.0f}, {0.74f, -256.0f}, {2.2f, -256.0f}, {2.6f, -84.0f});
TRACK(QVStarAnimSize, {0.37f, 64.0f}, {0.74f, 512.0f}, {2.2f, 512.0f}, {2.6f, 168.0f});
// Two keys share 0.37 s: At returns 0 up to that time and the next stretch begins at 255, so the
// star appears at once instead of fading in.
TRACK(QVStarAnimAlpha, {0.37f, 0.0f}, {0.37f, 255.0f}, {2.2f, 255.0f}, {2.6f, 0.0f});
TRACK(QVStarAnimRotation, {0.74f, 0.0f}, {0.84f, -0.0750492f}, {0.94f, 0.0f});
TRACK(QVStarWhiteAnimAlpha, {0.74f, 0.0f}, {0.84f, 255.0f}, {0.94f, 0.0f});
TRACK(QVOldLogoAnimPositionX, {0.6f, -936.0f}, {0.86f, -432.0f}, {0.96f, -521.5f}, {1.06f, -432.0f}, {2.2f, -432.0f},
      {2.6f, -794.0f});
TRACK(QVOldLogoAnimPositionY, {0.6f, -80.0f}, {0.86f, -256.0f}, {0.96f, -325.5f}, {1.06f, -256.0f}, {2.2f, -256.0f},
      {2.6f, -458.0f});
TRACK(QVOldLogoAnimSize, {0.6f, 160.0f}, {0.86f, 512.0f}, {0.96f, 611.0f}, {1.06f, 512.0f}, {2.2f, 512.0f},
      {2.6f, 916.0f});
TRACK(QVOldLogoAnimAlpha, {2.2f, 255.0f}, {2.6f, 0.0f});
TRACK(QVOldLogoAnimRotation, {0.86f, 0.0f}, {0.96f, 0.0872665f}, {1.06f, 0.0f});
// The white copy peaks at 0.96 s, the same key at which the logo is largest (611) and most tilted,
// so the flash falls on the impact. The new logo is timed the same way.
TRACK(QVOldLogoWhiteAnimAlpha, {0.86f, 0.0f}, {0.96f, 255.0f}, {1.06f, 0.0f});
TRACK(QVNewLogoAnimPositionX, {0.6f, 737.0f}, {0.86f, -120.0f}, {0.96f, -127.5f}, {1.06f, -120.0f}, {2.2f, -120.0f},
      {2.6f, -98.0f});
TRACK(QVNewLogoAnimPositionY, {0.6f, -119.0f}, {0.86f, -256.0f}, {0.96f, -283.5f}, {1.06f, -256.0f}, {2.2f, -256.0f},
      {2.6f, -514.0f});
TRACK(QVNewLogoAnimSize, {0.6f, 238.0f}, {0.86f, 512.0f}, {0.96f, 607.0f}, {1.06f, 512.0f}, {2.2f, 512.0f},
      {2.6f, 1028.0f});
TRACK(QVNewLogoAnimAlpha, {2.2f, 255.0f}, {2.6f, 0.0f});
TRACK(QVNewLogoAnimRotation, {0.86f, 0.0f}, {0.96f, -0.0837758f}, {1.06f, 0.0f});
TRACK(QVNewLogoWhiteAnimAlpha, {0.86f, 0.0f}, {0.96f, 255.0f}, {1.06f, 0.0f});
// Shared by the event arrows and the description arrows: a press throws the arrow 40 units out at
// 1.5 times its size, and it is back at rest after 0.15 s.
TRACK(QVArrowAnimPosition, {0.0f, -40.0f}, {0.15f, 0.0f});
TRACK(QVArrowAnimScale, {0.0f, 1.5f}, {0.15f, 1.0f});
// From here to the camera flash tracks, times count from m_FadeInAnimTime or, for the flashes,
// from each flash's own start. ShowEvent sets that time, so the page animation replays with each
// event shown.
TRACK(QVBigStarScaleAnim, {0.0f, 0.48f}, {0.5666f, 0.48f}, {0.6666f, 0.675f}, {0.8333f, 1.0f}, {2.5f, 1.0f});
TRACK(QVBigStarAlphaAnim, {0.0f, 0.0f}, {0.5666f, 0.0f}, {0.6666f, 255.0f}, {2.5f, 255.0f});
TRACK(QVBlackBGAlphaAnim, {0.0f, 255.0f}, {1.6f, 255.0f}, {2.1333f, 0.0f}, {2.5f, 0.0f});
TRACK(QVBlackFGAlphaAnim, {0.0f, 255.0f}, {0.2167f, 255.0f}, {0.5667f, 0.0f}, {2.5f, 0.0f});
TRACK(QVWrestlerAlphaAnim, {0.0f, 0.0f}, {0.95f, 0.0f}, {1.0f, 255.0f}, {2.5f, 255.0f});
// The keys follow 100 * (1 - k/8) squared in steps of 1/12 s from 0.95 s: k = 1 gives 76.6, k = 4
// gives 25, k = 8 gives 0. Straight lines between them make a slide that slows to a stop.
TRACK(QVWrestlerPositionAnim, {0.0f, 100.0f}, {0.95f, 100.0f}, {1.0333f, 76.6f}, {1.1167f, 56.25f}, {1.2f, 39.06f},
      {1.2833f, 25.0f}, {1.3667f, 14.06f}, {1.45f, 6.25f}, {1.5333f, 1.56f}, {1.6167f, 0.0f}, {2.5f, 0.0f});
TRACK(QVNamesPositionAnim, {0.0f, 80.0f}, {1.55f, 80.0f}, {1.65f, -40.0f}, {1.7167f, 0.0f}, {2.5f, 0.0f});
TRACK(QVNNamesScaleAnim, {0.0f, 1.25f}, {1.55f, 1.25f}, {1.65f, 0.9f}, {1.7167f, 1.0f}, {2.5f, 1.0f});
TRACK(QVNamesAlphaAnim, {0.0f, 0.0f}, {1.55f, 0.0f}, {1.65f, 255.0f}, {2.5f, 255.0f});
TRACK(QVVSWhiteAlphaAnim, {0.0f, 0.0f}, {0.5f, 0.0f}, {0.5167f, 255.0f}, {0.6667f, 0.0f}, {2.5f, 0.0f});
TRACK(QVVSScaleAnim, {0.0f, 1.0f}, {0.5f, 1.0f}, {0.5167f, 1.73f}, {0.6667f, 0.52f}, {0.7333f, 1.18f},
      {0.7833f, 1.0f}, {2.5f, 1.0f});
TRACK(QVCameraFlashRotationAnim, {0.0f, 0.0f}, {0.0667f, -10.0f}, {0.3167f, -40.0f}, {2.5f, -40.0f});
TRACK(QVCameraFlashScaleAnim, {0.0f, 1.0f}, {0.0667f, 1.5f}, {0.3167f, 0.1f}, {2.5f, 0.1f});
TRACK(QVConArrowAnimAlpha, {0.0f, 255.0f}, {0.6667f, 0.0f}, {0.7333f, 0.0f}, {0.75f, 0.0f}, {1.0f, 255.0f});
TRACK(QVConArrowAnimPosition, {0.0f, 0.0f}, {0.6667f, 14.0f}, {0.7333f, 14.0f}, {0.75f, 0.0f}, {1.0f, 0.0f});
#undef TRACK

// A track's value at `time`, holding its first value before the first key and its last after the last.
template <size_t N>
float At(const TimeValuePair (&track)[N], float time) {
    if (time <= track[0].m_time) return track[0].m_value;
    return InterpValue(track, time, track[N - 1].m_time, long(N));
}

// The camera flashes: centre and side in layout units (a negative side mirrors), start after the event
// appeared.
struct FlashDef {
    float x, y, size, start;
};
// The array length matches the loops of 12 in initResources and renderCameraFlashes. Starts run
// from 0.0333 to 0.5333 s, out of order on purpose of the table only: nothing depends on the
// sequence.
const FlashDef kFlashes[12] = {{176, 90, 256, 0.5333f},   {921, 90, 64, 0.4833f},   {667, 146, -256, 0.2f},
                               {594, 78, -256, 0.35f},    {1120, 100, 256, 0.45f},  {330, 140, 256, 0.2833f},
                               {234, 71, -154, 0.1667f},  {1250, 154, 256, 0.1167f}, {813, 66, 256, 0.2167f},
                               {480, 95, 256, 0.0833f},   {1016, 80, -128, 0.3333f}, {250, 145, 308, 0.0333f}};

// The controller widgets hold no pointer to their screen, so they read its clock through the
// static instance; without a screen the time is 0.
float Clock() { return DuelcastScreenFlow::mScreen ? DuelcastScreenFlow::mScreen->m_Time : 0.0f; }

// An index out of range gives a null texture. The full-screen fades pass -1 to get a plain
// coloured rectangle.
s_texture* Tex(long index) {
    return index >= 0 && index < kDuelcastTextures ? g_DuelcastTexture[index] : nullptr;
}

MenuElement Element(float x, float y, float w, float h) {
    MenuElement e;
    e.m_Position = {x, y};
    e.m_Size = {w, h};
    return e;
}

// A rectangle of the layout space by its top-left corner.
void DrawLayoutRect(uint32_t rgba, long texture, const Transform2D& transform, float x, float y, float w, float h,
                    bool mirrored = false) {
    // Layout units become screen pixels here. Mirroring swaps the left and right texture
    // coordinates and leaves the rectangle where it is.
    DrawTransformedRect(rgba, Tex(texture), &transform, LayoutToScreenX(x), LayoutToScreenY(y), LayoutToScreenW(w),
                        LayoutToScreenH(h), mirrored ? 1.0f : 0.0f, 0.0f, mirrored ? 0.0f : 1.0f, 1.0f, 0);
}

void DrawLayoutRect(uint32_t rgba, long texture, const Transform2D& transform, const MenuElement& e,
                    bool mirrored = false) {
    DrawLayoutRect(rgba, texture, transform, e.m_Position.x, e.m_Position.y, e.m_Size.x, e.m_Size.y, mirrored);
}

// A rectangle of the layout space by its centre, turned by `radians`.
void DrawLayoutRot(uint32_t rgba, long texture, float cx, float cy, float w, float h, float radians,
                   bool mirrored = false) {
    DrawLayoutRectRot(rgba, Tex(texture), cx, cy, w, h, radians, mirrored);
}

// Uses the real screen size instead of layout units, so fades and dimming reach the screen's
// edges.
void DrawFullScreen(uint32_t rgba, long texture, const Transform2D& transform) {
    DrawTransformedRect(rgba, Tex(texture), &transform, 0.0f, 0.0f, float(DrawContext.screenSize.x),
                        float(DrawContext.screenSize.y), 0.0f, 0.0f, 1.0f, 1.0f, 0);
}

// The position goes to FontDrawString as given, with no layout conversion. A missing font or
// string draws nothing, so callers can pass on a failed lookup.
void DrawText(s_font* font, float height, float x, float y, uint32_t rgba, const char* text) {
    if (!font || !text) return;
    FontSet(font);
    FontSetHeight(height);
    DrawSetFlatColor(rgba);
    FontDrawString(x, y, text, 0);
}

}  // namespace

// ---- Duelcast_Controller ----

void Duelcast_Controller::init(long x, long y, long id) {
    // Puts the widget back to unseated at its base position. It starts inactive, so it is neither
    // drawn nor movable until AssignControllers finds a usable controller on its port.
    m_ControllerTex = kDuelcastTexNunchuk;
    m_ControllerID = id;
    m_BasePosition = {float(x), float(y)};
    m_TweenOffset = m_BasePosition;
    m_Controller = Element(48.0f, 48.0f, 96.0f, 96.0f);
    m_ArrowLeft = Element(61.0f, 12.0f, 24.0f, 24.0f);
    m_ArrowRight = Element(37.0f, 12.0f, 24.0f, 24.0f);
    m_Number = Element(12.0f, 20.0f, 24.0f, 24.0f);
    m_Alpha = 255;
    // At -1 at least one second has already passed on the clock, more than the 0.25 s tween, so
    // render shows the widget at rest instead of gliding.
    m_TweenStartTime = -1.0f;
    m_IsAssigned = 0;
    m_Active = 0;
}

// Starts the glide from the base position to a seat. The widget knows nothing of m_SeatsTaken, so
// the caller has to record the seat in the same step or the two disagree.
void Duelcast_Controller::assign(s_Vector2 target) {
    if (!m_Active) return;
    m_TweenTarget = target;
    m_TweenStartTime = Clock();
    m_IsAssigned = 1;
}

// The place reached so far becomes the start of the way back, so a widget released halfway to its
// seat returns from there without a jump. It ignores inactive widgets, hence callers release a
// seat before they clear m_Active.
void Duelcast_Controller::clearAssigned() {
    if (!m_Active) return;
    m_TweenTarget = m_TweenOffset;
    m_TweenStartTime = Clock();
    m_IsAssigned = 0;
}

void Duelcast_Controller::render(Transform2D transform) {
    if (!m_Active) return;
    const float now = Clock();
    deltaTime = now - m_TweenStartTime;
    // Position and alpha follow the same fraction. Seating a widget at (640, 100) into the seat at
    // (118, 460) has it at (379, 280) with alpha 127 after 0.125 s. It fades out on arrival
    // because renderScreen draws the seated controller itself.
    if (deltaTime < kTweenSeconds) {
        const float p = deltaTime / kTweenSeconds;
        const s_Vector2 from = m_IsAssigned ? m_BasePosition : m_TweenTarget;
        const s_Vector2 to = m_IsAssigned ? m_TweenTarget : m_BasePosition;
        m_TweenOffset = {from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p};
        m_Alpha = long(m_IsAssigned ? 255.0f - 255.0f * p : 255.0f * p);
    } else {
        m_TweenOffset = m_IsAssigned ? m_TweenTarget : m_BasePosition;
        m_Alpha = m_IsAssigned ? 0 : 255;
    }
    // The hint arrows appear only on a widget without a seat. The fractional part of the clock
    // drives their one-second loop, so the arrows of different widgets move in step.
    if (!m_IsAssigned) {
        m_ArrowAnimTime = now - std::floor(now);
        m_ArrowAnimXOffset = At(QVConArrowAnimPosition, m_ArrowAnimTime);
        m_ArrowAlpha = long(At(QVConArrowAnimAlpha, m_ArrowAnimTime));
        const float x = m_ArrowAnimXOffset, ox = m_TweenOffset.x, oy = m_TweenOffset.y;
        // The lower of the two alphas wins, so the arrows are never brighter than a widget that is
        // still fading back in.
        const uint32_t rgba = ScreenWhite(float(m_ArrowAlpha < m_Alpha ? m_ArrowAlpha : m_Alpha));
        // Two arrows per side, 12 units apart, move away from the widget by x; the right-hand pair
        // uses the same picture mirrored.
        DrawLayoutRect(rgba, 66, transform, ox - 61.0f - x, oy - 12.0f, 24.0f, 24.0f);
        DrawLayoutRect(rgba, 66, transform, ox - 73.0f - x, oy - 12.0f, 24.0f, 24.0f);
        DrawLayoutRect(rgba, 66, transform, ox + 37.0f + x, oy - 12.0f, 24.0f, 24.0f, true);
        DrawLayoutRect(rgba, 66, transform, ox + 49.0f + x, oy - 12.0f, 24.0f, 24.0f, true);
    }
    // m_TweenOffset is the widget's centre, so half the 96-unit side is taken off to get the
    // corner.
    DrawLayoutRect(ScreenWhite(float(m_Alpha)), m_ControllerTex, transform, m_TweenOffset.x - 48.0f,
                   m_TweenOffset.y - 48.0f, 96.0f, 96.0f);
    DrawLayoutRect(ScreenWhite(float(m_Alpha)), 67 + m_ControllerID, transform, m_TweenOffset.x - 12.0f,
                   m_TweenOffset.y + 20.0f, 24.0f, 24.0f);
}

// ---- DuelcastScreenFlow ----

DuelcastScreenFlow::DuelcastScreenFlow() {
    ScreenClaimInstance(mScreen, this, "DuelcastScreen", "DuelcastScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
    // -1 means no press is being animated; renderScreen keeps an arrow visible while its start
    // time is above 0.
    m_UpArrowStartTime = m_DownArrowStartTime = -1.0f;
    // 22 degrees in radians, with opposite signs so the two seated controllers lean in opposite
    // directions.
    m_ControllerAngle[0] = 0.383972f;
    m_ControllerAngle[1] = -0.383972f;
    m_MaxIntroAnimTime = kIntroSeconds;
    m_IntroAnimPlatformOffset = {0.0f, 0.0f};
    m_IntroAnimPositionOffset = {m_IntroAnimPlatformOffset.x + 640.0f, m_IntroAnimPlatformOffset.y + 360.0f};
}

// A screen released before it has finished takes its render task and resources with it.
DuelcastScreenFlow::~DuelcastScreenFlow() {
    // The task is killed first because it draws with the textures and fonts released next.
    ScreenKillRenderTask(DuelcastScreenThread);
    freeResources();
    mScreen = nullptr;
}

// Loads the archive, then the textures and fonts asked for by name, and lays the page out in a
// 1280 by 720 space. Elements drawn by DrawLayoutRot store their centre, those drawn by
// DrawLayoutRect their top-left corner, so check the drawing call before moving one.
void DuelcastScreenFlow::initResources() {
    m_PortraitWad = WadLoadAsyncWait(kWadName, 0);
    for (int i = 0; i < kDuelcastTextures; ++i) g_DuelcastTexture[i] = TextureLoad(g_DuelcastTextureNames[i], nullptr);

    m_LeftArrow = Element(160, 432, 25, 50);
    m_RightArrow = Element(1120, 432, 25, 50);
    m_EventNameText = Element(640, 470, 0, 26);
    // Here the size is not a box: 440 is the width the description is wrapped to, and 18 is both
    // its font height and the step between its two lines.
    m_EventDescText = Element(320, 320, 440, 18);
    m_LeftNameplateBar = Element(140, 398, 1000, 64);
    m_LeftNameplateCap = Element(77, 398, 64, 64);
    m_RightNameplateCap = Element(1139, 398, 64, 64);
    m_Versus = Element(640, 320, 256, 256);
    m_LeftWrestlerImage = Element(84, 40, 480, 480);
    m_LeftWrestlerText = Element(346, 380, 0, 20);
    m_RightWrestlerImage = Element(692, 40, 480, 480);
    m_RightWrestlerText = Element(935, 380, 0, 20);
    m_LeftNameGlow = Element(90, 228, 476, 202);
    m_RightNameGlow = Element(714, 228, 476, 202);
    m_EdgeGleamStart[0] = Element(540, 398, 32, 8);
    m_EdgeGleamStart[1] = Element(740, 398, 32, 8);
    m_EdgeGleamEnd[0] = Element(77, 398, 32, 8);
    m_EdgeGleamEnd[1] = Element(1203, 398, 32, 8);
    for (int g = 0; g < 2; ++g)
        m_EdgeGleamDelta[g] = Element(m_EdgeGleamEnd[g].m_Position.x - m_EdgeGleamStart[g].m_Position.x, 0, 0, 0);
    m_TextBackground = Element(100, 416, 1080, 184);
    m_UpArrow = Element(1116, 494, 16, 32);
    m_DownArrow = Element(1116, 568, 16, 32);
    m_BigStar = Element(636, 355, 512, 512);
    // These centres serve twice: as the target of the widgets' glide and as the place where the
    // seated controller is drawn.
    m_ControllerTarget[0] = Element(118, 460, 160, 160);
    m_ControllerTarget[1] = Element(1162, 460, 160, 160);
    m_SpotlightsFrom[0] = Element(19, 13, 438, 207);
    m_SpotlightsFrom[1] = Element(640, -60, 338, 100);
    m_SpotlightsFrom[2] = Element(1261, 13, 438, 175);
    m_SpotlightsTo[0] = Element(226, 255, 438, 876);
    m_SpotlightsTo[1] = Element(640, 188, 338, 593);
    m_SpotlightsTo[2] = Element(1054, 255, 438, 876);
    for (int f = 0; f < 12; ++f) {
        // The sign of the size is kept, since renderCameraFlashes reads a negative width as a
        // request to mirror.
        m_CameraFlashes[f] = Element(kFlashes[f].x, kFlashes[f].y, kFlashes[f].size, kFlashes[f].size);
        m_CameraFlashStartTimes[f] = kFlashes[f].start;
    }

    warHeaderFont = FontLoad("EUROSTILE26", nullptr);
    warNameFont = FontLoad("EUROSTILE20", nullptr);
    warDescFont = FontLoad("EUROSTILE20", nullptr);

    m_CurrentEvent = 0;
    m_Time = 0.0f;
    m_FadeInAnimTime = m_LeftArrowStartTime = m_RightArrowStartTime = 0.0f;
    m_EdgeGleamTime = m_EdgeGleamStartTime = 0.0f;
    m_LeftWrestlerID = m_RightWrestlerID = 0;
    // -1 marks a free seat; other values are the port sitting there.
    for (long& seat : m_SeatsTaken) seat = -1;
    m_ControllerUnassignedTextureID = kDuelcastTexUnassignedSeat;
    m_WarningPulseStartTime = -1.0f;

    // The extension warning's box fits the widest line of its text, at least 200 pixels.
    const float centreX = float(DrawContext.screenSize.x) / 2.0f;
    m_WarningText = Element(centreX, 40.0f, 0.0f, 16.0f);
    // A local copy is needed because the measuring loop writes terminators into the text. The
    // zeroed buffer and the limit of 255 characters keep it terminated.
    char text[256] = {};
    if (const char* warning = MenuStringText(long(SYMBOL_ID_FLAG | kExtensionSymbol)))
        std::strncpy(text, warning, sizeof text - 1);
    // These starting values also size the box when the font did not load: one line of 16, 200
    // wide.
    float widest = 200.0f, lineHeight = 16.0f;
    long lines = 1;
    if (warHeaderFont) {
        s_font* oldFont = CurrentFont;
        FontSet(warHeaderFont);
        FontSetHeight(16.0f);
        lineHeight = FontCharHeight();
        char* start = text;
        // Cuts the text at each newline and measures the piece. The original character is kept in
        // end, because after the cut a newline and the real end look the same.
        for (char* c = text;; ++c) {
            const char end = *c;
            if (end != '\n' && end != '\0') continue;
            *c = '\0';
            const float w = FontStringWidth(start);
            if (w > widest) widest = w;
            if (end == '\0') break;
            ++lines;
            start = c + 1;
        }
        FontSet(oldFont);
    }
    // Adds a margin of 5 on each side. Two lines of height 16 with a widest of 240 give a box of
    // 250 by 42, its top at 40 - 16 - 5 = 19, one line above the y of 40 at which the text is
    // drawn.
    m_WarningBG.m_Size = {widest + 10.0f, 10.0f + float(lines) * lineHeight};
    m_WarningBG.m_Position = {centreX - m_WarningBG.m_Size.x / 2.0f, 40.0f - lineHeight - 5.0f};
}

// Each pointer is cleared after its release, so the destructor may call this again after an
// earlier call. The archive goes last, after the textures and fonts.
void DuelcastScreenFlow::freeResources() {
    for (s_texture*& texture : g_DuelcastTexture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    ScreenFreeFont(warHeaderFont);
    ScreenFreeFont(warNameFont);
    ScreenFreeFont(warDescFont);
    if (m_PortraitWad) WadFree(m_PortraitWad);
    m_PortraitWad = nullptr;
}

// Stores the state that run reads at its next step. The rest of the current step still executes
// after a call, as the Init case relies on.
void DuelcastScreenFlow::Go(State& state, int depth, int next) { state.Set("DuelcastScreenFlow", depth, next); }

long DuelcastScreenFlow::getNumControllers() const {
    long count = 0;
    for (const Duelcast_Controller& c : m_Controllers) count += c.m_Active ? 1 : 0;
    return count;
}

long DuelcastScreenFlow::getNumAssignedSlots() const {
    return (m_SeatsTaken[0] > -1 ? 1 : 0) + (m_SeatsTaken[1] > -1 ? 1 : 0);
}

void DuelcastScreenFlow::breakupDescriptionLines() {
    // Works on the text ShowEvent has just wrapped into m_DescriptionBuffer, so it has to follow
    // that call. The scroll position returns to 0, as the old one could lie beyond the new event's
    // last line.
    ScreenSplitDescriptionLines(m_DescriptionBuffer, sizeof m_DescriptionBuffer, m_DescriptionLines, kDescriptionLines,
                                &m_NumLines);
    m_TopLine = 0;
}

// Copies the current event into the members the page draws from. Without an event the ids become
// 0, which leaves out the portraits, and the description is wrapped from a null text.
void DuelcastScreenFlow::ShowEvent() {
    const s_DuelcastMatchDef* event = g_DuelcastManager.GetEvent(int(m_CurrentEvent));
    m_HeaderTextID = event ? event->eventName : 0;
    m_LeftWrestlerID = event ? event->wrestlerID1 : 0;
    m_RightWrestlerID = event ? event->wrestlerID2 : 0;

    const char* text = event ? MenuStringText(long(event->eventDescription)) : nullptr;
    m_NumLines = ScreenWrapDescription(text, warDescFont, m_EventDescText.m_Size.y,
                                       float(long(m_EventDescText.m_Size.x)), m_DescriptionBuffer,
                                       sizeof m_DescriptionBuffer);
    breakupDescriptionLines();
    // Restarts the page's animation tracks, since renderScreen measures them from this moment.
    m_FadeInAnimTime = m_Time;
    // Kept for drawing. Idle asks the unlock manager again before it accepts the event.
    m_bIsLocked = !g_UnlockManager.IsDuelcastLevelUnlocked(int(m_CurrentEvent));
}

// One input is handled per step, in the order of the branches: a change of event wins over
// scrolling, and scrolling over accept and back.
void DuelcastScreenFlow::Idle(State& state, int depth) {
    const long events = g_DuelcastManager.GetNumEvents();
    if (GetDirectionInputKey(0, kPadLeft)) {
        // Wraps at both ends: with 10 events, left from 0 goes to 9 and right from 9 goes to 0.
        // The ChangeEvent state then loads the page, so the index alone changes here.
        m_CurrentEvent = m_CurrentEvent - 1 < 0 ? events - 1 : m_CurrentEvent - 1;
        m_LeftArrowStartTime = m_Time;
        Go(state, depth, eDuelcastScreen_ChangeEvent);
    } else if (GetDirectionInputKey(0, kPadRight)) {
        m_CurrentEvent = m_CurrentEvent + 1 >= events ? 0 : m_CurrentEvent + 1;
        m_RightArrowStartTime = m_Time;
        Go(state, depth, eDuelcastScreen_ChangeEvent);
    } else if (m_TopLine > 0 && GetDirectionInputKey(0, kPadUp)) {
        m_UpArrowStartTime = m_Time;
        // The panel shows two lines, so a press moves by two, held within 0 and the line count
        // minus 2. With 5 lines, down goes 0, 2, 3 and up goes 3, 1, 0.
        m_TopLine = m_TopLine - 2 < 0 ? 0 : m_TopLine - 2;
    } else if (m_NumLines > 2 && m_TopLine < long(m_NumLines) - 2 && GetDirectionInputKey(0, kPadDown)) {
        m_DownArrowStartTime = m_Time;
        m_TopLine = m_TopLine + 2 > long(m_NumLines) - 2 ? long(m_NumLines) - 2 : m_TopLine + 2;
    } else if ((Pad[0].bnew & kPadAccept) && g_UnlockManager.IsDuelcastLevelUnlocked(int(m_CurrentEvent))) {
        // Each entry to the selection starts with free seats and the four widgets stacked at x
        // 640, at y 100, 190, 280 and 370.
        m_SeatsTaken[0] = m_SeatsTaken[1] = -1;
        for (long c = 0; c < 4; ++c) m_Controllers[c].init(640, 100 + 90 * c, c);
        m_ControllerSelectStartTime = m_Time;
        Go(state, depth, eDuelcastScreen_PlayerSelect);
    } else if (Pad[0].bnew & kPadBack) {
        // mNextScreen also tells renderScreen what the transition is for: with MainMenu it draws
        // the plain page, with MenuDone it keeps the seats and dimming on view.
        mNextScreen = eMenuScreen_MainMenu;
        Go(state, depth, eDuelcastScreen_TransitionOut);
    }
}

// A port without a seat is left alone. Since a widget must be unassigned to take a seat, a port
// holds at most one, and the search can stop at the first match.
void DuelcastScreenFlow::FreeSeatOf(long port) {
    for (long& seat : m_SeatsTaken)
        if (seat == port) {
            m_Controllers[port].clearAssigned();
            seat = -1;
            return;
        }
}

// Works in two passes. The first refreshes what is plugged into each port and frees the seats of
// ports that dropped out; the second reads left and right, so a seat freed in this step can be
// taken in the same step.
void DuelcastScreenFlow::AssignControllers(State& state, int depth) {
    m_bShowExtensionMessage = 0;
    for (long i = 0; i < 4; ++i) {
        Duelcast_Controller& widget = m_Controllers[i];
        if (Pad[i].status == 0) {
            // The seat is freed while the widget is still active, because clearAssigned does
            // nothing on an inactive one.
            FreeSeatOf(i);
            widget.m_Active = 0;
            continue;
        }
        // The GameCube test comes before the remote's extension type is read, so such a port skips
        // the extension checks below.
        if (ContGetGCAvailable(int(i))) {
            widget.m_ControllerTex = kDuelcastTexGC;
            widget.m_WhiteControllerTex = kDuelcastTexGC + 1;
            widget.m_Active = 1;
            continue;
        }
        const int type = ContGetType(int(i));
        if (type == int(WPAD_DEV_CLASSIC) || type == int(WPAD_DEV_NUNCHUK)) {
            widget.m_ControllerTex = type == int(WPAD_DEV_CLASSIC) ? kDuelcastTexClassic : kDuelcastTexNunchuk;
            widget.m_WhiteControllerTex = widget.m_ControllerTex + 1;
            widget.m_Active = 1;
            continue;
        }
        // From here the port has no usable controller. A remote without an extension raises the
        // warning, and other types just lose their seat.
        widget.m_ControllerTex = widget.m_WhiteControllerTex = -1;
        if (type == int(WPAD_DEV_REMOTE)) {
            m_bShowExtensionMessage = 1;
            // The time is set only when none is stored. Setting it at each step would restart the
            // 2 s wait in render, and the warning would not appear.
            if (m_ExtensionMessageTime < 0.0f) m_ExtensionMessageTime = m_Time;
        }
        FreeSeatOf(i);
        widget.m_Active = 0;
    }
    if (!m_bShowExtensionMessage) m_ExtensionMessageTime = -1.0f;

    for (long i = 0; i < 4; ++i) {
        Duelcast_Controller& widget = m_Controllers[i];
        if (!widget.m_Active) continue;
        const s_Vector2 seat0 = m_ControllerTarget[0].m_Position, seat1 = m_ControllerTarget[1].m_Position;
        // Left means one place to the left: from the middle into seat 0, or from seat 1 back to
        // the middle. Crossing from one seat to the other takes two presses. A press towards a
        // taken seat is ignored, and if two ports press together the lower one gets it.
        if (GetDirectionInputKey(int(i), kPadLeft)) {
            if (!widget.m_IsAssigned && m_SeatsTaken[0] == -1) {
                PlayUISound(EUISound_Previous);
                widget.assign(seat0);
                m_SeatsTaken[0] = i;
                m_AssignedStartTime[0] = m_Time;
            } else if (widget.m_IsAssigned && m_SeatsTaken[1] == i) {
                PlayUISound(EUISound_Next);
                widget.clearAssigned();
                m_SeatsTaken[1] = -1;
            }
        } else if (GetDirectionInputKey(int(i), kPadRight)) {
            if (!widget.m_IsAssigned && m_SeatsTaken[1] == -1) {
                PlayUISound(EUISound_Previous);
                widget.assign(seat1);
                m_SeatsTaken[1] = i;
                m_AssignedStartTime[1] = m_Time;
            } else if (widget.m_IsAssigned && m_SeatsTaken[0] == i) {
                PlayUISound(EUISound_Next);
                widget.clearAssigned();
                m_SeatsTaken[0] = -1;
            }
        }
    }

    if (Pad[0].bnew & kPadBack) {
        // With -1 stored, the PlayerSelectOut state takes a fresh start time at its first step, so
        // the reverse ramps begin at 0.
        m_ControllerSelectStartTime = -1.0f;
        Go(state, depth, eDuelcastScreen_PlayerSelectOut);
    } else if ((Pad[0].bnew & kPadAccept) && getNumAssignedSlots() >= 1) {
        // Asks for confirmation when a usable controller is left without a seat: three active and
        // one seated asks, two active and two seated starts at once.
        if (getNumControllers() > getNumAssignedSlots()) Go(state, depth, eDuelcastScreen_PlayerSelect_Confirm);
        else StartMatch(state, depth);
    }
}

// Reached directly from the selection or after a Yes in the dialog. It hands the match over as a
// story mode type and leaves through the transition.
void DuelcastScreenFlow::StartMatch(State& state, int depth) {
    mNextScreen = eMenuScreen_MenuDone;
    // Side 0 is the left seat and side 1 the right. A seat left empty passes on -1.
    g_GameSettings.SetControllerMapping(0, int32_t(m_SeatsTaken[0]));
    g_GameSettings.SetControllerMapping(1, int32_t(m_SeatsTaken[1]));
    g_StoryModeManager.m_StoryActive = 1;
    g_EnterStoryMode = 1;
    // Events map to consecutive story types: event 0 is eStoryType_DuelcastFirst, event 3 the
    // third one after it. The order of events and types has to stay in line.
    g_StoryModeManager.SetStoryType(int(m_CurrentEvent) + eStoryType_DuelcastFirst);
    Go(state, depth, eDuelcastScreen_TransitionOut);
}

// One step of the flow. It returns true once, in the None state after the transition out, and
// false while the screen is in use.
bool DuelcastScreenFlow::run(State& state, int depth) {
    m_Time += kScreenClockStep;
    DuelcastRenderState = state.Get(depth);
    switch (state.Get(depth)) {
        case eDuelcastScreen_Init:
            MainMenuFlow::RequestVideo(kBackgroundMovie);
            if (!DuelcastScreenThread)
                DuelcastScreenThread =
                    ScreenStartRenderTask("DuelcastScreenRenderThread", ScreenRenderTaskBody<DuelcastScreenFlow>);
            DrawFade(FADE_IN, 0.0f, 0x000000FFu, 0);
            m_IntroAnimTimeStart = m_Time;
            Go(state, depth, eDuelcastScreen_TransitionIn);
            m_WarningPulseStartTime = m_ExtensionMessageTime = m_Time;
            m_bShowExtensionMessage = 0;
            // No widget is live until Idle has placed them and AssignControllers has found their
            // controllers.
            for (Duelcast_Controller& c : m_Controllers) c.m_Active = 0;
            break;

        case eDuelcastScreen_TransitionIn:
            deltaTime = m_Time - m_IntroAnimTimeStart;
            if (deltaTime >= m_MaxIntroAnimTime) Go(state, depth, eDuelcastScreen_ChangeEvent);
            break;

        case eDuelcastScreen_Idle: Idle(state, depth); break;

        case eDuelcastScreen_ChangeEvent:
            ShowEvent();
            Go(state, depth, eDuelcastScreen_Idle);
            break;

        case eDuelcastScreen_PlayerSelectOut:
            // Keeps the state for 0.55 s so the dimming can run backwards. Seats and widgets are
            // cleared only when that time is over.
            if (m_ControllerSelectStartTime < 0.0f) m_ControllerSelectStartTime = m_Time;
            if (m_Time - m_ControllerSelectStartTime > kSelectSeconds) {
                for (Duelcast_Controller& c : m_Controllers) c.clearAssigned();
                m_SeatsTaken[0] = m_SeatsTaken[1] = -1;
                Go(state, depth, eDuelcastScreen_Idle);
            }
            break;

        case eDuelcastScreen_PlayerSelect: AssignControllers(state, depth); break;

        case eDuelcastScreen_PlayerSelect_Confirm:
            // Called at each step until the dialog closes. An answer other than Yes returns to the
            // selection with the seats as they were.
            if (GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal,
                           MenuStringText(long(SYMBOL_ID_FLAG | kConfirmTitleSymbol)),
                           MenuStringText(long(SYMBOL_ID_FLAG | kConfirmBodySymbol)), eDialogResult_None)) {
                if (GenPop.m_ReturnValue == eDialogResult_Yes) StartMatch(state, depth);
                else Go(state, depth, eDuelcastScreen_PlayerSelect);
            }
            break;

        case eDuelcastScreen_TransitionOut:
            // The shared transition keeps its own state one level deeper, so it does not overwrite
            // this flow's. The background movie is let go only when it has finished.
            if (RunSharedTransition(state, depth + 1, false)) {
                MainMenuFlow::UnrequestVideo(nullptr);
                Go(state, depth, eDuelcastScreen_None);
            }
            break;

        case eDuelcastScreen_None:
            ScreenKillRenderTask(DuelcastScreenThread);
            Go(state, depth, eDuelcastScreen_TransitionIn);
            return true;

        default: break;
    }
    return false;
}

// ---- Drawing ----

void DuelcastScreenFlow::render() {
    // The state is read once, so both range tests and the choice of page see the same value.
    // Nothing is drawn in Init or None, nor for an object that is not the current instance.
    const int32_t shown = DuelcastRenderState;
    if (mScreen != this || shown <= eDuelcastScreen_Init || shown >= eDuelcastScreen_None) return;
    ScreenDrawState2D drawState;
    s_font* oldFont = CurrentFont;
    const Transform2D identity;
    if (shown == eDuelcastScreen_TransitionIn) renderIntroScreen(identity);
    else renderScreen(identity);

    // The extension warning, once a bare remote has been there for 2 s; it pulses every 2 s.
    if (m_bShowExtensionMessage && m_Time - m_ExtensionMessageTime > 2.0f) {
        DrawTransformedRect(0x28282880u, nullptr, &identity, m_WarningBG.m_Position.x, m_WarningBG.m_Position.y,
                            m_WarningBG.m_Size.x, m_WarningBG.m_Size.y, 0.0f, 0.0f, 1.0f, 1.0f, 0);
        // The sine completes one cycle in the 2 s before the start time is renewed, so the pulse
        // joins up: alpha is 191 at the start, 255 at 0.5 s and 127 at 1.5 s.
        const float t = m_Time - m_WarningPulseStartTime;
        FontSetJustification(FONT_JUSTIFY_CENTER);
        DrawText(warHeaderFont, 16.0f, m_WarningText.m_Position.x, 40.0f, ScreenWhite(191.0f + 64.0f * std::sin(kPi * t)),
                 MenuStringText(long(SYMBOL_ID_FLAG | kExtensionSymbol)));
    }
    if (m_Time - m_WarningPulseStartTime > 2.0f) m_WarningPulseStartTime = m_Time;
    FontSet(oldFont);
    FontSetJustification(FONT_JUSTIFY_LEFT);
}

// Draws the intro from back to front: background, stripes, streaks, star, then the two logos. All
// layers share one clock that starts with the transition in, and their start times come from the
// tracks.
void DuelcastScreenFlow::renderIntroScreen(Transform2D transform) {
    const float t = m_Time - m_IntroAnimTimeStart;
    const float cx = m_IntroAnimPositionOffset.x, cy = m_IntroAnimPositionOffset.y;

    DrawLayoutRect(ScreenWhite(At(QVIntroBGAnimAlpha, t)), 0, transform, At(QVIntroBGAnimPositionX, t) + cx,
                   At(QVIntroBGAnimPositionY, t) + cy, At(QVIntroBGAnimSizeX, t), At(QVIntroBGAnimSizeY, t));

    const float stripeY = At(QVStripesAnimPositionY, t) + cy, stripeW = At(QVStripesAnimSizeX, t),
                stripeH = At(QVStripesAnimSizeY, t);
    const uint32_t stripes = ScreenWhite(At(QVStripesAnimAlpha, t));
    DrawLayoutRect(stripes, 2, transform, At(QVStripesLeftAnimPositionX, t), stripeY, stripeW, stripeH);
    DrawLayoutRect(stripes, 2, transform, 640.0f, stripeY, stripeW, stripeH, true);

    const float sw = At(QVStarStreaksAnimSizeX, t), sh = At(QVStarStreaksAnimSizeY, t);
    // The tracks give corners while DrawLayoutRot wants a centre, so half the current size is
    // added here and for the star and logos below.
    DrawLayoutRot(ScreenWhite(At(QVStarStreaksAnimAlpha, t)), 1, At(QVStarStreaksAnimPositionX, t) + cx + sw / 2.0f,
                  At(QVStarStreaksAnimPositionY, t) + cy + sh / 2.0f, sw, sh, 0.0f);

    const float star = At(QVStarAnimSize, t), starAt = At(QVStarAnimPosition, t);
    const float starRot = At(QVStarAnimRotation, t);
    DrawLayoutRot(ScreenWhite(At(QVStarAnimAlpha, t)), 3, starAt + cx + star / 2.0f, starAt + cy + star / 2.0f, star, star,
                  starRot);
    // Drawn with the star's own place, size and tilt, so the white copy covers it exactly and
    // reads as a flash.
    DrawLayoutRot(ScreenWhite(At(QVStarWhiteAnimAlpha, t)), 6, starAt + cx + star / 2.0f, starAt + cy + star / 2.0f, star,
                  star, starRot);

    // The old logo's centre enters from x -936 + 640 + 80 = -216, off the left edge, and lands at
    // 464. The new one comes from 1496 on the right and lands at 776.
    const float oldSize = At(QVOldLogoAnimSize, t), oldX = At(QVOldLogoAnimPositionX, t) + cx + oldSize / 2.0f,
                oldY = At(QVOldLogoAnimPositionY, t) + cy + oldSize / 2.0f, oldRot = At(QVOldLogoAnimRotation, t);
    DrawLayoutRot(ScreenWhite(At(QVOldLogoAnimAlpha, t)), 4, oldX, oldY, oldSize, oldSize, oldRot);
    DrawLayoutRot(ScreenWhite(At(QVOldLogoWhiteAnimAlpha, t)), 7, oldX, oldY, oldSize, oldSize, oldRot);

    const float newSize = At(QVNewLogoAnimSize, t), newX = At(QVNewLogoAnimPositionX, t) + cx + newSize / 2.0f,
                newY = At(QVNewLogoAnimPositionY, t) + cy + newSize / 2.0f, newRot = At(QVNewLogoAnimRotation, t);
    DrawLayoutRot(ScreenWhite(At(QVNewLogoAnimAlpha, t)), 5, newX, newY, newSize, newSize, newRot);
    DrawLayoutRot(ScreenWhite(At(QVNewLogoWhiteAnimAlpha, t)), 8, newX, newY, newSize, newSize, newRot);
}

// Draws the page from back to front, with t counted from the last ShowEvent. The order of the
// numbered steps decides what the dimming and the black layers cover, so moving a step changes
// what is hidden.
void DuelcastScreenFlow::renderScreen(Transform2D transform) {
    const int32_t shown = DuelcastRenderState;
    const float t = m_Time - m_FadeInAnimTime;
    // The selection look is kept during the transition out when a match is starting, or the page
    // would light up again just before it leaves.
    const bool selecting = (shown >= eDuelcastScreen_PlayerSelectIn && shown <= eDuelcastScreen_PlayerSelect_Confirm) ||
                           (shown == eDuelcastScreen_TransitionOut && mNextScreen == eMenuScreen_MenuDone);
    const bool leaving = shown == eDuelcastScreen_PlayerSelectOut;

    // 1-3: background, the black that lifts, the star.
    if (m_bIsLocked) DrawFullScreen(0xFFFFFFFFu, 27, transform);
    // Colours are RGBA with alpha in the lowest byte, so a bare number from 0 to 255 is black at
    // that opacity.
    DrawFullScreen(uint32_t(long(At(QVBlackBGAlphaAnim, t))), -1, transform);
    scale = At(QVBigStarScaleAnim, t);
    DrawLayoutRot(ScreenWhite(At(QVBigStarAlphaAnim, t)), m_bIsLocked ? 16 : 15, m_BigStar.m_Position.x,
                  m_BigStar.m_Position.y, m_BigStar.m_Size.x * scale, m_BigStar.m_Size.y * scale, 0.0f);

    // 4: the versus emblem and its flash.
    const float vsScale = At(QVVSScaleAnim, t), vsWhite = At(QVVSWhiteAlphaAnim, t);
    // The tracks jump to 1.73 times the size at 0.5167 s, so the emblem stays hidden until just
    // before and seems to slam in.
    if (!m_bIsLocked && t > 0.5f) {
        DrawLayoutRot(0xFFFFFFFFu, 22, m_Versus.m_Position.x, m_Versus.m_Position.y, m_Versus.m_Size.x * vsScale,
                      m_Versus.m_Size.y * vsScale, 0.0f);
        if (vsWhite > 0.0f)
            DrawLayoutRot(ScreenWhite(vsWhite), 23, m_Versus.m_Position.x, m_Versus.m_Position.y,
                          m_Versus.m_Size.x * vsScale, m_Versus.m_Size.y * vsScale, 0.0f);
    }

    // 5: controller selection dims the page under three spotlights.
    if (selecting) {
        // Halfway in, at 0.275 s, grey is 192 - 84 = 108 and dim is 108; after 0.55 s they rest at
        // 24 and 216. When leaving, the same ramps run the other way and end at 0.
        const float s = m_Time - m_ControllerSelectStartTime, p = s / kSelectSeconds;
        float grey, dim, spot;
        if (s < kSelectSeconds) {
            grey = leaving ? 24.0f + 168.0f * p : 192.0f - 168.0f * p;
            dim = leaving ? 216.0f - 216.0f * p : 216.0f * p;
            spot = leaving ? 245.0f - 245.0f * p : 245.0f * p;
        } else {
            grey = leaving ? 0.0f : 24.0f;
            dim = leaving ? 0.0f : 216.0f;
            spot = leaving ? 0.0f : 245.0f;
        }
        // Packs the grey into red, green and blue and the dimming into alpha.
        const uint32_t g = uint32_t(long(grey)) & 0xFF;
        DrawFullScreen(g << 24 | g << 16 | g << 8 | (uint32_t(long(dim)) & 0xFF), -1, transform);
        // How far the spotlights have travelled, held between 0 and 1. It does not depend on
        // leaving: their alpha is what reverses, not their path.
        const float q = s < kSelectSeconds ? (s > 0.0f ? p : 0.0f) : 1.0f;
        const float rotations[3] = {0.663225f, 0.0f, -0.663225f};
        for (int i = 0; i < 3; ++i) {
            const MenuElement &from = m_SpotlightsFrom[i], &to = m_SpotlightsTo[i];
            // Centre and height move from start to target, while the width is the target's from
            // the beginning. The outer two are turned by 38 degrees in opposite directions.
            DrawLayoutRot(ScreenWhite(spot), 71, from.m_Position.x + (to.m_Position.x - from.m_Position.x) * q,
                          from.m_Position.y + (to.m_Position.y - from.m_Position.y) * q, to.m_Size.x,
                          from.m_Size.y + (to.m_Size.y - from.m_Size.y) * q, rotations[i]);
        }
    }

    // 6: the portraits slide in from the sides.
    if (!m_bIsLocked) {
        // The offset is subtracted on the left and added on the right, so both portraits start 100
        // units outwards and settle at 1.6167 s.
        offset = At(QVWrestlerPositionAnim, t);
        const uint32_t portrait = ScreenWhite(At(QVWrestlerAlphaAnim, t));
        if (m_LeftWrestlerID >= 1 && m_LeftWrestlerID <= kRosterSlots)
            DrawLayoutRect(portrait, kDuelcastTexPortraitBase + m_LeftWrestlerID, transform,
                           m_LeftWrestlerImage.m_Position.x - offset, m_LeftWrestlerImage.m_Position.y,
                           m_LeftWrestlerImage.m_Size.x, m_LeftWrestlerImage.m_Size.y);
        if (m_RightWrestlerID >= 1 && m_RightWrestlerID <= kRosterSlots)
            DrawLayoutRect(portrait, kDuelcastTexPortraitBase + m_RightWrestlerID, transform,
                           m_RightWrestlerImage.m_Position.x + offset, m_RightWrestlerImage.m_Position.y,
                           m_RightWrestlerImage.m_Size.x, m_RightWrestlerImage.m_Size.y);
    }

    // 7-9: the description panel, its two lines and the scroll arrows.
    DrawLayoutRect(0xFFFFFFFFu, 9, transform, m_TextBackground);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    // Shows the two lines from m_TopLine on. The index is tested against the array and the line
    // count, so a short or empty description leaves rows blank.
    for (long l = 0; l < 2; ++l) {
        const long line = m_TopLine + l;
        if (line >= 0 && line < kDescriptionLines && line < long(m_NumLines) && m_DescriptionLines[line])
            DrawText(warDescFont, 18.0f, m_EventDescText.m_Position.x,
                     m_EventDescText.m_Position.y + float(l) * m_EventDescText.m_Size.y, 0xFFFFFFFFu,
                     m_DescriptionLines[line]);
    }
    // The arrow stays for the 0.15 s of its press animation even if that press reached the first
    // line. The down arrow below follows the same rule at the last line.
    if (m_TopLine > 0 || m_UpArrowStartTime > 0.0f) {
        const float s = m_Time - m_UpArrowStartTime;
        if (s > 0.15f) m_UpArrowStartTime = -1.0f;
        const float k = At(QVArrowAnimScale, s);
        DrawLayoutRot(0xFFFFFFFFu, 12, m_UpArrow.m_Position.x, m_UpArrow.m_Position.y + At(QVArrowAnimPosition, s) / 2.0f,
                      m_UpArrow.m_Size.x * k, m_UpArrow.m_Size.y * k, kPi / 2.0f);
    }
    if ((m_NumLines > 2 && m_TopLine < long(m_NumLines) - 2) || m_DownArrowStartTime > 0.0f) {
        const float s = m_Time - m_DownArrowStartTime;
        if (s > 0.15f) m_DownArrowStartTime = -1.0f;
        const float k = At(QVArrowAnimScale, s);
        DrawLayoutRot(0xFFFFFFFFu, 12, m_DownArrow.m_Position.x,
                      m_DownArrow.m_Position.y - At(QVArrowAnimPosition, s) / 2.0f, m_DownArrow.m_Size.x * k,
                      m_DownArrow.m_Size.y * k, 3.0f * kPi / 2.0f);
    }

    // 10-11: the glows behind the names, and the black that lifts first.
    DrawLayoutRect(0xFFFFFFFFu, 28, transform, m_LeftNameGlow);
    DrawLayoutRect(0xFFFFFFFFu, 28, transform, m_RightNameGlow);
    // Covers what was drawn so far, fully until 0.2167 s and gone by 0.5667 s. The name plate,
    // title and names come after it and are not darkened.
    DrawFullScreen(uint32_t(long(At(QVBlackFGAlphaAnim, t))), -1, transform);

    // 12-13: the name plate.
    const float u = t - 0.3f;
    // Falls from 660 to 0 between 0.3 and 0.5 s and slows towards the end: at u = 0.1 it is 660 *
    // 0.25 = 165. It feeds the gleam's position below.
    const float slide = u <= 0.0f ? 660.0f : u >= 0.2f ? 0.0f : 660.0f * (1.0f - u / 0.2f) * (1.0f - u / 0.2f);
    DrawLayoutRect(0xFFFFFFFFu, m_bIsLocked ? 19 : 17, transform, m_LeftNameplateBar);
    // The caps' mirroring is reversed for a locked event, which uses another picture for them.
    DrawLayoutRect(0xFFFFFFFFu, m_bIsLocked ? 20 : 18, transform, m_LeftNameplateCap, !m_bIsLocked);
    DrawLayoutRect(0xFFFFFFFFu, m_bIsLocked ? 20 : 18, transform, m_RightNameplateCap, m_bIsLocked);

    // 14: the event's title with its shadow.
    const char* title = MenuStringText(long(m_HeaderTextID));
    // Converted to screen pixels before drawing, so the shadow's offset of 1 is one pixel at any
    // layout scale.
    const float titleX = LayoutToScreenX(m_EventNameText.m_Position.x), titleY = LayoutToScreenY(m_EventNameText.m_Position.y);
    DrawText(warHeaderFont, 26.0f, titleX + 1.0f, titleY + 1.0f, 0x000000FFu, title);
    DrawText(warHeaderFont, 26.0f, titleX, titleY, 0xFFCC00FFu, title);

    // 15: a gleam runs from the plate's middle to its ends every 14 s.
    if (m_Time - m_EdgeGleamStartTime >= 14.0f) {
        const float g = m_Time - m_EdgeGleamTime;
        if (g < 1.5f) {
            for (int i = 0; i < 2; ++i) {
                const MenuElement &from = m_EdgeGleamStart[i], &to = m_EdgeGleamEnd[i];
                const float x = from.m_Position.x + (to.m_Position.x - from.m_Position.x) * g / 1.5f +
                                (i == 0 ? -slide : slide);
                DrawLayoutRect(0xFFFFFFFFu, 21, transform, x, from.m_Position.y, from.m_Size.x, from.m_Size.y);
            }
        } else {
            m_EdgeGleamStartTime = m_Time;
        }
    } else {
        m_EdgeGleamTime = m_Time;
    }

    // 16: the wrestlers' names.
    {
        const float nameAlpha = At(QVNamesAlphaAnim, t), h = 20.0f * At(QVNNamesScaleAnim, t);
        const float nameOffset = At(QVNamesPositionAnim, t);
        const long ids[2] = {m_LeftWrestlerID, m_RightWrestlerID};
        const MenuElement* at[2] = {&m_LeftWrestlerText, &m_RightWrestlerText};
        for (int side = 0; side < 2; ++side) {
            // A locked event shows a question mark on both sides, so it does not give the names
            // away. An id outside the roster leaves the buffer empty.
            const char* name = "?";
            if (!m_bIsLocked) {
                const long id = ids[side];
                name = id >= 1 && id <= kRosterSlots ? MenuStringText(long(PlayerNameStringId[id])) : nullptr;
            }
            m_NameBuffer[0] = '\0';
            if (name) std::strncpy(m_NameBuffer, name, sizeof m_NameBuffer - 1);
            m_NameBuffer[sizeof m_NameBuffer - 1] = '\0';
            // The offset is added after the conversion and so counts in screen pixels. Names come
            // in from 80 outside, overshoot by 40 towards the middle at 1.65 s and settle.
            const float x = LayoutToScreenX(at[side]->m_Position.x) + (side == 0 ? -nameOffset : nameOffset);
            const float y = LayoutToScreenY(at[side]->m_Position.y);
            // Limited to 0 to 255 because it is put straight into the alpha byte; a larger value
            // would spill into the colour. Alone it gives the black shadow, combined with
            // 0xFFFFFF00 the white text.
            const uint32_t a = uint32_t(long(nameAlpha < 0.0f ? 0.0f : nameAlpha > 255.0f ? 255.0f : nameAlpha));
            DrawText(warNameFont, h, x + 1.0f, y + h / 2.0f + 2.0f, a, m_NameBuffer);
            DrawText(warNameFont, h, x, y + h / 2.0f, 0xFFFFFF00u | a, m_NameBuffer);
        }
    }

    // 17: the lock emblem of a locked event.
    if (m_bIsLocked && t > 0.5f) {
        // The lock takes the emblem's place and reuses its tracks at three quarters of the size,
        // resting at 192 units.
        const float k = 0.75f * vsScale;
        DrawLayoutRot(0xFFFFFFFFu, 25, m_Versus.m_Position.x, m_Versus.m_Position.y, m_Versus.m_Size.x * k,
                      m_Versus.m_Size.y * k, 0.0f);
        if (vsWhite > 0.0f)
            DrawLayoutRot(ScreenWhite(vsWhite), 26, m_Versus.m_Position.x, m_Versus.m_Position.y, m_Versus.m_Size.x * k,
                          m_Versus.m_Size.y * k, 0.0f);
    }

    // 18: the camera flashes.
    renderCameraFlashes();

    // 19: the event arrows shrink away while controllers are chosen.
    {
        float arrowScale, arrowOffsetL, arrowOffsetR, arrowAlpha;
        if (shown >= eDuelcastScreen_PlayerSelectIn && shown <= eDuelcastScreen_PlayerSelect_Confirm) {
            // Held at 0.2 s, so the arrows stay at scale 0.4 and alpha 0 for the rest of the
            // selection. At 0.1 s they are at 0.7 and half visible.
            float s = m_Time - m_ControllerSelectStartTime;
            if (s > 0.2f) s = 0.2f;
            arrowOffsetL = arrowOffsetR = 0.0f;
            arrowScale = leaving ? 0.4f + 0.6f * s / 0.2f : 1.0f - 0.6f * s / 0.2f;
            arrowAlpha = leaving ? 255.0f * s / 0.2f : 255.0f - 255.0f * s / 0.2f;
            DrawLayoutRect(ScreenWhite(arrowAlpha), 12, transform, m_LeftArrow.m_Position.x, m_LeftArrow.m_Position.y,
                           m_LeftArrow.m_Size.x * arrowScale, m_LeftArrow.m_Size.y * arrowScale, true);
            DrawLayoutRect(ScreenWhite(arrowAlpha), 12, transform, m_RightArrow.m_Position.x, m_RightArrow.m_Position.y,
                           m_RightArrow.m_Size.x * arrowScale, m_RightArrow.m_Size.y * arrowScale);
        } else {
            // Each arrow has its own press time, so only the one last pressed jumps. The track is
            // negative, so adding it on the left and subtracting it on the right both push
            // outwards.
            const float sl = m_Time - m_LeftArrowStartTime, sr = m_Time - m_RightArrowStartTime;
            arrowOffsetL = At(QVArrowAnimPosition, sl);
            arrowOffsetR = At(QVArrowAnimPosition, sr);
            const float kl = At(QVArrowAnimScale, sl), kr = At(QVArrowAnimScale, sr);
            DrawLayoutRect(0xFFFFFFFFu, 12, transform, m_LeftArrow.m_Position.x + arrowOffsetL, m_LeftArrow.m_Position.y,
                           m_LeftArrow.m_Size.x * kl, m_LeftArrow.m_Size.y * kl, true);
            DrawLayoutRect(0xFFFFFFFFu, 12, transform, m_RightArrow.m_Position.x - arrowOffsetR,
                           m_RightArrow.m_Position.y, m_RightArrow.m_Size.x * kr, m_RightArrow.m_Size.y * kr);
        }
    }

    // 20: the widgets and the two seats.
    const bool seatsShown = shown == eDuelcastScreen_PlayerSelect || shown == eDuelcastScreen_PlayerSelect_Confirm ||
                            (shown == eDuelcastScreen_TransitionOut && mNextScreen == eMenuScreen_MenuDone);
    // Widgets still on their way and controllers already seated are drawn together, which makes a
    // widget fade out as it reaches the picture in its seat.
    if (seatsShown) {
        for (Duelcast_Controller& c : m_Controllers) c.render(transform);
        for (int s = 0; s < 2; ++s) {
            const MenuElement& seat = m_ControllerTarget[s];
            const long port = m_SeatsTaken[s];
            const Duelcast_Controller* held = port >= 0 && port < 4 ? &m_Controllers[port] : nullptr;
            // A free seat, or a port without a controller picture, shows the unassigned picture
            // instead.
            if (held && held->m_ControllerTex >= 0) {
                const float since = m_Time - m_AssignedStartTime[s];
                // For half a second after seating, a white copy shrinks onto the controller and
                // fades: at 0.25 s it is 1.2 times the size with alpha 64. It is drawn first, so
                // it shows as a rim around the picture.
                if (since < 0.5f) {
                    const float k = 1.4f - 0.8f * since;
                    DrawLayoutRot(ScreenWhite(128.0f - 256.0f * since), held->m_WhiteControllerTex, seat.m_Position.x,
                                  seat.m_Position.y, seat.m_Size.x * k, seat.m_Size.y * k, m_ControllerAngle[s]);
                }
                DrawLayoutRot(0xFFFFFFFFu, held->m_ControllerTex, seat.m_Position.x, seat.m_Position.y, seat.m_Size.x,
                              seat.m_Size.y, m_ControllerAngle[s]);
            } else {
                DrawLayoutRot(0xFFFFFFFFu, m_ControllerUnassignedTextureID, seat.m_Position.x, seat.m_Position.y,
                              seat.m_Size.x, seat.m_Size.y, m_ControllerAngle[s]);
            }
        }
    }

    // 21: the prompts.
    DrawSetTexture(nullptr, 0);
    FontSetCurrentIconController(0);
    // The first argument is 0 only while the seats are shown and none is taken, which matches
    // AssignControllers: accept does nothing there until someone is seated.
    DrawButtonPrompts(seatsShown ? (getNumAssignedSlots() > 0 ? 1 : 0) : 1, 1, 0, long(kAcceptPrompt),
                      long(kBackPrompt), 0, 1);
}

// Uses the same clock as the page, so the flashes go off again with each event shown. A locked
// event has none.
void DuelcastScreenFlow::renderCameraFlashes() {
    if (m_bIsLocked) return;
    const float t = m_Time - m_FadeInAnimTime;
    for (int i = 0; i < 12; ++i) {
        const float start = m_CameraFlashStartTimes[i];
        if (!(start < t && t < 2.0f)) continue;
        const float a = t - start;
        const float k = At(QVCameraFlashScaleAnim, a);
        // The track reaches 0.1 at 0.3167 s and stays there, so this test ends the flash: one that
        // starts at 0.5333 s is gone by 0.85 s. At its peak a side of 256 is drawn at 384.
        if (k <= 0.1f) continue;
        const MenuElement& flash = m_CameraFlashes[i];
        const bool mirrored = flash.m_Size.x < 0.0f;
        // The track is in degrees and the drawing call takes radians. A mirrored flash turns the
        // other way, so it is a true mirror image.
        float radians = At(QVCameraFlashRotationAnim, a) * kPi / 180.0f;
        if (mirrored) radians = -radians;
        const float side = std::fabs(flash.m_Size.x) * k;
        DrawLayoutRot(0xFFFFFFFFu, 24, flash.m_Position.x, flash.m_Position.y, side, side, radians, mirrored);
    }
}
