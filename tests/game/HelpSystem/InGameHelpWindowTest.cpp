// The help window on a disc with the HUD art: its frame and title on screen in the player's corner, the
// message kept within its buffer, and the charged-move message laid out again for a new controller.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Font.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/SymbolTrans.h"
#include "tests/game/HelpSystem/HelpWindowDisc.h"
#include "tests/support/HelpMessageRig.h"

namespace {

using HelpWindowOnDisc = HelpWindowDisc;

TEST_F(HelpWindowOnDisc, APlayersHintDrawsItsFrameAndYellowTitleCentredInHisCorner) {
    BootWith({});
    FScopedHelpManager Help;
    Help->Show(1, HelpMessageID_PinKickOutHelp);
    AddHudTask([&] { Help->Draw(); });
    ShowFrames(40, [&] { Help->Update(1.0f / 60.0f); });
    ASSERT_FALSE(m_Rgb.empty());
    const InGameHelpWindow& W = Help->Messages[1].m_HelpWindow;
    ASSERT_EQ(Help->Messages[1].m_Alpha, 1.0f);
    EXPECT_EQ(W.m_Position.x, float(DrawContext.screenSize.x - 110));
    EXPECT_EQ(W.m_Position.y, 111.0f);
    // The shown picture may be taller than the drawing: rows scale by its height over the screen's.
    const float Scale = float(m_Height) / float(DrawContext.screenSize.y);
    auto Row = [&](float y) { return int(y * Scale); };
    const int Left = int(W.m_WindowPosition.x), Top = int(W.m_WindowPosition.y);
    const int Right = Left + int(W.m_WindowSize.x), Bottom = Top + int(W.m_WindowSize.y);

    // Inside the frame, away from the texts: the white frame at half strength; outside it: nothing.
    const uint32_t Frame = Pixel(Left + 6, Row(Bottom - 6));
    EXPECT_GT(Frame & 0xFF, 0x60u);
    EXPECT_LT(Frame & 0xFF, 0xA0u);
    EXPECT_EQ(Pixel(Left - 4, Row(Top + 20)), 0u);
    EXPECT_EQ(Pixel(Right + 4, Row(Top + 20)), 0u);
    EXPECT_EQ(Pixel(110, Row(111)), 0u);  // player 0's corner stays empty

    int Yellow = 0;
    for (int y = Row(Top + 14); y < Row(Top + 34); ++y)
        for (int x = Left + 8; x < Right - 8; ++x) {
            const uint32_t c = Pixel(x, y);
            Yellow += (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) < 0x80;
        }
    EXPECT_GT(Yellow, 10);
}

TEST_F(HelpWindowOnDisc, AHintFadedOutDrawsNothing) {
    BootWith({});
    FScopedHelpManager Help;
    Help->Show(0, HelpMessageID_DangerZoneHelp);
    AddHudTask([&] { Help->Draw(); });
    for (int i = 0; i < 400; ++i) Help->Update(1.0f / 60.0f);
    ASSERT_EQ(Help->Messages[0].m_Enabled, 0);
    ShowFrames(40, [] {});
    ASSERT_FALSE(m_Rgb.empty());
    for (int y = 0; y < m_Height; y += 4)
        for (int x = 0; x < m_Width; x += 4) ASSERT_EQ(Pixel(x, y), 0u) << x << ", " << y;
}

TEST_F(HelpWindowOnDisc, AMessageLongerThanTheBufferIsCutAndTerminated) {
    std::string Long;
    while (Long.size() < 300) Long += "go on ";
    BootWith({{20177, {Long}}});
    InGameHelpWindow W;
    W.Init(0, 110, 111, 180, 56, &HelpMessageList[HelpMessageID_DangerZoneHelp]);
    EXPECT_EQ(std::strlen(W.m_MessageBuffer), size_t(HELP_MESSAGE_BUFFER_SIZE - 1));
    EXPECT_EQ(std::strncmp(W.m_MessageBuffer, "go on", 5), 0);
    EXPECT_GT(W.m_Height, 56);  // grown with the wrapped lines
}

// A first line that fits the window less 24 pixels but not less 16.
std::string LineBetween(float narrow, float wide) {
    FontSet(windowfont);
    FontSetHeight(12.0f);
    for (int k = 1; k < 200; ++k) {
        const std::string Line = std::string(size_t(k), 'x') + " y";
        const float Width = FontStringWidth(Line.c_str());
        if (Width > narrow && Width <= wide) return Line + " zz";
    }
    return {};
}

TEST_F(HelpWindowOnDisc, TheChargedMoveMessageIsWrappedAgainAtTheLayoutWidthWhenTheControllerChanges) {
    BootWith({});
    const HelpMessageDef& Row = HelpMessageList[HelpMessageID_ChargedMoveHelp];
    InGameHelpWindow W;
    W.Init(0, 110, 111, 180, 56, &Row);  // a remote: kind 0
    ASSERT_EQ(W.m_ControllerType, 0);
    EXPECT_STREQ(W.m_MessageBuffer, "T20227 remote\n");
    const std::string Text = LineBetween(float(W.m_Width - 24), float(W.m_Width - 16));
    ASSERT_FALSE(Text.empty());

    // Laid out for another controller; the remote's text now needs two lines at the window's width.
    const char** Run = StringTableGetStringAsArray(uint32_t(SymbolTransDataId(Row.m_Message)));
    const char* Saved = Run[0];
    Run[0] = Text.c_str();
    W.m_ControllerType = 2;
    const int32_t HeightBefore = W.m_Height;
    AddHudTask([&] { W.Render(1.0f); });
    EventWait(1);
    Run[0] = Saved;

    EXPECT_EQ(W.m_ControllerType, 0);
    FontSet(windowfont);
    FontSetHeight(12.0f);
    const std::string AtLayoutWidth = FontWordWrapStringMetaNoAlloc(Text.c_str(), float(W.m_Width - 24), nullptr, 0);
    const std::string AtNarrowerMargin = FontWordWrapStringMetaNoAlloc(Text.c_str(), float(W.m_Width - 16), nullptr, 0);
    ASSERT_NE(AtLayoutWidth, AtNarrowerMargin);
    EXPECT_EQ(std::string(W.m_MessageBuffer), AtLayoutWidth);
    EXPECT_GE(W.m_Height, HeightBefore);
    EXPECT_EQ(W.m_WindowPosition.y + W.m_WindowSize.y / 2, 111.0f);
}

TEST_F(HelpWindowOnDisc, ARunIsReadWithinItsTableAndAMissingSymbolGivesNothing) {
    BootWith({{20238, {"Last remote", "Last pad"}}, {20239, {}}});  // the table ends inside the last run
    constexpr uint32_t S = 0x80000000u;
    EXPECT_STREQ(HelpGetRunString(S | 20238, 0), "Last remote");
    EXPECT_STREQ(HelpGetRunString(S | 20238, 1), "Last pad");
    EXPECT_STREQ(HelpGetRunString(S | 20238, 2), "Last pad");
    EXPECT_STREQ(HelpGetRunString(S | 20180, 1), "T20180 pad");
    EXPECT_STREQ(HelpGetRunString(S | 20181, 0), "T20181");
    EXPECT_EQ(HelpGetRunString(S | 20239, 0), nullptr);  // past the table's end
    EXPECT_EQ(HelpGetRunString(S | 30000, 0), nullptr);  // not in the symbol table
}

}  // namespace
