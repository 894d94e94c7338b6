// The interface art of the sample disc: flat shapes (rectangles, discs, rings, stars, triangles,
// stripes) and text labels painted into RGBA images, then written as textures ("TIM"), sprite sets
// (one packed atlas texture and its "SPR" chunk) and six-tile loading pictures. `UiArtBuild` paints
// what the descriptions in data/ui/*.yaml ask for and sorts the chunks into their archives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/lib/ChunkWriters.h"

// An RGBA image, texels row by row as 0xRRGGBBAA words.
struct UiImage {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> texels;

    UiImage() = default;
    UiImage(uint32_t w, uint32_t h, uint32_t fill = 0) : width(w), height(h), texels(size_t(w) * h, fill) {}
    uint32_t At(uint32_t x, uint32_t y) const { return texels[size_t(y) * width + x]; }
};

// Shapes are blended over the image ("over", by coverage measured on 4 x 4 samples a pixel); all
// coordinates are in pixels of the image, angles in degrees.
void UiFillRect(UiImage& image, float x, float y, float w, float h, uint32_t color);
void UiFillDisc(UiImage& image, float cx, float cy, float radius, uint32_t color);
void UiFillRing(UiImage& image, float cx, float cy, float radius, float width, uint32_t color);
void UiFillStar(UiImage& image, float cx, float cy, float outer, float inner, int points, float angle,
                uint32_t color);
void UiFillTriangle(UiImage& image, const float points[6], uint32_t color);
// Bands `width` wide with `gap` between them, tilted by `angle` and moved `shift` pixels across, inside
// the rectangle.
void UiFillStripes(UiImage& image, float x, float y, float w, float h, float width, float gap, float angle,
                   float shift, uint32_t color);

