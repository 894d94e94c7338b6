// The input script: its lines, its errors, playing it into the pad records through the host options,
// and the torvane program run with it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Pad.h"
#include "platform/dvd/dvd.h"
#include "platform/host/HostOptions.h"
#include "platform/host/InputScript.h"
#include "platform/pad/controllers.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"
#include "tests/support/InputFixture.h"

namespace {

// Checks the text script that feeds controller, reset, power and drive changes to the program, at
// three depths. The parse tests hand text straight to an InputScript and read the host controller
// records after each ApplyFrame. The play tests write the text to a temporary file, pass it
// through the command-line options as --input, and then step frames and look at what the pad, OS
// and DVD calls report. The last group starts the built program in a shell and compares its exit
// status and printed text. WriteTemp serves both groups that need a real file, and whoever calls
// it has to remove that file.
struct BadCase {
    const char* text;
    const char* error;
};

// Messages are compared whole, so rewording an error or adding a button, target or change name to
// a list in InputScript means updating the matching text here.
TEST(InputScriptParseTest, BadLinesAreRefusedWithTheirLineAndWhatIsWrong) {
    const BadCase cases[] = {
        {"x remote 0 hold a", "line 1: a line starts with its frame, a whole number from 1, not 'x'"},
        {"0 power", "line 1: a line starts with its frame, a whole number from 1, not '0'"},
        {"# start\n\n5 power\n3 power", "line 4: frame 3 comes after frame 5; frames never go back"},
        {"7", "line 1: frame 7 names no change"},
        {"1 joystick 0 hold a", "line 1: unknown target 'joystick' (remote, pad, reset, power, drive)"},
        {"1 remote 4 hold a", "line 1: slot '4' is not 0 to 3"},
        {"1 pad -1 hold a", "line 1: port '-1' is not 0 to 3"},
        {"1 remote 0", "line 1: 'remote' takes the form '<frame> remote <slot> <what> ...'"},
        {"1 remote 0 hold a q", "line 1: unknown button 'q' (buttons: left, right, up, down, a, b, 1, 2, plus, minus, "
                                "home, c, z)"},
        {"1 pad 0 hold 1", "line 1: unknown button '1' (buttons: left, right, up, down, a, b, x, y, l, r, z, start)"},
        {"1 remote 0 connect wiimote", "line 1: unknown remote kind 'wiimote' (remote, nunchuk, classic, motion, "
                                       "motion-nunchuk, motion-classic or a device type)"},
        {"1 remote 0 stick 1.5 0", "line 1: '1.5' is not a number in -1..1"},
        {"1 remote 0 stick 0.5", "line 1: 'remote stick' takes the form '<frame> remote <slot> stick <x> <y>'"},
        {"1 remote 0 pointer 0 nan", "line 1: 'nan' is not a number in -1..1"},
        {"1 remote 0 probe maybe", "line 1: 'maybe' is not a probe (ok, busy or a number)"},
        {"1 remote 0 wiggle", "line 1: unknown remote change 'wiggle' (connect, disconnect, hold, pointer, acc, "
                              "stick, nunchuk-acc, classic, lstick, rstick, triggers, probe, status)"},
        {"1 pad 2 stick 200 0", "line 1: '200' is not a whole number in -128..127"},
        {"1 pad 2 error broken", "line 1: 'broken' is not a pad error (ok, not-ready, transfer or a number)"},
        {"1 reset pressed", "line 1: reset is 'down' or 'up', not 'pressed'"},
        {"1 power now", "line 1: 'power' takes the form '<frame> power'"},
        {"1 drive open", "line 1: unknown drive state 'open' (ok, busy, no-disc, cover-open, wrong-disc, retry, fatal "
                         "or a number)"},
    };
    for (const BadCase& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A failed parse leaves nothing behind, not even the good lines before the bad one: '5
        // power' in the third case is valid, yet the count is still 0.
        EXPECT_EQ(script.ChangeCount(), 0u) << c.text;
    }
}

TEST(InputScriptParseTest, GoodLinesSetTheControllersAtTheirFrame) {
    const char* text =
        "# a remote with a nunchuk and a pad\n"
        "1 remote 0 connect nunchuk   # comment after a line\n"
        "1 pad 3 connect\n"
        "   \n"
        "2 remote 0 hold a z\n"
        "2 remote 0 stick -0.25 1\n"
        "2 remote 0 pointer 0.5 -0.5\n"
        "2 remote 0 acc 0 -1 0.5\n"
        "2 remote 0 nunchuk-acc 1 2 3\n"
        "2 remote 0 probe busy\n"
        "2 remote 0 status -4\n"
        "2 remote 1 connect 7\n"
        "2 remote 1 classic zr home\n"
        "2 remote 1 lstick 0.5 0\n"
        "2 remote 1 rstick 0 -0.5\n"
        "2 remote 1 triggers 1 0.5\n"
        "2 pad 3 hold l start\n"
        "2 pad 3 stick 41 -128\n"
        "2 pad 3 cstick 127 0\n"
        "2 pad 3 triggers 255 0\n"
        "2 pad 3 error not-ready\n"
        "3 remote 0 pointer off\n"
        "3 remote 0 hold\n"
        "3 remote 1 disconnect\n"
        "3 pad 3 disconnect\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, &error)) << error;
    // The text has 25 lines; the opening comment and the line of spaces add no change, which
    // leaves 23. A comment after a change does not stop that line from counting.
    EXPECT_EQ(script.ChangeCount(), 23u);
    // The records live outside the script object, so they are cleared first; otherwise state from
    // an earlier test could satisfy or break the checks below.
    ControllerHostReset();
    script.ApplyFrame(1);
    // These pointers are fetched once and read again after frames 2 and 3, so the test also relies
    // on the records being updated in place.
    ControllerHostRemote* r0 = ControllerHostGetRemote(0);
    ControllerHostRemote* r1 = ControllerHostGetRemote(1);
    ControllerHostPad* p3 = ControllerHostGetPad(3);
    EXPECT_TRUE(r0->connected);
    EXPECT_EQ(r0->devType, WPAD_DEV_NUNCHUK);
    EXPECT_TRUE(p3->connected);
    // Frame 2 holds a and z, so a zero here shows that ApplyFrame(1) did not run ahead into later
    // lines.
    EXPECT_EQ(r0->buttons, 0u);
    script.ApplyFrame(2);
    EXPECT_EQ(r0->buttons, WPAD_BUTTON_A | WPAD_BUTTON_Z);
    EXPECT_EQ(r0->stickX, -0.25f);
    EXPECT_TRUE(r0->pointerValid);
    EXPECT_EQ(r0->pointerY, -0.5f);
    EXPECT_EQ(r0->accZ, 0.5f);
    EXPECT_EQ(r0->nunchukAccZ, 3.0f);
    EXPECT_EQ(r0->probeResult, WPAD_ERR_BUSY);
    EXPECT_EQ(r0->readStatus, -4);
    // Given as the bare number 7 in the script: connect takes a device type as well as a kind
    // name.
    EXPECT_EQ(r1->devType, 7u);
    EXPECT_EQ(r1->classicButtons, WPAD_CL_TRIGGER_ZR | WPAD_CL_BUTTON_HOME);
    EXPECT_EQ(r1->lstickX, 0.5f);
    EXPECT_EQ(r1->rstickY, -0.5f);
    EXPECT_EQ(r1->rtrigger, 0.5f);
    EXPECT_EQ(p3->buttons, PAD_BUTTON_L | PAD_BUTTON_START);
    EXPECT_EQ(p3->stickX, 41);
    EXPECT_EQ(p3->stickY, -128);
    EXPECT_EQ(p3->substickX, 127);
    EXPECT_EQ(p3->triggerL, 255);
    EXPECT_EQ(p3->err, PAD_ERR_NOT_READY);
    script.ApplyFrame(3);
    EXPECT_FALSE(r0->pointerValid);
    // A hold line replaces the whole set of held buttons, so 'hold' with no names lets go of a and
    // z together.
    EXPECT_EQ(r0->buttons, 0u);
    EXPECT_EQ(r0->stickX, -0.25f);  // what a frame does not name stays
    EXPECT_FALSE(r1->connected);
    EXPECT_FALSE(p3->connected);
}

TEST(InputScriptParseTest, AMissingFileIsNamedInTheError) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Load("/nonexistent/input.txt", &error));
    EXPECT_EQ(error, "cannot read the input script '/nonexistent/input.txt'");
}

