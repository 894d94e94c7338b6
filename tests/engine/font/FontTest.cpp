// Fonts: string widths (rounding, leading space, colour codes, kerning), scales, word wrapping, the
// start-up fonts of the sample disc, and a line of text drawn into the frame.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Font.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "platform/dvd/dvd.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/ChunkWriters.h"

namespace {

void* FontBlock(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Test", "FontTest", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// A proportional font of height 10 (line 12) over one white texture: space 3, a 2, b 4, c 3, d e f 3,
// x 5, A 6, V 6 (V after A kerned by 2), | 1; other codes draw as the space.
FntSpec TestFontSpec() {
    FntSpec f;
    f.width = 8;
    f.height = 10;
    f.heightAdvance = 12;
    f.textures = {"FONTTEX"};
    auto glyph = [&](uint8_t code, uint8_t width, int8_t tindex = 0) {
        FntGlyph g;
        g.width = width;
        g.tindex = tindex;
        g.u1 = g.v1 = 1.0f;
        f.charIndex[code] = uint8_t(f.glyphs.size());
        f.glyphs.push_back(g);
        return f.glyphs.size() - 1;
    };
    glyph(' ', 3, -1);
    const struct {
        char c;
        uint8_t w;
    } widths[] = {{'a', 2}, {'b', 4}, {'c', 3}, {'d', 3}, {'e', 3}, {'f', 3}, {'x', 5}, {'V', 6}, {'|', 1}, {'-', 2}};
    for (const auto& w : widths) glyph(uint8_t(w.c), w.w);
    const size_t a = glyph('A', 6);
    f.glyphs[a].kerning = {{'V', 'V', 2}};
    return f;
}

class FontTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        TimSpec tim;
        TimMapSpec m;
        m.width = m.height = 8;
        m.image = TileRgba8(std::vector<uint32_t>(64, 0xFFFFFFFF), 8, 8);
        tim.maps.push_back(m);
        const std::vector<uint8_t> t = TimBytes(tim);
        ASSERT_NE(TextureLoad("FONTTEX", FontBlock(t), uint32_t(t.size())), nullptr);
        const std::vector<uint8_t> f = FntBytes(TestFontSpec());
        m_Font = FontLoad("TESTFONT", FontBlock(f), uint32_t(f.size()));
        ASSERT_NE(m_Font, nullptr);
    }
    s_font* m_Font = nullptr;
};

TEST_F(FontTest, AWidthWithAnOddWholePartGainsOne) {
    FontSetScale(1.5f, 1.5f);
    EXPECT_FLOAT_EQ(FontStringWidth("abc"), 14.5f);  // 9 x 1.5 = 13.5
    FontSetScale(1.75f, 1.75f);
    EXPECT_FLOAT_EQ(FontStringWidth("bc"), 12.25f);  // 7 x 1.75
}

