// The interface sounds.
#include "game/StateMgrs/UISounds.h"

#include "engine/Draw.h"
#include "engine/Sfx.h"
#include "engine/Wad.h"
#include "GameTables.h"
#include "game/GameSettings.h"
#include "game/SoundTrace.h"

// Loads the interface sound bank as the default one and plays its sounds by table index;
// LoadUISounds has to come first, as the symbols are looked up in the loaded bank.
s_wad* gUISnds = nullptr;
s_sfx_bank* ui_sfxset = nullptr;

void LoadUISounds() {
    if (!gUISnds) gUISnds = WadLoadAsyncWait("UISFX.WAD", 0);
    ui_sfxset = SfxLoad("UISFX", nullptr);
    SfxSetDefaultBank(ui_sfxset);
}

int32_t UISoundIds(int Sound) { return int32_t(0x80000000u | uint32_t(g_UISoundSymbols[Sound])); }

void PlayUISound(int Sound) {
    if (g_GameSettings.m_Current.effectsVolume == 0 || g_GameSettings.m_Current.gameVolume == 0) return;
    // The fade overlay's alpha, written by the fade task into the current viewport.
    const s_viewport* View = DrawContext.viewport;
    // The low byte is the alpha: 199 still lets the sound through, 200 silences it, and without a
    // viewport the test is skipped.
    if (View && (View->fadeColor & 0xFF) >= 200) return;
    if (Sound < 0 || Sound >= UI_SOUND_COUNT) return;
    SoundTrace("ui sound %d", Sound);
    const s_VOLUME_MIX Mix = g_GameSettings.m_sfxVolumeMix;
    SfxPlay(UISoundIds(Sound), &Mix, 0);
}
