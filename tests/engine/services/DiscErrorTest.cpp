// The disc-error handling: the caller waits in engine frames while the drive reports a condition, the
// game is paused and HOME is refused, and the message is written into the shown frame buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Draw.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/QorLanguage.h"
#include "engine/QorThread.h"
#include "platform/dvd/dvd.h"
#include "platform/os/ByteOrder.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;

struct FrameLog {
    int frame = 0;
    int clearAt = 0;            // the frame whose drive poll finds the drive well again
    int32_t status = DVD_STATE_COVER_OPEN;
    std::vector<int> paused, homeAllowed, messageOn;
    std::vector<uint8_t> shown;  // the shown buffer on the second frame
};
FrameLog* g_Log = nullptr;
std::vector<uint8_t> g_Xfb;

// Stands in for the frame end: the drive poll of the file layer's task, then the message written into
// the shown buffer.
void FrameEndTask(s_thread*, void*) {
    FrameLog& log = *g_Log;
    ++log.frame;
    if (log.frame == log.clearAt) DVDHostSetDriveStatus(DVD_STATE_END);
    FileUpdateErrorStatus();
    log.paused.push_back(GamePaused());
    log.homeAllowed.push_back(AllowHomeButtonButtonPress);
    log.messageOn.push_back(IsHardwareErrorMsgOn());
    HardwareErrorDrawBuffer(g_Xfb.data());
    if (IsHardwareErrorMsgOn()) HardwareErrorMessageThread(nullptr, nullptr);
    if (log.frame == 2) log.shown = g_Xfb;
}

class DiscErrorTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        XfbFrameBufferSize = kWidth * kHeight * 2;
        g_Xfb.assign(XfbFrameBufferSize, 0);
        HardwareSetGameName("Torvane");
        g_Log = &m_Log;
        ThreadInsertPriorityDebug("FrameEnd", nullptr, nullptr, FrameEndTask, nullptr, 3200);
        HomeButtonEnable(0);
    }
    void TearDown() override { DVDHostSetDriveStatus(DVD_STATE_END); }

    // Raises the drive condition and lets a caller notice it; the drive is well again from `clearAt`.
    uint32_t Run(int32_t status, int clearAt) {
        m_Log.status = status;
        m_Log.clearAt = clearAt;
        DVDHostSetDriveStatus(status);
        return HardwareCheckFileError();
    }

    uint32_t Word(const std::vector<uint8_t>& xfb, uint32_t line, uint32_t pixel) const {
        return BeRead32(&xfb[line * 1280 + (pixel / 2) * 4]);
    }
    // The white pixels' box among lines [top, top + 16): left and right pixel (-1 when none).
    void WhiteSpan(const std::vector<uint8_t>& xfb, uint32_t top, int* left, int* right) const {
        *left = *right = -1;
        for (uint32_t line = top; line < top + 16; ++line)
            for (uint32_t px = 0; px < kWidth; px += 2)
                if (Word(xfb, line, px) == HW_XFB_WHITE) {
                    if (*left < 0 || int(px) < *left) *left = int(px);
                    if (int(px) > *right) *right = int(px);
                }
    }
    FrameLog m_Log;
};

TEST_F(DiscErrorTest, TheCallerWaitsInFramesUntilTheDriveIsWellThenEverythingIsRestored) {
    EXPECT_EQ(Run(DVD_STATE_COVER_OPEN, 30), FILE_ERROR_COVER_OPEN);
    EXPECT_EQ(m_Log.frame, 30);
    for (int f = 0; f < 29; ++f) {
        EXPECT_EQ(m_Log.paused[f], 1) << f;
        EXPECT_EQ(m_Log.homeAllowed[f], 0) << f;
        EXPECT_EQ(m_Log.messageOn[f], 1) << f;
    }
    EXPECT_EQ(GamePaused(), 0);
    EXPECT_EQ(AllowHomeButtonButtonPress, 1);
    EXPECT_EQ(IsHardwareErrorMsgOn(), 0);
    EXPECT_EQ(HardwareErrorActive, 0);
}

TEST_F(DiscErrorTest, AGamePausedBeforeTheErrorStaysPaused) {
    SetGamePause(1);
    Run(DVD_STATE_NO_DISK, 5);
    EXPECT_EQ(GamePaused(), 1);
}

