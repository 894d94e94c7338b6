// The compact options menu: four volume sliders and two toggles over the player settings, changed at
// once, with a mirror to restore (see PauseMenu.h). The pause menu's task draws its window while it is
// enabled.
#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/UISounds.h"

namespace {

constexpr int32_t kSliderSteps = int32_t(VOLUME_STEPS);
// Text is drawn on its baseline: this share of the text height below a row's centre line.
constexpr float kBaseline = 0.35f;
// Accept, back and start are tested against newly pressed buttons only, so holding one down does
// not repeat its action.
constexpr uint32_t kAccept = 0x2000;
constexpr uint32_t kBack = 0x800;
constexpr uint32_t kStart = 0x100000;

// Loads an asset unless it is already held, so repeated Init calls share one copy. The result has
// to be stored back in the same global. A load that returned null is tried again at the next call.
template <typename T>
T* Hold(T* held, T* (*load)(const char*, void*, uint32_t), const char* name) {
    return held ? held : load(name, nullptr, 0);
}

}  // namespace

// Both tables are indexed by menu row: music, speech, crowd, effects, auto-save, subtitles.
// Changing the order of the rows means changing these, the Init and ReloadSliders lists and the
// channel table in ChangeValue together.
const uint32_t OptionsCaptionSymbols[6] = {2759, 2760, 2761, 2762, 2763, 2764};
const uint32_t OptionsHelpSymbols[6] = {2766, 2767, 2768, 2769, 2770, 2771};

// Shared by all sliders, toggles and callouts rather than owned by any of them. The Init methods
// fill them through Hold, and OptionsMenuClass::Deinit frees them.
s_sprite_set* optionssprites = nullptr;
s_sprite_set* optionswindow = nullptr;
s_font* mainscreenfont = nullptr;
s_font* subscreenfont = nullptr;
s_texture* OptionsHexGrid = nullptr;
s_texture* OptionsStripe = nullptr;

// ---- OptionsSliderClass ----

void OptionsSliderClass::Init(const char* name, float value, long x, long y) {
    optionssprites = Hold(optionssprites, SpriteLoad, "OPTIONS1");
    mainscreenfont = Hold(mainscreenfont, FontLoad, "EUROSTILE22");
    SetName(name);
    SetValue(value);
    // The offset is the point where the row's centre line crosses the middle of the window. Render
    // puts the caption to its left and the bar to its right, each 3 units away.
    m_Offset = {float(x), float(y)};
    m_Caption.m_Position = {3.0f, 0.0f, 0.0f, 0.0f};
    m_Caption.m_TextSize = 20.0f;
    m_Bar.Set(67.0f, -12.0f, 128.0f, 32.0f, 0);
    m_Highlight.Set(74.0f, -12.0f, 128.0f, 32.0f, 2);
}

void OptionsSliderClass::SetValue(float value) {
    // Written as a negated test so that a value that is not a number also becomes 0.
    if (!(value > 0.0f)) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    // Snaps to the nearest step, and m_Value is then rebuilt from that step. With 20 steps, 0.37
    // gives 7.4 + 0.5, so step 7 and a value of 0.35, while 0.38 gives step 8 and 0.4.
    m_Step = int32_t(value * float(kSliderSteps) + 0.5f);
    m_Value = float(m_Step) / float(kSliderSteps);
}

// The whole-number step is what moves, and the value is derived from it afresh, so repeated
// presses build up no rounding error. At the top step the value stays put; DecrementValue does the
// same at 0.
float OptionsSliderClass::IncrementValue() {
    if (m_Step < kSliderSteps) ++m_Step;
    m_Value = float(m_Step) / float(kSliderSteps);
    return m_Value;
}

float OptionsSliderClass::DecrementValue() {
    if (m_Step > 0) --m_Step;
    m_Value = float(m_Step) / float(kSliderSteps);
    return m_Value;
}

