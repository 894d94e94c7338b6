/*
 * Paints the game's UI art from a folder of YAML descriptions and packs it as chunks into named
 * archives. UiArtBuild reads the files in sorted order through ReadFile, which rasterises shapes
 * and labels into RGBA images, encodes them and appends the chunks to the archive they name. What
 * was made is noted in one Built record shared by the files, so duplicates show up across files.
 * The tables below list what the game asks for, and UiArtBuild checks them against that record
 * once the last file is read. Errors in a description travel as YamlError and come back as a false
 * result with a message.
 */
#include "tools/lib/UiArt.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "GameTables.h"
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"
#include "tools/lib/FontBaker.h"
#include "tools/lib/YamlReader.h"

// Name, sprite count and archive. UiArtBuild compares the count exactly, since sprites are
// addressed by index: HUD_POF_V3 with 94 or 96 sprites is refused, as is the right set placed in
// another archive.
const UiArtSpriteSetNeed UI_ART_SPRITE_SETS[8] = {
    {"HUD_POF_V3", 95, UI_ART_RESIDENT_ARCHIVE},   {"GENPOP_POF_V4", 7, UI_ART_GENPOP_ARCHIVE},
    {"LOAD0_POF", 9, UI_ART_RESIDENT_ARCHIVE},     {"INGAMEMENU", 6, UI_ART_RESIDENT_ARCHIVE},
    {"MENUSCROLLBAR", 3, UI_ART_RESIDENT_ARCHIVE}, {"MARQUEE", 9, UI_ART_RESIDENT_ARCHIVE},
    {"OPTIONS1", 3, UI_ART_RESIDENT_ARCHIVE},      {"GENPOP1", 8, UI_ART_GENPOP_ARCHIVE}};
// Held to the same rule as the sets above; UiArtBuild joins both tables before checking.
const UiArtSpriteSetNeed UI_ART_STORY_SPRITE_SETS[1] = {{"STORYHUB1", 13, UI_ART_RESIDENT_ARCHIVE}};
// These have to be in the resident archive; a copy in another archive does not satisfy the check.
const char* const UI_ART_TEXTURES[19] = {
    "HUD_FILLSTRIPES", "WII_ICONS_BASE",   "WII_ICONS_CC",     "WII_ICONS_GC", "IGSHAREDART_IDB",
    "CHEVRON",         "LOADINGBG",        "VIGNETTE2",        "FOOTER_RAY",   "ICON_320",
    "ICON_320_WHITE",  "INTERFACELOADRI2", "INTERFACELOADRI5", "INTERFACELOADRI8", "EX_PLAYER1V1_I45",
    "WIIREMOTE",       "CAP_ARROW",        "HEXGRID",          "STRIPE"};
// Fonts are checked by name alone, whichever archive they were put in. The icon font is also
// checked for its icon codes.
const char* const UI_ART_FONTS[5] = {"EUROSTILE14", "EUROSTILE22", "EUROSTILE16", "EUROSTILE26", UI_ART_ICON_FONT};
// Looked for in the post-game archive. A texture that the resident archive holds too needs a copy
// here, for instance through its `alsoIn` key.
const char* const UI_ART_POSTGAME_TEXTURES[18] = {
    "BLUE",        "RED",       "GREEN",         "YELLOW",          "MENU_DIVIDER",    "WINNER_ENG",
    "LOSER_ENG",   "BROWN_STAR", "BRONZE_STAR",  "SILVER_STAR",     "GOLD_STAR",       "SUPER_STAR",
    "ICON_FINALIZE", "IGSHAREDART_ID4", "FULL_STAR", "STAR_MEDAL_WHITE", "PGS_BG",      "FOG2"};
// The names are prefixes: UiPictureChunks adds a tile digit, so COACHTIPS00_ becomes the chunks
// COACHTIPS00_0 to COACHTIPS00_5.
const UiArtPictureNeed UI_ART_PICTURES[4] = {{"COACHTIPS00_", "DATA/DLOAD00.WAD"},
                                             {"COACHTIPS01_", "DATA/DLOAD01.WAD"},
                                             {"STORYLOCKER00_", "DATA/DLOAD02.WAD"},
                                             {"STORYLOCKER01_", "DATA/DLOAD03.WAD"}};

// The last name starts with one backslash, written doubled in the literal. The lookup is an exact
// string match, so the description has to carry the backslash as well.
const char* const UI_ART_FRONTEND_FONTS[3] = {"EUROSTILE20", "EUROSTILE30", "\\EUROSTILE24"};
// Each row joins a screen's texture names, how many there are, and the screen's own archive. The
// check also accepts a texture from the front end's or the resident archive.
const UiArtScreenTable UI_ART_SCREEN_TABLES[2] = {
    {g_DuelcastTextureNames, kDuelcastTextures, UI_ART_DUELCAST_ARCHIVE},
    {g_AscentiaTextureNames, kAscentiaTextures, UI_ART_ASCENTIA_ARCHIVE}};
const char* const UI_ART_CREDITS_FONTS[3] = {"EUROSTILE40", "EUROSTILE30", "EUROSTILE18"};
const char* const UI_ART_ASCENTIA_FONTS[2] = {"EUROSTILE22", "EUROSTILE24"};
// The position is the player select cell: ReadFile pairs entry i with PlayerSelectIndex[i] and
// with cells[i]. Moving a name here gives another wrestler's picture to that texture, with no
// error raised.
const char* const UI_ART_SELECT_PORTRAITS[32] = {
    "CHARACTERRT_I93", "CHARACTERRT_I8D", "CHARACTERRT_I7B", "CHARACTERRT_I91", "CHARACTERRT_I81", "CHARACTERRT_I83",
    "CHARACTERRT_I77", "CHARACTERRT_I73", "CHARACTERRT_RAN", "CHARACTERRT_I97", "CHARACTERRT_IA5", "CHARACTERRT_I9D",
    "CHARACTERRT_IAB", "CHARACTERRT_I99", "CHARACTERRT_IA1", "CHARACTERRT_IAD", "CHARACTERRT_I7F", "CHARACTERRT_I8F",
    "CHARACTERRT_I89", "CHARACTERRT_I87", "CHARACTERRT_I8B", "CHARACTERRT_I85", "CHARACTERRT_I7D", "CHARACTERRT_I79",
    "CHARACTERRT_I95", "CHARACTERRT_I9F", "CHARACTERRT_IAF", "CHARACTERRT_IA9", "CHARACTERRT_I9B", "CHARACTERRT_IB1",
    "CHARACTERRT_IA7", "CHARACTERRT_IA3"};

