// The home-button menu's start-up and choices.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/QorThread.h"
#include "platform/dvd/dvd.h"
#include "platform/hbm/hbm.h"
#include "tests/support/EngineFixture.h"

namespace {

// Checks the home-button menu in two situations: a start-up from a disc root that holds no files,
// and a poll step entered with HOME already seen. The first expects the menu's globals to stay
// null or zero. The second sets those globals by hand and creates the menu from small buffers in
// memory, so it needs no menu files.
TEST_F(EngineKernelTest, AMissingMenuFolderLeavesTheMenuOffWithoutACrash) {
    char disc[] = "/tmp/torvane-nomenu-XXXXXX";  // an empty disc of the test's own
    ASSERT_NE(mkdtemp(disc), nullptr);
    ASSERT_TRUE(DVDHostSetRoot(disc));
    HomeButtonStartup(nullptr);
    // rmdir removes only an empty directory, which is enough as nothing was put in it.
    rmdir(disc);
    EXPECT_EQ(HomeButtonPollThreadPtr, nullptr);
    EXPECT_EQ(EnableHomeButtonPollThread, 0);
    EXPECT_EQ(HomeButtonNoAvailTexture, nullptr);
    EXPECT_FALSE(HBMHostIsCreated());
}


TEST_F(EngineKernelTest, HomeSeenOpensTheMenuOverThePausedGameAndBOnARemoteClosesIt) {
    EnableHomeButtonPollThread = 1;
    AllowHomeButtonButtonPress = 1;
    HomeButtonEnabled = 1;
    PollThreadState = 2;  // HOME was seen
    HBMDataInfo info = {};
    static uint32_t layout = 0x594C4248, speaker = 0x50534248;  // "HBLY", "HBSP" as stored
    static char text[4], mem[32];
    info.layoutBuf = &layout;
    info.spkSeBuf = &speaker;
    info.msgBuf = text;
    info.configBuf = text;
    info.mem = mem;
    ASSERT_TRUE(HBMCreate(&info));
    HomeButtonPollThread(nullptr, nullptr);
    EXPECT_EQ(HomeButtonMenuIsActive(), 1);
    EXPECT_EQ(PollThreadState, 3);
    EXPECT_EQ(GamePaused(), 1);
    // B on a remote closes the menu.
    static KPADStatus remote = {};
    remote.trig = 0x0400;
    HBMControllerData data = {};
    // One remote must be enough; the rest of data stays zeroed.
    data.wiiCon[0].kpad = &remote;
    EXPECT_EQ(HBMCalc(&data), HBM_SELECT_CLOSE);
}

}  // namespace
