// The frame call and the game-state word: EventWait runs frames of the task list (and toggles the tool
// windows on the pad's select button); SceneFlags holds the pause and cut-scene bits.
#pragma once

#include <cstdint>

constexpr uint32_t SCENEFLAG_PAUSED = 0x10000000;   // bit 28
constexpr uint32_t SCENEFLAG_CUTSCENE = 0x01000000; // bit 24

extern uint32_t SceneFlags;
extern int ScreenShotModeActive;

void EventWait(int32_t count);
// The select button's press count starts afresh, as the tool windows' warm reset enables them.
void EventWaitResetSelect();
int SetGamePause(int val);
int GamePaused();
int GameInCutscene();
void ScreenShotEnable(int enable);
// Interlace set-up of another console; nothing to do on this one.
void Ps2InterlaceMode();
