// make_disc: writes the sample disc the torvane program runs on when no --disc is given.
//   make_disc DIR DATA-DIR FONT.ttf
// The disc grows with the game: each data format gets its writer here as its loader lands.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/QorLanguage.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/FontBaker.h"

namespace {

// The fonts the program loads at start-up, each in an archive of its own name at the disc's root: the
// system font and the button-icon fonts of the remote, the classic controller and the pad.
bool WriteFonts(const std::string& disc, const std::string& ttf, std::string* error) {
    BakedFont font;
    if (!BakeFont(ttf, 11, "ARIAL10", AsciiGlyphs(), &font, error)) return false;
    if (!DiscWriteFile(disc, "ARIAL10.WAD", WadBytes({{"ARIAL10", "TIM", font.tim}, {"ARIAL10", "FNT", font.fnt}}),
                       error))
        return false;
    // Icon characters 0x80 to 0x9F, each drawn as a label letter of its button.
    const std::string labels[3] = {"AB12+-HUDLRCZXYabcdefghijklmnop", "ab12+-HUDLRxyLRZZlrabcdefghijkl",
                                   "ABXYZSLR+-UDLRCcdefghijklmnopqr"};
    const char* names[3] = {"WIIICONS", "WIIICONSCC", "WIIICONSGC"};
    for (int i = 0; i < 3; ++i) {
        std::map<uint8_t, uint32_t> glyphs = {{uint8_t(' '), uint32_t(' ')}};
        for (uint32_t c = 0; c < 32 && c < labels[i].size(); ++c) glyphs[uint8_t(0x80 + c)] = uint8_t(labels[i][c]);
        BakedFont icons;
        if (!BakeFont(ttf, 11, names[i], glyphs, &icons, error)) return false;
        if (!DiscWriteFile(disc, std::string(names[i]) + ".WAD",
                           WadBytes({{names[i], "TIM", icons.tim}, {names[i], "FNT", icons.fnt}}), error))
            return false;
    }
    return true;
}

// A test texture (a 64 x 64 checker with a coloured quarter each), a sprite set cutting it into its four
// quarters and the English string table from data/strings_en.txt, in "DATA/SAMPLE.WAD".
bool WriteSample(const std::string& disc, const std::string& data, std::string* error) {
    std::vector<uint32_t> texels(64 * 64);
    const uint32_t quarter[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            texels[y * 64 + x] = ((x / 8 + y / 8) & 1) ? 0x000000FF : quarter[(y / 32) * 2 + x / 32];
    TimSpec tim;
    TimMapSpec map;
    map.width = map.height = 64;
    map.image = TileRgba8(texels, 64, 64);
    tim.maps.push_back(map);
    SprSpec spr;
    spr.textures = {"TESTTEX"};
    for (int q = 0; q < 4; ++q) {
        const float u0 = float(q % 2) * 0.5f, v0 = float(q / 2) * 0.5f;
        SprSprite s;
        s.uv = {{{u0, v0}, {u0 + 0.5f, v0}, {u0 + 0.5f, v0 + 0.5f}, {u0, v0 + 0.5f}}};
        spr.sprites.push_back(s);
    }
    std::ifstream in(data + "/strings_en.txt");
    if (!in) {
        *error = "cannot read " + data + "/strings_en.txt";
        return false;
    }
    std::vector<std::string> strings;
    for (std::string line; std::getline(in, line);) strings.push_back(line);
    return DiscWriteFile(disc, "DATA/SAMPLE.WAD",
                         WadBytes({{"TESTTEX", "TIM", TimBytes(tim)},
                                   {"TESTSPR", "SPR", SprBytes(spr)},
                                   {"ENGLISH", "TXT", TxtBytes(LANGUAGE_American | LANGUAGE_English, 0, strings)}}),
                         error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_disc DIR DATA-DIR FONT.ttf\n");
        return 2;
    }
    const std::string disc = argv[1];
    std::string error;

    // The symbol translation table, read from the disc's root at start-up: no symbols yet.
    BeWriter symbols;
    symbols.U32(0).U32(8);

    if (!DiscWriteFile(disc, "SymTable.bin", symbols.Bytes(), &error) || !DiscMakeFolder(disc, "DATA", &error) ||
        !WriteFonts(disc, argv[3], &error) || !WriteSample(disc, argv[2], &error)) {
        std::fprintf(stderr, "make_disc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
