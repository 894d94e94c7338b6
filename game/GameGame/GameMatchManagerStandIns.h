// Stand-ins for the presentation and audio services the match manager and the scene events call: the
// announcer, the victory music, the crowd camera flashes, the slow-motion sounds, a held weapon's type
// and the AI's named triggers. Each keeps what it was last told, so tests can read it; none of them
// draws or plays anything.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;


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
