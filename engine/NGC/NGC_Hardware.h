// The platform hardware layer: the console's libraries brought up at power-on, the game's title for the
// disc-error screens, the reset and power buttons with their blackout and exits, and the disc-error
// handling that keeps the game waiting (muted, paused, with a message written straight into the shown
// frame buffer) until the drive is well again.
#pragma once

#include <cstdint>

#include "engine/QorTypes.h"

struct s_thread;

e_error_code HardwareColdReset();
e_error_code HardwareWarmReset();
e_error_code HardwareShutdown();
e_error_code HardwareExit();

// ---- Reset and power ----
// Reset states.
constexpr int32_t HW_RESET_IDLE = 0;
constexpr int32_t HW_RESET_BUTTON_DOWN = 1;
constexpr int32_t HW_RESET_REQUESTED = 2;
constexpr int32_t HW_RESET_RESETTING = 5;
constexpr int32_t HW_RESET_DISABLED = 6;

extern int32_t ResetState;
extern int SoftResetEnabled;
extern int PowerButtonPressed;
extern s_thread* ResetThreadPtr;

void HardwareSetGameName(const char* name);
const char* HardwareGetGameName();
void HardwareResetStartup();
void HardwareEnableReset();
void HardwareDisableReset();
void HardwarePowerCallback();
int HardwareGetPowerButtonStatus();
void HardwareResetCheckThread(s_thread* thread, void* arg);
void HardwareResetCheck();
// The orderly blackout before the console restarts or switches off: remotes reconnected, rumble off,
// pads recalibrated, sound stopped, the frame cleared black and the video blanked; for a power-off it
// also waits for the remote driver to shut down.
void HardwareBlackout(int powerOff);
void HardwareSetErrorFont(void* font);

// ---- Disc errors ----
constexpr uint32_t HW_ERROR_MSG_PRIORITY = 3205;
constexpr int32_t HW_RESYNC_MIN_FRAMES = 60;
constexpr int32_t HW_RESYNC_ABORT_FRAMES = 600;
constexpr uint32_t HW_XFB_BLACK = 0x00800080;
constexpr uint32_t HW_XFB_WHITE = 0xff80ff80;
constexpr uint32_t HW_XFB_LINE_BYTES = 1280;     // 640 pixels of two bytes
constexpr uint32_t HW_XFB_MAX_CHARS = 40;        // 40 characters of 16 pixels fill a line
constexpr int32_t HW_COVER_OPEN_THIRD_ROW = 270;

extern int HardwareErrorActive;
extern s_thread* MsgDrawThreadPtr;
extern int UpdateErrorMessage;
extern int32_t g_ErrorNum;
extern int g_bOldStreamPause;
extern int AudioMuteLock;
extern uint8_t* ActiveFrameBuffer;
extern const uint8_t FontData[1793];

// Polls the drive (the condition found, 0 when all is well) and, on a new disc error, keeps the game
// waiting in engine frames until the drive is well again.
uint32_t HardwareCheckFileError();
void HardwareProcessFileError();
void HardwareErrorMsgOn(uint32_t priority);
void HardwareErrorMsgOff();
int IsHardwareErrorMsgOn();
// The message frame. As a task (its thread given) it does nothing; the frame end calls it with no
// thread once per frame while a message is on.
void HardwareErrorMessageThread(s_thread* thread, void* arg);
void HardwareErrorDrawBuffer(void* frameBuffer);
void HardwareErrorPrintMessage(int32_t condition);
void HardwareClearXfb(void* buffer, uint32_t bytes);
void HardwareXfbDisplayError(void* buffer, int32_t condition);
// One line of text centred on pixel 320, starting at byte offset row * 640 (line row / 2); every
// character 16 pixels wide and 16 lines high. Lines longer than 40 characters are cut at 40.
void HardwareXfbWriteStr(void* buffer, int32_t row, const char* text);
void HardwareMuteAllChannels();
void HardwareUnMuteAllChannels();
