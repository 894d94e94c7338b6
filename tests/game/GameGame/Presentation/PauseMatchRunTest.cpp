// End to end as the torvane program: the pause menu and the post-match screen over the sample match,
// played by the input scripts of tests/support/SelectorScript.h. Script A pauses, opens the controls
// list (the remote's buttons, then the classic controller's once one is plugged in), switches the help
// hints off and resumes; the match is won with no hint, the winner's banner and the boards show, and
// "Restart" plays the match again (still without hints) before "Exit" goes back to the selector. Script
// B restarts the match from the pause menu's question and then quits it from there, without the
// post-match screen. Each script's first run gives the retraces of those moments from the traces; the
// pictures of the frames checked come from a run that must print the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace fs = std::filesystem;

namespace {

class PauseMatchRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-pause-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // A run of `script` for `frames` frames with the flows and the presentation traced; with `shown`, the
    // pictures of those retraces go into the folder `shots`.
    ProgramRun Run(const std::string& script, int frames, const std::string& shots = "", const std::string& shown = "") {
        std::ofstream(m_Dir / "script.txt") << script;
        std::string command = TorvaneCommand() + " --trace-flows --trace-hud --frames " + std::to_string(frames) +
                              " --input " + (m_Dir / "script.txt").string();
        if (!shown.empty()) {
            fs::create_directory(m_Dir / shots);
            command += ScreenshotArgs((m_Dir / shots).string(), shown);
        }
        return RunCommand(command);
    }

    fs::path m_Dir;
};

std::string FrameList(const std::vector<int>& frames) {
    std::string list;
    for (int f : frames) list += (list.empty() ? "" : ",") + std::to_string(f);
    return list;
}

bool Bright(const uint8_t* p) { return p[0] + p[1] + p[2] > 450; }
bool Blue(const uint8_t* p) { return p[2] > 150 && p[0] < 80 && p[2] > p[1] + 60; }
// The menu rows' dark blue backing.
bool RowBlue(const uint8_t* p) { return p[2] >= 70 && p[0] < 60 && p[2] > p[0] + 50 && p[2] > p[1] + 30; }
bool Red(const uint8_t* p) { return p[0] > 140 && p[1] < 60 && p[2] < 60; }
// The loser's plate (0x606870).
bool Slate(const uint8_t* p) { return Near(p, 0x606870, 12); }
// The brightness of a box, summed.
long Light(const Picture& p, int x0, int y0, int x1, int y1) {
    long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2];
    return sum;
}
// The first row of a box, from the top, holding pixels for which `test` holds; -1 for none.
template <class Test>
int TopRow(const Picture& p, int x0, int y0, int x1, int y1, Test test) {
    for (int y = y0; y < y1; ++y)
        if (p.CountIn(x0, y, x1, y + 1, test) > 0) return y;
    return -1;
}

// Between the level's exit (from `from`) and the match running again, the reload shows one loading
// screen: one start, then one end.
void ExpectOneLoadingScreen(const std::string& out, size_t from) {
    const std::string reload = ReloadLines(out, from, "Flow LevelFlow level 1: 19 -> 22");
    ASSERT_FALSE(reload.empty()) << out;
    EXPECT_TRUE(OneLoadingScreen(reload)) << reload;
}

