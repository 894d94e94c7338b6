// The player select screen.
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"

#include <cstring>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/MathUtil.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"

// Runs the screen on which the slots of the coming match or story pick their wrestlers.
// initResources loads the texture table and builds cursors and panels; the Init state then lays
// out the panels and links cursors that share a controller into chains. From then on run advances
// the clock, feeds pad input to the cursors and moves the state on, while a separate render task
// draws from the same object and from PlayerSelectRenderState. Resources have to be loaded before
// the first run, as Init uses the cursors without a null check.
PlayerSelectScreenFlow* PlayerSelectScreenFlow::mScreen = nullptr;
int32_t PlayerSelectRenderState = ePlayerSelectScreen_Init;
s_font* playerSelectFont = nullptr;

// Drawing code picks these entries by number, so their order matters: 0-31 line up with the grid
// cells, 32 is drawn over each cell, 35 stands in for a locked wrestler, 38, 40, 42 and 44 are the
// bars named in kRuleLayouts, and 46, 47 and 48 are truss, gradient and fog. A name inserted in
// the middle shifts every later index.
const char* const PlayerSelectScreenFlow::g_TextureNames[kPlayerSelectTextureCount] = {
    "CHARACTERRT_I93", "CHARACTERRT_I8D", "CHARACTERRT_I7B", "CHARACTERRT_I91", "CHARACTERRT_I81",
    "CHARACTERRT_I83", "CHARACTERRT_I77", "CHARACTERRT_I73", "CHARACTERRT_RAN", "CHARACTERRT_I97",
    "CHARACTERRT_IA5", "CHARACTERRT_I9D", "CHARACTERRT_IAB", "CHARACTERRT_I99", "CHARACTERRT_IA1",
    "CHARACTERRT_IAD", "CHARACTERRT_I7F", "CHARACTERRT_I8F", "CHARACTERRT_I89", "CHARACTERRT_I87",
    "CHARACTERRT_I8B", "CHARACTERRT_I85", "CHARACTERRT_I7D", "CHARACTERRT_I79", "CHARACTERRT_I95",
    "CHARACTERRT_I9F", "CHARACTERRT_IAF", "CHARACTERRT_IA9", "CHARACTERRT_I9B", "CHARACTERRT_IB1",
    "CHARACTERRT_IA7", "CHARACTERRT_IA3", "CHARACTERRT_IB4", "SHARED_ART_IAA",  "READY_WHITE",
    "CHARACTERRT_I71", "GLARE",           "DUELCASTBGVS",    "CHARSELBLUBRFLL", "CHARSELBLUEBRCP",
    "CHARSELREDBRFLL", "CHARSELREDBARCP", "CHARSELGRNBRFLL", "CHARSELGRENBRCP", "CHARSELLLWBRFLL",
    "CHARSELYLLWBRCP", "TRUSS_LIT",       "THUMBNAILGRADNT", "FOG1",            "LEGENDS_BADGE",
    "SUPERSTARSBADGE", "TAG_TEAM_BADGE",  "ICON_ACROBAT",    "ICON_BIGMAN",     "ICON_BRAWLER",
    "ICON_GRAPPLER",   "CL_ACRO_WHITE",   "CL_BIGM_WHITE",   "CL_BRAW_WHITE",   "CL_GRAP_WHITE",
    "IGSHAREDART_IDB", "IGSHAREDART_I6F", "CHARSELTMCLRFLL", "SEL_ICON_HOLDER", "ICON_CREATEMODE",
    "QV_SLIDE_ARROW",  "SUB_WINDOW_SIDE", "SUBWINDOWCENTER", "IGSHAREDART_I6F", "GLARE",
};
s_texture* PlayerSelectScreenFlow::g_Texture[kPlayerSelectTextureCount] = {};

