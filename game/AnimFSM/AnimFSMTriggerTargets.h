// The pawns a fight trigger's TargetType selects, from the first Slots player slots, the machine's own
// pawn excluded: 0 its queued puppet slave, 1 its target, 2 the nearest pawn of another team (the lower
// slot on a tie), 3 its team-mates, 6 the pawns of other teams, 7 every other pawn; any other value none.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

// Occupied slots below the match's player count.
inline int32_t AnimFSMOccupiedPlayerSlots() {
    int32_t n = 0;
    for (int32_t i = 0; i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i)
        if (g_Pawns[i] != nullptr) ++n;
    return n;
}

template <class F>
void AnimFSMForSelectedPawns(AGamePawn* Self, uint8_t TargetType, int32_t Slots, F&& Test) {
    if (TargetType == 0 || TargetType == 1) {
        AGamePawn* Pawn = TargetType == 0 ? Self->QueuedPuppetSlave : Self->TargetPawn;
        if (Pawn != nullptr && Pawn != Self) Test(Pawn);
        return;
    }
    if (TargetType != 2 && TargetType != 3 && TargetType != 6 && TargetType != 7) return;
    AGamePawn* Nearest = nullptr;
    float NearestDistance = 0.0f;
    for (int32_t i = 0; i < Slots && i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn == nullptr || Pawn == Self) continue;
        const bool SameTeam = Pawn->TeamNumber == Self->TeamNumber;
        if (TargetType == 2) {
            if (SameTeam) continue;
            const float dx = Pawn->Location.x - Self->Location.x, dy = Pawn->Location.y - Self->Location.y,
                        dz = Pawn->Location.z - Self->Location.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (Nearest == nullptr || d < NearestDistance) {
                Nearest = Pawn;
                NearestDistance = d;
            }
        } else if (TargetType == 7 || (TargetType == 3) == SameTeam) {
            Test(Pawn);
        }
    }
    if (Nearest != nullptr) Test(Nearest);
}
