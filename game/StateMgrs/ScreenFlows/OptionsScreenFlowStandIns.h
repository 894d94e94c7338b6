// Stand-ins for the front end's sound and gameplay option screens, which the pause menu hosts as
// sub-screens: they keep the option values, change them at once, restore or apply them as the real
// screens will, and draw each row's value only.
#pragma once

#include <cstdint>

// Stand-in: the sound options (music, speech, crowd, effects volumes as setting steps 0..20).
class SoundOptionsScreenFlow {
public:
    static constexpr int32_t kNumOptions = 4;

    void initResources(float refPosX, float refPosY);
    // Reads the current volumes; revertChanges goes back to them.
    void init();
    void optionPrevious();
    void optionNext();
    void optionValuePrevious();
    void optionValueNext();
    void revertChanges();
    void freeResources() {}
    // Draws each row's value in the value column of the pause menu's rows.
    void render() const;

    float mRefPosX = 0.0f;
    float mRefPosY = 0.0f;
    int32_t mCurrentOption = 0;
    uint32_t mValues[kNumOptions] = {};
    uint32_t mInitValues[kNumOptions] = {};

private:
    void Write(int32_t option, uint32_t value);
};

// Stand-in: the gameplay options (the in-game help on or off).
class GameplayOptionsScreenFlow {
public:
    void initResources(float refPosX, float refPosY, int isPauseMenu);
    // Reads the current in-game help setting.
    void init();
    void optionValuePrevious();
    void optionValueNext();
    // Writes the help setting and switches the running match's help messages to it.
    void applyChanges();
    void freeResources() {}
    void render() const;

    float mRefPosX = 0.0f;
    float mRefPosY = 0.0f;
    int32_t mIsPauseMenu = 0;
    int32_t mInGameHelp = 1;
};
