// The mini-game behaviours of the composed player buffs: the stick shake, the meter, the pin's count
// clock and a combined stick-and-button game. The bouncing bar has its own header. Each works on the
// owning buff's wrestler (Parent->pPawn) and its HUD panel; the owning buff frees them.
#pragma once

#include <cstdint>

#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/BuffManager/Interfaces/GameBouncingBarMiniGameInterface.h"
#include "game/BuffManager/Interfaces/GameBuffSimonSaysInterface.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

struct FStickVector {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};

// Shake the stick (or press any attack button) until the target count is reached. In full mode the
// panel's shake meter shows the count; in stick-only mode each shake drains the panel's stun timer.
class UGameShakeStickMiniGameInterface {
public:
    explicit UGameShakeStickMiniGameInterface(int ShakeCount) : nShakeCount(ShakeCount) {}
    virtual ~UGameShakeStickMiniGameInterface() {}
    virtual void InitShakeStick(UGamePlayerBuff* Parent);
    virtual void TickShakeStick(float fDeltaTime, UGamePlayerBuff* Parent);
    virtual void OnRemoveShakeStick(UGamePlayerBuff* Parent);

    float fThreshhold = 0.75f;  // stick travel that counts as a shake
    float fOnlineShakeHack = 0.0f;
    int32_t nShakeCount;  // the target
    int32_t nCurrentShakeCount = 0;
    uint8_t nLastDir = 0;
    uint8_t bStickCentered = 0;
    uint8_t bMiniGameComplete = 0;
    FStickVector m_vLeftLastPosition, m_vRightLastPosition;
    int32_t bRenderStickOnly = 0;
};

// Shows a percentage on the panel's shake meter.
class UGameStandardMeterInterface {
public:
    void InitStandardMeter(UGamePlayerBuff*) {}  // the meter keeps no state: only SetMeterPercentage shows
    void TickStandardMeter(float, UGamePlayerBuff*) {}
    void OnRemoveStandardMeter(UGamePlayerBuff*) {}
    // Clamped to 0..100, shown as a fraction.
    void SetMeterPercentage(float fPercent, UGamePlayerBuff* Parent);

    float fDamageMultiplier = 0.0f, fStunMultiplier = 0.0f;
};

// The clock of a pin count and the panel's pin-count widget. The count is 5 s until the owner sets it.
class UGameThreeCountInterface {
public:
    UGameThreeCountInterface(float, float) {}
    virtual ~UGameThreeCountInterface() {}
    virtual void InitThreeCount(UGamePlayerBuff* Parent);
    virtual void TickThreeCount(float fDeltaTime, UGamePlayerBuff* Parent);
    virtual void OnRemoveThreeCount(UGamePlayerBuff* Parent);

    float fCountTime = 5.0f;
    float fCurrentTime = 0.0f;
};

struct FStickPosition {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};

struct FShakeStickInterface {
    FStickPosition LS_LastPosition, RS_LastPosition, LS_CurrentPosition, RS_CurrentPosition;
    float fThresholdEpsilon = 0.0f;
    float fOnlineShakeScalar = 0.0f;
    int32_t nShakeCountTarget = 0;
    int32_t nShakeCountCurrent = 0;
    uint8_t nLastShakeDirection = 0;  // 0 or 2: the side of the last counted swing
    uint8_t bStickCentered : 1 = 0;
    uint8_t bRenderStickOnly : 1 = 0;
    TArray<FName> LS_ShakeStickSignalNames, RS_ShakeStickSignalNames;
};

struct FButtonInterface {
    TArray<FName> ButtonSignalNames;
    TArray<int32_t> ButtonPressStatus;
};

// A stick swing counter (side to side) with a list of button names.
class UGameMiniGameInterface {
public:
    virtual ~UGameMiniGameInterface() {}
    virtual void InitShakeStick(UGamePlayerBuff* Parent);
    virtual void TickShakeStick(float fDeltaTime, UGamePlayerBuff* Parent);
    virtual void OnRemoveShakeStick(UGamePlayerBuff*) { m_bShakeStickInitialized = 0; }
    virtual void InitButtons(UGamePlayerBuff*) { m_bButtonsInitialized = 1; }
    virtual void TickButtons(float, UGamePlayerBuff*) {}  // the button part keeps only its registered names
    virtual void OnRemoveButtons(UGamePlayerBuff*) {}
    virtual void RegisterButtons(const TArray<FName>& Names);
    virtual void InitMiniGame(UGamePlayerBuff*) {}  // the stick and button parts carry the state
    virtual void OnRemoveMiniGame(UGamePlayerBuff*) {}

    FShakeStickInterface m_ShakeStickInterface;
    FButtonInterface m_ButtonInterface;
    uint8_t m_bShakeStickInitialized = 0, m_bButtonsInitialized = 0, m_bMiniGameComplete = 0;
};

// One wrestler's part of the button-sequence game.
struct FSimonSaysPawnInfo {
    AGamePawn* ValidPlayer = nullptr;  // null: the slot takes no part
    TArray<uint8_t> Buttons;           // the sequence, button values 0 to 3
    uint8_t bWin = 0;
    uint8_t bMissPressed = 0;
    int32_t nPlayerCorrect = 0;
    int32_t nMissedCount = 0;
    int32_t nMissedMax = 3;
};


// A button sequence for up to four wrestlers at once, one slot per player number. The owner decides
// what a win or a miss means, when sequences are drawn again and when the game times out.
class UGameSimonSaysMiniGameInterface {
public:
    UGameSimonSaysMiniGameInterface(int ButtonCount, int ButtonAdvantage)
        : nButtonCount(ButtonCount), nButtonAdvantage(ButtonAdvantage) {}
    virtual ~UGameSimonSaysMiniGameInterface() {}
    virtual void InitSimonSays(UGamePlayerBuff* Parent);
    virtual void TickSimonSays(float fDeltaTime, UGamePlayerBuff* Parent);
    virtual void OnRemoveSimonSays(UGamePlayerBuff* Parent);
    // New sequences for slot Which (0 to 3) or for all slots (4).
    virtual void GenerateButtons(UGamePlayerBuff* Parent, unsigned char Which);
    // Restarts slot Which (0 to 3) or all slots (4) on their current sequences.
    virtual void ReInitSimonSays(UGamePlayerBuff* Parent, unsigned char Which);
    virtual void DoSimonSaysButtonCorrect(int Slot);
    void HideAll();
    void ShowAll();
    // The entries slot Slot must match: the count, plus the advantage for the owner's own wrestler.
    int32_t Needed(const UGamePlayerBuff* Parent, int Slot) const;

    int32_t InputSignalNames[4] = {8, 7, 9, 6};
    uint8_t nPlayersPlayers = GameBuffSimonSaysType_YouVsOpponent;  // a GameBuffSimonSaysType
    int32_t nButtonCount;
    int32_t nButtonAdvantage;
    uint8_t bEveryoneSameButtons = 0;
    float fTimeOut = 15.0f;
    float fTimeElapsed = 0.0f;
    FSimonSaysPawnInfo aValidPlayers[4];
};

// A developer switch of the pawn debug menu: every drawn button is 1.
extern int32_t g_SimonSaysX;
