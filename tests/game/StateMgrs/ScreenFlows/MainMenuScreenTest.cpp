// The main menu screen: its menu modes and sounds, the attract time-out, the match set-ups, the name
// keyboard, the option modes, the vertical menu's window, highlight and slides, its picture and its
// fatal checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameTables.h"
#include "engine/Draw.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/MainFlow.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/LoadSaveFlow.h"
#include "platform/nand/nand.h"
#include "game/StateMgrs/ScreenFlows/KeyboardScreen.h"
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"
#include "game/StateMgrs/ScreenFlows/GameplayOptionsScreen.h"
#include "game/StateMgrs/ScreenFlows/SoundOptionsScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/SaveImage.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"

namespace {

// Runs the main menu screen step by step against a disc built for the test, feeding it button
// presses and reading back its state, its menus, the sounds played and the game settings it
// writes. The fixture boots that disc, then makes the wipe screen and the menu screen; a test
// presses buttons through Step, waits with Settle and picks entries with Choose. The screen, the
// settings, the save data and the story flags are globals, so tests replace the screen between
// cases and reset the globals that would steer the next one. The window, highlight and slide tests
// work on menu objects directly and set the screen's clock by hand instead of running it.
constexpr int kMainMenuLevel = 3;
// The data id of the menu texts' table.
constexpr int32_t MENU_TEXT_TABLE_ID = 79;

// The menu's texts: the main menu's by name, every other title, entry and description by its id.
std::string MenuText(uint32_t id) {
    // Searched from the top by id; an id that is not listed falls through to the generated text
    // below.
    static const struct {
        uint32_t id;
        const char* text;
    } named[] = {{0x80000BCB, "MAIN MENU"},  {0x80000BCC, "EXHIBITION"}, {0x80000BCE, "ASCENTIA"},
                 {0x80000BCF, "DUELCAST"},   {0x80000BD0, "CREATE MODE"}, {0x80000BD1, "OPTIONS"},
                 {0x80000BD2, "EXTRAS"},     {0x80000BD4, "Stand-alone matches of every kind."},
                 {0x80000AB3, "ACCEPT"},     {0x80000AB4, "BACK"}};
    for (const auto& n : named)
        if (n.id == id) return n.text;
    // Sixteen bytes are ample: "ITEM " plus at most four hex digits and the terminator take ten.
    // Only the low 16 bits show, so 0x80004045 becomes "ITEM 4045".
    char text[16];
    std::snprintf(text, sizeof text, "ITEM %X", id & 0xFFFF);
    return text;
}

}  // namespace

// Holds one screen and its state for a test. After NewScreen the usual order is one Step to
// initialise, Settle to reach Idle, then Choose for each menu level, with a Settle between levels
// because a slide must end before the next menu takes its presses.
class MainMenuScreenTest : public FrontEndTest {
protected:
    // The order matters: the symbol table is read, extended and written back before the disc is
    // booted, the archives load after the boot, and the wipe screen exists before the menu screen
    // that leaves through it.
    void SetUp() override {
        // Most cases here read the menu's state, not its picture: their frames are decoded and checked
        // but not drawn. A case that reads a picture draws again first.
        GXHostEnablePixels(GX_FALSE);
        // The disc is written first with its own symbol table; the values read from it are then
        // handed on by pointer, and the vector is only stored again once the menu texts have been
        // added.
        const std::string disc = WriteScreenDisc();
        std::string error;
        std::vector<int32_t> symbols = ReadSymbolValues(disc + "/SymTable.bin");
        ASSERT_TRUE(UiArtTestWriteFrontEnd(disc, &symbols, &error)) << error;
        // Every menu text in a table of its own.
        std::vector<uint32_t> ids = {kMainMenuAcceptPromptId, kMainMenuBackPromptId};
        // Modes without a title or without a string list hold zero or null there and are skipped.
        // The accept and back prompts come first in the list because they belong to no mode.
        for (int mode = 0; mode < eMenuMode_NUM; ++mode) {
            if (MenuHeaders[mode]) ids.push_back(uint32_t(MenuHeaders[mode]));
            // A list holds two ids for each counted entry, hence twice the count.
            if (MenuStringLists[mode])
                for (int i = 0; i < 2 * NumMenuStrings[mode]; ++i) ids.push_back(uint32_t(MenuStringLists[mode][i]));
        }
        std::vector<std::string> texts;
        for (uint32_t id : ids) {
            // The top bit of a text id is a mark and not part of the index: 0x80000BCB uses symbol
            // 0xBCB, which is 3019.
            const uint32_t symbol = id & 0x7FFFFFFF;
            // Grows the table just far enough for this symbol; the gap is filled with -1 so that
            // it can't be taken for table 0, text 0.
            if (symbols.size() <= symbol) symbols.resize(symbol + 1, -1);
            // A symbol's value is the table id in the upper half and the text's position in the
            // lower half, so the third text gets 0x4F0002. The position is the size before the
            // push below, so these two lines can't be swapped. An id listed twice gets two equal
            // texts, and its symbol points to the later one.
            symbols[symbol] = MENU_TEXT_TABLE_ID << 16 | int32_t(texts.size());
            texts.push_back(MenuText(id));
        }
        // The table carries the same id as the symbol values; with another one the ids would not
        // lead to these texts.
        WriteFile(disc + "/DATA/MENUTEXT.WAD",
                  WadBytes({{"MENUTEXT", "TXT", TxtBytes(LANGUAGE_American | LANGUAGE_English, MENU_TEXT_TABLE_ID, texts),
                             uint32_t(MENU_TEXT_TABLE_ID)}}));
        // Replaces the table the disc was written with. This has to happen before the boot on the
        // next line for the added symbols to count.
        WriteFile(disc + "/SymTable.bin", SymTableBytes(symbols));
        BootScreenDisc(disc);
        ASSERT_NE(WadLoad("MENUTEXT.WAD", 0), nullptr);
        // Kept in a member so that a test can free the archive and look at the menu without it.
        m_MenuWad = WadLoad("SHELL/MAINMENU.WAD", 0);
        ASSERT_NE(m_MenuWad, nullptr);
        LoadUISounds();
        GenPop.Init();
        // The time step of one run. Every count of runs in these tests rests on it: 60 seconds are
        // 1800 runs, and a slide of 0.15 seconds spans four and a half.
        RealDeltaTime = 1.0f / 30.0f;
        // The menu screen stops the program when it leaves and finds no wipe screen, so one is
        // made for every test.
        TransitionScreen = new TransitionScreenFlow;
        TransitionScreen->initResources();
        // Mirror follows the defaults, so that the copy a confirm compares with starts out equal
        // to the current settings.
        g_GameSettings.SetDefault();
        g_GameSettings.Mirror();
        g_GlobalCapModelInfo.SetDefaults();
        NewScreen();
        // The result is dropped on purpose: reading the list also empties it, so a test starts
        // without sounds left from the set-up.
        UISoundsPlayed();
    }
    void TearDown() override {
        // The screen gives up its resources before the base fixture takes down what it set up. A
        // test may have left no screen, hence the check.
        if (MainMenuScreen) MainMenuScreen->freeResources();
        FrontEndTest::TearDown();
    }
    // A fresh screen, as the flow makes it, with the level cleared.
    void NewScreen() {
        // The old screen must be gone before the new one is made, since constructing a second one
        // while the first exists stops the program. On the first call there is none; the check and
        // the delete both accept null.
        if (MainMenuScreen) MainMenuScreen->freeResources();
        delete MainMenuScreen;
        MainMenuScreen = new MainMenuScreenFlow;
        MainMenuScreen->initResources();
        // Starts from a blank state, so the next run begins with the screen's first state and not
        // where the old screen stopped.
        m_State = State();
    }
    MainMenuScreenFlow& Screen() { return *MainMenuScreen; }
    s_wad* m_MenuWad = nullptr;
    int32_t Now() const { return m_State.Get(kMainMenuLevel); }
    // One run with buttons newly pressed on the first controller; `frame` also runs the frame's tasks.
    int Step(uint32_t pressed = 0, bool frame = false) {
        // The press is given both to the first controller and to the combined pad, as new and as
        // repeating, so it is seen whichever of them a menu reads.
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = pressed;
        const int done = Screen().run(m_State, kMainMenuLevel);
        // Cleared straight after the run, so a press lasts for one run and neither the frame's
        // tasks nor the next step sees it again.
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = 0;
        if (frame) Frame();
        // The run's own result: 0 while the screen goes on, 1 once it has finished leaving.
        return done;
    }
    // Runs until the screen is Idle (the slides between menus take 0.15 s).
    void Settle() {
        // Returns at once when the screen is already Idle, so it waits only if the step before it
        // has started something. The limit of 30 runs, one second, turns a screen that never
        // settles into a failed test instead of an endless loop.
        for (int i = 0; i < 30 && Now() != eMainMenuScreen_Idle; ++i) Step();
        ASSERT_EQ(Now(), eMainMenuScreen_Idle);
    }
    // From Idle: moves down to `entry` of the current menu and confirms it.
    void Choose(int entry) {
        // Counts from the first entry, so it needs a menu that has just opened or a highlight
        // still at the top. `Choose(0)` only presses A. It does not wait afterwards: callers check
        // the state right after the press or call Settle themselves.
        for (int i = 0; i < entry; ++i) Step(PAD_DOWN);
        Step(PAD_A);
    }
};