// Text painted with a TrueType font.
class UiLabeler {
public:
    UiLabeler();
    ~UiLabeler();
    UiLabeler(const UiLabeler&) = delete;
    UiLabeler& operator=(const UiLabeler&) = delete;
    // False with `error` when FreeType cannot read the font.
    bool Open(const std::string& ttfPath, std::string* error);
    // The text centred on (cx, cy), its capitals `height` pixels tall.
    void Draw(UiImage& image, const std::string& text, float cx, float cy, float height, uint32_t color);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

// A texture chunk of the image (its sides must be powers of two).
std::vector<uint8_t> UiTextureBytes(const UiImage& image);
// The sprite set `name`: its sprites packed into one atlas texture of the same name; sprite i shows
// sprites[i]. Appends the "TIM" and the "SPR" chunk.
void UiSpriteSetChunks(const std::string& name, const std::vector<UiImage>& sprites, std::vector<WadChunk>* out);
// A 640 x 480 picture as the six textures "<name>0" to "<name>5" the full-screen picture draws at screen
// columns 0, 256 and 512 and rows 0 and 256, each over the 256 x 256 pixels of its square (the last column's
// 128 x 256): 256 x 256 texels, the last column's 128 x 256, so that each texel is one pixel of the screen.
void UiPictureChunks(const std::string& name, const UiImage& picture, std::vector<WadChunk>* out);
// The part of the picture tile `tile` (0 to 5) shows: its texel (x, y) is picture point
// (UiPictureX(tile, x), UiPictureY(tile, y)); it is UiPictureTileWidth(tile) texels wide.
uint32_t UiPictureX(int tile, uint32_t x);
uint32_t UiPictureTileWidth(int tile);
uint32_t UiPictureY(int tile, uint32_t y);

// The sprite sets the game's presentation code indexes by number, with the number of sprites each must
// hold.
struct UiArtSpriteSetNeed {
    const char* name;
    uint32_t count;
    const char* archive;
};
extern const UiArtSpriteSetNeed UI_ART_SPRITE_SETS[8];
// The campaign hub's sprite set, resident, that the hub indexes by number.
extern const UiArtSpriteSetNeed UI_ART_STORY_SPRITE_SETS[1];
// The textures and fonts of the resident archive it loads by name.
extern const char* const UI_ART_TEXTURES[19];
extern const char* const UI_ART_FONTS[5];
// The font of the controller's buttons, drawn at the codes UI_ART_ICON_FIRST to UI_ART_ICON_FIRST + 7.
constexpr const char* UI_ART_ICON_FONT = "PSPICONS";
constexpr uint8_t UI_ART_ICON_FIRST = 0x90;
constexpr int UI_ART_ICON_COUNT = 8;
// The post-match screen's archive and the textures it loads from it by name.
constexpr const char* UI_ART_POSTGAME_ARCHIVE = "DATA/SHELL/POSTGAME.WAD";
extern const char* const UI_ART_POSTGAME_TEXTURES[18];
// The popup dialog's archive.
constexpr const char* UI_ART_GENPOP_ARCHIVE = "DATA/GENPOP.WAD";
// The loading pictures and the archive each is in.
struct UiArtPictureNeed {
    const char* name;
    const char* archive;
};
extern const UiArtPictureNeed UI_ART_PICTURES[4];
// The portrait archive and the portrait every player without one of his own falls back to.
constexpr const char* UI_ART_PORTRAIT_ARCHIVE = "DATA/PORTRAIT.WAD";
constexpr const char* UI_ART_PORTRAIT_CUSTOM = "PORTRAIT_CUSTOM";
// The archive the resident chunks go into.
constexpr const char* UI_ART_RESIDENT_ARCHIVE = "DATA/IGCOMMON.WAD";
// The front end's archive "SHELL/MAINMENU.WAD": every texture the front-end screens load by name that
// the resident archive does not hold (CAP_ARROW and IGSHAREDART_IDB are resident), among them the arena
// logos and the menu icons the game's tables name, and the player select cells' portraits; the fonts
// "EUROSTILE20", "EUROSTILE30" and "\EUROSTILE24" (the name as the start screen asks for it); the pose
// bank of the player select models. The other front-end fonts (EUROSTILE14 to 26, PSPICONS) are resident.
// The create-a-player screen's textures (CAPScreenFlow::g_TextureNames) are here or resident; a texture
// of another archive is copied here with `alsoIn` in its description.
constexpr const char* UI_ART_FRONTEND_ARCHIVE = "DATA/SHELL/MAINMENU.WAD";
const std::vector<std::string>& UiArtFrontEndTextures();
extern const char* const UI_ART_FRONTEND_FONTS[3];
// The Duelcast screen's archive "SHELL/QVMENU", the Ascentia path screen's "SHELL/AXQ" and the credits'
// "CREDITS" (their text and the header font). Each screen loads its texture table by name; a name may be
// in the screen's archive, the front end's or the resident one.
constexpr const char* UI_ART_DUELCAST_ARCHIVE = "DATA/SHELL/QVMENU.WAD";
constexpr const char* UI_ART_ASCENTIA_ARCHIVE = "DATA/SHELL/AXQ.WAD";
constexpr const char* UI_ART_CREDITS_ARCHIVE = "DATA/CREDITS.WAD";
struct UiArtScreenTable {
    const char* const* names;
    size_t count;
    const char* archive;
};
extern const UiArtScreenTable UI_ART_SCREEN_TABLES[2];
// The credits' header, title and text fonts.
extern const char* const UI_ART_CREDITS_FONTS[3];
// The Ascentia path screen's fonts.
extern const char* const UI_ART_ASCENTIA_FONTS[2];
// The player select portraits of grid cells 0 to 31, in cell order (cell 7 the created player's, cell 8
// the random cell's); and the portrait of a locked wrestler.
extern const char* const UI_ART_SELECT_PORTRAITS[32];
constexpr const char* UI_ART_SELECT_LOCKED_PORTRAIT = "CHARACTERRT_I71";
// What a player select cell's portrait shows: the wrestler's number (empty for the created-player and
// random cells, which the descriptions paint as textures of their own) and his costume colour (0xRRGGBB).
struct UiArtSelectCell {
    std::string label;
    uint32_t costume = 0;
};

// One archive's chunks; `toc` archives are read entry by entry and carry a table of contents; `packed`
// archives (the pictures') are written with their chunks packed.
struct UiArtArchive {
    std::string path;
    bool toc = false;
    bool packed = false;
    std::vector<WadChunk> chunks;
};

// Paints everything the descriptions in `uiDir` (every *.yaml there, in name order) ask for, with labels
// and fonts from `ttf`; `portraitNames` are the roster's short names, each of which gets "PORTRAIT_<name>".
// Checks that every sprite set, texture, font and picture the game needs is there, in its archive, with
// its sprite count. A font may draw `icons`, a map of character codes to the text shown for each.
// False with "<file>:<line>: what" in `error`.
// `cells` (in cell order) gives the player select portraits their numbers and colours; without it they are
// painted without.
bool UiArtBuild(const std::string& uiDir, const std::string& ttf, const std::vector<std::string>& portraitNames,
                std::vector<UiArtArchive>* archives, std::string* error,
                const std::vector<UiArtSelectCell>& cells = {});
// The archive of that path in the list, made when missing.
UiArtArchive& UiArtArchiveFor(std::vector<UiArtArchive>& archives, const std::string& path);

// The model viewer's toolbar icons "RVIEWERICONS": a 256 x 128 sheet of 8 x 4 cells of 32 pixels, icon k
// in column k % 8 and row k / 8, each a light glyph on a dark tile (only the toolbar's 16 icons are drawn).
UiImage UiArtViewerIcons();
