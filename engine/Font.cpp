// Fonts: the "FNT" loader with its checks, the text state, measuring, drawing (quads in screen space),
// icon and special characters, word wrapping and rotated text.
#include "engine/Font.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "platform/os/ByteOrder.h"

// Loads fonts from "FNT" chunks and measures, wraps and draws text with the current one. FontLoad
// checks a chunk, turns it into a native font, registers it in the data table and makes it
// current. Drawing and measuring then share the mode, scale, pen and justification below, so these
// must be set before either. Codes for icons and special characters are taken from other fonts and
// scaled to the current font's height. Strings are drawn as batches of quads, each glyph moving
// the pen on to the next.
s_font* Fonts = nullptr;
s_font* CurrentFont = nullptr;
s_font* SystemFont = nullptr;
s_font* IconFont = nullptr;
s_font* IconFontRemote = nullptr;
s_font* IconFontCC = nullptr;
s_font* IconFontGC = nullptr;
s_font* SpecialFont = nullptr;
// In mode 0 every glyph takes the width of the font's cell and is centred in it; otherwise each
// takes its own width.
int32_t FontMode = 1;
int32_t FontJustification = FONT_JUSTIFY_LEFT;
// The pen marks the bottom-left corner of the next glyph, and y grows downwards.
s_Vector3 FontPenLoc = {0, 0, 0, 0};
float FontHeight = 0.0f, FontScaleX = 1.0f, FontScaleY = 1.0f;
int32_t FontNumSpecialChars = 0;
uint8_t FontSpecialCharOffset = 0;