TEST_F(PauseMatchRun, ScriptAPausesShowsTheControlsSwitchesHintsOffAndRestartsThroughThePostMatchMenu) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const std::string script = PauseScriptA();
    const ProgramRun traced = Run(script, kScriptAFrames);
    ASSERT_EQ(traced.status, 0) << traced.out;
    const std::string& out = traced.out;

    // The pause and its menu, in order: the controls list (state 4), back to the main rows (1), the
    // gameplay options (9) left with accept (1), and plus resumes.
    size_t at = 0;
    const int pauseOn = NextRetrace(out, "Pause at ", "on\n", &at);
    const int controls = NextRetrace(out, "Pause at ", "menu state 4\n", &at);
    const int backFromControls = NextRetrace(out, "Pause at ", "menu state 1\n", &at);
    const int gameplay = NextRetrace(out, "Pause at ", "menu state 9\n", &at);
    const int backFromGameplay = NextRetrace(out, "Pause at ", "menu state 1\n", &at);
    const int pauseOff = NextRetrace(out, "Pause at ", "off\n", &at);
    ASSERT_GT(pauseOn, 0) << out;
    ASSERT_GT(controls, pauseOn) << out;
    ASSERT_GT(backFromControls, controls) << out;
    ASSERT_GT(gameplay, backFromControls) << out;
    ASSERT_GT(backFromGameplay, gameplay) << out;
    ASSERT_GT(pauseOff, backFromGameplay) << out;
    EXPECT_EQ(Count(out, "Pause at "), 13u) << "one pause, its eleven menu states and its end\n" << out;

    // The first match: won by the pin with no hint; the banner names wrestler 5 (wrestler 1 of the
    // match) and the win by pinfall; the boards, both ready, and "Restart".
    const int pin = NextRetrace(out, "HUD at ", "player 1 pin count on\n", &at);
    const int banner = NextRetrace(out, "Marquee at ", "start \"Ilse Marrow\", secondary 0x80008B7C\n", &at);
    const int bannerEnd = NextRetrace(out, "Marquee at ", "end\n", &at);
    const int boards = NextRetrace(out, "HUD at ", "stats boards 2 shown\n", &at);
    const int ready0 = NextRetrace(out, "HUD at ", "stats board 0 ready\n", &at);
    const int menu = NextRetrace(out, "HUD at ", "stats menu open\n", &at);
    const int restart = NextRetrace(out, "HUD at ", "stats menu choice 0x80008B8D\n", &at);
    ASSERT_GT(pin, pauseOff) << out;
    ASSERT_GT(banner, pin) << out;
    ASSERT_GT(bannerEnd, banner + 240) << out;
    ASSERT_GT(boards, bannerEnd) << out;
    ASSERT_GT(ready0, boards + kBoardsLook) << out;
    ASSERT_GE(menu, ready0) << out;
    ASSERT_GT(restart, menu) << out;
    EXPECT_NE(RetraceOf(out, "HUD at ", "stats board 1 ready\n", size_t(out.find("stats boards 2 shown"))), -1) << out;

    // The level is left and a loading screen is up (the last one used) before the match flow starts again.
    const size_t exitLevel = out.find("Heap LevelFlow: Exit Level", at);
    ASSERT_NE(exitLevel, std::string::npos) << out;
    size_t reload = exitLevel;
    ASSERT_GT(NextRetrace(out, "LoadingScreen at ", "start type 1, ", &reload), restart) << out;
    EXPECT_LT(reload, out.find("Flow LevelFlow level 1: 37 -> 0", exitLevel)) << out;
    ExpectOneLoadingScreen(out, at);

    // The match again: won the same way, still with no hint; its boards left with "Exit" to the selector.
    at = exitLevel;
    EXPECT_GT(NextRetrace(out, "HUD at ", "player 1 pin count on\n", &at), restart) << out;
    EXPECT_GT(NextRetrace(out, "Marquee at ", "start \"Ilse Marrow\", secondary 0x80008B7C\n", &at), restart) << out;
    EXPECT_GT(NextRetrace(out, "HUD at ", "stats boards 2 shown\n", &at), restart) << out;
    EXPECT_GT(NextRetrace(out, "HUD at ", "stats menu choice 0x80008B90\n", &at), restart) << out;
    EXPECT_NE(out.find("Flow MainFlow level 0: 22 -> 15", at), std::string::npos) << out;
    EXPECT_EQ(Count(out, "Help at "), 0u) << out;

    // The pictures: before and during the pause, 60 frames apart; the controls list with the remote's
    // buttons and with the classic controller's; the banner before and after its delay; the boards with
    // the loser's plate at rest and at the top of its hop (0.7 s into each 2.5 s).
    const int prePause = pauseOn - 2, paused = pauseOn + 30, stillPaused = paused + 60;
    const int remoteList = controls + 20, classicList = backFromControls - 8;
    const int bannerDelayed = banner + 60, bannerShown = banner + 240;
    const int hopTop = boards + 192, hopRest = boards + 210;
    const std::vector<int> frames = {prePause, paused, stillPaused, remoteList, classicList,
                                     bannerDelayed, bannerShown, hopTop, hopRest};
    const ProgramRun shot = Run(script, kScriptAFrames, "shots", FrameList(frames));
    ASSERT_EQ(shot.status, 0) << shot.out;
    EXPECT_TRUE(shot.out == out) << "a run with pictures printed differently";
    const fs::path pics = m_Dir / "shots";

    // The pause: the panels gone (a portrait stands in the top-left corner before), the corners darkened
    // by the vignette, the menu's rows with the first lit, the scroll bar of a sixth row beside them, and
    // the scene standing still behind it for 60 frames.
    const Picture before = ReadPicture(pics, prePause), pause = ReadPicture(pics, paused),
                  still = ReadPicture(pics, stillPaused);
    ASSERT_FALSE(before.Empty());
    ASSERT_FALSE(pause.Empty());
    ASSERT_FALSE(still.Empty());
    EXPECT_GT(before.CountIn(10, 5, 80, 75, Bright), 100);
    EXPECT_EQ(pause.CountIn(10, 5, 80, 75, Bright), 0);
    EXPECT_LT(Light(pause, 0, 410, 60, 448), Light(before, 0, 410, 60, 448) * 3 / 4);
    EXPECT_GT(pause.CountIn(200, 172, 440, 190, Gold), 200);  // "Resume", lit
    for (int row = 1; row < 5; ++row) {
        const int y = 214 + 33 * (row - 1);
        EXPECT_GT(pause.CountIn(170, y - 8, 470, y + 8, RowBlue), 2500) << "row " << row;
        EXPECT_LT(pause.CountIn(170, y - 8, 470, y + 8, Gold), 50) << "row " << row;
    }
    EXPECT_GT(pause.CountIn(144, 160, 160, 330, Gold), 40) << "the scroll bar";
    EXPECT_TRUE(pause.SameIn(still, 0, 20, 95, 200));

    // The controls list: the value column changes with the controller shown, and the arrows beside the
    // title bar come with the second controller type.
    const Picture remote = ReadPicture(pics, remoteList), classic = ReadPicture(pics, classicList);
    ASSERT_FALSE(remote.Empty());
    ASSERT_FALSE(classic.Empty());
    EXPECT_FALSE(remote.SameIn(classic, 360, 165, 480, 295));
    EXPECT_TRUE(remote.SameIn(classic, 40, 165, 300, 295));  // the actions stay
    for (const int x0 : {0, 616}) {
        EXPECT_EQ(remote.CountIn(x0, 120, x0 + 24, 148, White), 0) << x0;
        EXPECT_GT(classic.CountIn(x0, 120, x0 + 24, 148, White), 10) << x0;
    }

    // The banner: nothing during its 3 s delay; then the "WINNER" badge and the name in gold.
    const Picture delayed = ReadPicture(pics, bannerDelayed), shown = ReadPicture(pics, bannerShown);
    ASSERT_FALSE(delayed.Empty());
    ASSERT_FALSE(shown.Empty());
    EXPECT_LT(delayed.CountIn(160, 320, 600, 390, Gold), 20);
    EXPECT_GT(shown.CountIn(460, 280, 600, 380, Gold), 1000);
    EXPECT_GT(shown.CountIn(165, 335, 300, 360, Gold), 100);

    // The boards at x 180 and 335 in the players' colours; the winner's plate on the first, the loser's
    // on the second, a few pixels higher at the top of its hop.
    const Picture top = ReadPicture(pics, hopTop), rest = ReadPicture(pics, hopRest);
    ASSERT_FALSE(top.Empty());
    ASSERT_FALSE(rest.Empty());
    EXPECT_GT(rest.CountIn(190, 150, 300, 280, Blue), 110 * 130 / 2);
    EXPECT_GT(rest.CountIn(345, 150, 455, 280, Red), 110 * 130 / 2);
    EXPECT_EQ(rest.CountIn(0, 150, 175, 280, Blue) + rest.CountIn(475, 150, 640, 280, Red), 0);
    EXPECT_GT(rest.CountIn(186, 90, 310, 128, Gold), 1500);
    // The winner's plate leaves the name under it readable: no band of gold over the name's top, and the
    // name's gold letters below.
    EXPECT_LT(rest.CountIn(186, 126, 310, 131, Gold), 100);
    EXPECT_GT(rest.CountIn(200, 131, 300, 146, Gold), 60);
    EXPECT_EQ(rest.CountIn(335, 80, 470, 128, Gold), 0);
    EXPECT_LT(rest.CountIn(180, 80, 320, 128, Slate), 300);
    EXPECT_GT(rest.CountIn(335, 80, 470, 128, Slate), 1000);
    const int restTop = TopRow(rest, 370, 70, 436, 128, Slate), hopTopRow = TopRow(top, 370, 70, 436, 128, Slate);
    ASSERT_GT(restTop, 0);
    EXPECT_GE(restTop - hopTopRow, 3);
}

