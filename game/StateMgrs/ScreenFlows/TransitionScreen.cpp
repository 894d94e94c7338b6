// The wipe between front-end screens.
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"

#include "engine/Draw.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"

// Plays the wipe as a small state machine stepped once per frame by run, which advances m_Time and
// works out the edge offset, logo alpha and logo scale from it. The render task draws from those
// fields and from TransitionRenderState, a copy of the level's state taken at the start of run.
// Init starts the task, TransitionIn lasts one frame, Idle plays the animation and None stops the
// task and reports the end. initResources has to load the textures and place the elements before
// the first run.
TransitionScreenFlow* TransitionScreenFlow::mScreen = nullptr;
int32_t TransitionRenderState = eTransitionScreen_Init;

namespace {

const char* const kTextureNames[2] = {"WIPE_IMG", "IGSHAREDART_IEA"};
s_thread* TransitionScreenThread = nullptr;

constexpr float kWipeSeconds = 0.3f;
// From its start at -83 the edge travels 1365 units to 1282, just past the 1280-unit layout width,
// so the band ends up covering the whole screen.
constexpr float kWipeTravel = 1365.0f;
// The wipe ends 0.05 s after the logo's tracks, by which time the logo has faded out.
constexpr float kEndSeconds = 0.8f;
constexpr float kTrackSeconds = 0.75f;
constexpr uint32_t kBlack = 0x000000FF;

// Pairs of seconds and scale. The alpha track is zero until 0.1 s, so the flat opening part of
// this one is not seen.
const TimeValuePair TransitionLogoScale[8] = {{0.0f, 1.0f},     {0.0833f, 1.0f},  {0.1f, 1.0f},  {0.3167f, 0.56f},
                                              {0.35f, 0.64f},   {0.5667f, 0.64f}, {0.65f, 0.82f}, {0.75f, 0.21f}};
const TimeValuePair TransitionLogoAlpha[5] = {
    {0.0f, 0.0f}, {0.1f, 0.0f}, {0.3167f, 255.0f}, {0.65f, 255.0f}, {0.75f, 0.0f}};

// Truncates toward zero; values outside the int range saturate.
long Truncate(float value) {
    // NaN is the one value that does not equal itself, and it gives 0.
    if (!(value == value)) return 0;
    // Converting a float that does not fit the integer type is undefined in C++, so the ends are
    // handled before the cast.
    if (value >= 2147483647.0f) return 2147483647L;
    if (value <= -2147483648.0f) return -2147483647L - 1;
    return long(value);
}

}  // namespace

float TransitionLogoScaleAt(float seconds) { return InterpValue(TransitionLogoScale, seconds, kTrackSeconds, -8); }

float TransitionLogoAlphaAt(float seconds) { return InterpValue(TransitionLogoAlpha, seconds, kTrackSeconds, -5); }