namespace {

constexpr uint32_t FONT_PRINTF_SIZE = 512;
constexpr uint32_t FONT_COLOR_WORD_SIZE = 64;
constexpr uint32_t FONT_WRAP_WORD_SIZE = 255;
constexpr uint32_t FONT_WRAP_BUFFER_SIZE = 1024;

// Subtracting instead of adding keeps the test from wrapping. With size 100, offset 90 and length
// 20, 20 <= 10 fails; an offset beyond the size is caught before the subtraction.
bool Fits(uint32_t offset, uint64_t length, uint32_t size) { return offset <= size && length <= size - offset; }

// The native font and its tables in one block; NULL with a message when the chunk is damaged.
s_font* ReadFont(const char* name, const uint8_t* base, uint32_t size) {
    auto damaged = [name]() -> s_font* {
        DEBUG_PRINT("FontLoad: Damaged font %.16s!\n", name);
        return nullptr;
    };
    // The fixed header fields can be read once this has passed.
    if (size < FNT_HEADER_SIZE) return damaged();
    const int16_t textureCount = BeReadS16(base + FNT_TEXTURE_COUNT);
    const uint32_t textures = BeRead32(base + FNT_TEXTURES);
    const uint32_t charDefs = BeRead32(base + FNT_CHAR_DEFS);
    const uint32_t kerning = BeRead32(base + FNT_KERNING);
    // The glyph count is taken from the index table: if its highest entry is 94, there must be 95
    // glyph records. Any byte then finds a glyph, so Glyph needs no range check.
    uint32_t numGlyphs = 0;
    for (uint32_t c = 0; c < 256; ++c)
        if (base[FNT_CHAR_INDEX + c] + 1u > numGlyphs) numGlyphs = base[FNT_CHAR_INDEX + c] + 1u;
    // The negative count has to be ruled out first, because converted to 64 unsigned bits it would
    // be a huge length. The products are 64 bits wide so that they cannot wrap.
    if (textureCount < 0 || !Fits(textures, uint64_t(textureCount) * TEXTURE_DEF_SIZE, size) ||
        !Fits(charDefs, uint64_t(numGlyphs) * FNT_CHAR_DEF_SIZE, size))
        return damaged();
    uint32_t numKerning = 0;
    for (uint32_t g = 0; g < numGlyphs; ++g) {
        const uint8_t* d = base + charDefs + g * FNT_CHAR_DEF_SIZE;
        // The kerning table's length comes from the glyphs too: one whose pairs start at 10 and
        // number 3 needs 13 entries. The highest such end is checked against the chunk below.
        const uint32_t end = uint32_t(BeRead16(d + 18)) + BeRead16(d + 16);
        // A negative texture number is allowed and means a glyph without an image, such as one
        // that just moves the pen. One past the texture list would later read outside it.
        if (int8_t(d[21]) >= textureCount) return damaged();
        if (end > numKerning) numKerning = end;
    }
    if (numKerning && !Fits(kerning, uint64_t(numKerning) * FNT_KERNING_SIZE, size)) return damaged();
    // Header and tables share one block, so a single free releases the whole font, and the
    // pointers set below must never be freed on their own.
    const size_t bytes = sizeof(s_font) + sizeof(s_texture_def) * size_t(textureCount) +
                         sizeof(s_char_def) * numGlyphs + sizeof(s_kerning_def) * numKerning;
    auto* font = static_cast<s_font*>(QorMalloc(uint32_t(bytes), "Malloc", "Font", __LINE__));
    if (!font) return nullptr;
    // Clears the header alone; the loops below fill in the tables entry by entry.
    std::memset(font, 0, sizeof *font);
    font->textures = reinterpret_cast<s_texture_def*>(font + 1);
    font->charDefs = reinterpret_cast<s_char_def*>(font->textures + textureCount);
    font->kerningTable = reinterpret_cast<s_kerning_def*>(font->charDefs + numGlyphs);
    font->width = BeReadS16(base + FNT_WIDTH);
    font->height = base[FNT_HEIGHT];
    font->heightAdvance = base[FNT_HEIGHT_ADVANCE];
    font->spacing = BeReadS16(base + FNT_SPACING);
    font->textureCount = textureCount;
    std::memcpy(font->charIndex, base + FNT_CHAR_INDEX, 256);
    for (int32_t t = 0; t < textureCount; ++t) {
        std::memcpy(font->textures[t].name, base + textures + uint32_t(t) * TEXTURE_DEF_SIZE, 16);
        font->textures[t].texture = nullptr;
    }
    for (uint32_t g = 0; g < numGlyphs; ++g) {
        const uint8_t* d = base + charDefs + g * FNT_CHAR_DEF_SIZE;
        s_char_def& c = font->charDefs[g];
        c = {BeReadF32(d), BeReadF32(d + 4), BeReadF32(d + 8), BeReadF32(d + 12), BeRead16(d + 16), BeRead16(d + 18),
             d[20], int8_t(d[21]), 0};
    }
    for (uint32_t k = 0; k < numKerning; ++k) {
        const uint8_t* d = base + kerning + k * FNT_KERNING_SIZE;
        font->kerningTable[k] = {d[0], d[1], BeReadS16(d + 2)};
    }
    return font;
}

void* FontWadLoad(const s_wad_header* header, void* data, uint32_t) {
    char name[DATA_NAME_LENGTH + 1] = {};
    // The name field may fill all its bytes without a terminator; the extra zero byte in the copy
    // supplies one.
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return FontLoad(name, data, header->size);
}

void FontWadFree(void* font) { FontFree(static_cast<s_font*>(font)); }

// Goes through the index table, so several characters can share one glyph record.
const s_char_def& Glyph(const s_font* f, uint8_t c) { return f->charDefs[f->charIndex[c]]; }

bool IsSpecial(uint8_t c) {
    if (!SpecialFont || c == 0x99 || c == 0xA1 || c == 0xA9 || c == 0xAE) return false;
    // With offset 0 and a count of 12, low is 159 and the codes 160 to 170 pass, apart from those
    // excluded above. A count of 0 lets none through.
    const int32_t low = int32_t(FontSpecialCharOffset) + 159;
    return c > low && c < FontNumSpecialChars + low;
}

// The font an icon or special character is drawn from, or NULL for a normal glyph.
s_font* OtherFont(uint8_t c) {
    // Without an icon font this gives NULL, and the code is then drawn with the current font's own
    // glyph.
    if (FontCharIsIcon(c)) return IconFont;
    if (IsSpecial(c)) return SpecialFont;
    return nullptr;
}

// The ratio of the current font's height to another font's (1 for a font without height).
float HeightRatio(const s_font* other) {
    // A current font 24 high and an icon font 32 high give 0.75, so icons come out as tall as the
    // text.
    return other->height ? float(CurrentFont->height) / float(other->height) : 1.0f;
}

// The second character is read only after a '%', so a string's terminator is never passed.
bool IsColorCode(const char* p) { return p[0] == '%' && p[1] == 'C'; }

// Writes into a bounded buffer; what does not fit is dropped, with one message.
struct Output {
    char* buf;
    uint32_t cap;
    uint32_t len = 0;
    bool full = false;
    void Put(char c) {
        // Keeps one byte back for the terminator: a buffer of 1024 takes 1023 characters.
        if (len + 1 < cap) {
            buf[len++] = c;
        } else if (!full) {
            full = true;
            DEBUG_PRINT("FontWordWrap: Wrapped text too long, cut short!\n");
        }
    }
    void Put(const char* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i) Put(s[i]);
    }
    void End() { buf[len < cap ? len : cap - 1] = 0; }
};

