// The in-match help messages: the manager that owns the help system and five message slots, one slot
// per human player near that player's screen corner (the fifth unused), each fading a framed hint window
// in, holding it for the hint's duration and fading it out, with one hint queued behind it.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/HelpSystem/GameHelpSystem.h"

struct s_sprite_set;
struct s_font;

enum eHelpMessageIDs : int32_t {
    HelpMessageID_FinisherHelp = 0,
    HelpMessageID_DangerZoneHelp = 1,
    HelpMessageID_PinBreakUpHelp = 2,
    HelpMessageID_TBAttackHelp = 3,
    HelpMessageID_RopeSpringHelp = 4,
    HelpMessageID_EscapeCageHelp = 5,
    HelpMessageID_AttackFromTopCageHelp = 6,
    HelpMessageID_UseCageAsWeaponHelp = 7,
    HelpMessageID_EscapeMiniGameHelp = 8,
    HelpMessageID_JuggleHelp = 9,
    HelpMessageID_ComboHelp = 10,
    HelpMessageID_DQHelp = 11,
    HelpMessageID_EnvironmentalAttacksHelp = 12,
    HelpMessageID_ExtremeMovesHelp = 13,
    HelpMessageID_TurnbuckleHelp = 14,
    HelpMessageID_ExtremeRunMoveHelp = 15,
    HelpMessageID_PinningOpponentHelp = 16,
    HelpMessageID_PinKickOutHelp = 17,
    HelpMessageID_ClimbTBHelp = 18,
    HelpMessageID_ExitRingHelp = 19,
    HelpMessageID_EnterRingHelp = 20,
    HelpMessageID_AttackOutsideRingHelp = 21,
    HelpMessageID_IrishWhipHelp = 22,
    HelpMessageID_AttackWhileRunningHelp = 23,
    HelpMessageID_LockUpTransitionHelp = 24,
    HelpMessageID_PickUpWeaponHelp = 25,
    HelpMessageID_PullingOpponentOffCageHelp = 26,
    HelpMessageID_ChargedMoveHelp = 27,
    HelpMessageID_CounterHelp = 28,
    HelpMessageID_ReversalHelp = 29,
    HelpMessageID_OnGroundCounterReversalHelp = 30,
    HelpMessageID_3ManAttacksHelp = 31,
    HelpMessageID_MAX = 32,
};

// One hint: symbolic string ids of its title and message and its time on screen after the fade-in.
struct HelpMessageDef {
    eHelpMessageIDs m_ID;
    uint32_t m_Title;
    uint32_t m_Message;
    int32_t m_Priority;
    float m_Duration;
};
// Row n is hint n.
extern const HelpMessageDef HelpMessageList[HelpMessageID_MAX];

// Hints from this one on have a title per controller kind (remote, pad, classic), three strings in a row.
constexpr int32_t HELP_FIRST_MULTI_TITLE = HelpMessageID_ExtremeMovesHelp;
// The one message with a text per controller kind (the charged move's), three strings in a row.
constexpr uint32_t HELP_MULTI_MESSAGE = 0x80000000u | 20227;
// Room for the word-wrapped message, terminator included.
constexpr int32_t HELP_MESSAGE_BUFFER_SIZE = 128;

// A hint's framed window: laid out from the hint's texts for one controller, drawn with the HUD's
// sprite set and a small font.
class InGameHelpWindow {
public:
    // Lays the window out centred on (x, y) for the hint and the controller slot (-1 for none).
    void Init(long controllerID, long x, long y, long width, long height, const HelpMessageDef* message);
    // Draws the frame, title and message at the given opacity (0 to 1).
    void Render(float alpha);
    // Height, size and corner from the message's line count (plus an extra pixel for a two-line title).
    void LayOut(int32_t lines, int32_t extraLine);

    s_Vector2 m_WindowPosition = {0.0f, 0.0f};
    s_Vector2 m_WindowSize = {0.0f, 0.0f};
    uint32_t m_HelpTitle = 0;
    uint32_t m_HelpMessage = 0;
    int32_t m_MultiLineTitle = 0;
    int32_t m_ControllerID = -1;
    int32_t m_ControllerType = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    s_Vector2 m_Position = {0.0f, 0.0f};
    int32_t m_bHasMultiTitle = 0;
    int32_t m_CurrentControllerType = 0;
    char m_MessageBuffer[HELP_MESSAGE_BUFFER_SIZE] = {};
    s_Vector3 m_RenderPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector2 m_RenderSize = {0.0f, 0.0f};
};

