// The start screen and its attract movie.
#include "game/StateMgrs/ScreenFlows/AttractStartScreen.h"

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"

// Runs a press-start prompt over a looping movie, with an attract movie that takes over when start
// is left alone. run() is a state machine stepped once per call: it advances mTime, publishes the
// state it is about to handle in AttractStartRenderState, and uses screen fades to cover the movie
// changes. render() draws from that published state and from the colour, offset and alpha that
// run() has worked out. Timers are differences from mTime, so whenever mTime goes back to zero its
// start marks go back with it. run() returns 1 when the screen has finished.
AttractStartScreenFlow* AttractStartScreenFlow::mScreen = nullptr;
int32_t AttractStartRenderState = eAttractStartScreen_Init;

namespace {

const char* const g_TextureNames[1] = {"FE_START_I11"};
s_texture* g_Texture[1] = {};
s_thread* AttractStartScreenThread = nullptr;

constexpr uint32_t kFadeColor = 0x000000FF;
// Used both as the length of the screen fade and as the divisor of the prompt's slide, so changing
// it changes the two together.
constexpr float kPromptFadeSeconds = 0.6f;
constexpr float kAttractFadeSeconds = 0.75f;
constexpr float kIdleUnits = 30.0f;
constexpr float kAttractUnits = 54.0f;
constexpr float kPromptRestOffset = 80.0f;

}  // namespace

AttractStartScreenFlow::AttractStartScreenFlow(bool directlyIntoAttract) {
    ScreenClaimInstance(mScreen, this, "AttractStartScreen", "AttractStartScreenFlow");
    mNextScreen = eMenuScreen_MainMenu;
    mTime = 0.0f;
    mAttractStartTime = 0.0f;
    mStartDimStartTime = 0.0f;
    mDirectlyIntoAttract = directlyIntoAttract ? 1 : 0;
}

// A screen released before it has finished takes its render task with it.
AttractStartScreenFlow::~AttractStartScreenFlow() {
    ScreenKillRenderTask(AttractStartScreenThread);
    mScreen = nullptr;
}

void AttractStartScreenFlow::initResources() {
    g_Texture[0] = TextureLoad(g_TextureNames[0], nullptr);
    m_PressStartText.m_Position = {640.0f, 620.0f};
    m_PressStartText.m_Size = {0.0f, 24.0f};
    m_CornerLogo.m_Position = {1022.0f, 591.0f};
    m_CornerLogo.m_Size = {170.0f, 85.0f};
    startFont = FontLoad("\\EUROSTILE24", nullptr);
    mPressStartStringID = kPressStartStringId;
}

void AttractStartScreenFlow::freeResources() {
    if (g_Texture[0]) TextureFree(g_Texture[0]);
    // Cleared after the free so that a second call does not free the same texture again; the font
    // below is treated alike.
    g_Texture[0] = nullptr;
    if (startFont) FontFree(startFont);
    startFont = nullptr;
}

void AttractStartScreenFlow::Go(State& state, int level, eAttractStartScreen_t next) {
    state.Set("AttractStartScreenFlow", level, next);
}

