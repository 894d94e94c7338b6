// The debug selector: the questions it asks for each top entry, the titles, the slot rules and the
// answers that are not choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/QorThread.h"
#include "engine/RViewer.h"
#include "engine/UIObject.h"
#include "engine/Wad.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/PS2DebugMenu.h"
#include "game/StateMgrs/StoryFlow.h"
#include "engine/Fade.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "tests/game/StateMgrs/FlowFixture.h"

namespace {

class PS2DebugMenuTest : public FlowTest {
protected:
    void SetUp() override {
        Boot();
        ASSERT_FALSE(RunToQuestion());
        ASSERT_EQ(m_Titles, std::vector<std::string>{"Select Match Type"});
        m_Titles.clear();
    }

    // Runs the menu until its next dialog waits for an answer (false) or the menu has finished (true).
    // `frames`: how many frames it took.
    bool RunToQuestion(int* frames = nullptr) {
        for (int frame = 1; frame <= 20; ++frame) {
            if (frames) *frames = frame;
            const int32_t before = ListDialogState;
            if (g_PS2DebugMenu.run(m_State, 1)) return true;
            // A list opened (a new dialog starts idle).
            if (before != LIST_DIALOG_STATE_IDLE && ListDialogState == LIST_DIALOG_STATE_IDLE)
                m_Titles.push_back(g_PS2DebugMenu.title ? g_PS2DebugMenu.title : "");
            if (ListDialogState == LIST_DIALOG_STATE_IDLE && !g_PS2DebugMenu.OpenDialog) return false;
        }
        ADD_FAILURE() << "the menu neither asked nor finished";
        return true;
    }
    // Answers the open dialog with a row (-1: the select button with no row) and runs to the next question,
    // which opens in the frame the answer is taken: no frame goes by without a list.
    bool Answer(int32_t row) {
        ListDialogState = LIST_DIALOG_STATE_SELECT;
        ListDialogSelection = row;
        int frames = 0;
        const bool done = RunToQuestion(&frames);
        if (!done) {
            EXPECT_EQ(frames, 1) << "answer " << row;
            EXPECT_NE(g_PS2DebugMenu.DebugDialog, nullptr) << "answer " << row;
        }
        return done;
    }
    // Answers every question in turn; true when the menu finished with the last answer.
    bool Answers(std::initializer_list<int32_t> rows) {
        bool done = false;
        for (int32_t r : rows) {
            EXPECT_FALSE(done) << "the menu finished before answer " << r;
            done = Answer(r);
        }
        return done;
    }
    struct Slot {
        int32_t wrestler, model, ai, team, controller;
        bool operator==(const Slot&) const = default;
    };
    static Slot SlotOf(int slot) {
        return {g_GameSettings.GetSelectedCharacter(slot), g_GameSettings.GetSelectedCharacterModel(slot),
                g_GameSettings.GetCharacterIsAI(slot), g_GameSettings.GetCharacterTeamNumber(slot),
                g_GameSettings.m_Current.controllerMap[slot]};
    }