// Fills lines greedily: each outer pass makes one output line, each inner pass handles a colour
// code, a '|' or a word with its delimiter. If every character is 10 wide and w is 60, "one two"
// becomes "one ", newline, "two", newline, and the result is 2 lines: after "one " the width is
// 40, and 40 + 30 is not below 60.
int32_t Wrap(const char* str, float w, bool cut, Output& out) {
    char word[FONT_WRAP_WORD_SIZE + 1];
    int32_t lines = 0;
    float lineWidth = 0.0f;
    const char* p = str;
    while (*p) {
        ++lines;
        lineWidth = 0.0f;
        int32_t lineLength = 0;
        bool newline = false, ended = false;
        while (*p && !ended) {
            // A colour code is copied up to the next space and adds no width, as it is not visible
            // text.
            if (IsColorCode(p)) {
                while (*p && *p != ' ') out.Put(*p++);
                continue;
            }
            if (*p == '|') {
                out.Put(*p++);
                ++lineLength;
                continue;
            }
            float ww = 0.0f;
            int32_t n = FontGetWord(p, word, &ww, sizeof word);
            // A word is placed if it fits, if there is no limit (w is 0), or if it is wider than a
            // whole line and may not be cut, since a fresh line would not hold it either.
            const bool place = lineWidth + ww < w || (!cut && ww >= w) || w == 0.0f;
            if (place) {
                out.Put(p, n);
                p += n;
                lineLength += n;
                lineWidth += ww;
                if (!*p) break;
                // The delimiter stays with the word before it, so a space or hyphen ends the old
                // line rather than starting the new one. Its width is added without a test.
                const char d = *p++;
                out.Put(d);
                ++lineLength;
                if (d == '\n') newline = ended = true;
                else lineWidth += float(int32_t(FontCharWidth(uint8_t(d))));
            } else if (cut && ww >= w) {
                int32_t copied = 0;
                while (n > 0) {
                    const float cw = FontCharWidth(uint8_t(*p));
                    // A line takes at least one character, so that wrapping always moves on.
                    if (!(lineWidth + cw < w) && (copied || lineLength)) break;
                    out.Put(*p++);
                    lineWidth += cw;
                    ++lineLength, ++copied, --n;
                }
                ended = true;
            } else {
                // Nothing has been consumed, so the next pass tries the same word again. It is
                // narrower than w here, which means that an empty line will take it.
                ended = true;
            }
        }
        // The last line gets a newline as well, unless the source text already ended it with one.
        if (lineLength != 0 && !newline) out.Put('\n');
    }
    if (lineWidth > w) ++lines;
    out.End();
    return lines;
}

// Binds the texture of a glyph, closing and reopening the quad batch when it changes.
void UseGlyphTexture(const s_font* font, const s_char_def& g) {
    // The caller must have ruled out a negative texture number and have a quad batch open; a batch
    // is open again on return.
    s_texture* texture = font->textures[g.tindex].texture;
    if (DrawContext.texture == texture) return;
    DrawEnd();
    SpriteBindTexture(texture);
    DrawBegin(PRIM_QUAD);
}

// Sends a glyph's four corners: x, y, u, v each, top-left first, at the pen's depth.
void PutGlyphCorners(const float corners[4][4]) {
    // Writes position and texture coordinates into the shared vertex and leaves its other fields
    // as they were.
    s_draw_vertex& v = DrawContext.vertex;
    for (int k = 0; k < 4; ++k) {
        v.coord = {corners[k][0], corners[k][1], FontPenLoc.z, 1.0f};
        v.u = corners[k][2], v.v = corners[k][3];
        DrawVertex(&v);
    }
}