// Adding 19 before dividing by 20 rounds up: scale 255 at step 7 is 1785, or 89.25 steps' worth,
// and gives 90. A scale of 20 returns the step itself.
uint32_t OptionsSliderClass::GetScaledValue(unsigned long scale) const {
    // The ceiling of scale x step / 20, counted in whole numbers (the sound options screen truncates instead).
    return uint32_t((uint64_t(scale) * uint64_t(m_Step) + kSliderSteps - 1) / kSliderSteps);
}

// A null name, or one of 32 characters or more, leaves the earlier caption in place; it is not cut
// short.
void OptionsSliderClass::SetName(const char* name) {
    if (name && std::strlen(name) < 32) std::strcpy(m_Caption.m_Text, name);
}

// ---- OptionsToggleClass ----

void OptionsToggleClass::Init(const char* name, long value, long max, long x, long y) {
    mainscreenfont = Hold(mainscreenfont, FontLoad, "EUROSTILE22");
    // m_Max is the number of values, from 0 to 3, so the valid values run from 0 to m_Max - 1.
    m_Max = int32_t(max < 0 ? 0 : (max > 3 ? 3 : max));
    SetName(name);
    SetValue(value);
    m_Offset = {float(x), float(y)};
    m_Highlight.Set(74.0f, -12.0f, 128.0f, 32.0f, 2);
    m_Caption.m_Position = {3.0f, 0.0f, 0.0f, 0.0f};
    m_Caption.m_TextSize = 20.0f;
    m_ValueText.m_Position = {9.0f, 0.0f, 0.0f, 0.0f};
    m_ValueText.m_TextSize = 20.0f;
}

// The shown text is a copy, so it has to be refreshed whenever the value or its name changes.
// SetValueName refuses names that would fill the whole buffer, so the extra byte copied here is
// the terminator.
void OptionsToggleClass::RefreshValueText() {
    const char* Name = m_Names[m_Value];
    std::memcpy(m_ValueText.m_Text, Name, strnlen(Name, sizeof m_Names[0] - 1) + 1);
}

// A value out of range is ignored and the old one kept, unlike the slider, which clamps.
void OptionsToggleClass::SetValue(long value) {
    if (value < 0 || value >= m_Max) return;
    m_Value = int32_t(value);
    RefreshValueText();
}

void OptionsToggleClass::SetValueName(long value, const char* name) {
    if (value < 0 || value >= m_Max || !name || std::strlen(name) >= sizeof m_Names[0]) return;
    std::strcpy(m_Names[value], name);
    // Renaming the value on show has to renew the copied text as well; other names are picked up
    // when their value is selected.
    if (value == m_Value) RefreshValueText();
}

long OptionsToggleClass::IncrementValue() {
    if (m_Max <= 0) return m_Value;
    // Steps past the last value back to 0, so a toggle with two values flips on each press.
    // DecrementValue wraps the other way, from 0 to m_Max - 1. With no values at all, both leave
    // the toggle alone.
    m_Value = m_Value + 1 >= m_Max ? 0 : m_Value + 1;
    RefreshValueText();
    return m_Value;
}

long OptionsToggleClass::DecrementValue() {
    if (m_Max <= 0) return m_Value;
    m_Value = m_Value - 1 < 0 ? m_Max - 1 : m_Value - 1;
    RefreshValueText();
    return m_Value;
}

void OptionsToggleClass::SetName(const char* name) {
    if (name && std::strlen(name) < 32) std::strcpy(m_Caption.m_Text, name);
}

// ---- ButtonCalloutClass ----

void ButtonCalloutClass::Render() {
    if (m_Mode == eScreenMode_Disabled) return;
    // The current font and flat colour belong to whoever is drawing around this call, so they are
    // saved here and put back at the end. Without subscreenfont the caption is drawn in the font
    // already current.
    s_font* OldFont = CurrentFont;
    if (subscreenfont) FontSet(subscreenfont);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    FontSetHeight(m_Caption.m_TextSize);
    const uint32_t OldColor = DrawSetFlatColor(0xFFFFFFFF);
    FontDrawString(m_Caption.m_Position.x, m_Caption.m_Position.y + m_Distance, m_Caption.m_Text, 0);
    DrawSetFlatColor(OldColor);
    FontSet(OldFont);
}

