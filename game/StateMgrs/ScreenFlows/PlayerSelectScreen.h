// The player select screen: a grid of 32 portrait cells (two rows of 16), one character panel per player
// slot with the chosen wrestler's model, and one coloured cursor per slot. Slots without a controller of
// their own are picked by another slot's controller, one after the other. Start needs every slot ready
// and a fresh A; the screen then waits for the models still loading and leaves through the wipe.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/CharacterSelect.h"
#include "game/StateMgrs/ScreenFlows/Fog1Bounce.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/PlayerSelectCursor.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_texture;
struct s_font;

enum ePlayerSelectScreen_t {
    ePlayerSelectScreen_Init = 0,
    ePlayerSelectScreen_TransitionIn = 1,
    ePlayerSelectScreen_Idle = 2,
    ePlayerSelectScreen_WaitForAsync = 3,
    ePlayerSelectScreen_TransitionOut = 4,
    ePlayerSelectScreen_CookCAPCharactersPrep = 5,
    ePlayerSelectScreen_CookCAPCharacters = 6,
    ePlayerSelectScreen_CookCAPCharactersCleanup = 7,
    ePlayerSelectScreen_None = 8,
};

constexpr int kPlayerSelectTextureCount = 70;
// The screen's font, "EUROSTILE16".
extern s_font* playerSelectFont;
// The state the render task draws (the screen's state as of the last run).
extern int32_t PlayerSelectRenderState;

class PlayerSelectScreenFlow {
public:
    static constexpr const char* kFlowName = "PlayerSelectScreenFlow";
    // The screen's texture table, by index (cell portraits 0-31, frame, badges, icons, selector parts).
    static const char* const g_TextureNames[kPlayerSelectTextureCount];
    static s_texture* g_Texture[kPlayerSelectTextureCount];

    PlayerSelectScreenFlow();
    ~PlayerSelectScreenFlow();
    PlayerSelectScreenFlow(const PlayerSelectScreenFlow&) = delete;
    PlayerSelectScreenFlow& operator=(const PlayerSelectScreenFlow&) = delete;

    void initResources();
    void freeResources();
    int run(State& state, const int level);
    void render();

    void fillEmptyCursorsArray();
    int isNextCursorReady(long i) const;
    int isPrevCursorReady(long i) const;

    static PlayerSelectScreenFlow* mScreen;

    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    float m_Time = 0.0f;
    float m_GleamStartTime = 0.0f;
    float m_CursorAnimTime = 0.0f;
    long m_ControllingController = 0;
    PlayerSelectCursor* m_ControllingCursor = nullptr;
    MenuElement m_Holder;
    MenuElement m_Thumbnails;
    long m_ThumbnailID = 0;
    MenuElement m_LeftTruss, m_RightTruss;
    float m_CameraY = 1.0f;
    float m_CameraZ = -5.5f;
    float m_FOV = 30.0f;
    Fog1Bounce m_Fog1;
    long m_ButtonController = -1;
    long m_ButtonControllerStartTime = -5;
    PlayerSelectCursor* m_Cursors[4] = {};
    CharacterSelect* m_Portraits[4] = {};
    long m_CanBeAssignedByPlayer[4] = {-1, -1, -1, -1};

private:
    void Go(State& state, int level, ePlayerSelectScreen_t next);
    void InitSlots();
    void LayoutSinglePanel();
    void RenderCells(const Transform2D& t);
    void RenderPrompts();
};

// The screen's clock, 0 without a live screen; the cursors and panels time their animations by it.
float PlayerSelectScreenTime();
// The number of players of the coming match, held to 0-4.
int PlayerSelectPlayerCount();