// Draws one glyph of `font` with its bottom-left corner at the pen, scaled by `sx`, `sy`.
void GlyphQuad(const s_font* font, const s_char_def& g, float left, float sx, float sy) {
    UseGlyphTexture(font, g);
    const float h = float(font->height) * sy;
    const float right = left + float(g.width) * sx;
    const float top = FontPenLoc.y - h, bottom = FontPenLoc.y;
    const float corners[4][4] = {
        {left, top, g.u0, g.v0}, {right, top, g.u1, g.v0}, {right, bottom, g.u1, g.v1}, {left, bottom, g.u0, g.v1}};
    PutGlyphCorners(corners);
}

// An icon or special character from `other`, drawn unrotated in its own batch.
void OtherGlyph(s_font* other, uint8_t c) {
    // The caller's batch is closed here and reopened at the end, after its texture and colour are
    // back. Rebinding while a batch is open would mix two textures in one.
    DrawEnd();
    // White keeps the icon's own colours, while the low byte carries the text's alpha over so that
    // icons fade with it.
    const uint32_t oldColor = DrawSetFlatColor(0xFFFFFF00u | (DrawContext.color & 0xFF));
    s_texture* oldTexture = DrawContext.texture;
    const s_char_def& g = Glyph(other, c);
    const float ratio = HeightRatio(other);
    const float sx = ratio * FontScaleX, sy = ratio * FontScaleY;
    if (g.tindex >= 0) {
        float left = FontPenLoc.x;
        // Centres the glyph in its cell: a cell of 32 and a glyph of 20 give a margin of 6 before
        // scaling.
        if (FontMode == 0) left += float((other->width - g.width) / 2) * sx;
        DrawBegin(PRIM_QUAD);
        GlyphQuad(other, g, left, sx, sy);
        DrawEnd();
    }
    // The pen moves on even for a glyph without an image.
    FontPenLoc.x += (float(FontMode == 0 ? other->width : g.width) + float(other->spacing)) * sx;
    SpriteBindTexture(oldTexture);
    DrawSetFlatColor(oldColor);
    DrawBegin(PRIM_QUAD);
}

void DrawGlyph(uint8_t c) {
    s_font* f = CurrentFont;
    s_font* other = OtherFont(c);
    // If the icon font is itself current, its glyphs take the normal path and keep the text
    // colour.
    if (other && other != f) {
        OtherGlyph(other, c);
        return;
    }
    const s_char_def& g = Glyph(f, c);
    if (g.tindex >= 0) {
        float left = FontPenLoc.x;
        if (FontMode == 0) left += float((f->width - g.width) / 2);
        GlyphQuad(f, g, left, FontScaleX, FontScaleY);
    }
    FontPenLoc.x += (float(FontMode == 0 ? f->width : g.width) + float(f->spacing)) * FontScaleX;
}

// Starts a text draw: the filter for the scales and angle, multisampling off.
struct TextState {
    uint32_t oldFilter;
    int oldMultiSample;
    TextState(bool point) {
        oldFilter = DrawSetTextureFilterMode(point ? DC_TEXTURE_FILTER_POINT : DC_TEXTURE_FILTER_LINEAR);
        oldMultiSample = DrawEnableMultiSample(0);
    }
    ~TextState() {
        DrawSetTextureFilterMode(oldFilter);
        DrawEnableMultiSample(oldMultiSample);
    }
};

const char* NextLine(const char* p) {
    while (*p && *p != '\n') ++p;
    // A newline at the very end still yields one more, empty line; NULL comes only when no newline
    // is left.
    return *p ? p + 1 : nullptr;
}

s_font* StartupLoad(const char* name) {
    if (!name) return nullptr;
    // A font not loaded yet comes from the archive of its own name, kept for the program's life.
    if (!DataFindEntry(name, "FNT")) WadLoad(name, 0);
    // The archive load is expected to have registered the font; with no data given, FontLoad can
    // just find it and add a reference, or return NULL.
    return FontLoad(name, nullptr);
}

}  // namespace

long FontWarmReset() {
    Fonts = nullptr;
    CurrentFont = nullptr;
    SystemFont = IconFont = IconFontRemote = IconFontCC = IconFontGC = SpecialFont = nullptr;
    FontMode = 1;
    FontJustification = FONT_JUSTIFY_LEFT;
    FontPenLoc = {0, 0, 0, 0};
    FontScaleX = FontScaleY = 1.0f;
    FontNumSpecialChars = 0;
    FontSpecialCharOffset = 0;
    // From here on the archive loader hands "FNT" chunks to FontWadLoad, so this has to run before
    // archives with fonts are read.
    WadRegisterType(FourCC("FNT"), FontWadLoad, FontWadFree);
    return RET_NO_ERROR;
}