// At 1/30 second a run, 1800 runs make the full minute and the run after it leaves. Only the main
// menu times out.
TEST_F(MainMenuScreenTest, WithoutInputTheMainMenuLeavesForTheAttractOnThe1801stRunAndTheExhibitionMenuNever) {
    Step();
    Settle();
    // The clock restarted at 0 in Init; one run so far since.
    int runs = 1;
    // The upper limit ends the loop if the time-out never comes; the count is then 2000 and the
    // check below fails.
    while (Now() == eMainMenuScreen_Idle && runs < 2000) {
        Step();
        ++runs;
    }
    EXPECT_EQ(runs, 1801);
    EXPECT_EQ(Now(), eMainMenuScreen_TransitionOut);
    EXPECT_EQ(Screen().mNextScreen, eMenuScreen_AttractStart);

    NewScreen();
    Step();
    Settle();
    Choose(0);
    Settle();
    ASSERT_EQ(Screen().mMenuMode, eMenuMode_Exhibition);
    // About 67 seconds, well past the main menu's limit of 60.
    for (int i = 0; i < 2000; ++i) Step();
    EXPECT_EQ(Now(), eMainMenuScreen_Idle);
}

TEST_F(MainMenuScreenTest, ListsStopAtTheirEndsWithTheRefusalSoundAndBackInTheMainMenuIsRefused) {
    Step();
    Settle();
    UISoundsPlayed();
    // Sound 2 is the refusal. The highlight is on the first entry, so going up is turned down and
    // the selection stays at 0.
    Step(PAD_UP);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{2});
    EXPECT_EQ(Screen().m_CurrentMenu.m_Selection, 0);
    // Five presses lead from entry 0 to entry 5, the last of six. The sounds of these moves are
    // then thrown away, so the next check sees the refused press alone.
    for (int i = 0; i < 5; ++i) Step(PAD_DOWN);
    UISoundsPlayed();
    // The selection is held twice, per menu mode in the screen and in the menu object that is
    // shown; both have to stay at 5 when the press is refused.
    EXPECT_EQ(Screen().mSelection[eMenuMode_MainMenu], 5);
    Step(PAD_DOWN);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{2});
    EXPECT_EQ(Screen().mSelection[eMenuMode_MainMenu], 5);
    EXPECT_EQ(Screen().m_CurrentMenu.m_Selection, 5);
    // The main menu has no menu above it, so B is refused without a change of state or mode.
    Step(PAD_B);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{2});
    EXPECT_EQ(Now(), eMainMenuScreen_Idle);
    EXPECT_EQ(Screen().mMenuMode, eMenuMode_MainMenu);
}

TEST_F(MainMenuScreenTest, EveryMenuChangeStartsOnTheFirstEntryAlsoGoingBack) {
    Step();
    Settle();
    Choose(4);
    EXPECT_EQ(Now(), eMainMenuScreen_IdleMenuChanging);
    Settle();
    EXPECT_EQ(Screen().mMenuMode, eMenuMode_Options);
    EXPECT_EQ(Screen().mMenuModePrevious, eMenuMode_MainMenu);
    EXPECT_EQ(Screen().m_CurrentMenu.m_Selection, 0);
    // The highlight is moved inside the options first, so that going back is tried from a second
    // entry. The main menu then opens on entry 0, not on entry 4 from which the options were
    // entered.
    Step(PAD_DOWN);
    Step(PAD_B);
    Settle();
    EXPECT_EQ(Screen().mMenuMode, eMenuMode_MainMenu);
    EXPECT_EQ(Screen().m_CurrentMenu.m_Selection, 0);
    EXPECT_EQ(Screen().mSelection[eMenuMode_MainMenu], 0);
    EXPECT_EQ(Screen().m_CurrentMenu.m_NumItems, 6);
}

