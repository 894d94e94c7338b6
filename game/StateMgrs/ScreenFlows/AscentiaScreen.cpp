// The Ascentia path screen: its flow, its collages and its drawing.
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"


#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"

// Runs the story path menu as a state machine and draws it from a separate render task. run()
// advances m_Time, copies the current state into AscentiaRenderState and handles input, while
// render() reads that copy and evaluates keyframe tracks against start times stamped into the
// object. Each of the three paths has its own animation array, filled by initResources(), and
// setupImages() switches the shared parts (arrows, plate, fog colour, description) to the path in
// m_Type. Resources must be loaded before the first run, because Init starts the render task, and
// that task must be stopped before they are freed.
AscentiaScreenFlow* AscentiaScreenFlow::mScreen = nullptr;
s_thread* AscentiaScreenThread = nullptr;
// Written by run() and read by render(). It starts at Init, a state render() skips, so nothing is
// drawn until run() has published a later one.
int32_t AscentiaRenderState = eAscentiaScreen_Init;
s_texture* g_AscentiaTexture[kAscentiaTextures] = {};

// The order is a contract: kPaths, kIntroWordTextures, initResources() and the draw calls refer to
// these names by literal index. Inserting a name shifts every later index; for example
// PURPLE_ARROW is 13 and LEGENDS_PLATE is 23, the two numbers in the first row of kPaths.
const char* const g_AscentiaTextureNames[kAscentiaTextures] = {
    "BG", "STAR_STREAKS", "STRIPES", "AXQ_TITLE_1", "AXQ_TITLE_2", "AXQ_TITLE_3", "AXQ_TITLE_1_W", "AXQ_TITLE_2_W",
    "AXQ_TITLE_3_W", "MENU_DIV_WHITE", "FOG1", "FOG2", "UNDER_MENU_FADE",
    // Legends.
    "PURPLE_ARROW", "LEGENDS_BG", "LEGENDS_ART_1", "LEGENDS_ART_2", "LEGENDS_LIT", "LEGENDS_ART_3", "CANDLES_LIT",
    "CANDLES_UNLIT", "SHARED_ART_I227", "LEGENDS_ART_4", "LEGENDS_PLATE", "LEGENDS_LOGO", "LEGENDS_NAME_A",
    "LEGENDS_NAME_B",
    // Superstars.
    "RED_ARROW", "SSTARS_BG", "SSTARS_ART_1", "SSTARS_ART_2", "SSTARS_ART_3", "SSTARS_ART_4", "SSTARS_PLATE",
    "SSTARS_LOGO", "SSTARS_NAME_A", "SSTARS_NAME_B",
    // Tag Team.
    "GREEN_ARROW", "TAGTEAM_BG", "TAGTEAM_ART_1", "TAGTEAM_ART_2", "TAGTEAM_ART_3", "TAGTEAM_ART_4",
    "TAGTEAM_LOGO", "TAGTEAM_PLATE", "TAGTEAM_NAME_A", "TAGTEAM_NAME_B"};

namespace {

constexpr const char* kWadName = "SHELL/AXQ";
constexpr uint32_t kAcceptPrompt = 0x80000AB3, kBackPrompt = 0x80000AB4;
constexpr float kPi = 3.14159265f;
// The common end time of the collage tracks: Image() and NameHalf() finish their moves and fades
// here, so the pieces of a path settle together.
constexpr float kBuildSeconds = 0.6f;
constexpr float kSwaySeconds = 4.7f;
constexpr float kStreakSeconds = 5.4f;
// Counted from setupImages(), so the first streak after a path change waits until the dividers'
// slide, which ends at 0.75 s, is over.
constexpr float kStreakDelay = 1.1f;
constexpr float kDescriptionWidth = 463.0f, kDescriptionHeight = 24.0f;

// What differs between the paths outside their collages. The row number is the value of m_Type: 0
// Legends, 1 Superstars, 2 Tag Team.
struct PathSettings {
    // Indices into g_AscentiaTextureNames.
    long arrows, plate;
    uint32_t description;
    uint32_t fog;  // 0xRRGGBBAA
};
// The fog colours are the paths' own: purple, deep red and green.
const PathSettings kPaths[3] = {{13, 23, 0x80006804u, 0x7312D9FFu},
                                {27, 33, 0x80006805u, 0x860000FFu},
                                {37, 44, 0x80006806u, 0x009900FFu}};

// The 19 candle flames: centre and side in the candle picture's own frame.
struct FlameDef {
    // In the units of the candle picture at its final 320 by 160 size, so initResources() can add
    // the picture's corner without scaling.
    float x, y, w;
};
const FlameDef kFlameDefs[19] = {{22, 40, 21},  {38, 58, 18},  {56, 30, 29},  {74, 52, 18},  {90, 36, 21},
                              {108, 60, 18}, {124, 28, 29}, {142, 48, 21}, {158, 62, 18}, {176, 32, 29},
                              {192, 54, 18}, {210, 38, 21}, {226, 60, 18}, {244, 30, 29}, {260, 50, 21},
                              {276, 64, 18}, {292, 36, 21}, {304, 56, 18}, {312, 44, 21}};

// A factor on the full plate width, timed from the key press. The plate stays shut for 0.2 s and
// is fully open at 0.4 s.
const TimeValuePair kPlateWidth[3] = {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.4f, 1.0f}};
// An x offset added to the top divider and subtracted from the bottom one, so they arrive from
// opposite sides: their centres start at -640 and 1920 and both reach 640 at 0.75 s.
const TimeValuePair kDividerSlide[3] = {{0.0f, -1280.0f}, {0.2f, -1280.0f}, {0.75f, 0.0f}};
// A streak waits 1 s, crosses in 0.3 s and rests off screen until the 5.4 s cycle restarts. From
// its left edge at -1430 it ends at 1300, just past the 1280 wide layout.
const TimeValuePair kStreakShift[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.3f, 2730.0f}, {5.4f, 2730.0f}};
// Used directly as the alpha byte of a black colour, so the values must stay within 0 to 255.
const TimeValuePair kPathFade[2] = {{0.0f, 255.0f}, {0.65f, 0.0f}};
// Negative means outwards for the left arrow. The other arrows flip the sign or halve the distance
// when they apply it.
const TimeValuePair kArrowPush[2] = {{0.0f, -40.0f}, {0.15f, 0.0f}};
const TimeValuePair kArrowScale[2] = {{0.0f, 1.5f}, {0.15f, 1.0f}};