long FontStartup(const char* systemFont, const char* iconFont, const char* specialFont, int numSpecialChars,
                 int iSpecialCharOffset) {
    SystemFont = StartupLoad(systemFont);
    IconFont = StartupLoad(iconFont);
    IconFontRemote = StartupLoad(iconFont);
    IconFont = IconFontRemote;
    // The icon fonts for the different controllers are held side by side, so
    // FontSetCurrentIconController can switch between them without loading.
    IconFontCC = StartupLoad("WIIICONSCC");
    IconFontGC = StartupLoad("WIIICONSGC");
    SpecialFont = StartupLoad(specialFont);
    if (numSpecialChars > 41) {
        DEBUG_PRINT("ERROR! Too many special characters!\n");
        numSpecialChars = 41;
    }
    // 7 stays 7, 8 becomes 12 and 41 becomes 45. IsSpecial works with this raised count.
    if (numSpecialChars >= 8) numSpecialChars += 4;
    FontNumSpecialChars = numSpecialChars;
    FontSpecialCharOffset = uint8_t(iSpecialCharOffset);
    // Without a special font the system font stays current, and only the fonts asked for are required.
    if (!specialFont) CurrentFont = SystemFont;
    // The two extra controller icon fonts may be missing without an error, as the choice of icon
    // font falls back to IconFontRemote.
    const bool ok = SystemFont && IconFont && (!specialFont || SpecialFont);
    return ok ? RET_NO_ERROR : RET_ERROR;
}

// Takes over `data`: it is freed when there is no name, when the font is already loaded or when
// loading fails, and goes to the data table otherwise. A font already loaded just gains a
// reference, so each load needs its own FontFree.
s_font* FontLoad(const char* name, void* data, uint32_t size) {
    s_font* font = nullptr;
    if (!name) {
        QorFree(data);
    } else if (s_DATA_ENTRY* entry = DataFindEntry(name, "FNT")) {
        QorFree(data);
        ++entry->refCount;
        font = static_cast<s_font*>(entry->record);
    } else if (data) {
        // ReadFont copies what it needs, so the font does not point into the chunk.
        font = ReadFont(name, static_cast<const uint8_t*>(data), size);
        s_DATA_ENTRY* e = font ? DataLoad(name, "FNT", data, -1) : nullptr;
        if (!e) {
            QorFree(font);
            QorFree(data);
            font = nullptr;
        } else {
            // Each height stands in for the other when it is zero, as both are used as divisors.
            // If both are zero they stay so, and HeightRatio and FontSetHeight check for that.
            if (!font->height) font->height = font->heightAdvance;
            if (!font->heightAdvance) font->heightAdvance = font->height;
            font->dataEntry = e;
            e->record = font;
            font->prev = nullptr;
            font->next = Fonts;
            if (Fonts) Fonts->prev = font;
            Fonts = font;
            for (int32_t t = 0; t < font->textureCount; ++t) {
                // A texture name may use all 16 bytes, so the copy has one more for the
                // terminator.
                char textureName[17] = {};
                std::memcpy(textureName, font->textures[t].name, 16);
                font->textures[t].texture = TextureLoad(textureName, nullptr);
            }
        }
    }
    // The result becomes current even when it is NULL, and string drawing then does nothing until
    // another font is set. A caller that wants to keep its font must save it first.
    CurrentFont = font;
    return font;
}

void FontFree(s_font* font) {
    if (!font) return;
    s_DATA_ENTRY* entry = font->dataEntry;
    // Has to be asked before DataRemove below, which is called whether or not the font is torn
    // down here.
    if (DataRemoveCheck(entry)) {
        for (int32_t t = 0; t < font->textureCount; ++t) TextureFree(font->textures[t].texture);
        if (font->prev) font->prev->next = font->next;
        else if (Fonts == font) Fonts = font->next;
        if (font->next) font->next->prev = font->prev;
        // Clears the global pointers to this font, so that later text calls do not reach freed
        // memory.
        for (s_font** f : {&CurrentFont, &SystemFont, &IconFont, &IconFontRemote, &IconFontCC, &IconFontGC,
                           &SpecialFont})
            if (*f == font) *f = nullptr;
        entry->record = nullptr;
        QorFree(font);
    }
    DataRemove(entry);
}