    State m_State;
    std::vector<std::string> m_Titles;
};


TEST_F(PS2DebugMenuTest, TheResetClearsTheMatchSetUpButKeepsTheSavedOptions) {
    // A match set up (a selector singles match, arena 5) and the player's options: music 16, speech 5,
    // effects 0, crowd 12, Hard, subtitles, help and autosave off, widescreen on, movies on.
    ASSERT_TRUE(Answers({0, 4, 0, 0, 1, 8, 1, 1, 0, 2}));
    ASSERT_EQ(g_GameSettings.m_Current.selectedArena, 5);
    _Settings& s = g_GameSettings.m_Current;
    g_GameSettings.SetMusicVolume(16);
    s.speechVolume = 5;
    g_GameSettings.SetEffectsVolume(0);
    g_GameSettings.SetCrowdVolume(12);
    s.difficulty = eCAID_Hard;
    s.bSubtitles = 0;
    s.bInGameHelp = 0;
    s.bAutoSave = 0;
    s.bWidescreen = 1;
    g_PS2DebugMenu.PlayerMovies = 1;

    m_State = State();
    ASSERT_FALSE(RunToQuestion());
    EXPECT_EQ(SlotOf(0), (Slot{17, 0, 0, -1, 0}));
    EXPECT_EQ(SlotOf(1), (Slot{3, 0, 0, -1, 0}));
    EXPECT_EQ(s.selectedArena, 2);
    EXPECT_EQ(s.iNumPlayers, 1);
    EXPECT_EQ(s.bPlayMovies, 0) << "the selector's own entries play without movies";
    EXPECT_EQ((std::vector<uint32_t>{s.musicVolume, s.speechVolume, s.effectsVolume, s.crowdVolume, s.gameVolume}),
              (std::vector<uint32_t>{16, 5, 0, 12, 20}));
    EXPECT_FLOAT_EQ(g_GameSettings.m_musicVolumeMix.volL, 0.8f);
    EXPECT_FLOAT_EQ(g_GameSettings.m_speechVolumeMix.volL, 0.25f);
    EXPECT_FLOAT_EQ(g_GameSettings.m_sfxVolumeMix.volL, 0.0f);
    EXPECT_FLOAT_EQ(g_GameSettings.m_crowdVolumeMix.volL, 0.6f);
    EXPECT_EQ(s.difficulty, eCAID_Hard);
    EXPECT_EQ((std::vector<int>{s.bSubtitles, s.bInGameHelp, s.bAutoSave, s.bWidescreen}),
              (std::vector<int>{0, 0, 0, 1}));

    // "Main Menu" gives the front end the player's movies option, which the next reset keeps aside again
    // as the player left it there.
    ListDialogState = LIST_DIALOG_STATE_SELECT;
    ListDialogSelection = 10;
    EXPECT_FALSE(g_PS2DebugMenu.run(m_State, 1));
    EXPECT_EQ(m_State.Get(1), eDebugMenu_FrontEnd);
    EXPECT_EQ(s.bPlayMovies, 1);
    s.bPlayMovies = 0;
    m_State = State();
    ListDialogState = LIST_DIALOG_STATE_IDLE;
    ASSERT_FALSE(RunToQuestion());
    ListDialogState = LIST_DIALOG_STATE_SELECT;
    ListDialogSelection = 10;
    EXPECT_FALSE(g_PS2DebugMenu.run(m_State, 1));
    EXPECT_EQ(s.bPlayMovies, 0);
}

TEST_F(PS2DebugMenuTest, PlayerCaptureAsksOnlyForAWrestlerAndItsModel) {
    EXPECT_TRUE(Answers({13, 6, 1}));
    EXPECT_EQ(m_Titles, (std::vector<std::string>{"Select Player 2", "Select Model Version"}));
    EXPECT_EQ(SlotOf(0), (Slot{7, 1, 0, 1, 0}));
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 7);
    EXPECT_TRUE(g_ApprovalBuildRun);
}

TEST_F(PS2DebugMenuTest, ArenaCaptureAsksOnlyForTheArena) {
    EXPECT_TRUE(Answers({14, 2}));
    EXPECT_EQ(m_Titles, std::vector<std::string>{"Select Arena"});
    EXPECT_EQ(g_GameSettings.m_Current.iNumPlayers, 4);
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 5);
    EXPECT_EQ(UGameMatchManager::Singleton()->MatchType, EMatchType_FatalFourWay);
    EXPECT_EQ(UGameMatchManager::Singleton()->MatchMode, EMatchMode_FreeForAll);
    const int32_t wrestlers[4] = {2, 1, 17, 3};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(SlotOf(slot).wrestler, wrestlers[slot]);
        EXPECT_EQ(SlotOf(slot).ai, 0);
        EXPECT_EQ(SlotOf(slot).team, slot + 1);
    }
    EXPECT_TRUE(g_ApprovalBuildRunArena);
}

TEST_F(PS2DebugMenuTest, ACancelledComputerControlQuestionAsksTheSamePlayerAgain) {
    // Standard; player 1: wrestler 5, model A, controller 1, then the AI question without a row.
    EXPECT_FALSE(Answers({0, 4, 0, 0, -1}));
    EXPECT_EQ(g_PS2DebugMenu.CharNumber, 0);
    EXPECT_EQ(g_PS2DebugMenu.NumControllers, 2);
    EXPECT_EQ(m_Titles.back(), "Select Player 1");
    // Asked again: wrestler 6, model B, controller 2, AI on; then player 2 and the arena.
    EXPECT_TRUE(Answers({5, 1, 1, 1, 8, 0, 4, 0, 0}));
    EXPECT_EQ(SlotOf(0), (Slot{6, 1, 1, 1, -1}));
    EXPECT_EQ(SlotOf(1), (Slot{9, 0, 0, 2, -1}));
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 3);
}

