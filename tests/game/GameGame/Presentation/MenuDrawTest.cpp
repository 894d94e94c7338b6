// The shared menu drawing and input: the 2D transform, the direction test with its twin keys, the button
// bar's fade and height scale, and the fatal stops on a null argument or missing prompt art.
#include "game/GameGame/Presentation/MenuDraw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "platform/vi/vi.h"
#include "tools/lib/FontBaker.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

TEST(Transform2D, RotatesScalesAndTranslatesPointsInPlace) {
    struct Case {
        Transform2D t;
        s_Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {3, 4, 7, 9}, {3, 4, 7, 9}},              // identity, z and w untouched
        {{0, 0, 90, 1}, {1, 0, 0, 0}, {0, -1, 0, 0}},            // a quarter turn
        {{10, 20, 0, 2}, {1, -1, 0, 0}, {12, 18, 0, 0}},         // scale, then translate
        {{5, 6, 37, 0}, {100, -40, 0, 0}, {5, 6, 0, 0}},         // scale 0 collapses onto the translation
    };
    for (const Case& c : cases) {
        s_Vector3 p = c.in;
        c.t.Apply(&p, 1);
        EXPECT_NEAR(p.x, c.out.x, 0.001f) << c.t.rot;
        EXPECT_NEAR(p.y, c.out.y, 0.01f) << c.t.rot;
        EXPECT_EQ(p.z, c.in.z);
        EXPECT_EQ(p.w, c.in.w);
    }
    // An angle of very many turns still reads the table: the point keeps its length.
    s_Vector3 p = {1, 0, 0, 0};
    const Transform2D spun = {0, 0, 1e12f, 1};
    spun.Apply(&p, 1);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 0.001f);
    // Past any index, or not a number: unrotated.
    for (float rot : {1e30f, -INFINITY, NAN}) {
        s_Vector3 q = {1, 2, 0, 0};
        const Transform2D wild = {0, 0, rot, 1};
        wild.Apply(&q, 1);
        EXPECT_NEAR(q.x, 1.0f, 0.001f) << rot;
        EXPECT_NEAR(q.y, 2.0f, 0.001f) << rot;
    }
}

TEST(GetDirectionInputKey, TestsTheKeyAndItsTwinOnNewAndRepeatingButtons) {
    struct Case {
        uint32_t key, bnew, brepeat;
        int pad;
        int expected;
    };
    const Case cases[] = {
        {0x10, 0x10, 0, 0, 1}, {0x10, 0x1, 0, 0, 1}, {0x10, 0, 0x1, 0, 1},  {0x10, 0x2, 0x20, 0, 0},
        {0x1, 0x1, 0, 0, 1},   {0x1, 0x10, 0, 0, 1}, {0x8, 0, 0x80, 0, 1},   {0x80, 0x8, 0, 0, 1},
        {0x100, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0},       {0x1, 0x1, 0x1, 4, 0},  {0x1, 0x1, 0x1, -1, 0},
    };
    for (const Case& c : cases) {
        for (s_pad& pad : Pad) pad.bnew = pad.brepeat = 0;
        if (c.pad >= 0 && c.pad < PAD_COUNT) {
            Pad[c.pad].bnew = c.bnew;
            Pad[c.pad].brepeat = c.brepeat;
        } else {
            Pad[0].bnew = c.bnew;
        }
        EXPECT_EQ(GetDirectionInputKey(c.pad, c.key), c.expected) << std::hex << c.key << " " << c.bnew;
    }
    for (s_pad& pad : Pad) pad.bnew = pad.brepeat = 0;
}

TEST(MenuDrawDeathTest, NullArgumentsStopTheGame) {
    const Transform2D t;
    EXPECT_DEATH(t.Apply(nullptr, 4), BareAssert("positions", "MenuDraw", "Null pointer.\n"));
    EXPECT_DEATH(DrawTransformedRect(0xFFFFFFFF, nullptr, nullptr, 0, 0, 10, 10, 0, 0, 1, 1, 0),
                 BareAssert("transform", "MenuDraw", "Null transform pointer.\n"));
}

class ButtonBarTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        BootScreens();
        g_ButtonBar.InitResources();
    }
    void TearDown() override {
        g_ButtonBar.FreeResources();
        ScreenDiscTest::TearDown();
    }
};

TEST_F(ButtonBarTest, WithoutAFadeInTheBarFadesInOverSixTenthsOfASecond) {
    for (int frame = 1; frame <= 35; ++frame) g_ButtonBar.Render();
    EXPECT_LT(g_ButtonBar.m_Drawn[2].alpha, 255u);
    EXPECT_GT(g_ButtonBar.m_Drawn[2].alpha, 240u);
    g_ButtonBar.Render();
    EXPECT_EQ(g_ButtonBar.m_Drawn[2].alpha, 255u);
    EXPECT_EQ(g_ButtonBar.m_Drawn[0].alpha, 128u);  // the dark halves at half opacity
    EXPECT_EQ(g_ButtonBar.m_Drawn[6].alpha, 128u);
}

TEST_F(ButtonBarTest, AFadeWithADelayStaysInvisibleThenReachesFullAlpha) {
    g_ButtonBar.StartFadeIn(0.6f, 0.5f);
    for (int frame = 1; frame <= 30; ++frame) g_ButtonBar.Render();
    EXPECT_EQ(g_ButtonBar.m_Drawn[2].alpha, 0u);
    for (int frame = 1; frame <= 40; ++frame) g_ButtonBar.Render();
    EXPECT_EQ(g_ButtonBar.m_Drawn[2].alpha, 255u);
}

TEST_F(ButtonBarTest, HalfHeightHalvesHeightsAndTheEmblemAndLogosWidthsAboutTheirCentres) {
    g_ButtonBar.SetVerticalPosition(300.0f);
    g_ButtonBar.Render();
    ButtonBar::Drawn full[ButtonBar::kNumElements];
    std::copy(std::begin(g_ButtonBar.m_Drawn), std::end(g_ButtonBar.m_Drawn), full);
    EXPECT_FLOAT_EQ(full[0].y, 9.0f + 60.0f + 300.0f);
    EXPECT_FLOAT_EQ(full[7].x, 480.0f);

    g_ButtonBar.SetHeightScale(0.5f);
    g_ButtonBar.Render();
    const ButtonBar::Drawn* half = g_ButtonBar.m_Drawn;
    for (int i = 0; i < ButtonBar::kNumElements; ++i) {
        EXPECT_FLOAT_EQ(half[i].h, full[i].h / 2.0f) << i;
        if (i == 4 || i == 5) continue;  // the moving rays
        EXPECT_FLOAT_EQ(half[i].w, i >= 6 ? full[i].w / 2.0f : full[i].w) << i;
    }
    // Rays close in towards the middle; the emblem and logos keep their centres.
    EXPECT_FLOAT_EQ(half[0].y, full[0].y);
    EXPECT_FLOAT_EQ(half[2].y, full[2].y + full[2].h / 4.0f);
    EXPECT_FLOAT_EQ(half[3].y, full[3].y - full[3].h / 4.0f);
    for (int i = 6; i < 9; ++i) {
        EXPECT_FLOAT_EQ(half[i].x + half[i].w / 2.0f, full[i].x + full[i].w / 2.0f) << i;
        EXPECT_FLOAT_EQ(half[i].y + half[i].h / 2.0f, full[i].y + full[i].h / 2.0f) << i;
    }
}