namespace {

// Shared by run, which starts and kills the task, and the destructor; null means no task is
// running.
s_thread* PlayerSelectScreenThread = nullptr;

constexpr uint32_t kFogColor = 0x005CE680;
constexpr long kFogTexture = 48;
// The three cycles are measured on m_Time, which grows by 1/30 a run: 6.0 lasts about 180 runs,
// 0.8 about 24 and 2.0 about 60.
constexpr float kGleamCycle = 6.0f;
constexpr float kCursorCycle = 0.8f;
constexpr float kPromptCycle = 2.0f;

struct FogPlace {
    long x, y;
    float rotation, scale;
};
const FogPlace kFog[25] = {
    {1242, 590, -30, 4.41f}, {1121, 631, -90, 3.65f}, {959, 657, -60, 2.76f},  {951, 620, 120, 2.76f},
    {936, 573, -30, 3.47f},  {930, 712, 180, 3.5f},   {909, 596, -128, 4.1f},  {784, 630, 180, 3.5f},
    {783, 659, 150, 5.4f},   {752, 685, -128, 4.1f},  {692, 736, 180, 3.5f},   {668, 687, 150, 4.42f},
    {632, 656, 0, 4.1f},     {574, 542, -30, 4.42f},  {568, 651, 52, 3.22f},   {552, 648, -127, 3.22f},
    {547, 654, 180, 3.5f},   {453, 583, -90, 3.65f},  {401, 624, 90, 2.87f},   {291, 608, -60, 2.76f},
    {276, 593, 180, 3.5f},   {269, 595, 180, 1.5f},   {34, 626, 180, 3.5f},    {493, 848, 180, 3.5f},
    {387, 755, -60, 2.76f},
};

// The panels of a match rule: place and bar texture of each, the models' positions, the field of view
// and the camera depth (0 keeps it).
struct RuleLayout {
    unsigned char rule;
    int panels;
    long x[4];
    long bar[4];
    s_Vector3 model[4];
    float fov;
    float cameraZ;
};
// InitSlots takes the first row whose rule is on. Model x falls from positive to negative as panel
// x grows, because render turns the camera half a turn about y. Panels of one side share a bar, as
// in 1v2, where the first two use 38 and the third 40.
const RuleLayout kRuleLayouts[5] = {
    {EMatchRule_1v1, 2, {42, 567}, {38, 40}, {{0.75f, -0.2f, 1, 0}, {-0.75f, -0.2f, 1, 0}}, 30, 0},
    {EMatchRule_2v2Tornado, 4, {76, 346, 616, 886}, {38, 38, 40, 40},
     {{1.3f, 0, -1, 0}, {0.6f, 0, -0.2f, 0}, {-0.6f, 0, -0.2f, 0}, {-1.3f, 0, -1, 0}}, 42, -6},
    {EMatchRule_1v1v1, 3, {148, 481, 815}, {38, 40, 42}, {{1.35f, 0.1f, 1, 0}, {0, 0.1f, 1, 0}, {-1.35f, 0.1f, 1, 0}}, 38, 0},
    {EMatchRule_1v1v1v1, 4, {76, 346, 616, 886}, {38, 40, 42, 44},
     {{1.3f, 0, -1, 0}, {0.6f, 0, -0.2f, 0}, {-0.6f, 0, -0.2f, 0}, {-1.3f, 0, -1, 0}}, 42, -6},
    {EMatchRule_1v2, 3, {76, 350, 747}, {38, 38, 40}, {{1.3f, 0.1f, 1, 0}, {0.4f, 0.1f, 1, 0}, {-1.05f, 0.1f, 1, 0}}, 38, 0},
};

// An index out of range gives the same -1 as a slot without a controller, so callers need only one
// test for both.
int32_t MappedController(int slot) {
    return slot >= 0 && slot < GAME_SETTINGS_SLOTS ? g_GameSettings.m_Current.controllerMap[slot] : -1;
}

// The range test comes before the Pad access, so the -1 of an unmapped slot counts as not pressed
// instead of indexing outside the array.
bool AcceptPressedOn(int32_t controller) {
    return controller >= 0 && controller < PAD_COUNT && (Pad[controller].bnew & kPadAccept);
}

}  // namespace

float PlayerSelectScreenTime() { return PlayerSelectScreenFlow::mScreen ? PlayerSelectScreenFlow::mScreen->m_Time : 0.0f; }

// The upper limit matches the four-entry cursor and panel arrays that callers index with it: a
// setting of 6 gives 4, a setting of -1 gives 0.
int PlayerSelectPlayerCount() {
    const int n = g_GameSettings.m_Current.iNumPlayers;
    return n < 0 ? 0 : n > 4 ? 4 : n;
}