// The list is put together on the first call and kept for the life of the program, so references
// to it and c_str() pointers into it stay valid. UiArtBuild relies on that when it collects raw
// pointers. A name added here becomes a texture the descriptions must make in the front end's
// archive.
const std::vector<std::string>& UiArtFrontEndTextures() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            // The start screen's logo.
            "FE_START_I11",
            // Controller select.
            "STN_ICON_HOLDER", "ERR_ICON_HOLDER", "ICONHOLDERGREEN", "ICONHOLDERYELLW", "ICON_PLAYER", "ICON_COMPUTER",
            "WINDOWLARGETPBL", "WINDOWLARGEBTBL", "WINDOWLARGETPRD", "WINDOWLARGEBTRD", "WINDOW_TOP_BLU", "WINDOW_BOT_BLU",
            "WINDOW_TOP_RED", "WINDOW_BOT_RED", "WINDOW_TOP_GRN", "WINDOW_BOT_GRN", "WINDOW_TOP_YLW", "WINDOW_BOT_YLW",
            "PS2UNASSIGNEDSM", "RN_CONTROLLER", "RN_WHITE", "CL_CONTROLLER", "CL_WHITE", "GC_CONTROLLER", "GC_WHITE",
            "PS2_UNASSIGNED", "ARROW_IMG", "SHARED_ART_ICF", "SHARED_ART_ID1", "SHARED_ART_ID3", "SHARED_ART_ID5",
            // Arena select (the logos follow from the arenas' table).
            "ARENA_001_THUMB", "ARENA_004_THUMB", "ARENA_003_THUMB", "ARENA_006_THUMB", "ARENA_002_THUMB",
            "ARENA_005_THUMB", "NAME_SHADING", "HALFTONE_CORNER", "YELLOWSTRIPENEW", "IGSHAREDART_I6F",
            "B_POP_UP_CORNER", "BLUE_HOR_EDGE", "BPOPUPVERTFILL", "MENU_DIVIDER_Y", "MOVIE_LOCK", "YELLOW_RADIAL",
            // The main menu's menus.
            "ICON_HOLDER", "IGSHAREDART_I29", "IGSHAREDART_I2B", "MENU_BASE", "SELECTINHGHLGHT", "MENU_BASE_RED",
            "ICON_EXHIBITION", "ICON_CREATEMODE", "ICON_OPTIONS", "ICON_EXTRAS", "ICONXHBTNSTNDRD", "ICNXHBTNTRNDTGT",
            "ICONEXHBTNSTLCG", "ICONEXHBTNLMNTN", "ICONCREATEMODHR", "ICONCREATEMODDT", "ICONCREATEMDDLT",
            "ICONONLINEOVRLL", "ICONPTNSSNDPTNS", "ICONOPTIONSGMPL", "ICONOPTNSCNTRLS", "ICNPTNSSNDPTNSM",
            "ICNPTNSSNDPTNSS", "ICNPTNSSNDPTNSC", "ICNPTNSSNDPTNS0", "ICNPTNSGMPLKNCK", "ICNPTNSGMPLSBTT",
            "ICNPTNSGMPLNTRN", "ICNP_INGAMEHELP", "ICONEXTRASCRDTS", "ICONEXTRSCHTCDS", "ICONXTRSNLCKBLS",
            "ICNXHBTNSTNDR11", "ICNXHBTNSTNDRDT", "ICNXHBTNSTNDRD4", "ICNXHBTNSTNDRDH",
            // The transition, the keyboard and the sound options.
            "WIPE_IMG", "IGSHAREDART_IEA", "KEYS", "SLIDER_BG", "ICONHOLDERSLCTD",
            // Player select (the cells' portraits follow).
            "CHARACTERRT_IB4", "SHARED_ART_IAA", "READY_WHITE", UI_ART_SELECT_LOCKED_PORTRAIT, "GLARE", "DUELCASTBGVS",
            "CHARSELBLUBRFLL", "CHARSELBLUEBRCP", "CHARSELREDBRFLL", "CHARSELREDBARCP", "CHARSELGRNBRFLL",
            "CHARSELGRENBRCP", "CHARSELLLWBRFLL", "CHARSELYLLWBRCP", "TRUSS_LIT", "THUMBNAILGRADNT", "FOG1",
            "LEGENDS_BADGE", "SUPERSTARSBADGE", "TAG_TEAM_BADGE", "ICON_ACROBAT", "ICON_BIGMAN", "ICON_BRAWLER",
            "ICON_GRAPPLER", "CL_ACRO_WHITE", "CL_BIGM_WHITE", "CL_BRAW_WHITE", "CL_GRAP_WHITE", "CHARSELTMCLRFLL",
            "SEL_ICON_HOLDER", "QV_SLIDE_ARROW", "SUB_WINDOW_SIDE", "SUBWINDOWCENTER"};
        // Arenas count from 1, so slot 0 of the logo table is left out and the last index is
        // ARENA_COUNT itself.
        for (int arena = 1; arena <= ARENA_COUNT; ++arena) n.push_back(ArenaLogoTextureNames[arena]);
        for (const char* icon : {MAIN_MENU_ICON_ASCENTIA, MAIN_MENU_ICON_DUELCAST, EXHIBITION_ICON_BRAKMOR}) n.push_back(icon);
        // This covers cells without a label too. ReadFile paints no portrait for those, so a
        // `textures` entry has to supply them or the check fails.
        for (const char* portrait : UI_ART_SELECT_PORTRAITS) n.push_back(portrait);
        return n;
    }();
    return names;
}

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int SAMPLES = 4;  // per side of a pixel

// Blends `color` over the texel with `coverage` (0 to 1) of its alpha.
void Blend(uint32_t& dst, uint32_t color, float coverage) {
    // Colours are 0xRRGGBBAA with straight alpha, not premultiplied. Half coverage of opaque blue
    // 0x0000FFFF over opaque red 0xFF0000FF gives a = 0.5 and an output alpha of 1; red and blue
    // both come to 127.5, rounded to 128, so the texel becomes 0x800080FF.
    const float a = float(color & 0xFF) / 255.0f * coverage;
    // Leaving here keeps the texel as it was, and also keeps outA above zero for the division
    // below.
    if (a <= 0.0f) return;
    const float da = float(dst & 0xFF) / 255.0f;
    const float outA = a + da * (1.0f - a);
    uint32_t out = 0;
    // Shifts 24, 16 and 8 are red, green and blue; alpha, in the low byte, is added after the
    // loop.
    for (int shift = 24; shift >= 8; shift -= 8) {
        const float s = float((color >> shift) & 0xFF), d = float((dst >> shift) & 0xFF);
        // Dividing by outA takes the alpha back out of the mixed colour. Over a clear texel da is
        // 0 and the result is exactly the new colour, so a clear background's own colour does not
        // tint what is painted on it.
        const float c = (s * a + d * da * (1.0f - a)) / outA;
        out |= uint32_t(std::lround(std::clamp(c, 0.0f, 255.0f))) << shift;
    }
    dst = out | uint32_t(std::lround(outA * 255.0f));
}

// Paints every pixel of the box [x0, x1) x [y0, y1) by the share of its samples `inside` holds for.
template <class Inside>
void Cover(UiImage& image, float x0, float y0, float x1, float y1, uint32_t color, Inside inside) {
    // The box is rounded outwards so that partly covered border pixels are tested, then cut to the
    // image. A shape wholly outside leaves the loops empty. Because of the rounding, `inside` must
    // test the shape's exact edges itself.
    const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(int(image.width), int(std::ceil(x1))), iy1 = std::min(int(image.height), int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 along each side of the pixel. A
            // rectangle whose left edge is at x = 10.5 catches two of the four columns of pixel
            // 10, which is 8 hits of 16 and a coverage of 0.5.
            int hits = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx)
                    if (inside(float(x) + (float(sx) + 0.5f) / SAMPLES, float(y) + (float(sy) + 0.5f) / SAMPLES)) ++hits;
            // One blend per pixel with the summed share. Blending sample by sample would build up
            // a different alpha.
            if (hits) Blend(image.texels[size_t(y) * image.width + size_t(x)], color, float(hits) / (SAMPLES * SAMPLES));
        }
}

struct Point {
    float x, y;
};