TransitionScreenFlow::TransitionScreenFlow() {
    ScreenClaimInstance(mScreen, this, "TransitionScreen", "TransitionScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
}

// Released in the middle of a wipe, it takes its render task with it.
TransitionScreenFlow::~TransitionScreenFlow() {
    // The task goes before mScreen is cleared. The textures are not released here; freeResources
    // does that.
    ScreenKillRenderTask(TransitionScreenThread);
    mScreen = nullptr;
}

void TransitionScreenFlow::initResources() {
    for (int i = 0; i < 2; ++i) m_Textures[i] = TextureLoad(kTextureNames[i], nullptr);
    m_Time = 0.0f;
    // This is the edge's left side at offset 0, mostly off the screen. The logo's position below
    // is its centre instead, as render subtracts half the size.
    m_WipeEdge.m_Position = {-83.0f, 0.0f};
    m_WipeEdge.m_Size = {128.0f, 720.0f};
    m_KRXLogo.m_Position = {640.0f, 360.0f};
    m_KRXLogo.m_Size = {512.0f, 512.0f};
}

void TransitionScreenFlow::freeResources() {
    for (s_texture*& texture : m_Textures) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
}

void TransitionScreenFlow::Go(State& state, int level, eTransitionScreen next) {
    state.Set("TransitionScreenFlow", level, next);
}

int TransitionScreenFlow::run(State& state, int level, bool overrideWipe) {
    // Copied before the switch can change the state, so the task draws the state this frame began
    // with. On the Init frame that means nothing is drawn.
    TransitionRenderState = state.Get(level);
    m_Time += RealDeltaTime;

    switch (state.Get(level)) {
        case eTransitionScreen_Init:
            if (!TransitionScreenThread)
                TransitionScreenThread = ScreenStartRenderTask(
                    "TransitionScreenRenderThread", ScreenRenderTaskBody<TransitionScreenFlow>, kSubScreenRenderPriority);
            // The first frame's delta has already been added above, so the clock is cleared here
            // to start the wipe from zero.
            m_Time = 0.0f;
            Go(state, level, eTransitionScreen_TransitionIn);
            return 0;

        case eTransitionScreen_TransitionIn:
        case eTransitionScreen_Idle:
            if (state.Get(level) == eTransitionScreen_TransitionIn) {
                // The override is looked at only on the TransitionIn frame; once the state is Idle
                // it has no effect. The cut sets None, so 1 is returned by the next run, not this
                // one.
                if (overrideWipe) {
                    DrawFade(FADE_OUT, 0.0f, kBlack, 0);
                    Go(state, level, eTransitionScreen_None);
                } else {
                    Go(state, level, eTransitionScreen_Idle);
                }
            }
            // The end also takes one more frame: the screen is faded to black here and the None
            // case returns 1 on the following run.
            if (m_Time > kEndSeconds) {
                DrawFade(FADE_OUT, 0.0f, kBlack, 0);
                Go(state, level, eTransitionScreen_None);
            }
            // The offset grows in whole units and then holds: at 0.15 s it is 1365 * 0.5 = 682.5,
            // cut to 682.
            m_EdgeXOffset = m_Time < kWipeSeconds ? float(Truncate(kWipeTravel * m_Time / kWipeSeconds)) : kWipeTravel;
            m_LogoAlpha = Truncate(TransitionLogoAlphaAt(m_Time));
            m_LogoScale = TransitionLogoScaleAt(m_Time);
            return 0;

        case eTransitionScreen_TransitionOut:
        case eTransitionScreen_None:
            // The animation is over once the screen is black, so the task is stopped before the
            // caller is told.
            ScreenKillRenderTask(TransitionScreenThread);
            Go(state, level, eTransitionScreen_TransitionIn);
            return 1;

        default:
            QorAssertFail("FALSE", "TransitionScreen", __LINE__, "TransitionScreenFlow::run() is lost!");
    }
}

void TransitionScreenFlow::render() {
    // Read once into a local, so both comparisons see the same state even if run stores a new one.
    const int32_t shown = TransitionRenderState;
    if (shown <= eTransitionScreen_Init || shown >= eTransitionScreen_None) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;
    const float screenHeight = float(DrawContext.screenSize.y);

    // Layout units are halved onto a 640-wide screen: an offset of 682 gives 640 * (682 - 83) /
    // 1280 = 299.5.
    const float edgeX = 640.0f * (m_WipeEdge.m_Position.x + m_EdgeXOffset) / 1280.0f;
    DrawTransformedRect(0xFFFFFFFF, m_Textures[0], &identity, edgeX, 0.0f, LayoutToScreenW(m_WipeEdge.m_Size.x),
                        screenHeight, 0.0f, 0.0f, 1.0f, 1.0f, 1);
    // The band fills the screen from the left up to the edge image. While the edge is still left
    // of the screen its width would be negative, so it is skipped.
    if (edgeX > 0.0f)
        DrawTransformedRect(kBlack, nullptr, &identity, 0.0f, 0.0f, edgeX, screenHeight, 0.0f, 0.0f, 1.0f, 1.0f, 1);

    // Both sides come from the scaled width, which keeps the logo square: at scale 0.56 it is 512
    // * 0.56 = 286.72 layout units.
    const float size = LayoutToScreenW(m_KRXLogo.m_Size.x * m_LogoScale);
    const float cx = LayoutToScreenX(m_KRXLogo.m_Position.x);
    const float cy = LayoutToScreenY(m_KRXLogo.m_Position.y);
    DrawTransformedRect(0xFFFFFF00u | (uint32_t(m_LogoAlpha) & 0xFF), m_Textures[1], &identity, cx - size / 2.0f,
                        cy - size / 2.0f, size, size, 0.0f, 0.0f, 1.0f, 1.0f, 1);
    DrawSetTexture(nullptr, 0);
}

int RunSharedTransition(State& state, int level, bool overrideWipe) {
    QOR_ASSERT_MSG(TransitionScreenFlow::mScreen != nullptr, "TransitionScreenFlow::mScreen!=NULL", "TransitionScreen",
                   __LINE__, "Transition Screen not initialized!");
    return TransitionScreenFlow::mScreen->run(state, level, overrideWipe);
}
