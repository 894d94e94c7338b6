// The player select screen on a disc with the front end's art and the sample's wrestler archives: the
// start and back rules, the chain of slots sharing one controller, the cursors' moves and refusals, the
// random cell's final draw, the panels' delayed model loads and ready time, the fog layer, a look at a
// frame and the fatal checks.
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "GameTables.h"
#include "engine/Pad.h"
#include "engine/Wad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/pad/controllers.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "platform/gx/gx.h"

namespace {

constexpr int kPlayerSelectLevel = 3;

// The layer's swell and turn over its cycle.
TEST(Fog1BounceLayer, ScaleSwellsAfter7_15sAndTheLayerTurnsFourTimesPerCycle) {
    struct Case {
        float age, scale, rotation;
    } cases[] = {
        {0.0f, 1.0f, 0.0f},       {7.15f, 1.0f, 653.71f},  {13.8f, 1.5f, 1261.71f},
        {10.475f, 1.25f, 957.71f}, {15.75f, 1.0f, 1440.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Fog1Bounce::LayerScaleAt(c.age), c.scale, 0.001f) << c.age;
        EXPECT_NEAR(Fog1Bounce::LayerRotationAt(c.age), c.rotation, 0.1f) << c.age;
    }
}

TEST(Fog1BounceLayer, ElementsAreMappedFromLayoutSpaceAndTheHundredAndFirstIsIgnored) {
    Fog1Bounce fog;
    fog.init(0x005CE680, 0.0f, nullptr);
    fog.addFog(1242, 590, -30.0f, 4.41f);
    EXPECT_FLOAT_EQ(fog.m_Fog[0].m_Position.x, 621.0f);
    EXPECT_FLOAT_EQ(fog.m_Fog[0].m_Position.y, 355.0f);
    EXPECT_FLOAT_EQ(fog.m_Fog[0].m_Rotation, -30.0f);
    for (int i = 1; i < 120; ++i) fog.addFog(i, i, 0.0f, 1.0f);
    EXPECT_EQ(fog.m_NumFog1, Fog1Bounce::kMaxFog);
    EXPECT_FLOAT_EQ(fog.m_Fog[99].m_Position.x, 49.5f);
}

class PlayerSelectTest : public FrontEndTest {
protected:
    void SetUp() override { BootSelect({}); }

    void TearDown() override {
        if (PlayerSelectScreen) PlayerSelectScreen->freeResources();
        if (m_Menu) WadFree(m_Menu);
        m_Menu = nullptr;
        g_UnlockManager.SetDefaults();
        g_StoryModeManager.m_StoryActive = 0;
        g_StoryModeManager.m_StoryType = eStoryType_None;
        g_StoryModeManager.m_NonSelectableCharacters[0] = g_StoryModeManager.m_NonSelectableCharacters[1] = e_player_idx(0);
        g_ApprovalBuildRun = false;
        UGameMatchManager::Singleton()->ResetMatchRules();
        UGameMatchManager::Singleton()->MatchMode = EMatchMode_Singles;
        for (s_pad& pad : Pad) pad.bnew = pad.brepeat = 0;
        FrontEndTest::TearDown();
    }

    // Boots on the screen disc with the whole front end's art, less the files named; a singles match of
    // wrestlers 1 and 2 on controllers 0 and 1, everything unlocked; the wipe ready.
    void BootSelect(std::initializer_list<const char*> missing) {
        // Most cases here read the screen's state, not its picture: their frames are decoded and checked
        // but not drawn. A case that reads a picture draws again first.
        GXHostEnablePixels(GX_FALSE);
        const std::string disc = WriteScreenDisc();
        for (const char* f : missing) std::filesystem::remove(std::filesystem::path(disc) / f);
        std::vector<int32_t> symbols = ReadSymbolValues(disc + "/SymTable.bin");
        std::string error;
        ASSERT_TRUE(UiArtTestWriteFrontEnd(disc, &symbols, &error)) << error;
        WriteFile(disc + "/SymTable.bin", SymTableBytes(symbols));
        BootScreenDisc(disc);
        m_Menu = WadLoad("SHELL/MAINMENU.WAD", 0);
        ASSERT_NE(m_Menu, nullptr);
        LoadUISounds();
        g_UnlockManager.UnlockAll();
        SetMatch(EMatchMode_Singles, EMatchRule_1v1, {0, 1});
        g_GameSettings.SetSelectedCharacter(0, e_player_idx(1), 0, 0, 1);
        g_GameSettings.SetSelectedCharacter(1, e_player_idx(2), 0, 0, 2);
        TransitionScreen = new TransitionScreenFlow;
        TransitionScreen->initResources();
    }

