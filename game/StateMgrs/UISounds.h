// The interface sounds: the archive "UISFX.WAD" with the sound bank "UISFX", made the default bank, and
// the 32 sounds that menus, dialogs and mini-games play by their index in the UI sound table.
#pragma once

#include <cstdint>

struct s_wad;
struct s_sfx_bank;

extern s_wad* gUISnds;           // the archive, once loaded; never freed
extern s_sfx_bank* ui_sfxset;    // the bank, as the last LoadUISounds found it

// Loads the archive if it is not loaded yet (frames keep running while it loads), then takes one more
// reference on the bank "UISFX" and makes it the default bank (none when it is missing).
void LoadUISounds();

// The indices that callers play.
constexpr int32_t UISOUND_SELECT = 3;          // an item chosen or confirmed
constexpr int32_t UISOUND_IMPACT_START = 14;   // a wrestler's momentum fills and the impact power-up starts
constexpr int32_t UISOUND_IMPACT_FULL = 15;    // the momentum is full while the impact power-up runs

// The UI sound table's entry of an index 0-31: the symbolic id (top bit set) of the index's symbol number
// (the generated table g_UISoundSymbols, from data/uisounds.yaml), which the symbol translation table
// turns into the sound's id in the loaded bank.
int32_t UISoundIds(int Sound);

// Plays the sound of that index once, with the effects mix of the settings, unless the effects or the
// game volume is 0, the screen fade is near opaque (alpha 200 or more) or the index is outside 0-31.
void PlayUISound(int Sound);
