/*
 * Draws the menus' button prompts and supplies the helpers they rest on: text lookup, a
 * transformed textured quad and a direction-key test. The row laid out by mode works out positions
 * and hands each prompt to DrawButtonPrompt, whose pill goes through DrawTransformedRect and so
 * through Transform2D::Apply. Nothing is cached between calls: the prompt functions load their
 * fonts and textures, draw, and free them again. Text is measured and drawn in the font last given
 * to FontSet, so the order of those calls matters.
 */
#include "game/GameGame/Presentation/MenuDraw.h"

#include <cmath>
#include <cstdio>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/Pad.h"
#include "engine/StringTable.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/HUDElements.h"

namespace {

// Plain symbol ids for HUDSymbolString, without the top bit by which MenuStringText tells a symbol
// from a string-table id.
constexpr uint32_t kSymbolAccept = 0xAB3, kSymbolBack = 0xAB4, kSymbolDefault = 0xAB6, kSymbolAdHocA = 0xB24,
                   kSymbolAdHocB = 0xB25;

// A symbol's text, or an empty one: a prompt without its text still shows its icon.
const char* SymbolText(uint32_t symbol) {
    const char* text = HUDSymbolString(symbol);
    return text ? text : "";
}

// The drawn width of a symbol's text in the current font.
float SymbolWidth(uint32_t symbol) { return FontStringWidth(SymbolText(symbol)); }

// A failed load is fatal here, so the caller uses the result untested. The caller owns the texture
// and has to free it. `expression` is the caller's own variable name, passed on for the assert to
// report.
s_texture* LoadPromptTexture(const char* name, const char* expression) {
    s_texture* texture = TextureLoad(name, nullptr);
    QOR_ASSERT_MSG(texture, expression, "MenuDraw", __LINE__, "Texture load failed: %s\n", name);
    return texture;
}

}  // namespace

// One degree is 45.5111 table steps, so 90 degrees is about 4096 steps and a full turn about
// 16384. With rot 90 and scale 2, the point (1, 0) meets a cosine near 0 and a sine near 1 and
// lands near (0, -2), to which the translation is then added.
void Transform2D::Apply(s_Vector3* positions, unsigned count) const {
    QOR_ASSERT_MSG(positions, "positions", "MenuDraw", __LINE__, "Null pointer.\n");
    // The index is worked out in 64 bits so that any angle, however many turns, lands in the table; an
    // angle past that range (or not a number) counts as 0.
    const float steps = 45.5111f * rot;
    const int64_t a = std::fabs(steps) < 9.0e18f ? int64_t(steps) : 0;
    const float c = CosTable[uint64_t(a) & COS_TABLE_MASK];
    // The sine is read as the cosine a quarter turn (4096 steps) earlier. For small or negative
    // angles the index drops below zero; the unsigned conversion wraps it and the mask keeps the
    // low bits.
    const float s = CosTable[uint64_t(a - 4096) & COS_TABLE_MASK];
    for (unsigned i = 0; i < count; ++i) {
        // Both coordinates are read before either is written, because each result needs the old x
        // and the old y.
        const float x = positions[i].x * scale, y = positions[i].y * scale;
        positions[i].x = x * c + y * s + xTrans;
        positions[i].y = -x * s + y * c + yTrans;
    }
}

MenuElementDebugEdit::MenuElementDebugEdit()
    : m_DebugMenuElement{}, m_DebugMenuElementNames{}, m_NumDebugMenuElements(0), m_DebugMenuElementEnabled(false),
      m_CurrentDebugMenuElement(0), font(nullptr) {
    // The editor's font is not read here: the record is built with the program's globals, before the
    // disc can be read, and nothing of the editor draws.
}

// The constructor leaves the font null, so this frees one only if it was set afterwards.
MenuElementDebugEdit::~MenuElementDebugEdit() {
    if (font) FontFree(font);
}

