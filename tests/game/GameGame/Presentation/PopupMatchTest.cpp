// The popup over a running match: asked every frame, answered from the first remote, drawn over the
// darkened arena; and one still open when the match ends, closed by the level's teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Audio.h"
#include "engine/Sfx.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/gx/gx.h"
#include "platform/host/HostTrace.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using PopupMatchTest = PadMatchTest;

TEST_F(PopupMatchTest, AQuestionOverTheMatchIsAnsweredFromTheRemoteOverTheDarkenedArena) {
    LoadUISounds();  // as the main flow has them before a match
    ShownPicture before, during;
    int answers = 0, answer = 0, selectionAfterRight = -1;
    std::set<int> sounds;
    RunMatch(90, [&](int frame, ControllerHostRemote& remote) {
        // Pixels only for the two pictures read.
        if (frame == 33 || frame == 77) GXHostEnablePixels(GX_TRUE);
        if (frame == 38 || frame == 83) GXHostEnablePixels(GX_FALSE);
        if (frame == 80) VIHostSetDisplay(ShownPicture::Read, &before);
        if (frame == 82) VIHostSetDisplay(nullptr, nullptr);
        if (frame < 10) return;
        remote.buttons = frame == 30 ? WPAD_BUTTON_RIGHT : frame == 40 ? WPAD_BUTTON_A : 0;
        if (frame == 33) selectionAfterRight = GenPop.m_Selection;
        if (frame == 36) VIHostSetDisplay(ShownPicture::Read, &during);
        if (frame == 37) VIHostSetDisplay(nullptr, nullptr);
        if (answers == 0) {
            if (const int r = GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, "QUESTION", "LEAVE THE MATCH?",
                                         eDialogResult_Yes)) {
                ++answers;
                answer = r;
            }
        }
        // The interface sounds among the match's own (the bell, steps, the crowd).
        for (uint32_t c = 0; c < AUDIO_CHANNEL_COUNT; ++c)
            if (SfxIsPlaying(c) && ChannelStatus[c].header.bank == ui_sfxset) sounds.insert(SfxGetId(c));
    });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, eDialogResult_No);
    EXPECT_EQ(GenPop.m_ReturnValue, eDialogResult_No);
    EXPECT_EQ(selectionAfterRight, 1);
    EXPECT_EQ(sounds, (std::set<int>{0, 3}));
    EXPECT_EQ(GenPopThread, nullptr);

    // The arena under a 78% black veil, the highlighted button in 0xFFCC00, the other in grey-white.
    ASSERT_FALSE(before.rgb.empty());
    ASSERT_FALSE(during.rgb.empty());
    auto luma = [](const ShownPicture& p, int x0, int y0, int x1, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const uint8_t* px = &p.rgb[(size_t(y) * p.width + size_t(x)) * 3];
                sum += px[0] + px[1] + px[2];
            }
        return n ? sum / n : 0;
    };
    // The ring's floor below the window.
    const int W = int(during.width), H = int(during.height);
    EXPECT_LT(luma(during, 0, H - 100, W, H) * 3, luma(before, 0, H - 100, W, H));
    // Each button's text, above its position.
    const HUD_TextElement& no = GenPop.m_Buttons[1];
    const HUD_TextElement& yes = GenPop.m_Buttons[0];
    const int by = int(no.m_Position.y), nx = int(no.m_Position.x), yx = int(yes.m_Position.x);
    EXPECT_GT(during.Count(0xFFCC00, nx - 15, by - 16, nx + 15, by + 2, 40), 10);
    EXPECT_EQ(during.Count(0xFFCC00, yx - 15, by - 16, yx + 15, by + 2, 40), 0);
    EXPECT_GT(during.Count(0x808080, yx - 15, by - 16, yx + 15, by + 2, 40), 10);
}

TEST_F(PopupMatchTest, APopupStillOpenWhenTheMatchEndsIsClosedByTheTeardown) {
    ReportCapture report;
    g_HostTraceHud = true;
    RunMatch(20, [&](int frame, ControllerHostRemote&) {
        if (frame >= 5) GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, nullptr, "STILL HERE?", eDialogResult_Yes);
    });
    g_HostTraceHud = false;
    EXPECT_EQ(GenPop.m_Mode, eDialogMode_Disabled);
    EXPECT_EQ(GenPop.m_ReturnValue, eDialogResult_OK);
    EXPECT_EQ(GenPopThread, nullptr);
    EXPECT_THAT(report.Text(), testing::ContainsRegex("Popup at [0-9]+: open style 8\n"));
    EXPECT_THAT(report.Text(), testing::ContainsRegex("Popup at [0-9]+: closed style 8, result 1\n"));
    // The level went on to its end after it.
    EXPECT_LT(report.Text().find("Popup at"), report.Text().find("Heap LevelFlow: Exit Level"));
}

}  // namespace
