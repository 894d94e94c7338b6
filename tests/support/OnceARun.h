// What the game makes once for its whole run and keeps in its globals, put back as a process starts with
// it, for the cases of a suite that share a process (tests/support/TestMain.cpp does it before each case).
// What a case left there lay in heaps, task lists or pools on the host that the next case's boot lays out
// afresh: it is only forgotten. The match manager and the match's singletons are deleted: the tests'
// new is the host's, so they lie on the host, and what they hold in the heaps is still whole when this runs.
#pragma once

#include <initializer_list>
#include <memory>

#include "engine/QorMalloc.h"
#include "game/AI/Src/GamePSDS.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/SendTrigger/GameSendTriggerInterface.h"
#include "game/BuffManager/SendTrigger/GameSendTriggerReasons.h"
#include "game/CAP/CookedCapModels.h"
#include "game/Engine/TrailRendering.h"
#include "game/Fe/FEMusic.h"
#include "game/GameEdit.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameGame/Story/UnlockScreen.h"
#include "game/GamePawn/GamePawnMenu.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/InstanceTextureProject.h"
#include "game/LevelMgr.h"
#include "game/Object.h"
#include "game/Rope/Rope.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "game/StateMgrs/ScreenFlows/CreditsScreen.h"
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/UISounds.h"
#include "game/Subtitles.h"
#include "game/ZQ_Input/PadBuffer.h"
#include "tests/support/GameBoot.h"

inline void ForgetWhatTheGameKeepsForARun() {
    DropEarlierMatchManager();
    // The singletons a match makes, which its end forgets (the buff manager with its two default records,
    // the reason and trigger pools, the pawns' states).
    delete GameActiveBuffManager::m_pInstance;
    delete GameBuffImpactReady::s_pDefaultParams;
    delete GameBuffStunNative::s_pDefaultParams;
    delete GameSendTriggerPool::m_pInstance;
    delete GameReasonPool::m_pInstance;
    delete PSDS::pInstance;
    ResetSingltons();
    // The main flow keeps the in-game common archive it loads.
    g_MainFlow = MainFlow();
    g_EnterStoryMode = 0;
    g_ExitToOs = 0;
    // Loaded by their first use and kept: the loading screen's sprite set and font, the interface sounds'
    // archive, the windows' sprites and body font, the popup's archive, the front end's music.
    loadsprites = nullptr;
    loadfont = nullptr;
    gUISnds = nullptr;
    windowsprites = nullptr;
    bodyfont = nullptr;
    g_WAD_GenPop = nullptr;
    streamfileMusicFE = nullptr;
    streamMusicFE = nullptr;
    // The button bar as the program starts it: its fade, glow cycle, placement and clock last the whole
    // run (a case that starts a fade with a delay would hold the next case's bar back), and its pictures,
    // which each start of a screen frees and loads again, are only forgotten.
    std::destroy_at(&g_ButtonBar);
    std::construct_at(&g_ButtonBar);
    // The create-a-player output buffer: the first release of a run only forgets the slots.
    CookedCapInit = false;
    QorMallocFreeHostBlock(CookedCapModel::m_FullOutputBuffer);
    CookedCapModel::m_FullOutputBuffer = nullptr;
    // The tasks the game keeps a hold of: each went with the task list it ran in.
    for (s_thread** task :
         {&soundcheck, &hudthread, &GenPopThread, &screenthread, &loadthread, &UnlockGameThread,
          &ObjectUpdateThreadPtr, &ObjectDrawThreadPtr, &ZQ_InputUpdateThreadPtr, &SubtitleThread,
          &SubSubtitleThread, &ProjectorUpdateThreadPtr, &ProjectorRenderThreadPtr,
          &InstanceTextureProjectUpdateThreadPtr, &InstanceTextureProjectDrawThreadPtr, &AscentiaScreenThread,
          &CreditsScreenThread, &CAPScreenThread, &menuthread, &DuelcastScreenThread, &RopeSysUpdateThreadPtr,
          &RopeSysRenderThreadPtr, &TrailSysRenderThreadPtr, &GamePawnMenuUpdateThreadPtr,
          &GamePawnUpdateThreadPtr, &GameEditThreadPtr, &GameEditDrawTitleSafeThreadPtr,
          &GameEditDrawGridThreadPtr, &GameEditDrawTextureThreadPtr})
        *task = nullptr;
}