// Returns the path of a new file holding the text; the caller unlinks it. The path is a writable
// array because mkstemp fills in the X's. The checks are EXPECT, since ASSERT can't be used in a
// function that returns a value.
std::string WriteTemp(const std::string& text) {
    char path[] = "/tmp/torvane-input-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    return path;
}

class InputScriptPlayTest : public InputTest {
protected:
    // Takes the same route as a command line: parse the arguments, then apply the options. The
    // path is kept in m_Path so that argv points at a living string and TearDown can delete the
    // file after the test has played its frames.
    void Apply(const std::string& text) {
        m_Path = WriteTemp(text);
        const char* argv[] = {"torvane", "--input", m_Path.c_str()};
        HostOptions options;
        std::string error;
        ASSERT_EQ(HostParseOptions(3, argv, TORVANE_DEFAULT_DISC, &options, &error), HOST_PARSE_OK) << error;
        ASSERT_TRUE(HostApplyOptions(options, &error)) << error;
    }
    void TearDown() override {
        if (!m_Path.empty()) unlink(m_Path.c_str());
    }
    std::string m_Path;
};

// Each Frame() plays one script frame, so the loop counter matches the frame numbers in the text.
TEST_F(InputScriptPlayTest, TheScriptDrivesThePadRecordsFrameByFrame) {
    Apply("1 remote 0 connect nunchuk\n"
          "1 remote 1 connect\n"
          "10 remote 0 hold a\n"
          "20 remote 1 hold b\n"
          "81 remote 0 hold\n"
          "90 remote 1 disconnect\n");
    // The frame numbers themselves are collected, so an event that comes a frame early, late or
    // twice fails the comparison.
    std::vector<uint32_t> newA, repeatA, releasedA;
    for (uint32_t frame = 1; frame <= 95; ++frame) {
        Frame();
        if (Pad[0].bnew & PAD_A) newA.push_back(frame);
        if (Pad[0].brepeat & PAD_A) repeatA.push_back(frame);
        if (Pad[0].breleased & PAD_A) releasedA.push_back(frame);
        if (frame == 25) {
            // By frame 25 remote 0 holds a (since 10) and remote 1 holds b (since 20), so the
            // merged word carries one bit from each: 0x2000 and 0x0800.
            EXPECT_EQ(PadAny.bdown, 0x2800u);
        }
        // The last frame before the unplugging at 90. It proves B was really down, which gives the
        // zero checks after the loop their meaning.
        if (frame == 89) {
            EXPECT_EQ(Pad[1].bdown, PAD_B);
        }
    }
    EXPECT_EQ(newA, std::vector<uint32_t>({10}));
    // The press itself counts as the first repeat. The next comes 20 frames later and then every
    // 3: 10, 30, 33 and so on up to 78. The one due at 81 does not come, because the button is let
    // go on that frame.
    std::vector<uint32_t> expected = {10};
    for (uint32_t f = 30; f <= 80; f += 3) expected.push_back(f);
    EXPECT_EQ(repeatA, expected);
    EXPECT_EQ(releasedA, std::vector<uint32_t>({81}));
    // Unplugged while B was held: all zero, no released word.
    EXPECT_EQ(Pad[1].status, 0u);
    EXPECT_EQ(Pad[1].bdown | Pad[1].breleased, 0u);
}