// ---- OptionsMenuClass ----

OptionsMenuClass::OptionsMenuClass() = default;

// Deinit nulls each pointer it frees, so running it again here after an explicit call frees
// nothing twice.
OptionsMenuClass::~OptionsMenuClass() { Deinit(); }

// Prepares the menu but leaves it disabled and fully transparent. Once m_Enabled is set, Tick
// starts the fade-in from this state.
void OptionsMenuClass::Init(long controllerNum) {
    m_Selection = 0;
    m_Enabled = 0;
    m_DrawMode = eScreenMode_Initialize;
    m_ControllingPlayer = int32_t(controllerNum);
    optionssprites = Hold(optionssprites, SpriteLoad, "OPTIONS1");
    optionswindow = Hold(optionswindow, SpriteLoad, "GENPOP1");
    mainscreenfont = Hold(mainscreenfont, FontLoad, "EUROSTILE22");
    subscreenfont = Hold(subscreenfont, FontLoad, "EUROSTILE14");
    OptionsHexGrid = Hold(OptionsHexGrid, TextureLoad, "HEXGRID");
    OptionsStripe = Hold(OptionsStripe, TextureLoad, "STRIPE");
    // A second Init without a Deinit keeps the running task instead of starting another.
    if (!screenthread)
        screenthread = ThreadInsertPriorityDebug("ScreenRenderThread", nullptr, nullptr, ScreenRenderThread, nullptr, 4499);
    m_HexScrollAmount = m_StripeScrollAmount = 0.0f;
    m_WindowAlpha = 0;
    m_Window.Layout(m_WindowLocation.x, m_WindowLocation.y, m_WindowSize.x, m_WindowSize.y, false);
    m_SubSelection = 0;
    m_SliderNum = 4;
    // While a level is active the two toggle rows are left out: they are neither drawn nor
    // reachable. m_SliderNum is also the row number of the first toggle.
    m_NumSubSelections = g_LevelFlow.m_bIsLevelActive ? 4 : 6;
    SetHelpText();

    // Rows share the window's middle as their x. The first lies 60 below the window's top and the
    // rest follow 25 apart; Y carries on from the slider loop into the toggle loop, so the toggles
    // land at 160 and 185.
    const long X = long(m_WindowLocation.x + m_WindowSize.x / 2.0f);
    long Y = long(m_WindowLocation.y + 60.0f);
    const float Volumes[4] = {g_GameSettings.GetMusicVolPercent(), g_GameSettings.GetSpeechVolPercent(),
                              g_GameSettings.GetCrowdVolPercent(), g_GameSettings.GetEffectsVolPercent()};
    for (int i = 0; i < 4; ++i, Y += 25) m_Sliders[i].Init(HUDSymbolString(OptionsCaptionSymbols[i]), Volumes[i], X, Y);
    const int32_t Toggles[2] = {g_GameSettings.m_Current.bAutoSave, g_GameSettings.m_Current.bSubtitles};
    for (int i = 0; i < 2; ++i, Y += 25) {
        OptionsToggleClass& Toggle = m_Toggles[i];
        // The toggle starts at 0 and takes its real value last, after both names are set, because
        // selecting a value copies its name into the shown text.
        Toggle.Init(HUDSymbolString(OptionsCaptionSymbols[4 + i]), 0, 2, X, Y);
        Toggle.SetValueName(0, HUDSymbolString(kOptionsOffSymbol));
        Toggle.SetValueName(1, HUDSymbolString(kOptionsOnSymbol));
        Toggle.SetValue(Toggles[i]);
    }
}

