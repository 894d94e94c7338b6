// The story flow: one state per kind of story event; see the header.
#include "game/StateMgrs/StoryFlow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Pad.h"
#include "engine/QorBink.h"
#include "engine/Wad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameGame/Story/OfflineBeltBadgeManager.h"
#include "game/GameGame/Story/StoryHUB.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameGame/Story/UnlockScreen.h"
#include "game/GameSettings.h"
#include "game/Sound.h"
#include "game/LoadSave/LoadSave.h"
#include "game/StateMgrs/LoadSaveFlow.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/Subtitles.h"

// Plays a story as a queue of events, running one state handler per call of run, with the state
// number kept in the shared record at this flow's depth. Typically a handler takes its event from
// the queue, acts on it and moves to the state GetNextState picks by peeking at the following
// event. Screens, dialogs, matches and saves wait in states of their own over many calls. The
// match and save flows run one level deeper, so a state change here restarts them. OnDeinit ends
// the story by releasing the chapter archive and returning true.
StoryFlow g_StoryFlow;

// OnInitMatch indexes this by the story type itself, so the entries must stay in the order of the
// types that IsAscentia accepts.
const char* const StoryLoadingArtArchives[3] = {"STORY/AXQLEG.WAD", "STORY/AXQSUP.WAD", "STORY/AXQTAG.WAD"};

namespace {

// The dialogue states add or subtract this fixed step per call, so their waits count calls, about
// 60 to the second; OnLoadScreenIdle uses RealDeltaTime instead.
constexpr float kFrameSeconds = 0.01667f;
constexpr float kLoadScreenSeconds = 4.0f;
constexpr float kFadeSeconds = 0.5f;
constexpr uint32_t kFadeColor = 0x000000FF;
constexpr uint32_t kSkipTextButton = 0x00100000;
constexpr int32_t kProgressRestartAbove = 300;
constexpr int32_t kProgressRestart = 290;
constexpr int kScreenPriority = 5300;

// Both ends of the range count. These stories get substitutes for opponents, loading art of their
// own and a saved profile, and a match that is not won ends them.
bool IsAscentia() {
    const int32_t Type = g_StoryModeManager.m_StoryType;
    return Type >= eStoryType_Legends && Type <= eStoryType_TagTeam;
}

void FadeAndWait(e_FADE_TYPE type) {
    DrawFade(type, kFadeSeconds, kFadeColor, 0);
    DrawWaitFade();
}

// The dialogue's subtitles, at the place the event gave.
void StartDialogueSubtitles(int32_t index, int32_t x, int32_t y) {
    // An index of 0 stands for a dialogue without subtitles. The position is cut to 16 bits by the
    // casts.
    if (index != 0)
        SubtitleManager::Singleton()->Start(uint32_t(index), uint16_t(x), uint16_t(y), 300, 1);
}

// Does nothing when no manager exists, so callers need no test. One dialogue may call it twice,
// once for the skip button and once when it ends.
void StopSubtitles() {
    if (g_sSubtitleManager) g_sSubtitleManager->Stop();
}

// The team of a slot by the match's player rules.
int32_t TeamOf(int slot) {
    // The first rule found on decides. In 2v2, slots 0 and 1 are team 1 and slots 2 and 3 are team
    // 2; in 1v1v1, slot 2 is team 3. It reads the rules as they stand, so the match rules event
    // has to come before the wrestler events.
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    if (Match->IsMatchRuleOn(EMatchRule_2v2) || Match->IsMatchRuleOn(EMatchRule_2v2Tornado)) return slot < 2 ? 1 : 2;
    if (Match->IsMatchRuleOn(EMatchRule_1v1v1) || Match->IsMatchRuleOn(EMatchRule_1v1v1v1)) return slot + 1;
    if (Match->IsMatchRuleOn(EMatchRule_1v2)) return 2;
    if (Match->IsMatchRuleOn(EMatchRule_1v1)) return slot + 1;
    return 2;
}

// The wrestler an Ascentia story puts into a slot: never the player's own as an opponent.
e_player_idx AscentiaWrestler(e_player_idx wrestler) {
    const StoryModeManager& Story = g_StoryModeManager;
    const e_player_idx First = g_GameSettings.GetSelectedCharacter(0);
    const e_player_idx Second = g_GameSettings.GetSelectedCharacter(1);
    // A tag team story must keep both chosen wrestlers out. With 7 and 9 chosen and substitutes 9
    // and 12, an event naming 7 gets 12, because 9 is already the partner.
    if (Story.m_StoryType == eStoryType_TagTeam) {
        if (wrestler == First)
            return Story.GetSubstituteCharacter(0) == Second ? Story.GetSubstituteCharacter(1)
                                                             : Story.GetSubstituteCharacter(0);
        if (wrestler == Second)
            return Story.GetSubstituteCharacter(0) == First ? Story.GetSubstituteCharacter(1)
                                                            : Story.GetSubstituteCharacter(0);
        return wrestler;
    }
    // With a single chosen wrestler the first substitute is enough; a wrestler who is not the
    // player's passes through unchanged.
    return wrestler == First ? Story.GetSubstituteCharacter(0) : wrestler;
}

}  // namespace