// `poly` needs at least one point, since the first one seeds the bounding box. The outline is
// closed from the last point to the first, and its direction does not matter.
void FillPolygon(UiImage& image, const std::vector<Point>& poly, uint32_t color) {
    float x0 = poly[0].x, x1 = poly[0].x, y0 = poly[0].y, y1 = poly[0].y;
    for (const Point& p : poly) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Cover(image, x0, y0, x1, y1, color, [&](float px, float py) {
        bool in = false;
        // j trails i by one and starts at the last point, so the closing edge is tested like the
        // others.
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const Point &a = poly[i], &b = poly[j];
            // Even-odd rule: a sample is inside when a ray to its right crosses an odd number of
            // edges. The first comparison is true just for edges that pass through the sample's
            // height, so a horizontal edge never reaches the division by b.y - a.y.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    });
}

}  // namespace

// The near edges are included and the far ones left out, so rectangles that share an edge claim no
// sample twice. A zero or negative width or height paints nothing.
void UiFillRect(UiImage& image, float x, float y, float w, float h, uint32_t color) {
    Cover(image, x, y, x + w, y + h, color,
          [&](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void UiFillDisc(UiImage& image, float cx, float cy, float radius, uint32_t color) {
    Cover(image, cx - radius, cy - radius, cx + radius, cy + radius, color, [&](float px, float py) {
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) < radius * radius;
    });
}

void UiFillRing(UiImage& image, float cx, float cy, float radius, float width, uint32_t color) {
    // A ring as wide as its radius or wider becomes a full disc. Without the clamp, radius 5 and
    // width 8 would give an inner radius of -3, whose square would still cut a hole of radius 3.
    const float inner = std::max(0.0f, radius - width);
    Cover(image, cx - radius, cy - radius, cx + radius, cy + radius, color, [&](float px, float py) {
        const float d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
        return d < radius * radius && d >= inner * inner;
    });
}

// Angles are in degrees. At angle 0 the first tip points up, and a growing angle turns the star
// clockwise, because y runs down the image. `points` must be at least 1 or the polygon would be
// empty; the descriptions are held to 3 to 32.
void UiFillStar(UiImage& image, float cx, float cy, float outer, float inner, int points, float angle,
                uint32_t color) {
    std::vector<Point> poly;
    for (int i = 0; i < 2 * points; ++i) {
        const float r = (i % 2) ? inner : outer;
        // Tips and notches alternate in steps of half a point: five points give ten corners 36
        // degrees apart, the even ones at the outer radius.
        const float a = (angle - 90.0f) * PI / 180.0f + float(i) * PI / float(points);
        poly.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    FillPolygon(image, poly, color);
}

// p holds three x, y pairs, in either winding.
void UiFillTriangle(UiImage& image, const float p[6], uint32_t color) {
    FillPolygon(image, {{p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}}, color);
}

// `angle` is the direction the stripes repeat in, so 0 gives upright stripes, and a positive
// `shift` then moves them right. The rectangle stays put while the pattern moves within it.
void UiFillStripes(UiImage& image, float x, float y, float w, float h, float width, float gap, float angle,
                   float shift, uint32_t color) {
    const float c = std::cos(angle * PI / 180.0f), s = std::sin(angle * PI / 180.0f);
    const float period = width + gap;
    // Guards the division by the period below.
    if (period <= 0.0f) return;
    Cover(image, x, y, x + w, y + h, color, [&](float px, float py) {
        if (px < x || px >= x + w || py < y || py >= y + h) return false;
        // The sample's distance from the rectangle's corner, measured across the stripes. A stripe
        // starts wherever this is a multiple of the period.
        const float u = (px - x) * c + (py - y) * s - shift;
        // Floor keeps the remainder between 0 and the period for negative distances too. With
        // width 4 and gap 6, u = -3 gives m = 7, which is gap; std::fmod would give -3, pass the
        // test below and paint there.
        const float m = u - period * std::floor(u / period);
        return m < width;
    });
}

// ---- Labels ----

struct UiLabeler::Impl {
    // Both handles stay null until Open. The face belongs to the library, which sets the order in
    // which the destructor lets them go.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

UiLabeler::UiLabeler() : m_Impl(new Impl) {}

UiLabeler::~UiLabeler() {
    // The face goes first: FT_Done_FreeType also destroys the library's open faces, so the other
    // order would hand FT_Done_Face a dead handle.
    if (m_Impl->face) FT_Done_Face(m_Impl->face);
    if (m_Impl->lib) FT_Done_FreeType(m_Impl->lib);
}

// May be called again to change fonts: the library is started once and the previous face is
// released first. After a failure there is no face, and Draw paints nothing. `error` must not be
// null.
bool UiLabeler::Open(const std::string& ttfPath, std::string* error) {
    if (!m_Impl->lib && FT_Init_FreeType(&m_Impl->lib)) {
        *error = "FreeType would not start";
        return false;
    }
    if (m_Impl->face) FT_Done_Face(m_Impl->face), m_Impl->face = nullptr;
    // FreeType returns nonzero on failure. Face index 0 is the first face in the file.
    if (FT_New_Face(m_Impl->lib, ttfPath.c_str(), 0, &m_Impl->face)) {
        // Leaves no handle behind for Draw or the destructor to use.
        m_Impl->face = nullptr;
        *error = "cannot read the font " + ttfPath;
        return false;
    }
    return true;
}

// Works in two passes: the first renders the glyphs and adds up the line's width, the second
// paints them, since the starting point of centred text is not known until the width is. (cx, cy)
// is the middle of the line and `height` the height of its capitals.
void UiLabeler::Draw(UiImage& image, const std::string& text, float cx, float cy, float height, uint32_t color) {
    FT_Face face = m_Impl->face;
    // A height of zero or less is an ordinary case: a label with a negative `grow` can shrink away
    // in later frames.
    if (!face || text.empty() || height <= 0.0f) return;
    // Capitals stand about 0.73 of the em in the sans fonts used here.
    FT_Set_Pixel_Sizes(face, 0, std::max(1u, uint32_t(std::lround(height / 0.73f))));
    // A copy of one rendered glyph: `x` is its left side from the start of the line, `top` the
    // distance from the baseline up to its first row, and `coverage` its w * h alpha bytes without
    // row padding. The copy is needed because FreeType renders the next character into the same
    // slot.
    struct Glyph {
        int x, top;
        uint32_t w, h;
        std::vector<uint8_t> coverage;
    };
    std::vector<Glyph> glyphs;
    int pen = 0;
    // The text is taken byte by byte as character codes, so a UTF-8 sequence would count as
    // several characters.
    for (unsigned char ch : text) {
        // A character that will not load is dropped and takes no space in the line.
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot g = face->glyph;
        Glyph out{pen + g->bitmap_left, g->bitmap_top, g->bitmap.width, g->bitmap.rows, {}};
        // Rows are read through `pitch`, which can be larger than the width, and stored tightly.
        for (uint32_t y = 0; y < out.h; ++y)
            for (uint32_t x = 0; x < out.w; ++x) out.coverage.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
        glyphs.push_back(std::move(out));
        // Advances are in 1/64 pixel: 640 moves the pen 10 pixels. Fractions are dropped.
        pen += int(g->advance.x >> 6);
    }
    const int left = int(std::lround(cx - float(pen) / 2.0f));
    // The baseline lies half a capital's height below the centre. With cy = 50 and height = 22 it
    // falls on 61 and the capitals reach up to about 39; descenders hang below and do not shift
    // the line.
    const int baseline = int(std::lround(cy + height / 2.0f));
    for (const Glyph& g : glyphs)
        for (uint32_t y = 0; y < g.h; ++y)
            for (uint32_t x = 0; x < g.w; ++x) {
                // `top` counts upwards from the baseline while image rows count down, hence the
                // subtraction.
                const int tx = left + g.x + int(x), ty = baseline - g.top + int(y);
                // Text is clipped pixel by pixel, so a label may run over the image's edge.
                if (tx < 0 || ty < 0 || tx >= int(image.width) || ty >= int(image.height)) continue;
                Blend(image.texels[size_t(ty) * image.width + size_t(tx)], color, float(g.coverage[y * g.w + x]) / 255.0f);
            }
}

// ---- Chunks ----

std::vector<uint8_t> UiTextureBytes(const UiImage& image) {
    TimSpec tim;
    TimMapSpec map;
    // The texture gets a single map, at the image's full size.
    map.width = image.width;
    map.height = image.height;
    map.image = TileRgba8(image.texels, image.width, image.height);
    tim.maps.push_back(map);
    return TimBytes(tim);
}

namespace {

// The smallest power of two that is at least n, but not under 8: 5 gives 8, 64 stays 64 and 100
// gives 128.
uint32_t PowerOfTwo(uint32_t n) {
    uint32_t p = 8;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

// Packs the sprites into one atlas and appends two chunks of the same name, the texture and the
// sprite table. The table follows the order of `sprites`, whatever order they were packed in,
// because the game's sprite numbers are these indices.
void UiSpriteSetChunks(const std::string& name, const std::vector<UiImage>& sprites, std::vector<WadChunk>* out) {
    // Texels left clear on each side of a sprite. Neighbours end up at least 4 apart, which keeps
    // texture filtering at one sprite's edge from picking up the next.
    constexpr uint32_t PAD = 2;
    // Shelves, tallest sprites first, in the power-of-two width (up to the largest texture side) that
    // gives the smallest atlas.
    std::vector<size_t> order(sprites.size());
    // Indices are sorted, not the sprites, so positions can be written back under the original
    // numbers. The stable sort keeps equal heights in input order, so the same input gives the
    // same atlas.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sprites[a].height > sprites[b].height; });
    std::vector<uint32_t> px(sprites.size()), py(sprites.size());
    uint32_t minWidth = 8;
    // Wide enough for the widest sprite with its padding, so a sprite alone on a shelf fits at the
    // widths tried below.
    for (const UiImage& s : sprites) minWidth = std::max(minWidth, PowerOfTwo(s.width + 2 * PAD));
    // Lays the sprites out left to right on shelves for atlas width w, stores each one's corner
    // inside its padding, and returns the height needed, rounded up to a power of two.
    auto pack = [&](uint32_t w, std::vector<uint32_t>* xs, std::vector<uint32_t>* ys) {
        uint32_t x = 0, y = 0, shelf = 0;
        for (size_t i : order) {
            const uint32_t sw = sprites[i].width + 2 * PAD, sh = sprites[i].height + 2 * PAD;
            // Starts a new shelf below when the sprite does not fit. At w = 64, sprites 20 wide
            // take 24 with padding: two stand at 0 and 24, and the third would end at 72, so it
            // opens the next shelf.
            if (x + sw > w) x = 0, y += shelf, shelf = 0;
            (*xs)[i] = x + PAD, (*ys)[i] = y + PAD;
            x += sw;
            // A shelf is as tall as its tallest sprite.
            shelf = std::max(shelf, sh);
        }
        return PowerOfTwo(y + shelf);
    };
    uint32_t width = 0, height = 0;
    // `!width` makes the loop run once even if the narrowest possible width is already over 1024,
    // so there is a layout to use afterwards.
    for (uint32_t w = minWidth; w <= 1024 || !width; w *= 2) {
        std::vector<uint32_t> xs(sprites.size()), ys(sprites.size());
        const uint32_t h = pack(w, &xs, &ys);
        const bool fits = h <= 1024;
        // The first layout is taken as it is. A later one replaces it if it fits in 1024 and
        // either the present one is too tall or the area is strictly smaller. Three 60 x 60
        // sprites need 64 x 256, 128 x 128 or 256 x 64, equal areas, so the first and narrowest
        // stays. The products are 64-bit so that they cannot wrap.
        if (!width || (fits && (height > 1024 || uint64_t(w) * h < uint64_t(width) * height))) {
            width = w, height = h, px = std::move(xs), py = std::move(ys);
        }
    }
    // Padding and unused space stay at alpha 0.
    UiImage atlas(width, height, 0xFFFFFF00u);
    SprSpec spr;
    spr.textures = {name};
    for (size_t i = 0; i < sprites.size(); ++i) {
        const UiImage& s = sprites[i];
        // Texels are copied rather than blended, so the sprite's alpha reaches the atlas
        // unchanged.
        for (uint32_t sy = 0; sy < s.height; ++sy)
            for (uint32_t sx = 0; sx < s.width; ++sx)
                atlas.texels[size_t(py[i] + sy) * width + px[i] + sx] = s.At(sx, sy);
        // The far coordinates are the sprite's outer edge, not its last texel: a sprite 60 wide at
        // x = 2 in a 256-wide atlas runs from 2/256 to 62/256.
        const float u0 = float(px[i]) / float(width), v0 = float(py[i]) / float(height);
        const float u1 = float(px[i] + s.width) / float(width), v1 = float(py[i] + s.height) / float(height);
        SprSprite sprite;
        // Corners go round from top left: top right, bottom right, bottom left.
        sprite.uv = {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
        spr.sprites.push_back(sprite);
    }
    // The sprite table refers to the texture by name, so both chunks have to carry the same one.
    out->push_back({name, "TIM", UiTextureBytes(atlas)});
    out->push_back({name, "SPR", SprBytes(spr)});
}

// Tiles lie in rows of three, numbered from the top left, with columns starting at 0, 256 and 512.
// Tile 4 is in column 1, so its x = 10 is picture column 266.
uint32_t UiPictureX(int tile, uint32_t x) { return uint32_t(tile % 3) * 256 + x; }

// The last column is half as wide, which makes 256 + 256 + 128 = 640.
uint32_t UiPictureTileWidth(int tile) { return tile % 3 == 2 ? 128 : 256; }

// The second row of tiles starts at 256 and would run to 511, past the 480 rows of the picture.
// The clamp repeats the last row there: tile 3, y = 250 reads row 479 instead of 506.
uint32_t UiPictureY(int tile, uint32_t y) { return std::min<uint32_t>(uint32_t(tile / 3) * 256 + y, 479); }

// Cuts the picture into six textures named with the digits 0 to 5 after `name`. The tiles keep
// power-of-two sides although the picture has none.
void UiPictureChunks(const std::string& name, const UiImage& picture, std::vector<WadChunk>* out) {
    for (int tile = 0; tile < 6; ++tile) {
        const uint32_t width = UiPictureTileWidth(tile);
        UiImage t(width, 256);
        for (uint32_t y = 0; y < 256; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                // Clamping to the picture's own sides lets a smaller one through with its last
                // column and row stretched out. The picture must not be empty, as width - 1 would
                // wrap.
                const uint32_t sx = std::min(UiPictureX(tile, x), picture.width - 1);
                const uint32_t sy = std::min(UiPictureY(tile, y), picture.height - 1);
                t.texels[size_t(y) * width + x] = picture.At(sx, sy);
            }
        out->push_back({name + std::to_string(tile), "TIM", UiTextureBytes(t)});
    }
}

// Finds the archive by its exact path or adds an empty one with both flags off. The reference
// points into the vector, so a later call that adds an archive can invalidate it; finish with one
// archive before asking for another.
UiArtArchive& UiArtArchiveFor(std::vector<UiArtArchive>& archives, const std::string& path) {
    for (UiArtArchive& a : archives)
        if (a.path == path) return a;
    archives.push_back({path, false, false, {}});
    return archives.back();
}

// ---- The descriptions ----

namespace {

// What the shapes are read from and their labels painted with.
struct Painter {
    // Both are borrowed. A Painter is made in place for one call and must not outlive the reader
    // or the labeler.
    const YamlReader& in;
    UiLabeler& labels;
};

// Reads a list of exactly `count` numbers, each between -4096 and 4096. As elsewhere in the
// reading code, what follows a Fail relies on it not returning: callers index the result without
// looking at its size.
std::vector<float> Numbers(const YamlReader& in, const YAML::Node& node, size_t count, const std::string& what) {
    if (!node.IsSequence() || node.size() != count)
        in.Fail(node, what + " must be a list of " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (const YAML::Node& n : node) out.push_back(in.Float(n, -4096.0f, 4096.0f, what));
    return out;
}

// The key is required and holds 0xRRGGBBAA, so an opaque colour has to end in FF.
uint32_t Color(const YamlReader& in, const YAML::Node& shape) {
    return uint32_t(in.Int(in.Member(shape, "color"), 0, 0xFFFFFFFFll, "color"));
}

// The fallback is returned as it is; the range applies to values from the file.
float OptFloat(const YamlReader& in, const YAML::Node& node, const char* key, float fallback) {
    const YAML::Node n = in.Optional(node, key);
    return n ? in.Float(n, -4096.0f, 4096.0f, key) : fallback;
}

// Paints frame `frame` of the shapes over the image. Per frame a shape turns by `spin` degrees (about
// the image's centre, or its own for stars), moves by `shift` pixels, grows by `grow` and loses `fade`
// of its alpha.
void PaintShapes(const Painter& p, const YAML::Node& shapes, UiImage& image, int frame) {
    const YamlReader& in = p.in;
    if (!shapes) return;
    if (!shapes.IsSequence()) in.Fail(shapes, "shapes must be a list");
    // The changes grow in step with the frame number, so frame 0 shows a shape just as written.
    // Textures, pictures and portraits are painted as frame 0.
    const float f = float(frame);
    for (const YAML::Node& s : shapes) {
        if (!s.IsMap()) in.Fail(s, "a shape must be a map");
        uint32_t color = Color(in, s);
        const float spin = OptFloat(in, s, "spin", 0.0f) * f, shift = OptFloat(in, s, "shift", 0.0f) * f;
        const float grow = OptFloat(in, s, "grow", 0.0f) * f, fade = OptFloat(in, s, "fade", 0.0f) * f;
        // With fade 0.25 an opaque colour has alpha 255 at frame 0, 128 at frame 2 and 0 at frame
        // 4. The clamp holds it at 0 from there on, where the product turns negative.
        if (fade != 0.0f) {
            const float a = std::clamp(float(color & 0xFF) * (1.0f - fade), 0.0f, 255.0f);
            color = (color & 0xFFFFFF00u) | uint32_t(std::lround(a));
        }
        // The first key found in this order decides the shape, so a map with both `rect` and
        // `disc` paints the rectangle. `spin` enters into stars, triangles and stripes.
        if (const YAML::Node n = in.Optional(s, "rect")) {
            const auto v = Numbers(in, n, 4, "rect");
            // `shift` moves along x, and `grow` widens the rectangle to the right while its left
            // edge and height stay.
            UiFillRect(image, v[0] + shift, v[1], v[2] + grow, v[3], color);
        } else if (const YAML::Node n = in.Optional(s, "disc")) {
            const auto v = Numbers(in, n, 3, "disc");
            UiFillDisc(image, v[0] + shift, v[1], v[2] + grow, color);
        } else if (const YAML::Node n = in.Optional(s, "ring")) {
            const auto v = Numbers(in, n, 4, "ring");
            UiFillRing(image, v[0] + shift, v[1], v[2] + grow, v[3], color);
        } else if (const YAML::Node n = in.Optional(s, "star")) {
            const auto v = Numbers(in, n, 5, "star");
            if (v[4] < 3 || v[4] > 32) in.Fail(n, "a star has 3 to 32 points");
            // The inner radius grows in the same ratio as the outer, which keeps the star's form:
            // radii 20 and 10 with a growth of 4 become 24 and 12. The floor of 1 avoids dividing
            // by a zero outer radius.
            UiFillStar(image, v[0] + shift, v[1], v[2] + grow, v[3] + grow * v[3] / std::max(v[2], 1.0f), int(v[4]),
                       OptFloat(in, s, "angle", 0.0f) + spin, color);
        } else if (const YAML::Node n = in.Optional(s, "triangle")) {
            auto v = Numbers(in, n, 6, "triangle");
            const float cx = float(image.width) / 2, cy = float(image.height) / 2;
            const float c = std::cos(spin * PI / 180.0f), sn = std::sin(spin * PI / 180.0f);
            float pts[6];
            // Corners are turned about the image's centre first and shifted afterwards, so the
            // shift stays horizontal whatever the spin.
            for (int i = 0; i < 3; ++i) {
                const float dx = v[2 * i] - cx, dy = v[2 * i + 1] - cy;
                pts[2 * i] = cx + dx * c - dy * sn + shift;
                pts[2 * i + 1] = cy + dx * sn + dy * c;
            }
            UiFillTriangle(image, pts, color);
        } else if (const YAML::Node n = in.Optional(s, "stripes")) {
            const auto v = Numbers(in, n, 4, "stripes");
            // The least width of 0.5 keeps the stripes' period above zero. The rectangle itself
            // stays fixed; spin and shift act on the pattern.
            UiFillStripes(image, v[0], v[1], v[2], v[3], in.Float(in.Member(s, "width"), 0.5f, 1024.0f, "width"),
                          in.Float(in.Member(s, "gap"), 0.0f, 1024.0f, "gap"), OptFloat(in, s, "angle", 0.0f) + spin,
                          shift, color);
        } else if (const YAML::Node n = in.Optional(s, "label")) {
            const std::string text = in.Text(n, "label");
            const auto c = Numbers(in, in.Member(s, "at"), 2, "at");
            // The lower bound applies to the written height. Growth is added after it and may take
            // the sum to zero or below, where Draw paints nothing.
            p.labels.Draw(image, text, c[0] + shift, c[1], in.Float(in.Member(s, "height"), 1.0f, 512.0f, "height") + grow,
                          color);
        } else {
            in.Fail(s, "unknown shape (rect, disc, ring, star, triangle, stripes or label)");
        }
    }
}

// Sides start at 1, so no empty image is made from a description.
std::pair<uint32_t, uint32_t> Size(const YamlReader& in, const YAML::Node& node, uint32_t maxSide) {
    const YAML::Node n = in.Member(node, "size");
    if (!n.IsSequence() || n.size() != 2) in.Fail(n, "size must be [width, height]");
    return {uint32_t(in.Int(n[0], 1, maxSide, "width")), uint32_t(in.Int(n[1], 1, maxSide, "height"))};
}

// Without a `background` the image starts as clear white, and the shapes go over it in the order
// they are listed.
UiImage Paint(const Painter& p, const YAML::Node& node, uint32_t w, uint32_t h, int frame) {
    const YAML::Node bg = p.in.Optional(node, "background");
    UiImage image(w, h, bg ? uint32_t(p.in.Int(bg, 0, 0xFFFFFFFFll, "background")) : 0xFFFFFF00u);
    PaintShapes(p, p.in.Optional(node, "shapes"), image, frame);
    return image;
}

// n & (n - 1) removes the lowest set bit: 64 leaves 0, 96 leaves 64. Zero is ruled out separately.
bool IsPowerOfTwo(uint32_t n) { return n && !(n & (n - 1)); }

// What has been made so far, filled by ReadFile over the whole folder. It serves both to refuse
// duplicates across files and, at the end, to check the needs tables.
struct Built {
    std::map<std::string, std::pair<uint32_t, std::string>> spriteSets;  // name -> sprite count, archive
    // name -> the archives holding it: one name may stand in archives that are never loaded together
    std::map<std::string, std::set<std::string>> textures;
    std::set<std::string> fonts;
    std::set<uint8_t> iconCodes;  // the codes the icon font draws
    std::map<std::string, std::string> pictures;  // name -> archive
    // Full texture names, PORTRAIT_ included, with the custom portrait among them.
    std::set<std::string> portraits;
};

// Reads one description file and appends its chunks in a fixed order: fonts, textures, sprite
// sets, pictures, portraits, select portraits. An error leaves by exception, with the chunks made
// up to then still in `archives`.
void ReadFile(const std::string& path, const std::string& ttf, UiLabeler& labels,
              const std::vector<std::string>& portraitNames, const std::vector<UiArtSelectCell>& cells,
              std::vector<UiArtArchive>& archives, Built& built) {
    YamlReader in(path);
    const YAML::Node root = in.Load();
    if (!root.IsMap()) in.Fail(root, "the file must be a map");
    // The default for the file's items; an item's own `archive` key takes its place.
    const std::string fileArchive = in.Text(in.Member(root, "archive"), "archive");
    const YAML::Node toc = in.Optional(root, "toc");
    // The flag is switched on and not off again, so one file asking for it is enough when several
    // share an archive.
    if (toc && in.Bool(toc, "toc")) UiArtArchiveFor(archives, fileArchive).toc = true;
    auto archiveOf = [&](const YAML::Node& item) -> UiArtArchive& {
        const YAML::Node a = in.Optional(item, "archive");
        return UiArtArchiveFor(archives, a ? in.Text(a, "archive") : fileArchive);
    };
    // A missing list gives a node with nothing to loop over, so the sections are optional.
    auto items = [&](const char* key) {
        const YAML::Node n = in.Optional(root, key);
        if (n && !n.IsSequence()) in.Fail(n, std::string(key) + " must be a list");
        return n;
    };
    // Checks the length of a name and nothing else; duplicates are looked for by the callers,
    // whose rules differ.
    auto claim = [&](const YAML::Node& at, const std::string& name, const std::string& kind, size_t maxLen) {
        if (name.empty() || name.size() > maxLen)
            in.Fail(at, kind + " name \"" + name + "\" must have 1 to " + std::to_string(maxLen) + " characters");
    };

    for (const YAML::Node& font : items("fonts")) {
        const std::string name = in.Text(in.Member(font, "name"), "name");
        claim(font, name, "font", 15);
        // insert reports false when the name is already there, which also catches a font from an
        // earlier file.
        if (!built.fonts.insert(name).second) in.Fail(font, "font " + name + " made twice");
        // Codes are recorded for the icon font alone, because UiArtBuild asks for its icons and no
        // other font's.
        if (name == UI_ART_ICON_FONT)
            if (const YAML::Node icons = in.Optional(font, "icons"); icons && icons.IsMap())
                for (const auto& icon : icons) built.iconCodes.insert(uint8_t(in.Int(icon.first, 0x80, 0xFF, "icon code")));
        // Maps a character code to the character drawn for it. Icons are added from 0x80 up, so
        // they leave the ASCII entries alone: code 0x80 with the text "A" draws the font's A at
        // 0x80.
        std::map<uint8_t, uint32_t> glyphs = AsciiGlyphs();
        if (const YAML::Node icons = in.Optional(font, "icons")) {
            if (!icons.IsMap()) in.Fail(icons, "icons must map character codes to texts");
            for (const auto& icon : icons) {
                const uint8_t code = uint8_t(in.Int(icon.first, 0x80, 0xFF, "icon code"));
                const std::string text = in.Text(icon.second, "icon text");
                // A character outside ASCII is several bytes in UTF-8 and already fails the size
                // test.
                if (text.size() != 1 || uint8_t(text[0]) < 0x20 || uint8_t(text[0]) > 0x7E)
                    in.Fail(icon.second, "an icon is drawn as one printable character");
                glyphs[code] = uint8_t(text[0]);
            }
        }
        BakedFont baked;
        std::string error;
        if (!BakeFont(ttf, uint32_t(in.Int(in.Member(font, "size"), 6, 96, "size")), name, glyphs, &baked, &error))
            in.Fail(font, error);
        UiArtArchive& a = archiveOf(font);
        a.chunks.push_back({name, "TIM", baked.tim});
        a.chunks.push_back({name, "FNT", baked.fnt});
    }
    for (const YAML::Node& tex : items("textures")) {
        const std::string name = in.Text(in.Member(tex, "name"), "name");
        claim(tex, name, "texture", 16);  // a chunk name fills its 16 bytes unterminated
        const auto [w, h] = Size(in, tex, 1024);
        if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) in.Fail(tex, "a texture's sides must be powers of two");
        UiArtArchive& a = archiveOf(tex);
        // Duplicates are judged per archive: one name may be made again for another archive, but
        // not twice in the same one.
        if (built.textures[name].count(a.path)) in.Fail(tex, "texture " + name + " made twice");
        a.chunks.push_back({name, "TIM", UiTextureBytes(Paint({in, labels}, tex, w, h, 0))});
        built.textures[name].insert(a.path);
        // The same texture in a second archive, for a screen that runs without the first one loaded.
        if (const YAML::Node also = in.Optional(tex, "alsoIn")) {
            // The chunk is copied before the second archive is looked up, because that lookup may
            // add an archive, move the vector's contents and leave `a` dangling.
            const WadChunk copy = a.chunks.back();
            UiArtArchive& b = UiArtArchiveFor(archives, in.Text(also, "alsoIn"));
            b.chunks.push_back(copy);
            built.textures[name].insert(b.path);
        }
    }
    for (const YAML::Node& set : items("spritesets")) {
        const std::string name = in.Text(in.Member(set, "name"), "name");
        claim(set, name, "sprite set", 15);
        if (built.spriteSets.count(name)) in.Fail(set, "sprite set " + name + " made twice");
        const uint32_t count = uint32_t(in.Int(in.Member(set, "count"), 1, 1024, "count"));
        std::vector<UiImage> sprites(count);
        std::vector<bool> made(count, false);
        const YAML::Node list = in.Member(set, "sprites");
        if (!list.IsSequence()) in.Fail(list, "sprites must be a list");
        for (const YAML::Node& s : list) {
            const int64_t index = in.Int(in.Member(s, "index"), 0, count - 1, "index");
            const YAML::Node framesNode = in.Optional(s, "frames");
            // The frames take consecutive numbers from `index` and have to stay within the set:
            // with count 8 and index 5 there is room for 3.
            const int64_t frames = framesNode ? in.Int(framesNode, 1, count - index, "frames") : 1;
            const auto [w, h] = Size(in, s, 512);
            for (int64_t f = 0; f < frames; ++f) {
                // Catches both a repeated index and a run of frames reaching into another sprite's
                // numbers.
                if (made[size_t(index + f)]) in.Fail(s, "sprite " + std::to_string(index + f) + " made twice");
                made[size_t(index + f)] = true;
                // The same shapes are painted again with the frame number, which is what makes the
                // run move.
                sprites[size_t(index + f)] = Paint({in, labels}, s, w, h, int(f));
            }
        }
        // Numbers nothing draws stay as small clear squares, so the indices after them keep their places.
        for (uint32_t i = 0; i < count; ++i)
            if (!made[i]) sprites[i] = UiImage(4, 4, 0xFFFFFF00u);
        UiArtArchive& a = archiveOf(set);
        UiSpriteSetChunks(name, sprites, &a.chunks);
        built.spriteSets[name] = {count, a.path};
    }
    for (const YAML::Node& pic : items("pictures")) {
        const std::string name = in.Text(in.Member(pic, "name"), "name");
        // One less than for fonts and sprite sets, since the tile digit is still to come:
        // STORYLOCKER00_ has 14 characters and its chunks 15.
        claim(pic, name, "picture", 14);
        if (built.pictures.count(name)) in.Fail(pic, "picture " + name + " made twice");
        UiArtArchive& a = archiveOf(pic);
        // The flag belongs to the archive, so it holds for whatever else is put there.
        a.packed = true;
        UiPictureChunks(name, Paint({in, labels}, pic, 640, 480, 0), &a.chunks);
        built.pictures[name] = a.path;
    }
    if (const YAML::Node portraits = in.Optional(root, "portraits")) {
        const auto [w, h] = Size(in, portraits, 256);
        if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) in.Fail(portraits, "a portrait's sides must be powers of two");
        const YAML::Node backgrounds = in.Member(portraits, "backgrounds");
        if (!backgrounds.IsSequence() || backgrounds.size() == 0) in.Fail(backgrounds, "backgrounds must be a list");
        // The picture's area: outside it every portrait stays clear (the panel's name runs beside it).
        std::vector<float> area = {0.0f, 0.0f, float(w), float(h)};
        // Given as x, y, width and height in the portrait's pixels; by default it is the whole
        // portrait.
        if (const YAML::Node n = in.Optional(portraits, "area")) area = Numbers(in, n, 4, "area");
        // Takes a copy and clears everything outside the area, the background included. It
        // therefore has to run after painting.
        const auto clip = [&](UiImage image) {
            for (uint32_t y = 0; y < image.height; ++y)
                for (uint32_t x = 0; x < image.width; ++x)
                    if (float(x) < area[0] || float(x) >= area[0] + area[2] || float(y) < area[1] ||
                        float(y) >= area[1] + area[3])
                        image.texels[size_t(y) * image.width + x] = 0;
            return image;
        };
        UiArtArchive& a = archiveOf(portraits);
        size_t n = 0;
        for (const std::string& shortName : portraitNames) {
            const std::string name = "PORTRAIT_" + shortName;
            // This test comes before the background is picked, so a repeated name does not use up
            // a colour.
            if (!built.portraits.insert(name).second) continue;  // rows sharing a short name share a portrait
            // PORTRAIT_ takes 9 of the 15 characters, which leaves 6 for the short name.
            claim(portraits, name, "portrait", 15);
            // Backgrounds go round in turn over the portraits made: with three colours the fourth
            // portrait gets the first again.
            UiImage image(w, h, uint32_t(in.Int(backgrounds[n++ % backgrounds.size()], 0, 0xFFFFFFFFll, "background")));
            PaintShapes({in, labels}, in.Optional(portraits, "shapes"), image, 0);
            a.chunks.push_back({name, "TIM", UiTextureBytes(clip(image))});
        }
        // Required once the section exists. It brings its own background and shapes, and shares
        // the size and area.
        const YAML::Node custom = in.Member(portraits, "custom");
        a.chunks.push_back({UI_ART_PORTRAIT_CUSTOM, "TIM", UiTextureBytes(clip(Paint({in, labels}, custom, w, h, 0)))});
        built.portraits.insert(UI_ART_PORTRAIT_CUSTOM);
    }
    // The player select cells' portraits: the common shapes, then the wrestler's body in his costume
    // colour and his number; cells without a wrestler are the descriptions' own textures.
    if (const YAML::Node select = in.Optional(root, "selectPortraits")) {
        const auto [w, h] = Size(in, select, 256);
        if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) in.Fail(select, "a portrait's sides must be powers of two");
        const YAML::Node backgrounds = in.Member(select, "backgrounds");
        if (!backgrounds.IsSequence() || backgrounds.size() == 0) in.Fail(backgrounds, "backgrounds must be a list");
        // Centre x, centre y and radius of the disc that stands for the body.
        const auto body = Numbers(in, in.Member(select, "body"), 3, "body");
        const YAML::Node number = in.Member(select, "number");
        const auto at = Numbers(in, in.Member(number, "at"), 2, "at");
        const float height = in.Float(in.Member(number, "height"), 1.0f, 256.0f, "height");
        const uint32_t numberColor = Color(in, number);
        UiArtArchive& a = archiveOf(select);
        for (size_t cell = 0; cell < std::size(UI_ART_SELECT_PORTRAITS); ++cell) {
            const e_player_idx wrestler = PlayerSelectIndex[cell];
            // An index outside the roster has no number, so by default its label is empty.
            const bool numbered = wrestler >= 1 && wrestler <= ROSTER_WRESTLER_COUNT;
            // The caller's cells come first. Past their end the label is the roster number on mid
            // grey, so an empty `cells` still gives a full set of numbered portraits.
            const UiArtSelectCell info =
                cell < cells.size() ? cells[cell] : UiArtSelectCell{numbered ? std::to_string(wrestler) : "", 0x808080};
            // An empty label, from either source, leaves the cell to the `textures` list.
            if (info.label.empty()) continue;
            const std::string name = UI_ART_SELECT_PORTRAITS[cell];
            // Also catches a cell's portrait that the `textures` list has already made in this
            // archive.
            if (built.textures[name].count(a.path)) in.Fail(select, "texture " + name + " made twice");
            UiImage image(w, h, uint32_t(in.Int(backgrounds[cell % backgrounds.size()], 0, 0xFFFFFFFFll, "background")));
            // The costume is 0xRRGGBB; shifting it and adding FF makes it opaque, so 0x808080
            // becomes 0x808080FF. The body lies under the common shapes, which are painted next.
            UiFillDisc(image, body[0], body[1], body[2], info.costume << 8 | 0xFF);
            PaintShapes({in, labels}, in.Optional(select, "shapes"), image, 0);
            // A dark copy one pixel right and down serves as a shadow, and has to be painted
            // before the number that covers it.
            labels.Draw(image, info.label, at[0] + 1, at[1] + 1, height, 0x000000C0);
            labels.Draw(image, info.label, at[0], at[1], height, numberColor);
            a.chunks.push_back({name, "TIM", UiTextureBytes(image)});
            built.textures[name].insert(a.path);
        }
    }
}

}  // namespace

// Archives are added to, not cleared, and after a failure may hold part of the work, so use them
// only when the result is true. The checks stop at the first need that is not met, and `error`
// names that one.
bool UiArtBuild(const std::string& uiDir, const std::string& ttf, const std::vector<std::string>& portraitNames,
                std::vector<UiArtArchive>* archives, std::string* error, const std::vector<UiArtSelectCell>& cells) {
    UiLabeler labels;
    if (!labels.Open(ttf, error)) return false;
    std::vector<std::string> files;
    std::error_code ec;
    // Takes the .yaml files directly in the folder; subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(uiDir, ec))
        if (entry.path().extension() == ".yaml") files.push_back(entry.path().string());
    if (ec) {
        *error = "cannot read " + uiDir;
        return false;
    }
    // Directory order is unspecified. Sorting fixes the order of archives and chunks, so the same
    // folder gives the same output everywhere.
    std::sort(files.begin(), files.end());
    Built built;
    try {
        for (const std::string& f : files) ReadFile(f, ttf, labels, portraitNames, cells, *archives, built);
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    std::vector<UiArtSpriteSetNeed> setNeeds(std::begin(UI_ART_SPRITE_SETS), std::end(UI_ART_SPRITE_SETS));
    setNeeds.insert(setNeeds.end(), std::begin(UI_ART_STORY_SPRITE_SETS), std::end(UI_ART_STORY_SPRITE_SETS));
    for (const UiArtSpriteSetNeed& need : setNeeds) {
        const auto it = built.spriteSets.find(need.name);
        // A set that is missing, has another count or sits elsewhere gets the same message, which
        // states what is needed.
        if (it == built.spriteSets.end() || it->second.first != need.count || it->second.second != need.archive) {
            *error = uiDir + ": the sprite set " + need.name + " must be made with " + std::to_string(need.count) +
                     " sprites in " + need.archive;
            return false;
        }
    }
    // Writes the message itself, so callers just return false. Each name must have been made in
    // this very archive.
    auto texturesIn = [&](const char* const* names, size_t count, const char* archive) {
        for (size_t i = 0; i < count; ++i) {
            const auto it = built.textures.find(names[i]);
            if (it == built.textures.end() || !it->second.count(archive)) {
                *error = uiDir + ": no texture " + names[i] + " in " + archive;
                return false;
            }
        }
        return true;
    };
    std::vector<const char*> frontEnd;
    // The pointers stay good because the function returns a reference to its static list, not a
    // copy.
    for (const std::string& name : UiArtFrontEndTextures()) frontEnd.push_back(name.c_str());
    // The tests run left to right and stop at the first failure, so its message is not overwritten
    // by a later one.
    if (!texturesIn(UI_ART_TEXTURES, std::size(UI_ART_TEXTURES), UI_ART_RESIDENT_ARCHIVE) ||
        !texturesIn(UI_ART_POSTGAME_TEXTURES, std::size(UI_ART_POSTGAME_TEXTURES), UI_ART_POSTGAME_ARCHIVE) ||
        !texturesIn(frontEnd.data(), frontEnd.size(), UI_ART_FRONTEND_ARCHIVE))
        return false;
    // The Duelcast and Ascentia screens load their tables by name: from their own archive, the front end's
    // (loaded all through the menus) or the resident one.
    for (const UiArtScreenTable& table : UI_ART_SCREEN_TABLES)
        for (size_t i = 0; i < table.count; ++i) {
            const auto it = built.textures.find(table.names[i]);
            const bool found = it != built.textures.end() &&
                               (it->second.count(table.archive) || it->second.count(UI_ART_FRONTEND_ARCHIVE) ||
                                it->second.count(UI_ART_RESIDENT_ARCHIVE));
            if (!found) {
                *error = uiDir + ": no texture " + table.names[i] + " in " + table.archive + " or the menus' archives";
                return false;
            }
        }
    for (const char* name : UI_ART_CREDITS_FONTS)
        if (!built.fonts.count(name)) {
            *error = uiDir + ": no font " + name;
            return false;
        }
    for (const char* name : UI_ART_ASCENTIA_FONTS)
        if (!built.fonts.count(name)) {
            *error = uiDir + ": no font " + name;
            return false;
        }
    // The create-a-player screen loads its textures from the front end's archive and the resident one.
    for (const char* name : CAPScreenFlow::g_TextureNames) {
        const auto it = built.textures.find(name);
        // The front end's and the resident archive count equally here; a texture made in a third
        // archive alone is refused.
        const bool found = it != built.textures.end() &&
                           (it->second.count(UI_ART_FRONTEND_ARCHIVE) || it->second.count(UI_ART_RESIDENT_ARCHIVE));
        if (!found) {
            *error = uiDir + ": no texture " + name + " for the create-a-player screen in " + UI_ART_FRONTEND_ARCHIVE;
            return false;
        }
    }
    // The icons fill consecutive codes from UI_ART_ICON_FIRST, so a gap in the middle of the range
    // is an error as well.
    for (int i = 0; i < UI_ART_ICON_COUNT; ++i)
        if (!built.iconCodes.count(uint8_t(UI_ART_ICON_FIRST + i))) {
            *error = uiDir + ": the font " + UI_ART_ICON_FONT + " draws no icon at " + std::to_string(UI_ART_ICON_FIRST + i);
            return false;
        }
    for (const char* name : UI_ART_FONTS)
        if (!built.fonts.count(name)) {
            *error = uiDir + ": no font " + name;
            return false;
        }
    for (const char* name : UI_ART_FRONTEND_FONTS)
        if (!built.fonts.count(name)) {
            *error = uiDir + ": no font " + name;
            return false;
        }
    for (const UiArtPictureNeed& need : UI_ART_PICTURES) {
        // Pictures are recorded under their prefix, without the tile digit, so one entry answers
        // for the six tiles.
        const auto it = built.pictures.find(need.name);
        if (it == built.pictures.end() || it->second != need.archive) {
            *error = uiDir + ": the picture " + need.name + " must be made in " + need.archive;
            return false;
        }
    }
    // The custom portrait is recorded last in its section, so its presence shows that a
    // `portraits` section was read to the end.
    if (!built.portraits.count(UI_ART_PORTRAIT_CUSTOM)) {
        *error = uiDir + ": no portraits";
        return false;
    }
    return true;
}

// ---- The model viewer's toolbar icons ----

UiImage UiArtViewerIcons() {
    // Eight columns and four rows of 32-pixel cells on a clear sheet. Cells that no icon is drawn
    // for stay clear.
    UiImage sheet(256, 128, 0x00000000);
    const uint32_t ink = 0xF0F0F0FF, tile = 0x303848FF, accent = 0xF0C040FF;
    // Finds the icon's cell, paints its tile with a clear pixel left around it, and hands back the
    // corner the drawing starts from. Icon 10 is in column 2 of row 1, so its corner is (64, 32).
    // Call it before drawing an icon, or the tile covers the drawing.
    auto cell = [&](int icon, float& x, float& y) {
        x = float((icon % 8) * 32);
        y = float((icon / 8) * 32);
        UiFillRect(sheet, x + 1.0f, y + 1.0f, 30.0f, 30.0f, tile);
    };
    float x = 0.0f, y = 0.0f;
    cell(4, x, y);  // fine scroll zoom: a small magnifier
    UiFillRing(sheet, x + 14.0f, y + 14.0f, 7.0f, 2.5f, ink);
    UiFillRect(sheet, x + 19.0f, y + 19.0f, 7.0f, 3.0f, ink);
    for (int k = 0; k < 3; ++k) {  // camera views 1 to 3: a camera body with k + 1 dots
        cell(5 + k, x, y);
        UiFillRect(sheet, x + 6.0f, y + 10.0f, 20.0f, 13.0f, ink);
        // The lens is painted in the tile's colour, so it looks like a hole in the body.
        UiFillDisc(sheet, x + 16.0f, y + 16.5f, 4.0f, tile);
        for (int d = 0; d <= k; ++d) UiFillDisc(sheet, x + 8.0f + 5.0f * float(d), y + 27.0f, 1.5f, accent);
    }
    cell(9, x, y);  // reset camera view: a ring with a centre dot
    UiFillRing(sheet, x + 16.0f, y + 16.0f, 10.0f, 2.5f, ink);
    UiFillDisc(sheet, x + 16.0f, y + 16.0f, 3.0f, accent);
    cell(10, x, y);  // x rotation: a horizontal bar
    UiFillRect(sheet, x + 5.0f, y + 14.0f, 22.0f, 4.0f, ink);
    cell(11, x, y);  // y rotation: a vertical bar
    UiFillRect(sheet, x + 14.0f, y + 5.0f, 4.0f, 22.0f, ink);
    cell(13, x, y);  // polylines: a wire triangle
    // The outline is a filled triangle with a smaller one in the tile's colour laid over it, so
    // the order of the two fills matters.
    const float outer[6] = {x + 16.0f, y + 5.0f, x + 27.0f, y + 26.0f, x + 5.0f, y + 26.0f};
    const float inner[6] = {x + 16.0f, y + 11.0f, x + 23.0f, y + 24.0f, x + 9.0f, y + 24.0f};
    UiFillTriangle(sheet, outer, ink);
    UiFillTriangle(sheet, inner, tile);
    cell(14, x, y);  // polygons: a solid triangle
    const float solid[6] = {x + 16.0f, y + 5.0f, x + 27.0f, y + 26.0f, x + 5.0f, y + 26.0f};
    UiFillTriangle(sheet, solid, ink);
    cell(15, x, y);  // texture: a checker
    // Squares whose row and column add up to an odd number are inked: 8 of the 16, the rest
    // showing the tile.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if ((i + j) & 1) UiFillRect(sheet, x + 6.0f + 5.0f * float(i), y + 6.0f + 5.0f * float(j), 5.0f, 5.0f, ink);
    cell(16, x, y);  // lighting: a sun
    UiFillStar(sheet, x + 16.0f, y + 16.0f, 12.0f, 7.0f, 8, 0.0f, accent);
    UiFillDisc(sheet, x + 16.0f, y + 16.0f, 6.0f, ink);
    cell(17, x, y);  // bones: a bone
    UiFillRect(sheet, x + 9.0f, y + 14.0f, 14.0f, 4.0f, ink);
    // Two discs at each end of the bar make the bone's knobs.
    for (float bx : {8.0f, 24.0f})
        for (float by : {13.0f, 19.0f}) UiFillDisc(sheet, x + bx, y + by, 3.0f, ink);
    cell(18, x, y);  // animation dialog: a play arrow
    const float play[6] = {x + 9.0f, y + 6.0f, x + 26.0f, y + 16.0f, x + 9.0f, y + 26.0f};
    UiFillTriangle(sheet, play, ink);
    cell(19, x, y);  // collision spheres: two rings
    UiFillRing(sheet, x + 12.0f, y + 16.0f, 7.0f, 2.0f, ink);
    UiFillRing(sheet, x + 21.0f, y + 16.0f, 7.0f, 2.0f, accent);
    cell(20, x, y);  // bounding box: a square outline
    // The inner square in the tile's colour leaves a frame 3 pixels thick.
    UiFillRect(sheet, x + 6.0f, y + 6.0f, 20.0f, 20.0f, ink);
    UiFillRect(sheet, x + 9.0f, y + 9.0f, 14.0f, 14.0f, tile);
    cell(21, x, y);  // texture variant swap: two squares
    UiFillRect(sheet, x + 5.0f, y + 5.0f, 14.0f, 14.0f, ink);
    // Painted second, so it covers the corner where the two squares overlap.
    UiFillRect(sheet, x + 13.0f, y + 13.0f, 14.0f, 14.0f, accent);
    return sheet;
}
