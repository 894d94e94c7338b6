// The story flow: plays the Ascentia campaign's stories and the Duelcast stories by consuming the
// selected story's events one by one: loading and dialogue screens, movies, wrestler and match set-up,
// the match itself (the match flow one level deeper), autosaves, unlocks, the campaign hub and chapter
// changes. MainFlow runs it when the front end has asked for a story; the debug selector runs it too.
#pragma once

#include <cstdint>

#include "game/StateMgrs/State.h"

struct s_wad;

enum e_StoryFlowStates {
    eStoryFlow_Init = 0,
    eStoryFlow_LoadScreen = 1,
    eStoryFlow_LoadScreenIdle = 2,
    eStoryFlow_LoadScreenDialog = 3,
    eStoryFlow_LoadScreenDialogReset = 4,
    eStoryFlow_LoadScreenDialogIdle = 5,
    eStoryFlow_PlayMovie = 6,
    eStoryFlow_PlayMovieIdle = 7,
    eStoryFlow_SetupWrestlers = 8,
    eStoryFlow_SetupMatch = 9,
    eStoryFlow_SetMatchRules = 10,
    eStoryFlow_SetSubstitute = 11,
    eStoryFlow_InitMatch = 12,
    eStoryFlow_PlayMatch = 13,
    eStoryFlow_ReplayMatch = 14,
    eStoryFlow_Autosave = 15,
    eStoryFlow_AutosaveIdle = 16,
    eStoryFlow_SaveIdle = 17,
    eStoryFlow_AXQUnlockCheck = 18,
    eStoryFlow_QVUnlockCheck = 19,
    eStoryFlow_QVUnlockIdle = 20,
    eStoryFlow_Unlock = 21,
    eStoryFlow_UnlockIdle = 22,
    eStoryFlow_SetChapter = 23,
    eStoryFlow_ScaleformHubInit = 24,
    eStoryFlow_ScaleformHubIdle = 25,
    eStoryFlow_ScaleformHubExit = 26,
    eStoryFlow_ConfirmExit = 27,
    eStoryFlow_StoryComplete = 28,
    eStoryFlow_Deinit = 29,
};

// The texts the flow shows, as string ids (symbols with the top bit set).
constexpr uint32_t kStoryUnlockHeaderString = 0x80000000u | 75100;
constexpr uint32_t kStorySaveQuestionString = 0x80000000u | 75101;
constexpr uint32_t kStoryArenaUnlockString = 0x80000000u | 75102;
// The alternate-attire line of the wrestler at position p of the alphabetised roster is this + p.
constexpr uint32_t kStoryAttireUnlockStrings = 0x80000000u | 75110;

// The loading-art archive of each Ascentia story (Legends, Superstars, Tag Team): the match loading
// screen's story pictures and its numbers of matches remaining.
extern const char* const StoryLoadingArtArchives[3];

class StoryFlow {
public:
    StoryFlow();

    // One frame at `depth`; true on the frame the story has been left.
    bool run(State& state, const int depth);
    // The state that handles the next event; events 13 and 15 are consumed on the way.
    int GetNextState();
    // Makes a running dialogue restart its subtitles one second after the home-button menu or an error
    // message has gone (MainFlow calls it on every frame one is up).
    static void ResetLSD();

    char m_UnlockMessage[128] = {};
    char m_movieName[32] = {};
    s_wad* m_assetWad = nullptr;
    float m_fTimer = 0.0f;
    int32_t m_SkipTextOn = 0;
    uint32_t m_CurrentChapter = 0;
    int32_t m_LSDReset = 0;
    int32_t m_SaveAndQuit = 0;
    int32_t m_SubtitleIndex = 0;
    int32_t X = 0;
    int32_t Y = 0;

private:
    // One frame of each state: true on the frame the story ends.
    bool OnInit(State& state, int depth);
    bool OnLoadScreen(State& state, int depth);
    bool OnLoadScreenIdle(State& state, int depth);
    bool OnLoadScreenDialog(State& state, int depth);
    bool OnLoadScreenDialogReset(State& state, int depth);
    bool OnLoadScreenDialogIdle(State& state, int depth);
    bool OnPlayMovie(State& state, int depth);
    bool OnSetupWrestlers(State& state, int depth);
    bool OnSetupMatch(State& state, int depth);
    bool OnSetMatchRules(State& state, int depth);
    bool OnSetSubstitute(State& state, int depth);
    bool OnInitMatch(State& state, int depth);
    bool OnPlayMatch(State& state, int depth);
    bool OnAutosave(State& state, int depth);
    bool OnAutosaveIdle(State& state, int depth);
    bool OnSaveIdle(State& state, int depth);
    bool OnAXQUnlockCheck(State& state, int depth);
    bool OnQVUnlockCheck(State& state, int depth);
    bool OnQVUnlockIdle(State& state, int depth);
    bool OnUnlock(State& state, int depth);
    bool OnUnlockIdle(State& state, int depth);
    bool OnSetChapter(State& state, int depth);
    bool OnScaleformHubInit(State& state, int depth);
    bool OnScaleformHubIdle(State& state, int depth);
    bool OnScaleformHubExit(State& state, int depth);
    bool OnStoryComplete(State& state, int depth);
    bool OnDeinit(State& state, int depth);
    void Go(State& state, int depth, int value);
    void FreeAssetWad();
    // The unlock popup's text: the header and "%s\n\n", then what Append adds, bounded by the buffer.
    void StartUnlockMessage();
    void AppendUnlockText(uint32_t stringId, const char* separator);
    // One slot's Ascentia reward: the story's badge and, for a roster wrestler, its alternate attire
    // (arena 5 for a created player); true when something new was unlocked.
    bool RewardSlot(int slot, int badge);
    // Handles the end of a save or of the save question: Deinit after a save-and-quit, else the next
    // event.
    void AfterSave(State& state, int depth);
};

extern StoryFlow g_StoryFlow;

// The position of a roster wrestler (1 to 30) in the roster sorted by display name; -1 outside.
int StoryAlphabetisedPosition(int wrestler);
