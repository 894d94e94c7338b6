// The button-sequence game: up to four wrestlers, each with a random sequence of the four face buttons
// to press in order. A wrong button marks a miss, a finished sequence a win; the owner decides what a
// win or a miss means and when sequences are drawn again. Computer players press through their AI
// controller. The game drives no widget, and its sound hooks are silent.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

class AGamePawn;

// One button of a sequence: an index 0 to 3 into the game's signal names.
enum GameBuffSimonSaysButtons : int32_t {
    GameBuffSimonSaysButtons_FaceUp = 0,
    GameBuffSimonSaysButtons_FaceDown = 1,
    GameBuffSimonSaysButtons_FaceRight = 2,
    GameBuffSimonSaysButtons_FaceLeft = 3,
};

// Who takes part.
enum GameBuffSimonSaysType : int32_t {
    GameBuffSimonSaysType_1_Player = 0,
    GameBuffSimonSaysType_YouVsOpponent = 1,
    GameBuffSimonSaysType_AllPlayers = 2,
    GameBuffSimonSaysType_Custom = 3,
    GameBuffSimonSaysType_MAX = 4,
};

// Which slots get new sequences or a restart: one player's, or all.
enum GameBuffSimonSaysGenerateButtons : int32_t {
    GameBuffSimonSaysGenerateButtons_PLAYER_1 = 0,
    GameBuffSimonSaysGenerateButtons_PLAYER_2 = 1,
    GameBuffSimonSaysGenerateButtons_PLAYER_3 = 2,
    GameBuffSimonSaysGenerateButtons_PLAYER_4 = 3,
    GameBuffSimonSaysGenerateButtons_ALL = 4,
    GameBuffSimonSaysGenerateButtons_MAX = 5,
};

// The highest index of a sequence: a sequence holds at most six buttons.
constexpr int32_t MaxNumMiniGameButtons = 5;

// One player's slot.
class GameBuffSimonSaysData {
public:
    GameBuffSimonSaysData() = default;
    GameBuffSimonSaysData(const GameBuffSimonSaysData&) = delete;
    GameBuffSimonSaysData& operator=(const GameBuffSimonSaysData&) = delete;
    ~GameBuffSimonSaysData() { m_Buttons.Empty(); }

    AGamePawn* m_pValidPlayer = nullptr;  // null: the slot takes no part
    TArrayNoInit<GameBuffSimonSaysButtons> m_Buttons;
    bool m_bWin = false;
    bool m_bMissPressed = false;
    int32_t m_iPlayerCorrect = 0;  // buttons pressed correctly so far
    int32_t m_iMissedCount = 0;    // misses the owner counted
    int32_t m_iMissedMax = 3;      // the owner's miss limit
};

class GameBuffSimonSaysInterface {
public:
    void InitSimonSays(AGamePawn* pPawn, GameBuffSimonSaysType _iPlayersPlayers, int _iButtonCount,
                       int _iButtonAdvantage, bool _bEveryoneSameButtons, int _iMaxMiss);
    // Draws new sequences for one slot or for all of them.
    void GenerateButtons(AGamePawn* pPawn, GameBuffSimonSaysGenerateButtons eGenerateFor);
    // Restarts one slot or all of them on their current sequences.
    void ReInitSimonSays(AGamePawn* pPawn, GameBuffSimonSaysGenerateButtons eGenerateFor);
    // Reads this frame's presses of every slot that takes part.
    void TickSimonSays(float fDeltaTime, AGamePawn* pPawn);
    void DoSimonSaysButtonCorrect(int slot);
    void OnRemoveSimonSays(AGamePawn* pPawn);

    // The presses a slot must make: the count, plus the advantage for the owner's own wrestler, kept
    // to 0 to 6.
    int32_t NeededLength(int slot, const AGamePawn* pPawn) const;

    FName m_InputSignalNames[4] = {FName_NONE, FName_NONE, FName_NONE, FName_NONE};
    GameBuffSimonSaysType m_iPlayersPlayers = GameBuffSimonSaysType_1_Player;
    int32_t m_iButtonCount = 0;
    int32_t m_iButtonAdvantage = 0;
    bool m_bEveryoneSameButtons = false;
    GameBuffSimonSaysData m_ValidPlayers[4];

private:
    void DrawSequence(int slot, int32_t Length);
    // A correct press of a slot: the hook and one step on.
    void CountCorrect(int slot);
};
