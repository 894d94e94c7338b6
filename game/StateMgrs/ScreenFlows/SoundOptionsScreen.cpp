// The sound options sliders.
#include "game/StateMgrs/ScreenFlows/SoundOptionsScreen.h"

#include <cstdio>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Texture.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"
#include "game/StateMgrs/UISounds.h"

// Lays out four sliders and turns their moves into channel volumes at once. initResources must
// come before init, because the layout leaves the sliders at 100 until init reads the real
// volumes. A step goes through ChangeValue, which clamps the slider, sets the channel from the
// result and then plays the sample; revertChanges applies the values stored by init in the same
// way, but silently. The render task finds the instance through m_Screen, while the font and the
// task handle are held at file level rather than in the object.
SoundOptionsScreenFlow* SoundOptionsScreenFlow::m_Screen = nullptr;

namespace {

s_thread* SoundOptionsScreenThread = nullptr;
s_font* g_OptionsFont = nullptr;

constexpr float kRowPitch = 64.0f;
// Colours are packed as red, green, blue, alpha from the top byte down, so the FF at the end makes
// these three opaque.
constexpr uint32_t kCurrentColor = 0xFFFFFFFF;
constexpr uint32_t kOtherElementColor = 0x808080FF;
constexpr uint32_t kOtherTextColor = 0x999999FF;

// This screen's slider to a volume step: the slider's whole percentage of its range, then the whole part
// of that share of VOLUME_STEPS (the options menu's sliders round up instead).
uint32_t VolumeStep(const SoundSliderOption& slider) {
    // A range without a positive maximum counts as 100, which keeps the division below from
    // dividing by zero.
    const long maxValue = slider.m_MaxValue > 0 ? slider.m_MaxValue : 100;
    // Each multiplication comes before its division because the slider's values are whole numbers:
    // 55 / 100 taken first would give 0, while 100 * 55 / 100 gives 55.
    return uint32_t(VOLUME_STEPS * (100 * slider.m_Value / maxValue) / 100);
}

void SoundOptionsRenderTask(s_thread*, void*) {
    if (SoundOptionsScreenFlow::m_Screen) SoundOptionsScreenFlow::m_Screen->render();
}

}  // namespace

void SoundSliderOption::SetSoundSliderOptionElement(eSoundSliderOptionElement element, const s_Vector2& position,
                                                    const s_Vector2& size) {
    m_Element[element].m_Position = position;
    m_Element[element].m_Size = size;
    // The knob's position given here becomes its place at value 0, and SetValue measures from it.
    // Placing the knob again therefore moves the zero point too.
    if (element == SLIDER_KNOB) m_KnobStartValueX = position.x;
}

void SoundSliderOption::SetValue(long v) {
    // Out-of-range values stop at the ends: with a range of 0 to 100, 103 becomes 100 and -5
    // becomes 0.
    if (v < m_MinValue) v = m_MinValue;
    if (v > m_MaxValue) v = m_MaxValue;
    m_Value = v;
    MenuElement& knob = m_Element[SLIDER_KNOB];
    // The travel is value / 100 of the bar's width, whatever m_MaxValue is. On a bar 128 wide, 50
    // puts the knob 64 to the right of its start.
    knob.m_Position.x = m_KnobStartValueX + m_Element[SLIDER_BAR].m_Size.x * float(v) / 100.0f;
    m_Element[VALUE].m_Position.x = knob.m_Position.x + knob.m_Size.x / 2.0f;
}

SoundOptionsScreenFlow::SoundOptionsScreenFlow() {
    ScreenClaimInstance(m_Screen, this, "SoundOptionsScreen", "SoundOptionsScreenFlow");
}

// Released without freeResources, the screen still takes its render task and resources with it.
SoundOptionsScreenFlow::~SoundOptionsScreenFlow() {
    // Only the registered instance cleans up, since the font and render task it would release are
    // shared at file level.
    if (m_Screen == this) {
        freeResources();
        m_Screen = nullptr;
    }
}