    static void SetMatch(EMatchModes mode, EMatchRules rule, std::vector<int32_t> controllers) {
        UGameMatchManager* mm = UGameMatchManager::Singleton();
        mm->ResetMatchRules();
        mm->MatchMode = uint8_t(mode);
        for (int r = EMatchRule_1v1; r <= EMatchRule_1v1v1v1; ++r) mm->SetMatchRule(uint8_t(r), r == rule);
        g_GameSettings.m_Current.iNumPlayers = int32_t(controllers.size());
        for (int i = 0; i < 4; ++i)
            g_GameSettings.m_Current.controllerMap[i] = i < int(controllers.size()) ? controllers[size_t(i)] : -1;
    }

    // The screen made and through its Init.
    void Open() {
        PlayerSelectScreen = new PlayerSelectScreenFlow;
        PlayerSelectScreen->initResources();
        ASSERT_EQ(Run(), 0);
        ASSERT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_Idle);
    }

    // One run with these newly pressed buttons on the controllers, then one frame of the engine.
    int Run(std::initializer_list<std::pair<int, uint32_t>> presses = {}) {
        for (s_pad& pad : Pad) pad.bnew = pad.brepeat = 0;
        for (const auto& [controller, bits] : presses) Pad[controller].bnew |= bits;
        const int done = PlayerSelectScreen->run(m_State, kPlayerSelectLevel);
        Frame();
        return done;
    }
    // Runs until every panel of the match shows its model (at most five seconds of frames).
    void RunUntilModels() {
        for (int i = 0; i < 150 && !AllModels(); ++i) Run();
        ASSERT_TRUE(AllModels());
    }
    static bool AllModels() {
        for (int i = 0; i < g_GameSettings.m_Current.iNumPlayers; ++i)
            if (!Panel(i)->m_hModel || Panel(i)->m_LoadDelayTimer >= 0) return false;
        return true;
    }
    // Runs the 0.3 s a readied slot needs.
    void RunReadyTime() {
        for (int i = 0; i < 10; ++i) Run();
    }
    static PlayerSelectCursor* Cursor(int i) { return PlayerSelectScreen->m_Cursors[i]; }
    static CharacterSelect* Panel(int i) { return PlayerSelectScreen->m_Portraits[i]; }

    s_wad* m_Menu = nullptr;
};

TEST_F(PlayerSelectTest, TwoLargePanelsStartOnTheSelectedWrestlersWithTheirOwnControllers) {
    Open();
    // The large panel's name is 36 layout units high, the small one's 28.
    EXPECT_FLOAT_EQ(Panel(0)->m_NameText.m_Size.y, 36.0f);
    EXPECT_FLOAT_EQ(Panel(1)->m_NamePlate.m_Position.x, 567.0f + 146.0f);
    EXPECT_EQ(Panel(2), nullptr);
    EXPECT_EQ(Cursor(0)->getCharacter(), 0);
    EXPECT_EQ(Cursor(1)->getCharacter(), 1);
    EXPECT_EQ(Cursor(0)->m_ControllerID, 0);
    EXPECT_EQ(Cursor(1)->m_ControllerID, 1);
    EXPECT_EQ(Cursor(0)->m_NextCursor, -1);
    EXPECT_EQ(Cursor(1)->m_PrevCursor, -1);
    EXPECT_STREQ(m_QueuedVideoFilename, "MOVIES\\CHARSEL");
    EXPECT_FLOAT_EQ(PlayerSelectScreen->m_FOV, 30.0f);
    RunUntilModels();
    EXPECT_STREQ(Panel(1)->m_ModelName, "MANBA");
}

TEST_F(PlayerSelectTest, FourPlayersGetFourSmallPanelsEachOnItsOwnControllerWithNoChain) {
    SetMatch(EMatchMode_FreeForAll, EMatchRule_1v1v1v1, {0, 1, 2, 3});
    Open();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Panel(i), nullptr);
        EXPECT_FLOAT_EQ(Panel(i)->m_NameText.m_Size.y, 28.0f) << i;
        EXPECT_EQ(Cursor(i)->m_ControllerID, i);
        EXPECT_EQ(Cursor(i)->m_PrevCursor, -1);
        EXPECT_EQ(Cursor(i)->m_NextCursor, -1);
    }
    EXPECT_FLOAT_EQ(PlayerSelectScreen->m_CameraZ, -6.0f);
    EXPECT_FLOAT_EQ(PlayerSelectScreen->m_FOV, 42.0f);
}

