// The game's entry.
#include "game/Main.h"

#include <cstdlib>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/Model.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_MCard.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "game/AnimWadLoad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameEdit.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/QorLib.h"
#include "game/StateMgrs/InstallMatchHooks.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/UnMiniCore/UnFName.h"
#include "platform/host/AppMain.h"

CQorRand GameRand;
uint32_t GSRandSeed = 0;

uint32_t QorSeedMix(uint32_t x, uint32_t k) { return (((x + k) & 0xDE7FCFEBu) << 3) ^ 0x18424225u; }

int QorMain() {
    InstallMatchHooks();
    HardwareSetGameName("Torvane");
    QorlibColdReset(VIDEO_MODE_640x480, nullptr);

    s_qorlib_config config;
    QorlibDefaultConfig(&config);
    config.maxchannel = 1024;

    // Every random generator is seeded from the clock.
    uint32_t t = ClockGetTime();
    uint32_t seed1 = QorSeedMix(t, 0x5FE3B);
    QorSRand(seed1);
    QorRandSetList(0);
    uint32_t seed2 = QorSeedMix(seed1, 0x5FA7F);
    std::srand(seed2);
    uint32_t seed3 = QorSeedMix(seed2, 0x5FB6E);
    GSRandSeed = seed3;
    GameRand.SetSeed(seed3);
    GameRand.SetList(0);

    QorlibWarmReset(VIDEO_MODE_640x480, &config);
    AllocRawSkinnedModelBuffers(36000);
    MouseDisable();
    ContEnabledPointer(0, 0);
    ContDisableAllExtControllers();
    MemCardWarmReset();
    GameEditWarmReset();
    {
        SortSpooledTemplates sorter;
        sorter.Sort(SpooledTemplates);
    }
    FileChangeDirectory("DATA");
    // The names the animation scripts compare against, interned before any script loads.
    AnimScriptStaticInit();
    FName::bExternalMemory = false;
    // The pawn's names are the first copied into the name pool, which so lives in the engine-wide heaps.
    GamePawnStaticInit();
    g_GameSettings.SetDefault();
    HomeButtonStartup(nullptr);
    HomeButtonEnable(0);
    GameShell([] { return g_MainFlow.run(); }, &g_ExitToOs);
    // End on the first display buffer.
    while (PassCount & 1) EventWait(1);
    DEBUG_PRINT("QorlibExit\n");
    return 0;
}

// The console's boot code calls this as the program's main.
int AppMain() { return QorMain(); }
