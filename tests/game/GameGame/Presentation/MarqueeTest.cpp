// The match banner: its timing from Start to the end of the outro, the text layout its setters choose,
// the names and win types it shows, and what a frame of it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"
#include "game/GameGame/Presentation/HUDElements.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/GameSettings.h"
#include "game/QorLib.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/host/HostTrace.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/UiArtDisc.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/UiArt.h"
#include "tools/lib/WadBuilder.h"
#include "tests/support/FrameSeconds.h"

namespace {

// The test disc's art and match strings (every name as "S<symbol>"), booted as the match has it.
class MarqueeTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-marquee-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        std::string error;
        std::vector<WadChunk> strings;
        std::vector<int32_t> symbols;
        ASSERT_TRUE(UiArtTestMatchStrings(&strings, &symbols, &error)) << error;
        ASSERT_TRUE(UiArtTestWriteDisc(m_Disc, strings, &error)) << error;
        ASSERT_TRUE(DiscWriteFile(m_Disc, "SymTable.bin", SymTableBytes(symbols), &error)) << error;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        QorlibColdReset(VIDEO_MODE_640x480, nullptr);
        QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
        SymbolTransLoad("SymTable.bin", 0);
        FileChangeDirectory("DATA");
        ASSERT_NE(WadLoad("IGCOMMON.WAD", 0), nullptr);
        g_GameSettings.SetDefault();
        RealDeltaTime = kFrameSeconds;
        g_Marquee = Marquee();
        // The banner's frames are checked by its state and trace; the case that reads what a frame
        // drew turns the pixels on.
        GXHostEnablePixels(GX_FALSE);
    }
    void TearDown() override {
        GXHostEnablePixels(GX_TRUE);
        g_Marquee.Deinit();
        g_HostTraceHud = false;
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }

    // Frames until the banner is in `state` (at most `limit`); the number of frames it took.
    static int FramesUntil(eMarqueeState state, int limit = 2000) {
        int n = 0;
        while (g_Marquee.m_State != state && n < limit) {
            g_Marquee.Render();
            ++n;
        }
        return n;
    }

    static uint32_t Rgb(uint16_t x, uint16_t y) {
        uint32_t argb = 0;
        GXPeekARGB(x, y, &argb);
        return argb & 0xFFFFFF;
    }

    std::string m_Disc;
};

// The banner's task, when one is running.
s_thread* BannerTask() {
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (t->func == MarqueeRenderThread && !(t->flags & THREAD_FLAG_KILLED)) return t;
    return nullptr;
}

// The screen painted black.
void Black() {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetZBufferMode(0);
    DrawSetTexture(nullptr, 0);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    const uint32_t old = DrawSetFlatColor(0x000000FF);
    const s_Vector3 a = {0.0f, 0.0f, 0.0f, 0.0f}, b = {640.0f, float(DrawContext.screenSize.y), 0.0f, 0.0f};
    DrawFilledRect(&a, &b);
    DrawSetFlatColor(old);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
}

// Every fourth pixel of every fourth row, in RGB.
std::vector<uint32_t> Samples() {
    std::vector<uint32_t> out;
    for (uint16_t y = 0; y < uint16_t(DrawContext.screenSize.y); y += 4)
        for (uint16_t x = 0; x < 640; x += 4) {
            uint32_t argb = 0;
            GXPeekARGB(x, y, &argb);
            out.push_back(argb & 0xFFFFFF);
        }
    return out;
}

TEST_F(MarqueeTest, InitStartsItsTaskAndLoadsItsArtOnceAndDeinitLetsThemGo) {
    g_Marquee.Init();
    ASSERT_NE(g_Marquee.m_MarqueeThread, nullptr);
    ASSERT_EQ(BannerTask(), g_Marquee.m_MarqueeThread);
    EXPECT_EQ(std::string(BannerTask()->name), "MarqueeRenderThread");
    EXPECT_EQ(BannerTask()->priority, 4499u);
    EXPECT_NE(g_Marquee.m_Sprites, nullptr);
    EXPECT_NE(g_Marquee.m_FontPrimary, nullptr);
    EXPECT_NE(g_Marquee.m_FontSecondary, nullptr);
    s_thread* task = g_Marquee.m_MarqueeThread;
    s_sprite_set* sprites = g_Marquee.m_Sprites;
    g_Marquee.Init();  // a second banner keeps what the first loaded
    EXPECT_EQ(g_Marquee.m_MarqueeThread, task);
    EXPECT_EQ(g_Marquee.m_Sprites, sprites);
    g_Marquee.Deinit();
    EXPECT_EQ(g_Marquee.m_MarqueeThread, nullptr);
    EXPECT_EQ(g_Marquee.m_Sprites, nullptr);
    EXPECT_EQ(BannerTask(), nullptr);
    g_Marquee.Deinit();  // nothing left to let go of
}