// Who picks for a slot without a controller, by match mode and the controllers of the four slots.
TEST_F(PlayerSelectTest, EmptySlotsArePickedByTheSlotTheMatchModeNames) {
    struct Case {
        EMatchModes mode;
        int players;
        int32_t map[4];
        long assigned[4];
    } cases[] = {
        {EMatchMode_Singles, 2, {-1, 1, -1, -1}, {1, -1, -1, -1}},
        {EMatchMode_Singles, 2, {0, -1, -1, -1}, {-1, 0, -1, -1}},
        {EMatchMode_TagTeam, 4, {-1, -1, 2, -1}, {2, 2, -1, 2}},
        {EMatchMode_TagTeam, 4, {-1, 1, -1, 3}, {1, -1, 3, -1}},
        {EMatchMode_FreeForAll, 3, {-1, 1, -1, -1}, {1, -1, 1, -1}},
        {EMatchMode_Handicap1v2, 3, {-1, -1, -1, 0}, {3, 0, 0, -1}},
        {EMatchMode_Handicap1v2, 3, {0, -1, 2, -1}, {-1, 2, -1, -1}},
        {EMatchMode_Gauntlet, 2, {-1, 1, -1, -1}, {-1, -1, -1, -1}},
    };
    PlayerSelectScreen = new PlayerSelectScreenFlow;
    PlayerSelectScreen->initResources();
    for (const Case& c : cases) {
        UGameMatchManager::Singleton()->MatchMode = uint8_t(c.mode);
        g_GameSettings.m_Current.iNumPlayers = c.players;
        for (int i = 0; i < 4; ++i) g_GameSettings.m_Current.controllerMap[i] = c.map[i];
        PlayerSelectScreen->fillEmptyCursorsArray();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PlayerSelectScreen->m_CanBeAssignedByPlayer[i], c.assigned[i]) << int(c.mode) << " slot " << i;
    }
}

// Singles with only slot 1 mapped: slot 1's player picks for slot 1, then for slot 0; B steps back a slot.
TEST_F(PlayerSelectTest, OneControllerPicksBothSlotsOneAfterTheOtherAndBackStepsBackOneSlot) {
    SetMatch(EMatchMode_Singles, EMatchRule_1v1, {-1, 1});
    Open();
    EXPECT_EQ(Cursor(0)->m_ControllerID, 1);
    EXPECT_EQ(Cursor(1)->m_NextCursor, 0);
    EXPECT_EQ(Cursor(0)->m_PrevCursor, 1);
    EXPECT_EQ(PlayerSelectScreen->m_ControllingController, 1);
    EXPECT_EQ(g_GameSettings.GetCharacterIsAI(0), 1);
    RunUntilModels();

    Run({{1, kPadRight}});
    EXPECT_EQ(Cursor(1)->getCharacter(), 2);
    EXPECT_EQ(Cursor(0)->getCharacter(), 0) << "slot 0 waits for slot 1";
    RunUntilModels();
    Run({{1, kPadAccept}});
    EXPECT_EQ(Cursor(1)->m_InputState, eCharacterSelectState_Ready);
    EXPECT_EQ(Cursor(0)->m_InputState, eCharacterSelectState_Selecting) << "the same A readies one slot only";
    RunReadyTime();
    Run({{1, kPadRight}});
    EXPECT_EQ(Cursor(0)->getCharacter(), 1) << "slot 0 now reads controller 1";
    EXPECT_EQ(Cursor(1)->getCharacter(), 2);

    Run({{1, kPadBack}});
    EXPECT_EQ(Cursor(1)->m_InputState, eCharacterSelectState_Selecting);
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_Idle);
    Run({{1, kPadLeft}});
    EXPECT_EQ(Cursor(1)->getCharacter(), 1) << "slot 1 picks again";
    EXPECT_EQ(Cursor(0)->getCharacter(), 1);
    Run({{1, kPadBack}});
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_TransitionOut);
    EXPECT_EQ(PlayerSelectScreen->mNextScreen, eMenuScreen_ControllerSelect);
}

