// The frame call, the tool-window toggle on the select button, and the game-state word.
#include "engine/NGC/NGC_Main.h"

#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/UIObject.h"

uint32_t SceneFlags = 0;
int ScreenShotModeActive = 0;

namespace {
uint32_t hitCount = 0;  // one-bit press counter, kept across calls
}

void EventWait(int32_t count) {
    for (int32_t i = 0; i < count; ++i) ThreadProcess(nullptr);
    // One press of select enables the tool windows; once enabled, every second press disables them.
    if (Pad[0].bnew & PAD_SELECT) {
        hitCount ^= 1;
        if (UIGetEnabled()) {
            if (hitCount == 1) {
                UISetDisabled();
                hitCount = 0;
            }
        } else if (hitCount == 1) {
            UISetEnabled();
        }
    }
}

void EventWaitResetSelect() { hitCount = 0; }

int SetGamePause(int val) {
    uint32_t old = SceneFlags & SCENEFLAG_PAUSED;
    if (val) SceneFlags |= SCENEFLAG_PAUSED;
    else SceneFlags &= ~SCENEFLAG_PAUSED;
    return int(old);
}

int GamePaused() { return (SceneFlags & SCENEFLAG_PAUSED) ? 1 : 0; }

int GameInCutscene() { return (SceneFlags & SCENEFLAG_CUTSCENE) ? 1 : 0; }

void ScreenShotEnable(int enable) { ScreenShotModeActive = enable; }

// The video mode is fixed on this console; the interlace request changes nothing.
void Ps2InterlaceMode() {}
