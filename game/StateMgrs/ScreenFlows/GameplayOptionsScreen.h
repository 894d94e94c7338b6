// The gameplay options: AI difficulty, subtitles, movies, in-game help and autosave with their values
// and left/right arrows. Like the sound options it has no states: its owner forwards the input, calls
// applyChanges on confirm and releases it (back releases it without applying). In the pause menu only the
// in-game help is shown and changed.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"

struct s_texture;

class GameplayOptionsScreenFlow {
public:
    static constexpr int kNumOptions = 5;
    static constexpr int kHelpOption = 3;

    // A second live instance stops the program.
    GameplayOptionsScreenFlow();
    ~GameplayOptionsScreenFlow();
    GameplayOptionsScreenFlow(const GameplayOptionsScreenFlow&) = delete;
    GameplayOptionsScreenFlow& operator=(const GameplayOptionsScreenFlow&) = delete;

    // Texture, font, render task, the option tables and the layout from (x, y); `isPauseMenu` keeps
    // only the in-game help.
    void initResources(float x, float y, int isPauseMenu);
    // Reads the five settings and keeps a copy of the settings.
    void init();
    void optionNext();
    void optionPrevious();
    void optionValueNext();
    void optionValuePrevious();
    // Starts the nudge of the right (true) or left arrow.
    void startAnim(bool right);
    // Writes the five values into the settings; the running match's help follows at once.
    void applyChanges();
    void freeResources();
    // Drawn from the render task; nothing without a live screen. Advances the screen clock.
    void render();
    void renderScreen(const Transform2D& transform);

    static GameplayOptionsScreenFlow* m_Screen;

    MenuElement m_OptionElement[kNumOptions];
    long m_OptionValues[kNumOptions] = {};
    long m_CurrentOption = 0;
    long m_CurrentOptionValue[kNumOptions] = {};
    long* m_StringID[kNumOptions] = {};
    MenuElement m_Arrow[kNumOptions][4];
    s_texture* m_ArrowTexture = nullptr;
    s_Vector2 m_ArrowAnimPosition[2] = {};
    long m_ArrowAlpha[2] = {255, 255};
    float m_ArrowAnimTime = 0.0f;
    bool m_ArrowAnimActive[2] = {false, false};
    float m_Time = 0.0f;
    int m_IsPauseMenu = 0;

private:
    void FreeStrings();
};