TEST_F(PlayerSelectTest, StartNeedsEverySlotReadyAndAFreshAThatDidNotReadyTheLast) {
    Open();
    RunUntilModels();
    UISoundsPlayed();
    Run({{0, kPadAccept}});
    RunReadyTime();
    EXPECT_EQ(Cursor(0)->isReady(), 1);
    Run({{1, kPadAccept}});
    EXPECT_EQ(Cursor(1)->m_InputState, eCharacterSelectState_Ready);
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_Idle);
    Run({{0, kPadAccept}});
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_Idle) << "slot 1 is not ready for 0.3 s";
    RunReadyTime();
    UISoundsPlayed();
    Run({{1, kPadAccept}});
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{3});
    EXPECT_EQ(PlayerSelectScreen->mNextScreen, eMenuScreen_ArenaSelect);
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_WaitForAsync);
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(0), e_player_idx(1));
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(1), e_player_idx(2));
    EXPECT_EQ(g_GameSettings.GetCharacterTeamNumber(1), 2);
    // Out through the wipe, the movie released and the screen done.
    int done = 0;
    for (int i = 0; i < 60 && !done; ++i) done = Run();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_Init);
    EXPECT_STREQ(m_QueuedVideoFilename, "");
}

TEST_F(PlayerSelectTest, TheScreenWaitsWhileAModelArchiveIsStillLoading) {
    Open();
    RunUntilModels();
    Run({{0, kPadAccept}});
    Run({{1, kPadAccept}});
    RunReadyTime();
    s_wad_status* pending = WadLoadAsync("CHARS/MANA3.WAD", 0);
    ASSERT_NE(pending, nullptr);
    Panel(0)->m_ModelWadStatus = pending;
    Run({{0, kPadAccept}});
    for (int i = 0; i < 5; ++i) Run();
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_WaitForAsync);
    Panel(0)->m_ModelWadStatus = nullptr;
    WadLoadAbort(pending);
    Run();
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_TransitionOut);
}

TEST_F(PlayerSelectTest, TwoSlotsCannotBeReadyOnOneRosterCellButMayOnTheRandomCell) {
    g_GameSettings.SetSelectedCharacter(1, e_player_idx(1), 0, 0, 2);
    Open();
    RunUntilModels();
    Run({{0, kPadAccept}});
    UISoundsPlayed();
    Run({{1, kPadAccept}});
    EXPECT_EQ(UISoundsPlayed(), std::vector<int>{3}) << "the confirm sound alone";
    EXPECT_EQ(Cursor(1)->m_InputState, eCharacterSelectState_Selecting);
    EXPECT_EQ(Panel(1)->m_Selected, 0);
}

TEST_F(PlayerSelectTest, BothSlotsReadyOnTheRandomCellGetDifferentWrestlersAtTheFinalCommit) {
    Open();
    for (int i = 0; i < 8; ++i) Run({{0, kPadRight}, {1, i < 7 ? kPadRight : 0u}});
    EXPECT_EQ(Cursor(0)->getCharacter(), kRandomCell);
    EXPECT_EQ(Cursor(1)->getCharacter(), kRandomCell);
    RunUntilModels();
    EXPECT_STREQ(Panel(0)->m_ModelName, "MANAA") << "the first roster entry's model";
    Run({{0, kPadAccept}});
    Run({{1, kPadAccept}});
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(0), e_player_idx(1)) << "nothing written before the final commit";
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(1), e_player_idx(2));
    RunReadyTime();
    Run({{0, kPadAccept}});
    const int a = int(g_GameSettings.GetSelectedCharacter(0)), b = int(g_GameSettings.GetSelectedCharacter(1));
    EXPECT_GE(a, 1);
    EXPECT_LE(a, ROSTER_WRESTLER_COUNT);
    EXPECT_GE(b, 1);
    EXPECT_LE(b, ROSTER_WRESTLER_COUNT);
    EXPECT_NE(a, b);
}

// The draw gives up on an impossible roster and a wrestler without models counts as one.
TEST_F(PlayerSelectTest, TheRandomDrawEndsWithNoEligibleWrestlerKeepingThePreviousChoiceAndOnAWrestlerWithoutModels) {
    Open();
    Cursor(0)->m_Column = kRandomCell;
    g_UnlockManager.SetDefaults();
    for (int w = 1; w <= ROSTER_WRESTLER_COUNT; ++w) g_UnlockManager.m_unlockedItems.wrestlers[w] = 0;
    g_GameSettings.SetSelectedCharacter(0, e_player_idx(4), 1, 0, 1);
    Cursor(0)->commitCharacter(1);
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(0), e_player_idx(4)) << "the previous choice stays";
    EXPECT_EQ(g_GameSettings.GetSelectedCharacterModel(0), 1);

    g_UnlockManager.m_unlockedItems.wrestlers[9] = 1;
    const int32_t models = PlayerDataSet[8].modelCount;
    PlayerDataSet[8].modelCount = 0;
    Cursor(0)->commitCharacter(1);
    PlayerDataSet[8].modelCount = models;
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(0), e_player_idx(9));
    EXPECT_EQ(g_GameSettings.GetSelectedCharacterModel(0), 0);
}

