// The unlock manager's defaults and queries.
#include "game/GameGame/Story/UnlockManager.h"

// Fills, changes and answers questions about one UNLOCK_PROGRESS record, which the global manager
// holds from start-up with its defaults in place. The unlock methods check their argument first
// and answer 1 just when the call opens something, so a caller can tell a fresh unlock from a
// repeat. The queries read the same record, and a wrestler or arena index out of range reads as 0.
UnlockManager g_UnlockManager;

namespace {

constexpr uint8_t CAP_OPEN = 10;           // a finisher or entrance counter that has reached this is open
constexpr uint8_t CAP_FINISHER_FREE = 255;  // finishers open from the start
constexpr int32_t DUELCAST_LEVELS = 16;

// The manager above is built before main and reads these lists in its constructor. That works
// because they are constants with constant values, which are in place before constructors of
// globals run.
const int LockedWrestlers[] = {7, 11, 13, 15, 16, 22, 23, 25, 28, 29};
const int LockedArenas[] = {3, 5, 6};
const int FreeFinishers[] = {1, 3, 5, 8, 18, 21};

// Slot 0 exists in the arrays but cannot be unlocked or queried; the two counters below do accept
// it.
bool ValidWrestler(int w) { return w >= 1 && w < UNLOCK_WRESTLERS; }
bool ValidArena(int a) { return a >= 1 && a < UNLOCK_ARENAS; }
bool CountedWrestler(int w) { return w >= 0 && w < UNLOCK_WRESTLERS; }

// Sets a flag and answers whether it was clear.
int Unlock(uint8_t& Flag) {
    // Read before the store, or the answer would always be 0.
    const int WasLocked = !Flag;
    Flag = 1;
    return WasLocked;
}

}  // namespace

void UnlockManager::SetDefaults() {
    UNLOCK_PROGRESS& U = m_unlockedItems;
    for (int w = 0; w < UNLOCK_WRESTLERS; ++w) {
        U.wrestlers[w] = 1;
        U.alternateOutfits[w] = 0;
        U.capFinishers[w] = 0;
        U.capEntrances[w] = 1;
        U.numFinishersPerformed[w] = 0;
        U.numMatchesWon[w] = 0;
    }
    for (uint8_t& Arena : U.arenas) Arena = 1;
    // Everything was opened above and these entries are closed again, so the lists must be applied
    // after the loops.
    for (int w : LockedWrestlers) U.wrestlers[w] = U.capEntrances[w] = 0;
    for (int a : LockedArenas) U.arenas[a] = 0;
    for (int w : FreeFinishers) U.capFinishers[w] = CAP_FINISHER_FREE;
    U.maxDuelcastUnlocked = 1;
}

void UnlockManager::UnlockAll() {
    UNLOCK_PROGRESS& U = m_unlockedItems;
    for (int w = 0; w < UNLOCK_WRESTLERS; ++w) {
        U.wrestlers[w] = 1;
        U.alternateOutfits[w] = 1;
        U.capEntrances[w] = 1;
        // The finisher query tests for at least 10, so the free finishers stay open although their
        // 255 is overwritten.
        U.capFinishers[w] = CAP_OPEN;
        U.numFinishersPerformed[w] = CAP_OPEN;
        U.numMatchesWon[w] = CAP_OPEN;
    }
    for (uint8_t& Arena : U.arenas) Arena = 1;
    U.maxDuelcastUnlocked = DUELCAST_LEVELS;
}

int UnlockManager::UnlockWrestlerByIndex(int w) { return ValidWrestler(w) ? Unlock(m_unlockedItems.wrestlers[w]) : 0; }
int UnlockManager::UnlockArenaByIndex(int a) { return ValidArena(a) ? Unlock(m_unlockedItems.arenas[a]) : 0; }
int UnlockManager::UnlockAlternateAttire(int w) {
    return ValidWrestler(w) ? Unlock(m_unlockedItems.alternateOutfits[w]) : 0;
}

int UnlockManager::UnlockCAPEntranceByIndex(int w) {
    if (!ValidWrestler(w)) return 0;
    uint8_t& Counter = m_unlockedItems.capEntrances[w];
    // Stops at 10. A wrestler who starts at 1 needs nine calls: the ninth answers 1, later ones
    // answer 0.
    if (Counter >= CAP_OPEN) return 0;
    ++Counter;
    return Counter == CAP_OPEN;
}

int UnlockManager::UnlockDuelcastLevel(int n) {
    // n is a count of open levels, not a level index. From the default of 1, n = 4 opens levels 0
    // to 3 at once, and a later n = 3 answers 0 and takes nothing back.
    if (n < 2 || n > DUELCAST_LEVELS || n <= m_unlockedItems.maxDuelcastUnlocked) return 0;
    m_unlockedItems.maxDuelcastUnlocked = uint8_t(n);
    return 1;
}

int UnlockManager::IsWrestlerUnlocked(int w) const { return ValidWrestler(w) ? m_unlockedItems.wrestlers[w] : 0; }
int UnlockManager::IsArenaUnlocked(int a) const { return ValidArena(a) ? m_unlockedItems.arenas[a] : 0; }
int UnlockManager::IsAlternateAttireUnlocked(int w) const {
    return ValidWrestler(w) ? m_unlockedItems.alternateOutfits[w] : 0;
}
int UnlockManager::IsCAPFinisherUnlocked(int w) const {
    return ValidWrestler(w) ? m_unlockedItems.capFinishers[w] >= CAP_OPEN : 0;
}
int UnlockManager::IsCAPEntranceUnlocked(int w) const { return IsWrestlerUnlocked(w); }
// Levels count from 0, so the default of 1 opens level 0 and not level 1.
int UnlockManager::IsDuelcastLevelUnlocked(int level) const { return level < m_unlockedItems.maxDuelcastUnlocked; }

void UnlockManager::SetNumFinishersPerformed(int w, int n) {
    // The record has one byte per count, so n has to lie in 0 to 255.
    if (CountedWrestler(w)) m_unlockedItems.numFinishersPerformed[w] = uint8_t(n);
}
int UnlockManager::GetNumFinishersPerformed(int w) const {
    return CountedWrestler(w) ? m_unlockedItems.numFinishersPerformed[w] : 0;
}
void UnlockManager::SetNumMatchesWon(int w, int n) {
    if (CountedWrestler(w)) m_unlockedItems.numMatchesWon[w] = uint8_t(n);
}
int UnlockManager::GetNumMatchesWon(int w) const { return CountedWrestler(w) ? m_unlockedItems.numMatchesWon[w] : 0; }
