// The top-level flow. So far only its start-up: the engine's draw and pad start-up on the first frame;
// then it keeps the game running.
#include "game/StateMgrs/MainFlow.h"

#include "engine/NGC/NGC_Hardware.h"
#include "game/QorLib.h"

MainFlow g_MainFlow;
int g_ExitToOs = 0;

int MainFlow::run() {
    if (!m_Started) {
        m_Started = 1;
        QorlibStartup();
    }
    HardwareCheckFileError();
    return 0;
}