PlayerSelectScreenFlow::PlayerSelectScreenFlow() {
    ScreenClaimInstance(mScreen, this, "PlayerSelectScreen", "PlayerSelectScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
    m_Time = 0.0f;
}

// A screen released before it has finished takes its render task with it, and one deleted without
// freeResources its cursors and panels.
PlayerSelectScreenFlow::~PlayerSelectScreenFlow() {
    ScreenKillRenderTask(PlayerSelectScreenThread);
    for (PlayerSelectCursor*& cursor : m_Cursors) {
        delete cursor;
        cursor = nullptr;
    }
    for (CharacterSelect*& panel : m_Portraits) {
        delete panel;
        panel = nullptr;
    }
    // Gives up the claim made in the constructor; while it is held, constructing another instance
    // stops the program.
    mScreen = nullptr;
}

void PlayerSelectScreenFlow::initResources() {
    // The last two entries repeat earlier names and share their loaded textures.
    for (int i = 0; i < kPlayerSelectTextureCount; ++i) {
        g_Texture[i] = nullptr;
        // Looks for the same name among the earlier entries, so entry 68 takes the texture of 61
        // and entry 69 that of 36.
        for (int j = 0; j < i; ++j)
            if (std::strcmp(g_TextureNames[i], g_TextureNames[j]) == 0) g_Texture[i] = g_Texture[j];
        // Also reached when the earlier entry of the same name is still null, in which case the
        // load is tried again.
        if (!g_Texture[i]) g_Texture[i] = TextureLoad(g_TextureNames[i], nullptr);
    }
    // Positions and sizes are in the 1280 x 720 layout space and are converted when drawn: a 64 x
    // 80 thumbnail covers 32 x 40 on the screen.
    m_Thumbnails = {{95.0f, 426.0f}, {64.0f, 80.0f}};
    m_Holder = {{98.0f, 426.0f}, {1084.0f, 164.0f}};
    m_LeftTruss = {{-67.0f, 396.0f}, {230.0f, 230.0f}};
    m_RightTruss = {{1124.0f, 396.0f}, {230.0f, 230.0f}};

    m_Fog1.m_NumFog1 = 0;
    // Has to follow the texture loop, since it hands over the loaded entry 48.
    m_Fog1.init(kFogColor, 0.0f, g_Texture[kFogTexture]);
    for (const FogPlace& f : kFog) m_Fog1.addFog(f.x, f.y, f.rotation, f.scale);

    for (PlayerSelectCursor*& cursor : m_Cursors) {
        // Deleting first keeps a repeated initResources from leaking the earlier cursors.
        delete cursor;
        cursor = new PlayerSelectCursor;
    }
    for (CharacterSelect*& panel : m_Portraits) {
        delete panel;
        panel = nullptr;
    }
    // Three or four players get four small panels. With one or two, panels 2 and 3 stay null,
    // which is why other methods test a panel before using it. The player count therefore has to
    // be set before initResources.
    if (g_GameSettings.m_Current.iNumPlayers > 2) {
        for (CharacterSelect*& panel : m_Portraits) panel = new CharacterSelect_Small;
    } else {
        m_Portraits[0] = new CharacterSelect_Large;
        m_Portraits[1] = new CharacterSelect_Large;
    }
    // Puts the camera back to its default, as the layouts with four panels move its depth to -6 in
    // InitSlots.
    m_CameraY = 1.0f;
    m_CameraZ = -5.5f;
    if (!playerSelectFont) playerSelectFont = FontLoad("EUROSTILE16", nullptr);
}

void PlayerSelectScreenFlow::freeResources() {
    for (int i = 0; i < kPlayerSelectTextureCount; ++i) {
        if (!g_Texture[i]) continue;
        // A texture can sit in several entries, so all entries holding it are cleared before the
        // single TextureFree; otherwise the later entry would free it a second time.
        s_texture* shared = g_Texture[i];
        for (int j = i; j < kPlayerSelectTextureCount; ++j)
            if (g_Texture[j] == shared) g_Texture[j] = nullptr;
        TextureFree(shared);
    }
    // The fog keeps its own pointer to entry 48, which has just been freed.
    m_Fog1.m_FogTexture = nullptr;
    for (PlayerSelectCursor*& cursor : m_Cursors) {
        delete cursor;
        cursor = nullptr;
    }
    for (CharacterSelect*& panel : m_Portraits) {
        delete panel;
        panel = nullptr;
    }
    // Pointed at one of the cursors deleted above.
    m_ControllingCursor = nullptr;
    if (playerSelectFont) FontFree(playerSelectFont);
    playerSelectFont = nullptr;
}

// Decides which slot's controller picks for each slot that has none. m_CanBeAssignedByPlayer[i]
// becomes the helping slot, or stays -1 when slot i needs no help. In a tag team match with only
// slot 0 mapped, slot 1 gets its partner 0, and slots 2 and 3 get the first mapped slot, also 0.
void PlayerSelectScreenFlow::fillEmptyCursorsArray() {
    int32_t map[4];
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        map[i] = MappedController(i);
        if (first < 0 && map[i] != -1) first = i;
    }
    // Without any mapped controller slot 0 is used, and m_ControllingController becomes -1, which
    // run's range test treats as no input.
    if (first < 0) first = 0;
    m_ControllingController = map[first];
    m_ControllingCursor = m_Cursors[first];
    for (long& k : m_CanBeAssignedByPlayer) k = -1;
    auto empty = [&](int i) { return map[i] == -1; };
    switch (UGameMatchManager::Singleton()->MatchMode) {
        case EMatchMode_Singles:
            if (empty(0)) m_CanBeAssignedByPlayer[0] = 1;
            else if (empty(1)) m_CanBeAssignedByPlayer[1] = 0;
            break;
        case EMatchMode_TagTeam:
            for (int a = 0; a < 4; a += 2) {
                const int b = a + 1;
                // A partner helps first; only a team with no controller at all falls back to the
                // first mapped slot, which is then on the other team.
                if (empty(a) && empty(b)) m_CanBeAssignedByPlayer[a] = m_CanBeAssignedByPlayer[b] = first;
                else if (empty(a)) m_CanBeAssignedByPlayer[a] = b;
                else if (empty(b)) m_CanBeAssignedByPlayer[b] = a;
            }
            break;
        case EMatchMode_FreeForAll:
            // Slots past the player count are left at -1, though the search for the first mapped
            // slot looks at all four.
            for (int i = 0; i < PlayerSelectPlayerCount(); ++i)
                if (empty(i)) m_CanBeAssignedByPlayer[i] = first;
            break;
        case EMatchMode_Handicap1v2:
            if (empty(0)) m_CanBeAssignedByPlayer[0] = first;
            // Slots 1 and 2 are the pair here: either one helps the other, and slot 0 picks for
            // both when neither has a controller.
            if (empty(1) && empty(2)) m_CanBeAssignedByPlayer[1] = m_CanBeAssignedByPlayer[2] = 0;
            else if (empty(1)) m_CanBeAssignedByPlayer[1] = 2;
            else if (empty(2)) m_CanBeAssignedByPlayer[2] = 1;
            break;
        default: break;
    }
}