// The dividers' flash: white until 0.7833 s, then the path colour, white, white every 0.05 s.
struct DividerFlash {
    TimeValuePair keys[21];
    DividerFlash() {
        keys[0] = {0.0f, 1.0f};
        keys[1] = {0.7833f, 1.0f};
        // One key per 1/60 s, which is also run()'s time step. Every third key is 0, so the dips
        // fall at 0.8, 0.85, 0.9 and so on up to 1.1 s, where k is 18.
        for (int k = 0; k < 19; ++k) keys[2 + k] = {0.8f + float(k) / 60.0f, k % 3 == 0 ? 0.0f : 1.0f};
    }
};
const DividerFlash kDividerFlash;

// The title intro: the three words pop in, kick and flash, and everything zooms out and fades at the end.
const TimeValuePair kIntroBGAlpha[4] = {{0.5f, 0.0f}, {0.65f, 255.0f}, {1.1f, 255.0f}, {1.3f, 0.0f}};
// The zoom out and the closing fades share the 1.1 to 1.3 s span, and 1.3 s is also
// m_MaxIntroAnimTime. All alphas have reached 0 when the state moves on, so changing one of these
// times means changing the others.
const TimeValuePair kIntroZoom[2] = {{1.1f, 1.0f}, {1.3f, 1.8f}};
const TimeValuePair kIntroFade[3] = {{0.0f, 255.0f}, {1.1f, 255.0f}, {1.3f, 0.0f}};
const TimeValuePair kIntroStreaksAlpha[4] = {{0.3f, 0.0f}, {0.5f, 255.0f}, {1.1f, 255.0f}, {1.3f, 0.0f}};
const TimeValuePair kIntroStreaksTurn[2] = {{0.0f, 0.0f}, {1.3f, 0.25f}};
const TimeValuePair kIntroStripesWidth[3] = {{0.0f, 0.0f}, {0.3f, 640.0f}, {1.3f, 640.0f}};
const TimeValuePair kIntroStripesHeight[3] = {{0.0f, 40.0f}, {0.3f, 180.0f}, {1.3f, 180.0f}};
// Times are seconds into the intro, and x is an offset from the screen centre that grows with the
// zoom.
struct IntroWord {
    float appear, full, x;
};
// Words 1, 3 and 2, in drawing order: the texture, when it appears, when it is whole, its centre x.
const IntroWord kIntroWords[3] = {{0.2f, 0.42f, -360.0f}, {0.25f, 0.5f, 360.0f}, {0.23f, 0.45f, 0.0f}};
// Each index plus 3 is the white version of the same word, which renderIntroScreen() uses for the
// flash. The middle word comes last, so it is drawn over its neighbours.
const long kIntroWordTextures[3] = {3, 5, 4};

float Track(const TimeValuePair* keys, long count, float t) {
    if (t <= keys[0].m_time) return keys[0].m_value;
    return InterpValue(keys, t, keys[count - 1].m_time, count);
}
// Takes the key count from the array itself, so adding a key to a table needs no change at the
// call.
template <size_t N>
float Track(const TimeValuePair (&keys)[N], float t) {
    return Track(keys, long(N), t);
}

// An index outside the table gives null instead of reading past the array; a slot that is not
// loaded gives null too.
s_texture* Tex(long index) { return index >= 0 && index < kAscentiaTextures ? g_AscentiaTexture[index] : nullptr; }

MenuElement Element(float x, float y, float w, float h) {
    MenuElement e;
    e.m_Position = {x, y};
    e.m_Size = {w, h};
    return e;
}

// A layout rectangle by its centre, turned by `radians`.
void DrawCentred(uint32_t rgba, long texture, float cx, float cy, float w, float h, float radians,
                 bool mirrored = false) {
    DrawLayoutRectRot(rgba, Tex(texture), cx, cy, w, h, radians, mirrored);
}

// Converts layout units to screen units before drawing. Mirroring swaps the left and right texture
// coordinates and leaves the rectangle where it is.
void DrawTopLeft(uint32_t rgba, long texture, const Transform2D& transform, float x, float y, float w, float h,
                 bool mirrored = false) {
    DrawTransformedRect(rgba, Tex(texture), &transform, LayoutToScreenX(x), LayoutToScreenY(y), LayoutToScreenW(w),
                        LayoutToScreenH(h), mirrored ? 1.0f : 0.0f, 0.0f, mirrored ? 0.0f : 1.0f, 1.0f, 0);
}

