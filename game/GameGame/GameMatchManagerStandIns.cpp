// Stand-ins for the services the match manager and the scene events call; see the header.
#include "game/GameGame/GameMatchManagerStandIns.h"

#include <cstring>

#include "game/GameSettings.h"

InGameHUD HUD;
Marquee g_Marquee;
PauseMenuClass PauseMenu;
FAnnouncerStandIn g_AnnouncerStandIn;
CameraFlashSystem* CameraFlashSys = nullptr;

namespace {
bool PlayerShown(long player) { return player >= 0 && player < g_GameSettings.m_Current.iNumPlayers && player < 4; }
}  // namespace

void InGameHUD::DisplayStandardMessage(long player, const char* text, unsigned long colour) {
    if (!PlayerShown(player) || !text || std::strlen(text) > 50) return;
    ++MessageCount;
    MessagePlayer = int32_t(player);
    std::strncpy(MessageText, text, sizeof MessageText - 1);
    MessageColour = uint32_t(colour);
}

void InGameHUD::SetPlayerKOed(long playerNumber) {
    if (PlayerShown(playerNumber)) KOed[playerNumber] = 1;
}

void InGameHUD::SetPlayerEliminated(long playerNumber) {
    if (PlayerShown(playerNumber)) Eliminated[playerNumber] = 1;
}

bool PlayerHUDDimmer::Tick(float time, s_Vector2 screenPosition, long playerIdx) {
    ++TickCount;
    LastTime = time;
    LastPoint = screenPosition;
    LastPlayer = playerIdx;
    return Answer;
}

void InGameHUD::AddLetterbox(float, AGamePawn*) { LetterboxOn = 1; }
void InGameHUD::RemoveLetterbox(float, AGamePawn*) { LetterboxOn = 0; }

void Marquee::Init() { ++InitCount; }
void Marquee::Deinit() {
    ++DeinitCount;
    bPlaying = 0;
}
void Marquee::ShowWinnerLogo(int show) { WinnerLogo = show; }
void Marquee::SetPlayerName_PrimaryText(int playerIdx) { PlayerIdx = playerIdx; }
void Marquee::SetWinType_SecondayText(int winType) { WinType = winType; }
void Marquee::Start(float startDelay, float idleTime) {
    m_StartDelayTime = startDelay;
    m_MaxIdleAnimTime = idleTime;
    bPlaying = 1;
}

void PlayAnnouncerStream(int stream, AGamePawn** pawns) {
    ++g_AnnouncerStandIn.Calls;
    g_AnnouncerStandIn.Stream = stream;
    for (int i = 0; i < 4; ++i) g_AnnouncerStandIn.Pawns[i] = i < g_GameSettings.m_Current.iNumPlayers ? pawns[i] : nullptr;
}

void PlayVictoryMusic(AGamePawn*) {}
void PlayTimescaleSound(bool) {}


int MatchWeaponType(const AGamePawn*) { return 0; }