// Returns 1 for a cursor with no predecessor, so the head of a chain never has to wait. The caller
// keeps i within 0-3.
int PlayerSelectScreenFlow::isPrevCursorReady(long i) const {
    const PlayerSelectCursor* c = m_Cursors[i];
    if (!c || c->m_PrevCursor < 0 || c->m_PrevCursor > 3) return 1;
    const PlayerSelectCursor* prev = m_Cursors[c->m_PrevCursor];
    return prev && prev->isReady();
}

// Returns 0 at the end of a chain, the opposite default to isPrevCursorReady, because run stops
// input to a cursor once its successor is ready or has its selector open.
int PlayerSelectScreenFlow::isNextCursorReady(long i) const {
    const PlayerSelectCursor* c = m_Cursors[i];
    if (!c || c->m_NextCursor < 0 || c->m_NextCursor > 3) return 0;
    const PlayerSelectCursor* next = m_Cursors[c->m_NextCursor];
    return next && (next->isReady() || next->IsCapSelectorOpen());
}

void PlayerSelectScreenFlow::Go(State& state, int level, ePlayerSelectScreen_t next) {
    state.Set(kFlowName, level, next);
}

// One panel with its model in the middle: player capture and the single-wrestler stories.
void PlayerSelectScreenFlow::LayoutSinglePanel() {
    const int32_t map0 = MappedController(0);
    if (m_Portraits[0]) {
        m_Portraits[0]->init(0, 302, -4, 38);
        m_Portraits[0]->SetModelPosition(0.0f, -0.2f, 1.0f);
    }
    m_FOV = 30.0f;
    // With no link on either side, the cursor passes both chain tests in run and takes input on
    // its own.
    m_Cursors[0]->setControllerAndPortrait(map0, m_Portraits[0]);
    m_Cursors[0]->m_PrevCursor = -1;
    m_Cursors[0]->m_NextCursor = -1;
    m_ControllingController = map0;
    m_ControllingCursor = m_Cursors[0];
}