TEST_F(FontTest, WidthsSkipOneLeadingSpaceAndColourCodes) {
    const struct {
        const char *text, *same;
    } cases[] = {
        {" abc", "abc"}, {"%Cred x", "x"}, {" %Cred x", "x"}, {"x %Cred", "x"}, {"ab\ncdef", "ab"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(FontStringWidth(c.text), FontStringWidth(c.same)) << c.text;
    EXPECT_FLOAT_EQ(FontStringWidth("  a"), 6.0f);  // the second space counts: 3 + 2, odd, so 6
}

TEST_F(FontTest, KerningIsTakenOffInPixelsUnscaled) {
    EXPECT_FLOAT_EQ(FontGetKerning('V', 'A'), 2.0f);
    EXPECT_FLOAT_EQ(FontGetKerning('A', 'V'), 0.0f);
    EXPECT_FLOAT_EQ(FontGetKerning(0x81, 'A'), 0.0f);
    FontSetScale(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(FontStringWidth("AV"), 24.0f - 2.0f);
}

TEST_F(FontTest, FixedModeAdvancesByTheCellWidth) {
    FontSetMode(0);
    EXPECT_FLOAT_EQ(FontCharWidth('a'), 8.0f);
    EXPECT_FLOAT_EQ(FontStringWidth("ab"), 16.0f);
}

TEST_F(FontTest, SetHeightScalesByTheLineHeight) {
    FontSetHeight(24.0f);
    float x = 0, y = 0;
    FontGetScale(&x, &y);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_FLOAT_EQ(FontCharHeight(), 24.0f);
}

TEST_F(FontTest, TheCursorFollowsTheJustification) {
    const struct {
        int32_t justify;
        float x;
    } cases[] = {{FONT_JUSTIFY_LEFT, 50.0f}, {FONT_JUSTIFY_CENTER, 45.0f}, {FONT_JUSTIFY_RIGHT, 40.0f}};
    for (const auto& c : cases) {
        FontSetJustification(c.justify);
        FontSetCursor(50.0f, 20.0f, "abc\nxxxxx");  // the first line: 9, odd, so 10 wide
        EXPECT_FLOAT_EQ(FontPenLoc.x, c.x) << c.justify;
        EXPECT_FLOAT_EQ(FontPenLoc.y, 20.0f);
    }
}

TEST_F(FontTest, GetWordStopsAtDelimitersAndBarsAddNoWidth) {
    char word[256];
    float width = 0;
    EXPECT_EQ(FontGetWord("ab|c def", word, &width), 4);
    EXPECT_STREQ(word, "ab|c");
    EXPECT_FLOAT_EQ(width, 9.0f);
    EXPECT_EQ(FontGetWord("AV-x", word, &width), 2);
    EXPECT_FLOAT_EQ(width, 10.0f);
    char tiny[3];
    EXPECT_EQ(FontGetWord("abcdef", tiny, &width, sizeof tiny), 6);
    EXPECT_STREQ(tiny, "ab");
}

TEST_F(FontTest, WrappingTwoWordsPutsEachOnItsLine) {
    // "abc" is 9 wide, "abc def" 21.
    int32_t lines = 0;
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc("abc def", 15.0f, &lines, 0), "abc \ndef\n");
    EXPECT_EQ(lines, 2);
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc("abc def", 100.0f, &lines, 0), "abc def\n");
    EXPECT_EQ(lines, 1);
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc("ab\ncd", 100.0f, &lines, 0), "ab\ncd\n");
    EXPECT_EQ(lines, 2);
    char* wrapped = FontWordWrapStringMeta("abc def", 15.0f, &lines);
    EXPECT_STREQ(wrapped, "abc \ndef\n");
    QorMallocFree(wrapped);
}

TEST_F(FontTest, LongWordsAreCutOnlyWhenAsked) {
    int32_t lines = 0;
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc("xxxx", 12.0f, &lines, 0), "xxxx\n");
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc("xxxx", 12.0f, &lines, 1), "xx\nxx\n");
    // A width narrower than any character still moves on, one character a line.
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc("xx", 1.0f, &lines, 1), "x\nx\n");
}

TEST_F(FontTest, WrappingKeepsColourCodesAndRefusesTooLongText) {
    int32_t lines = 0;
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc("%Cred abc", 100.0f, &lines, 0), "%Cred abc\n");
    const std::string huge(1024, 'a');
    EXPECT_STREQ(FontWordWrapStringMetaNoAlloc(huge.c_str(), 100.0f, &lines, 0), "");
    EXPECT_EQ(lines, 0);
    // Many one-letter lines: the inserted newlines would overrun the buffer; the text is cut short.
    std::string many;
    for (int i = 0; i < 400; ++i) many += "a ";
    ReportCapture capture;
    const char* out = FontWordWrapStringMetaNoAlloc(many.c_str(), 4.0f, &lines, 0);
    EXPECT_LT(std::strlen(out), 1024u);
    EXPECT_NE(capture.Text().find("cut short"), std::string::npos);
}

TEST_F(FontTest, AFontNotLoadedClearsTheCurrentFont) {
    EXPECT_EQ(CurrentFont, m_Font);
    EXPECT_EQ(FontLoad("NOFONT", nullptr), nullptr);
    EXPECT_EQ(CurrentFont, nullptr);
    EXPECT_EQ(FontStringWidth("abc"), 0.0f);
    EXPECT_EQ(FontCharHeight(), 0.0f);
    FontDrawString(10, 10, "abc", 0);  // nothing to draw with
}

TEST_F(FontTest, ASecondLoadSharesAndTheLastFreeUnlinks) {
    const std::vector<uint8_t> f = FntBytes(TestFontSpec());
    EXPECT_EQ(FontLoad("TESTFONT", FontBlock(f), uint32_t(f.size())), m_Font);
    EXPECT_EQ(Fonts, m_Font);
    EXPECT_EQ(m_Font->textures[0].texture, TextureLoad("FONTTEX", nullptr));
    FontFree(m_Font);
    EXPECT_EQ(Fonts, m_Font);
    FontFree(m_Font);
    EXPECT_EQ(Fonts, nullptr);
    EXPECT_EQ(DataFindEntry("TESTFONT", "FNT"), nullptr);
}

