// The arena select screen: the last screen before a match. One controller picks one of the six arenas
// from a row of thumbnails while the arena's preview movie plays behind; locked arenas show a lock and
// the "locked" movie and cannot be chosen. Accept writes the arena into the settings and ends the front
// end (eMenuScreen_MenuDone); back returns to player select.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_font;

enum eArenaSelectScreen_t {
    eArenaSelectScreen_Init = 0,
    eArenaSelectScreen_TransitionIn = 1,
    eArenaSelectScreen_Idle = 2,
    eArenaSelectScreen_AnimateMenu = 3,
    eArenaSelectScreen_TransitionOut = 4,
    eArenaSelectScreen_MatchRulesOpen = 5,
    eArenaSelectScreen_MatchRulesIdle = 6,
    eArenaSelectScreen_MatchRulesClose = 7,
    eArenaSelectScreen_None = 8,
};

constexpr int kArenaSelectTextures = 24;
constexpr int kArenaCount = 6;

// A row of the match-rule table: the rule's enumerator text, value and description string id.
struct MatchRuleInfo {
    const char* m_RuleName;
    int m_MatchRuleEnum;
    unsigned m_DescriptionID;
};
extern const MatchRuleInfo g_MatchRuleInfo[16];

// Menu position -> arena number.
extern const int g_ArenaIDs[kArenaCount];
// Menu position -> preview movie.
extern const char* const g_ArenaMovies[kArenaCount];

class ArenaSelectScreenFlow {
public:
    ArenaSelectScreenFlow();
    ~ArenaSelectScreenFlow();
    ArenaSelectScreenFlow(const ArenaSelectScreenFlow&) = delete;
    ArenaSelectScreenFlow& operator=(const ArenaSelectScreenFlow&) = delete;

    void initResources();
    void freeResources();
    // Places the half-tones for the highlighted arena (the locked placement when it is locked).
    void setupHalfTones();
    void renderGleam(const Transform2D& transform);
    int run(State& state, const int level);
    void render();

    // The highlighted arena is open to play.
    bool SelectionUnlocked() const;

    static ArenaSelectScreenFlow* mScreen;

    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    long m_ControllingController = 0;
    float m_Time = 0.0f;
    MenuElement m_HalfToneTopLeft, m_HalfToneTopRight, m_SelectVenueBackground, m_SelectVenueDividerTop,
        m_SelectVenueDividerBottom, m_SelectVenueText, m_DividerTop, m_DividerBottom, m_DropShadow, m_Holder,
        m_ArenaNameText;
    s_Vector2 m_LockedLogoSize = {210.0f, 210.0f};
    MenuElement m_HalfTones[3];
    float m_HalfToneRotations[3] = {};
    long m_NumHalfTones = 0;
    MenuElement m_Thumbnails;
    float m_ThumbnailsXOffset = 0.0f;
    long m_FirstVisible = 0;
    long m_Selection = 0;
    unsigned m_ArenaName = 0;
    float m_TextAnimStartTime = -1.0f;
    float m_TextAnimScale = 1.0f;
    float m_TextAnimAlpha = 1.0f;
    float m_VideoStartTimer = -1.0f;
    int m_VideoPlaying = 1;
    float m_MenuAnimTime = 0.0f;
    float m_GleamStartTime = 0.0f;
    float m_CursorAnimTime = 0.0f;
    MenuElement m_Cursor;
    s_Vector2 m_Gleam[6] = {};
    // The match-rule panel: kept in the record, never laid out, driven or drawn.
    long m_MatchRuleSelection = 0;
    float m_MatchRuleTransitionStartTime = 0.0f;
    float m_MatchRuleArrowAnimStartTime = 0.0f;
    MenuElement m_Border[8];
    MenuElement m_RuleTitle, m_RuleDropShadow, m_RuleBackground;
    long m_RuleAlpha = 0;
    s_font* arenaFont = nullptr;
    s_font* m_SelectVenueFont = nullptr;

private:
    void Go(State& state, int level, int next);
    void Reselect();
    // Row 0 of the half-tone table is the locked placement, rows 1 to 6 the arenas.
    void PlaceHalfTones(int row);
    void Input(State& state, int level);
};

// The state the render task draws (the screen's state at its last run).
extern int32_t ArenaSelectRenderState;