// Sets up panels, camera and controllers for one of three cases: an approval run, an active story,
// or a match laid out by its rule. The first two return early, so rule layouts and borrowed
// controllers apply to plain matches only.
void PlayerSelectScreenFlow::InitSlots() {
    for (int i = 0; i < 4; ++i) m_Cursors[i]->init(i, int(g_GameSettings.GetSelectedCharacter(i)));
    const int32_t map0 = MappedController(0);
    if (g_ApprovalBuildRun) {
        LayoutSinglePanel();
        return;
    }
    if (g_StoryModeManager.m_StoryActive) {
        // Two panels need the second one to exist, which it does unless freeResources has run;
        // every other story uses the single panel.
        if (g_StoryModeManager.m_StoryType == eStoryType_TagTeam && m_Portraits[1]) {
            m_Portraits[0]->init(0, 42, -4, 38);
            m_Portraits[1]->init(1, 567, -4, 38);
            m_Portraits[0]->SetModelPosition(0.75f, -0.2f, 1.0f);
            m_Portraits[1]->SetModelPosition(-0.75f, -0.2f, 1.0f);
            m_FOV = 30.0f;
            // Slot 1 is unmapped and its cursor given slot 0's controller instead, so one player
            // picks both partners in turn: the links below make cursor 1 wait until cursor 0 is
            // ready.
            g_GameSettings.SetControllerMapping(1, -1);
            m_Cursors[0]->setControllerAndPortrait(map0, m_Portraits[0]);
            m_Cursors[1]->setControllerAndPortrait(map0, m_Portraits[1]);
            m_Cursors[0]->m_NextCursor = 1;
            m_Cursors[1]->m_PrevCursor = 0;
            m_ControllingController = map0;
            m_ControllingCursor = m_Cursors[0];
        } else {
            LayoutSinglePanel();
        }
        return;
    }
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    const RuleLayout* layout = nullptr;
    for (const RuleLayout& l : kRuleLayouts)
        if (mm->IsMatchRuleOn(l.rule)) {
            layout = &l;
            break;
        }
    if (layout) {
        for (int p = 0; p < layout->panels; ++p) {
            if (!m_Portraits[p]) continue;
            m_Portraits[p]->init(p, layout->x[p], -4, layout->bar[p]);
            m_Portraits[p]->SetModelPosition(layout->model[p].x, layout->model[p].y, layout->model[p].z);
        }
        m_FOV = layout->fov;
        // A depth of 0 means no change, leaving the -5.5 set by initResources.
        if (layout->cameraZ != 0.0f) m_CameraZ = layout->cameraZ;
    }
    fillEmptyCursorsArray();
    const int count = PlayerSelectPlayerCount();
    for (int i = 0; i < count; ++i) {
        const long k = m_CanBeAssignedByPlayer[i];
        // A borrowed slot gets the helper's controller number; the mapping in the game settings is
        // not changed.
        m_Cursors[i]->setControllerAndPortrait(k >= 0 ? MappedController(int(k)) : MappedController(i),
                                               m_Portraits[i]);
    }
    // A slot picked by another slot's controller joins the end of that slot's chain.
    for (int i = 0; i < count; ++i) {
        const long k = m_CanBeAssignedByPlayer[i];
        if (k < 0 || k > 3) continue;
        long last = k;
        // Walks to the tail so that several borrowed slots queue up. With slot 0 helping 1, 2 and
        // 3, the passes build 0-1, then 0-1-2, then 0-1-2-3. The guard bounds the walk to the four
        // cursors.
        for (int guard = 0; guard < 4 && m_Cursors[last]->m_NextCursor >= 0; ++guard) last = m_Cursors[last]->m_NextCursor;
        // A slot can be its own helper when no controller is mapped in a free-for-all; linking it
        // would make a cursor that waits for itself.
        if (last == i) continue;
        m_Cursors[last]->m_NextCursor = i;
        m_Cursors[i]->m_PrevCursor = last;
    }
}