TEST_F(FontTest, DamagedFontsFailWithAMessage) {
    const std::vector<uint8_t> good = FntBytes(TestFontSpec());
    auto patched = [&](uint32_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        BeWrite32(&b[at], value);
        return b;
    };
    std::vector<uint8_t> badTexture = good;
    badTexture[BeRead32(&good[FNT_CHAR_DEFS]) + FNT_CHAR_DEF_SIZE + 21] = 4;  // a texture the font lacks
    std::vector<uint8_t> badKerning = good;
    BeWrite16(&badKerning[BeRead32(&good[FNT_CHAR_DEFS]) + FNT_CHAR_DEF_SIZE + 16], 0xFFFF);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
        {"glyphs past the end", patched(FNT_CHAR_DEFS, uint32_t(good.size()) - 10)},
        {"textures past the end", patched(FNT_TEXTURES, uint32_t(good.size()))},
        {"texture index", badTexture},
        {"kerning past the end", badKerning},
    };
    for (const auto& c : cases) {
        ReportCapture capture;
        EXPECT_EQ(FontLoad("BADFONT", FontBlock(c.bytes), uint32_t(c.bytes.size())), nullptr) << c.what;
        EXPECT_NE(capture.Text().find("FontLoad: Damaged font BADFONT!\n"), std::string::npos) << c.what;
        EXPECT_EQ(DataFindEntry("BADFONT", "FNT"), nullptr) << c.what;
    }
}

TEST_F(FontTest, TooManySpecialCharactersAreCapped) {
    ReportCapture capture;
    FontStartup("TESTFONT", "TESTFONT", "TESTFONT", 50, 0);
    EXPECT_NE(capture.Text().find("ERROR! Too many special characters!\n"), std::string::npos);
    EXPECT_EQ(FontNumSpecialChars, 45);
    EXPECT_EQ(CurrentFont, SpecialFont);
}

// The engine on the sample disc the build makes.
class SampleDiscFontTest : public DrawEngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
    }
};

TEST_F(SampleDiscFontTest, TheStartUpFontsAreLoadedAndTheSystemFontIsCurrent) {
    ASSERT_NE(SystemFont, nullptr);
    EXPECT_EQ(CurrentFont, SystemFont);
    EXPECT_EQ(IconFont, IconFontRemote);
    EXPECT_NE(IconFontCC, nullptr);
    EXPECT_NE(IconFontGC, nullptr);
    EXPECT_EQ(DataFindEntry("WIIICONS", "FNT")->refCount, 3);  // the archive and the two icon fonts
    EXPECT_EQ(FontStartup("ARIAL10", "WIIICONS", nullptr, 0, 0), RET_NO_ERROR);
    EXPECT_EQ(FontStartup("ARIAL10", "NOICONS", nullptr, 0, 0), RET_ERROR);
}

TEST_F(SampleDiscFontTest, ALineOfTextLightsItsPixelsInTheTextColourAndNoOthers) {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetFlatColor(0xFF0000FF);
    FontSetCursor(0, 0, "");
    const float width = FontStringWidth("HELLO");
    const float height = float(SystemFont->height);
    ASSERT_GT(width, 10.0f);
    FontDrawString(100.0f, 100.0f, "HELLO", 0);
    int lit = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 80; x < 180; ++x) {
            const uint32_t argb = Peek(uint16_t(x), uint16_t(y));
            const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            const bool inside = x >= 100 && x < 100 + int(width) + 1 && y >= 100 - int(height) && y < 100;
            if (!inside) {
                EXPECT_EQ(argb & 0xFFFFFF, 0u) << x << "," << y;
            } else if (r) {
                ++lit;
                EXPECT_EQ(g, 0u);
                EXPECT_EQ(b, 0u);
            }
        }
    EXPECT_GT(lit, 20);
    // The first letter's stem: H's left bar lies in the first two columns of ink.
    bool stem = false;
    for (int x = 100; x < 104; ++x) stem = stem || ((Peek(uint16_t(x), 95) >> 16) & 0xFF) > 128;
    EXPECT_TRUE(stem);
}