int AttractStartScreenFlow::run(State& state, const int level) {
    mTime += kScreenClockStep;
    // The prompt's brightness is a sawtooth: it falls from 255 towards 55 over one clock unit,
    // then jumps back to full. Half a unit after a restart it is 255 - 100 = 155.
    if (mTime - mStartDimStartTime > 1.0f) mStartDimStartTime = mTime;
    mStartColor = 255 - long(200.0f * (mTime - mStartDimStartTime));

    const int32_t current = state.Get(level);
    // Published before the switch, so render() sees the state handled in this run; a change made
    // by Go() below shows from the next run on.
    AttractStartRenderState = current;
    const bool startPressed = (PadAny.bnew & kPadStart) != 0;

    switch (current) {
        case eAttractStartScreen_Init:
            // The clock and its marks are reset together. A mark left ahead of mTime would give
            // negative elapsed times, and the dimming would not restart until the clock had caught
            // up.
            mTime = 0.0f;
            mFadeTimer = 0.0f;
            mStartDimStartTime = 0.0f;
            mPressStartYOffset = kPromptRestOffset;
            MainMenuFlow::RequestVideo("MOVIES/LOOPSTRT");
            if (!AttractStartScreenThread)
                AttractStartScreenThread =
                    ScreenStartRenderTask("AttractStartRenderThread", ScreenRenderTaskBody<AttractStartScreenFlow>);
            DrawFade(FADE_IN, kPromptFadeSeconds, kFadeColor, 0);
            Go(state, level,
               mDirectlyIntoAttract ? eAttractStartScreen_AttractTransitionIn : eAttractStartScreen_TransitionIn);
            break;

        case eAttractStartScreen_TransitionIn: {
            // a runs from 1 to 0, and squaring it makes the prompt slow down as it arrives.
            // Halfway through, a is 0.5, so the prompt sits 40 layout units below its place at
            // half alpha.
            float a = 1.0f - (mTime - mFadeTimer) / kPromptFadeSeconds;
            a = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
            mPressStartYOffset = 160.0f * a * a;
            mPressStartAlpha = 1.0f - a;
            // The screen fade, not the slide's own timer, ends this state, so the offset and alpha
            // are set to their exact final values here.
            if (!DrawFading()) {
                mPressStartYOffset = 0.0f;
                mPressStartAlpha = 1.0f;
                Go(state, level, eAttractStartScreen_Idle);
            }
            break;
        }

        case eAttractStartScreen_Idle:
            if (startPressed) {
                PlayUISound(EUISound_Accept);
                Go(state, level, eAttractStartScreen_TransitionOut);
            } else if (mTime - mAttractStartTime > kIdleUnits) {
                DrawFade(FADE_OUT, kAttractFadeSeconds, kFadeColor, 0);
                Go(state, level, eAttractStartScreen_TransitionToAttract);
            }
            break;

        case eAttractStartScreen_TransitionToAttract:
            // The movie is swapped only once the fade-out has finished. mFadeTimer then marks the
            // start of the attract run, so the 54 units include the fade-in.
            if (!DrawFading()) {
                DrawFade(FADE_IN, kAttractFadeSeconds, kFadeColor, 0);
                mFadeTimer = mTime;
                MainMenuFlow::RequestVideo("MOVIES/ATTRACT");
                Go(state, level, eAttractStartScreen_AttractTransitionIn);
            }
            break;

        case eAttractStartScreen_AttractTransitionIn:
            if (!DrawFading()) Go(state, level, eAttractStartScreen_AttractIdle);
            break;

        case eAttractStartScreen_AttractIdle:
            if (startPressed) {
                Go(state, level, eAttractStartScreen_TransitionOut);
            } else if (mTime - mFadeTimer > kAttractUnits) {
                // A fade-out of zero length blacks the screen at once; the next state requests the
                // looping movie and fades back in.
                DrawFade(FADE_OUT, 0.0f, kFadeColor, 0);
                Go(state, level, eAttractStartScreen_AttractTransitionOut);
            }
            break;

        case eAttractStartScreen_AttractTransitionOut:
            // Restarting the clock also restarts the idle count, because mAttractStartTime is not
            // moved by run().
            mTime = 0.0f;
            mFadeTimer = 0.0f;
            mStartDimStartTime = 0.0f;
            mPressStartYOffset = kPromptRestOffset;
            DrawFade(FADE_IN, kPromptFadeSeconds, kFadeColor, 0);
            MainMenuFlow::RequestVideo("MOVIES/LOOPSTRT");
            Go(state, level, eAttractStartScreen_TransitionIn);
            break;

        case eAttractStartScreen_TransitionOut:
            // The shared transition keeps its own state one level deeper, and this screen waits
            // here until it reports that it is done.
            if (RunSharedTransition(state, level + 1, false)) Go(state, level, eAttractStartScreen_None);
            break;

        case eAttractStartScreen_None:
            mNextScreen = eMenuScreen_MainMenu;
            ScreenKillRenderTask(AttractStartScreenThread);
            MainMenuFlow::UnrequestVideo(nullptr);
            // Going back to Init lets the same object be run again from the beginning.
            Go(state, level, eAttractStartScreen_Init);
            return 1;

        default:
            QorAssertFail("FALSE", "AttractStartScreen", __LINE__, "AttractStartScreenFlow::run() is lost!");
    }
    return 0;
}

void AttractStartScreenFlow::render() {
    const int32_t shown = AttractStartRenderState;
    // Relies on the enum's order: Init and None lie outside the range, so nothing is drawn before
    // the first transition or after the last.
    if (shown < eAttractStartScreen_TransitionIn || shown > eAttractStartScreen_AttractTransitionOut) return;
    ScreenDrawState2D drawState;

    // The prompt.
    s_font* oldFont = CurrentFont;
    if (startFont) FontSet(startFont);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    FontSetHeight(24.0f);
    FontSetCurrentIconController(0);
    mPressStartStringID = ContGetGCAvailable(0) ? kPressStartGCStringId : kPressStartStringId;
    const float x = LayoutToScreenX(m_PressStartText.m_Position.x);
    const float y = LayoutToScreenY(m_PressStartText.m_Position.y + mPressStartYOffset);
    const uint32_t level = uint32_t(mStartColor) & 0xFF;
    const uint32_t alpha = uint32_t(int(255.0f * mPressStartAlpha)) & 0xFF;
    // Packed as red, green, blue, alpha from the top byte down: a brightness of 155 at full alpha
    // gives 0x9B9B9BFF.
    DrawSetFlatColor(level << 24 | level << 16 | level << 8 | alpha);
    if (const char* text = MenuStringText(long(mPressStartStringID))) FontDrawString(x, y, text, 0);
    FontSet(oldFont);

    // The logo in the corner of the attract movie.
    if (shown >= eAttractStartScreen_AttractTransitionIn) {
        const Transform2D identity;
        DrawTransformedRect(0x00000032, g_Texture[0], &identity, LayoutToScreenX(m_CornerLogo.m_Position.x),
                            LayoutToScreenY(m_CornerLogo.m_Position.y), LayoutToScreenW(m_CornerLogo.m_Size.x),
                            LayoutToScreenH(m_CornerLogo.m_Size.y), 0.0f, 0.0f, 1.0f, 1.0f, 1);
    }
    DrawSetTexture(nullptr, 0);
}
