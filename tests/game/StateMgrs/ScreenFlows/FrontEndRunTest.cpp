// End to end as the torvane program: the front end played from the debug selector's "Main Menu" by the
// script of tests/support/FrontEndScript.h. The start screen leads through the wipe to the main menu;
// the options lower the crowd to 0 and switch the help off; the keyboard names a created player and the
// created-player screen hands back to the main menu; a standard one on one is set up through controller,
// player and arena select (a locked arena refused); the match starts with those choices, is won without a
// crowd loop and without help hints, and "Main Menu" from the selector again goes straight to the main
// menu. The traced run gives the order of things; a second run, which must print the same, the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FrontEndScript.h"
#include "tests/support/PawnTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"

namespace fs = std::filesystem;

namespace {

// The retrace the match's loading screen ends at in this script's run.
constexpr int kFrontEndMatchLoaded = 4270;

class FrontEndRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-frontend-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        m_Script = FrontEndScriptBuilder(kFrontEndMatchLoaded).Build(&m_At);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    ProgramRun Run(const std::string& shown = "", int frames = 0, const std::string& nand = "") {
        std::ofstream(m_Dir / "script.txt") << m_Script;
        std::string command = TorvaneCommand() + " --trace-flows --trace-audio --trace-hud --frames " +
                              std::to_string(frames ? frames : m_At.frames) + " --input " + (m_Dir / "script.txt").string();
        if (!nand.empty()) command += " --nand " + nand;
        if (!shown.empty()) {
            fs::create_directory(m_Dir / "shots");
            command += ScreenshotArgs((m_Dir / "shots").string(), shown);
        }
        return RunCommand(command);
    }

    // The states a flow at `level` passed into, in order, between `from` and `to` in `out`.
    static std::vector<int> StatesOf(const std::string& out, const std::string& flow, int level, size_t from, size_t to) {
        const std::string head = "Flow " + flow + " level " + std::to_string(level) + ": ";
        std::vector<int> states;
        for (size_t at = out.find(head, from); at != std::string::npos && at < to; at = out.find(head, at + 1)) {
            int before = 0, after = 0;
            if (std::sscanf(out.c_str() + at + head.size(), "%d -> %d", &before, &after) == 2) states.push_back(after);
        }
        return states;
    }

    fs::path m_Dir;
    FrontEndMoments m_At;
    std::string m_Script;
};

bool Black(const uint8_t* p) { return p[0] + p[1] + p[2] < 12; }
// A pixel washed out to white by the light.
bool WashedWhite(const uint8_t* p) { return p[0] >= 240 && p[1] >= 240 && p[2] >= 240; }
// A grey pixel with every channel in [low, high).
bool GreyIn(const uint8_t* c, int low, int high) {
    const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
    return lo >= low && hi < high && hi - lo < 24;
}
// Whether at most 1% of the box [x0, x1) x [y0, y1) is washed out.
bool KeepsItsColours(const Picture& p, int x0, int y0, int x1, int y1) {
    return 100 * p.CountIn(x0, y0, x1, y1, WashedWhite) <= (x1 - x0) * (y1 - y0);
}