int PlayerSelectScreenFlow::run(State& state, const int level) {
    m_Time += kScreenClockStep;
    // Read once, so a state set by Go below takes effect on the next run, and the render task sees
    // it only then too.
    const int32_t current = state.Get(level);
    PlayerSelectRenderState = current;
    if (m_Time - m_GleamStartTime > kGleamCycle) m_GleamStartTime = m_Time;
    if (m_Time - m_CursorAnimTime > kCursorCycle) m_CursorAnimTime = m_Time;
    const int count = PlayerSelectPlayerCount();
    // Skips state 0, where InitSlots has not yet placed the panels.
    if (current > 0)
        for (int i = 0; i < count; ++i)
            if (m_Portraits[i]) m_Portraits[i]->tickModel();

    const bool story = g_StoryModeManager.m_StoryActive != 0;
    switch (current) {
        case ePlayerSelectScreen_Init:
            InitSlots();
            m_Time = 0.0f;
            if (!PlayerSelectScreenThread)
                PlayerSelectScreenThread =
                    ScreenStartRenderTask("PlayerSelectScreenRenderThread", ScreenRenderTaskBody<PlayerSelectScreenFlow>);
            MainMenuFlow::RequestVideo("MOVIES\\CHARSEL");
            DrawFade(FADE_IN, 0.0f, 0x000000FF, 0);
            m_ButtonController = -1;
            // With -1 and -5 the first prompt draw picks at once: a clock near 0 minus -5 exceeds
            // the 2.0 cycle, and the search starts at slot (-1 + 1) % count, which is 0.
            m_ButtonControllerStartTime = -5;
            Go(state, level, ePlayerSelectScreen_Idle);
            break;

        case ePlayerSelectScreen_TransitionIn:
        case ePlayerSelectScreen_Idle: {
            // Starting from the count keeps a match without players from passing as ready.
            bool allReady = count > 0;
            bool accept = false;
            for (int i = 0; i < count; ++i) {
                if (!m_Cursors[i]->isReady()) allReady = false;
                // Any mapped slot of the match may confirm, not just the controlling one.
                if (AcceptPressedOn(MappedController(i))) accept = true;
            }
            bool left = false;
            // Tested before the cursors take input further down, so a press that makes the last
            // slot ready there cannot start the match in the same run.
            if (allReady && accept) {
                PlayUISound(EUISound_Accept);
                for (int i = 0; i < count; ++i) m_Cursors[i]->commitCharacter(1);
                mNextScreen = story || g_ApprovalBuildRun ? eMenuScreen_MenuDone : eMenuScreen_ArenaSelect;
                Go(state, level, ePlayerSelectScreen_WaitForAsync);
                left = true;
            }
            const PlayerSelectCursor* controlling = m_ControllingCursor;
            const bool back = m_ControllingController >= 0 && m_ControllingController < PAD_COUNT &&
                              (Pad[m_ControllingController].bnew & kPadBack);
            // Back leaves the screen only while the controlling cursor is neither ready nor in its
            // selector, and not in a run that has just accepted.
            if (!left && controlling && !controlling->isReady() && !controlling->IsCapSelectorOpen() && back) {
                PlayUISound(EUISound_Back);
                mNextScreen = story ? eMenuScreen_Story
                              : g_ApprovalBuildRun ? eMenuScreen_MainMenu
                                                   : eMenuScreen_ControllerSelect;
                Go(state, level, ePlayerSelectScreen_TransitionOut);
            }
            if (g_GameSettings.bAdHoc) {
                // In this mode one cursor receives all the input, and the chain tests are skipped.
                if (m_ControllingCursor) m_ControllingCursor->tickInput(m_Cursors);
            } else {
                // In a chain 0-1, cursor 1 gets nothing until cursor 0 is ready. Cursor 0 goes on
                // receiving input after that, until cursor 1 is ready or opens its selector.
                for (int i = 0; i < count; ++i)
                    if (isPrevCursorReady(i) && !isNextCursorReady(i)) m_Cursors[i]->tickInput(m_Cursors);
            }
            break;
        }

        case ePlayerSelectScreen_WaitForAsync: {
            bool pending = false;
            // A non-zero status on any one panel holds the screen here; all of them are checked
            // again each run.
            for (int i = 0; i < count; ++i)
                if (m_Portraits[i] && m_Portraits[i]->m_ModelWadStatus) pending = true;
            if (!pending) Go(state, level, ePlayerSelectScreen_TransitionOut);
            break;
        }

        case ePlayerSelectScreen_TransitionOut:
            // The wipe keeps its own state one level below this screen's, so it can take many runs
            // while this level stays in TransitionOut.
            if (RunSharedTransition(state, level + 1, false)) {
                MainMenuFlow::UnrequestVideo(nullptr);
                Go(state, level, ePlayerSelectScreen_None);
            }
            break;

        case ePlayerSelectScreen_None:
            // The task draws with the textures, cursors and panels that freeResources destroys, so
            // it has to be gone before the 1 below tells the caller the screen is finished.
            ScreenKillRenderTask(PlayerSelectScreenThread);
            // Leaves the stored state at Init, so the next visit starts from the beginning.
            Go(state, level, ePlayerSelectScreen_Init);
            return 1;

        default: break;
    }
    return 0;
}