TEST_F(ButtonBarTest, TheRaysSweepAndTheLogoGlowsEveryFourSeconds) {
    float maxGlow = 0.0f;
    for (int frame = 1; frame <= 240; ++frame) {
        g_ButtonBar.Render();
        if (frame == 120) {
            EXPECT_NEAR(g_ButtonBar.m_AnimValue, 10.0f, 15.0f);  // half way from -1300 to 1320
            EXPECT_EQ(g_ButtonBar.m_Drawn[8].alpha, 0u);
        }
        maxGlow = std::max(maxGlow, float(g_ButtonBar.m_Drawn[8].alpha));
    }
    EXPECT_GE(maxGlow, 138.0f);
    EXPECT_LE(maxGlow, 142.0f);
    g_ButtonBar.Render();  // the cycle restarts on or after the fourth second
    g_ButtonBar.Render();
    EXPECT_LT(g_ButtonBar.m_AnimValue, -1200.0f);
}

using MenuPromptDeathTest = ScreenDiscTest;

TEST_F(MenuPromptDeathTest, MissingPromptArtStopsTheGame) {
    BootScreens(Art::NoPromptArt);
    EXPECT_DEATH(DrawButtonPrompt(10, 10, 0, "OK", true),
                 BareAssert("leftPieceTex", "MenuDraw", "Texture load failed: INTERFACELOADRI5\n"));
    EXPECT_DEATH(DrawButtonPrompt(10, 10, 0, "OK", false),
                 BareAssert("iconsFont", "MenuDraw", "Font load failed: PSPICONS\n"));
    EXPECT_DEATH(DrawButtonPrompts(eButtonPromptMode_AcceptBack_Left, 400.0f),
                 BareAssert("tex", "MenuDraw", "Texture load failed: EX_PLAYER1V1_I45\n"));
}

}  // namespace

namespace {

// The prompt row drawn each frame by a task of the menus' priority.
struct PromptRow {
    int show[3];
    long ids[3];
};
PromptRow g_PromptRow;
void PromptRowTask(s_thread*, void*) {
    // The screen's own set-up, as a menu's render task has it.
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    DrawSetZBufferWrite(0);
    DrawButtonPrompts(g_PromptRow.show[0], g_PromptRow.show[1], g_PromptRow.show[2], g_PromptRow.ids[0],
                      g_PromptRow.ids[1], g_PromptRow.ids[2], 0);
}

class PromptRowTest : public ScreenDiscTest {
protected:
    // The picture shown with the row drawn over a dark blue screen.
    ShownPicture Show(const PromptRow& row) {
        g_PromptRow = row;
        DrawSetClearColor(0x102040FF);
        s_thread* task = ThreadInsertPriorityDebug("PromptRowTest", nullptr, nullptr, PromptRowTask, nullptr, 4499);
        EventWait(12);
        const ShownPicture shown = ShownPicture::Over(2);
        ThreadKill(task);
        return shown;
    }
    // The leftmost column with text in the row's band from x0 on, or -1.
    static int LeftmostText(const ShownPicture& shown, int x0 = 0) {
        for (int x = x0; x < int(shown.width); ++x)
            if (shown.Count(0xFFFFFF, x, 370, x + 1, 420, 60) > 0) return x;
        return -1;
    }
};

// Prompts stand 220 layout units (110 pixels) apart from 100 (pixel 50); one that is off leaves no gap,
// so the third alone stands where the first would.
TEST_F(PromptRowTest, PromptsThatAreOffLeaveNoGap) {
    BootScreens();
    const long confirm = long(0x80000000u | 0xAB3);
    const ShownPicture third = Show({{0, 0, 1}, {confirm, confirm, confirm}});
    ASSERT_FALSE(third.rgb.empty());
    const int at = LeftmostText(third);
    EXPECT_GE(at, 50);
    EXPECT_LT(at, 50 + 14);  // the first letter's bearing, under one text height
    const ShownPicture two = Show({{0, 1, 1}, {confirm, confirm, confirm}});
    EXPECT_GE(LeftmostText(two), 50);
    EXPECT_LT(LeftmostText(two), 50 + 14);
    EXPECT_EQ(LeftmostText(two, 155), at + 110);
}

}  // namespace

