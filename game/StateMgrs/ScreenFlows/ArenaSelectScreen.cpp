// The arena select screen.
#include "game/StateMgrs/ScreenFlows/ArenaSelectScreen.h"

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/UISounds.h"

// Lets the player choose one of six arenas from a thumbnail row, with the highlighted arena's logo
// and a preview video. run() advances the clock, animations and state, and Input() turns the
// controlling pad's presses into a move, a choice or a step back. render() draws from the members
// run() leaves behind, for the render task started in eArenaSelectScreen_Init. initResources()
// loads the textures and sets the layout, so it has to come before any drawing, and the task has
// to stop before those resources are freed. When run() returns 1 the screen is finished and
// mNextScreen holds the screen to follow.
ArenaSelectScreenFlow* ArenaSelectScreenFlow::mScreen = nullptr;
// The flow state as render() sees it, which is given no State of its own. run() refreshes it at
// the start of each frame.
int32_t ArenaSelectRenderState = eArenaSelectScreen_Init;

// Maps a thumbnail's position to its arena ID. g_ArenaMovies, the first six textures and the six
// logos follow the same order: position 1 is arena 4, with "MOVIES/ARENA004", texture 1 and logo
// texture 18 + 1 = 19.
const int g_ArenaIDs[kArenaCount] = {1, 4, 3, 6, 2, 5};
const char* const g_ArenaMovies[kArenaCount] = {"MOVIES/ARENA001", "MOVIES/ARENA004", "MOVIES/ARENA003",
                                                "MOVIES/ARENA006", "MOVIES/ARENA002", "MOVIES/ARENA005"};

// The second value of each row equals the row's own index, 0 to 15, so inserting or moving a row
// means renumbering the rows after it.
const MatchRuleInfo g_MatchRuleInfo[16] = {
    {"EMatchRule_1v1", 0, 0},
    {"EMatchRule_1v2", 1, 0},
    {"EMatchRule_1v3", 2, 0},
    {"EMatchRule_2v2", 3, 0},
    {"EMatchRule_2v2Tornado", 4, 0},
    {"EMatchRule_1v1v1", 5, 0},
    {"EMatchRule_1v1v1v1", 6, 0},
    {"EMatchRule_Pins", 7, 0x8000211B},
    {"EMatchRule_Submissions", 8, 0x8000211F},
    {"EMatchRule_Disqualification", 9, 0x80002116},
    {"EMatchRule_CountOut", 10, 0x80002117},
    {"EMatchRule_FallsCountAnywhere", 11, 0x80002118},
    {"EMatchRule_RopeBreak", 12, 0x80002119},
    {"EMatchRule_Elimination", 13, 0x8000211E},
    {"EMatchRule_DefaultWeapons", 14, 0x8000211A},
    {"EMatchRule_KnockOut", 15, 0x80003F8D},
};

