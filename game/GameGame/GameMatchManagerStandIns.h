// Stand-ins for the presentation and audio services the match manager and the scene events call: the
// match HUD with its dimming panels, the result banner, the pause menu, the
// announcer, the victory music, the crowd camera flashes, the slow-motion sounds, a held weapon's type
// and the AI's named triggers. Each keeps what it was last told, so tests can read it; none of them
// draws or plays anything.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;

// A player's HUD panel that fades while a wrestler's head is behind it. Stand-in until the HUD is
// built: Tick records what it was offered and answers Answer (false unless a test sets it).
class PlayerHUDDimmer {
public:
    bool Tick(float time, s_Vector2 screenPosition, long playerIdx);

    int32_t TickCount = 0;
    float LastTime = 0.0f;
    s_Vector2 LastPoint = {0.0f, 0.0f};
    long LastPlayer = -1;
    bool Answer = false;
};

class InGameHUD {
public:
    // Shown for a player 0 to the match's player count - 1 and a text of at most 50 characters.
    void DisplayStandardMessage(long player, const char* text, unsigned long colour);
    void SetPlayerKOed(long playerNumber);
    void SetPlayerEliminated(long playerNumber);
    void AddLetterbox(float time, AGamePawn* pawn);
    void RemoveLetterbox(float time, AGamePawn* pawn);

    int32_t MessageCount = 0;
    int32_t MessagePlayer = -1;
    char MessageText[64] = {};
    uint32_t MessageColour = 0;
    int32_t KOed[4] = {};
    int32_t Eliminated[4] = {};
    int32_t LetterboxOn = 0;
    PlayerHUDDimmer m_PlayerHUDDimmer[4];
};
extern InGameHUD HUD;

struct Marquee_TextElement {
    uint32_t m_Color = 0;
};

class Marquee {
public:
    void Init();
    void Deinit();
    void ShowWinnerLogo(int show);
    void SetPlayerName_PrimaryText(int playerIdx);
    void SetWinType_SecondayText(int winType);
    void Start(float startDelay, float idleTime);

    Marquee_TextElement m_TextElement[2];
    float m_StartDelayTime = 0.0f;
    float m_MaxIdleAnimTime = 0.0f;
    int32_t bPlaying = 0;
    int32_t InitCount = 0;
    int32_t DeinitCount = 0;
    int32_t WinnerLogo = 0;
    int32_t PlayerIdx = 0;
    int32_t WinType = 0;
};
extern Marquee g_Marquee;

class PauseMenuClass {
public:
    int32_t m_PauseEnabled = 1;
};
extern PauseMenuClass PauseMenu;

// The announcer: what the last call of stream 6 was given.
struct FAnnouncerStandIn {
    int32_t Calls = 0;
    int32_t Stream = -1;
    AGamePawn* Pawns[4] = {};
};
extern FAnnouncerStandIn g_AnnouncerStandIn;
void PlayAnnouncerStream(int stream, AGamePawn** pawns);

void PlayVictoryMusic(AGamePawn* pawn);

class CameraFlashSystem {
public:
    void SetLowFlashes(bool on) { bIsLowOn = on; }
    bool bIsLowOn = false;
    bool bIsHighOn = false;
};
// Null: the match has no crowd flashes.
extern CameraFlashSystem* CameraFlashSys;

// The slow-motion sounds "SFX_TimeScale_In" (in) and "SFX_TimeScale_Out".
void PlayTimescaleSound(bool in);


// What the status triggers read beyond the pawn's fields: the type of a held weapon (0).
int MatchWeaponType(const AGamePawn* holder);