// Returns the previous font so that the caller can put it back.
s_font* FontSet(s_font* font) {
    s_font* old = CurrentFont;
    CurrentFont = font;
    return old;
}

s_font* FontSetDefaults(s_font* font) {
    s_font* old = FontSet(font);
    FontMode = 1;
    FontJustification = FONT_JUSTIFY_LEFT;
    FontScaleX = FontScaleY = 1.0f;
    FontPenLoc.z = 0.0f;
    DrawSetFlatColor(0xFFFFFFFF);
    return old;
}

int32_t FontSetMode(int32_t mode) {
    const int32_t old = FontMode;
    FontMode = mode;
    return old;
}

int32_t FontSetJustification(int32_t justification) {
    const int32_t old = FontJustification;
    FontJustification = justification;
    return old;
}

void FontSetScale(float xScale, float yScale) {
    FontScaleX = xScale;
    FontScaleY = yScale;
}

void FontGetScale(float* xScale, float* yScale) {
    if (xScale) *xScale = FontScaleX;
    if (yScale) *yScale = FontScaleY;
}

void FontSetHeight(float pixelHeight) {
    // The scale is worked out for the current font: 12 pixels with a line advance of 24 give 0.5.
    // It is not redone when the font changes, so set the font first and the height after it.
    if (!CurrentFont || !CurrentFont->heightAdvance) return;
    FontHeight = pixelHeight;
    FontScaleX = FontScaleY = pixelHeight / float(CurrentFont->heightAdvance);
}

void FontMoveTo(float x, float y) {
    FontPenLoc.x = x;
    FontPenLoc.y = y;
}

// Icon widths depend on this choice too, so it must be made before text with icons is measured or
// wrapped.
void FontSetCurrentIconController(int controller) {
    if (IconFontGC && ContGetGCAvailable(controller)) IconFont = IconFontGC;
    else if (IconFontCC && ContGetType(controller) == 2) IconFont = IconFontCC;
    else IconFont = IconFontRemote;
}

bool FontCharIsIcon(uint8_t c) { return c >= 0x80 && c <= 0x9F && c != 0x85 && c != 0x99; }

float FontCharWidth(uint8_t c) {
    const s_font* f = CurrentFont;
    if (!f) return 0.0f;
    if (const s_font* other = OtherFont(c)) {
        if (FontMode == 0) return float(other->width) * FontScaleX;
        // An icon 30 wide with spacing 2, at ratio 0.75 and scale 1, takes 0.75 * 32 = 24, the
        // same as its pen advance in OtherGlyph.
        return HeightRatio(other) * ((float(Glyph(other, c).width) + float(other->spacing)) * FontScaleX);
    }
    if (FontMode == 0) return float(f->width) * FontScaleX;
    return (float(Glyph(f, c).width) + float(f->spacing)) * FontScaleX;
}

float FontCharHeight() { return CurrentFont ? float(CurrentFont->heightAdvance) * FontScaleY : 0.0f; }

// The table belongs to the previous glyph, and its entries cover a range of following characters;
// the first range that holds `c` wins. Callers subtract the result, so a positive value moves the
// characters closer together.
float FontGetKerning(uint8_t c, uint8_t prev) {
    const s_font* f = CurrentFont;
    if (!f || FontCharIsIcon(c) || FontCharIsIcon(prev) || IsSpecial(c)) return 0.0f;
    const s_char_def& g = Glyph(f, prev);
    for (uint32_t k = 0; k < g.numKern; ++k) {
        const s_kerning_def& e = f->kerningTable[g.kernIndex + k];
        if (c >= e.first && c <= e.last) return float(e.adjust);
    }
    return 0.0f;
}

// Measures up to the first newline, so text of several lines is measured line by line. A single
// leading space is not counted.
float FontStringWidth(const char* str) {
    if (!CurrentFont || !str) return 0.0f;
    const char* p = str;
    if (*p == ' ') ++p;
    float width = 0.0f;
    uint8_t prev = 0;
    char word[FONT_COLOR_WORD_SIZE];
    while (*p && *p != '\n') {
        const char* code = p[0] == ' ' && IsColorCode(p + 1) ? p + 1 : IsColorCode(p) ? p : nullptr;
        if (code) {
            float ignored;
            // Starts behind the '%' and skips the code's word and the delimiter after it: for
            // "%Cred word" measuring goes on at "word". A space in front of the code is skipped
            // with it.
            p = code + 1 + FontGetWord(code + 1, word, &ignored, sizeof word);
            if (*p) ++p;
            continue;
        }
        const uint8_t c = uint8_t(*p++);
        width += FontCharWidth(c) - (prev ? FontGetKerning(c, prev) : 0.0f);
        prev = c;
    }
    // An odd whole part is raised by one: 37 becomes 38, and a centred line then starts 19 to the
    // left.
    if (int32_t(width) & 1) width += 1.0f;
    return width;
}