TEST_F(FrontEndRun, MainMenuToAMatchThroughEveryScreenAndBackStraightToTheMainMenu) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const ProgramRun traced = Run();
    ASSERT_EQ(traced.status, 0) << traced.out;
    const std::string& out = traced.out;

    // The match's loading screen ends where the script's play expects it.
    const size_t levelLine = out.find("LevelFlow: type ");
    ASSERT_NE(levelLine, std::string::npos) << out;
    size_t at = levelLine;
    ASSERT_EQ(NextRetrace(out, "LoadingScreen at ", "end\n", &at), kFrontEndMatchLoaded) << out;

    // The front-end flow's states up to the match, and the match set up with what the screens wrote:
    // wrestler 2 on the first remote in team 1, wrestler 5 on the second in team 2, the fourth arena.
    EXPECT_EQ(StatesOf(out, "MainMenuFlow", 2, 0, levelLine),
              (std::vector<int>{1, 2, 3, 4, 24, 30, 15, 16, 24, 30, 6, 7, 9, 10, 12, 13, 37, 0}))
        << out;
    const std::string level = out.substr(levelLine, out.find('\n', levelLine) - levelLine);
    EXPECT_EQ(level.find("LevelFlow: type 0, mode 0, 2 players, arena 4, "), 0u) << level;
    EXPECT_NE(level.find(", slot 0 {2, 0, AI 0, team 1, ctrl 0}, slot 1 {5, 0, AI 0, team 2, ctrl 1}"), std::string::npos)
        << level;

    // Both option screens accepted with a change: the settings saved each time. The keyboard's name went to
    // the created-player screen, which handed back to the main menu at once.
    const size_t firstMatchFlow = out.find("Flow LevelFlow level 1: 0 -> 1");
    EXPECT_EQ(Count(out.substr(0, firstMatchFlow), "Flow MainMenuScreenFlow level 3: 2 -> 16\n"), 2u) << out;
    EXPECT_NE(out.find("Flow KeyboardScreenFlow level 4: 0 -> 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Flow CAPScreenFlow level 3: "), std::string::npos) << out;
    EXPECT_NE(out.find("menu music MUSIC/CAPMX.ASF"), std::string::npos) << out;

    // Arena select's sounds: two moves right, the locked arena's A refused, left, the arena accepted.
    std::vector<int> arenaSounds;
    for (size_t from = out.find("Flow ArenaSelectScreenFlow"); from < levelLine;) {
        const size_t line = out.find(": ui sound ", from);
        if (line >= levelLine) break;
        arenaSounds.push_back(std::atoi(out.c_str() + line + 11));
        from = line + 1;
    }
    EXPECT_EQ(arenaSounds, (std::vector<int>{1, 1, 4, 0, 3})) << out;

    // The match: won by the pin, with the crowd at 0 never starting its loop and no help hint shown; its
    // boards left with "Exit" to the selector.
    at = levelLine;
    const int pin = NextRetrace(out, "HUD at ", "player 1 pin count on\n", &at);
    const int boards = NextRetrace(out, "HUD at ", "stats boards 2 shown\n", &at);
    EXPECT_GT(pin, m_At.matchPlay) << out;
    EXPECT_GT(boards, pin) << out;
    // The winner's banner names the first remote's wrestler (wrestler 2).
    EXPECT_GT(RetraceOf(out, "Marquee at ", "start \"Kestrel Mane\"", levelLine), pin) << out;
    EXPECT_EQ(out.find("crowd loop start"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "Help at "), 0u) << out;
    const size_t selectorAgain = out.find("Flow MainFlow level 0: 22 -> 15", levelLine);
    ASSERT_NE(selectorAgain, std::string::npos) << out;

    // "Main Menu" again: the flow goes from its start straight to the main menu, with no start screen.
    const size_t again = out.find("Flow PS2DebugMenu level 1: 1 -> 2", selectorAgain);
    ASSERT_NE(again, std::string::npos) << out.substr(selectorAgain);
    EXPECT_EQ(StatesOf(out, "MainMenuFlow", 2, again, std::string::npos), (std::vector<int>{1, 24}))
        << out.substr(again);
    EXPECT_EQ(out.find("AttractStartScreenFlow", again), std::string::npos) << out.substr(again);
    EXPECT_NE(out.find("Flow MainMenuScreenFlow level 3: 1 -> 2", again), std::string::npos) << out.substr(again);

    // The pictures of the moments checked, from a run that prints the same.
    const int startScreen = m_At.mainMenu - 180, wipe = m_At.mainMenu - 138;
    const int models = m_At.players + 62;
    const std::vector<int> frames = {startScreen, wipe,       m_At.mainMenu, m_At.typed, m_At.capShown, m_At.capEdited,
                                     m_At.sidesTaken, models};
    std::string list;
    for (int f : frames) list += (list.empty() ? "" : ",") + std::to_string(f);
    const ProgramRun shot = Run(list);
    ASSERT_EQ(shot.status, 0) << shot.out;
    EXPECT_TRUE(shot.out == out) << "a run with pictures printed differently";
    const fs::path pics = m_Dir / "shots";

    // The start screen's prompt, centred on x 320 just above y 370.
    const Picture start = ReadPicture(pics, startScreen);
    ASSERT_FALSE(start.Empty());
    EXPECT_GT(start.CountIn(240, 345, 400, 372, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 180; }), 100);
    EXPECT_EQ(start.CountIn(0, 345, 200, 372, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 180; }), 0);

    // The wipe: black left of its edge, the start screen still right of it.
    const Picture wiping = ReadPicture(pics, wipe);
    ASSERT_FALSE(wiping.Empty());
    int edge = 0;
    while (edge < 640 && Black(wiping.At(edge + 20 < 640 ? edge + 20 : 639, 240))) ++edge;
    EXPECT_GT(edge, 100);
    EXPECT_LT(edge, 500);
    EXPECT_EQ(wiping.CountIn(20, 0, 20 + edge / 2, 448, [](const uint8_t* p) { return !Black(p); }), 0);
    EXPECT_GT(wiping.CountIn(edge + 100, 0, 620, 448, [](const uint8_t* p) { return !Black(p); }), 0);

    // The main menu: the title, "Exhibition" lit in gold, four more rows below it and the scroll bar of the
    // sixth entry at their left.
    const Picture menu = ReadPicture(pics, m_At.mainMenu);
    ASSERT_FALSE(menu.Empty());
    EXPECT_GT(menu.CountIn(100, 146, 410, 172, Gold), 2000);
    for (int row = 1; row < 5; ++row) {
        const int y = 160 + 32 * row;
        EXPECT_GT(menu.CountIn(90, y - 8, 200, y + 8, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 300; }), 20)
            << "row " << row;
        EXPECT_LT(menu.CountIn(100, y - 10, 410, y + 10, Gold), 50) << "row " << row;
    }
    EXPECT_GT(menu.CountIn(30, 135, 46, 310, Gold), 40) << "the scroll bar";

    // The keyboard in its frame, the typed name above its keys.
    const Picture keys = ReadPicture(pics, m_At.typed);
    ASSERT_FALSE(keys.Empty());
    EXPECT_GT(keys.CountIn(270, 100, 360, 128, White), 60);
    EXPECT_GT(keys.CountIn(70, 75, 570, 90, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 300; }), 400) << "the frame";
    // Each key stands apart from the next: the keys, 40 apart, leave a dark gap between them; and each
    // is lit.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 10; ++k) {
            const int x = 152 - 8 * r + 40 * k, y = 160 + 50 * r;
            EXPECT_GT(keys.CountIn(x - 12, y, x - 8, y + 20, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 200; }), 60)
                << "key " << r << ", " << k;
            if (k < 9) {
                EXPECT_EQ(keys.CountIn(x + 19, y, x + 22, y + 20, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 60; }), 0)
                    << "after key " << r << ", " << k;
            }
        }
    // The legend's last column shows the buttons that leave the keyboard before "Back" and "Select".
    for (const int y : {340, 370})
        EXPECT_GT(keys.CountIn(440, y, 460, y + 22, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 300; }), 4) << y;

    // The create-a-player screen: the gold title bar with the categories, the typed name on its plate,
    // the first category's list with its title, the preview in his set; after the edits, the save category's two rows with the
    // save mark in green and no back prompt.
    const Picture cap = ReadPicture(pics, m_At.capShown);
    ASSERT_FALSE(cap.Empty());
    EXPECT_GT(cap.CountIn(130, 64, 320, 84, Gold), 1000) << "the title bar";
    EXPECT_GT(cap.CountIn(430, 68, 520, 84, White), 40) << "the name";
    EXPECT_GT(cap.CountIn(70, 110, 140, 132, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 600; }), 60)
        << "the list's title";
    EXPECT_GT(cap.CountIn(390, 150, 490, 350, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 90; }), 1500)
        << "the preview";
    EXPECT_TRUE(KeepsItsColours(cap, 390, 150, 490, 350)) << cap.CountIn(390, 150, 490, 350, WashedWhite);
    // The set behind him: the lit top of the dais he stands on, the blue backdrop right of him.
    EXPECT_GT(cap.CountIn(380, 330, 600, 372, [](const uint8_t* p) { return p[0] > 120 && p[1] > 110 && p[2] > 90; }),
              3000)
        << "the dais";
    EXPECT_GT(cap.CountIn(560, 100, 640, 300, [](const uint8_t* p) { return p[2] > p[0] + 20; }), 12000)
        << "the backdrop";
    const Picture saving = ReadPicture(pics, m_At.capEdited);
    ASSERT_FALSE(saving.Empty());
    EXPECT_GT(saving.CountIn(60, 155, 100, 185, [](const uint8_t* p) { return p[1] > 180 && p[0] < 120; }), 30)
        << "the save mark";
    EXPECT_GT(saving.CountIn(60, 195, 100, 225, [](const uint8_t* p) { return p[0] > 80 && p[0] > p[1] + 40; }), 20)
        << "the leave mark";
    // Two prompts there (select, rotate) where the other categories show three (select, back, rotate).
    const auto text = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 500; };
    EXPECT_GT(cap.CountIn(265, 384, 330, 396, text), 20) << "the third prompt";
    EXPECT_EQ(saving.CountIn(265, 384, 330, 396, text), 0) << "no third prompt";

    // Controller select for a singles match: two large slots, the first remote in the left one, the
    // second in the right one, none left in the middle.
    const Picture sides = ReadPicture(pics, m_At.sidesTaken);
    ASSERT_FALSE(sides.Empty());
    const auto blue = [](const uint8_t* p) { return p[2] > 150 && p[0] < 80; };
    const auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; };
    EXPECT_GT(sides.CountIn(40, 112, 290, 120, blue), 1000) << "the left slot";
    EXPECT_GT(sides.CountIn(360, 112, 610, 120, red), 1000) << "the right slot";
    EXPECT_GT(sides.CountIn(120, 180, 220, 290, White), 1500) << "a remote in the left slot";
    // (the second remote, just moved there, still popping in: larger and fainter)
    EXPECT_GT(sides.CountIn(430, 170, 560, 300, [](const uint8_t* p) { return p[0] + p[1] + p[2] > 150; }), 3000)
        << "a remote in the right slot";
    EXPECT_LT(sides.CountIn(300, 180, 350, 290, White), 50) << "nobody in the middle";

    // Player select: each panel shows its wrestler's mannequin above the roster in his first attire's
    // colour (wrestler 2's pale cyan, wrestler 5's red), lit without washing out.
    const Picture select = ReadPicture(pics, models);
    ASSERT_FALSE(select.Empty());
    const auto cyan = [](const uint8_t* p) { return p[1] > 150 && p[2] > 150 && p[0] + 40 < p[1]; };
    EXPECT_GT(select.CountIn(80, 140, 290, 250, cyan), 1500) << "the left panel's model";
    EXPECT_GT(select.CountIn(380, 140, 560, 250, red), 1500) << "the right panel's model";
    EXPECT_TRUE(KeepsItsColours(select, 80, 140, 290, 250)) << select.CountIn(80, 140, 290, 250, WashedWhite);
    EXPECT_TRUE(KeepsItsColours(select, 380, 140, 560, 250)) << select.CountIn(380, 140, 560, 250, WashedWhite);
}

