// The engine and the game's names brought up on a disc as the torvane program brings them up, for the
// match runs in the test process and the benchmarks that play a match.
#pragma once

#include "engine/Model.h"

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/Wad.h"
#include "game/AnimWadLoad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/UISounds.h"
#include "game/QorLib.h"
#include "platform/dvd/dvd.h"

// The game's match manager of an earlier bring-up in this process: the warm reset lays the heaps out
// afresh, so one made in them is gone with them and is only forgotten; one the host made (before any
// heaps) is deleted. The next bring-up makes a new one, as the main flow's start-up does. Call it before
// the engine's cold reset, while the heaps that hold the old one are whole.
inline void DropEarlierMatchManager() {
    UGameMatchManager*& Manager = g_sGameMatchManagerSingleton;
    if (Manager && !MainSystemHeap.Contains(Manager) && !MainSystemExtraHeap.Contains(Manager)) delete Manager;
    Manager = nullptr;
}

// False when the disc folder cannot be read.
inline bool BootGameOnDisc(const char* disc) {
    if (!DVDHostSetRoot(disc)) return false;
    DropEarlierMatchManager();
    QorlibColdReset(VIDEO_MODE_640x480, nullptr);
    s_qorlib_config config;
    QorlibDefaultConfig(&config);
    config.maxchannel = 1024;
    QorlibWarmReset(VIDEO_MODE_640x480, &config);
    // The software-skinned output of raw-vertex models (the created player's body meshes), as the program's.
    AllocRawSkinnedModelBuffers(36000);
    {
        SortSpooledTemplates sorter;
        sorter.Sort(SpooledTemplates);
    }
    FileChangeDirectory("DATA");
    AnimScriptStaticInit();
    FName::bExternalMemory = 0;
    GamePawnStaticInit();
    g_GameSettings.SetDefault();
    // The game's outer loop starts with movies off; a save loaded at start-up brings the player's value.
    g_GameSettings.m_Current.bPlayMovies = 0;
    // What the main flow loads before any match and keeps: the interface sounds (the default bank: the
    // impact meter, the pin's and the mini-games' sounds play from it) and the in-game common archive (the
    // HUD's fonts and textures among it). The sound archive is loaded at once, as the common archive is
    // (a load that runs frames while it waits would shift a run's scripted frames); an earlier bring-up's
    // archive and bank lay in the heaps the warm reset has just laid out afresh and are only forgotten.
    gUISnds = WadLoad("UISFX.WAD", 0);
    LoadUISounds();
    WadLoad("IGCOMMON.WAD", 0);
    // The popup's archive, which the main flow loads before it starts a match; loaded here, before a
    // match's heap group exists, it outlives every match.
    GenPop.Init();
    return true;
}

