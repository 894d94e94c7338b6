// The interface sounds.
#include "game/StateMgrs/UISounds.h"

#include "engine/Sfx.h"
#include "engine/Wad.h"

s_wad* gUISnds = nullptr;
s_sfx_bank* ui_sfxset = nullptr;

void LoadUISounds() {
    if (!gUISnds) gUISnds = WadLoadAsyncWait("UISFX.WAD", 0);
    ui_sfxset = SfxLoad("UISFX", nullptr);
    SfxSetDefaultBank(ui_sfxset);
}
