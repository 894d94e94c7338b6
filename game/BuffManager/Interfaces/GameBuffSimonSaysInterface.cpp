// The button-sequence game.
#include "game/BuffManager/Interfaces/GameBuffSimonSaysInterface.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/Main.h"
#include "game/UnMiniCore/UnFString.h"
#include "game/ZQ_Input/input.h"

namespace {
const char* const kFile = "GameBuffSimonSaysInterface";

// The slot of a wrestler: its player number, or -1 outside the four slots.
int SlotOf(const AGamePawn* Pawn) {
    if (Pawn == nullptr || Pawn->PlayerNumber < 0 || Pawn->PlayerNumber > 3) return -1;
    return Pawn->PlayerNumber;
}

// Both conditions matter, since callers use Controller without another check once this returns
// true. A pawn flagged as AI but lacking a controller is treated as a human.
bool ComputerControlled(const AGamePawn* Pawn) { return Pawn->bIsAIControlled && Pawn->Controller != nullptr; }

void PlaySimonSaysSound(const char* Name) {
    FString Sound(Name);
    PlayBuffUISound(&Sound);
}
}  // namespace

// Sets up the slots but draws no sequences and leaves old ones in place. GenerateButtons has to
// follow before the first tick; with an empty sequence every press would be a miss.
void GameBuffSimonSaysInterface::InitSimonSays(AGamePawn* pPawn, GameBuffSimonSaysType _iPlayersPlayers,
                                               int _iButtonCount, int _iButtonAdvantage, bool _bEveryoneSameButtons,
                                               int _iMaxMiss) {
    m_iPlayersPlayers = _iPlayersPlayers;
    m_iButtonCount = _iButtonCount;
    m_iButtonAdvantage = _iButtonAdvantage;
    m_bEveryoneSameButtons = _bEveryoneSameButtons;
    // Stored under the button's enum value, because TickSimonSays compares the index of a pressed
    // signal directly with the values in the sequence.
    m_InputSignalNames[GameBuffSimonSaysButtons_FaceUp] = FName("FaceUp");
    m_InputSignalNames[GameBuffSimonSaysButtons_FaceDown] = FName("FaceDown");
    m_InputSignalNames[GameBuffSimonSaysButtons_FaceRight] = FName("FaceRight");
    m_InputSignalNames[GameBuffSimonSaysButtons_FaceLeft] = FName("FaceLeft");

    for (GameBuffSimonSaysData& Slot : m_ValidPlayers) {
        Slot.m_pValidPlayer = nullptr;
        Slot.m_bWin = false;
        Slot.m_bMissPressed = false;
        Slot.m_iPlayerCorrect = 0;
        Slot.m_iMissedCount = 0;
        Slot.m_iMissedMax = _iMaxMiss;
    }

    // The slot follows from the pawn's player number, not from the order of the calls, so a second
    // pawn with the same number would replace the first. A null pawn or a number outside 0 to 3 is
    // passed over and gets no start call.
    auto Place = [this](AGamePawn* Pawn) {
        const int Slot = SlotOf(Pawn);
        if (Slot < 0) return;
        m_ValidPlayers[Slot].m_pValidPlayer = Pawn;
        Pawn->BuffSimonSaysMinigameStarted();
    };
    switch (_iPlayersPlayers) {
        case GameBuffSimonSaysType_1_Player:
            Place(pPawn);
            break;
        case GameBuffSimonSaysType_YouVsOpponent:
            Place(pPawn);
            QOR_ASSERT(pPawn->TargetPawn != nullptr, "pPawn->TargetPawn", kFile, __LINE__);
            Place(pPawn->TargetPawn);
            break;
        case GameBuffSimonSaysType_AllPlayers: {
            const int32_t Players = g_GameSettings.m_Current.iNumPlayers;
            // Takes human-controlled pawns only, and at most the first four entries. pPawn gets no
            // special treatment here and takes part only if it is among them.
            for (int32_t i = 0; i < Players && i < 4; ++i)
                if (g_Pawns[i] != nullptr && !ComputerControlled(g_Pawns[i])) Place(g_Pawns[i]);
            break;
        }
        // Other types leave every slot empty, and TickSimonSays then has nothing to do.
        default:
            break;
    }
    PlaySimonSaysSound("Master.SFX.UI.Menu.SFX_UI_SimonSays_In");
}