// An image moving from (x0, y0, w0, h0) to (x1, y1, w1, h1) and alpha a0 to a1 over the build-up.
void Image(AXQ_Animation& a, long texture, float x0, float y0, float w0, float h0, float x1, float y1, float w1,
           float h1, float a0, float a1, float sway) {
    // Positions are top left corners measured from the screen centre; renderAnimation() adds the
    // 640, 360 offset. A full-screen picture therefore sits at -640, -360.
    a.m_TextureIdx = texture;
    a.m_Position.x.Set(0.0f, x0, kBuildSeconds, x1);
    a.m_Position.y.Set(0.0f, y0, kBuildSeconds, y1);
    a.m_Size.x.Set(0.0f, w0, kBuildSeconds, w1);
    a.m_Size.y.Set(0.0f, h0, kBuildSeconds, h1);
    a.m_Rotation.SetStatic(0.0f);
    a.m_Alpha.Set(0.0f, a0, kBuildSeconds, a1);
    a.m_IdleSway[0] = {0.0f, 0.0f};
    // Sway is a sideways offset in layout units: it goes from 0 to this value at half the cycle
    // and back to 0, so the loop restarts without a jump.
    a.m_IdleSway[1] = {kSwaySeconds / 2.0f, sway};
    a.m_IdleSway[2] = {kSwaySeconds, 0.0f};
}

// A collage piece that zooms out into place from 85 % of its size and position.
void Piece(AXQ_Animation& a, long texture, float x, float y, float w, float h, float finalAlpha, float sway) {
    // Scaling centre and size about the origin, the screen centre, amounts to multiplying all four
    // numbers by 0.85. A piece at -140, -340 sized 320 by 400 starts at -119, -289 sized 272 by
    // 340.
    const float k = 0.85f, cx = x + w / 2.0f, cy = y + h / 2.0f;
    Image(a, texture, cx * k - w * k / 2.0f, cy * k - h * k / 2.0f, w * k, h * k, x, y, w, h, 0.0f, finalAlpha, sway);
}

void Background(AXQ_Animation& a, long texture) {
    Image(a, texture, -640.0f, -360.0f, 1280.0f, 720.0f, -640.0f, -360.0f, 1280.0f, 720.0f, 0.0f, 255.0f, 0.0f);
}

// A name graphic half: fixed size and x, y from y0 to y1 and alpha 0 to 255 between `from` and 0.6 s.
void NameHalf(AXQ_Animation& a, long texture, float x, float w, float y0, float y1, float from) {
    // Image() fills in every track first; the two calls after it replace y and alpha with ones
    // that begin at `from`. Doing it the other way round would lose the late start.
    Image(a, texture, x, y0, w, 64.0f, x, y1, w, 64.0f, 0.0f, 255.0f, 0.0f);
    a.m_Position.y.Set(from, y0, kBuildSeconds, y1);
    a.m_Alpha.Set(from, 0.0f, kBuildSeconds, 255.0f);
}

}  // namespace

// A path outside 0 to 2 falls back to path 0, as in setupImages(), so the table is not read out of
// bounds.
uint32_t AscentiaPathDescription(long path) { return kPaths[path >= 0 && path < 3 ? path : 0].description; }
uint32_t AscentiaPathFogColor(long path) { return kPaths[path >= 0 && path < 3 ? path : 0].fog; }

// Everything starts at zero size and zero alpha, so a piece that has not been set up shows
// nothing.
AXQ_Animation::AXQ_Animation() {
    m_Position.SetStatic(0.0f, 0.0f);
    m_Size.SetStatic(0.0f, 0.0f);
    m_Rotation.SetStatic(0.0f);
    m_Alpha.SetStatic(0.0f);
    for (TimeValuePair& k : m_IdleSway) k = {0.0f, 0.0f};
}