// String `kind` (0 remote, 1 pad, 2 classic) of the run of strings a symbolic id starts, or its last
// string when the table ends sooner; null when the symbol or its table is missing.
const char* HelpGetRunString(uint32_t symbolicId, int32_t kind);

// The sprite set and font every help window draws with, loaded by the first layout.
extern s_sprite_set* messagesprites;
extern s_font* windowfont;

// One message slot: its current and queued hint and its fade timers.
class IngameMessage {
public:
    enum EMessageType : int32_t {
        EMT_GENERAL = 0,
        EMT_PLAYER_MESSAGE_0 = 1,
        EMT_PLAYER_MESSAGE_1 = 2,
        EMT_PLAYER_MESSAGE_2 = 3,
        EMT_PLAYER_MESSAGE_3 = 4,
        EMT_PLAYER_SYSTEM = 5,
        EMT_NONE = 6,
    };

    IngameMessage() = default;
    ~IngameMessage();
    IngameMessage(const IngameMessage&) = delete;
    IngameMessage& operator=(const IngameMessage&) = delete;

    // Shows the hint, or queues it behind the one on screen (which then fades out); a hint already on
    // screen or already queued for the same type is left alone.
    void ShowMessage(EMessageType type, eHelpMessageIDs id);
    // Makes the hint current and starts its fade-in.
    void InitMessage(EMessageType type, eHelpMessageIDs id);
    void StartFadeIn(float duration);
    // Fades an enabled window out, from the opacity it reached.
    void StartFadeOut();
    // Advances the fades by a fixed 1/60 s, whatever the frame time.
    void Update(float dt);
    void Draw();

    const HelpMessageDef* m_CurrentMessage = nullptr;
    const HelpMessageDef* m_QueuedMessage = nullptr;
    EMessageType m_Type = EMT_GENERAL;
    EMessageType m_QueuedType = EMT_NONE;
    int32_t m_Enabled = 0;
    InGameHelpWindow m_HelpWindow;
    float m_Alpha = 0.0f;
    float m_DisplayTimer = 0.0f;
    float m_FadingInTimer = 0.0f;
    float m_FadingOutTimer = 0.0f;
};

constexpr int32_t HELP_NUM_MESSAGE_SLOTS = 5;

class IngameMessageManager {
public:
    IngameMessageManager();
    IngameMessageManager(const IngameMessageManager&) = delete;
    IngameMessageManager& operator=(const IngameMessageManager&) = delete;

    // Start of a match: the help system from zero, help shown.
    void Init();
    // The rule book, then the five slots.
    void Update(float dt);
    // Shows a hint in a player's window (players 0 to 3); nothing while help is off. Returns 1.
    int Show(int player, eHelpMessageIDs id);
    // Fades every window out. Returns 1.
    int HideAll();
    // Draws the five windows; 0 (and nothing drawn) while help is off.
    int Draw();

    GameHelpSystem ConditionManager;
    IngameMessage Messages[HELP_NUM_MESSAGE_SLOTS];
    int32_t CurrentlyDisplayedMsgIndex[6] = {};
    uint32_t NumMessages = 0;
    // Help shown: 1 after construction and Init; the HUD then copies the player's option into it.
    int32_t m_bEnabled = 1;
};

// The running match's message manager (null outside a match); the HUD creates and deletes it.
extern IngameMessageManager* GMessageManager;

// Gameplay's way to a player's help flags and stopwatches in the running match's help system: null
// without a message manager or for a player slot outside 0 to 3.
GameMatchNamedFlags* HelpPlayerFlags(int32_t player);
GameNamedTimers* HelpPlayerTimers(int32_t player);
// Sets a player's flag; nothing without a help system.
void HelpSetFlag(int32_t player, EGameMatchNamedFlags flag, uint32_t value);
// Enables a player's stopwatch at 0; nothing without a help system.
void HelpStartTimer(int32_t player, EGameTimerType timer);