TEST_F(MainMenuScreenTest, ExhibitionEntriesSetUpTheMatchAndHandOverToControllerSelect) {
    // The path lists the entry to choose on each menu level, counted from 0. For example {0, 3, 4}
    // is Exhibition, then its fourth entry, then the fifth entry of the menu that opens.
    struct Case {
        const char* rule;
        std::vector<int> path;
        int type, mode, matchRule, players;
    };
    const Case cases[] = {
        {"tornado tag", {0, 1}, EMatchType_TagTeamTornado, EMatchMode_TagTeam, EMatchRule_2v2Tornado, 4},
        {"steel cage", {0, 2}, EMatchType_SteelCage, EMatchMode_Singles, EMatchRule_1v1, 2},
        {"triple threat", {0, 0, 1}, EMatchType_TripleThreat, EMatchMode_FreeForAll, EMatchRule_1v1v1, 3},
        {"Brakmor handicap", {0, 3, 4}, EMatchType_Brakmor, EMatchMode_Handicap1v2, EMatchRule_1v2, 3},
        {"elimination fatal four-way", {0, 4, 2}, EMatchType_EliminationMatch, EMatchMode_FreeForAll,
         EMatchRule_1v1v1v1, 4},
    };
    for (const Case& c : cases) {
        // The case before has run its screen to the end, so each one starts with a fresh screen in
        // the main menu.
        NewScreen();
        Step();
        Settle();
        for (size_t i = 0; i < c.path.size(); ++i) {
            Choose(c.path[i]);
            // Waits only between levels. The last choice makes the screen leave, so it would not
            // become Idle again.
            if (i + 1 < c.path.size()) Settle();
        }
        UGameMatchManager* mm = UGameMatchManager::Singleton();
        EXPECT_EQ(Now(), eMainMenuScreen_TransitionOut) << c.rule;
        EXPECT_EQ(mm->MatchType, c.type) << c.rule;
        EXPECT_EQ(mm->MatchMode, c.mode) << c.rule;
        EXPECT_TRUE(mm->IsMatchRuleOn(uint8_t(c.matchRule))) << c.rule;
        EXPECT_EQ(g_GameSettings.m_Current.iNumPlayers, c.players) << c.rule;
        EXPECT_EQ(Screen().mNextScreen, eMenuScreen_ControllerSelect) << c.rule;
        int done = 0;
        // Runs the wipe to its end. The run that returns 1 also puts the state back to the
        // transition in, ready for the screen to be entered again.
        for (int i = 0; i < 60 && !done; ++i) done = Step();
        EXPECT_EQ(done, 1) << c.rule;
        EXPECT_EQ(Now(), eMainMenuScreen_TransitionIn) << c.rule;
    }
}

TEST_F(MainMenuScreenTest, TheOtherEntriesLeaveForTheirScreensOrShowTheirMessage) {
    // A title of 0 means the entry shows no message, and the texts are then not compared.
    // `eMenuScreen_MenuDone` stands in the rows that stay in this screen, for a message or the
    // credits, and have picked no screen to go to.
    struct Case {
        const char* rule;
        std::vector<int> path;
        int32_t state;
        eMenuScreenID_t next;
        uint32_t title, body;
    };
    const Case cases[] = {
        {"a campaign with none saved", {1}, eMainMenuScreen_TransitionOut, eMenuScreen_Story, 0, 0},
        {"Duelcast", {2}, eMainMenuScreen_TransitionOut, eMenuScreen_Duelcast, 0, 0},
        {"edit with no created player", {3, 1}, eMainMenuScreen_InfoMessage, eMenuScreen_MenuDone, 0x8000DB49, 0x8000DB4A},
        {"delete with no created player", {3, 2}, eMainMenuScreen_InfoMessage, eMenuScreen_MenuDone, 0x8000DB49, 0x8000DB4B},
        {"player capture", {5, 0}, eMainMenuScreen_TransitionOut, eMenuScreen_PlayerSelect, 0, 0},
        {"arena capture", {5, 1}, eMainMenuScreen_TransitionOut, eMenuScreen_ArenaSelect, 0, 0},
        {"credits", {5, 2}, eMainMenuScreen_CreditsScreen_TransitionIn, eMenuScreen_MenuDone, 0, 0},
    };
    for (const Case& c : cases) {
        NewScreen();
        g_GameSettings.SetDefault();
        // The capture entries leave a flag set, and a screen opened with such a flag starts in the
        // extras. Without the reset the next path would be counted from the wrong menu.
        g_ApprovalBuildRun = g_ApprovalBuildRunArena = false;
        Step();
        Settle();
        for (size_t i = 0; i < c.path.size(); ++i) {
            Choose(c.path[i]);
            if (i + 1 < c.path.size()) Settle();
        }
        EXPECT_EQ(Now(), c.state) << c.rule;
        EXPECT_EQ(Screen().mNextScreen, c.next) << c.rule;
        if (c.title) {
            EXPECT_EQ(Screen().m_InfoMessageTitle, c.title) << c.rule;
            EXPECT_EQ(Screen().m_InfoMessageBody, c.body) << c.rule;
        }
    }

    // The campaign with none saved presets wrestlers 2 and 3 and cuts to black.
    NewScreen();
    Step();
    Settle();
    Choose(1);
    // The presets are written on the press itself, before the wipe has run.
    EXPECT_EQ(g_GameSettings.m_Current.selectedCharacter[0], e_player_idx(2));
    EXPECT_EQ(g_GameSettings.m_Current.selectedCharacter[1], e_player_idx(3));
    EXPECT_TRUE(Screen().m_OverRideScreenWipe);
    // The wipe starts, cuts to black on its next frame and ends on the one after.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Now(), eMainMenuScreen_None);
    EXPECT_FALSE(Screen().m_OverRideScreenWipe);

    // The arena capture sets a singles match of wrestlers 2 and 1 and its flag; a screen opened with a
    // capture flag set starts in the extras on that entry and clears the flags.
    NewScreen();
    Step();
    Settle();
    Choose(5);
    Settle();
    Choose(1);
    EXPECT_TRUE(g_ApprovalBuildRunArena);
    EXPECT_EQ(g_GameSettings.m_Current.iNumPlayers, 2);
    EXPECT_EQ(g_GameSettings.m_Current.selectedCharacter[0], e_player_idx(2));
    EXPECT_EQ(g_GameSettings.m_Current.playerTeamNum[1], 2);
    NewScreen();
    // One run is enough, as the flag is read while the screen initialises. The flag comes from the
    // arena capture chosen just above and is deliberately not reset in between.
    Step();
    EXPECT_EQ(Screen().mMenuMode, eMenuMode_Extras);
    EXPECT_EQ(Screen().m_CurrentMenu.m_Selection, 1);
    EXPECT_FALSE(g_ApprovalBuildRunArena);
}

