// The help message manager, its message slots and the table of hints.
#include "game/HelpSystem/IngameMessageManager.h"

#include <cstdio>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/Sprite.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

// Runs the on-screen side of the hints, with a message slot for each player. Update first ticks
// the rule book, which calls back into Show through GMessageManager, and then moves the slots'
// fades on; Draw renders the slots that are enabled. A slot goes through fade in, display and fade
// out, driven by three timers, and holds at most one waiting hint, which starts when the current
// one has faded. Gameplay reaches the same per-player flags and stopwatches through the Help
// functions at the end, which do nothing while no manager exists.
IngameMessageManager* GMessageManager = nullptr;

namespace {

constexpr uint32_t S = 0x80000000u;  // a symbolic string id

// Every update advances the slot's fades by this step, whatever the frame time.
constexpr float HELP_STEP = 1.0f / 60.0f;
constexpr float HELP_FADE_TIME = 0.5f;

// Where a type's window stands: its controller slot, centre and requested size.
struct FHelpPlacement {
    long ControllerID, X, Y, Width, Height;
};

// The player windows sit in the four corners, in the order top left, top right, bottom left,
// bottom right. Positions are centres, so 110 with a width of 180 leaves 20 to the screen edge.
// For a type without a place it returns false and leaves out untouched.
bool PlacementOf(IngameMessage::EMessageType type, FHelpPlacement& out) {
    const long W = DrawContext.screenSize.x, H = DrawContext.screenSize.y;
    switch (type) {
        case IngameMessage::EMT_GENERAL:
        case IngameMessage::EMT_PLAYER_SYSTEM:
            out = {-1, DrawContext.screenCenter.x, DrawContext.screenCenter.y, 150, 112};
            return true;
        case IngameMessage::EMT_PLAYER_MESSAGE_0: out = {0, 110, 111, 180, 56}; return true;
        case IngameMessage::EMT_PLAYER_MESSAGE_1: out = {1, W - 110, 111, 180, 56}; return true;
        case IngameMessage::EMT_PLAYER_MESSAGE_2: out = {2, 110, H - 111, 180, 56}; return true;
        case IngameMessage::EMT_PLAYER_MESSAGE_3: out = {3, W - 110, H - 111, 180, 56}; return true;
        default: return false;
    }
}

}  // namespace

// InitMessage indexes this table directly by id, so each row has to stand at the position of its
// own id; a row out of place would show another hint's text.
const HelpMessageDef HelpMessageList[HelpMessageID_MAX] = {
    {HelpMessageID_FinisherHelp, S | 20174, S | 20175, 4, 5.0f},
    {HelpMessageID_DangerZoneHelp, S | 20176, S | 20177, 4, 5.0f},
    {HelpMessageID_PinBreakUpHelp, S | 20182, S | 20183, 4, 5.0f},
    {HelpMessageID_TBAttackHelp, S | 20186, S | 20187, 4, 5.0f},
    {HelpMessageID_RopeSpringHelp, S | 20196, S | 20197, 4, 5.0f},
    {HelpMessageID_EscapeCageHelp, S | 20210, S | 20211, 4, 5.0f},
    {HelpMessageID_AttackFromTopCageHelp, S | 20212, S | 20213, 4, 5.0f},
    {HelpMessageID_UseCageAsWeaponHelp, S | 20214, S | 20215, 4, 5.0f},
    {HelpMessageID_EscapeMiniGameHelp, S | 20216, S | 20217, 4, 5.0f},
    {HelpMessageID_JuggleHelp, S | 20222, S | 20223, 4, 5.0f},
    {HelpMessageID_ComboHelp, S | 20224, S | 20225, 4, 5.0f},
    {HelpMessageID_DQHelp, S | 20234, S | 20235, 4, 5.0f},
    {HelpMessageID_EnvironmentalAttacksHelp, S | 20236, S | 20237, 4, 5.0f},
    {HelpMessageID_ExtremeMovesHelp, S | 20156, S | 20157, 4, 10.0f},
    {HelpMessageID_TurnbuckleHelp, S | 20170, S | 20171, 4, 3.0f},
    {HelpMessageID_ExtremeRunMoveHelp, S | 20172, S | 20173, 4, 5.0f},
    {HelpMessageID_PinningOpponentHelp, S | 20178, S | 20179, 4, 5.0f},
    {HelpMessageID_PinKickOutHelp, S | 20180, S | 20181, 4, 5.0f},
    {HelpMessageID_ClimbTBHelp, S | 20184, S | 20185, 4, 5.0f},
    {HelpMessageID_ExitRingHelp, S | 20188, S | 20189, 4, 5.0f},
    {HelpMessageID_EnterRingHelp, S | 20190, S | 20191, 4, 5.0f},
    {HelpMessageID_AttackOutsideRingHelp, S | 20192, S | 20193, 4, 5.0f},
    {HelpMessageID_IrishWhipHelp, S | 20194, S | 20195, 4, 5.0f},
    {HelpMessageID_AttackWhileRunningHelp, S | 20198, S | 20199, 4, 5.0f},
    {HelpMessageID_LockUpTransitionHelp, S | 20200, S | 20201, 4, 5.0f},
    {HelpMessageID_PickUpWeaponHelp, S | 20202, S | 20203, 4, 5.0f},
    {HelpMessageID_PullingOpponentOffCageHelp, S | 20218, S | 20219, 4, 5.0f},
    {HelpMessageID_ChargedMoveHelp, S | 20226, S | 20227, 4, 5.0f},
    {HelpMessageID_CounterHelp, S | 20228, S | 20229, 4, 5.0f},
    {HelpMessageID_ReversalHelp, S | 20230, S | 20231, 4, 5.0f},
    {HelpMessageID_OnGroundCounterReversalHelp, S | 20232, S | 20233, 4, 5.0f},
    {HelpMessageID_3ManAttacksHelp, S | 20238, S | 20239, 4, 5.0f},
};