// Ranks a wrestler by counting the names that sort before his, so no sorted table is needed. For
// the names B, A, C, wrestler 1 gets position 1, as only A comes before B. Numbers start at 1,
// positions at 0, and a number outside the roster gives -1.
int StoryAlphabetisedPosition(int wrestler) {
    if (wrestler < 1 || wrestler > ROSTER_WRESTLER_COUNT) return -1;
    const char* Name = g_RosterWrestlers[wrestler - 1].displayName;
    int Position = 0;
    for (int w = 1; w <= ROSTER_WRESTLER_COUNT; ++w) {
        const int Order = std::strcmp(g_RosterWrestlers[w - 1].displayName, Name);
        // Equal names are ordered by wrestler number, so no two wrestlers share a position. The
        // comparison is by bytes, so upper and lower case differ.
        if (Order < 0 || (Order == 0 && w < wrestler)) ++Position;
    }
    return Position;
}

StoryFlow::StoryFlow() = default;

void StoryFlow::Go(State& state, int depth, int value) { state.Set("StoryFlow", depth, value); }

// Clearing the pointer lets OnSetChapter and OnDeinit both call this without freeing the same
// archive twice.
void StoryFlow::FreeAssetWad() {
    if (m_assetWad) WadFree(m_assetWad);
    m_assetWad = nullptr;
}

// Leaves a request on the global flow for OnLoadScreenDialogIdle to pick up, and sets the timer
// that OnLoadScreenDialogReset then counts down before the subtitles start again.
void StoryFlow::ResetLSD() {
    g_StoryFlow.m_LSDReset = 1;
    g_StoryFlow.m_fTimer = 1.0f;
}

// Peeks and leaves the event in the queue for the chosen state's handler. A handler that returns
// here without taking its own event would be chosen again.
int StoryFlow::GetNextState() {
    for (;;) {
        switch (g_StoryModeManager.PeekNextStoryEventType()) {
            case 1: return eStoryFlow_LoadScreen;
            case 2: return eStoryFlow_LoadScreenDialog;
            case 3: return eStoryFlow_PlayMovie;
            case 4: return eStoryFlow_SetupWrestlers;
            case 5: return eStoryFlow_SetupMatch;
            case 6: return eStoryFlow_SetMatchRules;
            case 7: return eStoryFlow_InitMatch;
            case 8: return eStoryFlow_Autosave;
            case 9:
            case 10: return eStoryFlow_Unlock;
            case 11: return eStoryFlow_SetChapter;
            case 12: return eStoryFlow_ScaleformHubInit;
            case 13:
            // These two types have no state: the event is dropped here and the loop looks at the
            // next one.
            case 15: g_StoryModeManager.GetNextStoryEvent(); continue;
            case 14: return eStoryFlow_SetSubstitute;
            case 16: return eStoryFlow_StoryComplete;
            case 17: return eStoryFlow_AXQUnlockCheck;
            case 18: return eStoryFlow_QVUnlockCheck;
            default: return eStoryFlow_Deinit;
        }
    }
}

// Overwrites the whole buffer, so it must run before the first AppendUnlockText of a new message.
void StoryFlow::StartUnlockMessage() {
    const char* Header = MenuStringText(long(kStoryUnlockHeaderString));
    std::snprintf(m_UnlockMessage, sizeof m_UnlockMessage, "%s\n\n", Header ? Header : "");
}

void StoryFlow::AppendUnlockText(uint32_t stringId, const char* separator) {
    const char* Text = MenuStringText(long(stringId));
    // Writes over the old terminator and passes the space left, terminator included, so the text
    // stays terminated even when cut. A missing string still adds its separator.
    const size_t Used = std::strlen(m_UnlockMessage);
    // A message longer than the buffer is cut.
    std::snprintf(m_UnlockMessage + Used, sizeof m_UnlockMessage - Used, "%s%s", Text ? Text : "", separator);
}