TEST_F(SampleDiscFontTest, AnIconCharacterIsDrawnFromTheIconFontInWhite) {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetFlatColor(0xFF0000FF);
    const float before = FontStringWidth("\x80");
    EXPECT_GT(before, 0.0f);
    FontDrawString(100.0f, 100.0f, "\x80", 0);
    int white = 0, lit = 0;
    for (int y = 85; y < 100; ++y)
        for (int x = 100; x < 115; ++x) {
            const uint32_t rgb = Peek(uint16_t(x), uint16_t(y)) & 0xFFFFFF;
            if (rgb == 0xFFFFFF) ++white;
            if (rgb) ++lit;
            EXPECT_EQ((rgb >> 16) & 0xFF, rgb & 0xFF) << x << "," << y;  // grey levels only, no red
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(lit, 10);
    EXPECT_EQ(DrawContext.color, 0xFF0000FFu);  // the text colour is restored
}

// The prompt row and the popups put 0x9E (accept) and 0x9F (back) before their texts, and the prompts
// draw the icons from 0x90 on (accept, back, ...): each controller's icon font draws a label at each of
// those codes, the accept and back codes the same labels as the first two prompt icons.
TEST_F(SampleDiscFontTest, EachIconFontDrawsTheAcceptAndBackButtonsWhereThePromptsAskForThem) {
    const struct {
        const char* name;
        s_font* font;
    } fonts[] = {{"remote", IconFontRemote}, {"classic", IconFontCC}, {"pad", IconFontGC}};
    for (const auto& f : fonts) {
        ASSERT_NE(f.font, nullptr) << f.name;
        const auto glyph = [&](uint8_t c) -> const s_char_def& { return f.font->charDefs[f.font->charIndex[c]]; };
        const auto same = [&](uint8_t a, uint8_t b) {
            const s_char_def &x = glyph(a), &y = glyph(b);
            return x.width == y.width && x.u1 - x.u0 == y.u1 - y.u0 && x.v1 - x.v0 == y.v1 - y.v0;
        };
        for (uint8_t c : {0x90, 0x91, 0x9E, 0x9F}) {
            EXPECT_GE(glyph(c).tindex, 0) << f.name << " " << int(c);
            EXPECT_GT(glyph(c).width, 0) << f.name << " " << int(c);
        }
        EXPECT_TRUE(same(0x9E, 0x90)) << f.name;
        EXPECT_TRUE(same(0x9F, 0x91)) << f.name;
    }
}

// Each icon font draws every icon character it has as a badge: a filled shape, white, that covers at
// least 40 % of the glyph's cell (a letter alone covers far less), with its label in dark ink inside.
TEST_F(SampleDiscFontTest, EveryIconIsABadgeCoveringMostOfItsCell) {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetFlatColor(0xFFFFFFFF);
    const struct {
        const char* name;
        s_font* font;
    } fonts[] = {{"remote", IconFontRemote}, {"classic", IconFontCC}, {"pad", IconFontGC}};
    for (int f = 0; f < 3; ++f) {
        s_font* font = fonts[f].font;
        ASSERT_NE(font, nullptr) << fonts[f].name;
        // Drawn as the current font and the icon font in use, its glyphs are its own.
        FontSet(font);
        IconFont = font;
        int badges = 0;
        for (int c = 0x80; c <= 0x9F; ++c) {
            const s_char_def& glyph = font->charDefs[font->charIndex[c]];
            if (!FontCharIsIcon(uint8_t(c)) || glyph.tindex < 0) continue;
            ++badges;
            // Each badge drawn alone, its cell's bottom-left corner at (x, y).
            const int x = 20 + 18 * (c & 0x0F), y = 40 + 30 * (c >> 4 & 1) + 70 * f;
            const char text[2] = {char(c), 0};
            FontDrawString(float(x), float(y), text, 0);
            const int w = glyph.width, h = font->height;
            int lit = 0, ink = 0, fill = 0;
            for (int py = y - h; py < y; ++py)
                for (int px = x; px < x + w; ++px) {
                    const uint32_t level = (Peek(uint16_t(px), uint16_t(py)) >> 16) & 0xFF;
                    if (level) ++lit;
                    const bool centre = px >= x + w / 4 && px < x + 3 * w / 4 && py >= y - 3 * h / 4 && py < y - h / 4;
                    if (centre && level && level < 128) ++ink;
                    if (centre && level > 200) ++fill;
                }
            EXPECT_GE(lit * 10, 4 * w * h) << fonts[f].name << " " << std::hex << c;
            EXPECT_GE(ink, 2) << fonts[f].name << " " << std::hex << c << ": no label";
            EXPECT_GE(fill, 2) << fonts[f].name << " " << std::hex << c << ": no shape";
        }
        EXPECT_GE(badges, 10) << fonts[f].name;
    }
    IconFont = IconFontRemote;
}

TEST(TorvaneProcess, TheSampleDiscBootsWithItsFontsAndNoMissingFile) {
    const std::string command = std::string(TORVANE_BIN) + " --frames 30 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    // The system font "ARIAL10" is already loaded with the debug archive; the icon fonts have their own.
    for (const char* archive : {"DEBUG", "SYSTEM", "WIIICONS", "WIIICONSCC", "WIIICONSGC"})
        EXPECT_NE(out.find(std::string("Wad Load: ") + archive + "\n"), std::string::npos) << archive;
    EXPECT_EQ(out.find("Unable to open"), std::string::npos) << out;
    EXPECT_EQ(out.find("Damaged"), std::string::npos) << out;
}

}  // namespace