void SoundOptionsScreenFlow::initResources(float x, float y) {
    m_SliderTexture[ARROW_LEFT] = TextureLoad("CAP_ARROW", nullptr);
    // Both arrows load the same image; renderScreen mirrors it by swapping the horizontal texture
    // coordinates.
    m_SliderTexture[ARROW_RIGHT] = TextureLoad("CAP_ARROW", nullptr);
    m_SliderTexture[SLIDER_BAR] = TextureLoad("SLIDER_BG", nullptr);
    m_SliderTexture[SLIDER_KNOB] = TextureLoad("ICONHOLDERSLCTD", nullptr);
    // The font and the task are created only when their handles are null, so a running task is not
    // started twice.
    if (!g_OptionsFont) g_OptionsFont = FontLoad("EUROSTILE22", nullptr);
    if (!SoundOptionsScreenThread)
        SoundOptionsScreenThread =
            ScreenStartRenderTask("SoundOptionsScreenRenderThread", SoundOptionsRenderTask, kSubScreenRenderPriority);

    for (int i = 0; i < kNumOptions; ++i) {
        SoundSliderOption& slider = m_SoundSliderOption[i];
        const float row = y + kRowPitch * float(i);
        slider.SetSoundSliderOptionElement(ARROW_LEFT, {x, row}, {30.5f, 55.0f});
        slider.SetSoundSliderOptionElement(SLIDER_BAR, {x + 54.167f, row + 19.5f}, {128.0f, 16.0f});
        // Half the knob's width of 71 is 35.5, so at value 0 its centre lies at x + 54.167, the
        // bar's left end. At 100 the centre is 128 further on, at the bar's right end.
        slider.SetSoundSliderOptionElement(SLIDER_KNOB, {x + 18.667f, row - 8.5f}, {71.0f, 64.0f});
        slider.SetSoundSliderOptionElement(ARROW_RIGHT, {x + 205.833f, row}, {30.5f, 55.0f});
        slider.m_MinValue = 0;
        slider.m_MaxValue = 100;
        // SetValue needs the range, the bar's width and the knob's start, so it comes after them.
        slider.SetValue(100);
        const MenuElement& knob = slider.m_Element[SLIDER_KNOB];
        // The knob has already moved to 100 here, and the number is placed at its centre. SetValue
        // later changes only the number's x, so its row and height come from this call.
        slider.SetSoundSliderOptionElement(VALUE, {knob.m_Position.x + 35.5f, row + 17.0f}, {0.0f, 32.0f});
    }
}

void SoundOptionsScreenFlow::init() {
    m_CurrentOption = 0;
    // The order must match eOptionsSound_t, because the same index picks the slider and, in
    // SetVolume, the channel. The values are treated as fractions of one: 0.75 becomes 75.
    const float fractions[kNumOptions] = {
        g_GameSettings.GetMusicVolPercent(), g_GameSettings.GetEffectsVolPercent(),
        g_GameSettings.GetSpeechVolPercent(), g_GameSettings.GetCrowdVolPercent()};
    for (int i = 0; i < kNumOptions; ++i) {
        SoundSliderOption& slider = m_SoundSliderOption[i];
        // Kept as the slider value, so that a revert puts the same value back.
        m_VolumePercent[i] = fractions[i] * 100.0f * float(slider.m_MaxValue) / 100.0f;
        // This moves the slider without calling SetVolume, so opening the screen leaves the
        // channels as they were.
        slider.SetValue(long(m_VolumePercent[i]));
    }
    g_GameSettings.Mirror();
}

void SoundOptionsScreenFlow::optionNext() {
    // The selection stops at the last row and does not wrap to the first.
    if (m_CurrentOption < kNumOptions - 1) ++m_CurrentOption;
}

void SoundOptionsScreenFlow::optionPrevious() {
    if (m_CurrentOption > 0) --m_CurrentOption;
}

void SoundOptionsScreenFlow::ChangeValue(long delta) {
    SoundSliderOption& slider = m_SoundSliderOption[m_CurrentOption];
    // The slider moves first because SetVolume reads the clamped value back from it. From 98 a
    // step of 5 ends at 100; a step at the end of the range still applies the volume and plays the
    // sample.
    slider.SetValue(slider.m_Value + delta);
    SetVolume(eOptionsSound_t(m_CurrentOption));
    SampleVolume(eOptionsSound_t(m_CurrentOption));
}

void SoundOptionsScreenFlow::optionValueNext() { ChangeValue(kValueStep); }

