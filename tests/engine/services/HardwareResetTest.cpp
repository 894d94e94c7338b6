// The reset and power buttons: the reset machine frame by frame, the exits it ends in, and the torvane
// program answering the buttons of an input script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "tests/support/EngineFixture.h"

namespace {

// Checks the reset and power buttons at two levels. The fixture's cases call the reset task's
// function by hand, one call a frame, and read ResetState in between, so each case decides which
// frame sees a button change. SetUp clears the task pointer and the power flag, which are globals,
// before the start-up call inserts the task. The later cases run the whole program as a child
// process with a script of timed button events, and judge it by its exit code and printed text.
class HardwareResetTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        ResetThreadPtr = nullptr;
        PowerButtonPressed = 0;
        HardwareResetStartup();
    }
    // One frame of the reset task.
    void Frame() { HardwareResetCheckThread(ResetThreadPtr, nullptr); }
};

TEST_F(HardwareResetTest, TheStartupInsertsTheResetTaskAndWatchesTheButton) {
    ASSERT_NE(ResetThreadPtr, nullptr);
    EXPECT_STREQ(ResetThreadPtr->name, "HWResetThread");
    EXPECT_EQ(ResetState, HW_RESET_IDLE);
    EXPECT_EQ(SoftResetEnabled, 1);
}

TEST_F(HardwareResetTest, HoldingResetDoesNothingUntilItIsReleased) {
    OSHostSetResetButton(TRUE);
    for (int i = 0; i < 16; ++i) {
        Frame();
        EXPECT_EQ(ResetState, HW_RESET_BUTTON_DOWN);
    }
    OSHostSetResetButton(FALSE);
    Frame();
    EXPECT_EQ(ResetState, HW_RESET_REQUESTED);
    Frame();
    EXPECT_EQ(ResetState, HW_RESET_RESETTING);
    // The third frame after the release ends the process, so EXPECT_EXIT runs it in a child and
    // matches what the child prints.
    EXPECT_EXIT(Frame(), testing::ExitedWithCode(0), "0\nOSRestart\\(0\\) called");
}

TEST_F(HardwareResetTest, AResetDuringAFatalDriveErrorIsDropped) {
    OSHostSetResetButton(TRUE);
    Frame();
    OSHostSetResetButton(FALSE);
    Frame();
    // Two frames after the release the state is RESETTING, one step short of the exit.
    Frame();
    ASSERT_EQ(ResetState, HW_RESET_RESETTING);
    DVDHostSetDriveStatus(DVD_STATE_FATAL_ERROR);
    // The reset task learns of the drive's condition through the file layer, so this call must
    // follow the change of status.
    FileUpdateErrorStatus();
    Frame();
    EXPECT_EQ(ResetState, HW_RESET_IDLE);
    DVDHostSetDriveStatus(DVD_STATE_END);
    FileUpdateErrorStatus();
}

TEST_F(HardwareResetTest, AResetWhileDisabledIsForgottenOnceEnabledAgain) {
    HardwareDisableReset();
    EXPECT_EQ(ResetState, HW_RESET_DISABLED);
    OSHostSetResetButton(TRUE);
    Frame();
    OSHostSetResetButton(FALSE);
    Frame();
    EXPECT_EQ(ResetState, HW_RESET_DISABLED);
    HardwareEnableReset();
    // A remembered press would leave IDLE within these frames, since a live one changes the state
    // on the first.
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(ResetState, HW_RESET_IDLE);
    }
}

TEST_F(HardwareResetTest, PowerDuringASaveWaitsForTheFirstFrameWithResetEnabled) {
    HardwareDisableReset();
    OSHostPressPowerButton();
    // The press takes effect at an interrupt point that lets the power interrupt through; the
    // status is read after that.
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_POWER_RESET));
    EXPECT_EQ(HardwareGetPowerButtonStatus(), 1);
    for (int i = 0; i < 10; ++i) Frame();  // still alive
    HardwareEnableReset();
    EXPECT_EXIT(Frame(), testing::ExitedWithCode(0),
                "System Shutdown\\.\\.\\.\\.\nOSShutdownSystem called");
}

struct RunResult {
    int status;
    std::string output;
};

// Runs the program on a temporary script file and gathers its output and errors in one string. The
// status stays -1 if the file or the pipe cannot be made, or if the program does not exit
// normally.
RunResult RunTorvane(const std::string& script, int frames) {
    char path[] = "/tmp/torvane_reset_XXXXXX";
    const int fd = mkstemp(path);
    RunResult result = {-1, ""};
    if (fd < 0) return result;
    (void)!write(fd, script.data(), script.size());
    close(fd);
    const std::string command =
        std::string(TORVANE_BIN) + " --input " + path + " --frames " + std::to_string(frames) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        char buf[4096];
        // Reading to the end before pclose keeps the child from blocking on a full pipe.
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    unlink(path);
    return result;
}

bool Restarted(const RunResult& r) { return r.output.find("OSRestart(0) called") != std::string::npos; }

// The least --frames limit in [from, limit] at which the program restarts rather than stops (0: none).
int FirstRestartFrame(const std::string& script, int from, int limit) {
    if (!Restarted(RunTorvane(script, limit))) return 0;
    // Halves the range, which relies on every limit above the first restarting one restarting too.
    // For 20 to 52 the first try is 36: a restart makes 36 the new limit, otherwise the search
    // goes on from 37.
    while (from < limit) {
        const int mid = (from + limit) / 2;
        if (Restarted(RunTorvane(script, mid))) limit = mid;
        else from = mid + 1;
    }
    return limit;
}

TEST(TorvaneResetTest, AScriptedResetRestartsAFixedNumberOfFramesAfterTheRelease) {
    const std::string longHold = "5 reset down\n40 reset up\n";
    const int shortHold = FirstRestartFrame("5 reset down\n20 reset up\n", 20, 52);
    ASSERT_NE(shortHold, 0);
    // The button is released 20 frames later than in the short script, so the restart must come
    // exactly 20 frames later: not at 19, but at 20.
    EXPECT_FALSE(Restarted(RunTorvane(longHold, shortHold + 19)));
    EXPECT_TRUE(Restarted(RunTorvane(longHold, shortHold + 20)));
    const RunResult run = RunTorvane("5 reset down\n20 reset up\n", 200);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\n0\nOSRestart(0) called: the console restarts the game\n"), std::string::npos)
        << run.output;
}

TEST(TorvaneResetTest, AResetHeldDownNeverRestarts) {
    const RunResult run = RunTorvane("5 reset down\n", 120);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(Restarted(run)) << run.output;
    // This line shows that the run ended at its frame limit.
    EXPECT_NE(run.output.find("torvane: 120 frames shown, stopping"), std::string::npos);
}

TEST(TorvaneResetTest, AScriptedPowerPressSwitchesTheConsoleOff) {
    const RunResult run = RunTorvane("5 power\n", 200);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("System Shutdown....\nOSShutdownSystem called: the console switches off\n"),
              std::string::npos)
        << run.output;
}

}  // namespace