// With a count of 4 and an advantage of 1, pPawn needs 5 presses and the others 4; a negative
// advantage shortens pPawn's share instead. A count of 5 with an advantage of 3 gives 8, which is
// cut to 6.
int32_t GameBuffSimonSaysInterface::NeededLength(int slot, const AGamePawn* pPawn) const {
    int32_t Length = m_iButtonCount;
    if (m_ValidPlayers[slot].m_pValidPlayer != nullptr && m_ValidPlayers[slot].m_pValidPlayer == pPawn)
        Length += m_iButtonAdvantage;
    if (Length < 0) Length = 0;
    if (Length > MaxNumMiniGameButtons + 1) Length = MaxNumMiniGameButtons + 1;
    return Length;
}

// The placement new on the array appends an element, so callers empty the array first or the new
// buttons would land behind the old ones. The remainder of 4 matches the four button values 0 to
// 3, and the same button may come up several times in a row.
void GameBuffSimonSaysInterface::DrawSequence(int slot, int32_t Length) {
    TArrayNoInit<GameBuffSimonSaysButtons>& Buttons = m_ValidPlayers[slot].m_Buttons;
    for (int32_t nCurrButton = 0; nCurrButton < Length; ++nCurrButton) {
        QOR_ASSERT(nCurrButton <= MaxNumMiniGameButtons, "nCurrButton <= MaxNumMiniGameButtons", kFile, __LINE__);
        new (Buttons) GameBuffSimonSaysButtons(GameBuffSimonSaysButtons(GameRand.Rand() % 4));
    }
}

void GameBuffSimonSaysInterface::GenerateButtons(AGamePawn* pPawn, GameBuffSimonSaysGenerateButtons eGenerateFor) {
    // The needed length without the clamp: drawing more than six buttons is fatal.
    auto Length = [this, pPawn](int slot) {
        const AGamePawn* Player = m_ValidPlayers[slot].m_pValidPlayer;
        return m_iButtonCount + (Player != nullptr && Player == pPawn ? m_iButtonAdvantage : 0);
    };
    if (eGenerateFor == GameBuffSimonSaysGenerateButtons_ALL) {
        // Slots without a player are emptied too, so no old sequence survives a full redraw.
        for (GameBuffSimonSaysData& Slot : m_ValidPlayers) Slot.m_Buttons.Empty();
        if (m_bEveryoneSameButtons) {
            // Everyone receives the longer, shared sequence, although only pPawn has to finish it.
            // With a count of 4 and an advantage of 2, all slots hold the same 6 buttons, and the
            // others win after the first 4.
            const int32_t Shared = m_iButtonCount + m_iButtonAdvantage;
            for (int32_t nCurrButton = 0; nCurrButton < Shared; ++nCurrButton) {
                QOR_ASSERT(nCurrButton <= MaxNumMiniGameButtons, "nCurrButton <= MaxNumMiniGameButtons", kFile,
                           __LINE__);
                // Drawn once per position, outside the slot loop; a draw inside it would give the
                // players different sequences.
                const auto Button = GameBuffSimonSaysButtons(GameRand.Rand() % 4);
                for (GameBuffSimonSaysData& Slot : m_ValidPlayers) new (Slot.m_Buttons) GameBuffSimonSaysButtons(Button);
            }
        } else {
            for (int slot = 0; slot < 4; ++slot)
                if (m_ValidPlayers[slot].m_pValidPlayer != nullptr) DrawSequence(slot, Length(slot));
        }
    } else if (eGenerateFor >= GameBuffSimonSaysGenerateButtons_PLAYER_1 &&
               eGenerateFor <= GameBuffSimonSaysGenerateButtons_PLAYER_4) {
        // The PLAYER values double as slot indexes 0 to 3, which the range check above guarantees.
        m_ValidPlayers[eGenerateFor].m_Buttons.Empty();
        DrawSequence(eGenerateFor, Length(eGenerateFor));
    }
}