// Draws the grid in rows of 16 and works out locked and taken cells anew each frame.
void PlayerSelectScreenFlow::RenderCells(const Transform2D& t) {
    const float thumbX = m_Thumbnails.m_Position.x, thumbY = m_Thumbnails.m_Position.y;
    const int count = PlayerSelectPlayerCount();
    for (int cell = 0; cell < kGridCells; ++cell) {
        // Steps of 68 and 84 leave 4 units between 64 x 80 thumbnails. Cell 17 is column 1 of row
        // 1: 95 + 68 = 163 and 426 + 84 = 510, or 81.5 and 315 on the screen.
        const float lx = thumbX + 68.0f * float(cell % 16), ly = thumbY + 84.0f * float(cell / 16);
        const float x = LayoutToScreenX(lx), y = LayoutToScreenY(ly);
        const float w = LayoutToScreenW(m_Thumbnails.m_Size.x), h = LayoutToScreenH(m_Thumbnails.m_Size.y);
        const int wrestler = PlayerSelectWrestler(cell);
        uint32_t color = 0xFFFFFFFF;
        m_ThumbnailID = cell;
        // These two cells are not tied to one wrestler, so they skip the unlock test and are not
        // darkened when chosen.
        if (cell != kCreatedPlayerCell && cell != kRandomCell) {
            if (!g_UnlockManager.IsWrestlerUnlocked(wrestler)) {
                m_ThumbnailID = 35;
            } else {
                // An unlocked cell is dimmed to about a quarter brightness if the active story
                // bars the wrestler or a cursor has already selected it. A cursor merely resting
                // on it does not dim it.
                bool dark = g_StoryModeManager.m_StoryActive &&
                            g_StoryModeManager.IsNonSelectableCharacter(e_player_idx(wrestler));
                for (int i = 0; i < count && !dark; ++i)
                    if (m_Cursors[i] && m_Cursors[i]->getCharacter() == cell && m_Cursors[i]->isSelected()) dark = true;
                if (dark) color = 0x404040FF;
            }
        }
        DrawTransformedRect(color, g_Texture[m_ThumbnailID], &t, x, y, w, h, 0, 0, 1, 1, 1);
        DrawTransformedRect(color, g_Texture[32], &t, x, y, w, h, 0, 0, 1, 1, 1);
    }
}

void PlayerSelectScreenFlow::RenderPrompts() {
    const int count = PlayerSelectPlayerCount();
    // Shows the button icons of each mapped controller in turn, for players holding different
    // kinds.
    if (m_Time - float(m_ButtonControllerStartTime) > kPromptCycle) {
        // The time is stored in whole units: a change at 2.03 stores 2, so the next comes just
        // after 4 and the fraction does not build up.
        m_ButtonControllerStartTime = long(m_Time);
        // The next slot of the match with a controller, wrapping to slot 0.
        for (int step = 1; step <= count; ++step) {
            // With controllers on slots 0 and 2, slot 0 is followed by 2 and then by 0 again. The
            // last step returns to the current slot, so a lone controller stays chosen. With a
            // count of 0 the loop, and so the division, is not reached.
            const long next = (m_ButtonController + step) % count;
            if (MappedController(int(next)) != -1) {
                m_ButtonController = next;
                break;
            }
        }
    }
    const int controller = m_ButtonController >= 0 ? MappedController(int(m_ButtonController)) : -1;
    // Falls back to controller 0 when no slot is mapped, as the calls below need a valid number.
    const int shown = controller >= 0 ? controller : 0;
    FontSetCurrentIconController(shown);
    uint32_t third = 0x8000BABD;
    // This test wins over the controller type, which is looked at only when it fails.
    if (ContGetGCAvailable(shown)) third = 0x8000BABE;
    else if (ContGetType(shown) == 2) third = 0x8000BABF;
    DrawButtonPrompts(1, 1, 1, long(0x80000AB3u), long(0x80000AB4u), long(third), 1);
}