// Moves on the two-row grid wrap; a refused or accepted A is used up by the slot that saw it.
TEST_F(PlayerSelectTest, GridMovesWrapOnBothAxes) {
    struct Case {
        long row, column;
        uint32_t key;
        long toRow, toColumn;
    } cases[] = {
        {0, 3, kPadUp, 1, 3},   {1, 3, kPadDown, 0, 3},  {1, 3, kPadUp, 0, 3},
        {0, 0, kPadLeft, 0, 15}, {0, 15, kPadRight, 0, 0}, {1, 4, kPadRight, 1, 5},
    };
    Open();
    for (const Case& c : cases) {
        Cursor(0)->m_Row = c.row;
        Cursor(0)->m_Column = c.column;
        Run({{0, c.key}});
        EXPECT_EQ(Cursor(0)->m_Row, c.toRow) << c.row << "," << c.column << " key " << c.key;
        EXPECT_EQ(Cursor(0)->m_Column, c.toColumn) << c.row << "," << c.column << " key " << c.key;
    }
}

TEST_F(PlayerSelectTest, ALockedOrStoryForbiddenWrestlerIsRefused) {
    Open();
    RunUntilModels();
    g_UnlockManager.m_unlockedItems.wrestlers[1] = 0;
    Run({{0, kPadAccept}});
    EXPECT_EQ(Cursor(0)->m_InputState, eCharacterSelectState_Selecting);
    EXPECT_EQ(Pad[0].bnew, 0u) << "the refused press is used up";
}

TEST_F(PlayerSelectTest, FastScrollingStartsNoLoadUntilTheCursorRestsTwoFrames) {
    Open();
    RunUntilModels();
    for (int i = 0; i < 6; ++i) {
        Run({{0, kPadRight}});
        EXPECT_EQ(Panel(0)->m_ModelWadStatus, nullptr) << i;
        EXPECT_EQ(Panel(0)->m_LoadDelayTimer, 2) << i;
    }
    EXPECT_NE(Panel(0)->m_hModel, nullptr) << "the old model stays while scrolling";
    Run();
    EXPECT_EQ(Panel(0)->m_LoadDelayTimer, 1);
    Run();
    EXPECT_EQ(Panel(0)->m_LoadDelayTimer, 0);
    EXPECT_NE(Panel(0)->m_hModel, nullptr);
    Run();
    EXPECT_EQ(Panel(0)->m_LoadDelayTimer, -1);
    EXPECT_EQ(Panel(0)->m_hModel, nullptr) << "released once the two still frames have passed";
    Run();
    EXPECT_NE(Panel(0)->m_ModelWadStatus, nullptr) << "and the load starts";
    RunUntilModels();
    EXPECT_EQ(Panel(0)->m_CurrentCharacter, 6);
}

TEST_F(PlayerSelectTest, TheCreatedPlayerCellDropsTheRosterModelAfterTwoFramesAndShowsNone) {
    g_GameSettings.SetSelectedCharacter(0, e_player_idx(7), 0, 0, 1);
    Open();
    EXPECT_EQ(Cursor(0)->getCharacter(), 6);
    RunUntilModels();
    Run({{0, kPadRight}});
    EXPECT_EQ(Cursor(0)->getCharacter(), kCreatedPlayerCell);
    EXPECT_NE(Panel(0)->m_hModel, nullptr);
    Run();
    EXPECT_EQ(Panel(0)->m_LoadDelayTimer, 2) << "the roster model goes after a two-frame delay";
    Run();
    Run();
    EXPECT_NE(Panel(0)->m_hModel, nullptr);
    Run();
    EXPECT_EQ(Panel(0)->m_hModel, nullptr);
    for (int i = 0; i < 60; ++i) Run();
    EXPECT_EQ(Panel(0)->m_hModel, nullptr);
    EXPECT_EQ(Panel(0)->m_ModelWadStatus, nullptr);
    // With no created player saved, A opens nothing.
    Run({{0, kPadAccept}});
    EXPECT_EQ(Cursor(0)->m_InputState, eCharacterSelectState_Selecting);
    EXPECT_EQ(Panel(0)->IsCapSelectorOpen(), 0);
}

TEST_F(PlayerSelectTest, ASlotIsReady0_3sAfterItsAWithAModel) {
    Open();
    RunUntilModels();
    Run({{0, kPadAccept}});
    EXPECT_EQ(Panel(0)->m_Selected, 1);
    for (int i = 0; i < 7; ++i) Run();
    EXPECT_EQ(Cursor(0)->isReady(), 0);
    Run();
    Run();
    Run();
    EXPECT_EQ(Cursor(0)->isReady(), 1);
}

