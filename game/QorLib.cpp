// The engine's reset glue and the outer loop.
#include "game/QorLib.h"

#include "engine/Audio.h"
#include "engine/Data.h"
#include "engine/Debug.h"
#include "engine/Decal.h"
#include "engine/Draw.h"
#include "engine/DrawSort.h"
#include "engine/FMatrix.h"
#include "engine/Font.h"
#include "engine/Font3d.h"
#include "engine/GameData.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Heap.h"
#include "engine/InstanceList.h"
#include "engine/Keyboard.h"
#include "engine/Model.h"
#include "engine/ModelGroup.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_MCard.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/NGC/Wii_Memory.h"
#include "engine/Pad.h"
#include "engine/PadCapture.h"
#include "engine/ParticleSystem.h"
#include "engine/ParticleSystemEditor.h"
#include "engine/PhysicsParticles.h"
#include "engine/PolyCollide.h"
#include "engine/QorBink.h"
#include "engine/QorFrameFilter.h"
#include "engine/QorLanguage.h"
#include "engine/QorMaterial.h"
#include "engine/QorScene.h"
#include "engine/QorStream.h"
#include "engine/QorThread.h"
#include "engine/SceneLights.h"
#include "engine/Sfx.h"
#include "engine/Shadow.h"
#include "engine/SpatialSfx.h"
#include "engine/Sprite.h"
#include "engine/Stream.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "engine/SysId.h"
#include "engine/Texture.h"
#include "engine/TextureProject.h"
#include "engine/TimeSlice.h"
#include "engine/UIObject.h"
#include "engine/Wad.h"
#include "engine/World.h"
#include "game/GameSettings.h"
#include "game/InstanceSceneLight.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

s_qorlib_config DefaultConfig;

void QorlibDefaultConfig(s_qorlib_config* c) {
    // Every field but maxterrain, which keeps what the caller had.
    c->maxhandle = 2048;
    // The heap range comes from the memory module rather than from a constant, so the defaults
    // hand the heap the whole range that module reports.
    c->heapsize = MemoryGetSize();
    c->heapstart = MemoryGetBase();
    c->maxthread = 64;
    c->maxviewport = 8;
    c->maxtexture = 256;
    c->maxtextureanim = 16;
    c->maxsprite = 512;
    c->maxfontdraw = 2048;
    c->maxdata = 512;
    c->maxname = 128;
    c->compbufaddr = nullptr;
    c->compbufsize = 0x20000;
    c->filebufsize = 0x10000;
    c->maxWad = 512;
    c->maxsfx = 256;
    c->enableEffects = 1;
    c->streamRamBufSize = 0x10000;
    c->streamSpuRamBufSize = 0x8000;
    c->maxmodel = 128;
    c->maxhmodel = 128;
    c->maxbone = 16;
    c->maxhmatrix = 2048;
    c->maxanim = 32;
    c->maxchannel = 2048;
    c->maxspriteanim = 32;
    c->maxcollvert = 1024;
    c->maxcollnorm = 1024;
    c->maxcollcache = 32;
    c->maxcollpoly = 255;
    c->maxdynavertset = 16;
    c->maxmorph = 32;
    c->maxuiobject = 128;
    c->bufferSize = 0xB5000;
    c->maxSpriteDrawGroup = 128;
    c->vramReserved = 0x90000;
    c->maxtcache = 256;
    c->maxTextureProject = 100;
}

// The configuration is only touched to fill in a missing heap range, and it may be null. The order
// is fixed: memory, hardware and debug come first, then the clock, drawing and file modules, and
// after them the input, sound and resource modules.
void QorlibColdReset(u_video_mode videomode, s_qorlib_config* config) {
    DEBUG_PRINT("\nQORLib V4.6 Cold Reset\n\n");
    MemoryColdReset();
    HardwareColdReset();
    DebugColdReset();
    // A null heap start means the caller named no range, so start and size are replaced together.
    // A caller that sets its own start keeps its own size as well. The memory module is asked only
    // after its cold reset above.
    if (config && !config->heapstart) {
        config->heapstart = MemoryGetBase();
        config->heapsize = MemoryGetSize();
    }
    ClockColdReset();
    DrawColdReset(videomode);
    FileColdReset();
    ContColdReset();
    MemCardColdReset();
    MouseColdReset();
    KeyboardColdReset();
    PadColdReset();
    WadColdReset();
    AudioColdReset();
    StreamColdReset();
    SymbolTransColdReset();
    CGameData::ColdReset();
    CInstanceList::ColdReset();
    CInstanceSceneLight::ColdReset();
    QorFrameFilter.ColdReset();
    QorLanguage.ColdReset();
    QorMaterial.ColdReset();
    QorScene.ColdReset();
    QorStreamManager.ColdReset();
    BinkColdReset();
}