// ---- IngameMessage ----

IngameMessage::~IngameMessage() {
    // The sprites and font are shared by all slots. Setting them to null keeps the next slot's
    // destructor from freeing them again and lets a later window load them anew.
    if (messagesprites) SpriteFree(messagesprites);
    messagesprites = nullptr;
    if (windowfont) FontFree(windowfont);
    windowfont = nullptr;
}

void IngameMessage::ShowMessage(EMessageType type, eHelpMessageIDs id) {
    if (id < 0 || id >= HelpMessageID_MAX) return;
    // A hint that is already waiting or showing with the same type is not taken again, so repeated
    // requests do not restart it.
    if (m_QueuedMessage && m_QueuedMessage->m_ID == id && m_QueuedType == type) return;
    if (m_CurrentMessage && m_CurrentMessage->m_ID == id && m_Type == type) return;
    if (m_CurrentMessage) {
        // There is a single waiting place, so a newer request overwrites an older one. The current
        // hint is faded out early to make room instead of running its full time.
        m_QueuedMessage = &HelpMessageList[id];
        m_QueuedType = type;
        StartFadeOut();
        return;
    }
    InitMessage(type, id);
}

void IngameMessage::InitMessage(EMessageType type, eHelpMessageIDs id) {
    m_CurrentMessage = &HelpMessageList[id];
    m_Type = type;
    FHelpPlacement Place;
    if (PlacementOf(type, Place))
        m_HelpWindow.Init(Place.ControllerID, Place.X, Place.Y, Place.Width, Place.Height, m_CurrentMessage);
    StartFadeIn(m_CurrentMessage->m_Duration);
    m_Enabled = 1;
    if (g_HostTraceHud && type >= EMT_PLAYER_MESSAGE_0 && type <= EMT_PLAYER_MESSAGE_3)
        DEBUG_PRINT("Help at %u: player %d hint %d\n", unsigned(VIGetRetraceCount()), int(type - EMT_PLAYER_MESSAGE_0),
                    int(id));
}

void IngameMessage::StartFadeIn(float duration) {
    m_DisplayTimer = duration;
    m_FadingInTimer = HELP_FADE_TIME;
    m_FadingOutTimer = 0.0f;
}

void IngameMessage::StartFadeOut() {
    if (!m_Enabled) return;
    m_DisplayTimer = 0.0f;
    if (m_FadingInTimer != 0.0f) {
        // Starts the fade out from the opacity already reached, so the window does not jump. With
        // 0.2 of the fade in left the alpha is 0.3 / 0.5 = 0.6, and a fade out starting at 0.3
        // gives 0.6 too.
        m_FadingOutTimer = HELP_FADE_TIME - m_FadingInTimer;
        m_FadingInTimer = 0.0f;
    } else {
        m_FadingOutTimer = HELP_FADE_TIME;
    }
}

