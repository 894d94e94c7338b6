// The least interface art a test disc needs for the match's HUD, the help windows, the loading screen
// and the popup dialog: every sprite set, texture, font, portrait and loading picture under the names
// and with the sprite counts of the sample disc, each drawn as a flat white square (pictures each in a
// flat colour of their own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "tools/lib/ChunkWriters.h"

// The chunks the resident archive "DATA/IGCOMMON.WAD" holds: its sprite sets ("HUD_POF_V3", "LOAD0_POF",
// "INGAMEMENU", "MENUSCROLLBAR", "MARQUEE", "OPTIONS1"), every resident texture (UI_ART_TEXTURES), the
// fonts "EUROSTILE14", "EUROSTILE16", "EUROSTILE22", "EUROSTILE26" and "PSPICONS" (its icons 0x90 to
// 0x97 drawn as the digits 0 to 7), and with `withBodyFont` "EUROSTILE18" (which the sample disc's
// content chunks bring).
bool UiArtTestResidentChunks(std::vector<WadChunk>* chunks, bool withBodyFont, std::string* error);
// Writes "DATA/GENPOP.WAD" ("GENPOP_POF_V4", "GENPOP1" and "EUROSTILE18"), "DATA/SHELL/POSTGAME.WAD"
// (UiArtTestPostGameChunks), "DATA/PORTRAIT.WAD" (only "PORTRAIT_CUSTOM") and "DATA/DLOAD00.WAD" to
// "DATA/DLOAD03.WAD" into the disc folder.
bool UiArtTestWriteArchives(const std::string& disc, std::string* error);
// Both: the archives above and "DATA/IGCOMMON.WAD" of the resident chunks, the body font and `extra`.
bool UiArtTestWriteDisc(const std::string& disc, const std::vector<WadChunk>& extra, std::string* error);
// The post-match archive's chunks: every texture of UI_ART_POSTGAME_TEXTURES as a white square (a test
// that wants one missing writes the archive again without it).
std::vector<WadChunk> UiArtTestPostGameChunks();
// The match string table "MATCHENGLISH" (data id 41) with a text for every symbol the game's tables
// need and every symbol of the wrestler and arena name tables (`PlayerNameStringId`,
// `PlayerNameShortStringId`, `ArenaNameStrings`): "S<symbol>", and for a run "S<symbol>.0" to
// "S<symbol>.2"; appended to `chunks` (for the resident
// archive), its symbols' values written into `symbolValues` (grown as needed; the values of the test
// disc's "SymTable.bin", see SymTableBytes). False when a symbol already has another value.
bool UiArtTestMatchStrings(std::vector<WadChunk>* chunks, std::vector<int32_t>* symbolValues, std::string* error);
// The flat colour (0xRRGGBBAA) the test picture `name` ("COACHTIPS00_", ...) is filled with; 0 for a
// name that is none of them.
uint32_t UiArtTestPictureColor(const std::string& name);

// The front end's archive for a test disc, "DATA/SHELL/MAINMENU.WAD": every front-end texture
// (UiArtFrontEndTextures) as a flat white square, but the player select cells' portraits each in the flat
// colour UiArtTestSelectPortraitColor gives its cell; the front-end fonts (UI_ART_FRONTEND_FONTS); and the
// pose bank "FEANIM" of the poses in data/frontend.yaml under its data id.
bool UiArtTestFrontEndChunks(std::vector<WadChunk>* chunks, std::string* error);
// Writes that archive and every front-end movie (FrontEndMovies: a few frames of 32 x 16 in grey) into
// the disc folder, and the poses' animation ids into `symbolValues` (grown as needed; the values of the
// test disc's "SymTable.bin"). The front end's texts come with UiArtTestMatchStrings. False when a pose's
// symbol already has another value.
bool UiArtTestWriteFrontEnd(const std::string& disc, std::vector<int32_t>* symbolValues, std::string* error);
// The flat colour (0xRRGGBBAA) of the test portrait of player select cell `cell` (0 to 31): a colour of
// its own for each cell.
uint32_t UiArtTestSelectPortraitColor(int cell);
// Texel (x, y) of a loaded RGBA8 texture (as the art's textures are), untiled: 0xRRGGBBAA.
uint32_t UiArtTestTexel(const s_texture* t, uint32_t x, uint32_t y);