namespace {

// Non-null once the render task has been started; eArenaSelectScreen_Init tests it so as not to
// start a second one.
s_thread* ArenaSelectScreenThread = nullptr;

// The kTex constants below are positions in this table, and thumbnails and logos are reached by
// adding the selection to 0 and to kTexFirstLogo. A name inserted in the middle shifts them all.
const char* const g_TextureNames[kArenaSelectTextures] = {
    "ARENA_001_THUMB", "ARENA_004_THUMB", "ARENA_003_THUMB", "ARENA_006_THUMB", "ARENA_002_THUMB", "ARENA_005_THUMB",
    "NAME_SHADING",    "HALFTONE_CORNER", "IGSHAREDART_IDB", "YELLOWSTRIPENEW", "IGSHAREDART_I6F", "B_POP_UP_CORNER",
    "BLUE_HOR_EDGE",   "BPOPUPVERTFILL",  "MENU_DIVIDER_Y",  "ARROW_IMG",       "MOVIE_LOCK",      "YELLOW_RADIAL",
    "ARENA_001_LOGO",  "ARENA_004_LOGO",  "ARENA_003_LOGO",  "ARENA_006_LOGO",  "ARENA_002_LOGO",  "ARENA_005_LOGO"};
s_texture* g_Texture[kArenaSelectTextures] = {};

constexpr int kTexNameShading = 6, kTexHalfToneCorner = 7, kTexHalfTone = 8, kTexStripe = 9, kTexDropShadow = 10;
constexpr int kTexLock = 16, kTexRadial = 17, kTexFirstLogo = 18;
constexpr uint32_t kVenueTitle = 0x80008B9D;
constexpr uint32_t kAcceptPrompt = 0x80000AB3, kBackPrompt = 0x80000AB4;
constexpr uint32_t kFadeColor = 0x000000FF;
// This and the periods below are measured on m_Time, which grows by kScreenClockStep per call of
// run(). Only kFadeOutSeconds is handed to DrawFade instead.
constexpr float kTextAnimUnits = 0.25f;
constexpr float kGleamPeriod = 6.0f, kCursorPeriod = 0.65f, kScrollUnits = 0.15f, kPreviewRest = 1.0f;
constexpr float kFadeOutSeconds = 0.5f;

// One half-tone: centre offset from the logo's centre, side, rotation in degrees.
struct HalfTone {
    float dx, dy, side, rotation;
};
// Only the first count tones are used and the rest stay zero; arena 6 is the one row with three.
struct HalfTonePlacement {
    int count;
    HalfTone tones[3];
};
// Row 0 the locked placement, rows 1 to 6 the arenas.
const HalfTonePlacement kHalfTones[7] = {
    {2, {{-92, 8, 276, 90}, {34, 41, 256, 164}, {}}},
    {2, {{-143, 12, 256, 0}, {117, 4, 256, 0}, {}}},
    {2, {{-170, 29, 256, 0}, {171, 33, 256, 180}, {}}},
    {2, {{-84, -7, 256, 0}, {135, -7, 256, 180}, {}}},
    {2, {{-170, -1, 256, 0}, {166, 23, 256, 135}, {}}},
    {2, {{-191, 9, 238, -36}, {166, 9, 238, -36}, {}}},
    {3, {{-191, 20, 192, -34}, {12, -1, 325, 180}, {180, 31, 214, -15}}},
};

// Each table gives one coordinate of the gleam's outline as a fraction of the thumbnail's width or
// height over time. They all start at 0 and reach 1 by 0.4, so the outline grows out of the top
// left corner and closes up in the bottom right one.
const TimeValuePair GleamAnim0X[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.35f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair GleamAnim0Y[] = {{0.0f, 0.0f}, {0.35f, 0.0f}, {0.4f, 1.0f}};
const TimeValuePair GleamAnim2X[] = {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair GleamAnim2Y[] = {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.35f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair GleamAnim3Y[] = {{0.0f, 0.0f}, {0.1f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair GleamAnim5X[] = {{0.0f, 0.0f}, {0.15f, 0.0f}, {0.4f, 1.0f}};

// The tables' own length searched with the time clamped to the sweep's end.
float Gleam(const TimeValuePair* table, long pairs, float t) {
    // The gleam's clock runs on to 6 units, far past the last pair at 0.4. Clamping holds the end
    // values, where all points meet and nothing is visible until the next sweep.
    if (t < 0.0f) t = 0.0f;
    if (t > 0.4f) t = 0.4f;
    return InterpValue(table, t, 0.4f, pairs);
}

void SetElement(MenuElement& e, float x, float y, float w, float h) {
    e.m_Position = {x, y};
    e.m_Size = {w, h};
}

// Converts the element from layout to screen units. A texture index of -1 draws plain colour, as
// for m_Holder; the u and v arguments allow mirroring.
void DrawElement(const MenuElement& e, int texture, uint32_t color, const Transform2D& transform, float u0 = 0.0f,
                 float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
    DrawTransformedRect(color, texture >= 0 ? g_Texture[texture] : nullptr, &transform,
                        LayoutToScreenX(e.m_Position.x), LayoutToScreenY(e.m_Position.y),
                        LayoutToScreenW(e.m_Size.x), LayoutToScreenH(e.m_Size.y), u0, v0, u1, v1, 1);
}

// A square of `side` (layout units) centred on a layout point, rotated by `degrees` about its centre.
void DrawCentredSquare(float cx, float cy, float w, float h, float degrees, int texture, uint32_t color, float u0,
                       float v0, float u1, float v1) {
    Transform2D about;
    // The origin moves to the square's centre and the rectangle starts half its size up and to the
    // left, which makes the rotation turn about the centre.
    about.xTrans = LayoutToScreenX(cx);
    about.yTrans = LayoutToScreenY(cy);
    about.rot = degrees;
    const float sw = LayoutToScreenW(w), sh = LayoutToScreenH(h);
    DrawTransformedRect(color, texture >= 0 ? g_Texture[texture] : nullptr, &about, -sw / 2.0f, -sh / 2.0f, sw, sh,
                        u0, v0, u1, v1, 1);
}

}  // namespace

ArenaSelectScreenFlow::ArenaSelectScreenFlow() {
    ScreenClaimInstance(mScreen, this, "ArenaSelectScreen", "ArenaSelectScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
    m_Time = 0.0f;
    // One unit in the past is longer than the 0.25 of the pop-in, so the first logo stands at full
    // size from the start.
    m_TextAnimStartTime = -1.0f;
    m_VideoStartTimer = -1.0f;
    // Counts as playing until the first highlight move, which together with the negative timer
    // keeps run() from making a delayed request before then.
    m_VideoPlaying = 1;
}

// A screen released before it has finished takes its render task and resources with it.
ArenaSelectScreenFlow::~ArenaSelectScreenFlow() {
    // The task goes first, because render() uses the textures and the font that freeResources()
    // releases next.
    ScreenKillRenderTask(ArenaSelectScreenThread);
    freeResources();
    mScreen = nullptr;
}

void ArenaSelectScreenFlow::initResources() {
    for (int i = 0; i < kArenaSelectTextures; ++i) g_Texture[i] = TextureLoad(g_TextureNames[i], nullptr);
    if (!m_SelectVenueFont) m_SelectVenueFont = FontLoad("EUROSTILE26", nullptr);
    SetElement(m_HalfToneTopLeft, 0, -35, 512, 256);
    SetElement(m_HalfToneTopRight, 769, -35, 512, 256);
    SetElement(m_SelectVenueBackground, 0, 10, 770, 37);
    SetElement(m_SelectVenueDividerTop, -120, 2, 710, -19);
    SetElement(m_SelectVenueDividerBottom, -120, 74, 710, -19);
    SetElement(m_SelectVenueText, 118, 62, 0, 26);
    SetElement(m_DropShadow, -6, 495, 1292, 164);
    SetElement(m_Holder, -138, 452, 1556, 143);
    SetElement(m_DividerTop, -330, 437, 1940, 32);
    SetElement(m_DividerBottom, -330, 575, 1940, 32);
    SetElement(m_Thumbnails, 0, 462, 213, 120);
    SetElement(m_ArenaNameText, 640, 420, 512, 256);
    m_LockedLogoSize = {210.0f, 210.0f};
    // The first arena's placement until a highlight is set.
    PlaceHalfTones(1);
    m_ThumbnailsXOffset = 0.0f;
    m_FirstVisible = 0;
}

void ArenaSelectScreenFlow::freeResources() {
    // Each pointer is cleared after its release, so the destructor can call this after an earlier
    // release without freeing anything twice.
    for (s_texture*& texture : g_Texture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    if (m_SelectVenueFont) FontFree(m_SelectVenueFont);
    m_SelectVenueFont = nullptr;
}

bool ArenaSelectScreenFlow::SelectionUnlocked() const {
    // An out-of-range selection counts as locked, so callers can use m_Selection as an index once
    // this has returned true.
    if (m_Selection < 0 || m_Selection >= kArenaCount) return false;
    return g_UnlockManager.IsArenaUnlocked(g_ArenaIDs[m_Selection]) != 0;
}

void ArenaSelectScreenFlow::setupHalfTones() {
    // Row 0 is the locked look. An unlocked arena uses its ID as the row, not its position: the
    // second thumbnail is arena 4 and takes row 4.
    int row = 0;
    if (SelectionUnlocked()) {
        const int id = g_ArenaIDs[m_Selection];
        if (id < 1 || id > 6) return;
        row = id;
    }
    PlaceHalfTones(row);
}

// Works from m_ArenaNameText, which is why initResources() sets that element before calling this.
// The row must be 0 to 6.
void ArenaSelectScreenFlow::PlaceHalfTones(int row) {
    const HalfTonePlacement& placement = kHalfTones[row];
    m_NumHalfTones = placement.count;
    for (int i = 0; i < placement.count; ++i) {
        // For arena 1 the first tone lands at 640 - 143 = 497 across and 420 + 12 = 432 down, with
        // a side of 256.
        const HalfTone& t = placement.tones[i];
        // Positions here are the squares' centres.
        SetElement(m_HalfTones[i], m_ArenaNameText.m_Position.x + t.dx, m_ArenaNameText.m_Position.y + t.dy, t.side,
                   t.side);
        m_HalfToneRotations[i] = t.rotation;
    }
}

void ArenaSelectScreenFlow::Go(State& state, int level, int next) { state.Set("ArenaSelectScreenFlow", level, next); }

// Common to both directions and called after m_Selection has changed, since the half-tones are
// chosen from the new highlight.
void ArenaSelectScreenFlow::Reselect() {
    setupHalfTones();
    MainMenuFlow::UnrequestVideo(nullptr);
    m_VideoPlaying = 0;
    // Every move restarts the wait, so scrolling quickly along the row requests no video until the
    // highlight has rested for one unit.
    m_VideoStartTimer = m_Time;
    // While this equals m_Time, render() leaves the logo out. run() worked out this frame's scale
    // and alpha before Input(), so the new logo would otherwise show once at full size before
    // popping in.
    m_TextAnimStartTime = m_Time;
}

void ArenaSelectScreenFlow::Input(State& state, int level) {
    const int pad = int(m_ControllingController);
    const uint32_t pressed = Pad[pad].bnew;
    if (GetDirectionInputKey(pad, kPadLeft)) {
        // The row does not wrap: at either end the press is ignored, without a sound. A direction
        // also takes precedence over accept and back pressed in the same frame.
        if (m_Selection >= 1) {
            PlayUISound(EUISound_Previous);
            --m_Selection;
            Reselect();
        }
    } else if (GetDirectionInputKey(pad, kPadRight)) {
        if (m_Selection < kArenaCount - 1) {
            PlayUISound(EUISound_Next);
            ++m_Selection;
            Reselect();
        }
    } else if (pressed & kPadAccept) {
        // A locked arena can be highlighted but not chosen; accept then gives the back sound and
        // the screen stays.
        if (SelectionUnlocked()) {
            PlayUISound(EUISound_Accept);
            mNextScreen = eMenuScreen_MenuDone;
            // The settings take the arena's ID, not its position in the row.
            g_GameSettings.SetSelectedArena(g_ArenaIDs[m_Selection]);
            DrawFade(FADE_OUT, kFadeOutSeconds, kFadeColor, 0);
            Go(state, level, eArenaSelectScreen_TransitionOut);
        } else {
            PlayUISound(EUISound_Back);
        }
    } else if (pressed & kPadBack) {
        PlayUISound(EUISound_Back);
        // An arena capture run came here without choosing players, so back leads to the main menu
        // instead of the player select screen.
        mNextScreen = g_ApprovalBuildRunArena ? eMenuScreen_MainMenu : eMenuScreen_PlayerSelect;
        DrawFade(FADE_OUT, kFadeOutSeconds, kFadeColor, 0);
        Go(state, level, eArenaSelectScreen_TransitionOut);
    }
}

int ArenaSelectScreenFlow::run(State& state, const int level) {
    // The clock moves once, at the top, so all the timers in this call compare against the same
    // moment.
    m_Time += kScreenClockStep;
    // Copied before the switch, so a change made further down reaches render() on the next frame.
    ArenaSelectRenderState = state.Get(level);

    // The arena name's pop-in.
    const float d = m_Time - m_TextAnimStartTime;
    if (d < kTextAnimUnits) {
        // At the start the logo is 1.5 times its size and transparent; halfway, at 0.125, it is
        // 1.25 times and half opaque; from 0.25 on it is at rest.
        m_TextAnimScale = 1.0f + 0.5f * (1.0f - d / kTextAnimUnits);
        m_TextAnimAlpha = d / kTextAnimUnits;
    } else {
        m_TextAnimScale = m_TextAnimAlpha = 1.0f;
    }
    if (m_Time - m_GleamStartTime > kGleamPeriod) m_GleamStartTime = m_Time;
    if (m_Time - m_CursorAnimTime > kCursorPeriod) m_CursorAnimTime = m_Time;

    // The preview waits for the highlight to rest.
    if (m_Selection >= 0 && m_Selection < kArenaCount && !m_VideoPlaying && m_VideoStartTimer >= 0.0f &&
        m_Time - m_VideoStartTimer > kPreviewRest) {
        // This does not look at the state, so a request may still fall due during the fade-out;
        // eArenaSelectScreen_None takes it back.
        MainMenuFlow::RequestVideo(SelectionUnlocked() ? g_ArenaMovies[m_Selection] : "MOVIES/ARENALCK");
        m_VideoPlaying = 1;
        m_VideoStartTimer = -1.0f;
    }

    switch (state.Get(level)) {
        case eArenaSelectScreen_Init: {
            if (!ArenaSelectScreenThread)
                ArenaSelectScreenThread = ScreenStartRenderTask("ArenaSelectScreenRenderThread",
                                                                ScreenRenderTaskBody<ArenaSelectScreenFlow>);
            m_Selection = 0;
            setupHalfTones();
            // The first preview is requested at once, without the rest a moved highlight has to
            // wait for.
            MainMenuFlow::RequestVideo(SelectionUnlocked() ? g_ArenaMovies[0] : "MOVIES/ARENALCK");
            m_VideoPlaying = 1;
            DrawFade(FADE_IN, 0.0f, kFadeColor, 0);
            // The lowest controller mapped to a player slot drives the screen.
            long controller = 4;
            // Starts from 4, one above the highest pad, and skips unmapped slots, which hold -1. A
            // map of 2, -1, 1 for three players gives pad 1; with no slot mapped the 4 is left
            // over and pad 0 is used.
            const int players = g_GameSettings.m_Current.iNumPlayers;
            for (int s = 0; s < players && s < GAME_SETTINGS_SLOTS; ++s) {
                const int32_t c = g_GameSettings.m_Current.controllerMap[s];
                if (c >= 0 && c < controller) controller = c;
            }
            m_ControllingController = controller >= 0 && controller <= 3 ? controller : 0;
            Go(state, level, eArenaSelectScreen_Idle);
            break;
        }
        case eArenaSelectScreen_TransitionIn:
        case eArenaSelectScreen_Idle: Input(state, level); break;

        case eArenaSelectScreen_AnimateMenu: {
            const float elapsed = m_Time - m_MenuAnimTime;
            const float width = m_Thumbnails.m_Size.x;
            if (elapsed < kScrollUnits) {
                m_ThumbnailsXOffset =
                    m_FirstVisible == 1 ? -width * elapsed / kScrollUnits : -width * (1.0f - elapsed / kScrollUnits);
            } else {
                m_ThumbnailsXOffset = m_FirstVisible == 1 ? -width : 0.0f;
                m_VideoStartTimer = m_Time;
                Go(state, level, eArenaSelectScreen_Idle);
            }
            break;
        }
        case eArenaSelectScreen_TransitionOut:
            // Input() is not called here, so the choice cannot change while the picture fades.
            if (!DrawFading()) Go(state, level, eArenaSelectScreen_None);
            break;

        case eArenaSelectScreen_MatchRulesOpen:
        case eArenaSelectScreen_MatchRulesIdle:
        case eArenaSelectScreen_MatchRulesClose: break;

        case eArenaSelectScreen_None:
            // Stopped before 1 is returned, as the screen may be released once it has reported its
            // end.
            ScreenKillRenderTask(ArenaSelectScreenThread);
            MainMenuFlow::UnrequestVideo(nullptr);
            ArenaSelectRenderState = eArenaSelectScreen_None;
            Go(state, level, eArenaSelectScreen_TransitionIn);
            return 1;

        default: break;
    }
    return 0;
}

void ArenaSelectScreenFlow::renderGleam(const Transform2D& transform) {
    (void)transform;
    const float t = m_Time - m_GleamStartTime;
    // The highlighted cell's left edge: with no cell scrolled off, selection 3 begins at 3 * 213 =
    // 639 layout units.
    const float X = LayoutToScreenX(m_Thumbnails.m_Position.x) +
                    LayoutToScreenW(m_Thumbnails.m_Size.x) * float(m_Selection - m_FirstVisible);
    const float Y = LayoutToScreenY(m_Thumbnails.m_Position.y);
    const float W = LayoutToScreenW(m_Thumbnails.m_Size.x), H = LayoutToScreenH(m_Thumbnails.m_Size.y);
    const float x0 = Gleam(GleamAnim0X, 4, t), y0 = Gleam(GleamAnim0Y, 3, t), x2 = Gleam(GleamAnim2X, 3, t);
    const float y2 = Gleam(GleamAnim2Y, 4, t), y3 = Gleam(GleamAnim3Y, 3, t), x5 = Gleam(GleamAnim5X, 3, t);
    m_Gleam[0] = {X + W * x0, Y + H * y0};
    m_Gleam[1] = {X + W * x2, Y + H * y0};
    m_Gleam[2] = {X + W * x2, Y + H * y2};
    m_Gleam[3] = {X + W * x0, Y + H * y3};
    m_Gleam[4] = {X + W * x5, Y + H * y3};
    m_Gleam[5] = {X + W * x5, Y + H * y3};
    s_Vector3 p[6];
    for (int i = 0; i < 6; ++i) p[i] = {m_Gleam[i].x, m_Gleam[i].y, 0.0f, 0.0f};
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(0xFFFFFF55);
    DrawQuad(&p[0], &p[1], &p[2], &p[5]);
    DrawQuad(&p[2], &p[3], &p[4], &p[5]);
}

void ArenaSelectScreenFlow::render() {
    const int32_t shown = ArenaSelectRenderState;
    // A range test on the enum's values: a state added to eArenaSelectScreen is drawn only if it
    // is numbered between these two.
    if (shown < eArenaSelectScreen_TransitionIn || shown > eArenaSelectScreen_MatchRulesClose) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;

    // The decoration and the venue title.
    DrawElement(m_HalfToneTopLeft, kTexHalfToneCorner, 0xFFFFFFFF, identity, 1.0f, 0.0f, 0.0f, 1.0f);
    // Swapping the u coordinates mirrors the one corner texture, so it serves both the left and
    // the right side.
    DrawElement(m_HalfToneTopRight, kTexHalfToneCorner, 0xFFFFFFFF, identity);
    DrawElement(m_SelectVenueBackground, kTexNameShading, 0xFFFFFFFF, identity, 1.0f, 1.0f, 0.0f, 0.0f);
    DrawElement(m_SelectVenueDividerTop, kTexStripe, 0xFFFFFFFF, identity);
    DrawElement(m_SelectVenueDividerBottom, kTexStripe, 0xFFFFFFFF, identity);
    DrawSetTexture(nullptr, 0);
    if (const char* title = MenuStringText(long(kVenueTitle))) {
        // The font in use is put back after the title, so text drawn later does not inherit the
        // title's font.
        s_font* oldFont = CurrentFont;
        if (m_SelectVenueFont) FontSet(m_SelectVenueFont);
        FontSetJustification(FONT_JUSTIFY_LEFT);
        FontSetHeight(26.0f);
        DrawSetFlatColor(0xFFCC00FF);
        FontDrawString(LayoutToScreenX(m_SelectVenueText.m_Position.x), LayoutToScreenY(m_SelectVenueText.m_Position.y),
                       title, 0);
        FontSet(oldFont);
    }
    DrawElement(m_DropShadow, kTexDropShadow, 0xFFFFFFFF, identity);
    DrawElement(m_Holder, -1, 0x000000FF, identity);
    DrawElement(m_DividerTop, kTexStripe, 0xFFFFFFFF, identity);
    DrawElement(m_DividerBottom, kTexStripe, 0xFFFFFFFF, identity);

    // The thumbnail row.
    const float cellW = LayoutToScreenW(m_Thumbnails.m_Size.x), cellH = LayoutToScreenH(m_Thumbnails.m_Size.y);
    const float rowX = LayoutToScreenX(m_Thumbnails.m_Position.x + m_ThumbnailsXOffset);
    const float rowY = LayoutToScreenY(m_Thumbnails.m_Position.y);
    for (int i = 0; i < kArenaCount; ++i) {
        const float x = rowX + float(i) * cellW;
        // The cells that are not highlighted are tinted to a quarter of their brightness.
        const uint32_t color = i == m_Selection ? 0xFFFFFFFF : 0x404040FF;
        if (g_UnlockManager.IsArenaUnlocked(g_ArenaIDs[i])) {
            DrawTransformedRect(color, g_Texture[i], &identity, x, rowY, cellW, cellH, 0.0f, 0.0f, 1.0f, 1.0f, 1);
        } else {
            DrawTransformedRect(color, g_Texture[kTexRadial], &identity, x, rowY, cellW, cellH, 0.0f, 0.0f, 1.0f,
                                1.0f, 1);
            // The lock is a square as high as the cell, centred by half the difference: in a cell
            // 200 wide and 100 high it starts 50 from the left.
            DrawTransformedRect(color, g_Texture[kTexLock], &identity, x + (cellW - cellH) / 2.0f, rowY, cellH, cellH,
                                0.0f, 0.0f, 1.0f, 1.0f, 1);
        }
    }
    DrawSetTexture(nullptr, 0);

    // The cursor fades from white to yellow once per 0.65 clock units.
    {
        const float x = LayoutToScreenX(m_Thumbnails.m_Position.x) + cellW * float(m_Selection - m_FirstVisible);
        float fade = 1.0f - (m_Time - m_CursorAnimTime) / kCursorPeriod;
        fade = fade < 0.0f ? 0.0f : fade > 1.0f ? 1.0f : fade;
        // Only the blue byte varies: a fade of 1 gives white, 0.5 gives 127 and so 0xFFFF7FFF, and
        // 0 gives yellow. The clamp above keeps the value within 0 to 255.
        const uint32_t color = 0xFFFF00FFu | (uint32_t(int(255.0f * fade)) & 0xFF) << 8;
        constexpr float bar = 2.5f;
        const float bottom = LayoutToScreenY(m_Thumbnails.m_Position.y + m_Thumbnails.m_Size.y - 5.0f);
        const float right = LayoutToScreenX(m_Thumbnails.m_Position.x + m_Thumbnails.m_Size.x - 5.0f) +
                            cellW * float(m_Selection - m_FirstVisible);
        DrawTransformedRect(color, nullptr, &identity, x, rowY, cellW, bar, 0.0f, 0.0f, 1.0f, 1.0f, 1);
        DrawTransformedRect(color, nullptr, &identity, x, rowY, bar, cellH, 0.0f, 0.0f, 1.0f, 1.0f, 1);
        DrawTransformedRect(color, nullptr, &identity, x, bottom, cellW, bar, 0.0f, 0.0f, 1.0f, 1.0f, 1);
        DrawTransformedRect(color, nullptr, &identity, right, rowY, bar, cellH, 0.0f, 0.0f, 1.0f, 1.0f, 1);
    }
    renderGleam(identity);

    // The half-tones and the arena's logo, except on the frame the highlight moved.
    if (m_TextAnimStartTime != m_Time) {
        // The alpha goes into the lowest byte, so half faded in, 127, gives 0xFFFFFF7F. Half-tones
        // and logo share this colour and the scale, and so pop in together.
        const uint32_t color = 0xFFFFFF00u | (uint32_t(int(255.0f * m_TextAnimAlpha)) & 0xFF);
        for (long i = 0; i < m_NumHalfTones && i < 3; ++i) {
            const MenuElement& tone = m_HalfTones[i];
            const float side = tone.m_Size.x * m_TextAnimScale;
            DrawCentredSquare(tone.m_Position.x, tone.m_Position.y, side, side, m_HalfToneRotations[i], kTexHalfTone,
                              color, 0.0f, 0.0f, 1.0f, 1.0f);
            // A tone turned by exactly 180 is drawn a second time, unrotated and mirrored in u.
            // The exact comparison holds because the angle is copied unchanged from kHalfTones.
            if (m_HalfToneRotations[i] == 180.0f)
                DrawCentredSquare(tone.m_Position.x, tone.m_Position.y, side, side, 0.0f, kTexHalfTone, color, 1.0f,
                                  0.0f, 0.0f, 1.0f);
        }
        const s_Vector2& centre = m_ArenaNameText.m_Position;
        if (SelectionUnlocked())
            DrawCentredSquare(centre.x, centre.y, m_ArenaNameText.m_Size.x * m_TextAnimScale,
                              m_ArenaNameText.m_Size.y * m_TextAnimScale, 0.0f, kTexFirstLogo + int(m_Selection),
                              color, 0.0f, 0.0f, 1.0f, 1.0f);
        else
            DrawCentredSquare(centre.x, centre.y, m_LockedLogoSize.x * m_TextAnimScale,
                              m_LockedLogoSize.y * m_TextAnimScale, 0.0f, kTexLock, color, 0.0f, 0.0f, 1.0f, 1.0f);
        DrawSetTexture(nullptr, 0);
    }

    // Makes the prompts show the buttons of the pad that drives this screen.
    FontSetCurrentIconController(int(m_ControllingController));
    DrawButtonPrompts(1, 1, 0, long(kAcceptPrompt), long(kBackPrompt), 0, 1);
}
