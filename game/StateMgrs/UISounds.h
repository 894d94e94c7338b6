// The interface sounds: the archive "UISFX.WAD" with the sound bank "UISFX", made the default bank, and
// the 32 sounds that menus, dialogs and mini-games play by their index in the UI sound table.
#pragma once

#include <cstdint>

#include "game/UISoundIds.h"

struct s_wad;
struct s_sfx_bank;

extern s_wad* gUISnds;           // the archive, once loaded; never freed
extern s_sfx_bank* ui_sfxset;    // the bank, as the last LoadUISounds found it

// Loads the archive if it is not loaded yet (frames keep running while it loads), then takes one more
// reference on the bank "UISFX" and makes it the default bank (none when it is missing).
void LoadUISounds();

// The UI sound table's entry of an index 0-31 (an EUISound): the symbolic id (top bit set) of the index's
// symbol number (the generated table g_UISoundSymbols, from data/uisounds.yaml), which the symbol translation table
// turns into the sound's id in the loaded bank.
int32_t UISoundIds(int Sound);

// Plays the sound of that index once, with the effects mix of the settings, unless the effects or the
// game volume is 0, the screen fade is near opaque (alpha 200 or more) or the index is outside 0-31.
void PlayUISound(int Sound);