void OptionsMenuClass::SetHelpText() {
    // Emptied first, so a row whose symbol has no text shows no help rather than the previous
    // row's.
    m_HelpTextBuffer[0] = 0;
    // A longer help text is cut to the buffer.
    if (const char* Text = HUDSymbolString(OptionsHelpSymbols[m_SubSelection]))
        std::snprintf(m_HelpTextBuffer, sizeof m_HelpTextBuffer, "%s", Text);
}

// The sliders keep their own step, so they have to be read again after the settings change from
// elsewhere, as Tick does after restoring the defaults.
void OptionsMenuClass::ReloadSliders() {
    m_Sliders[0].SetValue(g_GameSettings.GetMusicVolPercent());
    m_Sliders[1].SetValue(g_GameSettings.GetSpeechVolPercent());
    m_Sliders[2].SetValue(g_GameSettings.GetCrowdVolPercent());
    m_Sliders[3].SetValue(g_GameSettings.GetEffectsVolPercent());
}

// Applies one step to the selected row and writes it to the live settings at once, so accepting
// has nothing left to store and backing out relies on Revert. The sound plays even when a slider
// is already at its end.
void OptionsMenuClass::ChangeValue(bool up) {
    PlayUISound(up ? EUISound_Next : EUISound_Previous);
    auto& Current = g_GameSettings.m_Current;
    if (m_SubSelection >= m_SliderNum) {
        // Row 4 is toggle 0 and row 5 is toggle 1.
        OptionsToggleClass& Toggle = m_Toggles[m_SubSelection - m_SliderNum];
        const int32_t Value = int32_t(up ? Toggle.IncrementValue() : Toggle.DecrementValue());
        (m_SubSelection == 4 ? Current.bAutoSave : Current.bSubtitles) = Value;
        return;
    }
    OptionsSliderClass& Slider = m_Sliders[m_SubSelection];
    if (up)
        Slider.IncrementValue();
    else
        Slider.DecrementValue();
    // The sliders' order on the menu: music, speech, crowd, effects.
    static constexpr EVolumeChannel kChannels[4] = {EVolumeChannel_Music, EVolumeChannel_Speech, EVolumeChannel_Crowd,
                                                    EVolumeChannel_Effects};
    // Scaling by the number of steps hands over the whole step, 0 to 20, rather than a fraction.
    SetChannelVolume(g_GameSettings, kChannels[m_SubSelection], Slider.GetScaledValue(kSliderSteps));
}