TEST_F(MainMenuScreenTest, ASavedTagTeamCampaignContinuesWithTheComputerPartnerAndNoController) {
    // In order: wrestler 5 in attire 1, partner 7 in attire 0, campaign 2 for the tag team,
    // progress 0.
    g_LoadSave.m_SaveGameData.storyModeData = {e_player_idx(5), 1, e_player_idx(7), 0, 2, 0};
    g_EnterStoryMode = 0;
    g_StoryModeManager.m_StoryActive = 0;
    // Gives the second player a controller beforehand, so that the -1 checked at the end shows
    // that continuing takes it away again.
    g_GameSettings.SetControllerMapping(1, 1);
    Step();
    Settle();
    // With a campaign saved, this entry opens the story menu instead of leaving for a new
    // campaign.
    Choose(1);
    Settle();
    ASSERT_EQ(Screen().mMenuMode, eMenuMode_Story);
    // The new campaign's warning answered No keeps the saved one.
    Choose(1);
    EXPECT_EQ(Now(), eMainMenuScreen_NewStoryWarningMessage);
    // Presses B on every second run only, so that the button is released in between. The warning
    // needs some runs before it answers, and the loop stops as soon as the state changes.
    for (int i = 0; i < 120 && Now() == eMainMenuScreen_NewStoryWarningMessage; ++i) Step(i % 2 ? PAD_B : 0);
    EXPECT_EQ(Now(), eMainMenuScreen_Idle);
    EXPECT_EQ(g_LoadSave.m_SaveGameData.storyModeData.storyPath, 2);

    // The highlight is still on the new campaign, entry 1, after the refused warning; one press up
    // reaches the entry that continues.
    Step(PAD_UP);
    Step(PAD_A);
    EXPECT_EQ(Now(), eMainMenuScreen_TransitionOut);
    // Continuing picks no further menu screen: the menus end, and `g_EnterStoryMode` tells what
    // follows.
    EXPECT_EQ(Screen().mNextScreen, eMenuScreen_MenuDone);
    EXPECT_EQ(g_EnterStoryMode, 1);
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 1);
    EXPECT_EQ(g_StoryModeManager.m_StoryType, 2);
    const auto& current = g_GameSettings.m_Current;
    EXPECT_EQ(current.selectedCharacter[0], e_player_idx(5));
    EXPECT_EQ(current.selectedCharacterModel[0], 1);
    EXPECT_EQ(current.controllerMap[0], 0);
    EXPECT_EQ(current.selectedCharacter[1], e_player_idx(7));
    EXPECT_EQ(current.playerIsAI[1], 1);
    EXPECT_EQ(current.playerTeamNum[1], 1);
    EXPECT_EQ(current.controllerMap[1], -1);
    // The save data and the story flags outlive the fixture's screen, so they are put back for the
    // tests that follow.
    g_LoadSave.m_SaveGameData = s_save_game();
    g_EnterStoryMode = 0;
    g_StoryModeManager.m_StoryActive = 0;
}

// A save sealed anew around a created player or a story profile that holds garbage: the load names the
// save and the record and drops what failed, and "Ascentia" then starts a new campaign instead of
// continuing the saved one; the same save with sound records continues the campaign with created player 4.
struct GarbageCase {
    const char* what;
    // Changes one thing in an otherwise valid record; the entries are lambdas without captures,
    // which convert to this plain function pointer.
    void (*spoil)(s_save_game&);
    const char* report;  // the refusal line's fragment
    // True when created player 4 survives the load, that is for the sound record and when only the
    // story profile is refused. It also selects which of the two report lines is expected.
    bool playerKept;
};