// The story tag team: slot 1 becomes computer controlled and controller 0 picks both, one after the
// other; a finished pick ends the front end.
TEST_F(PlayerSelectTest, TheStoryTagTeamPicksBothWrestlersWithTheFirstController) {
    g_StoryModeManager.m_StoryActive = 1;
    g_StoryModeManager.m_StoryType = eStoryType_TagTeam;
    Open();
    EXPECT_EQ(g_GameSettings.m_Current.controllerMap[1], -1);
    EXPECT_EQ(g_GameSettings.GetCharacterIsAI(1), 1);
    EXPECT_EQ(Cursor(1)->m_ControllerID, 0);
    EXPECT_EQ(Cursor(0)->m_NextCursor, 1);
    EXPECT_EQ(Cursor(1)->m_PrevCursor, 0);
    EXPECT_EQ(g_GameSettings.GetCharacterTeamNumber(1), 1) << "one team in a story";
    RunUntilModels();
    Run({{0, kPadAccept}});
    RunReadyTime();
    Run({{0, kPadRight}});
    EXPECT_EQ(Cursor(1)->getCharacter(), 2);
    RunUntilModels();
    Run({{0, kPadAccept}});
    RunReadyTime();
    Run({{0, kPadAccept}});
    EXPECT_EQ(PlayerSelectScreen->mNextScreen, eMenuScreen_MenuDone);
    EXPECT_EQ(g_GameSettings.GetSelectedCharacter(1), e_player_idx(3));
}

// Player capture: one panel in the middle, back returns to the main menu.
TEST_F(PlayerSelectTest, PlayerCaptureShowsOnePanelAndBackGoesToTheMainMenu) {
    g_ApprovalBuildRun = true;
    g_GameSettings.m_Current.iNumPlayers = 1;
    Open();
    EXPECT_FLOAT_EQ(Panel(0)->m_NamePlate.m_Position.x, 302.0f + 146.0f);
    EXPECT_FLOAT_EQ(Panel(0)->m_ModelPosition.x, 0.0f);
    EXPECT_EQ(Cursor(0)->m_ControllerID, 0);
    Run({{0, kPadBack}});
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_TransitionOut);
    EXPECT_EQ(PlayerSelectScreen->mNextScreen, eMenuScreen_MainMenu);
}

// The prompts follow each mapped controller of the match for two seconds in turn.
TEST_F(PlayerSelectTest, ThePromptsCycleThroughTheMappedControllersOnly) {
    SetMatch(EMatchMode_FreeForAll, EMatchRule_1v1v1, {0, -1, 2});
    Open();
    Run();
    EXPECT_EQ(PlayerSelectScreen->m_ButtonController, 0) << "from the first frame drawn";
    std::vector<long> seen = {0};
    for (int i = 0; i < 200; ++i) {
        Run();
        if (PlayerSelectScreen->m_ButtonController != seen.back()) seen.push_back(PlayerSelectScreen->m_ButtonController);
    }
    EXPECT_EQ(seen, (std::vector<long>{0, 2, 0, 2}));
}

// The attire button while the wanted archive is still on its way: the model shown at the end is the
// last attire asked for.
TEST_F(PlayerSelectTest, SwitchingAttireWhileALoadIsPendingShowsTheLastAttireAskedFor) {
    // A remote with a nunchuk on port 0: its 1 button switches the attire.
    ControllerHostRemote* remote = ControllerHostGetRemote(0);
    remote->connected = true;
    remote->devType = 1;
    remote->probeResult = 0;
    for (int i = 0; i < 3; ++i) Frame();
    const uint32_t attire = PlayerSelectOutfitButton(0);
    EXPECT_EQ(PlayerSelectBadgeButton(0), 0x40000u);
    ASSERT_EQ(attire, 0x100u);
    Open();
    RunUntilModels();
    Run({{0, attire}});
    EXPECT_EQ(Panel(0)->m_AlternateOutfitNumber, 1);
    // Through the delay and the release; the next run starts the load, and its input switches again.
    for (int i = 0; i < 6 && (Panel(0)->m_LoadDelayTimer >= 0 || Panel(0)->m_hModel); ++i) Run();
    ASSERT_EQ(Panel(0)->m_ModelWadStatus, nullptr);
    Run({{0, attire}});
    ASSERT_NE(Panel(0)->m_ModelWadStatus, nullptr) << "the second attire's archive is loading";
    EXPECT_EQ(Panel(0)->m_AlternateOutfitNumber, 2);
    EXPECT_STREQ(Panel(0)->m_ModelWadName, "CHARS/MANA2.WAD") << "a pending load keeps its names";
    RunUntilModels();
    EXPECT_STREQ(Panel(0)->m_ModelName, "MANAC");
    EXPECT_EQ(Panel(0)->m_LoadingOutfitNumber, 2);
    // The attire shown is the one committed.
    Run({{0, kPadAccept}});
    EXPECT_EQ(g_GameSettings.GetSelectedCharacterModel(0), 2);
}