void SoundOptionsScreenFlow::optionValuePrevious() { ChangeValue(-kValueStep); }

void SoundOptionsScreenFlow::revertChanges() {
    for (int i = 0; i < kNumOptions; ++i) {
        // The stored values are left unchanged, so a revert can be repeated. They start at zero,
        // so without an earlier init a revert would set every slider to 0.
        m_SoundSliderOption[i].SetValue(long(m_VolumePercent[i]));
        SetVolume(eOptionsSound_t(i));
    }
}

void SoundOptionsScreenFlow::SetVolume(eOptionsSound_t option) {
    static constexpr EVolumeChannel kChannels[kNumOptions] = {EVolumeChannel_Music, EVolumeChannel_Effects,
                                                             EVolumeChannel_Speech, EVolumeChannel_Crowd};
    SetChannelVolume(g_GameSettings, kChannels[option], VolumeStep(m_SoundSliderOption[option]));
}

void SoundOptionsScreenFlow::SampleVolume(eOptionsSound_t option) {
    // The music itself is heard; the others play the sample.
    if (option != eOptions_Music) PlayUISound(EUISound_Accept);
}

void SoundOptionsScreenFlow::freeResources() {
    for (s_texture*& texture : m_SliderTexture) {
        if (texture) TextureFree(texture);
        // Clearing the pointers lets the destructor call this again after the owner has done so.
        // The VALUE slot is never loaded and stays null.
        texture = nullptr;
    }
    if (g_OptionsFont) FontFree(g_OptionsFont);
    g_OptionsFont = nullptr;
    ScreenKillRenderTask(SoundOptionsScreenThread);
}

void SoundOptionsScreenFlow::render() {
    if (m_Screen != this) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;
    renderScreen(identity);
}

void SoundOptionsScreenFlow::renderScreen(const Transform2D& transform) {
    for (int i = 0; i < kNumOptions; ++i) {
        const SoundSliderOption& slider = m_SoundSliderOption[i];
        const bool current = i == m_CurrentOption;
        const uint32_t color = current ? kCurrentColor : kOtherElementColor;
        const uint32_t textColor = current ? kCurrentColor : kOtherTextColor;
        // The loop relies on the enum's order: the knob comes after the bar and covers it, and
        // VALUE is left out because it is text, not a rectangle.
        for (int e = ARROW_LEFT; e <= SLIDER_KNOB; ++e) {
            const MenuElement& element = slider.m_Element[e];
            const bool right = e == ARROW_RIGHT;
            // The right arrow runs across the texture from 0 to 1 and the other elements from 1 to
            // 0. The transform applies to these rectangles only; the number below is placed
            // straight from the layout.
            DrawTransformedRect(color, m_SliderTexture[e], &transform, LayoutToScreenX(element.m_Position.x),
                                LayoutToScreenY(element.m_Position.y), LayoutToScreenW(element.m_Size.x),
                                LayoutToScreenH(element.m_Size.y), right ? 0.0f : 1.0f, 1.0f, right ? 1.0f : 0.0f,
                                0.0f, 1);
        }
        DrawSetTexture(nullptr, 0);

        char text[16];
        // Sixteen characters hold any 32-bit int with its sign and terminator, which need at most
        // 12.
        std::snprintf(text, sizeof text, "%d", int(slider.m_Value));
        // The current font is shared state, so it is saved here and put back after the number is
        // drawn.
        s_font* oldFont = CurrentFont;
        if (g_OptionsFont) FontSet(g_OptionsFont);
        FontSetJustification(FONT_JUSTIFY_CENTER);
        const MenuElement& value = slider.m_Element[VALUE];
        FontSetHeight(LayoutToScreenH(value.m_Size.y));
        const float x = LayoutToScreenX(value.m_Position.x);
        const float y = LayoutToScreenY(value.m_Position.y);
        // The black copy, one unit right and down, is drawn first so that the coloured number lies
        // over its own shadow.
        DrawSetFlatColor(0x000000FF);
        FontDrawString(x + 1.0f, y + 1.0f, text, 0);
        DrawSetFlatColor(textColor);
        FontDrawString(x, y, text, 0);
        FontSet(oldFont);
    }
}
