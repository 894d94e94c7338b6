// What the mini-game engine tests share: two wrestlers of different teams in the match's first two
// slots, each with a computer controller the test drives, full health, and the bar widgets cleared.
#pragma once

#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/input.h"
#include "tests/support/EngineFixture.h"

class MiniGamePawnsTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        AGamePawn* Pawns[2] = {&m_Pawn, &m_Other};
        for (int i = 0; i < 2; ++i) {
            AGamePawn* Pawn = Pawns[i];
            g_Pawns[i] = Pawn;
            Pawn->PlayerNumber = i;
            Pawn->TeamNumber = i + 1;
            Pawn->bIsAIControlled = 1;
            Pawn->Controller = &m_Controllers[i];
            for (FGameHealthPart* Part : {&Pawn->m_Body, &Pawn->m_Head, &Pawn->m_Arms, &Pawn->m_Legs})
                Part->Current = Part->total = 1000;
        }
        m_Pawn.TargetPawn = &m_Other;
        m_Other.TargetPawn = &m_Pawn;
        for (PlayerHUDElement& Panel : HUD.m_PlayerHUD) Panel.m_BouncingBar = BouncingBarWidget();
    }
    void TearDown() override {
        for (AGamePawn* Pawn : {&m_Pawn, &m_Other}) {
            Pawn->Controller = nullptr;
            Pawn->TargetPawn = nullptr;
        }
        g_Pawns[0] = g_Pawns[1] = nullptr;
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        for (PlayerHUDElement& Panel : HUD.m_PlayerHUD) Panel.m_BouncingBar = BouncingBarWidget();
        EngineKernelTest::TearDown();
    }
    // Makes a wrestler human, with a handler on pad 0 whose signals (SignalArray) the test sets.
    UZQ_InputHandler* MakeHuman(AGamePawn* Pawn) {
        Pawn->bIsAIControlled = 0;
        Pawn->Controller = nullptr;
        delete Pawn->InputHandler;
        auto* Handler = new UZQ_InputHandler();
        Handler->SetController(0);
        Handler->Disable(0);
        for (int32_t& Signal : Handler->SignalArray) Signal = 0;
        Pawn->InputHandler = Handler;
        return Handler;
    }

    AGamePawn m_Pawn;
    AGamePawn m_Other;
    AGameAIController m_Controllers[2];
    decltype(g_GameSettings.m_Current.iNumPlayers) m_Players = 0;
};
