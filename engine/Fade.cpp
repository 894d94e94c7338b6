// Fades: "FadeThread" moves the current viewport's fade colour towards or away from a colour over a time
// (optionally after a delay during which the first pad's presses are swallowed); "DrawClearColorFadeThread"
// moves the clear colour; "DrawScreenThread" draws the six-texture picture flat or on the cloth.
#include "engine/Fade.h"

#include <cstdio>

#include "engine/DrawClothBkg.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/NGC_QorMaterial.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"

// Runs timed colour fades and the six-texture full-screen picture as tasks that share the globals
// below. A start function fills in the state and inserts a task, and the task advances with
// RealDeltaTime and writes its result to the draw state. The fade tasks kill themselves at the end
// and clear their pointer, which is how the rest of the code sees that they are done. The picture
// task runs until DrawScreenEnd kills it and frees the textures.
s_draw_screen_parms DrawScreenParms;

e_FADE_TYPE FadeType = FADE_IN;
float FadeTime = 0.0f, FadeTimer = 0.0f, FadeDelayTime = 0.0f;
uint32_t FadeColor = 0;
uint32_t FadeStartAlpha = 0;
s_thread* FadeThreadPtr = nullptr;
float ClearColorFadeTime = 0.0f, ClearColorFadeTimer = 0.0f;
uint32_t ClearColorFadeStartRGB = 0, ClearColorFadeEndRGB = 0;
s_thread* ClearColorFadeThreadPtr = nullptr;

namespace {

void FadeThread(s_thread* thread, void*) {
    // The run that uses up the delay returns as well, so the fade itself starts on the next run.
    if (FadeDelayTime > 0.0f) {
        Pad[0].bdown = 0;
        Pad[0].bnew = 0;
        FadeDelayTime -= RealDeltaTime;
        return;
    }
    FadeTimer += RealDeltaTime;
    // The clamp makes the exact comparison with FadeTime at the end come true.
    if (FadeTimer > FadeTime) FadeTimer = FadeTime;
    // A zero time would divide 0 by 0; t = 1 finishes such a fade in a single run.
    const float t = FadeTime == 0.0f ? 1.0f : FadeTimer / FadeTime;
    // Fading in goes from the start alpha down to 0, fading out from it up to 255. A fade out from
    // 55 that is a quarter done gives 0.25 * 200 + 55 = 105.
    float alpha = FadeType == FADE_IN ? float(FadeStartAlpha) * (1.0f - t)
                                      : t * float(255 - FadeStartAlpha) + float(FadeStartAlpha);
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 255.0f) alpha = 255.0f;
    if (DrawContext.viewport) DrawContext.viewport->fadeColor = (FadeColor & 0xFFFFFF00u) | uint32_t(alpha);
    if (FadeTimer == FadeTime) {
        ThreadKill(thread);
        FadeThreadPtr = nullptr;
    }
}

void DrawClearColorFadeThread(s_thread* thread, void*) {
    ClearColorFadeTimer += RealDeltaTime;
    const float t = InterpolateOverTime(ClearColorFadeTimer, ClearColorFadeTime, 1.0f);
    DrawSetClearColor(InterpolateRGB(ClearColorFadeStartRGB, ClearColorFadeEndRGB, t));
    if (ClearColorFadeTimer >= ClearColorFadeTime) {
        ThreadKill(thread);
        ClearColorFadeThreadPtr = nullptr;
    }
}

// The six textures in 256-pixel squares, rows at y 0 and 256, columns at x 0, 256 and 512 (the last one
// 128 pixels wide).
void DrawScreenFlatThread(s_thread*, void* record) {
    if (IsHardwareErrorMsgOn()) return;  // the disc-error message has the screen
    s_texture** textures = static_cast<s_texture**>(record);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetConstantZ(0.0f);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetUV(0.0f, 0.0f, 1.0f, 1.0f);
    // Without depth writes the picture cannot hide what is drawn later.
    DrawSetZBufferWrite(0);
    const uint32_t filter = DrawSetTextureFilterMode(DC_TEXTURE_FILTER_NONE);
    // Clamping keeps the edges of a square from picking up texels of the opposite side, which
    // would show as seams.
    const uint32_t wrap = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    for (int i = 0; i < 6; ++i) {
        const int16_t x = int16_t((i % 3) * 256), y = int16_t((i / 3) * 256);
        const s_Irect16 r = {x, y, int16_t(x == 512 ? 640 - 512 : 256), 256};
        DrawSetTexture(textures[i], 0);
        DrawFilledIrect(&r);
    }
    DrawSetTexture(nullptr, 0);
    DrawSetTextureFilterMode(filter);
    DrawSetTextureWrapMode(wrap);
    DrawSetZBufferWrite(1);
}

}  // namespace