namespace {

// The prompt strip and pills by mode, drawn at y 300 over a dark blue screen with flat-coloured art:
// the strip yellow, the pill's left cap red, its middle green, its right cap blue.
eButtonPromptMode g_StripMode;
void StripTask(s_thread*, void*) {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    DrawSetZBufferWrite(0);
    DrawButtonPrompts(g_StripMode, 300.0f);
}

class PromptStripTest : public ScreenDiscTest {
protected:
    void SetUp() override {
        const std::string disc = WriteScreenDisc(Art::NoPromptArt);
        std::vector<WadChunk> art;
        const std::pair<const char*, uint32_t> textures[] = {{"EX_PLAYER1V1_I45", 0xFFFF00FF},
                                                             {"INTERFACELOADRI5", 0xFF0000FF},
                                                             {"INTERFACELOADRI2", 0x00FF00FF},
                                                             {"INTERFACELOADRI8", 0x0000FFFF}};
        for (const auto& [name, color] : textures) art.push_back({name, "TIM", UiTextureBytes(UiImage(8, 8, color))});
        BakedFont icons;
        std::string error;
        ASSERT_TRUE(BakeFont(TORVANE_FONT_FILE, 14, "PSPICONS", AsciiGlyphs(), &icons, &error)) << error;
        art.push_back({"PSPICONS", "TIM", icons.tim});
        art.push_back({"PSPICONS", "FNT", icons.fnt});
        WriteFile(disc + "/DATA/PROMPTS.WAD", WadBytes(art));
        BootScreenDisc(disc);
        ASSERT_NE(WadLoad("PROMPTS.WAD", 0), nullptr);
    }
    ShownPicture Show(eButtonPromptMode mode) {
        g_StripMode = mode;
        DrawSetClearColor(0x102040FF);
        s_thread* task = ThreadInsertPriorityDebug("PromptStripTest", nullptr, nullptr, StripTask, nullptr, 4499);
        EventWait(12);
        const ShownPicture shown = ShownPicture::Over(2);
        ThreadKill(task);
        return shown;
    }
    // Pixels of the rectangle whose red and green stand well above the background's: the strip.
    static int Strip(const ShownPicture& s, int x0, int x1) {
        int n = 0;
        for (int y = 302; y < 321; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &s.rgb[(size_t(y) * s.width + size_t(x)) * 3];
                n += p[0] > 100 && p[1] > 100 && p[2] < 100;
            }
        return n;
    }
};

TEST_F(PromptStripTest, TheStripCoversTheHalvesItsModeNamesAndPillsStandUnderTheirPrompts) {
    struct Case {
        eButtonPromptMode mode;
        bool left, right, pills;
    };
    const Case cases[] = {
        {eButtonPromptMode_AcceptBack_Left, true, false, true},
        {eButtonPromptMode_AcceptBack_Centered, true, true, true},
        {eButtonPromptMode_DefaultOptionsScreen, false, true, true},
        {eButtonPromptMode_ControlsScreen, false, false, false},
    };
    for (const Case& c : cases) {
        const ShownPicture shown = Show(c.mode);
        ASSERT_FALSE(shown.rgb.empty());
        // The strip's ends lie clear of every prompt.
        EXPECT_EQ(Strip(shown, 4, 26) > 300, c.left) << c.mode;
        EXPECT_EQ(Strip(shown, 456, 478) > 300, c.right) << c.mode;
        EXPECT_EQ(shown.Count(0xFF0000, 0, 304, 640, 330, 60) > 0, c.pills) << c.mode;
        EXPECT_EQ(shown.Count(0x0000FF, 0, 304, 640, 330, 60) > 0, c.pills) << c.mode;
    }
    // The first pill of the left-hand strip: its left cap 25 pixels wide from x 49.
    const ShownPicture left = Show(eButtonPromptMode_AcceptBack_Left);
    EXPECT_GT(left.Count(0xFF0000, 50, 305, 73, 329, 60), 300);
    EXPECT_EQ(left.Count(0xFF0000, 0, 300, 47, 335, 60), 0);
}

}  // namespace