TEST_F(DiscErrorTest, HomeButtonEnableDuringTheErrorDoesNotAllowHome) {
    struct Local {
        static void Enable(s_thread*, void*) { HomeButtonEnable(1); }
    };
    ThreadInsertPriorityDebug("Screen", nullptr, nullptr, Local::Enable, nullptr, 4300);
    Run(DVD_STATE_COVER_OPEN, 5);
    EXPECT_EQ(m_Log.homeAllowed[2], 0);
    EXPECT_EQ(AllowHomeButtonButtonPress, 1);
}

TEST_F(DiscErrorTest, ACheckDuringTheHandlingReturnsTheConditionWithoutASecondLoop) {
    struct Local {
        static void Check(s_thread*, void*) { EXPECT_EQ(HardwareCheckFileError(), FILE_ERROR_COVER_OPEN); }
    };
    ThreadInsertPriorityDebug("Reader", nullptr, nullptr, Local::Check, nullptr, 5000);
    Run(DVD_STATE_COVER_OPEN, 4);
    EXPECT_EQ(m_Log.frame, 4);
}

TEST_F(DiscErrorTest, TheCoverOpenMessageIsCentredLineByLineOnBlack) {
    Run(DVD_STATE_COVER_OPEN, 4);
    const std::vector<uint8_t>& xfb = m_Log.shown;
    ASSERT_FALSE(xfb.empty());
    struct Line {
        uint32_t top;
        uint32_t chars;
    };
    // "The Disc Cover is open.  If you want", "to continue the game, please close", "the Disc Cover."
    const Line lines[] = {{95, 36}, {115, 34}, {HW_COVER_OPEN_THIRD_ROW / 2, 15}};
    for (const Line& l : lines) {
        int left, right;
        WhiteSpan(xfb, l.top, &left, &right);
        const int start = 320 - int(l.chars) * 8;
        EXPECT_GE(left, start) << l.top;
        EXPECT_LT(left, start + 16) << l.top;
        EXPECT_LT(right, 320 + int(l.chars) * 8) << l.top;
        EXPECT_GE(right, 320 + int(l.chars) * 8 - 16) << l.top;
    }
    // Every word outside the three lines is black.
    for (uint32_t line = 0; line < kHeight; ++line) {
        bool inText = false;
        for (const Line& l : lines) inText |= line >= l.top && line < l.top + 16;
        if (inText) continue;
        for (uint32_t px = 0; px < kWidth; px += 2) ASSERT_EQ(Word(xfb, line, px), HW_XFB_BLACK) << line << " " << px;
    }
}

TEST_F(DiscErrorTest, AFrenchConsoleAsksForTheDiscInFrenchWithTheAccentFromTheFont) {
    QorLanguage.m_Language = LANGUAGE_Canadian;
    Run(DVD_STATE_NO_DISK, 4);
    const std::vector<uint8_t>& xfb = m_Log.shown;
    ASSERT_FALSE(xfb.empty());
    // "Veuillez insérer le disque": 26 characters from pixel 112 on line 140; é is the 13th.
    const uint32_t x = 112 + 12 * 16;
    const uint8_t* glyph = FontData + 8 * (0xE9 - 32);
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t bit = 0; bit < 8; ++bit) {
            const uint32_t want = (glyph[r] & (0x80 >> bit)) ? HW_XFB_WHITE : HW_XFB_BLACK;
            EXPECT_EQ(Word(xfb, 140 + 2 * r, x + 2 * bit), want);
            EXPECT_EQ(Word(xfb, 141 + 2 * r, x + 2 * bit), want);
        }
    // The title line: "Torvane." (8 characters) on line 160.
    int left, right;
    WhiteSpan(xfb, 160, &left, &right);
    EXPECT_GE(left, 320 - 64);
    EXPECT_LT(right, 320 + 64);
}

TEST(DiscErrorTextTest, LinesLongerThanTheScreenAreCutAtFortyCharacters) {
    XfbFrameBufferSize = kWidth * kHeight * 2;
    std::vector<uint8_t> xfb(XfbFrameBufferSize, 0);
    HardwareClearXfb(xfb.data(), uint32_t(xfb.size()));
    HardwareXfbWriteStr(xfb.data(), 0, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // Nothing is written outside the first 16 lines, and nothing before the buffer.
    for (uint32_t i = 16 * 1280; i < xfb.size(); i += 4) ASSERT_EQ(BeRead32(&xfb[i]), HW_XFB_BLACK) << i;
    // A line that would run past the buffer's end is not written.
    HardwareXfbWriteStr(xfb.data(), int32_t(kHeight * 2 - 20), "W");
    for (uint32_t i = (kHeight - 10) * 1280; i < xfb.size(); i += 4) ASSERT_EQ(BeRead32(&xfb[i]), HW_XFB_BLACK);
}

}  // namespace
