// The top-level flow. So far only its start-up (the home-button callbacks, the engine's draw and pad
// start-up) on the first frame; then it checks the drive every frame and keeps the game running.
#include "game/StateMgrs/MainFlow.h"

#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "game/HomeButtonCallbacks.h"
#include "game/QorLib.h"

MainFlow g_MainFlow;
int g_ExitToOs = 0;

int MainFlow::run() {
    if (!m_Started) {
        m_Started = 1;
        HomebuttonRegisterFuncs(HomeButtonStartCallback, HomeButtonEndCallback);
        QorlibStartup();
    }
    HardwareCheckFileError();
    return 0;
}