AscentiaScreenFlow::AscentiaScreenFlow() {
    ScreenClaimInstance(mScreen, this, "AscentiaScreen", "AscentiaScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
    // Must equal the last key time of the intro tracks, 1.3 s.
    m_MaxIntroAnimTime = 1.3f;
    m_IntroAnimPositionOffset = {640.0f, 360.0f};
    // This and the flash length below must match the last key times of m_CandleFlameAnim and
    // m_LitFlashAnim, filled in initResources(), because they are used both as track length and as
    // restart period.
    m_MaxCandleFlameTime = 1.0f;
    m_MaxLitFlashTime = 0.6f;
    // A negative start time means no press is being animated. renderScreen() tests for it before
    // it applies the push and scale tracks.
    m_LeftArrowStartTime = m_RightArrowStartTime = m_UpArrowStartTime = m_DownArrowStartTime = -1.0f;
    m_FadeInAnimTime = 0.0f;
    m_Type = m_NextType = 0;
}

// A screen released before it has finished takes its render task and resources with it.
AscentiaScreenFlow::~AscentiaScreenFlow() {
    // The render task reads the textures and fonts, so it has to stop before freeResources()
    // releases them.
    ScreenKillRenderTask(AscentiaScreenThread);
    freeResources();
    mScreen = nullptr;
}

void AscentiaScreenFlow::initResources() {
    // The wad is loaded before the textures and released after them in freeResources().
    m_Wad = WadLoadAsyncWait(kWadName, 0);
    for (int i = 0; i < kAscentiaTextures; ++i) g_AscentiaTexture[i] = TextureLoad(g_AscentiaTextureNames[i], nullptr);

    // Legends: the candles' picture carries its flames; the portrait (image 5) has a lit twin.
    AXQ_Animation* legends = AXQLegendsAnim;
    // Array positions are the drawing order that renderScreen() relies on: 0 to 4, then the
    // flames, 5, the fog, the lit twin, 6, and later 7 to 9 for the name and logo. Moving an entry
    // changes what lies in front of the fog.
    Background(legends[0], 14);
    Image(legends[1], 15, -616.0f, -455.5f, 732.0f, 399.0f, -727.0f, -516.0f, 954.0f, 520.0f, 0.0f, 11.0f, 10.0f);
    // Position, size and sway here are repeated by the flames below, which must be changed along
    // with it or they drift off the candles.
    Image(legends[2], 19, -484.0f, 90.0f, 272.0f, 136.0f, -460.0f, -116.0f, 320.0f, 160.0f, 0.0f, 255.0f, 10.0f);
    Image(legends[3], 20, -484.0f, 90.0f, 272.0f, 136.0f, -460.0f, -116.0f, 320.0f, 160.0f, 0.0f, 255.0f, 0.0f);
    Piece(legends[4], 22, 200.0f, -350.0f, 360.0f, 360.0f, 255.0f, 0.0f);
    Piece(legends[5], 18, -140.0f, -340.0f, 320.0f, 400.0f, 255.0f, 10.0f);
    Piece(legends[6], 16, 400.0f, -250.0f, 220.0f, 280.0f, 255.0f, 0.0f);
    // The two halves have to meet: -380.5 plus the width 234 is -146.5, where the second half
    // begins. The same holds for the name halves of the other two paths.
    NameHalf(legends[7], 25, -380.5f, 234.0f, 30.0f, -18.0f, 0.48f);
    NameHalf(legends[8], 26, -146.5f, 117.0f, 30.0f, -18.0f, 0.48f);
    Image(legends[9], 24, -712.0f, -128.5f, 1000.0f, 529.0f, -416.5f, 26.5f, 409.0f, 147.0f, 0.0f, 255.0f, 0.0f);
    // Replaces the fade set by Image(), so the logo stays hidden until 0.4 s while it is already
    // shrinking into place.
    legends[9].m_Alpha.Set(0.4f, 0.0f, kBuildSeconds, 255.0f);
    for (int f = 0; f < kFlames; ++f) {
        const FlameDef& d = kFlameDefs[f];
        // Turns the flame's centre into a corner and adds the candle picture's corner. The first
        // flame, centre 22, 40 and side 21, has its corner at 11.5, 29.5 and ends at -448.5,
        // -86.5.
        const float x = d.x - d.w / 2.0f, y = d.y - d.w / 2.0f;
        Image(AXQLegendsCandleFlameAnim[f], 21, x - 484.0f, y + 90.0f, 0.85f * d.w, 0.85f * d.w, x - 460.0f,
              y - 116.0f, d.w, d.w, 0.0f, 255.0f, 10.0f);
    }

    AXQ_Animation* stars = AXQSuperStarsAnim;
    // Drawn as 0 to 4, the fog, then 5, with 6 to 8 as the name and logo over the plate.
    Background(stars[0], 28);
    Piece(stars[1], 29, -640.0f, -360.0f, 640.0f, 400.0f, 82.0f, 0.0f);
    Piece(stars[2], 29, 0.0f, -360.0f, 640.0f, 400.0f, 86.0f, 0.0f);
    Piece(stars[3], 30, -560.0f, -320.0f, 320.0f, 360.0f, 71.0f, 10.0f);
    Piece(stars[4], 31, -160.0f, -350.0f, 380.0f, 400.0f, 232.0f, 0.0f);
    Piece(stars[5], 32, 260.0f, -330.0f, 340.0f, 380.0f, 255.0f, 10.0f);
    NameHalf(stars[6], 35, 29.0f, 261.3f, 18.0f, -29.0f, 0.0f);
    NameHalf(stars[7], 36, 290.3f, 130.7f, 18.0f, -29.0f, 0.0f);
    Image(stars[8], 34, -354.0f, -184.5f, 1178.0f, 593.0f, 5.5f, 14.0f, 459.0f, 168.0f, 0.0f, 255.0f, 0.0f);

    AXQ_Animation* tag = AXQTagTeamAnim;
    // Drawn as 0 to 2, the fog, then 3 and 4, with 5 to 7 as the name and logo over the plate.
    Background(tag[0], 38);
    Piece(tag[1], 42, -640.0f, -360.0f, 1280.0f, 320.0f, 255.0f, 0.0f);
    Piece(tag[2], 41, -560.0f, -340.0f, 360.0f, 400.0f, 255.0f, 10.0f);
    Piece(tag[3], 39, 200.0f, -340.0f, 360.0f, 400.0f, 255.0f, 10.0f);
    Piece(tag[4], 40, -170.0f, -310.0f, 340.0f, 380.0f, 255.0f, 0.0f);
    NameHalf(tag[5], 45, -168.5f, 248.7f, 54.0f, -6.0f, 0.0f);
    NameHalf(tag[6], 46, 80.2f, 124.3f, 54.0f, -6.0f, 0.0f);
    Image(tag[7], 43, -549.0f, -215.5f, 1126.0f, 635.0f, -212.5f, -3.0f, 453.0f, 210.0f, 0.0f, 255.0f, 0.0f);

    m_CandleFlameAnim[0] = {0.0f, 255.0f};
    m_CandleFlameAnim[1] = {0.5f, 150.0f};
    m_CandleFlameAnim[2] = {1.0f, 255.0f};
    m_LitFlashAnim[0] = {0.0f, 0.0f};
    m_LitFlashAnim[1] = {0.45f, 255.0f};
    m_LitFlashAnim[2] = {0.6f, 0.0f};

    // The elements do not share one anchor. For the side arrows and the streaks x is the left edge
    // and y the middle, while the up and down arrows, the plate and the dividers are placed by
    // their centre.
    m_LeftArrow = Element(32, 554, 48, 96);
    m_RightArrow = Element(1200, 554, 48, 96);
    m_UpArrow = Element(1008, 468, 32, 32);
    m_DownArrow = Element(1008, 629, 32, 32);
    m_NameBG = Element(640, 546, 1280, 160);
    m_LeftDim = Element(232, 578, 285, 464);
    m_RightDim = Element(1048, 578, 285, 464);
    m_DividerTop = Element(640, 480, 1792, 12);
    m_DividerBottom = Element(640, 617, 1792, 12);
    m_StreakTop = Element(-1430, 480, 1424, 12);
    m_StreakBottom = Element(-1430, 617, 1424, 12);
    m_DescriptionText = Element(88, 340, kDescriptionWidth, kDescriptionHeight);

    pathFont = FontLoad("EUROSTILE22", nullptr);
    descFont = FontLoad("EUROSTILE24", nullptr);

    // The count is cleared before the puffs are added, so loading the screen again does not pile
    // them up.
    m_Fog2.m_NumFog2 = 0;
    m_Fog2.addFog(46, 1011, 2.5f);
    m_Fog2.addFog(287, 835, 2.0f);
    m_Fog2.addFog(1040, 835, 2.0f);
    m_Fog2.addFog(1196, 936, 2.5f);
    // Comes last because it wraps the description with descFont and starts the fog just laid out.
    setupImages();
}

// Each pointer is checked and the texture and wad pointers are cleared, because the destructor
// calls this even when the resources were released earlier.
void AscentiaScreenFlow::freeResources() {
    for (s_texture*& texture : g_AscentiaTexture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    if (m_Wad) WadFree(m_Wad);
    m_Wad = nullptr;
    ScreenFreeFont(pathFont);
    ScreenFreeFont(descFont);
}

// Applies the path in m_Type to the shared elements and restarts the streaks and fog. m_Type must
// already hold the new path, so run() assigns it first.
void AscentiaScreenFlow::setupImages() {
    m_StreakTop.m_Position.x = m_StreakBottom.m_Position.x = -1430.0f;
    m_StreakAnimStartTime = m_Time + kStreakDelay;
    const PathSettings& path = kPaths[m_Type >= 0 && m_Type < 3 ? m_Type : 0];
    m_ArrowTextureId = path.arrows;
    m_FrameTexture = path.plate;

    // Wrapping fills the buffer and the line count that breakupDescriptionLines() then works on,
    // so the two calls must stay in this order.
    m_NumLines = ScreenWrapDescription(MenuStringText(long(path.description)), descFont, kDescriptionHeight,
                                       kDescriptionWidth, m_DescriptionBuffer, sizeof m_DescriptionBuffer);
    m_Fog2.init(path.fog, m_Time + kStreakDelay);
    breakupDescriptionLines();
    // A new description starts at its top; an old scroll position could lie beyond its last line.
    m_TopLine = 0;
}

void AscentiaScreenFlow::breakupDescriptionLines() {
    ScreenSplitDescriptionLines(m_DescriptionBuffer, sizeof m_DescriptionBuffer, m_DescriptionLines, kDescriptionLines,
                                &m_NumLines);
}

void AscentiaScreenFlow::Go(State& state, int level, int next) { state.Set("AscentiaScreenFlow", level, next); }

// Moves the sway clocks of one path's pieces to now; any value other than 0 or 1 selects Tag Team.
// The build-up itself runs on m_TypeIntroAnimTimeStart, which the callers set separately.
void AscentiaScreenFlow::RestartPath(long path) {
    switch (path) {
        case 0:
            for (AXQ_Animation& a : AXQLegendsAnim) a.m_IdleSwayStartTime = m_Time;
            for (AXQ_Animation& a : AXQLegendsCandleFlameAnim) a.m_IdleSwayStartTime = m_Time;
            m_CandleFlameTimeStart = m_LitFlashTimeStart = m_Time;
            break;
        case 1:
            for (AXQ_Animation& a : AXQSuperStarsAnim) a.m_IdleSwayStartTime = m_Time;
            break;
        default:
            for (AXQ_Animation& a : AXQTagTeamAnim) a.m_IdleSwayStartTime = m_Time;
            break;
    }
}

// Runs one step of the screen and returns 1 on the step that finishes it, otherwise 0. Time
// advances by a fixed 1/60 s per call, so the animations follow the number of calls and not a
// clock.
int AscentiaScreenFlow::run(State& state, int level) {
    m_Time += 1.0f / 60.0f;
    AscentiaRenderState = state.Get(level);
    // setupImages() puts the start time in the future, so the difference is negative during the
    // first delay and the restart waits for a full cycle.
    if (m_Time - m_StreakAnimStartTime > kStreakSeconds) m_StreakAnimStartTime = m_Time;
    switch (state.Get(level)) {
        case eAscentiaScreen_Init:
            if (!AscentiaScreenThread)
                AscentiaScreenThread =
                    ScreenStartRenderTask("AscentiaScreenRenderThread", ScreenRenderTaskBody<AscentiaScreenFlow>);
            DrawFade(FADE_IN, 0.0f, 0x000000FFu, 0);
            m_IntroAnimTimeStart = m_Time;
            Go(state, level, eAscentiaScreen_PathTransitionIn);
            break;

        case eAscentiaScreen_PathTransitionIn:
            // Init alone stamps the intro's start time, so this wait is served once on entry.
            // After a path change the 1.3 s have long passed and the state moves on at its first
            // step.
            if (m_Time - m_IntroAnimTimeStart >= m_MaxIntroAnimTime) {
                // Legends is the path shown on entry. A path picked with left or right had its own
                // pieces restarted in Idle.
                RestartPath(0);
                m_TypeIntroAnimTimeStart = m_Time;
                MainMenuFlow::UnrequestVideo(nullptr);
                Go(state, level, eAscentiaScreen_Idle);
            }
            break;

        case eAscentiaScreen_Idle: {
            const bool left = GetDirectionInputKey(0, kPadLeft) != 0;
            // One action per step, in this order: left, right, scroll, accept, back. Left wins
            // when both directions are held.
            if (left || GetDirectionInputKey(0, kPadRight)) {
                PlayUISound(left ? EUISound_Previous : EUISound_Next);
                // Wraps at both ends: left from 0 gives 2, right from 2 gives 0. m_Type itself
                // changes in the next state, together with the shared elements that depend on it.
                m_NextType = left ? (m_Type - 1 < 0 ? 2 : m_Type - 1) : (m_Type + 1 > 2 ? 0 : m_Type + 1);
                (left ? m_LeftArrowStartTime : m_RightArrowStartTime) = m_Time;
                m_FadeInAnimTime = m_Time;
                RestartPath(m_NextType);
                m_TypeIntroAnimTimeStart = m_Time;
                Go(state, level, eAscentiaScreen_PathTransitionOut);
            } else if (m_TopLine > 0 && GetDirectionInputKey(0, kPadUp)) {
                m_UpArrowStartTime = m_Time;
                // Scrolling moves by the two lines that are visible. With five lines the top goes
                // 0, 2, 4 and stops there, since 4 + 2 is not below 5, leaving the fifth line
                // alone.
                m_TopLine = m_TopLine - 2 < 0 ? 0 : m_TopLine - 2;
            } else if (m_TopLine + 2 < long(m_NumLines) && GetDirectionInputKey(0, kPadDown)) {
                m_DownArrowStartTime = m_Time;
                m_TopLine += 2;
            } else if (Pad[0].bnew & kPadAccept) {
                PlayUISound(EUISound_Accept);
                mNextScreen = eMenuScreen_PlayerSelect;
                g_GameSettings.SetControllerMapping(0, 0);
                // m_Type serves as the story type as well, so the row order of kPaths must agree
                // with the eStoryType values.
                g_GameSettings.m_Current.iNumPlayers = m_Type == eStoryType_TagTeam ? 2 : 1;
                g_StoryModeManager.m_StoryActive = 1;
                g_StoryModeManager.SetStoryType(int(m_Type));
                g_EnterStoryMode = 1;
                Go(state, level, eAscentiaScreen_TransitionOut);
            } else if (Pad[0].bnew & kPadBack) {
                PlayUISound(EUISound_Back);
                // Clears both flags that accept sets, so backing out to the main menu leaves no
                // story pending.
                g_StoryModeManager.m_StoryActive = 0;
                g_EnterStoryMode = 0;
                mNextScreen = eMenuScreen_MainMenu;
                Go(state, level, eAscentiaScreen_TransitionOut);
            }
            break;
        }

        case eAscentiaScreen_PathTransitionOut:
            m_Type = m_NextType;
            setupImages();
            Go(state, level, eAscentiaScreen_PathTransitionIn);
            break;

        case eAscentiaScreen_TransitionOut:
            // The shared transition keeps its own state one level down and is run each step until
            // it reports that it has finished.
            if (RunSharedTransition(state, level + 1, false)) Go(state, level, eAscentiaScreen_None);
            break;

        case eAscentiaScreen_None:
            ScreenKillRenderTask(AscentiaScreenThread);
            // Back to Init, so the next run begins the screen afresh and can start a new render
            // task.
            Go(state, level, eAscentiaScreen_Init);
            return 1;

        default: break;
    }
    return 0;
}

// ---- Drawing ----

void AscentiaScreenFlow::render() {
    // The state is read once into a local, so both tests and the choice of drawing below agree
    // even if run() publishes another state meanwhile.
    const int32_t shown = AscentiaRenderState;
    if (mScreen != this || shown <= eAscentiaScreen_Init || shown >= eAscentiaScreen_None) return;
    ScreenDrawState2D drawState;
    s_font* oldFont = CurrentFont;
    const Transform2D identity;
    if (shown == eAscentiaScreen_PathTransitionIn) renderIntroScreen(identity);
    else renderScreen(identity);
    // The description sets its own font and justification, so the previous font and left
    // justification are put back for whatever is drawn next.
    FontSet(oldFont);
    FontSetJustification(FONT_JUSTIFY_LEFT);
}

// Draws one piece at `time` seconds into its build-up. The sway runs on its own looping clock, so
// it carries on after the build-up has ended. Rotation, centre and size are left in members, and
// the Legends lit twin reuses them.
void AscentiaScreenFlow::renderAnimation(AXQ_Animation* anim, float time) {
    const float x = anim->m_Position.x.Value(time), y = anim->m_Position.y.Value(time);
    const float w = anim->m_Size.x.Value(time), h = anim->m_Size.y.Value(time);
    m_Rotation = anim->m_Rotation.Value(time);
    alpha = anim->m_Alpha.Value(time);
    if (m_Time - anim->m_IdleSwayStartTime >= kSwaySeconds) anim->m_IdleSwayStartTime = m_Time;
    const float sway = Track(anim->m_IdleSway, 3, m_Time - anim->m_IdleSwayStartTime);
    // Converts a corner measured from the screen centre into a centre in layout units, then to
    // screen units. The full-screen background gives -640 + 640 + 640 = 640 and -360 + 360 + 360 =
    // 360.
    m_Vect3 = {LayoutToScreenX(x + sway + 640.0f + w / 2.0f), LayoutToScreenY(y + 360.0f + h / 2.0f), 0.0f, 0.0f};
    m_RenderSize = {LayoutToScreenW(w), LayoutToScreenH(h)};
    DrawFilledRectRot(Tex(anim->m_TextureIdx), ScreenWhite(alpha), &m_Vect3, &m_RenderSize, m_Rotation, 0.0f, 0.0f, 1.0f,
                      1.0f);
}

// Both ends are included, so 0 to 4 draws five pieces.
void AscentiaScreenFlow::DrawImages(AXQ_Animation* images, int from, int to, float t) {
    for (int i = from; i <= to; ++i) renderAnimation(&images[i], t);
}

void AscentiaScreenFlow::renderIntroScreen(Transform2D transform) {
    const float t = m_Time - m_IntroAnimTimeStart;
    const float cx = m_IntroAnimPositionOffset.x, cy = m_IntroAnimPositionOffset.y;
    const float zoom = Track(kIntroZoom, t), fade = Track(kIntroFade, t);

    const float bgAlpha = Track(kIntroBGAlpha, t);
    DrawCentred(ScreenWhite(bgAlpha), 0, cx, cy, 1280.0f * zoom, 720.0f * zoom, 0.0f);
    DrawCentred(ScreenWhite(Track(kIntroStreaksAlpha, t)), 1, cx, cy, 1280.0f * zoom, 1280.0f * zoom,
                Track(kIntroStreaksTurn, t));
    // The left stripe ends at the screen centre; its mirror image starts there.
    const float sw = Track(kIntroStripesWidth, t) * zoom, sh = Track(kIntroStripesHeight, t) * zoom;
    // From 0.3 s, before the zoom, each half is 640 wide, so the pair spans the layout from 0 to
    // 1280.
    DrawTopLeft(ScreenWhite(fade), 2, transform, 640.0f - sw, cy - sh / 2.0f, sw, sh);
    DrawTopLeft(ScreenWhite(fade), 2, transform, 640.0f, cy - sh / 2.0f, sw, sh, true);

    for (int w = 0; w < 3; ++w) {
        const IntroWord& word = kIntroWords[w];
        // Skips a word before its time, so its tracks begin at size 0.
        if (t < word.appear) continue;
        const TimeValuePair grow[2] = {{word.appear, 0.0f}, {word.full, 1.0f}};
        // The kick and flash start the moment the word is whole, peak 0.05 s later and are over
        // after 0.1 s. The first word, whole at 0.42 s, peaks at 0.47 s.
        const TimeValuePair kick[3] = {{word.full, 0.0f}, {word.full + 0.05f, 0.12f}, {word.full + 0.1f, 0.0f}};
        const TimeValuePair flash[3] = {{word.full, 0.0f}, {word.full + 0.05f, 255.0f}, {word.full + 0.1f, 0.0f}};
        const float k = Track(grow, 2, t) * zoom, turn = Track(kick, 3, t);
        const float x = cx + word.x * zoom, w2 = 340.0f * k, h2 = 128.0f * k;
        DrawCentred(ScreenWhite(fade), kIntroWordTextures[w], x, cy, w2, h2, turn);
        DrawCentred(ScreenWhite(Track(flash, 3, t)), kIntroWordTextures[w] + 3, x, cy, w2, h2, turn);
    }
}

// Draws back to front, so the numbered steps are also the layering. Two clocks are used: t drives
// the collage, name and logo, while sinceFade, stamped at the key press, drives the plate,
// dividers and fade from black.
void AscentiaScreenFlow::renderScreen(Transform2D transform) {
    const float t = m_Time - m_TypeIntroAnimTimeStart;
    const float sinceFade = m_Time - m_FadeInAnimTime;
    s_texture* fog = Tex(kAscentiaTexFog);

    // 1: the collage with its fog.
    switch (m_Type) {
        case 0: {
            DrawImages(AXQLegendsAnim, 0, 4, t);
            if (m_Time - m_CandleFlameTimeStart >= m_MaxCandleFlameTime) m_CandleFlameTimeStart = m_Time;
            const float flicker = InterpValue(m_CandleFlameAnim, m_Time - m_CandleFlameTimeStart, m_MaxCandleFlameTime, 3);
            for (AXQ_Animation& flame : AXQLegendsCandleFlameAnim) {
                // The flicker replaces the end value of the fade, so a flame rises towards the
                // current flicker instead of a fixed 255.
                flame.m_Alpha.end.m_value = flicker;
                renderAnimation(&flame, t);
            }
            // Must be the last piece drawn before the lit twin, which takes its position, size and
            // rotation, sway included, from the members this call leaves behind.
            renderAnimation(&AXQLegendsAnim[5], t);
            m_Fog2.render(transform, m_Time, fog);
            if (m_Time - m_LitFlashTimeStart >= m_MaxLitFlashTime) m_LitFlashTimeStart = m_Time;
            const float lit = InterpValue(m_LitFlashAnim, m_Time - m_LitFlashTimeStart, m_MaxLitFlashTime, 3);
            DrawFilledRectRot(Tex(17), ScreenWhite(lit), &m_Vect3, &m_RenderSize, m_Rotation, 0.0f, 0.0f, 1.0f, 1.0f);
            renderAnimation(&AXQLegendsAnim[6], t);
            break;
        }
        case 1:
            DrawImages(AXQSuperStarsAnim, 0, 4, t);
            m_Fog2.render(transform, m_Time, fog);
            renderAnimation(&AXQSuperStarsAnim[5], t);
            break;
        default:
            DrawImages(AXQTagTeamAnim, 0, 2, t);
            m_Fog2.render(transform, m_Time, fog);
            DrawImages(AXQTagTeamAnim, 3, 4, t);
            break;
    }

    // 2: the name plate opens from its middle.
    const float plateW = m_NameBG.m_Size.x * Track(kPlateWidth, sinceFade);
    DrawTopLeft(0xFFFFFFFFu, m_FrameTexture, transform, m_NameBG.m_Position.x - plateW / 2.0f,
                m_NameBG.m_Position.y - m_NameBG.m_Size.y / 2.0f, plateW, m_NameBG.m_Size.y);

    // 3: the dividers slide in and flash in the path's colour.
    if (sinceFade <= 1.1f) {
        const float slide = Track(kDividerSlide, sinceFade);
        const float v = Track(kDividerFlash.keys, 21, sinceFade);
        // Fills the remaining colour channels of an 0xRRGGBBAA value. For Superstars 0 leaves
        // 0xFF0000FF, red, and 255 gives 0xFFFFFFFF, white; Tag Team does the same with green.
        const uint32_t c = uint32_t(255.0f * v) & 0xFF;
        uint32_t rgba = 0xFFFFFFFFu;
        switch (m_Type) {
            case 0: rgba = 0xFF0000FFu | c << 16; break;
            case 1: rgba = 0xFF0000FFu | c << 16 | c << 8; break;
            default: rgba = 0x00FF00FFu | c << 24 | c << 8; break;
        }
        DrawCentred(rgba, 9, m_DividerTop.m_Position.x + slide, m_DividerTop.m_Position.y, m_DividerTop.m_Size.x,
                    m_DividerTop.m_Size.y, 0.0f);
        DrawCentred(rgba, 9, m_DividerBottom.m_Position.x - slide, m_DividerBottom.m_Position.y,
                    m_DividerBottom.m_Size.x, m_DividerBottom.m_Size.y, 0.0f);
    }

    // 4: the light streaks pass along the dividers every 5.4 s.
    const float shift = Track(kStreakShift, m_Time - m_StreakAnimStartTime);
    // False during the delay after a path change, when the start time is still ahead.
    if (m_Time >= m_StreakAnimStartTime) {
        for (const MenuElement* s : {&m_StreakTop, &m_StreakBottom})
            DrawTopLeft(0xFFFFFFFFu, 9, transform, s->m_Position.x + shift, s->m_Position.y - s->m_Size.y / 2.0f,
                        s->m_Size.x, s->m_Size.y);
    }

    // 5: two lines of the description.
    if (descFont) {
        FontSet(descFont);
        FontSetHeight(kDescriptionHeight);
        FontSetJustification(FONT_JUSTIFY_LEFT);
        DrawSetFlatColor(0xFFFFFFFFu);
        for (long l = 0; l < 2; ++l) {
            const long line = m_TopLine + l;
            // Skips lines outside the array or past the wrapped count, as happens when an odd
            // number of lines leaves the second row empty.
            if (line < 0 || line >= kDescriptionLines || line >= long(m_NumLines) || !m_DescriptionLines[line]) continue;
            FontDrawString(m_DescriptionText.m_Position.x,
                           m_DescriptionText.m_Position.y + float(l) * m_DescriptionText.m_Size.y,
                           m_DescriptionLines[line], 0);
        }
    }

    // 6: the scroll arrows.
    if (m_TopLine > 0 || m_UpArrowStartTime >= 0.0f) {
        const float s = m_Time - m_UpArrowStartTime;
        if (s > 0.15f) m_UpArrowStartTime = -1.0f;
        const float k = Track(kArrowScale, s);
        // Halving the push makes the arrow start 20 units above its place and settle back; the
        // down arrow subtracts it to start 20 below.
        DrawCentred(0xFFFFFFFFu, m_ArrowTextureId, m_UpArrow.m_Position.x,
                    m_UpArrow.m_Position.y + Track(kArrowPush, s) / 2.0f, m_UpArrow.m_Size.x * k, m_UpArrow.m_Size.y * k,
                    kPi / 2.0f);
    }
    if (m_TopLine + 2 < long(m_NumLines) || m_DownArrowStartTime >= 0.0f) {
        const float s = m_Time - m_DownArrowStartTime;
        if (s > 0.15f) m_DownArrowStartTime = -1.0f;
        const float k = Track(kArrowScale, s);
        DrawCentred(0xFFFFFFFFu, m_ArrowTextureId, m_DownArrow.m_Position.x,
                    m_DownArrow.m_Position.y - Track(kArrowPush, s) / 2.0f, m_DownArrow.m_Size.x * k,
                    m_DownArrow.m_Size.y * k, 3.0f * kPi / 2.0f);
    }

    // 7: the name graphic and the logo.
    switch (m_Type) {
        case 0: DrawImages(AXQLegendsAnim, 7, 9, t); break;
        case 1: DrawImages(AXQSuperStarsAnim, 6, 8, t); break;
        default: DrawImages(AXQTagTeamAnim, 5, 7, t); break;
    }

    // 8: the path fades in from black.
    DrawTransformedRect(uint32_t(Track(kPathFade, t)), nullptr, &transform, 0.0f, 0.0f,
                        float(DrawContext.screenSize.x), float(DrawContext.screenSize.y), 0.0f, 0.0f, 1.0f, 1.0f, 0);

    // 9: the path arrows, pushed outwards on a press.
    {
        const float sl = m_Time - m_LeftArrowStartTime, sr = m_Time - m_RightArrowStartTime;
        // Before the first press the start time is -1 and the arrow rests at offset 0 and scale 1.
        const float pl = m_LeftArrowStartTime >= 0.0f ? Track(kArrowPush, sl) : 0.0f;
        const float pr = m_RightArrowStartTime >= 0.0f ? Track(kArrowPush, sr) : 0.0f;
        const float kl = m_LeftArrowStartTime >= 0.0f ? Track(kArrowScale, sl) : 1.0f;
        const float kr = m_RightArrowStartTime >= 0.0f ? Track(kArrowScale, sr) : 1.0f;
        const MenuElement &l = m_LeftArrow, &r = m_RightArrow;
        DrawTopLeft(0xFFFFFFFFu, m_ArrowTextureId, transform, l.m_Position.x + pl,
                    l.m_Position.y - l.m_Size.y * kl / 2.0f, l.m_Size.x * kl, l.m_Size.y * kl, true);
        // Subtracting the push sends this arrow right, the mirror image of the left one: at a
        // press it starts at 1240 and returns to 1200.
        DrawTopLeft(0xFFFFFFFFu, m_ArrowTextureId, transform, r.m_Position.x - pr,
                    r.m_Position.y - r.m_Size.y * kr / 2.0f, r.m_Size.x * kr, r.m_Size.y * kr);
    }

    // 10: the prompts.
    DrawSetTexture(nullptr, 0);
    FontSetCurrentIconController(0);
    DrawButtonPrompts(1, 1, 0, long(kAcceptPrompt), long(kBackPrompt), 0, 1);
}