void DrawTransformedRect(uint32_t color, s_texture* texture, const Transform2D* transform, float x, float y, float w,
                         float h, float u0, float v0, float u1, float v1, eTextureCombineMode) {
    QOR_ASSERT_MSG(transform, "transform", "MenuDraw", __LINE__, "Null transform pointer.\n");
    // The corners run around the rectangle from (x, y), first along the width and then along the
    // height, in the order DrawQuad receives them. They are transformed in this local array, so
    // the caller's values stay as they were.
    s_Vector3 corners[4] = {{x, y, 0.0f, 0.0f}, {x + w, y, 0.0f, 0.0f}, {x + w, y + h, 0.0f, 0.0f}, {x, y + h, 0.0f, 0.0f}};
    DrawSetTexture(texture, 0);
    transform->Apply(corners, 4);
    DrawSetUV(u0, v0, u1, v1);
    DrawSetFlatColor(color);
    DrawQuad(&corners[0], &corners[1], &corners[2], &corners[3]);
}

int GetDirectionInputKey(int pad, uint32_t key) {
    if (key > 0x80 || pad < 0 || pad >= PAD_COUNT) return 0;
    // The two direction sets sit four bits apart: 0x4 pairs with 0x40, and 0x40 with 0x4. Pass a
    // single bit: a combination such as 0xC is above 8, is shifted down to 0 and gets no twin. A
    // key of 0 gives an empty mask and so returns 0.
    const uint32_t twin = key <= 8 ? key << 4 : key >> 4;
    const uint32_t bits = key | twin;
    return (Pad[pad].bnew & bits) || (Pad[pad].brepeat & bits) ? 1 : 0;
}

const char* MenuStringText(long stringId) {
    // Narrowing to 32 bits first makes the top-bit test work whatever the width of long, also for
    // an id that arrives as a negative number. For example, 0x80000AB3 looks up symbol 0xAB3.
    const uint32_t id = uint32_t(stringId);
    if (id == 0) return nullptr;
    if (id & 0x80000000u) return HUDSymbolString(id & 0x7FFFFFFFu);
    // An id whose table is not loaded names no text.
    return StringTableStringsFrom(id) > 0 ? StringTableGetString(id) : nullptr;
}

void DrawButtonPrompts(int show1, int show2, int show3, long string1, long string2, long string3, int drawButtonBar) {
    if (drawButtonBar) g_ButtonBar.Render();
    s_font* font = FontLoad("EUROSTILE14", nullptr);
    // The bar has already been drawn by now, so a missing font costs the prompts but not the bar.
    if (!font) return;
    FontSet(font);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    FontSetHeight(14.0f);
    DrawSetFlatColor(0xFFFFFFFFu);
    const int shows[3] = {show1, show2, show3};
    const long ids[3] = {string1, string2, string3};
    float x = 100.0f;
    for (int i = 0; i < 3; ++i) {
        // A hidden prompt is skipped before x moves on, so the ones after it close up instead of
        // leaving a gap.
        if (!shows[i]) continue;
        const char* text = MenuStringText(ids[i]);
        if (!text) text = "";
        char line[256];
        if (i == 0) std::snprintf(line, sizeof(line), "%c %s", char(0x9E), text);
        else if (i == 1) std::snprintf(line, sizeof(line), "%c %s ", char(0x9F), text);
        else std::snprintf(line, sizeof(line), "%s", text);
        // x counts in a 1280-wide layout and is halved for drawing: up to three prompts land at
        // 50, 160 and 270. The spacing is fixed and does not depend on the length of the text.
        FontDrawString(640.0f * x / 1280.0f, 397.5f, line, 0);
        x += 220.0f;
    }
    FontFree(font);
}