// Gives the badge first, whatever follows, and returns whether something was unlocked, which
// decides if the message is shown. A wrestler of -1 is a created character, who is found by his
// own index and opens an arena instead of an attire.
bool StoryFlow::RewardSlot(int slot, int badge) {
    const e_player_idx Wrestler = g_GameSettings.GetSelectedCharacter(slot);
    if (Wrestler == -1) {
        g_OfflineBeltBadgeManager.SetCAPPlayerHasBadge(g_GameSettings.GetSelectedCAPIndex(slot), badge, 1);
        if (!g_UnlockManager.UnlockArenaByIndex(5)) return false;
        AppendUnlockText(kStoryArenaUnlockString, "\n");
        return true;
    }
    g_OfflineBeltBadgeManager.SetPlayerHasBadge(Wrestler, badge, 1);
    if (!g_UnlockManager.UnlockAlternateAttire(Wrestler)) return false;
    const int Position = StoryAlphabetisedPosition(Wrestler);
    // The position is the offset from the first attire string, so those strings must follow the
    // order of the display names: position 0 takes the first, position 3 the fourth.
    if (Position >= 0) AppendUnlockText(kStoryAttireUnlockStrings + uint32_t(Position), "\n");
    return true;
}

// Common exit of the autosave and save states, also used when the player declines to save. The
// flag is cleared as it is used, so it ends one story and does not carry over to the next.
void StoryFlow::AfterSave(State& state, int depth) {
    if (m_SaveAndQuit) {
        m_SaveAndQuit = 0;
        Go(state, depth, eStoryFlow_Deinit);
    } else {
        Go(state, depth, GetNextState());
    }
}

