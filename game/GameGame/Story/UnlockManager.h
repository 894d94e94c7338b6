// The unlock manager: what the player has unlocked (wrestlers, arenas, alternate attires, created-player
// finishers and entrances, Duelcast levels) and two counters per wrestler. The save game stores the
// record byte for byte.
#pragma once

#include <cstdint>

constexpr int32_t UNLOCK_WRESTLERS = 31;  // by wrestler index 0 to 30
constexpr int32_t UNLOCK_ARENAS = 8;      // by arena index 0 to 7

struct UNLOCK_PROGRESS {
    uint8_t wrestlers[UNLOCK_WRESTLERS];         // 1 = unlocked
    uint8_t arenas[UNLOCK_ARENAS];
    uint8_t alternateOutfits[UNLOCK_WRESTLERS];
    uint8_t capFinishers[UNLOCK_WRESTLERS];      // open from 10
    uint8_t capEntrances[UNLOCK_WRESTLERS];      // counted up to 10
    uint8_t maxDuelcastUnlocked;                 // levels 0 to this - 1 are open
    uint8_t numFinishersPerformed[UNLOCK_WRESTLERS];
    uint8_t numMatchesWon[UNLOCK_WRESTLERS];
    uint8_t reserved[30];
};
static_assert(sizeof(UNLOCK_PROGRESS) == 225);

class UnlockManager {
public:
    UnlockManager() { SetDefaults(); }

    void SetDefaults();
    void UnlockAll();

    // Wrestlers 1 to 30 and arenas 1 to 7; elsewhere setters do nothing and getters answer 0.
    // The unlocks answer 1 when the item was locked before.
    int UnlockWrestlerByIndex(int w);
    int UnlockArenaByIndex(int a);
    int UnlockAlternateAttire(int w);
    // The entrance counter rises by one below 10; 1 when it has now reached 10.
    int UnlockCAPEntranceByIndex(int w);
    // 1 when 2 <= n <= 16 and n is above the levels open so far, which become 0 to n - 1.
    int UnlockDuelcastLevel(int n);

    int IsWrestlerUnlocked(int w) const;
    int IsArenaUnlocked(int a) const;
    int IsAlternateAttireUnlocked(int w) const;
    int IsCAPFinisherUnlocked(int w) const;
    // The wrestler's own unlock flag.
    int IsCAPEntranceUnlocked(int w) const;
    int IsDuelcastLevelUnlocked(int level) const;

    // The counters of wrestler indices 0 to 30; a created player (-1) and other indices read as 0.
    void SetNumFinishersPerformed(int w, int n);
    int GetNumFinishersPerformed(int w) const;
    void SetNumMatchesWon(int w, int n);
    int GetNumMatchesWon(int w) const;

    UNLOCK_PROGRESS GetUnlockProgress() const { return m_unlockedItems; }
    void SetUnlockProgress(const UNLOCK_PROGRESS& record) { m_unlockedItems = record; }

    UNLOCK_PROGRESS m_unlockedItems = {};
};

extern UnlockManager g_UnlockManager;