s_thread* DrawFade(e_FADE_TYPE type, float time, uint32_t color, uint8_t useColorAlpha) {
    // One fade runs at a time, so a new one replaces the old.
    if (FadeThreadPtr) ThreadKill(FadeThreadPtr);
    FadeColor = color & 0xFFFFFF00u;
    FadeType = type;
    if (type == FADE_OUT && time == 0.0f) FadeColor = color;
    FadeTime = time;
    FadeTimer = 0.0f;
    FadeDelayTime = 0.0f;
    const uint32_t onScreen = DrawContext.viewport ? DrawContext.viewport->fadeColor : 0;
    // Starting from the alpha on screen avoids a jump: a fade out stopped at 100 and followed by a
    // fade in goes on from 100 to 0. The mask keeps 255 - FadeStartAlpha from wrapping below zero.
    FadeStartAlpha = useColorAlpha ? (color & 0xFF) : (onScreen & 0xFF);
    FadeThreadPtr = ThreadInsertPriorityDebug("FadeThread", nullptr, nullptr, FadeThread, nullptr, 4100);
    return FadeThreadPtr;
}

// Must come after DrawFade, which sets the delay to 0.
float DrawFadeSetDelayTime(float seconds) { return FadeDelayTime = seconds; }

// Returns when FadeThread clears its pointer, so the caller must be able to wait while other tasks
// run.
void DrawWaitFade() {
    while (FadeThreadPtr) EventWait(1);
}

int DrawFading() { return FadeThreadPtr ? 1 : 0; }

// Clears the colour once; a fade still running writes it again on its next run.
void DrawResetFade() {
    if (DrawContext.viewport) DrawContext.viewport->fadeColor = 0;
}

void DrawFadeClearColor(uint32_t color, float time) {
    ClearColorFadeTimer = 0.0f;
    ClearColorFadeTime = time;
    ClearColorFadeStartRGB = DrawContext.viewport ? DrawContext.viewport->clearColor : 0;
    ClearColorFadeEndRGB = color;
    // A running task is kept and simply picks up the new times and colours.
    if (!ClearColorFadeThreadPtr)
        ClearColorFadeThreadPtr = ThreadInsertPriorityDebug("DrawClearColorFadeThread", nullptr, nullptr,
                                                            DrawClearColorFadeThread, nullptr, 32767);
}

int DrawScreenTextureStart(const char* name, e_screen_draw_type type, uint32_t priority) {
    // Returns 2 and changes nothing while a picture is up. The textures are loaded under the name
    // with 0 to 5 added.
    if (DrawScreenParms.thread) return 2;
    DrawScreenParms.type = type;
    for (int i = 0; i < 6; ++i) {
        char texName[64];
        std::snprintf(texName, sizeof texName, "%s%d", name, i);
        DrawScreenParms.textures[i] = TextureLoad(texName, nullptr);
    }
    if (type == SCREEN_CLOTH) {
        // The cloth has to exist before its task is inserted. The task gets the texture array of
        // the global DrawScreenParms, which outlives this call.
        DrawScreenClothStart();
        DrawScreenParms.thread = ThreadInsertPriorityDebug("DrawScreenThread", nullptr, DrawScreenParms.textures,
                                                           DrawScreenClothThread, nullptr, priority);
    } else {
        DrawScreenParms.thread = ThreadInsertPriorityDebug("DrawScreenThread", nullptr, DrawScreenParms.textures,
                                                           DrawScreenFlatThread, nullptr, priority);
    }
    return 0;
}

void DrawScreenEnd() {
    if (!DrawScreenParms.thread) return;
    // The task goes first, as it draws with the textures and the cloth freed below.
    ThreadKill(DrawScreenParms.thread);
    DrawScreenParms.thread = nullptr;
    for (s_texture*& t : DrawScreenParms.textures) {
        if (t) TextureFree(t);
        t = nullptr;
    }
    if (DrawScreenParms.type == SCREEN_CLOTH) DrawScreenClothFree();
}