TEST_F(MainMenuScreenTest, ASaveSealedAroundGarbageIsNamedAndOffersANewCampaignInsteadOfContinuing) {
    // The saves below are written for real, so they go to a temporary root.
    ASSERT_TRUE(NANDHostUseTemporaryRoot());
    // The parts table of the sample disc, so that part indices are held against real groups.
    {
        std::ifstream in(std::string(TORVANE_DEFAULT_DISC) + "/DATA/CAP/CAPPT_BE.BIN", std::ios::binary);
        ASSERT_TRUE(in);
        WriteFile(std::string(DVDHostGetRoot()) + "/DATA/CAP/CAPPT_BE.BIN",
                  std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    // The first row is the control: nothing is spoilt and nothing may be refused. Several values
    // lie just past a limit, such as style 30 for 0-29 or progress 62 for 0-61. The not-a-number
    // row matters because NaN fails every ordered comparison, so a test for "below 0 or above 1"
    // alone would let it through. With wrestler -1 the outfit field is a created player's slot, so
    // 5 is refused as a slot not in use; with wrestler 2 the same field is an attire. Fragments
    // ending in "0-" leave the upper limit open.
    static const GarbageCase cases[] = {
        {"sound", [](s_save_game&) {}, nullptr, true},
        {"style", [](s_save_game& r) { r.capCharacters[4].wrestlingstyle = 30; }, "wrestlingstyle 30 is outside 0-29", false},
        {"finisher", [](s_save_game& r) { r.capCharacters[4].fin_finisher = -1; }, "fin_finisher -1 is outside 0-29", false},
        {"entrance", [](s_save_game& r) { r.capCharacters[4].introcinema = -100000; }, "introcinema -100000 is outside 0-35", false},
        {"nickname", [](s_save_game& r) { r.capCharacters[4].nickname = 38; }, "nickname 38 is outside 0-37", false},
        {"part past its group", [](s_save_game& r) { r.capCharacters[4].hair = 1000000; }, "hair 1000000 is outside 0-", false},
        {"negative part", [](s_save_game& r) { r.capCharacters[4].masks = -1; }, "masks -1 is outside 0-", false},
        {"skin definition", [](s_save_game& r) { r.capCharacters[4].definition = 4096; }, "definition 4096 is outside 0-", false},
        {"whole-figure scale", [](s_save_game& r) { r.capCharacters[4].character_scale = 1e30f; }, "character_scale 1e+30 is outside 0-1", false},
        {"bone scale not a number", [](s_save_game& r) { r.capCharacters[4].overall_scale = std::nanf(""); }, "overall_scale nan is outside 0-1", false},
        {"negative bone scale", [](s_save_game& r) { r.capCharacters[4].waist_width = -0.25f; }, "waist_width -0.25 is outside 0-1", false},
        {"endless head", [](s_save_game& r) { r.capCharacters[4].head_overall = INFINITY; }, "head_overall inf is outside 0-1", false},
        {"story path", [](s_save_game& r) { r.storyModeData.storyPath = 3; }, "storyPath 3 is not a campaign (-1 to 2)", true},
        {"progress past the story", [](s_save_game& r) { r.storyModeData.storyProgress = 62; }, "storyProgress 62 is outside 0-61", true},
        {"progress below it", [](s_save_game& r) { r.storyModeData.storyProgress = -7; }, "storyProgress -7 is outside 0-61", true},
        {"empty created slot", [](s_save_game& r) { r.storyModeData.storyWrestler1Outfit = 5; }, "storyWrestler1 is created player 5, which is not in use", true},
        {"created slot past ten", [](s_save_game& r) { r.storyModeData.storyWrestler1Outfit = 1 << 20; }, "storyWrestler1 is created player 1048576, which is not in use", true},
        {"wrestler", [](s_save_game& r) { r.storyModeData.storyWrestler1 = e_player_idx(31); }, "storyWrestler1 31 is not a wrestler", true},
        {"attire", [](s_save_game& r) { r.storyModeData = {e_player_idx(2), 7, e_player_idx(0), 0, 0, 5}; }, "storyWrestler1Outfit 7 is outside 0-", true},
        {"tag partner", [](s_save_game& r) { r.storyModeData = {e_player_idx(-1), 4, e_player_idx(-9), 0, 2, 5}; }, "storyWrestler2 -9 is not a wrestler", true},
    };
    for (const GarbageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sample for each case, so that the damage of one row doesn't reach the next.
        s_save_game record = SaveImageSample();
        record.capCharacters[4].bIsUsed = 1;
        std::snprintf(record.capCharacters[4].modelName, sizeof record.capCharacters[4].modelName, "CAP4");
        // A campaign of created player 4: wrestler -1 means a created one and the outfit gives the
        // slot. The story therefore depends on that player, which is why a refused player also
        // costs the campaign.
        record.storyModeData = {e_player_idx(-1), 4, e_player_idx(0), 0, 0, 5};
        // Runs after the valid values are in place and before the record is turned into a save, so
        // the seal fits the spoilt contents and only the checks on the values can refuse them.
        c.spoil(record);
        ASSERT_TRUE(SaveImageWrite(SaveImageBytes(record)));
        // Has to exist before the load, whose report it collects.
        ReportCapture report;
        // The load succeeds even when a record in it is refused; only that record is dropped.
        ASSERT_EQ(g_LoadSave.LoadGame(0), 1);
        const std::string& text = report.Text();
        if (c.report) {
            // The opening bracket is part of the match, so the reason has to follow the record's
            // name directly. A refused player is named by slot and model name, a refused story
            // profile is not.
            const std::string head = c.playerKept ? "Save SAVEDATA.BIN: story profile refused (" + std::string(c.report)
                                                  : "Save SAVEDATA.BIN: created player 4 \"CAP4\" refused (" + std::string(c.report);
            EXPECT_NE(text.find(head), std::string::npos) << text;
            EXPECT_NE(text.find("a new campaign is offered\n"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("refused"), std::string::npos) << text;
        }
        EXPECT_EQ(g_LoadSave.m_SaveGameData.capCharacters[4].bIsUsed != 0, c.playerKept);
        EXPECT_EQ(g_LoadSave.m_SaveGameData.capCharacters[2].bIsUsed, 1) << "the other created players stay";

        // Cleared before the menu is used, so that the checks on the flag below see what this
        // choice did and not what the sound record's case left.
        g_EnterStoryMode = 0;
        g_StoryModeManager.m_StoryActive = 0;
        NewScreen();
        Step();
        Settle();
        Choose(1);
        if (c.report) {
            // No campaign to continue: "Ascentia" leaves for a new one.
            EXPECT_EQ(Now(), eMainMenuScreen_TransitionOut);
            EXPECT_EQ(Screen().mNextScreen, eMenuScreen_Story);
            EXPECT_EQ(g_EnterStoryMode, 0);
        } else {
            // Only a campaign that can be continued opens the story menu, and its first entry
            // continues it.
            Settle();
            ASSERT_EQ(Screen().mMenuMode, eMenuMode_Story);
            Step(PAD_A);  // "Continue Campaign"
            EXPECT_EQ(Screen().mNextScreen, eMenuScreen_MenuDone);
            EXPECT_EQ(g_EnterStoryMode, 1);
            // The saved pair, wrestler -1 and slot 4, arrives in the settings as the created
            // character and its index, and the model name shows that the player's own data was
            // taken over.
            EXPECT_EQ(g_GameSettings.m_Current.selectedCharacter[0], e_player_idx(-1));
            EXPECT_EQ(g_GameSettings.GetSelectedCAPIndex(0), 4);
            EXPECT_STREQ(g_GlobalCapModelInfo.modelName, "CAP4");
        }
        g_LoadSave.FlushSavegameData();
    }
    g_LoadSave.m_SaveGameData = s_save_game();
    g_EnterStoryMode = 0;
    g_StoryModeManager.m_StoryActive = 0;
}

// The live task of that name, null when none.
s_thread* LiveTask(const char* name) {
    // Tasks marked as killed can still be in the list, so they are passed over. At most
    // THREAD_NAME_LENGTH characters are compared, so a stored name cut at that length would still
    // match.
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (!(t->flags & THREAD_FLAG_KILLED) && std::strncmp(t->name, name, THREAD_NAME_LENGTH) == 0) return t;
    return nullptr;
}

TEST_F(MainMenuScreenTest, TheMenuAndTheKeyboardDrawFromTasksOfTheirOwnThatEndWithThem) {
    Step();
    // The first run already starts the drawing task.
    const s_thread* menu = LiveTask("MainMenuScreenRenderThread");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->priority, 4300u);
    Settle();
    Choose(3);
    Settle();
    // A opens the name keyboard; the two runs after it let the keyboard be created and start its
    // own task, whose priority is one less than the menu's.
    Step(PAD_A);
    Step();
    Step();
    const s_thread* keyboard = LiveTask("KeyboardScreenRenderThread");
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->priority, 4299u);
    // The cancel is also followed by two runs: the keyboard closes, and its task has to be gone by
    // the time the menu is Idle again.
    Step(kKeyboardCancel);
    Step();
    Step();
    EXPECT_EQ(Now(), eMainMenuScreen_Idle);
    EXPECT_EQ(LiveTask("KeyboardScreenRenderThread"), nullptr);
    // Saves running a whole minute: the mode is set back to the main menu, the only one that times
    // out here, and the start of the clock is moved 61 seconds into the past, beyond the limit of
    // 60. The next run then leaves for the attract.
    Screen().mMenuMode = eMenuMode_MainMenu;
    Screen().mAttractStartTime = Screen().mTime - 61.0f;
    int done = 0;
    for (int i = 0; i < 60 && !done; ++i) done = Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(LiveTask("MainMenuScreenRenderThread"), nullptr);
}

TEST_F(MainMenuScreenTest, TheSlotWindowFadesInAndOutInSteps0Point2AndDownOnItsLastRowStillSounds) {
    Step();
    Settle();
    // Puts the screen straight into the slot window's fade, without going through the menus that
    // lead to it.
    m_State.Set("test", kMainMenuLevel, eMainMenuScreen_CAPSelectionIn);
    // Opaque after five steps of 0.2; the step past 1.0 moves on.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_FLOAT_EQ(Screen().m_CAPSelection.m_WindowAlpha, 1.0f);
    int frames = 5;
    // Five steps of 0.2 reach 1.0, but the state only changes on the sixth, which would go past
    // it. The alpha is then exactly 1.0 and not 1.2.
    while (Now() == eMainMenuScreen_CAPSelectionIn && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(Now(), eMainMenuScreen_CAPSelectionIdle);
    EXPECT_EQ(Screen().m_CAPAlpha, 1.0f);
    EXPECT_EQ(Screen().m_CAPSelection.m_WindowAlpha, 1.0f);
    UISoundsPlayed();
    // Unlike the menus, which answer with sound 2 at their ends, this list plays the move sound 0
    // although the index stays at 0.
    Step(PAD_DOWN);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{0});
    EXPECT_EQ(Screen().m_CAPCurrentIndex, 0);
    Step(PAD_B);
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{4});
    frames = 0;
    // The way out takes six runs as well, counted from 0 because the press of B itself only
    // changes the state.
    while (Now() == eMainMenuScreen_CAPSelectionOut && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(Now(), eMainMenuScreen_Idle);
    EXPECT_EQ(Screen().m_CAPAlpha, 0.0f);
}

TEST_F(MainMenuScreenTest, ACancelledNameWritesNothingAnAcceptedOneStartsADefaultCreatedPlayerOfThatName) {
    for (bool accept : {false, true}) {
        NewScreen();
        // A marker: if it is still there after the cancel, nothing was written.
        std::strcpy(g_GlobalCapModelInfo.modelName, "KEEP");
        Step();
        Settle();
        Choose(3);
        Settle();
        ASSERT_EQ(Screen().mMenuMode, eMenuMode_CAP);
        Step(PAD_A);
        EXPECT_EQ(Now(), eMainMenuScreen_KeyboardIn);
        EXPECT_EQ(CAPScreenSaveSlot, 0);
        // The keyboard is made on the run after the press, so it can't be looked at any sooner.
        Step();
        ASSERT_NE(KeyboardScreen, nullptr);
        Step();
        // Fills the entry directly instead of typing on the keys. The seven characters and nine
        // zeros make up the 16 bytes copied; the bar after the name is not part of it and is
        // missing from the accepted result.
        std::memcpy(KeyboardScreen->entryBuffer, "TESTER|\0\0\0\0\0\0\0\0\0", 16);
        Step(accept ? kKeyboardAccept : kKeyboardCancel);
        // The button is handled over a few runs, at most four here; the step after the loop lets
        // the menu take the result and release the keyboard.
        for (int i = 0; i < 4 && Now() == eMainMenuScreen_KeyboardIdle; ++i) Step();
        Step();
        EXPECT_EQ(KeyboardScreen, nullptr) << accept;
        if (accept) {
            EXPECT_STREQ(KeyboardScreenResult, "TESTER");
            EXPECT_STREQ(g_GlobalCapModelInfo.modelName, "TESTER");
            EXPECT_EQ(Screen().mNextScreen, eMenuScreen_CAP);
            EXPECT_EQ(Now(), eMainMenuScreen_TransitionOut);
        } else {
            EXPECT_STREQ(g_GlobalCapModelInfo.modelName, "KEEP");
            EXPECT_EQ(Now(), eMainMenuScreen_Idle);
        }
    }
}

TEST_F(MainMenuScreenTest, SoundOptionsSaveOnlyAChangeBackRevertsThemGameplayBackKeepsItsChange) {
    // Opens one of the option screens from a fresh menu, entry 0 for sound and 1 for gameplay, and
    // clears the sounds so that only the confirm is heard.
    auto openOptions = [&](int entry) {
        NewScreen();
        Step();
        Settle();
        Choose(4);
        Settle();
        Choose(entry);
        Settle();
        // The option screens keep the copy a confirm compares with.
        g_GameSettings.Mirror();
        UISoundsPlayed();
    };

    // Sound, unchanged: straight back to the options menu, nothing saved.
    openOptions(0);
    ASSERT_EQ(Screen().mMenuMode, eMenuMode_Options_Sound);
    ASSERT_NE(SoundOptionsScreen, nullptr);
    // Comes before the first confirm, so that a save would land in an empty temporary root and the
    // missing file proves that none was made.
    ASSERT_TRUE(NANDHostUseTemporaryRoot());
    const std::string saveFile = std::string(NANDHostGetRoot()) + "/" + SAVEGAME_FILE_NAME;
    Step(PAD_A);
    EXPECT_EQ(Now(), eMainMenuScreen_IdleMenuChanging);
    EXPECT_EQ(SoundOptionsScreen, nullptr);
    EXPECT_TRUE(UISoundsPlayed().empty());
    Settle();
    EXPECT_EQ(Screen().mMenuMode, eMenuMode_Options);
    EXPECT_EQ(std::fopen(saveFile.c_str(), "rb"), nullptr);

    // Sound, changed: saved (the save file is created, every question confirmed), then back to the
    // options menu.
    openOptions(0);
    const uint32_t music = g_GameSettings.m_Current.musicVolume;
    // Moves the first option, the music volume. The check after it makes sure that there is a
    // change, as without one the confirm would not save.
    Step(PAD_LEFT);
    EXPECT_NE(g_GameSettings.m_Current.musicVolume, music);
    Step(PAD_A);
    EXPECT_EQ(Now(), eMainMenuScreen_SaveOptions);
    // Answers the save's questions: no button while no dialog is running, left while a yes/no
    // question is not on its first answer, and A otherwise. The limit of 400 runs ends a save that
    // never finishes, and the state checks after it then fail.
    for (int i = 0; i < 400 && Now() == eMainMenuScreen_SaveOptions; ++i)
        Step(GenPop.m_Mode != eDialogMode_Running                                  ? 0
             : GenPop.m_Style == eDialogStyle_YesNo && GenPop.m_Selection != 0 ? PAD_LEFT
                                                                                : PAD_A);
    EXPECT_EQ(g_LoadSaveFlow.m_Process, SAVELOAD_PROCESS_SAVING);
    // The changed volume has to be in the save data too, not just in the settings.
    EXPECT_EQ(g_LoadSave.m_SaveGameData.musicVolume, g_GameSettings.m_Current.musicVolume);
    if (FILE* file = std::fopen(saveFile.c_str(), "rb")) {
        std::fclose(file);
    } else {
        ADD_FAILURE() << "no save file";
    }
    EXPECT_EQ(SoundOptionsScreen, nullptr);
    Settle();
    EXPECT_EQ(Screen().mMenuMode, eMenuMode_Options);

    // Sound, back: the volume comes back.
    openOptions(0);
    // Read after the menu is opened again, because the save above has left a changed volume as the
    // current one.
    const uint32_t before = g_GameSettings.m_Current.musicVolume;
    Step(PAD_LEFT);
    Step(PAD_B);
    EXPECT_EQ(g_GameSettings.m_Current.musicVolume, before);
    EXPECT_EQ(SoundOptionsScreen, nullptr);

    // Gameplay: the difficulty (the first option) changed, then back: the change is kept only when applied;
    // back applies nothing.
    openOptions(1);
    ASSERT_EQ(Screen().mMenuMode, eMenuMode_Options_Gameplay);
    const ECharacterAIDifficulty difficulty = g_GameSettings.m_Current.difficulty;
    // At the hard setting the change goes left, otherwise right, so that the press really moves
    // the option whatever the current value is.
    const uint32_t change = difficulty == eCAID_Hard ? PAD_LEFT : PAD_RIGHT;
    Step(change);
    Step(PAD_B);
    EXPECT_EQ(GameplayOptionsScreen, nullptr);
    EXPECT_EQ(g_GameSettings.m_Current.difficulty, difficulty);
    Settle();
    // The same change as before but confirmed. Together the two halves show that the settings are
    // written on A and not while the option is being moved.
    openOptions(1);
    Step(change);
    Step(PAD_A);
    EXPECT_EQ(Now(), eMainMenuScreen_SaveOptions);
    EXPECT_NE(g_GameSettings.m_Current.difficulty, difficulty);
}

TEST_F(MainMenuScreenTest, TheMenuShowsFiveEntriesOfLongListsFromTheSelectionAndTheScrollBarOnlyThen) {
    // With five rows shown, selection 6 needs the window to start at 6 - 4 = 2, while selection 4
    // still fits a window starting at 0. A list of five or fewer entries shows all of them and
    // hides the scroll bar, as the story menu does with its two.
    struct Case {
        eMenuMode_t mode;
        long selection, first, visible, alpha;
    };
    const Case cases[] = {
        {eMenuMode_Duelcast, 6, 2, 5, 255},
        {eMenuMode_Duelcast, 0, 0, 5, 255},
        {eMenuMode_Exhibition, 4, 0, 5, 0},
        {eMenuMode_Story, 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        VerticalMenu menu;
        menu.init(c.mode, c.selection);
        EXPECT_EQ(menu.m_FirstVisible, c.first) << c.mode;
        EXPECT_EQ(menu.m_NumVisible, c.visible) << c.mode;
        EXPECT_EQ(g_MenuScrollBar.m_MasterAlpha, c.alpha) << c.mode;
        EXPECT_EQ(menu.m_MenuItems[c.selection].m_CurrentAnim, eDynamicMenuItemAnim_Highlight) << c.mode;
    }
    // Scrolling past the window's edge moves the window; the description follows the selection.
    VerticalMenu menu;
    // Entry 4 is the last one in the window 0 to 4, so one step down moves the window to 1 to 5.
    menu.init(eMenuMode_Duelcast, 4);
    menu.selectionDown();
    EXPECT_EQ(menu.m_FirstVisible, 1);
    EXPECT_EQ(menu.m_DescriptionText, 0x80004045u);
    // More presses than there are entries: the selection stops at 15, the last of sixteen, and the
    // window at 15 - 4 = 11.
    for (int i = 0; i < 20; ++i) menu.selectionDown();
    EXPECT_EQ(menu.m_Selection, 15);
    EXPECT_EQ(menu.m_FirstVisible, 11);
    // One past the end; the selection stays on the last entry.
    menu.setSelection(16);
    EXPECT_EQ(menu.m_Selection, 15);
}

TEST_F(MainMenuScreenTest, AnEntryLosingItsHighlightHalfWayShrinksInProportionallyLessTime) {
    DynamicMenuItem item;
    item.init(86, 130);
    // An item takes its time from the screen's clock, so the clock is set before each change of
    // look and before each reading.
    Screen().mTime = 1.0f;
    item.setAnim(eDynamicMenuItemAnim_Highlight);
    Screen().mTime = 1.2f;
    EXPECT_FLOAT_EQ(item.getBorderWidth(), 375.0f);
    // The border grew to 375 units in 0.2 seconds and shrinks at the same rate from where it
    // stands: 187.5 are left after 0.1 seconds and nothing after 0.2.
    item.setAnim(eDynamicMenuItemAnim_Lowlight);
    Screen().mTime = 1.3f;
    EXPECT_NEAR(item.getBorderWidth(), 187.5f, 0.01f);
    Screen().mTime = 1.4f;
    EXPECT_NEAR(item.getBorderWidth(), 0.0f, 0.01f);

    // The looks' colours 30 % of the way through and at the end (grey levels truncated).
    struct Case {
        eDynamicMenuItemAnim_t look;
        float t;
        uint32_t text, shadow, icon, background;
    };
    // Highlighted text goes from grey 0x99 to white: 153 + 0.3 * 102 = 183.6, cut to 183, which is
    // 0xB7. The icon starts at 0x80: 128 + 0.3 * 127 = 166.1, cut to 0xA6. The shadow's alpha is
    // 0.3 * 255 = 76.5, cut to 0x4C.
    const Case cases[] = {
        {eDynamicMenuItemAnim_Highlight, 0.3f, 0xB7B7B7FF, 0x0000004C, 0xA6A6A6FF, 0xA6A6A6FF},
        {eDynamicMenuItemAnim_Lowlight, 1.0f, 0x999999FF, 0x00000000, 0x808080FF, 0x808080FF},
        {eDynamicMenuItemAnim_Light, 0.3f, 0x9999994C, 0x00000000, 0x8080804C, 0x8080804C},
        {eDynamicMenuItemAnim_Lowlight_Locked, 0.3f, 0x666666FF, 0x1E1E1EFF, 0xD8D8D8FF, 0xB5B5B5FF},
    };
    for (const Case& c : cases) {
        Screen().mTime = 2.0f;
        item.setAnim(c.look);
        // The colours change over 0.15 seconds, so the fraction is turned into a time after the
        // start at 2.0.
        Screen().mTime = 2.0f + 0.15f * c.t;
        EXPECT_EQ(item.getMainTextColor(), c.text) << c.look;
        EXPECT_EQ(item.getShadowTextColor(), c.shadow) << c.look;
        EXPECT_EQ(item.getIconColor(), c.icon) << c.look;
        EXPECT_EQ(item.getBackgroundColor(), c.background) << c.look;
    }
}

TEST_F(MainMenuScreenTest, MenusSlideNinetyUnitsIn0Point15Seconds) {
    struct Case {
        eVerticalMenuAnim_t anim;
        float x, alpha;
    };
    // Half-way through a slide of 90 units the offset is 45 and the alpha 0.5 in every row. The
    // names give the direction of travel: a menu coming on to the left starts at the right, so its
    // offset is still +45, while one going off to the left is at -45.
    const Case cases[] = {
        {eVerticalMenuAnim_OffLeft, -45.0f, 0.5f},
        {eVerticalMenuAnim_OnLeft, 45.0f, 0.5f},
        {eVerticalMenuAnim_OffRight, 45.0f, 0.5f},
        {eVerticalMenuAnim_OnRight, -45.0f, 0.5f},
    };
    for (const Case& c : cases) {
        VerticalMenu menu;
        // Set before the slide begins, because the slide is timed from the clock at that moment.
        Screen().mTime = 3.0f;
        menu.init(eMenuMode_MainMenu, 0);
        menu.setAnim(c.anim);
        Screen().mTime = 3.075f;
        EXPECT_EQ(menu.tickAnim(), 0) << c.anim;
        EXPECT_NEAR(menu.m_AnimOffsets.x, c.x, 0.01f) << c.anim;
        EXPECT_NEAR(menu.m_Alpha, c.alpha, 0.001f) << c.anim;
        Screen().mTime = 3.15f;
        // The result turns to 1 when the full 0.15 seconds have passed; half-way it is still 0.
        EXPECT_EQ(menu.tickAnim(), 1) << c.anim;
    }
}

TEST_F(MainMenuScreenTest, TheMainMenuLooksLikeAMenu) {
    // The fixture switched pixels off, so they are switched on before the first frame is drawn.
    GXHostEnablePixels(GX_TRUE);
    // The frames' tasks run too, since the menu is drawn from a task and not by the run itself.
    for (int i = 0; i < 20; ++i) Step(0, true);
    ASSERT_EQ(Now(), eMainMenuScreen_Idle);
    const ShownPicture shown = ShownPicture::Over(10);
    SavePicture(shown, "main_menu");
    // Without a picture the counts below would mean nothing, so the test ends here.
    ASSERT_GT(shown.width, 0u);
    // The highlighted first entry's white plate, the other entries' grey ones below it.
    EXPECT_GT(shown.Count(0xFFFFFF, 200, 145, 400, 170, 12), 2000);
    EXPECT_GT(shown.Count(0x808080, 200, 210, 380, 240, 12), 2000);
    // The description of the highlighted entry under the lower divider.
    EXPECT_GT(shown.Count(0xFFFFFF, 50, 318, 290, 336, 40), 50);
}

TEST_F(MainMenuScreenTest, WithoutTheMenuArchiveTheMenuRunsAndDrawsItsPlatesUntextured) {
    GXHostEnablePixels(GX_TRUE);
    // The screen lets go of its resources before the archive is freed. NewScreen then calls
    // freeResources on the same screen once more, so a repeated call has to be accepted.
    MainMenuScreen->freeResources();
    WadFree(m_MenuWad);
    m_MenuWad = nullptr;
    NewScreen();
    for (int i = 0; i < 20; ++i) Step(0, true);
    ASSERT_EQ(Now(), eMainMenuScreen_Idle);
    Choose(0);
    // Ten frames cover the slide of 0.15 seconds, so the picture shows the exhibition menu at
    // rest.
    for (int i = 0; i < 10; ++i) Step(0, true);
    EXPECT_EQ(Screen().mMenuMode, eMenuMode_Exhibition);
    const ShownPicture shown = ShownPicture::Over(10);
    ASSERT_GT(shown.width, 0u);
    // The same area, colour and count as in the test with the archive: the white of the plate
    // doesn't come from a texture.
    EXPECT_GT(shown.Count(0xFFFFFF, 200, 145, 400, 170, 12), 2000);
}

using MainMenuScreenDeathTest = MainMenuScreenTest;

TEST_F(MainMenuScreenDeathTest, ASecondScreenAMissingWipeAndLostMenusStopTheProgram) {
    // A death check runs its statement in a child process, so the stop and the changes it makes
    // there don't touch this process. The same screen can therefore be used for all the checks
    // below.
    EXPECT_DEATH({ MainMenuScreenFlow second; }, "MainMenuScreenFlow re-initialized before being released.");
    Step();
    Settle();

    Screen().mMenuMode = eMenuMode_Options_Controls;
    // No previous menu is recorded, so B has nowhere to return to.
    Screen().mMenuModePrevious = eMenuMode_NONE;
    EXPECT_DEATH(Step(PAD_B), "Can't go back!");
    Screen().mMenuMode = eMenuMode_Duelcast;
    EXPECT_DEATH(Step(PAD_A), "Unknown screen");
    Screen().mMenuMode = eMenuMode_MainMenu;
    // Entry 9 is past the six entries of the main menu, so confirming it matches none of them.
    Screen().mSelection[eMenuMode_MainMenu] = 9;
    EXPECT_DEATH(Step(PAD_A), "Selected Unknown Item");

    Screen().mSelection[eMenuMode_MainMenu] = 0;
    // Taken down completely and set to null, so that the run in the leaving state finds no wipe
    // screen.
    TransitionScreen->freeResources();
    delete TransitionScreen;
    TransitionScreen = nullptr;
    m_State.Set("test", kMainMenuLevel, eMainMenuScreen_TransitionOut);
    EXPECT_DEATH(Step(), "Transition Screen not initialized!");
}
