// Screen fades, clear-colour fades and the full-screen picture of six textures (flat, or hung on the cloth
// background). The fade colour lives in the current viewport's fadeColor; the frame task draws it over the
// frame. DrawFade itself is declared with the draw layer (engine/Draw.h), which the boot includes.
#pragma once

#include <cstdint>

#include "engine/Draw.h"

struct s_thread;
struct s_texture;

// An object's fade in or out (scene objects, cut-scene objects).
enum e_FADE_MODE : uint32_t {
    FADE_FADED_IN = 0,
    FADE_FADED_OUT = 1,
    FADE_FADING_IN = 2,
    FADE_FADING_OUT = 3,
};

struct s_fade_parms {
    uint32_t mode;  // e_FADE_MODE
    float distance, time, timer, alpha;
};

enum e_screen_draw_type { SCREEN_FLAT = 0, SCREEN_CLOTH = 1 };

struct s_draw_screen_parms {
    e_screen_draw_type type;
    s_thread* thread;  // NULL when no screen effect runs
    s_texture* textures[6];
};
extern s_draw_screen_parms DrawScreenParms;

// Fade state, read by tests and the frame.
extern e_FADE_TYPE FadeType;
extern float FadeTime, FadeTimer, FadeDelayTime;
extern uint32_t FadeColor;
extern uint32_t FadeStartAlpha;
extern s_thread* FadeThreadPtr;
extern float ClearColorFadeTime, ClearColorFadeTimer;
extern uint32_t ClearColorFadeStartRGB, ClearColorFadeEndRGB;
extern s_thread* ClearColorFadeThreadPtr;

float DrawFadeSetDelayTime(float seconds);
void DrawWaitFade();
int DrawFading();
void DrawResetFade();
void DrawFadeClearColor(uint32_t color, float time);
int DrawScreenTextureStart(const char* name, e_screen_draw_type type, uint32_t priority);
void DrawScreenEnd();