int s_ScriptPowerPresses = 0;

// The Frame() calls are counted against the script: nothing on 1, reset down on 2, reset up and
// power on 3, cover open on 4.
TEST_F(InputScriptPlayTest, ConsoleEventsRaiseTheResetAndPowerButtonsAndTheDriveState) {
    Apply("2 reset down\n"
          "3 reset up\n"
          "3 power\n"
          "4 drive cover-open\n"
          "6 drive ok\n");
    // Set before the first frame so that the press on frame 3 finds it. The lambda captures
    // nothing and counts in a namespace variable.
    OSSetPowerCallback([] { ++s_ScriptPowerPresses; });
    Frame();
    EXPECT_FALSE(OSGetResetButtonState());
    Frame();
    EXPECT_TRUE(OSGetResetButtonState());
    Frame();
    EXPECT_FALSE(OSGetResetButtonState());
    EXPECT_EQ(s_ScriptPowerPresses, 1);
    Frame();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    // Frame 5 has no line; the second of these two frames is 6, where 'drive ok' brings the drive
    // back.
    Frames(2);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

struct ScriptRun {
    int status;
    std::string output;
};

// Runs the program through the shell and returns its exit code with everything it printed. The
// arguments are pasted in unquoted, so a path with spaces would be split. 2>&1 is needed because
// popen passes on standard output alone, and the error text is wanted too.
ScriptRun RunScriptedTorvane(const std::string& args) {
    std::string command = std::string(TORVANE_BIN) + " " + args + " 2>&1";
    ScriptRun result = {-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
    int status = pclose(pipe);
    // pclose gives a wait status, not an exit code. A program ended by a signal has no exit code
    // and is reported as -1, the same value as when the pipe could not be opened.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(TorvaneInputTest, TheProgramPlaysAScriptForTheFramesAskedTheSameOnEveryRun) {
    std::string path = WriteTemp("1 remote 0 connect nunchuk\n5 remote 0 hold a minus\n8 pad 1 connect\n"
                                 "9 pad 1 hold start\n12 remote 0 hold\n");
    ScriptRun first = RunScriptedTorvane("--input " + path + " --frames 20");
    ScriptRun second = RunScriptedTorvane("--input " + path + " --frames 20");
    unlink(path.c_str());
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("torvane: 20 frames shown, stopping\n"), std::string::npos) << first.output;
    // The whole output is compared, so anything printed that varies from run to run, such as a
    // time or an address, would fail here.
    EXPECT_EQ(first.output, second.output);
}

TEST(TorvaneInputTest, ABadScriptStopsTheProgramWithOneLineNamingTheFileAndLine) {
    std::string path = WriteTemp("1 remote 0 connect\n2 remote 0 hold a\n3 remote 0 hold jump\n");
    ScriptRun run = RunScriptedTorvane("--input " + path + " --frames 5");
    unlink(path.c_str());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "torvane: input script '" + path +
                              "', line 3: unknown button 'jump' (buttons: left, right, up, down, a, b, 1, 2, plus, "
                              "minus, home, c, z)\n");
}