void DrawButtonPrompt(float x, float y, long iconIndex, const char* text, bool background) {
    if (!text) text = "";
    s_texture* left = nullptr;
    s_texture* centre = nullptr;
    s_texture* right = nullptr;
    if (background) {
        left = LoadPromptTexture("INTERFACELOADRI5", "leftPieceTex");
        centre = LoadPromptTexture("INTERFACELOADRI2", "centerPieceTex");
        right = LoadPromptTexture("INTERFACELOADRI8", "rightPieceTex");
    }
    s_font* iconsFont = FontLoad("PSPICONS", nullptr);
    QOR_ASSERT_MSG(iconsFont, "iconsFont", "MenuDraw", __LINE__, "Font load failed: %s\n", "PSPICONS");
    s_font* textFont = FontLoad("EUROSTILE18", nullptr);
    QOR_ASSERT_MSG(textFont, "textFont", "MenuDraw", __LINE__, "Font load failed: %s\n", "EUROSTILE18");

    FontSet(textFont);
    FontSetHeight(18.0f);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    // The text font has to be current before this measurement. The pill is 25 + w + 25 wide, which
    // is the text width plus 31: a text of 60 gives w = 41 and a pill of 91, with the text running
    // from x + 19 to x + 79.
    const float w = FontStringWidth(text) - 19.0f;
    if (background) {
        DrawSetFlatColor(0xFFFFFFFFu);
        const Transform2D identity;
        DrawTransformedRect(0xFFFFFFFFu, left, &identity, x, y, 25.0f, 26.0f, 0, 0, 1, 1, 0);
        DrawTransformedRect(0xFFFFFFFFu, centre, &identity, x + 25.0f, y, w, 26.0f, 0, 0, 1, 1, 0);
        DrawTransformedRect(0xFFFFFFFFu, right, &identity, x + 25.0f + w, y, 25.0f, 26.0f, 0, 0, 1, 1, 0);
    }
    FontDrawString(x + 19.0f, y + 12.0f, text, 0);
    FontSet(iconsFont);
    FontSetHeight(14.0f);
    // The icons are consecutive characters of the icon font from 0x90 on, so iconIndex 3 draws
    // 0x93.
    const char glyph[2] = {char(0x90 + iconIndex), 0};
    FontDrawString(x + 1.0f, y + 14.0f, glyph, 0);

    // Without a background these three were never loaded and are still null.
    if (left) TextureFree(left);
    if (centre) TextureFree(centre);
    if (right) TextureFree(right);
    FontFree(iconsFont);
    FontFree(textFont);
}

