// The sound options: four volume sliders (music, effects, dialogue, crowd) that change the settings as
// they move and play a sample at the new level. It has no states of its own: its owner (the main menu's
// options or the pause menu) creates it, forwards up, down, left and right, keeps the changes on confirm
// or calls revertChanges on back, and releases it. Its render task draws the sliders and their values;
// the owner draws the option names.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"

struct s_texture;
struct s_thread;

enum eOptionsSound_t {
    eOptions_Music = 0,
    eOptions_SoundFX = 1,
    eOptions_Dialogue = 2,
    eOptions_Crowd = 3,
};

enum eSoundSliderOptionElement {
    ARROW_LEFT = 0,
    ARROW_RIGHT = 1,
    SLIDER_BAR = 2,
    SLIDER_KNOB = 3,
    VALUE = 4,
};

// One slider: its arrows, bar, knob and number, and a value in m_MinValue..m_MaxValue.
struct SoundSliderOption {
    void SetSoundSliderOptionElement(eSoundSliderOptionElement element, const s_Vector2& position,
                                     const s_Vector2& size);
    // Clamps and stores the value and moves the knob and the number with it.
    void SetValue(long v);

    MenuElement m_Element[5];
    long m_Value = 0;
    long m_MinValue = 0;
    long m_MaxValue = 100;
    float m_KnobStartValueX = 0.0f;
};

class SoundOptionsScreenFlow {
public:
    static constexpr int kNumOptions = 4;
    static constexpr long kValueStep = 5;

    // A second live instance stops the program.
    SoundOptionsScreenFlow();
    ~SoundOptionsScreenFlow();
    SoundOptionsScreenFlow(const SoundOptionsScreenFlow&) = delete;
    SoundOptionsScreenFlow& operator=(const SoundOptionsScreenFlow&) = delete;

    // Textures, font, render task and the sliders' layout with the first row at (x, y).
    void initResources(float x, float y);
    // Reads the volumes into the sliders and keeps a copy of the settings.
    void init();
    void optionNext();
    void optionPrevious();
    void optionValueNext();
    void optionValuePrevious();
    // Every slider back to its value on entry, applied.
    void revertChanges();
    void SetVolume(eOptionsSound_t option);
    void SampleVolume(eOptionsSound_t option);
    void freeResources();
    // Drawn from the render task; nothing without a live screen.
    void render();
    void renderScreen(const Transform2D& transform);

    static SoundOptionsScreenFlow* m_Screen;

    SoundSliderOption m_SoundSliderOption[kNumOptions];
    float m_VolumePercent[kNumOptions] = {};
    s_texture* m_SliderTexture[5] = {};
    long m_CurrentOption = 0;

private:
    void ChangeValue(long delta);
};