// Three refusals that each end with status 2 and one line: an unreadable script, an unusable
// folder, and an option left without its value at the end of the command line.
TEST(TorvaneInputTest, AMissingScriptOrFlashFolderIsRefused) {
    ScriptRun run = RunScriptedTorvane("--input /nonexistent/input.txt --frames 5");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "torvane: cannot read the input script '/nonexistent/input.txt'\n");
    run = RunScriptedTorvane("--nand /nonexistent/flash --frames 5");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "torvane: cannot use the flash folder '/nonexistent/flash' (it must be a writable folder)\n");
    run = RunScriptedTorvane("--nand");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "torvane: --nand needs a value\n");
}

TEST(TorvaneInputTest, TheFlashFolderIsTheOneGivenAndLeftAsItWas) {
    char dir[] = "/tmp/torvane-flash-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The block on the next line closes the stream at its end, so the bytes are in the file before
    // the program starts.
    std::string keep = std::string(dir) + "/keep.bin";
    { std::ofstream(keep) << "kept"; }
    ScriptRun run = RunScriptedTorvane(std::string("--nand ") + dir + " --frames 3");
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(keep);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "kept");
    // The file goes first because rmdir removes only an empty folder.
    unlink(keep.c_str());
    rmdir(dir);
}

}  // namespace