// The class badge pops up over 0.25 s and closes over 0.15 s; the created-player selector opens and closes
// over 0.4 s, advanced by the drawing, and closes with a created player only when it holds a slot.
TEST_F(PlayerSelectTest, TheBadgeAndTheSelectorRunTheirTransitions) {
    Open();
    RunUntilModels();
    CharacterSelect* panel = Panel(0);
    ASSERT_EQ(panel->m_ClassBadge.m_bIsInitialized, 1);
    EXPECT_EQ(panel->m_ClassBadge.m_ClassIcon, 54) << "wrestler 1 is of style 0x20";
    panel->ShowClassBadge(1);
    EXPECT_EQ(panel->IsClassBadgeShowing(), 1);
    EXPECT_EQ(panel->m_ClassBadge.m_bIsOpening, 1);
    for (int i = 0; i < 9; ++i) Run();
    EXPECT_EQ(panel->m_ClassBadge.m_bShowing, 1);
    EXPECT_EQ(panel->m_ClassBadge.m_bIsOpening, 0);
    panel->ShowClassBadge(0);
    EXPECT_EQ(panel->m_ClassBadge.m_bIsClosing, 1);
    for (int i = 0; i < 6; ++i) Run();
    EXPECT_EQ(panel->IsClassBadgeShowing(), 0);

    panel->ShowCAPSelector();
    EXPECT_EQ(panel->renderState, eCharacterSelectState_TransitionCAPIn);
    EXPECT_EQ(panel->CloseCAPSelector(), 0) << "not while opening";
    for (int i = 0; i < 14; ++i) Run();
    EXPECT_EQ(panel->renderState, eCharacterSelectState_CAPIdle);
    EXPECT_EQ(panel->m_CapSlot, -1) << "no created player is saved";
    EXPECT_EQ(panel->CloseCAPSelector(), 0) << "no slot to show";
    EXPECT_EQ(panel->renderState, eCharacterSelectState_TransitionCAPOut);
    for (int i = 0; i < 14; ++i) Run();
    EXPECT_EQ(panel->renderState, eCharacterSelectState_Normal);
    panel->ShowCAPSelector();
    for (int i = 0; i < 14; ++i) Run();
    panel->SetCapSelection(3);
    EXPECT_EQ(panel->CloseCAPSelector(), 1);
    EXPECT_EQ(panel->m_CurrentCharacter, kCreatedPlayerCell);
    panel->ShowCAPSelector();
    EXPECT_EQ(panel->renderState, eCharacterSelectState_TransitionCAPOut) << "opens only when closed";
    for (int i = 0; i < 14; ++i) Run();
    panel->ShowCAPSelector();
    for (int i = 0; i < 14; ++i) Run();
    panel->SetCapSelection(2);
    panel->CancelCAPSelector();
    EXPECT_EQ(panel->m_CapSlot, -1);
    EXPECT_EQ(panel->IsCAPSelectorTransitioning(), 1);
}

// A single-wrestler story: one panel, a wrestler the story forbids is refused, and the random draw never
// yields him.
TEST_F(PlayerSelectTest, AStoryForbiddenWrestlerIsRefusedAndNeverDrawn) {
    g_StoryModeManager.m_StoryActive = 1;
    g_StoryModeManager.m_StoryType = eStoryType_Legends;
    g_StoryModeManager.m_NonSelectableCharacters[0] = e_player_idx(1);
    g_GameSettings.m_Current.iNumPlayers = 1;
    Open();
    EXPECT_FLOAT_EQ(Panel(0)->m_NamePlate.m_Position.x, 302.0f + 146.0f);
    RunUntilModels();
    Run({{0, kPadAccept}});
    EXPECT_EQ(Cursor(0)->m_InputState, eCharacterSelectState_Selecting);
    Run({{0, kPadBack}});
    EXPECT_EQ(PlayerSelectScreen->mNextScreen, eMenuScreen_Story) << "back to the campaign screen";

    // Only wrestlers 1 and 2 unlocked, 1 forbidden: every draw is 2.
    for (int w = 3; w <= ROSTER_WRESTLER_COUNT; ++w) g_UnlockManager.m_unlockedItems.wrestlers[w] = 0;
    Cursor(0)->m_Column = kRandomCell;
    for (int draw = 0; draw < 20; ++draw) {
        Cursor(0)->commitCharacter(1);
        ASSERT_EQ(g_GameSettings.GetSelectedCharacter(0), e_player_idx(2)) << draw;
    }
}