// Start(2, 6): two seconds of delay, 0.9 of intro, six held, 0.9 of outro.
TEST_F(MarqueeTest, AnEntranceBannerShowsFromTwoSecondsAndIsGoneAfterNinePointEight) {
    g_Marquee.Init();
    g_Marquee.SetPlayerName_PrimaryText(3);
    g_Marquee.Start(2.0f, 6.0f);
    EXPECT_EQ(g_Marquee.m_State, MARQUEE_PLAYING_DELAYED);
    const int delayed = FramesUntil(MARQUEE_PLAYING_INTRO);
    EXPECT_NEAR(delayed * kFrameSeconds, 2.0f, 1.5f * kFrameSeconds);
    const int intro = FramesUntil(MARQUEE_PLAYING_IDLE);
    EXPECT_NEAR((delayed + intro) * kFrameSeconds, 2.9f, 2.5f * kFrameSeconds);
    const int idle = FramesUntil(MARQUEE_PLAYING_OUTRO);
    EXPECT_NEAR((delayed + intro + idle) * kFrameSeconds, 8.9f, 2.5f * kFrameSeconds);
    const int outro = FramesUntil(MARQUEE_NOT_PLAYING);
    EXPECT_NEAR((delayed + intro + idle + outro) * kFrameSeconds, 9.8f, 2.5f * kFrameSeconds);
    const float time = g_Marquee.m_Time;
    g_Marquee.Render();  // a banner that is not playing stands still
    EXPECT_EQ(g_Marquee.m_Time, time);
}

TEST_F(MarqueeTest, StartWhilePlayingBeginsAgainFromTheDelay) {
    g_Marquee.Init();
    g_Marquee.Start(0.5f, 1.0f);
    FramesUntil(MARQUEE_PLAYING_IDLE);
    g_Marquee.Start(0.5f, 1.0f);
    EXPECT_EQ(g_Marquee.m_State, MARQUEE_PLAYING_DELAYED);
    EXPECT_NEAR(FramesUntil(MARQUEE_PLAYING_INTRO) * kFrameSeconds, 0.5f, 1.5f * kFrameSeconds);
    EXPECT_NE(g_Marquee.m_Sprites, nullptr);
}

