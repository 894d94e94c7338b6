// Stand-ins for the services the match manager and the scene events call; see the header.
#include "game/GameGame/GameMatchManagerStandIns.h"

#include "game/GameSettings.h"

Marquee g_Marquee;
FAnnouncerStandIn g_AnnouncerStandIn;
CameraFlashSystem* CameraFlashSys = nullptr;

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
