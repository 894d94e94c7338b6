// The home-button menu: HOME on a remote opens the console's menu over the game (paused, told through
// two callbacks), the remotes' cursors are fed to it, its choice is carried out (close, the system
// menu, reset), and while the game has the menu switched off HOME shows a small icon instead. The
// menu's data comes from the disc folder "HomeButton2"; without it the menu stays unavailable.
#pragma once

#include <cstdint>

#include "platform/hbm/hbm.h"

struct s_thread;
struct s_texture;

typedef int (*HomeButtonCallback)();

extern HBMDataInfo hbmInfo;
extern HBMControllerData conData;
extern int HomeButtonEnabled;
extern int AllowHomeButtonButtonPress;
extern int EnableHomeButtonPollThread;
extern int PollThreadState;
extern int HomeButtonControllerID;
extern s_thread* HomeButtonUpdateThreadPtr;
extern s_thread* HomeButtonPollThreadPtr;
extern s_thread* HomeButtonNoAvailThreadPtr;
extern int g_GameAlreadyPaused;
extern s_texture* HomeButtonNoAvailTexture;
extern int HomeButtonIconStatus;
extern float HomeButtonIconTime;
extern int HomeButtonFileIO;
extern int sTvmode;

constexpr uint32_t HOME_SOUND_BUF_SIZE = 100096;
constexpr uint32_t HOME_MEM_SIZE = 0x80000;

void HomeButtonStartup(const char* directory);
void HomeButtonShutdown();
void HomebuttonRegisterFuncs(HomeButtonCallback start, HomeButtonCallback end);
void HomeButtonEnable(int flag);
int HomeButtonMenuIsActive();
int HomeButtonWasPressed();
void HomeButtonDisplay();
// Reads a whole menu data file (NULL when it cannot be opened or read); the length goes through `size`.
void* HomeButtonFileLoad(const char* path, uint32_t* size);
// Decompress and free the compressed buffer; NULL when the data is damaged (the buffer is freed too).
void* DecompressLZ(void* buffer, uint32_t* size);
void* DecompressHuff(void* buffer, uint32_t* size);
void HomeButtonPollThread(s_thread* thread, void* arg);
void HomeButtonProcessThread(s_thread* thread, void* arg);
void HomeButtonNoAvailThread(s_thread* thread, void* arg);