class PlayerSelectMissingModelTest : public PlayerSelectTest {
protected:
    void SetUp() override { BootSelect({"DATA/CHARS/MANB1.WAD"}); }
};

TEST_F(PlayerSelectMissingModelTest, AModelThatCannotBeMadeLeavesTheSlotNeverReady) {
    Open();
    for (int i = 0; i < 60; ++i) Run();
    EXPECT_NE(Panel(0)->m_hModel, nullptr);
    EXPECT_EQ(Panel(1)->m_hModel, nullptr);
    EXPECT_EQ(Panel(1)->m_ModelWadStatus, nullptr) << "the failed load is not kept pending";
    Run({{1, kPadAccept}});
    for (int i = 0; i < 30; ++i) Run();
    EXPECT_EQ(Cursor(1)->isReady(), 0);
    Run({{0, kPadAccept}});
    for (int i = 0; i < 30; ++i) Run();
    Run({{0, kPadAccept}});
    EXPECT_EQ(m_State.Get(kPlayerSelectLevel), ePlayerSelectScreen_Idle);
}

// A look at the screen: the cells show their portraits, a chosen cell darkens, both models are drawn.
TEST_F(PlayerSelectTest, TheFrameShowsThePortraitsAndBothModels) {
    GXHostEnablePixels(GX_TRUE);
    Open();
    RunUntilModels();
    Run({{0, kPadAccept}});
    const ShownPicture shown = ShownPicture::Over(2);
    SavePicture(shown, "player_select");
    ASSERT_EQ(shown.width, 640u);
    // The test art's cell frame is opaque white over every portrait, in the cell's colour: cell 0, chosen by
    // slot 0, is drawn dark grey, cell 3 white.
    const int y0 = int(LayoutToScreenY(426)) + 3;
    const int c0 = int(LayoutToScreenX(95)) + 3, c3 = int(LayoutToScreenX(95 + 204)) + 3;
    EXPECT_GT(shown.Count(0x404040, c0, y0, c0 + 26, y0 + 34, 8), 300);
    EXPECT_EQ(shown.Count(0x404040, c3, y0, c3 + 26, y0 + 34, 8), 0);
    EXPECT_EQ(shown.Count(0xFFFFFF, c3, y0, c3 + 26, y0 + 34, 8), 26 * 34);

    // The models: the picture differs from one drawn without them in each half of the panel area.
    CharacterSelect* panels[2] = {Panel(0), Panel(1)};
    s_hmodel* models[2] = {panels[0]->m_hModel, panels[1]->m_hModel};
    panels[0]->m_hModel = panels[1]->m_hModel = nullptr;
    const ShownPicture bare = ShownPicture::Over(2);
    panels[0]->m_hModel = models[0];
    panels[1]->m_hModel = models[1];
    ASSERT_EQ(bare.rgb.size(), shown.rgb.size());
    int changed[2] = {0, 0};
    for (uint32_t y = 60; y < 270; ++y)
        for (uint32_t x = 0; x < 640; ++x) {
            const size_t at = (size_t(y) * 640 + x) * 3;
            if (std::abs(shown.rgb[at] - bare.rgb[at]) + std::abs(shown.rgb[at + 1] - bare.rgb[at + 1]) > 30)
                ++changed[x < 320 ? 0 : 1];
        }
    EXPECT_GT(changed[0], 200);
    EXPECT_GT(changed[1], 200);
}

using PlayerSelectDeathTest = PlayerSelectTest;

TEST_F(PlayerSelectDeathTest, ASecondInstanceAndAMissingWipeAreFatal) {
    Open();
    EXPECT_DEATH({ PlayerSelectScreenFlow second; },
                 BareAssert("mScreen==NULL", "PlayerSelectScreen", "PlayerSelectScreenFlow re-initialized before being released."));
    TransitionScreen->freeResources();
    delete TransitionScreen;
    TransitionScreen = nullptr;
    m_State.Set("test", kPlayerSelectLevel, ePlayerSelectScreen_TransitionOut);
    EXPECT_DEATH(PlayerSelectScreen->run(m_State, kPlayerSelectLevel),
                 BareAssert("TransitionScreenFlow::mScreen!=NULL", "TransitionScreen", "Transition Screen not initialized!"));
}

}  // namespace