// Runs the menu for one frame: fade in, take input, fade out. It returns 1 on the frame the
// fade-out ends and 0 otherwise. At that point the mode is ready for a new fade-in, which begins
// at the next call if m_Enabled is still set.
int OptionsMenuClass::Tick() {
    if (!m_Enabled) return 0;
    if (m_DrawMode == eScreenMode_Initialize) {
        // From 0 the fade takes 11 frames: ten reach 250, and the eleventh is clamped to 255.
        // Buttons are not read while the window fades in or out.
        m_WindowAlpha += 25;
        if (m_WindowAlpha >= 255) {
            m_WindowAlpha = 255;
            // The copy that Revert restores is taken here, before the first frame that accepts
            // input, so it holds the settings from before any change on this menu.
            g_GameSettings.Mirror();
            m_DrawMode = eScreenMode_Normal;
        }
    } else if (m_DrawMode == eScreenMode_Deinitialize) {
        m_WindowAlpha -= 25;
        if (m_WindowAlpha <= 0) {
            m_WindowAlpha = 0;
            m_DrawMode = eScreenMode_Initialize;
            return 1;
        }
    } else {
        // A player number outside the pads falls back to pad 0 instead of reading past the array.
        const s_pad& P = Pad[m_ControllingPlayer >= 0 && m_ControllingPlayer < PAD_COUNT ? m_ControllingPlayer : 0];
        // Moving and changing values respond to auto-repeat as well as to new presses. The chain
        // below handles one action per frame, with accept and back ahead of the directions.
        const uint32_t Held = P.bnew | P.brepeat;
        if (P.bnew & kAccept) {
            PlayUISound(EUISound_Accept);
            m_DrawMode = eScreenMode_Deinitialize;
        } else if (P.bnew & kBack) {
            g_GameSettings.Revert();
            PlayUISound(EUISound_Back);
            m_DrawMode = eScreenMode_Deinitialize;
        } else if ((P.bnew & kStart) && (ContGetType(m_ControllingPlayer) == 1 || ContGetType(m_ControllingPlayer) == 2)) {
            g_GameSettings.SetAudioDefault();
            PlayUISound(EUISound_Back);
            // The defaults went into the settings, not into the sliders, which would otherwise
            // still show the old steps.
            ReloadSliders();
            // When the toggles are not on the menu, their settings are left untouched by the
            // reset.
            if (m_NumSubSelections == 6) {
                g_GameSettings.m_Current.bAutoSave = 1;
                g_GameSettings.m_Current.bSubtitles = 0;
                m_Toggles[0].SetValue(1);
                m_Toggles[1].SetValue(0);
            }
        } else if (Held & 0x44) {
            // Each direction mask joins the bits of both direction sets, here 0x4 and 0x40. Moving
            // up from the first row goes to the last one on show: row 5, or row 3 during a level.
            PlayUISound(EUISound_Previous);
            m_SubSelection = m_SubSelection == 0 ? m_NumSubSelections - 1 : m_SubSelection - 1;
            SetHelpText();
        } else if (Held & 0x88) {
            PlayUISound(EUISound_Next);
            m_SubSelection = m_SubSelection + 1 >= m_NumSubSelections ? 0 : m_SubSelection + 1;
            SetHelpText();
        } else if (Held & 0x11) {
            ChangeValue(false);
        } else if (Held & 0x22) {
            ChangeValue(true);
        }
    }
    // Runs on during the fades too. Taking off 1 instead of resetting to 0 keeps the remainder, so
    // the scroll does not jump when it wraps, about every 1000 frames.
    m_HexScrollAmount += 0.001f;
    if (m_HexScrollAmount > 1.0f) m_HexScrollAmount -= 1.0f;
    m_StripeScrollAmount += 0.005f;
    if (m_StripeScrollAmount > 1.0f) m_StripeScrollAmount -= 1.0f;
    return 0;
}

