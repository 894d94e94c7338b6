// Bitmap fonts: the "FNT" chunks of archives (glyph rectangles in textures with widths and kerning), one
// current font and one text state (pen, scales, mode, justification), measuring and drawing strings,
// controller-button icons drawn from an icon font inside text, word wrapping and rotated text.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/QorTypes.h"

struct s_DATA_ENTRY;
struct s_texture_def;

// ---- The "FNT" chunk as stored (big-endian, offsets from the chunk's start) ----
constexpr uint32_t FNT_WIDTH = 12, FNT_HEIGHT = 14, FNT_HEIGHT_ADVANCE = 15, FNT_SPACING = 16,
                   FNT_TEXTURE_COUNT = 18, FNT_TEXTURES = 20, FNT_CHAR_DEFS = 24, FNT_KERNING = 28,
                   FNT_CHAR_INDEX = 32;
constexpr uint32_t FNT_HEADER_SIZE = 288;
constexpr uint32_t FNT_CHAR_DEF_SIZE = 24;
constexpr uint32_t FNT_KERNING_SIZE = 4;

struct s_char_def {
    float u0, v0, u1, v1;
    uint16_t numKern;
    uint16_t kernIndex;
    uint8_t width;
    int8_t tindex;  // negative: nothing to draw
    uint16_t pad;
};
static_assert(sizeof(s_char_def) == FNT_CHAR_DEF_SIZE, "a glyph record is 24 bytes");
struct s_kerning_def {
    uint8_t first, last;
    int16_t adjust;
};

// A loaded font: the stored values with its tables resolved, in native records beside the chunk.
struct s_font {
    s_font* next;
    s_font* prev;
    s_DATA_ENTRY* dataEntry;
    int16_t width;
    uint8_t height;
    uint8_t heightAdvance;
    int16_t spacing;
    int16_t textureCount;
    s_texture_def* textures;
    s_char_def* charDefs;
    s_kerning_def* kerningTable;
    uint8_t charIndex[256];
};

enum e_font_justify { FONT_JUSTIFY_LEFT = 0, FONT_JUSTIFY_CENTER = 1, FONT_JUSTIFY_RIGHT = 2 };

extern s_font* Fonts;
extern s_font* CurrentFont;
extern s_font* SystemFont;
extern s_font* IconFont;
extern s_font* IconFontRemote;
extern s_font* IconFontCC;
extern s_font* IconFontGC;
extern s_font* SpecialFont;
extern int32_t FontMode;
extern int32_t FontJustification;
extern s_Vector3 FontPenLoc;
extern float FontHeight, FontScaleX, FontScaleY;
extern int32_t FontNumSpecialChars;
extern uint8_t FontSpecialCharOffset;

long FontWarmReset();
// Loads the start-up fonts. A font not yet loaded is read from the archive of its own name.
long FontStartup(const char* systemFont, const char* iconFont, const char* specialFont, int numSpecialChars,
                 int iSpecialCharOffset);
// Loads or shares the "FNT" chunk `name` and makes it current; with `data` (now owned by the loader)
// `size` is the chunk's length, and a damaged chunk takes the failure path (a message, NULL).
s_font* FontLoad(const char* name, void* data, uint32_t size = 0);
void FontFree(s_font* font);
s_font* FontSet(s_font* font);
s_font* FontSetDefaults(s_font* font);
int32_t FontSetMode(int32_t mode);
int32_t FontSetJustification(int32_t justification);
void FontSetScale(float xScale, float yScale);
void FontGetScale(float* xScale, float* yScale);
void FontSetHeight(float pixelHeight);
void FontMoveTo(float x, float y);
void FontSetCurrentIconController(int controller);
bool FontCharIsIcon(uint8_t c);
float FontCharWidth(uint8_t c);
float FontCharHeight();
float FontGetKerning(uint8_t c, uint8_t prev);
float FontStringWidth(const char* str);
void FontSetCursor(float x, float y, const char* str);
void FontDrawString(float x, float y, const char* str, int bUseLinearFilter);
void FontPrintf(float x, float y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void FontPrintChar(float x, float y, char ch);
void FontDrawChar(uint8_t c);
void FontDrawRotString(float x, float y, const char* str, float radang);
void FontDrawRotChar(uint8_t c, float angle);
// Reads the word at `str` into `word` (at most wordSize - 1 characters are stored; the length counts
// them all) and its width into `wordWidth`; returns its length.
int32_t FontGetWord(const char* str, char* word, float* wordWidth, uint32_t wordSize = 256);
char* FontWordWrapStringMeta(const char* str, float width, int32_t* numLines);
char* FontWordWrapStringMetaNoAlloc(const char* str, float width, int32_t* numLines, int bCutLongWords);
