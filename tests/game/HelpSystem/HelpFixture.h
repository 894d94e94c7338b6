// Two wrestlers (players 0 and 1, teams 1 and 2) with stat trackers and full health in a two-player
// singles match, and the running match's help message manager.
#pragma once

#include <gtest/gtest.h>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "tests/support/HelpMessageRig.h"
#include "tests/support/FrameSeconds.h"

class HelpFixture : public testing::Test {
protected:

    void SetUp() override {
        UGameMatchManager::Singleton()->ResetMatchRules();
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (int i = 0; i < 2; ++i) {
            AGamePawn& P = Pawns[i];
            P.PlayerNumber = i;
            P.TeamNumber = i + 1;
            P.StatTracker = new UGamePawnStatTracker(&P);
            P.StatTracker->Init();
            P.m_Body.total = P.m_Body.Current = 100;
            P.bOverrideOutOfRing = 1;  // in the ring unless a test says otherwise
            P.bOutOfRing = 0;
            g_Pawns[i] = &P;
        }
        Pawns[1].Location.x = 1000.0f;
    }
    void TearDown() override {
        for (AGamePawn*& P : g_Pawns) P = nullptr;
    }

    GameConditionsListener& Listener(int player) { return Help->ConditionManager.conditions[player]; }
    template <class C>
    C& Condition(int player, EGameConditionIndex i) {
        return *static_cast<C*>(Listener(player).Conditions[i]);
    }
    // The rule book (and the windows) over n frames.
    void Run(int n, float dt = kFrameSeconds) {
        for (int i = 0; i < n; ++i) Help->Update(dt);
    }
    const HelpMessageDef* Shown(int player) { return Help->Messages[player].m_CurrentMessage; }

    FScopedHelpManager Help;
    AGamePawn Pawns[2];
};