// Runs in the render task and paints back to front: gradient, models, fog, portraits, trusses, the
// black holder, the cells, the cursors and finally the prompts. Reordering the calls changes what
// covers what.
void PlayerSelectScreenFlow::render() {
    const int32_t shown = PlayerSelectRenderState;
    // Nothing is drawn before InitSlots has run or once the transition out has finished.
    if (shown <= ePlayerSelectScreen_Init || shown >= ePlayerSelectScreen_None) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;
    const int count = PlayerSelectPlayerCount();
    const float screenW = float(DrawContext.screenSize.x), screenH = float(DrawContext.screenSize.y);

    // The gradient under the grid.
    DrawTransformedRect(0xFFFFFFFF, g_Texture[47], &identity, 0.0f, 0.5f * screenH, screenW,
                        0.5625f * screenW - 0.5f * screenH, 0, 0, 1, 1, 1);

    // The models, in perspective with depth.
    {
        DrawSetZBufferMode(2);
        DrawSetZBufferWrite(1);
        DrawSetCombineMode(0);
        s_Matrix4 camera;
        const s_Vector3 position = {0.0f, m_CameraY, m_CameraZ, 0.0f};
        const s_Vector3 rotation = {0.0f, 3.14159265358979f, 0.0f, 0.0f};
        Matrix4CreateCameraMatrix(&camera, &position, &rotation);
        DrawSetCamera(&camera, &position, nullptr);
        // The earlier field of view is kept and put back after the models, as ScreenDrawState2D
        // does not save it.
        const float oldFov = DrawSetHorizontalFOV(m_FOV);
        // The camera and field of view reload the projection: the perspective is chosen after them.
        DrawSetProjection(DC_PROJ_3D);
        // Goes through each cursor's panel, so a slot without one draws no model.
        for (int i = 0; i < count; ++i)
            if (m_Cursors[i] && m_Cursors[i]->m_PortraitHolder) m_Cursors[i]->m_PortraitHolder->renderModel();
        DrawLightsOff();
        DrawSetHorizontalFOV(oldFov);
        // Back to the 2D settings for the rest of the method; drawState restores the caller's own
        // settings only at the end.
        DrawSetZBufferMode(0);
        DrawSetZBufferWrite(0);
        DrawSetCombineMode(1);
        DrawSetProjection(DC_PROJ_ORTHO);
    }

    m_Fog1.render(identity, m_Time);
    for (int i = 0; i < count; ++i)
        if (m_Cursors[i]) m_Cursors[i]->renderPortraits(identity);
    const float trussY = LayoutToScreenY(m_LeftTruss.m_Position.y);
    DrawTransformedRect(0xFFFFFFFF, g_Texture[46], &identity, LayoutToScreenX(m_LeftTruss.m_Position.x), trussY,
                        LayoutToScreenW(m_LeftTruss.m_Size.x), LayoutToScreenH(m_LeftTruss.m_Size.y), 0, 0, 1, 1, 1);
    // The same truss picture, with its horizontal texture range swapped from 0-1 to 1-0 to mirror
    // it.
    DrawTransformedRect(0xFFFFFFFF, g_Texture[46], &identity, LayoutToScreenX(m_RightTruss.m_Position.x),
                        LayoutToScreenY(m_RightTruss.m_Position.y), LayoutToScreenW(m_RightTruss.m_Size.x),
                        LayoutToScreenH(m_RightTruss.m_Size.y), 1, 0, 0, 1, 1);
    DrawTransformedRect(0x000000FF, nullptr, &identity, LayoutToScreenX(m_Holder.m_Position.x),
                        LayoutToScreenY(m_Holder.m_Position.y), LayoutToScreenW(m_Holder.m_Size.x),
                        LayoutToScreenH(m_Holder.m_Size.y), 0, 0, 1, 1, 1);
    RenderCells(identity);
    for (int i = 0; i < count; ++i)
        if (m_Cursors[i]) m_Cursors[i]->render(this, m_Time, identity);
    RenderPrompts();
    DrawSetTexture(nullptr, 0);
}
