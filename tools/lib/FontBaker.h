// Rasterises a TrueType font with FreeType into a font texture ("TIM", white texels whose alpha is the
// glyph's coverage) and its font chunk ("FNT", glyph rectangles, advances and kerning).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BakedFont {
    std::vector<uint8_t> tim;
    std::vector<uint8_t> fnt;
};

// `glyphs` maps each character code of the font to the Unicode character drawn for it; codes left out
// draw as a space. `pixelSize` is the em size in pixels. False (with `error`) when FreeType fails.
bool BakeFont(const std::string& ttfPath, uint32_t pixelSize, const std::string& textureName,
              const std::map<uint8_t, uint32_t>& glyphs, BakedFont* out, std::string* error);
// The shape of a button badge.
enum class BadgeShape { Disc, Square };
// An icon font of button badges: each code of `labels` a `shape` one text line of `pixelSize` high and as
// wide, filled white, with its label's character centred on it in dark grey; codes left out, and codes
// whose label is a space, draw as a space. False (with `error`) when FreeType fails.
bool BakeBadgeFont(const std::string& ttfPath, uint32_t pixelSize, const std::string& textureName,
                   const std::map<uint8_t, uint32_t>& labels, BadgeShape shape, BakedFont* out, std::string* error);
// The printable ASCII characters, each drawn as itself.
std::map<uint8_t, uint32_t> AsciiGlyphs();