TEST_F(PauseMatchRun, ScriptBRestartsFromThePauseMenuAndQuitsToTheSelectorWithoutTheBoards) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const std::string script = PauseScriptB();
    const ProgramRun traced = Run(script, kScriptBFrames);
    ASSERT_EQ(traced.status, 0) << traced.out;
    const std::string& out = traced.out;

    // The restart question (state 11) opens the yes/no popup (style 8); yes (result 2) closes the menu,
    // and the match is left at once for the teardown and the loading screen of the match again.
    size_t at = 0;
    ASSERT_GT(NextRetrace(out, "Pause at ", "on\n", &at), 0) << out;
    const int restartQuestion = NextRetrace(out, "Pause at ", "menu state 11\n", &at);
    const int restartPopup = NextRetrace(out, "Popup at ", "open style 8\n", &at);
    ASSERT_GT(NextRetrace(out, "Popup at ", "closed style 8, result 2\n", &at), restartPopup) << out;
    const int black = NextRetrace(out, "Pause at ", "off\n", &at);
    ASSERT_GE(restartPopup, restartQuestion) << out;
    ASSERT_GT(black, restartPopup) << out;
    const size_t left = out.find("Flow LevelFlow level 1: 22 -> 30", at);
    ASSERT_NE(left, std::string::npos) << out;
    at = out.find("Heap LevelFlow: Exit Level", left);
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_GT(NextRetrace(out, "LoadingScreen at ", "start type 1, ", &at), black) << out;
    ASSERT_NE(out.find("Flow LevelFlow level 1: 19 -> 22", at), std::string::npos) << out;
    ExpectOneLoadingScreen(out, left);

    // In the match again: the quit question (state 10); no (result 3) goes back to the main rows (2);
    // asked again and answered yes, the match quits to the selector.
    ASSERT_GT(NextRetrace(out, "Pause at ", "on\n", &at), black) << out;
    const int quitQuestion = NextRetrace(out, "Pause at ", "menu state 10\n", &at);
    const int quitPopup = NextRetrace(out, "Popup at ", "open style 8\n", &at);
    ASSERT_GT(NextRetrace(out, "Popup at ", "closed style 8, result 3\n", &at), quitPopup) << out;
    ASSERT_GT(NextRetrace(out, "Pause at ", "menu state 2\n", &at), quitPopup) << out;
    ASSERT_GT(NextRetrace(out, "Pause at ", "menu state 10\n", &at), quitPopup) << out;
    ASSERT_GT(NextRetrace(out, "Popup at ", "closed style 8, result 2\n", &at), quitPopup) << out;
    const int quit = NextRetrace(out, "Pause at ", "off\n", &at);
    ASSERT_GT(quit, quitQuestion) << out;
    const size_t quitLeft = out.find("Flow LevelFlow level 1: 22 -> 30", at);
    ASSERT_NE(quitLeft, std::string::npos) << out;
    EXPECT_NE(out.find("Flow MainFlow level 0: 22 -> 15", quitLeft), std::string::npos) << out;
    EXPECT_EQ(out.find("Flow MainFlow level 0: 22 -> 15"), out.find("Flow MainFlow level 0: 22 -> 15", quitLeft));
    for (const char* never : {"stats boards", "Marquee at ", "Flow LevelFlow level 1: 22 -> 26"})
        EXPECT_EQ(Count(out, never), 0u) << never << "\n" << out;

    // Two runs with the pictures of both questions, the frame after the confirmed restart and the frame
    // before: the same lines and the same pictures.
    const int restartAsked = restartPopup + 18, quitAsked = quitPopup + 18;
    const std::vector<int> frames = {restartAsked, black, black + 2, quitAsked};
    ProgramRun shot[2];
    for (int r = 0; r < 2; ++r) {
        shot[r] = Run(script, kScriptBFrames, "shots" + std::to_string(r), FrameList(frames));
        ASSERT_EQ(shot[r].status, 0) << shot[r].out;
        EXPECT_TRUE(shot[r].out == out) << "a run with pictures printed differently";
    }
    for (int f : frames)
        EXPECT_TRUE(PngFrame(m_Dir / "shots0", unsigned(f)) == PngFrame(m_Dir / "shots1", unsigned(f))) << f;
    const fs::path pics = m_Dir / "shots0";

    // Each question with "No" lit in gold right of the centre and "Yes" not.
    for (const int f : {restartAsked, quitAsked}) {
        const Picture q = ReadPicture(pics, f);
        ASSERT_FALSE(q.Empty()) << f;
        EXPECT_GT(q.CountIn(345, 240, 400, 264, Gold), 20) << f;
        EXPECT_EQ(q.CountIn(240, 240, 300, 264, Gold), 0) << f;
    }
    // The confirmed restart turns the screen black at once: the picture after the menu closes is black,
    // the one before still shows the menu.
    const Picture closing = ReadPicture(pics, black), after = ReadPicture(pics, black + 2);
    ASSERT_FALSE(closing.Empty());
    ASSERT_FALSE(after.Empty());
    const int w = int(after.width), h = int(after.height);
    EXPECT_GT(closing.CountIn(0, 0, w, h, Gold), 1000);
    EXPECT_EQ(after.CountIn(0, 0, w, h, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 0; }), 0);
}

}  // namespace