// A lone primary line is larger, lower and further right; a second line puts it back.
TEST_F(MarqueeTest, ThePrimaryLineIsLaidOutByWhetherASecondLineIsThere) {
    struct Case {
        const char* what;
        long secondary;
        float scale, offsetY, offsetX;
    };
    const Case cases[] = {
        {"primary only", 0, 1.8f, 36.0f, 80.0f},
        {"with a secondary", long(0x80008B7C), 1.2f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        g_Marquee.Init();
        g_Marquee.SetPrimaryText_StringID(long(PlayerNameStringId[1]));
        g_Marquee.SetSecondaryText_StringID(c.secondary);
        EXPECT_FLOAT_EQ(g_Marquee.m_TextElement[0].m_Scale[1], c.scale) << c.what;
        EXPECT_FLOAT_EQ(g_Marquee.m_TextElement[0].m_Offset[1], c.offsetY) << c.what;
        EXPECT_FLOAT_EQ(g_Marquee.m_PrimaryTextOffsetX, c.offsetX) << c.what;
    }
}

TEST_F(MarqueeTest, WinTypesNameTheirWayOfWinningAndTheUnnamedOnesShowTheDefault) {
    struct Case {
        EMatchWinTypes type;
        int32_t id;
    };
    const Case cases[] = {
        {EMatchWinTypes_NONE, int32_t(0x80008B7B)},        {EMatchWinTypes_Pin, int32_t(0x80008B7C)},
        {EMatchWinTypes_FirstBlood, int32_t(0x80008B7B)},  {EMatchWinTypes_OverTheRopes, int32_t(0x80008B7B)},
        {EMatchWinTypes_Disqualification, int32_t(0x80008B81)}, {EMatchWinTypes_Knockout, int32_t(0x80008B86)},
        {EMatchWinTypes_MAX, 0},
    };
    for (const Case& c : cases) {
        g_Marquee.Init();
        g_Marquee.SetWinType_SecondayText(c.type);
        EXPECT_EQ(g_Marquee.m_TextElement[1].m_StringID, c.id) << int(c.type);
    }
    // Every one of them has a text on the disc.
    for (int32_t id : MarqueeMatchWinTypeStringID) EXPECT_NE(HUDSymbolString(uint32_t(id) & ~SYMBOL_ID_FLAG), nullptr);
}

TEST_F(MarqueeTest, NamesComeFromTheRosterTheArenasOrTheCreatedPlayer) {
    g_Marquee.Init();
    g_Marquee.SetPlayerName_PrimaryText(-1);
    EXPECT_EQ(g_Marquee.m_TextElement[0].m_StringID, -1);
    EXPECT_EQ(g_Marquee.m_UseCapName, 1);
    EXPECT_STREQ(g_Marquee.m_CapName, g_GameSettings.GetUIName(-1));
    // An arena banner after a created player's shows the arena.
    g_Marquee.SetArenaName_PrimaryText(2);
    EXPECT_EQ(uint32_t(g_Marquee.m_TextElement[0].m_StringID), ArenaNameStrings[2]);
    EXPECT_EQ(g_Marquee.m_UseCapName, 0);
    EXPECT_STREQ(HUDSymbolString(ArenaNameStrings[2] & ~SYMBOL_ID_FLAG),
                 ("S" + std::to_string(ArenaNameStrings[2] & ~SYMBOL_ID_FLAG)).c_str());
    g_Marquee.SetPlayerName_PrimaryText(30);
    EXPECT_EQ(uint32_t(g_Marquee.m_TextElement[0].m_StringID), PlayerNameStringId[30]);
    // Numbers outside the tables name nothing.
    g_Marquee.SetPlayerName_PrimaryText(31);
    EXPECT_EQ(g_Marquee.m_TextElement[0].m_StringID, 0);
    g_Marquee.SetArenaName_PrimaryText(8);
    EXPECT_EQ(g_Marquee.m_TextElement[0].m_StringID, 0);
}

// The outro is the intro played backwards: every track's keys mirrored about the outro's length.
TEST_F(MarqueeTest, TheOutroTracksAreTheIntroTracksBackwards) {
    g_Marquee.Init();
    for (int i = 0; i < Marquee::kNumSprites; ++i) {
        const Marquee_SpriteElement& e = g_Marquee.m_SpriteElement[i];
        for (float t : {0.0f, 0.25f, 0.45f, 0.7f, 0.9f}) {
            EXPECT_NEAR(e.m_OutroAnim.m_Size.x.Value(0.9f - t), e.m_IntroAnim.m_Size.x.Value(t), 0.01f) << i << " " << t;
            EXPECT_NEAR(e.m_OutroAnim.m_Alpha.Value(0.9f - t), e.m_IntroAnim.m_Alpha.Value(t), 0.01f) << i << " " << t;
            EXPECT_NEAR(e.m_OutroAnim.m_Position.x.Value(0.9f - t), e.m_IntroAnim.m_Position.x.Value(t), 0.01f) << i;
        }
    }
    // The rails grow from nothing to 1324 wide in 0.3 s; the disc turns from -pi/4 into place.
    const Marquee_Animation& rail = g_Marquee.m_SpriteElement[5].m_IntroAnim;
    EXPECT_FLOAT_EQ(rail.m_Size.x.Value(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(rail.m_Size.x.Value(0.15f), 662.0f);
    EXPECT_FLOAT_EQ(rail.m_Position.x.Value(0.3f), -22.0f);
    EXPECT_FLOAT_EQ(g_Marquee.m_SpriteElement[1].m_IntroAnim.m_Rotation.Value(0.0f), -3.14159265f / 4.0f);
    EXPECT_FLOAT_EQ(g_Marquee.m_SpriteElement[1].m_IntroAnim.m_Rotation.Value(1.0f), 0.0f);
    EXPECT_EQ(g_Marquee.m_SpriteElement[0].m_FlipFlag, 1);
    EXPECT_EQ(g_Marquee.m_SpriteElement[11].m_SpriteIndex, 6);
}

// Drawn in the design space's lower band: the long bar over the screen's width at y 60 + 582 / 2,
// nothing while delayed, and the winner badge and its glow only when asked for.
TEST_F(MarqueeTest, AFrameDrawsTheBarAndTheWinnerBadgeOnlyWhenAskedFor) {
    GXHostEnablePixels(GX_TRUE);
    std::vector<uint32_t> frames[2];
    for (int logo = 0; logo < 2; ++logo) {
        g_Marquee.Init();
        g_Marquee.ShowWinnerLogo(logo);
        g_Marquee.SetPlayerName_PrimaryText(1);
        g_Marquee.SetWinType_SecondayText(EMatchWinTypes_Pin);
        g_Marquee.Start(0.1f, 2.0f);
        Black();
        EXPECT_EQ(Rgb(320, 351), 0u) << "black";
        g_Marquee.Render();
        EXPECT_EQ(Rgb(320, 351), 0u) << "delayed: nothing drawn";
        FramesUntil(MARQUEE_PLAYING_IDLE);
        Black();
        g_Marquee.Render();
        EXPECT_NE(Rgb(320, 351), 0u) << "the long bar";
        EXPECT_EQ(Rgb(320, 40), 0u) << "above the banner";
        frames[logo] = Samples();
    }
    EXPECT_NE(frames[0], frames[1]);
}

TEST_F(MarqueeTest, TheHudTraceNamesTheBannerAtItsStartAndItsEnd) {
    g_HostTraceHud = true;
    g_Marquee.Init();
    g_Marquee.SetPlayerName_PrimaryText(1);
    g_Marquee.SetWinType_SecondayText(EMatchWinTypes_Pin);
    ReportCapture Report;
    g_Marquee.Start(0.0f, 0.0f);
    FramesUntil(MARQUEE_NOT_PLAYING);
    const std::string name = "S" + std::to_string(PlayerNameStringId[1] & ~SYMBOL_ID_FLAG);
    const std::string text = Report.Text();
    EXPECT_NE(text.find(": start \"" + name + "\", secondary 0x80008B7C\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Marquee at "), std::string::npos) << text;
    EXPECT_NE(text.find(": end\n"), std::string::npos) << text;
}

}  // namespace