void IngameMessage::Update(float) {
    if (m_FadingInTimer != 0.0f) {
        m_FadingInTimer -= HELP_STEP;
        if (m_FadingInTimer < 0.0f) {
            // The last step can overshoot zero; the negative rest is taken off the display time,
            // so the hint's total time stays on schedule.
            m_DisplayTimer += m_FadingInTimer;
            m_FadingInTimer = 0.0f;
        }
        m_Alpha = (HELP_FADE_TIME - m_FadingInTimer) / HELP_FADE_TIME;
    } else if (m_FadingOutTimer != 0.0f) {
        m_FadingOutTimer -= HELP_STEP;
        if (m_FadingOutTimer <= 0.0f) {
            m_FadingOutTimer = 0.0f;
            // Has to come before InitMessage, which sets it back to 1 for a waiting hint.
            m_Enabled = 0;
            if (m_QueuedMessage) {
                const eHelpMessageIDs Next = m_QueuedMessage->m_ID;
                const EMessageType NextType = m_QueuedType;
                m_QueuedMessage = nullptr;
                m_QueuedType = EMT_NONE;
                InitMessage(NextType, Next);
            } else {
                m_CurrentMessage = nullptr;
            }
        }
        // When a waiting hint was just started, StartFadeIn has zeroed this timer, so the new
        // window begins at alpha 0.
        m_Alpha = m_FadingOutTimer / HELP_FADE_TIME;
    } else {
        m_DisplayTimer -= HELP_STEP;
        if (m_DisplayTimer < 0.0f) {
            // The overshoot is carried over here as well: a display timer of -0.01 leaves 0.49 of
            // fade out.
            m_FadingOutTimer = HELP_FADE_TIME + m_DisplayTimer;
            m_DisplayTimer = 0.0f;
        }
        m_Alpha = 1.0f;
    }
}

void IngameMessage::Draw() {
    // The timers and alpha keep moving in an empty slot too, so m_Enabled, not the alpha, decides
    // whether anything is drawn.
    if (m_Enabled) m_HelpWindow.Render(m_Alpha);
}

// ---- IngameMessageManager ----

IngameMessageManager::IngameMessageManager() = default;

void IngameMessageManager::Init() {
    ConditionManager.Init();
    m_bEnabled = 1;
}

void IngameMessageManager::Update(float dt) {
    // The rules come first, so a hint that starts in an empty slot takes its first fade step in
    // this same update.
    ConditionManager.Tick(dt);
    for (IngameMessage& Message : Messages) Message.Update(dt);
}

int IngameMessageManager::Show(int player, eHelpMessageIDs id) {
    // The result is 1 also when the manager is disabled or the player is out of range, so it does
    // not tell whether a hint was shown.
    if (!m_bEnabled) return 1;
    if (player >= 0 && player < HELP_NUM_PLAYERS)
        Messages[player].ShowMessage(IngameMessage::EMessageType(IngameMessage::EMT_PLAYER_MESSAGE_0 + player), id);
    return 1;
}

int IngameMessageManager::HideAll() {
    for (IngameMessage& Message : Messages) Message.StartFadeOut();
    return 1;
}

int IngameMessageManager::Draw() {
    if (!m_bEnabled) return 0;
    for (IngameMessage& Message : Messages) Message.Draw();
    return 1;
}

// ---- Gameplay's entries ----

GameMatchNamedFlags* HelpPlayerFlags(int32_t player) {
    if (!GMessageManager || player < 0 || player >= HELP_NUM_PLAYERS) return nullptr;
    return &GMessageManager->ConditionManager.flags[player];
}

GameNamedTimers* HelpPlayerTimers(int32_t player) {
    if (!GMessageManager || player < 0 || player >= HELP_NUM_PLAYERS) return nullptr;
    return &GMessageManager->ConditionManager.timers[player];
}

void HelpSetFlag(int32_t player, EGameMatchNamedFlags flag, uint32_t value) {
    if (GameMatchNamedFlags* Flags = HelpPlayerFlags(player)) Flags->SetFlags(flag, value);
}

void HelpStartTimer(int32_t player, EGameTimerType timer) {
    if (GameNamedTimers* Timers = HelpPlayerTimers(player)) {
        GameTimer& Timer = Timers->GetTimer(timer);
        // Restarts from 0 even when the stopwatch is already running.
        Timer.bEnabled = true;
        Timer.fTime = 0.0f;
    }
}