// The script's events before `frame`.
std::string ScriptBefore(const std::string& script, int frame) {
    std::istringstream in(script);
    std::string out, line;
    while (std::getline(in, line))
        if (std::atoi(line.c_str()) < frame) out += line + "\n";
    return out;
}

// The created player saved on the create-a-player screen plays the exhibition match and is there for the
// next start: the main menu's edit list shows him.
TEST_F(FrontEndRun, TheSavedCreatedPlayerPlaysTheMatchAndIsInTheEditListOfTheNextStart) {
    // The first start: the script up to player select; there remote 0 goes six cells right onto the
    // created players' cell, opens their list and takes "TESTER", remote 1 takes its wrestler as before;
    // the first arena; the match given to the created player by the development shortcut.
    const int p = m_At.players;
    std::ostringstream play1;
    play1 << ScriptBefore(m_Script, p);
    const auto take = [&](int frame, int remote, const char* button) { PressRemote(play1, frame, remote, button); };
    for (int i = 0; i < 6; ++i) take(p + 14 * i, 0, "right");
    take(p + 20, 1, "right");
    take(p + 35, 1, "right");
    take(p + 65, 1, "a");
    take(p + 90, 0, "a");
    take(p + 134, 0, "a");
    take(p + 204, 0, "a");
    take(p + 354, 0, "a");
    const int inMatch = p + 748, shortcut = p + 798;
    play1 << shortcut << " remote 0 hold minus 1 z\n" << shortcut + 4 << " remote 0 hold\n";
    m_Script = MergeInputScripts(play1.str(), "");  // the events in frame order
    const fs::path nand = m_Dir / "nand";
    const auto play = [&](Picture* shown, std::vector<char>* save) {
        fs::remove_all(nand);
        fs::remove_all(m_Dir / "shots");
        fs::create_directory(nand);
        const ProgramRun run = Run(std::to_string(inMatch), shortcut + 40, nand.string());
        *shown = ReadPicture(m_Dir / "shots", inMatch);
        std::ifstream file(nand / "SAVEDATA.BIN", std::ios::binary);
        save->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return run;
    };
    Picture shown, again;
    std::vector<char> save, saveAgain;
    ProgramRun first;
    if (kRepeatRuns) {
        first = play(&again, &saveAgain);
        ASSERT_EQ(first.status, 0) << first.out;
    }
    const ProgramRun second = play(&shown, &save);
    ASSERT_EQ(second.status, 0) << second.out;
    const std::string& out = second.out;
    // Two runs: the same lines, pictures and save (the sanitizer build plays it once).
    if (kRepeatRuns) {
        EXPECT_EQ(first.out, out);
        EXPECT_EQ(again.rgb, shown.rgb);
        EXPECT_EQ(saveAgain, save);
    }
    ASSERT_FALSE(save.empty());

    // Edited and saved: the screen's flow through the categories to save and leave.
    ASSERT_NE(out.find("Flow CAPScreenFlow level 3: 8 -> 1"), std::string::npos) << out;
    // The match is set up with the created player (wrestler -1) on the first remote, loads before the
    // shortcut and is ended by it; no player is refused on the way.
    const size_t levelLine = out.find("LevelFlow: type ");
    ASSERT_NE(levelLine, std::string::npos) << out;
    const std::string level = out.substr(levelLine, out.find('\n', levelLine) - levelLine);
    EXPECT_NE(level.find(", slot 0 {-1, "), std::string::npos) << level;
    EXPECT_NE(level.find(", slot 1 {5, 0, AI 0, team 2, ctrl 1}"), std::string::npos) << level;
    EXPECT_EQ(out.find("Invalid Player"), std::string::npos) << out;
    size_t at = levelLine;
    EXPECT_LT(NextRetrace(out, "LoadingScreen at ", "end\n", &at), inMatch) << out;
    EXPECT_GT(RetraceOf(out, "HUD at ", "stats boards 2 shown\n", levelLine), shortcut) << out;
    // In the match, the created player stands on the left in his baked colours, not the mat's blue-grey.
    ASSERT_FALSE(shown.Empty());
    const auto warm = [](const uint8_t* q) { return q[2] + 10 < q[0] || q[2] + 10 < q[1]; };
    const int player = shown.CountIn(140, 240, 220, 350, warm), mat = shown.CountIn(250, 240, 330, 350, warm);
    EXPECT_GT(player, 2000) << player << " " << mat;
    EXPECT_LT(mat, 100) << player << " " << mat;

    // The next start on that folder: the selector's "Main Menu" once the save has loaded, the start
    // screen, create mode, edit.
    std::ostringstream s;
    s << "1 remote 0 connect nunchuk\n";
    int frame = 400;
    const auto press = [&](const char* button, int gap) {
        PressRemote(s, frame, 0, button);
        frame += gap;
    };
    for (int i = 0; i < 10; ++i) press("down", 8);
    press("a", 308);
    press("plus", 158);
    for (int i = 0; i < 3; ++i) press("down", 12);
    press("a", 40);
    press("down", 12);
    press("a", 90);
    m_Script = s.str();
    const ProgramRun next = Run(std::to_string(frame), frame + 10, nand.string());
    ASSERT_EQ(next.status, 0) << next.out;
    const Picture edit = ReadPicture(m_Dir / "shots", frame);
    ASSERT_FALSE(edit.Empty());
    // The name in yellow on the list's lit first row.
    EXPECT_GT(edit.CountIn(280, 130, 360, 150, [](const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] < 100; }), 30);
}