void OptionsMenuClass::Render() {
    if (!m_Enabled) return;
    // The alpha is merged into the low byte of a colour, so it has to fit there: 275 would leave
    // 0x13, almost transparent. At 0 the function returns before any drawing state has been
    // touched.
    const uint32_t Alpha = uint32_t(m_WindowAlpha < 0 ? 0 : m_WindowAlpha > 255 ? 255 : m_WindowAlpha);
    if (Alpha == 0) return;
    // Each setter returns the previous state, which is kept and put back at the end, so the rest
    // of the pause menu's drawing is not affected.
    const uint32_t OldProj = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t OldComb = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const uint32_t OldWrap = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    const uint32_t OldColor = DrawSetFlatColor(0xFFFFFFFFu);
    s_font* OldFont = CurrentFont;
    const int32_t OldJustify = FontSetJustification(FONT_JUSTIFY_LEFT);
    if (optionswindow && OptionsHexGrid) m_Window.Draw(optionswindow, OptionsHexGrid, Alpha, m_HexScrollAmount);

    const float Left = m_WindowLocation.x + 16.0f, Width = m_WindowSize.x - 32.0f;
    // x and y are the middle of the sprite, not its corner, which is why the callers below add
    // half the width.
    auto Sprite = [&](uint32_t index, float x, float y, float w, float h) {
        if (!optionssprites) return;
        s_Vector3 Position = {x, y, 0.0f, 0.0f};
        const s_Vector2 Size = {w, h};
        SpriteDrawSprite2FlipRot(optionssprites, int32_t(index), &Position, &Size, 0.0f, 0, 255, 0xFFFFFFFFu);
    };
    auto Text = [&](s_font* font, float height, int32_t justify, float x, float y, const char* text) {
        if (!font || !text || !text[0]) return;
        FontSet(font);
        FontSetHeight(height);
        FontSetJustification(justify);
        FontDrawString(x, y, text, 0);
    };
    // Rows: the caption right-justified left of the centre line, the slider's bar and knob or the
    // toggle's value to the right; the selected row under the highlight band.
    for (int32_t Row = 0; Row < m_NumSubSelections && Row < 6; ++Row) {
        const bool Slider = Row < m_SliderNum;
        // Toggles are indexed from the first row after the sliders, so the row number has to be
        // reduced before it is used on m_Toggles.
        const s_Vector2 At = Slider ? m_Sliders[Row].m_Offset : m_Toggles[Row - m_SliderNum].m_Offset;
        const HUD_TextElement& Caption = Slider ? m_Sliders[Row].m_Caption : m_Toggles[Row - m_SliderNum].m_Caption;
        DrawSetFlatColor(0xFFFFFF00u | Alpha);
        // The highlight band is drawn first, so the caption and the control lie over it.
        if (Row == m_SubSelection) Sprite(2, Left + Width / 2.0f, At.y, Width, 26.0f);
        Text(mainscreenfont, Caption.m_TextSize, FONT_JUSTIFY_RIGHT, At.x - Caption.m_Position.x,
             At.y + kBaseline * Caption.m_TextSize, Caption.m_Text);
        if (Slider) {
            const float BarLeft = At.x + Caption.m_Position.x;
            // The bar is 128 wide, hence the 64 to its middle. The knob's middle travels the full
            // length: a value of 0.35 puts it 44.8 from the left end, and at either end half of
            // its 12 units reaches beyond the bar.
            Sprite(0, BarLeft + 64.0f, At.y, 128.0f, 32.0f);
            Sprite(1, BarLeft + 128.0f * m_Sliders[Row].m_Value, At.y, 12.0f, 24.0f);
        } else {
            const HUD_TextElement& Value = m_Toggles[Row - m_SliderNum].m_ValueText;
            Text(mainscreenfont, Value.m_TextSize, FONT_JUSTIFY_LEFT, At.x + Value.m_Position.x,
                 At.y + kBaseline * Value.m_TextSize, Value.m_Text);
        }
    }
    DrawSetFlatColor(0xFFFFFF00u | Alpha);
    // The help line is centred in the window, with its baseline 26 above the bottom edge.
    Text(subscreenfont, 14.0f, FONT_JUSTIFY_CENTER, Left + Width / 2.0f,
         m_WindowLocation.y + m_WindowSize.y - 26.0f, m_HelpTextBuffer);

    FontSetJustification(OldJustify);
    FontSet(OldFont);
    DrawSetFlatColor(OldColor);
    DrawSetTextureWrapMode(OldWrap);
    DrawSetCombineMode(OldComb);
    DrawSetProjection(OldProj);
}

void OptionsMenuClass::Deinit() {
    // Cleared before the art is freed, because Tick and Render return at once while it is 0.
    m_Enabled = 0;
    if (optionssprites) SpriteFree(optionssprites);
    if (optionswindow) SpriteFree(optionswindow);
    if (mainscreenfont) FontFree(mainscreenfont);
    if (subscreenfont) FontFree(subscreenfont);
    if (OptionsHexGrid) TextureFree(OptionsHexGrid);
    if (OptionsStripe) TextureFree(OptionsStripe);
    // Nulling the globals lets Hold load the art again at the next Init and makes a repeated
    // Deinit skip the frees.
    optionssprites = optionswindow = nullptr;
    mainscreenfont = subscreenfont = nullptr;
    OptionsHexGrid = OptionsStripe = nullptr;
    if (screenthread) ThreadKill(screenthread);
    screenthread = nullptr;
}
