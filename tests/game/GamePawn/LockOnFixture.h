// A match of up to four wrestlers in the player slots, for the tests of targeting, ring status and the
// spatial triggers: each pawn computer-controlled (so the selectors accept it), targetable, standing at
// the ring's floor; the slots and the player count are restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

class LockOnMatch : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) m_SavedPawns[i] = g_Pawns[i];
        m_SavedPlayers = g_GameSettings.m_Current.iNumPlayers;
        for (int i = 0; i < 4; ++i) {
            AGamePawn& P = m_Pawns[i];
            P.PlayerNumber = i;
            P.bIsAIControlled = 1;
            P.bTargetable = 1;
            P.MinLockOnDistance = 10;
            P.MaxLockOnDistance = 5000;
            P.RelativeSideAngle = 15;
            P.Rotation = FRotator(0.0f, 0.0f, 0.0f);
            P.Location = FVector(0.0f, 0.0f, 0.0f);
            g_Pawns[i] = nullptr;
        }
    }
    void TearDown() override {
        for (int i = 0; i < 4; ++i) g_Pawns[i] = m_SavedPawns[i];
        g_GameSettings.m_Current.iNumPlayers = m_SavedPlayers;
    }

    // Fills slots 0 .. n - 1 and sets the player count to n.
    void Seat(int n) {
        for (int i = 0; i < n; ++i) g_Pawns[i] = &m_Pawns[i];
        g_GameSettings.m_Current.iNumPlayers = n;
    }
    // Places pawn i at the distance along the yaw (degrees) from pawn 0, on the floor.
    void PlaceAt(int i, float YawDegrees, float Distance) {
        const double r = double(YawDegrees) * 3.14159265358979323846 / 180.0;
        m_Pawns[i].Location = FVector(float(Distance * std::cos(r)), 0.0f, float(Distance * std::sin(r)));
    }

    AGamePawn m_Pawns[4];
    AGamePawn* m_SavedPawns[4] = {};
    int m_SavedPlayers = 0;
};