// Each module is reset with the capacity it gets from the configuration. The heap and the threads
// come early and the resource modules follow, so moving a call means checking what its module
// needs to find ready.
void QorlibWarmReset(u_video_mode videomode, s_qorlib_config* config) {
    DEBUG_PRINT("\nQORLib V1.9 Warm Reset\n\n");
    // Without a configuration the shared default one is used and refilled on each such call, so
    // changes made to its fields beforehand are lost, except for maxterrain.
    if (!config) {
        QorlibDefaultConfig(&DefaultConfig);
        config = &DefaultConfig;
    }
    // These three limits are forced whatever the caller or the defaults say: a default texture
    // limit of 256 becomes 920, and so do the 512 data and wad entries. They are written into the
    // caller's own structure and stay there after the return.
    config->maxdata = 920;
    config->maxWad = 920;
    config->maxtexture = 920;
    SysIdReset();
    // The heap takes its range straight from the configuration. A caller passing its own structure
    // must have set heapstart and heapsize, for instance by handing the same structure to the cold
    // reset first.
    HeapWarmReset(config->maxhandle, config->heapstart, config->heapsize);
    ContWarmReset();
    ThreadWarmReset(config->maxthread);
    HeapStartup();
    HardwareWarmReset();
    TimeSliceWarmReset();
    DrawWarmReset(videomode);
    QorMaterial.WarmReset();
    PadWarmReset();
    PadCaptureWarmReset();
    KeyboardWarmReset();
    MouseWarmReset();
    FileWarmReset(config->filebufsize);
    DataWarmReset(config->maxdata);
    StringTableWarmReset();
    WadWarmReset(config->maxWad);
    TextureWarmReset(config->maxtexture);
    QorFrameFilter.WarmReset();
    // The projection module gets a fixed 1 here, while maxTextureProject goes to the shadow module
    // on the next line. Raising that limit therefore changes the shadows' capacity.
    TextureProjectWarmReset(1);
    ShadowWarmReset(config->maxTextureProject);
    AudioWarmReset(config->maxsfx, config->enableEffects);
    StreamWarmReset(config->streamRamBufSize, config->streamSpuRamBufSize);
    SfxWarmReset();
    ModelWarmReset();
    ModelGroupWarmReset();
    WorldWarmReset();
    FMatrixWarmReset();
    HModelWarmReset(config->maxhmodel, config->maxbone);
    HAnimWarmReset(config->maxanim, config->maxchannel);
    PolyCollideWarmReset(config->maxcollvert, config->maxcollnorm, config->maxcollcache, config->maxcollpoly);
    FontWarmReset();
    Font3DWarmReset();
    SpriteWarmReset(config->maxspriteanim, config->maxSpriteDrawGroup);
    UIObjectWarmReset(config->maxuiobject);
    HardwareResetStartup();
    // The symbol table is loaded by file name, so this stays behind the file, data and string
    // table resets.
    SymbolTransLoad("SymTable.bin", 0);
    DebugWarmReset();
    // The pause is lifted here, so a warm reset made while the game was paused does not start the
    // next run frozen.
    SetGamePause(0);
    CInstanceList::Enable(0);
    SceneLightsWarmReset(24);
    ParticleSystemWarmReset();
    ParSysEditorWarmReset();
    DecalWarmReset();
    PhysicsParticlesWarmReset();
    SpatialSfxWarmReset();
    DrawSortWarmReset();
    // Fonts are started by name once the font and texture modules have been reset; an earlier call
    // would have its work undone by those resets.
    FontStartup("ARIAL10", "WIIICONS", nullptr, 0, 0);
    QorScene.WarmReset();
    QorStreamManager.WarmReset();
    CGameData::WarmReset();
    CInstanceList::WarmReset();
    BinkWarmReset();
}

void QorlibStartup() {
    DrawStartup(1);
    PadStartup();
}

// Debug and hardware are shut down first, then the modules leave one by one. Memory goes after
// sound, controllers and drawing, and the file module goes last.
void QorlibExit() {
    DebugShutdown();
    HardwareShutdown();
    AudioExit();
    ContExit();
    DrawExit();
    MemoryExit();
    HardwareExit();
    FileExit();
}

// Movies, the interface and its fade are switched off and the screen fades in before the first run
// of the top flow. The flow's result is tested before the exit flag, so a finished game returns 0
// even if the flag is set in the same frame.
int GameShell(bool (*RunTopFlow)(), const int* ExitToOs) {
    g_GameSettings.m_Current.bPlayMovies = 0;
    UISetDisabled();
    UIFadeOutEnable(0);
    DrawSetClearColor(0x000000FF);
    DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
    for (;;) {
        if (RunTopFlow()) return 0;
        if (*ExitToOs) {
            // Video settings are only latched at a retrace after VIFlush, so each pass blanks,
            // flushes and waits. Two passes keep the picture black for the change of screen.
            for (int i = 0; i < 2; ++i) {
                VISetBlack(1);
                VIFlush();
                VIWaitForRetrace();
            }
            OSReturnToDataManager();
        }
        // Gives up the rest of the frame, so the other threads can run before the flow is called
        // again.
        EventWait(1);
    }
}