bool StoryFlow::OnInit(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    ResetSound();
    Story.m_StoryActive = 1;
    // Progress of 300 or more starts again at 290, while 299 is kept. This has to happen before
    // the first event is looked up.
    if (Story.m_CurrentProfile.storyProgress >= kProgressRestartAbove) Story.SetProgress(kProgressRestart);
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnLoadScreen(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    DrawScreenTextureStart(Event->string1, SCREEN_FLAT, kScreenPriority);
    FadeAndWait(FADE_IN);
    // Set after the fade has been waited for, so the fade-in does not use up part of the four
    // seconds.
    m_fTimer = kLoadScreenSeconds;
    Go(state, depth, eStoryFlow_LoadScreenIdle);
    return false;
}

bool StoryFlow::OnLoadScreenIdle(State& state, int depth) {
    m_fTimer -= RealDeltaTime;
    if (m_fTimer <= 0.0f) {
        FadeAndWait(FADE_OUT);
        DrawScreenEnd();
        Go(state, depth, GetNextState());
    }
    return false;
}

bool StoryFlow::OnLoadScreenDialog(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    DrawScreenTextureStart(Event->string1, SCREEN_FLAT, kScreenPriority);
    g_LoadingScreenTextWidget.Init("", 5);
    m_SkipTextOn = 0;
    m_fTimer = 0.0f;
    FadeAndWait(FADE_IN);
    // Drops a reset asked for before this point, since the subtitles are about to start from the
    // beginning anyway.
    m_LSDReset = 0;
    // The event has already left the queue, so index and place are kept in members for
    // OnLoadScreenDialogReset to start the same subtitles again.
    m_SubtitleIndex = Event->num2;
    X = Event->num3;
    Y = Event->num4;
    StartDialogueSubtitles(m_SubtitleIndex, X, Y);
    Go(state, depth, eStoryFlow_LoadScreenDialogIdle);
    return false;
}

bool StoryFlow::OnLoadScreenDialogReset(State& state, int depth) {
    // Counts down from the second set by ResetLSD. The idle state adds one step before it sees the
    // request, so the wait is about 61 calls.
    m_fTimer -= kFrameSeconds;
    if (m_fTimer <= 0.0f) {
        m_LSDReset = 0;
        StartDialogueSubtitles(m_SubtitleIndex, X, Y);
        m_fTimer = 0.0f;
        Go(state, depth, eStoryFlow_LoadScreenDialogIdle);
    }
    return false;
}

bool StoryFlow::OnLoadScreenDialogIdle(State& state, int depth) {
    m_fTimer += kFrameSeconds;
    // Tested before the skip button and the end test, so a reset in the same call wins over
    // leaving the screen.
    if (m_LSDReset) {
        StopSubtitles();
        Go(state, depth, eStoryFlow_LoadScreenDialogReset);
        return false;
    }
    if (m_SkipTextOn && (PadAny.bnew & kSkipTextButton)) StopSubtitles();
    // A dialogue without subtitles has nothing to wait for: it stays as long as a load screen.
    const bool Done = m_SubtitleIndex != 0
                          ? g_sSubtitleManager && g_sSubtitleManager->State == SUBTITLE_STATE_DONE
                          : m_fTimer >= kLoadScreenSeconds;
    if (Done) {
        // The picture is faded out before the screen and the text widget that lie on it are taken
        // down.
        StopSubtitles();
        FadeAndWait(FADE_OUT);
        DrawScreenEnd();
        g_LoadingScreenTextWidget.Deinit();
        Go(state, depth, GetNextState());
    }
    return false;
}

bool StoryFlow::OnPlayMovie(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    auto& Current = g_GameSettings.m_Current;
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    DrawFade(FADE_IN, kFadeSeconds, kFadeColor, 0);
    // Needs both a subtitle index in the event and the player's subtitle setting.
    const bool Subtitles = Event->num1 != 0 && Current.bSubtitles;
    if (Subtitles) {
        SubtitleManager* Manager = SubtitleManager::Singleton();
        // Centred at 85% of the screen height and 90% of its width: on a 640 by 480 screen that is
        // x 320, y 408 and a width of 576. They are started before the movie call because the line
        // after that call stops them.
        Manager->Start(uint32_t(Event->num1), uint16_t(DrawContext.screenCenter.x),
                       uint16_t(0.85f * float(DrawContext.screenSize.y)),
                       long(0.9f * float(DrawContext.screenSize.x)), 1);
        Manager->SyncWithMovieTime();
    }
    BinkPlayMovie(Event->string1, 0, false);
    StopSubtitles();
    // A fade of zero length, so the screen is dark at once when the next state starts.
    DrawFade(FADE_OUT, 0.0f, kFadeColor, 0);
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnSetupWrestlers(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    auto& Current = g_GameSettings.m_Current;
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    const int Slot = Event->num1;
    e_player_idx Wrestler = Event->num2;
    const int32_t Team = TeamOf(Slot);
    // Wrestler 0 in the event means that the slot keeps the wrestler it has.
    if (Wrestler != 0) {
        if (IsAscentia()) Wrestler = AscentiaWrestler(Wrestler);
        const bool InSlots = Slot >= 0 && Slot < GAME_SETTINGS_SLOTS;
        // In an Ascentia story every slot but 0 is played by the computer; elsewhere a slot is
        // when no controller is mapped to it. The range test has to come first, as it guards the
        // index into the map.
        const int Computer = IsAscentia() ? Slot != 0 : (InSlots && Current.controllerMap[Slot] == -1);
        g_GameSettings.SetSelectedCharacter(Slot, Wrestler, uint8_t(Event->num3), Computer, Team);
    } else if (Slot >= 0 && Slot < GAME_SETTINGS_SLOTS) {
        // The player's own wrestler stays, on the side the rules give his slot: a story begun
        // without the front end's set-up would otherwise play him on no team, and his wins
        // would not count as his.
        Current.playerTeamNum[Slot] = Team;
    }
    if (IsAscentia()) {
        // The hub records the port that accepted last as 1 + the port; 0 is none known, which
        // falls back to the first controller.
        const int32_t Last = Story.m_LastActiveController;
        g_GameSettings.SetControllerMapping(0, Last >= 1 && Last <= 4 ? Last - 1 : 0);
    }
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnSetupMatch(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    auto& Current = g_GameSettings.m_Current;
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    Match->ResetMatchRules();
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    Match->SetMatchType(Event->num1);
    const bool TagStory = Story.m_StoryType == eStoryType_TagTeam;
    // Sets mode and player count together, so that the two agree for each match type that uses it.
    auto Set = [&](int mode, int players) {
        Match->MatchMode = uint8_t(mode);
        Current.iNumPlayers = players;
    };
    switch (Event->num1) {
        case EMatchType_Standard:
        case EMatchType_SteelCage:
        case EMatchType_TablesMatch: Set(EMatchMode_Singles, 2); break;
        case EMatchType_Brakmor:
            if (TagStory)
                Set(EMatchMode_TagTeam, 4);
            else
                Set(EMatchMode_Singles, 2);
            break;
        case EMatchType_Handicap: Set(EMatchMode_Handicap1v2, 3); break;
        case EMatchType_TripleThreat: Set(EMatchMode_FreeForAll, 3); break;
        case EMatchType_TagTeamTornado: Set(EMatchMode_TagTeam, 4); break;
        case EMatchType_FatalFourWay: Set(EMatchMode_FreeForAll, 4); break;
        // Sets the mode but no player count; OnSetMatchRules derives the count from the rules that
        // follow.
        case EMatchType_EliminationMatch:
            Match->MatchMode = uint8_t(TagStory ? EMatchMode_TagTeam : EMatchMode_FreeForAll);
            break;
        // Any other type keeps the mode and player count it finds.
        default: break;
    }
    g_GameSettings.SetSelectedArena(Event->num2);
    Current.bCrowdOn = Event->num3;
    Current.bCommentaryOn = Event->num4;
    // All rules end up off, so the event that turns them on must come after this one in the queue.
    for (int Rule = 0; Rule < EMatchRule_MAX; ++Rule) Match->SetMatchRule(uint8_t(Rule), 0);
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnSetMatchRules(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    auto& Current = g_GameSettings.m_Current;
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    const int32_t Rules[6] = {Event->num1, Event->num2, Event->num3, Event->num4, Event->num5, Event->num6};
    bool PlayersSet = false;
    for (const int32_t Rule : Rules) {
        // A negative entry is an unused place. It is skipped and does not end the list, so later
        // entries still count.
        if (Rule < 0) continue;
        Match->SetMatchRule(uint8_t(Rule), 1);
        // In an elimination match the first rule from 4 to 6 also fixes the number of players: 3
        // for 1v1v1, 4 for the other two. Later ones are still switched on but leave the count
        // alone.
        if (Match->MatchType == EMatchType_EliminationMatch && !PlayersSet && Rule >= 4 && Rule <= 6) {
            Current.iNumPlayers = Rule == EMatchRule_1v1v1 ? 3 : 4;
            PlayersSet = true;
        }
    }
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnSetSubstitute(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    // The event carries nothing that is used here. It has to come before the wrestler events,
    // because AscentiaWrestler reads the substitutes chosen now.
    Story.GetNextStoryEvent();
    Story.GetSubstituteCharacters();
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnInitMatch(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    // Peeks only: the event stays at the head of the queue during the match, and OnPlayMatch takes
    // it once the story may go on.
    const s_StoryEventGeneric* Event = Story.PeekNextStoryEvent();
    // A missing event, a null name and an empty name all lead to the random loading screen.
    const char* Name = Event && Event->string1 && Event->string1[0] ? Event->string1 : nullptr;
    // The loading art is held only while the screen starts; the chapter's archive stays loaded
    // for the pictures after the match.
    s_wad* LoadingArt = IsAscentia() ? WadLoadAsyncWait(StoryLoadingArtArchives[Story.m_StoryType], 0) : nullptr;
    if (Name)
        g_LoadingScreen.StartScreen(eLoadScreen_StoryProgress, Name,
                                    Story.m_StoryType == eStoryType_Legends ? 1 : 0);
    else
        g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreen, nullptr, 0);
    if (LoadingArt) WadFree(LoadingArt);
    // Clears the last match's result, so that it cannot be taken for this one's when OnPlayMatch
    // checks the winner.
    Story.m_bWinningTeam = 0;
    Story.m_bUseHardcoreRule = Event ? Event->num2 : 0;
    Go(state, depth, eStoryFlow_PlayMatch);
    return false;
}

bool StoryFlow::OnPlayMatch(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    if (g_LevelFlow.run(state, depth + 1)) {
        // An Ascentia story goes on only if team 1 won. Otherwise it ends with the match event
        // still in the queue; other stories continue whatever the result.
        if (IsAscentia() && Story.m_bWinningTeam != 1) {
            Go(state, depth, eStoryFlow_Deinit);
            return false;
        }
        Story.GetNextStoryEvent();
        FadeAndWait(FADE_IN);
        Go(state, depth, GetNextState());
    }
    return false;
}

bool StoryFlow::OnAutosave(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    auto& Current = g_GameSettings.m_Current;
    // The unlock message also leads here. Only an Ascentia story takes an event, so its queue must
    // then have the autosave event at the head; other stories leave the queue as it is.
    if (IsAscentia()) Story.GetNextStoryEvent();
    // Peeks at the event after the autosave. When that is the end of the story, the idle state is
    // entered even with autosave off, so that the player is asked whether to save.
    if (Current.bAutoSave || Story.PeekNextStoryEventType() == eStoryEvent_End) {
        if (IsAscentia()) {
            s_storyProfile& Saved = g_LoadSave.m_SaveGameData.storyModeData;
            Saved.storyPath = Story.m_StoryType;
            Saved.storyProgress = Story.m_CurrentProfile.storyProgress;
            // For a created character the wrestler is stored as -1 and the outfit field holds his
            // index instead of a model, so a reader must test the wrestler first.
            auto Keep = [](int slot, e_player_idx& wrestler, int32_t& outfit) {
                wrestler = g_GameSettings.GetSelectedCharacter(slot);
                outfit = wrestler == -1 ? g_GameSettings.GetSelectedCAPIndex(slot)
                                        : int32_t(g_GameSettings.GetSelectedCharacterModel(slot));
            };
            Keep(0, Saved.storyWrestler1, Saved.storyWrestler1Outfit);
            if (Story.m_StoryType == eStoryType_TagTeam)
                Keep(1, Saved.storyWrestler2, Saved.storyWrestler2Outfit);
        }
        Go(state, depth, eStoryFlow_AutosaveIdle);
    } else {
        // With no save to run, a pending save-and-quit goes straight to OnDeinit, which clears the
        // flag.
        Go(state, depth, m_SaveAndQuit ? int(eStoryFlow_Deinit) : GetNextState());
    }
    return false;
}

bool StoryFlow::OnAutosaveIdle(State& state, int depth) {
    auto& Current = g_GameSettings.m_Current;
    // A save under way runs to its end even when it has switched autosave off (a declined creation).
    if (Current.bAutoSave || state.Get(depth + 1) != 0) {
        if (g_LoadSaveFlow.run(state, depth + 1, SAVELOAD_PROCESS_AUTOSAVE, eLoadSaveDataType_Character))
            AfterSave(state, depth);
        return false;
    }
    // Zero means the question is still open, so the dialog is run again on the next call. Any
    // answer but yes goes on without saving.
    if (const int Answer = GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, "",
                                      MenuStringText(long(kStorySaveQuestionString)), eDialogResult_None)) {
        if (Answer == eDialogResult_Yes)
            Go(state, depth, eStoryFlow_SaveIdle);
        else
            AfterSave(state, depth);
    }
    return false;
}

bool StoryFlow::OnSaveIdle(State& state, int depth) {
    // Entering this state cleared the deeper level, so the save flow starts from its first state,
    // and it is run on each call until it reports its end.
    if (g_LoadSaveFlow.run(state, depth + 1, SAVELOAD_PROCESS_SAVING, eLoadSaveDataType_Character))
        AfterSave(state, depth);
    return false;
}

bool StoryFlow::OnAXQUnlockCheck(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    Story.GetNextStoryEvent();
    StartUnlockMessage();
    // The story type serves directly as the badge number, so the two numberings have to match.
    bool Unlocked = RewardSlot(0, Story.m_StoryType);
    // RewardSlot stands on the left of the OR so that it runs in any case; the other way round, an
    // unlock for the first partner would cost the second his badge.
    if (Story.m_StoryType == eStoryType_TagTeam) Unlocked = RewardSlot(1, EBadgeType_TagTeam) || Unlocked;
    Go(state, depth, Unlocked ? int(eStoryFlow_QVUnlockIdle) : GetNextState());
    return false;
}

bool StoryFlow::OnQVUnlockCheck(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    auto& Current = g_GameSettings.m_Current;
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    const int32_t Team = Story.m_bWinningTeam;
    // A quit match (-1) or a draw (0) has no winning side, so no controller.
    if (Team < 1 || Team > GAME_SETTINGS_SLOTS || Current.controllerMap[Team - 1] == -1) {
        Go(state, depth, GetNextState());
        return false;
    }
    StartUnlockMessage();
    bool Unlocked = false;
    const int32_t Wrestlers[2] = {Event->num1, Event->num2};
    const int32_t Texts[3] = {Event->num4, Event->num5, Event->num6};
    for (int i = 0; i < 2; ++i) {
        // Each wrestler belongs to one side: the first is won by team 1, the second by team 2. An
        // entry of 0 offers none, and one already unlocked adds no text.
        if (Wrestlers[i] && !g_UnlockManager.IsWrestlerUnlocked(Wrestlers[i]) && Team == i + 1) {
            g_UnlockManager.UnlockWrestlerByIndex(Wrestlers[i]);
            AppendUnlockText(uint32_t(Texts[i]), "\n\n");
            Unlocked = true;
        }
    }
    // A level of 0 or below offers none. This reward does not depend on which side won, as long as
    // that side has a controller.
    if (Event->num3 > 0 && !g_UnlockManager.IsDuelcastLevelUnlocked(Event->num3) &&
        g_UnlockManager.UnlockDuelcastLevel(Event->num3 - 2)) {
        AppendUnlockText(uint32_t(Texts[2]), "");
        Unlocked = true;
    }
    Go(state, depth, Unlocked ? int(eStoryFlow_QVUnlockIdle) : GetNextState());
    return false;
}

bool StoryFlow::OnQVUnlockIdle(State& state, int depth) {
    // Shows the message built by either unlock check, then goes to the autosave state, so the
    // reward can be saved before the next event.
    if (GenPop.Run(eDialogStyle_OK, eDialogType_Normal, nullptr, m_UnlockMessage, eDialogResult_None))
        Go(state, depth, eStoryFlow_Autosave);
    return false;
}

bool StoryFlow::OnUnlock(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    bool Unlocked = false;
    if (Event->eventType == 9) {
        const int32_t Ids[3] = {Event->num1, Event->num2, Event->num3};
        for (int Slot = 0; Slot < 2; ++Slot) {
            // A slot played by the computer earns nothing; the other must have one of the listed
            // wrestlers selected.
            if (g_GameSettings.GetCharacterIsAI(Slot)) continue;
            for (const int32_t Id : Ids)
                if (Id == g_GameSettings.GetSelectedCharacter(Slot) && g_UnlockManager.UnlockWrestlerByIndex(Id))
                    Unlocked = true;
        }
    } else if (Event->eventType == 10 && Event->num3 >= 0) {
        // Both calls are made before their results are combined, so a success with the first arena
        // does not skip the second.
        const int First = g_UnlockManager.UnlockArenaByIndex(Event->num1);
        const int Second = g_UnlockManager.UnlockArenaByIndex(Event->num2);
        Unlocked = First || Second;
    }
    if (Unlocked) {
        UnlockScreen.Init(Event);
        Go(state, depth, eStoryFlow_UnlockIdle);
    } else {
        Go(state, depth, GetNextState());
    }
    return false;
}

bool StoryFlow::OnUnlockIdle(State& state, int depth) {
    // Goes past OnAutosave to its idle state, so no event is taken and the story profile is not
    // copied; with autosave off the player is asked.
    if (UnlockScreen.Tick()) Go(state, depth, eStoryFlow_AutosaveIdle);
    return false;
}

bool StoryFlow::OnSetChapter(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    const s_StoryEventGeneric* Event = Story.GetNextStoryEvent();
    // A repeated chapter keeps its archive loaded. On a change the old archive is freed before the
    // new one is loaded, so the two are not held together.
    if (uint32_t(Event->num1) != m_CurrentChapter) {
        m_CurrentChapter = uint32_t(Event->num1);
        FreeAssetWad();
        char Name[32];
        // Chapter 2 gives STORY/C2.WAD. The 1 in the format is a minimum width, so a chapter of
        // two digits is written in full.
        std::snprintf(Name, sizeof Name, "STORY/C%1d.WAD", int(m_CurrentChapter));
        m_assetWad = WadLoadAsyncWait(Name, 0);
    }
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnScaleformHubInit(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    // Peeks only, because the event must stay in the queue while the hub is open; it is taken when
    // the player chooses to continue.
    const s_StoryEventGeneric* Event = Story.PeekNextStoryEvent();
    DrawScreenTextureStart(Event->string1, SCREEN_FLAT, kScreenPriority);
    StoryHUB.Init();
    FadeAndWait(FADE_IN);
    Go(state, depth, eStoryFlow_ScaleformHubIdle);
    return false;
}

bool StoryFlow::OnScaleformHubIdle(State& state, int depth) {
    StoryModeManager& Story = g_StoryModeManager;
    if (StoryHUB.Tick()) {
        // Selection 0 continues and 3 leaves. Any other finished tick changes no state, so the hub
        // runs on.
        if (StoryHUB.m_Selection == 0) {
            Story.GetNextStoryEvent();
            Go(state, depth, eStoryFlow_ScaleformHubExit);
        } else if (StoryHUB.m_Selection == 3) {
            // Leaving takes the hub's picture and art down as continuing does.
            FadeAndWait(FADE_OUT);
            DrawScreenEnd();
            StoryHUB.Deinit();
            Go(state, depth, eStoryFlow_Deinit);
        }
    }
    return false;
}

bool StoryFlow::OnScaleformHubExit(State& state, int depth) {
    // The hub's art goes last, after the picture has faded and the screen has ended.
    FadeAndWait(FADE_OUT);
    DrawScreenEnd();
    StoryHUB.Deinit();
    Go(state, depth, GetNextState());
    return false;
}

bool StoryFlow::OnStoryComplete(State& state, int depth) {
    // Leaves its event in the queue, since the story ends here and no next state is looked up.
    Go(state, depth, eStoryFlow_Deinit);
    return false;
}

bool StoryFlow::OnDeinit(State&, int) {
    StoryModeManager& Story = g_StoryModeManager;
    FreeAssetWad();
    // A save-and-quit asked for in a match the story does not go on from (a lost one) ends here.
    m_SaveAndQuit = 0;
    // The chapter's archive is gone: a later story loads it again.
    m_CurrentChapter = 0;
    Story.m_StoryActive = 0;
    Story.SetCurrentSlot(-1);
    const char* Screen = "mm_main.swf";
    // The strict comparison leaves room for the terminator: the 11 characters need at least 12
    // bytes, and a shorter tracker keeps its old text.
    if (std::strlen(Screen) < sizeof g_GameSettings.m_ScreenTracker)
        std::strcpy(g_GameSettings.m_ScreenTracker, Screen);
    // The state number is left as it is, so the parent must change its own state, which clears
    // this level, before a new story can start from the first state.
    return true;
}

bool StoryFlow::run(State& state, const int depth) {
    // Each state's frame, by the order of the state numbers.
    using Handler = bool (StoryFlow::*)(State&, int);
    // The handler is found by comparing numbers, not by position, so a new state needs its own row
    // here; without one it ends the story.
    static constexpr struct {
        e_StoryFlowStates State;
        Handler Run;
    } kStates[] = {
        {eStoryFlow_Init, &StoryFlow::OnInit},
        {eStoryFlow_LoadScreen, &StoryFlow::OnLoadScreen},
        {eStoryFlow_LoadScreenIdle, &StoryFlow::OnLoadScreenIdle},
        {eStoryFlow_LoadScreenDialog, &StoryFlow::OnLoadScreenDialog},
        {eStoryFlow_LoadScreenDialogReset, &StoryFlow::OnLoadScreenDialogReset},
        {eStoryFlow_LoadScreenDialogIdle, &StoryFlow::OnLoadScreenDialogIdle},
        {eStoryFlow_PlayMovie, &StoryFlow::OnPlayMovie},
        {eStoryFlow_SetupWrestlers, &StoryFlow::OnSetupWrestlers},
        {eStoryFlow_SetupMatch, &StoryFlow::OnSetupMatch},
        {eStoryFlow_SetMatchRules, &StoryFlow::OnSetMatchRules},
        {eStoryFlow_SetSubstitute, &StoryFlow::OnSetSubstitute},
        {eStoryFlow_InitMatch, &StoryFlow::OnInitMatch},
        {eStoryFlow_PlayMatch, &StoryFlow::OnPlayMatch},
        {eStoryFlow_Autosave, &StoryFlow::OnAutosave},
        {eStoryFlow_AutosaveIdle, &StoryFlow::OnAutosaveIdle},
        {eStoryFlow_SaveIdle, &StoryFlow::OnSaveIdle},
        {eStoryFlow_AXQUnlockCheck, &StoryFlow::OnAXQUnlockCheck},
        {eStoryFlow_QVUnlockCheck, &StoryFlow::OnQVUnlockCheck},
        {eStoryFlow_QVUnlockIdle, &StoryFlow::OnQVUnlockIdle},
        {eStoryFlow_Unlock, &StoryFlow::OnUnlock},
        {eStoryFlow_UnlockIdle, &StoryFlow::OnUnlockIdle},
        {eStoryFlow_SetChapter, &StoryFlow::OnSetChapter},
        {eStoryFlow_ScaleformHubInit, &StoryFlow::OnScaleformHubInit},
        {eStoryFlow_ScaleformHubIdle, &StoryFlow::OnScaleformHubIdle},
        {eStoryFlow_ScaleformHubExit, &StoryFlow::OnScaleformHubExit},
        {eStoryFlow_StoryComplete, &StoryFlow::OnStoryComplete},
        {eStoryFlow_Deinit, &StoryFlow::OnDeinit},
    };
    // Read once, so a state set by the handler runs on the next call and not in this one.
    const int Current = state.Get(depth);
    for (const auto& Entry : kStates)
        if (Entry.State == Current) return (this->*Entry.Run)(state, depth);
    // A state the flow does not know ends the story.
    Go(state, depth, eStoryFlow_Deinit);
    // The story is not over yet: the next call runs OnDeinit, which cleans up and returns true.
    return false;
}
