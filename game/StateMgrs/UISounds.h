// The interface sounds: the archive "UISFX.WAD" with the sound bank "UISFX", made the default bank.
#pragma once

struct s_wad;
struct s_sfx_bank;

extern s_wad* gUISnds;           // the archive, once loaded; never freed
extern s_sfx_bank* ui_sfxset;    // the bank, as the last LoadUISounds found it

// Loads the archive if it is not loaded yet (frames keep running while it loads), then takes one more
// reference on the bank "UISFX" and makes it the default bank (none when it is missing).
void LoadUISounds();