void FontSetCursor(float x, float y, const char* str) {
    FontPenLoc.y = y;
    if (FontJustification == FONT_JUSTIFY_CENTER) FontPenLoc.x = x - 0.5f * FontStringWidth(str);
    else if (FontJustification == FONT_JUSTIFY_RIGHT) FontPenLoc.x = x - FontStringWidth(str);
    else FontPenLoc.x = x;
}

void FontDrawString(float x, float y, const char* str, int bUseLinearFilter) {
    if (!CurrentFont || !str) return;
    // Point filtering is used for unscaled text alone, where a texel falls on a pixel; scaled
    // text, or a caller that asks for it, gets linear filtering.
    TextState state(!bUseLinearFilter && FontScaleX == 1.0f && FontScaleY == 1.0f);
    for (const char* line = str; line; line = NextLine(line)) {
        // Each line is placed anew, because justification depends on its own width.
        FontSetCursor(x, y, line);
        DrawBegin(PRIM_QUAD);
        uint8_t prev = 0;
        for (const char* p = line; *p && *p != '\n'; ++p) {
            const uint8_t c = uint8_t(*p);
            // Kerning applies between two characters of one line, so `prev` starts at 0 and the
            // first character stays at the pen.
            if (prev) FontPenLoc.x -= FontGetKerning(c, prev);
            DrawGlyph(c);
            prev = c;
        }
        DrawEnd();
        y += FontCharHeight();
    }
}

void FontPrintf(float x, float y, const char* format, ...) {
    char buffer[FONT_PRINTF_SIZE];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so 512 or more means that just
    // 511 characters were kept.
    if (n >= int(sizeof buffer)) DEBUG_PRINT("FontPrintf: Text too long, cut short!\n");
    FontDrawString(x, y, buffer, 0);
}

void FontPrintChar(float x, float y, char ch) {
    const char text[2] = {ch, 0};
    FontDrawString(x, y, text, 0);
}

// Draws at the pen and leaves it behind the glyph, so repeated calls after one FontMoveTo write a
// run of characters.
void FontDrawChar(uint8_t c) {
    if (!CurrentFont) return;
    const int old = DrawEnableMultiSample(0);
    DrawBegin(PRIM_QUAD);
    DrawGlyph(c);
    DrawEnd();
    DrawEnableMultiSample(old);
}

// Needs a current font and an open quad batch, as UseGlyphTexture and OtherGlyph close and reopen
// one.
void FontDrawRotChar(uint8_t c, float angle) {
    s_font* f = CurrentFont;
    s_font* other = OtherFont(c);
    if (other && other != f) {
        OtherGlyph(other, c);
        return;
    }
    const s_char_def& g = Glyph(f, c);
    if (g.tindex >= 0) {
        UseGlyphTexture(f, g);
        const float h = float(f->height) * FontScaleY, w = float(g.width) * FontScaleX;
        // The angle is negated because y grows downwards, then moved by at most one turn: an angle
        // of 1 gives -1, then about 5.283. Angles of several turns are not reduced fully.
        float a = -angle;
        if (a < 0.0f) a += 6.283203125f;
        else if (a >= 6.283203125f) a -= 6.283203125f;
        const float s = MathSin(a), co = MathCos(a);
        const float px = FontPenLoc.x, py = FontPenLoc.y;
        // Turns the glyph about its bottom-left corner, the pen. At a quarter turn the
        // bottom-right corner lies w straight above the pen, so positive angles tilt text upwards.
        const float corners[4][4] = {{px + h * s, py - h * co, g.u0, g.v0},
                                     {px + w * co + h * s, py + w * s - h * co, g.u1, g.v0},
                                     {px + w * co, py + w * s, g.u1, g.v1},
                                     {px, py, g.u0, g.v1}};
        PutGlyphCorners(corners);
    }
    const float advance = float(FontMode == 0 ? f->width : g.width) + float(f->spacing);
    // The pen follows the same baseline: at angle 0 it moves right, at a quarter turn up.
    FontPenLoc.x += MathCos(angle) * advance * FontScaleX;
    FontPenLoc.y -= MathSin(angle) * advance * FontScaleY;
}