TEST_F(FrontEndRun, TheCreatedPlayerPreviewIsShadedByTheSetsLight) {
    // The preview as the screen comes up, in the default costume (white top and tights, yellow and red
    // parts), lit by the set's key light over its ambient. Lit at full strength from every side, each
    // face reads its texture's colour at the top of its range: the white near clipping, no face in
    // shade. Lit by the ambient alone the whole preview is dark grey.
    const int shown = m_At.capShown;
    const ProgramRun run = Run(std::to_string(shown), shown + 2);
    ASSERT_EQ(run.status, 0) << run.out;
    const Picture p = ReadPicture(m_Dir / "shots", shown);
    ASSERT_FALSE(p.Empty());
    struct Reading {
        const char* what;
        bool (*seen)(const uint8_t*);
        int atLeast, atMost;
    };
    constexpr int kAny = 1 << 30;
    const Reading readings[] = {
        {"white at the top of its range", [](const uint8_t* c) { return std::min({c[0], c[1], c[2]}) >= 205; }, 0,
         200},
        {"white on the faces the light meets", [](const uint8_t* c) { return GreyIn(c, 150, 215); }, 1000, kAny},
        {"white on the faces it misses", [](const uint8_t* c) { return GreyIn(c, 40, 120); }, 500, kAny},
        {"yellow in shade",
         [](const uint8_t* c) { return c[0] >= 60 && c[0] < 140 && c[1] >= 60 && c[1] < 140 && c[2] < 40; }, 250,
         kAny},
    };
    for (const Reading& r : readings) {
        const int n = p.CountIn(390, 150, 490, 350, r.seen);
        EXPECT_GE(n, r.atLeast) << r.what;
        EXPECT_LE(n, r.atMost) << r.what;
    }
    EXPECT_TRUE(KeepsItsColours(p, 390, 150, 490, 350)) << p.CountIn(390, 150, 490, 350, WashedWhite);
}

