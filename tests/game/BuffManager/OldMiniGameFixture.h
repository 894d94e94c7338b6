// Two wrestlers for the older mini-game tests: player 0 human on pad 0 with signals the test sets,
// player 1 computer-controlled; the pawn names made and the shake widgets cleared.
#pragma once

#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/GameBuffsMiniGames.h"
#include "tests/game/BuffManager/Interfaces/MiniGameFixture.h"

class OldMiniGameTest : public MiniGamePawnsTest {
protected:
    void SetUp() override {
        MiniGamePawnsTest::SetUp();
        GamePawnStaticInit();
        m_Input = MakeHuman(&m_Pawn);
        m_Parent.pPawn = &m_Pawn;
        m_State.InternalName = FName_NONE;
        m_FSM.CurrentState = &m_State;
        m_Pawn.AnimFSM = &m_FSM;
        ClearPanels();
    }
    void TearDown() override {
        m_Pawn.FreePlayerBuffs();
        m_Other.FreePlayerBuffs();
        m_Pawn.AnimFSM = nullptr;
        ClearPanels();
        MiniGamePawnsTest::TearDown();
    }
    static void ClearPanels() {
        for (PlayerHUDElement& Panel : HUD.m_PlayerHUD) {
            Panel.m_ShakeStickMeter = ShakeStickWidget();
            Panel.m_StunTimer = 0.0f;
        }
    }
    // Holds the four attack buttons and the stick axes of the human wrestler.
    void Press(int Button, int Value = 1) { m_Input->SignalArray[Button] = Value; }
    void Sticks(int LX, int LY, int RX, int RY) {
        m_Input->SignalArray[4] = LX;
        m_Input->SignalArray[5] = LY;
        m_Input->SignalArray[6] = RX;
        m_Input->SignalArray[7] = RY;
    }
    void EnterState(const char* Name) { m_State.InternalName = FName(Name); }
    PlayerHUDElement& Panel(const AGamePawn& Pawn) { return HUD.m_PlayerHUD[Pawn.PlayerNumber]; }

    UZQ_InputHandler* m_Input = nullptr;
    UGamePlayerBuff m_Parent;
    AnimFSMMachineInstance m_FSM;
    AnimFSMState m_State;
};