void FontDrawRotString(float x, float y, const char* str, float radang) {
    if (!CurrentFont || !str) return;
    TextState state(FontScaleX == 1.0f && FontScaleY == 1.0f && radang == 0.0f);
    const float s = MathSin(radang), c = MathCos(radang);
    for (const char* line = str; line; line = NextLine(line)) {
        FontSetCursor(x, y, line);
        const float dx = FontPenLoc.x - x, dy = FontPenLoc.y - y;
        // FontSetCursor has placed the line as if unrotated. Its offset from (x, y) is turned
        // here, so justification works along the slanted baseline.
        FontPenLoc.x = x + c * dx - s * dy;
        FontPenLoc.y = y - (s * dx + c * dy);
        DrawBegin(PRIM_QUAD);
        uint8_t prev = 0;
        for (const char* p = line; *p && *p != '\n'; ++p) {
            const uint8_t ch = uint8_t(*p);
            if (prev) {
                const float k = FontGetKerning(ch, prev);
                // Pulls the pen back along the baseline, not just in x.
                FontPenLoc.x -= c * k;
                FontPenLoc.y += s * k;
            }
            FontDrawRotChar(ch, radang);
            prev = ch;
        }
        DrawEnd();
        // The next line lies at right angles to the baseline: straight down at angle 0, to the
        // right at a quarter turn.
        x += s * FontCharHeight();
        y += c * FontCharHeight();
    }
}

// Reads up to a space, hyphen, newline or backslash and returns the length without that delimiter,
// which is 0 if the text starts with one. The returned length and width cover the whole word even
// when the buffer holds just part of it.
int32_t FontGetWord(const char* str, char* word, float* wordWidth, uint32_t wordSize) {
    int32_t n = 0;
    float width = 0.0f;
    uint8_t prev = 0;
    for (; str[n] && str[n] != ' ' && str[n] != '-' && str[n] != '\n' && str[n] != '\\'; ++n) {
        const uint8_t c = uint8_t(str[n]);
        if (word && uint32_t(n) + 1 < wordSize) word[n] = char(c);
        // A '|' counts towards the length but has no width.
        if (c != '|') width += FontCharWidth(c);
        if (prev) width -= FontGetKerning(c, prev);
        prev = c;
    }
    // A word of 70 characters in a buffer of 64 is ended at index 63; a shorter one right behind
    // its last character.
    if (word && wordSize) word[uint32_t(n) < wordSize ? n : wordSize - 1] = 0;
    if (wordWidth) *wordWidth = width;
    return n;
}

// The result lives in a static buffer: the next call overwrites it, and it must not be freed. Text
// of 1024 bytes or more gives an empty string and 0 lines, while text that outgrows the buffer
// through added newlines is cut short.
char* FontWordWrapStringMetaNoAlloc(const char* str, float width, int32_t* numLines, int bCutLongWords) {
    static char buffer[FONT_WRAP_BUFFER_SIZE];
    buffer[0] = 0;
    int32_t lines = 0;
    if (str && std::strlen(str) < FONT_WRAP_BUFFER_SIZE) {
        Output out{buffer, sizeof buffer};
        lines = Wrap(str, width, bCutLongWords != 0, out);
    }
    if (numLines) *numLines = lines;
    return buffer;
}

// Returns a new buffer that the caller owns. Words wider than the line are left whole. NULL text
// gives an empty string with 0 lines; if the allocation fails, the result is NULL and `numLines`
// is not written.
char* FontWordWrapStringMeta(const char* str, float width, int32_t* numLines) {
    const size_t length = str ? std::strlen(str) : 0;
    // Each line adds at most one newline; there are no more lines than characters.
    const uint32_t cap = uint32_t(2 * length + 2);
    auto* buffer = static_cast<char*>(QorAlignedMalloc(cap, 32, "Malloc", "Font", __LINE__));
    if (!buffer) return nullptr;
    buffer[0] = 0;
    Output out{buffer, cap};
    const int32_t lines = str ? Wrap(str, width, false, out) : 0;
    if (numLines) *numLines = lines;
    return buffer;
}