void DrawButtonPrompts(eButtonPromptMode mode, float y) {
    const float py = y + 4.0f;
    s_texture* tex = TextureLoad("EX_PLAYER1V1_I45", nullptr);
    QOR_ASSERT_MSG(tex, "tex", "MenuDraw", __LINE__, "Texture load failed: %s\n", "EX_PLAYER1V1_I45");
    s_font* font = FontLoad("EUROSTILE18", nullptr);
    // This mode stays in force for the strips below, since DrawTransformedRect ignores the mode it
    // is given.
    DrawSetCombineMode(1);
    DrawSetFlatColor(0xFFFFFFAFu);
    const Transform2D identity;
    constexpr uint32_t kStrip = 0xFFFFFFAFu;
    // The strip goes down before the prompts so that they lie over it. Each piece covers half of a
    // 480-wide screen, and swapping u0 and u1 mirrors the texture, so the centred modes join two
    // mirrored halves at x = 240. The ad hoc and controls modes have no strip.
    switch (mode) {
    case eButtonPromptMode_AcceptBack_Left:
    case eButtonPromptMode_Back_Left:
    case eButtonPromptMode_BackDefault_Left:
        DrawTransformedRect(kStrip, tex, &identity, 0, y, 240, 23, 1, 0, 0, 1, 1);
        break;
    case eButtonPromptMode_AcceptBack_Centered:
    case eButtonPromptMode_Back_Centered:
    case eButtonPromptMode_AcceptBackSuperX_Centered:
        DrawTransformedRect(kStrip, tex, &identity, 0, y, 240, 23, 0, 0, 1, 1, 1);
        DrawTransformedRect(kStrip, tex, &identity, 240, y, 240, 23, 1, 0, 0, 1, 1);
        break;
    case eButtonPromptMode_DefaultOptionsScreen:
        DrawTransformedRect(kStrip, tex, &identity, 240, y, 240, 23, 0, 0, 1, 1, 1);
        break;
    default:
        break;
    }
    TextureFree(tex);

    if (font) {
        FontSet(font);
        FontSetHeight(18.0f);
        FontSetJustification(FONT_JUSTIFY_LEFT);
    }
    // Widths are measured in the text font at its prompt height.
    auto W = [&](uint32_t symbol) { return font ? SymbolWidth(symbol) : 0.0f; };
    switch (mode) {
    case eButtonPromptMode_AcceptBack_Left:
        DrawButtonPrompt(49, py, 0, SymbolText(kSymbolAccept), true);
        DrawButtonPrompt(155, py, 1, SymbolText(kSymbolBack), true);
        break;
    case eButtonPromptMode_Back_Left:
        DrawButtonPrompt(49, py, 1, SymbolText(kSymbolBack), true);
        break;
    case eButtonPromptMode_BackDefault_Left:
        DrawButtonPrompt(49, py, 1, SymbolText(kSymbolBack), true);
        DrawButtonPrompt(155, py, 3, SymbolText(kSymbolDefault), true);
        break;
    case eButtonPromptMode_AcceptBack_Centered:
        DrawButtonPrompt(162, py, 0, SymbolText(kSymbolAccept), true);
        DrawButtonPrompt(268, py, 1, SymbolText(kSymbolBack), true);
        break;
    case eButtonPromptMode_Back_Centered:
        DrawButtonPrompt(268, py, 1, SymbolText(kSymbolBack), true);
        break;
    case eButtonPromptMode_AcceptBackSuperX_Centered: {
        // Widths are taken before the first DrawButtonPrompt, which makes other fonts current.
        // Each prompt starts 33 plus the previous text's width after the one before; as a pill is
        // the text width plus 31, that leaves a gap of 2. With wa = 40 the first pill spans 95 to
        // 166 and the second starts at 168.
        const float wa = W(kSymbolAccept), wb = W(kSymbolBack);
        DrawButtonPrompt(95, py, 0, SymbolText(kSymbolAccept), true);
        DrawButtonPrompt(128 + wa, py, 1, SymbolText(kSymbolBack), true);
        DrawButtonPrompt(161 + wa + wb, py, 2, SymbolText(kSymbolBack), true);
        break;
    }
    case eButtonPromptMode_AdHocClient: {
        // These prompts have no pill and are set wider apart: 65 plus the previous text's width.
        // Icon 6 has no text and stands 14 units before icon 7, so the two share one caption.
        const float wb = W(kSymbolBack), w25 = W(kSymbolAdHocB), w24 = W(kSymbolAdHocA);
        DrawButtonPrompt(28, py, 6, "", false);
        DrawButtonPrompt(42, py, 7, SymbolText(kSymbolBack), false);
        DrawButtonPrompt(107 + wb, py, 0, SymbolText(kSymbolAdHocB), false);
        DrawButtonPrompt(172 + wb + w25, py, 3, SymbolText(kSymbolAdHocA), false);
        DrawButtonPrompt(237 + wb + w25 + w24, py, 1, SymbolText(kSymbolBack), false);
        break;
    }
    case eButtonPromptMode_ControlsScreen: {
        const float wb = W(kSymbolBack);
        DrawButtonPrompt(28, py, 6, "", false);
        DrawButtonPrompt(42, py, 7, SymbolText(kSymbolBack), false);
        DrawButtonPrompt(107 + wb, py, 1, SymbolText(kSymbolBack), false);
        break;
    }
    case eButtonPromptMode_DefaultOptionsScreen: {
        const float wa = W(kSymbolAccept), wb = W(kSymbolBack), wd = W(kSymbolDefault);
        // The total counts 33 for each of the three prompts besides their texts. The row is
        // centred on x = 335 unless its right end would reach 480, and is then pushed left to end
        // there. Texts of 140 in all give t = 239 and x = 215.5; texts of 240 give t = 339, which
        // would end at 504.5, so x becomes 141.
        const float t = wa + wb + wd + 99.0f;
        float x = 335.0f + t / 2.0f < 480.0f ? 335.0f - t / 2.0f : 480.0f - t;
        DrawButtonPrompt(x, py, 0, SymbolText(kSymbolAccept), true);
        x += 33.0f + wa;
        DrawButtonPrompt(x, py, 1, SymbolText(kSymbolBack), true);
        x += 33.0f + wb;
        DrawButtonPrompt(x, py, 3, SymbolText(kSymbolDefault), true);
        break;
    }
    }
    if (font) FontFree(font);
}