TEST_F(FrontEndRun, TheCreatedPlayerRowsShowTheirIconsInHoldersClearOfTheirLabels) {
    // The create-a-player screen as it comes up, on the basic category: "Moves" and "Presentation" open
    // lists and show their icons; the holders of those rows and of the "Size" slider ring the icon and
    // end before the label starts (at x 100).
    const int shown = m_At.capShown;
    const ProgramRun run = Run(std::to_string(shown), shown + 2);
    ASSERT_EQ(run.status, 0) << run.out;
    const Picture p = ReadPicture(m_Dir / "shots", shown);
    ASSERT_FALSE(p.Empty());
    const auto lit = [](const uint8_t* px) { return std::min({px[0], px[1], px[2]}) > 90; };
    for (int row = 0; row < 3; ++row) {
        const int y = 169 + 40 * row;  // the row's centre line; its label's letters lie on y - 1 to y + 10
        if (row < 2) {
            EXPECT_GT(p.CountIn(68, y - 6, 92, y + 6, lit), 20) << "row " << row << ": no icon";
        }
        // (The list's gold top line runs at y 147.)
        EXPECT_EQ(p.CountIn(100, y - 20, 112, y - 3, lit) + p.CountIn(100, y + 12, 112, y + 20, lit), 0)
            << "row " << row << ": the holder reaches the label's columns";
        // The holder itself is there, left of the label.
        EXPECT_GT(p.CountIn(56, y - 22, 100, y + 22, lit), 60) << "row " << row;
    }
}

}  // namespace