TEST_F(PS2DebugMenuTest, AnArenaAnswerThatIsNoRowStillFinishesWithTheDefaultArena) {
    EXPECT_TRUE(Answers({0, 0, 0, 0, 0, 1, 0, 1, 1, -1}));
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 2);
}

TEST_F(PS2DebugMenuTest, PlayerTitlesFollowTheMatchTypeAndHandicapOpponentsAreComputerControlled) {
    struct Case {
        int32_t entry;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {0, {"Select Player 1", "Select Player 2"}},
        {4, {"Select Player 1", "Select Player 2", "Select Player 3"}},
        {3, {"Select Player 1", "Select Player 2", "Select Player 3"}},
        {1, {"Select Player 1", "Select Player 2", "Select Player 3", "Select Player 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DebugMenuItems[c.entry]);
        m_State = State();
        ASSERT_FALSE(RunToQuestion());
        m_Titles.clear();
        ASSERT_FALSE(Answer(c.entry));
        // Every player: the first wrestler, model A, controller 1, AI off.
        for (size_t p = 0; p < c.titles.size(); ++p) ASSERT_FALSE(Answers({0, 0, 0, 0}));
        ASSERT_TRUE(Answer(0));
        std::vector<std::string> players;
        for (const std::string& t : m_Titles)
            if (t.rfind("Select Player", 0) == 0) players.push_back(t);
        EXPECT_EQ(players, c.titles);
        EXPECT_EQ(g_GameSettings.m_Current.iNumPlayers, int32_t(c.titles.size()));
        for (int slot = 0; slot < int(c.titles.size()); ++slot) {
            const int32_t team = c.entry == 3 ? (slot ? 2 : 1) : c.entry == 1 ? (slot < 2 ? 1 : 2) : slot + 1;
            EXPECT_EQ(SlotOf(slot).team, team) << slot;
            EXPECT_EQ(SlotOf(slot).ai, c.entry == 3 && slot > 0 ? 1 : 0) << slot;
        }
    }
}

TEST_F(PS2DebugMenuTest, ClosingAnyDialogGoesBackToTheTopMenuAndEndsACaptureRun) {
    ASSERT_FALSE(Answers({13}));
    EXPECT_TRUE(g_ApprovalBuildRun);
    ListDialogState = LIST_DIALOG_STATE_CLOSE;
    ASSERT_FALSE(RunToQuestion());
    EXPECT_EQ(m_Titles.back(), "Select Match Type");
    EXPECT_EQ(m_State.Get(1), eDebugMenu_MatchTypeSelect);
    EXPECT_FALSE(g_ApprovalBuildRun);
    EXPECT_FALSE(g_ApprovalBuildRunArena);
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 2);
}

TEST_F(PS2DebugMenuTest, ATopMenuAnswerWithoutAnEntryShowsTheTopMenuAgain) {
    EXPECT_FALSE(Answer(-1));
    EXPECT_EQ(m_Titles, std::vector<std::string>{"Select Match Type"});
    EXPECT_EQ(m_State.Get(1), eDebugMenu_MatchTypeSelect);
}

TEST_F(PS2DebugMenuTest, TheModelListHasTheWrestlersModelCount) {
    ASSERT_FALSE(Answers({0, 0}));  // wrestler 1 has three models
    EXPECT_EQ(g_PS2DebugMenu.menuSize, 3);
    ListDialogState = LIST_DIALOG_STATE_CLOSE;
    ASSERT_FALSE(RunToQuestion());
    ASSERT_FALSE(Answers({0, 1}));  // wrestler 2 has two
    EXPECT_EQ(g_PS2DebugMenu.menuSize, 2);
}

TEST_F(PS2DebugMenuTest, ADuelcastEventSetsUpItsArenaTypeAndWrestlersWithTwoPlayersForASinglesEvent) {
    ASSERT_NE(WadLoad("IGCOMMON", 0), nullptr);  // the event names
    ASSERT_FALSE(Answer(9));
    EXPECT_EQ(m_Titles, std::vector<std::string>{"Select Duelcast Match"});
    ASSERT_EQ(g_PS2DebugMenu.menuSize, 15);
    EXPECT_STREQ(g_PS2DebugMenu.menuItems[0], "Harbour Grudge");
    EXPECT_STREQ(g_PS2DebugMenu.menuItems[14], "Crown of Ascentia");
    // "Cage of Iron": arena 2, a steel cage, wrestlers 5 and 6.
    EXPECT_TRUE(Answer(2));
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    EXPECT_EQ(mm->MatchType, EMatchType_SteelCage);
    EXPECT_EQ(mm->MatchMode, EMatchMode_Singles);
    EXPECT_EQ(g_GameSettings.m_Current.iNumPlayers, 2);
    EXPECT_EQ(g_GameSettings.m_Current.selectedArena, 2);
    EXPECT_EQ(SlotOf(0), (Slot{5, 0, 0, 1, 0}));
    EXPECT_EQ(SlotOf(1), (Slot{6, 0, 1, 2, -1}));
    EXPECT_EQ(SlotOf(2), (Slot{0, 0, 1, 1, -1}));
    EXPECT_EQ(SlotOf(3), (Slot{0, 0, 1, 2, -1}));
}

TEST_F(PS2DebugMenuTest, AStoryPathSelectsItsStoryAndComesBackToTheTopMenu) {
    EXPECT_FALSE(Answers({11}));
    EXPECT_EQ(m_Titles, (std::vector<std::string>{"Select Story Path"}));
    ListDialogState = LIST_DIALOG_STATE_SELECT;
    ListDialogSelection = 1;
    for (int frame = 0; frame < 5 && m_State.Get(1) != eDebugMenu_Story; ++frame) g_PS2DebugMenu.run(m_State, 1);
    // The story flow runs one level down with the chosen story.
    EXPECT_EQ(m_State.Get(1), eDebugMenu_Story);
    EXPECT_FALSE(g_PS2DebugMenu.run(m_State, 1));
    EXPECT_EQ(g_StoryModeManager.m_StoryType, eStoryType_Superstars);
    EXPECT_EQ(g_StoryModeManager.GetLastProgress(), 62);
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 1);
    // Once the story has been left, the top menu asks again.
    m_State.Set("test", 2, eStoryFlow_Deinit);
    m_Titles.clear();
    EXPECT_FALSE(RunToQuestion());
    DrawScreenEnd();
    EXPECT_EQ(m_Titles, (std::vector<std::string>{"Select Match Type"}));
    EXPECT_EQ(m_State.Get(1), eDebugMenu_MatchTypeSelect);
    EXPECT_EQ(g_StoryModeManager.m_StoryActive, 0);
}