// Clears progress, win and miss flags but keeps the sequences and m_iMissedCount, so the owner's
// tally of misses carries on over restarts.
void GameBuffSimonSaysInterface::ReInitSimonSays(AGamePawn*, GameBuffSimonSaysGenerateButtons eGenerateFor) {
    for (GameBuffSimonSaysData& Slot : m_ValidPlayers) {
        AGamePawn* Player = Slot.m_pValidPlayer;
        if (Player != nullptr && ComputerControlled(Player)) {
            // Clears a press left from before the restart, which would otherwise count towards the
            // new attempt. This happens for the computer players of all slots, whichever slot
            // restarts.
            Player->Controller->SimonSaysButtonPressed = 0;
            Player->Controller->SimonSaysCounter = Player->Controller->SimonSaysInitialDelay;
        }
    }
    auto Restart = [](GameBuffSimonSaysData& Slot) {
        Slot.m_bWin = false;
        Slot.m_bMissPressed = false;
        Slot.m_iPlayerCorrect = 0;
    };
    if (eGenerateFor == GameBuffSimonSaysGenerateButtons_ALL) {
        for (GameBuffSimonSaysData& Slot : m_ValidPlayers) Restart(Slot);
    } else if (eGenerateFor >= GameBuffSimonSaysGenerateButtons_PLAYER_1 &&
               eGenerateFor <= GameBuffSimonSaysGenerateButtons_PLAYER_4) {
        Restart(m_ValidPlayers[eGenerateFor]);
    }
    PlaySimonSaysSound("Master.SFX.UI.Menu.SFX_UI_SimonSays_In");
}

void GameBuffSimonSaysInterface::CountCorrect(int slot) {
    DoSimonSaysButtonCorrect(slot);
    ++m_ValidPlayers[slot].m_iPlayerCorrect;
}

void GameBuffSimonSaysInterface::TickSimonSays(float, AGamePawn* pPawn) {
    for (int slot = 0; slot < 4; ++slot) {
        GameBuffSimonSaysData& Slot = m_ValidPlayers[slot];
        AGamePawn* Player = Slot.m_pValidPlayer;
        if (Player == nullptr) continue;
        // Checked before any input is read, so the press that completes a sequence turns into a
        // win on the next tick. A needed length of 0 wins at once, and a slot that has won reads
        // no further presses.
        if (Slot.m_iPlayerCorrect >= NeededLength(slot, pPawn)) {
            Slot.m_bWin = true;
            continue;
        }
        if (!ComputerControlled(Player)) {
            if (Player->InputHandler == nullptr) continue;
            // The button the slot must press next; none when the sequence is shorter than needed.
            const int32_t Next = Slot.m_iPlayerCorrect < Slot.m_Buttons.Num() ? Slot.m_Buttons(Slot.m_iPlayerCorrect) : -1;
            bool bCorrect = false;
            for (int32_t Button = 0; Button < 4; ++Button) {
                if (Player->InputHandler->Signal(m_InputSignalNames[Button]) == 0) continue;
                if (Button == Next) {
                    bCorrect = true;
                } else {
                    bCorrect = false;
                    // Stays set until a restart or a new InitSimonSays. The miss leaves
                    // m_iPlayerCorrect as it is, and the slot goes on being read in later ticks.
                    Slot.m_bMissPressed = true;
                }
            }
            // At most one step per frame. Next was fixed before the loop, so one press cannot also
            // satisfy an identical button that follows it.
            if (bCorrect) CountCorrect(slot);
        } else {
            // The controller itself reports the outcome, 1 for a correct press and 2 for a wrong
            // one, and the sequence is not consulted. Any other value is no press. The value is
            // only read here, not cleared.
            const int32_t Pressed = Player->Controller->SimonSaysButtonPressed;
            if (Pressed == 1)
                CountCorrect(slot);
            else if (Pressed == 2)
                Slot.m_bMissPressed = true;
        }
    }
}

void GameBuffSimonSaysInterface::DoSimonSaysButtonCorrect(int) {
    PlaySimonSaysSound("Master.SFX.UI.Menu.SFX_UI_SimonSays_Button");
}

// Each pawn still in a slot gets the end call that matches its start call from InitSimonSays. The
// slots keep their pawn pointers afterwards, so a further tick would still use them until the next
// InitSimonSays.
void GameBuffSimonSaysInterface::OnRemoveSimonSays(AGamePawn*) {
    PlaySimonSaysSound("Master.SFX.UI.Menu.SFX_UI_SimonSays_Out");
    for (GameBuffSimonSaysData& Slot : m_ValidPlayers)
        if (Slot.m_pValidPlayer != nullptr) Slot.m_pValidPlayer->BuffSimonSaysMinigameEnded();
}
