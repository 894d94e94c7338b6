// Stand-ins for the services the match manager and the scene events call; see the header.
#include "game/GameGame/GameMatchManagerStandIns.h"

#include "game/GameSettings.h"

FAnnouncerStandIn g_AnnouncerStandIn;
CameraFlashSystem* CameraFlashSys = nullptr;

void PlayAnnouncerStream(int stream, AGamePawn** pawns) {
    ++g_AnnouncerStandIn.Calls;
    g_AnnouncerStandIn.Stream = stream;
    for (int i = 0; i < 4; ++i) g_AnnouncerStandIn.Pawns[i] = i < g_GameSettings.m_Current.iNumPlayers ? pawns[i] : nullptr;
}

void PlayVictoryMusic(AGamePawn*) {}
void PlayTimescaleSound(bool) {}


int MatchWeaponType(const AGamePawn*) { return 0; }