// The resource viewer runs its own frames until File / Quit, which this task chooses in its fifth frame.
int s_ViewerFrames = 0;
void QuitViewer(s_thread*, void*) {
    if (++s_ViewerFrames == 5) QuitMenuFunc(nullptr);
}

TEST_F(PS2DebugMenuTest, TheResourceViewerReturnsAndMainMenuRunsTheFrontEndOneLevelDown) {
    s_ViewerFrames = 0;
    ThreadInsertPriorityDebug("QuitViewer", nullptr, nullptr, QuitViewer, nullptr, 1);
    EXPECT_FALSE(Answers({12}));  // the viewer runs until Quit: the top menu again
    EXPECT_GT(s_ViewerFrames, 5) << "the viewer ran frames of its own, then faded out";
    EXPECT_EQ(m_Titles, std::vector<std::string>{"Select Match Type"});
    ListDialogState = LIST_DIALOG_STATE_SELECT;
    ListDialogSelection = 10;
    EXPECT_FALSE(g_PS2DebugMenu.run(m_State, 1));
    ListDialogState = LIST_DIALOG_STATE_IDLE;
    EXPECT_FALSE(g_PS2DebugMenu.run(m_State, 1));
    EXPECT_EQ(m_State.Get(1), eDebugMenu_FrontEnd);
    EXPECT_EQ(m_State.Get(2), eMainMenuFlow_LoadAssets);
}

}  // namespace
